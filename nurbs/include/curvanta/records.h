#pragma once
// Creating, sizing, copying, renewing, freeing and querying the NURBS records.
//
// Routines return a 16-bit status, 0 success and 1 failure, unless a result is
// named. A pool argument is a vk_mem pool or null for plain heap blocks. A
// pool block always goes back through the pool that holds it, and an array
// that grows comes from that pool too, whichever pool is passed. Accessors do
// not check their arguments.
#include "curvanta/memory.h"

// Initialisers: empty records. VK_Util_InitCv sets form 0 and leaves the form
// points alone.
CURVANTA_EXPORT short VK_Util_InitCv(VK_CURVE* cv);
CURVANTA_EXPORT short VK_Util_InitNurbFn(VK_NURBFN* fn);
CURVANTA_EXPORT short VK_Util_InitSf(VK_SURFACE* sf);
CURVANTA_EXPORT short VK_Util_InitProjWork(VK_PROJWORK* work);

template <class T> short VK_Util_InitArr(VK_ARRAY1D<T>* arr, T* data, int last) {
    arr->last = last;
    arr->data = data;
    return 0;
}

inline short VK_Util_InitPtArr(VK_ARRAY1D<VK_POINT>* arr, int last, VK_POINT* data) {
    return VK_Util_InitArr(arr, data, last);
}

template <class T> short VK_Util_InitArr2D(VK_ARRAY2D<T>* arr, T** rows, int lastRow, int lastCol) {
    arr->lastRow = lastRow;
    arr->lastCol = lastCol;
    arr->rows = rows;
    return 0;
}

template <class T> short VK_Util_GetArr(const VK_ARRAY1D<T>* arr, int* last, T** data) {
    *last = arr->last;
    *data = arr->data;
    return 0;
}

// Field setters.
CURVANTA_EXPORT short VK_Util_SetCvFields(VK_CURVE* cv, VK_ARRAY1D<VK_CPOINT>* cpts, int degree,
                                          VK_ARRAY1D<double>* knots);
CURVANTA_EXPORT short VK_Util_SetCvFields(VK_NURBFN* fn, VK_ARRAY1D<double>* coefs, int degree,
                                          VK_ARRAY1D<double>* knots);
CURVANTA_EXPORT short VK_Util_SetSfFields(VK_SURFACE* sf, VK_ARRAY2D<VK_CPOINT>* net, int degreeU,
                                          int degreeV, VK_ARRAY1D<double>* knotsU,
                                          VK_ARRAY1D<double>* knotsV);
CURVANTA_EXPORT short VK_Util_SetCvArrays(VK_CURVE* cv, VK_CPOINT* cpts, double* knots);
CURVANTA_EXPORT short VK_Util_SetCvArrays(VK_NURBFN* fn, double* coefs, double* knots);
CURVANTA_EXPORT short VK_Util_SetSfArrays(VK_SURFACE* sf, VK_CPOINT** rows, double* knotsU,
                                          double* knotsV);
CURVANTA_EXPORT short VK_Util_SetCvSizes(VK_CURVE* cv, int n, int p, int m);
CURVANTA_EXPORT short VK_Util_SetCvSizes(VK_NURBFN* fn, int n, int p, int m);
CURVANTA_EXPORT short VK_Util_SetSfSizes(VK_SURFACE* sf, int lastRow, int lastCol, int degreeU,
                                         int degreeV, int mU, int mV);
CURVANTA_EXPORT short VK_Util_SetInt(int* target, int value);

// Accessors. The curve forms also serve scalar functions where it makes sense.
CURVANTA_EXPORT short VK_Util_GetCvFields(const VK_CURVE* cv, VK_ARRAY1D<VK_CPOINT>** cpts,
                                          int* degree, VK_ARRAY1D<double>** knots);
CURVANTA_EXPORT short VK_Util_GetCvFields(const VK_NURBFN* fn, VK_ARRAY1D<double>** coefs,
                                          int* degree, VK_ARRAY1D<double>** knots);
CURVANTA_EXPORT short VK_Util_GetCvCPts(const VK_CURVE* cv, int* n, VK_CPOINT** cpts);
CURVANTA_EXPORT short VK_Util_GetCvCounts(const VK_CURVE* cv, int* n, int* m);
CURVANTA_EXPORT short VK_Util_GetCvCounts(const VK_NURBFN* fn, int* n, int* m);
CURVANTA_EXPORT short VK_Util_GetCvKnots(const VK_CURVE* cv, int* m, double** knots);
CURVANTA_EXPORT short VK_Util_GetCvKnots(const VK_NURBFN* fn, int* m, double** knots);
CURVANTA_EXPORT short VK_Util_GetCvAll(const VK_CURVE* cv, int* n, VK_CPOINT** cpts, int* p, int* m,
                                       double** knots);
