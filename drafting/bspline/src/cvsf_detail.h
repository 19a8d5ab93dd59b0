#pragma once
// What the curve/surface and surface/surface solvers share inside the
// library.
#include "pncurves/cvsf.h"

namespace pncurves::detail {

// Edges of a patch's corner quad Q0 (u 0, v 0), Q1 (u 1, v 0), Q2 (u 0, v 1),
// Q3 (u 1, v 1) as (from, to) corners: 0 u = 0, 1 u = 1, 2 v = 0, 3 v = 1.
constexpr int kQuadEdge[4][2] = {{0, 2}, {1, 3}, {0, 1}, {2, 3}};
// The quad coordinates (s, t) of the point at lambda along edge e.
inline void QuadEdgeCoords(int e, double lambda, double* s, double* t) {
    switch (e) {
    case 0:
        *s = 0.0, *t = lambda;
        break;
    case 1:
        *s = 1.0, *t = lambda;
        break;
    case 2:
        *s = lambda, *t = 0.0;
        break;
    default:
        *s = lambda, *t = 1.0;
        break;
    }
}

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
