/*
 * Cuts existing B-spline curves and surfaces into parts, builds new ones from points, polynomial
 * coefficients or a source curve, and tidies knot vectors. The valid parameter range runs from
 * knot k-1 to knot n throughout. The cutting routines leave their const input alone: they work on
 * a copy or on a split result, and after each split free the source and whatever part is not kept.
 * What is returned or stored in out belongs to the caller. Builders report failure with a null
 * pointer, the cutting routines with 0.
 */
#include "pncurves/curvegen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "guard.h"
#include "pncurves/construction.h"
#include "pncurves/derivatives.h"
#include "pncurves/interpolation.h"
#include "pncurves/nearest.h"
#include "pncurves/vector.h"
#include "split.h"

namespace pncurves {

namespace {

SsPOINT curvePoint(const CURVE* cv, double t) {
    SsPOINT D[1] = {{0, 0, 0}};
    bsp_cvdif(cv, t, 0, D);
    return D[0];
}

} // namespace

// Cuts at the lower bound first, then cuts what is left at the upper one. The second cut uses b
// unchanged, so it relies on a split piece keeping the parameter values of its source.
short bsp_cvsplit_trim(const CURVE* cv, double a, double b, CURVE** out) {
    *out = nullptr;
    if (!bsp_cvcheck(cv) || !std::isfinite(a) || !std::isfinite(b))
        return 0;
    if (std::fabs(a - b) < 1e-7) {
        std::printf(" Error: cannot trim a curve with two same parameters \n");
        return 0;
    }
    const double t0 = cv->knot[cv->k - 1], t1 = cv->knot[cv->n];
    // The bounds may come in either order: 0.8, 0.2 gives the same piece as 0.2, 0.8, and the
    // direction of the curve is not reversed.
    if (a > b)
        std::swap(a, b);
    // A range reaching past the curve is cut at its ends.
    a = std::clamp(a, t0, t1);
    b = std::clamp(b, t0, t1);
    CURVE* piece = nullptr;
    if (a <= t0 + 1e-7) {
        piece = bsp_cvcopy(cv);
    } else {
        CURVE *before = nullptr, *after = nullptr;
        if (bsp_cvsplit(cv, a, &before, &after)) {
            bsp_cvdel(before);
            piece = after;
        } else {
            piece = bsp_cvcopy(cv);
        }
    }
    if (!piece)
        return 0;
    if (b < t1 - 1e-6) {
        // The limit is in parameter units, not length. A shorter range that stops before the
        // curve's end becomes a line whose two ends are both the curve point at a.
        if (b - a >= 0.001) {
            CURVE *before = nullptr, *after = nullptr;
            if (bsp_cvsplit(piece, b, &before, &after)) {
                bsp_cvdel(after);
                bsp_cvdel(piece);
                piece = before;
            }
        } else {
            // The point has to be taken before the piece is freed on the next line.
            const SsPOINT p = curvePoint(piece, a);
            bsp_cvdel(piece);
            piece = bsp_makeline(p, p);
        }
    }
    *out = piece;
    return piece ? 1 : 0;
}

// Tolerances are a thousandth of each parameter range: for u from 0 to 10, gu is 0.01. If both
// requested ranges are narrower than that, nothing is produced; if just one is, that direction
// stays uncut and keeps its full extent.
short bsp_sfsplit_trim(const SURFACE* sf, double a, double b, double c, double d, SURFACE** out) {
    *out = nullptr;
    if (!bsp_sfcheck(sf) || !std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c) ||
        !std::isfinite(d))
        return 0;
    const double ua = sf->uknot[sf->ku - 1], ub = sf->uknot[sf->nu];
    const double va = sf->vknot[sf->kv - 1], vb = sf->vknot[sf->nv];
    const double gu = 0.001 * (ub - ua), gv = 0.001 * (vb - va);
    if (std::fabs(a - b) < gu && std::fabs(c - d) < gv)
        return 0;
    SURFACE* kept = bsp_sfcopy(sf);
    // Trims one direction of kept, which is captured by reference, so the v cut works on the
    // result of the u cut. A bound within g of the surface's edge, or beyond it, causes no split,
    // which avoids sliver patches.
    auto cut = [&](bool inU, double lo, double hi, double start, double end, double g) {
        if (lo > hi)
            std::swap(lo, hi);
        SURFACE *first = nullptr, *second = nullptr;
        if (kept && lo > start + g &&
            (inU ? bsp_sfsplit_u(kept, lo, &first, &second)
                 : bsp_sfsplit_v(kept, lo, &first, &second))) {
            bsp_sfdel(first);
            bsp_sfdel(kept);
            kept = second;
        }
        if (kept && hi < end - g &&
            (inU ? bsp_sfsplit_u(kept, hi, &first, &second)
                 : bsp_sfsplit_v(kept, hi, &first, &second))) {
            bsp_sfdel(second);
            bsp_sfdel(kept);
            kept = first;
        }
    };
    if (std::fabs(a - b) > gu)
        cut(true, a, b, ua, ub, gu);
    if (std::fabs(c - d) > gv)
        cut(false, c, d, va, vb, gv);
    *out = kept;
    return kept ? 1 : 0;
}

