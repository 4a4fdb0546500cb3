// Checks RunRegistry against a real registry: the one of a fresh, throw-away Wine prefix.
// Built with the MinGW cross compiler and run under Wine by CTest (see CMakeLists.txt here).
// It refuses to run outside Wine, because it deletes and recreates the user's Run keys.
// Prints one line per failed check and a final "N passed, N failed" line; exits 0 only when
// nothing failed, 77 (skipped) when not under Wine.

#include "run_registry.h"

#include <windows.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// Shared by every check in the run: check() raises one of the two counters, the test functions
// return nothing, and main turns the totals into the summary line and the exit code.
int passed = 0;
int failed = 0;

// A failed check is counted and printed but does not stop the test function, so later checks still
// run. One wrong step can therefore cause several FAILED lines; read the first one first.
void check(bool ok, const std::string& what) {
    if (ok) {
        ++passed;
    } else {
        ++failed;
        std::printf("FAILED: %s\n", what.c_str());
    }
}

const std::wstring kPath = L"C:\\Program Files\\Kovalinth\\kovalinth.exe";
// Taken from the class rather than spelled out here, so setup and checks address the same value
// that RunRegistry reads and writes.
const wchar_t* const kName = RunRegistry::kValueName;

// Test setup goes straight to the registry API, independent of the code under test.
HKEY createKey(const wchar_t* path) {
    HKEY key = nullptr;
    // Opens the key when it already exists, keeping its values, and otherwise creates it along
    // with any missing parent keys. A test that needs an empty key has to delete values as well.
    RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    return key;
}

void deleteKey(const wchar_t* path) {
    // Removes the key with its values and subkeys. The result is ignored, so a key that is already
    // absent is fine.
    RegDeleteTreeW(HKEY_CURRENT_USER, path);
}

bool keyExists(const wchar_t* path) {
    HKEY key = nullptr;
    // Opening, unlike creating, leaves a missing key missing, so the question does not disturb the
    // state being checked.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

void setValue(const wchar_t* keyPath, const wchar_t* name, DWORD type,
              const std::vector<unsigned char>& bytes) {
    // Creates the key if needed, so this must not be used while a test relies on the key being
    // absent.
    HKEY key = createKey(keyPath);
    RegSetValueExW(key, name, 0, type, bytes.empty() ? nullptr : bytes.data(),
                   static_cast<DWORD>(bytes.size()));
    RegCloseKey(key);
}

// The bytes of a REG_SZ value including its terminating zero, which c_str() guarantees. With the
// two-byte wchar_t of Windows, L"3" gives (1 + 1) * 2 = 4 bytes: 33 00 00 00.
std::vector<unsigned char> textBytes(const std::wstring& text) {
    const auto* first = reinterpret_cast<const unsigned char*>(text.c_str());
    return {first, first + (text.size() + 1) * sizeof(wchar_t)};
}

// A missing key or value is silently accepted: the goal is only that the value is absent
// afterwards. The key itself is never created here.
void deleteValue(const wchar_t* keyPath, const wchar_t* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, keyPath, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
    RegDeleteValueW(key, name);
    RegCloseKey(key);
}

struct Stored {
    DWORD type = REG_NONE;
    std::vector<unsigned char> bytes;
};

// Gives nullopt both for a missing key and for a missing value. A value that exists but holds no
// data comes back as a Stored with empty bytes, which is a different answer.
std::optional<Stored> readValue(const wchar_t* keyPath, const wchar_t* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::nullopt;
    Stored stored;
    DWORD size = 0;
    // The first query passes no buffer and only learns the type and size; the second, below,
    // fetches the data into a buffer of that size.
    LSTATUS status = RegQueryValueExW(key, name, nullptr, &stored.type, nullptr, &size);
    if (status == ERROR_SUCCESS) {
        stored.bytes.resize(size);
        status = RegQueryValueExW(key, name, nullptr, &stored.type,
                                  size ? stored.bytes.data() : nullptr, &size);
    }
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) return std::nullopt;
    return stored;
}

