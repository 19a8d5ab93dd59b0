#pragma once
// Small geometry and text helpers shared by the entities of this library.
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "corvane/VcPoint3D.h"
#include "corvane/VcString.h"

class VcGL;

namespace massform::detail {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2.0 * kPi;
// Level of detail that gives the coarse polylines (steps of pi/6).
inline constexpr double kCoarseLod = 1e30;
// A polyline made from a level of detail never holds more points than
// this: a level far below the curve's size would otherwise ask for
// millions.
inline constexpr int kMaxPolyPoints = 65536;

// The unit vector of v, leaving v as it is; a vector shorter than 1e-12
// gives fallback.
inline VcPoint3D UnitOr(const VcPoint3D& v, const VcPoint3D& fallback) {
    const double length = v.GetLength();
    if (!(length > 1e-12) || !std::isfinite(length))
        return fallback;
    return v / length;
}
inline VcPoint3D Unit(const VcPoint3D& v) {
    return UnitOr(v, VcPoint3D(0.0, 0.0, 0.0));
}

// acos clamped to its domain.
inline double SafeAcos(double c) {
    return std::acos(c < -1.0 ? -1.0 : (c > 1.0 ? 1.0 : c));
}

// The angle step whose chord stays within lod of a circle of that radius:
// acos(1 - lod / r) for lod up to r, else (and for a radius that is not
// finite) pi/6.
inline double ChordStep(double lod, double radius) {
    return lod <= radius && std::isfinite(radius) ? SafeAcos(1.0 - lod / radius) : kPi / 6.0;
}

// Whether every coordinate or value is a finite number: geometry that is
// not is not written to files.
inline bool Finite(const VcPoint3D& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}
inline bool Finite(std::initializer_list<double> values) {
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

// trunc(sweep / step) + 1 points, at least minimum and at most
// kMaxPolyPoints; a sweep that is not finite gives minimum.
inline int StepCount(double sweep, double step, int minimum) {
    const double q = sweep / step;
    if (!std::isfinite(sweep) || std::isnan(q) || q < 0.0)
        return minimum;
    if (q >= double(kMaxPolyPoints - 1))
        return kMaxPolyPoints;
    const int n = int(std::trunc(q)) + 1;
    return n < minimum ? minimum : n;
}

// Hands a built property text to the caller: appended to text when given,
// else to the view's output window. 0.
short EmitProperty(VcGL* gl, VcString* text, VcString& built);

} // namespace massform::detail

namespace massform::detail {

// One property of a comparison: whether it differs, and its bit.
struct Difference {
    int differs;
    int32_t bit;
};

// The comparison word: with detail 0, 1 at the first difference; otherwise
// the bits of all differing properties. 0 when nothing differs.
inline int32_t DifferenceWord(std::initializer_list<Difference> checks, unsigned char detail) {
    int32_t bits = 0;
    for (const Difference& c : checks) {
        if (c.differs && detail == 0)
            return 1;
        if (c.differs)
            bits |= c.bit;
    }
    return bits;
}

// 1 / radius into out and 0; 0 and 1 for a zero radius.
inline short Curvature(double radius, double* out) {
    if (!out)
        return 1;
    *out = radius != 0.0 ? 1.0 / radius : 0.0;
    return radius != 0.0 ? 0 : 1;
}

} // namespace massform::detail
