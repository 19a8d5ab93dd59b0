#pragma once
// The small vector routines of the 3D converters over the kernel's points.
#include <cmath>

#include "DgnGeometry.h"
#include "curvanta/types.h"

namespace cellplan::detail {

inline VK_POINT Sub(VK_POINT a, VK_POINT b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline VK_POINT Add(VK_POINT a, VK_POINT b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline double Dot(VK_POINT a, VK_POINT b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline VK_POINT Cross(VK_POINT a, VK_POINT b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// The zero vector stays zero.
inline VK_POINT Unit(VK_POINT v) {
    const double l = std::sqrt(Dot(v, v));
    return l > 0.0 ? VK_POINT{v.x / l, v.y / l, v.z / l} : VK_POINT{0.0, 0.0, 0.0};
}
inline bool Finite(VK_POINT p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}
// Equal within 1e-5 in every coordinate.
inline bool Same(VK_POINT a, VK_POINT b) {
    const double pa[3] = {a.x, a.y, a.z}, pb[3] = {b.x, b.y, b.z};
    return VgDgnSamePoint3D(pa, pb) != 0;
}

} // namespace cellplan::detail
