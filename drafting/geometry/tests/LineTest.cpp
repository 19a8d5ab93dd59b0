#include "GeTestUtil.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeBezier.h"
#include "pnshape/PnGeEllipse.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGePointEnt.h"
#include "pnshape/PnGePolyline.h"
#include "pnshape/PnGeSpline.h"
#include "pnshape/PnGeTol.h"

namespace {

PnGePoint Pt(double x, double y) {
    return {x, y, 0.0};
}

PnGeLine Seg(double x0, double y0, double x1, double y1, PeLineType t = kPeSegment) {
    return PnGeLine(Pt(x0, y0), Pt(x1, y1), t);
}

// Nearest point of a line by dense sampling over a long parameter range.
double SampledDistance(const PnGeLine& l, const PnGePoint& p) {
    double lo = 0.0, hi = 1.0;
    if (l.LineType() == kPeEndBoundedRay || l.LineType() == kPeInfiniteLine)
        lo = -50.0;
    if (l.LineType() == kPeStartBoundedRay || l.LineType() == kPeInfiniteLine)
        hi = 50.0;
    const PnGeVector d = l.EndPt() - l.StartPt();
    double best = 1e300;
    const int n = 200000;
    for (int i = 0; i <= n; ++i)
        best = std::min(best, (l.StartPt() + d * (lo + (hi - lo) * i / n)).DistanceTo(p));
    return best;
}

} // namespace

TEST(LineEntity, ComparesAndAssignsOnlyLines) {
    PnGeLine l = Seg(0, 0, 1, 0);
    const PnGeArc arc(Pt(0, 0), 1.0, 0.0, 90.0, kPeArc);
    // An arc read as a line would compare its centre and radius as points.
    EXPECT_EQ(l == arc, 0);
    EXPECT_EQ(l != arc, 1);
    EXPECT_EQ(l.IsEqualTo(arc, 1.0), 0);
    static_cast<PnGeEntity&>(l) = static_cast<const PnGeEntity&>(arc);
    EXPECT_PT_NEAR(l.EndPt(), Pt(1, 0), 0.0);
    EXPECT_EQ(l.LineType(), kPeSegment);

    // Reversed segments are equal; type 150 never is; half-lines by their bound.
    EXPECT_TRUE(Seg(0, 0, 1, 0) == Seg(1, 0, 0, 0));
    EXPECT_FALSE(Seg(0, 0, 1, 0, kPeSegmentNoEqual) == Seg(0, 0, 1, 0, kPeSegmentNoEqual));
    EXPECT_TRUE(Seg(0, 0, 1, 0, kPeEndBoundedRay) == Seg(2, 0, 1, 0, kPeEndBoundedRay));
}

TEST(LineIntersect, FlagWordsOfTwoLines) {
    struct Case {
        PnGeLine a, b;
        int flags, count;
        PnGePoint p0;
    } cases[] = {
        {Seg(0, 0, 10, 0), Seg(5, -5, 5, 5), 0x0101, 1, Pt(5, 0)},
        {Seg(0, 0, 10, 0), Seg(10, 0, 10, 5), 0x0119, 1, Pt(10, 0)},
        {Seg(0, 0, 10, 0), Seg(20, -5, 20, 5), 0x0101, 0, Pt(20, 0)},
        {Seg(0, 0, 10, 0), Seg(5, 0, 15, 0), 0x021B, 2, Pt(10, 0)},
        {Seg(0, 0, 10, 0), Seg(0, 1, 10, 1), 0x0000, 0, Pt(0, 0)},
        // A ray reaches a segment that the carrier crossing would miss.
        {Seg(0, 0, 1, 0, kPeStartBoundedRay), Seg(5, -1, 5, 1), 0x0101, 1, Pt(5, 0)},
        {Seg(0, 0, 1, 0, kPeEndBoundedRay), Seg(5, -1, 5, 1), 0x0101, 0, Pt(5, 0)},
    };
    for (const Case& c : cases) {
        PnGePoint pts[2];
        int n = -1;
        EXPECT_EQ(c.a.IntersectWith(c.b, n, pts), c.flags);
        EXPECT_EQ(n, c.count);
        if (c.flags & 0xFF00)
            EXPECT_PT_NEAR(pts[0], c.p0, 1e-12);
    }
}

