// Newton projection of a point onto a curve or a surface.
#include "curvanta/projection.h"

#include <cfloat>
#include <algorithm>
#include <cmath>

#include "curvanta/evaluation.h"
#include "curvanta/matrix.h"
#include "curvanta/record_tests.h"
#include "point_ops.h"
#include "projection_core.h"
#include "record_checks.h"

using namespace curvanta::detail;

namespace {

// A parameter brought into [a, b]: clamped, or wrapped when the record is
// closed in that direction.
double intoRange(double u, double a, double b, bool closed) {
    if (!closed) {
        return std::fmin(std::fmax(u, a), b);
    }
    const double w = b - a;
    if (u < a || u > b) {
        u = a + std::fmod(u - a, w);
        if (u < a) {
            u += w;
        }
    }
    return u;
}

// q = a / b when the division is safe.
bool guarded(double a, double b, double* q) {
    if (VK_Util_CheckOverflow(a, b, 4)) {
        return false;
    }
    *q = a / b;
    return true;
}

} // namespace

namespace curvanta::detail {

short projectPtCv(const VK_CURVE* cv, VK_POINT P, double u0, double eps1, double eps2, int limit,
                  double* u, VK_POINT* point) {
    if (!curveSizesOk(cv) || limit <= 0 || !std::isfinite(u0)) {
        return 1;
    }
    const int p = cv->degree;
    const double a = cv->knots->data[p];
    const double b = cv->knots->data[cv->knots->last - p];
    const bool closed = VK_Util_IsCvClosed(cv) == 1;
    double t = intoRange(u0, a, b, closed);
    double best = DBL_MAX;
    for (int i = 0; i < limit; ++i) {
        VK_POINT CK[3];
        if (VK_NURB_CvDerivs(cv, t, 1, 2, CK) != 0) {
            return 1;
        }
        const VK_POINT r = sub(CK[0], P);
        const double dist = length(r);
        if (dist < best) {
            best = dist;
            *u = t;
            *point = CK[0];
        }
        if (dist <= eps1) {
            return 0;
        }
        const double d1 = vdot(CK[1], r);
        double cosine, step;
        if (!guarded(std::fabs(d1), length(CK[1]) * dist, &cosine)) {
            return 1;
        }
        if (cosine <= eps2) {
            return 0;
        }
        if (!guarded(d1, vdot(CK[1], CK[1]) + vdot(CK[2], r), &step)) {
            return 1;
        }
        const double next = intoRange(t - step, a, b, closed);
        if (std::fabs(next - t) * length(CK[1]) <= eps1) {
            return 0;
        }
        t = next;
    }
    return 1;
}

} // namespace curvanta::detail

short VK_NURB_ProjectPtCv(const VK_CURVE* cv, VK_POINT P, double u0, double eps1, double eps2,
                          double* u, VK_POINT* point) {
    return projectPtCv(cv, P, u0, eps1, eps2, VK_MAX_ITER, u, point);
}

