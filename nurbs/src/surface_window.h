#pragma once
// A closed surface's range in one direction moved to start elsewhere: the
// meshers cut a face open along its own seam, which need not be the
// surface's.
#include "curvanta/types.h"

namespace curvanta::detail {

// The surface (closed in the direction: 1 u, 2 v) changed in place so that
// its range in that direction starts at w, a parameter inside the range: the
// part from w to the end followed by the part from the start to w, moved on
// by the period. Its arrays are renewed in their own pool. False when a
// step fails (the surface is then unchanged).
bool moveSurfaceWindow(VK_SURFACE* sf, short direction, double w);

} // namespace curvanta::detail