TEST(LineQuery, NearestPointsAgainstDenseSampling) {
    std::mt19937 rng(47);
    std::uniform_real_distribution<double> u(-10.0, 10.0);
    const PeLineType types[] = {kPeSegment, kPeEndBoundedRay, kPeStartBoundedRay, kPeInfiniteLine};
    for (int i = 0; i < 60; ++i) {
        const PnGeLine l(Pt(u(rng), u(rng)), Pt(u(rng), u(rng)), types[i % 4]);
        const PnGePoint p = Pt(u(rng), u(rng));
        PnGePoint c;
        const double d = l.DistanceTo(p, c, 1e-9);
        EXPECT_NEAR(d, SampledDistance(l, p), 1e-3);
        EXPECT_NEAR(c.DistanceTo(p), d, 1e-9);
        EXPECT_PT_NEAR(l.ClosestPointTo(p, 1e-9), c, 1e-9);
        EXPECT_TRUE(l.IsOn(c, 1e-6));
    }
    EXPECT_PT_NEAR(Seg(0, 0, 10, 10).ClosestPointTo(Pt(-1, 20), 1e-9), Pt(9.5, 9.5), 1e-12);
    EXPECT_TRUE(Seg(0, 0, 10, 0).IsOn(Pt(5, 0.05), 0.1));
    EXPECT_FALSE(Seg(0, 0, 10, 0).IsOn(Pt(5, 0.05), 0.01));
    EXPECT_FALSE(Seg(0, 0, 10, 0).IsOn(Pt(11, 0), 0.1));
    EXPECT_TRUE(Seg(0, 0, 10, 0, kPeStartBoundedRay).IsOn(Pt(11, 0), 0.1));
    EXPECT_FALSE(Seg(0, 0, 10, 0, kPeEndBoundedRay).IsOn(Pt(11, 0), 0.1));
}

TEST(LineDistance, ArcThatCutsTheLineIsAtZero) {
    const PnGeLine l = Seg(-5, 0, 5, 0);
    const PnGeArc cutting(Pt(0, 1), 2.0, 0.0, 360.0, kPeCircle);
    PnGePoint a, b;
    EXPECT_EQ(l.DistanceTo(cutting, a, b, 1e-9), 0.0);
    EXPECT_PT_NEAR(a, b, 0.0);
    EXPECT_NEAR(cutting.DistanceTo(a, 1e-9), 0.0, 1e-9);

    // Arcs clear of lines: the distance matches sampling of both curves.
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-4.0, 4.0), ang(0.0, 360.0), rad(0.3, 2.0);
    for (int i = 0; i < 40; ++i) {
        const PnGeLine s(Pt(u(rng), u(rng)), Pt(u(rng), u(rng)), kPeSegment);
        const PnGeArc arc(Pt(u(rng), u(rng)), rad(rng), ang(rng), ang(rng), kPeArc);
        double ref = 1e300;
        for (int k = 0; k <= 20000; ++k) {
            const PnGePoint q = arc.PointAtParam(k / 20000.0);
            ref = std::min(ref, s.DistanceTo(q, 1e-12));
        }
        const double d = s.DistanceTo(arc, a, b, 1e-9);
        // Sampling only overestimates; the pair found realises the distance.
        EXPECT_LE(d, ref + 1e-9) << i;
        EXPECT_GE(d, ref - 1e-3) << i;
        EXPECT_NEAR(a.DistanceTo(b), d, 1e-9) << i;
        EXPECT_NEAR(s.DistanceTo(a, 1e-12), 0.0, 1e-9) << i;
        EXPECT_NEAR(arc.DistanceTo(b, 1e-12), 0.0, 1e-9) << i;
        // Asked from the arc's side, the pair comes the other way round.
        PnGePoint onArc, onLine;
        EXPECT_NEAR(arc.DistanceTo(s, onArc, onLine, 1e-9), d, 1e-12) << i;
        EXPECT_PT_NEAR(onArc, b, 1e-12);
        EXPECT_PT_NEAR(onLine, a, 1e-12);
        PnGePoint partner;
        EXPECT_PT_NEAR(arc.ClosestPointTo(s, partner, 1e-9), b, 1e-12);
        EXPECT_PT_NEAR(partner, a, 1e-12);
        PnGePointOnCurve pa, pb;
        ASSERT_TRUE(arc.GetClosestPointTo(s, pa, pb, 1e-9));
        EXPECT_EQ(pa.Curve(), &arc);
        EXPECT_EQ(pb.Curve(), &s);
    }
}

