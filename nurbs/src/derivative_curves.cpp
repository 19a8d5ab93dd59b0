// Values of scalar functions, the common knots of two knot vectors and the
// derivative curves of plain and rational curves.
#include "curvanta/derivative_curves.h"

#include <algorithm>
#include <cmath>

#include "curvanta/basis.h"
#include "curvanta/knot_ops.h"
#include "curvanta/matrix.h"
#include "curvanta/products.h"
#include "curvanta/records.h"
#include "knot_lines.h"
#include "knot_runs.h"
#include "record_checks.h"
#include "scratch.h"

using namespace curvanta::detail;

namespace {

// Difference quotients of order k on the coefficient line P[0..n] into Q
// (scratch of n + 1 elements); false on a zero knot span.
template <class L> bool differences(const L& P, int n, int p, const double* U, int k, const L& Q) {
    for (int j = 0; j <= n; ++j) {
        Q.copy(j, P, j);
    }
    for (int i = 1; i <= k; ++i) {
        for (int j = 0; j <= n - i; ++j) {
            const double den = U[j + p + 1] - U[j + i];
            const double c = p - i + 1;
            if (den == 0.0 || VK_Util_CheckOverflow(c, den, 4)) {
                return false;
            }
            Q.comb(j, c / den, Q, j + 1, -c / den, Q, j);
        }
    }
    return true;
}

template <class Rec, class L, class Setup>
short derivative(const Rec* src, int k, Rec* result, vk_mem* pool, L (*lineOf)(const Rec*),
                 Setup setup) {
    int n, m;
    VK_Util_GetCvCounts(src, &n, &m);
    const int p = src->degree;
    if (k < 0 || k > p || !knotsSorted(src->knots->data, m)) {
        return 1;
    }
    ScratchPool scratch;
    const L P = lineOf(src);
    const L Q = P.scratch(n + 1, scratch);
    double* V = Alloc1DReal(m, scratch);
    if (!Q.ok() || !V || !differences(P, n, p, src->knots->data, k, Q)) {
        return 1;
    }
    std::copy(src->knots->data + k, src->knots->data + m - k + 1, V);
    if (setup(result, n - k, p - k, m - 2 * k, pool) != 0) {
        return 1;
    }
    const L R = lineOf(result);
    for (int j = 0; j <= n - k; ++j) {
        R.copy(j, Q, j);
    }
    std::copy(V, V + m - 2 * k + 1, result->knots->data);
    return 0;
}

PtLines curveLine(const VK_CURVE* cv) {
    return PtLines::single(cv->cpts->data);
}
RealLine fnLine(const VK_NURBFN* fn) {
    return RealLine(fn->coefs->data);
}

// Knots that the matching counts as one.
bool sameKnot(double a, double b) {
    return std::fabs(a - b) <= 1e-12;
}

} // namespace

short VK_NURB_EvalNurbFn(const VK_NURBFN* fn, double t, short side, double* value) {
    if (!fnSizesOk(fn)) {
        return 1;
    }
    const int p = fn->degree;
    double N[VK_MAX_DEGREE + 1];
    int span;
    if (VK_NURB_BasisFuns(fn->knots, p, t, side, N, &span) != 0) {
        return 1;
    }
    double s = 0.0;
    for (int i = 0; i <= p; ++i) {
        s += fn->coefs->data[span - p + i] * N[i];
    }
    *value = s;
    return 0;
}

short VK_NURB_MatchCvParamRange(VK_ARRAY1D<double>* A, VK_ARRAY1D<double>* B, int pA, int pB,
                                VK_ARRAY1D<double>* toA, VK_ARRAY1D<double>* toB) {
    toA->last = -1;
    toB->last = -1;
    const int mA = A->last;
    const int mB = B->last;
    if (mA < 2 * pA + 1 || mB < 2 * pB + 1) {
        return 0;
    }
    const double* a = A->data;
    const double* b = B->data;
    if (std::fabs(a[0] - b[0]) > 1e-12 || std::fabs(a[mA] - b[mB]) > 1e-12) {
        if (b[mB] - b[0] >= a[mA] - a[0]) {
            VK_Util_ReparamKnots(A, pA, b[0], b[mB]);
        } else {
            VK_Util_ReparamKnots(B, pB, a[0], a[mA]);
        }
    }
    int i = pA + 1;
    int j = pB + 1;
    const int endA = mA - pA - 1;
    const int endB = mB - pB - 1;
    auto skipRun = [](const double* U, int k, int end) {
        const double v = U[k];
        while (k <= end && U[k] == v) {
            ++k;
        }
        return k;
    };
    while (i <= endA || j <= endB) {
        if (i <= endA && j <= endB && sameKnot(a[i], b[j])) {
            i = skipRun(a, i, endA);
            j = skipRun(b, j, endB);
        } else if (j > endB || (i <= endA && a[i] < b[j])) {
            toB->data[++toB->last] = a[i];
            i = skipRun(a, i, endA);
        } else {
            toA->data[++toA->last] = b[j];
            j = skipRun(b, j, endB);
        }
    }
    return 0;
}

