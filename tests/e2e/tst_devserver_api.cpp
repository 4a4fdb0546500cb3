// The devserver's sign-in, ticket lists, counters, directory and ticket workflow, driven over
// real HTTP against a fresh server per test.

#include "tst_devserver_harness.h"

// Qt Test runs init() before and cleanup() after each test function and each data row, so a test
// may change tickets without affecting the next. Tests named with _data fill the rows that their
// namesake reads with QFETCH. The expected counts and ids come from the data the server seeds at
// its start, so a change to that data means changing numbers here too.
class DevserverApiTest : public QObject {
    Q_OBJECT

private:
    // Declared before http_, so that if the members are destroyed without cleanup() the client
    // still goes before its server.
    std::unique_ptr<DevServer> server_;
    std::unique_ptr<Http> http_;

    // QVERIFY can't be used here, because on failure it returns without a value. A bad answer is
    // therefore logged with its status, and the test fails later on the size or ids it compares.
    QJsonArray list(const QString& status) {
        const Reply r = http_->get("/api/tickets?status=" + status);
        if (r.status != 200 || !r.json.isArray()) qWarning() << "list" << status << r.status;
        return r.array();
    }

    // Keeps the server's order, so comparing two of these lists checks the order of a queue as
    // well as its members. An id that is missing or not a whole number becomes 0.
    static QList<qint64> ids(const QJsonArray& tickets) {
        QList<qint64> out;
        for (const auto& t : tickets) out << t.toObject().value("id").toInteger();
        return out;
    }

    // The HTTP status isn't checked here. A refused request shows up as missing fields in whatever
    // the caller compares.
    QJsonObject ticket(qint64 id) {
        return http_->get(QString("/api/tickets/%1").arg(id)).object();
    }

    QJsonArray messages(qint64 id) {
        return http_->get(QString("/api/tickets/%1/messages").arg(id)).array();
    }

    // An empty conversation gives a null string, so a comparison with an expected text fails
    // normally instead of calling last() on an empty array.
    QString lastBody(qint64 id) {
        const QJsonArray ms = messages(id);
        return ms.isEmpty() ? QString() : ms.last().toObject().value("body").toString();
    }

    // The id of some ticket of the company that another attendant is serving.
    qint64 colleaguesOpenTicket() {
        // A client of its own, so http_ keeps the demo account's session while the colleague is
        // signed in beside it.
        Http bruno(server_->origin);
        bruno.login(kColleagueEmail);
        const QJsonArray open = bruno.get("/api/tickets?status=open").array();
        // 0 stands for no such ticket, so callers must check for a positive id before building a
        // path from it.
        return open.isEmpty() ? 0 : open.first().toObject().value("id").toInteger();
    }

private Q_SLOTS:
    void init() {
        server_ = std::make_unique<DevServer>();
        START_SERVER(*server_);
        // The origin includes the port of the running server, so the client can be made only after
        // START_SERVER.
        http_ = std::make_unique<Http>(server_->origin);
    }

    // Also runs after a failed test. The client is released first so that it doesn't outlive the
    // server it talks to.
    void cleanup() {
        http_.reset();
        server_.reset();
    }

