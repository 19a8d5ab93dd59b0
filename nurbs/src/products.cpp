// Products of scalar B-spline functions with functions and curves, formed in
// one pass over the common spans, and sums and differences of curves.
#include "curvanta/products.h"

#include <algorithm>
#include <cmath>

#include "curvanta/basis.h"
#include "curvanta/bezier.h"
#include "curvanta/derivative_curves.h"
#include "curvanta/knot_ops.h"
#include "curvanta/matrix.h"
#include "curvanta/records.h"
#include "knot_lines.h"
#include "record_checks.h"
#include "scratch.h"

using namespace curvanta::detail;

namespace {

// The coefficient sequence of a function or a curve, as the knot algorithms
// see it.
RealLine lineOf(VK_NURBFN* fn) {
    return RealLine(fn->coefs->data);
}
PtLines lineOf(VK_CURVE* cv) {
    return PtLines::single(cv->cpts->data);
}

int lastCoef(const VK_NURBFN* fn) {
    return fn->coefs->last;
}
int lastCoef(const VK_CURVE* cv) {
    return cv->cpts->last;
}

bool sizesOk(const VK_NURBFN* fn) {
    return fnSizesOk(fn);
}
bool sizesOk(const VK_CURVE* cv) {
    return curveSizesOk(cv);
}

short setupRecord(VK_NURBFN* fn, int n, int p, int m, vk_mem* pool) {
    return VK_Util_SetupNurbFn(fn, n, p, m, pool);
}
short setupRecord(VK_CURVE* cv, int n, int p, int m, vk_mem* pool) {
    return VK_Util_SetupCv(cv, n, p, m, pool);
}

short refine(VK_NURBFN* fn, const VK_ARRAY1D<double>* X, VK_NURBFN* out, vk_mem* pool) {
    return VK_NURB_RefineNurbCvFnWKnt(fn, X, out, pool, pool);
}
short refine(VK_CURVE* cv, const VK_ARRAY1D<double>* X, VK_CURVE* out, vk_mem* pool) {
    return VK_NURB_RefineNurbCvWKnt(cv, X, out, pool, pool);
}

VK_NURBFN* newRecord(const VK_NURBFN*, vk_mem* pool) {
    return AllocFnStruct(pool);
}
VK_CURVE* newRecord(const VK_CURVE*, vk_mem* pool) {
    return AllocCvStruct(pool);
}

void shrink(VK_NURBFN* fn, int n, int m, vk_mem* pool) {
    VK_Util_SetCvSizes(fn, n, fn->degree, m);
    VK_Util_RenewFnArrays(fn, pool);
}
void shrink(VK_CURVE* cv, int n, int m, vk_mem* pool) {
    VK_Util_SetCvSizes(cv, n, cv->degree, m);
    VK_Util_RenewCvArrays(cv, pool);
}

// Coefficient c times a constant factor's value: scalars multiply, points
// have x, y and z scaled with their weight kept.
double timesConst(double c, double g) {
    return c * g;
}
VK_CPOINT timesConst(double c, const VK_CPOINT& P) {
    return {c * P.x, c * P.y, hasZ(P.z) ? c * P.z : VK_NO_Z, P.w};
}

// The product of the Bezier segments f[0..p] and g[0..q] into h[0..p + q].
short bezProduct(const double* f, int p, const double* g, int q, const rmatrix* M, double* h) {
    return VK_NURB_BezProductFnFn(f, p, g, q, M, 0, p + q, h);
}
short bezProduct(const double* f, int p, const VK_CPOINT* g, int q, const rmatrix* M,
                 VK_CPOINT* h) {
    return VK_NURB_BezProductFnCv(f, p, g, q, M, 0, p + q, h);
}

// A factor walked span by span: the left and right knot index of its current
// span and the knots added to it by the refinement.
struct Walk {
    const double* U;
    int m;
    int p;
    int a;
    int b;
    const VK_ARRAY1D<double>* added;
    int next = 0;