CURVANTA_EXPORT short VK_Util_GetCvArrays(const VK_CURVE* cv, VK_CPOINT** cpts, double** knots);
CURVANTA_EXPORT short VK_Util_GetCvDeg(const VK_CURVE* cv, int* p);
CURVANTA_EXPORT short VK_Util_GetCvDeg(const VK_NURBFN* fn, int* p);
CURVANTA_EXPORT short VK_Util_GetCvKnotRec(const VK_CURVE* cv, VK_ARRAY1D<double>** knots);
CURVANTA_EXPORT short VK_Util_GetCvKnotRec(const VK_NURBFN* fn, VK_ARRAY1D<double>** knots);
CURVANTA_EXPORT short VK_Util_GetFnArrays(const VK_NURBFN* fn, double** coefs,
                                          VK_ARRAY1D<double>** knotRec, double** knots);
CURVANTA_EXPORT short VK_Util_GetCvParamRange(const VK_CURVE* cv, double* first, double* last);
CURVANTA_EXPORT short VK_Util_GetCvParamRange(const VK_NURBFN* fn, double* first, double* last);
CURVANTA_EXPORT short VK_Util_GetSfAll(const VK_SURFACE* sf, int* lastRow, int* lastCol,
                                       VK_CPOINT*** rows, int* degreeU, int* degreeV, int* mU,
                                       int* mV, double** knotsU, double** knotsV);
CURVANTA_EXPORT short VK_Util_GetSfNet(const VK_SURFACE* sf, int* lastRow, int* lastCol,
                                       VK_CPOINT*** rows);
CURVANTA_EXPORT short VK_Util_GetSfFields(const VK_SURFACE* sf, VK_ARRAY2D<VK_CPOINT>** net,
                                          int* degreeU, int* degreeV, VK_ARRAY1D<double>** knotsU,
                                          VK_ARRAY1D<double>** knotsV);
CURVANTA_EXPORT short VK_Util_GetSfCounts(const VK_SURFACE* sf, int* lastRow, int* lastCol, int* mU,
                                          int* mV);
CURVANTA_EXPORT short VK_Util_GetSfDegs(const VK_SURFACE* sf, int* degreeU, int* degreeV);
CURVANTA_EXPORT short VK_Util_GetSfKnotRecs(const VK_SURFACE* sf, VK_ARRAY1D<double>** knotsU,
                                            VK_ARRAY1D<double>** knotsV);
CURVANTA_EXPORT short VK_Util_GetSfKnots(const VK_SURFACE* sf, int* mU, int* mV, double** knotsU,
                                         double** knotsV);
CURVANTA_EXPORT short VK_Util_GetSfData(const VK_SURFACE* sf, VK_CPOINT*** rows, double** knotsU,
                                        double** knotsV);
CURVANTA_EXPORT short VK_Util_GetSfArrayRefs(const VK_SURFACE* sf, VK_CPOINT*** rows, int** mU,
                                             int** mV, double** knotsU, double** knotsV);
CURVANTA_EXPORT short VK_Util_GetSfParamRange(const VK_SURFACE* sf, double* u0, double* u1,
                                              double* v0, double* v1);

// Array allocation: fresh array records attached to the record with the given
// sizes; 1 (nothing attached) when an allocation fails.
CURVANTA_EXPORT short VK_Util_AllocCvArrays(VK_CURVE* cv, int n, int p, int m, vk_mem* pool);
CURVANTA_EXPORT short VK_Util_AllocFnArrays(VK_NURBFN* fn, int n, int p, int m, vk_mem* pool);
CURVANTA_EXPORT short VK_Util_AllocSfArrays(VK_SURFACE* sf, int lastRow, int lastCol, int degreeU,
                                            int degreeV, int mU, int mV, vk_mem* pool);
// New array records pointing at the given data (not copied).
CURVANTA_EXPORT short VK_Util_AttachFnArrays(VK_NURBFN* fn, double* coefs, int n, int p,
                                             double* knots, int m, vk_mem* pool);

// Setup: an empty record gets arrays; a record with arrays gets the new sizes,
// and an array too small for them is replaced by a larger one from the pool
// (its old elements copied, the old block released to the pool). The name of
// the calling routine is accepted and ignored.
CURVANTA_EXPORT short VK_Util_SetupCv(VK_CURVE* cv, int n, int p, int m, const char* name,
                                      vk_mem* pool);
CURVANTA_EXPORT short VK_Util_SetupNurbFn(VK_NURBFN* fn, int n, int p, int m, const char* name,
                                          vk_mem* pool);
CURVANTA_EXPORT short VK_Util_SetupSf(VK_SURFACE* sf, int lastRow, int lastCol, int degreeU,
                                      int degreeV, int mU, int mV, const char* name, vk_mem* pool);
inline short VK_Util_SetupCv(VK_CURVE* cv, int n, int p, int m, vk_mem* pool) {
    return VK_Util_SetupCv(cv, n, p, m, nullptr, pool);
}
inline short VK_Util_SetupNurbFn(VK_NURBFN* fn, int n, int p, int m, vk_mem* pool) {
    return VK_Util_SetupNurbFn(fn, n, p, m, nullptr, pool);
}
inline short VK_Util_SetupSf(VK_SURFACE* sf, int lastRow, int lastCol, int degreeU, int degreeV,
                             int mU, int mV, vk_mem* pool) {
    return VK_Util_SetupSf(sf, lastRow, lastCol, degreeU, degreeV, mU, mV, nullptr, pool);
}

