// Clipping of segments, rays and construction lines to the visible
// rectangle (Liang-Barsky), in drawing units and in pixels, and the coarse
// visibility tests.
#include <algorithm>
#include <cmath>

#include "pnshape/PnGeLine.h"
#include "pnstore/PnGL.h"

namespace {

// One Liang-Barsky edge test on the parameter range t0..t1: p is the movement towards the outside
// of the edge, q the start point's distance inside it. With xmin = 0 and a segment from x = -5 to
// x = 5, ClipEdges passes p = -10 and q = -5, so r = 0.5 and t0 rises to 0.5.
short ClipSegment(double p, double q, double& t0, double& t1) {
    if (p < 0.0) {
        const double r = q / p;
        // Strict, so a segment that just touches a corner of the box survives as a single point
        // with t0 equal to t1.
        if (r > t1)
            return 0;
        t0 = std::max(t0, r);
    } else if (p > 0.0) {
        const double r = q / p;
        if (r < t0)
            return 0;
        t1 = std::min(t1, r);
    } else if (q < 0.0) {
        // Parallel to the edge there is no crossing to compute, so the start point's side decides
        // for the whole line.
        return 0;
    }
    return 1;
}

// No start bound (kind 152).
short ClipSLN(double p, double q, double& t0, double& t1, int& kind) {
    if (p < 0.0) {
        const double r = q / p;
        if (r > t1)
            return 0;
        // Until now t0 was no real bound, so it is assigned and not raised. The new kind sends the
        // remaining edges to ClipSegment, which compares with both ends.
        t0 = r;
        kind = kPeSegment;
    } else if (p > 0.0) {
        // Nothing is rejected here because t0 does not bound the line yet; the entering edge that
        // sets it is compared with this t1.
        t1 = std::min(t1, q / p);
    } else if (q < 0.0) {
        return 0;
    }
    return 1;
}

// No end bound (kind 153).
short ClipELN(double p, double q, double& t0, double& t1, int& kind) {
    if (p > 0.0) {
        const double r = q / p;
        if (r < t0)
            return 0;
        t1 = r;
        kind = kPeSegment;
    } else if (p < 0.0) {
        t0 = std::max(t0, q / p);
    } else if (q < 0.0) {
        return 0;
    }
    return 1;
}

// Unbounded both ways (kind 154).
short ClipILN(double p, double q, double& t0, double& t1, int& kind) {
    if (p < 0.0) {
        // The first edge crossed replaces the caller's initial 0 or 1 with a true bound, and the
        // new kind makes the next edge go to ClipELN or ClipSLN.
        t0 = q / p;
        kind = kPeStartBoundedRay;
    } else if (p > 0.0) {
        t1 = q / p;
        kind = kPeEndBoundedRay;
    } else if (q < 0.0) {
        return 0;
    }
    return 1;
}

struct Box {
    double xmin, ymin, xmax, ymax;
};

// The four edge tests in their order; false when one fails.
bool ClipEdges(const Box& b, double sx, double sy, double dx, double dy, double& t0, double& t1,
               int& kind) {
    // The range and kind carry over from edge to edge. A miss stops the chain with them half
    // updated, so they mean something only after true.
    return PnGL::TestClipping(-dx, sx - b.xmin, t0, t1, kind) &&
           PnGL::TestClipping(dx, b.xmax - sx, t0, t1, kind) &&
           PnGL::TestClipping(-dy, sy - b.ymin, t0, t1, kind) &&
           PnGL::TestClipping(dy, b.ymax - sy, t0, t1, kind);
}

} // namespace

short PnGL::TestClipping(double p, double q, double& t0, double& t1, int& kind) {
    switch (kind) {
    case kPeEndBoundedRay:
        return ClipSLN(p, q, t0, t1, kind);
    case kPeStartBoundedRay:
        return ClipELN(p, q, t0, t1, kind);
    case kPeInfiniteLine:
        return ClipILN(p, q, t0, t1, kind);
    default:
        return ClipSegment(p, q, t0, t1);
    }
}

// Returns 0 when nothing is visible, 1 for a clipped piece and 2 when the line can be drawn as it
// is. out is overwritten before in is read, so they must be different objects.
long PnGL::ClipRectangle(const PnGeLine& in, PnGeLine& out) const {
    const PnGePoint& c1 = (m_nOptions & kOptClipToWindow) ? m_vdcMin : m_clipMin;
    const PnGePoint& c2 = (m_nOptions & kOptClipToWindow) ? m_vdcMax : m_clipMax;
    const Box b{std::min(c1.x, c2.x), std::min(c1.y, c2.y), std::max(c1.x, c2.x),
                std::max(c1.y, c2.y)};
    if (m_n3DMode) {
        out = in;
        return 2;
    }
    out.Set(PnGePoint(0.0, 0.0, 0.0), PnGePoint(0.0, 0.0, 0.0), kPeSegment);
    int kind = in.LineType();
    double t0 = 0.0;
    double t1 = 1.0;
    const PnGePoint s = in.StartPt();
    const PnGeVector d = in.EndPt() - s;
    // Any movement in x or y crosses one entering and one leaving edge, which turns a ray or line
    // into kPeSegment; one whose two points coincide stays unbounded.
    if (!ClipEdges(b, s.x, s.y, d.x, d.y, t0, t1, kind))
        return 0;
    // A line still unbounded after every edge runs along the border: the
    // piece inside the box is its part within the edges' parameters only
    // when they bound it, else there is nothing to draw.
    if (kind != kPeSegment && kind != kPeSegmentNoEqual)
        return 0;
    out.Set(s + d * t0, s + d * t1, kPeSegment);
    if (in.LineType() == kPeSegment || in.LineType() == kPeSegmentNoEqual)
        return t0 <= 0.0 && t1 >= 1.0 ? 2 : 1;
    return 1;
}