    // A polled list carries a strong ETag; sending it back answers 304 without a body until
    // the list changes. Asked for gzip, a JSON answer comes compressed under a tag of its own.
    void answersCarryValidatorsAndCompress() {
        QCOMPARE(http_->login().status, 200);
        const QString list = QStringLiteral("/api/tickets?status=open");
        const Reply first = http_->get(list);
        QCOMPARE(first.status, 200);
        const QByteArray tag = first.header("ETag");
        // A strong tag opens directly with a quote, while a weak one would open with W/. The size
        // counts both quotes, so more than 20 means at least 19 characters between them.
        QVERIFY(tag.startsWith('"') && tag.endsWith('"') && tag.size() > 20);
        QCOMPARE(http_->get(list).header("ETag"), tag);  // the same bytes, the same tag

        const Reply unchanged = http_->get(list, {{"If-None-Match", tag}});
        QCOMPARE(unchanged.status, 304);
        QVERIFY(unchanged.body.isEmpty());
        // If-None-Match may hold several tags, and one match among them is enough for a 304.
        QCOMPARE(http_->get(list, {{"If-None-Match", "\"other\", " + tag}}).status, 304);
        // With no matching tag the full list has to come back, or a client holding something else
        // would wrongly keep it.
        QCOMPARE(http_->get(list, {{"If-None-Match", "\"other\""}}).status, 200);
        // Another request's tag names nothing here.
        const QByteArray statsTag = http_->get(QStringLiteral("/api/tickets/stats")).header("ETag");
        QVERIFY(!statsTag.isEmpty() && statsTag != tag);
        QCOMPARE(http_->get(list, {{"If-None-Match", statsTag}}).status, 200);

        // This uncompressed answer is the yardstick for the size and the tag of the packed one
        // below.
        const Reply plain = http_->get(list, {{"Accept-Encoding", "identity"}});
        QCOMPARE(plain.header("Content-Encoding"), QByteArray());
        QVERIFY(plain.jsonOk);
        const Reply packed = http_->get(list, {{"Accept-Encoding", "gzip"}});
        QCOMPARE(packed.status, 200);
        QCOMPARE(packed.header("Content-Encoding"), QByteArray("gzip"));
        // These two bytes open gzip data, so the body is checked still packed, not merely labelled
        // as such.
        QVERIFY(packed.body.startsWith("\x1f\x8b"));
        QVERIFY(packed.body.size() < plain.body.size() / 2);
        // A strong tag stands for exact bytes. If both forms shared one, a client could be told
        // that its plain copy matches the packed answer.
        QVERIFY(packed.header("ETag") != plain.header("ETag"));
        QCOMPARE(http_->get(list, {{"Accept-Encoding", "gzip"}, {"If-None-Match", packed.header("ETag")}})
                     .status,
                 304);
        // A quality of 0 means that the client refuses gzip, so looking for the word alone in the
        // header would wrongly compress this answer.
        QCOMPARE(http_->get(list, {{"Accept-Encoding", "gzip;q=0"}}).header("Content-Encoding"),
                 QByteArray());

        // A change makes a new tag, and the old one no longer answers 304.
        const qint64 id = first.array().first().toObject().value("id").toInteger();
        // The message goes to a ticket from the open list. Tickets there carry their last message,
        // so the list's bytes change although the same tickets stay in it.
        QVERIFY(http_->post(QStringLiteral("/api/tickets/%1/messages").arg(id),
                            QJsonObject{{"body", "uma mudança"}})
                    .status < 300);
        const Reply changed = http_->get(list, {{"If-None-Match", tag}});
        QCOMPARE(changed.status, 200);
        QVERIFY(changed.header("ETag") != tag);
    }

    void printsLoopbackOriginAndDemoAccountButNoToken() {
        // The pattern allows no trailing slash, since the tests append paths such as /api/tickets
        // straight to the origin.
        QVERIFY(
            QRegularExpression(R"(^http://127\.0\.0\.1:\d+$)").match(server_->origin).hasMatch());
        QCOMPARE(http_->login().status, 200);
        // Signing in first gives the server a real token that it could have printed. It is copied
        // before the stop so that the finished output can be searched for it.
        const QByteArray token = http_->token;
        // Stopping before reading means the output is complete, and the 0 shows that the server
        // ended in good order.
        QCOMPARE(server_->stop(), 0);
        const QByteArray rest = server_->restOfOutput() + server_->errorOutput();
        QVERIFY(rest.contains(kDemoEmail));
        QVERIFY(rest.contains(kDemoPassword));
        QVERIFY2(!rest.contains(token), "the server printed a session token");
    }

