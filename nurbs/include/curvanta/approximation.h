#pragma once
// Least-squares approximation of a row of data points by a curve of given
// degree and knots (last index n + p + 1) with fewer control points P[0..n]
// than data points.
//
// Data of point type 1 are VK_POINTs (control points without weight), of
// point type 2 VK_CPOINTs, fitted on the four homogeneous coordinates. The
// result curve is set up with the pool (a null pool means heap blocks) and
// left as it was on failure. Routines return 0, or 1 on failure: parameters
// outside the knot range, a control point without data in its support, more
// constraints than the curve can meet, or an allocation.
#include "curvanta/memory.h"

// Minimises the sum of squared distances at t[1..m-1] with P[0] = Q[0] and
// P[n] = Q[m] exactly. n = 1 gives the line through the two end points.
CURVANTA_EXPORT short VK_NURB_ApproxCvLeastSq(const void* Q, int m, short pointType,
                                              const double* t, const VK_ARRAY1D<double>* knots,
                                              int n, int p, VK_CURVE* curve, vk_mem* pool);
// Weighted least squares with constraints: a point Q[i] (parameter ub[i])
// with weight Wq[i] > 0 enters the weighted sum, any other weight makes the
// curve pass through it; derivative D[j] at point I[j] (increasing, s = -1 for
// none) works the same with Wd[j]. A negative weight on the first or the last
// point puts the end control point exactly on it.
CURVANTA_EXPORT short VK_NURB_ApproxCvWConstraint(const void* Q, const double* Wq, int r,
                                                  const void* D, const double* Wd, const int* I,
                                                  int s, short pointType, const double* ub,
                                                  const VK_ARRAY1D<double>* knots, int n, int p,
                                                  VK_CURVE* curve, vk_mem* pool);