    // Moves b over the run of equal knots; the run's length.
    int runEnd() {
        const int start = b;
        while (b < m && U[b] == U[b + 1]) {
            ++b;
        }
        return b - start + 1;
    }
    // Multiplicity of the breakpoint as a knot of this factor's own: a single
    // knot that the refinement added counts 0.
    int own(int mul, double u) {
        if (mul == 1 && added && next <= added->last && std::fabs(added->data[next] - u) <= 1e-12) {
            ++next;
            return 0;
        }
        return mul;
    }
};

// The product walk (single-pass degree elevation with the product in place of
// the raised segment). R and V must hold the reserved sizes; the written
// last indexes come back.
template <class G>
bool productWalk(VK_NURBFN* f, Walk wf, const G& gLine, Walk wg, const rmatrix* M, const G& R,
                 double* V, int* coefLast, int* knotLast, vk_mem* scratch) {
    const int p = wf.p;
    const int q = wg.p;
    const int ph = p + q;
    const RealLine F = lineOf(f);
    const RealLine fb = F.scratch(p + 1, scratch);
    const RealLine fnext = F.scratch(p + 1, scratch);
    const G gb = gLine.scratch(q + 1, scratch);
    const G gnext = gLine.scratch(q + 1, scratch);
    const G eb = gLine.scratch(ph + 1, scratch);
    double* alfs = Alloc1DReal(std::max(p, q), scratch);
    if (!fb.ok() || !fnext.ok() || !gb.ok() || !gnext.ok() || !eb.ok() || !alfs) {
        return false;
    }
    for (int i = 0; i <= p; ++i) {
        fb.copy(i, F, i);
    }
    for (int i = 0; i <= q; ++i) {
        gb.copy(i, gLine, i);
    }
    double ua = wf.U[p];
    for (int i = 0; i <= ph; ++i) {
        V[i] = ua;
    }
    int kind = ph + 1;
    int cind = 1;
    int r = -1;
    bool first = true;
    while (wf.b < wf.m) {
        const int mulF = wf.runEnd();
        const int mulG = wg.runEnd();
        const bool innerF = wf.b < wf.m;
        if (innerF != (wg.b < wg.m)) {
            return false;
        }
        const double ub = wf.U[wf.b];
        const double ubG = wg.U[wg.b];
        if (std::fabs(ub - ubG) > 1e-12 || (innerF && (mulF > p || mulG > q))) {
            return false;
        }
        const int ownF = innerF ? wf.own(mulF, ub) : mulF;
        const int ownG = innerF ? wg.own(mulG, ubG) : mulG;
        int k;
        if (ownF > 0 && ownG > 0) {
            k = std::max(q + ownF, p + ownG);
        } else if (ownG > 0) {
            k = p + ownG;
        } else if (ownF > 0) {
            k = q + ownF;
        } else {
            return false;
        }
        const int oldr = r;
        r = ph - k;
        const int lbz = oldr > 0 ? (oldr + 2) / 2 : 1;
        const int rbz = r > 0 ? ph - (r + 1) / 2 : ph;
        closeBezierSegment(fb, fnext, p, wf.U, wf.a, ua, ub, mulF, alfs);
        closeBezierSegment(gb, gnext, q, wg.U, wg.a, wg.U[wg.a], ubG, mulG, alfs);
        if (bezProduct(&fb.at(0, 0), p, &gb.at(0, 0), q, M, &eb.at(0, 0)) != 0) {
            return false;
        }
        if (first) {
            R.copy(0, eb, 0);
        }
        if (oldr > 1) {
            removeSeamKnot(R, cind, V, kind, eb, lbz, ph, oldr, ua, ub);
        }
        if (!first) {
            for (int i = 0; i < ph - oldr; ++i) {
                V[kind++] = ua;
            }
        }
        for (int j = lbz; j <= rbz; ++j) {
            R.copy(cind++, eb, j);
        }
        if (innerF) {
            startNextSegment(fb, fnext, F, p, p - mulF, wf.b);
            startNextSegment(gb, gnext, gLine, q, q - mulG, wg.b);
            wf.a = wf.b++;
            wg.a = wg.b++;
            ua = ub;
            first = false;
        } else {
            for (int i = 0; i <= ph; ++i) {
                V[kind + i] = ub;
            }
        }
    }
    *coefLast = cind - 1;
    *knotLast = kind + ph;
    return true;
}

bool clampedFactor(const double* U, int m, int p) {
    return m >= 2 * p + 1 && knotsSorted(U, m) && U[0] == U[p] && U[m - p] == U[m] &&
           U[p] < U[m - p];
}

// A factor of degree 0: both must be single Bezier segments; the result is
// the other factor times the constant.
template <class Rec> short constantProduct(VK_NURBFN* f, Rec* g, Rec* result, vk_mem* pool) {
    const int p = f->degree;
    const int q = g->degree;
    if (lastCoef(f) != p || lastCoef(g) != q) {
        return 1;
    }
    const int ph = p + q;
    const double* knots = p == 0 ? g->knots->data : f->knots->data;
    const auto G = lineOf(g);
    const auto g0 = G.at(0, 0);
    const double f0 = f->coefs->data[0];
    if (setupRecord(result, ph, ph, 2 * ph + 1, pool) != 0) {
        return 1;
    }
    const auto R = lineOf(result);
    for (int i = 0; i <= ph; ++i) {
        R.at(0, i) = p == 0 ? timesConst(f0, G.at(0, i)) : timesConst(f->coefs->data[i], g0);
    }
    std::copy(knots, knots + 2 * ph + 2, result->knots->data);
    return 0;
}

template <class Rec> short product(VK_NURBFN* f, Rec* g, Rec* result, vk_mem* pool) {
    if (!fnSizesOk(f) || !sizesOk(g) || !result ||
        static_cast<void*>(result) == static_cast<void*>(f) ||
        static_cast<void*>(result) == static_cast<void*>(g)) {
        return 1;
    }
    const int p = f->degree;
    const int q = g->degree;
    if (p + q > VK_MAX_DEGREE) {
        return 1;
    }
    if (!clampedFactor(f->knots->data, f->knots->last, p) ||
        !clampedFactor(g->knots->data, g->knots->last, q)) {
        return 1;
    }
    if (p == 0 || q == 0) {
        return constantProduct(f, g, result, pool);
    }
    ScratchPool scratch;
    VK_ARRAY1D<double>* toF = AllocRealArr(g->knots->last, scratch);
    VK_ARRAY1D<double>* toG = AllocRealArr(f->knots->last, scratch);
    if (!toF || !toG || VK_NURB_MatchCvParamRange(f->knots, g->knots, p, q, toF, toG) != 0) {
        return 1;
    }
    VK_NURBFN* F = f;
    Rec* G = g;
    if (toF->last >= 0) {
        F = AllocFnStruct(scratch);
        if (!F || refine(f, toF, F, scratch) != 0) {
            return 1;
        }
    }
    if (toG->last >= 0) {
        G = newRecord(g, scratch);
        if (!G || refine(g, toG, G, scratch) != 0) {
            return 1;
        }
    }
    int spansF, spansG;
    VK_NURB_CountSpans(F->knots, p, &spansF);
    VK_NURB_CountSpans(G->knots, q, &spansG);
    if (spansF != spansG) {
        return 1;
    }
    const int ph = p + q;
    const int reserved = ph * spansF;
    rmatrix M;
    VK_Util_InitRMat(&M);
    if (VK_NURB_BezProductCoef(p, q, &M, scratch) != 0 ||
        setupRecord(result, reserved, ph, reserved + ph + 1, pool) != 0) {
        return 1;
    }
    Walk wf{F->knots->data, F->knots->last, p, p, p + 1, toF};
    Walk wg{G->knots->data, G->knots->last, q, q, q + 1, toG};
    int coefLast, knotLast;
    if (!productWalk(F, wf, lineOf(G), wg, &M, lineOf(result), result->knots->data, &coefLast,
                     &knotLast, scratch)) {
        return 1;
    }
    if (coefLast < reserved) {
        shrink(result, coefLast, knotLast, pool);
    }
    return 0;
}

// Sum or difference of two rational curves through their numerators and
// weight functions: (w2 N1 +- w1 N2) / (w1 w2).
short addSubRational(VK_CURVE* C1, VK_CURVE* C2, short kind, VK_CURVE* out, vk_mem* scratch) {
    VK_CURVE* N1 = AllocCvStruct(scratch);
    VK_CURVE* N2 = AllocCvStruct(scratch);
    VK_NURBFN* w1 = AllocFnStruct(scratch);
    VK_NURBFN* w2 = AllocFnStruct(scratch);
    VK_NURBFN* W = AllocFnStruct(scratch);
    VK_CURVE* A = AllocCvStruct(scratch);
    VK_CURVE* B = AllocCvStruct(scratch);
    if (!N1 || !N2 || !w1 || !w2 || !W || !A || !B || VK_Util_GetCvNum(C1, N1, w1, scratch) != 0 ||
        VK_Util_GetCvNum(C2, N2, w2, scratch) != 0 ||
        VK_NURB_ProductFnFn(w1, w2, W, scratch) != 0 ||
        VK_NURB_ProductCvFn(w2, N1, A, scratch) != 0 ||
        VK_NURB_ProductCvFn(w1, N2, B, scratch) != 0 || A->cpts->last != B->cpts->last ||
        A->knots->last != B->knots->last) {
        return 1;
    }
    const double sign = kind == 1 ? 1.0 : -1.0;
    for (int i = 0; i <= A->cpts->last; ++i) {
        A->cpts->data[i] = linComb2(1.0, A->cpts->data[i], sign, B->cpts->data[i]);
    }
    return VK_Util_CvFromNumWeights(A, W, out, scratch) == 0 ? 0 : 1;
}

// Plain curves: raised to one degree, refined to one knot vector, added
// control point by control point.
short addSubPlain(VK_CURVE* C1, VK_CURVE* C2, short kind, VK_CURVE* out, vk_mem* scratch) {
    VK_CURVE* A = AllocCvStruct(scratch);
    VK_CURVE* B = AllocCvStruct(scratch);
    if (!A || !B || VK_Util_CvCopy(C1, A, scratch) != 0 || VK_Util_CvCopy(C2, B, scratch) != 0) {
        return 1;
    }
    const int d = std::max(A->degree, B->degree);
    for (VK_CURVE* c : {A, B}) {
        if (c->degree < d && VK_NURB_ElevateDegNurbCv(c, d - c->degree, c, scratch, scratch) != 0) {
            return 1;
        }
    }
    VK_ARRAY1D<double>* toA = AllocRealArr(B->knots->last, scratch);
    VK_ARRAY1D<double>* toB = AllocRealArr(A->knots->last, scratch);
    if (!toA || !toB || VK_NURB_MergeKnots(A->knots, B->knots, d, toA, toB) != 0) {
        return 1;
    }
    if ((toA->last >= 0 && VK_NURB_RefineNurbCvWKnt(A, toA, A, scratch, scratch) != 0) ||
        (toB->last >= 0 && VK_NURB_RefineNurbCvWKnt(B, toB, B, scratch, scratch) != 0) ||
        A->cpts->last != B->cpts->last || A->knots->last != B->knots->last) {
        return 1;
    }
    const double sign = kind == 1 ? 1.0 : -1.0;
    for (int i = 0; i <= A->cpts->last; ++i) {
        A->cpts->data[i] = linComb2(1.0, A->cpts->data[i], sign, B->cpts->data[i]);
    }
    return VK_Util_CvCopy(A, out, scratch);
}

} // namespace

