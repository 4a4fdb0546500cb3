/*
 * Drives HttpClient against ScriptedServer objects that the tests set up themselves, and checks
 * either the HttpResponse or the text of the NetworkError that comes back. A test queues replies
 * or installs a handler first, sends next, and then looks at what the server recorded. waitOrThrow
 * makes the coroutine a plain call with a result or an exception; the one test that must act while
 * a request is under way uses sendAndNote instead. Error messages are compared word for word in
 * Portuguese, so rewording them in the client breaks these tests.
 */
#include "http_client.h"
#include "scripted_server.h"
#include "wait_for.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>

#include <zlib.h>

using namespace std::chrono_literals;

namespace {

// The bearer header gives the redirect tests a credential that would travel if the client followed
// a redirect it should refuse.
HttpRequest get(const QString& url) {
    return HttpRequest{"GET", QUrl(url), {{"Authorization", "Bearer s3cr3t-t0ken"}}, {}, nullptr};
}

// Runs the request and returns the NetworkError's text; fails the test when it does not throw.
QString networkErrorOf(HttpClient& http, HttpRequest request) {
    // Only NetworkError is turned into text; an exception of another type passes through to the
    // test.
    try {
        waitOrThrow(http.send(std::move(request)));
    } catch (const NetworkError& error) {
        return error.textForm();
    }
    // Success does not fail here: it yields this marker, which matches none of the expected
    // messages, so the caller's check fails and shows it.
    return QStringLiteral("<no NetworkError>");
}

// Sends the request and notes how it ended: the NetworkError's text, or none.
QCoro::Task<> sendAndNote(HttpClient& http, HttpRequest request, bool& ended, QString& failure) {
    // `ended` and `failure` refer to the caller's variables, which must outlive the task. `http`
    // is not touched after the await, so the client may be destroyed while this coroutine is
    // suspended.
    try {
        co_await http.send(std::move(request));
    } catch (const NetworkError& error) {
        failure = error.textForm();
    }
    // Reached on success and on NetworkError alike, so `ended` with an empty `failure` means that
    // the request succeeded.
    ended = true;
}

// `plain` deflated in a gzip wrapper (windowBits 15 + 16) or a zlib one (15).
QByteArray deflated(const QByteArray& plain, int windowBits) {
    // Zeroing leaves the allocator fields null, which tells zlib to use its own; deflateInit2
    // reads them, so they must be set before it.
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst case for this stream's settings, so it has to follow
    // deflateInit2. With that much room a single deflate call with Z_FINISH completes, and no
    // output loop is needed.
    QByteArray packed(qsizetype(deflateBound(&stream, uLong(plain.size()))), Qt::Uninitialized);
    // zlib declares its input pointer non-const but only reads through it, hence the const_cast.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.constData()));
    stream.avail_in = uInt(plain.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = uInt(packed.size());
    deflate(&stream, Z_FINISH);
    packed.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return packed;
}
QByteArray gzipped(const QByteArray& plain) { return deflated(plain, 15 + 16); }

// Text that barely compresses, so that its gzip form is about as long.
QByteArray noise(qsizetype size) {
    // The fixed seed yields the same letters on each run, so a failure can be repeated.
    QRandomGenerator random(7);
    QByteArray bytes;
    bytes.reserve(size);
    while (bytes.size() < size) bytes.append(char('a' + random.bounded(26)));
    return bytes;
}

// `body` goes out exactly as given and the header merely labels it, so a test can pair a coding
// with bytes that do not match it.
CannedReply encoded(const QByteArray& coding, const QByteArray& body) {
    CannedReply reply = CannedReply::json(200, body);
    reply.headers.append({QByteArray("Content-Encoding"), coding});
    return reply;
}

}  // namespace

// QTest runs each private slot as a test. A slot named with the suffix _data fills a table, and
// the slot without the suffix then runs once per row, reading the columns with QFETCH.
class TestHttpClient : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every HTTP status is a response for the caller to judge, body included.
    void statusesAreResponses_data() {
        QTest::addColumn<int>("status");
        for (int status : {200, 201, 204, 400, 401, 403, 404, 409, 418, 422, 500, 503})
            QTest::addRow("%d", status) << status;
    }
    void statusesAreResponses() {
        QFETCH(int, status);
        ScriptedServer server;
        // HTTP gives a 204 answer no body, so that row expects an empty one.
        const QByteArray body = status == 204 ? QByteArray() : QByteArray(R"({"message":"m"})");
        server.enqueue(CannedReply::json(status, body, "application/json; charset=utf-8"));
        HttpClient http;
        const HttpResponse response = waitOrThrow(http.send(get(server.origin() + "/api/x")));
        QCOMPARE(response.status, status);
        QCOMPARE(response.body, body);
        // The parameters must survive, because responseJson takes the charset from this field.
        QCOMPARE(response.contentType, QByteArray("application/json; charset=utf-8"));
    }

