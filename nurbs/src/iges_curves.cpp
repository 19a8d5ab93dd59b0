// Curves from the data of exchange-file curve entities: polylines, lines,
// parametric cubic splines, implicit conic arcs and joins of curves.
#include "curvanta/iges_builders.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "curvanta/bezier.h"
#include "curvanta/conics.h"
#include "curvanta/evaluation.h"
#include "curvanta/interpolation.h"
#include "curvanta/knot_ops.h"
#include "curvanta/matrix.h"
#include "curvanta/records.h"
#include "heap_records.h"
#include "iges_common.h"
#include "point_ops.h"
#include "record_checks.h"
#include "scratch.h"

using namespace curvanta::detail;

namespace {

// A new empty heap record stored in *out; false when none can be had.
bool newCurve(VK_CURVE** out) {
    if (!out) {
        return false;
    }
    *out = AllocCvStruct(nullptr);
    return *out != nullptr;
}

void markPlanar(VK_CURVE* cv) {
    for (int i = 0; i <= cv->cpts->last; ++i) {
        cv->cpts->data[i].z = VK_NO_Z;
    }
}

// Significance of a conic coefficient against the largest one.
struct ConicScale {
    double P;
    bool significant(double x) const { return std::fabs(x) / P >= 1e-7; }
    bool small(double x) const { return std::fabs(x) / P <= 1e-7; }
};

} // namespace

short VK_NURB_MakeLinearCv(int n, const VK_POINT* points, short kind, VK_CURVE* curve,
                           vk_mem* pool) {
    if (!curve || !points || n < 1 || n > (1 << 28)) {
        return 1;
    }
    for (int i = 0; i <= n; ++i) {
        if (!finite(points[i])) {
            return 1;
        }
    }
    if (VK_Util_SetupCv(curve, n, 1, n + 2, "VK_NURB_MakeLinearCv", pool) != 0) {
        return 1;
    }
    bool planar = true;
    for (int i = 0; i <= n; ++i) {
        curve->cpts->data[i] = {points[i].x, points[i].y, points[i].z, VK_NO_WEIGHT};
        planar = planar && points[i].z == 0.0;
    }
    if (planar) {
        markPlanar(curve);
    }
    // Knots t0, t0, t1, ..., tn, tn: the parameters of the points.
    double* U = curve->knots->data;
    if (kind == 6) {
        for (int i = 0; i <= n; ++i) {
            U[i + 1] = i;
        }
    } else if (VK_NURB_CalcParams(points, n, 1, 2, U + 1) != 0) {
        return 1; // all points coincide: no chord lengths
    }
    U[0] = U[1];
    U[n + 2] = U[n + 1];
    return 0;
}

short MakeLinearCv(int n, const VK_POINT* points, short kind, VK_CURVE** out) {
    if (!newCurve(out)) {
        return 1;
    }
    return VK_NURB_MakeLinearCv(n, points, kind, *out, nullptr);
}

short VK_NURB_MakeLineWParam(VK_POINT start, VK_POINT end, VK_CURVE* curve, vk_mem* pool) {
    if (!curve || !finite(start) || !finite(end)) {
        return 1;
    }
    return VK_NURB_MakeLineCvPtVec(start, sub(end, start), curve, pool);
}

short MakeLineWParam(double x0, double y0, double z0, double x1, double y1, double z1,
                     VK_CURVE** out) {
    if (!newCurve(out)) {
        return 1;
    }
    return VK_NURB_MakeLineWParam({x0, y0, z0}, {x1, y1, z1}, *out, nullptr);
}

short VK_NURB_MakeBsCvWPaSpln(int n, const double* T, const double* const* const* coef,
                              VK_CURVE* curve, vk_mem* pool) {
    if (!curve || !T || !coef || n < 1 || n > (1 << 26)) {
        return 1;
    }
    if (!breakpointsIncrease(T, n)) {
        return 1;
    }
    for (int s = 0; s < n; ++s) {
        if (!coef[s]) {
            return 1;
        }
        for (int c = 0; c < 3; ++c) {
            if (!coef[s][c]) {
                return 1;
            }
            for (int k = 0; k <= 3; ++k) {
                if (!std::isfinite(coef[s][c][k])) {
                    return 1;
                }
            }
        }
    }
    // The degree: the highest power with a non-zero coefficient, at least 1.
    int d = 1;
    for (int s = 0; s < n; ++s) {
        for (int c = 0; c < 3; ++c) {
            for (int k = 3; k > d; --k) {
                if (coef[s][c][k] != 0.0) {
                    d = k;
                }
            }
        }
    }
    ScratchPool scratch;
    rmatrix M;
    VK_Util_InitRMat(&M);
    if (VK_NURB_PowerToBezMatrix(d, &M, scratch) != 0 ||
        VK_Util_SetupCv(curve, n * d, d, d * (n + 1) + 1, "VK_NURB_MakeBsCvWPaSpln", pool) != 0) {
        return 1;
    }
    VK_CPOINT* P = curve->cpts->data;
    bool planar = true;
    for (int s = 0; s < n; ++s) {
        // The segment on the unit parameter (t - T[s]) / delta.
        const double delta = T[s + 1] - T[s];
        double a[4][3];
        for (int k = 0; k <= d; ++k) {
            for (int c = 0; c < 3; ++c) {
                a[k][c] = std::pow(delta, k) * coef[s][c][k];
            }
            planar = planar && a[k][2] == 0.0;
        }
        for (int i = 0; i <= d; ++i) {
            double b[3] = {0.0, 0.0, 0.0};
            for (int j = 0; j <= i; ++j) {
                for (int c = 0; c < 3; ++c) {
                    b[c] += M.data[i][j] * a[j][c];
                }
            }
            P[s * d + i] = {b[0], b[1], b[2], VK_NO_WEIGHT};
        }
    }
    breakpointKnots(T, n, d, curve->knots->data);
    if (planar) {
        markPlanar(curve);
    }
    return 0;
}

