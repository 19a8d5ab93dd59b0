/*
 * Builds curves and surfaces that pass through given points by choosing knots, setting up one
 * linear equation per point and solving for the control points. The cubic family puts its knots at
 * the points' own parameters and adds end tangents, so m points give m + 2 control points; the
 * general family takes a chosen order and gives one control point per point used. Surfaces are
 * solved along u first and then along v. Public routines with a Body twin run it through Guarded,
 * so a failed allocation becomes a printed line and the failure value.
 */
#include "pncurves/interpolation.h"

#include "guard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "gauss.h"
#include "pncurves/basis.h"
#include "pncurves/knots.h"
#include "pncurves/vector.h"

namespace pncurves {

namespace {

using detail::DenseMatrix;
using detail::GaussSystem;

constexpr double kHalfPi = 1.5707963267948966;
// Consecutive points closer than this part of the polygon's length carry no
// shape and would repeat a parameter.
constexpr double kCoincident = 1e-9;

double& component(SsCONTROL& c, int i) {
    return i == 0 ? c.x : i == 1 ? c.y : i == 2 ? c.z : c.w;
}
double component(const SsCONTROL& c, int i) {
    return i == 0 ? c.x : i == 1 ? c.y : i == 2 ? c.z : c.w;
}

SsCONTROL asControl(SsPOINT p) {
    return {p.x, p.y, p.z, 1.0};
}
// A tangent has weight 0, so adding a multiple of it to a point of weight 1 keeps the weight at 1.
SsCONTROL asVector(SsPOINT p) {
    return {p.x, p.y, p.z, 0.0};
}

// Solves g's matrix for the first `dims` components of the n right sides;
// out is written only when every component solves.
bool solveComponents(GaussSystem& g, int n, int dims, const SsCONTROL* rhs, SsCONTROL* out) {
    // All answers are collected in x first, so out may be the same array as rhs, as
    // bsp_interpol_solve3d uses it. With dims = 3 the w of out is left alone and the caller sets
    // it.
    std::vector<double> b(n), x(static_cast<size_t>(n) * dims);
    for (int c = 0; c < dims; ++c) {
        for (int i = 0; i < n; ++i)
            b[i] = component(rhs[i], c);
        if (!g.solve(b.data(), x.data() + static_cast<size_t>(c) * n))
            return false;
    }
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < dims; ++c)
            component(out[i], c) = x[static_cast<size_t>(c) * n + i];
    return true;
}

// The cubic system with g factorised from bspcv_cubic_matrix(m, t).
bool cubicSolve(GaussSystem& g, int m, const double* t, const SsCONTROL* p, SsCONTROL d0,
                SsCONTROL d1, int dims, SsCONTROL* out) {
    // The unknowns are the m control points between the two end points. A clamped cubic starts
    // with derivative 3 (P1 - P0) / (t1 - t0), so P1 is p0 plus a third of the first interval
    // times d0: an interval of 0.3 and d0 = (10, 0, 0) move it by 1. Inner right sides carry the
    // factor t[i+1] - t[i-1] that the matrix rows carry too.
    std::vector<SsCONTROL> r(m), x(m);
    r[0] = addcon(p[0], mulcon((t[1] - t[0]) / 3.0, d0));
    r[m - 1] = subcon(p[m - 1], mulcon((t[m - 1] - t[m - 2]) / 3.0, d1));
    for (int i = 1; i < m - 1; ++i)
        r[i] = mulcon(t[i + 1] - t[i - 1], p[i]);
    if (!solveComponents(g, m, dims, r.data(), x.data()))
        return false;
    out[0] = p[0];
    out[m + 1] = p[m - 1];
    for (int i = 0; i < m; ++i) {
        out[i + 1] = x[i];
        if (dims == 3)
            out[i + 1].w = 1.0;
    }
    return true;
}

bool cubicSolveMatrix(int m, const double* t, const SsCONTROL* p, SsCONTROL d0, SsCONTROL d1,
                      double** M, int dims, SsCONTROL* out) {
    if (m < 2)
        return false;
    GaussSystem g;
    return g.factor(m, M) && cubicSolve(g, m, t, p, d0, d1, dims, out);
}

double polygonLength(int n, const SsPOINT* p) {
    double L = 0.0;
    for (int i = 0; i + 1 < n; ++i)
        L += magvec(subvec(p[i + 1], p[i]));
    return L;
}

// The points without those that coincide with the point before them; the
// last point is kept in place of the one before it, so the ends stay.
std::vector<SsPOINT> distinctPoints(int n, const SsPOINT* p, const char* who) {
    std::vector<SsPOINT> q(p, p + n);
    const double L = polygonLength(n, p);
    if (!(L > 0.0))
        return q;
    const double tol = kCoincident * L;
    q.clear();
    q.push_back(p[0]);
    for (int i = 1; i < n; ++i) {
        // The distance is taken to the last kept point, so many tiny steps still give a point once
        // they add up to more than tol. The size test below keeps a coinciding last point from
        // replacing the first one.
        if (magvec(subvec(p[i], q.back())) > tol)
            q.push_back(p[i]);
        else if (i == n - 1 && q.size() > 1)
            q.back() = p[i];
    }
    if (static_cast<int>(q.size()) < n)
        std::printf("> Error : %s: %d of %d points coincide with the point before them and are "
                    "left out\n",
                    who, n - static_cast<int>(q.size()), n);
    return q;
}

void greville(int n, int k, const double* knot, double* t) {
    for (int i = 0; i < n; ++i) {
        // The mean of the k - 1 knots after knot i. Knots 0 0 0 0 0.5 1 1 1 1 with k = 4 give 0,
        // 1/6, 1/2, 5/6, 1. Order 1 has no knots to average and takes knot i.
        double s = 0.0;
        for (int j = i + 1; j <= i + k - 1; ++j)
            s += knot[j];
        t[i] = k > 1 ? s / (k - 1) : knot[i];
    }
}

// Solves every row (u) and then every column (v) of the grid.
bool gridSolve(int nu, int nv, int ku, int kv, const double* uknot, const double* vknot,
               const double* tu, const double* tv, const SsCONTROL* grid, int dims,
               SsCONTROL* net) {
    // The grid is stored with u running fastest, entry (i, j) at j * nu + i. Each direction has
    // one matrix, factorised once and used for all its rows or columns.
    DenseMatrix Mu(nu), Mv(nv);
    bsp_collocation_matrix(nu, ku, uknot, tu, Mu.get());
    bsp_collocation_matrix(nv, kv, vknot, tv, Mv.get());
    GaussSystem gu, gv;
    if (!gu.factor(nu, Mu.get()) || !gv.factor(nv, Mv.get()))
        return false;
    const size_t count = static_cast<size_t>(nu) * nv;
    std::vector<SsCONTROL> rows(count), result(count), line(std::max(nu, nv)),
        solved(std::max(nu, nv));
    for (int j = 0; j < nv; ++j)
        if (!solveComponents(gu, nu, dims, grid + static_cast<size_t>(j) * nu,
                             rows.data() + static_cast<size_t>(j) * nu))
            return false;
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j)
            line[j] = rows[static_cast<size_t>(j) * nu + i];
        if (!solveComponents(gv, nv, dims, line.data(), solved.data()))
            return false;
        for (int j = 0; j < nv; ++j)
            result[static_cast<size_t>(j) * nu + i] = solved[j];
    }
    // net is written after the last solve, so a failure leaves it as it was, and net may be the
    // same array as grid.
    for (size_t e = 0; e < count; ++e) {
        net[e] = result[e];
        if (dims == 3)
            net[e].w = 1.0;
    }
    return true;
}

