// Sign-in, the signed-in attendant, sign-out and the held token.
#include "api_fixture.h"
#include "wait_for.h"

#include <QTest>

namespace {

// Serves both as the whole reply to me() and, spliced into a larger object, as the "user" value of
// a sign-in reply, so both calls must read the same shape.
const QByteArray userJson = R"({"id": 4, "name": "Ana", "email": "ana@x.com"})";

}  // namespace

// Each test builds its own fixture, queues the canned replies, runs the client call to its end and
// then checks two sides: the requests the server recorded and the token store. Replies are queued
// before the call that will consume them.
class TestApiSession : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loginOnTheWire() {
        ApiFixture f;
        f.server.enqueue(CannedReply::json(200, R"({"token": "T0K", "user": )" + userJson + "}"));
        // The leading space, the quote and the accented letters are deliberate: the body check
        // below shows that the email is not trimmed and the password arrives unaltered.
        const AppUser user = waitOrThrow(f.api->login(" ana@x.com", "p\"w ção"));
        QCOMPARE(user.id, 4);
        QCOMPARE(user.name, QStringLiteral("Ana"));

        const RecordedRequest& r = f.server.requests().first();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.target, QByteArray("/api/auth/login"));
        QVERIFY(!r.hasHeader("Authorization"));
        QCOMPARE(r.header("Accept"), QByteArray("application/json"));
        QCOMPARE(r.headerCount("Content-Type"), 1);
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(
            r.body,
            QByteArray("{\"email\":\" ana@x.com\",\"password\":\"p\\\"w \xC3\xA7\xC3\xA3o\"}"));

        QVERIFY(f.api->isLoggedIn());
        // The token is stored together with the API base it belongs to, which loadToken() later
        // needs to tell servers apart.
        QCOMPARE(f.tokens.stored, std::make_pair(f.api->apiBase(), QStringLiteral("T0K")));

        // The token is read for every request built from now on.
        f.server.enqueue(CannedReply::json(200, userJson));
        waitOrThrow(f.api->me());
        const RecordedRequest& me = f.server.requests().at(1);
        QCOMPARE(me.method, QByteArray("GET"));
        QCOMPARE(me.target, QByteArray("/api/auth/me"));
        QCOMPARE(me.header("Authorization"), QByteArray("Bearer T0K"));
        QCOMPARE(me.header("Accept"), QByteArray("application/json"));
        QVERIFY(!me.hasHeader("Content-Type"));
    }

    void loginRefusals_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        QTest::newRow("wrong password")
            << 401 << QByteArray(R"({"message": "Credenciais inválidas"})")
            << "Exception: Credenciais inválidas";
        // Sign-in accepts 200 alone: a 201 is refused though its body would be valid. That body
        // has no "message", so the text falls back to the status number.
        QTest::newRow("201 even with a token")
            << 201 << QByteArray(R"({"token": "T0K", "user": )" + userJson + "}")
            << "Exception: Erro 201";
        QTest::newRow("429 html") << 429 << QByteArray("<h1>Too many</h1>")
                                  << "Exception: Erro 429";
    }
    void loginRefusals() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        ApiFixture f;
        f.server.enqueue(CannedReply::json(status, body));
        const QString failure = failureOf(f.api->login("ana@x.com", "hunter2-secret"));
        QCOMPARE(failure, text);
        // The error text may reach a screen or a log, so it must not quote the password.
        QVERIFY(!failure.contains("hunter2"));
        QVERIFY(!f.api->isLoggedIn());
        // Counting writes also catches a token that was stored and then removed again.
        QCOMPARE(f.tokens.writes, 0);
    }

    // The token is held and stored before "user" is read; a faulty token stores nothing.
    void loginShapes_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("tokenKept");
        QTest::newRow("no token") << QByteArray(R"({"user": )" + userJson + "}") << false;
        QTest::newRow("token null")
            << QByteArray(R"({"token": null, "user": )" + userJson + "}") << false;
        QTest::newRow("token number")
            << QByteArray(R"({"token": 12345, "user": )" + userJson + "}") << false;
        QTest::newRow("not an object") << QByteArray(R"(["T0K"])") << false;
        // From this row on the token is good and only the user is not, so login() fails while the
        // client stays signed in.
        QTest::newRow("no user") << QByteArray(R"({"token": "T0K"})") << true;
        QTest::newRow("user text") << QByteArray(R"({"token": "T0K", "user": "Ana"})") << true;
        QTest::newRow("user id with fraction")
            << QByteArray(R"({"token": "T0K", "user": {"id": 4.0, "name": "A"}})") << true;
    }
    void loginShapes() {
        QFETCH(QByteArray, body);
        QFETCH(bool, tokenKept);
        ApiFixture f;
        f.server.enqueue(CannedReply::json(200, body));
        const QString failure = failureOf(f.api->login("ana@x.com", "pw"));
        QVERIFY(!failure.isEmpty());
        QVERIFY2(!failure.contains("T0K"), qPrintable(failure));
        QCOMPARE(f.api->isLoggedIn(), tokenKept);
        QCOMPARE(f.tokens.stored.has_value(), tokenKept);
    }

    void meShapes() {
        ApiFixture f;
        f.signIn("T0K");
        f.server.enqueue(CannedReply::json(200, R"({"user": )" + userJson + "}"));
        QVERIFY(!failureOf(f.api->me()).isEmpty());  // no "name": the body is the user itself
        f.server.enqueue(CannedReply::json(200, "[]"));
        QVERIFY(!failureOf(f.api->me()).isEmpty());
        // The two failures above leave the session usable: the same client reads a proper reply
        // next.
        f.server.enqueue(CannedReply::json(200, userJson));
        QCOMPARE(waitOrThrow(f.api->me()).name, QStringLiteral("Ana"));
    }

    void logoutForgetsAtOnce() {
        ApiFixture f;
        f.signIn("T0K");
        QVERIFY(f.api->isLoggedIn());
        // The task is kept rather than awaited so that the state can be checked between the call
        // and its completion.
        auto pending = f.api->logout();
        QVERIFY(!f.api->isLoggedIn());  // before anything is awaited
        waitOrThrow(std::move(pending));
        QVERIFY(!f.tokens.stored);
        // Signing out is purely local, which is also why the me() request below is the first one
        // recorded.
        QCOMPARE(f.server.requests().size(), 0);

        f.server.enqueue(CannedReply::json(401, R"({"message": "Unauthenticated."})"));
        QCOMPARE(failureOf(f.api->me()), QStringLiteral("Exception: Unauthenticated."));
        // Looks for the token rather than for the header, so an Authorization header without it
        // would pass.
        QVERIFY(!f.server.requests().first().header("Authorization").contains("T0K"));
        // Nothing stored is not an error.
        waitOrThrow(f.api->logout());
    }

    void loadToken_data() {
        QTest::addColumn<QString>("storedFor");
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("loggedIn");
        // "this" stands for the fixture's own API base, which is not known until the test body
        // creates the fixture.
        QTest::newRow("this server") << "this"
                                     << "T0K" << true;
        QTest::newRow("empty token") << "this"
                                     << "" << false;
        // A token saved for one server must not be sent to another.
        QTest::newRow("another server") << "https://other.example.com/api"
                                        << "T0K" << false;
        QTest::newRow("nothing") << ""
                                 << "" << false;
    }
    void loadToken() {
        QFETCH(QString, storedFor);
        QFETCH(QString, token);
        QFETCH(bool, loggedIn);
        ApiFixture f;
        // An empty storedFor leaves the store without any entry, which differs from the "empty
        // token" row, where an entry exists but holds no text.
        if (!storedFor.isEmpty())
            f.tokens.stored = {storedFor == "this" ? f.api->apiBase() : storedFor, token};
        waitOrThrow(f.api->loadToken());
        QCOMPARE(f.api->isLoggedIn(), loggedIn);
        // The canned 200 lets me() succeed whether signed in or not, so the recorded header alone
        // shows if the token was used.
        f.server.enqueue(CannedReply::json(200, userJson));
        waitOrThrow(f.api->me());
        QCOMPARE(f.server.requests().first().header("Authorization").contains("T0K"), loggedIn);
    }
};

QTEST_GUILESS_MAIN(TestApiSession)
#include "tst_api_session.moc"
