#pragma once
#include <cmath>

// Internal helpers shared by the engine's sources.
namespace pnshape::detail {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

inline double DegToRad(double deg) {
    return deg * kPi / 180.0;
}
inline double RadToDeg(double rad) {
    return rad * 180.0 / kPi;
}

// n over r as a double.
inline double Binomial(int n, int r) {
    double b = 1.0;
    for (int i = 1; i <= r; ++i)
        b = b * (n - r + i) / i;
    return b;
}

} // namespace pnshape::detail
