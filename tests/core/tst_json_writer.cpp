/*
 * Checks JSON objects built through chained add() calls, and the quoting of single texts, against
 * exact expected bytes. The escaping rows are fed by their data slot to one comparison of quote(),
 * while the last test hands the output to Qt's own JSON parser and expects the text back. Each
 * result comes from a fresh writer, so no state passes from one test to the next.
 */
#include "json_writer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

class TestJsonWriter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keepsKeyOrder() {
        const QByteArray json = JsonObjectWriter()
                                    .add(u"user_id", qint64(7))
                                    .add(u"message", QStringLiteral("oi"))
                                    .add(u"a", true)
                                    .toJson();
        // The keys are not in alphabetical order, so a writer built on QJsonObject, which sorts
        // them, would fail here.
        QCOMPARE(json, QByteArray(R"({"user_id":7,"message":"oi","a":true})"));
        QCOMPARE(JsonObjectWriter().toJson(), QByteArray("{}"));
    }

    void numbersAndFlags() {
        // The magnitude is 2^53 + 1, which a double cannot hold: a detour through floating point
        // would print -9007199254740992.
        QCOMPARE(JsonObjectWriter().add(u"n", qint64(-9007199254740993)).toJson(),
                 QByteArray(R"({"n":-9007199254740993})"));
        QCOMPARE(JsonObjectWriter().add(u"n", qint64(0)).add(u"f", false).toJson(),
                 QByteArray(R"({"n":0,"f":false})"));
    }

    void escapes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("quoted");
        QTest::newRow("plain") << QStringLiteral("abc") << QByteArray(R"("abc")");
        QTest::newRow("empty") << QString() << QByteArray(R"("")");
        QTest::newRow("quote and backslash")
            << QStringLiteral("a\"b\\c") << QByteArray("\"a\\\"b\\\\c\"");
        QTest::newRow("short escapes")
            << QStringLiteral("\b\f\n\r\t") << QByteArray(R"("\b\f\n\r\t")");
        QTest::newRow("other controls") << QString(QChar(0x01)) + QChar(0x1F) + QChar(0)
                                        << QByteArray(R"("\u0001\u001f\u0000")");
        QTest::newRow("slash and DEL as is") << QStringLiteral("/\x7f") << QByteArray("\"/\x7f\"");
        QTest::newRow("accents as UTF-8")
            << QStringLiteral("Olá, ção") << QByteArray("\"Ol\xC3\xA1, \xC3\xA7\xC3\xA3o\"");
        // The emoji is two UTF-16 units, D83D and DC4D, which must be joined into one four-byte
        // sequence.
        QTest::newRow("emoji pair as UTF-8")
            << QStringLiteral("👍") << QByteArray("\"\xF0\x9F\x91\x8D\"");
        // Half a pair has no valid UTF-8 form, so it is escaped, and the x after it must not be
        // swallowed as its partner.
        QTest::newRow("lone high surrogate")
            << QString(QChar(0xD83D)) + QLatin1Char('x') << QByteArray(R"("\ud83dx")");
        QTest::newRow("lone low surrogate at end")
            << QStringLiteral("x") + QChar(0xDC4D) << QByteArray(R"("x\udc4d")");
    }
    void escapes() {
        QFETCH(QString, text);
        QFETCH(QByteArray, quoted);
        QCOMPARE(JsonObjectWriter::quote(text), quoted);
    }

    // Whatever goes in comes back out of a standard reader unchanged.
    void roundTripsThroughAReader() {
        QString all;
        for (char16_t c = 0; c < 0x250; ++c) all += QChar(c);
        all += QStringLiteral("😀 \u2028\u2029");
        // The quote in the key shows that keys are escaped as well as values.
        const QByteArray json = JsonObjectWriter().add(u"k\"ey", all).toJson();
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(json, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(document.object().value(QStringLiteral("k\"ey")).toString(), all);
    }
};

QTEST_GUILESS_MAIN(TestJsonWriter)
#include "tst_json_writer.moc"
