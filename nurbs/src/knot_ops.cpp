// Knot refinement, degree elevation, splitting and segment extraction of
// curves, and bringing curves to one degree and knot vector.
#include "curvanta/knot_ops.h"

#include <algorithm>
#include <cmath>

#include "basis_core.h"
#include "curve_sets.h"
#include "curvanta/basis.h"
#include "curvanta/bezier.h"
#include "curvanta/matrix.h"
#include "curvanta/records.h"
#include "knot_lines.h"
#include "record_checks.h"
#include "record_output.h"
#include "scratch.h"

using namespace curvanta::detail;

namespace {

// Spans of the first and the last knot to insert, after checking that X is
// non-decreasing and inside [U[p], U[m - p]].
bool refineSpans(const double* U, int m, int p, const VK_ARRAY1D<double>* X, int* a, int* b) {
    if (!X || !X->data || X->last < 0) {
        return false;
    }
    const double* x = X->data;
    const int r = X->last;
    if (!knotsSorted(x, r) || x[0] < U[p] || x[r] > U[m - p] || !findSpan(U, m, p, x[0], 1, a) ||
        !findSpan(U, m, p, x[r], 1, b)) {
        return false;
    }
    ++*b;
    return true;
}

// Knot refinement of a curve or a scalar function.
template <class Rec, class Lines>
short refineRecord(Rec* rec, const VK_ARRAY1D<double>* X, Rec* result, vk_mem* inPlacePool,
                   vk_mem* resultPool, Lines (*linesOf)(Rec*)) {
    int n, m;
    VK_Util_GetCvCounts(rec, &n, &m);
    const int p = rec->degree;
    double* U = rec->knots->data;
    int a, b;
    if (!refineSpans(U, m, p, X, &a, &b)) {
        return 1;
    }
    const int r = X->last;
    const Lines P = linesOf(rec);
    RecordOutput<Rec> out(rec, result, inPlacePool, resultPool);
    if (!out.prepare(n + r + 1, p, m + r + 1)) {
        return 1;
    }
    refineLines(P, n, p, U, m, X->data, r, a, b, linesOf(result), result->knots->data);
    out.commit();
    return 0;
}

PtLines curveLines(VK_CURVE* cv) {
    return PtLines::single(cv->cpts->data);
}

RealLine fnLine(VK_NURBFN* fn) {
    return RealLine(fn->coefs->data);
}

// A copy of the curve into the result (fresh arrays in place).
short copyCurve(VK_CURVE* cv, VK_CURVE* result, vk_mem* inPlacePool, vk_mem* resultPool) {
    const int n = cv->cpts->last;
    const int m = cv->knots->last;
    const VK_CPOINT* P = cv->cpts->data;
    const double* U = cv->knots->data;
    RecordOutput<VK_CURVE> out(cv, result, inPlacePool, resultPool);
    if (!out.prepare(n, cv->degree, m)) {
        return 1;
    }
    std::copy(P, P + n + 1, result->cpts->data);
    std::copy(U, U + m + 1, result->knots->data);
    out.commit();
    return 0;
}

double clampParam(const double* U, int m, int p, double u) {
    return std::clamp(u, U[p], U[m - p]);
}

} // namespace

namespace curvanta::detail {

short raiseToCommonDegree(VK_CURVE** curves, int c, vk_mem* pool) {
    int q = 0;
    for (int i = 0; i <= c; ++i) {
        q = std::max(q, curves[i]->degree);
    }
    for (int i = 0; i <= c; ++i) {
        const int t = q - curves[i]->degree;
        if (t > 0 && VK_NURB_ElevateDegNurbCv(curves[i], t, curves[i], pool, pool) != 0) {
            return 1;
        }
    }
    return 0;
}

short refineToCommonKnots(VK_CURVE** curves, int c, bool tolerant, double tol, vk_mem* pool) {
    ScratchPool scratch;
    VK_ARRAY1D<double>** knots = Alloc1DPtRealRec(c, scratch);
    if (!knots) {
        return 1;
    }
    for (int i = 0; i <= c; ++i) {
        knots[i] = curves[i]->knots;
    }
    VK_ARRAY1D<double>** lists;
    const short status = tolerant ? VK_NURB_UnionKnotsTol(knots, c, tol, &lists, scratch)
                                  : VK_NURB_UnionKnots(knots, c, &lists, scratch);
    if (status != 0) {
        return 1;
    }
    for (int i = 0; i <= c; ++i) {
        if (lists[i]->last >= 0 &&
            VK_NURB_RefineNurbCvWKnt(curves[i], lists[i], curves[i], pool, pool) != 0) {
            return 1;
        }
    }
    return 0;
}

} // namespace curvanta::detail

