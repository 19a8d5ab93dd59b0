#pragma once
// Size checks that keep the evaluation and knot routines inside a record's
// arrays: a record whose knot count does not match its control points and
// degree is refused rather than read past its end.
#include <cmath>

#include "curvanta/types.h"

namespace curvanta::detail {

inline bool degreeOk(int p) {
    return p >= 0 && p <= VK_MAX_DEGREE;
}

// Arrays present, 0 <= p <= 28, n >= p and m = n + p + 1.
inline bool curveSizesOk(const VK_CURVE* cv) {
    return cv && cv->cpts && cv->knots && cv->cpts->data && cv->knots->data &&
           degreeOk(cv->degree) && cv->cpts->last >= cv->degree &&
           cv->knots->last == cv->cpts->last + cv->degree + 1;
}

inline bool fnSizesOk(const VK_NURBFN* fn) {
    return fn && fn->coefs && fn->knots && fn->coefs->data && fn->knots->data &&
           degreeOk(fn->degree) && fn->coefs->last >= fn->degree &&
           fn->knots->last == fn->coefs->last + fn->degree + 1;
}

// The same per direction.
inline bool surfaceSizesOk(const VK_SURFACE* sf) {
    return sf && sf->net && sf->knotsU && sf->knotsV && sf->net->rows && sf->knotsU->data &&
           sf->knotsV->data && degreeOk(sf->degreeU) && degreeOk(sf->degreeV) &&
           sf->net->lastRow >= sf->degreeU && sf->net->lastCol >= sf->degreeV &&
           sf->knotsU->last == sf->net->lastRow + sf->degreeU + 1 &&
           sf->knotsV->last == sf->net->lastCol + sf->degreeV + 1;
}

// U[0..m] non-decreasing (and no value that does not compare).
inline bool knotsSorted(const double* U, int m) {
    for (int i = 0; i < m; ++i) {
        if (!(U[i] <= U[i + 1])) {
            return false;
        }
    }
    return m >= 0 && std::isfinite(U[0]) && std::isfinite(U[m]);
}

// Sorted, the first p + 1 and the last p + 1 knots equal, a non-empty range,
// and no interior run longer than maxRun.
inline bool clampedKnots(const double* U, int m, int p, int maxRun) {
    if (!knotsSorted(U, m) || m < 2 * p + 1 || U[p] == U[m - p] || U[0] != U[p] ||
        U[m - p] != U[m]) {
        return false;
    }
    for (int i = p + 1, run = 0; i <= m - p - 1; ++i) {
        run = U[i] == U[i - 1] ? run + 1 : 1;
        if (run > maxRun) {
            return false;
        }
    }
    return true;
}

inline bool finite(const VK_POINT& P) {
    return std::isfinite(P.x) && std::isfinite(P.y) && std::isfinite(P.z);
}

// Finite coordinates and, for a weighted point, a finite positive weight.
inline bool finitePositive(const VK_CPOINT& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && (p.z == VK_NO_Z || std::isfinite(p.z)) &&
           (p.w == VK_NO_WEIGHT || (std::isfinite(p.w) && p.w > 0.0));
}

// A surface the meshers can work on: its sizes match, both knot vectors are
// finite, non-decreasing and span a range, and its control points are finite
// with positive weights, so that the rational denominator never vanishes.
inline bool meshableSurface(const VK_SURFACE* sf) {
    if (!surfaceSizesOk(sf)) {
        return false;
    }
    const double* U = sf->knotsU->data;
    const double* V = sf->knotsV->data;
    const int mU = sf->knotsU->last, mV = sf->knotsV->last;
    if (!knotsSorted(U, mU) || !knotsSorted(V, mV) || !(U[sf->degreeU] < U[mU - sf->degreeU]) ||
        !(V[sf->degreeV] < V[mV - sf->degreeV])) {
        return false;
    }
    for (int i = 0; i <= sf->net->lastRow; ++i) {
        for (int j = 0; j <= sf->net->lastCol; ++j) {
            if (!finitePositive(sf->net->rows[i][j])) {
                return false;
            }
        }
    }
    return true;
}

} // namespace curvanta::detail
