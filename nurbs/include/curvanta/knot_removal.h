#pragma once
// Knot removal within a tolerance, for curves and surfaces. A removal moves
// the record by at most its removal distance times the largest basis value
// that carries the changed control points; the routines that remove many
// knots add these bounds up per knot span (per pair of spans on a surface),
// so that everything removed together stays within the tolerance. Rational
// records measure against the tolerance scaled by wmin / (1 + dmax) and keep
// every new weight within [0.01, 20].
//
// Results follow the rules of knot_ops.h; a result may be the source record,
// whose arrays are then changed directly. Routines return 0, or 1 on failure
// (a bound that could not be computed falls back to the safe value and leaves
// 1 as the status unless a later step sets it again).
#include "curvanta/memory.h"

// The 4D distance by which one removal of the knot run ending at index r
// (multiplicity s) would move the curve; the curve is not changed.
CURVANTA_EXPORT short VK_NURB_TryRemoveKnt(const VK_CURVE* cv, int r, int s, double* distance);
// Every knot removed that the accumulated bound allows.
CURVANTA_EXPORT short VK_NURB_RemoveKntNurbCv(VK_CURVE* cv, double tol, VK_CURVE* result,
                                              vk_mem* pool);
// u removed up to num times while each removal passes; *removed says how
// often (0 for a value that is not an interior knot).
CURVANTA_EXPORT short VK_NURB_RemoveMultiKntNurbCv(VK_CURVE* cv, double u, int num, double tol,
                                                   int* removed, VK_CURVE* result, vk_mem* pool);
// Curves 0..c made compatible and stripped of every knot all of them can
// lose together.
CURVANTA_EXPORT short VK_NURB_UnifyCvsTol(VK_CURVE** curves, int c, double tol, vk_mem* pool);
// Curves 0..c made compatible with ranges and knots compared within tol.
CURVANTA_EXPORT short VK_NURB_MakeCvsCompatibleRm(VK_CURVE** curves, int c, double tol,
                                                  vk_mem* pool);

// Surfaces: direction 1 removes u knots from every column, 2 v knots from every
// row, 3 (only for VK_NURB_RemoveAllKntNurbSf) both.

// Raises *distance to the largest single-removal distance of the knot run
// ending at r (multiplicity s) over the lines first..last of the direction;
// a distance holding the largest finite double starts afresh.
CURVANTA_EXPORT short VK_NURB_TryRemoveKntSf(const VK_SURFACE* sf, int r, int s, int first,
                                             int last, short direction, double* distance);
CURVANTA_EXPORT short VK_NURB_RemoveAllKntNurbSf(VK_SURFACE* sf, double tol, short direction,
                                                 VK_SURFACE* result, vk_mem* pool);
// u removed up to num times in one direction, each pass only when every line
// passes.
CURVANTA_EXPORT short VK_NURB_RemoveKntNurbSfMulti(VK_SURFACE* sf, double u, int num, double tol,
                                                   short direction, int* removed,
                                                   VK_SURFACE* result, vk_mem* pool);
