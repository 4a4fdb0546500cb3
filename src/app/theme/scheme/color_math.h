#pragma once

// Small colour-science helpers shared by the CAM16/HCT code: sRGB transfer functions, the
// CIE L* <-> Y relation and angle arithmetic. Linear RGB and Y are on a 0..100 scale (the scale
// the CAM16 equations are written for); 8-bit channels are 0..255.

#include <array>
#include <cstdint>

using Vec3 = std::array<double, 3>;
using Matrix3 = std::array<Vec3, 3>;

constexpr double kPi = 3.14159265358979323846;

// The CIE D65 white point in XYZ, Y normalised to 100.
constexpr Vec3 kWhitePointD65 = {95.047, 100.0, 108.883};

// Linear sRGB to XYZ (D65); the middle row gives relative luminance Y.
constexpr Matrix3 kXyzFromLinrgb = {{
    {0.41233895, 0.35762064, 0.18051042},
    {0.2126, 0.7152, 0.0722},
    {0.01932141, 0.11916382, 0.95034478},
}};

[[nodiscard]] constexpr int redOf(uint32_t argb) {
    return int((argb >> 16) & 0xFF);
}
[[nodiscard]] constexpr int greenOf(uint32_t argb) {
    return int((argb >> 8) & 0xFF);
}
[[nodiscard]] constexpr int blueOf(uint32_t argb) {
    return int(argb & 0xFF);
}
[[nodiscard]] constexpr uint32_t argbFromRgb(int red, int green, int blue) {
    return 0xFF000000u | (uint32_t(red & 0xFF) << 16) | (uint32_t(green & 0xFF) << 8) |
           uint32_t(blue & 0xFF);
}

// sRGB channel 0..255 -> linear 0..100. Takes a double so that the solver can linearise the
// half-way points between channel values.
[[nodiscard]] double linearized(double channel);
// Linear 0..100 -> sRGB channel 0..255, unrounded.
[[nodiscard]] double trueDelinearized(double linear);
// Linear 0..100 -> sRGB channel, rounded and clamped to 0..255.
[[nodiscard]] int delinearized(double linear);

[[nodiscard]] uint32_t argbFromLinrgb(const Vec3& linrgb);
[[nodiscard]] Vec3 xyzFromArgb(uint32_t argb);

// L* (0..100) <-> relative luminance Y (0..100).
[[nodiscard]] double yFromLstar(double lstar);
[[nodiscard]] double lstarFromY(double y);
[[nodiscard]] double lstarFromArgb(uint32_t argb);
// The grey of the given L*.
[[nodiscard]] uint32_t argbFromLstar(double lstar);

// Degrees folded into [0, 360).
[[nodiscard]] double sanitizeDegrees(double degrees);
[[nodiscard]] int signum(double value);
[[nodiscard]] Vec3 multiply(const Matrix3& matrix, const Vec3& v);