short VK_NURB_MakeDerivCvNR(const VK_CURVE* cv, int k, VK_CURVE* result, vk_mem* pool) {
    if (!curveSizesOk(cv) || VK_Util_IsRationalCv(cv) || !result) {
        return 1;
    }
    return derivative(cv, k, result, pool, curveLine,
                      [](VK_CURVE* r, int n, int p, int m, vk_mem* pl) {
                          return VK_Util_SetupCv(r, n, p, m, pl);
                      });
}

short VK_NURB_MakeDerivFnNR(const VK_NURBFN* fn, int k, VK_NURBFN* result, vk_mem* pool) {
    if (!fnSizesOk(fn) || !result) {
        return 1;
    }
    return derivative(fn, k, result, pool, fnLine,
                      [](VK_NURBFN* r, int n, int p, int m, vk_mem* pl) {
                          return VK_Util_SetupNurbFn(r, n, p, m, pl);
                      });
}

short VK_NURB_MakeDerivCv(const VK_CURVE* cv, VK_CURVE* result, vk_mem* pool) {
    if (!curveSizesOk(cv) || !result) {
        return 1;
    }
    if (!VK_Util_IsRationalCv(cv)) {
        return VK_NURB_MakeDerivCvNR(cv, 1, result, pool);
    }
    // C = A / w, C' = (w A' - w' A) / w^2.
    ScratchPool scratch;
    VK_CURVE* A = AllocCvStruct(scratch);
    VK_NURBFN* w = AllocFnStruct(scratch);
    VK_NURBFN* wCopy = AllocFnStruct(scratch);
    VK_NURBFN* w2 = AllocFnStruct(scratch);
    VK_CURVE* dA = AllocCvStruct(scratch);
    VK_NURBFN* dw = AllocFnStruct(scratch);
    VK_CURVE* wdA = AllocCvStruct(scratch);
    VK_CURVE* dwA = AllocCvStruct(scratch);
    VK_CURVE* N = AllocCvStruct(scratch);
    if (!A || !w || !wCopy || !w2 || !dA || !dw || !wdA || !dwA || !N ||
        VK_Util_GetCvNum(cv, A, w, scratch) != 0 ||
        VK_Util_SetupNurbFn(wCopy, w->coefs->last, w->degree, w->knots->last, scratch) != 0) {
        return 1;
    }
    std::copy(w->coefs->data, w->coefs->data + w->coefs->last + 1, wCopy->coefs->data);
    std::copy(w->knots->data, w->knots->data + w->knots->last + 1, wCopy->knots->data);
    if (VK_NURB_ProductFnFn(w, wCopy, w2, scratch) != 0) {
        return 1;
    }
    // The numerator has one more knot per interior run than w^2.
    const int q = w2->degree;
    const double* U = w2->knots->data;
    const int m = w2->knots->last;
    VK_ARRAY1D<double>* X = AllocRealArr(m, scratch);
    if (!X) {
        return 1;
    }
    X->last = -1;
    bool fits = true;
    forEachRun(U, q + 1, m - q - 1, [&](int i, int j) {
        fits = fits && j - i + 2 <= q;
        X->data[++X->last] = U[i];
    });
    if (!fits) {
        return 1;
    }
    if (X->last >= 0 && VK_NURB_RefineNurbCvFnWKnt(w2, X, w2, scratch, scratch) != 0) {
        return 1;
    }
    if (VK_NURB_MakeDerivCvNR(A, 1, dA, scratch) != 0 ||
        VK_NURB_MakeDerivFnNR(w, 1, dw, scratch) != 0 ||
        VK_NURB_ProductCvFn(w, dA, wdA, scratch) != 0 ||
        VK_NURB_ProductCvFn(dw, A, dwA, scratch) != 0 ||
        VK_NURB_AddSubCv(wdA, dwA, 2, N, scratch) != 0 ||
        VK_NURB_ElevateDegNurbCv(N, 1, N, scratch, scratch) != 0) {
        return 1;
    }
    return VK_Util_CvFromNumWeights(N, w2, result, pool) == 0 ? 0 : 1;
}
