#pragma once
// Small helpers shared by flatwork's sources.
#include <cmath>
#include <initializer_list>
#include <numbers>

#include "corvane/VcPoint2D.h"

namespace flatwork::detail {

inline constexpr double kPi = std::numbers::pi;

inline double Radians(double degrees) {
    return degrees * (kPi / 180.0);
}

inline double Degrees(double radians) {
    return radians * (180.0 / kPi);
}

inline bool Finite(std::initializer_list<double> values) {
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

// Rows 0 and 1 of a matrix all finite.
inline bool FiniteMatrix(const double m[][3]) {
    return Finite({m[0][0], m[0][1], m[0][2], m[1][0], m[1][1], m[1][2]});
}

// Two points coincide when both coordinates differ by less than tol.
inline bool Coincide(const VcPoint2D& a, const VcPoint2D& b, double tol = 1e-7) {
    return std::fabs(a.x - b.x) < tol && std::fabs(a.y - b.y) < tol;
}

// The affine map of rows 0 and 1 applied to p.
inline VcPoint2D Apply(const double m[][3], const VcPoint2D& p) {
    return VcPoint2D(m[0][0] * p.x + m[0][1] * p.y + m[0][2],
                     m[1][0] * p.x + m[1][1] * p.y + m[1][2]);
}

inline VcPoint2D CirclePoint(const VcPoint2D& centre, double radius, double radians) {
    return VcPoint2D(centre.x + radius * std::cos(radians), centre.y + radius * std::sin(radians));
}

inline double Cross(const VcPoint2D& a, const VcPoint2D& b) {
    return a.x * b.y - a.y * b.x;
}

// Whether |value|, a cross product or determinant of two vectors whose
// lengths multiply to scale2, counts as zero: below tol times scale2 for
// small geometry (a sine below tol), below tol itself from unit size up, as
// the absolute tests have always answered there.
inline bool NearZero(double value, double scale2, double tol) {
    return std::fabs(value) < tol * std::fmin(1.0, scale2);
}

} // namespace flatwork::detail
