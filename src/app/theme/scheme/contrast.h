#pragma once

// WCAG contrast ratios expressed on tones (L*). A ratio runs from 1 (same luminance) to 21
// (black on white). The tone searches answer with a small safety margin (0.4 L*) so that the
// ratio still holds after the tone is gamut-mapped and rounded to an 8-bit colour.

[[nodiscard]] double ratioOfTones(double toneA, double toneB);

// The darkest tone lighter than `tone` that reaches `ratio` with it, or -1 when none does.
[[nodiscard]] double lighterTone(double tone, double ratio);
// The lightest tone darker than `tone` that reaches `ratio` with it, or -1 when none does.
[[nodiscard]] double darkerTone(double tone, double ratio);
// As above, but white (100) / black (0) when the ratio cannot be reached: the best there is.
[[nodiscard]] double lighterToneUnsafe(double tone, double ratio);
[[nodiscard]] double darkerToneUnsafe(double tone, double ratio);
