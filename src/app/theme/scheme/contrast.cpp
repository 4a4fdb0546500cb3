#include "contrast.h"

#include <algorithm>
#include <cmath>

#include "color_math.h"

namespace {

// A computed ratio this close under the one asked for still counts as reached: it rounds to the
// same tenth.
constexpr double kRatioEpsilon = 0.04;
// Margin added to a computed tone so that gamut mapping's small tone error cannot undercut the
// ratio.
constexpr double kGamutMapTolerance = 0.4;

double ratioOfYs(double y1, double y2) {
    const double lighter = std::max(y1, y2);
    const double darker = lighter == y2 ? y1 : y2;
    return (lighter + 5.0) / (darker + 5.0);
}

}  // namespace

double ratioOfTones(double toneA, double toneB) {
    toneA = std::clamp(toneA, 0.0, 100.0);
    toneB = std::clamp(toneB, 0.0, 100.0);
    return ratioOfYs(yFromLstar(toneA), yFromLstar(toneB));
}

double lighterTone(double tone, double ratio) {
    if (tone < 0.0 || tone > 100.0) {
        return -1.0;
    }
    const double darkY = yFromLstar(tone);
    const double lightY = ratio * (darkY + 5.0) - 5.0;
    const double realContrast = ratioOfYs(lightY, darkY);
    if (realContrast < ratio && std::abs(realContrast - ratio) > kRatioEpsilon) {
        return -1.0;
    }
    const double value = lstarFromY(lightY) + kGamutMapTolerance;
    return (value < 0.0 || value > 100.0) ? -1.0 : value;
}

double darkerTone(double tone, double ratio) {
    if (tone < 0.0 || tone > 100.0) {
        return -1.0;
    }
    const double lightY = yFromLstar(tone);
    const double darkY = (lightY + 5.0) / ratio - 5.0;
    const double realContrast = ratioOfYs(lightY, darkY);
    if (realContrast < ratio && std::abs(realContrast - ratio) > kRatioEpsilon) {
        return -1.0;
    }
    const double value = lstarFromY(darkY) - kGamutMapTolerance;
    return (value < 0.0 || value > 100.0) ? -1.0 : value;
}

double lighterToneUnsafe(double tone, double ratio) {
    const double safe = lighterTone(tone, ratio);
    return safe < 0.0 ? 100.0 : safe;
}

double darkerToneUnsafe(double tone, double ratio) {
    const double safe = darkerTone(tone, ratio);
    return safe < 0.0 ? 0.0 : safe;
}