// Makes m + 1 curves from m cuts, so out needs room for m + 1 pointers. With range 0 to 1 and cuts
// 0.3 and 0.7 the pieces cover 0 to 0.3, 0.3 to 0.7 and 0.7 to 1; with m = 0 the single result is
// a copy.
short bsp_cvsplit_multi(const CURVE* cv, int m, const double* params, CURVE** out) {
    if (!bsp_cvcheck(cv) || m < 0 || (m > 0 && !params))
        return 0;
    const double t0 = cv->knot[cv->k - 1], t1 = cv->knot[cv->n];
    // Cuts must rise strictly and lie inside the open range, so each split has something on both
    // sides. The negated comparisons also turn away NaN.
    for (int i = 0; i < m; ++i)
        if (!(params[i] > (i ? params[i - 1] : t0)) || !(params[i] < t1))
            return 0;
    CURVE* rest = bsp_cvcopy(cv);
    for (int i = 0; rest && i < m; ++i) {
        CURVE *before = nullptr, *after = nullptr;
        if (!bsp_cvsplit(rest, params[i], &before, &after)) {
            // A cut that does not come off leaves no piece to hand back.
            for (int j = 0; j < i; ++j) {
                bsp_cvdel(out[j]);
                out[j] = nullptr;
            }
            bsp_cvdel(rest);
            return 0;
        }
        out[i] = before;
        bsp_cvdel(rest);
        rest = after;
    }
    if (!rest) {
        for (int j = 0; j < m; ++j) {
            bsp_cvdel(out[j]);
            out[j] = nullptr;
        }
        return 0;
    }
    out[m] = rest;
    return 1;
}

// Order 2 makes the curve follow the polygon itself, and knots spaced by chord length make the
// parameter proportional to distance. Points (0,0), (3,0), (3,4) give knots 0, 0, 3, 7, 7,
// rescaled at the end to 0, 0, 3/7, 1, 1.
CURVE* bsp_cvgen_polyline(int n, const SsPOINT* points) {
    if (n < 2 || !points)
        return nullptr;
    double total = 0.0;
    for (int i = 1; i < n; ++i)
        total += dist_ptpt(points[i - 1], points[i]);
    // Fails when all points coincide, since the knot range would be empty, and when a coordinate
    // makes the length NaN or infinite.
    if (!(total > 0.0) || !std::isfinite(total))
        return nullptr;
    CURVE* cv = bsp_cvnew(n, 2);
    if (!cv)
        return nullptr;
    cv->knot[0] = cv->knot[1] = 0.0;
    double run = 0.0;
    for (int i = 1; i < n; ++i) {
        run += dist_ptpt(points[i - 1], points[i]);
        cv->knot[i + 1] = run;
    }
    cv->knot[n + 1] = run;
    for (int i = 0; i < n; ++i)
        cv->control[i] = makecon(points[i]);
    bsp_cvreparameter(cv, 0.0, 1.0);
    return cv;
}

