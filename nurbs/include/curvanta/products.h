#pragma once
// Exact products and sums of B-splines: the product of two scalar functions,
// of a function and a curve, and the sum or difference of two curves.
//
// The product of degrees p and q has degree p + q (at most 28) and at each
// breakpoint the smoothness of its less smooth factor. The factors' ranges
// are matched first: the narrower knot vector is mapped onto the wider range
// in place (the caller's factor changes). The result is set up with the pool
// (a null pool means heap blocks) and must be a record other than the
// factors. Routines return 0, or 1 on failure.
#include "curvanta/memory.h"

// f g. A constant factor (degree 0) must be one coefficient, and the other
// factor a single Bezier segment.
CURVANTA_EXPORT short VK_NURB_ProductFnFn(VK_NURBFN* f, VK_NURBFN* g, VK_NURBFN* result,
                                          vk_mem* pool);
// f C: x, y and z take the product, the weight channel of a rational C the
// weight function raised to degree p + q, so the result is f(u) C(u).
CURVANTA_EXPORT short VK_NURB_ProductCvFn(VK_NURBFN* f, VK_CURVE* C, VK_CURVE* result,
                                          vk_mem* pool);
// C1 + C2 (kind 1) or C1 - C2 (kind 2). With one rational curve, a plain one
// gets unit weights for the call (removed again on success) and the two are
// brought to the common denominator w1 w2; plain curves are raised to one
// degree and refined to one knot vector. The result may be C1 or C2.
CURVANTA_EXPORT short VK_NURB_AddSubCv(VK_CURVE* C1, VK_CURVE* C2, short kind, VK_CURVE* result,
                                       vk_mem* pool);
