#pragma once
// Curves and surfaces built from simple input (a polyline, power-basis
// coefficients, an unordered point set, an offset), cut down to a parameter
// range or at several parameters, and a knot vector tidied. Results are new
// records the caller frees; inputs are not changed (but by bsp_knot_refine).
#include "pncurves/records.h"

namespace pncurves {

// The part between a and b (taken within the range): 1 with *out; 0 and
// null for a range shorter than 1e-7 (" Error: cannot trim a curve with two
// same parameters \n"). A part shorter than 0.001 is a zero-length line.
PNCURVES_EXPORT short bsp_cvsplit_trim(const CURVE* cv, double a, double b, CURVE** out);
// u in [a, b], v in [c, d]; a direction whose two values agree within
// 0.001 of its range is kept whole; null when both do.
PNCURVES_EXPORT short bsp_sfsplit_trim(const SURFACE* sf, double a, double b, double c, double d,
                                       SURFACE** out);
// The m + 1 pieces between the increasing parameters: 1; 0 (nothing made)
// for parameters that do not increase inside the range or a cut that fails.
PNCURVES_EXPORT short bsp_cvsplit_multi(const CURVE* cv, int m, const double* params, CURVE** out);
// Order 2 through the points, parametrised by chord length over 0 .. 1.
PNCURVES_EXPORT CURVE* bsp_cvgen_polyline(int n, const SsPOINT* points);
// The cubic Bezier of a0 + a1 t + a2 t^2 + a3 t^3 on 0 .. 1.
PNCURVES_EXPORT CURVE* bsp_cvgen_power2bsp(const SsPOINT a[4]);
// The bicubic Bezier of the sum of a[i][j] u^i v^j.
PNCURVES_EXPORT SURFACE* bsp_sfgen_power2bsp(const SsPOINT a[4][4]);
// Moved along the principal normal (positive towards the centre of
// curvature) at the Greville points and interpolated; null, with one line
// "> Error : ...", where the curve does not turn.
PNCURVES_EXPORT CURVE* bsp_cvgen_offset(const CURVE* cv, double distance);
// Through the points chained nearest neighbour first, points nearer than
// minimum to the chain's end dropped; null for fewer than two left.
PNCURVES_EXPORT CURVE* bsp_cvgen_pointset(int n, const SsPOINT* points, double minimum);
// In place: a decreasing vector mirrored, end runs clamped, interior knots
// stuck on an end spread out.
PNCURVES_EXPORT void bsp_knot_refine(int n, int k, double* knots);

} // namespace pncurves
