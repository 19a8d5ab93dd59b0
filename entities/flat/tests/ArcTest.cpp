/*
 * Checks the arc entity and its filled counterpart from construction through picking,
 * transforming, export and clipping. Kind 2 stands for a partial arc and kind 3 for a full circle,
 * with angles in degrees in the entity but in radians in the 3D arc and in the window ranges. The
 * transform tests rest on three shared matrices: a quarter turn about (1, 1), a mirror in x that
 * also doubles the size, and a shear that adds half of y to x. Success codes differ between
 * methods, so each expectation has to be read with its own call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "flatwork/FwGeom2D.h"
#include "flatwork/FwSpline.h"
#include "flatwork/VcArc.h"
#include "flatwork/VcFillArc.h"
#include "flatwork/VcSpline.h"
#include "EntityTestUtil.h"

using namespace fwtest;

namespace {

TEST(ArcEntity, DataSetNormalisesAngles) {
    struct Case {
        short kind;
        double start, end;
        short expectKind;
        double expectStart, expectEnd;
    } cases[] = {
        {2, 30, 30, 3, 0, 360},   {2, 350, 10, 2, -10, 10}, {2, 0, 359.99999999, 3, 0, 360},
        {2, 90, -90, 2, 90, 270}, {3, 45, 100, 3, 0, 360},  {2, 400, 460, 2, 40, 100},
    };
    for (const Case& c : cases) {
        VcArc arc(c.kind, VcPoint2D(0, 0), 1.0, c.start, c.end);
        EXPECT_EQ(arc.arc.kind, c.expectKind) << c.start << " " << c.end;
        EXPECT_NEAR(arc.arc.startAngle, c.expectStart, 1e-9) << c.start << " " << c.end;
        EXPECT_NEAR(arc.arc.endAngle, c.expectEnd, 1e-9) << c.start << " " << c.end;
    }
    VcArc quarter(2, VcPoint2D(1, 1), 2.0, 0, 90);
    // The quarter spans from the centre to the radius on both axes, 1 to 3, and its length is 2
    // times pi / 2.
    EXPECT_NEAR(quarter.minPt.x, 1.0, 1e-12);
    EXPECT_NEAR(quarter.maxPt.x, 3.0, 1e-12);
    EXPECT_NEAR(quarter.maxPt.y, 3.0, 1e-12);
    double length = 0;
    quarter.CalcLength(0.0, length);
    EXPECT_NEAR(length, M_PI, 1e-12);
}

TEST(ArcEntity, ThreePointsAndBulge) {
    VcArc arc(2, VcPoint2D(0, 0), 1.0, 0, 90);
    // The third argument is a point the arc passes through; (0, 1) selects the upper half.
    ASSERT_EQ(arc.SetArc(VcPoint2D(1, 0), VcPoint2D(-1, 0), VcPoint2D(0, 1)), 1);
    EXPECT_NEAR(arc.arc.radius, 1.0, 1e-12);
    EXPECT_NEAR(arc.arc.startAngle, 0.0, 1e-12);
    EXPECT_NEAR(arc.arc.endAngle, 180.0, 1e-12);
    // The third point on one end: the half circle over the chord.
    ASSERT_EQ(arc.SetArc(VcPoint2D(0, 0), VcPoint2D(2, 0), VcPoint2D(0, 0)), 1);
    EXPECT_NEAR(arc.arc.center.x, 1.0, 1e-12);
    EXPECT_NEAR(arc.arc.radius, 1.0, 1e-12);
    const VS_ARC before = arc.arc;
    // Three distinct points on one line have no circle: the call returns 0 and the arc keeps its
    // earlier radius.
    EXPECT_EQ(arc.SetArc(VcPoint2D(0, 0), VcPoint2D(2, 0), VcPoint2D(1, 0)), 0);
    EXPECT_EQ(arc.arc.radius, before.radius);
    // Nearly straight bulges still give their large arcs.
    ASSERT_EQ(arc.Set(VcPoint2D(0, 0), VcPoint2D(2, 0), 0.0001), 1);
    // For a chord c and bulge b the radius is c(1 + b * b) / (4b); with c 2 and b 0.0001 that is
    // about 5000.
    EXPECT_NEAR(arc.arc.radius, (1 + 0.0001 * 0.0001) / (2 * 0.0001), 1e-3);
    ASSERT_EQ(arc.Set(VcPoint2D(0, 0), VcPoint2D(2, 0), 1.0), 1);
    EXPECT_NEAR(arc.arc.center.y, 0.0, 1e-12);
    EXPECT_NEAR(G_ArcStartPoint(arc.arc).x, 0.0, 1e-12); // counter-clockwise from p1
    EXPECT_NEAR(G_ArcEndPoint(arc.arc).x, 2.0, 1e-12);
    EXPECT_EQ(arc.arc.kind, 2);
}

TEST(ArcEntity, PointTestIsARealDistance) {
    VcArc arc(2, VcPoint2D(0, 0), 10.0, 0, 90);
    double best = 1e30;
    // The point is about 10.26 from the centre, so 0.26 off the curve and inside the tolerance of
    // 0.5.
    EXPECT_EQ(PointTest(arc, 7, 7.5, 0.5, &best), FW_HIT);
    EXPECT_NEAR(best, std::hypot(7, 7.5) - 10, 1e-12);
    // Set high again so that the distance of the earlier hit cannot pass for a new result.
    best = 1e30;
    EXPECT_EQ(PointTest(arc, 0, -10, 0.5, &best), FW_MISS); // on the circle, off the sweep
    // Inside the circle, but about 5.76 from the curve: the interior does not count for a plain
    // arc.
    EXPECT_EQ(PointTest(arc, 3, 3, 0.5, &best), FW_MISS);
    // Near an end but off the sweep: the distance to that end counts.
    EXPECT_EQ(PointTest(arc, 10.2, -0.3, 0.5, &best), FW_HIT);
    EXPECT_NEAR(best, std::hypot(0.2, 0.3), 1e-12);
    VcFillArc fill(2, VcPoint2D(0, 0), 10.0, 0, 90);
    best = 1e30;
    // The point lies just outside the filled piece and is still hit through the tolerance.
    EXPECT_EQ(PointTest(fill, 7, 7.5, 0.5, &best), FW_HIT);
}

TEST(ArcEntity, RegionModesAgreeForBothClasses) {
    struct Case {
        short flags;
        double x0, y0, x1, y1;
        short expect;
    } cases[] = {
        {kWindow, -20, -20, 20, 20, FW_HIT}, {kWindow, 0, 0, 20, 20, FW_MISS},
        {kCrossing, 0, 0, 20, 20, FW_HIT},   {kCrossing, 30, 30, 40, 40, FW_MISS},
        {kFence, -20, 5, 20, 5, FW_HIT},     {kFence, -20, 12, 20, 12, FW_MISS},
    };
    VcArc circle(3, VcPoint2D(0, 0), 10.0, 0, 360);
    VcFillArc disc(3, VcPoint2D(0, 0), 10.0, 0, 360);
    for (const Case& c : cases) {
        EXPECT_EQ(Region(circle, c.flags, c.x0, c.y0, c.x1, c.y1), c.expect) << c.flags << c.x0;
        EXPECT_EQ(Region(disc, c.flags, c.x0, c.y0, c.x1, c.y1), c.expect) << c.flags << c.x0;
    }
}

TEST(ArcEntity, DeleteBoxCatchesOnlyFilledArcs) {
    VcArc arc(2, VcPoint2D(5, 5), 1.0, 0, 90);
    VcFillArc fill(2, VcPoint2D(5, 5), 1.0, 0, 90);
    // Both shapes lie well inside the box, so the different results come from the class and not
    // from the position.
    EXPECT_EQ(arc.EditForDeleteBox(Pnt(0, 0), Pnt(10, 10)), 0);
    EXPECT_EQ(fill.EditForDeleteBox(Pnt(0, 0), Pnt(10, 10)), 1);
}

TEST(ArcEntity, MoveRotatesMirrorsAndRefusesShears) {
    VcArc arc(2, VcPoint2D(3, 1), 1.0, 0, 90, VS_ATTRIB{0, 0.5, 0});
    // Move returns 0 when it succeeds, unlike SetArc and Set, which return 1.
    ASSERT_EQ(arc.Move(kRotate90), 0);
    EXPECT_NEAR(arc.arc.center.x, 1.0, 1e-12); // (3, 1) turned about (1, 1)
    EXPECT_NEAR(arc.arc.center.y, 3.0, 1e-12);
    EXPECT_NEAR(arc.arc.startAngle, 90.0, 1e-12);
    EXPECT_NEAR(arc.arc.endAngle, 180.0, 1e-12);

    VcArc m(2, VcPoint2D(3, 1), 1.0, 0, 90, VS_ATTRIB{0, 0.5, 0});
    ASSERT_EQ(m.Move(kMirrorY2), 0);
    // The centre (3, 1) goes to (-6, 2); the radius and the line width double with it.
    EXPECT_NEAR(m.arc.center.x, -6.0, 1e-12);
    EXPECT_NEAR(m.arc.radius, 2.0, 1e-12);
    EXPECT_DOUBLE_EQ(m.attrib.width, 1.0);
    // The quarter in the first quadrant mirrors into the second.
    const VcPoint2D s = G_ArcStartPoint(m.arc), e = G_ArcEndPoint(m.arc);
    // Mirroring reverses the direction, so the ends swap to keep the arc counter-clockwise: the
    // old end (3, 2) becomes the start (-6, 4), and the old start (4, 1) becomes the end (-8, 2).
    EXPECT_NEAR(s.x, -6.0, 1e-12);
    EXPECT_NEAR(s.y, 4.0, 1e-12);
    EXPECT_NEAR(e.x, -8.0, 1e-12);
    EXPECT_NEAR(e.y, 2.0, 1e-12);

    VcArc sheared(2, VcPoint2D(3, 1), 1.0, 0, 90);
    const VS_ARC before = sheared.arc;
    // A sheared circle is no longer a circle, so Move refuses with 1 and leaves the arc as it was.
    EXPECT_EQ(sheared.Move(kShear), 1);
    EXPECT_EQ(sheared.arc.center.x, before.center.x);
}

TEST(ArcEntity, CopiesFollowTheMatrix) {
    const VS_ATTRIB attrib{3, 0.25, 0x00FF00};
    VcArc arc(2, VcPoint2D(3, 1), 1.0, 0, 90, attrib);
    // The caller owns the returned copy, hence the unique_ptr.
    std::unique_ptr<Vc2DEntity> copy(arc.Copy(kMirrorY2));
    auto* mirrored = dynamic_cast<VcArc*>(copy.get());
    ASSERT_NE(mirrored, nullptr);
    EXPECT_NEAR(mirrored->arc.center.x, -6.0, 1e-12);
    EXPECT_EQ(mirrored->attrib.color, 0x00FF00u);

    // A shear turns the arc into a spline that traces the sheared arc.
    std::unique_ptr<Vc2DEntity> bent(arc.Copy(kShear));
    auto* spline = dynamic_cast<VcSpline*>(bent.get());
    ASSERT_NE(spline, nullptr);
    EXPECT_EQ(spline->attrib.color, 0x00FF00u);
    EXPECT_EQ(spline->attrib.lineType, 3);
    VcPoint2D p[1];
    // Parameter 1.0 is the end of the spline, which must match the sheared end point of the arc.
    ASSERT_EQ(VgBspPoint(spline->spline, 1.0, 0, p), 1);
    EXPECT_NEAR(p[0].x, 3.0 + 0.5 * 2.0, 1e-12); // (3, 2) sheared
    EXPECT_NEAR(p[0].y, 2.0, 1e-12);

    VcFillArc fill(2, VcPoint2D(3, 1), 1.0, 0, 90, attrib);
    // A filled arc has no spline form to fall back on, so a shear gives null instead of a copy.
    EXPECT_EQ(fill.Copy(kShear), nullptr);
    std::unique_ptr<Vc2DEntity> flipped(fill.Copy(kMirrorY2));
    auto* f = dynamic_cast<VcFillArc*>(flipped.get());
    ASSERT_NE(f, nullptr);
    EXPECT_NEAR(f->arc.startAngle, 90.0, 1e-12);
    EXPECT_NEAR(f->arc.endAngle, 180.0, 1e-12);
    EXPECT_NEAR(f->arc.center.x, -6.0, 1e-12);
    EXPECT_NEAR(f->arc.radius, 2.0, 1e-12);
    EXPECT_EQ(f->attrib.lineType, 3);
    std::unique_ptr<Vc2DEntity> turned(fill.Copy(kRotate90));
    ASSERT_NE(dynamic_cast<VcFillArc*>(turned.get()), nullptr);
    EXPECT_NEAR(dynamic_cast<VcFillArc*>(turned.get())->arc.startAngle, 90.0, 1e-12);
}

TEST(ArcEntity, IgesRecordsAndProperty) {
    VcArc arc(2, VcPoint2D(1, 2), 2.0, 0, 90);
    const IgesRecord r = ExportIges(arc);
    ASSERT_EQ(r.param.size(), 3u);
    // After the entity number 100 come the depth, the centre, the start (1 + 2, 2) and the end (1,
    // 2 + 2).
    EXPECT_EQ(ParamText(r), "100,0.000000000,1.000000000,2.000000000,3.000000000,2.000000000,"
                            "1.000000000,4.000000000;");
    // This field of the second directory line holds the number of parameter lines, so it must
    // agree with the size checked above.
    EXPECT_EQ(r.dir[1].substr(24, 8), "       3");
    EXPECT_EQ(r.dir[1].substr(40, 24), "                     ARC");

    VcArc circle(3, VcPoint2D(1, 2), 2.0, 0, 0);
    // Angles 0 and 0 are widened to a full circle, whose start and end points coincide at (3, 2).
    EXPECT_EQ(ParamText(ExportIges(circle)),
              "100,0.000000000,1.000000000,2.000000000,3.000000000,2.000000000,3.000000000,"
              "2.000000000;");
    VcFillArc fill(2, VcPoint2D(1, 2), 2.0, 0, 90);
    EXPECT_EQ(ParamText(ExportIges(fill)), ParamText(r));

    VcString text;
    circle.GetProperty(nullptr, &text);
    EXPECT_STREQ(text.GetString(),
                 "\r\nEntity Type: CIRCLE\r\n    Center Point: (1.000, 2.000)\r\n"
                 "    Radius: 2.000\r\n    Start Angle: 0.000000\r\n    End Angle: 360.000000\r\n");

    VS_3DARC a3;
    // Starts at a value the test never expects, so a call that leaves the flag unset is noticed.
    short full = -1;
    circle.Get3DArc(&a3, &full);
    EXPECT_EQ(full, 1);
    EXPECT_NEAR(a3.endAngle, 2 * M_PI, 1e-15);
    arc.Get3DArc(&a3, &full);
    EXPECT_EQ(full, 0);
    EXPECT_NEAR(a3.endAngle, M_PI / 2, 1e-15);
    EXPECT_EQ(a3.center.y, 2.0);
}

TEST(ArcEntity, RangeOptimizeAgainstAWindow) {
    double s = 0, e = 0;
    short flag = 0;
    VcArc around(3, VcPoint2D(5, 5), 10.0, 0, 360);
    // The window's corners are about 7.07 from the centre, inside the radius of 10, so no part of
    // the circle enters the window.
    EXPECT_EQ(around.RangeOptimize(VcPoint2D(0, 0), VcPoint2D(10, 10), &s, &e, &flag), 0);
    EXPECT_EQ(flag, 1);
    // Centre right of the window, level with it: the window is seen from
    // 135 to 225 degrees.
    VcArc circle(3, VcPoint2D(20, 5), 15.0, 0, 360);
    ASSERT_EQ(circle.RangeOptimize(VcPoint2D(0, 0), VcPoint2D(10, 10), &s, &e, &flag), 1);
    // The sector is bounded by the near corners (10, 10) and (10, 0), about 153.4 and 206.6
    // degrees. The full turn added to the second angle keeps the end above the start.
    EXPECT_NEAR(s, std::atan2(5.0, -10.0), 1e-12);
    EXPECT_NEAR(e, std::atan2(-5.0, -10.0) + 2 * M_PI, 1e-12);
    // An arc that ends inside the seen sector starts where the sector does.
    VcArc part(2, VcPoint2D(20, 5), 15.0, 150, 170);
    ASSERT_EQ(part.RangeOptimize(VcPoint2D(0, 0), VcPoint2D(10, 10), &s, &e, &flag), 1);
    EXPECT_NEAR(s, std::atan2(5.0, -10.0), 1e-12);
    EXPECT_NEAR(e, 170 * M_PI / 180, 1e-12);
    // The static form, given the same arc and window, reports the arc's own 150 to 170 degrees in
    // radians, without the cut at the sector.
    ASSERT_EQ(VcArc::RangeOptimize(part.arc, VcPoint2D(0, 0), VcPoint2D(10, 10), &s, &e, &flag), 1);
    EXPECT_NEAR(s, 150 * M_PI / 180, 1e-12);
    EXPECT_NEAR(e, 170 * M_PI / 180, 1e-12);

    // The test works across zero and modulo a full turn: 5 lies within 350 to 10, and 355 counts
    // as -5 within -10 to 10.
    EXPECT_EQ(VcArc::IsPointOnArcWithAngle(350, 10, 5, 1e-6), 1);
    EXPECT_EQ(VcArc::IsPointOnArcWithAngle(350, 10, 20, 1e-6), 0);
    EXPECT_EQ(VcArc::IsPointOnArcWithAngle(-10, 10, 355, 1e-6), 1);
}

} // namespace
