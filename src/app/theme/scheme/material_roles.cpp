/*
 * Builds the rules for the colour roles: the palette each reads, its preferred dark and light
 * tones, and the background and contrast that may move them. The functions only return
 * DynamicColor values; tones are worked out later, when resolveTone calls the stored pointers with
 * a scheme. Roles refer to each other by function address, so an accent and its container can both
 * name the same pair without endless recursion while being built. Background chains end at the
 * surface roles and inverse_surface, which have none.
 */
#include "material_roles.h"

namespace {

using Scheme = DynamicScheme;

// These accessors exist to have an address that fits PaletteFn. The reference points into the
// scheme passed in and is valid only as long as that scheme.
const TonalPalette& primaryPalette(const Scheme& s) {
    return s.primaryPalette;
}
const TonalPalette& secondaryPalette(const Scheme& s) {
    return s.secondaryPalette;
}
const TonalPalette& tertiaryPalette(const Scheme& s) {
    return s.tertiaryPalette;
}
const TonalPalette& neutralPalette(const Scheme& s) {
    return s.neutralPalette;
}
const TonalPalette& neutralVariantPalette(const Scheme& s) {
    return s.neutralVariantPalette;
}
const TonalPalette& errorPalette(const Scheme& s) {
    return s.errorPalette;
}

// The surface farthest in tone from the content drawn on surfaces: accents and text must keep
// their contrast against every surface container, and this one is the hardest.
DynamicColor highestSurface(const Scheme& s) {
    // At standard contrast this is tone 24 in dark schemes, where content is light, and tone 87 in
    // light ones, where content is dark.
    return s.isDark ? MaterialRoles::surfaceBright() : MaterialRoles::surfaceDim();
}

// A fixed tone for dark and one for light schemes. Tone rules are plain function pointers (no
// captures), so the constants are template arguments.
template <int kDarkTone, int kLightTone>
double toneByBrightness(const Scheme& s) {
    return s.isDark ? kDarkTone : kLightTone;
}

// A surface role: neutral palette, no contrast constraint of its own.
DynamicColor surfaceRole(std::string_view name, DynamicColor::ToneFn tone) {
    // With no background, resolveTone returns the tone untouched, so isBackground does not shift
    // it out of the 50..59 band; the tones given must avoid that band themselves.
    return DynamicColor{
        .name = name, .palette = neutralPalette, .tone = tone, .isBackground = true};
}

// Ratios at contrast levels -1, 0, 0.5 and 1. A ratio of 1 is met by any tone, so at standard
// contrast a container is never moved for contrast.
constexpr ContrastCurve kContainerContrast{1.0, 1.0, 3.0, 4.5};
constexpr ContrastCurve kAccentContrast{3.0, 4.5, 7.0, 7.0};
// At level 0.25 this asks for 9, half-way between 7 and 11. Only black against white reaches 21;
// otherwise foregroundTone settles for white or black.
constexpr ContrastCurve kTextContrast{4.5, 7.0, 11.0, 21.0};
constexpr ContrastCurve kOnContainerContrast{3.0, 4.5, 7.0, 11.0};

// An accent (primary, secondary, ...) and its container are bound to stay 10 tones apart, the
// container nearer the surface.
DynamicColor accentRole(std::string_view name, DynamicColor::PaletteFn palette,
                        DynamicColor::ToneFn tone, DynamicColorFn container,
                        DynamicColorFn accent) {
    // Having both a background and a pair sends resolveTone to resolvePairTone, which reads the
    // contrast curve of both members, so neither may lack one. It also tells the members apart by
    // name, so `name` must match what the role's own function returns. In a standard dark scheme
    // accent 80 and container 30 are already 50 apart and stay put.
    return DynamicColor{
        .name = name,
        .palette = palette,
        .tone = tone,
        .isBackground = true,
        .background = highestSurface,
        .contrastCurve = kAccentContrast,
        .toneDeltaPair = ToneDeltaPair{container, accent, 10.0, TonePolarity::nearer, false},
    };
}

DynamicColor containerRole(std::string_view name, DynamicColor::PaletteFn palette,
                           DynamicColorFn container, DynamicColorFn accent) {
    // Starting from accentRole gives the container the same pair, in the same order, as its
    // accent. Each is resolved separately, and they agree on the two tones only because the pair
    // is identical.
    DynamicColor role = accentRole(name, palette, toneByBrightness<30, 90>, container, accent);
    role.contrastCurve = kContainerContrast;
    return role;
}

DynamicColor onRole(std::string_view name, DynamicColor::PaletteFn palette,
                    DynamicColor::ToneFn tone, DynamicColor::BackgroundFn background,
                    ContrastCurve curve) {
    // isBackground stays false, so these tones may land in the 50..59 band.
    return DynamicColor{
        .name = name,
        .palette = palette,
        .tone = tone,
        .background = background,
        .contrastCurve = curve,
    };
}

// Adapts a role function, which takes no arguments, to BackgroundFn, which takes a scheme. The
// role is a template argument because a function pointer cannot carry a capture.
template <DynamicColorFn kRole>
DynamicColor roleBehind(const Scheme&) {
    return kRole();
}

}  // namespace

