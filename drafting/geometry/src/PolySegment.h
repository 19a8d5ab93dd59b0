#pragma once
#include <algorithm>
#include <cmath>

#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGePolyline.h"

namespace pnshape::detail {

// The temporary curve of one polyline segment: a counter-clockwise arc for a
// bulged segment (running backwards when the bulge is negative), else a
// segment line.
struct PolySegment {
    PnGeLine line;
    PnGeArc arc;
    bool isArc = false;
    double bulge = 0.0;

    const PnGeCurve& Curve() const {
        if (isArc)
            return arc;
        return line;
    }
};

inline bool MakeSegment(const PnGePolyline& pl, int i, PolySegment& s) {
    const int n = pl.GetCount();
    if (n < 2 || i < 0 || i >= pl.SegmentCount())
        return false;
    const PnGePoint a = pl.GetVertexAt(i), b = pl.GetVertexAt((i + 1) % n);
    s.bulge = pl.GetBulgeAt(i);
    s.isArc = pl.IsArcSegment(i) && s.arc.Set(a, b, s.bulge, kPeArc) != 0;
    if (!s.isArc)
        s.line.Set(a, b, kPeSegment);
    return true;
}

// A disc in the plane that holds segment i, found from its two vertices and
// its bulge without building its curve: about the chord's midpoint, half
// the chord long, or the arc's height when it bulges past a half circle
// (the arc's farthest point from the midpoint is an end or its top). A
// point or window away from it by more than a tolerance cannot meet the
// segment, so a walk tries the segment's curve only near it. Kept squared:
// a walk over many segments takes no root.
struct SegmentReach {
    double x, y, r2; // r2: the squared radius
    bool Away(const PnGePoint& p, double tol) const {
        // Past r + tol whenever past the root of 2 (r^2 + tol^2).
        const double dx = p.x - x, dy = p.y - y;
        return dx * dx + dy * dy > 2.0 * (r2 + tol * tol);
    }
    bool AwayFromBox(const PnGePoint& lo, const PnGePoint& hi, double tol) const {
        // The disc's box, widened as Away widens the disc.
        const double dx = std::max(0.0, std::max(lo.x - x, x - hi.x));
        const double dy = std::max(0.0, std::max(lo.y - y, y - hi.y));
        return dx * dx + dy * dy > 2.0 * (r2 + tol * tol);
    }
};

inline SegmentReach ReachOf(const PnGePoint& a, const PnGePoint& b, double bulge) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double grow = std::max(1.0, bulge * bulge);
    // A hair more than the reach, for the rounding of the curve's own tests.
    const double r2 =
        0.25 * (dx * dx + dy * dy) * grow * (1.0 + 1e-9) + 1e-18 + 1e-18 * (a.x * a.x + a.y * a.y);
    return {0.5 * (a.x + b.x), 0.5 * (a.y + b.y), r2};
}

inline SegmentReach ReachOf(const PnGePolyline& pl, int i) {
    return ReachOf(pl.GetVertexAt(i), pl.GetVertexAt((i + 1) % pl.GetCount()), pl.GetBulgeAt(i));
}

inline bool BoxesOverlap(const PnGePoint& lo1, const PnGePoint& hi1, const PnGePoint& lo2,
                         const PnGePoint& hi2, double tol) {
    return lo1.x <= hi2.x + tol && lo2.x <= hi1.x + tol && lo1.y <= hi2.y + tol &&
           lo2.y <= hi1.y + tol;
}

} // namespace pnshape::detail
