/*
 * Evaluates B-spline basis values and de Boor triangles, and searches a curve for the parameter
 * nearest to a point. The basis functions build each degree from the one below, while the curve
 * versions run the triangle on weighted control points through one shared level step. The
 * nearest-point search starts from a control point and refines by Newton steps; the two point
 * tests compare a nearest distance with a tolerance.
 */
#include "pncurves/basis.h"

#include <algorithm>
#include <cmath>

#include "pncurves/derivatives.h"
#include "pncurves/nearest.h"
#include "pncurves/vector.h"
#include "split.h"

namespace pncurves {

void bsp_coxdeboor1a(int k, const double* knot, double t, int span, int s, double* N) {
    const int c = k - s - 1;
    if (c < 0)
        return;
    N[c] = 1.0;
    for (int j = 1; j <= c; ++j) {
        double carry = 0.0;
        // For k = 3, s = 0, knots 0 to 5, span 2 and t = 2.5 the first pass gives 0.5, 0.5 and the
        // second 0.125, 0.75, 0.125: the sum stays 1. The interval knot[g - s] to knot[g + j] must
        // not be empty.
        for (int i = c - j; i <= c - 1; ++i) {
            const int g = i + span - c + 1;
            const double right = knot[g + j] - t;
            const double left = t - knot[g - s];
            const double h = N[i + 1] / (left + right);
            N[i] = carry + right * h;
            carry = left * h;
        }
        N[c] = carry;
    }
}

void bsp_coxdeboor1b(int k, double t, const double* knot, double table[][20]) {
    table[k - 1][0] = 1.0;
    // Column i + 1 is built from column i, whose values sit in rows k - 1 - i to k - 1. Knots are
    // indexed as if t lay in knot[k - 1] to knot[k].
    for (int i = 0; i <= k - 2; ++i) {
        double carry = 0.0;
        for (int m = 0; m <= i; ++m) {
            const double right = knot[k + m] - t;
            const double left = t - knot[k - 1 - i + m];
            const double h = table[k - 1 - i + m][i] / (right + left);
            table[k - 2 - i + m][i + 1] = carry + right * h;
            carry = left * h;
        }
        table[k - 1][i + 1] = carry;
    }
}

namespace {

// One level of de Boor's triangle on Q[0 .. m] (points of cv from a - m).
void deBoorLevel(const CURVE* cv, double t, int a, int m, int r, SsCONTROL* Q) {
    // j runs down because Q[j] needs Q[j - 1] from the previous level.
    for (int j = m; j >= r; --j) {
        const double lo = cv->knot[a + j - m];
        const double hi = cv->knot[a + cv->k + j - m - r];
        Q[j] = divcon(hi - lo, addcon(mulcon(hi - t, Q[j - 1]), mulcon(t - lo, Q[j])));
    }
}

} // namespace

void bsp_coxdeboor2a(const CURVE* cv, double t, int a, int m, SsCONTROL* left, SsCONTROL* right) {
    for (int j = 0; j <= m; ++j)
        left[j] = cv->control[a - m + j];
    for (int r = 1; r <= m + 1; ++r) {
        // Saved before the next level overwrites it; after m levels left[m] and right[0] hold the
        // same point.
        right[m - r + 1] = left[m];
        if (r == m + 1)
            break;
        deBoorLevel(cv, t, a, m, r, left);
    }
}

void bsp_coxdeboor2b(const CURVE* cv, double t, int a, int m, SsCONTROL* out) {
    if (m < 1 || m > BSP_MAX_ORDER - 1)
        return;
    SsCONTROL Q[BSP_MAX_ORDER];
    for (int j = 0; j <= m; ++j)
        Q[j] = cv->control[a - m + j];
    const bool onRange = t >= cv->knot[cv->k - 1];
    for (int r = 1; r <= m; ++r) {
        deBoorLevel(cv, t, a, m, r, Q);
        out[r - 1] = onRange ? Q[m] : Q[r];
    }
}

short bsp_cvpt_mindist(const CURVE* cv, SsPOINT p, double tol, double* t, SsPOINT* foot,
                       double* dist) {
    const int n = cv->n, k = cv->k;
    const double range = cv->knot[n] - cv->knot[k - 1];
    const double e = range * tol;
    const int nearest = detail::nearestControl(n, cv->control, p);
    double u = k > 1 ? detail::greville(cv->knot, k, nearest) : cv->knot[nearest];
    for (int step = 0; step < 15; ++step) {
        SsPOINT D[3];
        if (bsp_cvdif(cv, u, 2, D) == 2)
            return 0;
        const SsPOINT r = subvec(D[0], p);
        // Where the distance curves down, Newton heads for the farthest
        // point: step by the tangent alone there.
        const double curving = dot(D[1], D[1]) + dot(r, D[2]);
        const double delta = -dot(D[1], r) / (curving > 0 ? curving : dot(D[1], D[1]));
        if (!std::isfinite(delta))
            return 0;
        // With a range of 10 and tol 0.001, e is 0.01 and the search ends at steps under 1e-7; a
        // foot outside the range widened by e gives 2.
        if (std::fabs(delta) < e * 1e-5) {
            *dist = magvec(r);
            *t = u;
            *foot = D[0];
            return cv->knot[k - 1] - e < u && u < cv->knot[n] + e ? 1 : 2;
        }
        u += delta;
    }
    return 0;
}

int bsp_cvcheckpt(const CURVE* cv, const SsPOINT* p, double* t, double tol) {
    SsPOINT foot;
    double dist;
    if (bsp_cvpt_mindist(cv, *p, 0.001, t, &foot, &dist) != 1)
        return 0;
    return std::fabs(dist) < tol ? 1 : 0;
}

int bsp_sfcheckpt(const SURFACE* sf, const SsPOINT* p, double* u, double* v, double tol) {
    const double r = std::min(sf->uknot[sf->nu] - sf->uknot[sf->ku - 1],
                              sf->vknot[sf->nv] - sf->vknot[sf->kv - 1]);
    SsPOINT foot;
    double dist = 0.0;
    bsp_sfpt_mindistance(sf, *p, r * 0.001, tol, u, v, &foot, &dist);
    return std::fabs(dist) < tol ? 1 : 0;
}

} // namespace pncurves
