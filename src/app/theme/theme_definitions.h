#pragma once
// The three themes of the program as plain data: every colour role a view may use, by name, and
// the few measures that differ between them (text-field corners and border lines).

#include <QColor>
#include <QList>
#include <QPair>
#include <QString>

struct ThemeDefinition {
    QString code;  // "light", "dark" or "hc"
    bool dark = false;
    bool highContrast = false;
    QList<QPair<QString, QColor>> colors;
    qreal fieldRadius = 10;
    qreal fieldBorderWidth = 0;       // enabled, not focused
    qreal fieldFocusBorderWidth = 0;  // focused

    [[nodiscard]] QColor color(const QString& role) const;
};

ThemeDefinition lightTheme();
ThemeDefinition darkTheme();
ThemeDefinition highContrastTheme();
// "hc" → high contrast, "dark" → dark, anything else → light.
ThemeDefinition themeForCode(const QString& code);
