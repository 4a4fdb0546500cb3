/*
 * Tests contrast before darkness, so an appearance with both flags gives "hc".
 */
#include "system_theme.h"

QString themeCodeFor(SystemAppearance appearance) {
    if (appearance.highContrast) return QStringLiteral("hc");
    if (appearance.dark) return QStringLiteral("dark");
    return QStringLiteral("light");
}