bool orderUsable(int n, int k) {
    return k >= 2 && k <= BSP_MAX_ORDER && n >= k;
}

} // namespace

// Cubic family ---------------------------------------------------------------

namespace {

short bspcv_cubic_knotsBody(int n, const SsPOINT* p, double* knot) {
    std::vector<SsPOINT> c(n > 1 ? n - 1 : 0);
    std::vector<double> L(c.size()), beta(n, 0.0);
    for (int j = 0; j + 1 < n; ++j) {
        c[j] = subvec(p[j + 1], p[j]);
        L[j] = magvec(c[j]);
    }
    for (int i = 1; i + 1 < n; ++i) {
        // A leg of zero length has no direction; beta stays 0 and the division below is avoided.
        if (!(L[i - 1] > 0.0 && L[i] > 0.0))
            continue;
        // Rounding can push the cosine just past 1, where acos gives no number, hence the clamp.
        double theta = std::acos(std::clamp(dot(c[i - 1], c[i]) / (L[i - 1] * L[i]), -1.0, 1.0));
        theta = std::min(theta, kHalfPi);
        // Sharper turns get more parameter on both sides, up to a right angle. Two legs of length
        // 1 at a right angle give 1.5 * (pi / 2) / 2 = 1.178, which is added to the share of each
        // leg.
        beta[i] = 1.5 * L[i - 1] * L[i] * theta / (L[i - 1] + L[i]);
    }
    std::vector<double> delta(c.size());
    double T = 0.0;
    for (int j = 0; j + 1 < n; ++j) {
        delta[j] = L[j] + beta[j] + beta[j + 1];
        T += delta[j];
    }
    for (int i = 0; i < 4; ++i)
        knot[i] = 0.0;
    // Inner knots are running sums of the shares; the last share is not added because the end
    // knots are set to exactly 1. When all points coincide the knots are spaced evenly, 1/4, 1/2,
    // 3/4 for n = 5, and the result is 0.
    const bool spread = T > 0.0;
    for (int i = 1; i <= n - 2; ++i)
        knot[3 + i] = spread ? knot[2 + i] + delta[i - 1] / T : static_cast<double>(i) / (n - 1);
    for (int i = n + 2; i <= n + 5; ++i)
        knot[i] = 1.0;
    return spread ? 1 : 0;
}

} // namespace

