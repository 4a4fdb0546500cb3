// Every ticket, directory and message operation on the wire: method, path, headers, body bytes,
// which statuses count as success, and which answer shapes are accepted.
#include "api_fixture.h"
#include "message_list_reader.h"
#include "wait_for.h"

#include <QTest>

#include <functional>

namespace {

// Serves two ends of these tests: wire() expects it in the Authorization header after "Bearer ",
// while shapes() and brokenAnswers() require that no failure text contains it. Its unusual
// spelling keeps that search from matching an ordinary error text by chance.
const QString token = QStringLiteral("T0KEN-SECRET-123");

// Turns a task with a result into one without, so that operations with different result types fit
// the one std::function signature of Operation::run. The task is taken by value: it then lives in
// this coroutine's frame until the await ends. The result is dropped, but an exception from the
// awaited task still reaches the caller, which the failure tests rely on.
template <typename T>
QCoro::Task<> discard(QCoro::Task<T> task) {
    co_await std::move(task);
}

// One row of the table: how to call the operation, the request it has to produce, and the answer
// that lets it succeed. wire() checks the request fields and statuses() checks the accepted
// statuses, both answering with okBody.
struct Operation {
    std::function<QCoro::Task<>(ApiService&)> run;
    QByteArray method;
    QByteArray target;
    // Null and empty differ here, because wire() branches on isNull(). A {} in the table gives a
    // null array and demands a request without Content-Type, whereas "" would be non-null and
    // demand a JSON content type with length 0.
    QByteArray body;      // null: no body at all
    QList<int> accepted;  // empty: any 2xx
    // Has to be a body the operation can read, since with an accepted status an unreadable one
    // would make the call fail for a reason these rows do not test. Operations that return nothing
    // use an empty one.
    QByteArray okBody;
};

const QByteArray ticketJson = R"({"id": 5, "status": "open"})";
const QByteArray messageJson =
    R"({"id": 8, "type": "sent", "body": "olá", "created_at": "2024-05-01T10:00:00Z"})";

// Builds the table afresh on each call. QMap keeps the names sorted, so the test rows run in
// alphabetical order and not in the order written here. A name that is not in the table yields a
// default Operation whose run is empty, and calling that throws; the names in shapes_data() that
// go through run must therefore match these keys exactly.
QMap<QString, Operation> operations() {
    QMap<QString, Operation> ops;
    ops["tickets"] = {[](ApiService& a) { return discard(a.tickets("open")); },
                      "GET",
                      "/api/tickets?status=open",
                      {},
                      {200},
                      "[" + ticketJson + "]"};
    ops["stats"] = {[](ApiService& a) { return discard(a.stats()); },
                    "GET",
                    "/api/tickets/stats",
                    {},
                    {200},
                    R"({"open": 1, "queue": 2})"};
    ops["attendants"] = {[](ApiService& a) { return discard(a.attendants()); },
                         "GET",
                         "/api/tickets/attendants",
                         {},
                         {200},
                         R"([{"id": 3, "name": "Ana"}])"};
    ops["sectors"] = {[](ApiService& a) { return discard(a.sectors()); },
                      "GET",
                      "/api/sectors",
                      {},
                      {200},
                      R"([{"id": 1, "name": "Vendas"}])"};
    ops["connections"] = {[](ApiService& a) { return discard(a.connections()); },
                          "GET",
                          "/api/connections",
                          {},
                          {200},
                          R"([{"id": 1, "status": "CONNECTED"}])"};
    // The two {} mean different things: the first is a null body, so nothing may be sent, and the
    // second is an empty status list, so any 2xx counts as success.
    ops["moveUp"] = {
        [](ApiService& a) { return a.moveUp(5); }, "POST", "/api/tickets/5/move-up", {}, {}, ""};
    ops["moveDown"] = {[](ApiService& a) { return a.moveDown(5); },
                       "POST",
                       "/api/tickets/5/move-down",
                       {},
                       {},
                       ""};
    ops["acceptTicket"] = {[](ApiService& a) { return a.acceptTicket(5); },
                           "POST",
                           "/api/tickets/5/accept",
                           {},
                           {},
                           ""};
    ops["closeTicket"] = {
        [](ApiService& a) { return a.closeTicket(5); }, "POST", "/api/tickets/5/close", {}, {}, ""};
    // The path says return-to-bot although the method speaks of the queue; the path is what the
    // server sees, so the two names must not be aligned on one side alone.
    ops["returnToQueue"] = {[](ApiService& a) { return a.returnToQueue(5); },
                            "POST",
                            "/api/tickets/5/return-to-bot",
                            {},
                            {},
                            ""};
    // The flag is sent even when false, so the body is present in both variants of this operation.
    ops["rejectTicket without message"] = {[](ApiService& a) { return a.rejectTicket(5, false); },
                                           "POST",
                                           "/api/tickets/5/reject",
                                           R"({"send_message":false})",
                                           {},
                                           ""};
    ops["rejectTicket with message"] = {[](ApiService& a) { return a.rejectTicket(5, true); },
                                        "POST",
                                        "/api/tickets/5/reject",
                                        R"({"send_message":true})",
                                        {},
                                        ""};
    // Blanks and line breaks around the message are removed before sending: " \n oi\t " goes out
    // as "oi". The user id comes first in the expected text, and the order matters because wire()
    // compares the bytes.
    ops["transferTicket trimmed"] = {
        [](ApiService& a) { return a.transferTicket(5, 9, " \n oi\t "); },
        "POST",
        "/api/tickets/5/transfer",
        R"({"user_id":9,"message":"oi"})",
        {},
        ""};
    // A message that is blank after trimming leaves its key out altogether, rather than being sent
    // as an empty text.
    ops["transferTicket blank message"] = {
        [](ApiService& a) { return a.transferTicket(5, 9, " \t\n"); },
        "POST",
        "/api/tickets/5/transfer",
        R"({"user_id":9})",
        {},
        ""};
    // Unlike the blank transfer message, an empty observation is sent as an empty text with its
    // key in place.
    ops["updateObservations empty"] = {[](ApiService& a) { return a.updateObservations(5, ""); },
                                       "PUT",
                                       "/api/tickets/5/observations",
                                       R"({"observations":""})",
                                       {200},
                                       ""};
    // Observations are not trimmed: the leading blank, the line break and the last blank all reach
    // the server. The argument holds a real quote and a real line break, while the raw string
    // holds their JSON escapes as two characters each.
    ops["updateObservations text"] = {
        [](ApiService& a) { return a.updateObservations(5, " a\"b\n "); },
        "PUT",
        "/api/tickets/5/observations",
        R"({"observations":" a\"b\n "})",
        {200},
        ""};
    ops["messages"] = {[](ApiService& a) { return discard(a.messages(5)); },
                       "GET",
                       "/api/tickets/5/messages",
                       {},
                       {200},
                       "[" + messageJson + "]"};
    ops["sendMessage"] = {[](ApiService& a) { return discard(a.sendMessage(5, "olá")); },
                          "POST",
                          "/api/tickets/5/messages",
                          "{\"body\":\"ol\xC3\xA1\"}",
                          {200, 201},
                          messageJson};
    // The body keeps its outer blanks, in contrast to the transfer message, and the id of the
    // answered message follows it as a number.
    ops["sendMessage reply"] = {[](ApiService& a) { return discard(a.sendMessage(5, " x ", 7)); },
                                "POST",
                                "/api/tickets/5/messages",
                                R"({"body":" x ","replied_to_id":7})",
                                {200, 201},
                                messageJson};
    ops["editMessage"] = {[](ApiService& a) { return discard(a.editMessage(5, 8, "novo")); },
                          "PUT",
                          "/api/tickets/5/messages/8",
                          R"({"body":"novo"})",
                          {200},
                          messageJson};
    ops["deleteMessage"] = {[](ApiService& a) { return a.deleteMessage(5, 8); },
                            "DELETE",
                            "/api/tickets/5/messages/8",
                            {},
                            {200},
                            ""};
    ops["reactMessage"] = {[](ApiService& a) { return a.reactMessage(5, 8, "👍"); },
                           "POST",
                           "/api/tickets/5/messages/8/reaction",
                           "{\"emoji\":\"\xF0\x9F\x91\x8D\"}",
                           {200, 201},
                           ""};
    // The path names the source ticket 5 and its message 8; the destination, ticket 11, travels in
    // the body.
    ops["forwardMessage"] = {[](ApiService& a) { return discard(a.forwardMessage(5, 8, 11)); },
                             "POST",
                             "/api/tickets/5/messages/8/forward",
                             R"({"target_ticket_id":11})",
                             {200, 201},
                             messageJson};
    return ops;
}

