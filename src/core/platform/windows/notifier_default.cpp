#include "desktop_notifier.h"

// The Windows notifications go through the tray icon, which the program sets up itself; until
// it does, nothing is shown.
std::unique_ptr<DesktopNotifier> DesktopNotifier::createDefault() {
    return std::make_unique<SilentNotifier>();
}
