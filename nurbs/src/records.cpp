#include "curvanta/records.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "curvanta/matrix.h"
#include "point_ops.h"
#include "pool_owner.h"

using namespace curvanta::detail;

namespace {

template <class T> void copyElems(T* dst, const T* src, int last) {
    if (last >= 0 && dst != src) {
        std::memmove(static_cast<void*>(dst), src, (static_cast<size_t>(last) + 1) * sizeof(T));
    }
}

// Makes sure a 1D array record holds at least newLast + 1 elements: a larger
// block from the pool replaces a smaller one, keeping the old elements. The
// fresh block is returned through *fresh and only committed by commitArray, so
// that two arrays can be grown together or not at all.
template <class T>
bool prepareArray(const VK_ARRAY1D<T>* rec, int newLast, T** fresh, vk_mem* pool,
                  T* (*alloc)(int, vk_mem*)) {
    *fresh = nullptr;
    if (newLast <= rec->last) {
        return true;
    }
    *fresh = alloc(newLast, poolOf(rec->data, pool));
    if (!*fresh) {
        return false;
    }
    copyElems(*fresh, rec->data, rec->last);
    return true;
}

template <class T>
void commitArray(VK_ARRAY1D<T>* rec, T* fresh, vk_mem* pool, short (*release)(T*, vk_mem*)) {
    if (fresh) {
        release(rec->data, pool);
        rec->data = fresh;
    }
}

// Setup shared by curves and scalar functions (same head layout).
template <class Rec, class T>
short setupCurveLike(Rec* cv, VK_ARRAY1D<T>* pts, int n, int p, int m, vk_mem* pool,
                     T* (*alloc)(int, vk_mem*), short (*release)(T*, vk_mem*)) {
    T* freshPts = nullptr;
    double* freshKnots = nullptr;
    if (!prepareArray(pts, n, &freshPts, pool, alloc)) {
        return 1;
    }
    if (!prepareArray(cv->knots, m, &freshKnots, pool, Alloc1DReal)) {
        release(freshPts, pool);
        return 1;
    }
    commitArray(pts, freshPts, pool, release);
    commitArray(cv->knots, freshKnots, pool, Free1DReal);
    VK_Util_SetCvSizes(cv, n, p, m);
    return 0;
}

bool isCurveEmpty(const void* pts, int degree, const void* knots) {
    return !pts || degree == -1 || !knots;
}

template <class T>
short renewArray(VK_ARRAY1D<T>* rec, T** fresh, vk_mem* pool, T* (*alloc)(int, vk_mem*)) {
    *fresh = alloc(rec->last, pool);
    if (!*fresh) {
        return 1;
    }
    copyElems(*fresh, rec->data, rec->last);
    return 0;
}

void forEachCPt(VK_CURVE* cv, void (*edit)(VK_CPOINT&)) {
    VK_CPOINT* pts = cv->cpts->data;
    for (int i = 0; i <= cv->cpts->last; ++i) {
        edit(pts[i]);
    }
}

} // namespace

short VK_Util_InitCv(VK_CURVE* cv) {
    cv->cpts = nullptr;
    cv->degree = -1;
    cv->knots = nullptr;
    cv->form = VK_FORM_GENERAL;
    return 0;
}

short VK_Util_InitNurbFn(VK_NURBFN* fn) {
    fn->coefs = nullptr;
    fn->degree = -1;
    fn->knots = nullptr;
    return 0;
}

short VK_Util_InitSf(VK_SURFACE* sf) {
    sf->net = nullptr;
    sf->degreeU = -1;
    sf->degreeV = -1;
    sf->knotsU = nullptr;
    sf->knotsV = nullptr;
    return 0;
}

short VK_Util_InitProjWork(VK_PROJWORK* work) {
    work->spanCount = -1;
    work->samplesPerSpan = -1;
    work->boxes = nullptr;
    work->spanStart = nullptr;
    work->centroids = nullptr;
    work->samples = nullptr;
    work->sampled = nullptr;
    return 0;
}

