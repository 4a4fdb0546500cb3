#include "startup_reconcile.h"

#include "preferences.h"
#include "startup_entry.h"

void reconcileStartupEntry(Preferences& preferences, StartupEntry& entry) noexcept {
    // An entry left under its earlier name is still written or removed below when it cannot be
    // moved: the current one is what the desktop is meant to use.
    try {
        entry.adoptEarlierEntry();
    } catch (...) {
    }
    try {
        const std::optional<bool> wanted = preferences.startWithSystem();
        if (wanted.value_or(true))
            entry.write();
        else
            entry.remove();
    } catch (...) {
    }
}
