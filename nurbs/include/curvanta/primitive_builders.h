#pragma once
// Builders of simple curves and surfaces: the circular arc as a rational
// quadratic, the bilinear patch and the ruled surface between two curves.
//
// They fill a record the caller owns, its arrays from the pool (a null pool
// means heap blocks), and return 0, or 1 on failure.
#include "curvanta/memory.h"

// The arc O + r cos(a) X + r sin(a) Y (X and Y made unit vectors) from a0 to
// a1 in degrees (a1 <= a0 gets 360 added, the sweep is at most 360): one to
// four rational quadratic segments, weights 1 at their ends and cos(half a
// segment's sweep) between, knots from 0 to 1 with double inner knots. 1 for
// an axis without length.
CURVANTA_EXPORT short VK_NURB_MakeArcDeg2(VK_POINT O, VK_POINT X, VK_POINT Y, double r, double a0,
                                          double a1, VK_CURVE* curve, vk_mem* pool);
// Degree 1 x 1, knots 0, 0, 1, 1 both ways: net [0][0] = P00, [1][0] = P10,
// [0][1] = P01, [1][1] = P11, without weights.
CURVANTA_EXPORT short VK_NURB_MakeBilinearSf(VK_POINT P00, VK_POINT P10, VK_POINT P01, VK_POINT P11,
                                             VK_SURFACE* surface, vk_mem* pool);
// A and B made compatible in place (arrays from compatPool), then ruled:
// direction 1 puts A and B as the two rows (degree 1 in u, the curves in v),
// direction 2 as the two columns (the curves in u, degree 1 in v). A 2D
// curve's points get z = 0 in the net.
CURVANTA_EXPORT short VK_NURB_MakeRuledSfDir(VK_CURVE* A, VK_CURVE* B, short direction,
                                             VK_SURFACE* surface, vk_mem* compatPool,
                                             vk_mem* resultPool);
