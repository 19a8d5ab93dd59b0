#pragma once
// The steps that bring a set of curves to one degree and one knot vector,
// shared by the exact and the tolerant compatibility routines.
#include "curvanta/types.h"

namespace curvanta::detail {

// Every curve of 0..c raised in place to the largest degree among them.
short raiseToCommonDegree(VK_CURVE** curves, int c, vk_mem* pool);

// Every curve refined in place with the knots it lacks of the union of all
// knot vectors: knots within 1e-12 are one, or, when tolerant, knots within
// tol (set to their mean first).
short refineToCommonKnots(VK_CURVE** curves, int c, bool tolerant, double tol, vk_mem* pool);

} // namespace curvanta::detail
