#pragma once
// Knot spans and basis functions shared by the spline routines.
#include "flatwork/FwRecords.h"

namespace flatwork::detail {

inline constexpr double kKnotTol = 1e-5;

// Whether the evaluation routines take the record.
bool SplineUsable(const VS_SPLINE* s);

// The knot span of u (u inside the range, margins included).
int FindSpan(const VS_SPLINE* s, double u);

// The k non-zero basis functions of order k at u over span into n[0..k-1].
void BasisFuns(const double* knots, int order, int span, double u, double* n);

} // namespace flatwork::detail
