#pragma once
// B-spline basis functions and knot-vector operations.
//
// A knot vector U[0..m] of degree p is expected clamped; the active range is
// [U[p], U[m-p]]. The side flag chooses the span at a parameter on a knot: 1
// the span that begins there, 2 the span that ends there (callers pass 2 only
// at the last knot); any other value fails. A parameter outside the active
// range is brought to its nearest end. Degrees are at most 28. Routines return
// 0, or 1 on failure.
#include "curvanta/memory.h"

// Span index s with U[s] <= u < U[s+1] (side 1) or U[s] < u <= U[s+1] (side 2).
CURVANTA_EXPORT short VK_NURB_FindSpan(const VK_ARRAY1D<double>* knots, int p, double u, short side,
                                       int* span);
// The span and the multiplicity of u as a knot.
CURVANTA_EXPORT short VK_NURB_FindSpanMult(const VK_ARRAY1D<double>* knots, int p, double u,
                                           short side, int* span, int* mult);
// The p + 1 non-zero basis functions at u; N[k] belongs to control point
// span - p + k. 1 when u lies outside [U[0], U[m]].
CURVANTA_EXPORT short VK_NURB_BasisFuns(const VK_ARRAY1D<double>* knots, int p, double u,
                                        short side, double* N, int* span);
// Rows ders[0..nd] of p + 1 values: the k-th derivatives of the non-zero basis
// functions (rows above p are zero).
CURVANTA_EXPORT short VK_NURB_DersBasisFuns(const VK_ARRAY1D<double>* knots, int p, double u,
                                            short side, int nd, double** ders, int* span);
// Basis function i at u; 1 when i lies outside 0..m-p-1.
CURVANTA_EXPORT short VK_NURB_OneBasisFun(const VK_ARRAY1D<double>* knots, int i, int p, double u,
                                          short side, double* value);
// Basis function i and its derivatives ders[0..nd] at u.
CURVANTA_EXPORT short VK_NURB_DersOneBasisFun(const VK_ARRAY1D<double>* knots, int i, int p,
                                              double u, short side, int nd, double* ders);
// Largest value of basis function i and where it is taken (Newton on the
// derivative, stopping when |N'| < tol).
CURVANTA_EXPORT short VK_NURB_BasisFunMax(const VK_ARRAY1D<double>* knots, int i, int p, double tol,
                                          double* maxValue, double* maxParam);
// Smallest and largest value of basis function i on each of the p + 1 spans
// of its support.
CURVANTA_EXPORT short VK_NURB_BasisFunBounds(const VK_ARRAY1D<double>* knots, int i, int p,
                                             double tol, double* mins, double* maxs,
                                             double* maxParam);
// Number of non-empty spans in the active range.
CURVANTA_EXPORT short VK_NURB_CountSpans(const VK_ARRAY1D<double>* knots, int p, int* count);
// k times: halves the first widest span among U[s..m-s]. The array must have
// room for k more knots; a pass that finds no span of positive width stops.
CURVANTA_EXPORT short VK_NURB_SplitWidestSpans(VK_ARRAY1D<double>* knots, int s, int k);
// Lists every interior knot value t times in out (caller-sized); 1, with out
// unchanged, when a multiplicity would exceed p.
CURVANTA_EXPORT short VK_NURB_RepeatInteriorKnots(const VK_ARRAY1D<double>* knots, int p, int t,
                                                  VK_ARRAY1D<double>* out);
// The knots each of A and B lacks of the other (caller-sized lists). A vector
// whose range differs is first mapped onto the wider range in place.
CURVANTA_EXPORT short VK_NURB_MergeKnots(VK_ARRAY1D<double>* A, VK_ARRAY1D<double>* B, int p,
                                         VK_ARRAY1D<double>* addToA, VK_ARRAY1D<double>* addToB);
// For each of the vectors K[0..c], the knots it lacks of their union; the c + 1
// lists come from the caller's pool.
CURVANTA_EXPORT short VK_NURB_UnionKnots(VK_ARRAY1D<double>* const* K, int c,
                                         VK_ARRAY1D<double>*** lists, vk_mem* pool);
// The same with knots within tol taken as one (and set to their mean in
// place); 1 when the vectors do not end together.
CURVANTA_EXPORT short VK_NURB_UnionKnotsTol(VK_ARRAY1D<double>* const* K, int c, double tol,
                                            VK_ARRAY1D<double>*** lists, vk_mem* pool);
