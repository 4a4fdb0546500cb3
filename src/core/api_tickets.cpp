// ApiService: tickets, the queue order, the ticket workflow and the company directory.
#include "api_service.h"
#include "api_service_p.h"

#include "json_writer.h"

#include <QHashFunctions>

#include <optional>
#include <string>

namespace {

// The wrapped form of the ticket list: {"data": [...]}.
const char* const dataKey = QT_TRANSLATE_NOOP("json", "o campo \"data\"");

// The leading slash is what u() expects of a path: ticket 7 with "accept" gives
// "/tickets/7/accept".
QString ticketPath(qint64 ticketId, const char* action) {
    return QStringLiteral("/tickets/%1/%2").arg(ticketId).arg(QLatin1String(action));
}

}  // namespace

// Passes no validator, so getUnlessUnchanged() accepts only a 200 and ticketsFrom() is not handed
// a bodiless 304.
QCoro::Task<QList<Ticket>> ApiService::tickets(QString status) {
    const HttpResponse answer = co_await ticketsAnswer(std::move(status));
    co_return ticketsFrom(answer);
}

QCoro::Task<HttpResponse> ApiService::ticketsAnswer(QString status, QByteArray validator) {
    // The status is a query value: encoded so that no text can add parameters of its own.
    QString path =
        QStringLiteral("/tickets?status=") + QString::fromLatin1(QUrl::toPercentEncoding(status));
    // A status of "a&b=c" has become "a%26b%3Dc" by now, still one value; an empty status still
    // sends "status=".
    co_return co_await getUnlessUnchanged(std::move(path), std::move(validator));
}

QList<Ticket> ApiService::ticketsFrom(const HttpResponse& answer, QList<quint64>* fingerprints) {
    // The simdjson elements below are views into this document, so it has to stay alive until both
    // the records and the fingerprints are done.
    const JsonDocument document = responseJson(answer);
    const simdjson::dom::element root = document.root();
    std::optional<simdjson::dom::array> list;
    if (root.is_array()) {
        // Skipping the error check is sound only because is_array() has just confirmed the type.
        list = root.get_array().value_unsafe();
    } else {
        // Any other root has to be an object. One without "data" leaves `list` unset, which reads
        // as no tickets rather than as a failure.
        const simdjson::dom::object object = json::asObject(root, json::theContent);
        const JsonField data = json::field(object, "data");
        if (data.present) list = json::asArray(data.value, dataKey);
    }
    QList<Ticket> tickets;
    {
        // A status, a sector, a connection, a last message or a contact's name: one copy of each
        // for the whole list.
        json::TextPool repeated;
        if (list) tickets = recordsOf<Ticket>(*list);
    }
    // Filled only after every record was read: if a faulty element throws above, the caller's
    // earlier fingerprints stay as they were.
    if (fingerprints) {
        fingerprints->clear();
        fingerprints->reserve(tickets.size());
        if (list) {
            // Seeded per process, so that no text a customer writes can aim at another's print.
            const size_t seed = QHashSeed::globalSeed();
            for (simdjson::dom::element element : *list) {
                // Minifying drops whitespace, so layout alone does not change a print; a different
                // order of keys still does.
                const std::string text = simdjson::minify(element);
                // Setting the lowest bit keeps 0 free to mean "no print": a hash of 0 becomes 1.
                // The cost is one bit, as hashes 6 and 7 both give 7.
                fingerprints->append(
                    quint64(qHash(QByteArrayView(text.data(), qsizetype(text.size())), seed)) | 1);
            }
        }
    }
    return tickets;
}

QCoro::Task<TicketStats> ApiService::stats() {
    const HttpResponse response = co_await statsAnswer();
    co_return statsFrom(response);
}

QCoro::Task<HttpResponse> ApiService::statsAnswer(QByteArray validator) {
    QString path = QStringLiteral("/tickets/stats");
    co_return co_await getUnlessUnchanged(std::move(path), std::move(validator));
}

TicketStats ApiService::statsFrom(const HttpResponse& answer) {
    const JsonDocument document = responseJson(answer);
    return TicketStats::fromJson(json::asObject(document.root(), json::theContent));
}

QCoro::Task<QList<AttendantEntry>> ApiService::attendants() {
    const HttpResponse response = co_await send("GET", QStringLiteral("/tickets/attendants"));
    // Checked before parsing, so a refused answer fails with the server's own message and not over
    // the shape of its body.
    expect(response, {200});
    const JsonDocument document = responseJson(response);
    QList<AttendantEntry> out;
    for (simdjson::dom::element e : json::asArray(document.root(), json::theContent)) {
        // Called for its check alone: toMap() on a value that is no map would quietly give an
        // empty entry.
        json::asObject(e, json::aListItem);
        out.append(json::toVariant(e).toMap());
    }
    co_return out;
}

QCoro::Task<QList<Sector>> ApiService::sectors() {
    const HttpResponse response = co_await send("GET", QStringLiteral("/sectors"));
    expect(response, {200});
    const JsonDocument document = responseJson(response);
    // Only a bare array is read here; the {"data": [...]} form is known to the ticket list alone.
    co_return recordsOf<Sector>(json::asArray(document.root(), json::theContent));
}

QCoro::Task<QList<Connection>> ApiService::connections() {
    const HttpResponse response = co_await send("GET", QStringLiteral("/connections"));
    expect(response, {200});
    const JsonDocument document = responseJson(response);
    co_return recordsOf<Connection>(json::asArray(document.root(), json::theContent));
}

QCoro::Task<> ApiService::moveUp(qint64 ticketId) {
    co_await post(ticketPath(ticketId, "move-up"));
}

QCoro::Task<> ApiService::moveDown(qint64 ticketId) {
    co_await post(ticketPath(ticketId, "move-down"));
}

QCoro::Task<> ApiService::acceptTicket(qint64 ticketId) {
    co_await post(ticketPath(ticketId, "accept"));
}

// The flag is written out even when false, as {"send_message":false}, so this POST always has a
// body.
QCoro::Task<> ApiService::rejectTicket(qint64 ticketId, bool sendMessage) {
    co_await post(ticketPath(ticketId, "reject"),
                  JsonObjectWriter().add(u"send_message", sendMessage).toJson());
}

QCoro::Task<> ApiService::closeTicket(qint64 ticketId) {
    co_await post(ticketPath(ticketId, "close"));
}

QCoro::Task<> ApiService::returnToQueue(qint64 ticketId) {
    co_await post(ticketPath(ticketId, "return-to-bot"));
}

QCoro::Task<> ApiService::transferTicket(qint64 ticketId, qint64 userId, QString message) {
    JsonObjectWriter body;
    body.add(u"user_id", userId);
    const QString trimmed = message.trimmed();
    // A message of nothing but spaces leaves the key out altogether. For user 5, " hi " sends
    // {"user_id":5,"message":"hi"} and "  " sends {"user_id":5}.
    if (!trimmed.isEmpty()) body.add(u"message", trimmed);
    co_await post(ticketPath(ticketId, "transfer"), body.toJson());
}

// A PUT cannot go through post(), so the status is checked here, and more strictly: a 204 fails,
// where post() takes any 2xx. The text goes out untrimmed, and an empty one is sent too.
QCoro::Task<> ApiService::updateObservations(qint64 ticketId, QString observations) {
    const HttpResponse response =
        co_await send("PUT", ticketPath(ticketId, "observations"),
                      JsonObjectWriter().add(u"observations", observations).toJson());
    expect(response, {200});
}
