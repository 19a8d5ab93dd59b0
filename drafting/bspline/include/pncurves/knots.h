#pragma once
// Knot-vector tools: four span searches of different conventions, the
// multiplicity table of the Bezier conversions and intersections, and the
// exact raise of a curve's order by one. Counts n and orders k as in the
// records (n + k knots, range knot[k-1] .. knot[n]).
#include "pncurves/records.h"

namespace pncurves {

// k-1 below the range; else the first i in k-1 .. n-1 with
// U[i] <= t < U[i+1]; n-1 when there is none. Note the argument order.
PNCURVES_EXPORT int bsp_scanknot1(int n, int k, double t, const double* U);
// Left-closed span (the last knot not above t, up to n+k-2) with the
// tolerance (U[n] - U[k-1]) / (1000 n); mult counts the knots equal to
// U[span] backwards (at most k-1) when t is within it, else 0.
PNCURVES_EXPORT void bsp_scanknot2(int n, int k, const double* U, double t, int* span, int* mult);
// Right-closed span from index 0 (U[span] < t <= U[span+1] within the
// tolerance); mult counts the knots equal to U[span+1] forwards.
PNCURVES_EXPORT void bsp_scanknot3(int n, int k, const double* U, double t, int* span, int* mult);
// Span with the snapping tolerance of half a percent of the mean knot
// interval: code 1 below the range or inside it, 2 at its start, 3 at its
// end, 0 above it.
PNCURVES_EXPORT short bsp_scanknot_tol(int n, int k, const double* U, double t, int* span,
                                       int* mult);
// mult (n + k entries) cleared, then the start run's length at k - length and
// each later run's length (at most k-1) at its first index from k to n;
// *count is the number of those later runs (Bezier pieces of a clamped curve).
PNCURVES_EXPORT void bsp_knotmul(int n, int k, const double* U, int* count, int* mult);
// *out = a new curve of order k + 1 describing the same curve (every distinct
// knot one copy more); null for a curve that fails bsp_cvcheck.
PNCURVES_EXPORT void bsp_ordraise(const CURVE* cv, CURVE** out);
// In place: u and v exchanged (counts, orders, knots, closed flags, the net
// transposed); the normal turns over. Nothing changes when memory runs out.
PNCURVES_EXPORT void bsp_sfreverse(SURFACE* sf);
// In place: the u knots mapped linearly onto [ua, ub], the v knots onto
// [va, vb] (clamped vectors); a direction with an empty range stays.
PNCURVES_EXPORT void bsp_sfreparameter(SURFACE* sf, double ua, double ub, double va, double vb);

} // namespace pncurves
