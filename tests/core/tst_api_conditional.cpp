// The polled reads as conditional requests: the validator a caller passes goes out as
// If-None-Match, a 304 comes back as "not modified" with no body, a 304 to a request that sent
// no validator fails, the ETag of each answer is handed over (none when the server sent none),
// and a gzip-compressed answer is asked for and read. Two readers of one address share its newest
// answer for a few seconds (the inbox and the ticket watch both poll the open list).
#include "api_fixture.h"
#include "recent_answers.h"
#include "wait_for.h"

#include <QTest>

#include <functional>

namespace {

using Read = std::function<QCoro::Task<HttpResponse>(ApiService&, QByteArray)>;

// Pairs a read with the request target it must produce, so that one test body can drive all three.
// `read` takes the validator as its second argument; an empty one stands for a caller that holds
// no earlier answer.
struct Polled {
    Read read;
    QByteArray target;
};

// Test rows carry just the key, and the test body looks the entry up again by it. The ticket
// number 7 stands both in the messages lambda and in its target, so the two must change together.
QMap<QString, Polled> polledReads() {
    return {
        {QStringLiteral("tickets"),
         {[](ApiService& a, QByteArray v) { return a.ticketsAnswer(QStringLiteral("open"), v); },
          "/api/tickets?status=open"}},
        {QStringLiteral("stats"),
         {[](ApiService& a, QByteArray v) { return a.statsAnswer(v); }, "/api/tickets/stats"}},
        {QStringLiteral("messages"),
         {[](ApiService& a, QByteArray v) { return a.messagesAnswer(7, v); },
          "/api/tickets/7/messages"}},
    };
}

// `[{"id": 5, "status": "open"}]` in gzip.
constexpr char gzippedBytes[] =
    "\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\x8b\xae\x56\xca\x4c\x51\xb2\x52\x30\xd5\x51\x50"
    "\x2a\x2e\x49\x2c\x29\x2d\x06\x72\x94\xf2\x0b\x52\xf3\x94\x6a\x63\x01\x0d\x05\xfc\x60\x1d"
    "\x00\x00\x00";
// The length is passed because the data holds zero bytes: read as a C string it would end after
// three bytes, at the first \x00. The -1 drops the terminator that the compiler adds to the
// literal.
const QByteArray gzippedList(gzippedBytes, sizeof gzippedBytes - 1);

}  // namespace