// The result is a set of bits: 1 visible, 2 start cut, 4 end cut. From x = -10 to 30 in a clip of
// 0 to 20, t0 = 0.25 and t1 = 0.75 give 0 and 20, result 7.
long PnGL::DDAClip(long x1, long y1, long x2, long y2, PnDevPoint& start, PnDevPoint& end) const {
    long ax = 0, ay = 0, bx = 0, by = 0;
    VDCtoDC(m_clipMin, ax, ay);
    VDCtoDC(m_clipMax, bx, by);
    gvClipXmin = static_cast<double>(ax);
    // Pixel rows grow downwards, so the lower drawing corner supplies the largest y.
    gvClipYmax = static_cast<double>(ay);
    gvClipXmax = static_cast<double>(bx);
    gvClipYmin = static_cast<double>(by);
    const Box b{gvClipXmin, gvClipYmin, gvClipXmax, gvClipYmax};
    const double dx = static_cast<double>(x2 - x1);
    const double dy = static_cast<double>(y2 - y1);
    double t0 = 0.0;
    double t1 = 1.0;
    int kind = kPeSegment;
    if (!ClipEdges(b, static_cast<double>(x1), static_cast<double>(y1), dx, dy, t0, t1, kind))
        return 0;
    start = {x1, y1};
    end = {x2, y2};
    long result = 1;
    if (t1 < 1.0) {
        end = {x1 + static_cast<long>(t1 * dx), y1 + static_cast<long>(t1 * dy)};
        result = 5;
    }
    if (t0 > 0.0) {
        start = {x1 + static_cast<long>(t0 * dx), y1 + static_cast<long>(t0 * dy)};
        result += 2;
    }
    return result;
}

// Same result bits as the pixel overload. The z of start and end is kept from what the caller
// passed in, and m_clipMin must not exceed m_clipMax since the corners are not sorted here.
long PnGL::DDAClip(double x1, double y1, double x2, double y2, PnGePoint& start,
                   PnGePoint& end) const {
    const Box b{m_clipMin.x, m_clipMin.y, m_clipMax.x, m_clipMax.y};
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    double t0 = 0.0;
    double t1 = 1.0;
    int kind = kPeSegment;
    if (!ClipEdges(b, x1, y1, dx, dy, t0, t1, kind))
        return 0;
    start = PnGePoint(x1, y1, start.z);
    end = PnGePoint(x2, y2, end.z);
    long result = 1;
    if (t1 < 1.0) {
        end = PnGePoint(x1 + t1 * dx, y1 + t1 * dy, end.z);
        result = 5;
    }
    if (t0 > 0.0) {
        start = PnGePoint(x1 + t0 * dx, y1 + t0 * dy, start.z);
        result += 2;
    }
    return result;
}

long PnGL::ClipRectangle3Pts(const PnGePoint& c1, const PnGePoint& c2, const PnGePoint& a,
                             const PnGePoint& b, const PnGePoint& c) {
    for (const PnGePoint* p : {&a, &b, &c}) {
        // The product is negative only strictly between the two corners, whichever is larger: for
        // x = 4 between 10 and 0 it is -6 * 4 = -24. A point on the border does not count.
        if ((p->x - c1.x) * (p->x - c2.x) < 0.0 && (p->y - c1.y) * (p->y - c2.y) < 0.0)
            return 1;
    }
    return 0;
}

// All four corners are transformed because a rotation can make any of them the extreme one. The
// upright box around them may exceed the shape, so 1 means possibly visible.
short PnGL::_CoarseMinMaxTest(const PnGePoint& min, const PnGePoint& max) const {
    double lx = 1e38, ly = 1e38, hx = -1e38, hy = -1e38;
    const PnGePoint corners[4] = {PnGePoint(min.x, min.y, 0.0), PnGePoint(max.x, min.y, 0.0),
                                  PnGePoint(max.x, max.y, 0.0), PnGePoint(min.x, max.y, 0.0)};
    for (const PnGePoint& c : corners) {
        const PnGePoint p = m_matrix * c;
        lx = std::min(lx, p.x);
        ly = std::min(ly, p.y);
        hx = std::max(hx, p.x);
        hy = std::max(hy, p.y);
    }
    return hx >= m_clipMin.x && lx <= m_clipMax.x && hy >= m_clipMin.y && ly <= m_clipMax.y ? 1 : 0;
}

bool PnGL::ClipPoint(const PnGePoint& p) const {
    return p.x >= m_clipMin.x && p.x <= m_clipMax.x && p.y >= m_clipMin.y && p.y <= m_clipMax.y;
}
