/*
 * Keeps only the seed's hue for its palettes and fixes each chroma, so seeds differing just in
 * chroma or tone get identical palettes; the error palette ignores the seed altogether.
 */
#include "dynamic_scheme.h"

#include "color_math.h"

DynamicScheme tonalSpotDynamicScheme(const Hct& source, bool isDark, double contrastLevel) {
    const double hue = source.hue();
    return DynamicScheme{
        .sourceColor = source,
        .isDark = isDark,
        .contrastLevel = contrastLevel,
        .primaryPalette = TonalPalette(hue, 36.0),
        .secondaryPalette = TonalPalette(hue, 16.0),
        .tertiaryPalette = TonalPalette(sanitizeDegrees(hue + 60.0), 24.0),
        .neutralPalette = TonalPalette(hue, 6.0),
        .neutralVariantPalette = TonalPalette(hue, 8.0),
        .errorPalette = TonalPalette(25.0, 84.0),
    };
}