short VK_NURB_ProjectPtSf(const VK_SURFACE* sf, VK_POINT P, double u0, double v0, double eps1,
                          double eps2, double* u, double* v, VK_POINT* point) {
    if (!surfaceSizesOk(sf) || !std::isfinite(u0) || !std::isfinite(v0)) {
        return 1;
    }
    const int p = sf->degreeU;
    const int q = sf->degreeV;
    const double ua = sf->knotsU->data[p];
    const double ub = sf->knotsU->data[sf->knotsU->last - p];
    const double va = sf->knotsV->data[q];
    const double vb = sf->knotsV->data[sf->knotsV->last - q];
    const bool closedU = VK_Util_IsSfClosed(sf, 1) == 1;
    const bool closedV = VK_Util_IsSfClosed(sf, 2) == 1;
    double s = intoRange(u0, ua, ub, closedU);
    double t = intoRange(v0, va, vb, closedV);
    double best = DBL_MAX;
    VK_POINT row0[3], row1[2], row2[1];
    VK_POINT* SKL[3] = {row0, row1, row2};
    // From the last accepted point three steps are tried in turn: Newton's,
    // Gauss-Newton's and the steepest descent held inside the range, each
    // halved while it brings the surface no nearer. Only when none of them
    // is nearer is the accepted point a minimum.
    struct Step {
        double du = 0.0, dv = 0.0;
    };
    Step steps[3];
    VK_POINT su0{}, sv0{};
    double s0 = s, t0 = t, d0 = DBL_MAX, lambda = 1.0;
    int tried = 0;
    // Moves to the point of the step's fraction from the accepted point, cut
    // where it would leave an open range (so that it keeps its direction);
    // gives the length of the move on the surface.
    auto move = [&](const Step& d, double f) {
        double k = f;
        if (!closedU && d.du != 0.0) {
            k = std::min(k, std::max(0.0, (d.du > 0.0 ? ub - s0 : ua - s0) / d.du));
        }
        if (!closedV && d.dv != 0.0) {
            k = std::min(k, std::max(0.0, (d.dv > 0.0 ? vb - t0 : va - t0) / d.dv));
        }
        s = intoRange(s0 + k * d.du, ua, ub, closedU);
        t = intoRange(t0 + k * d.dv, va, vb, closedV);
        return k * length(add(scale(d.du, su0), scale(d.dv, sv0)));
    };
    // The next step to try from the accepted point; false when none is left.
    auto next = [&]() {
        for (;;) {
            if (lambda >= 1.0 / 256) {
                if (move(steps[tried], lambda) > 1e-3 * eps1) {
                    return true;
                }
            }
            if (++tried == 3) {
                return false;
            }
            lambda = 1.0;
        }
    };
    // The iteration limit counts accepted points; the shorter steps tried
    // from one point belong to its iteration.
    for (int i = 0, evaluations = 0; i < VK_MAX_ITER && evaluations < 40 * VK_MAX_ITER;
         ++evaluations) {
        if (VK_NURB_SfDerivs(sf, s, t, 1, 1, 1, 2, 2, SKL) != 0) {
            return 1;
        }
        const VK_POINT& S = row0[0];
        const VK_POINT& Su = row1[0];
        const VK_POINT& Sv = row0[1];
        const VK_POINT r = sub(S, P);
        const double dist = length(r);
        // Of points as near as the distance can tell, the later: Newton has
        // refined it.
        if (dist <= best) {
            best = dist;
            *u = s;
            *v = t;
            *point = S;
        }
        if (dist <= eps1) {
            return 0;
        }
        // Farther by more than the distance can tell: the step was too long.
        // (Within that, near the minimum, Newton's step is the better guide.)
        if (evaluations > 0 && !(dist <= d0 * (1.0 + 8.0 * DBL_EPSILON))) {
            lambda *= 0.5;
            if (!next()) {
                return 0; // no step is nearer: a minimum
            }
            continue;
        }
        // On a pole the surface has no extent along one parameter: neither a
        // vanishing step nor a vanishing gradient there means the foot is
        // found, and a point beside the pole would be answered by the pole.
        const double lu = length(Su), lv = length(Sv);
        if (std::min(lu, lv) <= 1e-9 * std::max(lu, lv)) {
            return 1;
        }
        const double f = vdot(Su, r);
        const double g = vdot(Sv, r);
        double cu, cv;
        if (!guarded(std::fabs(f), dist * lu, &cu) || !guarded(std::fabs(g), dist * lv, &cv)) {
            return 1;
        }
        // A parameter at the end of an open range, whose gradient points out
        // of it, has its foot there: the nearest point is on the boundary.
        const bool heldU = !closedU && ((s <= ua && f > 0.0) || (s >= ub && f < 0.0));
        const bool heldV = !closedV && ((t <= va && g > 0.0) || (t >= vb && g < 0.0));
        if ((cu <= eps2 || heldU) && (cv <= eps2 || heldV)) {
            return 0;
        }
        ++i;
        s0 = s;
        t0 = t;
        d0 = dist;
        su0 = Su;
        sv0 = Sv;
        const double A = vdot(Su, Su), B = vdot(Su, Sv), C = vdot(Sv, Sv);
        const double J00 = A + vdot(r, row2[0]);
        const double J01 = B + vdot(r, row1[1]);
        const double J11 = C + vdot(r, row0[2]);
        // Newton's and Gauss-Newton's steps, along the boundary alone where
        // one parameter is held there.
        auto solve = [&](double a, double b, double c, Step* d) {
            *d = Step();
            if (heldU || heldV) {
                const double diag = heldU ? c : a;
                return diag > 0.0 && guarded(-(heldU ? g : f), diag, heldU ? &d->dv : &d->du);
            }
            const double det = a * c - b * b;
            return det > 0.0 && a > 0.0 && guarded(b * g - c * f, det, &d->du) &&
                   guarded(b * f - a * g, det, &d->dv);
        };
        if (!solve(A, B, C, &steps[1])) {
            return 1;
        }
        if (!solve(J00, J01, J11, &steps[0])) {
            steps[0] = steps[1];
        }
        steps[2] = {heldU ? 0.0 : -f / A, heldV ? 0.0 : -g / C};
        tried = 0;
        lambda = 1.0;
        if (length(add(scale(steps[0].du, Su), scale(steps[0].dv, Sv))) <= eps1) {
            return 0;
        }
        if (!next()) {
            return 0;
        }
    }
    return 1;
}