namespace {

// Rows of the power-to-Bezier matrix on 0 .. 1.
constexpr double kM[4][4] = {
    {1, 0, 0, 0}, {1, 1.0 / 3, 0, 0}, {1, 2.0 / 3, 1.0 / 3, 0}, {1, 1, 1, 1}};
constexpr double kBezier[8] = {0, 0, 0, 0, 1, 1, 1, 1};

} // namespace

// a[j] is the coefficient of t to the power j, and row i of kM yields control point i. For x = t
// (a[1] = 1, the rest 0) the control values are 0, 1/3, 2/3, 1.
CURVE* bsp_cvgen_power2bsp(const SsPOINT a[4]) {
    CURVE* cv = bsp_cvnew(4, 4);
    if (!cv)
        return nullptr;
    std::copy(kBezier, kBezier + 8, cv->knot);
    for (int i = 0; i < 4; ++i) {
        SsPOINT p{0, 0, 0};
        for (int j = 0; j < 4; ++j)
            p = addvec(p, mulvec(kM[i][j], a[j]));
        cv->control[i] = makecon(p);
    }
    return cv;
}

SURFACE* bsp_sfgen_power2bsp(const SsPOINT a[4][4]) {
    SURFACE* sf = bsp_sfnew(4, 4, 4, 4);
    if (!sf)
        return nullptr;
    std::copy(kBezier, kBezier + 8, sf->uknot);
    std::copy(kBezier, kBezier + 8, sf->vknot);
    // R = M A M^T per coordinate.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            SsPOINT p{0, 0, 0};
            for (int r = 0; r < 4; ++r)
                for (int s = 0; s < 4; ++s)
                    p = addvec(p, mulvec(kM[i][r] * kM[j][s], a[r][s]));
            // The u index i runs fastest in the control array, while a[r][s] holds the coefficient
            // of u^r v^s; swapping either would transpose the patch.
            sf->control[j * 4 + i] = makecon(p);
        }
    return sf;
}

// Offsets one sample per control point and interpolates them on the source's knots, so order and
// knot vector carry over. The result meets the true offset at the samples and in general only
// approximates it between them.
CURVE* bsp_cvgen_offset(const CURVE* cv, double distance) {
    if (!bsp_cvcheck(cv) || !std::isfinite(distance))
        return nullptr;
    const int n = cv->n, k = cv->k;
    return detail::Guarded("bsp_cvgen_offset", static_cast<CURVE*>(nullptr), [&]() -> CURVE* {
        std::vector<double> g(static_cast<size_t>(n));
        std::vector<SsCONTROL> data(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            g[i] = detail::greville(cv->knot, k, i);
            SsPOINT D[3] = {};
            SsCONTROL W[3] = {};
            // The order test comes first so that a curve of order 2, which has no useful second
            // derivative, is never evaluated.
            if (k < 3 || bsp_cvdif_rational(n, k, cv->knot, cv->control, g[i], 2, D, W) == 2) {
                std::printf("> Error : bsp_cvgen_offset: a straight curve has no offset\n");
                return nullptr;
            }
            const SsPOINT b = cross(D[1], D[2]);
            // No principal normal where the curve does not turn.
            if (!(magvec(b) > 1e-12 * dot(D[1], D[1]) * std::max(1.0, magvec(D[2])))) {
                std::printf("> Error : bsp_cvgen_offset: the curve does not turn at %g\n", g[i]);
                return nullptr;
            }
            // N points towards the centre of curvature, so a positive distance moves to the inner
            // side: a circle of radius 5 offset by 2 gets radius 3.
            const SsPOINT T = unitvec(D[1]), B = unitvec(b), N = unitvec(cross(B, T));
            const SsPOINT q = addvec(D[0], mulvec(distance, N));
            const double w = W[0].w;
            // Interpolation is done in homogeneous coordinates, so the point is multiplied by the
            // source's weight at that parameter.
            data[i] = {q.x * w, q.y * w, q.z * w, w};
        }
        CURVE* out = bsp_cvcopy(cv);
        if (!out)
            return nullptr;
        if (!bsp_cvinterpol4d(n, k, out->knot, g.data(), data.data(), out->control)) {
            bsp_cvdel(out);
            return nullptr;
        }
        out->form = 0;
        return out;
    });
}

