#pragma once
// Knot vectors and parameters for interpolation and approximation, and the
// knot removal that thins an interpolated surface out while the error at its
// data points stays within a tolerance.
//
// Knot arrays are the caller's, with room for the knots written; their last
// index is set. Routines with a status return 0, or 1 on failure.
#include "curvanta/memory.h"

// Clamped averaged knots for n + 1 control points of degree p through the
// parameters t[0..n]: last index n + p + 1.
CURVANTA_EXPORT void VK_NURB_AvgKnots(const double* t, int n, int p, VK_ARRAY1D<double>* knots);
// The same for n + 3 control points (interpolation with two end
// derivatives): last index n + p + 3.
CURVANTA_EXPORT void VK_NURB_AvgKnotsEndDerivs(const double* t, int n, int p,
                                               VK_ARRAY1D<double>* knots);
// Knots for approximating the m + 1 parameters t with n + 1 control points:
// the parameters are cut into n + 1 groups whose means are averaged like
// parameters; last index n + p + 1. 1 when m < n.
CURVANTA_EXPORT short VK_NURB_ApproxKnots(const double* t, int m, int n, int p,
                                          VK_ARRAY1D<double>* knots);
// Parameters of a grid of points, rows[i][j] (i = 0..N in u, j = 0..M in v),
// VK_POINTs (point type 1) or VK_CPOINTs (2), kind as VK_NURB_CalcParams: the
// mean over the columns (for u) and the rows (for v) whose polygon is longer
// than 1e-7. 1 when no column or no row counts (the u parameters may then
// be written), or for another kind or point type.
CURVANTA_EXPORT short VK_NURB_CalcGridParams(const void* const* rows, int N, int M, short pointType,
                                             short kind, double* u, double* v);

// Knot removal bounded by an error grid: E[k][l] (k = 0..O over the u data
// parameters ub, l = 0..L over the v data parameters vb) starts at zero and
// rises with every removal; no entry may exceed tol. Direction 1 removes u
// knots, 2 v knots, 3 both (the cheaper first). The surface changes in place;
// 0 when no further knot can go.
CURVANTA_EXPORT short VK_NURB_RemoveKntNurbSfTol(VK_SURFACE* sf, const double* ub, const double* vb,
                                                 double** E, int O, int L, double tol,
                                                 short direction);
// The 4D distance by which one removal of U[r] (direction 1; its run of
// multiplicity s ends at r) or V[r] (direction 2) would move each net column
// (row) first..last: added to errors[r][line] (u) or errors[line][r] (v), and
// *bound raised to the largest (starting afresh when it holds the largest
// finite double).
CURVANTA_EXPORT short VK_NURB_SfKntRemovalErr(const VK_SURFACE* sf, int r, int s, int first,
                                              int last, short direction, double** errors,
                                              double* bound);
