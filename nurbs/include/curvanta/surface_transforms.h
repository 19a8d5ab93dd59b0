#pragma once
// Rigid motions of a surface's control net. Weighted points move in
// Cartesian space and keep their weights; a net without z moves in x and y
// only and stays without z.
#include "curvanta/memory.h"

// Rotation by the angle in degrees, counter-clockwise about the line through
// P along D; 1 (the net unchanged) for a zero or non-finite axis.
CURVANTA_EXPORT short VK_NURB_RotateSf(VK_SURFACE* sf, VK_POINT P, VK_POINT D, double degrees);
CURVANTA_EXPORT short RotateNurbSurf(VK_SURFACE* sf, VK_POINT P, VK_POINT D, double degrees);
// Every control point moved by v; 0.
CURVANTA_EXPORT short VK_NURB_TranslateSf(VK_SURFACE* sf, VK_POINT v);
CURVANTA_EXPORT short TranslateNurbSf(VK_SURFACE* sf, VK_POINT v);