// A result of 0 has two meanings: coinciding points, with even knots written, or no memory, with
// knot untouched.
short bspcv_cubic_knots(int n, const SsPOINT* p, double* knot) {
    return detail::Guarded("bspcv_cubic_knots", static_cast<short>(0),
                           [&] { return bspcv_cubic_knotsBody(n, p, knot); });
}

short bspcv_bessel_tangents(int n, const double* t, const SsPOINT* p, SsPOINT* d0, SsPOINT* d1) {
    // End slopes of the parabolas through the first three and the last three points, so n must be
    // at least 3 and neighbouring parameters must differ. For t = 0, 1, 2 the start slope is -1.5
    // p0 + 2 p1 - 0.5 p2.
    double a = t[1] - t[0], b = t[2] - t[1];
    *d0 =
        addvec(addvec(mulvec(-(2 * a + b) / (a * (a + b)), p[0]), mulvec((a + b) / (a * b), p[1])),
               mulvec(-a / ((a + b) * b), p[2]));
    a = t[n - 2] - t[n - 3];
    b = t[n - 1] - t[n - 2];
    *d1 = addvec(addvec(mulvec(b / ((a + b) * a), p[n - 3]), mulvec(-(a + b) / (a * b), p[n - 2])),
                 mulvec((a + 2 * b) / ((a + b) * b), p[n - 1]));
    return 1;
}

void bspcv_cubic_matrix(int m, const double* t, double** M) {
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j)
            M[i][j] = 0.0;
    // The first and last unknowns follow directly from the end points and end tangents, so their
    // rows are identity rows.
    M[0][0] = 1.0;
    M[m - 1][m - 1] = 1.0;
    // Indices past either end give the end parameter, which stands for the repeated end knots of
    // the clamped curve.
    auto at = [&](int i) { return t[std::clamp(i, 0, m - 1)]; };
    for (int i = 1; i < m - 1; ++i) {
        const double dPrev = t[i] - t[i - 1], dNext = t[i + 1] - t[i];
        // The three cubic basis values at t[i], each multiplied by t[i+1] - t[i-1]. Basis values
        // sum to 1, so the row sums to that width, which gives the diagonal. Away from the ends,
        // unit steps give 1/3, 4/3, 1/3, the usual 1/6, 4/6, 1/6 times 2.
        M[i][i - 1] = dNext * dNext / (at(i + 1) - at(i - 2));
        M[i][i + 1] = dPrev * dPrev / (at(i + 2) - at(i - 1));
        M[i][i] = dPrev + dNext - M[i][i - 1] - M[i][i + 1];
    }
}

namespace {

short bspcv_cubic_solve3dBody(int m, const double* t, const SsPOINT* p, SsPOINT d0, SsPOINT d1,
                              double** M, SsCONTROL* out) {
    std::vector<SsCONTROL> q(m);
    for (int i = 0; i < m; ++i)
        q[i] = asControl(p[i]);
    return cubicSolveMatrix(m, t, q.data(), asVector(d0), asVector(d1), M, 3, out) ? 1 : 0;
}

} // namespace

// M has to come from bspcv_cubic_matrix for the same m and t, since the right sides built here use
// its row scaling. out takes m + 2 points, with weights set to 1.
short bspcv_cubic_solve3d(int m, const double* t, const SsPOINT* p, SsPOINT d0, SsPOINT d1,
                          double** M, SsCONTROL* out) {
    return detail::Guarded("bspcv_cubic_solve3d", static_cast<short>(0),
                           [&] { return bspcv_cubic_solve3dBody(m, t, p, d0, d1, M, out); });
}

