/*
 * Turns the start-at-sign-in choice into two registry values under HKEY_CURRENT_USER, and judges
 * from them whether the entry takes effect. write(), remove() and inForce() deal with the Run key
 * inside an inner scope and open StartupApproved only after it, so one key handle at most is held
 * at a time. Reading, deleting and opening share small helpers that turn Win32 status codes into
 * RunRegistryError, except that a value which does not exist is an ordinary result. Only the path
 * and the value name are kept between calls, so each answer comes from the registry as it is then.
 */
#include "run_registry.h"

#include <cstring>
#include <optional>
#include <vector>

namespace {

// std::runtime_error takes a narrow string, so units from 0x80 up become '?': "José" gives "Jos?".
// The exact path stays available through keyPath().
std::string narrow(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

// Owns an open key and closes it on every path.
class OpenKey {
public:
    OpenKey(HKEY root, const wchar_t* path) : m_path(path) {
        const LSTATUS status = RegOpenKeyExW(root, path, 0, KEY_ALL_ACCESS, &m_key);
        // Throwing here means the destructor never runs, so RegCloseKey is not given a key that
        // failed to open.
        if (status != ERROR_SUCCESS) throw RunRegistryError("open", m_path, status);
    }
    ~OpenKey() { RegCloseKey(m_key); }
    // A copy would close the same handle a second time.
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;

    HKEY get() const { return m_key; }
    const std::wstring& path() const { return m_path; }

private:
    HKEY m_key = nullptr;
    std::wstring m_path;
};

struct RawValue {
    DWORD type = REG_NONE;
    std::vector<unsigned char> bytes;
};

// The value's type and bytes, or nullopt when it does not exist.
std::optional<RawValue> readValue(const OpenKey& key, const std::wstring& name) {
    // The first query asks for the size, the second fetches the data. Another process may enlarge
    // the value in between, so ERROR_MORE_DATA starts over with a fresh size.
    for (;;) {
        DWORD type = REG_NONE;
        DWORD size = 0;
        LSTATUS status = RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, nullptr, &size);
        if (status == ERROR_FILE_NOT_FOUND) return std::nullopt;
        if (status != ERROR_SUCCESS) throw RunRegistryError("read", key.path(), status);
        RawValue value;
        value.type = type;
        value.bytes.resize(size);
        status = RegQueryValueExW(key.get(), name.c_str(), nullptr, &type,
                                  size ? value.bytes.data() : nullptr, &size);
        if (status == ERROR_MORE_DATA) continue;  // changed between the two calls
        if (status == ERROR_FILE_NOT_FOUND) return std::nullopt;
        if (status != ERROR_SUCCESS) throw RunRegistryError("read", key.path(), status);
        // Type and size are taken again from the second query, which describes the bytes actually
        // fetched: a value that shrank from 40 to 24 bytes is cut to 24 here.
        value.type = type;
        value.bytes.resize(size);
        return value;
    }
}

// A REG_SZ's text: the stored UTF-16 units up to the first terminating zero, if any.
std::wstring textOf(const RawValue& value) {
    // The registry does not guarantee a terminating zero or an even byte count. Division drops a
    // stray last byte (7 bytes give 3 units), and copying avoids reading the byte buffer as
    // wchar_t.
    std::wstring text(value.bytes.size() / sizeof(wchar_t), L'\0');
    if (!text.empty()) std::memcpy(text.data(), value.bytes.data(), text.size() * sizeof(wchar_t));
    const auto end = text.find(L'\0');
    if (end != std::wstring::npos) text.resize(end);
    return text;
}

void deleteValueIfPresent(const OpenKey& key, const std::wstring& name) {
    const LSTATUS status = RegDeleteValueW(key.get(), name.c_str());
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
        throw RunRegistryError("delete", key.path(), status);
}

}  // namespace

// The base class is built before the members, so the message is composed while both strings still
// hold their text; the moves come afterwards.
RunRegistryError::RunRegistryError(std::string operation, std::wstring keyPath, long code)
    : std::runtime_error(operation + " " + narrow(keyPath) + ": error " + std::to_string(code)),
      m_operation(std::move(operation)),
      m_keyPath(std::move(keyPath)),
      m_code(code) {}

RunRegistry::RunRegistry(std::wstring executablePath, std::wstring valueName)
    : m_path(std::move(executablePath)), m_valueName(std::move(valueName)) {}

void RunRegistry::write() const {
    {
        const OpenKey run(HKEY_CURRENT_USER, kRunKey);
        // Counted in bytes with the terminating zero included: a path of 12 units gives (12 + 1) *
        // 2 = 26.
        const DWORD size = static_cast<DWORD>((m_path.size() + 1) * sizeof(wchar_t));
        const LSTATUS status = RegSetValueExW(run.get(), m_valueName.c_str(), 0, REG_SZ,
                                              reinterpret_cast<const BYTE*>(m_path.c_str()), size);
        if (status != ERROR_SUCCESS) throw RunRegistryError("write", run.path(), status);
    }
    const OpenKey approved(HKEY_CURRENT_USER, kApprovedKey);
    // Replaces a "disabled" mark left from earlier; with only the Run value written, inForce()
    // would go on answering false.
    const LSTATUS status = RegSetValueExW(approved.get(), m_valueName.c_str(), 0, REG_BINARY,
                                          kApprovedEnabled, sizeof kApprovedEnabled);
    if (status != ERROR_SUCCESS) throw RunRegistryError("write", approved.path(), status);
}

void RunRegistry::remove() const {
    {
        const OpenKey run(HKEY_CURRENT_USER, kRunKey);
        deleteValueIfPresent(run, m_valueName);
    }
    const OpenKey approved(HKEY_CURRENT_USER, kApprovedKey);
    deleteValueIfPresent(approved, m_valueName);
}

bool RunRegistry::inForce() const {
    {
        const OpenKey run(HKEY_CURRENT_USER, kRunKey);
        const auto value = readValue(run, m_valueName);
        // The comparison is exact: a path in other letter case, in quotes or followed by arguments
        // does not count as this entry.
        if (!value || value->type != REG_SZ || textOf(*value) != m_path) return false;
    }
    const OpenKey approved(HKEY_CURRENT_USER, kApprovedKey);
    const auto value = readValue(approved, m_valueName);
    if (!value || value->bytes.empty() || value->type != REG_BINARY) return true;
    // 0x02 & 0x01 is 0, so the entry is in force; 0x03 & 0x01 is 1, so it is not. front() relies
    // on the emptiness test above.
    return (value->bytes.front() & 0x01) == 0;
}
