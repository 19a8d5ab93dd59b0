#pragma once
// Bringing curves and surfaces read from exchange files into clamped form:
// cutting them to the parameter range the file gives, with p + 1 equal knots
// at both ends, and limiting the multiplicity of their knots to the degree.
//
// Knots are compared exactly. New arrays come from the pool (null: the heap);
// the old ones are released once the new ones are filled. Routines return 0,
// or 1 with the record keeping its arrays.
#include "curvanta/memory.h"

// The curve cut in place to [range[0], range[1]] with clamped ends. A record
// whose range already is that clamped range is left alone, except that a
// single stray end knot beyond it (a first knot below the range start, or a
// last knot above its end, the other end knots clamped) is set to the range's
// end. 1 when the range is empty, not a number or outside the knot vector's
// valid range [U[p], U[m - p]], or the record is malformed.
CURVANTA_EXPORT short ClampCurveParam(VK_CURVE* curve, const double range[2], vk_mem* pool);
// The same in u (to rangeU), then in v (to rangeV).
CURVANTA_EXPORT short ClampSufaceParam(VK_SURFACE* surface, const double rangeU[2],
                                       const double rangeV[2], vk_mem* pool);

// Interior knots that occur more than p times lose the surplus copies; the
// control points around the knot that the surplus separated are replaced by
// their average (a jump is closed at its middle). Surplus end knots are
// removed with the control points that have no influence on the curve.
CURVANTA_EXPORT short VK_NURB_LimitKntMultNurbCv(VK_CURVE* curve, vk_mem* pool);
// The same in u (every column of the net) and in v (every row).
CURVANTA_EXPORT short VK_NURB_LimitKntMultNurbSf(VK_SURFACE* surface, vk_mem* pool);

// Both ends clamped over the whole valid range [U[p], U[m - p]], which is
// written to range (to rangeU and rangeV for a surface).
CURVANTA_EXPORT short VK_NURB_ClampCvKnots(VK_CURVE* curve, double range[2], vk_mem* pool);
CURVANTA_EXPORT short VK_NURB_ClampSfKnots(VK_SURFACE* surface, double rangeU[2], double rangeV[2],
                                           vk_mem* pool);
