/*
 * Locates parameters in knot vectors and builds order raising and surface edits on top. The usable
 * range runs from U[k - 1] to U[n]; the scan functions differ in which side of a knot they choose
 * and how near counts as a hit. bsp_ordraise ties the parts together: it adds one to each knot's
 * multiplicity, gets a non-empty span from pieceSpan and averages blossom values there. The two
 * surface functions at the end change a SURFACE in place.
 */
#include "pncurves/knots.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "blossom.h"
#include "pncurves/vector.h"

namespace pncurves {

namespace detail {

// De Boor's triangle with a separate argument per level; k - 1 equal arguments give the curve
// point itself. It reads control points r - k + 1 to r, and U[r] < U[r + 1] must hold, because
// each denominator spans that interval.
SsCONTROL blossom(int k, const double* U, const SsCONTROL* P, int stride, int r,
                  const double* args) {
    const int p = k - 1;
    SsCONTROL Q[BSP_MAX_ORDER + 1];
    for (int i = 0; i <= p; ++i)
        Q[i] = P[static_cast<long long>(r - p + i) * stride];
    for (int l = 1; l <= p; ++l) {
        const double u = args[l - 1];
        // Runs downwards so that Q[i - 1] still holds the previous level's value.
        for (int i = p; i >= l; --i) {
            const int idx = r - p + i;
            const double a = (u - U[idx]) / (U[idx + p + 1 - l] - U[idx]);
            Q[i] = addcon(mulcon(1 - a, Q[i - 1]), mulcon(a, Q[i]));
        }
    }
    return Q[p];
}

// Steps back from an empty span, which bsp_scanknot1 can return at t = U[n] when U[n - 1] equals
// U[n]. The result is fit for blossom as long as some span from k - 1 up to there has length.
int pieceSpan(int n, int k, const double* U, double t) {
    int r = bsp_scanknot1(n, k, t, U);
    while (r > k - 1 && !(U[r] < U[r + 1]))
        --r;
    return r;
}

} // namespace detail

// Spans are closed on the left. With k = 4, n = 5 and knots 0 0 0 0 .5 1 1 1 1, t = .5 gives 4; t
// = 1 or more gives n - 1 = 4.
int bsp_scanknot1(int n, int k, double t, const double* U) {
    if (t < U[k - 1])
        return k - 1;
    // The first U[j] above t among U[k .. n]; knots are non-decreasing, so
    // this is the linear scan's span.
    const double* first = U + k;
    const double* last = U + n + 1;
    const double* above = std::upper_bound(first, last, t);
    if (above == last)
        return n - 1;
    return static_cast<int>(above - U) - 1;
}

namespace {
double spanTolerance(int n, int k, const double* U) {
    return (U[n] - U[k - 1]) / (1000.0 * n);
}
} // namespace

// Right-hand scan: a knot hit is counted backwards from U[i], up to k - 1. The span may pass n -
// 1: with the knots 0 0 0 0 .5 1 1 1 1 and k = 4, t = 1 gives span 7, multiplicity 3.
void bsp_scanknot2(int n, int k, const double* U, double t, int* span, int* mult) {
    const double tol = spanTolerance(n, k, U);
    *mult = 0;
    if (t < U[k - 1] - tol) {
        *span = k - 1;
        return;
    }
    if (t > U[n] + tol) {
        *span = n - 1;
        return;
    }
    int i = k - 1;
    while (i < n + k - 2 && t >= U[i + 1])
        ++i;
    *span = i;
    if (std::fabs(t - U[i]) < tol) {
        int m = 1;
        while (m < k - 1 && i - m >= 0 && U[i - m] == U[i])
            ++m;
        *mult = m;
    }
}

// Left-hand counterpart: t at a knot belongs to the span ending there, and multiplicity is counted
// forwards from U[i + 1]. For the same knots, t = .5 gives span 3 and t = 0 gives span 0.
void bsp_scanknot3(int n, int k, const double* U, double t, int* span, int* mult) {
    const double tol = spanTolerance(n, k, U);
    *mult = 0;
    if (t < U[k - 1] - tol) {
        *span = k - 1;
        return;
    }
    if (t > U[n] + tol) {
        *span = n - 1;
        return;
    }
    int i = 0;
    while (i < n - 1 && t > U[i + 1] + tol)
        ++i;
    *span = i;
    if (std::fabs(t - U[i + 1]) < tol) {
        int m = 1;
        while (m < k - 1 && i + 1 + m < n + k && U[i + 1 + m] == U[i + 1])
            ++m;
        *mult = m;
    }
}

// The tolerance is 0.5% of the mean span, and it also decides which knots count as equal. Returns
// 0 above the range, 2 at its start, 3 at its end, and 1 inside or below it.
short bsp_scanknot_tol(int n, int k, const double* U, double t, int* span, int* mult) {
    const double tol = (U[n] - U[k - 1]) * 0.005 / (n - k + 1);
    *mult = 0;
    if (t < U[k - 1] - tol) {
        *span = k - 1;
        return 1;
    }
    if (t > U[n] + tol) {
        *span = n - 1;
        return 0;
    }
    if (t <= U[n] - tol) {
        int i = k - 1;
        while (i < n - 1 && t >= U[i + 1] - tol)
            ++i;
        *span = i;
        if (std::fabs(t - U[i]) < tol) {
            int m = 1;
            while (m < k - 1 && i - m >= 0 && std::fabs(U[i - m] - U[i]) < tol)
                ++m;
            *mult = m;
            return i == k - 1 ? 2 : 1;
        }
        return 1;
    }
    *span = n - 1;
    int m = 1;
    while (m < k - 1 && n + m < n + k && std::fabs(U[n + m] - U[n]) < tol)
        ++m;
    *mult = m;
    return 3;
}

// Each multiplicity is stored at the first index of its run, other entries staying 0. The start
// knot is recorded but left out of count, so 0 0 0 0 .5 1 1 1 1 with k = 4 gives count 2 and
// mult[1] = 3, mult[4] = 1, mult[5] = 3.
void bsp_knotmul(int n, int k, const double* U, int* count, int* mult) {
    std::fill(mult, mult + n + k, 0);
    int m = 1;
    while (m < k - 1 && k - 1 - m >= 0 && U[k - 1 - m] == U[k - 1])
        ++m;
    if (k - m >= 0)
        mult[k - m] = m;
    *count = 0;
    int i = k;
    while (i <= n) {
        ++*count;
        int r = 1;
        while (r < k - 1 && i + r < n + k && U[i + r] == U[i])
            ++r;
        mult[i] = r;
        i += r;
    }
}

void bsp_ordraise(const CURVE* cv, CURVE** out) {
    *out = nullptr;
    if (!bsp_cvcheck(cv))
        return;
    const int n = cv->n, k = cv->k;
    const double* U = cv->knot;
    std::vector<double> T;
    T.reserve(2 * static_cast<size_t>(n + k));
    // The extra copy goes in at the end of each run, keeping T sorted. Raising k = 4, n = 5 with
    // one interior knot turns 9 knots into 12, hence 12 - 5 = 7 control points.
    for (int i = 0; i < n + k; ++i) {
        T.push_back(U[i]);
        if (i + 1 == n + k || U[i + 1] != U[i])
            T.push_back(U[i]);
    }
    const int kk = k + 1;
    const int nn = static_cast<int>(T.size()) - kk;
    CURVE* up = bsp_cvnew(nn, kk);
    if (!up)
        return;
    std::copy(T.begin(), T.end(), up->knot);
    up->form = cv->form;
    up->full_circle = cv->full_circle;
    std::vector<double> args(static_cast<size_t>(k));
    for (int j = 0; j < nn; ++j) {
        // A non-empty span of the raised curve among j .. j + k, as far inside
        // the range as the knots allow; its piece is a piece of the old curve.
        int rr = std::clamp(j, kk - 1, nn - 1);
        while (rr < std::min(j + k, nn - 1) && !(T[rr] < T[rr + 1]))
            ++rr;
        // The midpoint lies strictly between two knots, so the old piece is found without
        // ambiguity.
        const int r = detail::pieceSpan(n, k, U, 0.5 * (T[rr] + T[rr + 1]));
        SsCONTROL sum{0, 0, 0, 0};
        // The raised blossom at T[j+1 .. j+k] is the mean of the old one at
        // the k choices of k-1 of those knots.
        for (int omit = 0; omit < k; ++omit) {
            int a = 0;
            for (int i = 0; i < k; ++i)
                if (i != omit)
                    args[a++] = T[j + 1 + i];
            sum = addcon(sum, detail::blossom(k, U, cv->control, 1, r, args.data()));
        }
        up->control[j] = divcon(k, sum);
    }
    *out = up;
}

// Exchanges u and v by transposing the net. Control points are stored with u running fastest, so
// with nu = 3, nv = 2 the point i = 1, j = 0 moves from index 1 to index 2. If the copy cannot be
// allocated, the surface stays as it was.
void bsp_sfreverse(SURFACE* sf) {
    if (!sf || !sf->control || sf->nu < 1 || sf->nv < 1)
        return;
    const int nu = sf->nu, nv = sf->nv;
    std::vector<SsCONTROL> old;
    try {
        old.assign(sf->control, sf->control + static_cast<long long>(nu) * nv);
    } catch (const std::bad_alloc&) {
        return;
    }
    for (long long i = 0; i < nu; ++i)
        for (long long j = 0; j < nv; ++j)
            sf->control[i * nv + j] = old[j * nu + i];
    std::swap(sf->nu, sf->nv);
    std::swap(sf->ku, sf->kv);
    std::swap(sf->uknot, sf->vknot);
    std::swap(sf->uclosed, sf->vclosed);
}

namespace {

void mapKnots(double* U, int n, int k, double lo, double hi) {
    // Both ends are read first, since the loop overwrites them. The outer k knots on each side
    // become exactly lo and hi; mapping 0..1 to 2..6 sends .5 to 4.
    const double a = U[k - 1], b = U[n];
    if (!(b > a) || !std::isfinite(lo) || !std::isfinite(hi))
        return;
    for (int i = 0; i < n + k; ++i)
        U[i] = i < k ? lo : i >= n ? hi : lo + (U[i] - a) * (hi - lo) / (b - a);
}

} // namespace

void bsp_sfreparameter(SURFACE* sf, double ua, double ub, double va, double vb) {
    if (!sf || !sf->uknot || !sf->vknot)
        return;
    mapKnots(sf->uknot, sf->nu, sf->ku, ua, ub);
    mapKnots(sf->vknot, sf->nv, sf->kv, va, vb);
}

} // namespace pncurves
