#pragma once
// Dense real matrices, LU factorisation and solvers, products, the overflow
// guard of the kernel's divisions, a scaled quadratic solver and the sorted
// buckets of parameter values used by the meshers.
//
// Routines return 0 on success and 1 on failure (outputs may be partly
// written). Matrix storage comes from the pool passed to the allocating
// routine and lives until that pool is emptied.
#include "curvanta/memory.h"

// Empty record: rows = cols = -1, no data, kind 0, band 0, no pivot order.
CURVANTA_EXPORT short VK_Util_InitRMat(rmatrix* M);
// Storage for (rows + 1) x (cols + 1) entries of the kind (band: band entries
// per row), zero-filled, with the row order used by the factorisation.
CURVANTA_EXPORT short VK_Util_AllocRMat(rmatrix* M, int rows, int cols, int kind, int band,
                                        vk_mem* pool);
// Allocates an empty record; a record whose storage holds the new shape keeps
// it, a record too small gets new storage from the pool (the old storage is
// released to the pool; its entries are not carried over).
CURVANTA_EXPORT short VK_Util_SetupRMat(rmatrix* M, int rows, int cols, int kind, int band,
                                        vk_mem* pool);
// Attaches storage the caller owns. It has no room for a row order: full
// storage is factorised by plane rotations instead, band storage without
// row interchanges.
CURVANTA_EXPORT short VK_Util_FillRMat(rmatrix* M, int rows, int cols, double** data, int kind,
                                       int band);
CURVANTA_EXPORT short VK_Util_SetRMatShape(rmatrix* M, int rows, int cols, int kind, int band);
CURVANTA_EXPORT short VK_Util_GetRMat(const rmatrix* M, int* rows, int* cols, double*** data,
                                      int* kind, int* band);
CURVANTA_EXPORT short VK_Util_GetRMatData(const rmatrix* M, double*** data);
// 1 unless rows >= 0, cols >= 0, data present and band > 0.
CURVANTA_EXPORT short VK_Util_IsEmptyRMat(const rmatrix* M);

// LU factorisation in place of a square full or band matrix, with partial
// pivoting when the record has a pivot order (full storage without one gets
// an orthogonal factorisation by plane rotations, which the solvers know). 1
// for another shape or kind, or when a pivot (the last one included) is below
// 1e-9 in magnitude.
CURVANTA_EXPORT short VK_Util_LUDecompRMat(rmatrix* M);
// Solves the factorised system for b; x may be b.
CURVANTA_EXPORT short VK_Util_RMatSolveReal(const rmatrix* M, const double* b, double* x);
// Solves for n + 1 points: kind 1 reads VK_POINTs and writes points without
// weight, kind 2 reads and writes VK_CPOINTs with their z and weight rules.
CURVANTA_EXPORT short VK_Util_RMatSolveCPts(const rmatrix* M, const void* rhs, short kind,
                                            VK_CPOINT* out, vk_mem* pool);
// Full inverse into out; M is factorised in place first unless factorised != 0.
CURVANTA_EXPORT short VK_Util_InvertRMat(rmatrix* M, short factorised, rmatrix* out, vk_mem* pool);
// C = A B (C may be A or B); band operands are refused.
CURVANTA_EXPORT short VK_Util_RMatMult(const rmatrix* A, const rmatrix* B, rmatrix* C,
                                       vk_mem* pool);
CURVANTA_EXPORT short VK_Util_RMatTimesPts(const rmatrix* M, const VK_POINT* P, VK_POINT* out);
CURVANTA_EXPORT short VK_Util_RMatTimesCPts(const rmatrix* M, const VK_CPOINT* P, VK_CPOINT* out);
// Q = A P B^T on a grid of weighted points; A and B square, not band.
CURVANTA_EXPORT short VK_Util_RMatTimesCPtGrid(const rmatrix* A, VK_CPOINT* const* P,
                                               const rmatrix* B, VK_CPOINT** Q);
// T = A^T; T may be A.
CURVANTA_EXPORT short VK_Util_TransposeRMat(rmatrix* A, rmatrix* T, vk_mem* pool);

// 1 when a (op) b is unsafe: kind 1 add, 2 subtract, 3 multiply, 4 divide
// (zero divisor, or a quotient outside the normal doubles); any other kind.
CURVANTA_EXPORT short VK_Util_CheckOverflow(double a, double b, int kind);
// Real roots of a x^2 + b x + c = 0 in ascending order, count 0, 1 or 2;
// 1 when all coefficients are zero or a scaled division is unsafe.
CURVANTA_EXPORT short VK_Util_SolveQuadratic(double a, double b, double c, double* x1, double* x2,
                                             int* count);
// rows[i][j] = C(i, j) for 0 <= j <= i <= n; 1 (nothing written) when n is
// negative or above 33, where C(n, n / 2) would pass the range of int.
CURVANTA_EXPORT short VK_Util_PascalTriangle(int** rows, int n);

// Buckets: pool arrays of ascending values ending with DBL_MAX. The table
// holds k + 1 bucket pointers, null when empty.
CURVANTA_EXPORT short VK_Util_Alloc1DPtReal0(double*** buckets, int n, vk_mem* pool);
// Stores value in its bucket of [lo, hi]; count grows by one per stored value.
CURVANTA_EXPORT short VK_Util_BucketInsert(double** buckets, int k, double lo, double value,
                                           double hi, int* count, vk_mem* pool);
CURVANTA_EXPORT short VK_Util_FlattenBuckets(double* const* buckets, int k, double* out);
// Interpolation search in the ascending v[0..n] within 1e-12; index -1 when
// the value is not stored.
CURVANTA_EXPORT short VK_Util_FindReal(const double* v, int n, double value, int* index);
CURVANTA_EXPORT short VK_Util_SwapInt(int* a, int* b);
CURVANTA_EXPORT short VK_Util_SwapReal(double* a, double* b);