DynamicColor MaterialRoles::background() {
    return surfaceRole("background", toneByBrightness<6, 98>);
}

DynamicColor MaterialRoles::onBackground() {
    return onRole("on_background", neutralPalette, toneByBrightness<90, 10>, roleBehind<background>,
                  ContrastCurve{3.0, 3.0, 4.5, 7.0});
}

DynamicColor MaterialRoles::surface() {
    return surfaceRole("surface", toneByBrightness<6, 98>);
}

DynamicColor MaterialRoles::surfaceDim() {
    return surfaceRole("surface_dim", [](const Scheme& s) {
        // ContrastCurve serves here to interpolate tones, not ratios: at level 0.25 the light tone
        // is half-way between 87 and 80, so 83.5. The lambda must stay capture-free to convert to
        // ToneFn.
        return s.isDark ? 6.0 : ContrastCurve{87.0, 87.0, 80.0, 75.0}.at(s.contrastLevel);
    });
}

DynamicColor MaterialRoles::surfaceBright() {
    return surfaceRole("surface_bright", [](const Scheme& s) {
        // Only the dark tone rises with contrast; in light schemes this equals surface at 98.
        return s.isDark ? ContrastCurve{24.0, 24.0, 29.0, 34.0}.at(s.contrastLevel) : 98.0;
    });
}

DynamicColor MaterialRoles::surfaceContainerLowest() {
    return surfaceRole("surface_container_lowest", [](const Scheme& s) {
        return s.isDark ? ContrastCurve{4.0, 4.0, 2.0, 0.0}.at(s.contrastLevel) : 100.0;
    });
}

// The five containers form a ladder. At standard contrast the tones are 4, 10, 12, 17, 22 in dark
// schemes and 100, 96, 94, 92, 90 in light ones.
DynamicColor MaterialRoles::surfaceContainerLow() {
    return surfaceRole("surface_container_low", [](const Scheme& s) {
        return s.isDark ? ContrastCurve{10.0, 10.0, 11.0, 12.0}.at(s.contrastLevel)
                        : ContrastCurve{96.0, 96.0, 96.0, 95.0}.at(s.contrastLevel);
    });
}

DynamicColor MaterialRoles::surfaceContainer() {
    return surfaceRole("surface_container", [](const Scheme& s) {
        return s.isDark ? ContrastCurve{12.0, 12.0, 16.0, 20.0}.at(s.contrastLevel)
                        : ContrastCurve{94.0, 94.0, 92.0, 90.0}.at(s.contrastLevel);
    });
}

DynamicColor MaterialRoles::surfaceContainerHigh() {
    return surfaceRole("surface_container_high", [](const Scheme& s) {
        return s.isDark ? ContrastCurve{17.0, 17.0, 21.0, 25.0}.at(s.contrastLevel)
                        : ContrastCurve{92.0, 92.0, 88.0, 85.0}.at(s.contrastLevel);
    });
}

// Must stay below surfaceBright in dark schemes and above surfaceDim in light ones at every level
// (22 against 24, 90 against 87 at standard), because highestSurface stands in for all containers
// when contrast is checked.
DynamicColor MaterialRoles::surfaceContainerHighest() {
    return surfaceRole("surface_container_highest", [](const Scheme& s) {
        return s.isDark ? ContrastCurve{22.0, 22.0, 26.0, 30.0}.at(s.contrastLevel)
                        : ContrastCurve{90.0, 90.0, 84.0, 80.0}.at(s.contrastLevel);
    });
}

// Checked against highestSurface rather than surface, so one text colour serves every container.
DynamicColor MaterialRoles::onSurface() {
    return onRole("on_surface", neutralPalette, toneByBrightness<90, 10>, highestSurface,
                  kTextContrast);
}

DynamicColor MaterialRoles::surfaceVariant() {
    DynamicColor role = surfaceRole("surface_variant", toneByBrightness<30, 90>);
    // surfaceRole sets the plain neutral palette; this swaps in the slightly more chromatic one.
    role.palette = neutralVariantPalette;
    return role;
}

DynamicColor MaterialRoles::onSurfaceVariant() {
    return onRole("on_surface_variant", neutralVariantPalette, toneByBrightness<80, 30>,
                  highestSurface, kOnContainerContrast);
}

DynamicColor MaterialRoles::inverseSurface() {
    // With neither background nor curve, the tone is the same at every contrast level.
    return DynamicColor{
        .name = "inverse_surface", .palette = neutralPalette, .tone = toneByBrightness<90, 20>};
}

DynamicColor MaterialRoles::inverseOnSurface() {
    return onRole("inverse_on_surface", neutralPalette, toneByBrightness<20, 95>,
                  roleBehind<inverseSurface>, kTextContrast);
}

DynamicColor MaterialRoles::outline() {
    // The light tone 50 reaches about 3.2 against surfaceDim's 87, just over the 3 required, so it
    // is kept.
    return onRole("outline", neutralVariantPalette, toneByBrightness<60, 50>, highestSurface,
                  ContrastCurve{1.5, 3.0, 4.5, 7.0});
}