// Renewal: the data copied into fresh blocks of the pool, the old blocks
// released to it.
CURVANTA_EXPORT short VK_Util_RenewCvArrays(VK_CURVE* cv, vk_mem* pool);
CURVANTA_EXPORT short VK_Util_RenewFnArrays(VK_NURBFN* fn, vk_mem* pool);
CURVANTA_EXPORT short VK_Util_RenewSfArrays(VK_SURFACE* sf, vk_mem* pool);

// Copies (form code and form points are not copied). The target may be empty
// or have arrays of its own.
CURVANTA_EXPORT short VK_Util_CvCopy(const VK_CURVE* src, VK_CURVE* dst, vk_mem* pool);
CURVANTA_EXPORT short VK_UTIL_CopySf(const VK_SURFACE* src, VK_SURFACE* dst, vk_mem* pool);

// Release of the arrays and array records (not the record itself); the record
// is left empty.
CURVANTA_EXPORT short VK_Util_FreeCvArrays(VK_CURVE* cv, vk_mem* pool);
CURVANTA_EXPORT short VK_Util_FreeFnArrays(VK_NURBFN* fn, vk_mem* pool);
CURVANTA_EXPORT short VK_Util_FreeSfArrays(VK_SURFACE* sf, vk_mem* pool);

// Cartesian copies of control points a..b, and of rows r0..r1 by columns
// c0..c1 of a net; 1 on a bad range or a failed allocation.
CURVANTA_EXPORT short VK_Util_CvCPtSubArray(const VK_CURVE* cv, int a, int b,
                                            VK_ARRAY1D<VK_POINT>* target, vk_mem* pool);
CURVANTA_EXPORT short VK_Util_SfCPtSubGrid(const VK_SURFACE* sf, int r0, int r1, int c0, int c1,
                                           VK_ARRAY2D<VK_POINT>* target, vk_mem* pool);

// Queries: 1 yes, 0 no. Only the first control point decides rational and 3D.
CURVANTA_EXPORT short VK_Util_IsCvEmpty(const VK_CURVE* cv);
CURVANTA_EXPORT short VK_Util_IsSfEmpty(const VK_SURFACE* sf);
CURVANTA_EXPORT short VK_Util_IsRationalCv(const VK_CURVE* cv);
CURVANTA_EXPORT short VK_Util_IsCv3D(const VK_CURVE* cv);
CURVANTA_EXPORT short VK_Util_IsRationalSf(const VK_SURFACE* sf);

// Edits in place.
CURVANTA_EXPORT short VK_Util_ClearCvWeights(VK_CURVE* cv);
CURVANTA_EXPORT short VK_Util_SetCvWeightsOne(VK_CURVE* cv);
CURVANTA_EXPORT short VK_Util_ZeroCvZ(VK_CURVE* cv);
CURVANTA_EXPORT short VK_Util_SetSfWeightsOne(VK_SURFACE* sf);
CURVANTA_EXPORT short VK_Util_UnifyCvKinds(VK_CURVE** curves, int last);
CURVANTA_EXPORT short VK_Util_UnifySfRational(VK_SURFACE** surfaces, int last);

// Linear maps of knot vectors onto a new range: the first p + 1 knots become
// the start, the last p + 1 the end exactly. Nothing changes when the range is
// already the vector's; 1 (nothing changed) when the vector's own range is
// empty and cannot be mapped.
CURVANTA_EXPORT short VK_Util_ReparamKnots(VK_ARRAY1D<double>* knots, int p, double start,
                                           double end);
CURVANTA_EXPORT short VK_Util_ReparamCvKnots(VK_CURVE* cv, VK_REAL2 range);
// direction 1 u, 2 v, 3 both.
CURVANTA_EXPORT short VK_Util_ReparamSfKnots(VK_SURFACE* sf, VK_REAL4 rect, short direction);
CURVANTA_EXPORT short VK_Util_ClampToSfRange(const VK_SURFACE* sf, double* u, double* v);
// Transposes the net in place: u and v exchange their roles.
CURVANTA_EXPORT short VK_Util_SwapSfUV(VK_SURFACE* sf, vk_mem* pool);

// Numerator curve (homogeneous coordinates as plain points) and weight
// function of a curve; the weight function is untouched for a plain curve.
CURVANTA_EXPORT short VK_Util_GetCvNum(const VK_CURVE* cv, VK_CURVE* num, VK_NURBFN* weights,
                                       vk_mem* pool);
// The curve num / weights (weights may be null); 14, with the target
// untouched, when the sizes or degrees of the two differ.
CURVANTA_EXPORT short VK_Util_CvFromNumWeights(const VK_CURVE* num, const VK_NURBFN* weights,
                                               VK_CURVE* target, vk_mem* pool);