short MakeBsCvWPaSpln(int n, const double* T, const double* const* const* coef, VK_CURVE** out) {
    if (!newCurve(out)) {
        return 1;
    }
    return VK_NURB_MakeBsCvWPaSpln(n, T, coef, *out, nullptr);
}

short VK_NURB_MakeConicArcCv(double A, double B, double C, double D, double E, double F, double ZT,
                             double X1, double Y1, double X2, double Y2, short kind,
                             VK_CURVE* curve, vk_mem* pool) {
    const double all[11] = {A, B, C, D, E, F, ZT, X1, Y1, X2, Y2};
    if (!curve || !std::all_of(all, all + 11, [](double x) { return std::isfinite(x); })) {
        return 1;
    }
    const ConicScale k{std::max(
        {std::fabs(A), std::fabs(B), std::fabs(C), std::fabs(D), std::fabs(E), std::fabs(F)})};
    if (k.P < 1e-12 || (!k.significant(A) && !k.significant(C)) || !k.small(B)) {
        return 1;
    }
    const double mx = 0.5 * (X1 + X2);
    const double my = 0.5 * (Y1 + Y2);
    const VK_POINT start = {X1, Y1, ZT};
    const VK_POINT end = {X2, Y2, ZT};
    VK_POINT M, T1, T2;
    if (k.significant(A) && k.significant(C)) {
        if (!k.small(D) || !k.small(E) || !k.significant(F)) {
            return 1;
        }
        if (A * C > 0.0) {
            // The ellipse x^2 / a^2 + y^2 / b^2 = 1, counter-clockwise.
            if (-F / A < 0.0 || -F / C < 0.0) {
                return 1;
            }
            const double a = std::sqrt(-F / A);
            const double b = std::sqrt(-F / C);
            double t1 = std::atan2(Y1 / b, X1 / a) * 180.0 / M_PI;
            double t2 = std::atan2(Y2 / b, X2 / a) * 180.0 / M_PI;
            if (t1 <= 0.0) {
                t1 += 360.0;
            }
            while (t2 <= t1) {
                t2 += 360.0;
            }
            return VK_NURB_MakeEllipseCv({0, 0, ZT}, {1, 0, 0}, {0, 1, 0}, a, b, t1, t2, kind,
                                         curve, pool);
        }
        // A hyperbola: the branch through the ends, its point above the
        // chord's midpoint.
        if (F / A >= 0.0) {
            double y = std::sqrt(-(F + A * mx * mx) / C);
            y = Y1 < 0.0 ? -y : y;
            M = {mx, y, ZT};
            const double s = X1 > X2 ? -1.0 : 1.0;
            T1 = {s, s * (-A * X1 / (C * Y1)), 0.0};
            T2 = {s, s * (-A * X2 / (C * Y2)), 0.0};
        } else {
            double x = std::sqrt(-(F + C * my * my) / A);
            x = X1 < 0.0 ? -x : x;
            M = {x, my, ZT};
            const double s = Y1 > Y2 ? -1.0 : 1.0;
            T1 = {s * (-C * Y1 / (A * X1)), s, 0.0};
            T2 = {s * (-C * Y2 / (A * X2)), s, 0.0};
        }
    } else {
        // A parabola x = k y^2 or y = k x^2.
        if (!k.small(F)) {
            return 1;
        }
        if (k.significant(C)) {
            if (!k.significant(D) || !k.small(E)) {
                return 1;
            }
            const double q = -C / D;
            const double s = Y1 >= Y2 ? -1.0 : 1.0;
            M = {q * my * my, my, ZT};
            T1 = {s * 2.0 * q * Y1, s, 0.0};
            T2 = {s * 2.0 * q * Y2, s, 0.0};
        } else {
            if (!k.significant(E) || !k.small(D)) {
                return 1;
            }
            const double q = -A / E;
            const double s = X1 >= X2 ? -1.0 : 1.0;
            M = {mx, q * mx * mx, ZT};
            T1 = {s, s * 2.0 * q * X1, 0.0};
            T2 = {s, s * 2.0 * q * X2, 0.0};
        }
    }
    if (!finite(M) || !finite(T1) || !finite(T2)) {
        return 1;
    }
    return VK_NURB_MakeOpenConicCv(start, T1, end, T2, M, curve, pool);
}