short VK_Util_SetCvFields(VK_CURVE* cv, VK_ARRAY1D<VK_CPOINT>* cpts, int degree,
                          VK_ARRAY1D<double>* knots) {
    cv->cpts = cpts;
    cv->degree = degree;
    cv->knots = knots;
    return 0;
}

short VK_Util_SetCvFields(VK_NURBFN* fn, VK_ARRAY1D<double>* coefs, int degree,
                          VK_ARRAY1D<double>* knots) {
    fn->coefs = coefs;
    fn->degree = degree;
    fn->knots = knots;
    return 0;
}

short VK_Util_SetSfFields(VK_SURFACE* sf, VK_ARRAY2D<VK_CPOINT>* net, int degreeU, int degreeV,
                          VK_ARRAY1D<double>* knotsU, VK_ARRAY1D<double>* knotsV) {
    sf->net = net;
    sf->degreeU = degreeU;
    sf->degreeV = degreeV;
    sf->knotsU = knotsU;
    sf->knotsV = knotsV;
    return 0;
}

short VK_Util_SetCvArrays(VK_CURVE* cv, VK_CPOINT* cpts, double* knots) {
    cv->cpts->data = cpts;
    cv->knots->data = knots;
    return 0;
}

short VK_Util_SetCvArrays(VK_NURBFN* fn, double* coefs, double* knots) {
    fn->coefs->data = coefs;
    fn->knots->data = knots;
    return 0;
}

short VK_Util_SetSfArrays(VK_SURFACE* sf, VK_CPOINT** rows, double* knotsU, double* knotsV) {
    sf->net->rows = rows;
    sf->knotsU->data = knotsU;
    sf->knotsV->data = knotsV;
    return 0;
}

short VK_Util_SetCvSizes(VK_CURVE* cv, int n, int p, int m) {
    cv->cpts->last = n;
    cv->degree = p;
    cv->knots->last = m;
    return 0;
}

short VK_Util_SetCvSizes(VK_NURBFN* fn, int n, int p, int m) {
    fn->coefs->last = n;
    fn->degree = p;
    fn->knots->last = m;
    return 0;
}

short VK_Util_SetSfSizes(VK_SURFACE* sf, int lastRow, int lastCol, int degreeU, int degreeV, int mU,
                         int mV) {
    sf->net->lastRow = lastRow;
    sf->net->lastCol = lastCol;
    sf->degreeU = degreeU;
    sf->degreeV = degreeV;
    sf->knotsU->last = mU;
    sf->knotsV->last = mV;
    return 0;
}

short VK_Util_SetInt(int* target, int value) {
    *target = value;
    return 0;
}

short VK_Util_GetCvFields(const VK_CURVE* cv, VK_ARRAY1D<VK_CPOINT>** cpts, int* degree,
                          VK_ARRAY1D<double>** knots) {
    *cpts = cv->cpts;
    *degree = cv->degree;
    *knots = cv->knots;
    return 0;
}

short VK_Util_GetCvFields(const VK_NURBFN* fn, VK_ARRAY1D<double>** coefs, int* degree,
                          VK_ARRAY1D<double>** knots) {
    *coefs = fn->coefs;
    *degree = fn->degree;
    *knots = fn->knots;
    return 0;
}

short VK_Util_GetCvCPts(const VK_CURVE* cv, int* n, VK_CPOINT** cpts) {
    *n = cv->cpts->last;
    *cpts = cv->cpts->data;
    return 0;
}

short VK_Util_GetCvCounts(const VK_CURVE* cv, int* n, int* m) {
    *n = cv->cpts->last;
    *m = cv->knots->last;
    return 0;
}

short VK_Util_GetCvCounts(const VK_NURBFN* fn, int* n, int* m) {
    *n = fn->coefs->last;
    *m = fn->knots->last;
    return 0;
}

short VK_Util_GetCvKnots(const VK_CURVE* cv, int* m, double** knots) {
    *m = cv->knots->last;
    *knots = cv->knots->data;
    return 0;
}

short VK_Util_GetCvKnots(const VK_NURBFN* fn, int* m, double** knots) {
    *m = fn->knots->last;
    *knots = fn->knots->data;
    return 0;
}

