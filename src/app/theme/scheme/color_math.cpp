/*
 * Converts between 8-bit sRGB, linear RGB, XYZ and L*, with the angle and matrix helpers the
 * appearance model needs. The functions keep no state; the ARGB ones are built from the
 * single-channel curves and multiply().
 */
#include "color_math.h"

#include <algorithm>
#include <cmath>

double linearized(double channel) {
    const double normalized = channel / 255.0;
    // Near black the curve is a straight line: channel 10 (0.0392) takes this branch, channel 11
    // (0.0431) the power below.
    if (normalized <= 0.040449936) {
        return normalized / 12.92 * 100.0;
    }
    return std::pow((normalized + 0.055) / 1.055, 2.4) * 100.0;
}

double trueDelinearized(double linear) {
    const double normalized = linear / 100.0;
    const double delinearized = normalized <= 0.0031308
                                    ? normalized * 12.92
                                    : 1.055 * std::pow(normalized, 1.0 / 2.4) - 0.055;
    return delinearized * 255.0;
}

int delinearized(double linear) {
    // Values outside the sRGB range end at the nearest limit, so a linear -3 becomes 0 and 120
    // becomes 255.
    return std::clamp(int(std::round(trueDelinearized(linear))), 0, 255);
}

uint32_t argbFromLinrgb(const Vec3& linrgb) {
    return argbFromRgb(delinearized(linrgb[0]), delinearized(linrgb[1]), delinearized(linrgb[2]));
}

Vec3 xyzFromArgb(uint32_t argb) {
    const Vec3 linrgb = {linearized(redOf(argb)), linearized(greenOf(argb)),
                         linearized(blueOf(argb))};
    return multiply(kXyzFromLinrgb, linrgb);
}

double yFromLstar(double lstar) {
    // Both branches meet at L* 8, where Y is about 0.886; lstarFromY() switches at the same point,
    // 216 / 24389. L* 50 gives Y of about 18.42.
    if (lstar > 8.0) {
        const double cubeRoot = (lstar + 16.0) / 116.0;
        return cubeRoot * cubeRoot * cubeRoot * 100.0;
    }
    return lstar / (24389.0 / 27.0) * 100.0;
}

double lstarFromY(double y) {
    const double normalized = y / 100.0;
    if (normalized <= 216.0 / 24389.0) {
        return 24389.0 / 27.0 * normalized;
    }
    return 116.0 * std::cbrt(normalized) - 16.0;
}

double lstarFromArgb(uint32_t argb) {
    return lstarFromY(xyzFromArgb(argb)[1]);
}

uint32_t argbFromLstar(double lstar) {
    const int component = delinearized(yFromLstar(lstar));
    return argbFromRgb(component, component, component);
}

double sanitizeDegrees(double degrees) {
    // fmod keeps the sign, so -30 stays -30 and needs the turn added to become 330, while 750
    // gives 30 directly.
    degrees = std::fmod(degrees, 360.0);
    if (degrees < 0.0) {
        degrees += 360.0;
    }
    // fmod of a tiny negative number plus 360 can round up to exactly 360.
    return degrees >= 360.0 ? 0.0 : degrees;
}

int signum(double value) {
    if (value < 0.0) return -1;
    if (value > 0.0) return 1;
    return 0;
}

Vec3 multiply(const Matrix3& matrix, const Vec3& v) {
    return {
        matrix[0][0] * v[0] + matrix[0][1] * v[1] + matrix[0][2] * v[2],
        matrix[1][0] * v[0] + matrix[1][1] * v[1] + matrix[1][2] * v[2],
        matrix[2][0] * v[0] + matrix[2][1] * v[1] + matrix[2][2] * v[2],
    };
}
