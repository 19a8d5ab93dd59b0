#include "flatwork/FwRegion.h"

#include <cmath>
#include <initializer_list>

#include "flatwork/FwGeom2D.h"
#include "flatwork/FwIntersect.h"
#include "flatwork/FwSpline.h"
#include "FwMath.h"
#include "FwSplineEval.h"

namespace {

// The corners A, B, D, C of the region box in edge order.
struct RegionBox {
    VcPoint2D corner[4];

    RegionBox(VcPoint2D a, VcPoint2D b, VcPoint2D c) : corner{a, b, b + c - a, c} {}

    VcPoint2D Edge(int i) const { return corner[(i + 1) % 4] - corner[i]; }
    VcPoint2D UnitEdge(int i) const {
        VcPoint2D e = Edge(i);
        G_VecNormalize(&e);
        return e;
    }
    VS_LINE Segment(int i) const { return VS_LINE{corner[i], corner[(i + 1) % 4], 151}; }

    // Bit i set when p lies strictly right of edge i.
    int Outcode(const VcPoint2D& p) const {
        int code = 0;
        for (int i = 0; i < 4; ++i)
            if (G_IsRightOfEdge(corner[i], UnitEdge(i), p))
                code |= 1 << i;
        return code;
    }
};

short FenceCrossesLine(const VS_LINE& line, VcPoint2D a, VcPoint2D d) {
    VcPoint2D p1 = line.start, p2 = line.end;
    if (G_IsSameSideOfLine(a, d, p1, p2))
        return 0;
    return G_SegmentCrossesLine(&p1, &p2, a, d);
}

} // namespace

short G_IsRightOfEdge(VcPoint2D start, VcPoint2D dir, VcPoint2D p) {
    return flatwork::detail::Cross(p - start, dir) > 0.0 ? 1 : 0;
}

short G_IsSameSideOfLine(VcPoint2D point, VcPoint2D dir, VcPoint2D q1, VcPoint2D q2) {
    const double c1 = flatwork::detail::Cross(q1 - point, dir),
                 c2 = flatwork::detail::Cross(q2 - point, dir);
    return (c1 > 0.0 && c2 > 0.0) || (c1 < 0.0 && c2 < 0.0) ? 1 : 0;
}

short G_SegmentCrossesLine(VcPoint2D* q0, VcPoint2D* q1, VcPoint2D s, VcPoint2D d) {
    const VcPoint2D e = *q1 - *q0;
    const double k = flatwork::detail::Cross(e, d);
    if (k == 0.0 || flatwork::detail::NearZero(k, e.GetLength() * d.GetLength(), 1e-7))
        return 0;
    const double u = flatwork::detail::Cross(e, *q0 - s) / k;
    return u >= 0.0 && u <= 1.0 ? 1 : 0;
}

short G_IntersectSegments(VcPoint2D a0, VcPoint2D a1, VcPoint2D b0, VcPoint2D b1,
                          VcPoint2D* point) {
    const VcPoint2D da = a1 - a0, db = b1 - b0;
    const double f = db.x * da.y - da.x * db.y;
    if (f == 0.0 || flatwork::detail::NearZero(f, da.GetLength() * db.GetLength(), 1e-7))
        return 0;
    const VcPoint2D w = b0 - a0;
    const double t = (db.x * w.y - w.x * db.y) / f;
    const double s = (da.x * w.y - w.x * da.y) / f;
    if (t < 0.0 || t > 1.0 || s < 0.0 || s > 1.0)
        return 0;
    *point = a0 + da * t;
    return 1;
}

short G_IsPointInRegionBox(VcPoint2D p, VcPoint2D a, VcPoint2D b, VcPoint2D c) {
    const RegionBox box(a, b, c);
    for (int i = 0; i < 4; ++i)
        if (G_IsRightOfEdge(box.corner[i], box.Edge(i), p))
            return 0;
    return 1;
}