short VK_Util_GetCvAll(const VK_CURVE* cv, int* n, VK_CPOINT** cpts, int* p, int* m,
                       double** knots) {
    *n = cv->cpts->last;
    *cpts = cv->cpts->data;
    *p = cv->degree;
    *m = cv->knots->last;
    *knots = cv->knots->data;
    return 0;
}

short VK_Util_GetCvArrays(const VK_CURVE* cv, VK_CPOINT** cpts, double** knots) {
    *cpts = cv->cpts->data;
    *knots = cv->knots->data;
    return 0;
}

short VK_Util_GetCvDeg(const VK_CURVE* cv, int* p) {
    *p = cv->degree;
    return 0;
}

short VK_Util_GetCvDeg(const VK_NURBFN* fn, int* p) {
    *p = fn->degree;
    return 0;
}

short VK_Util_GetCvKnotRec(const VK_CURVE* cv, VK_ARRAY1D<double>** knots) {
    *knots = cv->knots;
    return 0;
}

short VK_Util_GetCvKnotRec(const VK_NURBFN* fn, VK_ARRAY1D<double>** knots) {
    *knots = fn->knots;
    return 0;
}

short VK_Util_GetFnArrays(const VK_NURBFN* fn, double** coefs, VK_ARRAY1D<double>** knotRec,
                          double** knots) {
    *coefs = fn->coefs->data;
    *knotRec = fn->knots;
    *knots = fn->knots->data;
    return 0;
}

short VK_Util_GetCvParamRange(const VK_CURVE* cv, double* first, double* last) {
    *first = cv->knots->data[0];
    *last = cv->knots->data[cv->knots->last];
    return 0;
}

short VK_Util_GetCvParamRange(const VK_NURBFN* fn, double* first, double* last) {
    *first = fn->knots->data[0];
    *last = fn->knots->data[fn->knots->last];
    return 0;
}

short VK_Util_GetSfAll(const VK_SURFACE* sf, int* lastRow, int* lastCol, VK_CPOINT*** rows,
                       int* degreeU, int* degreeV, int* mU, int* mV, double** knotsU,
                       double** knotsV) {
    VK_Util_GetSfNet(sf, lastRow, lastCol, rows);
    *degreeU = sf->degreeU;
    *degreeV = sf->degreeV;
    return VK_Util_GetSfKnots(sf, mU, mV, knotsU, knotsV);
}

short VK_Util_GetSfNet(const VK_SURFACE* sf, int* lastRow, int* lastCol, VK_CPOINT*** rows) {
    *lastRow = sf->net->lastRow;
    *lastCol = sf->net->lastCol;
    *rows = sf->net->rows;
    return 0;
}

short VK_Util_GetSfFields(const VK_SURFACE* sf, VK_ARRAY2D<VK_CPOINT>** net, int* degreeU,
                          int* degreeV, VK_ARRAY1D<double>** knotsU, VK_ARRAY1D<double>** knotsV) {
    *net = sf->net;
    *degreeU = sf->degreeU;
    *degreeV = sf->degreeV;
    *knotsU = sf->knotsU;
    *knotsV = sf->knotsV;
    return 0;
}

short VK_Util_GetSfCounts(const VK_SURFACE* sf, int* lastRow, int* lastCol, int* mU, int* mV) {
    *lastRow = sf->net->lastRow;
    *lastCol = sf->net->lastCol;
    *mU = sf->knotsU->last;
    *mV = sf->knotsV->last;
    return 0;
}

short VK_Util_GetSfDegs(const VK_SURFACE* sf, int* degreeU, int* degreeV) {
    *degreeU = sf->degreeU;
    *degreeV = sf->degreeV;
    return 0;
}

short VK_Util_GetSfKnotRecs(const VK_SURFACE* sf, VK_ARRAY1D<double>** knotsU,
                            VK_ARRAY1D<double>** knotsV) {
    *knotsU = sf->knotsU;
    *knotsV = sf->knotsV;
    return 0;
}

