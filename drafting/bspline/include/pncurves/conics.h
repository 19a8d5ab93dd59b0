#pragma once
// Exact rational quadratic curves of conics: hyperbolic, parabolic and
// elliptic arcs, full ellipses, circular arcs and circles from a centre or
// through three points. Each result is a new curve of order 3 (knots
// 0,0,0,1,1,1 for one segment, double inner knots at 1/2 or 1/3 and 2/3 for
// two or three), or null when the input describes no such curve. Sweeps
// below 2 pi / 3 take one segment, below 4 pi / 3 two, else three.
#include "pncurves/records.h"

namespace pncurves {

// The arc of x^2/a^2 - y^2/b^2 = 1 in the frame (centre, xaxis, yaxis) from
// start to end (both on it), one segment.
PNCURVES_EXPORT CURVE* bsp_cvgen_hyperbola(SsPOINT centre, double a, double b, SsPOINT xaxis,
                                           SsPOINT yaxis, SsPOINT start, SsPOINT end);
// The arc of y^2 = 4 f x in the frame (vertex, xaxis, yaxis), one segment.
PNCURVES_EXPORT CURVE* bsp_cvgen_parabola(SsPOINT vertex, SsPOINT xaxis, SsPOINT yaxis, double f,
                                          SsPOINT start, SsPOINT end);
// The ellipse arc counter-clockwise from start to end; the whole ellipse from
// start when the two coincide.
PNCURVES_EXPORT CURVE* bsp_cvgen_ellipse(SsPOINT centre, double a, double b, SsPOINT xaxis,
                                         SsPOINT yaxis, SsPOINT start, SsPOINT end);
// The arc about centre through start, counter-clockwise about normal up to
// the direction of end (ending at the radius of start); the full circle of
// bsp_makecircle when start and end coincide or lie in one direction.
PNCURVES_EXPORT CURVE* bsp_cvgen_cirarc(SsPOINT centre, SsPOINT start, SsPOINT end, SsPOINT normal);
// The arc from p0 through p1 to p2; null for three points on one line
// (unless p0 and p2 coincide: the circle on the diameter p0 p1).
PNCURVES_EXPORT CURVE* bsp_cvgen_cirarc_3pts(SsPOINT p0, SsPOINT p1, SsPOINT p2, SsPOINT normal);
// The 9-point circle through start about centre (four quarter segments,
// knots 0,0,0,1,1,2,2,3,3,4,4,4), form 2, full_circle 1.
PNCURVES_EXPORT CURVE* bsp_makecircle(SsPOINT centre, SsPOINT start, SsPOINT normal);
// The piece of that circle from start to the direction of end; null when
// start lies on the centre.
PNCURVES_EXPORT CURVE* bsp_makearc(SsPOINT centre, SsPOINT start, SsPOINT end, SsPOINT normal);

// The crossing of the lines p + s d and q + t e: 1 and *out; 0 for parallel
// or skew lines.
PNCURVES_EXPORT int bsp_cvgen_arc_from_points(SsPOINT p, SsPOINT d, SsPOINT q, SsPOINT e,
                                              SsPOINT* out);

} // namespace pncurves
