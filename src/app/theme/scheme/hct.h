#pragma once

// HCT: hue and chroma from CAM16, tone from CIE L*. Tone alone decides the contrast between two
// colours, and hue and chroma stay put as tone changes, which is what lets a palette be "one
// colour at many tones" and a scheme meet contrast ratios by choosing tones.
//
// An Hct always describes a real sRGB colour: built from hue/chroma/tone it is gamut-mapped
// first, and its fields then report the colour actually obtained (its chroma may be lower than
// asked for, its tone within rounding of it).

#include <cstdint>

class Hct {
public:
    [[nodiscard]] static Hct fromArgb(uint32_t argb);
    [[nodiscard]] static Hct from(double hue, double chroma, double tone);

    [[nodiscard]] double hue() const { return hue_; }
    [[nodiscard]] double chroma() const { return chroma_; }
    [[nodiscard]] double tone() const { return tone_; }
    // Always opaque: the alpha of a colour given to fromArgb is not kept.
    [[nodiscard]] uint32_t argb() const { return argb_; }

private:
    explicit Hct(uint32_t argb);

    double hue_ = 0.0;
    double chroma_ = 0.0;
    double tone_ = 0.0;
    uint32_t argb_ = 0xFF000000u;
};