// Runs `action` and returns the error it threw, if any.
std::optional<RunRegistryError> errorOf(const std::function<void()>& action) {
    try {
        // Only RunRegistryError is turned into a result. Any other exception passes through and
        // ends the test run.
        action();
    } catch (const RunRegistryError& error) {
        return error;
    }
    return std::nullopt;
}

// Operation, key path and code must all match, so a failure on the other key, or a refusal for
// lack of access, does not count as the expected error.
bool isMissingKeyError(const std::optional<RunRegistryError>& error, const wchar_t* keyPath) {
    return error && error->operation() == "open" && error->keyPath() == keyPath &&
           error->code() == ERROR_FILE_NOT_FOUND;
}

const std::vector<unsigned char> kEnabled(std::begin(RunRegistry::kApprovedEnabled),
                                          std::end(RunRegistry::kApprovedEnabled));

// Stricter than the in-force query: type and all bytes must be exactly what write() is expected to
// store, whereas inForce() also accepts other contents, as the table below shows.
bool isEnabledEntry(const std::optional<Stored>& approved) {
    return approved && approved->type == REG_BINARY && approved->bytes == kEnabled;
}

bool isPathEntry(const std::optional<Stored>& run, const std::wstring& path) {
    return run && run->type == REG_SZ && run->bytes == textBytes(path);
}

// A fresh prefix has the Run key but not StartupApproved\Run: Explorer creates that one on a
// real Windows. This is the state in which the first start of the program meets the registry.
void withoutApprovedKey() {
    const RunRegistry registry(kPath);
    deleteKey(RunRegistry::kApprovedKey);
    createKey(RunRegistry::kRunKey);
    deleteValue(RunRegistry::kRunKey, kName);
    check(!keyExists(RunRegistry::kApprovedKey), "setup: StartupApproved\\Run is missing");

    // Without a matching Run value the answer is already no, so the missing approved key must not
    // surface as an error. The same missing key does become an error further down, once the Run
    // value matches.
    check(!registry.inForce(), "no Run value, no approved key: not in force, no error");

    // write() stores the Run value first and the approval second. The failure comes at the second
    // step and nothing is rolled back, which the next checks pin down.
    const auto writeError = errorOf([&] { registry.write(); });
    check(isMissingKeyError(writeError, RunRegistry::kApprovedKey),
          "write without approved key: open error naming that key");
    check(isPathEntry(readValue(RunRegistry::kRunKey, kName), kPath),
          "write without approved key: Run value already written");
    check(!keyExists(RunRegistry::kApprovedKey), "write never creates StartupApproved\\Run");

    // Depends on the Run value that the failed write left behind; the query now gets past Run and
    // has to open the approved key.
    check(isMissingKeyError(errorOf([&] { (void)registry.inForce(); }), RunRegistry::kApprovedKey),
          "Run value matches, approved key missing: in-force query fails");

    // Removal follows the same order, Run first, so the Run value is gone although the call fails.
    const auto removeError = errorOf([&] { registry.remove(); });
    check(isMissingKeyError(removeError, RunRegistry::kApprovedKey),
          "remove without approved key: open error naming that key");
    check(!readValue(RunRegistry::kRunKey, kName), "remove without approved key: Run value gone");
}

// The mirror case: the first key each operation opens is the missing one, so the error must name
// Run and the approved key must stay untouched.
void withoutRunKey() {
    const RunRegistry registry(kPath);
    deleteKey(RunRegistry::kRunKey);
    // The approved key has to exist here, so that a failure can only come from Run.
    HKEY approved = createKey(RunRegistry::kApprovedKey);
    RegCloseKey(approved);
    deleteValue(RunRegistry::kApprovedKey, kName);

    check(isMissingKeyError(errorOf([&] { registry.write(); }), RunRegistry::kRunKey),
          "write without Run key: open error naming Run");
    check(!readValue(RunRegistry::kApprovedKey, kName),
          "write without Run key: stops before StartupApproved");
    check(!keyExists(RunRegistry::kRunKey), "write never creates Run");

    // Seeds an approval whose survival shows that remove() stopped at the Run key.
    setValue(RunRegistry::kApprovedKey, kName, REG_BINARY, kEnabled);
    check(isMissingKeyError(errorOf([&] { registry.remove(); }), RunRegistry::kRunKey),
          "remove without Run key: open error naming Run");
    check(readValue(RunRegistry::kApprovedKey, kName).has_value(),
          "remove without Run key: stops before StartupApproved");
    // A missing Run key is an error, while a missing Run value is a plain false.
    check(isMissingKeyError(errorOf([&] { (void)registry.inForce(); }), RunRegistry::kRunKey),
          "in force without Run key: open error naming Run");

    HKEY run = createKey(RunRegistry::kRunKey);
    RegCloseKey(run);
}

