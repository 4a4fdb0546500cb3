#pragma once
// Reading server JSON with the kinds kept apart. simdjson's DOM keeps int64, uint64 and double
// distinct, so 7 (a whole number) and 7.0 (a number) stay different, which the records rely on.
// Every reader throws TypeError naming the key on a value of the wrong kind; "absent" (missing
// key or null) is std::nullopt.
//
// A number that no 64-bit integer or double holds (an integer beyond 64 bits, 1e400) does not
// fail the document: only the reader of its key fails, with "out of range". See
// JsonDocument::parse.

#include "errors.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QVariant>

#include <simdjson.h>

#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <typeindex>
#include <vector>

// A parsed JSON text. Owns the parser whose buffers the elements point into, so elements are
// valid as long as the document lives.
// A finished document hands its parser back for the next parse on the same thread: simdjson's
// buffers are several times the size of the text, and filling fresh pages costs more than the
// parse itself. One parser is kept per thread, and only one sized for texts up to 1 MiB: the
// buffers of a long tab's answer (7 MB for 10,000 tickets) hold about 30 MiB of written pages,
// which a poller's reading thread, never idle long enough to retire, would hold all day and
// every pool thread that ever read one would hold again. They go back with their document;
// the parser grows them anew for the next such answer anyway whenever it is any longer.
class JsonDocument {
public:
    // Parses UTF-8 bytes; throws FormatError on invalid UTF-8 or JSON. A number beyond what the
    // DOM holds is read as the nearest double, and beyond the double range as +-1e308: either
    // way out of the int64 range, so the readers of its key fail with "out of range" and a key
    // that nobody reads does not matter.
    static JsonDocument parse(const QByteArray& utf8);
    [[nodiscard]] simdjson::dom::element root() const { return m_root; }

    JsonDocument(JsonDocument&&) noexcept = default;
    JsonDocument& operator=(JsonDocument&&) noexcept = default;
    ~JsonDocument();

private:
    JsonDocument() = default;
    std::unique_ptr<simdjson::dom::parser> m_parser;
    simdjson::dom::element m_root;
};

// One key's value as found while walking an object. `present` is false for a missing key and
// for null, which the records treat alike. The key stays for error texts.
struct JsonField {
    std::string_view key;
    simdjson::dom::element value{};
    bool present = false;
};

namespace json {

// Walks the object once and fills each field whose key it meets; keys not asked for are skipped.
// A repeated key keeps its last value, as the usual JSON readers do. Records read all their
// keys this way: one pass over the object instead of one lookup per key.
void collect(simdjson::dom::object o, std::span<JsonField> fields);
// One key of an object, looked up on its own (last occurrence wins, like collect()).
[[nodiscard]] JsonField field(simdjson::dom::object o, std::string_view key);

// What asObject() and asArray() name in their errors (translated in the "json" context).
inline constexpr const char* theContent = QT_TRANSLATE_NOOP("json", "o conteúdo");
inline constexpr const char* aListItem = QT_TRANSLATE_NOOP("json", "um item da lista");

// The element as an object or array, else TypeError; `what` names the element, as the subject
// of a sentence (theContent, aListItem, or a text marked for translation in "json").
simdjson::dom::object asObject(simdjson::dom::element e, const char* what);
simdjson::dom::array asArray(simdjson::dom::element e, const char* what);

// What a key should have held, for error texts.
enum class Kind { Text, WholeNumber, Number, Flag, DateTimeText, Object, List };
// A required key is missing (or null).
[[noreturn]] void throwMissing(std::string_view key, Kind expected);

// Optional readers: nullopt when the key is missing or null; TypeError when of another kind.
std::optional<QString> text(simdjson::dom::object o, std::string_view key);
// A whole number: written without decimal point or exponent (int64, or uint64 within range).
std::optional<qint64> whole(simdjson::dom::object o, std::string_view key);
// Any number; a fraction is truncated toward zero. Out of the int64 range is a TypeError.
std::optional<qint64> number(simdjson::dom::object o, std::string_view key);
std::optional<bool> flag(simdjson::dom::object o, std::string_view key);
// A string read as an ISO 8601 date-time; a string that does not read gives nullopt.
std::optional<QDateTime> dateTime(simdjson::dom::object o, std::string_view key);
std::optional<simdjson::dom::object> object(simdjson::dom::object o, std::string_view key);
// True when the key is present and not null, whatever its kind.
bool present(simdjson::dom::object o, std::string_view key);

// The same readers on a field already found (see collect()).
std::optional<QString> text(const JsonField& f);
// text() for a text that many records of one answer repeat (a status, a sector's name): while a
// TextPool is alive on this thread, each distinct text is made once and the records share it.
std::optional<QString> repeatedText(const JsonField& f);
std::optional<qint64> whole(const JsonField& f);
std::optional<qint64> number(const JsonField& f);
std::optional<bool> flag(const JsonField& f);
std::optional<QDateTime> dateTime(const JsonField& f);
std::optional<simdjson::dom::object> object(const JsonField& f);

// Lives on the stack of one reading, inside the life of the document it reads (it keeps views
// of its bytes). A text found again is not made again only to be dropped for the copy already
// made: ten thousand such short-lived copies leave the heap full of holes it cannot give back.
class TextPool {
public:
    TextPool();
    ~TextPool();
    TextPool(const TextPool&) = delete;
    TextPool& operator=(const TextPool&) = delete;

