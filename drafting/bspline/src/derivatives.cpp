/*
 * Evaluates derivatives of rational B-spline curves and surfaces, and derives surface curvatures
 * from them. The evaluators find the knot span, let curveCore or surfaceCore compute derivatives
 * of the weighted coordinates and the weight, and, where Cartesian results are wanted, apply the
 * quotient rule from the lowest order up. The cores accept orders only up to the degree, so their
 * callers clip the order and clear the output first. Curvature queries go through the fundamental
 * forms, which replace a point without a usable normal by a nearby one.
 */
#include "pncurves/derivatives.h"

#include <algorithm>
#include <cmath>

#include "pncurves/basis.h"
#include "pncurves/knots.h"
#include "pncurves/vector.h"

namespace pncurves {

namespace {

// Signatures here spell the surface arrays as [20][20], so passing local [kTable][kTable] arrays
// compiles only while this is 20.
constexpr int kTable = BSP_MAX_ORDER;

// Binomial coefficients up to 19 over 19, exact in doubles.
struct Binomials {
    double c[kTable][kTable];
    constexpr Binomials() : c() {
        for (int i = 0; i < kTable; ++i) {
            c[i][0] = 1.0;
            for (int j = 1; j <= i; ++j)
                c[i][j] = c[i - 1][j - 1] + (j < i ? c[i - 1][j] : 0.0);
        }
    }
};
constexpr Binomials kBinomial;

// p! / (p - j)!
double falling(int p, int j) {
    // For p = 3, j = 2 this gives 3 * 2 = 6; j = 0 gives 1.
    double f = 1.0;
    for (int i = 0; i < j; ++i)
        f *= p - i;
    return f;
}

// Checks pointers and sizes only; the order of the knots and the values of the weights are not
// examined.
bool usable(int n, int k, const void* U, const void* P) {
    return U && P && k >= 1 && k <= BSP_MAX_ORDER && n >= k;
}

void clearPoints(SsPOINT* D, int d) {
    for (int i = 0; i <= d; ++i)
        D[i] = {0, 0, 0};
}
void clearControls(SsCONTROL* W, int d) {
    for (int i = 0; i <= d; ++i)
        W[i] = {0, 0, 0, 0};
}

// Homogeneous derivatives W[0 .. d] (d <= k - 1) of the polynomial piece on
// span r.
void curveCore(int k, const double* U, const SsCONTROL* P, double t, int d, int r, SsCONTROL* W) {
    const int p = k - 1;
    // Only the k control points l .. r act on span r. All local indices below count from l, so r
    // must be at least k - 1.
    const int l = r - p;
    double N[kTable][kTable];
    bsp_coxdeboor1b(k, t, U + l, N);
    SsCONTROL sum{0, 0, 0, 0};
    for (int i = 0; i <= p; ++i) {
        const double b = N[i][p];
        const SsCONTROL& c = P[l + i];
        sum.x += b * c.x;
        sum.y += b * c.y;
        sum.z += b * c.z;
        sum.w += b * c.w;
    }
    W[0] = sum;
    if (d <= 0)
        return;
    SsCONTROL Q[kTable];
    for (int i = 0; i <= p; ++i)
        Q[i] = P[l + i];
    for (int j = 1; j <= d; ++j) {
        // Runs downwards because Q[i - 1] must still hold the previous order when Q[i] is
        // replaced. The divisor reaches from a knot at or before U[r] to one at or after U[r + 1],
        // so it is positive whenever span r is not empty. With k = 4, j = 1, i = 1 it is U[r + 1]
        // - U[r - 2].
        for (int i = p; i >= j; --i)
            Q[i] = divcon(U[l + i + k - j] - U[l + i], subcon(Q[i], Q[i - 1]));
        SsCONTROL s{0, 0, 0, 0};
        for (int i = j; i <= p; ++i)
            s = addcon(s, mulcon(N[i][p - j], Q[i]));
        // The degree factors left out of each differencing step are applied here at once: for a
        // cubic's second derivative, 3 * 2.
        W[j] = mulcon(falling(p, j), s);
    }
}

// Cartesian derivatives D[0 .. d] from W[0 .. d] (the quotient rule).
void cartesian(const SsCONTROL* W, int d, SsPOINT* D) {
    // Each D[i] needs all lower ones, hence the rising order. For i = 2 this is (W2 - 2 * w1 * D1
    // - w2 * D0) / w0, where W2 is the xyz part of W[2]. W[0].w is the divisor throughout.
    for (int i = 0; i <= d; ++i) {
        SsPOINT v{W[i].x, W[i].y, W[i].z};
        for (int j = 1; j <= i; ++j)
            v = subvec(v, mulvec(kBinomial.c[i][j] * W[j].w, D[i - j]));
        D[i] = divvec(W[0].w, v);
    }
}

bool outside(double t, double lo, double hi, double tol) {
    return t < lo - tol || t > hi + tol;
}

} // namespace

int bsp_cvdif(const CURVE* c, double t, int d, SsPOINT* D) {
    if (!c || !usable(c->n, c->k, c->knot, c->control) || d < 0 || d > c->k)
        return 2;
    const int n = c->n, k = c->k;
    const double* U = c->knot;
    SsCONTROL W[kTable + 1];
    // curveCore stops at the degree k - 1, but d may be k, so the entry above must already be zero
    // when cartesian reads it.
    clearControls(W, d);
    const int r = bsp_scanknot1(n, k, t, U);
    curveCore(k, U, c->control, t, std::min(d, k - 1), r, W);
    // An entry above the degree is zero for a polynomial curve and comes
    // from the lower ones for a rational curve.
    cartesian(W, d, D);
    // D is filled even when the result is 1; the parameter may overshoot the range by 1e-5 before
    // it is reported.
    return outside(t, U[k - 1], U[n], 1e-5) ? 1 : 0;
}

short bsp_cvdif4d(int n, int k, const double* U, const SsCONTROL* P, double t, int d,
                  SsCONTROL* W) {
    if (!usable(n, k, U, P) || d < 0)
        return 2;
    clearControls(W, d);
    short status = 0;
    if (d > k - 1) {
        // Here 2 means that W is filled, with zeros above the degree, whereas the early return 2
        // leaves W untouched. A parameter outside the range replaces this status by 1.
        status = 2;
        d = k - 1;
    }
    if (outside(t, U[k - 1], U[n], 0.0))
        status = 1;
    curveCore(k, U, P, t, d, bsp_scanknot1(n, k, t, U), W);
    return status;
}

short bsp_cvdif_rational(int n, int k, const double* U, const SsCONTROL* P, double t, int d,
                         SsPOINT* D, SsCONTROL* W) {
    if (!usable(n, k, U, P) || d < 0)
        return 2;
    const short status = bsp_cvdif4d(n, k, U, P, t, d, W);
    // Uses the requested d, not the clipped one: bsp_cvdif4d has zeroed W above the degree, and a
    // varying weight can still give nonzero D there.
    cartesian(W, d, D);
    return status;
}

short bsp_cvdif_all(int n, int k, const double* U, const SsCONTROL* P, double t, int d, SsPOINT* Dl,
                    SsPOINT* Dr, SsCONTROL* Wl, SsCONTROL* Wr) {
    if (!usable(n, k, U, P) || d < 0)
        return 2;
    short status = outside(t, U[k - 1], U[n], 0.0) ? 1 : 0;
    clearPoints(Dl, d);
    clearPoints(Dr, d);
    clearControls(Wl, d);
    clearControls(Wr, d);
    if (d > k - 1) {
        status = 2;
        // From here on d is the clipped order, so entries above the degree stay zero in all four
        // arrays, the Cartesian ones included.
        d = k - 1;
    }
    int r = 0, m = 0;
    const short code = bsp_scanknot_tol(n, k, U, t, &r, &m);
    curveCore(k, U, P, t, d, r, Wr);
    cartesian(Wr, d, Dr);
    // At a knot of multiplicity m the left-hand piece lies m spans back. With k = 4, knots 0 0 0 0
    // 1 1 2 2 2 2 and t = 1, r = 5 and m = 2 lead to span 3, from 0 to 1. The lower bound k - 1
    // keeps the start of the range on the first piece. Elsewhere, and for d = 0, the left side is
    // a copy of the right.
    if (code == 1 && m > 0 && d > 0) {
        curveCore(k, U, P, t, d, std::max(r - m, k - 1), Wl);
        cartesian(Wl, d, Dl);
    } else {
        std::copy(Dr, Dr + d + 1, Dl);
        std::copy(Wr, Wr + d + 1, Wl);
    }
    return status;
}

namespace {

// Homogeneous surface derivatives W[i][j] for i <= du, j <= min(dv, dmax - i)
// (du <= ku - 1, dv <= kv - 1 already).
void surfaceCore(int nu, int ku, int kv, const double* U, const double* V, const SsCONTROL* P,
                 double u, double v, int du, int dv, int dmax, int ru, int rv,
                 SsCONTROL W[20][20]) {
    const int pu = ku - 1, pv = kv - 1;
    const int lu = ru - pu, lv = rv - pv;
    double Nu[kTable][kTable], Nv[kTable][kTable];
    bsp_coxdeboor1b(ku, u, U + lu, Nu);
    bsp_coxdeboor1b(kv, v, V + lv, Nv);
    if (du == 0 && dv == 0) {
        SsCONTROL sum{0, 0, 0, 0};
        for (int b = 0; b <= pv; ++b) {
            // The net is stored with the u index running fastest, nu points to a row; the cast
            // keeps the offset from overflowing int.
            const SsCONTROL* row = P + static_cast<long long>(lv + b) * nu + lu;
            SsCONTROL s{0, 0, 0, 0};
            for (int a = 0; a <= pu; ++a) {
                const double f = Nu[a][pu];
                s.x += f * row[a].x;
                s.y += f * row[a].y;
                s.z += f * row[a].z;
                s.w += f * row[a].w;
            }
            const double g = Nv[b][pv];
            sum.x += g * s.x;
            sum.y += g * s.y;
            sum.z += g * s.z;
            sum.w += g * s.w;
        }
        W[0][0] = sum;
        return;
    }
    // Qv: the local net differenced j times in v; Quv: that differenced i
    // times in u.
    SsCONTROL Qv[kTable][kTable], Quv[kTable][kTable];
    for (int b = 0; b <= pv; ++b)
        for (int a = 0; a <= pu; ++a)
            Qv[b][a] = P[static_cast<long long>(lv + b) * nu + lu + a];
    for (int j = 0; j <= dv; ++j) {
        if (j > 0) {
            for (int a = 0; a <= pu; ++a)
                for (int b = pv; b >= j; --b)
                    Qv[b][a] =
                        divcon(V[lv + b + kv - j] - V[lv + b], subcon(Qv[b][a], Qv[b - 1][a]));
        }
        // Limits the total order i + j to dmax. With du = dv = 2, W[1][1] is computed, but
        // W[2][1], W[1][2] and W[2][2] keep the caller's zeros.
        const int iMax = std::min(du, dmax - j);
        // Qv carries its v differences on to the next j, so the u differencing must work on a
        // fresh copy.
        for (int b = 0; b <= pv; ++b)
            for (int a = 0; a <= pu; ++a)
                Quv[b][a] = Qv[b][a];
        for (int i = 0; i <= iMax; ++i) {
            if (i > 0) {
                for (int b = j; b <= pv; ++b)
                    for (int a = pu; a >= i; --a)
                        Quv[b][a] = divcon(U[lu + a + ku - i] - U[lu + a],
                                           subcon(Quv[b][a], Quv[b][a - 1]));
            }
            SsCONTROL s{0, 0, 0, 0};
            // Rows below j and columns below i still hold lower-order differences and must stay
            // out of the sum.
            for (int b = j; b <= pv; ++b) {
                SsCONTROL row{0, 0, 0, 0};
                for (int a = i; a <= pu; ++a)
                    row = addcon(row, mulcon(Nu[a][pu - i], Quv[b][a]));
                s = addcon(s, mulcon(Nv[b][pv - j], row));
            }
            W[i][j] = mulcon(falling(pu, i) * falling(pv, j), s);
        }
    }
}

} // namespace

short bsp_sfdif4d(int nu, int nv, int ku, int kv, const double* U, const double* V,
                  const SsCONTROL* P, double u, double v, int du, int dv, SsCONTROL W[20][20]) {
    if (!usable(nu, ku, U, P) || !usable(nv, kv, V, P) || du < 0 || dv < 0 || du >= kTable ||
        dv >= kTable)
        return 2;
    short status = 0;
    if (outside(u, U[ku - 1], U[nu], 0.0) || outside(v, V[kv - 1], V[nv], 0.0))
        status = 1;
    // Taken before du and dv are clipped, so the triangle follows the requested orders rather than
    // the degrees.
    const int dmax = std::max(du, dv);
    for (int i = 0; i <= du; ++i)
        for (int j = 0; j <= dv; ++j)
            W[i][j] = {0, 0, 0, 0};
    if (du > ku - 1 || dv > kv - 1)
        status = 2;
    du = std::min(du, ku - 1);
    dv = std::min(dv, kv - 1);
    surfaceCore(nu, ku, kv, U, V, P, u, v, du, dv, dmax, bsp_scanknot1(nu, ku, u, U),
                bsp_scanknot1(nv, kv, v, V), W);
    return status;
}

int bsp_sfdif(const SURFACE* s, double u, double v, int du, int dv, SsPOINT D[20][20]) {
    if (!s || !usable(s->nu, s->ku, s->uknot, s->control) ||
        !usable(s->nv, s->kv, s->vknot, s->control) || du < 0 || dv < 0 || du > s->ku ||
        dv > s->kv || du >= kTable || dv >= kTable)
        return 2;
    const int dmax = std::max(du, dv);
    SsCONTROL W[kTable][kTable];
    for (int i = 0; i <= du; ++i)
        for (int j = 0; j <= dv; ++j) {
            D[i][j] = {0, 0, 0};
            W[i][j] = {0, 0, 0, 0};
        }
    const double* U = s->uknot;
    const double* V = s->vknot;
    surfaceCore(s->nu, s->ku, s->kv, U, V, s->control, u, v, std::min(du, s->ku - 1),
                std::min(dv, s->kv - 1), dmax, bsp_scanknot1(s->nu, s->ku, u, U),
                bsp_scanknot1(s->nv, s->kv, v, V), W);
    // The quotient rule over the whole requested triangle: entries of W above
    // the degrees are zero, those of D follow from the lower ones.
    const double w0 = W[0][0].w;
    // Rising i and j make every lower D ready in time. For i = j = 1 the numerator is W11 - w10 *
    // D01 - w01 * D10 - w11 * D00, with W11 the xyz part of W[1][1]. Entries with i + j above dmax
    // stay zero.
    for (int i = 0; i <= du; ++i) {
        const int jMax = std::min(dv, dmax - i);
        for (int j = 0; j <= jMax; ++j) {
            SsPOINT a{W[i][j].x, W[i][j].y, W[i][j].z};
            for (int p = 1; p <= i; ++p)
                a = subvec(a, mulvec(kBinomial.c[i][p] * W[p][0].w, D[i - p][j]));
            for (int q = 1; q <= j; ++q) {
                SsPOINT b{0, 0, 0};
                for (int p = 0; p <= i; ++p)
                    b = addvec(b, mulvec(kBinomial.c[i][p] * W[p][q].w, D[i - p][j - q]));
                a = subvec(a, mulvec(kBinomial.c[j][q], b));
            }
            D[i][j] = divvec(w0, a);
        }
    }
    return outside(u, U[s->ku - 1], U[s->nu], 1e-5) || outside(v, V[s->kv - 1], V[s->nv], 1e-5) ? 1
                                                                                                : 0;
}

namespace {

// Below this length Su x Sv counts as missing: negligible against the size
// the net and the parameter ranges give it.
double normalFloor(const SURFACE* s) {
    // size / ru and size / rv estimate the lengths of Su and Sv, so the floor scales with the
    // model and its parametrization. A box diagonal of 100 with ranges 1 and 2 gives 1e-10 * 100 *
    // 50 = 5e-7.
    const BOX b = minmax_box3d(s->nu * s->nv, s->control);
    const double size = magvec({b.xmax - b.xmin, b.ymax - b.ymin, b.zmax - b.zmin});
    const double ru = s->uknot[s->nu] - s->uknot[s->ku - 1];
    const double rv = s->vknot[s->nv] - s->vknot[s->kv - 1];
    return 1e-10 * (size / ru) * (size / rv);
}

} // namespace

int bsp_sf_fundamental_forms(const SURFACE* s, double u, double v, double I[4], double II[4]) {
    std::fill(I, I + 4, 0.0);
    std::fill(II, II + 4, 0.0);
    SsPOINT D[kTable][kTable];
    // Must precede normalFloor, which dereferences s unchecked. Only 2 is a failure; a result of 1
    // still comes with derivatives. Orders 2, 2 yield just the needed Su, Sv, Suu, Suv and Svv.
    if (bsp_sfdif(s, u, v, 2, 2, D) == 2)
        return 0;
    SsPOINT c = cross(D[1][0], D[0][1]);
    const double floor = normalFloor(s);
    // Written as a negation so that a NaN length or floor also counts as missing.
    if (!(magvec(c) > floor)) {
        // A pole: probe on growing circles around (u, v), at most ten times
        // doubled, from 1e-4 of the larger range.
        const double range =
            std::max(s->uknot[s->nu] - s->uknot[s->ku - 1], s->vknot[s->nv] - s->vknot[s->kv - 1]);
        double h = 0.0001 * range;
        bool found = false;
        for (int ring = 0; ring <= 10 && !found; ++ring, h *= 2) {
            for (double a = 0.0; a <= 6.28 && !found; a += 0.1) {
                // Overwrites D, so after a successful probe both forms belong to the probe point,
                // not to (u, v). The last circle has radius 0.1024 * range.
                bsp_sfdif(s, u + h * std::cos(a), v + h * std::sin(a), 2, 2, D);
                c = cross(D[1][0], D[0][1]);
                found = magvec(c) > floor;
            }
        }
        if (!found)
            return 0;
    }
    const SsPOINT nrm = unitvec(c);
    const SsPOINT Su = D[1][0], Sv = D[0][1];
    I[0] = dot(Su, Su);
    I[1] = I[2] = dot(Su, Sv);
    I[3] = dot(Sv, Sv);
    II[0] = dot(nrm, D[2][0]);
    II[1] = II[2] = dot(nrm, D[1][1]);
    II[3] = dot(nrm, D[0][2]);
    return 1;
}

namespace {

// K and H of the forms; false when they are degenerate.
bool curvatures(const SURFACE* s, double u, double v, double* K, double* H) {
    double I[4], II[4];
    if (!bsp_sf_fundamental_forms(s, u, v, I, II))
        return false;
    const double E = I[0], F = I[1], G = I[3];
    const double L = II[0], M = II[1], N = II[3];
    // Equals the squared length of Su x Sv. H below has the opposite sign to the usual formula for
    // the normal Su x Sv: a sphere of radius 2 with that normal pointing outwards gives H = +0.5
    // and K = 0.25.
    const double det = E * G - F * F;
    if (!(det > 0.0))
        return false;
    *K = (L * N - M * M) / det;
    *H = (2 * F * M - (E * N + G * L)) / (2 * det);
    return std::isfinite(*K) && std::isfinite(*H);
}

double rootOfSpread(double K, double H) {
    // H * H - K is the square of half the difference of the principal curvatures. Where they are
    // equal, rounding can push it just below zero, and the clamp avoids a NaN.
    return std::sqrt(std::max(0.0, H * H - K));
}

} // namespace

// A result of 0 can mean a flat point or a failed evaluation; the other curvature functions share
// this ambiguity.
double bsp_gaussian_curvature(const SURFACE* s, double u, double v) {
    double K, H;
    return curvatures(s, u, v, &K, &H) ? K : 0.0;
}

double bsp_mean_curvature(const SURFACE* s, double u, double v) {
    double K, H;
    return curvatures(s, u, v, &K, &H) ? H : 0.0;
}

double bsp_absolute_curvature(const SURFACE* s, double u, double v) {
    double K, H;
    if (!curvatures(s, u, v, &K, &H))
        return 0.0;
    const double r = rootOfSpread(K, H);
    // Adds the magnitudes of both principal curvatures, so a saddle with H = 0 and K = -1 gives 2
    // although its mean is 0.
    return std::fabs(H - r) + std::fabs(H + r);
}

// k1 is never greater than k2, and both follow the sign of H in curvatures.
void bsp_principal_curvature(const SURFACE* s, double u, double v, double* k1, double* k2) {
    double K, H;
    if (!curvatures(s, u, v, &K, &H)) {
        *k1 = *k2 = 0.0;
        return;
    }
    const double r = rootOfSpread(K, H);
    *k1 = H - r;
    *k2 = H + r;
}

} // namespace pncurves