    // The rows separate three kinds of refusal: 400 for a body that isn't a JSON object, 422 for
    // an object with a missing or wrongly typed field, and 401 for well-formed credentials that
    // match no account. An empty errorField means that no field error is checked.
    void signIn_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("errorField");
        QTest::newRow("demo account")
            << QByteArray(R"({"email":"ana.lima@demo.test","password":"demo1234"})") << 200 << "";
        QTest::newRow("e-mail in capitals")
            << QByteArray(R"({"email":"Ana.Lima@Demo.Test","password":"demo1234"})") << 200 << "";
        QTest::newRow("wrong password")
            << QByteArray(R"({"email":"ana.lima@demo.test","password":"demo12345"})") << 401 << "";
        // The password is the demo account's own, so only the address is wrong. The answer is the
        // same 401 as for a wrong password.
        QTest::newRow("unknown account")
            << QByteArray(R"({"email":"ninguem@demo.test","password":"demo1234"})") << 401 << "";
        QTest::newRow("password missing")
            << QByteArray(R"({"email":"ana.lima@demo.test"})") << 422 << "password";
        QTest::newRow("password a number")
            << QByteArray(R"({"email":"ana.lima@demo.test","password":1234})") << 422 << "password";
        QTest::newRow("e-mail null")
            << QByteArray(R"({"email":null,"password":"demo1234"})") << 422 << "email";
        QTest::newRow("malformed JSON")
            << QByteArray(R"({"email":"ana.lima@demo.test",)") << 400 << "";
        QTest::newRow("a list, not an object")
            << QByteArray(R"(["ana.lima@demo.test"])") << 400 << "";
    }

    void signIn() {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, errorField);
        // Sent as raw bytes instead of through login(), because several rows are bodies that a
        // JSON builder couldn't produce, such as the one cut off after a comma.
        const Reply r = http_->send("POST", "/api/auth/login", body, true, false);
        QCOMPARE(r.status, status);
        QVERIFY(r.jsonOk && r.json.isObject());
        // Checked on the raw body, because once parsed a number may no longer show whether it was
        // written as 1 or 1.0.
        QVERIFY(hasOnlyWholeNumbers(r.body));
        if (status == 200) {
            const QJsonObject o = r.object();
            // At least 32 lower-case hex digits at 4 bits each make 128 bits.
            QVERIFY(QRegularExpression("^[0-9a-f]{32,}$")
                        .match(o.value("token").toString())
                        .hasMatch());
            const QJsonObject user = o.value("user").toObject();
            QVERIFY(isWhole(user.value("id")));
            QCOMPARE(user.value("id").toInteger(), kDemoId);
            QCOMPARE(user.value("name").toString(), QString("Ana Lima"));
            QVERIFY(user.value("is_super").isBool());
            QVERIFY(isWhole(user.value("company_id")));
            QVERIFY(!o.contains("message"));
        } else {
            QVERIFY(!r.message().isEmpty());
            QVERIFY(!r.object().contains("token"));
            // Field errors map a field's name to an array. A missing password, for example, must
            // give an array under errors.password.
            if (!errorField.isEmpty())
                QVERIFY(r.object().value("errors").toObject().value(errorField).isArray());
        }
    }

    void tokensAreFreshPerSessionAndRevocable() {
        // A second session of the same account, needed to show that signing out ends one session
        // and not the account's others.
        Http other(server_->origin);
        QCOMPARE(http_->login().status, 200);
        QCOMPARE(other.login().status, 200);
        QVERIFY(http_->token != other.token);
        QVERIFY(http_->token.size() >= 32);  // 128 bits in hex, at least

        const Reply me = http_->get("/api/auth/me");
        QCOMPARE(me.status, 200);
        QCOMPARE(me.object().value("email").toString(), QString(kDemoEmail));
        QVERIFY(!me.object().contains("user"));  // the user itself, not wrapped

        QCOMPARE(http_->post("/api/auth/logout").status, 200);
        QCOMPARE(http_->get("/api/auth/me").status, 401);
        QCOMPARE(other.get("/api/auth/me").status, 200);  // the other session lives on
    }

    // Each of the 23 paths gives two rows, one without a token and one with an unknown token, so
    // 46 in all. A new endpoint that needs a session belongs in this list.
    void everyPathRefusesWithoutValidToken_data() {
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("token");
        const QList<QPair<QByteArray, QString>> paths = {
            {"GET", "/api/auth/me"},
            {"GET", "/api/tickets?status=open"},
            {"GET", "/api/tickets/stats"},
            {"GET", "/api/tickets/attendants"},
            {"GET", "/api/sectors"},
            {"GET", "/api/connections"},
            {"GET", "/api/tickets/1"},
            {"POST", "/api/tickets/15/move-up"},
            {"POST", "/api/tickets/15/move-down"},
            {"POST", "/api/tickets/15/accept"},
            {"POST", "/api/tickets/15/reject"},
            {"POST", "/api/tickets/1/close"},
            {"POST", "/api/tickets/1/return-to-bot"},
            {"POST", "/api/tickets/1/transfer"},
            {"PUT", "/api/tickets/1/observations"},
            {"GET", "/api/tickets/1/messages"},
            {"POST", "/api/tickets/1/messages"},
            {"PUT", "/api/tickets/1/messages/5"},
            {"DELETE", "/api/tickets/1/messages/5"},
            {"POST", "/api/tickets/1/messages/5/reaction"},
            {"POST", "/api/tickets/1/messages/5/forward"},
            {"POST", "/api/tickets/1/upload"},
            {"POST", "/api/auth/logout"},
        };
        for (const auto& [verb, path] : paths) {
            QTest::newRow(qPrintable(verb + " " + path + " no token"))
                << verb << path << QByteArray();
            // 64 times the letter a fits the pattern that signIn() checks for real tokens, so the
            // refusal must come from looking the token up and not from its form.
            QTest::newRow(qPrintable(verb + " " + path + " unknown token"))
                << verb << path << QByteArray(64, 'a');
        }
    }

    void everyPathRefusesWithoutValidToken() {
        QFETCH(QByteArray, verb);
        QFETCH(QString, path);
        QFETCH(QByteArray, token);
        QCOMPARE(http_->login().status, 200);  // a live session must not help a stranger
        http_->token = token;
        // The empty object is not a valid body for some of these paths: a transfer without user_id
        // would answer 422. Expecting 401 throughout shows that the token is checked before the
        // body.
        const Reply r = http_->send(verb, path, "{}", true, !token.isEmpty());
        QCOMPARE(r.status, 401);
        QVERIFY(!r.message().isEmpty());
        // Nothing changed: the attendant's own view is as seeded.
        http_->login();
        // The client signs in again because its token was replaced above. The counts are those of
        // the seed: if the unauthorised message had been stored, for instance, ticket 1 would have
        // 24 messages instead of 23.
        QCOMPARE(list("open").size(), 6);
        QCOMPARE(list("queue").size(), 5);
        QCOMPARE(messages(1).size(), 23);
    }

    // Open and closed lists hold the signed-in attendant's own tickets. Queue and pending tickets
    // aren't held to that, so ownOnly is false for them.
    void listsShowTheAttendantsViewWithRightKinds_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("ownOnly");
        QTest::newRow("open") << "open" << true;
        QTest::newRow("queue") << "queue" << false;
        QTest::newRow("pending") << "pending" << false;
        QTest::newRow("closed") << "closed" << true;
    }

    void listsShowTheAttendantsViewWithRightKinds() {
        QFETCH(QString, status);
        QFETCH(bool, ownOnly);
        http_->login();
        const Reply r = http_->get("/api/tickets?status=" + status);
        QCOMPARE(r.status, 200);
        QVERIFY(r.json.isArray());
        QVERIFY(hasOnlyWholeNumbers(r.body));
        const QJsonArray tickets = r.array();
        // Without this an empty list would skip the loop and pass with none of the fields checked.
        QVERIFY(!tickets.isEmpty());
        qint64 position = 0;
        for (const auto& v : tickets) {
            const QJsonObject t = v.toObject();
            QVERIFY(isWhole(t.value("id")));
            QCOMPARE(t.value("status").toString(), status);
            QVERIFY(t.value("protocol").isString());
            QVERIFY(isStringOrNull(t.value("last_message")));
            QVERIFY(t.value("last_message_at").isNull() || isIsoTime(t.value("last_message_at")));
            QVERIFY(isIsoTime(t.value("created_at")));
            QVERIFY(t.value("contact").isNull() || t.value("contact").isObject());
            QVERIFY(isWholeOrNull(t.value("queue_position")));
            QVERIFY(t.value("sector").isNull() || t.value("sector").isObject());
            QVERIFY(t.value("connection").isNull() || t.value("connection").isObject());
            QVERIFY(isStringOrNull(t.value("observations")));
            if (ownOnly) QCOMPARE(t.value("user_id").toInteger(), kDemoId);
            // Queue positions must run 1, 2, 3 and so on in list order, without gaps. Tickets in
            // the other lists must have null there, not 0.
            if (status == "queue")
                QCOMPARE(t.value("queue_position").toInteger(), ++position);
            else
                QVERIFY(t.value("queue_position").isNull());
        }
        // The counters use the same names as the status values, so the status is also the key. A
        // counter must agree with the length of the list it describes.
        const QJsonObject stats = http_->get("/api/tickets/stats").object();
        QVERIFY(isWhole(stats.value(status)));
        QCOMPARE(stats.value(status).toInteger(), qint64(tickets.size()));
    }

    void seededCompanyCoversWhatTheScreensDraw() {
        http_->login();
        const QJsonArray open = list("open");
        int withoutContact = 0, emptyName = 0, nullName = 0, withObservations = 0;
        for (const auto& v : open) {
            const QJsonObject t = v.toObject();
            const QJsonValue contact = t.value("contact");
            // The order of these tests matters. A null contact read as an object has no name, and
            // a null name reads as an empty string, so either would be counted under emptyName if
            // it weren't caught earlier.
            if (contact.isNull())
                ++withoutContact;
            else if (contact.toObject().value("name").isNull())
                ++nullName;
            else if (contact.toObject().value("name").toString().isEmpty())
                ++emptyName;
            // Null observations read as an empty string, so they aren't counted.
            if (!t.value("observations").toString().isEmpty()) ++withObservations;
        }
        // Exactly one ticket lacks a contact, while the checks below are lower bounds that still
        // hold if the seed grows.
        QCOMPARE(withoutContact, 1);
        QVERIFY(emptyName >= 1);
        QVERIFY(nullName >= 1);
        QVERIFY(withObservations >= 2);

        const QJsonArray connections = http_->get("/api/connections").array();
        bool imported = false, disconnected = false;
        for (const auto& v : connections) {
            // The flags gather over all connections, so the imported one and the disconnected one
            // needn't be the same.
            imported |= v.toObject().value("is_imported").toBool();
            disconnected |= v.toObject().value("status").toString() == "DISCONNECTED";
            QVERIFY(v.toObject().value("is_imported").isBool());
        }
        QVERIFY(imported && disconnected);

        const Reply sectors = http_->get("/api/sectors");
        QVERIFY(sectors.json.isArray() && sectors.array().size() >= 3);
        QVERIFY(hasOnlyWholeNumbers(sectors.body));
        QVERIFY(isWhole(sectors.array().first().toObject().value("tickets_count")));

        const QJsonArray attendants = http_->get("/api/tickets/attendants").array();
        QVERIFY(attendants.size() >= 3);
        for (const auto& v : attendants) {
            QVERIFY(isWhole(v.toObject().value("id")));
            // The signed-in attendant is left out of the directory, which agrees with the transfer
            // endpoint refusing a transfer to oneself.
            QVERIFY(v.toObject().value("id").toInteger() != kDemoId);
            QVERIFY(v.toObject().value("name").isString());
        }
    }

    // Compares the raw bytes because QJsonObject sorts its keys, so the order the server wrote is
    // lost once an answer is parsed. The prefixes also fix the compact form, without spaces after
    // colons or commas.
    void keysComeInAFixedOrder() {
        const QByteArray login = http_->login().body;
        const QByteArray me = http_->get("/api/auth/me").body;
        const QByteArray stats = http_->get("/api/tickets/stats").body;
        QVERIFY(login.startsWith("{\"token\":\""));
        QVERIFY(me.startsWith("{\"id\":1,\"name\":\"Ana Lima\",\"email\":"));
        QVERIFY(stats.startsWith("{\"total\":"));
    }

    void dataShapeWrapsTicketListsOnly() {
        // This needs a start option, so the test runs a second server next to the one from init()
        // and uses a client of its own.
        DevServer wrapped;
        START_SERVER(wrapped, {"--data-shape", "data"});
        Http http(wrapped.origin);
        http.login();
        const Reply tickets = http.get("/api/tickets?status=queue");
        QCOMPARE(tickets.status, 200);
        QVERIFY(tickets.json.isObject());
        // The same 5 queued tickets as in the default shape, now under the data key. The sectors
        // and messages below must stay bare arrays.
        QCOMPARE(tickets.object().value("data").toArray().size(), 5);
        QVERIFY(http.get("/api/sectors").json.isArray());
        QVERIFY(http.get("/api/tickets/1/messages").json.isArray());
    }

    // A missing status, an unknown one and an empty one are all refused alike. None of them falls
    // back to a default list.
    void listRefusesAMissingOrUnknownStatus_data() {
        QTest::addColumn<QString>("query");
        QTest::newRow("missing") << "";
        QTest::newRow("unknown") << "?status=archived";
        QTest::newRow("empty") << "?status=";
    }

    void listRefusesAMissingOrUnknownStatus() {
        QFETCH(QString, query);
        http_->login();
        const Reply r = http_->get("/api/tickets" + query);
        QCOMPARE(r.status, 422);
        QVERIFY(r.object().value("errors").toObject().contains("status"));
        QVERIFY(!r.message().isEmpty());
    }

    void acceptTakesAWaitingTicket_data() {
        QTest::addColumn<QString>("from");
        QTest::newRow("queue") << "queue";
        QTest::newRow("pending") << "pending";
    }

    void acceptTakesAWaitingTicket() {
        QFETCH(QString, from);
        http_->login();
        // Read before accepting, because its size is needed afterwards to tell that exactly one
        // ticket left the queue.
        const QJsonArray waiting = list(from);
        const qint64 id = waiting.first().toObject().value("id").toInteger();
        const Reply r = http_->post(QString("/api/tickets/%1/accept").arg(id));
        QCOMPARE(r.status, 200);
        QCOMPARE(r.object().value("status").toString(), QString("open"));
        QVERIFY(ids(list("open")).contains(id));
        QVERIFY(!ids(list(from)).contains(id));
        QCOMPARE(lastBody(id), QString("Atendimento aceito por Ana Lima"));
        // The acceptance is recorded in the conversation as a system message, not as one sent by
        // the attendant.
        QCOMPARE(messages(id).last().toObject().value("type").toString(), QString("system"));
        if (from == "queue") {
            // The rest of the queue closes up.
            qint64 position = 0;
            for (const auto& t : list("queue"))
                QCOMPARE(t.toObject().value("queue_position").toInteger(), ++position);
            // With 5 tickets waiting, accepting the first leaves 4, numbered 1 to 4. If the others
            // kept their old numbers, the loop would fail at once on a 2 where it expects 1.
            QCOMPARE(position, qint64(waiting.size() - 1));
        }
        // The ticket is now open, so a second accept conflicts with its state and must not pass as
        // a harmless repeat.
        const Reply again = http_->post(QString("/api/tickets/%1/accept").arg(id));
        QCOMPARE(again.status, 409);
        QVERIFY(!again.message().isEmpty());
    }

    void rejectClosesWithOrWithoutTheClosingMessage_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("closingMessage");
        QTest::newRow("with message") << QByteArray(R"({"send_message":true})") << true;
        QTest::newRow("without message") << QByteArray(R"({"send_message":false})") << false;
    }

    void rejectClosesWithOrWithoutTheClosingMessage() {
        QFETCH(QByteArray, body);
        QFETCH(bool, closingMessage);
        http_->login();
        const qint64 id = list("queue").first().toObject().value("id").toInteger();
        const int before = messages(id).size();
        const Reply r = http_->send("POST", QString("/api/tickets/%1/reject").arg(id), body, true);
        QCOMPARE(r.status, 200);
        // The closed list holds the attendant's own tickets, so finding it there shows that
        // rejecting also assigned the ticket to the one who rejected it.
        QVERIFY(ids(list("closed")).contains(id));
        const QJsonArray after = messages(id);
        // Rejecting adds one system line, and the closing message adds one more before it. From 3
        // messages the count goes to 5 with the message and to 4 without.
        QCOMPARE(after.size(), before + (closingMessage ? 2 : 1));
        QCOMPARE(after.last().toObject().value("body").toString(),
                 QString("Atendimento rejeitado por Ana Lima"));
        if (closingMessage) {
            const QJsonObject sent = after.at(after.size() - 2).toObject();
            QCOMPARE(sent.value("type").toString(), QString("sent"));
            QVERIFY(sent.value("body").toString().contains("encerrado"));
        }
    }

    // The text "sim" must not be taken for true. The refusal has to come before the ticket is
    // touched, so it is still in the queue afterwards.
    void rejectRefusesAWrongKindAndChangesNothing() {
        http_->login();
        const qint64 id = list("queue").first().toObject().value("id").toInteger();
        const Reply r = http_->send("POST", QString("/api/tickets/%1/reject").arg(id),
                                    R"({"send_message":"sim"})", true);
        QCOMPARE(r.status, 422);
        QVERIFY(r.object().value("errors").toObject().contains("send_message"));
        QVERIFY(ids(list("queue")).contains(id));
    }

    void closeAndReturnToQueue() {
        http_->login();
        const QList<qint64> open = ids(list("open"));
        // Both ids are taken before the first change, because closing a ticket shifts the list.
        // This needs at least two open tickets in the seed.
        const qint64 closing = open.at(0), returning = open.at(1);

        QCOMPARE(http_->post(QString("/api/tickets/%1/close").arg(closing)).status, 200);
        QVERIFY(ids(list("closed")).contains(closing));
        QCOMPARE(lastBody(closing), QString("Atendimento concluído por Ana Lima"));
        QCOMPARE(http_->post(QString("/api/tickets/%1/close").arg(closing)).status, 409);

        const int queued = list("queue").size();
        QCOMPARE(http_->post(QString("/api/tickets/%1/return-to-bot").arg(returning)).status, 200);
        const QJsonArray queue = list("queue");
        QCOMPARE(queue.size(), queued + 1);
        QCOMPARE(queue.last().toObject().value("id").toInteger(), returning);
        // A returned ticket joins the end of the queue: with 5 waiting it becomes number 6. It
        // also loses its attendant, hence the null user_id.
        QCOMPARE(queue.last().toObject().value("queue_position").toInteger(), qint64(queued + 1));
        QVERIFY(queue.last().toObject().value("user_id").isNull());
        QVERIFY(!ids(list("open")).contains(returning));
        QCOMPARE(lastBody(returning), QString("Atendimento devolvido para a fila por Ana Lima"));
        const QJsonObject stats = http_->get("/api/tickets/stats").object();
        // One ticket was closed and one returned, so the 6 seeded open tickets become 4 while the
        // queue grows by one.
        QCOMPARE(stats.value("open").toInteger(), qint64(open.size() - 2));
        QCOMPARE(stats.value("queue").toInteger(), qint64(queued + 1));
    }

    void transferHandsTheTicketOver() {
        http_->login();
        const qint64 id = ids(list("open")).first();
        const Reply r =
            http_->send("POST", QString("/api/tickets/%1/transfer").arg(id),
                        R"({"user_id":2,"message":"  Cliente VIP, priorizar  "})", true);
        QCOMPARE(r.status, 200);
        QCOMPARE(r.object().value("user_id").toInteger(), kColleagueId);
        QVERIFY(!ids(list("open")).contains(id));
        // Handing the ticket over ends the former attendant's access to its conversation at once,
        // so the colleague's session has to read the messages below.
        QCOMPARE(http_->get(QString("/api/tickets/%1/messages").arg(id)).status, 403);

        Http bruno(server_->origin);
        bruno.login(kColleagueEmail);
        QVERIFY(ids(bruno.get("/api/tickets?status=open").array()).contains(id));
        const QJsonArray ms = bruno.get(QString("/api/tickets/%1/messages").arg(id)).array();
        // Two system messages are added in a fixed order: first who handed the ticket to whom,
        // then the note with its prefix.
        QCOMPARE(ms.at(ms.size() - 2).toObject().value("body").toString(),
                 QString("Atendimento transferido de Ana Lima para Bruno Costa"));
        QCOMPARE(ms.last().toObject().value("body").toString(),
                 QString("Mensagem de transferência: Cliente VIP, priorizar"));
        QCOMPARE(ms.last().toObject().value("type").toString(), QString("system"));
    }

    // Kinds are checked strictly: the text "2" and the number 2.5 are refused, not converted. An
    // attendant that doesn't exist is a 422 on the field and not a 404, since the ticket in the
    // path does exist.
    void transferRefusesInvalidInput_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("no user_id") << QByteArray(R"({"message":"oi"})") << 422;
        QTest::newRow("user_id as text") << QByteArray(R"({"user_id":"2"})") << 422;
        QTest::newRow("user_id with a fraction") << QByteArray(R"({"user_id":2.5})") << 422;
        QTest::newRow("unknown attendant") << QByteArray(R"({"user_id":999})") << 422;
        QTest::newRow("to oneself") << QByteArray(R"({"user_id":1})") << 422;
        QTest::newRow("message a number") << QByteArray(R"({"user_id":2,"message":5})") << 422;
        QTest::newRow("not JSON") << QByteArray("user_id=2") << 400;
    }

    void transferRefusesInvalidInput() {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        http_->login();
        const qint64 id = ids(list("open")).first();
        const int before = messages(id).size();
        const Reply r =
            http_->send("POST", QString("/api/tickets/%1/transfer").arg(id), body, true);
        QCOMPARE(r.status, status);
        QVERIFY(!r.message().isEmpty());
        if (status == 422) QVERIFY(r.object().value("errors").isObject());
        // A refused transfer must leave the ticket with its attendant and write no system message.
        QVERIFY(ids(list("open")).contains(id));
        QCOMPARE(messages(id).size(), before);
    }

    void queueMovesSwapAndRefuseAtTheEnds() {
        http_->login();
        const QList<qint64> before = ids(list("queue"));
        // Three tickets leave at least one outside the swapped pair, so the comparison also shows
        // that the rest stay in place.
        QVERIFY(before.size() >= 3);

        QCOMPARE(http_->post(QString("/api/tickets/%1/move-up").arg(before.at(1))).status, 200);
        QList<qint64> expected = before;
        // From A, B, C, moving B up gives B, A, C. Moving the new first ticket down then has to
        // restore the original order.
        expected.swapItemsAt(0, 1);
        QCOMPARE(ids(list("queue")), expected);

        QCOMPARE(http_->post(QString("/api/tickets/%1/move-down").arg(expected.at(0))).status, 200);
        QCOMPARE(ids(list("queue")), before);

        // The ends refuse instead of wrapping around, each with a text of its own, and the order
        // is compared again afterwards.
        const Reply top = http_->post(QString("/api/tickets/%1/move-up").arg(before.first()));
        QCOMPARE(top.status, 409);
        QCOMPARE(top.message(), QString("O atendimento já é o primeiro da fila."));
        const Reply bottom = http_->post(QString("/api/tickets/%1/move-down").arg(before.last()));
        QCOMPARE(bottom.status, 409);
        QCOMPARE(bottom.message(), QString("O atendimento já é o último da fila."));
        QCOMPARE(ids(list("queue")), before);

        const qint64 open = ids(list("open")).first();
        // An open ticket has no place in the queue, so moving it is a conflict with its state and
        // not a 404.
        QCOMPARE(http_->post(QString("/api/tickets/%1/move-up").arg(open)).status, 409);
    }

    void observationsAreSavedAsSent() {
        http_->login();
        const QString path = "/api/tickets/5/observations";
        // Spaces and line breaks come back exactly as sent, unlike the transfer message, which is
        // trimmed.
        QCOMPARE(http_->put(path, {{"observations", "  Ligar às 9h\nPrefere Pix  "}}).status, 200);
        QCOMPARE(ticket(5).value("observations").toString(),
                 QString("  Ligar às 9h\nPrefere Pix  "));
        QCOMPARE(http_->put(path, {{"observations", ""}}).status, 200);
        // An empty text must be stored as a string and not turned into null. toString() gives an
        // empty string for both, so the kind is checked separately.
        QVERIFY(ticket(5).value("observations").isString());
        QCOMPARE(ticket(5).value("observations").toString(), QString());

        QCOMPARE(http_->put(path, {{"observations", 12}}).status, 422);
        // A missing key is refused, not read as a wish to clear the text.
        QCOMPARE(http_->put(path, {}).status, 422);
        QCOMPARE(ticket(5).value("observations").toString(), QString());
    }

    // The bodies given are valid for their action, so a refusal has to come from the ticket and
    // not from a 422 about the body. The transfer names attendant 3, who is neither the demo
    // account nor the colleague holding the ticket.
    void ticketActionsRefuseUnknownAndForeignTickets_data() {
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("accept") << QByteArray("POST") << "/accept" << QByteArray();
        QTest::newRow("reject") << QByteArray("POST") << "/reject"
                                << QByteArray(R"({"send_message":false})");
        QTest::newRow("close") << QByteArray("POST") << "/close" << QByteArray();
        QTest::newRow("return") << QByteArray("POST") << "/return-to-bot" << QByteArray();
        QTest::newRow("transfer") << QByteArray("POST") << "/transfer"
                                  << QByteArray(R"({"user_id":3})");
        QTest::newRow("move-up") << QByteArray("POST") << "/move-up" << QByteArray();
        QTest::newRow("observations")
            << QByteArray("PUT") << "/observations" << QByteArray(R"({"observations":"x"})");
        QTest::newRow("messages") << QByteArray("GET") << "/messages" << QByteArray();
        QTest::newRow("ticket") << QByteArray("GET") << "" << QByteArray();
    }

    void ticketActionsRefuseUnknownAndForeignTickets() {
        QFETCH(QByteArray, verb);
        QFETCH(QString, action);
        QFETCH(QByteArray, body);
        http_->login();
        const qint64 foreign = colleaguesOpenTicket();
        QVERIFY(foreign > 0);
        // The second number is far beyond what a 64-bit integer holds. It must answer 404 like any
        // other unknown id, without wrapping to a real one or failing in conversion.
        for (const QString& unknown : {QString("424242"), QString("99999999999999999999999")}) {
            const Reply r =
                http_->send(verb, "/api/tickets/" + unknown + action, body, !body.isEmpty());
            QCOMPARE(r.status, 404);
            QVERIFY(!r.message().isEmpty());
        }
        const Reply r = http_->send(verb, QString("/api/tickets/%1%2").arg(foreign).arg(action),
                                    body, !body.isEmpty());
        // The ticket exists but belongs to the colleague, so the answer is 403 and not 404. It
        // also goes before any conflict of state: accepting this open ticket gives 403, not 409.
        QCOMPARE(r.status, 403);
        QVERIFY(!r.message().isEmpty());
        Http bruno(server_->origin);
        bruno.login(kColleagueEmail);
        QVERIFY(ids(bruno.get("/api/tickets?status=open").array()).contains(foreign));
    }

    void unknownPathsAnswerJson() {
        // Signed in so that the refusal is about the path and not about a missing token.
        http_->login();
        const Reply r = http_->get("/api/nada");
        QCOMPARE(r.status, 404);
        QVERIFY(!r.message().isEmpty());
        QVERIFY(r.contentType.startsWith("application/json"));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc include below is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(DevserverApiTest)
#include "tst_devserver_api.moc"
