#pragma once

// One hue and chroma at every tone: the colours a role family (primary, neutral, ...) draws
// from. Asking for a tone gives the colour of that tone with the palette's hue and, where sRGB
// allows it, its chroma (the chroma falls off towards black and white).

#include <cstdint>

#include "hct.h"

class TonalPalette {
public:
    TonalPalette(double hue, double chroma) : hue_(hue), chroma_(chroma) {}
    // The palette of a colour's own hue and chroma.
    [[nodiscard]] static TonalPalette fromArgb(uint32_t argb);

    [[nodiscard]] double hue() const { return hue_; }
    [[nodiscard]] double chroma() const { return chroma_; }
    // tone is L*, 0 (black) to 100 (white); fractional tones are allowed.
    [[nodiscard]] uint32_t tone(double tone) const;

private:
    double hue_;
    double chroma_;
};
