#include "theme_definitions.h"

#include "color_scheme.h"

namespace {

// The top byte is alpha and must stay FF, since QColor::fromRgba() honours it: 0x00075E54 would be
// fully transparent. As this is the seed, a change here also shifts the computed roles.
constexpr QRgb kBrandGreen = 0xFF075E54;   // top bars, sign-in page, seed of the schemes
// Not part of the seed: changing it affects brightGreen, fab and, in the dark theme, focus and
// textAction.
constexpr QRgb kBrightGreen = 0xFF25D366;  // sign-in button, switches, radios, floating buttons
constexpr QRgb kTeal = 0xFF128C7E;         // secondary of the generated schemes

// Replaces the colour in place when the role exists, otherwise appends it. A second entry for a
// role would never be seen, because color() stops at the first match.
void set(ThemeDefinition& theme, const QString& role, QColor value) {
    for (auto& entry : theme.colors) {
        if (entry.first == role) {
            entry.second = value;
            return;
        }
    }
    theme.colors.append({role, value});
}

// The program's own colours, the same in every theme: the sign-in page, the sign-in button.
void addBrand(ThemeDefinition& theme) {
    set(theme, QStringLiteral("brand"), QColor::fromRgba(kBrandGreen));
    set(theme, QStringLiteral("brightGreen"), QColor::fromRgba(kBrightGreen));
}

// The schemes follow from constants alone: each is worked out once, when first asked for, as
// the generation costs a start-up a fraction of a millisecond each time.
const ColorScheme& brandScheme(bool dark) {
    if (dark) {
        static const ColorScheme scheme = tonalSpotScheme(kBrandGreen, true);
        return scheme;
    }
    static const ColorScheme scheme = tonalSpotScheme(kBrandGreen, false);
    return scheme;
}

ThemeDefinition generated(bool dark) {
    ThemeDefinition theme;
    theme.code = dark ? QStringLiteral("dark") : QStringLiteral("light");
    theme.dark = dark;
    for (const auto& [name, argb] : colorSchemeRoles(brandScheme(dark)))
        theme.colors.append({QString::fromStdString(name), QColor::fromRgba(argb)});
    set(theme, QStringLiteral("primary"), QColor::fromRgba(kBrandGreen));
    set(theme, QStringLiteral("secondary"), QColor::fromRgba(kTeal));

    set(theme, QStringLiteral("pageBackground"), QColor::fromRgba(dark ? 0xFF0B141A : 0xFFF5F5F3));
    set(theme, QStringLiteral("card"), QColor::fromRgba(dark ? 0xFF161722 : 0xFFFFFFFF));
    set(theme, QStringLiteral("appBar"), QColor::fromRgba(kBrandGreen));
    set(theme, QStringLiteral("onAppBar"), Qt::white);
    set(theme, QStringLiteral("fab"), QColor::fromRgba(kBrightGreen));
    set(theme, QStringLiteral("onFab"), Qt::white);
    set(theme, QStringLiteral("fieldFill"), QColor::fromRgba(dark ? 0xFF181924 : 0xFFFFFFFF));
    set(theme, QStringLiteral("fieldBorder"), Qt::transparent);
    set(theme, QStringLiteral("fieldFocusBorder"), Qt::transparent);
    set(theme, QStringLiteral("divider"), theme.color(QStringLiteral("outlineVariant")));
    // The brand's dark green would vanish on the dark theme's surfaces: the bright one shows.
    set(theme, QStringLiteral("focus"), dark ? QColor::fromRgba(kBrightGreen)
                                             : theme.color(QStringLiteral("primary")));
    // The text of text-only buttons ("Cancelar" in a dialog): the same reasoning.
    set(theme, QStringLiteral("textAction"), theme.color(QStringLiteral("focus")));
    theme.fieldRadius = 10;
    addBrand(theme);
    return theme;
}

}  // namespace

// A linear search with exact, case-sensitive matching. An unknown role gives an invalid QColor,
// not an error; isValid() tells the difference.
QColor ThemeDefinition::color(const QString& role) const {
    for (const auto& entry : colors)
        if (entry.first == role) return entry.second;
    return {};
}

ThemeDefinition lightTheme() { return generated(false); }