namespace {

short bspcv_cubic_solve4dBody(int m, const double* t, const SsCONTROL* p, SsCONTROL d0,
                              SsCONTROL d1, double** M, SsCONTROL* out) {
    return cubicSolveMatrix(m, t, p, d0, d1, M, 4, out) ? 1 : 0;
}

} // namespace

// Here the weight is solved like the other components, so the w of d0 and d1 is the derivative of
// the weight.
short bspcv_cubic_solve4d(int m, const double* t, const SsCONTROL* p, SsCONTROL d0, SsCONTROL d1,
                          double** M, SsCONTROL* out) {
    return detail::Guarded("bspcv_cubic_solve4d", static_cast<short>(0),
                           [&] { return bspcv_cubic_solve4dBody(m, t, p, d0, d1, M, out); });
}

namespace {

// The rows of bspcv_cubic_matrix are tridiagonal and diagonally dominant
// (the collocation of a cubic at its knots): elimination down the band in
// double, without pivots, solves them exactly as far as rounding goes, in
// time linear in m and with no matrix of m * m.
bool CubicSolveBand(int m, const double* t, const SsCONTROL* p, SsCONTROL d0, SsCONTROL d1,
                    int dims, SsCONTROL* out) {
    if (m < 2)
        return false;
    auto at = [&](int i) { return t[std::clamp(i, 0, m - 1)]; };
    std::vector<double> upper(m, 0.0);
    std::vector<SsCONTROL> r(m);
    // Row 0 is the identity; forward elimination keeps the upper diagonal
    // and the right side of each row divided by its pivot.
    r[0] = addcon(p[0], mulcon((t[1] - t[0]) / 3.0, d0));
    for (int i = 1; i < m; ++i) {
        // These defaults are the last row, an identity row whose right side comes from the end
        // point and d1; inner rows replace them.
        double lower = 0.0, diag = 1.0, up = 0.0;
        SsCONTROL rhs = subcon(p[m - 1], mulcon((t[m - 1] - t[m - 2]) / 3.0, d1));
        if (i < m - 1) {
            const double dPrev = t[i] - t[i - 1], dNext = t[i + 1] - t[i];
            lower = dNext * dNext / (at(i + 1) - at(i - 2));
            up = dPrev * dPrev / (at(i + 2) - at(i - 1));
            diag = dPrev + dNext - lower - up;
            rhs = mulcon(t[i + 1] - t[i - 1], p[i]);
        }
        // For t = 0, 1, 2, 3 row 1 has pivot 7/6 and upper 2/7; row 2 has lower 1/3, so its pivot
        // is 7/6 - 2/21 = 15/14.
        const double pivot = diag - lower * upper[i - 1];
        if (!(std::fabs(pivot) > 0.0) || !std::isfinite(pivot)) {
            std::printf(" ma28a : singular matrix !! \n");
            return false;
        }
        upper[i] = up / pivot;
        r[i] = mulcon(1.0 / pivot, subcon(rhs, mulcon(lower, r[i - 1])));
    }
    for (int i = m - 2; i >= 0; --i)
        r[i] = subcon(r[i], mulcon(upper[i], r[i + 1]));
    for (int i = 0; i < m; ++i)
        for (int c = 0; c < dims; ++c)
            if (!std::isfinite(component(r[i], c)))
                return false;
    out[0] = p[0];
    out[m + 1] = p[m - 1];
    for (int i = 0; i < m; ++i) {
        out[i + 1] = r[i];
        if (dims == 3)
            out[i + 1].w = 1.0;
    }
    return true;
}

short bspcv_cubic_c1inp3dBody(int m, const double* t, const SsPOINT* p, SsPOINT d0, SsPOINT d1,
                              SsCONTROL* out) {
    // A negative m would turn into a huge vector size; an empty vector lets the m < 2 test answer
    // instead.
    std::vector<SsCONTROL> q(m > 0 ? m : 0);
    for (int i = 0; i < m; ++i)
        q[i] = asControl(p[i]);
    return CubicSolveBand(m, t, q.data(), asVector(d0), asVector(d1), 3, out) ? 1 : 0;
}

} // namespace

short bspcv_cubic_c1inp3d(int m, const double* t, const SsPOINT* p, SsPOINT d0, SsPOINT d1,
                          SsCONTROL* out) {
    return detail::Guarded("bspcv_cubic_c1inp3d", static_cast<short>(0),
                           [&] { return bspcv_cubic_c1inp3dBody(m, t, p, d0, d1, out); });
}

