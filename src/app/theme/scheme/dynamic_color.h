#pragma once

// A colour role as a rule: which palette it draws from, the tone it wants, and the contrast it
// must keep with the role drawn behind it. Resolving a role against a scheme picks a tone that
// honours these constraints and reads the palette there.
//
// The rules are plain data (function pointers and values, built by material_roles.cpp) so that
// a role can name the roles it depends on without owning them: a background is resolved on
// demand, recursively, and two roles bound by a tone delta resolve the pair together.

#include <cstdint>
#include <optional>
#include <string_view>

#include "dynamic_scheme.h"
#include "tonal_palette.h"

// Minimum contrast ratios for the four contrast levels: -1 (low), 0 (normal), 0.5 (medium),
// 1 (high). Between levels the ratio is interpolated linearly.
struct ContrastCurve {
    double low = 0.0;
    double normal = 0.0;
    double medium = 0.0;
    double high = 0.0;

    [[nodiscard]] double at(double contrastLevel) const;
};

// Which member of a tone-delta pair sits nearer the background's tone.
enum class TonePolarity { darker, lighter, nearer, farther };

struct DynamicColor;
using DynamicColorFn = DynamicColor (*)();

// Two roles whose tones must stay at least `delta` apart, e.g. a container and the accent drawn
// on the same surface. With `lighter`/`darker` polarity, roleA is the lighter/darker one; with
// `nearer`/`farther`, roleA is the one nearer to/farther from the background. stayTogether
// keeps both on the same side of the 50..59 tone band when one would fall in it.
struct ToneDeltaPair {
    DynamicColorFn roleA = nullptr;
    DynamicColorFn roleB = nullptr;
    double delta = 0.0;
    TonePolarity polarity = TonePolarity::nearer;
    bool stayTogether = false;
};

struct DynamicColor {
    using PaletteFn = const TonalPalette& (*)(const DynamicScheme&);
    using ToneFn = double (*)(const DynamicScheme&);
    using BackgroundFn = DynamicColor (*)(const DynamicScheme&);

    std::string_view name;
    PaletteFn palette = nullptr;
    // The tone this role wants before any contrast adjustment.
    ToneFn tone = nullptr;
    // Other roles are drawn on this one: its tone avoids the 50..59 band, where neither black
    // nor white text reaches good contrast.
    bool isBackground = false;
    // The role(s) behind this one, whose contrast `contrastCurve` guards. A role with a
    // background must have a contrast curve.
    BackgroundFn background = nullptr;
    BackgroundFn secondBackground = nullptr;
    std::optional<ContrastCurve> contrastCurve = std::nullopt;
    std::optional<ToneDeltaPair> toneDeltaPair = std::nullopt;

    // The tone this role resolves to in the scheme, after contrast and delta constraints.
    [[nodiscard]] double resolveTone(const DynamicScheme& scheme) const;
    [[nodiscard]] uint32_t argb(const DynamicScheme& scheme) const;
};

// The tone that reaches `ratio` against `backgroundTone`, on the side that reaches it best
// (lighter for backgrounds below tone 60).
[[nodiscard]] double foregroundTone(double backgroundTone, double ratio);
