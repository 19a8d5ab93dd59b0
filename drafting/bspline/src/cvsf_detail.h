#pragma once
// What the curve/surface and surface/surface solvers share inside the
// library.
#include "pncurves/cvsf.h"

namespace pncurves::detail {

// J delta = F for a 3 by 3 system through the sparse solver in single
// precision, entries not above tau left out: 0, or the solver's -1 / -2
// for a singular system.
int SparseSolve3(const double J[3][3], const double F[3], double tau, double delta[3]);
// (u, v) of the point of s nearest to p by Gauss-Newton from (*u, *v),
// within the ranges; the distance left.
double SurfaceInvert(const SURFACE* s, SsPOINT p, double* u, double* v);
// Closest approach of c and s from (t, u, v) in double precision (damped
// Gauss-Newton, parameters held within the ranges widened by slack): the
// distance left, the parameters moved there.
double ClosestApproach(const CURVE* c, const SURFACE* s, double slack, double* t, double* u,
                       double* v);

} // namespace pncurves::detail
