/*
 * Turns one seed colour into a full set of Material colour roles, and lists such a set by name.
 * Both functions walk kRoles, the single table that ties a role's name to its field and its rule,
 * so they agree on which roles exist and in what order. tonalSpotScheme() fills the fields through
 * the rules; colorSchemeRoles() reads them back without computing a colour. The compile-time
 * checks keep the table and the struct from drifting apart.
 */
#include "color_scheme.h"

#include <array>
#include <string_view>

#include "dynamic_scheme.h"
#include "material_roles.h"

namespace {

// One row of the table. The pointer to member lets a loop write or read the role's field in
// whichever ColorScheme it is applied to, and the rule is a function that is called to obtain the
// role's colour definition, not the colour itself.
struct RoleEntry {
    std::string_view name;
    uint32_t ColorScheme::*field;
    DynamicColorFn rule;
};

// "background"/"onBackground" are the surface tones and "surfaceVariant" the neutral-variant
// container tone, as the Material roles define them.
constexpr std::array<RoleEntry, 37> kRoles = {{
    {"primary", &ColorScheme::primary, MaterialRoles::primary},
    {"onPrimary", &ColorScheme::onPrimary, MaterialRoles::onPrimary},
    {"primaryContainer", &ColorScheme::primaryContainer, MaterialRoles::primaryContainer},
    {"onPrimaryContainer", &ColorScheme::onPrimaryContainer, MaterialRoles::onPrimaryContainer},
    {"inversePrimary", &ColorScheme::inversePrimary, MaterialRoles::inversePrimary},
    {"secondary", &ColorScheme::secondary, MaterialRoles::secondary},
    {"onSecondary", &ColorScheme::onSecondary, MaterialRoles::onSecondary},
    {"secondaryContainer", &ColorScheme::secondaryContainer, MaterialRoles::secondaryContainer},
    {"onSecondaryContainer", &ColorScheme::onSecondaryContainer,
     MaterialRoles::onSecondaryContainer},
    {"tertiary", &ColorScheme::tertiary, MaterialRoles::tertiary},
    {"onTertiary", &ColorScheme::onTertiary, MaterialRoles::onTertiary},
    {"tertiaryContainer", &ColorScheme::tertiaryContainer, MaterialRoles::tertiaryContainer},
    {"onTertiaryContainer", &ColorScheme::onTertiaryContainer, MaterialRoles::onTertiaryContainer},
    {"error", &ColorScheme::error, MaterialRoles::error},
    {"onError", &ColorScheme::onError, MaterialRoles::onError},
    {"errorContainer", &ColorScheme::errorContainer, MaterialRoles::errorContainer},
    {"onErrorContainer", &ColorScheme::onErrorContainer, MaterialRoles::onErrorContainer},
    {"background", &ColorScheme::background, MaterialRoles::background},
    {"onBackground", &ColorScheme::onBackground, MaterialRoles::onBackground},
    {"surface", &ColorScheme::surface, MaterialRoles::surface},
    {"onSurface", &ColorScheme::onSurface, MaterialRoles::onSurface},
    {"surfaceVariant", &ColorScheme::surfaceVariant, MaterialRoles::surfaceVariant},
    {"onSurfaceVariant", &ColorScheme::onSurfaceVariant, MaterialRoles::onSurfaceVariant},
    {"surfaceDim", &ColorScheme::surfaceDim, MaterialRoles::surfaceDim},
    {"surfaceBright", &ColorScheme::surfaceBright, MaterialRoles::surfaceBright},
    {"surfaceContainerLowest", &ColorScheme::surfaceContainerLowest,
     MaterialRoles::surfaceContainerLowest},
    {"surfaceContainerLow", &ColorScheme::surfaceContainerLow, MaterialRoles::surfaceContainerLow},
    {"surfaceContainer", &ColorScheme::surfaceContainer, MaterialRoles::surfaceContainer},
    {"surfaceContainerHigh", &ColorScheme::surfaceContainerHigh,
     MaterialRoles::surfaceContainerHigh},
    {"surfaceContainerHighest", &ColorScheme::surfaceContainerHighest,
     MaterialRoles::surfaceContainerHighest},
    {"inverseSurface", &ColorScheme::inverseSurface, MaterialRoles::inverseSurface},
    {"inverseOnSurface", &ColorScheme::inverseOnSurface, MaterialRoles::inverseOnSurface},
    {"outline", &ColorScheme::outline, MaterialRoles::outline},
    {"outlineVariant", &ColorScheme::outlineVariant, MaterialRoles::outlineVariant},
    {"shadow", &ColorScheme::shadow, MaterialRoles::shadow},
    {"scrim", &ColorScheme::scrim, MaterialRoles::scrim},
    {"surfaceTint", &ColorScheme::surfaceTint, MaterialRoles::surfaceTint},
}};

// Every field of ColorScheme has exactly one row above.
constexpr bool eachFieldOnce() {
    // Compares each row with the rows after it, 666 pairs for 37 rows, and fails on a shared field
    // or a shared name. A row copied without changing both therefore stops the build.
    for (size_t i = 0; i < kRoles.size(); ++i) {
        for (size_t j = i + 1; j < kRoles.size(); ++j) {
            if (kRoles[i].field == kRoles[j].field || kRoles[i].name == kRoles[j].name) {
                return false;
            }
        }
    }
    return true;
}
// 37 fields of 4 bytes make 148 bytes. As the next check proves the 37 fields distinct, they fill
// the struct, and a colour added to ColorScheme without a row here does not compile.
static_assert(sizeof(ColorScheme) == kRoles.size() * sizeof(uint32_t));
static_assert(eachFieldOnce());

}  // namespace

ColorScheme tonalSpotScheme(uint32_t seedArgb, bool dark) {
    // The seed is converted once and the roles are all resolved against this one scheme, so they
    // share its palettes and its dark or light setting.
    const DynamicScheme scheme = tonalSpotDynamicScheme(Hct::fromArgb(seedArgb), dark);
    ColorScheme out;
    for (const RoleEntry& role : kRoles) {
        // The member pointer is read from the row first and then applied to out. Since the table
        // covers the whole struct, no field keeps its initial value unset by a rule.
        out.*role.field = role.rule().argb(scheme);
    }
    return out;
}

std::vector<std::pair<std::string, uint32_t>> colorSchemeRoles(const ColorScheme& scheme) {
    std::vector<std::pair<std::string, uint32_t>> out;
    out.reserve(kRoles.size());
    // The result follows the table's order, from "primary" to "surfaceTint", and holds copies, so
    // it stays valid after the scheme is gone.
    for (const RoleEntry& role : kRoles) {
        out.emplace_back(std::string(role.name), scheme.*role.field);
    }
    return out;
}
