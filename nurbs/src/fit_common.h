#pragma once
// Small steps shared by the interpolating and approximating routines: data
// points of either point type as weighted points, checks of parameters and
// knots, and the result curve.
#include <algorithm>

#include "curvanta/records.h"
#include "record_checks.h"

namespace curvanta::detail {

// Point type 1 (VK_POINT) without weight, type 2 (VK_CPOINT) as given.
inline VK_CPOINT asCPt(const void* points, short type, int i) {
    if (type == 1) {
        const VK_POINT& Q = static_cast<const VK_POINT*>(points)[i];
        return {Q.x, Q.y, Q.z, VK_NO_WEIGHT};
    }
    return static_cast<const VK_CPOINT*>(points)[i];
}

inline VK_CPOINT* asCPts(const void* points, int n, short type, vk_mem* scratch) {
    VK_CPOINT* P = Alloc1DCPt(n, scratch);
    if (P) {
        for (int i = 0; i <= n; ++i) {
            P[i] = asCPt(points, type, i);
        }
    }
    return P;
}

// Parameters inside [a, b], strictly increasing or (strict false) not
// decreasing.
inline bool paramsOk(const double* t, int n, double a, double b, bool strict = true) {
    for (int i = 0; i <= n; ++i) {
        if (!(t[i] >= a && t[i] <= b)) {
            return false;
        }
        if (i > 0 && (strict ? !(t[i] > t[i - 1]) : !(t[i] >= t[i - 1]))) {
            return false;
        }
    }
    return true;
}

// Knots of the given last index, sorted, whose active range holds t[0..n].
inline bool knotsFor(const VK_ARRAY1D<double>* knots, int last, int p, const double* t, int n,
                     bool strict = true) {
    return knots && knots->data && knots->last == last && degreeOk(p) && p >= 1 &&
           last >= 2 * p + 1 && knotsSorted(knots->data, last) &&
           paramsOk(t, n, knots->data[p], knots->data[last - p], strict);
}

// The curve set up with the control points and a copy of the knots.
inline short writeCurve(VK_CURVE* curve, const VK_CPOINT* P, int n, int p, const double* U, int m,
                        vk_mem* pool) {
    if (!curve || VK_Util_SetupCv(curve, n, p, m, pool) != 0) {
        return 1;
    }
    std::copy(P, P + n + 1, curve->cpts->data);
    std::copy(U, U + m + 1, curve->knots->data);
    return 0;
}

inline bool validType(short type) {
    return type == 1 || type == 2;
}

} // namespace curvanta::detail
