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
    for (int i = 0; i < VK_MAX_ITER; ++i) {
        if (VK_NURB_SfDerivs(sf, s, t, 1, 1, 1, 2, 2, SKL) != 0) {
            return 1;
        }
        const VK_POINT& S = row0[0];
        const VK_POINT& Su = row1[0];
        const VK_POINT& Sv = row0[1];
        const VK_POINT r = sub(S, P);
        const double dist = length(r);
        if (dist < best) {
            best = dist;
            *u = s;
            *v = t;
            *point = S;
        }
        if (dist <= eps1) {
            return 0;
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
        double cu, cv, du, dv;
        if (!guarded(std::fabs(f), dist * length(Su), &cu) ||
            !guarded(std::fabs(g), dist * length(Sv), &cv)) {
            return 1;
        }
        if (cu <= eps2 && cv <= eps2) {
            return 0;
        }
        const double J00 = vdot(Su, Su) + vdot(r, row2[0]);
        const double J01 = vdot(Su, Sv) + vdot(r, row1[1]);
        const double J11 = vdot(Sv, Sv) + vdot(r, row0[2]);
        const double det = J00 * J11 - J01 * J01;
        if (!guarded(J01 * g - J11 * f, det, &du) || !guarded(J01 * f - J00 * g, det, &dv)) {
            return 1;
        }
        const double s2 = intoRange(s + du, ua, ub, closedU);
        const double t2 = intoRange(t + dv, va, vb, closedV);
        if (length(add(scale(s2 - s, Su), scale(t2 - t, Sv))) <= eps1) {
            return 0;
        }
        s = s2;
        t = t2;
    }
    return 1;
}
