#pragma once

// The inputs every colour role is computed from: the seed, light or dark, the contrast level
// and the six palettes a scheme variant derives from the seed. Roles (dynamic_color.h) are rules
// over this, so one set of role rules serves any seed and brightness.

#include "hct.h"
#include "tonal_palette.h"

struct DynamicScheme {
    Hct sourceColor;
    bool isDark = false;
    // -1 (reduced) .. 0 (standard) .. 1 (high). The app uses 0.
    double contrastLevel = 0.0;
    TonalPalette primaryPalette;
    TonalPalette secondaryPalette;
    TonalPalette tertiaryPalette;
    TonalPalette neutralPalette;
    TonalPalette neutralVariantPalette;
    TonalPalette errorPalette;
};

// The tonal-spot variant: a calm scheme whose accents share the seed's hue at modest chroma
// (primary 36, secondary 16), a tertiary 60 degrees round the hue wheel, near-grey neutrals
// tinted with the seed's hue, and the fixed red error palette.
[[nodiscard]] DynamicScheme tonalSpotDynamicScheme(const Hct& source, bool isDark,
                                                   double contrastLevel = 0.0);
