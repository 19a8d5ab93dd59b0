#pragma once
// Everyday operations on curves and surfaces: copies, lines, new parameter
// ranges, reversal, splitting, joining, lengths, curvature on both sides of
// a parameter and iso-parameter curves. A routine that returns a record
// returns a new one that the caller frees (bsp_cvdel, bsp_sfdel); inputs are
// not changed unless said. Knot vectors are expected clamped.
#include "pncurves/records.h"

namespace pncurves {

PNCURVES_EXPORT void bsp_fillknot(double* dst, int n, const double* src);
PNCURVES_EXPORT void bsp_fillcontrol(SsCONTROL* dst, int n, const SsCONTROL* src);
// Angle of (x, y) in [0, 2 pi).
PNCURVES_EXPORT double bsp_angle(double x, double y);

// full_circle is not copied; nor are uclosed and vclosed.
PNCURVES_EXPORT CURVE* bsp_cvcopy(const CURVE* cv);
PNCURVES_EXPORT SURFACE* bsp_sfcopy(const SURFACE* sf);
// n = 2, k = 2, knots 0, 0, 1, 1, form 1.
PNCURVES_EXPORT CURVE* bsp_makeline(SsPOINT p0, SsPOINT p1);

// In place: the range becomes [a, b].
PNCURVES_EXPORT void bsp_cvreparameter(CURVE* cv, double a, double b);
// In place: the same curve run backwards over the same range.
PNCURVES_EXPORT void bsp_cvreverse(CURVE* cv);
// 1 with the parts before and after t as new curves; 0 (nothing made) when t
// lies at the start or the end (within (U[n] - U[k-1]) / (1000 n)) or
// outside the range.
PNCURVES_EXPORT short bsp_cvsplit(const CURVE* c, double t, CURVE** first, CURVE** second);
// a and b joined into one curve of their higher order, oriented so that an
// end of a meets an end of b (within 0.001 of their box), parameters in
// proportion to their lengths, an overlap at the joint cut off. Null, with
// one line "> Error : ..." on standard output, when no ends meet or both
// curves are shorter than the tolerance; a copy of one when only the other is.
PNCURVES_EXPORT CURVE* bsp_cvcomposite(const CURVE* a, const CURVE* b);
// b appended to a as they stand (same order, b starting where a ends).
PNCURVES_EXPORT CURVE* bsp_cvcomposite2(const CURVE* a, const CURVE* b);
// list[0 .. count-1] joined in order with bsp_cvcomposite; null, with one
// line naming the curve that would not join, when a join fails.
PNCURVES_EXPORT CURVE* bsp_cvgen_merge(int count, CURVE* const* list);
PNCURVES_EXPORT CURVE* bsp_cv_merge(int count, CURVE* const* list);

// Length between a and b by one three-point Gauss rule (0 for b - a < 1e-7);
// exact for a uniformly parametrised line.
PNCURVES_EXPORT double bsp_length(const CURVE* cv, double a, double b);
// Length between a and b (0 unless b > a): each knot span integrated until
// the Gauss rule converges (relative 1e-13). bsp_cv_length is the same
// routine.
PNCURVES_EXPORT double bsp_cvlength(const CURVE* cv, double a, double b);
PNCURVES_EXPORT double bsp_cv_length(const CURVE* cv, double a, double b);

// Curvature and principal normal on both sides of t and the point at t: 1;
// 0 for a straight curve (outputs untouched). Where the curve does not turn
// (an inflection) the normal is the zero vector.
PNCURVES_EXPORT short bsp_cvinq_curvature(const CURVE* cv, double t, double* left_curvature,
                                          double* right_curvature, SsPOINT* left_normal,
                                          SsPOINT* right_normal, SsPOINT* p);
// The iso-curve along u at v (out from bsp_cvnew(nu, ku)) and along v at u
// (out from bsp_cvnew(nv, kv)); only its knots and control points are written.
PNCURVES_EXPORT void bsp_cvmake_uray(const SURFACE* sf, double v, CURVE* out);
PNCURVES_EXPORT void bsp_cvmake_vray(const SURFACE* sf, double u, CURVE* out);

} // namespace pncurves
