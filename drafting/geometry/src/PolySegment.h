#pragma once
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

inline bool BoxesOverlap(const PnGePoint& lo1, const PnGePoint& hi1, const PnGePoint& lo2,
                         const PnGePoint& hi2, double tol) {
    return lo1.x <= hi2.x + tol && lo2.x <= hi1.x + tol && lo1.y <= hi2.y + tol &&
           lo2.y <= hi1.y + tol;
}

} // namespace pnshape::detail