short VK_Util_GetSfKnots(const VK_SURFACE* sf, int* mU, int* mV, double** knotsU, double** knotsV) {
    *mU = sf->knotsU->last;
    *mV = sf->knotsV->last;
    *knotsU = sf->knotsU->data;
    *knotsV = sf->knotsV->data;
    return 0;
}

short VK_Util_GetSfData(const VK_SURFACE* sf, VK_CPOINT*** rows, double** knotsU, double** knotsV) {
    *rows = sf->net->rows;
    *knotsU = sf->knotsU->data;
    *knotsV = sf->knotsV->data;
    return 0;
}

short VK_Util_GetSfArrayRefs(const VK_SURFACE* sf, VK_CPOINT*** rows, int** mU, int** mV,
                             double** knotsU, double** knotsV) {
    *rows = sf->net->rows;
    *mU = &sf->knotsU->last;
    *mV = &sf->knotsV->last;
    *knotsU = sf->knotsU->data;
    *knotsV = sf->knotsV->data;
    return 0;
}

short VK_Util_GetSfParamRange(const VK_SURFACE* sf, double* u0, double* u1, double* v0,
                              double* v1) {
    *u0 = sf->knotsU->data[0];
    *u1 = sf->knotsU->data[sf->knotsU->last];
    *v0 = sf->knotsV->data[0];
    *v1 = sf->knotsV->data[sf->knotsV->last];
    return 0;
}

short VK_Util_AllocCvArrays(VK_CURVE* cv, int n, int p, int m, vk_mem* pool) {
    VK_ARRAY1D<VK_CPOINT>* cpts = AllocCPtArr(n, pool);
    VK_ARRAY1D<double>* knots = cpts ? AllocRealArr(m, pool) : nullptr;
    if (!knots) {
        if (cpts) {
            Free1DCPt(cpts->data, pool);
            FreeCPtRec(cpts, pool);
        }
        return 1;
    }
    return VK_Util_SetCvFields(cv, cpts, p, knots);
}

short VK_Util_AllocFnArrays(VK_NURBFN* fn, int n, int p, int m, vk_mem* pool) {
    VK_ARRAY1D<double>* coefs = AllocCoefArr(n, pool);
    VK_ARRAY1D<double>* knots = coefs ? AllocRealArr(m, pool) : nullptr;
    if (!knots) {
        if (coefs) {
            Free1DReal(coefs->data, pool);
            FreeCoefRec(coefs, pool);
        }
        return 1;
    }
    return VK_Util_SetCvFields(fn, coefs, p, knots);
}

short VK_Util_AllocSfArrays(VK_SURFACE* sf, int lastRow, int lastCol, int degreeU, int degreeV,
                            int mU, int mV, vk_mem* pool) {
    VK_ARRAY2D<VK_CPOINT>* net = Alloc2DCPtArr(lastRow, lastCol, pool);
    VK_ARRAY1D<double>* knotsU = net ? AllocRealArr(mU, pool) : nullptr;
    VK_ARRAY1D<double>* knotsV = knotsU ? AllocRealArr(mV, pool) : nullptr;
    if (!knotsV) {
        if (knotsU) {
            Free1DReal(knotsU->data, pool);
            FreeRealRec(knotsU, pool);
        }
        if (net) {
            Free2DCPt(net->rows, pool);
            FreeCPt2DRec(net, pool);
        }
        return 1;
    }
    return VK_Util_SetSfFields(sf, net, degreeU, degreeV, knotsU, knotsV);
}

short VK_Util_AttachFnArrays(VK_NURBFN* fn, double* coefs, int n, int p, double* knots, int m,
                             vk_mem* pool) {
    VK_ARRAY1D<double>* coefRec = AllocCoefRec(pool);
    VK_ARRAY1D<double>* knotRec = coefRec ? AllocRealRec(pool) : nullptr;
    if (!knotRec) {
        FreeCoefRec(coefRec, pool);
        return 1;
    }
    VK_Util_InitArr(coefRec, coefs, n);
    VK_Util_InitArr(knotRec, knots, m);
    return VK_Util_SetCvFields(fn, coefRec, p, knotRec);
}

