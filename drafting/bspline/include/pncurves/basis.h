#pragma once
// Cox-de Boor recursion in four forms (basis values for one order, the full
// triangle of orders, and de Boor's triangle on control points for splitting
// and Bezier conversion), the nearest point of a curve by Newton iteration,
// and point-on-curve and point-on-surface tests.
#include "pncurves/records.h"

namespace pncurves {

// The k - s basis functions of order k that are non-zero at t:
// N[i] = N(span-k+1+i, k)(t). With s > 0, t equals knot[span] (a knot of
// multiplicity s). Spans come from bsp_scanknot2, whose intervals are not
// empty.
PNCURVES_EXPORT void bsp_coxdeboor1a(int k, const double* knot, double t, int span, int s,
                                     double* N);
// knot points at knot[span - k + 1]. For every order c + 1 = 1 .. k:
// table[k-1-c+m][c] = N(span-c+m, c+1)(t), m = 0 .. c; nothing else written.
PNCURVES_EXPORT void bsp_coxdeboor1b(int k, double t, const double* knot, double table[][20]);
// De Boor's triangle on cv->control[a-m .. a] (0 <= m <= a): left[j] and
// right[m-j] are the points after level j; with a = span - s and
// m = k - 1 - s, left[m] = right[0] is the curve point at t and the two
// edges are the control points either side of the split.
PNCURVES_EXPORT void bsp_coxdeboor2a(const CURVE* cv, double t, int a, int m, SsCONTROL* left,
                                     SsCONTROL* right);
// The same triangle (m <= 19): out[r-1] after level r is the last point of
// the level when t >= knot[k-1], its first (index r) otherwise.
PNCURVES_EXPORT void bsp_coxdeboor2b(const CURVE* cv, double t, int a, int m, SsCONTROL* out);

// Newton projection of p onto the curve from the control point nearest to
// it; tol is relative to the parameter range. 1 with the foot inside the
// range, 2 beyond an end, 0 when 15 steps do not converge (outputs
// untouched).
PNCURVES_EXPORT short bsp_cvpt_mindist(const CURVE* cv, SsPOINT p, double tol, double* t,
                                       SsPOINT* foot, double* dist);
// 1 when p lies within tol of the curve (*t the nearest parameter), else 0.
PNCURVES_EXPORT int bsp_cvcheckpt(const CURVE* cv, const SsPOINT* p, double* t, double tol);
// 1 when p lies within tol of the surface (*u, *v the nearest parameters).
PNCURVES_EXPORT int bsp_sfcheckpt(const SURFACE* sf, const SsPOINT* p, double* u, double* v,
                                  double tol);

} // namespace pncurves
