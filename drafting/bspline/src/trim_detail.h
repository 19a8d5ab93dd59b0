#pragma once
// What the trimmed-surface sources share: loop curves joined, the parity
// count of a ray with a set of closed uv curves (bounded turns, then a
// polygon), the surface point, and the parameters the adaptive sampler
// takes.
#include <vector>

#include "pncurves/trimmed.h"

namespace pncurves::detail {

struct Range {
    double ua, ub, va, vb;
};
Range RangeOf(const SURFACE* sf);
// The four straight uv curves round the parameter rectangle.
CVSEQ* RectangleUv(const Range& r);
// Two points give a straight curve, more the cubic through them.
CURVE* Interpolated(const std::vector<SsPOINT>& pts);

// The iso-curve along u at v (along 0) or along v at u (along 1), new.
CURVE* IsoCurve(const SURFACE* sf, int along, double at);

SsPOINT surfaceAt(const SURFACE* sf, double u, double v);
SsPOINT curveAt(const CURVE* cv, double t);
// One curve per loop (null where a loop has no uv curves or they do not
// join); the caller frees them.
std::vector<CURVE*> joinedUvLoops(const TRIMSF* tsf);
// Parity of (x, y) against the closed xy curves: 1 inside, 0 outside, 2 on
// a curve (within tol in x and y). The ray leaves towards dir; a tangential
// crossing turns it by 10 degrees, 36 times at most, then a dense polygon of
// the curves decides.
short rayParity(const std::vector<CURVE*>& loops, double x, double y, SsPOINT dir, double tol);
// The parameters of the adaptive walk along cv (mode 0: measured on sf),
// the curve's end left out; at least t0 and the two thirds.
std::vector<double> samplingParams(int mode, const SURFACE* sf, const CURVE* cv, double tol);

} // namespace pncurves::detail