namespace {

short bspcv_cubic_c1inp4dBody(int m, const double* t, const SsCONTROL* p, SsCONTROL d0,
                              SsCONTROL d1, SsCONTROL* out) {
    return CubicSolveBand(m, t, p, d0, d1, 4, out) ? 1 : 0;
}

} // namespace

short bspcv_cubic_c1inp4d(int m, const double* t, const SsCONTROL* p, SsCONTROL d0, SsCONTROL d1,
                          SsCONTROL* out) {
    return detail::Guarded("bspcv_cubic_c1inp4d", static_cast<short>(0),
                           [&] { return bspcv_cubic_c1inp4dBody(m, t, p, d0, d1, out); });
}

namespace {

short bspsf_cubic_c1inp4dBody(int m, int n, const double* tu, const double* tv,
                              SsCONTROL* const* grid, SsCONTROL* const* deriv,
                              const SsCONTROL* twist, SsCONTROL* net) {
    // deriv[0] and deriv[1] hold the u tangents at the two u ends for each j, deriv[2] and
    // deriv[3] the v tangents at the two v ends for each i. twist holds the mixed derivatives, u
    // start and u end at the v start, then the same pair at the v end. net takes (m + 2) * (n + 2)
    // points, u fastest.
    if (m < 2 || n < 2)
        return 0;
    DenseMatrix Mu(m), Mv(n);
    bspcv_cubic_matrix(m, tu, Mu.get());
    bspcv_cubic_matrix(n, tv, Mv.get());
    GaussSystem gu, gv;
    if (!gu.factor(m, Mu.get()) || !gv.factor(n, Mv.get()))
        return 0;
    const int w = m + 2;
    // Row j of the work net: the u cubic through the grid at v index j.
    std::vector<SsCONTROL> rows(static_cast<size_t>(n) * w), line(std::max(m, n)), starts(w),
        ends(w), column(n + 2), result(static_cast<size_t>(n + 2) * w);
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < m; ++i)
            line[i] = grid[i][j];
        if (!cubicSolve(gu, m, tu, line.data(), deriv[0][j], deriv[1][j], 4,
                        rows.data() + static_cast<size_t>(j) * w))
            return 0;
    }
    // The v tangents are given at the grid points, but the column solves below need one for each
    // net column. Running them through the same u cubic gives these, with the twists as end slopes
    // in u.
    if (!cubicSolve(gu, m, tu, deriv[2], twist[0], twist[1], 4, starts.data()) ||
        !cubicSolve(gu, m, tu, deriv[3], twist[2], twist[3], 4, ends.data()))
        return 0;
    for (int c = 0; c < w; ++c) {
        for (int j = 0; j < n; ++j)
            line[j] = rows[static_cast<size_t>(j) * w + c];
        if (!cubicSolve(gv, n, tv, line.data(), starts[c], ends[c], 4, column.data()))
            return 0;
        for (int r = 0; r < n + 2; ++r)
            result[static_cast<size_t>(r) * w + c] = column[r];
    }
    std::copy(result.begin(), result.end(), net);
    return 1;
}

} // namespace

short bspsf_cubic_c1inp4d(int m, int n, const double* tu, const double* tv, SsCONTROL* const* grid,
                          SsCONTROL* const* deriv, const SsCONTROL* twist, SsCONTROL* net) {
    return detail::Guarded("bspsf_cubic_c1inp4d", static_cast<short>(0), [&] {
        return bspsf_cubic_c1inp4dBody(m, n, tu, tv, grid, deriv, twist, net);
    });
}

