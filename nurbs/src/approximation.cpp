// Least-squares curve approximation: with fixed end points on a banded normal
// matrix, and weighted with constraints through Lagrange multipliers.
#include "curvanta/approximation.h"

#include <algorithm>
#include <cmath>

#include "basis_core.h"
#include "curvanta/basis.h"
#include "curvanta/matrix.h"
#include "fit_common.h"
#include "point_ops.h"
#include "scratch.h"

using namespace curvanta::detail;

namespace {

// A full matrix of the given shape from the scratch pool, zero-filled.
bool fullMatrix(rmatrix* M, int rows, int cols, vk_mem* scratch) {
    VK_Util_InitRMat(M);
    return VK_Util_SetupRMat(M, rows, cols, VK_RMAT_FULL, cols + 1, scratch) == 0;
}

VK_CPOINT minus(const VK_CPOINT& a, const VK_CPOINT& b) {
    return linComb2(1.0, a, -1.0, b);
}

} // namespace

short VK_NURB_ApproxCvLeastSq(const void* Q, int m, short pointType, const double* t,
                              const VK_ARRAY1D<double>* knots, int n, int p, VK_CURVE* curve,
                              vk_mem* pool) {
    if (!Q || !t || n < 1 || m < n || !validType(pointType) ||
        !knotsFor(knots, n + p + 1, p, t, m, false)) {
        return 1;
    }
    ScratchPool scratch;
    VK_CPOINT* P = Alloc1DCPt(n, scratch);
    if (!P) {
        return 1;
    }
    const VK_CPOINT Q0 = asCPt(Q, pointType, 0);
    const VK_CPOINT Qm = asCPt(Q, pointType, m);
    P[0] = Q0;
    P[n] = Qm;
    if (n >= 2) {
        // Unknowns P[1..n-1] as rows 0..n-2 of the banded normal system.
        const int last = n - 2;
        rmatrix NtN;
        VK_Util_InitRMat(&NtN);
        VK_CPOINT* rhs = Alloc1DCPt(last, scratch);
        if (!rhs || VK_Util_SetupRMat(&NtN, last, last, VK_RMAT_BAND, 2 * p + 1, scratch) != 0) {
            return 1;
        }
        const VK_CPOINT zero = linComb2(0.0, Q0, 0.0, Q0);
        std::fill(rhs, rhs + last + 1, zero);
        for (int k = 1; k < m; ++k) {
            double N[kTable];
            int span;
            if (VK_NURB_BasisFuns(knots, p, t[k], 1, N, &span) != 0) {
                return 1;
            }
            // Residual of the data point once the fixed end points are taken off.
            VK_CPOINT R = asCPt(Q, pointType, k);
            if (span - p == 0) {
                R = linComb2(1.0, R, -N[0], Q0);
            }
            if (span == n) {
                R = linComb2(1.0, R, -N[p], Qm);
            }
            const int lo = std::max(span - p, 1);
            const int hi = std::min(span, n - 1);
            for (int a = lo; a <= hi; ++a) {
                const double Na = N[a - span + p];
                for (int b = lo; b <= hi; ++b) {
                    NtN.data[a - 1][b - a + p] += Na * N[b - span + p];
                }
                rhs[a - 1] = linComb2(1.0, rhs[a - 1], Na, R);
            }
        }
        if (VK_Util_LUDecompRMat(&NtN) != 0 ||
            VK_Util_RMatSolveCPts(&NtN, rhs, 2, P + 1, scratch) != 0) {
            return 1;
        }
    }
    return writeCurve(curve, P, n, p, knots->data, n + p + 1, pool);
}

