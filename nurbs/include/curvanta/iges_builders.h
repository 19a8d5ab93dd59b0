#pragma once
// Curve and surface records from the arrays of exchange-file entities: the
// rational B-splines of IGES 126 and 128 (also used for STEP B-splines),
// polylines, power-basis splines (112, 114) and conic arcs (104).
//
// Counts and values come from files and are checked before anything is read
// beyond them: a record whose counts do not fit its degree, whose knots
// decrease or are not numbers, or whose weights lie outside [0.01, 20] is
// refused with 1 before the record is touched. The builders that fill a
// caller's record never free it; after a failure past the checks it holds
// what was filled so far.
#include "curvanta/memory.h"

// 0 when knots[0..m] (degree p, non-decreasing, finite) can carry the range:
// knots[p] <= range[0] < range[1] <= knots[m - p]; else 1.
CURVANTA_EXPORT short VK_NURB_CheckKntRange(const double* knots, int m, int p,
                                            const double range[2]);

// The curve of an IGES 126 entity: K + 1 control points (K >= M), degree M
// (1..28), knots[0..K + M + 1], weights[0..K], points[0..K], parameter range.
// Equal weights give a non-rational record with the points unscaled; a curve
// whose z are all 0 is planar (no z). The record is then cut to the range
// with clamped ends and its knot multiplicities limited to the degree.
CURVANTA_EXPORT short VK_NURB_MakeRBCvFromIgs(int K, int M, const double* knots,
                                              const double* weights, const VK_POINT* points,
                                              const double range[2], VK_CURVE* curve, vk_mem* pool);
// The same with heap arrays.
CURVANTA_EXPORT short MakeRBCv(int K, int M, const double* knots, const double* weights,
                               const VK_POINT* points, const double range[2], VK_CURVE* curve);

// The surface of an IGES 128 entity: (K1 + 1) x (K2 + 1) control points,
// weights[i][j] and points[i][j] with i the u index, degrees M1 and M2, u knots
// knotsU[0..K1 + M1 + 1], v knots knotsV[0..K2 + M2 + 1]. z values are kept.
CURVANTA_EXPORT short MakeRBSfFromIgs(int K1, int K2, int M1, int M2, const double* knotsU,
                                      const double* knotsV, const double* const* weights,
                                      const VK_POINT* const* points, const double rangeU[2],
                                      const double rangeV[2], VK_SURFACE* surface, vk_mem* pool);
CURVANTA_EXPORT short MakeRBSf(int K1, int K2, int M1, int M2, const double* knotsU,
                               const double* knotsV, const double* const* weights,
                               const VK_POINT* const* points, const double rangeU[2],
                               const double rangeV[2], VK_SURFACE* surface);
