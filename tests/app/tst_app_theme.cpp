// Theme choice by code, the fixed high-contrast values, and the animated change.

#include "app_theme.h"
#include "theme_definitions.h"

#include <QSignalSpy>
#include <QTest>

// The first cases inspect ThemeDefinition values on their own; the last two drive an AppTheme and
// check how it moves from one theme to another. A slot with a matching _data function runs once
// for each row of that function.
class TestAppTheme : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void codeChoosesTheme_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("theme");
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << "light" << "light" << false;
        QTest::newRow("dark") << "dark" << "dark" << true;
        QTest::newRow("high contrast") << "hc" << "hc" << true;
        // This row and the next two fix the fallback: a code that matches no theme draws light
        // instead of failing. Matching is case-sensitive, so "Dark" counts as unknown.
        QTest::newRow("unknown code draws light") << "sepia" << "light" << false;
        QTest::newRow("empty code draws light") << "" << "light" << false;
        QTest::newRow("case matters") << "Dark" << "light" << false;
    }
    void codeChoosesTheme() {
        QFETCH(QString, code);
        QFETCH(QString, theme);
        QFETCH(bool, dark);
        const ThemeDefinition chosen = themeForCode(code);
        // The code is compared as well as the flag because "dark" and "hc" both report dark as
        // true.
        QCOMPARE(chosen.code, theme);
        QCOMPARE(chosen.dark, dark);
    }

    void themesCarryTheirFixedColours_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QRgb>("argb");
        // Values are 0xAARRGGBB, and the leading FF makes each expected colour fully opaque.
        QTest::newRow("light primary given") << "light" << "primary" << QRgb(0xFF075E54);
        QTest::newRow("light secondary given") << "light" << "secondary" << QRgb(0xFF128C7E);
        QTest::newRow("light page") << "light" << "pageBackground" << QRgb(0xFFF5F5F3);
        QTest::newRow("light card") << "light" << "card" << QRgb(0xFFFFFFFF);
        QTest::newRow("light field") << "light" << "fieldFill" << QRgb(0xFFFFFFFF);
        QTest::newRow("light generated role kept") << "light" << "onPrimary" << QRgb(0xFFFFFFFF);
        QTest::newRow("light surface generated") << "light" << "surface" << QRgb(0xFFF4FBF8);
        // Light and dark share this primary, but the colour drawn on it differs: FFFFFFFF in
        // light, FF003731 in dark.
        QTest::newRow("dark primary given") << "dark" << "primary" << QRgb(0xFF075E54);
        QTest::newRow("dark page") << "dark" << "pageBackground" << QRgb(0xFF0B141A);
        QTest::newRow("dark card") << "dark" << "card" << QRgb(0xFF161722);
        QTest::newRow("dark field") << "dark" << "fieldFill" << QRgb(0xFF181924);
        QTest::newRow("dark generated on-primary") << "dark" << "onPrimary" << QRgb(0xFF003731);
        QTest::newRow("app bar") << "dark" << "appBar" << QRgb(0xFF075E54);
        QTest::newRow("fab") << "light" << "fab" << QRgb(0xFF25D366);
        // In high contrast one value, FFFFEB3B, serves primary, error, focus, textAction and
        // fieldFocusBorder. Changing it touches five rows here and the check in
        // applyingWithoutAnimationIsImmediate().
        QTest::newRow("hc primary") << "hc" << "primary" << QRgb(0xFFFFEB3B);
        QTest::newRow("hc on-primary") << "hc" << "onPrimary" << QRgb(0xFF000000);
        QTest::newRow("hc secondary") << "hc" << "secondary" << QRgb(0xFF00BCD4);
        QTest::newRow("hc error") << "hc" << "error" << QRgb(0xFFFFEB3B);
        QTest::newRow("hc surface") << "hc" << "surface" << QRgb(0xFF000000);
        QTest::newRow("hc on-surface") << "hc" << "onSurface" << QRgb(0xFFFFFFFF);
        // "background" and "pageBackground" are separate roles: in high contrast the first is
        // FF121212 and the second pure black.
        QTest::newRow("hc background") << "hc" << "background" << QRgb(0xFF121212);
        QTest::newRow("hc page") << "hc" << "pageBackground" << QRgb(0xFF000000);
        QTest::newRow("hc divider") << "hc" << "divider" << QRgb(0xFFFFFFFF);
        QTest::newRow("hc focus") << "hc" << "focus" << QRgb(0xFFFFEB3B);
        // Dark takes focus and text buttons from the brighter FF25D366, the value of the light
        // fab, whereas light uses its own primary for both.
        QTest::newRow("dark focus") << "dark" << "focus" << QRgb(0xFF25D366);
        QTest::newRow("light focus") << "light" << "focus" << QRgb(0xFF075E54);
        QTest::newRow("dark text button") << "dark" << "textAction" << QRgb(0xFF25D366);
        QTest::newRow("light text button") << "light" << "textAction" << QRgb(0xFF075E54);
        QTest::newRow("hc text button") << "hc" << "textAction" << QRgb(0xFFFFEB3B);
        QTest::newRow("hc field border") << "hc" << "fieldBorder" << QRgb(0xFFFFFFFF);
        QTest::newRow("hc focused field border") << "hc" << "fieldFocusBorder" << QRgb(0xFFFFEB3B);
    }
    void themesCarryTheirFixedColours() {
        QFETCH(QString, code);
        QFETCH(QString, role);
        QFETCH(QRgb, argb);
        const QColor color = themeForCode(code).color(role);
        // Validity comes first because an invalid QColor has the RGB value (0, 0, 0) and could
        // pass for a role that is meant to be black, such as the high-contrast surface. The
        // message names the role that failed.
        QVERIFY2(color.isValid(), qPrintable(role));
        QCOMPARE(color.rgba(), argb);
    }

    void fieldShapes() {
        QCOMPARE(lightTheme().fieldRadius, 10.0);
        QCOMPARE(lightTheme().fieldBorderWidth, 0.0);
        QCOMPARE(darkTheme().fieldRadius, 10.0);
        // Light fields have no resting border. High contrast draws one of 2.0 that grows to 3.0 on
        // focus, so focus shows by width as well as by colour.
        const ThemeDefinition hc = highContrastTheme();
        QCOMPARE(hc.fieldRadius, 8.0);
        QCOMPARE(hc.fieldBorderWidth, 2.0);
        QCOMPARE(hc.fieldFocusBorderWidth, 3.0);
    }

    void everyThemeNamesTheSameRoles() {
        // Sorting makes the order in which a theme lists its roles irrelevant, so the comparison
        // fails only when the names themselves differ. Light is the reference for the other two,
        // which means a role added to one theme has to be added to all three.
        auto names = [](const ThemeDefinition& theme) {
            QStringList list;
            for (const auto& entry : theme.colors) list << entry.first;
            list.sort();
            return list;
        };
        QCOMPARE(names(highContrastTheme()), names(lightTheme()));
        QCOMPARE(names(darkTheme()), names(lightTheme()));
    }

    void startsDarkAndAnimatesOverTwoHundredMs() {
        AppTheme theme(nullptr);
        QCOMPARE(theme.code(), QStringLiteral("dark"));
        QCOMPARE(theme.color(QStringLiteral("pageBackground")).rgba(),
                 QRgb(0xFF0B141A));

        // The spy records only what is emitted after its construction, so it has to exist before
        // apply().
        QSignalSpy changed(&theme, &AppTheme::changed);
        theme.apply(QStringLiteral("light"));
        // No event loop has run since apply(), so the signal must have been emitted inside the
        // call. The code already names the new theme here, while the colours still lag behind.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(theme.code(), QStringLiteral("light"));
        QVERIFY(theme.animating());
        // The colours on screen have not jumped yet: they move over the transition.
        QCOMPARE(theme.color(QStringLiteral("pageBackground")).rgba(),
                 QRgb(0xFF0B141A));
        // The macro processes events while it waits, which lets the transition advance. The 2000
        // ms are a ceiling, not the expected duration: the wait ends once animating() is seen to
        // be false.
        QTRY_VERIFY_WITH_TIMEOUT(!theme.animating(), 2000);
        QCOMPARE(theme.color(QStringLiteral("pageBackground")).rgba(),
                 QRgb(0xFFF5F5F3));
    }

    void applyingWithoutAnimationIsImmediate() {
        AppTheme theme(nullptr);
        // Passing false skips the transition. Nothing processes events between this call and the
        // checks, so the final colours must be in place when it returns.
        theme.apply(QStringLiteral("hc"), false);
        QVERIFY(!theme.animating());
        QCOMPARE(theme.color(QStringLiteral("primary")).rgba(),
                 QRgb(0xFFFFEB3B));
        QVERIFY(theme.highContrast());
    }
};

// The Q_OBJECT class is defined in this .cpp, so the moc output is included after it; without that
// include the meta-object code would be missing at link time.
QTEST_MAIN(TestAppTheme)
#include "tst_app_theme.moc"
