#pragma once
// Exact circular arcs, ellipses and conic arcs as rational B-spline curves.
//
// The builders fill a curve record the caller owns, its arrays from the pool
// (a null pool means heap blocks), and return 0, or 1 on failure (the record
// may then hold partial arrays). Angles are degrees. An arc from a0 to a1 is
// O + r cos(a) X + r sin(a) Y with X and Y made unit vectors; an end angle
// not above the start gets 360 added, and the sweep is at most 360. The
// quadratic kind itself is VK_NURB_MakeArcDeg2 (primitive_builders.h).
#include "curvanta/memory.h"

// Arc kinds.
enum : short {
    VK_ARC_QUADRATIC = 2, // one to four rational quadratic segments of up to 90 degrees
    VK_ARC_QUARTIC = 4,   // one to three rational quartic segments of up to 120 degrees
    VK_ARC_QUINTIC = 5,   // one rational quintic segment
};

// The arc of the kind; 1 for another kind or an axis without length.
CURVANTA_EXPORT short VK_NURB_MakeArcByKind(VK_POINT O, VK_POINT X, VK_POINT Y, double r, double a0,
                                            double a1, short kind, VK_CURVE* curve, vk_mem* pool);
// Rational quartic segments, each traced evenly: its parameters 1/4, 1/2 and
// 3/4 fall at a quarter, a half and three quarters of its angle.
CURVANTA_EXPORT short VK_NURB_MakeArcDeg4(VK_POINT O, VK_POINT X, VK_POINT Y, double r, double a0,
                                          double a1, VK_CURVE* curve, vk_mem* pool);
// One rational quintic segment on [0, 1], cut from the full circle whose seam
// lies opposite the arc's middle (the full circle has end weights 5).
CURVANTA_EXPORT short VK_NURB_MakeArcDeg5(VK_POINT O, VK_POINT X, VK_POINT Y, double r, double a0,
                                          double a1, VK_CURVE* curve, vk_mem* pool);
// The control-point weights of the unit arc of the kind from a0 to a1 into
// weights (room for 13) and its last control-point index.
CURVANTA_EXPORT short VK_NURB_UnitArcWeights(double a0, double a1, short kind, double* weights,
                                             int* last);
// The ellipse O + a cos(t) X + b sin(t) Y (X, Y made unit) from the
// parametric angle a0 to a1: the circle of radius a of the kind pressed
// toward the X axis by b / a, so it has the circle's knots and weights. An
// angle above 360 loses 360 once; a negative one is taken a turn further.
// 1 when an axis has no length, a is not positive, or |a1 - a0| > 360.
CURVANTA_EXPORT short VK_NURB_MakeEllipseCv(VK_POINT O, VK_POINT X, VK_POINT Y, double a, double b,
                                            double a0, double a1, short kind, VK_CURVE* curve,
                                            vk_mem* pool);
// The conic arc from P0 (tangent T0) to P2 (tangent T2) through P: one
// rational quadratic segment, split at its shoulder into two or four where
// its middle weight or its turn is large. 1 when the tangents and P give no
// arc or its middle weight is -1 or below.
CURVANTA_EXPORT short VK_NURB_MakeOpenConicCv(VK_POINT P0, VK_POINT T0, VK_POINT P2, VK_POINT T2,
                                              VK_POINT P, VK_CURVE* curve, vk_mem* pool);
