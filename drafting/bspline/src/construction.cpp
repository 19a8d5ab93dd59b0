/*
 * Copies, reparameterises, reverses, splits, joins and measures B-spline curves, and takes
 * iso-parametric curves from surfaces. A split is planned first, which fixes the sizes of both
 * halves, and knots and control points are then filled in by that plan. The checked join works on
 * private copies: they are raised to one order, turned so that their ends meet, given parameter
 * ranges in proportion to their lengths and concatenated. Newly made curves belong to the caller;
 * a null pointer or 0 reports failure.
 */
#include "pncurves/construction.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "pncurves/basis.h"
#include "pncurves/derivatives.h"
#include "pncurves/inquiry.h"
#include "pncurves/knots.h"
#include "pncurves/vector.h"
#include "split.h"

namespace pncurves {

void bsp_fillknot(double* dst, int n, const double* src) {
    if (n > 0)
        std::memmove(dst, src, sizeof(double) * n);
}

void bsp_fillcontrol(SsCONTROL* dst, int n, const SsCONTROL* src) {
    if (n > 0)
        std::memmove(dst, src, sizeof(SsCONTROL) * n);
}

// Moves the negative half of atan2's range up by a full turn: (0, -1) gives -pi/2 and comes out as
// 3 pi/2.
double bsp_angle(double x, double y) {
    double a = std::atan2(y, x);
    if (a < 0)
        a += 6.283185307179586;
    return a;
}

CURVE* bsp_cvcopy(const CURVE* cv) {
    CURVE* c = bsp_cvnew(cv->n, cv->k);
    if (!c)
        return nullptr;
    bsp_fillknot(c->knot, cv->n + cv->k, cv->knot);
    bsp_fillcontrol(c->control, cv->n, cv->control);
    c->form = cv->form;
    return c;
}

SURFACE* bsp_sfcopy(const SURFACE* sf) {
    SURFACE* s = bsp_sfnew(sf->nu, sf->ku, sf->nv, sf->kv);
    if (!s)
        return nullptr;
    bsp_fillknot(s->uknot, sf->nu + sf->ku, sf->uknot);
    bsp_fillknot(s->vknot, sf->nv + sf->kv, sf->vknot);
    bsp_fillcontrol(s->control, sf->nu * sf->nv, sf->control);
    s->type = sf->type;
    s->uclosed = sf->uclosed;
    s->vclosed = sf->vclosed;
    s->spare_flag = sf->spare_flag;
    return s;
}

CURVE* bsp_makeline(SsPOINT p0, SsPOINT p1) {
    CURVE* c = bsp_cvnew(2, 2);
    if (!c)
        return nullptr;
    const double U[4] = {0, 0, 1, 1};
    bsp_fillknot(c->knot, 4, U);
    c->control[0] = makecon(p0);
    c->control[1] = makecon(p1);
    c->form = BSP_FORM_LINE;
    return c;
}

// Maps the knots affinely so that the first becomes a and the last b: 0 0 0 2 4 4 4 taken to [0,
// 1] gives 0 0 0 0.5 1 1 1. The end knots are written outright, so they stay exactly equal.
void bsp_cvreparameter(CURVE* cv, double a, double b) {
    const int n = cv->n, k = cv->k;
    double* U = cv->knot;
    const double f = U[0], g = U[n + k - 1];
    if (f != g) {
        for (int i = k; i < n; ++i)
            U[i] = (f * b - g * a) / (f - g) + ((a - b) / (f - g)) * U[i];
    }
    for (int i = 0; i < k; ++i)
        U[i] = a;
    for (int i = n; i < n + k; ++i)
        U[i] = b;
}

void bsp_cvreverse(CURVE* cv) {
    const int n = cv->n, k = cv->k;
    std::reverse(cv->control, cv->control + n);
    double* U = cv->knot;
    const double lo = U[k - 1], hi = U[n];
    // Interior knots mirrored in the range, from the old values.
    std::vector<double> old(U, U + n + k);
    // The end knots are left alone, as suits a clamped vector: 0 0 0 1 4 4 4 becomes 0 0 0 3 4 4
    // 4.
    for (int j = k; j < n; ++j)
        U[j] = lo + hi - old[n + k - 1 - j];
}

namespace detail {

bool planSplit(int n, int k, const double* U, double t, SplitPlan* plan) {
    // Within the span search's tolerance of an end there is nothing to cut
    // off; beyond the range there is no curve to cut.
    const double tol = (U[n] - U[k - 1]) / (n * 1000.0);
    if (!(t > U[k - 1] + tol && t < U[n] - tol))
        return false;
    int s = 0, m = 0;
    bsp_scanknot3(n, k, U, t, &s, &m);
    if (s < k - 1 || s > n - 1)
        return false;
    // A cut found on a knot is snapped to it, or a sliver of a span would remain between the two.
    plan->t = m > 0 ? U[s + 1] : t;
    plan->span = s;
    plan->mult = m;
    // r insertions bring the cut to multiplicity k - 1, where the curve passes through a control
    // point. For knots 0 0 0 1 2 3 3 3 with n = 5, k = 3: t = 1.5 has s = 3, m = 0, r = 2 and
    // halves of 4 and 4 points; t = 1 has s = 2, m = 1, r = 1 and halves of 3 and 4.
    plan->r = k - 1 - m;
    plan->first = s + 1;
    plan->second = n - s + plan->r;
    return true;
}

void splitKnots(const SplitPlan& plan, int n, int k, const double* U, double* first,
                double* second) {
    const int s = plan.span;
    bsp_fillknot(first, s + 1, U);
    for (int i = 0; i < k; ++i)
        first[s + 1 + i] = plan.t;
    // r + 1 copies are enough: the m copies already in U follow with the tail and complete the k
    // that a clamped start needs.
    for (int i = 0; i <= plan.r; ++i)
        second[i] = plan.t;
    bsp_fillknot(second + plan.r + 1, n + k - s - 1, U + s + 1);
}

void splitPoints(const SplitPlan& plan, int n, int k, const double* U, const SsCONTROL* line,
                 SsCONTROL* first, SsCONTROL* second) {
    const int s = plan.span, r = plan.r;
    CURVE view{n, k, const_cast<double*>(U), const_cast<SsCONTROL*>(line), 0, 0};
    SsCONTROL left[BSP_MAX_ORDER + 1], right[BSP_MAX_ORDER + 1];
    bsp_coxdeboor2a(&view, plan.t, s, r, left, right);
    // The first half keeps s - r + 1 old points and ends in r new ones; the second starts with r
    // new ones and keeps the old points from s on. With r = 0 both halves share line[s].
    bsp_fillcontrol(first, s - r + 1, line);
    bsp_fillcontrol(first + s - r + 1, r, left + 1);
    bsp_fillcontrol(second, r, right);
    bsp_fillcontrol(second + r, n - s, line + s);
}

} // namespace detail

short bsp_cvsplit(const CURVE* c, double t, CURVE** first, CURVE** second) {
    detail::SplitPlan plan;
    if (!bsp_cvcheck(c) || !detail::planSplit(c->n, c->k, c->knot, t, &plan))
        return 0;
    CURVE* a = bsp_cvnew(plan.first, c->k);
    CURVE* b = bsp_cvnew(plan.second, c->k);
    if (!a || !b) {
        bsp_cvdel(a);
        bsp_cvdel(b);
        return 0;
    }
    a->form = b->form = c->form;
    detail::splitKnots(plan, c->n, c->k, c->knot, a->knot, b->knot);
    detail::splitPoints(plan, c->n, c->k, c->knot, c->control, a->control, b->control);
    *first = a;
    *second = b;
    return 1;
}

// Concatenates without checks: the orders must agree, a's range must end where b's begins, and b's
// first point must equal a's last, since it is dropped. Quadratics on 0 0 0 1 1 1 and 1 1 1 2 2 2
// give five points on 0 0 0 1 1 2 2 2.
CURVE* bsp_cvcomposite2(const CURVE* a, const CURVE* b) {
    const int n = a->n + b->n - 1, k = a->k;
    CURVE* c = bsp_cvnew(n, k);
    if (!c)
        return nullptr;
    bsp_fillknot(c->knot, a->n + k - 1, a->knot);
    bsp_fillknot(c->knot + a->n + k - 1, b->n, b->knot + k);
    bsp_fillcontrol(c->control, a->n, a->control);
    bsp_fillcontrol(c->control + a->n, b->n - 1, b->control + 1);
    return c;
}

namespace {

SsPOINT curvePoint(const CURVE* c, double t) {
    SsPOINT D[1] = {{0, 0, 0}};
    bsp_cvdif(c, t, 0, D);
    return D[0];
}

// Raises *c (owned) to order k.
bool raiseTo(CURVE** c, int k) {
    while ((*c)->k < k) {
        CURVE* up = nullptr;
        bsp_ordraise(*c, &up);
        if (!up)
            return false;
        bsp_cvdel(*c);
        *c = up;
    }
    return true;
}

} // namespace

CURVE* bsp_cvcomposite(const CURVE* a, const CURVE* b) {
    if (!bsp_cvcheck(a) || !bsp_cvcheck(b)) {
        std::printf("> Error : bsp_cvcomposite: a curve to join cannot be evaluated\n");
        return nullptr;
    }
    CURVE* A = bsp_cvcopy(a);
    CURVE* B = bsp_cvcopy(b);
    const int K = std::max(a->k, b->k);
    auto drop = [&] {
        bsp_cvdel(A);
        bsp_cvdel(B);
        return nullptr;
    };
    if (!A || !B || !raiseTo(&A, K) || !raiseTo(&B, K))
        return drop();
    BOX box = minmax_box3d(a->n, a->control);
    const BOX boxB = minmax_box3d(b->n, b->control);
    comparebox(&boxB, &box);
    // A thousandth of the diagonal of the box round both control nets: 30 by 40 by 0 allows a gap
    // of 0.05.
    const double tol =
        0.001 * magvec({box.xmax - box.xmin, box.ymax - box.ymin, box.zmax - box.zmin});
    const SsPOINT As = curvePoint(A, A->knot[K - 1]), Ae = curvePoint(A, A->knot[A->n]);
    const SsPOINT Bs = curvePoint(B, B->knot[K - 1]), Be = curvePoint(B, B->knot[B->n]);
    if (dist_ptpt(Ae, Bs) <= tol) {
    } else if (dist_ptpt(As, Be) < tol) {
        // Here b leads into a. Turning both keeps A in front for the code below, so the result
        // runs against both inputs.
        bsp_cvreverse(A);
        bsp_cvreverse(B);
    } else if (dist_ptpt(Ae, Be) < tol) {
        bsp_cvreverse(B);
    } else if (dist_ptpt(As, Bs) < tol) {
        bsp_cvreverse(A);
    } else {
        // Ends that do not meet would be joined by averaging them: a curve
        // that passes through neither.
        std::printf(
            "> Error : bsp_cvcomposite: no end of one curve meets an end of the other "
            "(gap %g, tolerance %g)\n",
            std::min({dist_ptpt(Ae, Bs), dist_ptpt(As, Be), dist_ptpt(Ae, Be), dist_ptpt(As, Bs)}),
            tol);
        return drop();
    }
    const double La = bsp_cv_length(A, A->knot[K - 1], A->knot[A->n]);
    const double Lb = bsp_cv_length(B, B->knot[K - 1], B->knot[B->n]);
    const bool shortA = std::fabs(La) <= tol, shortB = std::fabs(Lb) <= tol;
    if (shortA && shortB) {
        std::printf("> Error : bsp_cvcomposite: both curves are shorter than %g\n", tol);
        return drop();
    }
    // A curve no longer than the tolerance adds nothing: the other is returned on its own, without
    // rescaling its parameter range.
    if (shortA) {
        bsp_cvdel(A);
        return B;
    }
    if (shortB) {
        bsp_cvdel(B);
        return A;
    }
    // Ranges in proportion to length give both parts the same average speed: lengths 3 and 1 put A
    // on [0, 0.75] and B on [0.75, 1].
    const double Z = La / (La + Lb);
    bsp_cvreparameter(A, 0, Z);
    bsp_cvreparameter(B, Z, 1);
    const double h = 1.0 / (A->n + B->n);
    double u = Z;
    SsPOINT foot;
    double dist;
    // A projection that does not converge says nothing of an overlap.
    if (bsp_cvpt_mindist(B, makevec(A->control[A->n - 1]), 0.001, &u, &foot, &dist) == 0)
        u = Z;
    // A's end projects well inside B, so the start of B overlaps A and is cut off at a knot. If
    // the split refuses that knot, B stays whole.
    if (u > Z + h) {
        int span = 0, mult = 0;
        bsp_scanknot2(B->n, K, B->knot, u + h, &span, &mult);
        CURVE *p1 = nullptr, *p2 = nullptr;
        if (span + 1 < B->n + K && bsp_cvsplit(B, B->knot[span + 1], &p1, &p2)) {
            bsp_cvdel(p1);
            bsp_cvdel(B);
            B = p2;
            // The remainder begins at the cut and has to be stretched back to Z, or the knots
            // would jump at the joint.
            bsp_cvreparameter(B, Z, 1);
        }
    }
    CURVE* c = bsp_cvnew(A->n + B->n - 1, K);
    if (!c)
        return drop();
    bsp_fillknot(c->knot, A->n + K - 1, A->knot);
    bsp_fillknot(c->knot + A->n + K - 1, B->n, B->knot + K);
    bsp_fillcontrol(c->control, A->n, A->control);
    bsp_fillcontrol(c->control + A->n, B->n - 1, B->control + 1);
    // The two ends need not coincide exactly, so the shared point is the mean of both, weights
    // included.
    c->control[A->n - 1] = mulcon(0.5, addcon(A->control[A->n - 1], B->control[0]));
    c->form = BSP_FORM_FREE;
    drop();
    return c;
}

// Joins from left to right. The listed curves stay the caller's, a single one yields a copy, and a
// null entry or one that does not join ends the chain with null.
CURVE* bsp_cvgen_merge(int count, CURVE* const* list) {
    if (count < 1 || !list || !list[0]) {
        std::printf("> Error : bsp_cvgen_merge: no curves to join\n");
        return nullptr;
    }
    CURVE* result = bsp_cvcopy(list[0]);
    for (int i = 1; result && i < count; ++i) {
        CURVE* next = list[i] ? bsp_cvcomposite(result, list[i]) : nullptr;
        bsp_cvdel(result);
        result = next;
        if (!result)
            std::printf("> Error : bsp_cvgen_merge: curve %d of %d does not join the chain\n",
                        i + 1, count);
    }
    return result;
}

CURVE* bsp_cv_merge(int count, CURVE* const* list) {
    return bsp_cvgen_merge(count, list);
}

namespace {

// The three-point Gauss rule of |C'| over [a, b], its nodes and weights to
// full precision: rounded to ten places the weights sum to 2 + 1e-11 and no
// length, not even a line's, comes out right.
double gauss3(const CURVE* cv, double a, double b) {
    static constexpr double kNodes[3] = {0.0, 0.7745966692414834, -0.7745966692414834};
    static constexpr double kWeights[3] = {8.0 / 9.0, 5.0 / 9.0, 5.0 / 9.0};
    const double d = b - a;
    double sum = 0.0;
    for (int i = 0; i < 3; ++i) {
        SsPOINT D[2];
        bsp_cvdif(cv, ((a + b) + d * kNodes[i]) * 0.5, 1, D);
        sum += kWeights[i] * magvec(D[1]);
    }
    return d * sum * 0.5;
}

// |C'| is smooth inside a knot span: halve until two halves agree with the
// whole within tol. The halvings of one length share a budget: a span whose
// speed has a kink (a cusp of a real file's edge) never meets the relative
// bar and was cut to 2^40 pieces.
double adaptive(const CURVE* cv, double a, double b, double whole, double tol, int depth,
                int* budget) {
    const double m = 0.5 * (a + b);
    const double left = gauss3(cv, a, m), right = gauss3(cv, m, b);
    const double both = left + right;
    // Halving a smooth piece divides the rule's error by about 64, so the halves are still off by
    // about a 63rd of their difference from the whole, which is added back. A spent depth or
    // budget accepts the estimate.
    if (depth >= 40 || *budget <= 0 || std::fabs(both - whole) <= tol)
        return both + (both - whole) / 63.0;
    --*budget;
    return adaptive(cv, a, m, left, 0.5 * tol, depth + 1, budget) +
           adaptive(cv, m, b, right, 0.5 * tol, depth + 1, budget);
}

} // namespace

double bsp_length(const CURVE* cv, double a, double b) {
    const double d = b - a;
    if (!(d >= 1e-7))
        return 0.0;
    return gauss3(cv, a, b);
}

double bsp_cvlength(const CURVE* cv, double a, double b) {
    // One rule over pieces that straddle knots, where |C'| bends or jumps,
    // can miss by a fifth of the length; and a parameter range below 1e-4
    // says nothing of the length. Each knot span is integrated on its own
    // until the rule converges.
    if (!(b > a) || cv->k < 1 || cv->k > BSP_MAX_ORDER || cv->n < cv->k)
        return 0.0;
    const double* U = cv->knot;
    // Repeated knots and those outside (a, b) add no cut: knots 0 0 0 1 1 2 2 2 over [0.5, 2] give
    // 0.5, 1 and 2.
    std::vector<double> cuts{a};
    for (int i = cv->k; i < cv->n; ++i)
        if (U[i] > cuts.back() && U[i] < b)
            cuts.push_back(U[i]);
    cuts.push_back(b);
    std::vector<double> rough(cuts.size() - 1);
    double total = 0.0;
    for (size_t i = 0; i + 1 < cuts.size(); ++i)
        total += rough[i] = gauss3(cv, cuts[i], cuts[i + 1]);
    const double tol = 1e-13 * std::fabs(total);
    double sum = 0.0;
    // The spans draw on this in turn: once it is spent, a later span gets a single halving.
    int budget = 4000;
    for (size_t i = 0; i + 1 < cuts.size(); ++i)
        sum += adaptive(cv, cuts[i], cuts[i + 1], rough[i], tol * (cuts[i + 1] - cuts[i]) / (b - a),
                        0, &budget);
    return sum;
}

double bsp_cv_length(const CURVE* cv, double a, double b) {
    return bsp_cvlength(cv, a, b);
}

// For a curve that bsp_cvinq_line reports as a line, or one of unusable order, the result is 0 and
// the outputs stay unwritten.
short bsp_cvinq_curvature(const CURVE* cv, double t, double* left_curvature,
                          double* right_curvature, SsPOINT* left_normal, SsPOINT* right_normal,
                          SsPOINT* p) {
    if (bsp_cvinq_line(cv))
        return 0;
    if (cv->k < 1 || cv->k > BSP_MAX_ORDER || cv->n < cv->k)
        return 0;
    SsPOINT Dl[3], Dr[3];
    SsCONTROL Wl[3], Wr[3];
    bsp_cvdif_all(cv->n, cv->k, cv->knot, cv->control, t, 2, Dl, Dr, Wl, Wr);
    *p = Dl[0];
    auto side = [](const SsPOINT* D, double* curvature, SsPOINT* normal) {
        // Curvature is |C' x C''| / |C'|^3: a circle of radius 2 run at constant speed 2 gives 4 /
        // 8 = 0.5. The normal (C' x C'') x C' points towards the centre of curvature.
        const SsPOINT B = cross(D[1], D[2]);
        const double s = magvec(D[1]);
        *curvature = magvec(B) / (s * s * s);
        const SsPOINT N = cross(B, D[1]);
        const double len = magvec(N);
        *normal = len > 0.0 ? divvec(len, N) : SsPOINT{0, 0, 0};
    };
    side(Dl, left_curvature, left_normal);
    side(Dr, right_curvature, right_normal);
    return 1;
}

namespace {

// The curve of the surface along one direction at the fixed parameter t of
// the other: each line of the net across t summed with the basis there.
void isoCurve(const SURFACE* sf, bool alongU, double t, CURVE* out) {
    const int n = alongU ? sf->nu : sf->nv;           // points of the curve
    const int across = alongU ? sf->nv : sf->nu;      // points across
    const int k = alongU ? sf->kv : sf->ku;           // order across
    const double* U = alongU ? sf->vknot : sf->uknot; // knots across
    // out must come with room for n points and for the knots of the running direction; its n and k
    // are not set here.
    bsp_fillknot(out->knot, n + (alongU ? sf->ku : sf->kv), alongU ? sf->uknot : sf->vknot);
    int s = 0, m = 0;
    bsp_scanknot2(across, k, U, t, &s, &m);
    // A parameter snapped to a knot is evaluated at the knot itself.
    if (m > 0)
        t = U[s];
    double N[BSP_MAX_ORDER];
    bsp_coxdeboor1a(k, U, t, s, m, N);
    for (int i = 0; i < n; ++i) {
        SsCONTROL sum{0, 0, 0, 0};
        // On a knot of multiplicity m just k - m basis functions are nonzero, starting with line s
        // - k + 1.
        for (int j = 0; j < k - m; ++j) {
            const long long a = s - k + 1 + j;
            sum = addcon(sum, mulcon(N[j], sf->control[alongU ? a * sf->nu + i : i * sf->nu + a]));
        }
        out->control[i] = sum;
    }
}

} // namespace

void bsp_cvmake_uray(const SURFACE* sf, double v, CURVE* out) {
    isoCurve(sf, true, v, out);
}

void bsp_cvmake_vray(const SURFACE* sf, double u, CURVE* out) {
    isoCurve(sf, false, u, out);
}

} // namespace pncurves
