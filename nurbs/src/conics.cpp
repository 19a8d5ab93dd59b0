// Circular arcs of the quartic and quintic kinds, ellipses and open conic
// arcs as rational B-splines.
#include "curvanta/conics.h"

#include <algorithm>
#include <cmath>

#include "curvanta/bezier.h"
#include "curvanta/knot_ops.h"
#include "curvanta/primitive_builders.h"
#include "curvanta/projection.h"
#include "curvanta/records.h"
#include "curvanta/vector.h"
#include "point_ops.h"
#include "projection_core.h"
#include "record_checks.h"
#include "scratch.h"

using namespace curvanta::detail;

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kRad = kPi / 180.0;

bool argsOk(VK_CURVE* curve, double r, double a0, double a1) {
    return curve && std::isfinite(r) && std::isfinite(a0) && std::isfinite(a1);
}

bool unitAxes(VK_POINT* X, VK_POINT* Y) {
    return VK_Util_UnitVecInPlace(X) == 0 && VK_Util_UnitVecInPlace(Y) == 0;
}

// The end angle after the rules shared by the arc kinds.
double sweepEnd(double a0, double a1) {
    if (a1 <= a0) {
        a1 += 360.0;
    }
    return a1 - a0 > 360.0 ? a0 + 360.0 : a1;
}

// Points and tangents of the arc's circle.
struct Circle {
    VK_POINT O, X, Y;
    double r;

    VK_POINT at(double degrees) const {
        const double a = degrees * kRad;
        return add(O, add(scale(r * std::cos(a), X), scale(r * std::sin(a), Y)));
    }
    VK_POINT tangent(double degrees) const {
        const double a = degrees * kRad;
        return add(scale(-std::sin(a), X), scale(std::cos(a), Y));
    }
    // Where the tangents at the two angles meet.
    bool apex(double a, double b, VK_POINT* M) const {
        VK_LINE l0, l1;
        VK_Util_SetLine(at(a), tangent(a), 0, &l0);
        VK_Util_SetLine(at(b), tangent(b), 0, &l1);
        double t0, t1;
        short found;
        return VK_Util_IntersectLines(&l0, &l1, M, &t0, &t1, &found) == 0 && found;
    }
};

VK_CPOINT weighted(const VK_POINT& P, double w) {
    return {w * P.x, w * P.y, w * P.z, w};
}

VK_CPOINT comb(double a, const VK_CPOINT& P, double b, const VK_CPOINT& Q) {
    return {a * P.x + b * Q.x, a * P.y + b * Q.y, a * P.z + b * Q.z, a * P.w + b * Q.w};
}

// The parameter on the quadratic segment of angle delta (radians) at which
// the point lies at the fraction k of the angle.
bool quarterParameter(double delta, double k, double* t) {
    const double c1 = std::cos(delta);
    const double c2 = std::cos(delta / 2.0);
    const double A = 1.0 - 2.0 * c2 + c1;
    const double B = 1.0 - c2;
    const double C = c2 - 1.0;
    const double ck = std::cos(k * delta);
    const double D = B * ck;
    const double alpha = A - 2.0 * D;
    const double beta = 2.0 * (C + D);
    const double disc = beta * beta - 4.0 * (1.0 - ck) * alpha;
    if (disc < 0.0 || alpha == 0.0) {
        return false;
    }
    const double root = std::sqrt(disc);
    *t = (root - beta) / (2.0 * alpha);
    if (!(*t >= 0.0 && *t <= 1.0)) {
        *t = (-beta - root) / (2.0 * alpha);
    }
    return *t >= 0.0 && *t <= 1.0;
}

// The parameter of P on the closed curve from the start guess: the Newton
// projection within the point tolerance, then a few steps more to rounding,
// so that the arc's ends lie where they are asked for.
bool footOnCircle(const VK_CURVE* full, VK_POINT P, double guess, double* u) {
    VK_POINT foot;
    if (VK_NURB_ProjectPtCv(full, P, guess, VK_POINT_TOL, VK_POINT_TOL, u, &foot) != 0) {
        return false;
    }
    double v = *u;
    VK_POINT fine = foot;
    projectPtCv(full, P, *u, 0.0, 0.0, 6, &v, &fine);
    if (distance(fine, P) < distance(foot, P)) {
        *u = v;
    }
    return true;
}

} // namespace

