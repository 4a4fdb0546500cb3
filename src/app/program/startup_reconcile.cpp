#include "startup_reconcile.h"

#include "preferences.h"
#include "startup_entry.h"

void reconcileStartupEntry(Preferences& preferences, StartupEntry& entry) noexcept {
    try {
        const std::optional<bool> wanted = preferences.startWithSystem();
        if (wanted.value_or(true))
            entry.write();
        else
            entry.remove();
    } catch (...) {
    }
}