// Shared by wire() and statuses(), so an operation added to the table is covered by both tests
// without further work. The column has to be declared before the first row is added.
void addOperationRows() {
    QTest::addColumn<QString>("operation");
    for (const QString& name : operations().keys()) QTest::newRow(qPrintable(name)) << name;
}

}  // namespace

// Qt Test runs the private slots as tests and calls a slot named with _data first to obtain the
// rows of its namesake. The tests that talk to the server create their own fixture, so no queued
// reply or recorded request passes from one row to the next.
class TestApiOperations : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void wire_data() { addOperationRows(); }
    void wire() {
        QFETCH(QString, operation);
        const Operation op = operations().value(operation);
        ApiFixture f;
        f.signIn(token);
        // The reply must be queued before the call, because waitOrThrow() returns only once the
        // operation has finished, and by then it needs its answer.
        f.server.enqueue(CannedReply::json(200, op.okBody));
        waitOrThrow(op.run(*f.api));

        // Exactly one request proves that the operation neither repeats itself nor asks for
        // something extra. It also guards the first() below, since a failed QCOMPARE leaves the
        // test before an empty list is read.
        QCOMPARE(f.server.requests().size(), 1);
        const RecordedRequest& r = f.server.requests().first();
        QCOMPARE(r.method, op.method);
        QCOMPARE(r.target, op.target);
        // The count is checked apart from the value, so that a header sent twice is noticed even
        // when the value read is right.
        QCOMPARE(r.headerCount("Authorization"), 1);
        QCOMPARE(r.header("Authorization"), "Bearer " + token.toUtf8());
        QCOMPARE(r.headerCount("Accept"), 1);
        QCOMPARE(r.header("Accept"), QByteArray("application/json"));
        QVERIFY(!r.hasHeader("Cookie"));
        if (op.body.isNull()) {
            QVERIFY2(!r.hasHeader("Content-Type"), r.header("Content-Type").constData());
            QCOMPARE(r.bodySize, 0);
            // A request without a body may leave Content-Length out, but if it is there it must be
            // 0. For POST the next check goes further and demands the header itself.
            if (r.hasHeader("Content-Length"))
                QCOMPARE(r.header("Content-Length"), QByteArray("0"));
            if (op.method == "POST") QCOMPARE(r.header("Content-Length"), QByteArray("0"));
        } else {
            QCOMPARE(r.headerCount("Content-Type"), 1);
            QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
            // Compares bytes and not parsed JSON, so a change in key order, spacing or escaping
            // fails here even if the meaning is the same.
            QCOMPARE(r.body, op.body);
            // The length counts bytes, not characters: {"body":"olá"} has 14 characters but 15
            // bytes, because á takes two.
            QCOMPARE(r.header("Content-Length"), QByteArray::number(op.body.size()));
        }
    }

    // Each operation against the statuses around its accepted ones; a refused status fails with
    // "Erro <status>" when the body says nothing better.
    void statuses_data() { addOperationRows(); }
    void statuses() {
        QFETCH(QString, operation);
        const Operation op = operations().value(operation);
        // 299 and 300 stand on both sides of the upper edge of 2xx, and 201, 202 and 204 tell an
        // operation that takes any 2xx from one with a fixed list.
        for (int status : {200, 201, 202, 204, 299, 300, 400, 404, 500}) {
            ApiFixture f;
            f.signIn(token);
            // A 204 answer carries no content in HTTP, so okBody is withheld for it. The
            // operations that accept 204 here return nothing and have no body to read.
            const QByteArray body = status == 204 ? QByteArray() : op.okBody;
            f.server.enqueue(CannedReply::json(status, body));
            // For sendMessage, with {200, 201}, status 202 must fail with "Exception: Erro 202".
            // For closeTicket, with an empty list, 202, 204 and 299 succeed and 300 fails.
            const bool expected = op.accepted.isEmpty() ? (status >= 200 && status <= 299)
                                                        : op.accepted.contains(status);
            const QString failure = failureOf(op.run(*f.api));
            if (expected) {
                QVERIFY2(failure.isEmpty(), qPrintable(QString::number(status) + ": " + failure));
            } else {
                QCOMPARE(failure, QStringLiteral("Exception: Erro %1").arg(status));
            }
        }
    }

    // The answer shapes each reading operation takes or refuses.
    void shapes_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("count");  // -1: the operation fails
        QTest::newRow("tickets bare list")
            << "tickets" << QByteArray("[" + ticketJson + "," + ticketJson + "]") << 2;
        QTest::newRow("tickets empty list") << "tickets" << QByteArray("[]") << 0;
        QTest::newRow("tickets data list")
            << "tickets" << QByteArray(R"({"data": [)" + ticketJson + "]}") << 1;
        QTest::newRow("tickets data empty") << "tickets" << QByteArray(R"({"data": []})") << 0;
        // An object with data missing or null counts as an empty list, but data of another kind,
        // such as {}, is refused.
        QTest::newRow("tickets object without data")
            << "tickets" << QByteArray(R"({"total": 3})") << 0;
        QTest::newRow("tickets data null") << "tickets" << QByteArray(R"({"data": null})") << 0;
        QTest::newRow("tickets data object") << "tickets" << QByteArray(R"({"data": {}})") << -1;
        QTest::newRow("tickets text") << "tickets" << QByteArray(R"("tickets")") << -1;
        QTest::newRow("tickets number") << "tickets" << QByteArray("3") << -1;
        QTest::newRow("tickets null") << "tickets" << QByteArray("null") << -1;
        QTest::newRow("tickets element not object")
            << "tickets" << QByteArray("[" + ticketJson + ", 3]") << -1;
        // The first number has 23 digits and exceeds an int64, and 1e400 exceeds a double. Neither
        // key is read for a ticket, so the record must survive them; the next row puts the same
        // large number in id, which is read, and must fail.
        QTest::newRow("tickets with an unread key out of range")
            << "tickets"
            << QByteArray(R"([{"id": 5, "external_id": 99999999999999999999999, "rank": 1e400}])")
            << 1;
        QTest::newRow("tickets id out of range")
            << "tickets" << QByteArray(R"([{"id": 99999999999999999999999}])") << -1;
        // An id given as text is not converted, and one bad record fails the whole list instead of
        // being skipped.
        QTest::newRow("tickets one bad element")
            << "tickets" << QByteArray("[" + ticketJson + R"(, {"id": "5"}])") << -1;
        // The data wrapper is accepted for tickets alone among the lists tested here; sectors,
        // connections, attendants and messages must arrive as bare lists.
        QTest::newRow("sectors data") << "sectors" << QByteArray(R"({"data": []})") << -1;
        QTest::newRow("sectors empty") << "sectors" << QByteArray("[]") << 0;
        QTest::newRow("connections data") << "connections" << QByteArray(R"({"data": []})") << -1;
        QTest::newRow("attendants data") << "attendants" << QByteArray(R"({"data": []})") << -1;
        QTest::newRow("attendants element not object")
            << "attendants" << QByteArray(R"([[1]])") << -1;
        QTest::newRow("messages data") << "messages" << QByteArray(R"({"data": []})") << -1;
        QTest::newRow("messages empty") << "messages" << QByteArray("[]") << 0;
        QTest::newRow("messages one bad element")
            << "messages" << QByteArray("[" + messageJson + R"(, {"id": 2, "body": 7}])") << -1;
        QTest::newRow("stats list") << "stats" << QByteArray("[]") << -1;
        QTest::newRow("sendMessage list")
            << "sendMessage" << QByteArray("[" + messageJson + "]") << -1;
        QTest::newRow("forwardMessage null") << "forwardMessage" << QByteArray("null") << -1;
        QTest::newRow("editMessage not JSON")
            << "editMessage" << QByteArray("<html>ok</html>") << -1;
    }
    // A row passes in one of two ways: the call returns and the number of records equals count, or
    // it throws and count is -1. A call that wrongly succeeds on a -1 row fails the comparison, as
    // got is 0 or more.
    void shapes() {
        QFETCH(QString, operation);
        QFETCH(QByteArray, body);
        QFETCH(int, count);
        ApiFixture f;
        f.signIn(token);
        f.server.enqueue(CannedReply::json(200, body));
        try {
            int got = 0;
            // The list operations are called directly because the table's run discards the result
            // and with it the size. The last branch goes through the table, which suits its rows
            // since they all expect a failure.
            if (operation == "tickets")
                got = int(waitOrThrow(f.api->tickets("open")).size());
            else if (operation == "sectors")
                got = int(waitOrThrow(f.api->sectors()).size());
            else if (operation == "connections")
                got = int(waitOrThrow(f.api->connections()).size());
            else if (operation == "attendants")
                got = int(waitOrThrow(f.api->attendants()).size());
            else if (operation == "messages")
                got = int(waitOrThrow(f.api->messages(5)).size());
            else
                waitOrThrow(operations().value(operation).run(*f.api));
            QCOMPARE(got, count);
        } catch (const Failure& failure) {
            QVERIFY2(count == -1, qPrintable(failure.textForm()));
            QVERIFY(!failure.textForm().trimmed().isEmpty());
            QVERIFY(!failure.textForm().contains(token));
            // ApiError belongs to answers with a refused status, as in errorTexts(). A body of the
            // wrong shape under status 200 must surface as another kind of Failure. The cast is
            // done on a pointer, so a mismatch gives null instead of throwing.
            QVERIFY(dynamic_cast<const ApiError*>(&failure) == nullptr);
        }
    }

    void recordsAreRead() {
        ApiFixture f;
        f.signIn(token);
        f.server.enqueue(CannedReply::json(
            200, R"([{"id": 3, "name": "Ana", "score": 7.0, "tags": ["a"]}, {"name": null}])"));
        const QList<AttendantEntry> attendants = waitOrThrow(f.api->attendants());
        QCOMPARE(attendants.size(), 2);
        // The number type follows the way the JSON is written: 3 becomes a qint64, while 7.0 stays
        // a double although its value is whole.
        QCOMPARE(attendants[0].value("id").metaType(), QMetaType::fromType<qint64>());
        QCOMPARE(attendants[0].value("score").metaType(), QMetaType::fromType<double>());
        QCOMPARE(attendants[0].value("name").toString(), QStringLiteral("Ana"));
        // A null value keeps its key in the entry, and an attendant without an id is still
        // accepted.
        QVERIFY(attendants[1].contains("name"));

        f.server.enqueue(
            CannedReply::json(200, R"([{"id": 1, "created_at": "2024-05-01T10:00:00Z"}])"));
        const QList<Message> messages = waitOrThrow(f.api->messages(5));
        QCOMPARE(messages.size(), 1);
        // The record has no type key, so this checks the value a message takes when the server
        // leaves it out.
        QCOMPARE(messages[0].type, QStringLiteral("received"));

        f.server.enqueue(CannedReply::json(201, messageJson));
        const Message sent = waitOrThrow(f.api->sendMessage(5, "olá"));
        QCOMPARE(sent.id, 8);
        QCOMPARE(sent.body, QStringLiteral("olá"));
    }

    // One fingerprint per ticket, in the list's order: the same record's JSON gives the same
    // print wherever it stands and however it is spaced; any change gives another.
    void ticketFingerprints() {
        // Reads a body without any server by building the answer in place. It returns one print
        // per ticket, for comparison by position.
        const auto printsOf = [](const QByteArray& body) {
            HttpResponse answer{200, "application/json", body, {}, {}};
            QList<quint64> prints;
            const QList<Ticket> tickets = ApiService::ticketsFrom(answer, &prints);
            // On failure QCOMPARE expands to a plain return, which would not compile in a lambda
            // that returns a list. The inner lambda returns nothing and is called at once; a
            // failure is still recorded, but printsOf goes on.
            [&] { QCOMPARE(prints.size(), tickets.size()); }();
            return prints;
        };
        const QList<quint64> first = printsOf(
            R"([{"id": 1, "status": "open", "lastMessage": "oi"}, {"id": 2, "status": "open"}])");
        QCOMPARE(first.size(), 2);
        QVERIFY(first[0] != 0 && first[1] != 0 && first[0] != first[1]);
        // The same two records in reverse order, inside a data wrapper and with an extra blank
        // after one comma. The prints must be the earlier ones swapped, so neither position nor
        // spacing may enter into them.
        const QList<quint64> moved = printsOf(
            R"({"data": [{"id": 2,  "status": "open"}, {"id": 1, "status": "open", "lastMessage": "oi"}]})");
        QCOMPARE(moved, (QList<quint64>{first[1], first[0]}));
        // Each record differs from its first version in one value: "oi" becomes "oi!" in the
        // first, and open becomes pending in the second.
        const QList<quint64> changed = printsOf(
            R"([{"id": 1, "status": "open", "lastMessage": "oi!"}, {"id": 2, "status": "pending"}])");
        QVERIFY(changed[0] != first[0]);
        QVERIFY(changed[1] != first[1]);
        QVERIFY(printsOf(R"({"data": []})").isEmpty());
    }

    // The texts and nested records that repeat across the records of one answer are kept once
    // and shared.
    void repeatedTextsAreShared() {
        // A template whose %1 stands in the id and in the last digit of the phone. replace()
        // changes its array in place, so the uses below work on a copy.
        const QByteArray ticket =
            R"({"id": %1, "status": "open", "sector": {"name": "Vendas", "color": "#fff"},
                "connection": {"name": "Zap", "status": "CONNECTED"}, "last_message": "Ok",
                "contact": {"name": "Ana Lima", "phone": "+55 11 9000-000%1"}})";
        HttpResponse answer{200, "application/json",
                            "[" + QByteArray(ticket).replace("%1", "1") + "," +
                                QByteArray(ticket).replace("%1", "2") + "]",
                            {}, {}};
        const QList<Ticket> tickets = ApiService::ticketsFrom(answer);
        QCOMPARE(tickets.size(), 2);
        QCOMPARE(tickets[1].sector->name, QStringLiteral("Vendas"));
        // Equal text would not be enough here: constData() gives the address of a string's
        // characters, and equal addresses show that both tickets hold the same buffer.
        QCOMPARE(tickets[0].status.constData(), tickets[1].status.constData());
        QCOMPARE(tickets[0].sector->name.constData(), tickets[1].sector->name.constData());
        QCOMPARE(tickets[0].sector->color->constData(), tickets[1].sector->color->constData());
        QCOMPARE(tickets[0].connection->status.constData(),
                 tickets[1].connection->status.constData());
        QCOMPARE(tickets[0].last_message->constData(), tickets[1].last_message->constData());
        // The two contacts differ in phone, so they cannot be one record, yet the name they have
        // in common is still shared.
        QCOMPARE(tickets[0].contact->name.constData(), tickets[1].contact->name.constData());
        QCOMPARE(tickets[1].contact->phone, QStringLiteral("+55 11 9000-0002"));
        // Compares the addresses of the nested records themselves, which shows that the whole
        // sector and the whole connection are kept once, and not merely their texts.
        QCOMPARE(&*tickets[0].sector, &*tickets[1].sector);
        QCOMPARE(&*tickets[0].connection, &*tickets[1].connection);
        // Equal by id alone is not enough: a sector that differs elsewhere is its own.
        answer.body = "[" + QByteArray(ticket).replace("%1", "1") + "," +
                      QByteArray(ticket).replace("%1", "2").replace("#fff", "#000") + "]";
        const QList<Ticket> apart = ApiService::ticketsFrom(answer);
        QVERIFY(&*apart[0].sector != &*apart[1].sector);
        QCOMPARE(*apart[1].sector->color, QStringLiteral("#000"));
        QCOMPARE(&*apart[0].connection, &*apart[1].connection);
        // Many versions of one id are each read as they stand; the first ones are still shared.
        QByteArray versions = "[";
        // Makes twenty sectors that differ in name, "Vendas 0" to "Vendas 19". Each record ends
        // with a comma, and the plain one appended afterwards closes the list without one.
        for (int i = 0; i < 20; ++i)
            versions += QByteArray(ticket).replace("%1", QByteArray::number(i)).replace(
                            "Vendas", "Vendas " + QByteArray::number(i)) + ",";
        answer.body = versions + QByteArray(ticket).replace("%1", "20") + "]";
        const QList<Ticket> many = ApiService::ticketsFrom(answer);
        QCOMPARE(many.size(), 21);
        for (int i = 0; i < 20; ++i)
            QCOMPARE(many[i].sector->name, QStringLiteral("Vendas %1").arg(i));
        // The unnumbered sector comes after twenty similar ones and must keep its own name instead
        // of taking that of an earlier record.
        QCOMPARE(many[20].sector->name, QStringLiteral("Vendas"));
        // A shared text of the wrong kind is refused as any other.
        answer.body = "[" + QByteArray(ticket).replace("%1", "1") + R"(,{"id": 2, "status": 7}])";
        bool refused = false;
        try {
            (void)ApiService::ticketsFrom(answer);
        } catch (const TypeError& error) {
            // The error has to name the offending key. The first record holds a valid status, so
            // having read one good value must not relax the check on the next.
            refused = QString::fromUtf8(error.what()).contains(QStringLiteral("status"));
        }
        QVERIFY(refused);

        const QByteArray message =
            R"({"id": %1, "type": "sent", "created_at": "2024-05-01T10:00:00Z", "body": "Bom dia",
                "media_url": "/media/a.jpg", "replied_to": {"id": 9, "body": "Oi"},
                "reactions": [{"emoji": "👍"}]})";
        answer.body = "[" + QByteArray(message).replace("%1", "1") + "," +
                      QByteArray(message).replace("%1", "2") + "]";
        const QList<Message> messages = readMessageList(answer);
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages[1].body, QStringLiteral("Bom dia"));
        QCOMPARE(messages[0].type.constData(), messages[1].type.constData());
        QCOMPARE(messages[0].body->constData(), messages[1].body->constData());
        QCOMPARE(messages[0].media_url->constData(), messages[1].media_url->constData());
        // Both messages quote the same replied_to record, and the preview taken from each must
        // share one buffer too.
        QCOMPARE(messages[0].replyPreview.constData(), messages[1].replyPreview.constData());
        QCOMPARE(messages[0].reactions[0].emoji.constData(),
                 messages[1].reactions[0].emoji.constData());
    }

    // The display text of a refused answer.
    void errorTexts_data() {
        // The rows fix the order of the keys: message, then error, then errors. A null key is
        // passed over, but one of the wrong kind ends the search and gives "Erro <status>", even
        // when a later key holds a usable text.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        const QByteArray json = "application/json";
        QTest::newRow("message") << 401 << json << QByteArray(R"({"message": "Não autenticado."})")
                                 << "Não autenticado.";
        QTest::newRow("message before errors")
            << 422 << json
            << QByteArray(R"({"message": "Dados inválidos", "errors": {"email": ["obrigatório"]}})")
            << "Dados inválidos";
        // An errors value that is not text is written out in a plain form, with braces and
        // brackets but without quotes around keys or texts.
        QTest::newRow("errors object")
            << 422 << json << QByteArray(R"({"errors": {"email": ["O e-mail é obrigatório."]}})")
            << "{email: [O e-mail é obrigatório.]}";
        QTest::newRow("errors list")
            << 422 << json << QByteArray(R"({"errors": ["a", 1, true, null]})")
            << "[a, 1, true, null]";
        QTest::newRow("errors text")
            << 400 << json << QByteArray(R"({"errors": "ruim"})") << "ruim";
        QTest::newRow("errors number") << 400 << json << QByteArray(R"({"errors": 3})") << "3";
        QTest::newRow("errors null")
            << 400 << json << QByteArray(R"({"errors": null})") << "Erro 400";
        QTest::newRow("error") << 403 << json << QByteArray(R"({"error": "Proibido"})")
                               << "Proibido";
        QTest::newRow("message null, error")
            << 403 << json << QByteArray(R"({"message": null, "error": "Proibido"})") << "Proibido";
        QTest::newRow("message number, error text")
            << 400 << json << QByteArray(R"({"message": 5, "error": "x"})") << "Erro 400";
        QTest::newRow("error number, errors")
            << 400 << json << QByteArray(R"({"error": {}, "errors": "x"})") << "Erro 400";
        // An empty message counts as the server's text and is kept, so the result is empty and not
        // "Erro 400".
        QTest::newRow("empty message") << 400 << json << QByteArray(R"({"message": ""})") << "";
        QTest::newRow("empty body") << 500 << json << QByteArray() << "Erro 500";
        QTest::newRow("html") << 500 << QByteArray("text/html")
                              << QByteArray("<html><body>Erro</body></html>") << "Erro 500";
        QTest::newRow("list") << 500 << json << QByteArray(R"(["message"])") << "Erro 500";
        // The byte FF cannot occur in UTF-8, so the body gives no text and the status is shown. In
        // the next row E3 is not valid UTF-8 there either, but the declared charset makes it ã.
        QTest::newRow("bad bytes")
            << 400 << json << QByteArray("{\"message\": \"\xFF\"}") << "Erro 400";
        QTest::newRow("latin1 message") << 400 << QByteArray("application/json; charset=iso-8859-1")
                                        << QByteArray("{\"message\": \"N\xE3o\"}") << "Não";
        QTest::newRow("other keys only")
            << 404 << json << QByteArray(R"({"detail": "x"})") << "Erro 404";
        // Numbers that no int64 or double holds do not hide the server's own text.
        QTest::newRow("message beside numbers out of range")
            << 422 << json
            << QByteArray(
                   R"({"code": 123456789012345678901234567890, "message": "Limite excedido",)"
                   R"( "retry_after": 1e400})")
            << "Limite excedido";
        QTest::newRow("errors beside a number out of range")
            << 422 << json << QByteArray(R"({"errors": {"valor": ["alto demais"]}, "max": -1e999})")
            << "{valor: [alto demais]}";
    }
    void errorTexts() {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        ApiFixture f;
        f.signIn(token);
        f.server.enqueue(CannedReply::json(status, body, contentType));
        try {
            // me() merely carries the answer here. A call that returns normally reaches QFAIL, so
            // a refused status that is taken for success cannot pass unnoticed.
            waitOrThrow(f.api->me());
            QFAIL("no error");
        } catch (const ApiError& error) {
            QCOMPARE(error.message(), text);
            // The two forms differ by the prefix alone; for the empty message this one is
            // "Exception: " with nothing after it.
            QCOMPARE(error.textForm(), "Exception: " + text);
        }
    }

    // Broken answers to a success status end in an error with a readable text, without the token.
    void brokenAnswers_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("not JSON") << int(CannedReply::Mode::Normal)
                                  << QByteArray("<html>hi</html>");
        QTest::newRow("empty") << int(CannedReply::Mode::Normal) << QByteArray();
        QTest::newRow("cut JSON") << int(CannedReply::Mode::Normal) << QByteArray(R"([{"id": 1,)");
        // The body is complete, valid JSON, unlike the row above, so for messages() the error has
        // to come from the broken transfer and not from reading the text.
        QTest::newRow("truncated transfer")
            << int(CannedReply::Mode::Truncate) << QByteArray(R"([{"id": 1}])");
        QTest::newRow("reset") << int(CannedReply::Mode::Reset) << QByteArray();
    }
    void brokenAnswers() {
        QFETCH(int, mode);
        QFETCH(QByteArray, body);
        ApiFixture f;
        f.signIn(token);
        // A handler is used in place of a queued reply because two operations run against the same
        // fixture and each needs this answer. It refers to body and mode by reference, which holds
        // as both outlive the calls below.
        f.server.setHandler([&](const RecordedRequest&) {
            CannedReply reply = CannedReply::json(200, body);
            reply.mode = CannedReply::Mode(mode);
            return reply;
        });
        // Two lambdas have two different types, so they are wrapped in std::function to give the
        // braced list a single element type.
        for (auto run : {std::function([](ApiService& a) { return discard(a.messages(5)); }),
                         std::function([](ApiService& a) { return discard(a.me()); })}) {
            const QString text = failureOf(run(*f.api));
            QVERIFY(!text.trimmed().isEmpty());
            QVERIFY2(!text.contains(token), qPrintable(text));
        }
    }
};

// Provides a main() with a QCoreApplication, enough for the event loop and networking without a
// display. The moc include after it is needed because a class with Q_OBJECT is defined in this
// source file.
QTEST_GUILESS_MAIN(TestApiOperations)
#include "tst_api_operations.moc"