short VK_NURB_MakeArcDeg4(VK_POINT O, VK_POINT X, VK_POINT Y, double r, double a0, double a1,
                          VK_CURVE* curve, vk_mem* pool) {
    if (!argsOk(curve, r, a0, a1) || !unitAxes(&X, &Y)) {
        return 1;
    }
    a1 = sweepEnd(a0, a1);
    const double theta = a1 - a0;
    const int n = theta <= 120.0 ? 1 : (theta <= 240.0 ? 2 : 3);
    const double delta = theta / n;
    double t0, t1;
    if (!quarterParameter(delta * kRad, 0.25, &t0) || !quarterParameter(delta * kRad, 0.75, &t1) ||
        t0 == t1) {
        return 1;
    }
    // The coefficients of the quadratic change of parameter that puts the
    // segment's quarter points at the quarter parameters.
    const double d = t0 - t1;
    const double R = -(10.0 * d + 8.0) / (6.0 * d);
    const double S = ((6.0 * R + 10.0) * t0 - 1.0) / 6.0;
    const double cA = 2.0 * S * S / 3.0;
    const double cB = (1.0 - 6.0 * S + 4.0 * S * R - 4.0 * S * S) / 3.0;
    const double cC = (2.0 * S * S + 6.0 * S + 2.0 * R * R - 6.0 * R - 4.0 * S * R) / 3.0;
    const double cD = R - S;
    const double c2 = std::cos(delta * kRad / 2.0);
    if (VK_Util_SetupCv(curve, 4 * n, 4, 4 * n + 5, "VK_NURB_MakeArcDeg4", pool) != 0) {
        return 1;
    }
    const Circle circle{O, X, Y, r};
    VK_CPOINT* P = curve->cpts->data;
    P[0] = weighted(circle.at(a0), 1.0);
    for (int i = 1; i <= n; ++i) {
        VK_POINT M;
        if (!circle.apex(a0 + (i - 1) * delta, a0 + i * delta, &M)) {
            return 1;
        }
        const VK_CPOINT m = weighted(M, c2);
        const VK_CPOINT Q0 = P[4 * i - 4];
        const VK_CPOINT Q4 = weighted(circle.at(a0 + i * delta), 1.0);
        const VK_CPOINT Q1 = comb(cD, Q0, S, m);
        const VK_CPOINT Q2 = comb(1.0, comb(1.0, comb(cC, Q0, cB, m), cA, Q4), 2.0, Q1);
        P[4 * i - 3] = Q1;
        P[4 * i - 2] = Q2;
        P[4 * i - 1] = comb(cD, m, S, Q4);
        P[4 * i] = Q4;
    }
    if (theta == 360.0) {
        P[4 * n] = P[0];
    }
    double* U = curve->knots->data;
    for (int k = 0; k < 5; ++k) {
        U[k] = 0.0;
        U[4 * n + 1 + k] = 1.0;
    }
    for (int i = 1; i < n; ++i) {
        std::fill(U + 4 * i + 1, U + 4 * i + 5, static_cast<double>(i) / n);
    }
    return 0;
}