DynamicColor MaterialRoles::outlineVariant() {
    // The ratio of 1 leaves 30 and 80 alone at standard contrast; from there up the curve can push
    // the line away from the surface.
    return onRole("outline_variant", neutralVariantPalette, toneByBrightness<30, 80>,
                  highestSurface, ContrastCurve{1.0, 1.0, 3.0, 4.5});
}

DynamicColor MaterialRoles::shadow() {
    // Tone 0 is black whatever the palette's hue.
    return DynamicColor{
        .name = "shadow", .palette = neutralPalette, .tone = toneByBrightness<0, 0>};
}

DynamicColor MaterialRoles::scrim() {
    return DynamicColor{.name = "scrim", .palette = neutralPalette, .tone = toneByBrightness<0, 0>};
}

DynamicColor MaterialRoles::surfaceTint() {
    // Prefers the same tones as primary but has no contrast or pair rule, so the two can part when
    // primary is moved.
    return DynamicColor{.name = "surface_tint",
                        .palette = primaryPalette,
                        .tone = toneByBrightness<80, 40>,
                        .isBackground = true};
}

DynamicColor MaterialRoles::primary() {
    // The container comes first, matching containerRole; the pair's `nearer` polarity applies to
    // that first role.
    return accentRole("primary", primaryPalette, toneByBrightness<80, 40>, primaryContainer,
                      primary);
}

DynamicColor MaterialRoles::onPrimary() {
    // In light schemes white on tone 40 reaches only about 6.5 of the 7 asked for. Black would do
    // worse, so foregroundTone still answers 100.
    return onRole("on_primary", primaryPalette, toneByBrightness<20, 100>, roleBehind<primary>,
                  kTextContrast);
}

DynamicColor MaterialRoles::primaryContainer() {
    return containerRole("primary_container", primaryPalette, primaryContainer, primary);
}

DynamicColor MaterialRoles::onPrimaryContainer() {
    // Against container tones 30 and 90 these give about 7.2 either way, above the 4.5 asked for
    // at standard contrast.
    return onRole("on_primary_container", primaryPalette, toneByBrightness<90, 30>,
                  roleBehind<primaryContainer>, kOnContainerContrast);
}

DynamicColor MaterialRoles::inversePrimary() {
    // Drawn on inverse_surface, which is light in dark schemes and dark in light ones, so the
    // tones are those of primary swapped.
    return onRole("inverse_primary", primaryPalette, toneByBrightness<40, 80>,
                  roleBehind<inverseSurface>, kAccentContrast);
}

DynamicColor MaterialRoles::secondary() {
    // Same tones and constraints as primary; only the palette's lower chroma sets it apart.
    return accentRole("secondary", secondaryPalette, toneByBrightness<80, 40>, secondaryContainer,
                      secondary);
}

DynamicColor MaterialRoles::onSecondary() {
    return onRole("on_secondary", secondaryPalette, toneByBrightness<20, 100>,
                  roleBehind<secondary>, kTextContrast);
}

DynamicColor MaterialRoles::secondaryContainer() {
    return containerRole("secondary_container", secondaryPalette, secondaryContainer, secondary);
}

DynamicColor MaterialRoles::onSecondaryContainer() {
    return onRole("on_secondary_container", secondaryPalette, toneByBrightness<90, 30>,
                  roleBehind<secondaryContainer>, kOnContainerContrast);
}

DynamicColor MaterialRoles::tertiary() {
    // The palette's hue is 60 degrees on from the seed's, while the tones follow the other
    // accents.
    return accentRole("tertiary", tertiaryPalette, toneByBrightness<80, 40>, tertiaryContainer,
                      tertiary);
}

DynamicColor MaterialRoles::onTertiary() {
    return onRole("on_tertiary", tertiaryPalette, toneByBrightness<20, 100>, roleBehind<tertiary>,
                  kTextContrast);
}

DynamicColor MaterialRoles::tertiaryContainer() {
    return containerRole("tertiary_container", tertiaryPalette, tertiaryContainer, tertiary);
}

DynamicColor MaterialRoles::onTertiaryContainer() {
    return onRole("on_tertiary_container", tertiaryPalette, toneByBrightness<90, 30>,
                  roleBehind<tertiaryContainer>, kOnContainerContrast);
}

DynamicColor MaterialRoles::error() {
    // The palette is fixed, so at a given brightness and contrast level the error colours are the
    // same for every seed.
    return accentRole("error", errorPalette, toneByBrightness<80, 40>, errorContainer, error);
}

DynamicColor MaterialRoles::onError() {
    return onRole("on_error", errorPalette, toneByBrightness<20, 100>, roleBehind<error>,
                  kTextContrast);
}

DynamicColor MaterialRoles::errorContainer() {
    return containerRole("error_container", errorPalette, errorContainer, error);
}

DynamicColor MaterialRoles::onErrorContainer() {
    // Resolving this first resolves error_container, which in turn resolves its pair with error
    // against the highest surface.
    return onRole("on_error_container", errorPalette, toneByBrightness<90, 30>,
                  roleBehind<errorContainer>, kOnContainerContrast);
}
