/*
 * Turns a tickets answer into records, on the calling thread for bodies up to 64 KiB and on a pool
 * thread above that. Both public readers go through read(), which hands the work to
 * readIfChanged(). The digest is taken before any parsing, so an unchanged answer costs one hash.
 */
#include "ticket_reading.h"

#include "api_service.h"
#include "worker_task.h"

#include <QCryptographicHash>

namespace {

// Answers up to this size are read on the spot.
constexpr qsizetype kReadOnTheSpot = 64 * 1024;

// Without `known`, the answer is read and no digest is made.
TicketsRead readIfChanged(const HttpResponse& answer, const std::optional<QByteArray>& known,
                          bool withFingerprints) {
    TicketsRead read;
    if (known) read.digest = answerDigest(answer);
    if (!known || read.digest != *known)
        read.tickets =
            ApiService::ticketsFrom(answer, withFingerprints ? &read.fingerprints : nullptr);
    return read;
}

QCoro::Task<TicketsRead> read(HttpResponse answer, std::optional<QByteArray> known,
                              bool withFingerprints) {
    if (answer.body.size() <= kReadOnTheSpot)
        co_return readIfChanged(answer, known, withFingerprints);
    auto work = [answer = std::move(answer), known = std::move(known), withFingerprints] {
        return readIfChanged(answer, known, withFingerprints);
    };
    QCoro::Task<TicketsRead> reading = onWorker(std::move(work));
    co_return co_await std::move(reading);
}

}  // namespace

QByteArray answerDigest(const HttpResponse& answer) {
    QCryptographicHash hash(QCryptographicHash::Blake2b_256);
    hash.addData(answer.contentType);
    // The separator marks where the type ends: without it "ab" + "c" and "a" + "bc" would hash
    // alike.
    hash.addData(QByteArrayView("\n", 1));
    hash.addData(answer.body);
    return hash.result();
}

QCoro::Task<TicketsRead> readTicketsIfChanged(HttpResponse answer, QByteArray known) {
    std::optional<QByteArray> digest;
    // An empty `known` is still passed on: it equals no digest, so a first poll reads the answer
    // and gets its digest.
    if (answer.etag.isEmpty()) digest = std::move(known);
    co_return co_await read(std::move(answer), std::move(digest), true);
}

QCoro::Task<QList<Ticket>> readTickets(HttpResponse answer) {
    std::optional<QByteArray> noDigest;
    TicketsRead done = co_await read(std::move(answer), std::move(noDigest), false);
    // With no known digest readIfChanged() fills `tickets`, so the optional holds a value here.
    co_return std::move(*done.tickets);
}
