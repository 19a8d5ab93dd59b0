// The parts of the line, arc, polyline and spline classes that the bases,
// the free functions and the ellipse build on.
#include "GeTestUtil.h"

#include <cmath>
#include <memory>

#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeEllipse.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGePolyline.h"
#include "pnshape/PnGeSpline.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

TEST(PnGeLine, TwoLineIntersectionFlags) {
    struct Case {
        PnGePoint a0, a1, b0, b1;
        int flags, count;
        PnGePoint p0, p1;
    } cases[] = {
        {{0, 0, 0}, {10, 0, 0}, {5, -5, 0}, {5, 5, 0}, 0x0101, 1, {5, 0, 0}, {}},
        {{0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {10, 5, 0}, 0x0119, 1, {10, 0, 0}, {}},
        {{0, 0, 0}, {10, 0, 0}, {20, -5, 0}, {20, 5, 0}, 0x0101, 0, {20, 0, 0}, {}},
        {{0, 0, 0}, {10, 0, 0}, {5, 0, 0}, {15, 0, 0}, 0x021B, 2, {10, 0, 0}, {5, 0, 0}},
        {{0, 0, 0}, {10, 0, 0}, {0, 1, 0}, {10, 1, 0}, 0x0000, 0, {}, {}},
    };
    for (const auto& c : cases) {
        const PnGeLine a(c.a0, c.a1), b(c.b0, c.b1);
        PnGePoint pts[2];
        int count = -1;
        EXPECT_EQ(a.IntersectWith(b, count, pts), c.flags) << std::hex << c.flags;
        EXPECT_EQ(count, c.count) << std::hex << c.flags;
        if (c.flags & 0x0300) {
            EXPECT_PT_NEAR(pts[0], c.p0, 1e-14);
        }
        if (c.count == 2) {
            EXPECT_PT_NEAR(pts[1], c.p1, 1e-14);
        }
    }
    // Through the curve interface the same answer.
    const PnGeLine a(PnGePoint(0, 0, 0), PnGePoint(10, 0, 0));
    const PnGeLine b(PnGePoint(5, -5, 0), PnGePoint(5, 5, 0));
    const PnGeCurve& curve = b;
    PnGePoint pts[2];
    int count = 0;
    EXPECT_EQ(a.IntersectWith(curve, count, pts), 0x0101);
    // Half-lines reach beyond their defining points.
    const PnGeLine ray(PnGePoint(0, 0, 0), PnGePoint(1, 0, 0), kPeStartBoundedRay);
    const PnGeLine far(PnGePoint(20, -5, 0), PnGePoint(20, 5, 0));
    ray.IntersectWith(far, count, pts);
    EXPECT_EQ(count, 1);
}

TEST(PnGeLine, PointQueriesFollowTheLineType) {
    const PnGePoint s(0, 0, 0), e(10, 0, 0);
    EXPECT_EQ(PnGeLine(s, e).IsOn(PnGePoint(5, 0.05, 0), 0.1), 1);
    EXPECT_EQ(PnGeLine(s, e).IsOn(PnGePoint(5, 0.05, 0), 0.01), 0);
    EXPECT_EQ(PnGeLine(s, e).IsOn(PnGePoint(11, 0, 0), 0.1), 0);
    EXPECT_EQ(PnGeLine(s, e, kPeStartBoundedRay).IsOn(PnGePoint(11, 0, 0), 0.1), 1);
    EXPECT_EQ(PnGeLine(s, e, kPeEndBoundedRay).IsOn(PnGePoint(11, 0, 0), 0.1), 0);
    EXPECT_EQ(PnGeLine(s, e, kPeEndBoundedRay).IsOn(PnGePoint(-50, 0, 0), 0.1), 1);
    EXPECT_EQ(PnGeLine(s, e, kPeInfiniteLine).IsOn(PnGePoint(-1e6, 0, 0), 0.1), 1);

    double t = 0.0;
    EXPECT_EQ(PnGeLine(s, e).ParameterOnLine(PnGePoint(5, 100, 0), t), 1);
    EXPECT_DOUBLE_EQ(t, 0.5);
    EXPECT_EQ(PnGeLine(s, PnGePoint(0, 4, 0)).ParameterOnLine(PnGePoint(7, 1, 0), t), 1);
    EXPECT_DOUBLE_EQ(t, 0.25);
    EXPECT_EQ(PnGeLine(s, s).ParameterOnLine(PnGePoint(7, 1, 0), t), 0);

    ThreeDModeGuard guard;
    const PnGeLine steep(s, PnGePoint(1, 0, 5));
    PnGePoint::m_b3DMode = 0;
    EXPECT_PT_NEAR(PnGePoint(steep.GetDirection()), PnGePoint(1, 0, 0), 0.0);
    PnGePoint::m_b3DMode = 1;
    EXPECT_NEAR(steep.GetDirection().z, 5.0 / std::sqrt(26.0), 1e-15);

    double a, b, c;
    ASSERT_EQ(PnGeLine(PnGePoint(0, 2, 0), PnGePoint(4, 2, 0)).NormalizeLineEQ(a, b, c), 1);
    EXPECT_DOUBLE_EQ(a, 0.0);
    EXPECT_DOUBLE_EQ(b, -1.0);
    EXPECT_DOUBLE_EQ(c, 2.0);
    EXPECT_EQ(PnGeLine(s, PnGePoint(0.0005, 0, 0)).NormalizeLineEQ(a, b, c), 0);

    const PnGeLine x(s, PnGePoint(1, 0, 0)), y(s, PnGePoint(0, 1, 0)), down(s, PnGePoint(0, -1, 0));
    EXPECT_NEAR(x.GetBetweenAngle(y, 0.5), 45.0, 1e-12);
    EXPECT_NEAR(x.GetBetweenAngle(down, 0.5), 45.0, 1e-12);
}

TEST(PnGeLine, EqualityAndTrim) {
    const PnGePoint s(0, 0, 0), e(10, 0, 0);
    EXPECT_EQ(PnGeLine(s, e) == PnGeLine(e, s), 1);
    EXPECT_EQ(PnGeLine(s, e, kPeSegmentNoEqual) == PnGeLine(s, e, kPeSegmentNoEqual), 0);
    EXPECT_EQ(PnGeLine(s, PnGePoint(5, 5, 0), kPeEndBoundedRay) ==
                  PnGeLine(PnGePoint(10, 10, 0), PnGePoint(5, 5, 0), kPeEndBoundedRay),
              1);
    EXPECT_EQ(PnGeLine(s, e, kPeInfiniteLine) ==
                  PnGeLine(PnGePoint(-3, 0, 0), PnGePoint(-1, 0, 0), kPeInfiniteLine),
              1);
    EXPECT_EQ(PnGeLine(s, e) == PnGeArc(), 0);

    PnGeLine inf(s, e, kPeInfiniteLine);
    PnGePoint at(4, 3, 0);
    ASSERT_EQ(inf.Trim(1, &at), 1);
    EXPECT_EQ(inf.LineType(), kPeStartBoundedRay);
    EXPECT_PT_NEAR(inf.StartPt(), PnGePoint(4, 0, 0), 1e-15);
    EXPECT_PT_NEAR(inf.EndPt(), PnGePoint(14, 0, 0), 1e-15);
    PnGeLine seg(s, e);
    PnGePoint start = s;
    EXPECT_EQ(seg.Trim(2, &start), 0);
    EXPECT_EQ(seg.Trim(3, &start), 0);
}

TEST(PnGeArc, AnglesParametersAndTrim) {
    const PnGeArc circle;
    EXPECT_EQ(circle.IsCircle(), 1);
    EXPECT_EQ(circle.IsClosed(0.0), 1);
    EXPECT_NEAR(circle.Length(), 2.0 * kPi, 1e-15);
    EXPECT_DOUBLE_EQ(circle.GetAngleFromPt(PnGePoint(0, -1, 0)), 270.0);
    EXPECT_DOUBLE_EQ(circle.GetAngleFromPt(PnGePoint(1, -1e-300, 0)), 0.0);

    const PnGeArc wrap(PnGePoint::kOrigin, 1.0, 350.0, 10.0, kPeArc);
    EXPECT_PT_NEAR(wrap.PointAtParam(0.5), PnGePoint(1, 0, 0), 1e-15);

    const PnGeArc upper(PnGePoint::kOrigin, 1.0, 0.0, 180.0, kPeArc);
    const PnGePoint bottom(0, -1, 0);
    EXPECT_EQ(upper.IsOn(bottom, 1e-7), 0);
    double t = 0.0;
    ASSERT_EQ(upper.ParameterOnArc(bottom, t, 1e-7), 1);
    EXPECT_NEAR(t, 1.5, 1e-15);
    EXPECT_EQ(upper.ParameterOnArc(PnGePoint(0, 2, 0), t, 1e-7), 0);

    const PnGeArc through(PnGePoint::kOrigin, 1.0, 300.0, 60.0, kPeArc);
    auto at = [](double deg) {
        return PnGePoint(std::cos(deg * kPi / 180), std::sin(deg * kPi / 180), 0);
    };
    EXPECT_EQ(through.IsOn(at(10), 1e-7), 1);
    EXPECT_EQ(through.IsOn(at(200), 1e-7), 0);
    EXPECT_EQ(through.IsOn(at(10), t, 1e-7), 1);
    EXPECT_EQ(through.IsOn(at(200), t, 1e-7), 0);
    ASSERT_EQ(through.ParameterOnArc(at(0), t, 1e-7), 1);
    EXPECT_NEAR(t, 0.5, 1e-12);

    PnGeArc c;
    PnGePoint p45 = at(45);
    ASSERT_EQ(c.Trim(1, &p45), 1);
    EXPECT_EQ(c.ArcType(), kPeArc);
    EXPECT_NEAR(c.StartAngle(), 45.0, 1e-12);
    EXPECT_DOUBLE_EQ(c.EndAngle(), 360.0);

    const PnGeArc r1(PnGePoint::kOrigin, 1.0, kPeCircle),
        r2(PnGePoint::kOrigin, 1.0 + 1e-12, kPeCircle);
    EXPECT_EQ(r1.IsEqualTo(r2, 1.0), 0);
    EXPECT_EQ(r1 == PnGeArc(r1), 1);
}

TEST(PnGePolyline, RemovesRepeatedVertices) {
    auto* pts = new PnGePoint[3]{{0, 0, 0}, {0, 0, 0}, {1, 0, 0}};
    auto* bulges = new double[3]{0.0, 0.5, 0.0};
    const PnGePolyline pl(3, pts, bulges, 0);
    ASSERT_EQ(pl.GetCount(), 2);
    EXPECT_DOUBLE_EQ(pl.GetBulgeAt(0), 0.5);
    EXPECT_DOUBLE_EQ(pl.GetBulgeAt(1), 0.0);

    PnArrayTemplate<PnGePoint> ring;
    for (PnGePoint p : {PnGePoint(0, 0, 0), PnGePoint(1, 0, 0), PnGePoint(1, 0, 0),
                        PnGePoint(1, 1, 0), PnGePoint(0, 0, 0)})
        ring.Add(p);
    PnArrayTemplate<double> small;
    for (double b : {1e-9, -2e-8, 0.0, 5e-8, 0.0})
        small.Add(b);
    const PnGePolyline closed(ring, small, 1);
    EXPECT_EQ(closed.GetCount(), 3);
    EXPECT_EQ(closed.Bulges(), nullptr);
    EXPECT_EQ(closed.IsArcSegment(0), 0);
    EXPECT_PT_NEAR(closed.EndPt(), PnGePoint(0, 0, 0), 0.0);
    std::unique_ptr<PnGeEntity> copy(closed.Copy());
    EXPECT_EQ(static_cast<const PnGePolyline&>(*copy).GetCount(), 3);
}

TEST(PnGeSpline, EvaluationRangeAndDerivatives) {
    // A non-uniform cubic with an interior knot.
    auto* knots = new double[10]{0, 0, 0, 0, 0.3, 0.7, 1, 1, 1, 1};
    auto* ctrl = new PnGeControl[6];
    const PnGePoint pts[6] = {{0, 0, 0}, {1, 2, 0}, {3, 3, 1}, {4, 0, 0}, {6, 1, 2}, {7, 3, 0}};
    for (int i = 0; i < 6; ++i)
        ctrl[i].Set(pts[i], 1.0 + 0.2 * i);
    const PnGeSpline s(4, 6, knots, ctrl, 401);

    PnGePoint out[6];
    EXPECT_EQ(s.BspPoint(1.0 + 1e-6, 0, out), 1);
    EXPECT_PT_NEAR(out[0], PnGePoint(7, 3, 0), 1e-4);
    EXPECT_EQ(s.BspPoint(1.0 + 1e-4, 0, out), 0);
    EXPECT_PT_NEAR(s.StartPt(), PnGePoint(0, 0, 0), 1e-15);
    EXPECT_PT_NEAR(s.EndPt(), PnGePoint(7, 3, 0), 1e-14);

    // The third derivative jumps at the interior knots, so the probes avoid them.
    for (double t : {0.1, 0.31, 0.55, 0.9}) {
        ASSERT_EQ(s.BspPoint(t, 5, out), 2);
        EXPECT_PT_NEAR(out[4], PnGePoint::kOrigin, 0.0);
        EXPECT_PT_NEAR(out[5], PnGePoint::kOrigin, 0.0);
        // Central differences of the lower orders.
        const double h = 1e-5;
        PnGePoint lo[4], hi[4];
        s.BspPoint(t - h, 3, lo);
        s.BspPoint(t + h, 3, hi);
        for (int d = 1; d <= 3; ++d) {
            const PnGePoint fd((hi[d - 1] - lo[d - 1]) / (2 * h));
            EXPECT_NEAR(out[d].DistanceTo(fd), 0.0, 1e-4 * (1.0 + PnGePoint(out[d]).GetLength()))
                << "t " << t << " order " << d;
        }
    }
    PnGeVector v;
    EXPECT_EQ(s.GetStartTangent(v), 1);
    EXPECT_NEAR(v.Length(), 1.0, 1e-15);

    PnGeSpline changed(s);
    changed.SetKnotAt(4, 0.3 + 1e-12);
    EXPECT_EQ(changed.IsEqualTo(s, 1.0), 0);
    EXPECT_EQ(PnGeSpline(s) == s, 1);
}

TEST(PnGeSpline, ExactArcsAndEllipses) {
    const PnGeArc quarter(PnGePoint(1, 1, 0), 2.0, 0.0, 90.0, kPeArc);
    std::unique_ptr<PnGeSpline> s(PnGeSpline::ConvArcToSpline(quarter));
    ASSERT_EQ(s->Count(), 3);
    EXPECT_NEAR(s->ControlAt(1).w, std::cos(kPi / 4), 1e-15);
    for (int i = 0; i < 6; ++i)
        EXPECT_DOUBLE_EQ(s->KnotAt(i), i < 3 ? 0.0 : 1.0);
    for (int i = 0; i <= 20; ++i)
        EXPECT_NEAR(s->PointAtParam(i / 20.0).DistanceTo(PnGePoint(1, 1, 0)), 2.0, 1e-14);

    std::unique_ptr<PnGeSpline> full(PnGeSpline::ConvArcToSpline(PnGeArc()));
    ASSERT_EQ(full->Count(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_NEAR(full->ControlAt(i).w, i % 2 ? 0.5 : 1.0, 1e-15);
    EXPECT_EQ(std::unique_ptr<PnGeSpline>(
                  PnGeSpline::ConvArcToSpline(PnGeArc(PnGePoint::kOrigin, 1.0, 0.0, 120.0, kPeArc)))
                  ->Count(),
              3);
    EXPECT_EQ(std::unique_ptr<PnGeSpline>(
                  PnGeSpline::ConvArcToSpline(PnGeArc(PnGePoint::kOrigin, 1.0, 0.0, 121.0, kPeArc)))
                  ->Count(),
              5);

    // Scaling keeps the weights: a scaled circle stays a circle.
    full->ScaleBy(3.0, PnGePoint(1, 0, 0));
    for (int i = 0; i <= 30; ++i)
        EXPECT_NEAR(full->PointAtParam(i / 30.0).DistanceTo(PnGePoint(-2, 0, 0)), 3.0, 1e-13);
    PnGePoint lo, hi;
    full->GetMBox(lo, hi);
    EXPECT_GE(lo.x, -5.0 - 1e-12);
    EXPECT_LE(hi.x, 1.0 + 1e-12);

    const PnGeEllipse e(PnGePoint(2, -1, 0), 30.0, 4.0, 2.0, 0.0, 360.0);
    std::unique_ptr<PnGeSpline> es(PnGeSpline::ConvElpsToSpline(e));
    for (int i = 0; i <= 40; ++i)
        EXPECT_EQ(e.IsOn(es->PointAtParam(i / 40.0), 1e-12), 1) << i;

    PnGeSpline stretched(*s);
    ASSERT_EQ(stretched.Stretch(2, PnGeVector(1, 0, 0), nullptr), 1);
    EXPECT_PT_NEAR(stretched.EndPt(), s->EndPt() + PnGeVector(1, 0, 0), 1e-14);
    EXPECT_PT_NEAR(stretched.StartPt(), s->StartPt(), 1e-15);
}

} // namespace
