#pragma once
// The polar form of one polynomial piece of a curve: de Boor's triangle with
// a different argument on each level. It gives the Bezier points of a span
// (arguments its two ends) and the control points of an order-raised curve.
#include "pncurves/records.h"

namespace pncurves::detail {

// The blossom of the piece on span r (U[r] < U[r+1], k-1 <= r) at the k-1
// arguments: the piece's control points P[r-k+1 .. r] through the triangle.
SsCONTROL blossom(int k, const double* U, const SsCONTROL* P, int stride, int r,
                  const double* args);

// Index of the non-empty span of U[k-1 .. n] that holds t, held inside
// k-1 .. n-1 (the last non-empty one from t = U[n] on).
int pieceSpan(int n, int k, const double* U, double t);

} // namespace pncurves::detail
