#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "flatwork/FwSpline.h"
#include "flatwork/FwSplineFit.h"
#include "flatwork/VcSpline.h"
#include "EntityTestUtil.h"

using namespace fwtest;

namespace {

VS_SPLINE* Linear(VcPoint2D a, VcPoint2D b) {
    VS_SPLINE* s = VgNewCurve(2, 2);
    const double knots[4] = {0, 0, 1, 1};
    const double q[6] = {a.x, a.y, 1, b.x, b.y, 1};
    std::copy(knots, knots + 4, s->knots);
    std::copy(q, q + 6, s->ctrlPts);
    return s;
}

// A cubic arch from (0, 0) to (6, 0) with its top at (3, 3).
VS_SPLINE* Arch() {
    VS_SPLINE* s = VgNewCurve(4, 4);
    const double knots[8] = {0, 0, 0, 0, 1, 1, 1, 1};
    const double q[12] = {0, 0, 1, 2, 4, 1, 4, 4, 1, 6, 0, 1};
    std::copy(knots, knots + 8, s->knots);
    std::copy(q, q + 12, s->ctrlPts);
    return s;
}

TEST(SplineEntity, OwnsItsRecord) {
    VcSpline s(Linear(VcPoint2D(0, 0), VcPoint2D(3, 4)));
    EXPECT_EQ(s.GetEntType(), 4);
    double length = 0;
    s.CalcLength(0.001, length);
    EXPECT_DOUBLE_EQ(length, 5.0);
    // A new record replaces (and frees) the old one; the sanitizer run sees
    // a leak otherwise.
    s.DataSet(Arch());
    s.DataSet(s.GetSpline()); // the same record stays
    s.SetMBox();
    VS_SPLINE* mine = nullptr;
    s.DataGet(&mine);
    EXPECT_EQ(mine, s.spline);
    s.CalcLength(0.0001, length);
    EXPECT_GT(length, 8.0);
    EXPECT_LT(length, 10.0);
    VcSpline empty;
    EXPECT_EQ(empty.GetSpline(), nullptr);
}

TEST(SplineEntity, BoxReachesTheEndOfTheCurve) {
    VcSpline s(Arch());
    EXPECT_NEAR(s.minPt.x, 0.0, 1e-12);
    EXPECT_NEAR(s.maxPt.x, 6.0, 1e-12); // the last sample lies at the end
    EXPECT_NEAR(s.maxPt.y, 3.0, 1e-12); // the top at u = 0.5 is a sample
    EXPECT_NEAR(s.minPt.y, 0.0, 1e-12);

    // A record whose order is beyond the evaluation's tables has no box.
    const int k = FW_MAX_SPLINE_ORDER + 1;
    VS_SPLINE* big = VgNewCurve(k, k);
    for (int i = 0; i < 2 * k; ++i)
        big->knots[i] = i < k ? 0 : 1;
    for (int i = 0; i < 3 * k; ++i)
        big->ctrlPts[i] = 1.0;
    VcSpline refused(big);
    EXPECT_EQ(refused.minPt.x, 1e30);
    double best = 1e30;
    EXPECT_EQ(PointTest(refused, 1, 1, 1, &best), FW_MISS);
}

TEST(SplineEntity, PointAndRegionTests) {
    VcSpline s(Arch());
    double best = 1e30;
    EXPECT_EQ(PointTest(s, 3, 3.2, 0.5, &best), FW_HIT);
    EXPECT_NEAR(best, 0.2, 1e-7);
    best = 1e30;
    EXPECT_EQ(PointTest(s, 3, 1.5, 0.5, &best), FW_MISS); // under the arch
    EXPECT_EQ(best, 1e30);

    struct Case {
        short flags;
        double x0, y0, x1, y1;
        short expect;
    } cases[] = {
        {kWindow, -1, -1, 7, 4, FW_HIT},
        {kWindow, -1, -1, 7, 2, FW_MISS},
        {kCrossing, -1, -1, 7, 2, FW_HIT},
        {kCrossing, 10, 10, 12, 12, FW_MISS},
        {kFence, 3, 0, 3, 5, FW_HIT},
        {kFence, 3, 0, 3, 2, FW_MISS},
        {short(kWindow | FW_HIT_END_POINTS), -1, -1, 1, 1, FW_HIT}, // the start only
        {short(kWindow | FW_HIT_END_POINTS), 2, -1, 4, 1, FW_MISS}, // neither end
    };
    for (const Case& c : cases)
        EXPECT_EQ(Region(s, c.flags, c.x0, c.y0, c.x1, c.y1), c.expect)
            << c.flags << " " << c.x0 << "," << c.y0;
}

TEST(SplineEntity, MoveAndCopyAreExact) {
    VcSpline s(G_ConvArcToSpline(VS_ARC{1.0, 0.0, 90.0, VcPoint2D(0, 0), 2}));
    s.SetAttrib(1, 0.5, 0xFF0000);
    std::unique_ptr<Vc2DEntity> copy(s.Copy(kMirrorY2));
    auto* m = dynamic_cast<VcSpline*>(copy.get());
    ASSERT_NE(m, nullptr);
    ASSERT_NE(m->spline, s.spline);
    EXPECT_EQ(m->attrib.color, 0xFF0000u);
    for (int i = 0; i <= 10; ++i) {
        VcPoint2D p[1], q[1];
        VgBspPoint(s.spline, i / 10.0, 0, p);
        VgBspPoint(m->spline, i / 10.0, 0, q);
        EXPECT_NEAR(q[0].x, -2 * p[0].x, 1e-12);
        EXPECT_NEAR(q[0].y, 2 * p[0].y, 1e-12);
        EXPECT_NEAR(q[0].GetLength(), 2.0, 1e-12); // still a circle
    }
    EXPECT_EQ(s.Move(kShear), 0);
    EXPECT_DOUBLE_EQ(s.attrib.width, 0.5);
    VcPoint2D end[1];
    VgBspPoint(s.spline, 1.0, 0, end);
    EXPECT_NEAR(end[0].x, 0.5, 1e-12);
    EXPECT_NEAR(end[0].y, 1.0, 1e-12);
    EXPECT_NEAR(s.maxPt.x, std::sqrt(1.25), 1e-3); // x + y / 2 peaks inside the arc
}

TEST(SplineEntity, IgesRecordBreaksLinesBetweenValues) {
    VcSpline s(Arch());
    const IgesRecord r = ExportIges(s, 1, 1, "00010000");
    ASSERT_EQ(r.dir.size(), 2u);
    EXPECT_EQ(r.dir[0].substr(64, 8), "00010000");
    EXPECT_EQ(r.dir[1].substr(40, 24), "                   B-SCV");
    const std::string text = ParamText(r);
    const std::string zero = "0.000000000,", one = "1.000000000,";
    EXPECT_EQ(text, "126,3,3,0,0,0,0," + zero + zero + zero + zero + one + one + one +
                        one +                   // knots
                        one + one + one + one + // weights
                        zero + zero + zero + "2.000000000,4.000000000," + zero +
                        "4.000000000,4.000000000," + zero + "6.000000000," + zero + zero + zero +
                        one + "0.0,0.0,0.0;");
    for (const std::string& line : r.param) {
        std::string data = line.substr(0, 64);
        while (!data.empty() && data.back() == ' ')
            data.pop_back();
        EXPECT_LT(data.size(), 63u);
        EXPECT_EQ(data.back() == ',' || data.back() == ';', true) << data;
    }
    EXPECT_EQ(r.nextParam, 1 + r.param.size());
    EXPECT_EQ(std::stoi(r.dir[1].substr(24, 8)), int(r.param.size()));

    VcString property;
    VcSpline line(Linear(VcPoint2D(0, 0), VcPoint2D(3, 4)));
    line.GetProperty(nullptr, &property);
    EXPECT_STREQ(property.GetString(),
                 "\r\nEntity Type: SPLINE\r\nOrder: 2\r\nNum Of Control Point: 2\r\n"
                 "Control Point[0]:(0.000,0.000)\r\nControl Point[1]:(3.000,4.000)\r\n"
                 "Num Of Knots t: 4\r\nKnots Value[0]:(0.000)\r\nKnots Value[1]:(0.000)\r\n"
                 "Knots Value[2]:(1.000)\r\nKnots Value[3]:(1.000)\r\n");
}

TEST(SplineEntity, EllipseAsSplineEntity) {
    std::unique_ptr<VcSpline> s(
        G_MakeSplineFromEllipse(VS_ELLIPSE{0.0, 2.0, 1.0, 0.0, 360.0, VcPoint2D(1, 1)}));
    ASSERT_NE(s->spline, nullptr);
    EXPECT_NEAR(s->maxPt.x, 3.0, 1e-9);
    EXPECT_NEAR(s->minPt.y, 0.0, 1e-3);
}

} // namespace
