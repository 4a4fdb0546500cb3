#pragma once
// The operating system's appearance, read once when no theme is stored.
// Windows: SPI_GETHIGHCONTRAST and the AppsUseLightTheme registry value.
// Linux: the desktop portal's "contrast" and "color-scheme" settings over D-Bus. When the
// platform says nothing (no portal), the caller falls back on the palette's lightness.

#include <QString>

#include <optional>

struct SystemAppearance {
    bool highContrast = false;
    bool dark = false;
};

// "hc" when high contrast is on, else "dark" for a dark appearance, else "light".
[[nodiscard]] QString themeCodeFor(SystemAppearance appearance);
[[nodiscard]] std::optional<SystemAppearance> readSystemAppearance();
