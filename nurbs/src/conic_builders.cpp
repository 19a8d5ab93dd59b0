#include "curvanta/conic_builders.h"

#include <algorithm>
#include <cmath>

#include "curvanta/knot_ops.h"
#include "curvanta/primitive_builders.h"
#include "curvanta/projection.h"
#include "curvanta/records.h"
#include "curvanta/vector.h"
#include "point_ops.h"
#include "record_checks.h"
#include "scratch.h"

using namespace curvanta::detail;

namespace {

constexpr double kRadPerDeg = M_PI / 180.0;

// The frame of an arc: unit axes, or false when one has no length.
bool unitAxes(VK_POINT* X, VK_POINT* Y) {
    return VK_Util_UnitVecInPlace(X) == 0 && VK_Util_UnitVecInPlace(Y) == 0;
}

bool anglesOk(double a0, double a1, double r) {
    return std::isfinite(a0) && std::isfinite(a1) && std::isfinite(r);
}

// End angle after a1 <= a0 gets a turn added and the sweep is cut to one.
double endAngle(double a0, double a1) {
    if (a1 <= a0) {
        a1 += 360.0;
    }
    return a1 - a0 > 360.0 ? a0 + 360.0 : a1;
}

struct ArcFrame {
    VK_POINT O, X, Y;
    double r;