// Orders an unsorted cloud greedily, starting at points[0] and going to the nearest unused point
// each time, then fits a curve through the chain. The outcome depends on which point comes first,
// and the time grows with the square of n.
CURVE* bsp_cvgen_pointset(int n, const SsPOINT* points, double minimum) {
    if (n < 1 || !points)
        return nullptr;
    return detail::Guarded("bsp_cvgen_pointset", static_cast<CURVE*>(nullptr), [&]() -> CURVE* {
        std::vector<bool> used(static_cast<size_t>(n), false);
        std::vector<SsPOINT> chain{points[0]};
        used[0] = true;
        for (;;) {
            int next = -1;
            double best = 0.0;
            for (int i = 0; i < n; ++i) {
                if (used[i])
                    continue;
                const double d = dist_ptpt(points[i], chain.back());
                // Points too close to the current chain end are dropped for good. For x values 0,
                // 5, 1, 0.05 and a minimum of 0.1, 0.05 is dropped and the chain is 0, 1, 5. On
                // equal distances the earlier input point wins.
                if (d < minimum) {
                    used[i] = true;
                } else if (next < 0 || d < best) {
                    next = i;
                    best = d;
                }
            }
            if (next < 0)
                break;
            used[next] = true;
            chain.push_back(points[next]);
        }
        const int m = static_cast<int>(chain.size());
        if (m == 2)
            return bsp_makeline(chain[0], chain[1]);
        if (m == 3)
            return bsp_cvinterpol(3, 3, chain.data());
        return bspcv_cubic_interpol(m, chain.data());
    });
}

// Repairs a knot vector in place: makes it ascend, clamps both ends, then spreads interior knots
// that sit on an end value.
void bsp_knot_refine(int n, int k, double* U) {
    if (!U || n < 1 || k < 1 || n < k)
        return;
    double s = U[k - 1], e = U[n];
    // Mirroring about the middle of the range turns descending values into ascending ones without
    // moving entries: 1, 1, 0.4, 0, 0 becomes 0, 0, 0.6, 1, 1.
    if (e < s - 0.1 * std::fabs(s - e))
        for (int i = 0; i < n + k; ++i)
            U[i] = (s + e) - U[i];
    // Mirroring exchanges the end values, so both are read again.
    s = U[k - 1];
    e = U[n];
    const double tol = 1e-9 * std::fabs(s - e);
    for (int i = 0; i < k - 1; ++i)
        if (std::fabs(U[i] - s) > tol)
            U[i] = s;
    for (int i = n + 1; i < n + k; ++i)
        if (std::fabs(U[i] - e) > tol)
            U[i] = e;
    int m = 0;
    while (k + m < n && std::fabs(U[k + m] - s) <= tol)
        ++m;
    // Spaces the m knots evenly between the start and the next distinct knot, which stays put.
    // With n = 5, k = 3, the knots 0, 0, 0, 0, 0.6, 1, 1, 1 get 0.3 at index 3. If every interior
    // knot sits on the start, U[n] serves as that next knot.
    if (m > 0 && k + m <= n)
        for (int j = 0; j < m; ++j)
            U[k + j] = s + (j + 1) * (U[k + m] - s) / (m + 1);
    m = 0;
    while (n - 1 - m > k - 1 && std::fabs(U[n - 1 - m] - e) <= tol)
        ++m;
    // The same from the other end, counting backwards: 0, 0, 0, 0.4, 1, 1, 1, 1 gets 0.7 at index
    // 4.
    if (m > 0 && n - m - 1 >= 0)
        for (int j = 0; j < m; ++j)
            U[n - 1 - j] = e - (j + 1) * (e - U[n - m - 1]) / (m + 1);
}

} // namespace pncurves
