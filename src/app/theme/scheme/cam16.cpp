/*
 * Converts colours to CAM16 appearance values and back. ViewingConditions::make() works out the
 * constants of the surroundings first; fromXyz() then adapts the cone responses, forms opponent
 * values and derives hue, lightness and chroma from them. toXyz() runs the same steps backwards
 * from hue, chroma and j alone, so it must be given the same conditions, and a change to a formula
 * in one direction needs its counterpart in the other.
 */
#include "cam16.h"

#include <algorithm>
#include <cmath>

const Matrix3 kCam16RgbFromXyz = {{
    {0.401288, 0.650173, -0.051461},
    {-0.250268, 1.204414, 0.045854},
    {-0.002079, 0.048952, 0.953127},
}};

const Matrix3 kXyzFromCam16Rgb = {{
    {1.8620678, -1.0112547, 0.14918678},
    {0.38752654, 0.62144744, -0.00897398},
    {-0.0158415, -0.03412294, 1.0499644},
}};

namespace {

// Undoes kXyzFromLinrgb, so the two matrices have to change together.
constexpr Matrix3 kLinrgbFromXyz = {{
    {3.2413774792388685, -1.5376652402851851, -0.49885366846268053},
    {-0.9691452513005321, 1.8758853451067872, 0.04156585616912061},
    {0.05562093689691305, -0.20395524564742123, 1.0571799111220335},
}};

double lerp(double start, double stop, double amount) {
    return (1.0 - amount) * start + amount * stop;
}

// Post-adaptation non-linear compression of one cone response, and its inverse.
double adapt(double component, double fl) {
    // The power is taken of the absolute value, because a negative base with a fractional exponent
    // gives NaN; the sign is put back afterwards. The result stays between -400 and 400.
    const double af = std::pow(fl * std::abs(component) / 100.0, 0.42);
    return signum(component) * 400.0 * af / (af + 27.13);
}

double unadapt(double adapted, double fl) {
    // Solves adapt() for af. A response beyond 400 would make the quotient negative, and max()
    // turns that into 0 before the power is taken.
    const double base = std::max(0.0, 27.13 * std::abs(adapted) / (400.0 - std::abs(adapted)));
    return signum(adapted) * (100.0 / fl) * std::pow(base, 1.0 / 0.42);
}

}  // namespace

ViewingConditions ViewingConditions::make(const Vec3& whitePoint, double adaptingLuminance,
                                          double backgroundLstar, double surround,
                                          bool discountingIlluminant) {
    // A pure black background is not physical and would make n zero.
    backgroundLstar = std::max(0.1, backgroundLstar);
    const Vec3 rgbW = multiply(kCam16RgbFromXyz, whitePoint);
    // A surround of 0 to 2 gives f from 0.8 to 1.0, and c is interpolated within the matching
    // half: surround 2 gives f = 1.0 and c = 0.69, surround 1 gives f = 0.9 and c = 0.59.
    const double f = 0.8 + surround / 10.0;
    const double c =
        f >= 0.9 ? lerp(0.59, 0.69, (f - 0.9) * 10.0) : lerp(0.525, 0.59, (f - 0.8) * 10.0);
    // The degree of adaptation to the white, from 0 (none) to 1 (full). The standard conditions,
    // with an adapting luminance of about 11.73, give about 0.845.
    double d = discountingIlluminant
                   ? 1.0
                   : f * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0));
    d = std::clamp(d, 0.0, 1.0);

    ViewingConditions vc;
    vc.c = c;
    vc.nc = f;
    for (int i = 0; i < 3; ++i) {
        // With d = 1 the white's three channels all scale to 100; a smaller d leaves part of the
        // white's own tint.
        vc.rgbD[i] = d * (100.0 / rgbW[i]) + 1.0 - d;
    }
    const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
    const double k4 = k * k * k * k;
    const double k4f = 1.0 - k4;
    vc.fl = k4 * adaptingLuminance + 0.1 * k4f * k4f * std::cbrt(5.0 * adaptingLuminance);
    vc.flRoot = std::pow(vc.fl, 0.25);
    // For the standard conditions this is about 0.184, which makes z about 1.909.
    vc.backgroundYToWhiteY = yFromLstar(backgroundLstar) / whitePoint[1];
    vc.z = 1.48 + std::sqrt(vc.backgroundYToWhiteY);
    vc.nbb = 0.725 / std::pow(vc.backgroundYToWhiteY, 0.2);
    vc.ncb = vc.nbb;
    Vec3 rgbA;
    for (int i = 0; i < 3; ++i) {
        // The white passes through the same compression and weighting as a colour does in
        // fromXyz(), which is what gives the white itself a j of 100.
        const double factor = std::pow(vc.fl * vc.rgbD[i] * rgbW[i] / 100.0, 0.42);
        rgbA[i] = 400.0 * factor / (factor + 27.13);
    }
    vc.aw = (2.0 * rgbA[0] + rgbA[1] + 0.05 * rgbA[2]) * vc.nbb;
    return vc;
}

const ViewingConditions& ViewingConditions::standard() {
    // Worked out once, on first use, and shared by later callers.
    static const ViewingConditions conditions =
        make(kWhitePointD65, 200.0 / kPi * yFromLstar(50.0) / 100.0, 50.0, 2.0, false);
    return conditions;
}

Cam16 Cam16::fromArgb(uint32_t argb, const ViewingConditions& vc) {
    return fromXyz(xyzFromArgb(argb), vc);
}

