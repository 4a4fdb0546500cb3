#include "dynamic_color.h"

#include <algorithm>
#include <cmath>

#include "contrast.h"

namespace {

double lerp(double start, double stop, double amount) {
    return (1.0 - amount) * start + amount * stop;
}

bool tonePrefersLightForeground(double tone) {
    return std::round(tone) < 60.0;
}

// The tone of `self`, one member of `pair`, with both members resolved together.
double resolvePairTone(const DynamicColor& self, const DynamicScheme& scheme,
                       const ToneDeltaPair& pair) {
    const DynamicColor roleA = pair.roleA();
    const DynamicColor roleB = pair.roleB();
    const double delta = pair.delta;
    const double bgTone = self.background(scheme).resolveTone(scheme);

    const bool aIsNearer = pair.polarity == TonePolarity::nearer ||
                           (pair.polarity == TonePolarity::lighter && !scheme.isDark) ||
                           (pair.polarity == TonePolarity::darker && scheme.isDark);
    const DynamicColor& nearer = aIsNearer ? roleA : roleB;
    const DynamicColor& farther = aIsNearer ? roleB : roleA;
    const bool amNearer = self.name == nearer.name;
    const double expansionDir = scheme.isDark ? 1.0 : -1.0;

    // First round: each member on its own reaches its minimum contrast; a tone that already
    // does is kept as it is.
    const double nContrast = nearer.contrastCurve->at(scheme.contrastLevel);
    const double fContrast = farther.contrastCurve->at(scheme.contrastLevel);
    const double nInitial = nearer.tone(scheme);
    double nTone =
        ratioOfTones(bgTone, nInitial) >= nContrast ? nInitial : foregroundTone(bgTone, nContrast);
    const double fInitial = farther.tone(scheme);
    double fTone =
        ratioOfTones(bgTone, fInitial) >= fContrast ? fInitial : foregroundTone(bgTone, fContrast);
    if (scheme.contrastLevel < 0.0) {
        // Reduced contrast: the bare minimum that still reaches the ratio.
        nTone = foregroundTone(bgTone, nContrast);
        fTone = foregroundTone(bgTone, fContrast);
    }

    // Second round: push `farther` away until the delta holds; failing that (it hit 0 or
    // 100), pull `nearer` back.
    if ((fTone - nTone) * expansionDir < delta) {
        fTone = std::clamp(nTone + delta * expansionDir, 0.0, 100.0);
        if ((fTone - nTone) * expansionDir < delta) {
            nTone = std::clamp(fTone - delta * expansionDir, 0.0, 100.0);
        }
    }

    // Keep out of the 50..59 band, moving towards the side of the expansion.
    const auto moveBothOutOfBand = [&] {
        if (expansionDir > 0) {
            nTone = 60.0;
            fTone = std::max(fTone, nTone + delta * expansionDir);
        } else {
            nTone = 49.0;
            fTone = std::min(fTone, nTone + delta * expansionDir);
        }
    };
    if (50.0 <= nTone && nTone < 60.0) {
        moveBothOutOfBand();
    } else if (50.0 <= fTone && fTone < 60.0) {
        if (pair.stayTogether) {
            moveBothOutOfBand();
        } else {
            fTone = expansionDir > 0 ? 60.0 : 49.0;
        }
    }
    return amNearer ? nTone : fTone;
}

}  // namespace

double ContrastCurve::at(double contrastLevel) const {
    if (contrastLevel <= -1.0) return low;
    if (contrastLevel < 0.0) return lerp(low, normal, contrastLevel + 1.0);
    if (contrastLevel < 0.5) return lerp(normal, medium, contrastLevel / 0.5);
    if (contrastLevel < 1.0) return lerp(medium, high, (contrastLevel - 0.5) / 0.5);
    return high;
}

double foregroundTone(double backgroundTone, double ratio) {
    const double lighter = lighterToneUnsafe(backgroundTone, ratio);
    const double darker = darkerToneUnsafe(backgroundTone, ratio);
    const double lighterRatio = ratioOfTones(lighter, backgroundTone);
    const double darkerRatio = ratioOfTones(darker, backgroundTone);
    if (tonePrefersLightForeground(backgroundTone)) {
        // When neither side reaches the ratio and they are about equal, light still wins.
        const bool negligibleDifference = std::abs(lighterRatio - darkerRatio) < 0.1 &&
                                          lighterRatio < ratio && darkerRatio < ratio;
        return lighterRatio >= ratio || lighterRatio >= darkerRatio || negligibleDifference
                   ? lighter
                   : darker;
    }
    return darkerRatio >= ratio || darkerRatio >= lighterRatio ? darker : lighter;
}

double DynamicColor::resolveTone(const DynamicScheme& scheme) const {
    if (toneDeltaPair && background) {
        return resolvePairTone(*this, scheme, *toneDeltaPair);
    }

    double answer = tone(scheme);
    if (!background || !contrastCurve) {
        return answer;  // nothing to keep contrast with
    }
    const double bgTone = background(scheme).resolveTone(scheme);
    const double desiredRatio = contrastCurve->at(scheme.contrastLevel);
    if (ratioOfTones(bgTone, answer) < desiredRatio || scheme.contrastLevel < 0.0) {
        answer = foregroundTone(bgTone, desiredRatio);
    }
    if (isBackground && 50.0 <= answer && answer < 60.0) {
        answer = ratioOfTones(49.0, bgTone) >= desiredRatio ? 49.0 : 60.0;
    }

    if (!secondBackground) {
        return answer;
    }
    // Two backgrounds (e.g. a colour drawn across two surfaces): reach the ratio with both.
    const double bgTone2 = secondBackground(scheme).resolveTone(scheme);
    const double upper = std::max(bgTone, bgTone2);
    const double lower = std::min(bgTone, bgTone2);
    if (ratioOfTones(upper, answer) >= desiredRatio &&
        ratioOfTones(lower, answer) >= desiredRatio) {
        return answer;
    }
    const double lightOption = lighterTone(upper, desiredRatio);
    const double darkOption = darkerTone(lower, desiredRatio);
    if (tonePrefersLightForeground(bgTone) || tonePrefersLightForeground(bgTone2)) {
        return lightOption < 0.0 ? 100.0 : lightOption;
    }
    if ((lightOption >= 0.0) != (darkOption >= 0.0)) {
        return lightOption >= 0.0 ? lightOption : darkOption;  // the only one there is
    }
    return darkOption < 0.0 ? 0.0 : darkOption;
}

uint32_t DynamicColor::argb(const DynamicScheme& scheme) const {
    return palette(scheme).tone(resolveTone(scheme));
}
