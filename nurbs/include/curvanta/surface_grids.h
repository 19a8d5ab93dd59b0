#pragma once
// Surfaces brought to a common form, and rectangular grids of patches joined
// into one surface.
//
// A grid is an array of rows of heap surface pointers. The grid functions
// first raise every patch to the largest u and v degrees of the grid: a
// raised patch replaces its entry and the old one is freed (bsp_sfdel).
// Results are heap records that belong to the caller. Nothing here ends the
// process.
#include "curvanta/memory.h"

// grid[b][a]: the patches of each grid row joined in u (each after the one
// before it), then the rows joined in v, by the kernel's surface join with
// tolerance 1e-12. 0 with the surface in *out, or 1 with *out null when a
// join fails.
CURVANTA_EXPORT short composite_patch(int a, int b, VK_SURFACE*** grid, VK_SURFACE** out);
// grid[count][n], the first index running in u and the second in v:
// neighbouring patches share their boundary rows and columns of control
// points and continue each other's parameter ranges, so nets and knot
// vectors are concatenated. *out is null when the patches are not such a
// grid (sizes, knots, ranges or shared boundaries that do not match) or
// memory runs out.
CURVANTA_EXPORT void composite_patch2(int count, int n, VK_SURFACE*** grid, VK_SURFACE** out);
// Copies of S1 and S2, the one of lower degree raised in u and in v to the
// other's: a heap array of two surfaces (free() it after bsp_sfdel of each),
// or null. The inputs are not changed.
CURVANTA_EXPORT VK_SURFACE** ArrangeSfSameDeg(const VK_SURFACE* S1, const VK_SURFACE* S2);
// S1 and S2 changed in place (their shapes kept) to the same inner knots in
// u and in v: the union of both, with multiplicity, knots within 0.001 / (last
// knot index of S1) counting as one (S1's value kept). 1 when the parameter
// ranges differ or an insertion fails.
CURVANTA_EXPORT short ArrangeSfSameKnot(VK_SURFACE* S1, VK_SURFACE* S2);
