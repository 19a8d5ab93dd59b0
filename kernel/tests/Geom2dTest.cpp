/*
 * Checks the 2D geometry functions against values that can be worked out by hand: angles,
 * matrices, points and boxes of arcs, arcs built from points or a bulge, and side-of-line tests.
 * Arc angles are in degrees and run counter-clockwise from start to end, also across 0. Arcs made
 * by one function are partly checked by asking another for their midpoint, so a change in the
 * angle convention shows up in several tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "corvane/VgGeom2D.h"

namespace {

// The tolerance applies to each coordinate separately. With 0.0 the values must be equal, which
// tests use where a function has to skip the arithmetic or keep it exact.
void ExpectPoint(const VcPoint2D& p, double x, double y, double tol = 1e-9) {
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
}

double Rad(double degrees) {
    return degrees * M_PI / 180.0;
}

// Kind 2 is a part of a circle and kind 3 a full one, so a full circle can have equal start and
// end angles. The initialiser relies on the field order of VS_ARC.
VS_ARC Arc(double radius, double start, double end, double cx = 0, double cy = 0, short kind = 2) {
    return VS_ARC{radius, start, end, VcPoint2D(cx, cy), kind};
}

// The last rows are angles of damaged files: whole turns come off them.
TEST(Geom2D, SpecificAngle) {
    // Results lie from 0 up to 360, and the end 360 appears only for negative whole turns: -360
    // gives 360, but 360 gives 0. Otherwise -400 becomes 320 and 725 becomes 5.
    struct {
        double in, out;
    } cases[] = {{-360, 360},     {720, 0},     {-90, 270},   {0, 0},      {359.5, 359.5},
                 {360, 0},        {725, 5},     {-400, 320},  {-720, 360}, {-0.5, 359.5},
                 {-2.8e100, 200}, {1e134, 344}, {-1e200, 232}};
    for (auto c : cases)
        EXPECT_DOUBLE_EQ(VgSpecificAngle(c.in), c.out) << c.in;
}

TEST(Geom2D, Matrices) {
    double m[3][3];
    VgMatSetToRotation(m, 90, VcPoint2D(1, 1));
    // Reads m by reference, so it applies whichever matrix was set last. The offset sits in the
    // third column.
    auto apply = [&](VcPoint2D p) {
        return VcPoint2D(m[0][0] * p.x + m[0][1] * p.y + m[0][2],
                         m[1][0] * p.x + m[1][1] * p.y + m[1][2]);
    };
    ExpectPoint(apply(VcPoint2D(2, 1)), 1, 2);
    ExpectPoint(apply(VcPoint2D(1, 1)), 1, 1);
    // So small a turn must leave the point exactly as it is. A real rotation would move it by
    // about 6e-10, which the default tolerance would not notice.
    VgMatSetToRotation(m, 1e-8, VcPoint2D(5, 5));
    ExpectPoint(apply(VcPoint2D(2, 3)), 2, 3, 0.0);

    VgMatSetToScaling(m, 2, 3, VcPoint2D(1, 1));
    ExpectPoint(apply(VcPoint2D(2, 2)), 3, 4);
    // A factor this small is not applied: the point stays at (2, 2) and does not collapse towards
    // (1, 1).
    VgMatSetToScaling(m, 1e-4, 1e-4, VcPoint2D(1, 1));
    ExpectPoint(apply(VcPoint2D(2, 2)), 2, 2, 0.0);

    EXPECT_EQ(VgTransMat(3, -1, m), 1);
    ExpectPoint(apply(VcPoint2D(1, 1)), 4, 0, 0.0);
    // The shift is the line's end minus its start: (4, 6) - (1, 1) = (3, 5).
    EXPECT_EQ(VgTransMat1(VS_LINE{VcPoint2D(1, 1), VcPoint2D(4, 6), 151}, m), 1);
    ExpectPoint(apply(VcPoint2D(0, 0)), 3, 5, 0.0);
    ExpectPoint(VgTransPoint(1, 2, VcPoint2D(3, 4)), 4, 6, 0.0);
}

TEST(Geom2D, RotatePointsAboutOrigin) {
    ExpectPoint(VgRotPointOrg(90, VcPoint2D(1, 0)), 0, 1);
    ExpectPoint(VgRotPointOrg(180, VcPoint2D(1, 2)), -1, -2);
    // No offset creeps into y: a turn by cosine 1 and sine 0 is exact.
    ExpectPoint(VgRotPointOrg1(1, 0, VcPoint2D(3, 4)), 3, 4, 0.0);
    ExpectPoint(VgRotPointOrg1(0, 1, VcPoint2D(3, 4)), -4, 3, 0.0);
}

TEST(Geom2D, ArcPoints) {
    // From 350 to 10 the sweep is 20 degrees across 0, so the middle lies at angle 0: (1 + 2, 1).
    VS_ARC arc = Arc(2, 350, 10, 1, 1);
    ExpectPoint(VgArcPointAtParam(arc, 0.5), 3, 1);
    ExpectPoint(VgArcPointAtParam(arc, 1.0), 1 + 2 * std::cos(10 * M_PI / 180),
                1 + 2 * std::sin(10 * M_PI / 180));
    VS_ARC half = Arc(1, 0, 180);
    ExpectPoint(VgArcPointAtParam(half, 0.5), 0, 1);
    VS_ARC full = Arc(1, 0, 0, 0, 0, 3);
    ExpectPoint(VgArcPointAtParam(full, 0.25), 0, 1);
    // This function takes radians, unlike the stored angles, and does not limit the angle to the
    // arc's sweep.
    ExpectPoint(VgArcThetaToPoint(&arc, M_PI / 2), 1, 3);
}

TEST(Geom2D, VectorNormalisation) {
    VcPoint2D zero(0, 0);
    EXPECT_EQ(VgVecNormalize(&zero), 0);
    ExpectPoint(zero, 0, 0, 0.0);
    VcPoint2D v(3, 4);
    EXPECT_EQ(VgVecNormalize(&v), 1);
    ExpectPoint(v, 0.6, 0.8);

    // The return values are the other way round here: 1 reports a vector too short to use, with
    // (0, 1) as the stand-by result, and 0 reports success. The result is the unit vector turned
    // left, so (0, 3) gives (-1, 0). A length of 0.00005 already counts as too short.
    VcPoint2D n;
    EXPECT_EQ(VgVecNormalize1(VcPoint2D(0, 0), &n), 1);
    ExpectPoint(n, 0, 1, 0.0);
    EXPECT_EQ(VgVecNormalize1(VcPoint2D(0.00005, 0), &n), 1);
    EXPECT_EQ(VgVecNormalize1(VcPoint2D(2, 0), &n), 0);
    ExpectPoint(n, 0, 1);
    EXPECT_EQ(VgVecNormalize1(VcPoint2D(0, 3), &n), 0);
    ExpectPoint(n, -1, 0);

    ExpectPoint(VgVecSubUnit(VcPoint2D(4, 5), VcPoint2D(1, 1)), 0.6, 0.8);
    ExpectPoint(VgVecSubUnit(VcPoint2D(1, 1), VcPoint2D(1, 1.00000001)), 0, 0, 0.0);
    ExpectPoint(VgVecSubNormal(VcPoint2D(4, 5), VcPoint2D(1, 1)), -0.8, 0.6);
    ExpectPoint(VgVecSubNormal(VcPoint2D(1, 1), VcPoint2D(1, 1)), 0, 1, 0.0);
}

TEST(Geom2D, ArcPassPlane) {
    // Quadrants are numbered 0 to 3. Result 1 means the arc reaches round through all four and is
    // reported as 0 to 3: 80 to 10 sweeps 290 degrees. The arc from 350 to 10 gives quadrants 3
    // and 0 with result 0.
    struct {
        double start, end;
        short kind, result;
        int qs, qe;
    } cases[] = {
        {0, 0, 3, 1, 0, 3},     {45, 45, 2, 1, 0, 3},  {0, 360, 2, 1, 0, 3},
        {80, 10, 2, 1, 0, 3},   {10, 80, 2, 0, 0, 0},  {350, 10, 2, 0, 3, 0},
        {100, 260, 2, 0, 1, 2}, {-90, 90, 2, 0, 3, 1}, {-360, 100, 2, 0, 0, 1},
    };
    for (auto c : cases) {
        VS_ARC arc = Arc(1, c.start, c.end, 0, 0, c.kind);
        int qs = -1, qe = -1;
        EXPECT_EQ(VgArcPassPlane(&arc, &qs, &qe), c.result) << c.start << " " << c.end;
        EXPECT_EQ(qs, c.qs) << c.start << " " << c.end;
        EXPECT_EQ(qe, c.qe) << c.start << " " << c.end;
    }
}

TEST(Geom2D, ArcMinMax) {
    VcPoint2D lo, hi;
    VS_ARC wrap = Arc(2, 350, 10, 1, 1);
    VgArcMinMax(&wrap, &lo, &hi);
    EXPECT_DOUBLE_EQ(hi.x, 3.0); // passes the positive x axis
    EXPECT_NEAR(lo.y, 1 - 2 * std::sin(10 * M_PI / 180), 1e-12);
    EXPECT_NEAR(hi.y, 1 + 2 * std::sin(10 * M_PI / 180), 1e-12);

    // The top comes from passing 90 degrees, not from an end point; the bottom, sin 30 = 0.5,
    // comes from the ends.
    VS_ARC upper = Arc(1, 30, 150);
    VgArcMinMax(&upper, &lo, &hi);
    EXPECT_DOUBLE_EQ(hi.y, 1.0);
    EXPECT_NEAR(lo.x, -std::cos(M_PI / 6), 1e-12);
    EXPECT_NEAR(hi.x, std::cos(M_PI / 6), 1e-12);
    EXPECT_NEAR(lo.y, 0.5, 1e-12);

    VS_ARC threeQuarters = Arc(1, 0, 270, 5, 5);
    VgArcMinMax(&threeQuarters, &lo, &hi);
    ExpectPoint(lo, 4, 4, 1e-12);
    ExpectPoint(hi, 6, 6, 1e-12);

    VS_ARC full = Arc(2, 0, 0, 1, -1, 3);
    VgArcMinMax(&full, &lo, &hi);
    ExpectPoint(lo, -1, -3, 0.0);
    ExpectPoint(hi, 3, 1, 0.0);
}

TEST(Geom2D, ArcThroughThreePoints) {
    VS_ARC arc{};
    // An arbitrary mark: the function fills in the geometry but must leave the kind to its caller.
    arc.kind = 7;
    // p3 right of p1 -> p2: counter-clockwise from p1 to p2.
    ASSERT_EQ(VgMake3ptsArc(VcPoint2D(1, 0), VcPoint2D(-1, 0), VcPoint2D(0, 1), &arc), 1);
    EXPECT_NEAR(arc.radius, 1, 1e-12);
    ExpectPoint(arc.center, 0, 0, 1e-12);
    EXPECT_NEAR(arc.startAngle, 0, 1e-9);
    EXPECT_NEAR(arc.endAngle, 180, 1e-9);
    EXPECT_EQ(arc.kind, 7);
    // p3 on the other side: the ends swap so the arc still passes through it.
    ASSERT_EQ(VgMake3ptsArc(VcPoint2D(1, 0), VcPoint2D(-1, 0), VcPoint2D(0, -1), &arc), 1);
    EXPECT_NEAR(arc.startAngle, 180, 1e-9);
    EXPECT_NEAR(arc.endAngle, 0, 1e-9);
    ExpectPoint(VgArcPointAtParam(arc, 0.5), 0, -1);

    // The right angle at (5, 1) makes the other two points a diameter, so the centre is (4, 2) and
    // the radius half of sqrt(8).
    ASSERT_EQ(VgMake3ptsArc(VcPoint2D(3, 1), VcPoint2D(5, 3), VcPoint2D(5, 1), &arc), 1);
    ExpectPoint(arc.center, 4, 2, 1e-12);
    EXPECT_NEAR(arc.radius, std::sqrt(2.0), 1e-12);

    EXPECT_EQ(VgMake3ptsArc(VcPoint2D(0, 0), VcPoint2D(2, 2), VcPoint2D(1, 1), &arc), 0);
    EXPECT_EQ(VgMake3ptsArc(VcPoint2D(1, 1), VcPoint2D(1, 1), VcPoint2D(1, 1), &arc), 0);

    // Two points coincide: a half circle on the other two.
    ASSERT_EQ(VgMake3ptsArc(VcPoint2D(0, 0), VcPoint2D(0, 0), VcPoint2D(2, 0), &arc), 1);
    ExpectPoint(arc.center, 1, 0);
    EXPECT_NEAR(arc.radius, 1, 1e-12);
    EXPECT_NEAR(arc.startAngle, 180, 1e-9);
    EXPECT_NEAR(arc.endAngle, 0, 1e-9);
    ASSERT_EQ(VgMake3ptsArc(VcPoint2D(0, 0), VcPoint2D(0, 4), VcPoint2D(0, 4), &arc), 1);
    ExpectPoint(arc.center, 0, 2);
    EXPECT_NEAR(arc.startAngle, 270, 1e-9);

    // Small arcs are no straight lines: the collinearity test follows their
    // size. A half circle of radius 0.01, and the same shape at 1e-6.
    ASSERT_EQ(VgMake3ptsArc(VcPoint2D(0, 0), VcPoint2D(0.02, 0), VcPoint2D(0.01, 0.01), &arc), 1);
    ExpectPoint(arc.center, 0.01, 0, 1e-15);
    EXPECT_NEAR(arc.radius, 0.01, 1e-15);
    EXPECT_NEAR(arc.startAngle, 0, 1e-9);
    EXPECT_NEAR(arc.endAngle, 180, 1e-9);
    ASSERT_EQ(VgMake3ptsArc(VcPoint2D(0, 0), VcPoint2D(2e-6, 0), VcPoint2D(1e-6, -1e-6), &arc), 1);
    // The tolerance shrinks with the arc, since 1e-9 would allow an error of 0.1% at this radius.
    EXPECT_NEAR(arc.radius, 1e-6, 1e-18);
    // Nearly straight, at any size; and large drawings as before.
    EXPECT_EQ(VgMake3ptsArc(VcPoint2D(0, 0), VcPoint2D(0.02, 0), VcPoint2D(0.01, 1e-8), &arc), 0);
    EXPECT_EQ(VgMake3ptsArc(VcPoint2D(0, 0), VcPoint2D(2000, 0), VcPoint2D(1000, 1e-7), &arc), 0);
    // A height of 1e-5 over a chord of 2000 is still an arc, with a radius of about 5e10.
    EXPECT_EQ(VgMake3ptsArc(VcPoint2D(0, 0), VcPoint2D(2000, 0), VcPoint2D(1000, 1e-5), &arc), 1);
    // Comparisons with NaN are false, so a check for small values alone would not stop it.
    EXPECT_EQ(VgMake3ptsArc(VcPoint2D(0, 0), VcPoint2D(NAN, 0), VcPoint2D(1, 1), &arc), 0);
}

TEST(Geom2D, ArcFromBulge) {
    VS_ARC arc{};
    // The bulge is the tangent of a quarter of the sweep: 1 means 4 * 45 = 180 degrees, a half
    // circle on the chord. The sign picks the side, and 0 is a straight line that makes no arc.
    ASSERT_EQ(VgSetArcFromBulge(&arc, VcPoint2D(0, 0), VcPoint2D(2, 0), 1.0), 1);
    ExpectPoint(arc.center, 1, 0);
    EXPECT_NEAR(arc.radius, 1, 1e-12);
    ExpectPoint(VgArcPointAtParam(arc, 0.5), 1, -1); // right of the chord
    ASSERT_EQ(VgSetArcFromBulge(&arc, VcPoint2D(0, 0), VcPoint2D(2, 0), -1.0), 1);
    ExpectPoint(VgArcPointAtParam(arc, 0.5), 1, 1);
    EXPECT_EQ(VgSetArcFromBulge(&arc, VcPoint2D(0, 0), VcPoint2D(2, 0), 0.0), 0);
}

TEST(Geom2D, CheckNormalMatrix) {
    // Result 1 is a turn with one common scale, 2 the same with a mirror, 0 anything else. The
    // angle is the direction of the first column (a, c): for 0, 3, -3, 0 that is (0, -3), hence
    // 270.
    struct {
        double a, b, c, d;
        short result;
        double scale, angle;
    } cases[] = {
        {2, 0, 0, 2, 1, 2, 0},    // uniform scale
        {0, -1, 1, 0, 1, 1, 90},  // quarter turn
        {0, 3, -3, 0, 1, 3, 270}, // three quarters
        {0, 1, 1, 0, 2, 1, 90},   // mirror at x = y
        {-1, 0, 0, 1, 2, 1, 180}, // mirror in x
        {std::sqrt(0.5), -std::sqrt(0.5), std::sqrt(0.5), std::sqrt(0.5), 1, 1, 45},
        {1, 0, 0, 2, 0, -1, -1}, // unequal scales
        {1, 1, 0, 1, 0, -1, -1}, // shear
        {0, 1, 0, 1, 0, -1, -1}, // one diagonal zero
        {0, 1, 2, 0, 0, -1, -1}, // swapped, unequal
        // Scales far from 1 and turns near a quarter are no mirrors.
        {0.001, 0, 0, 0.001, 1, 0.001, 0},
        {1e-7, 0, 0, 1e-7, 1, 1e-7, 0},
        {0, -1000, 1000, 0, 1, 1000, 90},
        {std::cos(Rad(89.9)), -std::sin(Rad(89.9)), std::sin(Rad(89.9)), std::cos(Rad(89.9)), 1, 1,
         89.9},
        {std::cos(Rad(90.1)), -std::sin(Rad(90.1)), std::sin(Rad(90.1)), std::cos(Rad(90.1)), 1, 1,
         90.1},
        {0.001 * std::cos(Rad(269.9)), -0.001 * std::sin(Rad(269.9)), 0.001 * std::sin(Rad(269.9)),
         0.001 * std::cos(Rad(269.9)), 1, 0.001, 269.9},
        // A mirror near a quarter turn, small.
        {0.001 * std::cos(Rad(89.9)), 0.001 * std::sin(Rad(89.9)), 0.001 * std::sin(Rad(89.9)),
         -0.001 * std::cos(Rad(89.9)), 2, 0.001, 89.9},
        {0.001, 0, 0, 0.00101, 0, -1, -1}, // unequal by 1%
        {NAN, 0, 0, 1, 0, -1, -1},
        {INFINITY, 0, 0, INFINITY, 0, -1, -1},
    };
    for (auto c : cases) {
        // The offsets 7 and 8 must have no influence on the result.
        double m[3][3] = {{c.a, c.b, 7}, {c.c, c.d, 8}, {0, 0, 1}};
        // The rows with result 0 expect these -1 values back, so a refused matrix must leave both
        // outputs alone.
        double scale = -1, angle = -1;
        EXPECT_EQ(VgCheckNormalMatrix(m, &scale, &angle), c.result) << c.a << c.b << c.c << c.d;
        EXPECT_NEAR(scale, c.scale, 1e-12 * std::fmax(1.0, c.scale));
        EXPECT_NEAR(angle, c.angle, 1e-9);
    }
}

TEST(Geom2D, ColourTable) {
    // Red is the lowest byte, so 0x0000FF is pure red. Numbers outside the table give 0.
    EXPECT_EQ(VgGetColorFromID(0), 0x00FF00u);
    EXPECT_EQ(VgGetColorFromID(3), 0x0080FFu); // orange: red 255, green 128
    EXPECT_EQ(VgGetColorFromID(7), 0x0000FFu);
    EXPECT_EQ(VgGetColorFromID(9), 0xFFFFFFu);
    EXPECT_EQ(VgGetColorFromID(10), 0u);
    EXPECT_EQ(VgGetColorFromID(-1), 0u);
}

// The two functions have opposite signs: a point left of a -> b gives -1 in the first and 1 in the
// second. A distance of 0.000005 still counts as on the line.
TEST(Geom2D, OrientationTests) {
    VcPoint2D a(0, 0), b(10, 0);
    VcPoint2D left(5, 1), right(5, -1), on(5, 0.000005);
    EXPECT_EQ(VgPositionPointAboutLine(&left, &a, &b), -1);
    EXPECT_EQ(VgPositionPointAboutLine(&right, &a, &b), 1);
    EXPECT_EQ(VgPositionPointAboutLine(&on, &a, &b), 0);
    EXPECT_EQ(VgSignVectorProduct(a, b, left), 1);
    EXPECT_EQ(VgSignVectorProduct(a, b, right), -1);
    EXPECT_EQ(VgSignVectorProduct(a, b, on), 0);
}

} // namespace