short VK_Util_SetupCv(VK_CURVE* cv, int n, int p, int m, const char*, vk_mem* pool) {
    if (VK_Util_IsCvEmpty(cv)) {
        return VK_Util_AllocCvArrays(cv, n, p, m, pool);
    }
    return setupCurveLike(cv, cv->cpts, n, p, m, pool, Alloc1DCPt, Free1DCPt);
}

short VK_Util_SetupNurbFn(VK_NURBFN* fn, int n, int p, int m, const char*, vk_mem* pool) {
    if (isCurveEmpty(fn->coefs, fn->degree, fn->knots)) {
        return VK_Util_AllocFnArrays(fn, n, p, m, pool);
    }
    return setupCurveLike(fn, fn->coefs, n, p, m, pool, Alloc1DReal, Free1DReal);
}

short VK_Util_SetupSf(VK_SURFACE* sf, int lastRow, int lastCol, int degreeU, int degreeV, int mU,
                      int mV, const char*, vk_mem* pool) {
    if (VK_Util_IsSfEmpty(sf)) {
        return VK_Util_AllocSfArrays(sf, lastRow, lastCol, degreeU, degreeV, mU, mV, pool);
    }
    VK_ARRAY2D<VK_CPOINT>* net = sf->net;
    VK_CPOINT** freshNet = nullptr;
    if (lastRow > net->lastRow || lastCol > net->lastCol) {
        freshNet = Alloc2DCPt(lastRow, lastCol, poolOf(net->rows, pool));
        if (!freshNet) {
            return 1;
        }
        const int rows = std::min(lastRow, net->lastRow);
        const int cols = std::min(lastCol, net->lastCol);
        for (int i = 0; i <= rows; ++i) {
            copyElems(freshNet[i], net->rows[i], cols);
        }
    }
    double* freshU = nullptr;
    double* freshV = nullptr;
    if (!prepareArray(sf->knotsU, mU, &freshU, pool, Alloc1DReal) ||
        !prepareArray(sf->knotsV, mV, &freshV, pool, Alloc1DReal)) {
        Free1DReal(freshU, pool);
        Free2DCPt(freshNet, pool);
        return 1;
    }
    if (freshNet) {
        Free2DCPt(net->rows, pool);
        net->rows = freshNet;
    }
    commitArray(sf->knotsU, freshU, pool, Free1DReal);
    commitArray(sf->knotsV, freshV, pool, Free1DReal);
    return VK_Util_SetSfSizes(sf, lastRow, lastCol, degreeU, degreeV, mU, mV);
}

short VK_Util_RenewCvArrays(VK_CURVE* cv, vk_mem* pool) {
    VK_CPOINT* pts;
    double* knots;
    if (renewArray(cv->cpts, &pts, pool, Alloc1DCPt) != 0) {
        return 1;
    }
    if (renewArray(cv->knots, &knots, pool, Alloc1DReal) != 0) {
        Free1DCPt(pts, pool);
        return 1;
    }
    commitArray(cv->cpts, pts, pool, Free1DCPt);
    commitArray(cv->knots, knots, pool, Free1DReal);
    return 0;
}

short VK_Util_RenewFnArrays(VK_NURBFN* fn, vk_mem* pool) {
    double* coefs;
    double* knots;
    if (renewArray(fn->coefs, &coefs, pool, Alloc1DReal) != 0) {
        return 1;
    }
    if (renewArray(fn->knots, &knots, pool, Alloc1DReal) != 0) {
        Free1DReal(coefs, pool);
        return 1;
    }
    commitArray(fn->coefs, coefs, pool, Free1DReal);
    commitArray(fn->knots, knots, pool, Free1DReal);
    return 0;
}

