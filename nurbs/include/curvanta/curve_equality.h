#pragma once
// Whether two curves are the same curve within a tolerance.
#include "curvanta/memory.h"

// 1 when copies of A and B, brought to one kind, degree and knot vector, have
// control points of the same index closer than tol (4D distance), else 0.
// The curves themselves are not changed: the copies live in scratch of the
// call, so the pool is not needed.
CURVANTA_EXPORT short VK_NURB_CvsEqualTol(const VK_CURVE* A, const VK_CURVE* B, double tol,
                                          vk_mem* pool);