short ConicArc(double A, double B, double C, double D, double E, double F, double ZT, double X1,
               double Y1, double X2, double Y2, short kind, VK_CURVE** out) {
    if (!newCurve(out)) {
        return 1;
    }
    return VK_NURB_MakeConicArcCv(A, B, C, D, E, F, ZT, X1, Y1, X2, Y2, kind, *out, nullptr);
}

short VK_NURB_MakeCvComposite(int last, VK_CURVE* const* curves, VK_CURVE* target, double, double) {
    if (!target || !curves || last < 0) {
        return 1;
    }
    int d = 0;
    for (int i = 0; i <= last; ++i) {
        if (!curveSizesOk(curves[i])) {
            return 1;
        }
        d = std::max(d, curves[i]->degree);
    }
    // The kept curves as copies laid end to end from 0 and raised to degree
    // d; the caller's curves are not changed.
    ScratchPool scratch;
    std::vector<VK_CURVE*> kept;
    double a = 0.0;
    bool rational = false;
    bool spatial = false;
    int N = 0;
    for (int i = 0; i <= last; ++i) {
        const VK_CURVE* src = curves[i];
        const int p = src->degree;
        const int m = src->knots->last;
        const double first = src->knots->data[0];
        const double L = src->knots->data[m] - first;
        if (L == 0.0) {
            continue;
        }
        if (!clampedKnots(src->knots->data, m, p, p + 1) || !std::isfinite(L)) {
            return 1;
        }
        VK_CURVE* cv = AllocCvStruct(scratch);
        if (!cv || VK_Util_CvCopy(src, cv, scratch) != 0) {
            return 1;
        }
        double* U = cv->knots->data;
        for (int j = p + 1; j < m - p; ++j) {
            U[j] += a - first;
        }
        std::fill(U, U + p + 1, a);
        std::fill(U + m - p, U + m + 1, a + L);
        a += L;
        if (p < d && VK_NURB_ElevateDegNurbCv(cv, d - p, cv, scratch, scratch) != 0) {
            return 1;
        }
        rational = rational || cv->cpts->data[0].w != VK_NO_WEIGHT;
        spatial = spatial || cv->cpts->data[0].z != VK_NO_Z;
        N += cv->cpts->last;
        kept.push_back(cv);
    }
    if (kept.empty() ||
        VK_Util_SetupCv(target, N, d, N + d + 1, "VK_NURB_MakeCvComposite", nullptr) != 0) {
        return 1;
    }
    VK_CPOINT* Q = target->cpts->data;
    double* V = target->knots->data;
    auto full = [](VK_CPOINT P) {
        P.w = P.w == VK_NO_WEIGHT ? 1.0 : P.w;
        P.z = P.z == VK_NO_Z ? 0.0 : P.z;
        return P;
    };
    int q = 0;
    int k = 0;
    for (size_t c = 0; c < kept.size(); ++c) {
        const VK_CPOINT* P = kept[c]->cpts->data;
        const int n = kept[c]->cpts->last;
        const int m = kept[c]->knots->last;
        double s = 1.0;
        if (c == 0) {
            std::copy(kept[c]->knots->data, kept[c]->knots->data + d + 1, V);
            k = d + 1;
            Q[0] = full(P[0]);
        } else {
            // The joint: the mean of the last point written and this curve's
            // first, this curve scaled to carry the same weight there.
            const VK_CPOINT first = full(P[0]);
            s = Q[q].w / first.w;
            Q[q] = {0.5 * (Q[q].x + s * first.x), 0.5 * (Q[q].y + s * first.y),
                    0.5 * (Q[q].z + s * first.z), Q[q].w};
        }
        for (int i = 1; i <= n; ++i) {
            const VK_CPOINT P1 = full(P[i]);
            Q[++q] = {s * P1.x, s * P1.y, s * P1.z, s * P1.w};
        }
        for (int j = d + 1; j <= m - 1; ++j) {
            V[k++] = kept[c]->knots->data[j];
        }
    }
    V[k] = V[k - 1];
    for (int i = 0; i <= N; ++i) {
        Q[i].w = rational ? Q[i].w : VK_NO_WEIGHT;
        Q[i].z = spatial ? Q[i].z : VK_NO_Z;
    }
    return 0;
}

VK_CURVE* bsp_makeCvcomposite(VK_CURVE** curves, int n) {
    VK_CURVE* out = AllocCvStruct(nullptr);
    if (out && VK_NURB_MakeCvComposite(n - 1, curves, out, 0.0, 0.0) != 0) {
        deleteHeapCurve(out);
        out = nullptr;
    }
    return out;
}
