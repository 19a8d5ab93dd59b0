// Lines, polylines, joins of curves, circles, ellipses, parabolic and
// hyperbolic arcs, and the primitive surfaces.
#include "curvanta/analytic_makers.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "curvanta/conics.h"
#include "curvanta/evaluation.h"
#include "curvanta/interface_exports.h"
#include "curvanta/knot_ops.h"
#include "curvanta/matrix.h"
#include "curvanta/record_exports.h"
#include "curvanta/records.h"
#include "curvanta/surface_builders.h"
#include "curvanta/vector.h"
#include "point_ops.h"
#include "record_checks.h"
#include "scratch.h"

using namespace curvanta::detail;

namespace {

// The tangent direction of the conic at P: its gradient turned a quarter.
bool conicTangent(const double* c, const VK_POINT& P, VK_POINT* T) {
    const double gx = 2.0 * c[0] * P.x + c[1] * P.y + c[3];
    const double gy = c[1] * P.x + 2.0 * c[2] * P.y + c[4];
    *T = {-gy, gx, 0.0};
    return std::hypot(gx, gy) > 0.0 && std::isfinite(gx) && std::isfinite(gy);
}

double conicValue(const double* c, double x, double y) {
    return c[0] * x * x + c[1] * x * y + c[2] * y * y + c[3] * x + c[4] * y + c[5];
}

// The arc's middle control point and weight, in the frame (C; U, V', N) with
// V' the part of V normal to U: the conic's coefficients are local.
VK_CURVE* conicArc(const double* coef, VK_POINT C, VK_POINT U, VK_POINT V, VK_POINT S, VK_POINT E,
                   bool parabolaOnly) {
    const VK_POINT N = vcross(U, V);
    if (!(length(U) > VK_ZERO_TOL) || !(length(N) > VK_ZERO_TOL * length(U) * length(V)) ||
        !finite(C) || !finite(S) || !finite(E)) {
        return nullptr;
    }
    const VK_POINT X = scale(1.0 / length(U), U);
    const VK_POINT Z = scale(1.0 / length(N), N);
    const VK_POINT Y = vcross(Z, X);
    auto local = [&](const VK_POINT& P) {
        const VK_POINT D = sub(P, C);
        return VK_POINT{vdot(D, X), vdot(D, Y), 0.0};
    };
    short kind;
    VK_POINT P1, M;
    double w, s;
    if (bsp_makeCvconics(coef, local(S), local(E), &kind, &P1, &w, &M, &s) != 0 ||
        (parabolaOnly && kind != 1)) {
        return nullptr;
    }
    VK_CURVE* cv = bsp_cvnew(3, 3);
    if (!cv) {
        return nullptr;
    }
    const VK_POINT W = add(C, add(scale(P1.x, X), scale(P1.y, Y)));
    VK_CPOINT* P = cv->cpts->data;
    P[0] = {S.x, S.y, S.z, 1.0};
    P[1] = {w * W.x, w * W.y, w * W.z, w};
    P[2] = {E.x, E.y, E.z, 1.0};
    const double K[6] = {0, 0, 0, 1, 1, 1};
    std::copy(K, K + 6, cv->knots->data);
    return cv;
}

// A rational quadratic arc in a new heap record, or null.
VK_CURVE* quadraticArc(VK_POINT C, VK_POINT U, VK_POINT V, double r, double a0, double a1) {
    if (!finite(C) || !finite(U) || !finite(V)) {
        return nullptr;
    }
    VK_CURVE* cv = bsp_cvnew();
    if (!cv || !(r > 0.0) || !std::isfinite(r) ||
        VK_NURB_MakeArcByKind(C, U, V, r, a0, a1, VK_ARC_QUADRATIC, cv, nullptr) != 0) {
        bsp_cvdel(cv);
        return nullptr;
    }
    return cv;
}

VK_POINT unitOrZero(VK_POINT a) {
    return VK_Util_UnitVecInPlace(&a) == 0 ? a : VK_POINT{0.0, 0.0, 0.0};
}

// The parametric angle in radians (0 .. 2 pi) of P on the ellipse about C
// with semi-axes a along U and b along V.
double ellipseAngle(VK_POINT P, VK_POINT C, double a, double b, VK_POINT U, VK_POINT V) {
    const VK_POINT D = sub(P, C);
    const double x = vdot(D, U);
    const double y = vdot(D, V);
    const double tc = std::acos(std::clamp(x / a, -1.0, 1.0));
    double ts = std::asin(std::clamp(y / b, -1.0, 1.0));
    ts = ts < 0.0 ? ts + 2.0 * M_PI : ts;
    if (std::fabs(tc - ts) <= 1e-6) {
        return tc;
    }
    const bool keep = (y >= 0.0 && x >= 0.0 && tc <= M_PI / 2) ||
                      (y >= 0.0 && x < 0.0 && tc >= M_PI / 2) ||
                      (y < 0.0 && x <= 0.0 && tc == M_PI);
    return keep ? tc : 2.0 * M_PI - tc;
}

// The frame of a placement: Z along the axis, X the part of the reference
// direction normal to it, Y = Z x X; false when either cannot be had.
bool placementFrame(const VK_AXIS2PLACE* place, VK_POINT* X, VK_POINT* Y, VK_POINT* Z) {
    *Z = place->axis;
    if (!finite(place->axis) || !finite(place->refDirection) || VK_Util_UnitVecInPlace(Z) != 0) {
        return false;
    }
    *X = sub(place->refDirection, scale(vdot(place->refDirection, *Z), *Z));
    if (VK_Util_UnitVecInPlace(X) != 0) {
        return false;
    }
    *Y = vcross(*Z, *X);
    return finite(place->location);
}

// Every control point turned about O by the rotation taking the world axes
// to X, Y and Z.
void turnNet(VK_SURFACE* sf, VK_POINT O, VK_POINT X, VK_POINT Y, VK_POINT Z) {
    for (int i = 0; i <= sf->net->lastRow; ++i) {
        for (int j = 0; j <= sf->net->lastCol; ++j) {
            VK_CPOINT& P = sf->net->rows[i][j];
            const VK_POINT D = sub(toPoint(P), O);
            const VK_POINT Q = add(O, add(scale(D.x, X), add(scale(D.y, Y), scale(D.z, Z))));
            const double w = hasW(P.w) ? P.w : 1.0;
            P = {w * Q.x, w * Q.y, w * Q.z, P.w};
        }
    }
}

VK_SURFACE* keptOrNull(VK_SURFACE* sf, short status) {
    if (status != 0) {
        bsp_sfdel(sf);
        return nullptr;
    }
    return sf;
}
} // namespace

