#pragma once

// CAM16, the colour appearance model under HCT: it gives the hue and chroma of a colour as a
// viewer in given surroundings perceives them. Every conversion in the theme code uses the
// standard viewing conditions (sRGB D65 white, a mid-grey L* 50 background, average surround),
// so that a hue or chroma means the same everywhere.

#include <cstdint>

#include "color_math.h"

// The derived constants of one set of viewing conditions. Kept as a plain value so that the
// hot paths (the HCT solver) read the fields directly.
struct ViewingConditions {
    double backgroundYToWhiteY = 0.0;  // n
    double aw = 0.0;                   // achromatic response of the white
    double nbb = 0.0;
    double ncb = 0.0;
    double c = 0.0;   // surround exponent
    double nc = 0.0;  // chromatic induction factor
    double fl = 0.0;  // luminance-level adaptation factor
    double flRoot = 0.0;
    double z = 0.0;
    Vec3 rgbD = {};  // degree-of-adaptation factors per cone channel

    [[nodiscard]] static ViewingConditions make(const Vec3& whitePoint, double adaptingLuminance,
                                                double backgroundLstar, double surround,
                                                bool discountingIlluminant);
    // D65 white, adapting luminance of a 200 lux room on a mid-grey (L* 50) background, average
    // surround: the conditions HCT is defined in.
    [[nodiscard]] static const ViewingConditions& standard();
};

// Cone-space conversion of CAM16 (XYZ -> sharpened RGB) and its inverse.
extern const Matrix3 kCam16RgbFromXyz;
extern const Matrix3 kXyzFromCam16Rgb;

// A colour's CAM16 appearance correlates. hue is in degrees [0, 360); j is lightness, q
// brightness, m colourfulness, s saturation; jstar/astar/bstar are the CAM16-UCS coordinates.
struct Cam16 {
    double hue = 0.0;
    double chroma = 0.0;
    double j = 0.0;
    double q = 0.0;
    double m = 0.0;
    double s = 0.0;
    double jstar = 0.0;
    double astar = 0.0;
    double bstar = 0.0;

    [[nodiscard]] static Cam16 fromArgb(
        uint32_t argb, const ViewingConditions& vc = ViewingConditions::standard());
    [[nodiscard]] static Cam16 fromXyz(const Vec3& xyz,
                                       const ViewingConditions& vc = ViewingConditions::standard());
    [[nodiscard]] static Cam16 fromJch(double j, double chroma, double hue,
                                       const ViewingConditions& vc = ViewingConditions::standard());

    // The XYZ (Y 0..100) this appearance has under the given conditions.
    [[nodiscard]] Vec3 toXyz(const ViewingConditions& vc = ViewingConditions::standard()) const;
    // The nearest sRGB colour (channels clamped, not gamut-mapped: use HCT for that).
    [[nodiscard]] uint32_t toArgb(
        const ViewingConditions& vc = ViewingConditions::standard()) const;
};
