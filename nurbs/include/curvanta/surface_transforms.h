#pragma once
// Rigid moves of a surface's control net in place. Weighted points move in
// Cartesian space and keep their weights; a 2D net stays 2D.
#include "curvanta/types.h"

// Rotation about the axis through the point by the angle in degrees; 1 for a
// zero axis.
CURVANTA_EXPORT short VK_NURB_RotateSf(VK_SURFACE* sf, VK_POINT point, VK_POINT axis,
                                       double degrees);
// Translation by the vector; 0.
CURVANTA_EXPORT short VK_NURB_TranslateSf(VK_SURFACE* sf, VK_POINT vector);