VK_CURVE* bsp_makeline(VK_POINT p0, VK_POINT p1) {
    if (!finite(p0) || !finite(p1)) {
        return nullptr;
    }
    VK_CURVE* cv = bsp_cvnew();
    if (!cv || VK_NURB_MakeLineCv(p0, p1, cv, nullptr) != 0) {
        bsp_cvdel(cv);
        return nullptr;
    }
    cv->form = VK_FORM_LINE;
    return cv;
}

VK_CURVE* bsp_makePolyline(const VK_POINT* points, int n) {
    if (!points || n < 2) {
        return nullptr;
    }
    try {
        ScratchPool scratch;
        std::vector<VK_CURVE*> lines(static_cast<size_t>(n) - 1);
        for (int i = 0; i + 1 < n; ++i) {
            lines[i] = AllocCvStruct(scratch);
            if (!lines[i] || !finite(points[i]) || !finite(points[i + 1]) ||
                VK_NURB_MakeLineCv(points[i], points[i + 1], lines[i], scratch) != 0) {
                return nullptr;
            }
        }
        return bsp_makeCvcomposite(lines.data(), n - 1);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

short bsp_makeCvconics(const double* coef, VK_POINT P0, VK_POINT P2, short* kind, VK_POINT* P1,
                       double* w, VK_POINT* M, double* s) {
    const double A = coef[0], B = coef[1], C = coef[2];
    P0.z = 0.0;
    P2.z = 0.0;
    VK_POINT T0, T2;
    if (!conicTangent(coef, P0, &T0) || !conicTangent(coef, P2, &T2)) {
        return 1;
    }
    // The tangents meet where P0 + a T0 = P2 + b T2.
    const double det = T0.x * T2.y - T0.y * T2.x;
    const VK_POINT D = sub(P2, P0);
    if (!(std::fabs(det) > VK_ZERO_TOL * length(T0) * length(T2))) {
        return 1;
    }
    const double a = (D.x * T2.y - D.y * T2.x) / det;
    const VK_POINT mid = add(P0, scale(a, T0));
    const VK_POINT Q = scale(0.5, add(P0, P2));
    const double size = std::max({std::fabs(A), std::fabs(B), std::fabs(C)});
    if (!finite(mid) || !(size > 0.0)) {
        return 1;
    }
    if (std::fabs(A * C - 0.25 * B * B) < 1e-6 * size * size) {
        *P1 = mid;
        *M = scale(0.5, add(mid, Q));
        *s = 0.5;
        *w = 1.0;
        *kind = 1;
        return 0;
    }
    // The shoulder Q + l (P1 - Q) with 0 < l < 1 on the conic: the value
    // along the line is c2 l^2 + c1 l + c0.
    const VK_POINT H = sub(mid, Q);
    const double f0 = conicValue(coef, Q.x, Q.y);
    const double fp = conicValue(coef, Q.x + H.x, Q.y + H.y);
    const double fm = conicValue(coef, Q.x - H.x, Q.y - H.y);
    const double c2 = 0.5 * (fp + fm) - f0;
    const double c1 = 0.5 * (fp - fm);
    double r1, r2;
    int count = 0;
    if (VK_Util_SolveQuadratic(c2, c1, f0, &r1, &r2, &count) != 0 || count == 0) {
        return 1;
    }
    double l = -1.0;
    for (int k = 0; k < count; ++k) {
        const double r = k == 0 ? r1 : r2;
        if (r > 0.0 && r < 1.0 && l < 0.0) {
            l = r;
        }
    }
    if (l < 0.0) {
        return 1;
    }
    *P1 = mid;
    *M = add(Q, scale(l, H));
    *s = l;
    *w = l / (1.0 - l);
    *kind = l >= 0.5 ? 2 : 0;
    return 0;
}

VK_CURVE* bsp_makeParabola(VK_POINT C, VK_POINT U, VK_POINT V, double f, VK_POINT S, VK_POINT E) {
    const double coef[6] = {0.0, 0.0, 1.0, -4.0 * f, 0.0, 0.0};
    return conicArc(coef, C, U, V, S, E, true);
}

VK_CURVE* bsp_makeHyperbola(VK_POINT C, double a, double b, VK_POINT U, VK_POINT V, VK_POINT S,
                            VK_POINT E) {
    if (!(a > 0.0) || !(b > 0.0)) {
        return nullptr;
    }
    const double coef[6] = {b * b, 0.0, -a * a, 0.0, 0.0, -a * a * b * b};
    return conicArc(coef, C, U, V, S, E, false);
}

VK_CURVE* bsp_makecircle(VK_POINT C, VK_POINT S, VK_POINT N) {
    const VK_POINT D = sub(S, C);
    const VK_POINT U = unitOrZero(D);
    VK_CURVE* cv = quadraticArc(C, U, unitOrZero(vcross(N, U)), length(D), 0.0, 360.0);
    if (cv) {
        cv->form = VK_FORM_CIRCLE;
        cv->formCentre = C;
        cv->formAxis = N;
        cv->formRefDir = unitOrZero(sub(C, S));
    }
    return cv;
}

VK_CURVE* bsp_makecircle(VK_POINT C, VK_POINT U, VK_POINT V, double r) {
    VK_CURVE* cv = quadraticArc(C, U, V, r, 0.0, 360.0);
    if (cv) {
        cv->form = VK_FORM_CIRCLE;
        cv->formCentre = C;
        cv->formAxis = unitOrZero(vcross(U, V));
        cv->formRefDir = U;
    }
    return cv;
}

VK_CURVE* bsp_makearc(VK_POINT C, VK_POINT S, VK_POINT E, VK_POINT N) {
    const VK_POINT U = unitOrZero(sub(S, C));
    const VK_POINT W = unitOrZero(sub(E, C));
    double sweep;
    if (VK_Util_AngleVec(U, W, &sweep) != 0) {
        return nullptr;
    }
    if (vdot(N, vcross(U, W)) < 0.0) {
        sweep = 360.0 - sweep;
    }
    // An end in the direction of the start closes the circle, as the arc
    // builder takes it.
    sweep = sweep > 0.0 ? sweep : 360.0;
    VK_CURVE* cv = quadraticArc(C, U, unitOrZero(vcross(N, U)), distance(S, C), 0.0, sweep);
    if (cv && VK_Util_ReparamCvKnots(cv, {0.0, sweep * 0.017453292519943295}) != 0) {
        bsp_cvdel(cv);
        return nullptr;
    }
    if (cv) {
        cv->form = VK_FORM_ARC;
    }
    return cv;
}

VK_CURVE* bsp_makearc(VK_POINT C, VK_POINT U, VK_POINT V, double r, double a0, double a1) {
    VK_CURVE* cv = quadraticArc(C, U, V, r, a0, a1);
    if (cv) {
        cv->form = VK_FORM_ARC;
    }
    return cv;
}

VK_CURVE* bsp_makeEllipse(VK_POINT C, double a, double b, double a0, double a1, VK_POINT U,
                          VK_POINT V) {
    if (!finite(C) || !finite(U) || !finite(V)) {
        return nullptr;
    }
    VK_CURVE* cv = bsp_cvnew();
    if (!cv || !(b > 0.0) ||
        VK_NURB_MakeEllipseCv(C, U, V, a, b, a0, a1, VK_ARC_QUADRATIC, cv, nullptr) != 0) {
        bsp_cvdel(cv);
        return nullptr;
    }
    cv->form = VK_FORM_ELLIPSE;
    return cv;
}

VK_CURVE* bsp_makeEllipse2(VK_POINT C, double a, double b, VK_POINT S, VK_POINT E, VK_POINT U,
                           VK_POINT V) {
    const VK_POINT u = unitOrZero(U);
    const VK_POINT v = unitOrZero(V);
    if (!(a > 0.0) || !(b > 0.0)) {
        return nullptr;
    }
    const double toDegrees = 180.0 / M_PI;
    return bsp_makeEllipse(C, a, b, ellipseAngle(S, C, a, b, u, v) * toDegrees,
                           ellipseAngle(E, C, a, b, u, v) * toDegrees, U, V);
}

VK_SURFACE* bsp_sfgen_cylinder(const VK_AXIS2PLACE* place, double r, double h, double angle) {
    VK_POINT X, Y, Z;
    if (!place || !placementFrame(place, &X, &Y, &Z)) {
        return nullptr;
    }
    VK_SURFACE* sf = bsp_sfnew();
    if (!sf) {
        return nullptr;
    }
    return keptOrNull(sf, VK_NURB_MakeCylinderSf(place->location, X, Y, r, r, 0.0, angle, h,
                                                 VK_ARC_QUADRATIC, 1, sf, nullptr));
}

VK_SURFACE* bsp_sfgen_sphere(const VK_AXIS2PLACE* place, double r) {
    if (!place) {
        return nullptr;
    }
    VK_SURFACE* sf = bsp_sfnew();
    if (!sf || VK_NURB_MakeSphereSf(place->location, r, 0.0, 180.0, 360.0, VK_ARC_QUADRATIC,
                                    VK_ARC_QUADRATIC, sf, nullptr) != 0) {
        return keptOrNull(sf, 1);
    }
    // Built about the world z axis, then turned so that the poles lie on
    // the placement's axis.
    VK_POINT X, Y, Z;
    if (placementFrame(place, &X, &Y, &Z)) {
        turnNet(sf, place->location, X, Y, Z);
    }
    return sf;
}

VK_SURFACE* bsp_sfgen_torus(const VK_AXIS2PLACE* place, double R, double r) {
    VK_POINT X, Y, Z;
    if (!place || !placementFrame(place, &X, &Y, &Z) || !(r > 0.0)) {
        return nullptr;
    }
    VK_SURFACE* sf = bsp_sfnew();
    if (!sf) {
        return nullptr;
    }
    const VK_POINT C = add(place->location, scale(R, X));
    return keptOrNull(sf, VK_NURB_MakeTorusSf(place->location, Z, C, r, 0.0, 360.0, 360.0,
                                              VK_ARC_QUADRATIC, VK_ARC_QUADRATIC, sf, nullptr));
}
