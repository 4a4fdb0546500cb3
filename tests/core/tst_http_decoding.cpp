/*
 * Checks how responseJson turns the bytes of an HttpResponse into a JsonDocument, using responses
 * built by hand. The Content-Type decides the decoding: a known charset is obeyed, JSON without
 * one is UTF-8, and the remaining cases, an unknown charset included, are read as ISO-8859-1.
 * Successful rows read key "k" back through the json readers, while undecodable bytes and text
 * that is not JSON must end in a FormatError.
 */
#include "http_response.h"

#include <QTest>

namespace {

HttpResponse answer(const QByteArray& contentType, const QByteArray& body) {
    HttpResponse response;
    response.status = 200;
    response.contentType = contentType;
    response.body = body;
    return response;
}

}  // namespace

class TestHttpDecoding : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The body {"k":"<bytes>"} read under each Content-Type.
    void decodesByCharset_data() {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        const QByteArray utf8 = "\xC3\xA9";  // é in UTF-8, "Ã©" in ISO-8859-1
        QTest::newRow("json without charset is UTF-8")
            << QByteArray("application/json") << utf8 << "é";
        QTest::newRow("json, upper case") << QByteArray("Application/JSON") << utf8 << "é";
        QTest::newRow("charset utf-8")
            << QByteArray("application/json; charset=utf-8") << utf8 << "é";
        QTest::newRow("charset quoted")
            << QByteArray("application/json;charset=\"UTF-8\"") << utf8 << "é";
        QTest::newRow("charset on text/html")
            << QByteArray("text/html; charset=UTF-8") << utf8 << "é";
        QTest::newRow("no charset on text") << QByteArray("text/plain") << utf8 << "Ã©";
        QTest::newRow("no Content-Type") << QByteArray() << utf8 << "Ã©";
        QTest::newRow("unknown charset")
            << QByteArray("application/json; charset=x-klingon") << utf8 << "Ã©";
        QTest::newRow("latin1 named")
            << QByteArray("application/json; charset=ISO-8859-1") << QByteArray("\xE9") << "é";
        // ISO-8859-1 maps each byte to the code point of the same value, E9 to é and FF to ÿ.
        // These bytes are invalid as UTF-8, so a wrong default would throw.
        QTest::newRow("latin1 without charset")
            << QByteArray("text/plain") << QByteArray("\xE9\xFF") << "éÿ";
        QTest::newRow("utf-8 byte order mark") << QByteArray("application/json") << utf8 << "é";
    }
    void decodesByCharset() {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QByteArray body = "{\"k\":\"" + bytes + "\"}";
        // The mark is added by row name, so renaming that row would quietly turn it into a copy of
        // the first one.
        if (QByteArray(QTest::currentDataTag()).contains("byte order"))
            body.prepend("\xEF\xBB\xBF");
        const JsonDocument document = responseJson(answer(contentType, body));
        QCOMPARE(json::text(json::asObject(document.root(), "x"), "k"), expected);
    }

    void decodesUtf16() {
        const QString text = QStringLiteral("{\"k\":\"ação 👍\"}");
        // size() counts 16-bit units, two for the emoji, so twice that is the byte count. The
        // bytes are in the machine's own order, which is UTF-16LE on little-endian hosts.
        QByteArray body(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        const JsonDocument document =
            responseJson(answer("application/json; charset=utf-16le", body));
        QCOMPARE(json::text(json::asObject(document.root(), "x"), "k"), QStringLiteral("ação 👍"));
    }

    void invalidBytesFail_data() {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("bad UTF-8")
            << QByteArray("application/json") << QByteArray("{\"k\":\"\xFF\"}");
        // C3 announces a two-byte character, but the closing quote follows it.
        QTest::newRow("truncated UTF-8")
            << QByteArray("application/json; charset=utf-8") << QByteArray("{\"k\":\"\xC3\"}");
        // The explicit length keeps the embedded zero byte; 3 bytes make one and a half UTF-16
        // units.
        QTest::newRow("odd UTF-16 length")
            << QByteArray("application/json; charset=utf-16le") << QByteArray("{\0\"", 3);
        // Little-endian 3D D8 is the high surrogate D83D, and the next unit, 0022, is a quote
        // instead of the low surrogate it needs.
        QTest::newRow("lone UTF-16 surrogate") << QByteArray("application/json; charset=utf-16le")
                                               << QByteArray("\x3D\xD8\x22\x00", 4);
    }
    void invalidBytesFail() {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QVERIFY_THROWS_EXCEPTION(FormatError, (void)responseJson(answer(contentType, body)));
    }

    void notJsonFails() {
        // With no charset on text/html each byte decodes, so the error arises in parsing, not in
        // decoding.
        try {
            (void)responseJson(answer("text/html", "<html>oops</html>"));
            QFAIL("no error");
        } catch (const FormatError& error) {
            QVERIFY(!error.textForm().isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(TestHttpDecoding)
#include "tst_http_decoding.moc"
