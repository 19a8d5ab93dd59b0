#pragma once
// Knot spans, basis functions and exact Bezier pieces shared by the spline
// routines.
#include <vector>

#include "corvane/VcPoint2D.h"
#include "flatwork/FwRecords.h"

namespace flatwork::detail {

inline constexpr double kKnotTol = 1e-5;

// Whether the evaluation routines take the record: arrays present, an order
// the tables hold, enough control points and a finite, non-empty range. The
// check looks at the range only, so it is cheap enough for every point.
bool SplineUsable(const VS_SPLINE* s);
// SplineUsable, and every knot finite and not below its predecessor, and
// every control point finite: what the routines need that walk the whole
// record (Bezier pieces, length, splitting, the box).
bool SplineValid(const VS_SPLINE* s);

// Diagonal of the box of the control points taken without their weights (0
// when none has a weight).
double ControlBoxSize(const VS_SPLINE* s);

// The start or end of the curve; for a record the evaluation refuses, its
// first or last control point ((0, 0) without one). For a clamped record
// these are the same.
VcPoint2D SplineEnd(const VS_SPLINE* s, bool start);

// The knot span of u, u clamped into the range: the last span with
// T[i] <= u < T[i+1], or the last non-empty span when u lies within 1e-5 of
// the range's end. The span is never empty on a valid record.
int FindSpan(const VS_SPLINE* s, double u);

// The k non-zero basis functions of order k at u over span into n[0..k-1].
void BasisFuns(const double* knots, int order, int span, double u, double* n);

// The rational Bezier piece of the valid record s on its non-empty span
// (T[span] < T[span+1]): order weighted control points into out.
void SpanBezier(const VS_SPLINE* s, int span, double* out);

// The valid record s restricted to [from, to] (inside its range, from < to)
// with k equal knots at each end; its interior knots are those of s that lie
// strictly between, with their multiplicities (at most k). The curve is the
// same on [from, to]. Null when from and to do not span a non-empty part.
VS_SPLINE* ClampedPart(const VS_SPLINE* s, double from, double to);

} // namespace flatwork::detail