short VK_NURB_ApproxCvWConstraint(const void* Q, const double* Wq, int r, const void* D,
                                  const double* Wd, const int* I, int s, short pointType,
                                  const double* ub, const VK_ARRAY1D<double>* knots, int n, int p,
                                  VK_CURVE* curve, vk_mem* pool) {
    if (!Q || !Wq || !ub || r < 0 || n < p || !validType(pointType) ||
        (s >= 0 && (!D || !Wd || !I)) || !knotsFor(knots, n + p + 1, p, ub, r, false)) {
        return 1;
    }
    for (int j = 0; j <= s; ++j) {
        if (I[j] < 0 || I[j] > r || (j > 0 && I[j] <= I[j - 1])) {
            return 1;
        }
    }
    ScratchPool scratch;
    const int itemCount = r + s + 2;
    // Items in data order, a point before its derivative.
    VK_CPOINT* values = Alloc1DCPt(itemCount - 1, scratch);
    double* weights = Alloc1DReal(itemCount - 1, scratch);
    int* firsts = Alloc1DInt(itemCount - 1, scratch);
    double** rows = Alloc2DReal(itemCount - 1, p, scratch);
    if (!values || !weights || !firsts || !rows) {
        return 1;
    }
    int count = 0;
    int constraints = 0;
    for (int i = 0, j = 0; i <= r; ++i) {
        double d0[kTable], d1[kTable];
        double* ders[2] = {d0, d1};
        int span;
        if (VK_NURB_DersBasisFuns(knots, p, ub[i], 1, 1, ders, &span) != 0) {
            return 1;
        }
        auto add = [&](const double* v, double w, const VK_CPOINT& value) {
            firsts[count] = span - p;
            std::copy(v, v + p + 1, rows[count]);
            weights[count] = w;
            values[count] = value;
            constraints += w > 0.0 ? 0 : 1;
            ++count;
        };
        add(d0, Wq[i], asCPt(Q, pointType, i));
        if (j <= s && I[j] == i) {
            add(d1, Wd[j], asCPt(D, pointType, j));
            ++j;
        }
    }
    // N^T W N (full: the constrained solution needs its inverse) and N^T W S.
    rmatrix A;
    VK_CPOINT* NtWS = Alloc1DCPt(n, scratch);
    if (!NtWS || !fullMatrix(&A, n, n, scratch)) {
        return 1;
    }
    const VK_CPOINT zero = linComb2(0.0, values[0], 0.0, values[0]);
    std::fill(NtWS, NtWS + n + 1, zero);
    for (int k = 0; k < count; ++k) {
        if (!(weights[k] > 0.0)) {
            continue;
        }
        const int f = firsts[k];
        for (int a = 0; a <= p; ++a) {
            const double wa = rows[k][a] * weights[k];
            for (int b = 0; b <= p; ++b) {
                A.data[f + a][f + b] += wa * rows[k][b];
            }
            NtWS[f + a] = linComb2(1.0, NtWS[f + a], wa, values[k]);
        }
    }
    VK_CPOINT* P = Alloc1DCPt(n, scratch);
    if (!P || VK_Util_LUDecompRMat(&A) != 0) {
        return 1;
    }
    if (constraints == 0) {
        if (VK_Util_RMatSolveCPts(&A, NtWS, 2, P, scratch) != 0) {
            return 1;
        }
    } else {
        // P = X - B lambda with X = A^-1 N^T W S, B = A^-1 M^T and the
        // multipliers lambda = (M B)^-1 (M X - T).
        const int mc = constraints - 1;
        rmatrix M, Ainv, Mt, B, C, Cinv;
        VK_CPOINT* T = Alloc1DCPt(mc, scratch);
        VK_CPOINT* X = Alloc1DCPt(n, scratch);
        VK_CPOINT* MX = Alloc1DCPt(mc, scratch);
        VK_CPOINT* lam = Alloc1DCPt(mc, scratch);
        VK_CPOINT* Blam = Alloc1DCPt(n, scratch);
        for (rmatrix* R : {&Ainv, &Mt, &B, &C, &Cinv}) {
            VK_Util_InitRMat(R);
        }
        if (!T || !X || !MX || !lam || !Blam || !fullMatrix(&M, mc, n, scratch)) {
            return 1;
        }
        for (int k = 0, c = 0; k < count; ++k) {
            if (weights[k] > 0.0) {
                continue;
            }
            std::copy(rows[k], rows[k] + p + 1, M.data[c] + firsts[k]);
            T[c++] = values[k];
        }
        if (VK_Util_InvertRMat(&A, 1, &Ainv, scratch) != 0 ||
            VK_Util_TransposeRMat(&M, &Mt, scratch) != 0 ||
            VK_Util_RMatMult(&Ainv, &Mt, &B, scratch) != 0 ||
            VK_Util_RMatMult(&M, &B, &C, scratch) != 0 ||
            VK_Util_InvertRMat(&C, 0, &Cinv, scratch) != 0) {
            return 1;
        }
        VK_Util_RMatTimesCPts(&Ainv, NtWS, X);
        VK_Util_RMatTimesCPts(&M, X, MX);
        for (int c = 0; c <= mc; ++c) {
            MX[c] = minus(MX[c], T[c]);
        }
        VK_Util_RMatTimesCPts(&Cinv, MX, lam);
        VK_Util_RMatTimesCPts(&B, lam, Blam);
        for (int i = 0; i <= n; ++i) {
            P[i] = minus(X[i], Blam[i]);
        }
    }
    if (Wq[0] < 0.0) {
        P[0] = asCPt(Q, pointType, 0);
    }
    if (Wq[r] < 0.0) {
        P[n] = asCPt(Q, pointType, r);
    }
    return writeCurve(curve, P, n, p, knots->data, n + p + 1, pool);
}
