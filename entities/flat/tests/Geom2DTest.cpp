/*
 * Checks the plane geometry functions with hand-worked numbers, both at ordinary points and close
 * to the tolerances where their answers change. Matrices map a point written as the column (x, y,
 * 1), so the shift is in the third column. Arcs hold their angles in degrees and run
 * counter-clockwise, while G_IsAngleInArc and G_EllipsePointAtParam work in radians. Foot point
 * functions also report a parameter t, whose meaning depends on the curve. VgInverseMatrix and
 * G_Make3ptsArc return 0 when there is no answer, and the tests make sure that their output then
 * keeps its old values.
 */
#include "flatwork/FwGeom2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>

namespace {

constexpr double kPi = std::numbers::pi;

// Passing a tolerance of 0 demands the exact value, which the tests use where a fixed fallback or
// an unchanged input is expected.
void ExpectPoint(const VcPoint2D& p, double x, double y, double tol = 1e-9) {
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
}

VS_ARC Arc(double cx, double cy, double r, double start, double end, short kind = 2) {
    return VS_ARC{r, start, end, VcPoint2D(cx, cy), kind};
}

TEST(Geom2DMatrix, InverseUndoesTheMapAndRefusesSingular) {
    // The determinant is 2 * 4 - 1 * (-1) = 9. Mapping a point forwards by hand and back with the
    // result checks the shift along with the linear part.
    double m[3][3] = {{2.0, 1.0, 3.0}, {-1.0, 4.0, 5.0}, {0.0, 0.0, 1.0}};
    double inv[3][3] = {};
    ASSERT_EQ(VgInverseMatrix(m, inv), 1);
    const VcPoint2D p(0.7, -2.5);
    const VcPoint2D q(m[0][0] * p.x + m[0][1] * p.y + m[0][2],
                      m[1][0] * p.x + m[1][1] * p.y + m[1][2]);
    ExpectPoint(VcPoint2D(inv[0][0] * q.x + inv[0][1] * q.y + inv[0][2],
                          inv[1][0] * q.x + inv[1][1] * q.y + inv[1][2]),
                p.x, p.y);

    // The second row is twice the first, so the determinant is 0. The nines in the output show
    // whether anything was written.
    double singular[3][3] = {{1.0, 2.0, 0.0}, {2.0, 4.0, 0.0}, {0.0, 0.0, 1.0}};
    double untouched[3][3] = {{9.0, 9.0, 9.0}, {9.0, 9.0, 9.0}, {9.0, 9.0, 9.0}};
    EXPECT_EQ(VgInverseMatrix(singular, untouched), 0);
    EXPECT_EQ(untouched[0][0], 9.0);
    EXPECT_EQ(untouched[1][2], 9.0);
}

TEST(Geom2DMatrix, IdentityRotationAndTranslation) {
    double m[3][3] = {};
    G_TranslateMat(0.0, 0.0, m);
    EXPECT_EQ(VgIsIdentityMatrix(m), 1);
    // A shift of 2e-7 is already too much for an identity, while the turn of 5e-8 degrees below
    // still passes as one.
    G_TranslateMat(0.0, 2e-7, m);
    EXPECT_EQ(VgIsIdentityMatrix(m), 0);

    EXPECT_EQ(G_RotateMat(5e-8, VcPoint2D(3, 4), m), 1);
    EXPECT_EQ(VgIsIdentityMatrix(m), 1);

    ExpectPoint(G_RotPointByMat(90.0, VcPoint2D(1, 1), VcPoint2D(2, 1)), 1.0, 2.0);
    ExpectPoint(G_RotPointRef(90.0, VcPoint2D(1, 1), VcPoint2D(2, 1)), 1.0, 2.0);
    VcPoint2D pts[2] = {VcPoint2D(2, 0), VcPoint2D(0, 2)};
    G_RotatePoints(180.0, VcPoint2D(0, 0), 2, pts);
    ExpectPoint(pts[0], -2.0, 0.0);
    ExpectPoint(pts[1], 0.0, -2.0);
    ExpectPoint(G_TranslatePoint(1.5, -2.0, VcPoint2D(1, 1)), 2.5, -1.0);
}

TEST(Geom2DVector, NormalisationAndNormals) {
    // The vector is about 7e-8 long, too short to have a usable direction; it is refused with 0
    // and left exactly as it was.
    VcPoint2D tiny(5e-8, -5e-8);
    EXPECT_EQ(G_VecNormalize(&tiny), 0);
    ExpectPoint(tiny, 5e-8, -5e-8, 0.0);
    VcPoint2D v(3, 4);
    EXPECT_EQ(G_VecNormalize(&v), 1);
    ExpectPoint(v, 0.6, 0.8);

    // The normal is the difference turned a quarter to the left: (2, 0) gives (0, 1). Coinciding
    // points have no direction and get (1, 0), whereas G_VecSubUnit answers them with the zero
    // vector.
    ExpectPoint(G_VecSubNormal(VcPoint2D(1, 1), VcPoint2D(1, 1)), 1.0, 0.0, 0.0);
    ExpectPoint(G_VecSubNormal(VcPoint2D(5e-5, 0), VcPoint2D(0, 0)), 0.0, 1.0, 0.0);
    ExpectPoint(G_VecSubNormal(VcPoint2D(2, 0), VcPoint2D(0, 0)), 0.0, 1.0);
    ExpectPoint(G_VecSubUnit(VcPoint2D(0, 3), VcPoint2D(0, 1)), 0.0, 1.0);
    ExpectPoint(G_VecSubUnit(VcPoint2D(1, 1), VcPoint2D(1, 1)), 0.0, 0.0, 0.0);
    VcPoint2D n;
    // Here 0 is returned although the normal is written, the opposite of G_VecNormalize, so the
    // two results must not be tested alike.
    EXPECT_EQ(G_VecUnitNormal(VcPoint2D(0, 2), &n), 0);
    ExpectPoint(n, -1.0, 0.0);
}

TEST(Geom2DVector, RotationByCosineAndSineAddsNothing) {
    // The offset 0.0005 that text drawing used to carry is gone.
    const double c = std::cos(kPi / 6), s = std::sin(kPi / 6);
    ExpectPoint(G_RotVecCosSin(c, s, VcPoint2D(2, 0)), 2 * c, 2 * s, 1e-12);
    ExpectPoint(G_RotVecCosSin(1.0, 0.0, VcPoint2D(0, 0)), 0.0, 0.0, 0.0);
    ExpectPoint(G_RotVec(30.0, VcPoint2D(2, 0)), 2 * c, 2 * s, 1e-12);
}

TEST(Geom2DAngle, EdgeCases) {
    double a = 0.0;
    G_DimVectorAngle(VcPoint2D(1, 0), &a);
    // The positive x direction is reported as 360 and not as 0.
    EXPECT_DOUBLE_EQ(a, 360.0);
    G_DimVectorAngle(VcPoint2D(0, 1), &a);
    EXPECT_DOUBLE_EQ(a, 90.0);
    G_DimVectorAngle(VcPoint2D(1, -1e-9), &a);
    EXPECT_LT(a, 360.0);
    EXPECT_GT(a, 359.9);

    const VcPoint2D p0(1, 1);
    // The third point coincides with the vertex, so one arm has no length and the angle is 0.
    EXPECT_EQ(G_AngleOf3Pts(p0, VcPoint2D(5, 5), p0), 0.0);
    // The angle is measured counter-clockwise from the second point to the third, so exchanging
    // them turns 90 into 270.
    EXPECT_NEAR(G_AngleOf3Pts(p0, p0 + VcPoint2D(1, 0), p0 + VcPoint2D(0, 1)), 90.0, 1e-12);
    EXPECT_NEAR(G_AngleOf3Pts(p0, p0 + VcPoint2D(0, 1), p0 + VcPoint2D(1, 0)), 270.0, 1e-12);

    EXPECT_DOUBLE_EQ(G_GBSpecificAngle(720.0), 360.0);
    EXPECT_DOUBLE_EQ(G_GBSpecificAngle(-90.0), 270.0);
    // A tiny angle just above 0 is also moved to 360, so code that compares angles must not expect
    // values near 0 here.
    EXPECT_DOUBLE_EQ(G_GBSpecificAngle(0.0005), 360.0);
    // The point is straight below the centre. The direction is returned although it lies outside
    // the arc's own 0 to 90 degrees.
    EXPECT_NEAR(VgArcPointToAngle(Arc(1, 1, 1, 0, 90), VcPoint2D(1, 0)), 270.0, 1e-12);
}

TEST(Geom2DAngle, SideTestsUseOppositeSigns) {
    // The last point is 0.00005 off the line, and both functions count it as on the line. For
    // points further off their signs are opposite, so one cannot simply replace the other.
    VcPoint2D a(0, 0), b(1, 0), left(0.5, 1), right(0.5, -1), on(0.5, 0.00005);
    EXPECT_EQ(G_PositionPointAboutLine(&left, &a, &b), -1);
    EXPECT_EQ(G_SideOf3Pts(a, b, left), 1);
    EXPECT_EQ(G_PositionPointAboutLine(&right, &a, &b), 1);
    EXPECT_EQ(G_SideOf3Pts(a, b, right), -1);
    EXPECT_EQ(G_PositionPointAboutLine(&on, &a, &b), 0);
    EXPECT_EQ(G_SideOf3Pts(a, b, on), 0);
}

TEST(Geom2DCurvePoints, ArcsEllipsesAndControlPoints) {
    const VS_ARC arc = Arc(1, 2, 2, 90, 180);
    ExpectPoint(G_ArcStartPoint(arc), 1.0, 4.0);
    ExpectPoint(G_ArcEndPoint(arc), -1.0, 2.0);
    ExpectPoint(G_CirclePointAtAngle(arc, 270.0), 1.0, 0.0);

    const VS_ELLIPSE e{90.0, 3.0, 1.0, 0.0, 360.0, VcPoint2D(1, 1)};
    // The rotation of 90 degrees points the long semi-axis of 3 upwards, so parameter 0 is (1, 1 +
    // 3). A quarter further along the curve is one unit to the left of the centre.
    ExpectPoint(G_EllipsePointAtParam(e, 0.0), 1.0, 4.0);
    ExpectPoint(G_EllipsePointAtParam(e, kPi / 2), 0.0, 1.0);

    // Control points are stored multiplied by their weight, so the position comes from a division:
    // 1 / 0.5 = 2 and 2 / 0.5 = 4. The spline below starts with (2, 4) at weight 2, which is (1,
    // 2).
    ExpectPoint(G_CtrlPointToPoint(1.0, 2.0, 0.5), 2.0, 4.0);
    double ctrl[6] = {2.0, 4.0, 2.0, 9.0, 9.0, 1.0};
    double knots[4] = {0, 0, 1, 1};
    VS_SPLINE s{2, 2, knots, ctrl};
    ExpectPoint(G_SplineFirstPoint(&s), 1.0, 2.0);
}

TEST(Geom2DFootPoints, LinesAndCircles) {
    double t = -1.0;
    // The segment is 0.0005 long, shorter than the tolerance of 0.001, so it is treated as its
    // start point and t is 0.
    ExpectPoint(G_FootPointOnLine(VcPoint2D(5, 5), 1, 1, 1.0005, 1, 0.001, &t), 1.0, 1.0);
    EXPECT_EQ(t, 0.0);
    ExpectPoint(G_FootPointOnLine(VcPoint2D(3, 1), 0, 0, 2, 0, 1e-7, &t), 3.0, 0.0);
    // The foot point is not held to the segment: x = 3 on a line from 0 to 2 gives t = 1.5, and
    // callers have to check the range themselves.
    EXPECT_DOUBLE_EQ(t, 1.5);

    const VS_ARC arc = Arc(0, 0, 2, 0, 90);
    ExpectPoint(G_NearestCirclePoint(VcPoint2D(0, -5), arc, 1e-7, &t), 0.0, -2.0);
    // On a circle t is a fraction of the whole turn: 270 / 360 = 0.75, whatever the arc covers.
    EXPECT_DOUBLE_EQ(t, 0.75);
    // From the centre every circle point is equally near, so a fixed answer at t = 0 is given.
    ExpectPoint(G_NearestCirclePoint(VcPoint2D(0, 0), arc, 1e-3, &t), 2.0, 0.0);
    EXPECT_EQ(t, 0.0);

    ExpectPoint(G_FootPointOnArc(VcPoint2D(3, 3), arc, 1e-7, &t), std::sqrt(2.0), std::sqrt(2.0));
    // On an arc t is a fraction of the sweep instead: 45 degrees of 90 give 0.5. Beyond the end it
    // rises above 1, as the third call shows.
    EXPECT_NEAR(t, 0.5, 1e-12);
    G_FootPointOnArc(VcPoint2D(0, 2), arc, 1e-7, &t);
    EXPECT_EQ(t, 1.0);
    G_FootPointOnArc(VcPoint2D(-3, 0), arc, 1e-7, &t);
    EXPECT_GT(t, 1.0);
    // An arc through 0 degrees.
    const VS_ARC wrap = Arc(0, 0, 1, 315, 45);
    G_FootPointOnArc(VcPoint2D(5, 0), wrap, 1e-7, &t);
    EXPECT_NEAR(t, 0.5, 1e-12);
}

// On a segment means within tol of it at every scale: a point 35 tolerances
// off a millimetre segment is off it. Random segments and points at small
// scales, against the distance worked out on its own (cases within a
// thousandth of tol of the border are not judged).
TEST(Geom2DOnCurve, OnASegmentMeansWithinTolAtEveryScale) {
    EXPECT_EQ(G_IsPointOnSegment(VcPoint2D(0.5, 35e-9), 0, 0, 1, 0, 1e-9), 0);
    EXPECT_EQ(G_IsPointOnSegment(VcPoint2D(0.5, 0.5e-9), 0, 0, 1, 0, 1e-9), 1);
    EXPECT_EQ(G_IsPointOnSegment(VcPoint2D(0.5, 0.0), 0, 0, 1, 0, 0.0), 1) << "exactly on it";
    EXPECT_EQ(G_IsPointOnSegment(VcPoint2D(3e-3, 3e-3), 3e-3, 3e-3, 3e-3, 3e-3, 1e-9), 1)
        << "a segment of no length is its point";
    std::mt19937_64 random(58);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    int wrong = 0, judged = 0;
    for (int i = 0; i < 20000; ++i) {
        // The scale lies between 0.1 and 1e-6, and the tolerance is a further 1e-2 to 1e-8 of it,
        // so a fixed threshold inside the function would show up as wrong answers.
        const double scale = std::pow(10.0, -1.0 - 5.0 * (unit(random) + 1.0) / 2.0);
        const double tol = scale * std::pow(10.0, -2.0 - 6.0 * (unit(random) + 1.0) / 2.0);
        const double x1 = unit(random) * scale, y1 = unit(random) * scale;
        const double x2 = unit(random) * scale, y2 = unit(random) * scale;
        const double t = (unit(random) + 1.0) / 2.0;
        const double length = std::hypot(x2 - x1, y2 - y1);
        const double off = unit(random) * 50.0 * tol;
        // The point starts at a fraction t between the ends and moves along the unit normal by up
        // to 50 tolerances to either side. Its nearest place is therefore inside the segment, and
        // the distance to the line is enough.
        const VcPoint2D p(x1 + t * (x2 - x1) - off * (y2 - y1) / length,
                          y1 + t * (y2 - y1) + off * (x2 - x1) / length);
        // The distance in long double, from the point actually made.
        const long double dx = (long double)x2 - x1, dy = (long double)y2 - y1;
        const long double c = dy * ((long double)p.x - x1) - dx * ((long double)p.y - y1);
        const long double distance = std::fabs(c) / std::sqrt(dx * dx + dy * dy);
        if (std::fabs(distance - tol) < 1e-3L * tol)
            continue;
        ++judged;
        wrong += G_IsPointOnSegment(p, x1, y1, x2, y2, tol) != (distance < tol ? 1 : 0);
    }
    // Makes sure that the skipped border cases stay rare, since a test that judged almost nothing
    // would also find nothing wrong.
    EXPECT_GT(judged, 19000);
    EXPECT_EQ(wrong, 0);
}

TEST(Geom2DOnCurve, SegmentsCirclesAndArcs) {
    EXPECT_EQ(G_IsPointOnSegment(VcPoint2D(1, 0.05), 0, 0, 2, 0, 0.1), 1);
    EXPECT_EQ(G_IsPointOnSegment(VcPoint2D(1, 0.15), 0, 0, 2, 0, 0.1), 0);
    EXPECT_EQ(G_IsPointOnSegment(VcPoint2D(2.2, 0), 0, 0, 2, 0, 0.1), 0);
    // The point is past the end but only 0.05 from it, so the tolerance reaches beyond the ends as
    // well as to the sides.
    EXPECT_EQ(G_IsPointOnSegment(VcPoint2D(2.05, 0), 0, 0, 2, 0, 0.1), 1);

    const VS_ARC arc = Arc(0, 0, 1, 0, 90);
    EXPECT_EQ(G_IsPointOnCircle(VcPoint2D(0, -1.05), arc, 0.1), 1);
    // The same point passes on the full circle but is at 270 degrees, outside the arc from 0 to
    // 90.
    EXPECT_EQ(G_IsPointOnArc(VcPoint2D(0, -1.05), arc, 0.1), 0);
    EXPECT_EQ(G_IsPointOnArc(VcPoint2D(0.7, 0.7), arc, 0.1), 1);
    EXPECT_EQ(G_IsPointOnArc(VcPoint2D(1.0, -0.05), arc, 0.1), 1); // near the start point

    // A tolerance wider than the radius reaches the centre of a small circle.
    const VS_ARC small = Arc(0, 0, 0.5, 0, 360, 3);
    // The point is 0.45 inside the circle, within the tolerance of 1. The next one is 1.1 outside.
    EXPECT_EQ(G_IsPointOnCircle(VcPoint2D(0.05, 0), small, 1.0), 1);
    EXPECT_EQ(G_IsPointOnCircle(VcPoint2D(1.6, 0), small, 1.0), 0);
}

TEST(Geom2DOnCurve, AngleInArc) {
    const double r = kPi / 180.0;
    // The limits and the tested direction are turned into radians before the call. Arcs may pass
    // through 0, written as 350 to 10 or as -10 to 10, and the end itself counts as inside.
    struct Case {
        double start, end, direction;
        short inside;
    } cases[] = {
        {0.0, 2 * kPi - 0.0005, 123.0, 1}, // counted as a full circle
        {0.0, 2 * kPi - 0.0005, 359.0, 1}, {350 * r, 10 * r, 0.0, 1}, {350 * r, 10 * r, 355.0, 1},
        {350 * r, 10 * r, 180.0, 0},       {-10 * r, 10 * r, 5.0, 1}, {-10 * r, 10 * r, 20.0, 0},
        {30 * r, 60 * r, 60.0, 1},         {1.0, 1.0, 200.0, 1}, // equal ends sweep a whole turn
    };
    for (const Case& c : cases) {
        const double d = c.direction * r;
        EXPECT_EQ(G_IsAngleInArc(std::sin(d), std::cos(d), c.start, c.end), c.inside)
            << c.start << " " << c.end << " " << c.direction;
    }
}

TEST(Geom2DArc, ThreePointArcs) {
    VS_ARC arc{};
    // The third argument is the point in the middle, and it decides which half is meant: (0, 1)
    // gives 0 to 180.
    ASSERT_EQ(G_Make3ptsArc(VcPoint2D(1, 0), VcPoint2D(-1, 0), VcPoint2D(0, 1), &arc), 1);
    ExpectPoint(arc.center, 0.0, 0.0);
    EXPECT_NEAR(arc.radius, 1.0, 1e-12);
    EXPECT_NEAR(arc.startAngle, 0.0, 1e-12);
    EXPECT_NEAR(arc.endAngle, 180.0, 1e-12);

    // With the middle point below, the ends are exchanged to 180 and 0, because an arc always runs
    // counter-clockwise.
    ASSERT_EQ(G_Make3ptsArc(VcPoint2D(1, 0), VcPoint2D(-1, 0), VcPoint2D(0, -1), &arc), 1);
    EXPECT_NEAR(arc.startAngle, 180.0, 1e-12);
    EXPECT_NEAR(arc.endAngle, 0.0, 1e-12);

    VS_ARC untouched{7.0, 1.0, 2.0, VcPoint2D(3, 3), 2};
    // Three points on a line and three equal points define no circle, so both are refused.
    EXPECT_EQ(G_Make3ptsArc(VcPoint2D(0, 0), VcPoint2D(2, 0), VcPoint2D(1, 0), &untouched), 0);
    EXPECT_EQ(G_Make3ptsArc(VcPoint2D(1, 1), VcPoint2D(1, 1), VcPoint2D(1, 1), &untouched), 0);
    EXPECT_EQ(untouched.radius, 7.0);

    // Coinciding ends: the circle on the end and the middle point as diameter.
    ASSERT_EQ(G_Make3ptsArc(VcPoint2D(0, 0), VcPoint2D(0, 0), VcPoint2D(2, 0), &arc), 1);
    ExpectPoint(arc.center, 1.0, 0.0);
    EXPECT_NEAR(arc.radius, 1.0, 1e-12);
}

TEST(Geom2DIges, HollerithStringsOfAnyLength) {
    VcString s("ABC");
    // The string is rewritten in place as its length in decimal, an H and the text; an empty
    // string still gets its count of 0.
    K2gMakeIgesString(s);
    EXPECT_STREQ(s.GetString(), "3HABC");
    VcString empty;
    K2gMakeIgesString(empty);
    EXPECT_STREQ(empty.GetString(), "0H");
    // Far beyond the old 300-character work buffer.
    const std::string text(5000, 'x');
    VcString longText(text.c_str());
    K2gMakeIgesString(longText);
    EXPECT_EQ(std::string(longText.GetString()), "5000H" + text);
}

} // namespace