ThemeDefinition darkTheme() { return generated(true); }

ThemeDefinition highContrastTheme() {
    const QColor yellow = QColor::fromRgba(0xFFFFEB3B);
    const QColor cyan = QColor::fromRgba(0xFF00BCD4);
    const QColor black = Qt::black;
    const QColor white = Qt::white;

    ThemeDefinition theme;
    theme.code = QStringLiteral("hc");
    // Both dark and highContrast are true here, so testing dark alone does not tell this theme
    // from the dark one.
    theme.dark = true;
    theme.highContrast = true;
    // A fixed scheme. Roles it does not name follow from the ones it does, the way a colour
    // scheme fills its optional roles: containers as their base, surfaces as the surface.
    const QList<QPair<QString, QColor>> fixed = {
        {QStringLiteral("primary"), yellow},
        {QStringLiteral("onPrimary"), black},
        {QStringLiteral("primaryContainer"), yellow},
        {QStringLiteral("onPrimaryContainer"), black},
        {QStringLiteral("inversePrimary"), black},
        {QStringLiteral("secondary"), cyan},
        {QStringLiteral("onSecondary"), black},
        {QStringLiteral("secondaryContainer"), cyan},
        {QStringLiteral("onSecondaryContainer"), black},
        {QStringLiteral("tertiary"), cyan},
        {QStringLiteral("onTertiary"), black},
        {QStringLiteral("tertiaryContainer"), cyan},
        {QStringLiteral("onTertiaryContainer"), black},
        {QStringLiteral("error"), yellow},
        {QStringLiteral("onError"), black},
        {QStringLiteral("errorContainer"), yellow},
        {QStringLiteral("onErrorContainer"), black},
        {QStringLiteral("background"), QColor::fromRgba(0xFF121212)},
        {QStringLiteral("onBackground"), white},
        {QStringLiteral("surface"), black},
        {QStringLiteral("onSurface"), white},
        {QStringLiteral("surfaceVariant"), black},
        {QStringLiteral("onSurfaceVariant"), white},
        {QStringLiteral("surfaceDim"), black},
        {QStringLiteral("surfaceBright"), black},
        {QStringLiteral("surfaceContainerLowest"), black},
        {QStringLiteral("surfaceContainerLow"), black},
        {QStringLiteral("surfaceContainer"), black},
        {QStringLiteral("surfaceContainerHigh"), black},
        {QStringLiteral("surfaceContainerHighest"), black},
        {QStringLiteral("inverseSurface"), white},
        {QStringLiteral("inverseOnSurface"), black},
        {QStringLiteral("outline"), white},
        {QStringLiteral("outlineVariant"), white},
        {QStringLiteral("shadow"), black},
        {QStringLiteral("scrim"), black},
        {QStringLiteral("surfaceTint"), yellow},
        {QStringLiteral("pageBackground"), black},
        {QStringLiteral("card"), black},
        // App bars and floating buttons take the standard look of the scheme.
        {QStringLiteral("appBar"), black},
        {QStringLiteral("onAppBar"), white},
        {QStringLiteral("fab"), yellow},
        {QStringLiteral("onFab"), black},
        {QStringLiteral("fieldFill"), black},
        {QStringLiteral("fieldBorder"), white},
        {QStringLiteral("fieldFocusBorder"), yellow},
        {QStringLiteral("divider"), white},
        {QStringLiteral("focus"), yellow},
        {QStringLiteral("textAction"), yellow},
    };
    // Replaces the whole list, so addBrand() has to run afterwards or its entries would be lost.
    // The table has neither brand role, so both are appended.
    theme.colors = fixed;
    theme.fieldRadius = 8;
    theme.fieldBorderWidth = 2;
    // Wider than the unfocused border, so focus shows by thickness as well as by the change from
    // white to yellow.
    theme.fieldFocusBorderWidth = 3;
    addBrand(theme);
    return theme;
}

// Matching is exact: "HC" or an empty code gives the light theme.
ThemeDefinition themeForCode(const QString& code) {
    if (code == QLatin1String("hc")) return highContrastTheme();
    if (code == QLatin1String("dark")) return darkTheme();
    return lightTheme();
}