short VK_NURB_RefineNurbCvWKnt(VK_CURVE* cv, const VK_ARRAY1D<double>* X, VK_CURVE* result,
                               vk_mem* inPlacePool, vk_mem* resultPool) {
    if (!curveSizesOk(cv) || !knotsSorted(cv->knots->data, cv->knots->last)) {
        return 1;
    }
    return refineRecord(cv, X, result, inPlacePool, resultPool, curveLines);
}

short VK_NURB_RefineNurbCvFnWKnt(VK_NURBFN* fn, const VK_ARRAY1D<double>* X, VK_NURBFN* result,
                                 vk_mem* inPlacePool, vk_mem* resultPool) {
    if (!fnSizesOk(fn) || !knotsSorted(fn->knots->data, fn->knots->last)) {
        return 1;
    }
    return refineRecord(fn, X, result, inPlacePool, resultPool, fnLine);
}

short VK_NURB_ElevateDegNurbCv(VK_CURVE* cv, int t, VK_CURVE* result, vk_mem* inPlacePool,
                               vk_mem* resultPool) {
    if (t < 0 || !curveSizesOk(cv) || t > VK_MAX_DEGREE - cv->degree) {
        return 1;
    }
    if (t == 0) {
        return copyCurve(cv, result, inPlacePool, resultPool);
    }
    const int n = cv->cpts->last;
    const int p = cv->degree;
    const int m = cv->knots->last;
    const double* U = cv->knots->data;
    if (p < 1 || !clampedKnots(U, m, p, p)) {
        return 1;
    }
    int s;
    VK_NURB_CountSpans(cv->knots, p, &s);
    ScratchPool scratch;
    rmatrix E;
    VK_Util_InitRMat(&E);
    if (VK_NURB_BezElevCoefs(p, t, &E, scratch) != 0) {
        return 1;
    }
    const PtLines P = curveLines(cv);
    RecordOutput<VK_CURVE> out(cv, result, inPlacePool, resultPool);
    if (!out.prepare(elevatedLast(n, t, s), p + t, m + t * (s + 1)) ||
        !elevateLines(P, p, U, m, t, &E, curveLines(result), result->knots->data, scratch)) {
        return 1;
    }
    out.commit();
    return 0;
}

short VK_NURB_SplitNurbCv(const VK_CURVE* cv, double u, VK_CURVE* left, VK_CURVE* right,
                          vk_mem* pool) {
    if (!curveSizesOk(cv) || left == cv || right == cv || left == right ||
        !knotsSorted(cv->knots->data, cv->knots->last)) {
        return 1;
    }
    const int n = cv->cpts->last;
    const int p = cv->degree;
    const int m = cv->knots->last;
    const VK_CPOINT* P = cv->cpts->data;
    const double* U = cv->knots->data;
    // Only a parameter strictly inside the range cuts the curve in two.
    int k, s;
    if (!(U[p] < u && u < U[m - p]) || VK_NURB_FindSpanMult(cv->knots, p, u, 1, &k, &s) != 0 ||
        s > p + 1) {
        return 1;
    }
    ScratchPool scratch;
    VK_CPOINT* R = Alloc1DCPt(p, scratch);
    if (!R || VK_Util_SetupCv(left, k - s, p, k - s + p + 1, pool) != 0 ||
        VK_Util_SetupCv(right, n + p - k, p, n + 2 * p - k + 1, pool) != 0) {
        return 1;
    }
    VK_CPOINT* L = left->cpts->data;
    VK_CPOINT* Rt = right->cpts->data;
    // At a knot of multiplicity p + 1 the parts meet at a jump: the left part
    // ends with the point before it, the right one starts with the point after.
    const int kept = std::min(s, p);
    for (int i = 0; i <= std::min(k - p, k - s); ++i) {
        L[i] = P[i];
    }
    for (int e = k - kept; e <= n; ++e) {
        Rt[e + p - k] = P[e];
    }
    for (int i = 0; i <= p - s; ++i) {
        R[i] = P[k - p + i];
    }
    for (int i = 1; i <= p - s; ++i) {
        const int Lx = k - p + i;
        for (int j = 0; j <= p - i - s; ++j) {
            const double alpha = (u - U[Lx + j]) / (U[k + j + 1] - U[Lx + j]);
            R[j] = linComb2(alpha, R[j + 1], 1.0 - alpha, R[j]);
        }
        L[Lx] = R[0];
        Rt[p - i - s] = R[p - i - s];
    }
    double* LU = left->knots->data;
    double* RU = right->knots->data;
    std::copy(U, U + k - s + 1, LU);
    std::fill(LU + k - s + 1, LU + k - s + p + 2, u);
    std::fill(RU, RU + p + 1, u);
    std::copy(U + k + 1, U + m + 1, RU + p + 1);
    return 0;
}

