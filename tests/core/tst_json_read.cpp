// JSON reading: kinds kept apart, absent versus wrong kind, error texts, ISO 8601 reading.
#include "json_read.h"

#include <QTest>

#include <array>
#include <limits>

namespace {

// Reads key "k" of the object in `json` with the named reader; the result as a QVariant
// (invalid for absent).
QVariant readK(const QByteArray& json, const QString& reader) {
    // `doc` has to stay alive while `o` is read, since elements point into the parser that the
    // document owns.
    const JsonDocument doc = JsonDocument::parse(json);
    const auto o = json::asObject(doc.root(), "test");
    // An empty optional becomes an invalid QVariant, which is how the table writes "absent".
    const auto wrap = [](auto v) { return v ? QVariant::fromValue(*v) : QVariant(); };
    if (reader == u"text") return wrap(json::text(o, "k"));
    if (reader == u"whole") return wrap(json::whole(o, "k"));
    if (reader == u"number") return wrap(json::number(o, "k"));
    if (reader == u"flag") return wrap(json::flag(o, "k"));
    if (reader == u"dateTime") return wrap(json::dateTime(o, "k"));
    if (reader == u"object")
        return json::object(o, "k") ? QVariant(QStringLiteral("object")) : QVariant();
    // Presence is a plain bool, so a missing or null key gives false here and not an invalid
    // QVariant.
    if (reader == u"present") return json::present(o, "k");
    // A mistyped reader name in the table stops the program instead of passing for an absent
    // value.
    qFatal("unknown reader");
}

// The same date text through both entry points; they must agree.
std::optional<QDateTime> readDate(const QString& text) {
    const auto fromUtf16 = parseIsoDateTime(QStringView(text));
    // Named so that the bytes outlive the string_view made from them on the next line.
    const QByteArray utf8 = text.toUtf8();
    const auto fromUtf8 = parseIsoDateTime(std::string_view(utf8.constData(), utf8.size()));
    // An optional that holds an invalid QDateTime fails either kind of row: those expecting no
    // date want an empty optional, and the others check isValid().
    if (fromUtf16.has_value() != fromUtf8.has_value()) return QDateTime();  // fails the test
    // QDateTime compares instants, so 10:30 UTC equals 10:30 at offset zero; the time spec has to
    // be compared separately.
    if (fromUtf16 && (*fromUtf16 != *fromUtf8 || fromUtf16->timeSpec() != fromUtf8->timeSpec()))
        return QDateTime();
    return fromUtf16;
}

}  // namespace