short G_PointInRegion(short flags, VcPoint2D p, VcPoint2D a, VcPoint2D b, VcPoint2D c) {
    if (G_RegionMode(flags) == FW_REGION_FENCE)
        return G_IsPointOnSegment(p, a.x, a.y, b.x, b.y, 1e-7);
    return G_IsPointInRegionBox(p, a, b, c);
}

short G_LineInRegion(short flags, const VS_LINE& line, VcPoint2D a, VcPoint2D b, VcPoint2D c) {
    const short mode = G_RegionMode(flags);
    if (mode == FW_REGION_FENCE) {
        if (flatwork::detail::Coincide(a, b))
            return 0;
        return FenceCrossesLine(line, a, b - a);
    }
    if (mode == FW_REGION_WINDOW && line.kind >= 152 && line.kind <= 154)
        return 0;
    // A box without area is taken as the fence along its remaining side.
    const bool ab = flatwork::detail::Coincide(a, b), ac = flatwork::detail::Coincide(a, c);
    if (ab || ac) {
        if (mode == FW_REGION_WINDOW || (ab && ac))
            return 0;
        return FenceCrossesLine(line, a, ab ? c - a : b - a);
    }
    const RegionBox box(a, b, c);
    const int o1 = box.Outcode(line.start), o2 = box.Outcode(line.end);
    if (o1 & o2)
        return 0;
    if (o1 == 0 && o2 == 0)
        return 1;
    if (mode == FW_REGION_WINDOW)
        return 0;
    const int both = o1 | o2;
    if (both == 5 || both == 10)
        return 1;
    int edges[2] = {-1, -1};
    auto either = [&](int code) { return o1 == code || o2 == code; };
    if (either(1)) {
        edges[0] = 0;
    } else if (either(2)) {
        edges[0] = 1;
    } else if (either(4)) {
        edges[0] = 2;
    } else if (either(8)) {
        edges[0] = 3;
    } else {
        for (int code : {o1, o2}) {
            if (code == 3)
                edges[0] = 0, edges[1] = 1;
            else if (code == 6)
                edges[0] = 1, edges[1] = 2;
            else if (code == 12)
                edges[0] = 2, edges[1] = 3;
            else if (code == 9)
                edges[0] = 3, edges[1] = 0;
            if (edges[0] >= 0)
                break;
        }
    }
    VcPoint2D p1 = line.start, p2 = line.end;
    for (int e : edges)
        if (e >= 0 && G_SegmentCrossesLine(&p1, &p2, box.corner[e], box.Edge(e)))
            return 1;
    return 0;
}

short G_ArcInRegion(short flags, const VS_ARC& arc, VcPoint2D a, VcPoint2D b, VcPoint2D c) {
    const short mode = G_RegionMode(flags);
    int count = 0;
    VcPoint2D points[2];
    if (mode == FW_REGION_FENCE) {
        G_IntArcLine(arc, VS_LINE{a, b, 151}, &count, points);
        return count > 0 ? 1 : 0;
    }
    if (mode != FW_REGION_WINDOW && mode != FW_REGION_CROSSING)
        return 0;
    const RegionBox box(a, b, c);
    const VcPoint2D s = G_ArcStartPoint(arc), e = G_ArcEndPoint(arc);
    bool crosses = false;
    for (int i = 0; i < 4 && !crosses; ++i) {
        G_IntArcLine(arc, box.Segment(i), &count, points);
        crosses = count > 0;
    }
    if (mode == FW_REGION_CROSSING)
        return crosses || box.Outcode(s) == 0 ? 1 : 0;
    return !crosses && box.Outcode(s) == 0 && box.Outcode(e) == 0 ? 1 : 0;
}