    void reusesOneConnection() {
        ScriptedServer server;
        HttpClient http;
        // Each request is finished before the next starts, so the connection is idle and can be
        // taken again; requests sent side by side could rightly open more.
        for (int i = 0; i < 3; ++i) {
            server.enqueue(CannedReply::json(200, "[]"));
            QCOMPARE(waitOrThrow(http.send(get(server.origin() + "/api/x"))).status, 200);
        }
        QCOMPARE(server.requests().size(), 3);
        QCOMPARE(server.connectionCount(), 1);
    }

    void transportFailures_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("truncated body") << int(CannedReply::Mode::Truncate);
        QTest::newRow("connection reset") << int(CannedReply::Mode::Reset);
    }
    void transportFailures() {
        QFETCH(int, mode);
        ScriptedServer server;
        // Every attempt fails alike: Qt itself sends a request again once when a kept-alive
        // connection turns out to be closed.
        server.setHandler([mode](const RecordedRequest&) {
            // Status and body are those of a good answer, so the error can come only from the way
            // the connection ends.
            CannedReply reply = CannedReply::json(200, R"([{"id": 1}])");
            reply.mode = CannedReply::Mode(mode);
            return reply;
        });
        HttpClient http;
        const QString text = networkErrorOf(http, get(server.origin() + "/api/x"));
        QCOMPARE(text, QStringLiteral("A conexão com o servidor foi interrompida."));
    }

    void refusedConnection() {
        quint16 port = 0;
        {
            // Takes a free port and gives it up when the scope ends, leaving a number on which
            // nothing is likely to listen.
            ScriptedServer closed;
            port = closed.port();
        }
        HttpClient http;
        const QString text =
            networkErrorOf(http, get(QStringLiteral("http://127.0.0.1:%1/api/x").arg(port)));
        QCOMPARE(text, QStringLiteral("Não foi possível conectar ao servidor."));
    }

    void silentServerTimesOut() {
        ScriptedServer server;
        server.enqueue(CannedReply::withMode(CannedReply::Mode::Hang));
        HttpClient http(300ms);
        QElapsedTimer clock;
        clock.start();
        const QString text = networkErrorOf(http, get(server.origin() + "/api/x"));
        QCOMPARE(text, QStringLiteral("O servidor não respondeu a tempo."));
        // The elapsed time is logged, not compared, so a slow machine cannot fail the test.
        qInfo("timed out after %lld ms", clock.elapsed());
    }

    // A request on its way when the client goes (the program closing) fails at once: a wait
    // that never ended would keep its coroutine, and every caller's, allocated for good.
    void requestOnItsWayEndsWhenTheClientGoes() {
        ScriptedServer server;
        server.enqueue(CannedReply::withMode(CannedReply::Mode::Hang));
        // Held by pointer so that the client can be destroyed in mid-request while the server and
        // the noted results live on.
        auto http = std::make_unique<HttpClient>();
        bool ended = false;
        QString failure;
        // A QCoro task starts running when it is called, so the request is under way without
        // anything awaiting `sending`.
        QCoro::Task<> sending = sendAndNote(*http, get(server.origin() + "/api/x"), ended, failure);
        // Runs the event loop until the server has the request; destroying the client sooner would
        // test a request that never left.
        QTRY_COMPARE(server.requests().size(), 1);
        QVERIFY(!ended);
        http.reset();
        // No event loop runs between reset() and this check, so the failure must reach the
        // coroutine while the client is being destroyed.
        QVERIFY(ended);
        QCOMPARE(failure, QStringLiteral("A conexão com o servidor foi interrompida."));
    }

    // An upload that the server stops reading counts as inactivity too.
    void stalledUploadTimesOut() {
        ScriptedServer server;
        server.setStallReading(true);
        HttpClient http(300ms);
        // 64 MiB is far more than socket buffers usually take in, so the upload really stalls
        // instead of vanishing into them.
        const QByteArray big(64 * 1024 * 1024, 'x');
        HttpRequest request{"POST",
                            QUrl(server.origin() + "/api/up"),
                            {{"Content-Type", "application/octet-stream"}},
                            big,
                            nullptr};
        const QString text = networkErrorOf(http, std::move(request));
        QCOMPARE(text, QStringLiteral("O servidor não respondeu a tempo."));
    }

    void sameOriginRedirectIsFollowed() {
        ScriptedServer server;
        CannedReply redirect;
        redirect.status = 302;
        redirect.headers = {{"Location", (server.origin() + "/api/y").toUtf8()}};
        // Replies are used in order: the first request gets the 302, the one that follows it gets
        // the 200.
        server.enqueue(redirect);
        server.enqueue(CannedReply::json(200, "[]"));
        HttpClient http;
        const HttpResponse response = waitOrThrow(http.send(get(server.origin() + "/api/x")));
        QCOMPARE(response.status, 200);
        QCOMPARE(server.requests().size(), 2);
        QCOMPARE(server.requests()[1].target, QByteArray("/api/y"));
    }

    // Another port is another origin: the bearer token must not travel there.
    void redirectElsewhereIsNotFollowed_data() {
        QTest::addColumn<QString>("where");
        QTest::newRow("other port") << "other";
        QTest::newRow("other host name") << "localhost";
        QTest::newRow("other scheme") << "https";
    }
    void redirectElsewhereIsNotFollowed() {
        QFETCH(QString, where);
        ScriptedServer server;
        ScriptedServer elsewhere;
        // Elsewhere would answer 200, so a redirect wrongly followed there would end without an
        // error and be noticed.
        elsewhere.setHandler([](const RecordedRequest&) { return CannedReply::json(200, "[]"); });
        QString target = elsewhere.origin() + "/steal";
        if (where != "other")
            target = QStringLiteral("%1://%2:%3/steal")
                         .arg(where == "https" ? "https" : "http",
                              where == "https" ? "127.0.0.1" : "localhost")
                         .arg(server.port());
        CannedReply redirect;
        redirect.status = 307;
        redirect.headers = {{"Location", target.toUtf8()}};
        server.enqueue(redirect);
        HttpClient http;
        const QString text = networkErrorOf(http, get(server.origin() + "/api/x"));
        QVERIFY2(text.startsWith(QStringLiteral("O servidor redirecionou a requisição para outro "
                                                "endereço")),
                 qPrintable(text));
        // The message goes on after the compared beginning, and that remainder must not show the
        // path of the target.
        QVERIFY(!text.contains("steal"));
        QCOMPARE(elsewhere.requests().size(), 0);
        // For the localhost row this is the telling count: its target is this same server, so
        // following it would record a second request.
        QCOMPARE(server.requests().size(), 1);
    }

    // The client asks for compression itself and gives the caller the plain body, whichever
    // coding the server chose; large bodies are inflated away from the caller's thread.
    void compressedAnswersAreInflated_data() {
        QTest::addColumn<QByteArray>("coding");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QByteArray>("plain");
        const QByteArray list = R"([{"id": 1, "body": "olá"}])";
        const QByteArray large = noise(200 * 1024);
        QTest::newRow("gzip") << QByteArray("gzip") << gzipped(list) << list;
        QTest::newRow("gzip, large") << QByteArray("gzip") << gzipped(large) << large;
        // Both the leading blank and the mixed case of the coding name have to be tolerated.
        QTest::newRow("x-gzip, any case") << QByteArray(" X-GZip") << gzipped(list) << list;
        QTest::newRow("deflate") << QByteArray("deflate") << deflated(list, 15) << list;
        // A gzip stream may consist of several members, whose contents are joined: "[1," and "2]"
        // give "[1,2]". Stopping at the first end marker would lose the second half.
        QTest::newRow("two gzip members")
            << QByteArray("gzip") << gzipped("[1,") + gzipped("2]") << QByteArray("[1,2]");
        QTest::newRow("identity") << QByteArray("identity") << list << list;
        QTest::newRow("empty gzip body") << QByteArray("gzip") << QByteArray() << QByteArray();
    }
    void compressedAnswersAreInflated() {
        QFETCH(QByteArray, coding);
        QFETCH(QByteArray, sent);
        QFETCH(QByteArray, plain);
        ScriptedServer server;
        server.enqueue(encoded(coding, sent));
        HttpClient http;
        const HttpResponse response = waitOrThrow(http.send(get(server.origin() + "/api/x")));
        QCOMPARE(response.body, plain);
        const QByteArray asked = server.requests().first().header("Accept-Encoding");
        QVERIFY2(asked.contains("gzip"), asked.constData());
    }

    // Bytes that do not inflate are an unreadable answer, never a body of garbage.
    void unreadableCompressedAnswersFail_data() {
        QTest::addColumn<QByteArray>("sent");
        const QByteArray whole = gzipped(R"([{"id": 1}])");
        const QByteArray large = gzipped(noise(200 * 1024));
        QTest::newRow("not gzip") << QByteArray(R"([{"id": 1}])");
        // A gzip stream ends in an 8-byte trailer of checksum and length. Dropping 6 bytes keeps
        // all the compressed data but leaves 2 trailer bytes, so the failure must come from
        // noticing the incomplete end.
        QTest::newRow("cut short") << whole.first(whole.size() - 6);
        QTest::newRow("large, cut short") << large.first(large.size() / 2);
        // Unlike a second gzip member, "xyz" lacks the gzip signature and cannot continue the
        // stream.
        QTest::newRow("bytes after the end") << whole + "xyz";
        // 12 MiB of spaces from a few kilobytes: what Qt refuses as a likely archive bomb.
        QTest::newRow("archive bomb") << gzipped(QByteArray(12 * 1024 * 1024, ' '));
    }
    void unreadableCompressedAnswersFail() {
        QFETCH(QByteArray, sent);
        ScriptedServer server;
        server.enqueue(encoded("gzip", sent));
        HttpClient http;
        QCOMPARE(networkErrorOf(http, get(server.origin() + "/api/x")),
                 QStringLiteral("O servidor enviou uma resposta ilegível."));
    }

    // A caller that names the codings itself gets the bytes as they came.
    void ownAcceptEncodingGetsTheBodyAsItCame() {
        ScriptedServer server;
        const QByteArray packed = gzipped("[1]");
        server.enqueue(encoded("gzip", packed));
        HttpClient http;
        HttpRequest request = get(server.origin() + "/api/x");
        request.headers.append({QByteArray("Accept-Encoding"), QByteArray("gzip")});
        const HttpResponse response = waitOrThrow(http.send(std::move(request)));
        QCOMPARE(response.body, packed);
        // Equality, not mere containment, shows that the client adds nothing to the caller's own
        // header.
        QCOMPARE(server.requests().first().header("Accept-Encoding"), QByteArray("gzip"));
    }
};

// Supplies a main() with a QCoreApplication, whose event loop the networking needs, and no GUI.
// The .moc include after it is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestHttpClient)
#include "tst_http_client.moc"