// The tests keep three outcomes apart: a value, absence, and an exception. FormatError stands for
// a body that cannot be read as JSON, TypeError for a value of the wrong kind or out of range.
class TestJsonRead : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parseRejects_data() {
        QTest::addColumn<QByteArray>("body");
        // A fragment that the message must contain, not the whole message.
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << QByteArray() << "O servidor enviou uma resposta vazia.";
        QTest::newRow("blank") << QByteArray("  \n") << "O servidor enviou uma resposta vazia.";
        QTest::newRow("html") << QByteArray("<html>502 Bad Gateway</html>") << "JSON inválido";
        QTest::newRow("truncated object")
            << QByteArray("{\"id\": 1, \"name\": \"Ana") << "JSON inválido";
        QTest::newRow("truncated list") << QByteArray(R"([{"id": 1}, {"id": )") << "JSON inválido";
        QTest::newRow("missing value") << QByteArray(R"({"id":})") << "JSON inválido";
        QTest::newRow("trailing text") << QByteArray(R"({"id": 1} x)") << "JSON inválido";
        // E9 is é in ISO-8859-1, but in UTF-8 it opens a three-byte character, and a quote follows
        // instead.
        QTest::newRow("invalid utf-8") << QByteArray("{\"name\": \"Jos\xe9\"}") << "UTF-8";
        // C0 AF spells "/" (2F) in two bytes where one is enough; UTF-8 forbids such longer forms
        // even though the bits decode.
        QTest::newRow("overlong utf-8") << QByteArray("[\"\xc0\xaf\"]") << "UTF-8";
        QTest::newRow("malformed number") << QByteArray("[01]") << "número malformado";
        QTest::newRow("dangling decimal point") << QByteArray("[1.]") << "número malformado";
        // Numbers beyond what the parser holds are forgiven (see readers); malformed ones are not.
        QTest::newRow("malformed beside out of range")
            << QByteArray("[1e400, 100000000000000000000000, -01]") << "número malformado";
        // Tolerating the large number must not also hide the stray x after the list.
        QTest::newRow("out of range, then trailing text")
            << QByteArray("[1e400] x") << "JSON inválido";
        // The brackets balance, so nothing but the depth can make this body fail.
        QTest::newRow("nested too deep")
            << QByteArray(5000, '[') + QByteArray(5000, ']') << "aninhadas demais";
    }
    void parseRejects() {
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        try {
            (void)JsonDocument::parse(body);
            // Reached only when parse() did not throw.
            QFAIL("parsed");
        } catch (const FormatError& e) {
            QVERIFY2(e.textForm().contains(error), qPrintable(e.textForm()));
        }
    }

    // A large answer parses whole; the same answer cut anywhere fails cleanly.
    void parseLargeAndTruncated() {
        QByteArray body = "[";
        // The 200000 records come to about 9 MB, with accented characters in each one.
        for (int i = 0; i < 200000; ++i) {
            if (i) body += ',';
            body += R"({"id":)" + QByteArray::number(i) + ",\"body\":\"Olá, ação nº " +
                    QByteArray::number(i) + "\"}";
        }
        body += ']';
        const JsonDocument doc = JsonDocument::parse(body);
        QCOMPARE(json::asArray(doc.root(), "list").size(), size_t(200000));

        // The cuts leave just "[", then about a third of the text, then all but the closing
        // bracket, which is the hardest loss to notice.
        for (const qsizetype cut : {qsizetype(1), body.size() / 3, body.size() - 1}) {
            QVERIFY_THROWS_EXCEPTION(FormatError, (void)JsonDocument::parse(body.left(cut)));
        }
        // Cut inside a two-byte character: the bytes are no longer UTF-8.
        const qsizetype accent = body.indexOf("á");
        // indexOf gives the position of the first of the two bytes of á, so keeping one byte more
        // splits the character.
        QVERIFY_THROWS_EXCEPTION(FormatError, (void)JsonDocument::parse(body.left(accent + 1)));
    }

    // A document stays usable after being moved (elements point into the parser it owns).
    void documentMoves() {
        std::optional<JsonDocument> kept;
        {
            JsonDocument doc = JsonDocument::parse(R"({"k": "kept"})");
            kept.emplace(std::move(doc));
        }
        // `doc` is already destroyed here, so an element still tied to the moved-from object would
        // dangle.
        QCOMPARE(json::text(json::asObject(kept->root(), "root"), "k").value_or(QString()),
                 QStringLiteral("kept"));
    }

    // Documents alive at the same time keep their own buffers, also across a failed parse.
    void documentsLiveTogether() {
        const JsonDocument first = JsonDocument::parse(R"({"k": "first"})");
        QVERIFY_THROWS_EXCEPTION(FormatError, (void)JsonDocument::parse("{\"k\": "));
        const JsonDocument second = JsonDocument::parse(R"({"k": "second"})");
        {
            // `third` dies before `fourth` is parsed. If parses shared or recycled buffers, the
            // later one would overwrite the text that `first` and `second` are asked for
            // afterwards.
            const JsonDocument third = JsonDocument::parse(R"({"k": "third"})");
            QCOMPARE(json::text(json::asObject(third.root(), "r"), "k").value_or(QString()),
                     QStringLiteral("third"));
        }
        const JsonDocument fourth = JsonDocument::parse(R"([1, 2, 3])");
        QCOMPARE(json::text(json::asObject(first.root(), "r"), "k").value_or(QString()),
                 QStringLiteral("first"));
        QCOMPARE(json::text(json::asObject(second.root(), "r"), "k").value_or(QString()),
                 QStringLiteral("second"));
        QCOMPARE(json::asArray(fourth.root(), "r").size(), size_t(3));
    }

    // A row expects a value, an error fragment, or, when `expected` is invalid and `error` is
    // empty, an absent value without any exception.
    void readers_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QVariant>("expected");  // invalid: absent
        QTest::addColumn<QString>("error");      // non-empty: a TypeError containing this

        const QVariant absent;
        // whole numbers: written without a decimal point or an exponent
        QTest::newRow("whole 7") << QByteArray(R"({"k": 7})") << "whole" << QVariant(7ll) << "";
        QTest::newRow("whole -3") << QByteArray(R"({"k": -3})") << "whole" << QVariant(-3ll) << "";
        // The largest qint64, 2^63 - 1; a detour through double would round it.
        QTest::newRow("whole max") << QByteArray(R"({"k": 9223372036854775807})") << "whole"
                                   << QVariant(9223372036854775807ll) << "";
        // The notation decides, not the value: 7.0 equals 7 but is written with a decimal point,
        // so it is refused.
        QTest::newRow("whole 7.0") << QByteArray(R"({"k": 7.0})") << "whole" << absent
                                   << R"("k" deveria ser um número inteiro)";
        QTest::newRow("whole 7e0")
            << QByteArray(R"({"k": 7e0})") << "whole" << absent << "deveria ser um número inteiro";
        QTest::newRow("whole text") << QByteArray(R"({"k": "7"})") << "whole" << absent
                                    << R"("k" deveria ser um número inteiro, mas é um texto)";
        // One more than the qint64 maximum. The kind is right, so the message speaks of the range
        // and not of a wrong kind.
        QTest::newRow("whole above int64") << QByteArray(R"({"k": 9223372036854775808})") << "whole"
                                           << absent << "fora do intervalo";
        // null and a missing key are alike to the readers: absent, with no error.
        QTest::newRow("whole null") << QByteArray(R"({"k": null})") << "whole" << absent << "";
        QTest::newRow("whole missing") << QByteArray(R"({"j": 1})") << "whole" << absent << "";
        // numbers: any number, truncated toward zero
        QTest::newRow("number 7.9")
            << QByteArray(R"({"k": 7.9})") << "number" << QVariant(7ll) << "";
        // Truncating toward zero gives -7, where rounding down would give -8.
        QTest::newRow("number -7.9")
            << QByteArray(R"({"k": -7.9})") << "number" << QVariant(-7ll) << "";
        QTest::newRow("number 1e3")
            << QByteArray(R"({"k": 1e3})") << "number" << QVariant(1000ll) << "";
        QTest::newRow("number -0.5")
            << QByteArray(R"({"k": -0.5})") << "number" << QVariant(0ll) << "";
        // -2^63 has no positive counterpart in qint64, so reading the digits first and negating
        // afterwards would overflow.
        QTest::newRow("number min") << QByteArray(R"({"k": -9223372036854775808})") << "number"
                                    << QVariant(qint64(std::numeric_limits<qint64>::min())) << "";
        // 1e19 is a good double but lies above 2^63, about 9.22e18, so converting it unchecked
        // would be undefined behaviour.
        QTest::newRow("number 1e19")
            << QByteArray(R"({"k": 1e19})") << "number" << absent << "fora do intervalo";
        // 2^64 - 1 fits an unsigned 64-bit integer but not the signed result.
        QTest::newRow("number uint64") << QByteArray(R"({"k": 18446744073709551615})") << "number"
                                       << absent << "fora do intervalo";
        QTest::newRow("number bool") << QByteArray(R"({"k": true})") << "number" << absent
                                     << R"("k" deveria ser um número, mas é verdadeiro ou falso)";
        // texts, flags, objects
        QTest::newRow("text") << QByteArray(R"({"k": "Olá \u00e7 😀"})") << "text"
                              << QVariant(QStringLiteral("Olá ç 😀")) << "";
        // An empty text is a value: the QVariant is valid and holds an empty string, unlike
        // `absent`.
        QTest::newRow("text empty")
            << QByteArray(R"({"k": ""})") << "text" << QVariant(QString()) << "";
        QTest::newRow("text number") << QByteArray(R"({"k": 5})") << "text" << absent
                                     << R"("k" deveria ser um texto, mas é um número inteiro)";
        QTest::newRow("text object")
            << QByteArray(R"({"k": {}})") << "text" << absent << "mas é um objeto";
        QTest::newRow("flag false")
            << QByteArray(R"({"k": false})") << "flag" << QVariant(false) << "";
        // There is no truthiness: 0 and the text "true" are both errors for a flag.
        QTest::newRow("flag 0") << QByteArray(R"({"k": 0})") << "flag" << absent
                                << "deveria ser verdadeiro ou falso";
        QTest::newRow("flag text") << QByteArray(R"({"k": "true"})") << "flag" << absent
                                   << "deveria ser verdadeiro ou falso";
        QTest::newRow("object") << QByteArray(R"({"k": {"a": 1}})") << "object"
                                << QVariant(QStringLiteral("object")) << "";
        QTest::newRow("object list") << QByteArray(R"({"k": []})") << "object" << absent
                                     << "deveria ser um objeto, mas é uma lista";
        // date-times: a text that is no date is absent, another kind is an error
        QTest::newRow("date") << QByteArray(R"({"k": "2024-01-15T10:30:00Z"})") << "dateTime"
                              << QVariant(QDateTime(QDate(2024, 1, 15), QTime(10, 30), Qt::UTC))
                              << "";
        // An unreadable date is treated as absent, so one odd date does not spoil a whole answer;
        // a number in its place is still an error.
        QTest::newRow("date unreadable")
            << QByteArray(R"({"k": "ontem"})") << "dateTime" << absent << "";
        QTest::newRow("date number") << QByteArray(R"({"k": 5})") << "dateTime" << absent
                                     << "deveria ser um texto de data e hora";
        // numbers that no int64 or double holds: only the reader of their own key fails
        QTest::newRow("whole beyond 64 bits")
            << QByteArray(R"({"k": 100000000000000000000000000000})") << "whole" << absent
            << R"("k" tem um número fora do intervalo)";
        // One below the qint64 minimum, the mirror image of the row above int64.
        QTest::newRow("whole below int64") << QByteArray(R"({"k": -9223372036854775809})")
                                           << "whole" << absent << "fora do intervalo";
        QTest::newRow("whole beyond double")
            << QByteArray(R"({"k": 1e400})") << "whole" << absent << "fora do intervalo";
        QTest::newRow("number beyond 64 bits")
            << QByteArray(R"({"k": -100000000000000000000000000000})") << "number" << absent
            << "fora do intervalo";
        QTest::newRow("number below int64") << QByteArray(R"({"k": -9223372036854775809})")
                                            << "number" << absent << "fora do intervalo";
        QTest::newRow("number beyond double")
            << QByteArray(R"({"k": 1e400})") << "number" << absent << "fora do intervalo";
        // Here the exponent itself has too many digits for a 64-bit integer.
        QTest::newRow("number far beyond double")
            << QByteArray(R"({"k": -1.5e99999999999999999999})") << "number" << absent
            << "fora do intervalo";
        // The same overflow without an exponent: 400 digits pass the double range, which ends near
        // 1.8e308.
        QTest::newRow("number of 400 digits")
            << QByteArray(R"({"k": )" + QByteArray(400, '9') + "}") << "number" << absent
            << "fora do intervalo";
        // The value still counts as a number, so asking for a text reports the wrong kind and not
        // the range.
        QTest::newRow("text beyond double") << QByteArray(R"({"k": 1e400})") << "text" << absent
                                            << R"("k" deveria ser um texto, mas é um número)";
        // The oversized number sits under a key that nobody reads, so "k" must come out untouched.
        QTest::newRow("unread key beyond 64 bits")
            << QByteArray(R"({"j": 123456789012345678901234567890, "k": 7})") << "whole"
            << QVariant(7ll) << "";
        // Covers numbers nested in a list and an object, before and after the key, and the
        // spelling with a capital E and a plus sign.
        QTest::newRow("unread keys beyond double")
            << QByteArray(R"({"j": [1e400, {"x": -1e999}], "k": "ok", "l": 1E+400})") << "text"
            << QVariant(QStringLiteral("ok")) << "";
        // The text holds an escaped quote, an escaped backslash and digits that look like
        // oversized numbers. None of it may be altered while the real number beside it is
        // tolerated.
        QTest::newRow("texts beside out of range kept")
            << QByteArray("{\"big\": 1e400, \"k\": \"x\\\"1e400 \\\\ 99999999999999999999\"}")
            << "text" << QVariant(QStringLiteral("x\"1e400 \\ 99999999999999999999")) << "";
        // -1e-400 is too small for a double instead of too large; it becomes zero and raises no
        // error.
        QTest::newRow("tiny beside out of range")
            << QByteArray(R"({"j": 1e400, "k": -1e-400})") << "number" << QVariant(0ll) << "";
        // Tolerating a neighbour's overflow must not loosen the range check on "k" itself.
        QTest::newRow("uint64 beside out of range")
            << QByteArray(R"({"j": 1e400, "k": 18446744073709551615})") << "whole" << absent
            << "fora do intervalo";
        // presence: any kind but null
        QTest::newRow("present 0")
            << QByteArray(R"({"k": 0})") << "present" << QVariant(true) << "";
        QTest::newRow("present null")
            << QByteArray(R"({"k": null})") << "present" << QVariant(false) << "";
        // a repeated key keeps its last value
        QTest::newRow("last duplicate wins")
            << QByteArray(R"({"k": "x", "k": 2})") << "whole" << QVariant(2ll) << "";
        // The last value counts even when it is null, so the earlier 1 does not come back.
        QTest::newRow("last duplicate null")
            << QByteArray(R"({"k": 1, "k": null})") << "whole" << absent << "";
    }
    void readers() {
        QFETCH(QByteArray, json);
        QFETCH(QString, reader);
        QFETCH(QVariant, expected);
        QFETCH(QString, error);
        try {
            const QVariant got = readK(json, reader);
            // A reader that returned normally is right only if the row names no error; without
            // this check a missing exception could pass as "absent".
            QVERIFY2(error.isEmpty(), "no TypeError thrown");
            QCOMPARE(got, expected);
        } catch (const TypeError& e) {
            // The reverse case: an exception is right only if the row names one, and its text has
            // to match.
            QVERIFY2(!error.isEmpty() && e.textForm().contains(error), qPrintable(e.textForm()));
        }
    }

    void collectFillsListedKeysOnly() {
        const JsonDocument doc =
            JsonDocument::parse(R"({"b": 2, "x": {"a": 9}, "a": 1, "c": null, "b": 3})");
        // The fields name the wanted keys, and collect fills them in place at the same positions.
        std::array<JsonField, 4> f{{{"a"}, {"b"}, {"c"}, {"d"}}};
        json::collect(json::asObject(doc.root(), "root"), f);
        // The answer is 1 and not 9: the "a" inside "x" belongs to a nested object and is not
        // looked at.
        QCOMPARE(json::whole(f[0]).value_or(-1), 1);
        // "b" occurs twice, and the later 3 replaces the 2.
        QCOMPARE(json::whole(f[1]).value_or(-1), 3);
        // "c" is there but null, which counts as not present, the same as "d", which is missing.
        QVERIFY(!f[2].present);
        QVERIFY(!f[3].present);
    }

    void asObjectAndArrayNameWhat() {
        const JsonDocument doc = JsonDocument::parse(R"([1])");
        QVERIFY_THROWS_EXCEPTION(TypeError, json::asObject(doc.root(), json::theContent));
        // Needs no failure for a missing exception, since the line above has already shown that
        // the call throws.
        try {
            json::asObject(doc.root(), json::theContent);
        } catch (const TypeError& e) {
            QCOMPARE(e.textForm(),
                     QStringLiteral("Resposta inesperada do servidor: o conteúdo deveria ser um "
                                    "objeto, mas é uma lista."));
        }
        QCOMPARE(json::asArray(doc.root(), "list").size(), size_t(1));
        const JsonDocument obj = JsonDocument::parse(R"({})");
        QVERIFY_THROWS_EXCEPTION(TypeError, json::asArray(obj.root(), "tickets"));
    }

    void toVariantKeepsKinds() {
        const JsonDocument doc = JsonDocument::parse(
            R"({"w": 7, "d": 7.0, "t": "x", "b": true, "n": null, "l": [1, "2"],)"
            R"( "o": {"i": 1}, "u": 18446744073709551615})");
        const QVariantMap m = json::toVariant(doc.root()).toMap();
        QCOMPARE(m.value("w").typeId(), QMetaType::LongLong);
        QCOMPARE(m.value("w").toLongLong(), 7);
        // 7.0 stays a double although its value is whole, in line with the `whole` reader.
        QCOMPARE(m.value("d").typeId(), QMetaType::Double);
        QCOMPARE(m.value("t"), QVariant(QStringLiteral("x")));
        QCOMPARE(m.value("b").typeId(), QMetaType::Bool);
        // A null keeps its key and gets an invalid QVariant, so contains() still tells it from a
        // key that was never sent.
        QVERIFY(m.contains("n"));
        QVERIFY(!m.value("n").isValid());
        QCOMPARE(m.value("l").toList().size(), 2);
        // The text "2" is not turned into a number.
        QCOMPARE(m.value("l").toList().at(1).typeId(), QMetaType::QString);
        QCOMPARE(m.value("o").toMap().value("i").toLongLong(), 1);
        // Above the qint64 maximum the value becomes unsigned instead of wrapping to a negative
        // one.
        QCOMPARE(m.value("u").typeId(), QMetaType::ULongLong);
    }

    void textForm_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");
        // The form is meant for reading: keys and texts lose their quotes, while brackets and
        // braces stay.
        QTest::newRow("errors object") << QByteArray(R"({"email": ["O e-mail é obrigatório."]})")
                                       << QStringLiteral("{email: [O e-mail é obrigatório.]}");
        // "z" stays before "a"; going through a QVariantMap, which sorts its keys, would swap
        // them.
        QTest::newRow("key order kept")
            << QByteArray(R"({"z": 1, "a": {"b": null}})") << "{z: 1, a: {b: null}}";
        // 7.0 keeps its decimal point, so it still differs from a whole 7.
        QTest::newRow("scalars") << QByteArray(R"([1, -2, 2.5, 7.0, 1e21, true, false, null])")
                                 << "[1, -2, 2.5, 7.0, 1e+21, true, false, null]";
        QTest::newRow("text alone") << QByteArray(R"("Senha inválida")") << "Senha inválida";
        // Beyond the double range a number shows as the largest power of ten that one holds.
        QTest::newRow("out of range")
            << QByteArray(R"([1e400, -1e400, 100000000000000000000000000000])")
            << "[1e+308, -1e+308, 1e+29]";
        QTest::newRow("empty") << QByteArray(R"([{}, []])") << "[{}, []]";
    }
    void textForm() {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        QCOMPARE(json::textForm(JsonDocument::parse(json).root()), expected);
    }

    void isoDateTime_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");  // invalid: not a date-time
        const QDate d(2024, 1, 15);
        const auto utc = [&](QTime t) { return QDateTime(d, t, Qt::UTC); };
        // A text without a zone is expected in local time, so these rows depend on the machine's
        // zone on both sides of the comparison.
        const auto local = [&](QTime t) { return QDateTime(d, t, Qt::LocalTime); };
        const auto offset = [&](QTime t, int s) { return QDateTime(d, t, Qt::OffsetFromUTC, s); };
        const QDateTime bad;

        QTest::newRow("utc") << "2024-01-15T10:30:00Z" << utc(QTime(10, 30));
        QTest::newRow("utc lower z") << "2024-01-15T10:30:00z" << utc(QTime(10, 30));
        QTest::newRow("blank before Z") << "2024-01-15T10:30:00 Z" << utc(QTime(10, 30));
        QTest::newRow("microseconds")
            << "2024-01-15T10:30:00.123456Z" << utc(QTime(10, 30, 0, 123));
        // Digits past the milliseconds are cut off, not rounded: .987654321 gives 987, where
        // rounding would give 988.
        QTest::newRow("nanoseconds")
            << "2024-01-15T10:30:00.987654321Z" << utc(QTime(10, 30, 0, 987));
        // The digits are a fraction of a second and not a count of milliseconds, so .5 means 500.
        QTest::newRow("one fraction digit")
            << "2024-01-15T10:30:00.5Z" << utc(QTime(10, 30, 0, 500));
        QTest::newRow("comma fraction") << "2024-01-15T10:30:00,25Z" << utc(QTime(10, 30, 0, 250));
        QTest::newRow("compact") << "20240115T103000Z" << utc(QTime(10, 30));
        QTest::newRow("compact date") << "20240115" << local(QTime(0, 0));
        // Each hyphen may be left out on its own; the two need not agree.
        QTest::newRow("mixed hyphens") << "2024-0115 10:30" << local(QTime(10, 30));
        QTest::newRow("date only") << "2024-01-15" << local(QTime(0, 0));
        QTest::newRow("blank separator") << "2024-01-15 10:30:05" << local(QTime(10, 30, 5));
        QTest::newRow("hours only") << "2024-01-15T10" << local(QTime(10, 0));
        QTest::newRow("hours and minutes") << "2024-01-15T1030" << local(QTime(10, 30));
        QTest::newRow("offset -03:00")
            << "2024-01-15T10:30:00-03:00" << offset(QTime(10, 30), -3 * 3600);
        // 5 hours of 3600 seconds plus 30 minutes give an offset of 19800 seconds.
        QTest::newRow("offset +0530")
            << "2024-01-15T10:30:00+0530" << offset(QTime(10, 30), 5 * 3600 + 1800);
        QTest::newRow("offset +05") << "2024-01-15T10:30+05" << offset(QTime(10, 30), 5 * 3600);
        QTest::newRow("blank before offset")
            << "2024-01-15T10:30 -02:00" << offset(QTime(10, 30), -2 * 3600);
        // A year of six digits is read when a sign precedes it; the unsigned seven-digit one
        // further down is refused.
        QTest::newRow("six-digit year") << "+002024-01-15T10:30:00Z" << utc(QTime(10, 30));
        QTest::newRow("leap day") << "2024-02-29T00:00:00Z"
                                  << QDateTime(QDate(2024, 2, 29), QTime(0, 0), Qt::UTC);

        QTest::newRow("empty") << "" << bad;
        QTest::newRow("words") << "ontem" << bad;
        QTest::newRow("month 13") << "2024-13-01" << bad;
        QTest::newRow("month 0") << "2024-00-10" << bad;
        QTest::newRow("Feb 30") << "2024-02-30" << bad;
        QTest::newRow("Feb 29 non-leap") << "2023-02-29" << bad;
        // Hours end at 23, so midnight written as the end of a day is refused and not moved to the
        // next day.
        QTest::newRow("hour 24") << "2024-01-15T24:00:00Z" << bad;
        QTest::newRow("minute 60") << "2024-01-15T10:60Z" << bad;
        // Leap seconds are refused as well, since QTime cannot hold a second 60.
        QTest::newRow("second 60") << "2024-01-15T10:30:60Z" << bad;
        QTest::newRow("offset 24h") << "2024-01-15T10:30:00+24:00" << bad;
        QTest::newRow("offset minute 60") << "2024-01-15T10:30:00+01:60" << bad;
        QTest::newRow("one-digit month") << "2024-1-15" << bad;
        QTest::newRow("three-digit year") << "202-01-15" << bad;
        QTest::newRow("day-month-year") << "15/01/2024" << bad;
        QTest::newRow("dangling T") << "2024-01-15T" << bad;
        // Only the capital T separates date and time, although a small z is accepted as the zone.
        QTest::newRow("lower t") << "2024-01-15t10:30" << bad;
        QTest::newRow("dangling dot") << "2024-01-15T10:30:00.Z" << bad;
        QTest::newRow("one-digit minute") << "2024-01-15T10:3" << bad;
        QTest::newRow("one-digit offset") << "2024-01-15T10:30:00+5" << bad;
        QTest::newRow("trailing text") << "2024-01-15T10:30:00Zjunk" << bad;
        // A blank is allowed before the zone but not after it or at the start.
        QTest::newRow("trailing blank") << "2024-01-15T10:30:00Z " << bad;
        QTest::newRow("leading blank") << " 2024-01-15" << bad;
        QTest::newRow("zone without time") << "2024-01-15Z" << bad;
        // These are digits by Unicode's classification, so a check with QChar::isDigit would let
        // them through; only ASCII digits count.
        QTest::newRow("fullwidth digits") << QStringLiteral("２０２４-01-15") << bad;
        QTest::newRow("seven-digit year") << "2024000-01-15" << bad;
    }
    void isoDateTime() {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const auto got = readDate(text);
        if (!expected.isValid()) {
            // The optional must be empty; one holding an invalid QDateTime fails, which is also
            // how readDate reports a disagreement.
            QVERIFY2(!got, qPrintable(got ? got->toString(Qt::ISODateWithMs) : QString()));
            return;
        }
        QVERIFY(got);
        QVERIFY(got->isValid());
        // Kept as read: same wall-clock fields, same kind of zone, same offset.
        QCOMPARE(got->date(), expected.date());
        QCOMPARE(got->time(), expected.time());
        QCOMPARE(got->timeSpec(), expected.timeSpec());
        QCOMPARE(got->offsetFromUtc(), expected.offsetFromUtc());
        // Comes last because it compares instants; alone it would accept the same moment written
        // in another zone.
        QCOMPARE(*got, expected);
    }

    // Years before the common era count a year 0, as ISO 8601 does.
    void isoDateTimeYearsBeforeCommonEra() {
        // QDate has no year 0: its year -1 comes directly before year 1. ISO years of zero or less
        // therefore move down by one, 0000 to -1 and -0001 to -2, while 0001 stays 1.
        QCOMPARE(parseIsoDateTime("0000-01-01T00:00Z")->date(), QDate(-1, 1, 1));
        QCOMPARE(parseIsoDateTime("-0001-01-01T00:00Z")->date(), QDate(-2, 1, 1));
        QCOMPARE(parseIsoDateTime("0001-01-01T00:00Z")->date(), QDate(1, 1, 1));
    }
};

QTEST_GUILESS_MAIN(TestJsonRead)
#include "tst_json_read.moc"
