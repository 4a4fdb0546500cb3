// uploadMedia on the wire: the multipart body parsed back from the bytes received, a missing
// file, and a large file streamed with low memory.
#include "api_fixture.h"
#include "test_files.h"
#include "wait_for.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// The reply to the uploads that reach the server and succeed; its id, 8, is what the returned
// message is checked against.
const QByteArray messageJson =
    R"({"id": 8, "type": "sent", "media_url": "/m/8", "created_at": "2024-05-01T10:00:00Z"})";

// One part of the body: header lines without their line ends, and the content exactly as received.
struct Part {
    QList<QByteArray> headers;
    QByteArray content;
};

// Reads a multipart/form-data body back into its parts; fails the test on any deviation from
// the framing.
QList<Part> parseMultipart(const QByteArray& body, const QByteArray& boundary) {
    QList<Part> parts;
    const QByteArray delimiter = "--" + boundary;
    // A framing error yields an empty list, which the caller's part count turns into a failure
    // because each row expects at least "file".
    if (!body.startsWith(delimiter + "\r\n") || !body.endsWith("\r\n" + delimiter + "--\r\n"))
        return {};
    // Drops the opening delimiter with its CRLF (2 bytes), then the closing CRLF, delimiter, two
    // dashes and CRLF (2 + 2 + 2 = 6 bytes), leaving parts separated by inner delimiters only.
    QByteArray rest = body.mid(delimiter.size() + 2);
    rest.chop(delimiter.size() + 6);
    qsizetype from = 0;
    for (;;) {
        const qsizetype next = rest.indexOf("\r\n" + delimiter + "\r\n", from);
        // With no further delimiter the length is -1, which makes mid() take all that is left: the
        // last part.
        const QByteArray raw = rest.mid(from, next < 0 ? -1 : next - from);
        // The first blank line ends the headers; later ones belong to the content.
        const qsizetype split = raw.indexOf("\r\n\r\n");
        if (split < 0) return {};
        // Splitting at the line feed leaves a carriage return on the header lines, which the next
        // loop trims off.
        parts.append({raw.left(split).split('\n'), raw.mid(split + 4)});
        for (QByteArray& h : parts.last().headers) h = h.trimmed();
        if (next < 0) break;
        // Steps over CRLF, delimiter and CRLF, hence the 4 extra bytes.
        from = next + delimiter.size() + 4;
    }
    return parts;
}

// Reads the process's resident size from a line such as "VmRSS:  12345 kB", giving 12345, or -1
// where the file or the line does not exist.
qint64 residentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

}  // namespace