short VK_Util_RenewSfArrays(VK_SURFACE* sf, vk_mem* pool) {
    VK_ARRAY2D<VK_CPOINT>* net = sf->net;
    VK_CPOINT** rows = Alloc2DCPt(net->lastRow, net->lastCol, pool);
    if (!rows) {
        return 1;
    }
    double* knotsU;
    double* knotsV;
    if (renewArray(sf->knotsU, &knotsU, pool, Alloc1DReal) != 0) {
        Free2DCPt(rows, pool);
        return 1;
    }
    if (renewArray(sf->knotsV, &knotsV, pool, Alloc1DReal) != 0) {
        Free1DReal(knotsU, pool);
        Free2DCPt(rows, pool);
        return 1;
    }
    for (int i = 0; i <= net->lastRow; ++i) {
        copyElems(rows[i], net->rows[i], net->lastCol);
    }
    Free2DCPt(net->rows, pool);
    net->rows = rows;
    commitArray(sf->knotsU, knotsU, pool, Free1DReal);
    commitArray(sf->knotsV, knotsV, pool, Free1DReal);
    return 0;
}

short VK_Util_CvCopy(const VK_CURVE* src, VK_CURVE* dst, vk_mem* pool) {
    if (src == dst) {
        return 0;
    }
    const int n = src->cpts->last;
    const int m = src->knots->last;
    if (VK_Util_SetupCv(dst, n, src->degree, m, pool) != 0) {
        return 1;
    }
    copyElems(dst->cpts->data, src->cpts->data, n);
    copyElems(dst->knots->data, src->knots->data, m);
    return 0;
}

short VK_UTIL_CopySf(const VK_SURFACE* src, VK_SURFACE* dst, vk_mem* pool) {
    if (src == dst) {
        return 0;
    }
    const VK_ARRAY2D<VK_CPOINT>* net = src->net;
    if (VK_Util_SetupSf(dst, net->lastRow, net->lastCol, src->degreeU, src->degreeV,
                        src->knotsU->last, src->knotsV->last, pool) != 0) {
        return 1;
    }
    for (int i = 0; i <= net->lastRow; ++i) {
        copyElems(dst->net->rows[i], net->rows[i], net->lastCol);
    }
    copyElems(dst->knotsU->data, src->knotsU->data, src->knotsU->last);
    copyElems(dst->knotsV->data, src->knotsV->data, src->knotsV->last);
    return 0;
}

short VK_Util_FreeCvArrays(VK_CURVE* cv, vk_mem* pool) {
    if (cv->cpts) {
        Free1DCPt(cv->cpts->data, pool);
        FreeCPtRec(cv->cpts, pool);
        cv->cpts = nullptr;
    }
    if (cv->knots) {
        Free1DReal(cv->knots->data, pool);
        FreeRealRec(cv->knots, pool);
        cv->knots = nullptr;
    }
    return 0;
}

short VK_Util_FreeFnArrays(VK_NURBFN* fn, vk_mem* pool) {
    if (fn->coefs) {
        Free1DReal(fn->coefs->data, pool);
        FreeCoefRec(fn->coefs, pool);
        fn->coefs = nullptr;
    }
    if (fn->knots) {
        Free1DReal(fn->knots->data, pool);
        FreeRealRec(fn->knots, pool);
        fn->knots = nullptr;
    }
    return 0;
}

short VK_Util_FreeSfArrays(VK_SURFACE* sf, vk_mem* pool) {
    if (sf->net) {
        Free2DCPt(sf->net->rows, pool);
        FreeCPt2DRec(sf->net, pool);
        sf->net = nullptr;
    }
    for (VK_ARRAY1D<double>** knots : {&sf->knotsU, &sf->knotsV}) {
        if (*knots) {
            Free1DReal((*knots)->data, pool);
            FreeRealRec(*knots, pool);
            *knots = nullptr;
        }
    }
    return 0;
}

short VK_Util_CvCPtSubArray(const VK_CURVE* cv, int a, int b, VK_ARRAY1D<VK_POINT>* target,
                            vk_mem* pool) {
    if (a < 0 || a > b || b > cv->cpts->last) {
        return 1;
    }
    VK_POINT* pts = Alloc1DPt(b - a, pool);
    if (!pts) {
        return 1;
    }
    for (int i = a; i <= b; ++i) {
        pts[i - a] = toPoint(cv->cpts->data[i]);
    }
    return VK_Util_InitArr(target, pts, b - a);
}

