#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "GeTestUtil.h"
#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeBezSeg.h"
#include "pnshape/PnGeEllipse.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGeSpline.h"

namespace {

std::unique_ptr<PnGeSpline> Cubic6() {
    PnArrayTemplate<double> knots;
    PnArrayTemplate<PnGeControl> ctl;
    for (double v : {0.0, 0.0, 0.0, 0.0, 0.3, 0.6, 1.0, 1.0, 1.0, 1.0})
        knots.Add(v);
    const double xy[6][2] = {{0, 0}, {1, 3}, {3, -2}, {5, 3}, {7, -1}, {8, 2}};
    for (int i = 0; i < 6; ++i)
        ctl.Add(PnGeControl(PnGePoint(xy[i][0], xy[i][1], 0), i == 2 ? 2.0 : 1.0));
    return std::make_unique<PnGeSpline>(4, 6, knots, ctl, 401);
}

} // namespace

TEST(BezierSegments, SplineChainEvaluatesLikeTheSpline) {
    std::unique_ptr<PnGeSpline> s = Cubic6();
    std::unique_ptr<BEZIER_LIST> chain(s->SplToBezCv());
    ASSERT_EQ(chain->Count(), 3);
    const double ends[4] = {0.0, 0.3, 0.6, 1.0};
    int i = 0;
    for (BEZIER* b = chain->TopBezierList(); b; b = chain->NextBezierList(), ++i) {
        EXPECT_DOUBLE_EQ(b->t0, ends[i]);
        EXPECT_DOUBLE_EQ(b->t1, ends[i + 1]);
        for (double u : {0.0, 0.25, 0.5, 1.0}) {
            PnGePoint out[2];
            ASSERT_EQ(b->BezPoint(u, 1, out), 1);
            PnGePoint ref[2];
            const double t = b->t0 + (b->t1 - b->t0) * u;
            s->BspPoint(t, 1, ref);
            EXPECT_NEAR(out[0].x, ref[0].x, 1e-12);
            EXPECT_NEAR(out[0].y, ref[0].y, 1e-12);
            // Derivatives in the local parameter carry the span's length.
            EXPECT_NEAR(out[1].x, ref[1].x * (b->t1 - b->t0), 1e-10);
            EXPECT_NEAR(out[1].y, ref[1].y * (b->t1 - b->t0), 1e-10);
        }
        BEZIER* halves[2];
        ASSERT_EQ(b->SubDevideBez(0.5, halves), 1);
        std::unique_ptr<BEZIER> h0(halves[0]), h1(halves[1]);
        EXPECT_DOUBLE_EQ(h0->t1, 0.5 * (b->t0 + b->t1));
        PnGePoint mid[1];
        b->BezPoint(0.5, 0, mid);
        EXPECT_PT_NEAR(h0->controls[3].GetPt(), mid[0], 1e-12);
        EXPECT_PT_NEAR(h1->controls[0].GetPt(), mid[0], 1e-12);
    }
}

TEST(BezierSegments, ArcAndEllipseChains) {
    struct Case {
        double start, end;
        PeArcType type;
        int segments;
    } cases[] = {{0, 360, kPeCircle, 3}, {10, 150, kPeArc, 1}, {10, 170, kPeArc, 2}};
    for (const Case& c : cases) {
        const PnGeArc a(PnGePoint(1, 2, 0), 3.0, c.start, c.end, c.type);
        std::unique_ptr<BEZIER_LIST> chain(BEZIER_LIST::ArcToBezList(a, 1));
        ASSERT_EQ(chain->Count(), c.segments) << c.end;
        for (BEZIER* b = chain->head; b; b = b->next)
            for (double u : {0.1, 0.5, 0.9}) {
                PnGePoint out[1];
                b->BezPoint(u, 0, out);
                EXPECT_NEAR(std::hypot(out[0].x - 1, out[0].y - 2), 3.0, 1e-12);
            }
    }
    PnGeEllipse e;
    e.SetCenterPt(PnGePoint(0, 0, 0));
    e.SetMajorRadius(4);
    e.SetMinorRadius(1);
    e.SetStartAngle(0);
    e.SetEndAngle(200);
    std::unique_ptr<BEZIER_LIST> chain(BEZIER_LIST::EllipseToBezList(e));
    ASSERT_EQ(chain->Count(), 2);
    EXPECT_NEAR(chain->head->t1, 120.0 / 200.0, 1e-12);
    for (BEZIER* b = chain->head; b; b = b->next)
        for (double u : {0.2, 0.7}) {
            PnGePoint out[1];
            b->BezPoint(u, 0, out);
            EXPECT_NEAR(out[0].x * out[0].x / 16 + out[0].y * out[0].y, 1.0, 1e-12);
        }
}

