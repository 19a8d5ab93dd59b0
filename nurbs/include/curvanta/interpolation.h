#pragma once
// Curves through given points: parameters of a row of points, global
// interpolation (with or without end derivatives, or with a derivative at
// every point), the C2 cubic spline with end tangents and local cubic
// interpolation.
//
// Points and derivatives of point type 1 are VK_POINTs and give control
// points without weight; point type 2 are VK_CPOINTs, interpolated on all
// four homogeneous coordinates. Counts are last indexes: Q[0..n]. The result
// curve is set up with the pool (a null pool means heap blocks) and is left
// as it was when a routine fails. Routines return 0, or 1 on failure: a
// system that cannot be solved (parameters that do not interlace with the
// knots, repeated points), parameters outside the knot range or not
// increasing, a derivative to normalise that is zero, or an allocation.
#include "curvanta/memory.h"

// Parameter kinds: 1 uniform, 2 chord length, 3 centripetal.
// t[0] = 0 and t[n] = 1. 1 for n < 1, another kind or point type, or (kinds 2
// and 3) points that are all the same.
CURVANTA_EXPORT short VK_NURB_CalcParams(const void* points, int n, short pointType, short kind,
                                         double* t);
// Through Q[i] at t[i] with the knots (last index n + p + 1); degree 1 takes
// the points themselves as control points.
CURVANTA_EXPORT short VK_NURB_InterpPts(const void* Q, int n, short pointType, const double* t,
                                        const VK_ARRAY1D<double>* knots, int p, VK_CURVE* curve,
                                        vk_mem* pool);
// The same with the first derivatives D0 and Dn at the ends: n + 3 control
// points on knots of last index n + p + 3.
CURVANTA_EXPORT short VK_NURB_CvInterpWithEndDerivs(const void* Q, int n, short pointType,
                                                    const double* t,
                                                    const VK_ARRAY1D<double>* knots, int p,
                                                    const void* D0, const void* Dn, VK_CURVE* curve,
                                                    vk_mem* pool);
// Knots for a derivative at every parameter t[0..n] (degree 2 or 3; t[0] = 0,
// t[n] = 1): 2n + p + 3 knots, last index 2n + p + 2. 1 for another degree.
CURVANTA_EXPORT short VK_NURB_KnotsWith1Deriv(const double* t, int n, int p,
                                              VK_ARRAY1D<double>* knots);
// Through Q[k] with first derivative D[k] for every k (degree 2 or 3): 2n + 2
// control points. With normalise 1 each D[k] is first made a unit vector
// times the polygon length of the points, in place.
CURVANTA_EXPORT short VK_NURB_FitSplineWith1Deriv(const VK_POINT* Q, VK_POINT* D, int n, int p,
                                                  short normalise, short kind, VK_CURVE* curve,
                                                  vk_mem* pool);
// The C2 cubic through Q[0..n] with end tangents D0 and Dn: n + 3 control
// points, the parameters as knots.
CURVANTA_EXPORT short VK_NURB_FitSpline(const VK_POINT* Q, int n, VK_POINT D0, VK_POINT Dn,
                                        short kind, VK_CURVE* curve, vk_mem* pool);
// Local C1 cubic through Q[0..n] (n >= 2), one Bezier segment between
// neighbouring points, tangent method 1 (chord-length differences) or 2
// (cross-product weighted chords). The points count as closed when the last
// lies within 1e-7 of the first. 1 for fewer than three points or two
// consecutive points that coincide.
CURVANTA_EXPORT short VK_NURB_CubicCvIntp(const VK_POINT* Q, int n, short method, VK_CURVE* curve,
                                          vk_mem* pool);

// Exported entry points: chord-length parameters, heap arrays.
CURVANTA_EXPORT short FitSpline(const VK_POINT* Q, int last, VK_POINT D0, VK_POINT Dn,
                                VK_CURVE* curve);
CURVANTA_EXPORT short FitSplineWith1Deriv(const VK_POINT* Q, VK_POINT* D, int last,
                                          VK_CURVE* curve);
// count points (not a last index).
CURVANTA_EXPORT short FCvIntpWithNRCubicCv(const VK_POINT* Q, int count, VK_CURVE* curve);