short VK_Util_SfCPtSubGrid(const VK_SURFACE* sf, int r0, int r1, int c0, int c1,
                           VK_ARRAY2D<VK_POINT>* target, vk_mem* pool) {
    const VK_ARRAY2D<VK_CPOINT>* net = sf->net;
    if (r0 < 0 || r0 > r1 || r1 > net->lastRow || c0 < 0 || c0 > c1 || c1 > net->lastCol) {
        return 1;
    }
    VK_POINT** grid = Alloc2DPt(r1 - r0, c1 - c0, pool);
    if (!grid) {
        return 1;
    }
    for (int i = r0; i <= r1; ++i) {
        for (int j = c0; j <= c1; ++j) {
            grid[i - r0][j - c0] = toPoint(net->rows[i][j]);
        }
    }
    return VK_Util_InitArr2D(target, grid, r1 - r0, c1 - c0);
}

short VK_Util_IsCvEmpty(const VK_CURVE* cv) {
    return isCurveEmpty(cv->cpts, cv->degree, cv->knots) ? 1 : 0;
}

short VK_Util_IsSfEmpty(const VK_SURFACE* sf) {
    return !sf->net || sf->degreeU == -1 || sf->degreeV == -1 || !sf->knotsU || !sf->knotsV;
}

short VK_Util_IsRationalCv(const VK_CURVE* cv) {
    return hasW(cv->cpts->data[0].w) ? 1 : 0;
}

short VK_Util_IsCv3D(const VK_CURVE* cv) {
    return hasZ(cv->cpts->data[0].z) ? 1 : 0;
}

short VK_Util_IsRationalSf(const VK_SURFACE* sf) {
    return hasW(sf->net->rows[0][0].w) ? 1 : 0;
}

short VK_Util_ClearCvWeights(VK_CURVE* cv) {
    forEachCPt(cv, [](VK_CPOINT& P) { P.w = VK_NO_WEIGHT; });
    return 0;
}

short VK_Util_SetCvWeightsOne(VK_CURVE* cv) {
    forEachCPt(cv, [](VK_CPOINT& P) { P.w = 1.0; });
    return 0;
}

short VK_Util_ZeroCvZ(VK_CURVE* cv) {
    forEachCPt(cv, [](VK_CPOINT& P) { P.z = 0.0; });
    return 0;
}

short VK_Util_SetSfWeightsOne(VK_SURFACE* sf) {
    const VK_ARRAY2D<VK_CPOINT>* net = sf->net;
    for (int i = 0; i <= net->lastRow; ++i) {
        for (int j = 0; j <= net->lastCol; ++j) {
            net->rows[i][j].w = 1.0;
        }
    }
    return 0;
}

short VK_Util_UnifyCvKinds(VK_CURVE** curves, int last) {
    bool rational = false;
    bool spatial = false;
    for (int i = 0; i <= last; ++i) {
        rational = rational || VK_Util_IsRationalCv(curves[i]);
    }
    for (int i = 0; rational && i <= last; ++i) {
        if (!VK_Util_IsRationalCv(curves[i])) {
            VK_Util_SetCvWeightsOne(curves[i]);
        }
    }
    for (int i = 0; i <= last; ++i) {
        spatial = spatial || VK_Util_IsCv3D(curves[i]);
    }
    for (int i = 0; spatial && i <= last; ++i) {
        if (!VK_Util_IsCv3D(curves[i])) {
            VK_Util_ZeroCvZ(curves[i]);
        }
    }
    return 0;
}

short VK_Util_UnifySfRational(VK_SURFACE** surfaces, int last) {
    bool rational = false;
    for (int i = 0; i <= last; ++i) {
        rational = rational || VK_Util_IsRationalSf(surfaces[i]);
    }
    for (int i = 0; rational && i <= last; ++i) {
        if (!VK_Util_IsRationalSf(surfaces[i])) {
            VK_Util_SetSfWeightsOne(surfaces[i]);
        }
    }
    return 0;
}

