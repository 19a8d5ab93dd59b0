#pragma once
// The patch flatness and split-direction test of the tessellators, and the
// unit frame of a surface point that it falls back on.
#include "curvanta/types.h"

// Point, unit first partial derivatives and the unit normal du x dv at
// (u, v); 1 when a derivative is shorter than 1e-10, the two are parallel
// (|du x dv| <= 1e-12) or the evaluation fails. The outputs are written as
// far as the computation got.
CURVANTA_EXPORT short VK_NURB_SfPtNorm(const VK_SURFACE* sf, double u, double v, short sideU,
                                       short sideV, VK_POINT* point, VK_POINT* du, VK_POINT* dv,
                                       VK_POINT* normal);

// accept 1: the patch is flat within tol (net within tol of the plane of its
// corners, boundaries straight within tol) and needs no further subdivision;
// accept 0: split it, in u when direction is 2 and in v when it is 1.
// direction is left as the caller set it where no side is preferred. 1 when
// a step fails (accept and direction as far as they were set).
CURVANTA_EXPORT short VK_NURB_CheckSfPoles(const VK_SURFACE* sf, double tol, short* accept,
                                           short* direction);
