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

// A meeting code answered from the other curve's side, seen from ours: its
// end bits for "this" (0x4, 0x8) and "other" (0x10, 0x20) trade places.
inline int SwapMeetSides(int r) {
    const int thisBits = (r >> 2) & 3, otherBits = (r >> 4) & 3;
    return (r & ~0x3C) | (thisBits << 4) | (otherBits << 2);
}

// n over r as a double.
inline double Binomial(int n, int r) {
    double b = 1.0;
    for (int i = 1; i <= r; ++i)
        b = b * (n - r + i) / i;
    return b;
}

// The minimum of f on [a, b] by golden section: at most `steps` steps, and
// none once the bracket is no wider than `width`.
template <class F> double GoldenMin(F&& f, double a, double b, int steps, double width) {
    const double gr = 0.5 * (std::sqrt(5.0) - 1.0);
    double x1 = b - gr * (b - a), x2 = a + gr * (b - a);
    double f1 = f(x1), f2 = f(x2);
    for (int k = 0; k < steps && b - a > width; ++k) {
        if (f1 < f2) {
            b = x2;
            x2 = x1;
            f2 = f1;
            x1 = b - gr * (b - a);
            f1 = f(x1);
        } else {
            a = x1;
            x1 = x2;
            f1 = f2;
            x2 = a + gr * (b - a);
            f2 = f(x2);
        }
    }
    return 0.5 * (a + b);
}

} // namespace pnshape::detail