// The server tests follow one order: sign in, queue the canned answer, start the read, wait for
// it, then look at the recorded request. The two kept-answer tests need no server and drive
// RecentAnswers directly.
class TestApiConditional : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void validators_data() {
        QTest::addColumn<QString>("read");
        QTest::addColumn<QByteArray>("validator");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("etag");        // sent by the server; empty: none
        QTest::addColumn<QString>("failure");        // empty: the answer comes back
        // Five rows for each of the three reads, 15 in all. keys() returns a list of its own, so
        // the loop does not depend on the temporary map.
        for (const QString& read : polledReads().keys()) {
            const QByteArray tag = "\"v1\"";
            QTest::addRow("%s: first read, tag kept", qPrintable(read))
                << read << QByteArray() << 200 << tag << QString();
            QTest::addRow("%s: no tag from the server", qPrintable(read))
                << read << QByteArray() << 200 << QByteArray() << QString();
            QTest::addRow("%s: validator sent, unchanged", qPrintable(read))
                << read << tag << 304 << tag << QString();
            QTest::addRow("%s: validator sent, changed", qPrintable(read))
                << read << tag << 200 << QByteArray("\"v2\"") << QString();
            // Without a validator the caller has no earlier body that "not modified" could refer
            // to, so the 304 must surface as an error instead of an empty answer.
            QTest::addRow("%s: 304 without validator fails", qPrintable(read))
                << read << QByteArray() << 304 << tag << QStringLiteral("Exception: Erro 304");
        }
    }
    void validators() {
        QFETCH(QString, read);
        QFETCH(QByteArray, validator);
        QFETCH(int, status);
        QFETCH(QByteArray, etag);
        QFETCH(QString, failure);
        ApiFixture f;
        f.signIn(QStringLiteral("T0K"));
        // The 304 is built by hand with no headers and no body, while a 200 carries a small JSON
        // object. These reads return the raw HttpResponse, so "{}" does here even for the two
        // lists.
        CannedReply reply = status == 304 ? CannedReply{304, {}, {}} : CannedReply::json(200, "{}");
        if (!etag.isEmpty()) reply.headers.append({QByteArray("ETag"), etag});
        f.server.enqueue(reply);

        // The lambda is not a coroutine itself; it just hands on the task it got. The map entry it
        // lives in may therefore vanish at the end of this statement while the task goes on.
        auto task = polledReads().value(read).read(*f.api, validator);
        if (!failure.isEmpty()) {
            QCOMPARE(failureOf(std::move(task)), failure);
        } else {
            const HttpResponse answer = waitOrThrow(std::move(task));
            // The caller tells the two cases apart by notModified(), and the tag must come through
            // in both: the 304 row expects "v1" back, the changed row "v2".
            QCOMPARE(answer.notModified(), status == 304);
            QCOMPARE(answer.etag, etag);
            if (status == 304) QVERIFY(answer.body.isEmpty());
        }
        // Exactly one request, also in the failing row: a 304 that cannot be used is not followed
        // by a second attempt.
        QCOMPARE(f.server.requests().size(), 1);
        const RecordedRequest& sent = f.server.requests().first();
        QCOMPARE(sent.target, polledReads().value(read).target);
        // With no validator the header must be absent, not present with an empty value, which a
        // comparison of values alone might miss.
        QCOMPARE(sent.hasHeader("If-None-Match"), !validator.isEmpty());
        if (!validator.isEmpty()) QCOMPARE(sent.header("If-None-Match"), validator);
    }

    // Reader A has just had the open list ("v2"); reader B holds `validator` and asks next.
    void sharedBetweenReaders_data() {
        QTest::addColumn<QByteArray>("firstTag");   // the tag of A's answer; empty: none
        QTest::addColumn<QString>("between");       // "", "sign in again", "third reader"
        QTest::addColumn<QByteArray>("validator");  // B's own
        QTest::addColumn<QByteArray>("sent");       // what B's request names
        QTest::addColumn<int>("status");            // the server's answer to B
        QTest::addColumn<int>("seen");              // what B gets
        QTest::addColumn<QByteArray>("body");       // and its body
        const QByteArray v1 = "\"v1\"", v2 = "\"v2\"";
        // A's answer was "[1,2]" under v2. B passes v1, yet the request names v2; the server's 304
        // then confirms A's copy, and B receives it as a 200 with that body.
        QTest::newRow("an older validator shares A's answer")
            << v2 << QString() << v1 << v2 << 304 << 200 << QByteArray("[1,2]");
        QTest::newRow("no validator shares it too")
            << v2 << QString() << QByteArray() << v2 << 304 << 200 << QByteArray("[1,2]");
        // Here the 304 is passed through, as B's own copy is the one confirmed and a body would
        // tell it nothing new.
        QTest::newRow("B holds it already: a plain 304")
            << v2 << QString() << v2 << v2 << 304 << 304 << QByteArray();
        // The kept copy is offered as v2 but the server has moved on, so its fresh body "[3]" and
        // tag "v3" win over what was kept.
        QTest::newRow("changed again: the newer answer")
            << v2 << QString() << v1 << v2 << 200 << 200 << QByteArray("[3]");
        // The third reader uses up the kept answer first. B then asks with its own v1 and gets the
        // server's 304 unchanged.
        QTest::newRow("shared once only")
            << v2 << QStringLiteral("third reader") << v1 << v1 << 304 << 304 << QByteArray();
        // Without a tag there is nothing to name in If-None-Match, so the server could never
        // confirm the copy.
        QTest::newRow("an answer without ETag is not shared")
            << QByteArray() << QString() << v1 << v1 << 304 << 304 << QByteArray();
        // Answers belong to the session that fetched them: after a new sign-in the request must
        // name B's v1, not the v2 of the former session.
        QTest::newRow("another session never gets it")
            << v2 << QStringLiteral("sign in again") << v1 << v1 << 304 << 304 << QByteArray();
    }
    void sharedBetweenReaders() {
        QFETCH(QByteArray, firstTag);
        QFETCH(QString, between);
        QFETCH(QByteArray, validator);
        QFETCH(QByteArray, sent);
        QFETCH(int, status);
        QFETCH(int, seen);
        QFETCH(QByteArray, body);
        const QByteArray v1 = "\"v1\"";
        const auto tagged = [](CannedReply reply, const QByteArray& tag) {
            if (!tag.isEmpty()) reply.headers.append({QByteArray("ETag"), tag});
            return reply;
        };
        ApiFixture f;
        f.signIn(QStringLiteral("T0K"));
        f.server.enqueue(tagged(CannedReply::json(200, "[1,2]"), firstTag));
        // Reader A. Nothing is kept yet, so its v1 goes out as it is; the 200 that comes back is
        // what the later readers may share.
        waitOrThrow(f.api->ticketsAnswer(QStringLiteral("open"), v1));
        if (between == QLatin1String("sign in again")) f.signIn(QStringLiteral("0TH3R"));
        if (between == QLatin1String("third reader")) {
            f.server.enqueue(tagged(CannedReply{304, {}, {}}, firstTag));
            // The server said 304, so a status of 200 proves that the third reader was given the
            // kept copy and has thereby taken it.
            QVERIFY(waitOrThrow(f.api->ticketsAnswer(QStringLiteral("open"), v1)).status == 200);
        }

        // A 304 repeats the tag that the request is expected to name; a 200 brings "v3", which no
        // earlier answer used, so the tag check below shows which of the two B received.
        f.server.enqueue(status == 304 ? tagged(CannedReply{304, {}, {}}, sent)
                                       : tagged(CannedReply::json(200, body), "\"v3\""));
        const HttpResponse answer =
            waitOrThrow(f.api->ticketsAnswer(QStringLiteral("open"), validator));
        // The last request is B's; one or two others came before it, depending on the row.
        const RecordedRequest& request = f.server.requests().last();
        QCOMPARE(request.header("If-None-Match"), sent);
        QCOMPARE(answer.status, seen);
        QCOMPARE(answer.body, body);
        if (seen == 200) QCOMPARE(answer.etag, status == 304 ? sent : QByteArray("\"v3\""));
    }

    // The inbox and the watch poll at the same moment: the same request goes once.
    void readersAtOnceShareOneRequest_data() {
        QTest::addColumn<QByteArray>("secondValidator");
        QTest::addColumn<int>("status");  // the server's answer to the first request
        QTest::addColumn<int>("requests");
        const QByteArray v1 = "\"v1\"";
        QTest::newRow("the same validator: one request") << v1 << 200 << 1;
        QTest::newRow("the same, unchanged: one request") << v1 << 304 << 1;
        QTest::newRow("the same, refused: both fail") << v1 << 500 << 1;
        QTest::newRow("another validator: its own request") << QByteArray("\"v0\"") << 200 << 2;
        QTest::newRow("no validator: its own request") << QByteArray() << 200 << 2;
        // Three requests are the first list read, the accept and the second list read. A list
        // asked for before the change may lack it, so the second reader must not be given that
        // answer even though its validator is the same.
        QTest::newRow("a change sent between: its own request") << v1 << 200 << 3;
    }
    void readersAtOnceShareOneRequest() {
        QFETCH(QByteArray, secondValidator);
        QFETCH(int, status);
        QFETCH(int, requests);
        ApiFixture f;
        f.signIn(QStringLiteral("T0K"));
        CannedReply reply = status == 304 ? CannedReply{304, {}, {}}
                                          : CannedReply::json(status, status == 200 ? "[1]" : "{}");
        reply.headers.append({QByteArray("ETag"), QByteArray("\"v2\"")});
        // Held back, the first answer stays open until releaseHeld(), which makes the overlap of
        // the two reads certain instead of a matter of timing.
        f.server.enqueue(reply.heldBack());
        const QByteArray v1 = "\"v1\"";
        auto first = f.api->ticketsAnswer(QStringLiteral("open"), v1);
        // The first request must have reached the server and taken the held reply before more
        // replies are queued; otherwise the accept or the second read could be given it.
        QVERIFY(QTest::qWaitFor([&] { return f.server.heldCount() == 1; }, 5000));
        const bool changeBetween = requests == 3;
        if (changeBetween) {
            f.server.enqueue(CannedReply::json(204, {}));
            waitOrThrow(f.api->acceptTicket(4));
        }
        // Queued in every row but used only when the second reader sends its own request. Its body
        // "[2]" differs from the first answer, so the body tells which request served the second
        // reader.
        f.server.enqueue(CannedReply::json(200, "[2]"));
        auto second = f.api->ticketsAnswer(QStringLiteral("open"), secondValidator);
        QTest::qWait(50);  // a second request, when there is one, reaches the server
        f.server.releaseHeld();
        // Both tasks must end with the same error: a reader that joined the request shares its
        // failure too, and is not left waiting or sent to ask again.
        if (status == 500) {
            QCOMPARE(failureOf(std::move(first)), QStringLiteral("Exception: Erro 500"));
            QCOMPARE(failureOf(std::move(second)), QStringLiteral("Exception: Erro 500"));
        } else {
            const HttpResponse one = waitOrThrow(std::move(first));
            const HttpResponse two = waitOrThrow(std::move(second));
            QCOMPARE(one.status, status);
            QCOMPARE(two.body, requests == 1 ? one.body : QByteArray("[2]"));
            if (requests == 1) QCOMPARE(two.status, one.status);
        }
        QCOMPARE(f.server.requests().size(), requests);
    }

    // Kept answers go after a few seconds: no megabytes held for long, nothing stale shared.
    void keptAnswersExpire() {
        // The clock is a local variable moved by hand, so the 8-second limit is tested to the
        // millisecond without waiting.
        auto now = std::chrono::steady_clock::time_point();
        RecentAnswers recent(std::chrono::seconds(8), [&now] { return now; });
        HttpResponse answer{200, "application/json", "[1]", {}, "\"v2\""};
        recent.keep(QStringLiteral("s"), QStringLiteral("/a"), answer);
        recent.keep(QStringLiteral("s"), QStringLiteral("/b"), answer);
        now += std::chrono::seconds(8);
        // At an age of exactly 8 s the answer is still shared; at 8.001 s, below, it is not.
        QVERIFY(recent.take(QStringLiteral("s"), QStringLiteral("/a"), "\"v1\""));
        now += std::chrono::milliseconds(1);
        QVERIFY(!recent.take(QStringLiteral("s"), QStringLiteral("/b"), "\"v1\""));
        // One entry left by being taken, the other by its age, so nothing remains held.
        QCOMPARE(recent.size(), 0);
    }

    // With nobody asking again (polls paused), kept answers still go when their time is up,
    // each at its own time.
    void keptAnswersGoByThemselves() {
        // Uses the real clock: "/a" is due at about 300 ms and "/b", kept 150 ms later, at about
        // 450 ms.
        RecentAnswers recent(std::chrono::milliseconds(300));
        HttpResponse answer{200, "application/json", "[1]", {}, "\"v2\""};
        recent.keep(QStringLiteral("s"), QStringLiteral("/a"), answer);
        QTest::qWait(150);
        recent.keep(QStringLiteral("s"), QStringLiteral("/b"), answer);
        QCOMPARE(recent.size(), 2);
        // Nothing is taken or kept from here on; the macro just runs the event loop and reads the
        // size until it reaches 0.
        QTRY_COMPARE_WITH_TIMEOUT(recent.size(), 0, 5000);
    }

    void gzipIsAskedForAndRead() {
        ApiFixture f;
        f.signIn(QStringLiteral("T0K"));
        CannedReply reply = CannedReply::json(200, gzippedList);
        reply.headers.append({QByteArray("Content-Encoding"), QByteArray("gzip")});
        f.server.enqueue(reply);
        const HttpResponse answer = waitOrThrow(f.api->ticketsAnswer(QStringLiteral("open")));
        // Checked with contains, since the header may list other encodings beside gzip.
        QVERIFY(f.server.requests().first().header("Accept-Encoding").contains("gzip"));
        // Parsing the body shows that it was unpacked before it was handed over: compressed bytes
        // would be no JSON.
        const QList<Ticket> tickets = ApiService::ticketsFrom(answer);
        QCOMPARE(tickets.size(), 1);
        QCOMPARE(tickets[0].id, 5);
    }
};

QTEST_GUILESS_MAIN(TestApiConditional)
#include "tst_api_conditional.moc"