Cam16 Cam16::fromXyz(const Vec3& xyz, const ViewingConditions& vc) {
    const Vec3 cone = multiply(kCam16RgbFromXyz, xyz);
    const double rA = adapt(vc.rgbD[0] * cone[0], vc.fl);
    const double gA = adapt(vc.rgbD[1] * cone[1], vc.fl);
    const double bA = adapt(vc.rgbD[2] * cone[2], vc.fl);

    // Opponent dimensions: redness-greenness a, yellowness-blueness b.
    const double a = (11.0 * rA + -12.0 * gA + bA) / 11.0;
    const double b = (rA + gA - 2.0 * bA) / 9.0;
    const double u = (20.0 * rA + 20.0 * gA + 21.0 * bA) / 20.0;
    const double p2 = (40.0 * rA + 20.0 * gA + bA) / 20.0;

    // atan2 yields -180 to 180 degrees, so -90 becomes 270. With a and b both 0 the hue is 0.
    const double hue = sanitizeDegrees(std::atan2(b, a) * 180.0 / kPi);
    const double hueRadians = hue * kPi / 180.0;
    const double ac = p2 * vc.nbb;

    Cam16 cam;
    cam.hue = hue;
    cam.j = 100.0 * std::pow(ac / vc.aw, vc.c * vc.z);
    cam.q = 4.0 / vc.c * std::sqrt(cam.j / 100.0) * (vc.aw + 4.0) * vc.flRoot;
    // Hues below 20.14 move up one turn, so 10 becomes 370. The cosine repeats every 360 degrees,
    // which is why toXyz() can leave this step out.
    const double huePrime = hue < 20.14 ? hue + 360.0 : hue;
    const double eHue = 0.25 * (std::cos(huePrime * kPi / 180.0 + 2.0) + 3.8);
    const double p1 = 50000.0 / 13.0 * eHue * vc.nc * vc.ncb;
    // The 0.305 keeps the divisor above zero for black, where u is 0. Equal cone responses make a
    // and b 0, hence t and chroma too.
    const double t = p1 * std::hypot(a, b) / (u + 0.305);
    const double alpha =
        std::pow(t, 0.9) * std::pow(1.64 - std::pow(0.29, vc.backgroundYToWhiteY), 0.73);
    cam.chroma = alpha * std::sqrt(cam.j / 100.0);
    cam.m = cam.chroma * vc.flRoot;
    cam.s = 50.0 * std::sqrt(alpha * vc.c / (vc.aw + 4.0));
    cam.jstar = (1.0 + 100.0 * 0.007) * cam.j / (1.0 + 0.007 * cam.j);
    const double mstar = 1.0 / 0.0228 * std::log1p(0.0228 * cam.m);
    cam.astar = mstar * std::cos(hueRadians);
    cam.bstar = mstar * std::sin(hueRadians);
    return cam;
}

Cam16 Cam16::fromJch(double j, double chroma, double hue, const ViewingConditions& vc) {
    Cam16 cam;
    cam.hue = hue;
    cam.chroma = chroma;
    cam.j = j;
    cam.q = 4.0 / vc.c * std::sqrt(j / 100.0) * (vc.aw + 4.0) * vc.flRoot;
    cam.m = chroma * vc.flRoot;
    // Black has no lightness to divide by, so its alpha is set to 0. The other formulas repeat
    // those of fromXyz() and must stay equal to them; the hue is stored as given, not folded.
    const double alpha = j == 0.0 ? 0.0 : chroma / std::sqrt(j / 100.0);
    cam.s = 50.0 * std::sqrt(alpha * vc.c / (vc.aw + 4.0));
    const double hueRadians = hue * kPi / 180.0;
    cam.jstar = (1.0 + 100.0 * 0.007) * j / (1.0 + 0.007 * j);
    const double mstar = 1.0 / 0.0228 * std::log1p(0.0228 * cam.m);
    cam.astar = mstar * std::cos(hueRadians);
    cam.bstar = mstar * std::sin(hueRadians);
    return cam;
}

Vec3 Cam16::toXyz(const ViewingConditions& vc) const {
    const double alpha = (chroma == 0.0 || j == 0.0) ? 0.0 : chroma / std::sqrt(j / 100.0);
    const double t =
        std::pow(alpha / std::pow(1.64 - std::pow(0.29, vc.backgroundYToWhiteY), 0.73), 1.0 / 0.9);
    const double hRad = hue * kPi / 180.0;
    const double eHue = 0.25 * (std::cos(hRad + 2.0) + 3.8);
    // Undoes j = 100 * (ac / aw)^(c * z) from fromXyz().
    const double ac = vc.aw * std::pow(j / 100.0, 1.0 / vc.c / vc.z);
    const double p1 = eHue * (50000.0 / 13.0) * vc.nc * vc.ncb;
    const double p2 = ac / vc.nbb;
    const double hSin = std::sin(hRad);
    const double hCos = std::cos(hRad);
    // The length of the (a, b) vector. The u that divides t in fromXyz() itself depends on a and
    // b, so the equation is solved with u written in terms of p2, a and b. A chroma of 0 makes t,
    // and so a and b, 0.
    const double gamma = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11.0 * t * hCos + 108.0 * t * hSin);
    const double a = gamma * hCos;
    const double b = gamma * hSin;
    // Solves the three linear equations for p2, a and b for the cone responses. With a = b = 0 all
    // three equal 460 * p2 / 1403.
    const double rA = (460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0;
    const double gA = (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0;
    const double bA = (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0;
    const Vec3 cone = {unadapt(rA, vc.fl) / vc.rgbD[0], unadapt(gA, vc.fl) / vc.rgbD[1],
                       unadapt(bA, vc.fl) / vc.rgbD[2]};
    return multiply(kXyzFromCam16Rgb, cone);
}

uint32_t Cam16::toArgb(const ViewingConditions& vc) const {
    return argbFromLinrgb(multiply(kLinrgbFromXyz, toXyz(vc)));
}
