#pragma once
// One knot removal on sequences of control points (a curve, or every line of
// a net in one direction): the ratios, the new points, the removal distance,
// the error-bound factors and the bookkeeping shared by the curve and surface
// removal routines.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "basis_core.h"
#include "curvanta/basis.h"
#include "curvanta/vector.h"
#include "knot_lines.h"

namespace curvanta::detail {

// No removal distance computed for this knot index.
constexpr double kNoDistance = DBL_MAX;
// The knot failed a check and is not tried again.
constexpr double kBlocked = 1e25;
// Every new weight of a rational record must lie in this window.
constexpr double kWeightLow = 0.01;
constexpr double kWeightHigh = 20.0;

inline bool isMark(double d) {
    return d == kNoDistance || d == kBlocked;
}

inline double dist4(const VK_CPOINT& a, const VK_CPOINT& b) {
    double d;
    VK_Util_DistCPt4D(a, b, &d);
    return d;
}

// The pairing of one removal of u = U[r] (its run of multiplicity s ends at
// r), in pass t of a repeated removal (t = 0 for a single one): from the
// left, i runs up from first = r - p - t, from the right j runs down from
// last = r - s + t, while j - i > t.
struct RemovalRatios {
    int first = 0;
    int last = 0;
    int off = 0;
    int iStop = 0; // where the pairing stopped
    int jStop = 0;
    double a[2 * kTable + 1]; // reciprocal ratio at i, by i - first
    double b[2 * kTable + 1]; // at j, by j - first
    double alpha = 0.0;       // the insertion ratio at iStop
    double aLast = 0.5;       // the last ratios computed (0.5 when none)
    double bLast = 0.5;
    bool computed = false; // the pairing computed any ratio
    int passes = 0;
};

// U is the current knot vector: after t removals of u the run has lost t
// of its knots, the indexes of the points have not moved yet.
inline RemovalRatios removalRatios(const double* U, int p, double u, int r, int s, int t) {
    RemovalRatios q;
    q.passes = t;
    q.first = r - p - t;
    q.last = r - s + t;
    q.off = q.first - 1;
    int i = q.first;
    int j = q.last;
    while (j - i > t) {
        q.a[i - q.first] = (U[i + p + 1] - U[i]) / (u - U[i]);
        q.b[j - q.first] = (U[j - t + p + 1] - U[j - t]) / (U[j - t + p + 1] - u);
        q.aLast = q.a[i - q.first];
        q.bLast = q.b[j - q.first];
        q.computed = true;
        ++i;
        --j;
    }
    q.iStop = i;
    q.jStop = j;
    q.alpha = (u - U[i]) / (U[i + p + 1] - U[i]);
    return q;
}

// The new points of line l into T (line l of the scratch), and the distance
// by which the removal would move that line.
template <class L> double removalPoints(const L& P, int l, const RemovalRatios& q, const L& T) {
    const int t = q.passes;
    T.at(l, 0) = P.at(l, q.off);
    T.at(l, q.last + 1 - q.off) = P.at(l, q.last + 1);
    int i = q.first;
    int j = q.last;
    int ii = 1;
    int jj = q.last - q.off;
    while (j - i > t) {
        const double a = q.a[i - q.first];
        const double b = q.b[j - q.first];
        T.at(l, ii) = linComb2(a, P.at(l, i), 1.0 - a, T.at(l, ii - 1));
        T.at(l, jj) = linComb2(b, P.at(l, j), 1.0 - b, T.at(l, jj + 1));
        ++i;
        ++ii;
        --j;
        --jj;
    }
    if (j - i < t) {
        return dist4(T.at(l, ii - 1), T.at(l, jj + 1));
    }
    const VK_CPOINT mid = linComb2(q.alpha, T.at(l, ii + t + 1), 1.0 - q.alpha, T.at(l, ii - 1));
    return dist4(P.at(l, i), mid);
}

// Indexes in T of the two estimates of the one new point (pairing that
// crossed): T[ii - 1] from the left, T[jj + 1] from the right.
inline int leftEstimate(const RemovalRatios& q) {
    return q.iStop - q.off - 1;
}
inline int rightEstimate(const RemovalRatios& q) {
    return q.jStop - q.off + 1;
}

// The right estimate replaced by lam of itself plus 1 - lam of the left one.
template <class L> void blendEstimates(const L& T, int l, const RemovalRatios& q, double lam) {
    const int L0 = leftEstimate(q);
    const int R0 = rightEstimate(q);
    T.at(l, R0) = linComb2(lam, T.at(l, R0), 1.0 - lam, T.at(l, L0));
}

// Whether every weight the removal would store lies in the window.
template <class L> bool weightsInWindow(const L& T, int l, const RemovalRatios& q) {
    for (int i = q.first, j = q.last; j - i > q.passes; ++i, --j) {
        for (double w : {T.at(l, i - q.off).w, T.at(l, j - q.off).w}) {
            if (!(w >= kWeightLow && w <= kWeightHigh)) {
                return false;
            }
        }
    }
    return true;
}

// The new points stored into line l.
template <class L> void storeRemoval(const L& P, int l, const RemovalRatios& q, const L& T) {
    for (int i = q.first, j = q.last; j - i > q.passes; ++i, --j) {
        P.at(l, i) = T.at(l, i - q.off);
        P.at(l, j) = T.at(l, j - q.off);
    }
}

// After t removals of the knot whose run ended at r (multiplicity s): the
// control points from fout = (2r - s - p) / 2 on move together (last index n
// before the removals).
template <class L> void closeGap(const L& P, int r, int s, int p, int t, int n) {
    const int fout = (2 * r - s - p) / 2;
    int i = fout;
    int j = fout;
    for (int k = 1; k < t; ++k) {
        if (k % 2 == 1) {
            ++i;
        } else {
            --j;
        }
    }
    for (int k = i + 1; k <= n; ++k, ++j) {
        P.copy(j, P, k);
    }
}

// The knot at index r deleted from U[0..m].
inline void deleteKnot(double* U, int r, int m) {
    std::copy(U + r + 1, U + m + 1, U + r);
}

// Error-bound factors of one removal of the knot at r (multiplicity s): the
// error added to span q is the removal distance times F[q - first], for the
// spans first..last. Basis-function bounds that cannot be had fall back to a
// maximum of 1 and a minimum of 0; status is then 1.
struct FactorTable {
    int first = 0;
    int last = 0;
    double lam = 0.5; // the blend of the two estimates when p + s is odd
    double F[kTable + 1];
    short status = 0;
};

inline FactorTable factorTable(const VK_ARRAY1D<double>* knots, int p, int r, int s,
                               double paramTol) {
    const double* U = knots->data;
    FactorTable f;
    double mins1[kTable], maxs1[kTable], mins2[kTable], maxs2[kTable], x;
    auto bounds = [&](int i, double* mins, double* maxs) {
        if (VK_NURB_BasisFunBounds(knots, i, p, paramTol, mins, maxs, &x) != 0) {
            std::fill(mins, mins + p + 1, 0.0);
            std::fill(maxs, maxs + p + 1, 1.0);
            f.status = 1;
        }
    };
    if ((p + s) % 2 == 0) {
        const int k = (p + s) / 2;
        f.first = r - k;
        f.last = f.first + p;
        bounds(f.first, mins1, maxs1);
        std::copy(maxs1, maxs1 + p + 1, f.F);
        return f;
    }
    const int k = (p + s + 1) / 2;
    f.first = r - k;
    f.last = f.first + p + 1;
    const int i = f.first;
    const double ai = (U[r] - U[i]) / (U[i + p + 1] - U[i]);
    const double aj = (U[r] - U[i + 1]) / (U[i + p + 2] - U[i + 1]);
    f.lam = ai / (aj + ai);
    const double A = f.lam * ai;
    const double B = (1.0 - f.lam) * (1.0 - aj);
    bounds(i, mins1, maxs1);
    bounds(i + 1, mins2, maxs2);
    f.F[0] = A * maxs1[0];
    for (int j = 1; j <= p; ++j) {
        f.F[j] = std::max(std::fabs(A * maxs1[j] - B * mins2[j - 1]),
                          std::fabs(B * maxs2[j - 1] - A * mins1[j]));
    }
    f.F[p + 1] = B * maxs2[p];
    return f;
}

// A run of knots that one removal may act on: interior, ending at r.
inline bool removableRun(const double* U, int n, int p, int r, int s) {
    return r >= p + 1 && r <= n && s >= 1 && s <= p + 1 && r - s >= p && U[r] < U[r + 1];
}

// Lowest index with the smallest distance among p + 1..m - p - 1, -1 when
// there is none.
inline int smallestDistance(const double* Br, int p, int m) {
    int r = -1;
    double best = kNoDistance;
    for (int k = p + 1; k <= m - p - 1; ++k) {
        if (Br[k] < best) {
            best = Br[k];
            r = k;
        }
    }
    return r;
}

// The tolerance of a rational record: tol wmin / (1 + dmax).
inline double rationalTolerance(double tol, double wmin, double dmax) {
    return tol * wmin / (1.0 + dmax);
}

} // namespace curvanta::detail
