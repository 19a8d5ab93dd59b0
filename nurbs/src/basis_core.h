#pragma once
// The B-spline recurrences in fixed tables, shared by the basis-function
// routines and the curve and surface evaluators.
#include "curvanta/types.h"

namespace curvanta::detail {

constexpr int kTable = VK_MAX_DEGREE + 1;

using DerTable = double[kTable][kTable];

// Parameter brought into the active range [U[p], U[m-p]].
double clampToActive(const double* U, int m, int p, double u);

// Span of u (clamped to the active range) for side 1 or 2; false for another
// side, a degree outside 0..28, a vector without a span, or u not a number.
bool findSpan(const double* U, int m, int p, double u, short side, int* span);

// The p + 1 non-zero basis functions at u on the span.
void basisFuns(const double* U, int p, double u, int span, double* N);

// Derivatives 0..min(nd, p) of the non-zero basis functions into ders; rows
// above p up to nd (at most 28) are set to zero.
void dersBasisFuns(const double* U, int p, double u, int span, int nd, DerTable& ders);

// Binomial coefficients C[i][j] for 0 <= j <= i <= n (n at most 28), exact in
// doubles.
void binomials(int n, DerTable& C);

} // namespace curvanta::detail
