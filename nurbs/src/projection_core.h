#pragma once
// The Newton projection onto a curve with a given iteration limit: the global
// projection's start runs take only a few steps.
#include "curvanta/types.h"

namespace curvanta::detail {

short projectPtCv(const VK_CURVE* cv, VK_POINT P, double u0, double eps1, double eps2, int limit,
                  double* u, VK_POINT* point);

} // namespace curvanta::detail
