#pragma once
// Inline point arithmetic shared by the evaluation loops and the exported
// point routines, so hot loops do not pay a call per point.
#include <cmath>

#include "curvanta/types.h"

namespace curvanta::detail {

inline bool hasZ(double z) {
    return z != VK_NO_Z;
}
inline bool hasW(double w) {
    return w != VK_NO_WEIGHT;
}

inline VK_POINT toPoint(const VK_CPOINT& P) {
    if (hasW(P.w)) {
        return {P.x / P.w, P.y / P.w, hasZ(P.z) ? P.z / P.w : 0.0};
    }
    return {P.x, P.y, hasZ(P.z) ? P.z : 0.0};
}

// A += s P with sticky marks.
inline void accum(VK_CPOINT& A, double s, const VK_CPOINT& P) {
    A.x += s * P.x;
    A.y += s * P.y;
    if (!hasZ(P.z) || !hasZ(A.z)) {
        A.z = VK_NO_Z;
    } else {
        A.z += s * P.z;
    }
    if (!hasW(P.w) || !hasW(A.w)) {
        A.w = VK_NO_WEIGHT;
    } else {
        A.w += s * P.w;
    }
}

// s P + t Q with the two-operand rules: an unset z counts as 0, an absent
// weight makes the result's weight absent.
inline VK_CPOINT linComb2(double s, const VK_CPOINT& P, double t, const VK_CPOINT& Q) {
    VK_CPOINT r;
    r.x = s * P.x + t * Q.x;
    r.y = s * P.y + t * Q.y;
    if (!hasZ(P.z) && !hasZ(Q.z)) {
        r.z = VK_NO_Z;
    } else {
        r.z = (hasZ(P.z) ? s * P.z : 0.0) + (hasZ(Q.z) ? t * Q.z : 0.0);
    }
    r.w = hasW(P.w) && hasW(Q.w) ? s * P.w + t * Q.w : VK_NO_WEIGHT;
    return r;
}

inline VK_CPOINT scaleCPt(double s, const VK_CPOINT& P) {
    return {s * P.x, s * P.y, hasZ(P.z) ? s * P.z : VK_NO_Z, hasW(P.w) ? s * P.w : VK_NO_WEIGHT};
}

inline VK_POINT add(const VK_POINT& a, const VK_POINT& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline VK_POINT sub(const VK_POINT& a, const VK_POINT& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline VK_POINT scale(double s, const VK_POINT& a) {
    return {s * a.x, s * a.y, s * a.z};
}
inline double vdot(const VK_POINT& a, const VK_POINT& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline VK_POINT vcross(const VK_POINT& a, const VK_POINT& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double length(const VK_POINT& a) {
    return std::sqrt(vdot(a, a));
}
inline double distance(const VK_POINT& a, const VK_POINT& b) {
    return length(sub(a, b));
}

constexpr VK_CPOINT kZeroCPt = {0.0, 0.0, 0.0, 0.0};

// Sum of s[i] P[i]; z and w only when every point has them.
inline VK_CPOINT sumAllSet(const double* s, const VK_CPOINT* P, int count) {
    VK_CPOINT r = kZeroCPt;
    bool z = true;
    bool w = true;
    for (int i = 0; i < count; ++i) {
        r.x += s[i] * P[i].x;
        r.y += s[i] * P[i].y;
        z = z && hasZ(P[i].z);
        w = w && hasW(P[i].w);
        if (z) {
            r.z += s[i] * P[i].z;
        }
        if (w) {
            r.w += s[i] * P[i].w;
        }
    }
    r.z = z ? r.z : VK_NO_Z;
    r.w = w ? r.w : VK_NO_WEIGHT;
    return r;
}

inline void growBox(VK_BOX& box, const VK_POINT& p) {
    box.xmin = p.x < box.xmin ? p.x : box.xmin;
    box.ymin = p.y < box.ymin ? p.y : box.ymin;
    box.zmin = p.z < box.zmin ? p.z : box.zmin;
    box.xmax = p.x > box.xmax ? p.x : box.xmax;
    box.ymax = p.y > box.ymax ? p.y : box.ymax;
    box.zmax = p.z > box.zmax ? p.z : box.zmax;
}

// The empty box, which every point grows.
constexpr VK_BOX kEmptyBox = {1e30, 1e30, 1e30, -1e30, -1e30, -1e30};

} // namespace curvanta::detail
