#include "ticket_reading.h"

#include "api_service.h"

#include <QCoroFuture>
#include <QCryptographicHash>
#include <QPromise>
#include <QThreadPool>

#include <exception>
#include <memory>

namespace {

// Answers up to this size are read on the spot.
constexpr qsizetype kReadOnTheSpot = 64 * 1024;

struct ReadOutcome {
    TicketsRead read;
    std::exception_ptr error;
};

// Without `known`, the answer is read and no digest is made.
TicketsRead readIfChanged(const HttpResponse& answer, const std::optional<QByteArray>& known) {
    TicketsRead read;
    if (known) read.digest = answerDigest(answer);
    if (!known || read.digest != *known) read.tickets = ApiService::ticketsFrom(answer);
    return read;
}

QFuture<ReadOutcome> readOnWorker(HttpResponse answer, std::optional<QByteArray> known) {
    auto promise = std::make_shared<QPromise<ReadOutcome>>();
    QFuture<ReadOutcome> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start(
        [promise, answer = std::move(answer), known = std::move(known)] {
            ReadOutcome outcome;
            try {
                outcome.read = readIfChanged(answer, known);
            } catch (...) {
                outcome.error = std::current_exception();
            }
            promise->addResult(std::move(outcome));
            promise->finish();
        });
    return future;
}

QCoro::Task<TicketsRead> read(HttpResponse answer, std::optional<QByteArray> known) {
    if (answer.body.size() <= kReadOnTheSpot) co_return readIfChanged(answer, known);
    QFuture<ReadOutcome> future = readOnWorker(std::move(answer), std::move(known));
    ReadOutcome awaited = co_await future;
    // The future's store keeps its own reference to the records until its watcher goes, later,
    // on this thread; taken out of it, they are freed wherever their last holder lets them go.
    awaited = {};
    ReadOutcome outcome = future.takeResult();
    if (outcome.error) std::rethrow_exception(outcome.error);
    co_return std::move(outcome.read);
}

}  // namespace

QByteArray answerDigest(const HttpResponse& answer) {
    QCryptographicHash hash(QCryptographicHash::Blake2b_256);
    hash.addData(answer.contentType);
    hash.addData(QByteArrayView("\n", 1));
    hash.addData(answer.body);
    return hash.result();
}

QCoro::Task<TicketsRead> readTicketsIfChanged(HttpResponse answer, QByteArray known) {
    std::optional<QByteArray> digest;
    if (answer.etag.isEmpty()) digest = std::move(known);
    co_return co_await read(std::move(answer), std::move(digest));
}

QCoro::Task<QList<Ticket>> readTickets(HttpResponse answer) {
    std::optional<QByteArray> noDigest;
    TicketsRead done = co_await read(std::move(answer), std::move(noDigest));
    co_return std::move(*done.tickets);
}
