// The polled reads as conditional requests: the validator a caller passes goes out as
// If-None-Match, a 304 comes back as "not modified" with no body, a 304 to a request that sent
// no validator fails, the ETag of each answer is handed over (none when the server sent none),
// and a gzip-compressed answer is asked for and read.
#include "api_fixture.h"
#include "wait_for.h"

#include <QTest>

#include <functional>

namespace {

using Read = std::function<QCoro::Task<HttpResponse>(ApiService&, QByteArray)>;

struct Polled {
    Read read;
    QByteArray target;
};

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
const QByteArray gzippedList(gzippedBytes, sizeof gzippedBytes - 1);

}  // namespace

class TestApiConditional : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void validators_data() {
        QTest::addColumn<QString>("read");
        QTest::addColumn<QByteArray>("validator");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("etag");        // sent by the server; empty: none
        QTest::addColumn<QString>("failure");        // empty: the answer comes back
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
        CannedReply reply = status == 304 ? CannedReply{304, {}, {}} : CannedReply::json(200, "{}");
        if (!etag.isEmpty()) reply.headers.append({QByteArray("ETag"), etag});
        f.server.enqueue(reply);

        auto task = polledReads().value(read).read(*f.api, validator);
        if (!failure.isEmpty()) {
            QCOMPARE(failureOf(std::move(task)), failure);
        } else {
            const HttpResponse answer = waitOrThrow(std::move(task));
            QCOMPARE(answer.notModified(), status == 304);
            QCOMPARE(answer.etag, etag);
            if (status == 304) QVERIFY(answer.body.isEmpty());
        }
        QCOMPARE(f.server.requests().size(), 1);
        const RecordedRequest& sent = f.server.requests().first();
        QCOMPARE(sent.target, polledReads().value(read).target);
        QCOMPARE(sent.hasHeader("If-None-Match"), !validator.isEmpty());
        if (!validator.isEmpty()) QCOMPARE(sent.header("If-None-Match"), validator);
    }

    void gzipIsAskedForAndRead() {
        ApiFixture f;
        f.signIn(QStringLiteral("T0K"));
        CannedReply reply = CannedReply::json(200, gzippedList);
        reply.headers.append({QByteArray("Content-Encoding"), QByteArray("gzip")});
        f.server.enqueue(reply);
        const HttpResponse answer = waitOrThrow(f.api->ticketsAnswer(QStringLiteral("open")));
        QVERIFY(f.server.requests().first().header("Accept-Encoding").contains("gzip"));
        const QList<Ticket> tickets = ApiService::ticketsFrom(answer);
        QCOMPARE(tickets.size(), 1);
        QCOMPARE(tickets[0].id, 5);
    }
};

QTEST_GUILESS_MAIN(TestApiConditional)
#include "tst_api_conditional.moc"
