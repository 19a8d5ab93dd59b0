// Interpolating curves: global systems on given knots, derivatives at the
// ends or at every point, the C2 cubic spline and local cubic interpolation.
#include "curvanta/interpolation.h"

#include <algorithm>
#include <cmath>

#include "band_system.h"
#include "fit_common.h"
#include "curvanta/basis.h"
#include "curvanta/records.h"
#include "curvanta/vector.h"
#include "point_ops.h"
#include "record_checks.h"
#include "scratch.h"

using namespace curvanta::detail;

namespace {

VK_CPOINT noWeight(const VK_POINT& P) {
    return {P.x, P.y, P.z, VK_NO_WEIGHT};
}

double distance(const void* points, short type, int i, int j) {
    double d;
    if (type == 1) {
        const auto* Q = static_cast<const VK_POINT*>(points);
        VK_Util_DistPtPt(Q[i], Q[j], &d);
    } else {
        const auto* Q = static_cast<const VK_CPOINT*>(points);
        VK_Util_DistCPt4D(Q[i], Q[j], &d);
    }
    return d;
}

} // namespace

short VK_NURB_CalcParams(const void* points, int n, short pointType, short kind, double* t) {
    if (!points || !t || n < 1 || (pointType != 1 && pointType != 2) || kind < 1 || kind > 3) {
        return 1;
    }
    if (kind == 1) {
        t[0] = 0.0;
        for (int i = 1; i < n; ++i) {
            t[i] = i * (1.0 / n);
        }
        t[n] = 1.0;
        return 0;
    }
    ScratchPool scratch;
    double* d = Alloc1DReal(n, scratch);
    if (!d) {
        return 1;
    }
    double S = 0.0;
    for (int i = 1; i <= n; ++i) {
        d[i] = distance(points, pointType, i - 1, i);
        if (kind == 3) {
            d[i] = std::sqrt(d[i]);
        }
        S += d[i];
    }
    // Points that all coincide have no chord-length parameters.
    if (!(S > 0.0) || !std::isfinite(S)) {
        return 1;
    }
    t[0] = 0.0;
    for (int i = 1; i < n; ++i) {
        t[i] = t[i - 1] + d[i] / S;
    }
    t[n] = 1.0;
    return 0;
}

short VK_NURB_InterpPts(const void* Q, int n, short pointType, const double* t,
                        const VK_ARRAY1D<double>* knots, int p, VK_CURVE* curve, vk_mem* pool) {
    if (!Q || !t || n < p || (pointType != 1 && pointType != 2) ||
        !knotsFor(knots, n + p + 1, p, t, n)) {
        return 1;
    }
    ScratchPool scratch;
    VK_CPOINT* R = asCPts(Q, n, pointType, scratch);
    if (!R) {
        return 1;
    }
    if (p > 1) {
        auto row = [&](int i, BandRow* r) {
            if (i == 0 || i == n) {
                r->unit(i);
                return true;
            }
            return r->basis(knots, p, t[i]);
        };
        if (!solveBand(n, row, R, R, scratch)) {
            return 1;
        }
    }
    return writeCurve(curve, R, n, p, knots->data, n + p + 1, pool);
}

short VK_NURB_CvInterpWithEndDerivs(const void* Q, int n, short pointType, const double* t,
                                    const VK_ARRAY1D<double>* knots, int p, const void* D0,
                                    const void* Dn, VK_CURVE* curve, vk_mem* pool) {
    const int N = n + 2;
    if (!Q || !t || !D0 || !Dn || n < 1 || N < p || (pointType != 1 && pointType != 2) ||
        !knotsFor(knots, N + p + 1, p, t, n)) {
        return 1;
    }
    ScratchPool scratch;
    const VK_CPOINT* P = asCPts(Q, n, pointType, scratch);
    VK_CPOINT* R = Alloc1DCPt(N, scratch);
    if (!P || !R) {
        return 1;
    }
    const double* U = knots->data;
    R[0] = P[0];
    R[1] = scaleCPt((U[p + 1] - U[1]) / p, asCPt(D0, pointType, 0));
    for (int i = 2; i <= n; ++i) {
        R[i] = P[i - 1];
    }
    R[N - 1] = scaleCPt((U[N + p] - U[N]) / p, asCPt(Dn, pointType, 0));
    R[N] = P[n];
    auto row = [&](int i, BandRow* r) {
        if (i == 0 || i == N) {
            r->unit(i);
        } else if (i == 1) {
            r->difference(0);
        } else if (i == N - 1) {
            r->difference(N - 1);
        } else {
            return r->basis(knots, p, t[i - 1]);
        }
        return true;
    };
    if (!solveBand(N, row, R, R, scratch)) {
        return 1;
    }
    return writeCurve(curve, R, N, p, U, N + p + 1, pool);
}

