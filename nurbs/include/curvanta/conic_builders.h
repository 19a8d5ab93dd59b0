#pragma once
// Exact circular arcs and ellipses as rational B-spline curves.
//
// The builders fill a curve record the caller owns, its arrays from the pool
// (a null pool means heap blocks), and return 0, or 1 on failure (the record
// may then hold partial arrays). Angles are degrees; an arc from a0 to a1 is
// O + r cos(a) X + r sin(a) Y with X and Y made unit vectors; an end angle
// not above the start gets 360 added, and the sweep is at most 360.
#include "curvanta/memory.h"

// Arc kinds.
enum : short {
    VK_ARC_QUADRATIC = 2, // one to four rational quadratic segments of up to 90 degrees
    VK_ARC_QUARTIC = 4,   // one to three rational quartic segments of up to 120 degrees
    VK_ARC_QUINTIC = 5,   // one rational quintic segment
};

// The arc of the kind: 1 for another kind or an axis without length.
CURVANTA_EXPORT short VK_NURB_MakeArcByKind(VK_POINT O, VK_POINT X, VK_POINT Y, double r, double a0,
                                            double a1, short kind, VK_CURVE* curve, vk_mem* pool);
// Rational quartic segments, each traced evenly: its parameters 1/4, 1/2 and
// 3/4 fall at a quarter, a half and three quarters of its angle.
CURVANTA_EXPORT short VK_NURB_MakeArcDeg4(VK_POINT O, VK_POINT X, VK_POINT Y, double r, double a0,
                                          double a1, VK_CURVE* curve, vk_mem* pool);
// One rational quintic segment on [0, 1], cut from the full circle whose seam
// lies opposite the arc's middle.
CURVANTA_EXPORT short VK_NURB_MakeArcDeg5(VK_POINT O, VK_POINT X, VK_POINT Y, double r, double a0,
                                          double a1, VK_CURVE* curve, vk_mem* pool);
// The control-point weights of the unit arc of the kind from a0 to a1 into
// weights (room for 13) and its last control-point index.
CURVANTA_EXPORT short VK_NURB_UnitArcWeights(double a0, double a1, short kind, double* weights,
                                             int* last);
// The ellipse with semi-axis a along X and b along Y from the parametric
// angle a0 to a1 (each brought into 0 .. 360): the circle of radius a of the
// kind, pressed toward the X axis by b / a. 1 when an axis has no length, a
// is not positive, or the angles lie more than 360 apart.
CURVANTA_EXPORT short VK_NURB_MakeEllipseCv(VK_POINT O, VK_POINT X, VK_POINT Y, double a, double b,
                                            double a0, double a1, short kind, VK_CURVE* curve,
                                            vk_mem* pool);