TEST(BezierSegments, FlatnessSidesAndSegmentCrossings) {
    BEZIER straight(2);
    straight.controls[0] = PnGeControl(PnGePoint(0, 0, 0), 1);
    straight.controls[1] = PnGeControl(PnGePoint(1, 1, 0), 3);
    straight.controls[2] = PnGeControl(PnGePoint(2, 2, 0), 1);
    EXPECT_EQ(straight.FlatTest(1e-12), 1);
    BEZIER loop(2);
    loop.controls[1] = PnGeControl(PnGePoint(1, 1, 0), 1);
    EXPECT_EQ(loop.FlatTest(10.0), 0); // ends coincide

    const PnGePoint a(0, 0, 0), b(0, 0, 0), p(1e-3, 0, 0);
    EXPECT_EQ(GfWhichSide(a, b, p, 1e-2), 0);
    EXPECT_EQ(GfWhichSide(a, b, p, 1e-4), 2);
    EXPECT_EQ(GfWhichSide(PnGePoint(0, 0, 0), PnGePoint(1, 0, 0), PnGePoint(0, 1, 0), 1e-6), -1);

    PnGePoint out;
    double s = 0, t = 0;
    EXPECT_EQ(GfIntLineWith4Pts(PnGePoint(0, 0, 0), PnGePoint(1, 1, 0), kPeSegment,
                                PnGePoint(1, 1, 0), PnGePoint(2, 0, 0), kPeSegment, 1e-9, &out, s,
                                t),
              1);
    EXPECT_PT_NEAR(out, PnGePoint(1, 1, 0), 1e-12);
    EXPECT_EQ(GfIntLineWith4Pts(PnGePoint(0, 0, 0), PnGePoint(2, 0, 0), kPeSegment,
                                PnGePoint(1, 0, 0), PnGePoint(3, 0, 0), kPeSegment, 1e-9, &out, s,
                                t),
              0);
}

TEST(BezierSegments, SearchesEndOnDegenerateSegments) {
    // Every control point at one place: never flat, so only the depth limit
    // ends the subdivision.
    BEZIER dot(3), other(3);
    for (int i = 0; i < 4; ++i) {
        dot.controls[i] = PnGeControl(PnGePoint(1, 1, 0), 1);
        other.controls[i] = PnGeControl(PnGePoint(1, 1, 0), 1);
    }
    PnArrayTemplate<PnGeSplineHit> hits;
    dot.IntBezierBezier(&other, hits);
    dot.IntBezierLine(PnGeLine(PnGePoint(0, 0, 0), PnGePoint(2, 2, 0)), hits);
    SUCCEED();

    // A real crossing through the chain search: a line across the cubic.
    std::unique_ptr<PnGeSpline> s = Cubic6();
    std::unique_ptr<BEZIER_LIST> chain(s->SplToBezCv());
    hits.RemoveAll();
    chain->IntBezierListLine(PnGeLine(PnGePoint(-1, 0.5, 0), PnGePoint(9, 0.5, 0)), hits);
    PnArrayTemplate<PnGeSplineHit> exact;
    const int n = s->IntSplineLine(PnGeLine(PnGePoint(-1, 0.5, 0), PnGePoint(9, 0.5, 0)), exact);
    ASSERT_GT(n, 0);
    for (int i = 0; i < n; ++i) {
        double best = 1e300;
        for (int j = 0; j < hits.GetSize(); ++j)
            best = std::min(best, hits[j].pt.DistanceTo(exact[i].pt));
        EXPECT_LT(best, 0.1) << i; // the chord search is approximate
    }
}
