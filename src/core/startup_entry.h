#pragma once
// The entry that starts the program when the user signs in to the desktop.
// Windows: the value "kovalinth_app" under HKCU Run (REG_SZ, the executable path) and under
// StartupApproved\Run (REG_BINARY, 02 followed by eleven 00). Linux: the XDG autostart file
// ~/.config/autostart/<desktop id>.desktop (KOVALINTH_DESKTOP_ID).
// Every operation throws Failure when the underlying store refuses (a key that cannot be opened).

#include <QString>

#include <memory>

class StartupEntry {
public:
    virtual ~StartupEntry() = default;
    virtual void write() = 0;
    virtual void remove() = 0;
    [[nodiscard]] virtual bool inForce() = 0;
    // Brings an entry that an earlier version wrote under another name to the current one, so
    // write() and remove() act on it. Nothing to do where the name never changed (Windows).
    virtual void adoptEarlierEntry() {}

    // The platform's entry for the executable at `executablePath`.
    static std::unique_ptr<StartupEntry> createDefault(const QString& executablePath);
};
