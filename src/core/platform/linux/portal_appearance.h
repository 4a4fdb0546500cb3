#pragma once
// What the desktop portal's appearance settings (org.freedesktop.appearance) say, turned into a
// SystemAppearance. Kept apart from the D-Bus call so the mapping is testable without a portal.

#include "system_theme.h"

#include <optional>

// `colorScheme`: 0 no preference, 1 prefer dark, 2 prefer light. `contrast`: 0 normal, 1 high.
// A missing answer is nullopt. With neither a colour preference nor high contrast the portal
// has said nothing useful, so the result is nullopt and the caller asks the palette instead.
[[nodiscard]] std::optional<SystemAppearance> appearanceFromPortal(
    std::optional<unsigned> colorScheme, std::optional<unsigned> contrast);
