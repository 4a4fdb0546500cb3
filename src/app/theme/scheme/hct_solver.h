#pragma once

// Finds the sRGB colour of a given HCT hue, chroma and tone (L*). Where the exact colour lies
// outside sRGB, it keeps hue and tone and gives the most chromatic colour sRGB has there: a
// tonal palette asks for a fixed chroma at every tone, and near black or white no colour has it.
//
// The search works in linear RGB. First a few Newton steps on CAM16 lightness J find the colour
// directly when it is in gamut; otherwise the answer lies on the edge of the plane of constant
// Y through the RGB cube, found by bisecting the hue along that polygon's edges, stopping at the
// planes where an 8-bit channel value changes (finer steps could not change the result).

#include <cstdint>

[[nodiscard]] uint32_t solveHctToArgb(double hueDegrees, double chroma, double lstar);