    [[nodiscard]] QString text(std::string_view utf8);
    // The same for a nested record (a ticket's sector): the first equal one of this reading,
    // shared. Records are told apart by value, looked for among those of the same "id".
    template <typename Record>
    [[nodiscard]] std::shared_ptr<const Record> record(Record made) {
        auto& kept = m_records[RecordKey{std::type_index(typeid(Record)), made.id.value_or(-1)}];
        for (const std::shared_ptr<const void>& k : kept) {
            auto known = std::static_pointer_cast<const Record>(k);
            if (*known == made) return known;
        }
        auto shared = std::make_shared<const Record>(std::move(made));
        // An id names one record, seldom a few versions of it. Past a few, an answer that gives
        // one id to every record would make each look-up compare against all before it.
        if (kept.size() < kMostVersionsPerId) kept.push_back(shared);
        return shared;
    }
    // The pool of this thread's reading, if one is alive.
    [[nodiscard]] static TextPool* current();

private:
    static constexpr size_t kMostVersionsPerId = 8;

    struct RecordKey {
        std::type_index type;
        qint64 id;
        bool operator==(const RecordKey&) const = default;
    };
    friend size_t qHash(const RecordKey& key, size_t seed) {
        return qHashMulti(seed, key.type.hash_code(), key.id);
    }

    QHash<QByteArrayView, QString> m_texts;
    QHash<RecordKey, std::vector<std::shared_ptr<const void>>> m_records;
    TextPool* m_outer;
};

// The value as a QVariant that keeps kinds: qint64 for whole numbers, double for other numbers,
// QString, bool, QVariantList, QVariantMap, and an invalid QVariant for null.
QVariant toVariant(simdjson::dom::element e);
// The JSON text form used by error texts: {key: value, ...}, [a, b], text as itself,
// numbers in decimal, null/true/false as words.
QString textForm(simdjson::dom::element e);

}  // namespace json

// Reads ISO 8601 as the records accept it: a calendar date (with or without hyphens), then
// optionally "T" or a blank and hh[:mm[:ss[.fraction]]] (also without colons), then optionally
// "Z" or an offset. Kept as read: with Z/offset the value carries that offset (UTC or
// OffsetFromUTC); without, it is local wall-clock time. Nothing is converted. Invalid: nullopt.
// A fraction of a second keeps its first three digits (QDateTime holds milliseconds); the year is
// four to six digits with an optional sign; out-of-range fields (month 13, 25:00, Feb 30) give
// nullopt.
std::optional<QDateTime> parseIsoDateTime(QStringView text);
// The same on UTF-8 bytes, so JSON strings need no QString on the way.
std::optional<QDateTime> parseIsoDateTime(std::string_view utf8);
