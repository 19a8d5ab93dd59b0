// Lines, polylines, joins of curves and the parabolic and hyperbolic arcs.
#include "curvanta/analytic_makers.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "curvanta/evaluation.h"
#include "curvanta/interface_exports.h"
#include "curvanta/knot_ops.h"
#include "curvanta/matrix.h"
#include "curvanta/record_exports.h"
#include "curvanta/records.h"
#include "point_ops.h"
#include "record_checks.h"
#include "scratch.h"

using namespace curvanta::detail;

namespace {

// A control point with weight and z filled in (1 and 0 where missing).
VK_CPOINT full(const VK_CPOINT& P) {
    return {P.x, P.y, hasZ(P.z) ? P.z : 0.0, hasW(P.w) ? P.w : 1.0};
}

VK_CPOINT mean4(const VK_CPOINT& a, const VK_CPOINT& b) {
    return {0.5 * (a.x + b.x), 0.5 * (a.y + b.y), 0.5 * (a.z + b.z), 0.5 * (a.w + b.w)};
}

VK_CPOINT scale4(double s, const VK_CPOINT& a) {
    return {s * a.x, s * a.y, s * a.z, s * a.w};
}

// Kept curves of a join: copies in the scratch pool, shifted end to end and
// raised to one degree.
short joinInto(int last, VK_CURVE* const* curves, VK_CURVE* target, vk_mem* scratch) {
    // The degree of the curves that are joined (those with a range).
    int d = 0;
    for (int i = 0; i <= last; ++i) {
        const VK_CURVE* cv = curves[i];
        if (!curveSizesOk(cv) || !knotsSorted(cv->knots->data, cv->knots->last)) {
            return 1;
        }
        const double* U = cv->knots->data;
        if (U[cv->knots->last] == U[0]) {
            continue;
        }
        if (!clampedKnots(U, cv->knots->last, cv->degree, cv->degree) ||
            !finite(toPoint(cv->cpts->data[0]))) {
            return 1;
        }
        d = std::max(d, cv->degree);
    }
    std::vector<VK_CURVE*> kept;
    double a = 0.0;
    bool rational = false;
    bool spatial = false;
    int N = 0;
    for (int i = 0; i <= last; ++i) {
        const VK_CURVE* cv = curves[i];
        const double* U = cv->knots->data;
        const double L = U[cv->knots->last] - U[0];
        if (L == 0.0) {
            continue;
        }
        VK_CURVE* copy = AllocCvStruct(scratch);
        if (!copy || VK_Util_CvCopy(cv, copy, scratch) != 0) {
            return 1;
        }
        double* K = copy->knots->data;
        const double shift = a - U[0];
        for (int k = 0; k <= copy->knots->last; ++k) {
            K[k] += shift;
        }
        const int p = copy->degree;
        for (int k = 0; k <= p; ++k) {
            K[k] = a;
            K[copy->knots->last - k] = a + L;
        }
        a += L;
        if (p < d && VK_NURB_ElevateDegNurbCv(copy, d - p, copy, scratch, scratch) != 0) {
            return 1;
        }
        rational = rational || hasW(copy->cpts->data[0].w);
        spatial = spatial || hasZ(copy->cpts->data[0].z);
        N += copy->cpts->last;
        kept.push_back(copy);
    }
    if (kept.empty() || N > 0x7fffffff - d - 2 ||
        VK_Util_SetupCv(target, N, d, N + d + 1, "VK_NURB_MakeCvComposite", nullptr) != 0) {
        return 1;
    }
    VK_CPOINT* Q = target->cpts->data;
    double* T = target->knots->data;
    std::copy(kept[0]->knots->data, kept[0]->knots->data + d + 1, T);
    int q = 0;
    int t = d + 1;
    Q[0] = full(kept[0]->cpts->data[0]);
    for (size_t k = 0; k < kept.size(); ++k) {
        const VK_CURVE* cv = kept[k];
        const VK_CPOINT first = full(cv->cpts->data[0]);
        // The curve's weights scaled to meet the last point written; a gap
        // closes at the midpoint.
        const double s = k == 0 ? 1.0 : Q[q].w / first.w;
        if (k > 0) {
            Q[q] = mean4(Q[q], scale4(s, first));
        }
        for (int i = 1; i <= cv->cpts->last; ++i) {
            Q[++q] = scale4(s, full(cv->cpts->data[i]));
        }
        for (int i = d + 1; i < cv->knots->last; ++i) {
            T[t++] = cv->knots->data[i];
        }
    }
    T[t] = T[t - 1];
    for (int i = 0; i <= N; ++i) {
        Q[i].w = rational ? Q[i].w : VK_NO_WEIGHT;
        Q[i].z = spatial ? Q[i].z : VK_NO_Z;
        if (!finite(toPoint(Q[i]))) {
            return 1;
        }
    }
    return 0;
}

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

} // namespace

short VK_NURB_MakeCvComposite(int last, VK_CURVE* const* curves, VK_CURVE* target, double, double) {
    if (last < 0 || !curves || !target) {
        return 1;
    }
    try {
        ScratchPool scratch;
        return joinInto(last, curves, target, scratch);
    } catch (const std::bad_alloc&) {
        return 1;
    }
}

VK_CURVE* bsp_makeline(VK_POINT p0, VK_POINT p1) {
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
            if (!lines[i] || VK_NURB_MakeLineCv(points[i], points[i + 1], lines[i], scratch) != 0) {
                return nullptr;
            }
        }
        return bsp_makeCvcomposite(lines.data(), n - 1);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

VK_CURVE* bsp_makeCvcomposite(VK_CURVE** curves, int n) {
    VK_CURVE* cv = bsp_cvnew();
    if (!cv || VK_NURB_MakeCvComposite(n - 1, curves, cv, 0.0, 0.0) != 0) {
        bsp_cvdel(cv);
        return nullptr;
    }
    return cv;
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
