/*
 * Turns hue, chroma and L* into an 8-bit colour in up to two passes. solveHctToArgb answers greys
 * and non-finite input itself, then asks findResultByJ for an exact colour; a 0 from there sends
 * the request to bisectToLimit, which gives up chroma to keep hue and luminance. Both passes share
 * the matrices and plane table that solverMatrices builds once, on first use. Linear channels and
 * Y run 0..100 here, not 0..1.
 */
#include "hct_solver.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "cam16.h"
#include "color_math.h"

namespace {

// The Y row of the RGB-to-XYZ matrix: the weights by which linear channels add up to luminance.
constexpr Vec3 kYFromLinrgb = kXyzFromLinrgb[1];

Matrix3 product(const Matrix3& a, const Matrix3& b) {
    Matrix3 out = {};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            for (int k = 0; k < 3; ++k) {
                out[i][j] += a[i][k] * b[k][j];
            }
        }
    }
    return out;
}

// Cofactors divided by the determinant. Every entry is divided by det, so the matrix must be
// invertible.
Matrix3 inverse(const Matrix3& m) {
    const double c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    const double c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    const double c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    const double det = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
    return {{
        {c00 / det, (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det,
         (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det},
        {c01 / det, (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det,
         (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det},
        {c02 / det, (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det,
         (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det},
    }};
}

// Linear RGB straight to the cone responses after illuminant discounting, pre-scaled by
// FL / 100 so that the non-linear compression is a bare power; and back.
struct SolverMatrices {
    Matrix3 scaledDiscountFromLinrgb;
    Matrix3 linrgbFromScaledDiscount;
    // Linear values at the half-way points between consecutive 8-bit channel values: the only
    // places where the rounded result of a bisection can change.
    std::array<double, 255> criticalPlanes;
};

const SolverMatrices& solverMatrices() {
    static const SolverMatrices matrices = [] {
        const ViewingConditions& vc = ViewingConditions::standard();
        Matrix3 m = product(kCam16RgbFromXyz, kXyzFromLinrgb);
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                // Scaling row i scales cone response i, so the discount and FL are folded into the
                // matrix and need no separate step per colour.
                m[i][j] *= vc.rgbD[i] * vc.fl / 100.0;
            }
        }
        SolverMatrices out;
        out.scaledDiscountFromLinrgb = m;
        out.linrgbFromScaledDiscount = inverse(m);
        for (int i = 0; i < 255; ++i) {
            // Entry i lies between channel values i and i + 1, hence 255 entries for 256 values.
            out.criticalPlanes[i] = linearized(i + 0.5);
        }
        return out;
    }();
    return matrices;
}

double sanitizeRadians(double angle) {
    return std::fmod(angle + kPi * 8.0, kPi * 2.0);
}

// Compresses the magnitude towards a ceiling of 400 and puts the sign back, since pow of a
// negative base with a fractional exponent is NaN.
double chromaticAdaptation(double component) {
    const double af = std::pow(std::abs(component), 0.42);
    return signum(component) * 400.0 * af / (af + 27.13);
}

// Solves the formula above for af, then undoes the 0.42 power. Past 400 the quotient turns
// negative, and the max makes it 0 before pow sees it.
double inverseChromaticAdaptation(double adapted) {
    const double adaptedAbs = std::abs(adapted);
    const double base = std::max(0.0, 27.13 * adaptedAbs / (400.0 - adaptedAbs));
    return signum(adapted) * std::pow(base, 1.0 / 0.42);
}

// CAM16 hue, in radians, of a linear RGB colour.
double hueOf(const Vec3& linrgb) {
    const Vec3 scaled = multiply(solverMatrices().scaledDiscountFromLinrgb, linrgb);
    const double rA = chromaticAdaptation(scaled[0]);
    const double gA = chromaticAdaptation(scaled[1]);
    const double bA = chromaticAdaptation(scaled[2]);
    // The weights of a, and those of b, sum to zero, so three equal responses give a = b = 0.
    const double a = (11.0 * rA + -12.0 * gA + bA) / 11.0;
    const double b = (rA + gA - 2.0 * bA) / 9.0;
    return std::atan2(b, a);
}

// True when, turning from a towards larger angles, b is met before c. In degrees, 350, 10, 40 is
// in order because 20 < 50, though 10 is below 350. When a equals c the result is always false.
bool areInCyclicOrder(double a, double b, double c) {
    return sanitizeRadians(b - a) < sanitizeRadians(c - a);
}

// The point where segment source-target crosses the plane `axis` == coordinate.
Vec3 setCoordinate(const Vec3& source, double coordinate, const Vec3& target, int axis) {
    // Divides by the segment's extent along the axis, so its ends must differ there; bisectToLimit
    // skips axes on which they agree.
    const double t = (coordinate - source[axis]) / (target[axis] - source[axis]);
    return {source[0] + (target[0] - source[0]) * t, source[1] + (target[1] - source[1]) * t,
            source[2] + (target[2] - source[2]) * t};
}

bool isBounded(double x) {
    return 0.0 <= x && x <= 100.0;
}

// The nth (0..11) candidate vertex of the polygon where the plane of luminance y cuts the RGB
// cube: each of the cube's 12 edges, solved for its free coordinate. A negative first component
// marks an edge the plane does not cross.
Vec3 nthVertex(double y, int n) {
    const double kR = kYFromLinrgb[0];
    const double kG = kYFromLinrgb[1];
    const double kB = kYFromLinrgb[2];
    // n % 4 walks the four corners of the two fixed channels, and n / 4 picks the free one: red,
    // green, then blue. For n = 5, coordA is 0 and coordB is 100, so blue is 0, red is 100 and
    // green is solved from y.
    const double coordA = n % 4 <= 1 ? 0.0 : 100.0;
    const double coordB = n % 2 == 0 ? 0.0 : 100.0;
    constexpr Vec3 kNone = {-1.0, -1.0, -1.0};
    if (n < 4) {
        const double g = coordA;
        const double b = coordB;
        const double r = (y - g * kG - b * kB) / kR;
        return isBounded(r) ? Vec3{r, g, b} : kNone;
    }
    if (n < 8) {
        const double b = coordA;
        const double r = coordB;
        const double g = (y - r * kR - b * kB) / kG;
        return isBounded(g) ? Vec3{r, g, b} : kNone;
    }
    const double r = coordA;
    const double g = coordB;
    const double b = (y - r * kR - g * kG) / kB;
    return isBounded(b) ? Vec3{r, g, b} : kNone;
}

// The two polygon vertices whose hues bracket the target hue.
std::array<Vec3, 2> bisectToSegment(double y, double targetHue) {
    Vec3 left = {-1.0, -1.0, -1.0};
    Vec3 right = left;
    double leftHue = 0.0;
    double rightHue = 0.0;
    bool initialized = false;
    // After the first vertex both ends are the same point, and areInCyclicOrder is false for an
    // empty arc. This flag lets the second vertex through to split the full circle.
    bool uncut = true;
    for (int n = 0; n < 12; ++n) {
        const Vec3 mid = nthVertex(y, n);
        if (mid[0] < 0) {
            continue;
        }
        const double midHue = hueOf(mid);
        if (!initialized) {
            left = right = mid;
            leftHue = rightHue = midHue;
            initialized = true;
            continue;
        }
        // Later vertices matter only if they fall inside the current arc; each one then replaces
        // the end that keeps the target hue between left and right.
        if (uncut || areInCyclicOrder(leftHue, midHue, rightHue)) {
            uncut = false;
            if (areInCyclicOrder(leftHue, targetHue, midHue)) {
                right = mid;
                rightHue = midHue;
            } else {
                left = mid;
                leftHue = midHue;
            }
        }
    }
    return {left, right};
}

// Plane i sits at channel value i + 0.5. For 128.2 the plane below is 127 (at 127.5) and the one
// above is 128 (at 128.5). Values 0 and 255 give the indices -1 and 255, which lie just outside
// the table.
int criticalPlaneBelow(double x) {
    return int(std::floor(x - 0.5));
}
int criticalPlaneAbove(double x) {
    return int(std::ceil(x - 0.5));
}

// The colour of luminance y and the target hue on the surface of the RGB cube.
Vec3 bisectToLimit(double y, double targetHue) {
    const auto& planes = solverMatrices().criticalPlanes;
    auto [left, right] = bisectToSegment(y, targetHue);
    double leftHue = hueOf(left);
    for (int axis = 0; axis < 3; ++axis) {
        if (left[axis] == right[axis]) {
            continue;
        }
        int lPlane = -1;
        int rPlane = 255;
        // The indices are rounded outwards so that they enclose the segment. They may run
        // downwards, which is why the loop compares the absolute gap.
        if (left[axis] < right[axis]) {
            lPlane = criticalPlaneBelow(trueDelinearized(left[axis]));
            rPlane = criticalPlaneAbove(trueDelinearized(right[axis]));
        } else {
            lPlane = criticalPlaneAbove(trueDelinearized(left[axis]));
            rPlane = criticalPlaneBelow(trueDelinearized(right[axis]));
        }
        // The widest gap, -1 to 255, is 256 and shrinks to 1 in eight halvings. While the gap
        // exceeds 1, mPlane lies strictly between the ends, so the table is never read at -1 or
        // 255.
        for (int i = 0; i < 8 && std::abs(rPlane - lPlane) > 1; ++i) {
            const int mPlane = int(std::floor((lPlane + rPlane) / 2.0));
            const Vec3 mid = setCoordinate(left, planes[mPlane], right, axis);
            const double midHue = hueOf(mid);
            if (areInCyclicOrder(leftHue, targetHue, midHue)) {
                right = mid;
                rPlane = mPlane;
            } else {
                left = mid;
                leftHue = midHue;
                lPlane = mPlane;
            }
        }
    }
    // No critical plane is left between the two ends, and the midpoint stays clear of planes the
    // ends may sit on, where rounding could go either way.
    return {(left[0] + right[0]) / 2.0, (left[1] + right[1]) / 2.0, (left[2] + right[2]) / 2.0};
}

// The in-gamut colour of the given hue, chroma and luminance, or 0 when there is none.
uint32_t findResultByJ(double hueRadians, double chroma, double y) {
    const ViewingConditions& vc = ViewingConditions::standard();
    const Matrix3& toLinrgb = solverMatrices().linrgbFromScaledDiscount;
    double j = std::sqrt(y) * 11.0;  // initial estimate
    // Everything up to the loop depends on hue, chroma or viewing conditions but not on j, so it
    // is computed once.
    const double tInnerCoeff = 1.0 / std::pow(1.64 - std::pow(0.29, vc.backgroundYToWhiteY), 0.73);
    const double eHue = 0.25 * (std::cos(hueRadians + 2.0) + 3.8);
    const double p1 = eHue * (50000.0 / 13.0) * vc.nc * vc.ncb;
    const double hSin = std::sin(hueRadians);
    const double hCos = std::cos(hueRadians);
    for (int round = 0; round < 5; ++round) {
        const double jNormalized = j / 100.0;
        // The zero test on j avoids a division by zero.
        const double alpha = (chroma == 0.0 || j == 0.0) ? 0.0 : chroma / std::sqrt(jNormalized);
        const double t = std::pow(alpha * tInnerCoeff, 1.0 / 0.9);
        const double ac = vc.aw * std::pow(jNormalized, 1.0 / vc.c / vc.z);
        const double p2 = ac / vc.nbb;
        const double gamma =
            23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11.0 * t * hCos + 108.0 * t * hSin);
        // a and b are built from the requested angle, so every round has the right hue and only
        // lightness is being searched for.
        const double a = gamma * hCos;
        const double b = gamma * hSin;
        const double rA = (460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0;
        const double gA = (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0;
        const double bA = (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0;
        const Vec3 scaled = {inverseChromaticAdaptation(rA), inverseChromaticAdaptation(gA),
                             inverseChromaticAdaptation(bA)};
        const Vec3 linrgb = multiply(toLinrgb, scaled);
        // A negative channel ends the search in any round, converged or not, and leaves the colour
        // to bisection.
        if (linrgb[0] < 0 || linrgb[1] < 0 || linrgb[2] < 0) {
            return 0;
        }
        const double fnj =
            kYFromLinrgb[0] * linrgb[0] + kYFromLinrgb[1] * linrgb[1] + kYFromLinrgb[2] * linrgb[2];
        // The Newton step divides by fnj, so it must be positive. With j 50, fnj 20 and y 18 the
        // step gives 50 - 2 * 50 / 40 = 47.5.
        if (fnj <= 0) {
            return 0;
        }
        // The fifth round is accepted however close it came. The upper channel limit is tested
        // only here, because earlier rounds may overshoot and come back.
        if (round == 4 || std::abs(fnj - y) < 0.002) {
            if (linrgb[0] > 100.01 || linrgb[1] > 100.01 || linrgb[2] > 100.01) {
                return 0;
            }
            return argbFromLinrgb(linrgb);
        }
        // Newton step, with 2 * fn(j) / j standing in for fn'(j).
        j = j - (fnj - y) * j / (2.0 * fnj);
    }
    return 0;
}

}  // namespace

uint32_t solveHctToArgb(double hueDegrees, double chroma, double lstar) {
    if (!std::isfinite(hueDegrees) || !std::isfinite(chroma) || !std::isfinite(lstar)) {
        // Garbage in: a defined answer rather than NaN arithmetic.
        hueDegrees = std::isfinite(hueDegrees) ? hueDegrees : 0.0;
        // Each bad value falls back on its own: a NaN chroma gives a grey of the requested tone,
        // while an infinite tone becomes 0, not 100.
        chroma = std::isfinite(chroma) ? chroma : 0.0;
        lstar = std::isfinite(lstar) ? lstar : 0.0;
    }
    // Hue has no effect on these colours. Out-of-range tones end here too, clamped, so 120 gives
    // white; past this point y is strictly between 0 and 100, as the polygon search needs.
    if (chroma < 0.0001 || lstar < 0.0001 || lstar > 99.9999) {
        return argbFromLstar(std::clamp(lstar, 0.0, 100.0));
    }
    const double hueRadians = sanitizeDegrees(hueDegrees) / 180.0 * kPi;
    const double y = yFromLstar(lstar);
    if (const uint32_t exact = findResultByJ(hueRadians, chroma, y); exact != 0) {
        return exact;
    }
    return argbFromLinrgb(bisectToLimit(y, hueRadians));
}
