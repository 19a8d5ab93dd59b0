/*
 * Ranks the interior knots of a curve by how far the arc-length slope of curvature jumps there,
 * and smooths chosen knots of cubic curves. The measures visit each knot run once and evaluate
 * both sides of it. The smoothing takes equal knots out by a least-squares fit of two control
 * points and inserts them again, so knots and point count stay as they were and at most five
 * control points move.
 */
#include "pncurves/fairness.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "pncurves/derivatives.h"
#include "pncurves/refine.h"
#include "pncurves/vector.h"

namespace pncurves {

namespace {

// Arc-length derivative of curvature from d1, d2, d3, or 1e5 where the
// curve hardly turns (g not above the side's threshold).
double curvatureSlope(const SsPOINT* D, double threshold) {
    // With c = D1 x D2 the curvature is |c| / s^3. Its parameter derivative uses c' = D1 x D3,
    // since D2 x D2 vanishes, and one more division by s turns it into a slope over arc length.
    const double s = magvec(D[1]);
    const SsPOINT c = cross(D[1], D[2]);
    const SsPOINT c1 = cross(D[1], D[3]);
    const double cl = magvec(c);
    const double s2 = s * s;
    const double g = s2 * s2 * cl;
    if (!(g > threshold))
        return 100000.0;
    return dot(c, c1) / g - 3 * dot(D[1], D[2]) * cl / (s2 * s2 * s2);
}

double jumpAt(const CURVE* c, int i) {
    SsPOINT Dl[4], Dr[4];
    SsCONTROL Wl[4], Wr[4];
    bsp_cvdif_all(c->n, c->k, c->knot, c->control, c->knot[i], 3, Dl, Dr, Wl, Wr);
    if (c->k < 4) {
        Dl[3] = Dr[3] = {0, 0, 0};
        if (c->k < 3)
            Dl[2] = Dr[2] = {0, 0, 0};
    }
    return std::fabs(curvatureSlope(Dl, 1e-5) - curvatureSlope(Dr, 0.001));
}

// Calls visit(index, jump) for every interior run, in order.
template <class Visit> double walkRuns(const CURVE* c, const int* mult, Visit visit) {
    double sum = 0.0;
    if (c->k < 1 || c->k > BSP_MAX_ORDER || c->n < c->k)
        return sum;
    // The interior knots are k to n - 1, and mult is read at the first index of a run. With k = 4,
    // n = 7 and mult[4] = 2 the visits are 4 and 6; the floor of 1 keeps a zero entry from
    // stalling the loop.
    for (int i = c->k; i < c->n; i += std::max(1, mult[i])) {
        const double j = jumpAt(c, i);
        sum += j;
        visit(i, j);
    }
    return sum;
}

} // namespace

double bsp4_cvinq_fair_indicator(const CURVE* c, const int* mult, int* runs, double* jump) {
    // Gives runs[0] an index even when n equals k and nothing is visited; jump is then left
    // unwritten. Jumps 2, 5, 2 at knots 4, 5, 6 come out as runs 5, 4, 6.
    runs[0] = c->k;
    int count = 0;
    return walkRuns(c, mult, [&](int index, double j) {
        // Insertion: larger jumps before, equal ones in walk order.
        int at = count;
        while (at > 0 && jump[at - 1] < j) {
            jump[at] = jump[at - 1];
            runs[at] = runs[at - 1];
            --at;
        }
        jump[at] = j;
        runs[at] = index;
        ++count;
    });
}

double bsp_cvfair_indicator(const CURVE* c, const int* mult, int* worst, double* largest) {
    double best = 0.0;
    const double sum = walkRuns(c, mult, [&](int index, double j) {
        // The first of equal jumps wins, and without a jump above zero *worst keeps the caller's
        // value.
        if (j > best) {
            best = j;
            *worst = index;
        }
    });
    *largest = best;
    return sum;
}

namespace {

struct Window {
    SsCONTROL L0, L1, M, R1, R0;
};

// The two control points X, Y of the curve without the knot u that fit the
// three insertion equations best (weighted by w[0..2]); false for a singular
// system.
bool twoPointStep(const double* U, int r, int e, double u, const Window& W, const double* w,
                  SsCONTROL* X, SsCONTROL* Y) {
    // The equations are L1 = al0 X + be0 L0, M = al1 Y + be1 X and R1 = al2 R0 + be2 Y, where e is
    // the first knot after the one removed. For U[i] = i, r = 4 and e = 5 the al are 3/4, 1/2,
    // 1/4.
    double al[3], be[3];
    for (int i = 0; i < 3; ++i) {
        al[i] = (u - U[r - 3 + i]) / (U[e + i] - U[r - 3 + i]);
        be[i] = 1 - al[i];
    }
    const SsCONTROL a = subcon(W.L1, mulcon(be[0], W.L0));
    const SsCONTROL b = subcon(W.R1, mulcon(al[2], W.R0));
    const double c11 = w[0] * al[0] * al[0] + w[1] * be[1] * be[1];
    const double c22 = w[1] * al[1] * al[1] + w[2] * be[2] * be[2];
    const double c12 = w[1] * al[1] * be[1];
    const double det = c11 * c22 - c12 * c12;
    if (!(std::fabs(det) > 0.0) || !std::isfinite(det))
        return false;
    const SsCONTROL g1 = addcon(mulcon(w[0] * al[0], a), mulcon(w[1] * be[1], W.M));
    const SsCONTROL g2 = addcon(mulcon(w[1] * al[1], W.M), mulcon(w[2] * be[2], b));
    *X = divcon(det, subcon(mulcon(c22, g1), mulcon(c12, g2)));
    *Y = divcon(det, subcon(mulcon(c11, g2), mulcon(c12, g1)));
    // One infinite or not-a-number component spoils the whole sum. X and Y have been written by
    // then, so a caller must drop them on false.
    return std::isfinite(X->x + X->y + X->z + X->w + Y->x + Y->y + Y->z + Y->w);
}

// The s + 2 points that replace P[r-3 .. r+s-2] when the run of s copies of
// u at r is inserted again into the curve without it (whose points near u
// are P[r-4], X, Y, P[r+s-1]).
bool reinsert(const CURVE* c, int r, int s, SsCONTROL X, SsCONTROL Y, SsCONTROL* out) {
    const int n = c->n, k = c->k;
    const double u = c->knot[r];
    int rn = n - s, rk = k;
    // The insertion gets the addresses of both arrays and may replace them, so it works on heap
    // copies, and the frees below go through the current pointers.
    double* U = static_cast<double*>(std::malloc(sizeof(double) * (rn + rk)));
    SsCONTROL* P = static_cast<SsCONTROL*>(std::malloc(sizeof(SsCONTROL) * rn));
    if (!U || !P) {
        std::free(U);
        std::free(P);
        return false;
    }
    std::memcpy(U, c->knot, sizeof(double) * r);
    std::memcpy(U + r, c->knot + r + s, sizeof(double) * (n + k - r - s));
    std::memcpy(P, c->control, sizeof(SsCONTROL) * (r - 3));
    P[r - 3] = X;
    P[r - 2] = Y;
    std::memcpy(P + r - 1, c->control + r + s - 1, sizeof(SsCONTROL) * (n - r - s + 1));
    const bool ok = bsp_boehm_insert(&rn, &rk, &U, &P, u, s) >= 0;
    if (ok)
        std::memcpy(out, P + r - 3, sizeof(SsCONTROL) * (s + 2));
    std::free(U);
    std::free(P);
    return ok;
}

bool removable(const CURVE* c, int r, int s) {
    // These limits keep P[r - 4] and P[r + s - 1] inside the n points, and s up to 3 keeps s + 2
    // within the out[5] arrays of the callers.
    if (!c || !c->knot || !c->control || c->k != 4 || s < 1 || s > 3 || r < 4 || r + s > c->n)
        return false;
    for (int i = r + 1; i < r + s; ++i)
        if (c->knot[i] != c->knot[r])
            return false;
    return true;
}

const double kUnweighted[3] = {1, 1, 1};

// remove_insert_a and _b: the simple knot U[r].
void simpleKnot(const double* U, const SsCONTROL* P, int r, const double* w, SsCONTROL out[3]) {
    const Window W{P[r - 4], P[r - 3], P[r - 2], P[r - 1], P[r]};
    SsCONTROL X, Y;
    if (!twoPointStep(U, r, r + 1, U[r], W, w, &X, &Y)) {
        out[0] = P[r - 3];
        out[1] = P[r - 2];
        out[2] = P[r - 1];
        return;
    }
    const double u = U[r];
    auto mix = [&](int lo, int hi, SsCONTROL A, SsCONTROL B) {
        return divcon(U[hi] - U[lo], addcon(mulcon(U[hi] - u, A), mulcon(u - U[lo], B)));
    };
    out[0] = mix(r - 3, r + 1, P[r - 4], X);
    out[1] = mix(r - 2, r + 2, X, Y);
    out[2] = mix(r - 1, r + 3, Y, P[r]);
}

} // namespace

void remove_insert_a(const double* U, const SsCONTROL* P, int r, SsCONTROL out[3]) {
    simpleKnot(U, P, r, kUnweighted, out);
}

void remove_insert_b(const double* U, const SsCONTROL* P, int r, SsCONTROL out[3]) {
    // Each weight is the knot span its equation divides by. Knots one unit apart give 4, 4, 4, a
    // common factor that cancels, so the result equals that of remove_insert_a.
    const double w[3] = {U[r + 1] - U[r - 3], U[r + 2] - U[r - 2], U[r + 3] - U[r - 1]};
    simpleKnot(U, P, r, w, out);
}

short bsp4_cvmod_knot_remove_insert(CURVE* c, int r, int s) {
    if (!removable(c, r, s))
        return 0;
    const double* U = c->knot;
    const SsCONTROL* P = c->control;
    SsCONTROL A = P[r - 3], B = P[r - 2];
    // Takes the copies out one by one. Each pass fits the points A and B left by the pass before
    // together with the next two on the right, and the curve stays untouched until the insertion
    // has succeeded.
    for (int j = 1; j <= s; ++j) {
        const Window W{P[r - 4], A, B, P[r + j - 2], P[r + j - 1]};
        SsCONTROL X, Y;
        if (!twoPointStep(U, r, r + j, U[r + j - 1], W, kUnweighted, &X, &Y))
            return 0;
        A = X;
        B = Y;
    }
    SsCONTROL out[5];
    if (!reinsert(c, r, s, A, B, out))
        return 0;
    std::memcpy(c->control + r - 3, out, sizeof(SsCONTROL) * (s + 2));
    return 1;
}

short bsp4_knot_remove_insert_a(CURVE* c, int r, int s) {
    if (!removable(c, r, s))
        return 0;
    const double* U = c->knot;
    const SsCONTROL* P = c->control;
    const double u = U[r];
    SsCONTROL M = P[r - 2];
    // With two or more copies, one point M is first fitted to the relations for P[r - 2] and P[r +
    // s - 3], so the whole run can go in one step. For s = 3 the middle point P[r - 1] is not read
    // and does not affect the result.
    if (s >= 2) {
        const double g1 = (u - U[r - 2]) / (U[r + s] - U[r - 2]);
        const double g2 = (u - U[r - 1]) / (U[r + s + 1] - U[r - 1]);
        const SsCONTROL left = mulcon(g1, subcon(P[r - 2], mulcon(1 - g1, P[r - 3])));
        const SsCONTROL right = mulcon(1 - g2, subcon(P[r + s - 3], mulcon(g2, P[r + s - 2])));
        const double den = (1 - g2) * (1 - g2) + g1 * g1;
        if (!(den > 0.0))
            return 0;
        M = divcon(den, addcon(left, right));
    }
    const Window W{P[r - 4], P[r - 3], M, P[r + s - 2], P[r + s - 1]};
    SsCONTROL X, Y, out[5];
    if (!twoPointStep(U, r, r + s, u, W, kUnweighted, &X, &Y) || !reinsert(c, r, s, X, Y, out))
        return 0;
    std::memcpy(c->control + r - 3, out, sizeof(SsCONTROL) * (s + 2));
    return 1;
}

short bsp_cvend_tangents(const CURVE* c, double tol) {
    const int n = c->n;
    if (n == 2)
        return 2;
    SsPOINT A = makevec(c->control[0]);
    SsPOINT B = makevec(c->control[n - 1]);
    if (dist_ptpt(A, B) < 0.001) {
        SsPOINT D[2];
        bsp_cvdif(c, c->knot[c->k - 1], 1, D);
        A = D[0];
        B = addvec(D[0], D[1]);
    }
    double m = -1e30;
    for (int i = 1; i <= n - 2; ++i) {
        double t;
        SsPOINT foot;
        m = std::max(m, dist_ptln(makevec(c->control[i]), A, B, &t, &foot));
    }
    // The farthest inner control point decides: 2 when it is within tol of the line, 1 when it is
    // not.
    return m > tol ? 1 : 2;
}

} // namespace pncurves