void writeAndRemove() {
    // Spaces, parentheses and a non-ASCII letter show that the path is stored unquoted and
    // unchanged.
    const std::wstring path = L"C:\\Users\\Atendente Sênior\\Kovalinth (teste)\\kovalinth.exe";
    const RunRegistry registry(path);
    createKey(RunRegistry::kRunKey);
    createKey(RunRegistry::kApprovedKey);
    // Neighbouring values under both keys, checked after the removal to show that only this
    // program's own value is deleted.
    setValue(RunRegistry::kRunKey, L"other_app", REG_SZ, textBytes(L"C:\\other.exe"));
    setValue(RunRegistry::kApprovedKey, L"other_app", REG_BINARY, {0x03, 0, 0});

    check(!errorOf([&] { registry.write(); }), "write with both keys succeeds");
    check(isPathEntry(readValue(RunRegistry::kRunKey, kName), path),
          "write: Run holds the exact path as REG_SZ");
    check(isEnabledEntry(readValue(RunRegistry::kApprovedKey, kName)),
          "write: StartupApproved holds 02 + eleven 00 as REG_BINARY");
    check(registry.inForce(), "after write: in force");

    // The user disabled the entry in Task Manager (odd first byte) and the path moved: writing
    // again restores both.
    setValue(RunRegistry::kApprovedKey, kName, REG_BINARY, {0x03, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    setValue(RunRegistry::kRunKey, kName, REG_SZ, textBytes(L"C:\\old\\kovalinth.exe"));
    // Either change alone would give false; the table in inForceTable tries them separately.
    check(!registry.inForce(), "disabled and moved: not in force");
    check(!errorOf([&] { registry.write(); }), "write over existing values succeeds");
    check(isPathEntry(readValue(RunRegistry::kRunKey, kName), path), "rewrite: Run path replaced");
    check(isEnabledEntry(readValue(RunRegistry::kApprovedKey, kName)),
          "rewrite: StartupApproved re-enabled");
    check(registry.inForce(), "after rewrite: in force");

    check(!errorOf([&] { registry.remove(); }), "remove succeeds");
    check(!readValue(RunRegistry::kRunKey, kName), "remove: Run value gone");
    check(!readValue(RunRegistry::kApprovedKey, kName), "remove: StartupApproved value gone");
    check(readValue(RunRegistry::kRunKey, L"other_app").has_value() &&
              readValue(RunRegistry::kApprovedKey, L"other_app").has_value(),
          "remove leaves other programs' values alone");
    check(!registry.inForce(), "after remove: not in force");
    // Removal can be repeated: absent values are no error as long as both keys exist.
    check(!errorOf([&] { registry.remove(); }), "remove with nothing stored succeeds");
}

struct InForceCase {
    const char* name;
    std::optional<Stored> run;       // nullopt: no Run value
    std::optional<Stored> approved;  // nullopt: no StartupApproved value
    bool expected;
};

Stored binary(std::vector<unsigned char> bytes) {
    return {REG_BINARY, std::move(bytes)};
}

// Pins down when an entry is in force. The Run value must be REG_SZ and equal the path exactly,
// including case, with no quotes or arguments. The approval blocks it only when it is REG_BINARY
// with an odd first byte: FE is even and passes, while FF 02 is odd and blocks whatever follows.
// An absent or empty approval, or one of another type, does not block.
void inForceTable() {
    const RunRegistry registry(kPath);
    createKey(RunRegistry::kRunKey);
    createKey(RunRegistry::kApprovedKey);
    const Stored runOk{REG_SZ, textBytes(kPath)};
    std::vector<unsigned char> pathWithoutZero = textBytes(kPath);
    // Drops the last wchar_t, the terminating zero. The registry stores such text as given, so the
    // reader has to cope with both forms.
    pathWithoutZero.resize(pathWithoutZero.size() - sizeof(wchar_t));

    const std::vector<InForceCase> cases = {
        {"run ok, approved absent", runOk, std::nullopt, true},
        {"run ok, approved empty binary", runOk, binary({}), true},
        {"run ok, approved 02 + zeros", runOk, binary(kEnabled), true},
        {"run ok, approved first byte 00", runOk, binary({0x00, 0, 0}), true},
        {"run ok, approved first byte FE", runOk, binary({0xFE}), true},
        {"run ok, approved first byte 03 (disabled)", runOk,
         binary({0x03, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), false},
        {"run ok, approved first byte 01", runOk, binary({0x01}), false},
        {"run ok, approved first byte FF", runOk, binary({0xFF, 0x02}), false},
        {"run ok, approved REG_DWORD 3", runOk, Stored{REG_DWORD, {3, 0, 0, 0}}, true},
        {"run ok, approved REG_SZ", runOk, Stored{REG_SZ, textBytes(L"3")}, true},
        {"run ok, no terminating zero", Stored{REG_SZ, pathWithoutZero}, binary(kEnabled), true},
        {"run absent", std::nullopt, binary(kEnabled), false},
        {"run other path", Stored{REG_SZ, textBytes(L"C:\\other\\kovalinth.exe")}, binary(kEnabled),
         false},
        {"run path with arguments", Stored{REG_SZ, textBytes(kPath + L" --minimized")},
         binary(kEnabled), false},
        {"run path in other case",
         Stored{REG_SZ, textBytes(L"c:\\program files\\kovalinth\\"
                                  L"kovalinth.exe")},
         binary(kEnabled), false},
        {"run quoted path", Stored{REG_SZ, textBytes(L"\"" + kPath + L"\"")}, binary(kEnabled),
         false},
        {"run right text as REG_BINARY", Stored{REG_BINARY, textBytes(kPath)}, binary(kEnabled),
         false},
        {"run empty text", Stored{REG_SZ, textBytes(L"")}, std::nullopt, false},
    };
    for (const auto& c : cases) {
        // Both values are cleared first, so a row with nullopt really starts without the value
        // instead of inheriting it from the row before.
        deleteValue(RunRegistry::kRunKey, kName);
        deleteValue(RunRegistry::kApprovedKey, kName);
        if (c.run) setValue(RunRegistry::kRunKey, kName, c.run->type, c.run->bytes);
        if (c.approved)
            setValue(RunRegistry::kApprovedKey, kName, c.approved->type, c.approved->bytes);
        // Starts as the wrong answer, so a row cannot pass unless inForce() returned and assigned
        // the expected one.
        bool actual = !c.expected;
        const auto error = errorOf([&] { actual = registry.inForce(); });
        check(!error && actual == c.expected, std::string("in force: ") + c.name);
    }
    deleteValue(RunRegistry::kRunKey, kName);
    deleteValue(RunRegistry::kApprovedKey, kName);
}

bool runningUnderWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    // Wine's ntdll exports this function and the one in Windows does not, so finding it identifies
    // Wine.
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

}  // namespace

int main() {
    // Has to come before any test function, since each of them changes the keys straight away.
    if (!runningUnderWine()) {
        std::printf("skipped: this test rewrites the user's Run keys and only runs under Wine\n");
        return 77;
    }
    // Each function sets up the keys it needs.
    withoutApprovedKey();
    withoutRunKey();
    writeAndRemove();
    inForceTable();
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