namespace {

CURVE* bspcv_cubic_interpolBody(int n, const SsPOINT* p) {
    if (n < 3) {
        std::printf("Error in bspcv_cubic_interpol: \n");
        std::printf("Number of data points is less than 3 \n");
        return nullptr;
    }
    bool same = true;
    for (int i = 1; i < n && same; ++i)
        same = std::fabs(p[i].x - p[0].x) <= 1e-6 && std::fabs(p[i].y - p[0].y) <= 1e-6 &&
               std::fabs(p[i].z - p[0].z) <= 1e-6;
    // Points that all lie within 1e-6 of the first in each coordinate carry no shape for a cubic,
    // so order 2 takes them.
    if (same)
        return bsp_cvinterpol(2, n, p);
    const std::vector<SsPOINT> q = distinctPoints(n, p, "bspcv_cubic_interpol");
    const int m = static_cast<int>(q.size());
    if (m < 3) {
        std::printf("> Error : bspcv_cubic_interpol: only %d distinct points\n", m);
        return nullptr;
    }
    const bool closed = magvec(subvec(q[m - 1], q[0])) < 0.001;
    CURVE* c = bsp_cvnew(m + 2, 4);
    if (!c) {
        std::printf("> Error : bspcv_cubic_interpol: no memory\n");
        return nullptr;
    }
    bspcv_cubic_knots(m, q.data(), c->knot);
    // The clamped vector repeats the first parameter four times, so the data parameters start at
    // knot 3. m points use m + 6 knots, which is what order 4 with m + 2 control points has.
    const double* t = c->knot + 3;
    SsPOINT d0, d1;
    bspcv_bessel_tangents(m, t, q.data(), &d0, &d1);
    // Ends that meet both get the mean of the two tangents, so the curve leaves its start in the
    // direction in which it arrives.
    if (closed)
        d0 = d1 = mulvec(0.5, addvec(d0, d1));
    if (!bspcv_cubic_c1inp3d(m, t, q.data(), d0, d1, c->control)) {
        bsp_cvdel(c);
        return nullptr;
    }
    c->form = BSP_FORM_FREE;
    return c;
}

} // namespace

CURVE* bspcv_cubic_interpol(int n, const SsPOINT* p) {
    return detail::Guarded("bspcv_cubic_interpol", static_cast<CURVE*>(nullptr),
                           [&] { return bspcv_cubic_interpolBody(n, p); });
}

// General family -------------------------------------------------------------

namespace {

void bsp_interpol_knotsBody(int n, int k, const SsPOINT* p, int stride, double* knot) {
    for (int i = 0; i < k; ++i)
        knot[i] = 0.0;
    std::vector<double> g(n > 1 ? n - 1 : 0);
    for (int j = 0; j + 1 < n; ++j) {
        // A stride of 1 reads neighbouring points, a stride of the row length reads a column of a
        // grid. The square root below keeps long legs from dominating the short ones.
        const SsPOINT a = p[static_cast<size_t>(j) * stride],
                      b = p[static_cast<size_t>(j + 1) * stride];
        g[j] = std::sqrt(magvec(subvec(b, a)));
    }
    std::vector<double> S(n - k + 1, 0.0);
    double T = 0.0;
    // S[m] sums k - 1 neighbouring roots, and T scales the steps to a total of 1. Five points on a
    // line, 4 apart, with k = 4 have g = 2, S = 6 and 6 and T = 12, so the one inner knot is 0.5.
    // n must not be below k.
    for (int m = 0; m <= n - k; ++m) {
        for (int j = m; j <= m + k - 2; ++j)
            S[m] += g[j];
        T += S[m];
    }
    for (int m = 0; m < n - k; ++m)
        knot[k + m] = std::fabs(T) >= 1e-12 ? knot[k + m - 1] + S[m] / T
                                            : static_cast<double>(m + 1) / (n - k + 1);
    for (int i = n; i < n + k; ++i)
        knot[i] = 1.0;
}

} // namespace

void bsp_interpol_knots(int n, int k, const SsPOINT* p, int stride, double* knot) {
    // The routine returns nothing, so the 0 just satisfies Guarded. Without memory the first k
    // knots are set, the others are not, and the printed line is the sign of it.
    detail::Guarded("bsp_interpol_knots", 0, [&] {
        bsp_interpol_knotsBody(n, k, p, stride, knot);
        return 0;
    });
}

void bsp_collocation_matrix(int n, int k, const double* knot, const double* t, double** M) {
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            M[i][j] = 0.0;
    // A clamped curve starts and ends at its first and last control points, so these are identity
    // rows, and t[0] and t[n - 1] are not read.
    M[0][0] = 1.0;
    M[n - 1][n - 1] = 1.0;
    double N[BSP_MAX_ORDER];
    for (int i = 1; i < n - 1; ++i) {
        // The basis at t itself: a span search that snaps to a knot nearby
        // would evaluate there instead, and the curve would miss its point.
        const int span = bsp_scanknot1(n, k, t[i], knot);
        bsp_coxdeboor1a(k, knot, t[i], span, 0, N);
        // In one span just the k basis functions from span - k + 1 to span can be non-zero: k = 4
        // and span 4 fill columns 1 to 4.
        for (int j = 0; j < k; ++j)
            M[i][span - k + 1 + j] = N[j];
    }
}

