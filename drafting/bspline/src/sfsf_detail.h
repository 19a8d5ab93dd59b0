#pragma once
// What the surface/surface driver and its marching share inside the
// library: evaluation of both surfaces, the settling of a point onto both,
// and the branches marched on the surfaces themselves.
#include <vector>

#include "pncurves/sfsf.h"

namespace pncurves::detail {

struct SfEval {
    SsPOINT S, Su, Sv;
};
// Point and first derivatives, the parameters held within the ranges.
SfEval SfAt(const SURFACE* s, double u, double v);

// The ranges of (ua, va, ub, vb).
struct SfBounds {
    double lo[4], hi[4];
};
SfBounds SfRanges(const SURFACE* s1, const SURFACE* s2);

// Damped Gauss-Newton on S1(ua, va) = S2(ub, vb) from x, with a fourth
// equation (the point stays in the plane through origin across *across,
// a unit vector) when across is given, and x[pinned] held when pinned is 0
// to 3; parameters held within their ranges. The gap left between the two
// surface points.
double SfSettle(const SURFACE* s1, const SURFACE* s2, const SfBounds& r, const SsPOINT* across,
                SsPOINT origin, int pinned, double x[4]);

// Branches marched on both surfaces from the seeds (points near the
// intersection with their four parameters), each from a seed no branch
// passes yet, both ways to a border, round to where it began, or to a
// point where the surfaces touch and branches cross (such an end is
// listed in singular). close: the gap within which a point is on both;
// size: the pair's extent. The branches are the caller's (FreeXcurve).
struct SfMarched {
    std::vector<XCURVE*> branches;
    std::vector<SsPOINT> singular;
};
void SfMarch(const SURFACE* s1, const SURFACE* s2, double close, double size,
             const std::vector<XPOINT>& seeds, SfMarched* out);

} // namespace pncurves::detail
