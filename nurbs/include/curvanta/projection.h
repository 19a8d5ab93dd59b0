#pragma once
// The point of a curve or a surface nearest to a given point.
//
// The Newton projections start from a parameter and stop when the distance
// is at most eps1, the cosine between the derivative and the distance vector
// at most eps2, or a step moves the point by at most eps1: 0 then. They give
// 1 when an evaluation fails, a derivative vanishes or the 50 steps are used
// up; the outputs hold the nearest point met (nothing when the first
// evaluation fails). Steps outside the parameter range are clamped, or
// wrapped on a closed curve or surface (first and last control points, rows
// or columns within 1e-7).
#include "curvanta/memory.h"

CURVANTA_EXPORT short VK_NURB_ProjectPtCv(const VK_CURVE* cv, VK_POINT P, double u0, double eps1,
                                          double eps2, double* u, VK_POINT* point);
CURVANTA_EXPORT short VK_NURB_ProjectPtSf(const VK_SURFACE* sf, VK_POINT P, double u0, double v0,
                                          double eps1, double eps2, double* u, double* v,
                                          VK_POINT* point);

// Nearest point of the whole curve: spans are ranked by the centroids of
// their control points and rejected by their control boxes, the survivors
// sampled, and Newton runs from the nearest samples pick the foot. With a
// distance limit x >= 0 only spans whose box, enlarged by x, holds P are
// searched and *found says whether the foot lies within x (the status is 0
// then); with x < 0 *found is 1. A work record kept per curve (made empty by
// VK_Util_InitProjWork, filled on its first use from the pool) spares later
// calls the span data and samples; without one, or without a pool, the call
// works on a record of its own. 1 when the record cannot be filled (or was
// filled for a curve of another span count), a sample cannot be evaluated,
// or the last Newton run fails.
CURVANTA_EXPORT short VK_NURB_ProjectPtCvGlobal(const VK_CURVE* cv, VK_POINT P, double x,
                                                double eps1, double eps2, VK_PROJWORK* work,
                                                double* u, VK_POINT* point, short* found,
                                                vk_mem* pool);
