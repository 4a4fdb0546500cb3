#pragma once

// The app's colour scheme: every Material colour role, as opaque 0xAARRGGBB values, generated
// from one seed colour in the tonal-spot style at standard contrast. Plain C++ so that the theme
// object (QML-facing) and the tests share it without Qt Quick.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct ColorScheme {
    uint32_t primary = 0;
    uint32_t onPrimary = 0;
    uint32_t primaryContainer = 0;
    uint32_t onPrimaryContainer = 0;
    uint32_t inversePrimary = 0;
    uint32_t secondary = 0;
    uint32_t onSecondary = 0;
    uint32_t secondaryContainer = 0;
    uint32_t onSecondaryContainer = 0;
    uint32_t tertiary = 0;
    uint32_t onTertiary = 0;
    uint32_t tertiaryContainer = 0;
    uint32_t onTertiaryContainer = 0;
    uint32_t error = 0;
    uint32_t onError = 0;
    uint32_t errorContainer = 0;
    uint32_t onErrorContainer = 0;
    uint32_t background = 0;
    uint32_t onBackground = 0;
    uint32_t surface = 0;
    uint32_t onSurface = 0;
    uint32_t surfaceVariant = 0;
    uint32_t onSurfaceVariant = 0;
    uint32_t surfaceDim = 0;
    uint32_t surfaceBright = 0;
    uint32_t surfaceContainerLowest = 0;
    uint32_t surfaceContainerLow = 0;
    uint32_t surfaceContainer = 0;
    uint32_t surfaceContainerHigh = 0;
    uint32_t surfaceContainerHighest = 0;
    uint32_t inverseSurface = 0;
    uint32_t inverseOnSurface = 0;
    uint32_t outline = 0;
    uint32_t outlineVariant = 0;
    uint32_t shadow = 0;
    uint32_t scrim = 0;
    uint32_t surfaceTint = 0;

    friend bool operator==(const ColorScheme&, const ColorScheme&) = default;
};

// The tonal-spot scheme of a seed colour (its alpha is ignored) for a light or dark UI.
[[nodiscard]] ColorScheme tonalSpotScheme(uint32_t seedArgb, bool dark);

// Every role as (name, colour), in declaration order, names as the fields above ("primary",
// "onPrimary", ...): lets the theme object expose roles by name without listing them again.
[[nodiscard]] std::vector<std::pair<std::string, uint32_t>> colorSchemeRoles(
    const ColorScheme& scheme);
