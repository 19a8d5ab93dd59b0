#pragma once
// Knot vectors of the parametric splines of exchange files, shared by the
// curve and surface builders.
#include <cmath>

namespace curvanta::detail {

// T[0..n] finite and strictly increasing.
inline bool breakpointsIncrease(const double* T, int n) {
    for (int i = 0; i < n; ++i) {
        if (!(T[i] < T[i + 1]) || !std::isfinite(T[i]) || !std::isfinite(T[i + 1])) {
            return false;
        }
    }
    return true;
}

// The knots of Bezier pieces of degree d joined at T[1..n-1]: d + 1 copies of
// T[0], d copies of each later breakpoint, one more T[n].
inline void breakpointKnots(const double* T, int n, int d, double* U) {
    int k = 0;
    for (int i = 0; i <= d; ++i) {
        U[k++] = T[0];
    }
    for (int s = 0; s < n; ++s) {
        for (int i = 0; i < d; ++i) {
            U[k++] = T[s + 1];
        }
    }
    U[k] = T[n];
}

} // namespace curvanta::detail
