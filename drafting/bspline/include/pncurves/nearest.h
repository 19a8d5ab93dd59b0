#pragma once
// Nearest points of curves and surfaces, with the surface splits and the
// closedness tests the surface search uses to stay off its seams. Inputs are
// never changed; split pieces are new surfaces the caller frees.
#include "pncurves/records.h"

namespace pncurves {

// Newton search from the control point nearest to p; ptol scales the
// parameter range, atol is the angle (cosine) tolerance. 1 found (a foot
// beyond an end is moved to that end), 2 fell back to the nearer end point.
PNCURVES_EXPORT short bsp_cvpt_mindistance(const CURVE* cv, SsPOINT p, double ptol, double atol,
                                           double* t, SsPOINT* foot, double* dist);
// The search on one surface; after 30 Newton passes the best of its four
// boundary curves.
PNCURVES_EXPORT void bsp_sfpt_project(const SURFACE* sf, SsPOINT p, double ptol, double tol,
                                      double* u, double* v, SsPOINT* foot, double* dist);
// The search cut at the middle of each closed direction: 1, or 0 when no
// piece's search settled (the outputs then hold the nearest point it met)
// or the input cannot be searched (outputs untouched).
PNCURVES_EXPORT short bsp_sfpt_mindistance(const SURFACE* sf, SsPOINT p, double ptol, double tol,
                                           double* u, double* v, SsPOINT* foot, double* dist);
// The parameters of a point on the surface by Gauss-Newton from the nearest
// control point (flag 0) or from *u, *v: 1 when |S - p| < dtol, else 0; u, v
// hold the last iterate. Closed flags wrap, open directions clamp.
PNCURVES_EXPORT int bsp_sfpar_point(const SURFACE* sf, SsPOINT p, double ptol, double dtol,
                                    double* u, double* v, int flag);
// value wrapped into [min(a, b), max(a, b)).
PNCURVES_EXPORT double bsp_param_wrap(double a, double b, double value);

// The surface cut at u (or v) into two new surfaces: 1; 0 (nothing written)
// when the parameter lies at the start or the end of the range.
PNCURVES_EXPORT short bsp_sfsplit_u(const SURFACE* sf, double u, SURFACE** first, SURFACE** second);
PNCURVES_EXPORT short bsp_sfsplit_v(const SURFACE* sf, double v, SURFACE** first, SURFACE** second);
// 1 when every row's (column's) first and last Cartesian control points agree
// within 1e-6.
PNCURVES_EXPORT int bsp_sfinq_uclosed(const SURFACE* sf);
PNCURVES_EXPORT int bsp_sfinq_vclosed(const SURFACE* sf);

} // namespace pncurves