TEST(LineIntersect, EveryCurveKind) {
    const PnGeLine l = Seg(-5, 0.5, 5, 0.5);
    PnGePoint pts[100];
    int n = 0;
    l.IntersectWith(static_cast<const PnGeCurve&>(PnGeArc(Pt(0, 0), 1.0, kPeCircle)), n, pts);
    ASSERT_EQ(n, 2);
    l.IntersectWith(static_cast<const PnGeCurve&>(PnGeEllipse(Pt(0, 0), 0.0, 2.0, 1.0, 0, 360)), n,
                    pts);
    ASSERT_EQ(n, 2);
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(pts[i].x * pts[i].x / 4.0 + pts[i].y * pts[i].y, 1.0, 1e-9);
    PnGeBezier bz(3);
    const PnGePoint ctrl[4] = {Pt(-2, -1), Pt(-1, 3), Pt(1, -3), Pt(2, 1)};
    for (int i = 0; i < 4; ++i)
        bz.SetControlAt(i, PnGeControl(ctrl[i], 1.0));
    const PnGeLine axis = Seg(-5, 0, 5, 0);
    axis.IntersectWith(static_cast<const PnGeCurve&>(bz), n, pts);
    ASSERT_EQ(n, 3);
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(pts[i].y, 0.0, 1e-9);
    // The segment ends between the first two crossings.
    Seg(-5, 0, 0, 0).IntersectWith(static_cast<const PnGeCurve&>(bz), n, pts);
    EXPECT_EQ(n, 2);
    PnGeSpline sp;
    const PnGeArc half(Pt(0, 0), 2.0, 0.0, 180.0, kPeArc);
    ASSERT_TRUE(sp.SetFromArc(&half));
    Seg(-5, 1, 5, 1).IntersectWith(static_cast<const PnGeCurve&>(sp), n, pts);
    ASSERT_EQ(n, 2);
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(pts[i].DistanceTo(Pt(0, 0)), 2.0, 1e-9);
    // Touching the top of the ellipse.
    l.IntersectWith(static_cast<const PnGeCurve&>(PnGeEllipse(Pt(0, -0.5), 0.0, 2.0, 1.0, 0, 360)),
                    n, pts);
    ASSERT_EQ(n, 1);
    EXPECT_PT_NEAR(pts[0], Pt(0, 0.5), 1e-6);
    PnArrayTemplate<PnGePoint> zig;
    for (int i = 0; i <= 10; ++i)
        zig.Add(Pt(i, i % 2 ? 1.0 : -1.0));
    const PnGePolyline pl(zig, 0);
    const int r = Seg(-5, 0, 15, 0).IntersectWith(static_cast<const PnGeCurve&>(pl), n, pts);
    EXPECT_EQ(n, 10);
    EXPECT_NE(r, 0);
}

