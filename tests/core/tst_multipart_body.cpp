// The multipart body byte for byte, and the device that streams it from disk.
#include "errors.h"
#include "multipart_body.h"
#include "test_files.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A device that records the largest read asked of it.
class RecordingDevice : public MultipartDevice {
public:
    using MultipartDevice::MultipartDevice;
    qint64 largestRead = 0;

protected:
    // QIODevice calls this from read(), so the recorded size is what Qt passes down after its own
    // buffering, not necessarily what the caller asked for.
    qint64 readData(char* data, qint64 maxSize) override {
        largestRead = std::max(largestRead, maxSize);
        return MultipartDevice::readData(data, maxSize);
    }
};

// Returns the full path so it can be assigned in one step. The file lives only as long as dir,
// whose destructor deletes the folder.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    writeFile(path, bytes);
    return path;
}

}  // namespace

class TestMultipartBody : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void exactBytes() {
        QTemporaryDir dir;
        MultipartForm form;
        // A fixed boundary makes the body predictable enough to compare byte for byte.
        form.boundary = "BOUNDARY";
        // One value is non-ASCII and one is plain ASCII: only the first is expected to carry the
        // charset and transfer-encoding headers.
        form.fields = {{"caption", "Olá"}, {"replied_to_id", "42"}};
        form.fileField = "file";
        form.fileName = "foto.png";
        // The length is passed because the bytes hold a NUL: without it the array would stop after
        // 6 of the 8 bytes.
        form.filePath = writeFile(dir, "foto.png", QByteArray("\x89PNG\r\n\0x", 8));
        auto device = form.open();
        const QByteArray expected =
            "--BOUNDARY\r\n"
            "content-disposition: form-data; name=\"caption\"\r\n"
            "content-type: text/plain; charset=utf-8\r\n"
            "content-transfer-encoding: binary\r\n"
            "\r\n"
            "Ol\xC3\xA1\r\n"
            "--BOUNDARY\r\n"
            "content-disposition: form-data; name=\"replied_to_id\"\r\n"
            "\r\n"
            "42\r\n"
            "--BOUNDARY\r\n"
            "content-type: application/octet-stream\r\n"
            "content-disposition: form-data; name=\"file\"; filename=\"foto.png\"\r\n"
            "\r\n" +
            QByteArray("\x89PNG\r\n\0x", 8) +
            "\r\n"
            "--BOUNDARY--\r\n";
        // The size must be right before anything is read, since it covers the headers, the file
        // and the closing boundary together.
        QCOMPARE(device->size(), expected.size());
        QCOMPARE(device->readAll(), expected);
        QVERIFY(device->atEnd());
        QCOMPARE(form.contentType(), QByteArray("multipart/form-data; boundary=BOUNDARY"));

