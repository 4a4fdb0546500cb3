/*
 * Runs ServerOrigin::parse over table rows of accepted and rejected text, then checks the built-in
 * origin against the same parser. Each row of a _data function is one run of the test it is named
 * after, which fetches the columns by name. An accepted text has to give one normalised spelling,
 * from which the API base is built; a rejected one has to give an empty result. The rows accept
 * https for remote hosts but plain http for loopback hosts alone.
 */
#include "server_origin.h"

#include <QTest>

class TestServerOrigin : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void accepts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("normalised");
        QTest::newRow("https") << "https://atendimento.example.com"
                               << "https://atendimento.example.com";
        QTest::newRow("upper case") << "HTTPS://Atendimento.Example.COM"
                                    << "https://atendimento.example.com";
        QTest::newRow("trailing slash") << "https://example.com/"
                                        << "https://example.com";
        QTest::newRow("port") << "https://example.com:8443"
                              << "https://example.com:8443";
        // 443 is the https default, so it is dropped and both spellings of the origin compare
        // equal, while 8443 in the row above has to stay.
        QTest::newRow("default port dropped") << "https://example.com:443"
                                              << "https://example.com";
        QTest::newRow("blanks around") << "  https://example.com \n"
                                       << "https://example.com";
        QTest::newRow("http loopback v4") << "http://127.0.0.1:8080"
                                          << "http://127.0.0.1:8080";
        QTest::newRow("http 127/8") << "http://127.45.6.7"
                                    << "http://127.45.6.7";
        QTest::newRow("http localhost") << "http://LOCALHOST:3000/"
                                        << "http://localhost:3000";
        QTest::newRow("http ::1") << "http://[::1]:8080"
                                  << "http://[::1]:8080";
        QTest::newRow("https ipv6") << "https://[2001:DB8::1]"
                                    << "https://[2001:db8::1]";
        QTest::newRow("idn to ascii") << "https://atendimento.zelvörn.com"
                                      << "https://atendimento.xn--zelvrn-zxa.com";
    }
    void accepts() {
        QFETCH(QString, text);
        QFETCH(QString, normalised);
        const auto origin = ServerOrigin::parse(text);
        // QVERIFY leaves the function on failure, so the dereferences below are reached only with
        // a value.
        QVERIFY(origin);
        QCOMPARE(origin->text(), normalised);
        QCOMPARE(origin->apiBase(), normalised + "/api");
        // Parsing is idempotent: normalised text fed back in comes out unchanged.
        QCOMPARE(ServerOrigin::parse(origin->text())->text(), normalised);
    }

    void rejects_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("no scheme") << "example.com";
        QTest::newRow("scheme only") << "https://";
        QTest::newRow("empty host with port") << "https://:443";
        QTest::newRow("http remote") << "http://example.com";
        QTest::newRow("http private net") << "http://192.168.0.10";
        // The host has to match as a whole; a prefix test for "localhost" would let this remote
        // name use http.
        QTest::newRow("http lookalike") << "http://localhost.example.com";
        QTest::newRow("http 128") << "http://128.0.0.1";
        QTest::newRow("ftp") << "ftp://example.com";
        QTest::newRow("file") << "file:///etc/passwd";
        QTest::newRow("path") << "https://example.com/api";
        // One trailing slash is accepted as an empty path, but a second one makes it a real path.
        QTest::newRow("double slash path") << "https://example.com//";
        QTest::newRow("query") << "https://example.com?x=1";
        // A bare "?" counts as a query even with nothing after it, just as a bare "@" counts as
        // user info below.
        QTest::newRow("empty query") << "https://example.com/?";
        QTest::newRow("fragment") << "https://example.com#top";
        QTest::newRow("user info") << "https://user:pw@example.com";
        QTest::newRow("empty user info") << "https://@example.com";
        QTest::newRow("bad port") << "https://example.com:99999";
        QTest::newRow("blank inside") << "https://exa mple.com";
        QTest::newRow("no slashes") << "https:example.com";
    }
    void rejects() {
        QFETCH(QString, text);
        QVERIFY(!ServerOrigin::parse(text));
    }

    // The built-in origin has to be in normalised form already, since its text is compared with
    // what parse makes of the macro.
    void builtInIsAcceptable() {
        const ServerOrigin origin = ServerOrigin::builtIn();
        QCOMPARE(origin.text(),
                 ServerOrigin::parse(QStringLiteral(KOVALINTH_SERVER_ORIGIN))->text());
        QVERIFY(origin.text().startsWith(QLatin1String("https://")) ||
                ServerOrigin::parse(origin.text()));
    }
};

QTEST_GUILESS_MAIN(TestServerOrigin)
#include "tst_server_origin.moc"
