// The colour-scheme generator: the whole tonal-spot scheme of the brand seed against reference
// values, the CAM16/HCT conversions underneath it against published values, and the tone rules
// of the dynamic-colour engine that the standard scheme alone never reaches.

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QTest>

#include <cmath>

#include "cam16.h"
#include "color_math.h"
#include "color_scheme.h"
#include "contrast.h"
#include "dynamic_color.h"
#include "dynamic_scheme.h"
#include "hct.h"
#include "hct_solver.h"
#include "tonal_palette.h"

namespace {

// The reference file's name carries these same six digits, and its values hold for this seed
// alone, so a new seed needs a new reference file too.
constexpr uint32_t kSeed = 0xFF075E54;

// Masks off the alpha byte and pads to six digits, so 0xFF0000EF becomes "#0000EF". Comparisons
// made through this text say nothing about alpha, which has to be checked separately.
QString hex(uint32_t argb) {
    return QStringLiteral("#%1").arg(argb & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

// KOVALINTH_TEST_DATA must expand to a string literal, because it is joined to the file name at
// compile time. A file that can't be opened and content that isn't a JSON object both yield an
// empty object, so callers test for emptiness before using the result.
QJsonObject loadReference() {
    QFile file(QStringLiteral(KOVALINTH_TEST_DATA "/tonal-spot-075E54.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Hand-built roles for the engine tests. Tone rules are plain function pointers, so each row
// sets these before resolving.
double gBackgroundTone = 0.0;
double gContainerTone = 0.0;
double gAccentTone = 0.0;
bool gStayTogether = false;
// A required ratio of 1 is met by any two tones, so with this curve contrast never forces a move.
ContrastCurve gCurve{1.0, 1.0, 1.0, 1.0};

// Returns a reference into the scheme, which therefore has to outlive its use.
const TonalPalette& primaryOf(const DynamicScheme& s) {
    return s.primaryPalette;
}

// Has no background, curve or pair of its own, so the chain of roles ends here, and its tone is
// whatever gBackgroundTone holds when the role is resolved.
DynamicColor testBackground(const DynamicScheme&) {
    return DynamicColor{.name = "bg",
                        .palette = primaryOf,
                        .tone = [](const DynamicScheme&) { return gBackgroundTone; },
                        .isBackground = true};
}

// Declared ahead because pairRole names both functions while both are defined through pairRole.
// The pair stores the functions rather than finished roles, so a role can belong to a pair that
// includes itself.
DynamicColor testContainer();
DynamicColor testAccent();

// Both halves carry the same pair: container first, accent second, 10 tones apart, with the
// container nearer the background. gCurve and gStayTogether are copied when the role is built,
// whereas the tone functions read their globals on resolving, so a test must set all of them
// before it calls testContainer() or testAccent().
DynamicColor pairRole(std::string_view name, DynamicColor::ToneFn tone) {
    return DynamicColor{
        .name = name,
        .palette = primaryOf,
        .tone = tone,
        .isBackground = true,
        .background = testBackground,
        .contrastCurve = gCurve,
        .toneDeltaPair =
            ToneDeltaPair{testContainer, testAccent, 10.0, TonePolarity::nearer, gStayTogether},
    };
}

DynamicColor testContainer() {
    return pairRole("container", [](const DynamicScheme&) { return gContainerTone; });
}

DynamicColor testAccent() {
    return pairRole("accent", [](const DynamicScheme&) { return gAccentTone; });
}

}  // namespace

// Qt Test finds the tests through the private slots, and a slot ending in _data fills the table
// for the slot of the same name. The class is declared in a .cpp file, so the .moc include at the
// end is needed for its meta-object code.
class TestColorScheme : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void matchesReferenceScheme_data();
    void matchesReferenceScheme();
    void listsExactlyTheReferenceRoles();
    void ignoresSeedAlpha();
    void textKeepsContrastForAnySeed_data();
    void textKeepsContrastForAnySeed();

    void cam16OfKnownColours_data();
    void cam16OfKnownColours();
    void tonalPaletteOfBlue_data();
    void tonalPaletteOfBlue();
    void solverRecoversEveryColour();
    void solverHandlesOutOfRangeInput();

    void tonePairKeepsDeltaAndLeavesMidBand_data();
    void tonePairKeepsDeltaAndLeavesMidBand();
    void foregroundIsAdjustedToReachContrast();
};

// Makes one row per brightness and role, named like "dark/primary", so a wrong colour is reported
// by its role. The file holds a "light" and a "dark" object, each mapping role names to colour
// strings.
void TestColorScheme::matchesReferenceScheme_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("expected");

    const QJsonObject reference = loadReference();
    // Without this check a missing file would give a table with no rows instead of a clear
    // message.
    QVERIFY2(!reference.isEmpty(), "reference scheme file missing or unreadable");
    for (const bool dark : {false, true}) {
        const QString brightness = dark ? QStringLiteral("dark") : QStringLiteral("light");
        const QJsonObject roles = reference.value(brightness).toObject();
        QVERIFY(!roles.isEmpty());
        for (auto it = roles.begin(); it != roles.end(); ++it) {
            // The expected text is upper-cased to match hex(), so letter case in the reference
            // file doesn't matter.
            QTest::addRow("%s/%s", qPrintable(brightness), qPrintable(it.key()))
                << dark << it.key() << it.value().toString().toUpper();
        }
    }
}

// Rebuilds the scheme for each row and searches the role list by name. The first match decides the
// row, and a role that is in the reference but not in the list falls through to QFAIL.
void TestColorScheme::matchesReferenceScheme() {
    QFETCH(bool, dark);
    QFETCH(QString, role);
    QFETCH(QString, expected);

    for (const auto& [name, argb] : colorSchemeRoles(tonalSpotScheme(kSeed, dark))) {
        if (QString::fromStdString(name) == role) {
            // Checked on its own because hex() drops the alpha byte.
            QCOMPARE(argb >> 24, 0xFFu);
            QCOMPARE(hex(argb), expected);
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no role named ") + role));
}

// Covers the opposite direction to matchesReferenceScheme: a generated role that the reference
// lacks fails here. Only the light scheme's names are compared.
void TestColorScheme::listsExactlyTheReferenceRoles() {
    const QJsonObject reference = loadReference().value(QStringLiteral("light")).toObject();
    QVERIFY(!reference.isEmpty());
    QSet<QString> expected;
    for (const QString& key : reference.keys()) expected.insert(key);

    QSet<QString> listed;
    for (const auto& [name, argb] : colorSchemeRoles(tonalSpotScheme(kSeed, false))) {
        // A set would silently swallow a repeated name, so duplicates are caught before the
        // insert.
        QVERIFY2(!listed.contains(QString::fromStdString(name)), name.c_str());
        listed.insert(QString::fromStdString(name));
    }
    QCOMPARE(listed, expected);
}

void TestColorScheme::ignoresSeedAlpha() {
    for (const bool dark : {false, true}) {
        // Compares whole schemes, one from 0x00075E54 and one from 0xFF075E54, so an alpha that
        // leaked into any compared role would show.
        QVERIFY(tonalSpotScheme(kSeed & 0x00FFFFFF, dark) == tonalSpotScheme(kSeed, dark));
    }
}

void TestColorScheme::textKeepsContrastForAnySeed_data() {
    QTest::addColumn<uint32_t>("seed");
    QTest::addColumn<bool>("dark");
    // The element type is spelled out so that each seed is streamed as uint32_t, the type of its
    // column.
    const std::pair<const char*, uint32_t> seeds[] = {
        {"black", 0xFF000000}, {"white", 0xFFFFFFFF},  {"grey", 0xFF808080},
        {"blue", 0xFF0000FF},  {"yellow", 0xFFFFFF00}, {"red", 0xFFFF0000},
    };
    for (const auto& [name, seed] : seeds) {
        QTest::addRow("%s/light", name) << seed << false;
        QTest::addRow("%s/dark", name) << seed << true;
    }
}

// Whatever the seed (achromatic ones included, where hue is undefined), text roles keep 4.5:1
// with what they are drawn on, measured on the final 8-bit colours.
void TestColorScheme::textKeepsContrastForAnySeed() {
    QFETCH(uint32_t, seed);
    QFETCH(bool, dark);
    const ColorScheme s = tonalSpotScheme(seed, dark);
    const std::pair<uint32_t, uint32_t> pairs[] = {
        {s.onPrimary, s.primary},
        {s.onPrimaryContainer, s.primaryContainer},
        {s.onSecondary, s.secondary},
        {s.onTertiaryContainer, s.tertiaryContainer},
        {s.onError, s.error},
        {s.onSurface, s.surface},
        {s.onSurface, s.surfaceContainerHighest},
        {s.onSurfaceVariant, s.surfaceContainer},
        {s.inverseOnSurface, s.inverseSurface},
    };
    for (const auto& [fg, bg] : pairs) {
        // Tones are taken back from the finished colours, so whatever rounding to 8-bit channels
        // costs in contrast is included in the ratio.
        const double ratio = ratioOfTones(lstarFromArgb(fg), lstarFromArgb(bg));
        QVERIFY2(ratio >= 4.5,
                 qPrintable(QStringLiteral("%1 on %2: %3").arg(hex(fg), hex(bg)).arg(ratio)));
    }
    // Pins the surface near tone 6 in dark and 98 in light. The 0.6 margin leaves room for channel
    // rounding.
    QVERIFY(std::abs(lstarFromArgb(s.surface) - (dark ? 6.0 : 98.0)) < 0.6);
}

// Qt Test checks each streamed value against its column's type, so whole numbers must be written
// as doubles, such as 100.0 and not 100. White is expected to keep a small chroma of 2.869,
// whereas black is zero throughout.
void TestColorScheme::cam16OfKnownColours_data() {
    QTest::addColumn<uint32_t>("argb");
    QTest::addColumn<double>("hue");
    QTest::addColumn<double>("chroma");
    QTest::addColumn<double>("j");
    QTest::addColumn<double>("m");
    QTest::addColumn<double>("s");
    QTest::addColumn<double>("q");
    QTest::newRow("red") << 0xFFFF0000u << 27.408 << 113.357 << 46.445 << 89.494 << 91.889
                         << 105.988;
    QTest::newRow("green") << 0xFF00FF00u << 142.139 << 108.410 << 79.331 << 85.587 << 78.604
                           << 138.520;
    QTest::newRow("blue") << 0xFF0000FFu << 282.788 << 87.230 << 25.465 << 68.867 << 93.674
                          << 78.481;
    QTest::newRow("white") << 0xFFFFFFFFu << 209.492 << 2.869 << 100.0 << 2.265 << 12.068
                           << 155.521;
    QTest::newRow("black") << 0xFF000000u << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
}

void TestColorScheme::cam16OfKnownColours() {
    QFETCH(uint32_t, argb);
    QFETCH(double, hue);
    QFETCH(double, chroma);
    QFETCH(double, j);
    QFETCH(double, m);
    QFETCH(double, s);
    QFETCH(double, q);
    const Cam16 cam = Cam16::fromArgb(argb);
    // The expected values are given to three decimals, hence an absolute tolerance of 0.001. A
    // relative one would be no use for black, where every expected value is zero.
    const auto near = [](double actual, double expected) {
        return std::abs(actual - expected) < 0.001;
    };
    QVERIFY2(near(cam.hue, hue), qPrintable(QString::number(cam.hue)));
    QVERIFY2(near(cam.chroma, chroma), qPrintable(QString::number(cam.chroma)));
    QVERIFY2(near(cam.j, j), qPrintable(QString::number(cam.j)));
    QVERIFY2(near(cam.m, m), qPrintable(QString::number(cam.m)));
    QVERIFY2(near(cam.s, s), qPrintable(QString::number(cam.s)));
    QVERIFY2(near(cam.q, q), qPrintable(QString::number(cam.q)));
    if (argb != 0xFFFFFFFFu) {  // white sits on the gamut edge; the others convert back exactly
        QCOMPARE(hex(cam.toArgb()), hex(argb));
    }
}

// Tones are kept as int for the "%d" row name and converted to double for the column.
void TestColorScheme::tonalPaletteOfBlue_data() {
    QTest::addColumn<double>("tone");
    QTest::addColumn<QString>("expected");
    // Pure blue has more chroma than sRGB holds at most tones: these exercise the gamut search.
    const std::pair<int, const char*> tones[] = {
        {100, "#FFFFFF"}, {95, "#F1EFFF"}, {90, "#E0E0FF"}, {80, "#BEC2FF"},
        {70, "#9DA3FF"},  {60, "#7C84FF"}, {50, "#5A64FF"}, {40, "#343DFF"},
        {30, "#0000EF"},  {20, "#0001AC"}, {10, "#00006E"}, {0, "#000000"},
    };
    for (const auto& [tone, expected] : tones) {
        QTest::addRow("%d", tone) << double(tone) << QString::fromLatin1(expected);
    }
}

void TestColorScheme::tonalPaletteOfBlue() {
    QFETCH(double, tone);
    QFETCH(QString, expected);
    // The palette takes hue and chroma from blue and varies only the tone. At tones 100 and 0 that
    // leaves plain white and black.
    QCOMPARE(hex(TonalPalette::fromArgb(0xFF0000FF).tone(tone)), expected);
}

// argb -> HCT -> argb gives the colour back. Every 11th colour of the cube: the step is prime to
// 256, so every value of every channel occurs.
void TestColorScheme::solverRecoversEveryColour() {
    // Mismatches are counted rather than stopping at the first, since the loop visits about 1.5
    // million colours and the total shows whether a fault is isolated or widespread.
    int failures = 0;
    QString firstFailures;
    for (uint32_t rgb = 0; rgb <= 0xFFFFFF; rgb += 11) {
        const uint32_t argb = 0xFF000000u | rgb;
        const Hct hct = Hct::fromArgb(argb);
        const uint32_t back = solveHctToArgb(hct.hue(), hct.chroma(), hct.tone());
        // The increment runs only on a mismatch, so every failure is counted but just the first
        // five are written out.
        if (back != argb && ++failures <= 5) {
            firstFailures += hex(argb) + QStringLiteral("->") + hex(back) + QLatin1Char(' ');
        }
    }
    QVERIFY2(failures == 0,
             qPrintable(QString::number(failures) + QStringLiteral(" failed: ") + firstFailures));
}

void TestColorScheme::solverHandlesOutOfRangeInput() {
    // Tones beyond the ends are black and white, whatever the hue and chroma.
    QCOMPARE(hex(solveHctToArgb(120.0, 50.0, -5.0)), QStringLiteral("#000000"));
    QCOMPARE(hex(solveHctToArgb(120.0, 50.0, 105.0)), QStringLiteral("#FFFFFF"));
    // Hues wrap round the circle.
    QCOMPARE(solveHctToArgb(-30.0, 40.0, 50.0), solveHctToArgb(330.0, 40.0, 50.0));
    // 725 is two full turns plus 5, so reducing by a single turn would not be enough.
    QCOMPARE(solveHctToArgb(725.0, 40.0, 50.0), solveHctToArgb(5.0, 40.0, 50.0));
    // An impossible chroma gives the most chromatic colour there is at that hue and tone.
    const Hct capped = Hct::from(280.0, 1e6, 50.0);
    // Tone and hue must survive while chroma gives way. The lower bound on chroma rules out a
    // solver that falls back to grey.
    QVERIFY(std::abs(capped.tone() - 50.0) < 0.5);
    QVERIFY(capped.chroma() > 60.0);
    QVERIFY(std::abs(capped.hue() - 280.0) < 2.0);
    // Not-a-number input gives a defined opaque colour rather than garbage.
    const uint32_t fromNan = solveHctToArgb(std::nan(""), 40.0, 50.0);
    // For a NaN hue only opacity is required, not a particular colour. A NaN tone must give black.
    QCOMPARE(fromNan >> 24, 0xFFu);
    QCOMPARE(hex(solveHctToArgb(0.0, 40.0, std::nan(""))), QStringLiteral("#000000"));
}

// Backgrounds are 98 in light and 6 in dark. The mid band is the fifties: expected tones leave it
// at 49 in light and at 60 in dark.
void TestColorScheme::tonePairKeepsDeltaAndLeavesMidBand_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<double>("container");
    QTest::addColumn<double>("accent");
    QTest::addColumn<bool>("stayTogether");
    QTest::addColumn<double>("expectedContainer");
    QTest::addColumn<double>("expectedAccent");
    // Light: the accent (farther from the light background) goes darker; dark: lighter.
    QTest::newRow("far enough apart") << false << 90.0 << 40.0 << false << 90.0 << 40.0;
    // The gap is 5 instead of 10, so the accent moves to 90 - 10 = 80 and the container stays.
    QTest::newRow("light, too close") << false << 90.0 << 85.0 << false << 90.0 << 80.0;
    QTest::newRow("dark, too close") << true << 30.0 << 35.0 << false << 30.0 << 40.0;
    // 5 - 10 would put the accent at -5, so it stops at 0 and the container rises to 10 to keep
    // the distance.
    QTest::newRow("accent at tone 0 pulls container")
        << false << 5.0 << 2.0 << false << 10.0 << 0.0;
    // Keeping the distance alone would put the accent at 55, inside the band, so it goes on to 49.
    // The container at 65 is left where it is.
    QTest::newRow("accent in mid band") << false << 65.0 << 58.0 << false << 65.0 << 49.0;
    // Same input as the row above, but the container moves to 49 with its partner, and the accent
    // follows to 49 - 10 = 39.
    QTest::newRow("accent in mid band, together") << false << 65.0 << 58.0 << true << 49.0 << 39.0;
    // The 15-tone gap is wide enough, but moving the container to 49 shrinks it to 9, so the
    // accent drops by one to 39.
    QTest::newRow("container in mid band") << false << 55.0 << 40.0 << false << 49.0 << 39.0;
    // The container leaves upwards to 60, and the accent at 70 is already exactly 10 away.
    QTest::newRow("dark, container in mid band") << true << 52.0 << 70.0 << false << 60.0 << 70.0;
}

// The globals are set first because building a role copies some of them. Each half is resolved
// separately, so the test also shows that both calls arrive at the same arrangement of the pair.
void TestColorScheme::tonePairKeepsDeltaAndLeavesMidBand() {
    QFETCH(bool, dark);
    QFETCH(double, container);
    QFETCH(double, accent);
    QFETCH(bool, stayTogether);
    QFETCH(double, expectedContainer);
    QFETCH(double, expectedAccent);
    gBackgroundTone = dark ? 6.0 : 98.0;
    gContainerTone = container;
    gAccentTone = accent;
    gStayTogether = stayTogether;
    gCurve = ContrastCurve{1.0, 1.0, 1.0, 1.0};  // contrast out of the way: delta rules only
    const DynamicScheme scheme = tonalSpotDynamicScheme(Hct::fromArgb(kSeed), dark);
    QCOMPARE(testContainer().resolveTone(scheme), expectedContainer);
    QCOMPARE(testAccent().resolveTone(scheme), expectedAccent);
}

// A role whose wanted tone is too close to its background moves just far enough to reach the
// contrast its curve asks at the scheme's contrast level, and leaves the mid band.
void TestColorScheme::foregroundIsAdjustedToReachContrast() {
    // Set here because the global otherwise keeps whatever the last row of the pair test left,
    // which is the dark background of 6.
    gBackgroundTone = 98.0;
    const DynamicColor text{
        .name = "text",
        .palette = primaryOf,
        .tone = [](const DynamicScheme&) { return 70.0; },
        .background = testBackground,
        .contrastCurve = ContrastCurve{3.0, 4.5, 7.0, 11.0},
    };
    // Only the first entry names std::pair, and the others take their type from it. The ratios are
    // the curve's second, third and fourth values, for levels 0, 0.5 and 1.
    for (const auto& [level, ratio] : {std::pair{0.0, 4.5}, {0.5, 7.0}, {1.0, 11.0}}) {
        const DynamicScheme scheme = tonalSpotDynamicScheme(Hct::fromArgb(kSeed), false, level);
        const double tone = text.resolveTone(scheme);
        const double reached = ratioOfTones(tone, gBackgroundTone);
        QVERIFY2(
            reached >= ratio && reached < ratio + 0.5,
            qPrintable(
                QStringLiteral("level %1: tone %2, ratio %3").arg(level).arg(tone).arg(reached)));
    }

    // A background-kind role wanting a mid-band tone is moved to 49 when that keeps contrast.
    const DynamicColor card{
        .name = "card",
        .palette = primaryOf,
        .tone = [](const DynamicScheme&) { return 55.0; },
        .isBackground = true,
        .background = testBackground,
        .contrastCurve = ContrastCurve{1.0, 1.0, 3.0, 4.5},
    };
    const DynamicScheme scheme = tonalSpotDynamicScheme(Hct::fromArgb(kSeed), false);
    // The card belongs to no pair, so this reaches the mid-band rule for a single role. Its curve
    // asks just 1.0 at the standard level, and 49 on 98 gives about 4.4.
    QCOMPARE(card.resolveTone(scheme), 49.0);
}

// Runs the tests on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestColorScheme)
#include "tst_color_scheme.moc"