        // Seekable, so the request can be sent again on a fresh connection.
        QVERIFY(device->seek(5));
        QCOMPARE(device->read(20), expected.mid(5, 20));
        // The closing boundary with its line breaks takes 16 bytes and the file 8, so the last 30
        // bytes begin 6 bytes before the file and the read crosses from the headers through the
        // file to the end.
        QVERIFY(device->seek(expected.size() - 30));
        QCOMPARE(device->readAll(), expected.right(30));
        QVERIFY(device->reset());
        QCOMPARE(device->readAll(), expected);
    }

    void escapesNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("escaped");
        QTest::newRow("plain") << "a b.txt" << QByteArray("a b.txt");
        QTest::newRow("quote") << "a\"b" << QByteArray("a%22b");
        // A CR followed by LF counts as one break, and a lone CR or LF is widened to the same
        // pair. In the reverse order, LF then CR, each stands alone and two breaks come out.
        QTest::newRow("CRLF is one break") << "a\r\nb" << QByteArray("a%0D%0Ab");
        QTest::newRow("CR") << "a\rb" << QByteArray("a%0D%0Ab");
        QTest::newRow("LF") << "a\nb" << QByteArray("a%0D%0Ab");
        QTest::newRow("LF CR is two") << "a\n\rb" << QByteArray("a%0D%0A%0D%0Ab");
        QTest::newRow("non-ASCII as UTF-8") << "ação" << QByteArray("a\xC3\xA7\xC3\xA3o");
        // The percent sign passes through although it also starts the escapes, so an escaped name
        // cannot be decoded back with certainty.
        QTest::newRow("percent kept") << "100%" << QByteArray("100%");
    }
    void escapesNames() {
        QFETCH(QString, name);
        QFETCH(QByteArray, escaped);
        QCOMPARE(MultipartForm::escapeName(name), escaped);
    }

    void fileNameOfPath_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("absolute") << "/home/ana/foto.png"
                                  << "foto.png";
        QTest::newRow("bare") << "foto.png"
                              << "foto.png";
        // Nothing follows the last separator, so the name is empty rather than the folder's name.
        QTest::newRow("trailing separator") << "/home/ana/"
                                            << "";
        QTest::newRow("blank in name") << "/tmp/a b \"c\".pdf"
                                       << "a b \"c\".pdf";
    }
    void fileNameOfPath() {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(MultipartForm::fileNameOf(path), name);
    }

    void asciiFieldHasNoTextHeaders() {
        MultipartForm form;
        form.boundary = "B";
        // The tilde is the last printable ASCII character, so the test reaches the upper edge of
        // what needs no text headers.
        form.fields = {{"caption", "plain ~ text"}};
        form.fileField = "file";
        // No filePath is set: head() has to work from the form's fields alone, without opening the
        // file.
        QVERIFY(!form.head().contains("charset"));
        QVERIFY(!form.head().contains("content-transfer-encoding"));
    }

    void boundaryIsRandom() {
        const QByteArray a = MultipartForm::randomBoundary();
        const QByteArray b = MultipartForm::randomBoundary();
        QVERIFY(a != b);
        // MIME allows a boundary at most 70 characters. The lower limit of 48 keeps enough random
        // text in it to make a clash with the file's content improbable.
        QVERIFY(a.size() <= 70);
        // With only letters, digits and hyphens the boundary can stand unquoted in the content
        // type.
        QVERIFY(QRegularExpression("^[A-Za-z0-9-]+$").match(QString::fromLatin1(a)).hasMatch());
        QVERIFY(a.size() >= 48);
    }

    void unreadableFiles_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << "missing";
        QTest::newRow("folder") << "folder";
        QTest::newRow("no permission") << "no permission";
    }
    void unreadableFiles() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        MultipartForm form;
        form.fileField = "file";
        form.filePath = dir.filePath("nope.bin");
        if (kind == "folder") form.filePath = dir.path();
        if (kind == "no permission") {
            form.filePath = writeFile(dir, "locked.bin", "x");
            // Leaves the owner write permission only, so opening for reading should be refused.
            QFile::setPermissions(form.filePath, QFile::WriteOwner);
            // Root can read the file whatever its mode, and open() would then rightly succeed, so
            // the row is skipped when a plain open works.
            QFile probe(form.filePath);
            if (probe.open(QIODevice::ReadOnly))
                QSKIP("running with rights that ignore file modes");
        }
        // The failure must come from open() itself, before a device exists that could be handed to
        // a request.
        QVERIFY_THROWS_EXCEPTION(FileError, (void)form.open());
    }

    // A file that shrinks after its length was taken fails the read instead of sending less.
    void shrinkingFileFailsTheRead() {
        QTemporaryDir dir;
        MultipartForm form;
        form.fileField = "file";
        form.filePath = writeFile(dir, "f.bin", QByteArray(1000, 'x'));
        auto device = form.open();
        // The device already counted 1000 file bytes in its size; now only 10 are left on disk.
        QFile::resize(form.filePath, 10);
        QByteArray buffer(device->size(), '\0');
        qint64 total = 0;
        qint64 got = 0;
        while ((got = device->read(buffer.data() + total, 100)) > 0) total += got;
        // The loop ends on 0 as well as on -1, and only -1 tells the caller that the body was cut
        // short rather than finished.
        QCOMPARE(got, -1);
        QVERIFY(total < device->size());
        QVERIFY(!device->errorString().isEmpty());
    }

    // 200 MB (a sparse file, so the test writes next to nothing) is read in bounded pieces.
    void largeFileIsStreamed() {
        QTemporaryDir dir;
        const QString path = dir.filePath("big.bin");
        {
            // The inner scope closes the file before the device opens it by path.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(200LL * 1024 * 1024));
        }
        MultipartForm form;
        form.fileField = "file";
        form.fileName = "big.bin";
        form.filePath = path;
        // Built from the form's three pieces instead of through open(), so that the recording
        // subclass can take the place of the plain device.
        RecordingDevice device(form.head(), path, form.tail());
        QCOMPARE(device.size(), form.head().size() + 200LL * 1024 * 1024 + form.tail().size());
        QByteArray chunk(256 * 1024, '\0');
        qint64 total = 0;
        QByteArray last;
        for (qint64 got; (got = device.read(chunk.data(), chunk.size())) > 0;) {
            total += got;
            last = chunk.left(got);
        }
        QCOMPARE(total, device.size());
        // 200 MB is exactly 800 chunks of 262144 bytes, so with full reads the last piece is as
        // long as head and tail together and holds the whole tail.
        QVERIFY(last.endsWith(form.tail()));
        // Equality proves both that no request went beyond one chunk and that the counter did
        // record the reads.
        QCOMPARE(device.largestRead, chunk.size());
    }
};

QTEST_GUILESS_MAIN(TestMultipartBody)
#include "tst_multipart_body.moc"
