#pragma once
// SharedRecord: an optional nested record that the records of one long answer repeat (every
// ticket's sector and connection). It reads like std::optional, but its copies share one
// constant value: ten thousand tickets of five sectors hold five sectors and a pointer each,
// not ten thousand copies of a sector's texts and numbers.

#include <memory>
#include <optional>
#include <utility>

template <typename Record>
class SharedRecord {
public:
    SharedRecord() = default;
    SharedRecord(std::nullopt_t) {}  // NOLINT: reads as std::optional's
    SharedRecord(Record value)       // NOLINT
        : m_value(std::make_shared<const Record>(std::move(value))) {}
    SharedRecord(std::optional<Record> value) {  // NOLINT
        if (value) m_value = std::make_shared<const Record>(std::move(*value));
    }
    // A value somebody already shares (see json::TextPool::record).
    explicit SharedRecord(std::shared_ptr<const Record> shared) : m_value(std::move(shared)) {}

    [[nodiscard]] bool has_value() const { return bool(m_value); }
    explicit operator bool() const { return has_value(); }
    const Record& operator*() const { return *m_value; }
    const Record* operator->() const { return m_value.get(); }
    [[nodiscard]] const Record& value() const {
        if (!m_value) throw std::bad_optional_access();
        return *m_value;
    }

    // By value, as std::optional compares; one shared copy is equal at once.
    friend bool operator==(const SharedRecord& a, const SharedRecord& b) {
        if (a.m_value == b.m_value) return true;
        return a.m_value && b.m_value && *a.m_value == *b.m_value;
    }

private:
    std::shared_ptr<const Record> m_value;
};