short VK_NURB_MakeArcDeg5(VK_POINT O, VK_POINT X, VK_POINT Y, double r, double a0, double a1,
                          VK_CURVE* curve, vk_mem* pool) {
    if (!argsOk(curve, r, a0, a1) || !unitAxes(&X, &Y)) {
        return 1;
    }
    // The seam of the full circle lies opposite the middle of the arc.
    double seam;
    if (a1 > a0) {
        seam = 0.5 * (a0 + a1) + 180.0;
    } else {
        seam = 0.5 * (a0 + a1);
        a1 += 360.0;
    }
    a1 = std::min(a1, a0 + 360.0);
    const Circle circle{O, X, Y, r};
    const VK_POINT S = circle.at(seam);
    VK_POINT T = circle.tangent(seam);
    VK_POINT N = scale(-1.0, sub(S, O));
    if (VK_Util_UnitVecInPlace(&T) != 0 || VK_Util_UnitVecInPlace(&N) != 0) {
        return 1;
    }
    const bool whole = a1 - a0 == 360.0;
    ScratchPool scratch;
    VK_CURVE* full = whole ? curve : AllocCvStruct(scratch);
    if (!full || VK_Util_SetupCv(full, 5, 5, 11, "VK_NURB_MakeArcDeg5",
                                 whole ? pool : static_cast<vk_mem*>(scratch)) != 0) {
        return 1;
    }
    VK_CPOINT* P = full->cpts->data;
    P[0] = weighted(S, 5.0);
    P[1] = weighted(add(S, scale(4.0 * r, T)), 1.0);
    P[2] = weighted(add(O, add(scale(3.0 * r, N), scale(2.0 * r, T))), 1.0);
    P[3] = weighted(add(O, sub(scale(3.0 * r, N), scale(2.0 * r, T))), 1.0);
    P[4] = weighted(sub(S, scale(4.0 * r, T)), 1.0);
    P[5] = P[0];
    std::fill(full->knots->data, full->knots->data + 6, 0.0);
    std::fill(full->knots->data + 6, full->knots->data + 12, 1.0);
    if (whole) {
        return 0;
    }
    auto guess = [seam](double a) {
        const double d = std::fmod(a - seam, 360.0);
        return (d < 0.0 ? d + 360.0 : d) / 360.0;
    };
    double u0, u1;
    if (!footOnCircle(full, circle.at(a0), guess(a0), &u0) ||
        !footOnCircle(full, circle.at(a1), guess(a1), &u1) || !(u1 > u0) ||
        VK_NURB_ExtractCvsegNurbCv(full, u0, u1, curve, scratch, pool) != 0) {
        return 1;
    }
    return VK_Util_ReparamCvKnots(curve, {0.0, 1.0});
}

short VK_NURB_MakeArcByKind(VK_POINT O, VK_POINT X, VK_POINT Y, double r, double a0, double a1,
                            short kind, VK_CURVE* curve, vk_mem* pool) {
    switch (kind) {
    case VK_ARC_QUADRATIC:
        return VK_NURB_MakeArcDeg2(O, X, Y, r, a0, a1, curve, pool);
    case VK_ARC_QUARTIC:
        return VK_NURB_MakeArcDeg4(O, X, Y, r, a0, a1, curve, pool);
    case VK_ARC_QUINTIC:
        return VK_NURB_MakeArcDeg5(O, X, Y, r, a0, a1, curve, pool);
    default:
        return 1;
    }
}