short VK_NURB_KnotsWith1Deriv(const double* t, int n, int p, VK_ARRAY1D<double>* knots) {
    if (!t || !knots || !knots->data || n < 1 || (p != 2 && p != 3)) {
        return 1;
    }
    double* U = knots->data;
    for (int i = 0; i <= p; ++i) {
        U[i] = t[0];
        U[2 * n + 2 + i] = t[n];
    }
    if (p == 2) {
        U[3] = 0.5 * (t[0] + t[1]);
        for (int k = 1; k <= n - 1; ++k) {
            U[2 * k + 2] = t[k];
            U[2 * k + 3] = 0.5 * (t[k] + t[k + 1]);
        }
    } else if (n > 1) {
        U[4] = 0.5 * (t[0] + t[1]);
        U[2 * n + 1] = 0.5 * (t[n - 1] + t[n]);
        for (int k = 1; k <= n - 2; ++k) {
            U[2 * k + 3] = (2.0 * t[k] + t[k + 1]) / 3.0;
            U[2 * k + 4] = (t[k] + 2.0 * t[k + 1]) / 3.0;
        }
    }
    knots->last = 2 * n + p + 2;
    return 0;
}

short VK_NURB_FitSplineWith1Deriv(const VK_POINT* Q, VK_POINT* D, int n, int p, short normalise,
                                  short kind, VK_CURVE* curve, vk_mem* pool) {
    if (!Q || !D || n < 1 || (p != 2 && p != 3)) {
        return 1;
    }
    const int N = 2 * n + 1;
    ScratchPool scratch;
    double* t = Alloc1DReal(n, scratch);
    VK_ARRAY1D<double>* knots = AllocRealArr(N + p + 1, scratch);
    VK_CPOINT* R = Alloc1DCPt(N, scratch);
    if (!t || !knots || !R || VK_NURB_CalcParams(Q, n, 1, kind, t) != 0 ||
        !paramsOk(t, n, 0.0, 1.0) || VK_NURB_KnotsWith1Deriv(t, n, p, knots) != 0) {
        return 1;
    }
    if (normalise == 1) {
        double length;
        VK_Util_PtPolyLength(Q, n, &length);
        for (int k = 0; k <= n; ++k) {
            if (VK_Util_UnitVecInPlace(&D[k]) != 0) {
                return 1;
            }
            D[k] = scale(length, D[k]);
        }
    }
    const double* U = knots->data;
    R[0] = noWeight(Q[0]);
    R[1] = noWeight(scale(U[p + 1] / p, D[0]));
    for (int k = 1; k <= n - 1; ++k) {
        R[2 * k] = noWeight(Q[k]);
        R[2 * k + 1] = noWeight(D[k]);
    }
    R[N - 1] = noWeight(scale((1.0 - U[N]) / p, D[n]));
    R[N] = noWeight(Q[n]);
    // At t[k] of degree 2 the last value and derivative vanish (t[k] is a knot).
    const int used = p == 3 ? 4 : p;
    auto row = [&](int i, BandRow* r) {
        if (i == 0 || i == N) {
            r->unit(i);
            return true;
        }
        if (i == 1 || i == N - 1) {
            r->difference(i == 1 ? 0 : N - 1);
            return true;
        }
        double ders[2][kTable];
        double* rows[2] = {ders[0], ders[1]};
        int span;
        if (VK_NURB_DersBasisFuns(knots, p, t[i / 2], 1, 1, rows, &span) != 0) {
            return false;
        }
        r->first = span - p;
        r->count = used;
        std::copy(rows[i % 2], rows[i % 2] + used, r->v);
        return true;
    };
    if (!solveBand(N, row, R, R, scratch)) {
        return 1;
    }
    return writeCurve(curve, R, N, p, U, N + p + 1, pool);
}