short VK_Util_ReparamKnots(VK_ARRAY1D<double>* knots, int p, double start, double end) {
    double* U = knots->data;
    const int m = knots->last;
    const double a = U[0];
    const double b = U[m];
    if (a == start && b == end) {
        return 0;
    }
    if (VK_Util_CheckOverflow(end - start, b - a, 4)) {
        return 1;
    }
    const double scale = (end - start) / (b - a);
    for (int i = p + 1; i <= m - p - 1; ++i) {
        U[i] = scale * (U[i] - a) + start;
    }
    for (int i = 0; i <= p && i <= m; ++i) {
        U[i] = start;
        U[m - i] = end;
    }
    return 0;
}

short VK_Util_ReparamCvKnots(VK_CURVE* cv, VK_REAL2 range) {
    return VK_Util_ReparamKnots(cv->knots, cv->degree, range.a, range.b);
}

short VK_Util_ReparamSfKnots(VK_SURFACE* sf, VK_REAL4 rect, short direction) {
    short status = 0;
    if (direction == 1 || direction == 3) {
        status |= VK_Util_ReparamKnots(sf->knotsU, sf->degreeU, rect.u0, rect.u1);
    }
    if (direction == 2 || direction == 3) {
        status |= VK_Util_ReparamKnots(sf->knotsV, sf->degreeV, rect.v0, rect.v1);
    }
    return status;
}

short VK_Util_ClampToSfRange(const VK_SURFACE* sf, double* u, double* v) {
    const double* U = sf->knotsU->data;
    const double* V = sf->knotsV->data;
    *u = std::clamp(*u, U[0], U[sf->knotsU->last]);
    *v = std::clamp(*v, V[0], V[sf->knotsV->last]);
    return 0;
}

short VK_Util_SwapSfUV(VK_SURFACE* sf, vk_mem* pool) {
    VK_ARRAY2D<VK_CPOINT>* net = sf->net;
    VK_CPOINT** rows = Alloc2DCPt(net->lastCol, net->lastRow, pool);
    if (!rows) {
        return 1;
    }
    for (int i = 0; i <= net->lastRow; ++i) {
        for (int j = 0; j <= net->lastCol; ++j) {
            rows[j][i] = net->rows[i][j];
        }
    }
    Free2DCPt(net->rows, pool);
    net->rows = rows;
    std::swap(net->lastRow, net->lastCol);
    std::swap(sf->degreeU, sf->degreeV);
    std::swap(sf->knotsU, sf->knotsV);
    return 0;
}

short VK_Util_GetCvNum(const VK_CURVE* cv, VK_CURVE* num, VK_NURBFN* weights, vk_mem* pool) {
    const int n = cv->cpts->last;
    const int p = cv->degree;
    const int m = cv->knots->last;
    const bool rational = VK_Util_IsRationalCv(cv);
    if (VK_Util_SetupCv(num, n, p, m, pool) != 0) {
        return 1;
    }
    if (rational && VK_Util_SetupNurbFn(weights, n, p, m, pool) != 0) {
        return 1;
    }
    for (int i = 0; i <= n; ++i) {
        const VK_CPOINT P = cv->cpts->data[i];
        num->cpts->data[i] = {P.x, P.y, P.z, VK_NO_WEIGHT};
        if (rational) {
            weights->coefs->data[i] = P.w;
        }
    }
    copyElems(num->knots->data, cv->knots->data, m);
    if (rational) {
        copyElems(weights->knots->data, cv->knots->data, m);
    }
    return 0;
}

short VK_Util_CvFromNumWeights(const VK_CURVE* num, const VK_NURBFN* weights, VK_CURVE* target,
                               vk_mem* pool) {
    const int n = num->cpts->last;
    const int p = num->degree;
    const int m = num->knots->last;
    if (weights &&
        (weights->coefs->last != n || weights->knots->last != m || weights->degree != p)) {
        return 14;
    }
    if (VK_Util_SetupCv(target, n, p, m, pool) != 0) {
        return 1;
    }
    for (int i = 0; i <= n; ++i) {
        const VK_CPOINT P = num->cpts->data[i];
        target->cpts->data[i] = {P.x, P.y, P.z, weights ? weights->coefs->data[i] : VK_NO_WEIGHT};
    }
    copyElems(target->knots->data, num->knots->data, m);
    return 0;
}