namespace {

short bsp_interpol_solve3dBody(int n, double** M, const SsPOINT* p, SsCONTROL* out) {
    std::vector<SsCONTROL> q(n);
    for (int i = 0; i < n; ++i)
        q[i] = asControl(p[i]);
    GaussSystem g;
    if (!g.factor(n, M) || !solveComponents(g, n, 3, q.data(), q.data()))
        return 0;
    for (int i = 0; i < n; ++i) {
        out[i] = q[i];
        out[i].w = 1.0;
    }
    return 1;
}

} // namespace

short bsp_interpol_solve3d(int n, double** M, const SsPOINT* p, SsCONTROL* out) {
    return detail::Guarded("bsp_interpol_solve3d", static_cast<short>(0),
                           [&] { return bsp_interpol_solve3dBody(n, M, p, out); });
}

namespace {

short bsp_interpol_solve4dBody(int n, double** M, const SsCONTROL* p, SsCONTROL* out) {
    std::vector<SsCONTROL> q(p, p + n);
    GaussSystem g;
    if (!g.factor(n, M) || !solveComponents(g, n, 4, q.data(), q.data()))
        return 0;
    std::copy(q.begin(), q.end(), out);
    return 1;
}

} // namespace

short bsp_interpol_solve4d(int n, double** M, const SsCONTROL* p, SsCONTROL* out) {
    return detail::Guarded("bsp_interpol_solve4d", static_cast<short>(0),
                           [&] { return bsp_interpol_solve4dBody(n, M, p, out); });
}

namespace {

short bsp_cvinterpol4dBody(int n, int k, const double* knot, const double* t, const SsCONTROL* p,
                           SsCONTROL* out) {
    // The order is tested first because bsp_collocation_matrix does not test it and its basis
    // array holds BSP_MAX_ORDER values.
    if (!orderUsable(n, k))
        return 0;
    DenseMatrix M(n);
    bsp_collocation_matrix(n, k, knot, t, M.get());
    return bsp_interpol_solve4d(n, M.get(), p, out);
}

} // namespace

short bsp_cvinterpol4d(int n, int k, const double* knot, const double* t, const SsCONTROL* p,
                       SsCONTROL* out) {
    return detail::Guarded("bsp_cvinterpol4d", static_cast<short>(0),
                           [&] { return bsp_cvinterpol4dBody(n, k, knot, t, p, out); });
}

namespace {

CURVE* bsp_cvinterpolBody(int k, int n, const SsPOINT* p) {
    if (!orderUsable(n, k)) {
        std::printf("> Error : bsp_cvinterpol: %d points cannot give a curve of order %d\n", n, k);
        return nullptr;
    }
    const std::vector<SsPOINT> q = distinctPoints(n, p, "bsp_cvinterpol");
    const int m = static_cast<int>(q.size());
    // Dropping coinciding points can leave fewer than k, so the count is tested again; the curve
    // gets one control point per kept point.
    if (m < k) {
        std::printf("> Error : bsp_cvinterpol: %d distinct points cannot give a curve of order "
                    "%d\n",
                    m, k);
        return nullptr;
    }
    CURVE* c = bsp_cvnew(m, k);
    if (!c) {
        std::printf("> Error : bsp_cvinterpol: no memory\n");
        return nullptr;
    }
    bsp_interpol_knots(m, k, q.data(), 1, c->knot);
    std::vector<double> t(m);
    // Knot averages as parameters keep each point inside the range of its own basis function,
    // which the matrix needs to be solvable.
    greville(m, k, c->knot, t.data());
    DenseMatrix M(m);
    bsp_collocation_matrix(m, k, c->knot, t.data(), M.get());
    if (!bsp_interpol_solve3d(m, M.get(), q.data(), c->control)) {
        bsp_cvdel(c);
        return nullptr;
    }
    return c;
}

} // namespace

CURVE* bsp_cvinterpol(int k, int n, const SsPOINT* p) {
    return detail::Guarded("bsp_cvinterpol", static_cast<CURVE*>(nullptr),
                           [&] { return bsp_cvinterpolBody(k, n, p); });
}

namespace {

short bsp_sfinterpol_gridBody(int nu, int nv, int ku, int kv, const double* uknot,
                              const double* vknot, const double* tu, const double* tv,
                              const SsCONTROL* grid, SsCONTROL* net) {
    if (!orderUsable(nu, ku) || !orderUsable(nv, kv))
        return 0;
    return gridSolve(nu, nv, ku, kv, uknot, vknot, tu, tv, grid, 4, net) ? 1 : 0;
}

} // namespace

