#pragma once
// Judging and smoothing the shape of a curve: the jump of the arc-length
// derivative of curvature at every interior knot, the removal and
// reinsertion of a cubic's knot in the least-squares sense (the knot vector
// stays; a few control points move and the curve becomes C3 there), and a
// straightness test of a control polygon.
#include "pncurves/records.h"

namespace pncurves {

// mult[i] holds the run length at each index i where an interior run starts
// (from bsp_knotmul, say). The sum of the jumps; jump[] receives the jumps of
// all interior runs from largest to smallest and runs[] their indices.
PNCURVES_EXPORT double bsp4_cvinq_fair_indicator(const CURVE* c, const int* mult, int* runs,
                                                 double* jump);
// The sum of the jumps, the run with the largest jump (*worst untouched when
// no jump exceeds 0) and that jump.
PNCURVES_EXPORT double bsp_cvfair_indicator(const CURVE* c, const int* mult, int* worst,
                                            double* largest);

// The three points that replace P[r-3 .. r-1] when the simple knot U[r] of a
// cubic is removed and reinserted: plain least squares (a), weighted by the
// knot spans (b). P is not changed.
PNCURVES_EXPORT void remove_insert_a(const double* U, const SsCONTROL* P, int r, SsCONTROL out[3]);
PNCURVES_EXPORT void remove_insert_b(const double* U, const SsCONTROL* P, int r, SsCONTROL out[3]);
// The run of s (1 .. 3) equal knots at r removed and reinserted in place:
// one-point first step (a), two-point step for every copy (mod). 1 done; 0,
// the curve unchanged, unless the curve is a cubic, 4 <= r, r + s <= n, the
// knots at r .. r+s-1 are one run and the least-squares system is regular.
PNCURVES_EXPORT short bsp4_knot_remove_insert_a(CURVE* c, int r, int s);
PNCURVES_EXPORT short bsp4_cvmod_knot_remove_insert(CURVE* c, int r, int s);

// 2 when every inner control point lies within tol of the line through the
// first and last (a closed polygon: the start tangent), else 1.
PNCURVES_EXPORT short bsp_cvend_tangents(const CURVE* c, double tol);

} // namespace pncurves