short VK_NURB_ExtractCvsegNurbCv(VK_CURVE* cv, double u1, double u2, VK_CURVE* result,
                                 vk_mem* inPlacePool, vk_mem* resultPool) {
    if (!curveSizesOk(cv) || !knotsSorted(cv->knots->data, cv->knots->last) || std::isnan(u1) ||
        std::isnan(u2)) {
        return 1;
    }
    const int p = cv->degree;
    const int m = cv->knots->last;
    const double* U = cv->knots->data;
    u1 = clampParam(U, m, p, u1);
    u2 = clampParam(U, m, p, u2);
    int a, s1, b, s2;
    if (!(u2 > u1) || VK_NURB_FindSpanMult(cv->knots, p, u1, 1, &a, &s1) != 0 ||
        VK_NURB_FindSpanMult(cv->knots, p, u2, 1, &b, &s2) != 0) {
        return 1;
    }
    if (u2 == U[m - p]) {
        b = m;
        s2 = p + 1;
    }
    if (s1 > p + 1 || s2 > p + 1) {
        return 1;
    }
    const PtLines P = curveLines(cv);
    RecordOutput<VK_CURVE> out(cv, result, inPlacePool, resultPool);
    if (!out.prepare(b - s2 - a + p, p, 2 * p + b - s2 - a + 1)) {
        return 1;
    }
    extractLines(P, p, U, u1, u2, a, s1, b, s2, curveLines(result));
    extractKnots(U, p, u1, u2, a, b, s2, result->knots->data);
    out.commit();
    return 0;
}

short VK_NURB_SplitCvAtBreaks(const VK_CURVE* cv, VK_CURVE*** pieces, int* last, vk_mem* pool) {
    if (!curveSizesOk(cv)) {
        return 1;
    }
    const int n = cv->cpts->last;
    const int p = cv->degree;
    const int m = cv->knots->last;
    const VK_CPOINT* P = cv->cpts->data;
    const double* U = cv->knots->data;
    if (!clampedKnots(U, m, p, p + 1)) {
        return 1;
    }
    ScratchPool scratch;
    const int room = n / std::max(p, 1) + 2;
    int* A = Alloc1DInt(room, scratch);
    int* B = Alloc1DInt(room, scratch);
    int* C = Alloc1DInt(room, scratch);
    int* D = Alloc1DInt(room, scratch);
    if (!A || !B || !C || !D) {
        return 1;
    }
    A[0] = p + 1;
    C[0] = 0;
    int c = -1;
    for (int i = p + 1; i < m;) {
        int j = i;
        while (j < m && U[j] == U[j + 1]) {
            ++j;
        }
        if (j - i + 1 >= p) {
            ++c;
            D[c] = i - 1;
            B[c] = i;
            if (j < m) {
                // The next piece starts at the point the curve passes through,
                // or after the jump at a knot of multiplicity p + 1.
                C[c + 1] = j - p;
                A[c + 1] = j + 1;
            }
        }
        i = j + 1;
    }
    VK_CURVE** out = Alloc1DPtCv(c, pool);
    if (!out) {
        return 1;
    }
    for (int k = 0; k <= c; ++k) {
        const int count = D[k] - C[k];
        const int knots = 2 * p - A[k] + 1 + B[k];
        VK_CURVE* piece = AllocNurbCv(count, p, knots, pool);
        if (!piece) {
            return 1;
        }
        std::copy(P + C[k], P + D[k] + 1, piece->cpts->data);
        double* V = piece->knots->data;
        std::fill(V, V + p + 1, U[A[k] - 1]);
        std::copy(U + A[k], U + A[k] + count - p, V + p + 1);
        std::fill(V + count + 1, V + knots + 1, U[B[k]]);
        out[k] = piece;
    }
    *pieces = out;
    *last = c;
    return 0;
}

short VK_NURB_MakeCvsCompatible(VK_CURVE** curves, int c, vk_mem* pool) {
    if (c < 0) {
        return 1;
    }
    for (int i = 0; i <= c; ++i) {
        if (!curveSizesOk(curves[i]) ||
            !knotsSorted(curves[i]->knots->data, curves[i]->knots->last)) {
            return 1;
        }
    }
    VK_Util_UnifyCvKinds(curves, c);
    double f0, l0;
    VK_Util_GetCvParamRange(curves[0], &f0, &l0);
    for (int i = 1; i <= c; ++i) {
        double f, l;
        VK_Util_GetCvParamRange(curves[i], &f, &l);
        if (f != f0 || l != l0) {
            for (int k = 0; k <= c; ++k) {
                if (VK_Util_ReparamCvKnots(curves[k], {0.0, 1.0}) != 0) {
                    return 1;
                }
            }
            break;
        }
    }
    if (raiseToCommonDegree(curves, c, pool) != 0) {
        return 1;
    }
    return refineToCommonKnots(curves, c, false, 0.0, pool);
}
