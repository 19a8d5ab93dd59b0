#pragma once
// What kind of curve a record is: straight, circular (centre, plane, radius,
// sweep), closed, planar (and its plane), two curves in one plane, and the
// Frenet frame at a parameter. The tests work on the Cartesian control
// polygon with one tolerance: its box diagonal / (100 n), at least 0.005.
#include "pncurves/records.h"

namespace pncurves {

// 1 when the control polygon is straight and runs one way (any 2-point curve).
PNCURVES_EXPORT short bsp_cvinq_line(const CURVE* cv);
// 1 when the curve is not a line and its form is 2.
PNCURVES_EXPORT short bsp_cvinq_circular(const CURVE* cv);
// The circle of a circular curve: 1 with its centre, unit normal, end points,
// curvature, counter-clockwise sweep (2 pi when closed) and closedness; 0
// (outputs untouched) when it is not circular or has no curvature.
PNCURVES_EXPORT short bsp_cvinq_arc(const CURVE* cv, SsPOINT* centre, SsPOINT* normal,
                                    SsPOINT* start, SsPOINT* end, double* curvature, double* angle,
                                    short* closed);
// 1 when the last control point lies within the tolerance of the first.
PNCURVES_EXPORT short bsp_cvinq_close(const CURVE* cv);
// 1 planar (its frame written: origin the first control point), 2 every
// control point on one line (a plane through it chosen), 0 not planar (and
// when all points coincide: the outputs are then the global frame at the
// first control point).
PNCURVES_EXPORT short bsp_cvinq_planar(const CURVE* cv, SsPOINT* origin, SsPOINT* x, SsPOINT* y,
                                       SsPOINT* normal);
// 1 when both curves lie in one plane (its frame written), else 0 (a frame is
// written all the same).
PNCURVES_EXPORT short bsp_cvinq_common_space(const CURVE* c1, const CURVE* c2, SsPOINT* origin,
                                             SsPOINT* x, SsPOINT* y, SsPOINT* normal);
// Point, unit tangent, principal normal, unit binormal and curvature at t:
// 1; 0 for a straight curve or where the first two derivatives are parallel
// (curvature 0, the normal untouched).
PNCURVES_EXPORT short bsp_cvgeometry(const CURVE* cv, double t, SsPOINT* p, SsPOINT* tangent,
                                     SsPOINT* normal, SsPOINT* binormal, double* curvature);

} // namespace pncurves