// The tests write a file into a temporary directory, upload it through a signed-in fixture and
// examine either the recorded request or the error. Directory and fixture live until the end of
// the test, so the file outlasts the upload.
class TestApiUpload : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void partsOnTheWire_data() {
        QTest::addColumn<std::optional<QString>>("caption");
        QTest::addColumn<std::optional<qint64>>("repliedTo");
        QTest::addColumn<QList<QByteArray>>("names");  // parts in order
        QTest::addColumn<QByteArray>("captionBytes");
        // Row values must have exactly the column's type, so the optionals are spelled out. The
        // caption is trimmed before sending: "  Olá\n" arrives as the four bytes of "Olá".
        QTest::newRow("caption and reply")
            << std::optional<QString>("  Olá\n") << std::optional<qint64>(42)
            << QList<QByteArray>{"caption", "replied_to_id", "file"} << QByteArray("Ol\xC3\xA1");
        // A caption of whitespace alone is left out altogether, not sent as an empty part.
        QTest::newRow("blank caption") << std::optional<QString>(" \t ") << std::optional<qint64>()
                                       << QList<QByteArray>{"file"} << QByteArray();
        QTest::newRow("no caption, reply")
            << std::optional<QString>() << std::optional<qint64>(7)
            << QList<QByteArray>{"replied_to_id", "file"} << QByteArray();
        QTest::newRow("ASCII caption") << std::optional<QString>("ok") << std::optional<qint64>()
                                       << QList<QByteArray>{"caption", "file"} << QByteArray("ok");
    }
    void partsOnTheWire() {
        QFETCH(std::optional<QString>, caption);
        QFETCH(std::optional<qint64>, repliedTo);
        QFETCH(QList<QByteArray>, names);
        QFETCH(QByteArray, captionBytes);
        QTemporaryDir dir;
        const QString path = dir.filePath("foto \"1\".png");
        // The explicit length keeps the bytes after the embedded zero, where a plain literal would
        // stop at 8, and takes in the terminating zero as the 16th. The dashes and line ends
        // resemble framing and must survive as content.
        const QByteArray content("\x89PNG\r\n\x1a\n\0\xff--x\r\n", 16);
        writeFile(path, content);
        ApiFixture f;
        f.signIn("T0K");
        f.server.enqueue(CannedReply::json(201, messageJson));
        const Message message = waitOrThrow(f.api->uploadMedia(5, path, caption, repliedTo));
        QCOMPARE(message.id, 8);

        const RecordedRequest& r = f.server.requests().first();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.target, QByteArray("/api/tickets/5/upload"));
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer T0K"));
        QCOMPARE(r.header("Accept"), QByteArray("application/json"));
        QCOMPARE(r.headerCount("Content-Type"), 1);
        const QByteArray type = r.header("Content-Type");
        QVERIFY(type.startsWith("multipart/form-data; boundary="));
        const QByteArray boundary = type.mid(int(qstrlen("multipart/form-data; boundary=")));
        QVERIFY(boundary.size() >= 48);
        // The length is announced up front and covers the whole multipart body, so no chunked
        // encoding is used.
        QCOMPARE(r.header("Content-Length"), QByteArray::number(r.body.size()));
        QVERIFY(!r.hasHeader("Transfer-Encoding"));

        const QList<Part> parts = parseMultipart(r.body, boundary);
        QCOMPARE(parts.size(), names.size());
        for (qsizetype i = 0; i < parts.size(); ++i) {
            const Part& part = parts[i];
            if (names[i] == "file") {
                // The order of the headers counts as well. Quotes in the file name are
                // percent-encoded, since a bare one would end the quoted value early.
                QCOMPARE(part.headers,
                         (QList<QByteArray>{"content-type: application/octet-stream",
                                            "content-disposition: form-data; name=\"file\"; "
                                            "filename=\"foto %221%22.png\""}));
                QCOMPARE(part.content, content);
            } else if (names[i] == "caption") {
                QCOMPARE(part.headers.first(),
                         QByteArray("content-disposition: form-data; name=\"caption\""));
                // The plain ASCII caption has its disposition header alone, while the accented one
                // carries two more.
                QCOMPARE(part.headers.size(), captionBytes == "ok" ? 1 : 3);
                QCOMPARE(part.content, captionBytes);
            } else {
                QCOMPARE(
                    part.headers,
                    QList<QByteArray>{"content-disposition: form-data; name=\"replied_to_id\""});
                // The optional holds a value in the rows that list this name, so it can be
                // dereferenced here.
                QCOMPARE(part.content, QByteArray::number(*repliedTo));
            }
        }
    }

    void missingFileSendsNothing() {
        QTemporaryDir dir;
        ApiFixture f;
        f.signIn("T0K");
        QVERIFY_THROWS_EXCEPTION(FileError,
                                 waitOrThrow(f.api->uploadMedia(5, dir.filePath("gone.png"))));
        // The failure comes before any request goes out, so the server sees nothing.
        QCOMPARE(f.server.requests().size(), 0);
    }

    // A file that shrinks once it was opened fails the upload, saying so, instead of sending a
    // short body.
    void fileShrinkingWhileSent() {
        QTemporaryDir dir;
        const QString path = dir.filePath("video.mp4");
        writeFile(path, QByteArray(8 * 1024 * 1024, 'x'));
        ApiFixture f;
        f.signIn("T0K");
        f.server.enqueue(CannedReply::json(200, messageJson));
        QCoro::Task<Message> upload = f.api->uploadMedia(5, path);  // opened, not yet read
        // The event loop has not run since the call, so the file drops from 8 MiB to 10 bytes
        // before its content is sent.
        QVERIFY(QFile::resize(path, 10));
        QCOMPARE(failureOf(std::move(upload)),
                 QStringLiteral("O arquivo \"%1\" foi alterado durante o envio.")
                     .arg(QDir::toNativeSeparators(path)));
    }

    void refusedUpload() {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.txt");
        writeFile(path, "x");
        ApiFixture f;
        f.signIn("T0K");
        f.server.enqueue(CannedReply::json(413, R"({"message": "Arquivo muito grande"})"));
        try {
            waitOrThrow(f.api->uploadMedia(5, path));
            // Reached only if the upload succeeds; without it a missing exception would let the
            // test pass.
            QFAIL("no error");
        } catch (const ApiError& error) {
            QCOMPARE(error.message(), QStringLiteral("Arquivo muito grande"));
        }
    }

    // 200 MB from a sparse file: every byte arrives, and the process never holds the file.
    void largeFileIsStreamed() {
        QTemporaryDir dir;
        const QString path = dir.filePath("big.bin");
        constexpr qint64 size = 200LL * 1024 * 1024;
        {
            // The inner scope closes the file before the upload opens it. Growing it by resize()
            // writes no data, and the new range reads back as zeros.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(size));
        }
        ApiFixture f;
        f.signIn("T0K");
        // The recording server lives in this same process, so a fully kept body would count
        // towards the memory measured below.
        f.server.setBodyKeepLimit(4096);
        f.server.enqueue(CannedReply::json(200, messageJson));

        const qint64 before = residentKiB();
        qint64 peak = before;
        QTimer sampler;
        // The timer fires while waitOrThrow() runs the event loop, so peaks during the transfer
        // are caught, not just the size at the end.
        QObject::connect(&sampler, &QTimer::timeout, [&] { peak = std::max(peak, residentKiB()); });
        sampler.start(5);
        waitOrThrow(f.api->uploadMedia(5, path));
        sampler.stop();

        const RecordedRequest& r = f.server.requests().first();
        QCOMPARE(r.header("Content-Length"), QByteArray::number(r.bodySize));
        // Strictly greater, because the framing comes on top of the file's 209715200 bytes.
        QVERIFY(r.bodySize > size);
        const QByteArray boundary = r.header("Content-Type").split('=').last();
        // The file's last bytes are zeros, so a run of them right before the closing delimiter
        // shows that the end of the file arrived.
        QVERIFY(r.bodyTail.endsWith(QByteArray(100, '\0') + "\r\n--" + boundary + "--\r\n"));
        // Placed after the wire checks, so those still run on platforms where memory cannot be
        // read.
        if (before < 0) QSKIP("no /proc/self/status to read the resident size from");
        qInfo("resident size grew by %lld KiB while sending %lld MiB", peak - before, size >> 20);
        // Both sides are in KiB: the limit is 65536 KiB, or 64 MiB, well below the 200 MiB that
        // holding the file would take.
        QVERIFY2(peak - before < 64 * 1024, qPrintable(QString::number(peak - before)));
    }
};

QTEST_GUILESS_MAIN(TestApiUpload)
#include "tst_api_upload.moc"