short G_SplineInRegion(short flags, const VS_SPLINE* spline, VcPoint2D a, VcPoint2D b,
                       VcPoint2D c) {
    const short mode = G_RegionMode(flags);
    if (!flatwork::detail::SplineValid(spline))
        return 0;
    int count = 0;
    VcPoint2D points[100];
    double sp[100], lp[100];
    if (mode == FW_REGION_FENCE) {
        if (flatwork::detail::Coincide(a, b))
            return 0;
        // More crossings than the search keeps are crossings all the same.
        const int found = G_IntSplineLine(spline, VS_LINE{a, b, 151}, &count, points, sp, lp);
        return count > 0 || found < 0 ? 1 : 0;
    }
    if (mode != FW_REGION_WINDOW && mode != FW_REGION_CROSSING)
        return 0;
    const RegionBox box(a, b, c);
    for (int i = 0; i < 4; ++i) {
        const VS_LINE edge = box.Segment(i);
        if (flatwork::detail::Coincide(edge.start, edge.end))
            continue;
        const int found = G_IntSplineLine(spline, edge, &count, points, sp, lp);
        if (count > 0 || found < 0)
            return mode == FW_REGION_CROSSING ? 1 : 0;
    }
    // No edge meets the curve: each of its pieces lies wholly inside or
    // outside, as its start does (the start of the curve, which an
    // unclamped record's first control point is not). A knot of full
    // multiplicity may break the curve into pieces; every piece begins at
    // the start of some knot span.
    bool any = false, all = true;
    const double* t = spline->knots;
    for (int i = spline->order - 1; i < spline->count; ++i) {
        if (!(t[i] < t[i + 1]))
            continue;
        VcPoint2D start[1];
        if (!VgBspPoint(spline, t[i], 0, start))
            continue;
        const bool in = G_IsPointInRegionBox(start[0], a, b, c) != 0;
        any = any || in;
        all = all && in;
    }
    return (mode == FW_REGION_CROSSING ? any : any && all) ? 1 : 0;
}

short G_IsPointInBox(VcPoint2D p, const VcPoint2D corners[4], double margin) {
    for (int i = 0; i < 4; ++i) {
        const VcPoint2D ci = corners[i];
        VcPoint2D e = corners[(i + 1) % 4] - ci;
        if (e.GetLength() < 0.0001) {
            const VcPoint2D prev = ci - corners[(i + 3) % 4];
            e.Set(-prev.y, prev.x);
        }
        const double length = e.GetLength();
        if (length <= 0.0)
            continue;
        const VcPoint2D n(e.y / length, -e.x / length);
        if (flatwork::detail::Cross(e, p - (ci + n * margin)) < 0.0)
            return 0;
    }
    return 1;
}

short G_ClassifySegmentInBox(VcPoint2D low, VcPoint2D high, VcPoint2D p1, VcPoint2D p2) {
    auto strictlyInside = [&](const VcPoint2D& p) {
        return low.x < p.x && p.x < high.x && low.y < p.y && p.y < high.y;
    };
    auto inside = [&](const VcPoint2D& p) {
        return low.x <= p.x && p.x <= high.x && low.y <= p.y && p.y <= high.y;
    };
    if (strictlyInside(p1) && strictlyInside(p2))
        return 0;
    if ((p1.x > high.x && p2.x > high.x) || (p1.x < low.x && p2.x < low.x) ||
        (p1.y > high.y && p2.y > high.y) || (p1.y < low.y && p2.y < low.y))
        return 1;
    if (inside(p1))
        return 2;
    if (inside(p2))
        return 3;
    return 4;
}

short G_SegmentCrossesBox(VcPoint2D low, VcPoint2D high, VcPoint2D p1, VcPoint2D p2) {
    const VcPoint2D corner[4] = {low, VcPoint2D(high.x, low.y), high, VcPoint2D(low.x, high.y)};
    VcPoint2D x;
    for (int i = 0; i < 4; ++i)
        if (G_IntersectSegments(p1, p2, corner[i], corner[(i + 1) % 4], &x))
            return 1;
    return 0;
}