TEST(LineMake, Constructions) {
    const PnGeLine x = Seg(0, 0, 10, 0);
    PnGeLine out;
    ASSERT_TRUE(x.ParallelLine(1.0, Pt(5, -3), out));
    EXPECT_PT_NEAR(out.StartPt(), Pt(0, -1), 1e-12);
    EXPECT_PT_NEAR(out.EndPt(), Pt(10, -1), 1e-12);
    x.ParallelLine(1.0, Pt(5, 3), out);
    EXPECT_PT_NEAR(out.StartPt(), Pt(0, 1), 1e-12);
    x.PerpendiLine(Pt(5, 3), out, kPeSegment);
    EXPECT_PT_NEAR(out.EndPt(), Pt(5, 0), 1e-12);
    x.PerpendiLine(Pt(5, 0), out, kPeInfiniteLine);
    EXPECT_PT_NEAR(out.EndPt(), Pt(5, -0.1), 1e-12);
    EXPECT_EQ(out.LineType(), kPeInfiniteLine);
    Seg(0, 0, 2, 0).GetBisector(out);
    EXPECT_PT_NEAR(out.StartPt(), Pt(1, 0), 1e-12);
    EXPECT_PT_NEAR(out.EndPt(), Pt(1, 1), 1e-12);
    Seg(0, 0, 1, 0).AngleLine(Pt(1, 1), 90.0, out);
    EXPECT_PT_NEAR(out.EndPt(), Pt(1, 2), 1e-12);
    EXPECT_EQ(out.LineType(), kPeStartBoundedRay);
    ASSERT_TRUE(Seg(0, 0, 1, 0).AngleLine(Seg(0, 0, 0, 1), Pt(2, 2), 0.5, out));
    EXPECT_PT_NEAR(out.StartPt(), Pt(0, 0), 1e-12);
    EXPECT_PT_NEAR(out.EndPt(), Pt(2, 2), 1e-12);
    EXPECT_NEAR(Seg(0, 0, 1, 0).GetBetweenAngle(Seg(0, 1, 0, 0), 0.5), 45.0, 1e-12);
    EXPECT_FALSE(Seg(1, 1, 1, 1).ParallelLine(Pt(0, 0), out));
    EXPECT_FALSE(x.AngleLine(Seg(0, 1, 10, 1), Pt(2, 2), 0.5, out)); // parallel: no crossing
}

TEST(LineEdit, DivideSplitTrimStretchArea) {
    PnGePoint* pts = nullptr;
    double* ang = nullptr;
    ASSERT_EQ(Seg(0, 0, 10, 0).GetDividePts(short(0), 3.0, &pts, &ang), 3);
    EXPECT_PT_NEAR(pts[0], Pt(1, 0), 1e-12);
    EXPECT_PT_NEAR(pts[2], Pt(7, 0), 1e-12);
    delete[] pts;
    delete[] ang;
    ASSERT_EQ(Seg(0, 0, 8, 0).GetDividePts(4, &pts, &ang), 3);
    EXPECT_PT_NEAR(pts[1], Pt(4, 0), 1e-12);
    delete[] pts;
    delete[] ang;
    EXPECT_EQ(Seg(0, 0, 8, 0).GetDividePts(1, &pts, &ang), 0);

    const PnGeLine inf = Seg(0, 0, 2, 0, kPeInfiniteLine);
    PnGeLine a, b;
    PnGeCurve *pa = &a, *pb = &b;
    ASSERT_TRUE(inf.GetSplitCurves(0.5, pa, pb));
    EXPECT_EQ(a.LineType(), kPeStartBoundedRay);
    EXPECT_PT_NEAR(a.StartPt(), Pt(1, 0), 1e-12);
    EXPECT_PT_NEAR(a.EndPt(), Pt(0, 0), 1e-12);
    EXPECT_PT_NEAR(b.EndPt(), Pt(2, 0), 1e-12);
    EXPECT_FALSE(Seg(0, 0, 1, 0).GetSplitCurves(1.5, pa, pb));

    PnGeLine t = inf;
    PnGePoint p = Pt(0.5, 3);
    ASSERT_TRUE(t.Trim(1, &p));
    EXPECT_EQ(t.LineType(), kPeStartBoundedRay);
    EXPECT_PT_NEAR(t.StartPt(), Pt(0.5, 0), 1e-12);
    PnGeLine s = Seg(0, 0, 1, 0);
    p = Pt(0, 0);
    EXPECT_FALSE(s.Trim(2, &p));

    EXPECT_TRUE(s.Stretch(3, PnGeVector(1, 1, 0), nullptr));
    EXPECT_PT_NEAR(s.StartPt(), Pt(1, 1), 0.0);
    EXPECT_FALSE(s.Stretch(1, s.EndPt() - s.StartPt(), nullptr));

    double mx = 0.0, my = 0.0;
    EXPECT_EQ(Seg(0, 0, 0, 1).Area(&mx, &my, 1, 1.0), 0.0);
    EXPECT_EQ(Seg(1, 0, 1, 1).Area(&mx, &my, 1, 1.0), 1.0);
}