short VK_NURB_UnitArcWeights(double a0, double a1, short kind, double* weights, int* last) {
    ScratchPool scratch;
    VK_CURVE* arc = AllocCvStruct(scratch);
    if (!weights || !last || !arc ||
        VK_NURB_MakeArcByKind({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1.0, a0, a1, kind, arc, scratch) !=
            0 ||
        arc->cpts->last > 12) {
        return 1;
    }
    *last = arc->cpts->last;
    for (int i = 0; i <= *last; ++i) {
        weights[i] = arc->cpts->data[i].w;
    }
    return 0;
}

short VK_NURB_MakeEllipseCv(VK_POINT O, VK_POINT X, VK_POINT Y, double a, double b, double a0,
                            double a1, short kind, VK_CURVE* curve, vk_mem* pool) {
    if (!argsOk(curve, a, a0, a1) || !std::isfinite(b) || !(a > 0.0) || !unitAxes(&X, &Y) ||
        std::fabs(a1 - a0) > 360.0) {
        return 1;
    }
    // The parametric angle of each end as a circle angle in 0 .. 360. The
    // foot of the ellipse point on the X axis gives cos(angle), so an angle
    // in 0 .. 360 is itself; a negative one means the point a turn further.
    auto circleAngle = [](double angle) {
        if (angle > 360.0) {
            angle -= 360.0;
        }
        if (angle < 0.0 || angle > 360.0) {
            angle = std::fmod(angle, 360.0);
            angle = angle < 0.0 ? angle + 360.0 : angle;
        }
        return angle;
    };
    if (VK_NURB_MakeArcByKind(O, X, Y, a, circleAngle(a0), circleAngle(a1), kind, curve, pool) !=
        0) {
        return 1;
    }
    // Each control point pressed toward its foot on the X axis.
    const double k = b / a;
    for (int i = 0; i <= curve->cpts->last; ++i) {
        VK_CPOINT& P = curve->cpts->data[i];
        const VK_POINT C = toPoint(P);
        const VK_POINT F = add(O, scale(vdot(sub(C, O), X), X));
        P = weighted(add(scale(k, C), scale(1.0 - k, F)), P.w);
    }
    return 0;
}

short VK_NURB_MakeOpenConicCv(VK_POINT P0, VK_POINT T0, VK_POINT P2, VK_POINT T2, VK_POINT P,
                              VK_CURVE* curve, vk_mem* pool) {
    VK_POINT M;
    double w;
    double lengths;
    if (!curve || !finite(P0) || !finite(P2) || !finite(P) ||
        VK_NURB_ConicMidCPt(P0, T0, P2, T2, P, &M, &w) != 0 || !std::isfinite(w) || w <= -1.0 ||
        !finite(M) || !((lengths = length(T0) * length(T2)) > 0.0)) {
        return 1;
    }
    const double u = -vdot(T0, T2) / lengths;
    int s = 1;
    if (w >= 1.0 || (w >= 0.0 && u <= 0.5)) {
        s = 1;
    } else if (w >= 0.0 || u >= 0.0) {
        s = 2;
    } else {
        s = 4;
    }
    if (VK_Util_SetupCv(curve, 2 * s, 2, 2 * s + 3, "VK_NURB_MakeOpenConicCv", pool) != 0) {
        return 1;
    }
    VK_CPOINT* Q = curve->cpts->data;
    Q[0] = weighted(P0, 1.0);
    Q[2 * s] = weighted(P2, 1.0);
    if (s == 1) {
        // A zero weight leaves the middle point a direction (at infinity).
        Q[1] = w == 0.0 ? VK_CPOINT{M.x, M.y, M.z, 0.0} : weighted(M, w);
    } else {
        VK_POINT first[3], second[3];
        double w1, w2;
        VK_NURB_SplitConicArc(P0, M, P2, w, first, &w1, second, &w2);
        if (s == 2) {
            Q[1] = weighted(first[1], w1);
            Q[2] = weighted(first[2], 1.0);
            Q[3] = weighted(second[1], w2);
        } else {
            VK_POINT a[3], b[3], c[3], d[3];
            double wa, wb, wc, wd;
            VK_NURB_SplitConicArc(first[0], first[1], first[2], w1, a, &wa, b, &wb);
            VK_NURB_SplitConicArc(second[0], second[1], second[2], w2, c, &wc, d, &wd);
            Q[1] = weighted(a[1], wa);
            Q[2] = weighted(a[2], 1.0);
            Q[3] = weighted(b[1], wb);
            Q[4] = weighted(first[2], 1.0);
            Q[5] = weighted(c[1], wc);
            Q[6] = weighted(c[2], 1.0);
            Q[7] = weighted(d[1], wd);
        }
    }
    double* U = curve->knots->data;
    std::fill(U, U + 3, 0.0);
    std::fill(U + 2 * s + 1, U + 2 * s + 4, 1.0);
    for (int i = 1; i < s; ++i) {
        U[2 * i + 1] = U[2 * i + 2] = static_cast<double>(i) / s;
    }
    return 0;
}