    VK_POINT at(double degrees) const {
        const double a = degrees * kRadPerDeg;
        return add(O, add(scale(r * std::cos(a), X), scale(r * std::sin(a), Y)));
    }
    VK_POINT tangent(double degrees) const {
        const double a = degrees * kRadPerDeg;
        return add(scale(-std::sin(a), X), scale(std::cos(a), Y));
    }
};

VK_CPOINT weighted(const VK_POINT& P, double w) {
    return {w * P.x, w * P.y, w * P.z, w};
}

VK_CPOINT combine(double a, const VK_CPOINT& P, double b, const VK_CPOINT& Q) {
    return {a * P.x + b * Q.x, a * P.y + b * Q.y, a * P.z + b * Q.z, a * P.w + b * Q.w};
}

// The parameter on a quadratic arc segment of angle delta (middle weight
// cos(delta / 2)) where the point lies at the fraction k of its angle.
bool quarterParam(double delta, double k, double* t) {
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

// The meeting point of the tangents at the ends of a segment.
bool tangentsMeet(const ArcFrame& f, double a, double b, VK_POINT* M) {
    VK_LINE l0, l1;
    VK_Util_SetLine(f.at(a), f.tangent(a), 0, &l0);
    VK_Util_SetLine(f.at(b), f.tangent(b), 0, &l1);
    double t0, t1;
    short found;
    return VK_Util_IntersectLines(&l0, &l1, M, &t0, &t1, &found) == 0 && found;
}

} // namespace

short VK_NURB_MakeArcDeg4(VK_POINT O, VK_POINT X, VK_POINT Y, double r, double a0, double a1,
                          VK_CURVE* curve, vk_mem* pool) {
    if (!curve || !anglesOk(a0, a1, r) || !unitAxes(&X, &Y)) {
        return 1;
    }
    a1 = endAngle(a0, a1);
    const double theta = a1 - a0;
    const int n = theta <= 120.0 ? 1 : (theta <= 240.0 ? 2 : 3);
    const double delta = theta / n;
    const double rad = delta * kRadPerDeg;
    double t0, t1;
    if (!quarterParam(rad, 0.25, &t0) || !quarterParam(rad, 0.75, &t1) || t0 == t1) {
        return 1;
    }
    // The quadratic segment traced through a rational quadratic change of
    // parameter that puts its quarter points at the quarter parameters.
    const double d = t0 - t1;
    const double R = -(10.0 * d + 8.0) / (6.0 * d);
    const double S = ((6.0 * R + 10.0) * t0 - 1.0) / 6.0;
    const double cA = 2.0 * S * S / 3.0;
    const double cB = (1.0 - 6.0 * S + 4.0 * S * R - 4.0 * S * S) / 3.0;
    const double cC = (2.0 * S * S + 6.0 * S + 2.0 * R * R - 6.0 * R - 4.0 * S * R) / 3.0;
    const double cD = R - S;
    const double c2 = std::cos(rad / 2.0);
    if (VK_Util_SetupCv(curve, 4 * n, 4, 4 * n + 5, "VK_NURB_MakeArcDeg4", pool) != 0) {
        return 1;
    }
    const ArcFrame f{O, X, Y, r};
    VK_CPOINT* P = curve->cpts->data;
    P[0] = weighted(f.at(a0), 1.0);
    for (int i = 1; i <= n; ++i) {
        const double a = a0 + (i - 1) * delta;
        const double b = a0 + i * delta;
        VK_POINT M;
        if (!tangentsMeet(f, a, b, &M)) {
            return 1;
        }
        const VK_CPOINT m = weighted(M, c2);
        const VK_CPOINT Q0 = P[4 * i - 4];
        const VK_CPOINT Q4 = weighted(f.at(b), 1.0);
        const VK_CPOINT Q1 = combine(cD, Q0, S, m);
        VK_CPOINT Q2 = combine(cC, Q0, cB, m);
        Q2 = combine(1.0, Q2, cA, Q4);
        Q2 = combine(1.0, Q2, 2.0, Q1);
        P[4 * i - 3] = Q1;
        P[4 * i - 2] = Q2;
        P[4 * i - 1] = combine(cD, m, S, Q4);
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
        for (int k = 0; k < 4; ++k) {
            U[4 * i + 1 + k] = static_cast<double>(i) / n;
        }
    }
    return 0;
}

short VK_NURB_MakeArcDeg5(VK_POINT O, VK_POINT X, VK_POINT Y, double r, double a0, double a1,
                          VK_CURVE* curve, vk_mem* pool) {
    if (!curve || !anglesOk(a0, a1, r) || !unitAxes(&X, &Y)) {
        return 1;
    }
    // The seam lies opposite the middle of the arc.
    double seam;
    if (a1 > a0) {
        seam = 0.5 * (a0 + a1) + 180.0;
    } else {
        seam = 0.5 * (a0 + a1);
        a1 += 360.0;
    }
    a1 = a1 - a0 > 360.0 ? a0 + 360.0 : a1;
    const ArcFrame f{O, X, Y, r};
    const VK_POINT S = f.at(seam);
    VK_POINT T = f.tangent(seam);
    VK_POINT N = scale(-1.0, sub(S, O));
    if (VK_Util_UnitVecInPlace(&T) != 0 || VK_Util_UnitVecInPlace(&N) != 0) {
        return 1;
    }
    ScratchPool scratch;
    VK_CURVE* full = a1 - a0 == 360.0 ? curve : AllocCvStruct(scratch);
    vk_mem* fullPool = full == curve ? pool : static_cast<vk_mem*>(scratch);
    if (!full || VK_Util_SetupCv(full, 5, 5, 11, "VK_NURB_MakeArcDeg5", fullPool) != 0) {
        return 1;
    }
    VK_CPOINT* P = full->cpts->data;
    P[0] = weighted(S, 5.0);
    P[1] = weighted(add(S, scale(4.0 * r, T)), 1.0);
    P[2] = weighted(add(O, add(scale(3.0 * r, N), scale(2.0 * r, T))), 1.0);
    P[3] = weighted(add(O, sub(scale(3.0 * r, N), scale(2.0 * r, T))), 1.0);
    P[4] = weighted(sub(S, scale(4.0 * r, T)), 1.0);
    P[5] = P[0];
    for (int k = 0; k < 6; ++k) {
        full->knots->data[k] = 0.0;
        full->knots->data[6 + k] = 1.0;
    }
    if (full == curve) {
        return 0;
    }
    // The arc's ends found on the full circle, the part between them kept.
    auto startParam = [seam](double a) {
        const double diff = std::fmod(a - seam, 360.0);
        return (diff < 0.0 ? diff + 360.0 : diff) / 360.0;
    };
    // The ends lie on the circle: a second run from the first foot with a
    // tolerance of the rounding puts them there, not only within 1e-7.
    auto endParam = [&](double a, double* u) {
        const VK_POINT P = f.at(a);
        VK_POINT foot, fine = {0.0, 0.0, 0.0};
        double v;
        if (VK_NURB_ProjectPtCv(full, P, startParam(a), VK_POINT_TOL, VK_POINT_TOL, u, &foot) !=
            0) {
            return false;
        }
        fine = foot;
        VK_NURB_ProjectPtCv(full, P, *u, 1e-14 * r, 1e-14, &v, &fine);
        *u = distance(fine, P) < distance(foot, P) ? v : *u;
        return true;
    };
    double u0, u1;
    if (!endParam(a0, &u0) || !endParam(a1, &u1) || !(u1 > u0) ||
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
    if (!arc ||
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
    if (!curve || !(a > 0.0) || !std::isfinite(a) || !std::isfinite(b) || !anglesOk(a0, a1, a) ||
        !unitAxes(&X, &Y) || std::fabs(a1 - a0) > 360.0) {
        return 1;
    }
    // Angles brought into 0 .. 360 (360 itself stays).
    auto reduce = [](double angle) {
        angle = std::fmod(angle, 360.0);
        return angle < 0.0 ? angle + 360.0 : (angle == 0.0 ? 0.0 : angle);
    };
    const double s = a0 == 360.0 ? 360.0 : reduce(a0);
    const double e = a1 == 360.0 ? 360.0 : reduce(a1);
    if (VK_NURB_MakeArcByKind(O, X, Y, a, s, e, kind, curve, pool) != 0) {
        return 1;
    }
    // Each control point pressed toward its foot on the X axis.
    const double k = b / a;
    for (int i = 0; i <= curve->cpts->last; ++i) {
        VK_CPOINT& P = curve->cpts->data[i];
        const double w = P.w;
        const VK_POINT C = toPoint(P);
        const VK_POINT F = add(O, scale(vdot(sub(C, O), X), X));
        P = weighted(add(scale(k, C), scale(1.0 - k, F)), w);
    }
    return 0;
}