short VK_NURB_FitSpline(const VK_POINT* Q, int n, VK_POINT D0, VK_POINT Dn, short kind,
                        VK_CURVE* curve, vk_mem* pool) {
    if (!Q || n < 1) {
        return 1;
    }
    ScratchPool scratch;
    double* t = Alloc1DReal(n, scratch);
    VK_ARRAY1D<double>* knots = AllocRealArr(n + 6, scratch);
    VK_CPOINT* P = Alloc1DCPt(n + 2, scratch);
    double* dd = Alloc1DReal(n + 1, scratch);
    if (!t || !knots || !P || !dd || VK_NURB_CalcParams(Q, n, 1, kind, t) != 0 ||
        !paramsOk(t, n, 0.0, 1.0)) {
        return 1;
    }
    double* U = knots->data;
    for (int i = 0; i <= 3; ++i) {
        U[i] = 0.0;
        U[n + 3 + i] = 1.0;
    }
    for (int i = 1; i <= n - 1; ++i) {
        U[3 + i] = t[i];
    }
    P[0] = noWeight(Q[0]);
    P[1] = noWeight(add(Q[0], scale(U[4] / 3.0, D0)));
    P[n + 2] = noWeight(Q[n]);
    P[n + 1] = noWeight(add(Q[n], scale((U[n + 2] - 1.0) / 3.0, Dn)));
    double a[4];
    auto basisAt = [&](double u) {
        int span;
        return VK_NURB_BasisFuns(knots, 3, u, 1, a, &span) == 0;
    };
    auto divide = [](const VK_CPOINT& X, double den, VK_CPOINT* out) {
        if (VK_Util_CheckOverflow(1.0, den, 4)) {
            return false;
        }
        *out = scaleCPt(1.0 / den, X);
        return true;
    };
    if (n == 2) {
        if (!basisAt(U[4]) || !divide(linComb2(1.0, noWeight(Q[1]), -a[0], P[1]), a[1], &P[2]) ||
            VK_Util_CheckOverflow(a[2], a[1], 4)) {
            return 1;
        }
        P[2] = linComb2(1.0, P[2], -a[2] / a[1], P[3]);
    } else if (n >= 3) {
        if (!basisAt(U[4])) {
            return 1;
        }
        double den = a[1];
        if (!divide(linComb2(1.0, noWeight(Q[1]), -a[0], P[1]), den, &P[2])) {
            return 1;
        }
        for (int i = 3; i <= n - 1; ++i) {
            dd[i] = a[2] / den;
            if (!basisAt(U[i + 2])) {
                return 1;
            }
            den = a[1] - a[0] * dd[i];
            if (!divide(linComb2(1.0, noWeight(Q[i - 1]), -a[0], P[i - 1]), den, &P[i])) {
                return 1;
            }
        }
        dd[n] = a[2] / den;
        if (!basisAt(U[n + 2])) {
            return 1;
        }
        den = a[1] - a[0] * dd[n];
        const VK_CPOINT rhs =
            linComb2(1.0, linComb2(1.0, noWeight(Q[n - 1]), -a[2], P[n + 1]), -a[0], P[n - 1]);
        if (!divide(rhs, den, &P[n])) {
            return 1;
        }
        for (int i = n - 1; i >= 2; --i) {
            P[i] = linComb2(1.0, P[i], -dd[i + 1], P[i + 1]);
        }
    }
    return writeCurve(curve, P, n + 2, 3, U, n + 6, pool);
}

