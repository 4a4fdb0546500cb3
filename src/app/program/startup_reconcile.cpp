#include "startup_reconcile.h"

#include "preferences.h"
#include "startup_entry.h"

void reconcileStartupEntry(Preferences& preferences, StartupEntry& entry) noexcept {
    try {
        const std::optional<bool> wanted = preferences.flag(QStringLiteral("startup_with_windows"));
        if (wanted.value_or(true))
            entry.write();
        else
            entry.remove();
    } catch (...) {
    }
}
