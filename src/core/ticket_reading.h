#pragma once
// readTickets: a tickets answer made into records without holding the interface. A long tab
// (thousands of tickets, megabytes of JSON) is read on a worker thread; small answers on the
// spot, where a thread hop would cost more than the reading.
//
// A caller that polls keeps the digest of the answer it applied instead of its bytes (megabytes
// for a long tab) and passes it back: an answer with the same digest is not read again. An
// answer with an ETag gets no digest: a server that sends validators answers an unchanged list
// with a 304, so a 200 from it is a new list.

#include "http_response.h"
#include "records.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>

#include <optional>

struct TicketsRead {
    QByteArray digest;                     // of the answer's content type and body; none with an ETag
    std::optional<QList<Ticket>> tickets;  // none when the digest is the one passed
    QList<quint64> fingerprints;           // of each ticket (ApiService::ticketsFrom)
};

// A strong digest (BLAKE2b-256) of what an answer says: its content type and its body.
[[nodiscard]] QByteArray answerDigest(const HttpResponse& answer);

// Throws what reading throws (a malformed answer), on the awaiting thread.
QCoro::Task<QList<Ticket>> readTickets(HttpResponse answer);
// The same, unless the answer has no ETag and its digest is `known`.
QCoro::Task<TicketsRead> readTicketsIfChanged(HttpResponse answer, QByteArray known);
