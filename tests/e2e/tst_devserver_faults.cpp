// The devserver's start, stop, options, injected faults and HTTPS.

#include "tst_devserver_harness.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTemporaryDir>

// There is no init() here, because the tests need servers with different options. Each one makes
// its own as a local, which is destroyed when the test returns, also when a failed check returns
// early.
class DevserverFaultsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void stopsCleanlyOnSignal_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }

    void stopsCleanlyOnSignal() {
        QFETCH(int, signal);
        DevServer server;
        START_SERVER(server, {"--life"});  // the simulation thread must stop too
        Http http(server.origin);
        QCOMPARE(http.login().status, 200);
        QCOMPARE(server.stop(signal), 0);
        // A new client tries the old address. A refused connection shows that the port was
        // released, not just that a session ended.
        QCOMPARE(Http(server.origin).get("/api/auth/me").error,
                 QNetworkReply::ConnectionRefusedError);
    }

    // Each row must keep the server from starting. In the row with two rates both are valid alone,
    // but 0.6 and 0.6 add up to 1.2, more than all requests.
    void refusesBadOptions_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("unknown option") << QStringList{"--colour", "red"};
        QTest::newRow("port out of range") << QStringList{"--port", "70000"};
        QTest::newRow("rate above one") << QStringList{"--fail-rate", "1.5"};
        QTest::newRow("rates adding above one")
            << QStringList{"--fail-rate", "0.6", "--drop-rate", "0.6"};
        QTest::newRow("certificate without key") << QStringList{"--cert", "/nonexistent.pem"};
        QTest::newRow("unreadable certificate")
            << QStringList{"--cert", "/nonexistent.pem", "--key", "/nonexistent.key"};
        QTest::newRow("bad data shape") << QStringList{"--data-shape", "tree"};
    }

    void refusesBadOptions() {
        QFETCH(QStringList, args);
        QProcess process;
        process.start(KOVALINTH_DEVSERVER_PATH, args);
        // A server that accepted the options would keep running, so the wait would time out after
        // 20 seconds and fail the test.
        QVERIFY(process.waitForFinished(20000));
        // A crash could also leave a non-zero code, so the process must first be seen to have
        // exited by itself.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QVERIFY(process.exitCode() != 0);
        QVERIFY(!process.readAllStandardError().isEmpty());
        QVERIFY(!process.readAllStandardOutput().startsWith("http"));
    }

    void scaleOptionsBuildLargeLists() {
        DevServer server;
        START_SERVER(server, {"--tickets", "400", "--messages", "3000"});
        Http http(server.origin);
        http.login();
        QCOMPARE(http.get("/api/tickets?status=open").array().size(), 400);
        // With 400 asked for, the open list alone has 400 and the queue and pending lists have 100
        // each, so the option sets the number of open tickets and not the total.
        QCOMPARE(http.get("/api/tickets?status=queue").array().size(), 100);
        const Reply stats = http.get("/api/tickets/stats");
        QCOMPARE(stats.object().value("open").toInteger(), 400);
        QCOMPARE(stats.object().value("pending").toInteger(), 100);
        const Reply conversation = http.get("/api/tickets/1/messages");
        // The whole conversation comes in one answer, without paging.
        QCOMPARE(conversation.array().size(), 3000);
        QVERIFY(hasOnlyWholeNumbers(conversation.body));
        qint64 previous = 0;
        for (const auto& m : conversation.array()) {
            // Ids must rise strictly, which rules out duplicates as well as wrong order. Starting
            // from 0 also requires the first id to be positive.
            QVERIFY(m.toObject().value("id").toInteger() > previous);
            previous = m.toObject().value("id").toInteger();
        }
    }

    void everyAnswerFails() {
        DevServer server;
        START_SERVER(server, {"--fail-rate", "1"});
        Http http(server.origin);
        const Reply r = http.login();
        QCOMPARE(r.status, 500);
        QVERIFY(!r.message().isEmpty());
        // The failed sign-in must leave the client without a token.
        QVERIFY(http.token.isEmpty());
    }

    void failuresComeBeforeTheChange() {
        // Half the requests fail; whatever failed must not have changed anything.
        DevServer server;
        START_SERVER(server, {"--fail-rate", "0.5"});
        Http http(server.origin);
        // Signing in fails about half the time too, so it is repeated until it works. The posts
        // below need the session.
        while (http.login().status != 200) {
        }
        int sent = 0, refused = 0;
        for (int i = 0; i < 30; ++i) {
            const Reply r = http.post("/api/tickets/1/messages", {{"body", QString("n%1").arg(i)}});
            r.status == 201 ? ++sent : ++refused;
            QVERIFY(r.status == 201 || r.status == 500);
        }
        // Both outcomes are needed for the test to mean anything. If requests fail independently,
        // the chance that all 30 go the same way is about 1 in 500 million.
        QVERIFY(sent > 0 && refused > 0);
        Reply list;
        do {
            list = http.get("/api/tickets/1/messages");
        } while (list.status != 200);
        // The conversation starts with 23 messages and may grow only by those answered with 201.
        // With 14 sent it must have 37; a failure that struck after the message was stored would
        // make it longer.
        QCOMPARE(list.array().size(), 23 + sent);
    }

    // Truncated and garbage answers arrive with status 200 but a body that doesn't parse, while a
    // dropped one ends as a network error. The client has to cope with both.
    void garbledAnswers_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<bool>("networkError");
        QTest::newRow("truncated") << "--truncate-rate" << false;
        QTest::newRow("garbage") << "--garbage-rate" << false;
        QTest::newRow("dropped") << "--drop-rate" << true;
    }

    void garbledAnswers() {
        QFETCH(QString, option);
        QFETCH(bool, networkError);
        DevServer server;
        START_SERVER(server, {option, "1"});
        Http http(server.origin);
        const Reply r =
            http.send("POST", "/api/auth/login",
                      R"({"email":"ana.lima@demo.test","password":"demo1234"})", true, false);
        QCOMPARE(r.error != QNetworkReply::NoError, networkError);
        QVERIFY(!r.jsonOk);
        if (!networkError) QCOMPARE(r.status, 200);
        // The server itself is unharmed and still answers.
        QVERIFY(http.get("/api/tickets/stats").status != 0 || networkError);
    }

    void servesHttpsWithTheGivenCertificate() {
        QTemporaryDir dir;
        const QString cert = dir.filePath("cert.pem"), key = dir.filePath("key.pem");
        QProcess openssl;
        openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                                  "-subj", "/CN=127.0.0.1", "-addext",
                                  "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", cert});
        // A missing openssl, or one that refuses these arguments, skips the test instead of
        // failing it.
        if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
            QSKIP("openssl could not make a test certificate");

        DevServer server;
        START_SERVER(server, {"--cert", cert, "--key", key});
        QVERIFY(server.origin.startsWith("https://127.0.0.1:"));

        // Trust exactly this certificate.
        QFile pem(cert);
        QVERIFY(pem.open(QIODevice::ReadOnly));
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setCaCertificates(QSslCertificate::fromData(pem.readAll()));
        // The default configuration applies to the whole process, so it must be set before the
        // client's requests, and it stays in force for tests that run later.
        QSslConfiguration::setDefaultConfiguration(tls);

        Http http(server.origin);
        QCOMPARE(http.login().status, 200);
        QCOMPARE(http.get("/api/tickets/stats").status, 200);

        // Plain HTTP on the TLS port gets no answer that parses.
        Http plain(QString(server.origin).replace("https://", "http://"));
        // The client doesn't speak TLS here, so whatever comes back must not look like a JSON
        // answer.
        QVERIFY(!plain.get("/api/tickets/stats").jsonOk);
    }

    void badCertificateStopsTheStart() {
        QTemporaryDir dir;
        const QString junk = dir.filePath("junk.pem");
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a certificate");
        // Closing writes the buffered text to disk before the server process opens the file.
        f.close();
        QProcess process;
        // Unlike the nonexistent paths in refusesBadOptions_data(), this file can be read, so the
        // start has to fail on its content.
        process.start(KOVALINTH_DEVSERVER_PATH, {"--port", "0", "--cert", junk, "--key", junk});
        QVERIFY(process.waitForFinished(20000));
        QVERIFY(process.exitCode() != 0);
        QVERIFY(!process.readAllStandardError().isEmpty());
    }
};

QTEST_GUILESS_MAIN(DevserverFaultsTest)
#include "tst_devserver_faults.moc"
