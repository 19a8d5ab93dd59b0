#pragma once
// Value arithmetic on points, vectors and homogeneous control points, a few
// distances and angles, and the binomial counts. Pure functions: nothing is
// checked (a zero vector made unit, or w = 0 made Cartesian, gives non-finite
// components). Angles are radians.
#include <algorithm>
#include <cmath>

#include "pncurves/records.h"

namespace pncurves {

inline SsCONTROL getcon(double x, double y, double z, double w) {
    return {x * w, y * w, z * w, w};
}
inline SsCONTROL addcon(SsCONTROL a, SsCONTROL b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
inline SsCONTROL subcon(SsCONTROL a, SsCONTROL b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
inline SsCONTROL mulcon(double s, SsCONTROL a) {
    return {s * a.x, s * a.y, s * a.z, s * a.w};
}
inline SsCONTROL divcon(double s, SsCONTROL a) {
    return {a.x / s, a.y / s, a.z / s, a.w / s};
}
inline SsCONTROL makecon(SsPOINT p) {
    return {p.x, p.y, p.z, 1.0};
}
inline SsCONTROL asscon(double v) {
    return {v, v, v, v};
}
inline SsPOINT makevec(SsCONTROL c) {
    return {c.x / c.w, c.y / c.w, c.z / c.w};
}
inline SsPOINT contovec(SsCONTROL c) {
    return makevec(c);
}

inline SsPOINT getvec(double x, double y, double z) {
    return {x, y, z};
}
inline SsPOINT addvec(SsPOINT a, SsPOINT b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline SsPOINT subvec(SsPOINT a, SsPOINT b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline SsPOINT mulvec(double s, SsPOINT a) {
    return {s * a.x, s * a.y, s * a.z};
}
inline SsPOINT divvec(double s, SsPOINT a) {
    return {a.x / s, a.y / s, a.z / s};
}
inline SsPOINT assvec(double v) {
    return {v, v, v};
}
inline double dot(SsPOINT a, SsPOINT b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline SsPOINT cross(SsPOINT a, SsPOINT b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double magvec(SsPOINT a) {
    return std::sqrt(dot(a, a));
}
inline SsPOINT unitvec(SsPOINT a) {
    return divvec(magvec(a), a);
}
inline SsPOINT normalize(SsPOINT a) {
    return unitvec(a);
}
// The angle between a and b in [0, pi]; the cosine is clamped first.
inline double angvec(SsPOINT a, SsPOINT b) {
    return std::acos(std::clamp(dot(unitvec(a), unitvec(b)), -1.0, 1.0));
}

// n (n-1) ... (n-k+1); 1 for k <= 0.
PNCURVES_EXPORT double permutation(int n, int k);
// n over k.
PNCURVES_EXPORT double combination(int n, int k);

PNCURVES_EXPORT double dist_ptpt(SsPOINT p, SsPOINT q);
// Distance of p from the infinite line through a and b; t the parameter of
// the foot (0 at a, 1 at b).
PNCURVES_EXPORT double dist_ptln(SsPOINT p, SsPOINT a, SsPOINT b, double* t, SsPOINT* foot);
// Signed distance of p from the plane through o with normal n.
PNCURVES_EXPORT double dist_ptpln(SsPOINT p, SsPOINT o, SsPOINT n);
// The angle from a to b counter-clockwise about n, in [0, 2 pi): 1; 0 (angle
// untouched) when a or b lies within 1 degree of n.
PNCURVES_EXPORT short project_angle(SsPOINT n, SsPOINT a, SsPOINT b, double* angle);

} // namespace pncurves