short VK_NURB_ProductFnFn(VK_NURBFN* f, VK_NURBFN* g, VK_NURBFN* result, vk_mem* pool) {
    return product(f, g, result, pool);
}

short VK_NURB_ProductCvFn(VK_NURBFN* f, VK_CURVE* C, VK_CURVE* result, vk_mem* pool) {
    return product(f, C, result, pool);
}

short VK_NURB_AddSubCv(VK_CURVE* C1, VK_CURVE* C2, short kind, VK_CURVE* result, vk_mem* pool) {
    if ((kind != 1 && kind != 2) || !curveSizesOk(C1) || !curveSizesOk(C2) || !result) {
        return 1;
    }
    const bool r1 = VK_Util_IsRationalCv(C1);
    const bool r2 = VK_Util_IsRationalCv(C2);
    ScratchPool scratch;
    VK_CURVE* sum = AllocCvStruct(scratch);
    if (!sum) {
        return 1;
    }
    if (!r1 && !r2) {
        if (addSubPlain(C1, C2, kind, sum, scratch) != 0) {
            return 1;
        }
        return VK_Util_CvCopy(sum, result, pool);
    }
    // The plain curve takes part with unit weights; they stay on failure.
    if (!r1) {
        VK_Util_SetCvWeightsOne(C1);
    }
    if (!r2) {
        VK_Util_SetCvWeightsOne(C2);
    }
    if (addSubRational(C1, C2, kind, sum, scratch) != 0) {
        return 1;
    }
    if (!r1) {
        VK_Util_ClearCvWeights(C1);
    }
    if (!r2) {
        VK_Util_ClearCvWeights(C2);
    }
    return VK_Util_CvCopy(sum, result, pool);
}