TEST(LinePick, RectangleAndFence) {
    // Counter-clockwise rectangle (0,0)-(10,0)-(10,10)-(0,10).
    PnGePoint c0 = Pt(0, 0), c1 = Pt(10, 0), c3 = Pt(0, 10);
    struct Case {
        PnGeLine l;
        int window, crossing;
    } cases[] = {
        {Seg(2, 2, 8, 8), 1, 1},                       // inside
        {Seg(5, 5, 15, 5), 0, 1},                      // through one edge
        {Seg(-5, 5, 15, 5), 0, 1},                     // through two opposite edges
        {Seg(-1, 1, 1, -1), 0, 1},                     // across a corner
        {Seg(-2, 1, 1, -2), 0, 0},                     // beside a corner, outside
        {Seg(12, 0, 12, 10), 0, 0},                    // beside an edge
        {Seg(0, 0, 10, 0), 1, 1},                      // on an edge
        {Seg(3, 20, 4, 21, kPeInfiniteLine), 0, 0},    // infinite, clear of it
        {Seg(3, 5, 4, 6, kPeInfiniteLine), 0, 1},      // infinite through it
        {Seg(20, 5, 30, 5, kPeStartBoundedRay), 0, 0}, // ray pointing away
        {Seg(30, 5, 20, 5, kPeStartBoundedRay), 0, 1}, // ray pointing at it
    };
    for (const Case& k : cases) {
        PnGeLine l = k.l;
        int count = 0;
        EXPECT_EQ(l.RectPick(0x00, c0, c1, c3, count, nullptr), k.window)
            << l.StartPt().x << "," << l.StartPt().y;
        EXPECT_EQ(l.RectPick(0x10, c0, c1, c3, count, nullptr), k.crossing)
            << l.StartPt().x << "," << l.StartPt().y;
    }
    PnGeLine l = Seg(5, -5, 5, 5);
    PnGePoint f0 = Pt(0, 0), f1 = Pt(10, 0);
    int count = 0;
    EXPECT_EQ(l.RectPick(0x20, f0, f1, c3, count, nullptr), 1);
    PnGePoint g0 = Pt(0, 10), g1 = Pt(10, 10);
    EXPECT_EQ(l.RectPick(0x20, g0, g1, c3, count, nullptr), 0);
    PnGeVector v(0, 1, 0);
    PnGePoint p = Pt(0, 0);
    EXPECT_EQ(Seg(0, 1, 1, 1).IsLineCrossing(p, v), 1);
    PnGeVector along(1, 0, 0);
    EXPECT_EQ(Seg(0, 1, 1, 1).IsLineCrossing(p, along), 0);
}

TEST(LineSnap, EndPointInOnCurveMode) {
    const PnGeLine l = Seg(0, 0, 100, 0);
    PnGePoint pts[2] = {Pt(99.9, 0), Pt(0, 0)};
    double dist = 1e9;
    int kind = -1;
    ASSERT_EQ(l.Osnap(PnGeMatrix(), pts, 0x0201, 0.5, dist, kind), 1);
    EXPECT_EQ(kind, 1);
    EXPECT_NEAR(dist, 0.1, 1e-9);
    EXPECT_PT_NEAR(pts[0], Pt(100, 0), 0.0);
}
