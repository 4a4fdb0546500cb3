#pragma once
// The start-at-sign-in entry in the current user's registry, on the Win32 API and the standard
// library alone (no Qt), so that it can be built with any Windows compiler and tested on its
// own against a real registry.
//
// The entry is two values with one name:
//   HKCU\Software\Microsoft\Windows\CurrentVersion\Run                          REG_SZ, the path
//   HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\StartupApproved\Run REG_BINARY, 12
//        bytes, 02 then eleven 00 (Explorer's "enabled"; an odd first byte means "disabled")
// Keys are only ever opened, never created: Explorer creates StartupApproved\Run itself, and a
// missing key is reported as an error to the caller rather than silently invented.

#include <windows.h>

#include <stdexcept>
#include <string>

// A registry call failed. `keyPath` is the key it was about, `code` the Win32 error code.
class RunRegistryError : public std::runtime_error {
public:
    RunRegistryError(std::string operation, std::wstring keyPath, long code);
    [[nodiscard]] const std::string& operation() const noexcept { return m_operation; }
    [[nodiscard]] const std::wstring& keyPath() const noexcept { return m_keyPath; }
    [[nodiscard]] long code() const noexcept { return m_code; }

private:
    std::string m_operation;
    std::wstring m_keyPath;
    long m_code;
};

class RunRegistry {
public:
    static constexpr const wchar_t* kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
    static constexpr const wchar_t* kApprovedKey =
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";
    static constexpr const wchar_t* kValueName = L"kovalinth_app";

    // `executablePath` is the full path of the program with native separators, no arguments.
    explicit RunRegistry(std::wstring executablePath, std::wstring valueName = kValueName);

    // Each throws RunRegistryError. Write and remove handle the Run key first and stop at the
    // first error, so a failure on StartupApproved leaves the Run change in place.
    void write() const;
    void remove() const;
    // True exactly when the Run value is a REG_SZ equal to the path and the StartupApproved value
    // is absent, empty, not REG_BINARY or has the lowest bit of its first byte clear. The
    // StartupApproved key is opened only when the Run value matches.
    [[nodiscard]] bool inForce() const;

    // The data Explorer writes for an enabled entry.
    static constexpr unsigned char kApprovedEnabled[12] = {0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

private:
    std::wstring m_path;
    std::wstring m_valueName;
};
