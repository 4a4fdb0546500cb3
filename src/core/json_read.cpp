#include "json_read.h"

#include <QVariantList>
#include <QVariantMap>

#include <cmath>

using simdjson::dom::element;
using simdjson::dom::element_type;

namespace {

// By value: a range-for over value_unsafe() of a temporary result would bind to a dead object.
simdjson::dom::object objectOf(element e) {
    return e.get_object().value_unsafe();
}

simdjson::dom::array arrayOf(element e) {
    return e.get_array().value_unsafe();
}

QString fromUtf8(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

const char* kindName(element_type t) {
    switch (t) {
        case element_type::ARRAY:
            return "a list";
        case element_type::OBJECT:
            return "an object";
        case element_type::INT64:
        case element_type::UINT64:
            return "a whole number";
        case element_type::DOUBLE:
            return "a number with a fraction or exponent";
        case element_type::STRING:
            return "a text";
        case element_type::BOOL:
            return "true or false";
        case element_type::NULL_VALUE:
            return "null";
    }
    return "an unknown value";
}

[[noreturn]] void throwKind(const JsonField& f, const char* expected) {
    throw TypeError(QStringLiteral("\"%1\": expected %2, got %3")
                        .arg(fromUtf8(f.key), QLatin1String(expected),
                             QLatin1String(kindName(f.value.type()))));
}

[[noreturn]] void throwRange(const JsonField& f) {
    throw TypeError(QStringLiteral("\"%1\": number out of range").arg(fromUtf8(f.key)));
}

QString formatErrorText(simdjson::error_code code) {
    switch (code) {
        case simdjson::EMPTY:
            return QStringLiteral("Empty answer where JSON was expected");
        case simdjson::UTF8_ERROR:
            return QStringLiteral("Invalid JSON: the text is not valid UTF-8");
        case simdjson::CAPACITY:
            return QStringLiteral("Invalid JSON: the text is too large");
        case simdjson::DEPTH_ERROR:
            return QStringLiteral("Invalid JSON: nested too deeply");
        case simdjson::NUMBER_ERROR:
            return QStringLiteral("Invalid JSON: a number is malformed or beyond 64 bits");
        case simdjson::MEMALLOC:
            return QStringLiteral("Invalid JSON: out of memory while reading");
        default:
            return QStringLiteral("Invalid JSON (%1)")
                .arg(QString::fromLatin1(simdjson::error_message(code)));
    }
}

// Shortest decimal form that reads back as the same double; a value with no fraction keeps
// ".0" so that 7.0 does not pass for the whole number 7.
QString doubleText(double d) {
    QString s = QString::number(d, 'g', QLocale::FloatingPointShortest);
    if (std::isfinite(d) && !s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e')))
        s += QLatin1String(".0");
    return s;
}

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

constexpr size_t kKeptParserCapacity = size_t(16) << 20;
thread_local std::unique_ptr<simdjson::dom::parser> t_keptParser;

}  // namespace

JsonDocument::~JsonDocument() {
    if (m_parser && m_parser->capacity() <= kKeptParserCapacity) t_keptParser = std::move(m_parser);
}

JsonDocument JsonDocument::parse(const QByteArray& utf8) {
    JsonDocument doc;
    doc.m_parser =
        t_keptParser ? std::move(t_keptParser) : std::make_unique<simdjson::dom::parser>();
    if (size_t(utf8.size()) > doc.m_parser->max_capacity())
        throw FormatError(formatErrorText(simdjson::CAPACITY));
    // The parser copies the bytes into a padded buffer of its own; a QByteArray does not
    // guarantee the padding simdjson reads past the end.
    element root;
    const auto error = doc.m_parser->parse(utf8.constData(), size_t(utf8.size()), true).get(root);
    if (error) throw FormatError(formatErrorText(error));
    doc.m_root = root;
    return doc;
}

namespace json {

void collect(simdjson::dom::object o, std::span<JsonField> fields) {
    for (auto [key, value] : o) {
        for (JsonField& f : fields) {
            // Length and first letter settle almost every mismatch without a memcmp call.
            if (f.key.size() == key.size() && !key.empty() && f.key[0] == key[0] && f.key == key) {
                f.value = value;
                f.present = !value.is_null();
                break;
            }
        }
    }
}

JsonField field(simdjson::dom::object o, std::string_view key) {
    JsonField f{key};
    collect(o, std::span(&f, 1));
    return f;
}

simdjson::dom::object asObject(element e, std::string_view what) {
    if (e.type() != element_type::OBJECT)
        throw TypeError(QStringLiteral("%1: expected an object, got %2")
                            .arg(fromUtf8(what), QLatin1String(kindName(e.type()))));
    return objectOf(e);
}

simdjson::dom::array asArray(element e, std::string_view what) {
    if (e.type() != element_type::ARRAY)
        throw TypeError(QStringLiteral("%1: expected a list, got %2")
                            .arg(fromUtf8(what), QLatin1String(kindName(e.type()))));
    return arrayOf(e);
}

std::optional<QString> text(const JsonField& f) {
    if (!f.present) return std::nullopt;
    if (f.value.type() != element_type::STRING) throwKind(f, "a text");
    return fromUtf8(f.value.get_string().value_unsafe());
}

std::optional<qint64> whole(const JsonField& f) {
    if (!f.present) return std::nullopt;
    switch (f.value.type()) {
        case element_type::INT64:
            return qint64(f.value.get_int64().value_unsafe());
        case element_type::UINT64:
            throwRange(f);  // simdjson uses uint64 only above INT64_MAX
        default:
            throwKind(f, "a whole number");
    }
}

std::optional<qint64> number(const JsonField& f) {
    if (!f.present) return std::nullopt;
    switch (f.value.type()) {
        case element_type::INT64:
            return qint64(f.value.get_int64().value_unsafe());
        case element_type::UINT64:
            throwRange(f);
        case element_type::DOUBLE: {
            const double d = f.value.get_double().value_unsafe();
            // [-2^63, 2^63): every double in it truncates to a representable qint64.
            if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) throwRange(f);
            return qint64(d);
        }
        default:
            throwKind(f, "a number");
    }
}

std::optional<bool> flag(const JsonField& f) {
    if (!f.present) return std::nullopt;
    if (f.value.type() != element_type::BOOL) throwKind(f, "true or false");
    return f.value.get_bool().value_unsafe();
}

std::optional<QDateTime> dateTime(const JsonField& f) {
    if (!f.present) return std::nullopt;
    if (f.value.type() != element_type::STRING) throwKind(f, "a date-time text");
    return parseIsoDateTime(f.value.get_string().value_unsafe());
}

std::optional<simdjson::dom::object> object(const JsonField& f) {
    if (!f.present) return std::nullopt;
    if (f.value.type() != element_type::OBJECT) throwKind(f, "an object");
    return objectOf(f.value);
}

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