short bsp_sfinterpol_grid(int nu, int nv, int ku, int kv, const double* uknot, const double* vknot,
                          const double* tu, const double* tv, const SsCONTROL* grid,
                          SsCONTROL* net) {
    return detail::Guarded("bsp_sfinterpol_grid", static_cast<short>(0), [&] {
        return bsp_sfinterpol_gridBody(nu, nv, ku, kv, uknot, vknot, tu, tv, grid, net);
    });
}

namespace {

short bsp_sfinterpol_grid3dBody(int nu, int nv, int ku, int kv, const double* uknot,
                                const double* vknot, const double* tu, const double* tv,
                                const SsPOINT* grid, SsCONTROL* net) {
    if (!orderUsable(nu, ku) || !orderUsable(nv, kv))
        return 0;
    std::vector<SsCONTROL> g(static_cast<size_t>(nu) * nv);
    for (size_t e = 0; e < g.size(); ++e)
        g[e] = asControl(grid[e]);
    return gridSolve(nu, nv, ku, kv, uknot, vknot, tu, tv, g.data(), 3, net) ? 1 : 0;
}

} // namespace

short bsp_sfinterpol_grid3d(int nu, int nv, int ku, int kv, const double* uknot,
                            const double* vknot, const double* tu, const double* tv,
                            const SsPOINT* grid, SsCONTROL* net) {
    return detail::Guarded("bsp_sfinterpol_grid3d", static_cast<short>(0), [&] {
        return bsp_sfinterpol_grid3dBody(nu, nv, ku, kv, uknot, vknot, tu, tv, grid, net);
    });
}

namespace {

SURFACE* bsp_sfinterpolBody(int nu, int nv, int ku, int kv, const SsPOINT* grid) {
    if (!orderUsable(nu, ku) || !orderUsable(nv, kv)) {
        std::printf("> Error : bsp_sfinterpol: a grid of %d by %d points cannot give a surface of "
                    "orders %d and %d\n",
                    nu, nv, ku, kv);
        return nullptr;
    }
    SURFACE* s = bsp_sfnew(nu, ku, nv, kv);
    if (!s) {
        std::printf("> Error : bsp_sfinterpol: no memory for a grid of %d by %d points\n", nu, nv);
        return nullptr;
    }
    // Inner knots averaged over the rows (u) and the columns (v).
    std::vector<double> knots(std::max(nu + ku, nv + kv));
    // The end knots are final here; the inner ones start at 0 because the loops below add into
    // them.
    for (int i = 0; i < nu + ku; ++i)
        s->uknot[i] = i < ku ? 0.0 : i >= nu ? 1.0 : 0.0;
    for (int j = 0; j < nv; ++j) {
        // All rows share one knot vector, the mean of the vectors the rows would choose alone:
        // inner knots 0.4 and 0.6 from two rows give 0.5. A mean of non-decreasing sequences is
        // non-decreasing too.
        bsp_interpol_knots(nu, ku, grid + static_cast<size_t>(j) * nu, 1, knots.data());
        for (int i = ku; i < nu; ++i)
            s->uknot[i] += knots[i] / nv;
    }
    for (int i = 0; i < nv + kv; ++i)
        s->vknot[i] = i < kv ? 0.0 : i >= nv ? 1.0 : 0.0;
    for (int i = 0; i < nu; ++i) {
        bsp_interpol_knots(nv, kv, grid + i, nu, knots.data());
        for (int j = kv; j < nv; ++j)
            s->vknot[j] += knots[j] / nu;
    }
    std::vector<double> tu(nu), tv(nv);
    greville(nu, ku, s->uknot, tu.data());
    greville(nv, kv, s->vknot, tv.data());
    // Coinciding points are not dropped here as they are for a curve, since each row must keep the
    // same count. A singular system therefore ends in the message below, and s is deleted.
    if (!bsp_sfinterpol_grid3d(nu, nv, ku, kv, s->uknot, s->vknot, tu.data(), tv.data(), grid,
                               s->control)) {
        std::printf("> Error : bsp_sfinterpol: the grid repeats a parameter (coincident rows or "
                    "columns)\n");
        bsp_sfdel(s);
        return nullptr;
    }
    return s;
}

} // namespace

SURFACE* bsp_sfinterpol(int nu, int nv, int ku, int kv, const SsPOINT* grid) {
    return detail::Guarded("bsp_sfinterpol", static_cast<SURFACE*>(nullptr),
                           [&] { return bsp_sfinterpolBody(nu, nv, ku, kv, grid); });
}

} // namespace pncurves
