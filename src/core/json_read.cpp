/*
 * Turns server JSON into Qt values in two stages. JsonDocument::parse() builds a simdjson DOM, and
 * the readers in namespace json check an element's kind before taking its value. A reader gets its
 * value as a JsonField, filled by collect() or field(), and answers nullopt for an absent one or
 * throws a TypeError built by the throw helpers. Elements and objects point into the document's
 * parser, so the document must outlive them. Two thread-local variables carry state between calls:
 * a spare parser that documents borrow and return, and the innermost live TextPool, which
 * repeatedText() consults.
 */
#include "json_read.h"

#include "json_out_of_range.h"

#include <QVariantList>
#include <QVariantMap>

#include <cmath>

using simdjson::dom::element;
using simdjson::dom::element_type;

namespace {

// By value: a range-for over value_unsafe() of a temporary result would bind to a dead object.
simdjson::dom::object objectOf(element e) {
    // value_unsafe() skips simdjson's error check, so callers must have seen OBJECT in type()
    // first.
    return e.get_object().value_unsafe();
}

simdjson::dom::array arrayOf(element e) {
    return e.get_array().value_unsafe();
}

QString fromUtf8(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QString tr(const char* text) {
    return QCoreApplication::translate("json", text);
}

// Names what the server sent, while the overload below names what the reader wanted. INT64 and
// UINT64 share one name because JSON does not tell them apart. DOUBLE mentions decimals or
// exponent so that the message makes sense when 7.0 arrives where 7 was expected.
QString kindName(element_type t) {
    switch (t) {
        case element_type::ARRAY:
            return tr("uma lista");
        case element_type::OBJECT:
            return tr("um objeto");
        case element_type::INT64:
        case element_type::UINT64:
            return tr("um número inteiro");
        case element_type::DOUBLE:
            return tr("um número com casas decimais ou expoente");
        case element_type::STRING:
            return tr("um texto");
        case element_type::BOOL:
            return tr("verdadeiro ou falso");
        case element_type::NULL_VALUE:
            return tr("nulo");
    }
    return tr("um valor desconhecido");
}

QString kindName(json::Kind kind) {
    switch (kind) {
        case json::Kind::Text:
            return tr("um texto");
        case json::Kind::WholeNumber:
            return tr("um número inteiro");
        case json::Kind::Number:
            return tr("um número");
        case json::Kind::Flag:
            return tr("verdadeiro ou falso");
        case json::Kind::DateTimeText:
            return tr("um texto de data e hora");
        case json::Kind::Object:
            return tr("um objeto");
        case json::Kind::List:
            return tr("uma lista");
    }
    return {};
}

// The three-argument arg() fills its places in one pass, so the "%1" put in for the first place is
// not itself replaced by the kind names. Chained arg() calls would put a kind name where the key
// path belongs.
[[noreturn]] void throwKind(const JsonField& f, json::Kind expected) {
    // "%1" is left for the key path (see TypeError::within).
    throw TypeError(tr("Resposta inesperada do servidor: o campo \"%1\" deveria ser %2, mas é %3.")
                        .arg(QStringLiteral("%1"), kindName(expected), kindName(f.value.type())),
                    fromUtf8(f.key));
}

// No arg() call here, so the "%1" of the literal stays in place for the key path, as in
// throwKind().
[[noreturn]] void throwRange(const JsonField& f) {
    throw TypeError(tr("Resposta inesperada do servidor: o campo \"%1\" tem um número fora do "
                       "intervalo aceito."),
                    fromUtf8(f.key));
}

// [-2^63, 2^63): every double in it truncates to a representable qint64.
bool isWithinInt64(double d) {
    // The upper bound is exclusive because 2^63 - 1 has no double of its own: it rounds to 2^63,
    // which no longer fits. NaN fails both comparisons and so counts as outside.
    return d >= -9223372036854775808.0 && d < 9223372036854775808.0;
}

// NUMBER_ERROR gets here from parse() when there was nothing to rewrite or the second attempt
// failed too. Codes without a text of their own share the general "invalid JSON" message.
QString formatErrorText(simdjson::error_code code) {
    switch (code) {
        case simdjson::EMPTY:
            return tr("O servidor enviou uma resposta vazia.");
        case simdjson::UTF8_ERROR:
            return tr("O servidor enviou uma resposta ilegível (texto que não é UTF-8 válido).");
        case simdjson::CAPACITY:
            return tr("A resposta do servidor é grande demais para ser lida.");
        case simdjson::DEPTH_ERROR:
            return tr("O servidor enviou uma resposta ilegível (estruturas aninhadas demais).");
        case simdjson::NUMBER_ERROR:
            return tr("O servidor enviou uma resposta ilegível (número malformado).");
        case simdjson::MEMALLOC:
            return tr("Memória insuficiente para ler a resposta do servidor.");
        default:
            return tr("O servidor enviou uma resposta ilegível (JSON inválido).");
    }
}

// Shortest decimal form that reads back as the same double; a value with no fraction keeps
// ".0" so that 7.0 does not pass for the whole number 7.
QString doubleText(double d) {
    QString s = QString::number(d, 'g', QLocale::FloatingPointShortest);
    // 7.0 prints as "7" and becomes "7.0", whereas 0.5 and 1e+308 already show that they are not
    // whole numbers. The finite check keeps ".0" off "inf" and "nan".
    if (std::isfinite(d) && !s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e')))
        s += QLatin1String(".0");
    return s;
}

// Appends to one shared string while recursing, so nested values build no strings to be joined
// later. Nesting is bounded because the parser refuses texts that are too deep (DEPTH_ERROR).
// Strings go in without quotes or escapes, so the result is for people and cannot be parsed back.
void appendTextForm(QString& out, element e) {
    switch (e.type()) {
        case element_type::OBJECT: {
            out += QLatin1Char('{');
            bool first = true;
            for (auto [key, value] : objectOf(e)) {
                if (!first) out += QLatin1String(", ");
                first = false;
                out += fromUtf8(key);
                out += QLatin1String(": ");
                appendTextForm(out, value);
            }
            out += QLatin1Char('}');
            return;
        }
        case element_type::ARRAY: {
            out += QLatin1Char('[');
            bool first = true;
            for (element item : arrayOf(e)) {
                if (!first) out += QLatin1String(", ");
                first = false;
                appendTextForm(out, item);
            }
            out += QLatin1Char(']');
            return;
        }
        case element_type::STRING:
            out += fromUtf8(e.get_string().value_unsafe());
            return;
        case element_type::INT64:
            out += QString::number(qint64(e.get_int64().value_unsafe()));
            return;
        case element_type::UINT64:
            out += QString::number(quint64(e.get_uint64().value_unsafe()));
            return;
        case element_type::DOUBLE:
            out += doubleText(e.get_double().value_unsafe());
            return;
        case element_type::BOOL:
            out += e.get_bool().value_unsafe() ? QLatin1String("true") : QLatin1String("false");
            return;
        case element_type::NULL_VALUE:
            out += QLatin1String("null");
            return;
    }
}

}  // namespace

namespace {

constexpr size_t kKeptParserCapacity = size_t(1) << 20;
// Empty while a document has the parser on loan. A second document parsed meanwhile on this thread
// makes a parser of its own, and whichever small enough one comes back last stays here.
thread_local std::unique_ptr<simdjson::dom::parser> t_keptParser;

}  // namespace

// A moved-from document has no parser left, hence the null check. The parser goes to the thread
// that destroys the document, which need not be the one that parsed it. Elements taken from this
// document must not be used afterwards, since the next parse overwrites the buffers.
JsonDocument::~JsonDocument() {
    if (m_parser && m_parser->capacity() <= kKeptParserCapacity) t_keptParser = std::move(m_parser);
}

JsonDocument JsonDocument::parse(const QByteArray& utf8) {
    JsonDocument doc;
    // Moving out of the slot leaves it null. As `doc` owns the parser from here on, the destructor
    // also returns it when one of the throws below unwinds.
    doc.m_parser =
        t_keptParser ? std::move(t_keptParser) : std::make_unique<simdjson::dom::parser>();
    if (size_t(utf8.size()) > doc.m_parser->max_capacity())
        throw FormatError(formatErrorText(simdjson::CAPACITY));
    // The parser copies the bytes into a padded buffer of its own; a QByteArray does not
    // guarantee the padding simdjson reads past the end.
    element root;
    auto error = doc.m_parser->parse(utf8.constData(), size_t(utf8.size()), true).get(root);
    // For {"id":1e400} the second parse sees 1e308 and succeeds, so `error` is cleared and `root`
    // set anew. The rewritten text may die at the end of this block because the DOM keeps its
    // strings in the parser's buffers, not in the input.
    if (error == simdjson::NUMBER_ERROR) {
        // Rare: a number that the DOM cannot hold (rewritten, then parsed again) or a malformed
        // one (still an error).
        if (const auto rewritten = rewriteOutOfRangeNumbers(utf8))
            error = doc.m_parser->parse(rewritten->constData(), size_t(rewritten->size()), true)
                        .get(root);
    }
    if (error) throw FormatError(formatErrorText(error));
    doc.m_root = root;
    return doc;
}

namespace json {

// The walk does not stop once the fields are filled, because a later duplicate has to win. An
// empty key matches no field.
void collect(simdjson::dom::object o, std::span<JsonField> fields) {
    for (auto [key, value] : o) {
        for (JsonField& f : fields) {
            // Length and first letter settle almost every mismatch without a memcmp call.
            if (f.key.size() == key.size() && !key.empty() && f.key[0] == key[0] && f.key == key) {
                f.value = value;
                // Assigned for every match, not just set to true: in {"a":1,"a":null} the last
                // value is null, so the field ends up absent.
                f.present = !value.is_null();
                // One value fills one field. If two fields of the span ask for the same key, only
                // the first gets it.
                break;
            }
        }
    }
}

// Costs a full pass over the object per call, so several keys of one object are better read
// through collect().
JsonField field(simdjson::dom::object o, std::string_view key) {
    JsonField f{key};
    collect(o, std::span(&f, 1));
    return f;
}

namespace {

// `what` is translated here, so it must arrive as the untranslated source text. The element has no
// key to name, so unlike throwKind() this message has no place for a key path.
[[noreturn]] void throwShape(element e, const char* what, Kind expected) {
    throw TypeError(tr("Resposta inesperada do servidor: %1 deveria ser %2, mas é %3.")
                        .arg(tr(what), kindName(expected), kindName(e.type())));
}

}  // namespace

simdjson::dom::object asObject(element e, const char* what) {
    if (e.type() != element_type::OBJECT) throwShape(e, what, Kind::Object);
    return objectOf(e);
}

simdjson::dom::array asArray(element e, const char* what) {
    if (e.type() != element_type::ARRAY) throwShape(e, what, Kind::List);
    return arrayOf(e);
}

// The readers do not call this themselves: they answer nullopt, and a caller that requires the key
// decides to throw. The "%1" is kept for the key path as in throwKind().
void throwMissing(std::string_view key, Kind expected) {
    throw TypeError(tr("Resposta inesperada do servidor: falta o campo \"%1\", que deveria ser %2.")
                        .arg(QStringLiteral("%1"), kindName(expected)),
                    fromUtf8(key));
}

// An empty JSON string is present and yields an empty QString, not nullopt.
std::optional<QString> text(const JsonField& f) {
    if (!f.present) return std::nullopt;
    if (f.value.type() != element_type::STRING) throwKind(f, json::Kind::Text);
    return fromUtf8(f.value.get_string().value_unsafe());
}

// 7 gives 7, 7.0 and 1e3 are errors of kind, and 9223372036854775808 (2^63) is an error of range.
std::optional<qint64> whole(const JsonField& f) {
    if (!f.present) return std::nullopt;
    switch (f.value.type()) {
        case element_type::INT64:
            return qint64(f.value.get_int64().value_unsafe());
        case element_type::UINT64:
            throwRange(f);  // simdjson uses uint64 only above INT64_MAX
        case element_type::DOUBLE:
            // Beyond the int64 range (an integer beyond 64 bits reads as a double) the range is
            // what is wrong, however the number was written.
            if (!isWithinInt64(f.value.get_double().value_unsafe())) throwRange(f);
            throwKind(f, json::Kind::WholeNumber);
        default:
            throwKind(f, json::Kind::WholeNumber);
    }
}

// 7.9 gives 7 and -7.9 gives -7.
std::optional<qint64> number(const JsonField& f) {
    if (!f.present) return std::nullopt;
    switch (f.value.type()) {
        case element_type::INT64:
            return qint64(f.value.get_int64().value_unsafe());
        case element_type::UINT64:
            throwRange(f);
        case element_type::DOUBLE: {
            const double d = f.value.get_double().value_unsafe();
            // Must come before the cast, since converting a double that does not fit in qint64 is
            // undefined behaviour.
            if (!isWithinInt64(d)) throwRange(f);
            return qint64(d);
        }
        default:
            throwKind(f, json::Kind::Number);
    }
}

// Strict: 0, 1 and "true" are errors of kind, not flags.
std::optional<bool> flag(const JsonField& f) {
    if (!f.present) return std::nullopt;
    if (f.value.type() != element_type::BOOL) throwKind(f, json::Kind::Flag);
    return f.value.get_bool().value_unsafe();
}

// nullopt has two meanings here, an absent field or a string that is no date-time. A caller that
// must tell them apart has to look at f.present.
std::optional<QDateTime> dateTime(const JsonField& f) {
    if (!f.present) return std::nullopt;
    if (f.value.type() != element_type::STRING) throwKind(f, json::Kind::DateTimeText);
    return parseIsoDateTime(f.value.get_string().value_unsafe());
}

// The result is a view into the document, not a copy, and is valid no longer than the document.
std::optional<simdjson::dom::object> object(const JsonField& f) {
    if (!f.present) return std::nullopt;
    if (f.value.type() != element_type::OBJECT) throwKind(f, json::Kind::Object);
    return objectOf(f.value);
}

namespace {
thread_local TextPool* t_pool = nullptr;
}  // namespace

// Pools nest: the new one becomes current and remembers the one before it, which the destructor
// puts back. They must therefore end in reverse order of creation and on the thread that made
// them, as stack objects do.
TextPool::TextPool() : m_outer(t_pool) {
    t_pool = this;
}

TextPool::~TextPool() {
    t_pool = m_outer;
}

TextPool* TextPool::current() {
    return t_pool;
}

QString TextPool::text(std::string_view utf8) {
    const QByteArrayView bytes(utf8.data(), qsizetype(utf8.size()));
    const auto found = m_texts.constFind(bytes);
    if (found != m_texts.cend()) return *found;
    QString made = fromUtf8(utf8);
    // The hash key is the view itself, not a copy of its bytes, so `utf8` must point into the
    // document and not into a temporary. The stored QString shares its data with the one returned.
    m_texts.insert(bytes, made);
    return made;
}

std::optional<QString> repeatedText(const JsonField& f) {
    TextPool* pool = TextPool::current();
    // With no pool alive this is plain text(), so records can be read the same way outside a
    // pooled reading.
    if (!pool || !f.present) return text(f);
    if (f.value.type() != element_type::STRING) return text(f);  // which throws its error
    return pool->text(f.value.get_string().value_unsafe());
}

// These overloads look the key up with field() and pass the result to the reader of the same name,
// so absence and errors behave alike in both forms.
std::optional<QString> text(simdjson::dom::object o, std::string_view key) {
    return text(field(o, key));
}
std::optional<qint64> whole(simdjson::dom::object o, std::string_view key) {
    return whole(field(o, key));
}
std::optional<qint64> number(simdjson::dom::object o, std::string_view key) {
    return number(field(o, key));
}
std::optional<bool> flag(simdjson::dom::object o, std::string_view key) {
    return flag(field(o, key));
}
std::optional<QDateTime> dateTime(simdjson::dom::object o, std::string_view key) {
    return dateTime(field(o, key));
}
std::optional<simdjson::dom::object> object(simdjson::dom::object o, std::string_view key) {
    return object(field(o, key));
}
bool present(simdjson::dom::object o, std::string_view key) {
    return field(o, key).present;
}

QVariant toVariant(element e) {
    switch (e.type()) {
        case element_type::OBJECT: {
            QVariantMap map;
            // insert() replaces an earlier entry, so the last duplicate wins as in collect().
            // QVariantMap sorts by key, so the order of the document is lost.
            for (auto [key, value] : objectOf(e)) map.insert(fromUtf8(key), toVariant(value));
            return map;
        }
        case element_type::ARRAY: {
            QVariantList list;
            for (element item : arrayOf(e)) list.append(toVariant(item));
            return list;
        }
        case element_type::STRING:
            return fromUtf8(e.get_string().value_unsafe());
        case element_type::INT64:
            return QVariant::fromValue(qint64(e.get_int64().value_unsafe()));
        // Values above the int64 range keep their unsigned type, since a qint64 would turn them
        // negative.
        case element_type::UINT64:
            return QVariant::fromValue(quint64(e.get_uint64().value_unsafe()));
        case element_type::DOUBLE:
            return e.get_double().value_unsafe();
        case element_type::BOOL:
            return e.get_bool().value_unsafe();
        case element_type::NULL_VALUE:
            return {};
    }
    return {};
}

QString textForm(element e) {
    QString out;
    appendTextForm(out, e);
    return out;
}

}  // namespace json