short VK_NURB_CubicCvIntp(const VK_POINT* Q, int n, short method, VK_CURVE* curve, vk_mem* pool) {
    // One segment has no neighbouring chords to take its end tangents from.
    if (!Q || n < 2 || (method != 1 && method != 2)) {
        return 1;
    }
    ScratchPool scratch;
    VK_POINT* qs = Alloc1DPt(n + 3, scratch); // q[k] at qs[k + 1], k = -1..n+2
    VK_POINT* D = Alloc1DPt(n, scratch);
    double* u = Alloc1DReal(n, scratch);
    double* w = Alloc1DReal(n, scratch);
    VK_CPOINT* P = Alloc1DCPt(2 * n + 1, scratch);
    VK_ARRAY1D<double>* knots = AllocRealArr(2 * n + 5, scratch);
    if (!qs || !D || !u || !w || !P || !knots) {
        return 1;
    }
    auto q = [&](int k) -> VK_POINT& { return qs[k + 1]; };
    double total = 0.0;
    for (int k = 1; k <= n; ++k) {
        q(k) = sub(Q[k], Q[k - 1]);
        total += length(q(k));
    }
    for (int k = 1; k <= n; ++k) {
        if (!(length(q(k)) > 1e-12 * total)) {
            return 1; // repeated point
        }
    }
    const bool closed = distance(Q[n], Q[0]) < VK_POINT_TOL;
    if (closed) {
        q(0) = q(n);
        q(-1) = q(n - 1);
        q(n + 1) = q(1);
        q(n + 2) = q(2);
    } else {
        q(0) = sub(scale(2.0, q(1)), q(2));
        q(-1) = sub(scale(2.0, q(0)), q(1));
        q(n + 1) = sub(scale(2.0, q(n)), q(n - 1));
        q(n + 2) = sub(scale(2.0, q(n + 1)), q(n));
    }
    if (method == 1) {
        if (VK_NURB_CalcParams(Q, n, 1, 2, u) != 0) {
            return 1;
        }
        auto du = [&](int k) { return u[k] - u[k - 1]; };
        for (int k = 1; k <= n - 1; ++k) {
            const double a = du(k) / (du(k) + du(k + 1));
            D[k] = add(scale((1.0 - a) / du(k), q(k)), scale(a / du(k + 1), q(k + 1)));
        }
        if (closed) {
            D[0] = add(scale(1.0 / (2.0 * du(1)), q(1)), scale(1.0 / (2.0 * du(n)), q(n)));
            D[n] = D[0];
        } else {
            D[0] = sub(scale(2.0 / du(1), q(1)), D[1]);
            D[n] = sub(scale(2.0 / du(n), q(n)), D[n - 1]);
        }
    } else {
        for (int k = 0; k <= n; ++k) {
            const double c1 = length(vcross(q(k - 1), q(k)));
            const double c2 = length(vcross(q(k + 1), q(k + 2)));
            const double a = c1 + c2 > 1e-12 ? c1 / (c1 + c2) : 0.5;
            D[k] = add(scale(1.0 - a, q(k)), scale(a, q(k + 1)));
        }
    }
    for (int k = 0; k <= n; ++k) {
        if (VK_Util_UnitVecInPlace(&D[k]) != 0) {
            return 1;
        }
    }
    P[0] = noWeight(Q[0]);
    w[0] = 0.0;
    for (int k = 0; k < n; ++k) {
        const VK_POINT d = sub(Q[k + 1], Q[k]);
        const VK_POINT S = add(D[k], D[k + 1]);
        const double A = 16.0 - vdot(S, S);
        const double B = 12.0 * vdot(d, S);
        const double C = -36.0 * vdot(d, d);
        const double alpha = (std::sqrt(B * B - 4.0 * A * C) - B) / (2.0 * A);
        const VK_POINT P1 = add(Q[k], scale(alpha / 3.0, D[k]));
        P[2 * k + 1] = noWeight(P1);
        P[2 * k + 2] = noWeight(sub(Q[k + 1], scale(alpha / 3.0, D[k + 1])));
        w[k + 1] = w[k] + 3.0 * distance(P1, Q[k]);
    }
    P[2 * n + 1] = noWeight(Q[n]);
    double* U = knots->data;
    for (int i = 0; i < 4; ++i) {
        U[i] = 0.0;
        U[2 * n + 2 + i] = 1.0;
    }
    for (int k = 1; k <= n - 1; ++k) {
        U[2 * k + 2] = U[2 * k + 3] = w[k] / w[n];
    }
    return writeCurve(curve, P, 2 * n + 1, 3, U, 2 * n + 5, pool);
}

short FitSpline(const VK_POINT* Q, int last, VK_POINT D0, VK_POINT Dn, VK_CURVE* curve) {
    return VK_NURB_FitSpline(Q, last, D0, Dn, 2, curve, nullptr);
}

short FitSplineWith1Deriv(const VK_POINT* Q, VK_POINT* D, int last, VK_CURVE* curve) {
    return VK_NURB_FitSplineWith1Deriv(Q, D, last, 3, 1, 2, curve, nullptr);
}

short FCvIntpWithNRCubicCv(const VK_POINT* Q, int count, VK_CURVE* curve) {
    return VK_NURB_CubicCvIntp(Q, count - 1, 1, curve, nullptr);
}
