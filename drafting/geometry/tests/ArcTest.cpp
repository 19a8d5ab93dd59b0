/*
 * Checks the arc entity by comparing its answers with values found another way: closed forms
 * worked out in the test, dense sampling of the curve, or an operation followed by its inverse.
 * Angles are in degrees, arcs run counter-clockwise from start to end, and parameter 0 to 1 covers
 * the sweep. Later tests lean on earlier ones: point-to-arc distance is first checked against
 * sampling and then serves as the reference for curve-to-curve distance. Random cases use fixed
 * seeds, and tests that vary the drawing size scale their tolerances with it, so a failure at one
 * size points to a limit that ignores scale.
 */
#include "GeTestUtil.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeBezier.h"
#include "pnshape/PnGeEllipse.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGeMatrix.h"
#include "pnshape/PnGePointEnt.h"
#include "pnshape/PnGeSpline.h"
#include "pnshape/PnGeTol.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The arc's interface speaks degrees while the standard trigonometric functions take radians, so
// every closed form in these tests converts here.
double Rad(double deg) {
    return deg * kPi / 180.0;
}

PnGePoint Pt(double x, double y) {
    return {x, y, 0.0};
}

PnGePoint OnCircle(const PnGePoint& c, double r, double deg) {
    return {c.x + r * std::cos(Rad(deg)), c.y + r * std::sin(Rad(deg)), c.z};
}

// Distance from p to the arc by dense sampling of its sweep.
double SampledDistance(const PnGeArc& a, const PnGePoint& p, int n = 20000) {
    // Starts above any real distance so the first sample replaces it. Samples lie on the arc, so
    // apart from rounding the result can exceed the true distance but not fall below it.
    double best = 1e300;
    for (int i = 0; i <= n; ++i)
        best = std::min(best, a.PointAtParam(static_cast<double>(i) / n).DistanceToIn2D(p));
    return best;
}

// The same arc whatever the stored angles: same circle, same end points.
void ExpectSameArc(const PnGeArc& a, const PnGeArc& b, double tol) {
    // Stored angles are not compared because 0 and 360 name the same direction and would differ as
    // numbers. The sweep is compared as well because coinciding ends alone cannot tell a full turn
    // from an empty one. Its limit is a fixed 1e-6 degrees, since an angle does not grow with the
    // drawing as tol does.
    EXPECT_PT_NEAR(a.CenterPt(), b.CenterPt(), tol);
    EXPECT_NEAR(a.Radius(), b.Radius(), tol);
    EXPECT_PT_NEAR(a.StartPt(), b.StartPt(), tol);
    EXPECT_PT_NEAR(a.EndPt(), b.EndPt(), tol);
    EXPECT_NEAR(a.Sweep(), b.Sweep(), 1e-6);
}

} // namespace

// --- Data model and constructions ---------------------------------------------------------

TEST(ArcModel, DefaultsAnglesAndParameters) {
    PnGeArc a;
    EXPECT_EQ(a.ArcType(), kPeCircle);
    EXPECT_EQ(a.IsCircle(), 1);
    EXPECT_EQ(a.IsClosed(0.0), 1);
    EXPECT_NEAR(a.Length(), 2 * kPi, 1e-15);
    // Straight down must come back as 270, not -90: angles of points are reported from 0 up to but
    // not including 360.
    EXPECT_EQ(a.GetAngleFromPt(Pt(0, -1)), 270.0);
    EXPECT_EQ(a.GetAngleFromPt(Pt(1, 0)), 0.0);
    // An end angle below the start angle means the arc passes through 0. From 350 to 10 is a sweep
    // of 20 degrees, so its middle is at 0, the point (1, 0); averaging the two stored numbers
    // would give 180, the opposite side.
    PnGeArc b(Pt(0, 0), 1.0, 350.0, 10.0, kPeArc);
    EXPECT_PT_NEAR(b.PointAtParam(0.5), Pt(1, 0), 1e-15);
}

TEST(ArcModel, ThreePointArcIsCounterClockwiseWhateverTheOrder) {
    PnGeArc a, b;
    // The third argument is the point between the ends, not the end itself. Both calls pass the 45
    // degree point, so swapping the ends must yield the same 0 to 90 arc.
    ASSERT_EQ(a.SetArc(Pt(1, 0), Pt(0, 1), OnCircle(Pt(0, 0), 1, 45), kPeArc), 1);
    ASSERT_EQ(b.SetArc(Pt(0, 1), Pt(1, 0), OnCircle(Pt(0, 0), 1, 45), kPeArc), 1);
    EXPECT_NEAR(a.StartAngle(), 0.0, 1e-12);
    EXPECT_NEAR(a.EndAngle(), 90.0, 1e-12);
    EXPECT_EQ(a.StartAngle(), b.StartAngle());
    EXPECT_EQ(a.EndAngle(), b.EndAngle());
    // The point between the ends lies on the stored sweep.
    PnGeArc c;
    // The point at 200 degrees is not on the short way from 0 to 90, so the arc has to take the
    // long way: it starts at 90 and runs 270 degrees round to 0.
    ASSERT_EQ(c.SetArc(Pt(1, 0), Pt(0, 1), OnCircle(Pt(0, 0), 1, 200), kPeArc), 1);
    EXPECT_NEAR(c.StartAngle(), 90.0, 1e-12);
    EXPECT_NEAR(c.EndAngle(), 0.0, 1e-12);
}

TEST(ArcModel, BulgeAndRadiusConstructions) {
    PnGeArc a;
    // The bulge is the tangent of a quarter of the sweep, so 1 means 180 degrees, run
    // counter-clockwise from the first point to the second.
    ASSERT_EQ(a.Set(Pt(1, 0), Pt(-1, 0), 1.0, kPeArc), 1);
    EXPECT_PT_NEAR(a.CenterPt(), Pt(0, 0), 1e-15);
    EXPECT_NEAR(a.StartAngle(), 0.0, 1e-12);
    EXPECT_NEAR(a.EndAngle(), 180.0, 1e-12);
    EXPECT_NEAR(a.GetBulge(), 1.0, 1e-12);
    // A negative bulge goes clockwise from the first point, here through the lower half. Storage
    // stays counter-clockwise, so the ends trade places and the start is at 180.
    ASSERT_EQ(a.Set(Pt(1, 0), Pt(-1, 0), -1.0, kPeArc), 1);
    EXPECT_NEAR(a.StartAngle(), 180.0, 1e-12);
    EXPECT_NEAR(a.EndAngle(), 0.0, 1e-12);
    // Zero bulge describes the straight chord, which has no radius, so the call reports 0.
    EXPECT_EQ(a.Set(Pt(1, 0), Pt(-1, 0), 0.0, kPeArc), 0);
    // A bulge of tan(sweep / 4) gives that sweep.
    ASSERT_EQ(a.Set(Pt(3, 4), Pt(-2, 7), std::tan(Rad(120.0) / 4), kPeArc), 1);
    EXPECT_NEAR(a.Sweep(), 120.0, 1e-9);
    // A chord as long as the diameter: the half circle on it.
    ASSERT_EQ(a.SetWithR(Pt(1, 0), Pt(-1, 0), 1.0, kPeArc), 1);
    EXPECT_PT_NEAR(a.CenterPt(), Pt(0, 0), 1e-15);
    // The chord is 3 long and a circle of radius 1 spans at most 2, so no arc exists.
    EXPECT_EQ(a.SetWithR(Pt(2, 0), Pt(-1, 0), 1.0, kPeArc), 0);
    ASSERT_EQ(a.SetWithDiameter(Pt(0, 0), Pt(0, 2)), 1);
    EXPECT_PT_NEAR(a.CenterPt(), Pt(0, 1), 1e-15);
    EXPECT_NEAR(a.Sweep(), 180.0, 1e-12);
    EXPECT_EQ(a.SetWithDiameter(Pt(1, 1), Pt(1, 1)), 0);
}

TEST(ArcModel, DegeneratePointsAreRefused) {
    const double nan = std::nan("");
    // Three points that fix no circle. The two nearly straight rows are at different sizes because
    // the test has to be relative: the cross product of the sides is 1e-6 in the kilometre row,
    // while the good millimetre triangle further down has only 4e-6, so a fixed area limit could
    // hardly part them.
    struct Case {
        PnGePoint p1, p2, p3;
    } cases[] = {
        {Pt(0, 0), Pt(1, 1), Pt(2, 2)},           // collinear
        {Pt(0, 0), Pt(1e-3, 0), Pt(2e-3, 1e-13)}, // collinear, millimetres
        {Pt(0, 0), Pt(1e3, 0), Pt(2e3, 1e-9)},    // collinear, kilometres
        {Pt(5, 5), Pt(5, 5), Pt(5, 5)},           // coincident
        {Pt(nan, 0), Pt(1, 0), Pt(0, 1)},         // not a number
    };
    for (const Case& c : cases) {
        PnGeArc a(Pt(7, 7), 3.0, kPeCircle);
        EXPECT_EQ(a.SetCirc(c.p1, c.p2, c.p3, kPeCircle), 0) << c.p1.x << " " << c.p2.x;
        EXPECT_EQ(a.SetArc(c.p1, c.p2, c.p3, kPeArc), 0);
        EXPECT_EQ(a.Point3Circle(c.p1, c.p2, c.p3), 0);
    }
    // Small and large triangles are circles alike.
    for (double s : {1e-3, 1.0, 1e3}) {
        // The right angle is at the origin, so the opposite side is a diameter: the centre is its
        // middle (s, s) and the radius is half of its length, sqrt(2) * s.
        PnGeArc a;
        ASSERT_EQ(a.SetCirc(Pt(0, 0), Pt(2 * s, 0), Pt(0, 2 * s), kPeCircle), 1);
        EXPECT_PT_NEAR(a.CenterPt(), Pt(s, s), 1e-12 * s);
        EXPECT_NEAR(a.Radius(), std::sqrt(2.0) * s, 1e-12 * s);
    }
}

TEST(ArcModel, EqualityAndAssignmentCheckTheOtherType) {
    PnGeArc a(Pt(1, 2), 3.0, 10.0, 80.0, kPeArc);
    const PnGeLine l(Pt(0, 0), Pt(1, 1));
    EXPECT_EQ(a == l, 0);
    EXPECT_EQ(a != l, 1);
    EXPECT_EQ(a.IsEqualTo(l, 1.0), 0);
    // Assignment goes through the base class reference so that the entity overload is the one
    // called. That overload must look at the real type of its source: a line leaves the arc as it
    // was, while another arc is copied in full.
    PnGeEntity& asEntity = a;
    asEntity = static_cast<const PnGeEntity&>(l);
    EXPECT_PT_NEAR(a.CenterPt(), Pt(1, 2), 0.0);
    EXPECT_EQ(a.Radius(), 3.0);
    // The radii differ by 1e-12, which a double near 3 can still represent. The arcs count as
    // unequal although 1.0 is passed along, so that argument must not be relied on to loosen the
    // comparison.
    PnGeArc b(Pt(1, 2), 3.0 + 1e-12, 10.0, 80.0, kPeArc);
    EXPECT_EQ(a.IsEqualTo(b, 1.0), 0);
    asEntity = static_cast<const PnGeEntity&>(b);
    EXPECT_EQ(a == b, 1);
}

TEST(ArcModel, DrawingSteps) {
    PnGeArc c(Pt(0, 0), 100.0, kPeCircle);
    int n = 0;
    // The returned step and the count belong together as 1 / n: 0.01 with 100, 1/13 with 13, 0.2
    // with 5. A larger first argument gives fewer steps, so a coarser drawing of the same circle.
    EXPECT_EQ(c.Delta(0.01, n), 0.01);
    EXPECT_EQ(n, 100);
    EXPECT_DOUBLE_EQ(c.Delta(10.0, n), 1.0 / 13);
    EXPECT_EQ(n, 13);
    EXPECT_EQ(c.Delta(90.0, n), 0.2);
    EXPECT_EQ(n, 5);
}

// --- Transforms, bounds and measures ---------------------------------------------------------

TEST(ArcTransform, TransformThenInverseGivesTheArcBack) {
    std::mt19937 rng(46);
    std::uniform_real_distribution<double> u(-1.0, 1.0), ang(0.0, 360.0);
    for (double scale : {1e-3, 1.0, 1e3}) {
        for (int i = 0; i < 50; ++i) {
            const PnGePoint c = Pt(u(rng) * scale, u(rng) * scale);
            // The radius lies between 0.1 and 1.1 times the scale, so no case shrinks to a point.
            const double r = (0.1 + std::fabs(u(rng))) * scale;
            // Every third arc is of the other arc kind, so both kinds go through the same
            // transforms and have to behave alike.
            const PeArcType kind = i % 3 == 0 ? kPeArcOther : kPeArc;
            const PnGeArc orig(c, r, ang(rng), ang(rng), kind);
            const PnGePoint about = Pt(u(rng) * scale, u(rng) * scale);
            const double rot = ang(rng);
            const PnGeLine axis(about, about + PnGeVector(u(rng), u(rng), 0.0));
            const double tol = 1e-9 * scale;

            // One arc is carried through all the steps below, each undone before the next begins.
            // The check after each inverse shows which step failed, and rounding from the earlier
            // steps stays inside tol.
            PnGeArc a = orig;
            a.RotateBy(rot, about);
            EXPECT_PT_NEAR(a.StartPt(), PnGePoint(orig.StartPt()).RotateBy(rot, about), tol);
            a.RotateBy(-rot, about);
            ExpectSameArc(a, orig, tol);

            // A reflection keeps the arc's point set and reverses the sweep.
            a.MirrorBy(axis);
            // Mirroring turns counter-clockwise into clockwise. As the arc is stored
            // counter-clockwise, the image of the old end becomes the new start. The midpoint
            // check further down is what catches an arc that has the right ends but covers the
            // other part of the circle.
            EXPECT_PT_NEAR(a.StartPt(), PnGePoint(orig.EndPt()).Mirror(axis), tol);
            EXPECT_PT_NEAR(a.EndPt(), PnGePoint(orig.StartPt()).Mirror(axis), tol);
            EXPECT_PT_NEAR(a.MidPt(), PnGePoint(orig.MidPt()).Mirror(axis), tol);
            a.MirrorBy(axis);
            ExpectSameArc(a, orig, tol);

            // Mirroring in a point is a half turn, which keeps the direction of travel, so here
            // the start stays the start.
            a.MirrorBy(about);
            EXPECT_PT_NEAR(a.StartPt(), PnGePoint(orig.StartPt()).Mirror(about), tol);
            a.MirrorBy(about);
            ExpectSameArc(a, orig, tol);

            // Matrices: rotation with scale, and a mirror.
            const PnGeMatrix rm = PnGeMatrix::Rotation(rot, about);
            // When the image is still a circular arc, Xform changes the arc in place and returns
            // its own address, so there is nothing new for the caller to free.
            ASSERT_EQ(a.Xform(rm), &a);
            EXPECT_PT_NEAR(a.MidPt(), rm * orig.MidPt(), tol);
            a.Xform(PnGeMatrix::Rotation(-rot, about));
            ExpectSameArc(a, orig, tol);
            const PnGeMatrix mm = PnGeMatrix::Mirroring(axis);
            ASSERT_EQ(a.Xform(mm), &a);
            EXPECT_PT_NEAR(a.StartPt(), mm * orig.EndPt(), tol);
            EXPECT_PT_NEAR(a.MidPt(), mm * orig.MidPt(), tol);
            a.Xform(mm);
            ExpectSameArc(a, orig, tol);
            a.Xform(PnGeMatrix::Scaling(2.5, about));
            EXPECT_PT_NEAR(a.MidPt(), PnGeMatrix::Scaling(2.5, about) * orig.MidPt(), 2.5 * tol);
            // 2.5 times 0.4 is 1, so the two scalings cancel. The looser limit allows for rounding
            // picked up while the arc was 2.5 times larger.
            a.Xform(PnGeMatrix::Scaling(0.4, about));
            ExpectSameArc(a, orig, 3 * tol);
        }
    }
}

TEST(ArcTransform, CirclesMoveTheirCentreOnly) {
    PnGeArc c(Pt(1, 0), 2.0, kPeCircle);
    c.RotateBy(90.0, Pt(0, 0));
    EXPECT_PT_NEAR(c.CenterPt(), Pt(0, 1), 1e-15);
    // Turning a full circle changes nothing but its centre, so the start angle has to remain
    // exactly 0. The quarter arc below does take the turn into its angles, going from 0..90 to
    // 90..180.
    EXPECT_EQ(c.StartAngle(), 0.0);
    c.MirrorBy(PnGeLine(Pt(0, 0), Pt(1, 0)));
    EXPECT_PT_NEAR(c.CenterPt(), Pt(0, -1), 1e-15);
    PnGeArc q(Pt(1, 0), 1.0, 0.0, 90.0, kPeArc);
    q.RotateBy(90.0, Pt(0, 0));
    EXPECT_PT_NEAR(q.CenterPt(), Pt(0, 1), 1e-15);
    EXPECT_NEAR(q.StartAngle(), 90.0, 1e-12);
    EXPECT_NEAR(q.EndAngle(), 180.0, 1e-12);
}

TEST(ArcTransform, LocalFrames) {
    const PnGeArc a(Pt(1, 2), 2.0, 30.0, 120.0, kPeArc);
    // The axes are perpendicular unit vectors and form a right-handed pair, so the frame is the
    // plane turned by 90 degrees. Such a change of frame keeps lengths and direction of travel,
    // which is why radius 2 and sweep 90 must survive.
    PnGeVector u(0, 1, 0), v(-1, 0, 0);
    PnGePoint o = Pt(1, 1);
    // The returned curve is a new object that the caller owns. Its entity type is checked before
    // the static_cast below, which does no check of its own.
    std::unique_ptr<PnGeCurve> c(a.ToUVCurve(u, v, o));
    ASSERT_TRUE(c);
    ASSERT_EQ(c->EntType(), kPeArcEnt);
    const auto& b = static_cast<const PnGeArc&>(*c);
    EXPECT_NEAR(b.Radius(), 2.0, 1e-12);
    EXPECT_NEAR(b.Sweep(), 90.0, 1e-9);
    // Without a curve to write into, the call reports 0.
    EXPECT_EQ(a.GetUVCurve(u, v, o, nullptr), 0);
}

TEST(ArcTransform, UnequalScalesGiveASplineAndLeaveTheArc) {
    PnGeArc a(Pt(1, 1), 2.0, 10.0, 80.0, kPeArc);
    const PnGeMatrix m = PnGeMatrix::Scaling(2.0, 1.0, Pt(0, 0));
    // Stretching x alone turns the circle into an ellipse, which centre and radius cannot
    // describe. Xform then returns a new spline that the caller must free and leaves the arc
    // untouched, so callers have to compare the result with the arc's address before deciding who
    // owns it.
    std::unique_ptr<PnGeEntity> s(a.Xform(m));
    ASSERT_NE(s.get(), &a);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->EntType(), kPeSplineEnt);
    EXPECT_EQ(a.Radius(), 2.0);
    auto* sp = static_cast<PnGeSpline*>(s.get());
    // The original arc still holds its old ends, so its transformed ends can serve as the
    // reference. Parameters 0 and 1 of the spline must match start and end in that order.
    EXPECT_PT_NEAR(sp->PointAtParam(0.0), m * a.StartPt(), 1e-9);
    EXPECT_PT_NEAR(sp->PointAtParam(1.0), m * a.EndPt(), 1e-9);
}

// Angles from damaged files that no turn brings into one revolution (not
// numbers, endless): the box is the whole circle's.
TEST(ArcBounds, AnglesOutsideAnyTurnGiveTheCirclesBox) {
    const double nan = std::nan("");
    const double inf = HUGE_VAL;
    // The value 1e300 is finite, but neighbouring doubles of that size are far more than 360
    // apart, so reducing it to one turn would give a meaningless direction.
    const double cases[][2] = {{nan, 90.0}, {0.0, nan}, {inf, 10.0}, {-inf, 1e300}};
    for (const auto& c : cases) {
        const PnGeArc a(Pt(3, -2), 5.0, c[0], c[1], kPeArc);
        PnGePoint lo, hi;
        a.GetMBox(lo, hi);
        // Centre (3, -2) and radius 5 give x from -2 to 8 and y from -7 to 3. These are small
        // whole numbers, so exact comparison is possible.
        EXPECT_EQ(lo.x, -2.0) << c[0] << " " << c[1];
        EXPECT_EQ(lo.y, -7.0) << c[0] << " " << c[1];
        EXPECT_EQ(hi.x, 8.0) << c[0] << " " << c[1];
        EXPECT_EQ(hi.y, 3.0) << c[0] << " " << c[1];
    }
}

TEST(ArcBounds, BoxHoldsAndTouchesTheSampledArc) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> ang(0.0, 360.0);
    // The fixed pairs sit around the axis directions, where a box is easiest to get wrong: 80 to
    // 100 reaches the top between its ends, 100 to 80 leaves just that piece out, 0 to 90 ends on
    // two extremes, and 350 to 10 passes through 0.
    struct Case {
        double s, e;
    } fixed[] = {{80, 100}, {100, 80}, {0, 90}, {350, 10}, {0, 360}, {270, 271}, {359, 1}};
    std::vector<Case> cases(std::begin(fixed), std::end(fixed));
    for (int i = 0; i < 40; ++i)
        cases.push_back({ang(rng), ang(rng)});
    for (const Case& c : cases) {
        const PnGeArc a(Pt(3, -2), 5.0, c.s, c.e, kPeArc);
        PnGePoint lo, hi;
        a.GetMBox(lo, hi);
        double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
        for (int i = 0; i <= 10000; ++i) {
            const PnGePoint p = a.PointAtParam(i / 10000.0);
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
        // The box is held from both sides: it must contain every sample, and it may not stand off
        // from them by more than this. With 10001 samples on a full circle an extreme is at most
        // 0.018 degrees from a sample, which costs about 5 * (3.1e-4)^2 / 2 = 2.5e-7, so 1e-6
        // leaves room.
        const double tol = 1e-6;
        EXPECT_LE(lo.x, x0 + 1e-12) << c.s << " " << c.e;
        EXPECT_LE(lo.y, y0 + 1e-12) << c.s << " " << c.e;
        EXPECT_GE(hi.x, x1 - 1e-12) << c.s << " " << c.e;
        EXPECT_GE(hi.y, y1 - 1e-12) << c.s << " " << c.e;
        EXPECT_NEAR(lo.x, x0, tol) << c.s << " " << c.e;
        EXPECT_NEAR(lo.y, y0, tol) << c.s << " " << c.e;
        EXPECT_NEAR(hi.x, x1, tol) << c.s << " " << c.e;
        EXPECT_NEAR(hi.y, y1, tol) << c.s << " " << c.e;
    }
}

TEST(ArcMeasures, AreaMomentsDivisionAndExtremes) {
    PnGeArc c(Pt(1, 1), 2.0, kPeCircle);
    double sx = 0, sy = 0;
    // The first moments are the area times the centre's coordinates. With the centre at (1, 1)
    // both equal the area, 4 pi.
    EXPECT_NEAR(c.Area(&sx, &sy, 1, 1.0), 4 * kPi, 1e-12);
    EXPECT_NEAR(sx, 4 * kPi, 1e-12);
    EXPECT_NEAR(sy, 4 * kPi, 1e-12);
    // Arc plus its chord closes a circular segment: area and first moments
    // against the closed forms.
    const double r = 2.0, th = 100.0;
    PnGeArc a(Pt(0, 0), r, 30.0, 30.0 + th, kPeArc);
    sx = sy = 0;
    // For an open arc, Area gives just the arc's share of the boundary integral of x dy, which
    // depends on where the origin lies. It becomes a real area once the chord's share is added to
    // close the outline.
    const PnGePoint s = a.StartPt(), e = a.EndPt();
    double area = a.Area(&sx, &sy, 1, 1.0);
    // x dy, x^2/2 dy and x y dy along the chord from the end back to the start.
    const double dy = s.y - e.y;
    area += (s.x + e.x) / 2 * dy;
    sx += (e.x * e.x + e.x * s.x + s.x * s.x) / 6 * dy;
    sy += (2 * e.x * e.y + e.x * s.y + s.x * e.y + 2 * s.x * s.y) / 6 * dy;
    // For 100 degrees and radius 2 the segment's area is 2 * (1.745 - 0.985), about 1.52. Its
    // centroid lies about 1.58 from the centre, between the chord at 1.29 and the arc at 2, in the
    // direction halfway along the sweep, 80 degrees.
    const double t = Rad(th), segArea = r * r / 2 * (t - std::sin(t));
    const double dist = 4 * r * std::pow(std::sin(t / 2), 3) / (3 * (t - std::sin(t)));
    const double mid = Rad(30.0 + th / 2);
    EXPECT_NEAR(area, segArea, 1e-12);
    EXPECT_NEAR(sx, segArea * dist * std::cos(mid), 1e-12);
    EXPECT_NEAR(sy, segArea * dist * std::sin(mid), 1e-12);
    // Angles of points lie in [0, 360); a point no arc can place gives NaN.
    EXPECT_NEAR(c.GetAngleFromPt(Pt(1, -1)), 270.0, 1e-12);
    EXPECT_EQ(c.GetAngleFromPt(Pt(3, 1)), 0.0);
    EXPECT_TRUE(std::isnan(c.GetAngleFromPt(Pt(std::nan(""), 0))));
    // Without moments asked for, the area alone.
    EXPECT_NEAR(c.Area(nullptr, nullptr, 1, 1.0), 4 * kPi, 1e-12);
    // The chord's share was added to area above, so it is taken off again to get back what the arc
    // alone returned.
    EXPECT_NEAR(a.Area(nullptr, nullptr, 1, 1.0), area - (s.x + e.x) / 2 * dy, 1e-12);

    PnGeArc half(Pt(0, 0), 1.0, 0.0, 180.0, kPeArc);
    PnGePoint* pts = nullptr;
    double* angs = nullptr;
    // Four equal parts of an open arc have three inner division points, and the ends are not
    // reported. The 180 degree arc is cut at 45, 90 and 135; the angles returned are those of the
    // tangent, 90 more in each case.
    ASSERT_EQ(half.GetDividePts(4, &pts, &angs), 3);
    // Both arrays were made for the caller, who must release them with delete[]. The raw pointers
    // stay usable in the loop because the owners live to the end of the test.
    std::unique_ptr<PnGePoint[]> hp(pts);
    std::unique_ptr<double[]> ha(angs);
    for (int i = 0; i < 3; ++i) {
        EXPECT_PT_NEAR(pts[i], OnCircle(Pt(0, 0), 1, 45.0 * (i + 1)), 1e-15);
        EXPECT_NEAR(angs[i], 45.0 * (i + 1) + 90.0, 1e-12);
    }
    // The cast to short selects the overload that also takes a double. Zero, not a number and a
    // value as small as 1e-300 give no points there, and neither does a count of two thousand
    // million in the other overload, so a senseless request ends in 0 instead of a huge
    // allocation.
    EXPECT_EQ(half.GetDividePts(static_cast<short>(1), 0.0, &pts, &angs), 0);
    EXPECT_EQ(half.GetDividePts(static_cast<short>(1), std::nan(""), &pts, &angs), 0);
    EXPECT_EQ(half.GetDividePts(static_cast<short>(1), 1e-300, &pts, &angs), 0);
    EXPECT_EQ(half.GetDividePts(2000000000, &pts, &angs), 0);

    PnGeArc q(Pt(0, 0), 1.0, 0.0, 90.0, kPeArc);
    PnGePoint ext[6];
    int n = 0;
    PnGeVector dir(1, 0, 0);
    q.ExtremePoints(dir, n, ext);
    // The array has room for six points and four are reported. The first two must be the arc's
    // start and end; the other two are merely counted.
    ASSERT_EQ(n, 4);
    EXPECT_PT_NEAR(ext[0], Pt(1, 0), 1e-15);
    EXPECT_PT_NEAR(ext[1], Pt(0, 1), 1e-15);
}

TEST(ArcMeasures, WindowCrossingAndFencePicks) {
    PnGeArc a(Pt(0, 0), 1.0, 0.0, 180.0, kPeArc);
    // Window below the top of the bulge: the ends are inside, the arc leaves.
    PnGePoint A = Pt(-2, -1), B = Pt(2, -1), C = Pt(-2, 0.5);
    int n = 0;
    EXPECT_EQ(a.RectPick(0x00, A, B, C, n, nullptr), 0);
    EXPECT_EQ(a.RectPick(0x10, A, B, C, n, nullptr), 1);
    C = Pt(-2, 2);
    EXPECT_EQ(a.RectPick(0x00, A, B, C, n, nullptr), 1);
    // In mode 0x20 the first two points are a fence line. From (0, 0) to (0, 3) it cuts the arc at
    // (0, 1), while the one ending at (0.5, 0.5) stops 0.71 from the centre, short of the arc.
    PnGePoint f1 = Pt(0, 0), f2 = Pt(0, 3);
    EXPECT_EQ(a.RectPick(0x20, f1, f2, C, n, nullptr), 1);
    f2 = Pt(0.5, 0.5);
    EXPECT_EQ(a.RectPick(0x20, f1, f2, C, n, nullptr), 0);
    EXPECT_EQ(a.RectPick(0x30, A, B, C, n, nullptr), 0);
}

TEST(ArcMeasures, RayCountsOfALoop) {
    // The upper half circle closed by its diameter: points inside count 2.
    const PnGeArc a(Pt(0, 0), 1.0, 0.0, 180.0, kPeArc);
    const PnGePoint s = a.StartPt(), e = a.EndPt();
    // Just the size of the count is checked here, not its sign. The third point, (0.95, 0.5), lies
    // inside the arc's bounding box but 1.07 from the centre, so a count based on the box would go
    // wrong there.
    EXPECT_EQ(std::abs(a.CountSpecialCase(0, s, e, 0.2, 0.5, 1e-9)), 2);
    EXPECT_EQ(a.CountSpecialCase(0, s, e, 0.2, -0.5, 1e-9), 0);
    EXPECT_EQ(a.CountSpecialCase(0, s, e, 0.95, 0.5, 1e-9), 0);
    double lo = 0, hi = 0;
    PnGeLine axis(Pt(-5, 0), Pt(5, 0));
    a.FindMinMaxDistanceFromLine(&axis, &lo, &hi);
    // The arc's ends lie on the line, which gives 0, and its top is 1 above it.
    EXPECT_NEAR(lo, 0.0, 1e-12);
    EXPECT_NEAR(hi, 1.0, 1e-12);
}

// --- Point queries, trim, stretch and snap ---------------------------------------------------

TEST(ArcQuery, OnParameterAndClosestPoint) {
    PnGeArc a(Pt(0, 0), 1.0, 0.0, 180.0, kPeArc);
    double t = 0;
    // The point is on the full circle but off the sweep, so IsOn denies it. ParameterOnArc still
    // accepts it and continues the parameter past the end: 270 / 180 = 1.5. A caller who needs the
    // point to be on the arc has to check the range of t as well.
    EXPECT_EQ(a.IsOn(Pt(0, -1), 1e-9), 0);
    EXPECT_EQ(a.ParameterOnArc(Pt(0, -1), t, 1e-9), 1);
    EXPECT_NEAR(t, 1.5, 1e-12);
    // Both ends are equally far from (0, -1), and from the centre every point of the arc is. In
    // both ties the start point is the answer.
    EXPECT_PT_NEAR(a.ClosestPointTo(Pt(0, -1), 1e-9), Pt(1, 0), 1e-15);
    EXPECT_PT_NEAR(a.ClosestPointTo(Pt(0, 0), 1e-9), Pt(1, 0), 1e-15);
    // This sweep passes through 0: 120 degrees from 300 to 60. The point at 0 is 60 degrees along,
    // hence parameter 0.5.
    PnGeArc w(Pt(0, 0), 1.0, 300.0, 60.0, kPeArc);
    EXPECT_EQ(w.IsOn(OnCircle(Pt(0, 0), 1, 10), 1e-9), 1);
    EXPECT_EQ(w.IsOn(OnCircle(Pt(0, 0), 1, 200), 1e-9), 0);
    ASSERT_EQ(w.ParameterOnArc(Pt(1, 0), t, 1e-9), 1);
    EXPECT_NEAR(t, 0.5, 1e-12);

    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(-3.0, 3.0), ang(0.0, 360.0);
    for (int i = 0; i < 200; ++i) {
        const PnGeArc b(Pt(0.5, -0.25), 1.5, ang(rng), ang(rng), kPeArc);
        const PnGePoint p = Pt(u(rng), u(rng));
        PnGePoint closest;
        // The two overloads have to agree, and the closest point returned must really be that far
        // from p, so that distance and point cannot drift apart.
        const double d = b.DistanceTo(p, closest, 1e-9);
        EXPECT_NEAR(d, SampledDistance(b, p), 1e-6);
        EXPECT_NEAR(b.DistanceTo(p, 1e-9), d, 1e-12);
        EXPECT_NEAR(closest.DistanceToIn2D(p), d, 1e-12);
        PnGePointOnCurve poc;
        ASSERT_EQ(b.GetClosestPointTo(p, poc, 1e-9), 1);
    }
}

TEST(ArcQuery, TrimSplitAndStretch) {
    PnGeArc c(Pt(0, 0), 1.0, kPeCircle);
    PnGePoint p = OnCircle(Pt(0, 0), 1, 45);
    // End 1 is the start. Trimming a circle there opens it into an arc that begins at the point
    // and ends at 360; there is no end 3, so that call is refused.
    ASSERT_EQ(c.Trim(1, &p), 1);
    EXPECT_EQ(c.ArcType(), kPeArc);
    EXPECT_NEAR(c.StartAngle(), 45.0, 1e-12);
    EXPECT_EQ(c.EndAngle(), 360.0);
    EXPECT_EQ(c.Trim(3, &p), 0);

    const PnGeArc a(Pt(0, 0), 2.0, 20.0, 200.0, kPeArc);
    PnGeArc f, s;
    // The halves are written into objects supplied by the caller. A quarter of the 180 degree
    // sweep is 45, so the cut falls at 20 + 45 = 65. A parameter beyond 1, or a receiver that is
    // not an arc, is refused.
    PnGeCurve *pf = &f, *ps = &s;
    ASSERT_EQ(a.GetSplitCurves(0.25, pf, ps), 1);
    EXPECT_NEAR(f.EndAngle(), 65.0, 1e-9);
    EXPECT_NEAR(s.StartAngle(), 65.0, 1e-9);
    EXPECT_NEAR(f.Sweep() + s.Sweep(), a.Sweep(), 1e-9);
    EXPECT_EQ(a.GetSplitCurves(1.5, pf, ps), 0);
    PnGeLine notArc;
    PnGeCurve* pl = &notArc;
    EXPECT_EQ(a.GetSplitCurves(0.5, pl, ps), 0);

    PnGeArc h(Pt(0, 0), 1.0, 0.0, 180.0, kPeArc);
    // End 2 moves from (-1, 0) to (-2, 0) while the start and the sweep stay. The chord grows to
    // 3, and a half circle on it has radius 1.5 and centre (-0.5, 0).
    ASSERT_EQ(h.Stretch(2, PnGeVector(-1, 0, 0), nullptr), 1);
    EXPECT_NEAR(h.Radius(), 1.5, 1e-12);
    EXPECT_PT_NEAR(h.CenterPt(), Pt(-0.5, 0), 1e-12);
    EXPECT_PT_NEAR(h.StartPt(), Pt(1, 0), 1e-12);
    EXPECT_PT_NEAR(h.EndPt(), Pt(-2, 0), 1e-12);
    EXPECT_NEAR(h.Sweep(), 180.0, 1e-9);
    // A stretch that collapses the chord is refused.
    EXPECT_EQ(h.Stretch(2, PnGeVector(3, 0, 0), nullptr), 0);
    EXPECT_NEAR(h.Radius(), 1.5, 1e-12);
}

TEST(ArcQuery, SnapNearestThenEndWithinAperture) {
    const PnGeArc a(Pt(0, 0), 1.0, 0.0, 90.0, kPeArc);
    // The first entry is the picked point on input and the snapped point on output, so it has to
    // be set again before each call. The second is the base point used by the tangent snap.
    PnGePoint pts[2] = {OnCircle(Pt(0, 0), 1, 5), Pt(0, 0)};
    double best = 1e9;
    int kind = -1;
    // The pick is 0.087 from the arc's start, inside the aperture of 0.2, so the end point wins
    // over the nearest point although that one is closer. At 45 degrees the ends are 0.77 away, so
    // the nearest point, kind 6, remains.
    ASSERT_EQ(a.Osnap(PnGeMatrix(), pts, 0x200 | 1, 0.2, best, kind), 1);
    EXPECT_EQ(kind, 0);
    EXPECT_PT_NEAR(pts[0], Pt(1, 0), 1e-12);
    pts[0] = OnCircle(Pt(0, 0), 1, 45);
    // The best distance is passed by reference and may hold the result of the call before, so it
    // is set high again for a fresh search.
    best = 1e9;
    ASSERT_EQ(a.Osnap(PnGeMatrix(), pts, 0x200 | 1, 0.2, best, kind), 1);
    EXPECT_EQ(kind, 6);
    EXPECT_PT_NEAR(pts[0], OnCircle(Pt(0, 0), 1, 45), 1e-12);
    // Tangent points from a base point.
    pts[0] = OnCircle(Pt(0, 0), 1, 60);
    pts[1] = Pt(2, 0.5);
    best = 1e9;
    // Seen from (2, 0.5) the circle's tangent points are at about 75 and -47 degrees, and only the
    // first is on this arc. It is 0.26 from the pick, inside the aperture of 0.5. The tangent runs
    // at right angles to the radius, which the dot product below confirms.
    ASSERT_EQ(a.Osnap(PnGeMatrix(), pts, 0x100 | 0x1000, 0.5, best, kind), 1);
    EXPECT_EQ(kind, 16);
    EXPECT_NEAR((pts[0] - Pt(0, 0)).DotProduct(pts[1] - pts[0]), 0.0, 1e-12);
    pts[0] = Pt(5, 5);
    EXPECT_EQ(a.Osnap(PnGeMatrix(), pts, 0x200, 0.5, best, kind), 0);
}

// --- Intersections and curve distance -------------------------------------------------------

TEST(ArcIntersect, CircleAndLineCases) {
    const PnGeArc c(Pt(0, 0), 1.0, kPeCircle);
    // The code describes how the endless line meets the circle, while n counts the points that are
    // on the given piece. A segment from (3, 0) to (4, 0) therefore has code 0x201, two crossings,
    // with n = 0. For a touching line the low bit also tells whether the touch is on the segment:
    // 0x103 against 0x102.
    struct Case {
        PnGePoint s, e;
        PeLineType type;
        int code, n;
        PnGePoint p1;
    } cases[] = {
        {Pt(-2, 0), Pt(2, 0), kPeSegment, 0x201, 2, Pt(-1, 0)},
        {Pt(0, 0), Pt(2, 0), kPeSegment, 0x201, 1, Pt(1, 0)},
        {Pt(0, 0), Pt(2, 0), kPeInfiniteLine, 0x201, 2, Pt(-1, 0)},
        {Pt(-2, 1), Pt(2, 1), kPeSegment, 0x103, 1, Pt(0, 1)},
        {Pt(2, 1), Pt(3, 1), kPeSegment, 0x102, 0, Pt(0, 1)},
        {Pt(3, 0), Pt(4, 0), kPeSegment, 0x201, 0, Pt(1, 0)},
        {Pt(-2, 5), Pt(2, 5), kPeSegment, 0, 0, Pt(0, 0)},
    };
    for (const Case& k : cases) {
        int n = -1;
        PnGePoint p1, p2;
        EXPECT_EQ(c.IntersectWith(PnGeLine(k.s, k.e, k.type), n, p1, p2, gvGeoTol), k.code)
            << k.s.x << "," << k.s.y;
        EXPECT_EQ(n, k.n);
        // With code 0x102 the touching point is filled in although n is 0: the segment starts at x
        // = 2, yet p1 must be (0, 1).
        if (k.n > 0 || k.code == 0x102) {
            EXPECT_PT_NEAR(p1, k.p1, 1e-12);
        }
    }
    const PnGeArc q(Pt(0, 0), 1.0, 0.0, 90.0, kPeArc);
    int n = 0;
    PnGePoint p1, p2;
    // The line crosses the circle at (-1, 0) and (1, 0), but only the second is on the quarter
    // arc. It must be moved into p1, since callers read the first n points.
    const int code = q.IntersectWith(PnGeLine(Pt(-2, 0), Pt(2, 0)), n, p1, p2, gvGeoTol);
    EXPECT_EQ(n, 1);
    EXPECT_PT_NEAR(p1, Pt(1, 0), 1e-12);
    EXPECT_TRUE(code & 4);
    EXPECT_EQ(q.IntersectWith(Pt(0.5, 0.5), 0.5), 0);
}

TEST(ArcIntersect, RandomLinesAgainstTheClosedForm) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-1.0, 1.0), ang(0.0, 360.0);
    for (double scale : {1e-3, 1.0, 1e3}) {
        for (int i = 0; i < 200; ++i) {
            const PnGeArc a(Pt(u(rng) * scale, u(rng) * scale), (0.2 + std::fabs(u(rng))) * scale,
                            ang(rng), ang(rng), kPeArc);
            const PnGePoint s = Pt(u(rng) * 2 * scale, u(rng) * 2 * scale),
                            e = Pt(u(rng) * 2 * scale, u(rng) * 2 * scale);
            // Independent: line parameters of the circle's points, by the
            // quadratic in long double; kept when on the segment and the sweep.
            const long double dx = e.x - s.x, dy = e.y - s.y;
            const long double fx = s.x - a.CenterPt().x, fy = s.y - a.CenterPt().y;
            const long double A = dx * dx + dy * dy, B = 2 * (fx * dx + fy * dy),
                              C = fx * fx + fy * fy - (long double)a.Radius() * a.Radius();
            const long double D = B * B - 4 * A * C;
            int expected = 0;
            if (D > 0) {
                for (int sg : {-1, 1}) {
                    const long double t = (-B + sg * std::sqrt(D)) / (2 * A);
                    const PnGePoint p = Pt(double(s.x + t * dx), double(s.y + t * dy));
                    double at = 0;
                    if (t >= 0 && t <= 1 && a.IntersectWithArc(p, at, 1e-9 * scale))
                        ++expected;
                }
            }
            int n = 0;
            PnGePoint p1, p2;
            a.IntersectWith(PnGeLine(s, e), n, p1, p2, gvGeoTol);
            // D equals 4A(r^2 - h^2), with h the distance from the centre to the line, so dividing
            // by A leaves a measure of how close the line is to touching. Multiplying by scale
            // squared makes the limit mean the same at all three sizes.
            if (std::fabs(double(D)) < 1e-6 * double(A) * scale * scale)
                continue; // near-tangent: the count depends on the tolerance
            EXPECT_EQ(n, expected) << scale << " " << i;
            for (int k = 0; k < n; ++k) {
                const PnGePoint& p = k == 0 ? p1 : p2;
                EXPECT_NEAR(p.DistanceToIn2D(a.CenterPt()), a.Radius(), 1e-9 * scale);
                // The product is zero for a point on the line, and dividing by the segment's
                // length turns it into the distance from that line.
                EXPECT_NEAR(std::fabs((e - s) * (p - s)) / (e - s).Length(), 0.0, 1e-9 * scale);
            }
        }
    }
}

TEST(ArcIntersect, TwoCirclesAndTwoArcs) {
    // One row for each way two circles can lie. Identical circles share every point, and the
    // expected answer for them is 0, the same as for circles that do not meet, so n alone cannot
    // tell these cases apart.
    struct Case {
        PnGePoint c2;
        double r2;
        int n;
    } cases[] = {
        {Pt(2, 0), 1.0, 1},   // touching outside
        {Pt(1, 0), 1.0, 2},   // crossing
        {Pt(0.5, 0), 0.5, 1}, // touching inside
        {Pt(0, 0), 2.0, 0},   // concentric
        {Pt(0, 0), 1.0, 0},   // the same circle
        {Pt(5, 0), 1.0, 0},   // apart
        {Pt(0.1, 0), 0.2, 0}, // inside
    };
    const PnGeArc c1(Pt(0, 0), 1.0, kPeCircle);
    for (const Case& k : cases) {
        int n = -1;
        PnGePoint p1, p2;
        c1.IntersectWith(PnGeArc(k.c2, k.r2, kPeCircle), n, p1, p2, gvGeoTol);
        EXPECT_EQ(n, k.n) << k.c2.x << " " << k.r2;
        for (int i = 0; i < n; ++i) {
            const PnGePoint& p = i == 0 ? p1 : p2;
            EXPECT_NEAR(p.DistanceToIn2D(c1.CenterPt()), 1.0, 1e-12);
            EXPECT_NEAR(p.DistanceToIn2D(k.c2), k.r2, 1e-12);
        }
    }
    int n = 0;
    PnGePoint p1, p2;
    c1.IntersectWith(PnGeArc(Pt(1, 0), 1.0, kPeCircle), n, p1, p2, gvGeoTol);
    EXPECT_PT_NEAR(p1, Pt(0.5, std::sqrt(0.75)), 1e-12);
    EXPECT_PT_NEAR(p2, Pt(0.5, -std::sqrt(0.75)), 1e-12);
    // Arcs keep the points on both sweeps first; ends that touch count.
    const PnGeArc upper(Pt(0, 0), 1.0, 0.0, 180.0, kPeArc);
    // The circles cross at (0.5, 0.87) and (0.5, -0.87), but the upper half holds only the first.
    // Seen from (1, 0) that point is at 120 degrees: outside 180 to 360, so nothing is found, and
    // inside 90 to 270, so one point is.
    upper.IntersectWith(PnGeArc(Pt(1, 0), 1.0, 180.0, 360.0, kPeArc), n, p1, p2, gvGeoTol);
    EXPECT_EQ(n, 0);
    upper.IntersectWith(PnGeArc(Pt(1, 0), 1.0, 90.0, 270.0, kPeArc), n, p1, p2, gvGeoTol);
    ASSERT_EQ(n, 1);
    EXPECT_PT_NEAR(p1, Pt(0.5, std::sqrt(0.75)), 1e-12);
    // This arc starts at (1, 0), which is also the start of the upper half. A shared end has to
    // count as a meeting.
    const PnGeArc right(Pt(2, 0), 1.0, 180.0, 270.0, kPeArc);
    upper.IntersectWith(right, n, p1, p2, gvGeoTol);
    ASSERT_EQ(n, 1);
    EXPECT_PT_NEAR(p1, Pt(1, 0), 1e-12);
    // Kilometre circles meet as millimetre ones do.
    const PnGeArc big(Pt(1e6, 1e6), 1e3, kPeCircle);
    big.IntersectWith(PnGeArc(Pt(1e6 + 1e3, 1e6), 1e3, kPeCircle), n, p1, p2, gvGeoTol);
    ASSERT_EQ(n, 2);
    // Near 1e6 neighbouring doubles are about 1.2e-10 apart, so 1e-9 is only a few rounding steps.
    EXPECT_NEAR(p1.DistanceToIn2D(big.CenterPt()), 1e3, 1e-9);
}

namespace {

// Every crossing of the curve with the arc by dense sampling: sign changes of
// the radial distance, refined by bisection, kept when on the sweep.
template <class F> std::vector<PnGePoint> SampledMeets(const PnGeArc& a, F at, int n = 200000) {
    std::vector<PnGePoint> out;
    auto g = [&](double t) { return at(t).DistanceToIn2D(a.CenterPt()) - a.Radius(); };
    for (int i = 0; i < n; ++i) {
        double lo = double(i) / n, hi = double(i + 1) / n;
        // Only a change of sign marks a crossing. Where a curve merely touches the circle the sign
        // stays the same, so touching cases are not checked with this helper but against known
        // points.
        if (g(lo) * g(hi) >= 0)
            continue;
        for (int k = 0; k < 60; ++k) {
            // The bound whose sign equals that of the midpoint moves there, so the root stays
            // between lo and hi. Sixty halvings of a step of 5e-6 go below the resolution of a
            // double.
            const double m = (lo + hi) / 2;
            (g(m) * g(lo) > 0 ? lo : hi) = m;
        }
        const PnGePoint p = at(lo);
        double t = 0;
        if (a.IntersectWith(p, t, 1e-9))
            out.push_back(p);
    }
    return out;
}

} // namespace

TEST(ArcIntersect, EllipsesAndBezierCurves) {
    // The first circle has radius 1.5, between the ellipse's half axes of 1 and 2, and crosses it
    // four times. The others add an open arc, an open ellipse, and a pair hundreds of units in
    // size whose elliptic arc passes through 0.
    struct Case {
        PnGeArc arc;
        PnGeEllipse ell;
    } cases[] = {
        {PnGeArc(Pt(0, 0), 1.5, kPeCircle), PnGeEllipse(Pt(0, 0), 0.0, 2.0, 1.0, 0.0, 360.0)},
        {PnGeArc(Pt(0.3, 0.2), 1.5, 10.0, 200.0, kPeArc),
         PnGeEllipse(Pt(0, 0), 30.0, 2.0, 1.0, 0.0, 360.0)},
        {PnGeArc(Pt(2.5, 0.5), 1.0, kPeCircle), PnGeEllipse(Pt(0, 0), 0.0, 2.0, 1.0, 0.0, 180.0)},
        {PnGeArc(Pt(1e3, 0), 500.0, 90.0, 270.0, kPeArc),
         PnGeEllipse(Pt(0, 0), 10.0, 1e3, 600.0, 300.0, 60.0)},
    };
    for (const Case& k : cases) {
        PnGePoint pts[100];
        int n = -1;
        // The cast selects the overload for any curve, which fills an array, where the line and
        // arc overloads fill two points.
        k.arc.IntersectWith(static_cast<const PnGeCurve&>(k.ell), n, pts);
        const auto ref = SampledMeets(k.arc, [&](double t) { return k.ell.PointAtParam(t); });
        // Equal counts come first. Matching each reference point to its nearest result would
        // otherwise miss extra points.
        ASSERT_EQ(n, static_cast<int>(ref.size()));
        for (const PnGePoint& r : ref) {
            double best = 1e300;
            for (int i = 0; i < n; ++i)
                best = std::min(best, pts[i].DistanceToIn2D(r));
            EXPECT_LT(best, 1e-9 * std::max(1.0, k.arc.Radius()));
        }
    }
    // Asked of the ellipse, the pair gives the same points.
    {
        PnGePoint a[100], b[100];
        int na = 0, nb = 0;
        cases[1].arc.IntersectWith(static_cast<const PnGeCurve&>(cases[1].ell), na, a);
        cases[1].ell.IntersectWith(static_cast<const PnGeCurve&>(cases[1].arc), nb, b);
        ASSERT_EQ(na, nb);
        for (int i = 0; i < na; ++i)
            EXPECT_PT_NEAR(a[i], b[i], 0.0);
    }
    // Touching: the ellipse inside the circle meets it at its two vertices.
    const PnGeArc unit(Pt(0, 0), 2.0, kPeCircle);
    PnGePoint pts[100];
    int n = 0;
    unit.IntersectWith(static_cast<const PnGeCurve&>(PnGeEllipse(Pt(0, 0), 0.0, 2.0, 1.0, 0, 360)),
                       n, pts);
    ASSERT_EQ(n, 2);
    // The order of the two touching points is left open, so only the distance along x is checked.
    EXPECT_NEAR(std::fabs(pts[0].x), 2.0, 1e-9);
    // Touching at the end of an elliptic arc.
    PnGeArc(Pt(3, 0), 1.0, kPeCircle)
        .IntersectWith(static_cast<const PnGeCurve&>(PnGeEllipse(Pt(0, 0), 0.0, 2.0, 1.0, 0, 180)),
                       n, pts);
    // The circle reaches the ellipse at (2, 0), exactly where the elliptic arc begins. The touch
    // must be reported once, neither lost nor doubled.
    ASSERT_EQ(n, 1);
    EXPECT_PT_NEAR(pts[0], Pt(2, 0), 1e-9);

    PnGeBezier b(3);
    // The control points are symmetric about the origin, so the curve passes through the circle's
    // centre and has both ends outside, and its crossings come in opposite pairs. The arc lacks
    // only the quarter from 270 to 360, so at least one crossing of a pair is on it, which is what
    // the check for n >= 1 relies on.
    const PnGePoint ctrl[4] = {Pt(-2, -1), Pt(-1, 3), Pt(1, -3), Pt(2, 1)};
    for (int i = 0; i < 4; ++i)
        b.SetControlAt(i, PnGeControl(ctrl[i], 1.0));
    const PnGeArc arc(Pt(0, 0), 1.0, 0.0, 270.0, kPeArc);
    arc.IntersectWith(static_cast<const PnGeCurve&>(b), n, pts);
    const auto ref = SampledMeets(arc, [&](double t) {
        PnGePoint p;
        b.BezPoint(t, p);
        return p;
    });
    ASSERT_EQ(n, static_cast<int>(ref.size()));
    EXPECT_GE(n, 1);
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(pts[i].DistanceToIn2D(arc.CenterPt()), 1.0, 1e-9);
}

TEST(ArcDistance, CurveDistancesAgainstDenseSampling) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-3.0, 3.0), ang(0.0, 360.0), rad(0.3, 2.0);
    for (int i = 0; i < 200; ++i) {
        const PnGeArc a(Pt(u(rng), u(rng)), rad(rng), ang(rng), ang(rng), kPeArc);
        const double s = ang(rng), e = ang(rng);
        const PnGeArc b = i % 4 == 0 ? PnGeArc(Pt(u(rng), u(rng)), rad(rng), kPeCircle)
                                     : PnGeArc(Pt(u(rng), u(rng)), rad(rng), s, e, kPeArc);
        PnGePoint pa, pb;
        const double d = a.DistanceTo(b, pa, pb, 1e-9);
        // The point-to-arc distance is checked against sampling above.
        double ref = 1e300;
        // Where the arcs cross, the true distance is 0 but the nearest sample may miss the
        // crossing by part of a step. With a radius up to 2 a step is at most 2 * pi * 2 / 20000,
        // about 6.3e-4, so 1e-3 is allowed there and 1e-6 elsewhere.
        for (int k = 0; k <= 20000; ++k)
            ref = std::min(ref, a.DistanceTo(b.PointAtParam(k / 20000.0), 1e-9));
        // Crossing arcs: the samples of one miss the crossing by up to a step.
        EXPECT_NEAR(d, ref, d == 0.0 ? 1e-3 : 1e-6)
            << i << " " << a.CenterPt().x << " " << a.CenterPt().y << " " << a.Radius() << " "
            << a.StartAngle() << " " << a.EndAngle() << " / " << b.CenterPt().x << " "
            << b.CenterPt().y << " " << b.Radius() << " " << b.StartAngle() << " " << b.EndAngle();
        // Samples of b cannot be nearer to a than the true minimum, so d may exceed the reference
        // by rounding at most. A larger d means that a nearer pair was overlooked.
        EXPECT_LE(d, ref + 1e-12) << i;
        // Together these three checks show that the distance is attained: the two points are d
        // apart and each lies on its own arc.
        EXPECT_NEAR(pa.DistanceToIn2D(pb), d, 1e-9) << i;
        EXPECT_LT(a.DistanceTo(pa, 1e-9), 1e-9);
        EXPECT_LT(b.DistanceTo(pb, 1e-9), 1e-9);
    }
    const PnGeArc a(Pt(5, 0), 1.0, 90.0, 270.0, kPeArc);
    const PnGeEllipse e(Pt(0, 0), 20.0, 2.0, 1.0, 0.0, 360.0);
    PnGePoint pa, pe;
    const double d = a.DistanceTo(e, pa, pe, 1e-9);
    double ref = 1e300;
    for (int k = 0; k <= 20000; ++k)
        ref = std::min(ref, a.DistanceTo(e.PointAtParam(k / 20000.0), 1e-9));
    EXPECT_NEAR(d, ref, 1e-6);
    EXPECT_LE(d, ref + 1e-12);
    // With a default spline the result is -1, which no distance can be. Callers have to test for
    // it before taking a minimum, or it would win.
    EXPECT_EQ(a.DistanceTo(PnGeSpline(), 1e-9), -1.0);
}

// --- Tangents -------------------------------------------------------------------------

TEST(ArcTangent, TangentsFromPointsAndCommonTangents) {
    const PnGeArc c(Pt(0, 0), 1.0, kPeCircle);
    // The tangent follows the counter-clockwise direction, 90 degrees ahead of the radius. At (0,
    // -1) that is 270 + 90, brought back to 0. A point off the circle gives -1.
    EXPECT_NEAR(c.GetTangentAngle(Pt(1, 0)), 90.0, 1e-12);
    EXPECT_NEAR(c.GetTangentAngle(Pt(0, 1)), 180.0, 1e-12);
    EXPECT_NEAR(c.GetTangentAngle(Pt(0, -1)), 0.0, 1e-12);
    EXPECT_EQ(c.GetTangentAngle(Pt(2, 2)), -1.0);
    PnGePoint t1, t2;
    // The touching points are at the angle whose cosine is r / d = 1/2, that is 60 degrees to
    // either side of the direction to the point. The one on the left of that direction comes
    // first. From inside the circle there are none.
    ASSERT_EQ(c.GetTangentPts(Pt(2, 0), t1, t2), 1);
    EXPECT_PT_NEAR(t1, Pt(0.5, std::sqrt(0.75)), 1e-12);
    EXPECT_PT_NEAR(t2, Pt(0.5, -std::sqrt(0.75)), 1e-12);
    EXPECT_EQ(c.GetTangentPts(Pt(0.5, 0), t1, t2), 0);
    // Random outside points: both touching points see the point at right angles.
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> u(-5.0, 5.0);
    for (int i = 0; i < 100; ++i) {
        const PnGePoint p = Pt(u(rng), u(rng));
        // Points inside have no tangents, and just outside the two touching points nearly
        // coincide, so both are left out.
        if (p.DistanceToIn2D(c.CenterPt()) < 1.01)
            continue;
        ASSERT_EQ(c.GetTangentPts(p, t1, t2), 1);
        for (const PnGePoint& t : {t1, t2}) {
            EXPECT_NEAR(t.DistanceToIn2D(c.CenterPt()), 1.0, 1e-9);
            EXPECT_NEAR((t - c.CenterPt()).DotProduct(p - t), 0.0, 1e-9);
        }
    }

    PnGePoint ta[4], tb[4];
    // The result reads as one bit for each tangent found: 15 is all four, 3 the two outer ones in
    // slots 0 and 1. Circles of radius 1 whose centres are 1.5 apart overlap, so no line can pass
    // between them and slots 2 and 3 are not set.
    EXPECT_EQ(PnGeArc::CalcComTangentPt(c, PnGeArc(Pt(4, 0), 1.0, kPeCircle), ta, tb), 15);
    EXPECT_PT_NEAR(ta[0], Pt(0, 1), 1e-12);
    EXPECT_PT_NEAR(tb[0], Pt(4, 1), 1e-12);
    EXPECT_EQ(PnGeArc::CalcComTangentPt(c, PnGeArc(Pt(1.5, 0), 1.0, kPeCircle), ta, tb), 3);
    const PnGeArc b(Pt(5, 2), 2.0, kPeCircle);
    ASSERT_EQ(PnGeArc::CalcComTangentPt(c, b, ta, tb), 15);
    for (int i = 0; i < 4; ++i) {
        // The segment touches both circles: it is perpendicular to both radii.
        const PnGeVector d = tb[i] - ta[i];
        EXPECT_NEAR((ta[i] - c.CenterPt()).DotProduct(d), 0.0, 1e-9) << i;
        EXPECT_NEAR((tb[i] - b.CenterPt()).DotProduct(d), 0.0, 1e-9) << i;
        EXPECT_NEAR(ta[i].DistanceToIn2D(c.CenterPt()), 1.0, 1e-12);
        EXPECT_NEAR(tb[i].DistanceToIn2D(b.CenterPt()), 2.0, 1e-12);
    }
    PnGeLine l;
    // The two points say near which side of each circle the line should touch. Both lie above
    // here, so the line runs along the top, from this circle to the other. With (5, -9) the second
    // point is below, and the result must still be tangent to both.
    ASSERT_EQ(c.GetTangentLine(b, Pt(0, 5), Pt(5, 9), l), 1);
    EXPECT_NEAR((l.StartPt() - c.CenterPt()).DotProduct(l.EndPt() - l.StartPt()), 0.0, 1e-9);
    EXPECT_NEAR((l.EndPt() - b.CenterPt()).DotProduct(l.EndPt() - l.StartPt()), 0.0, 1e-9);
    EXPECT_GT(l.StartPt().y, 0.0);
    ASSERT_EQ(c.GetTangentLine(b, Pt(0, 5), Pt(5, -9), l), 1);
    EXPECT_NEAR((l.StartPt() - c.CenterPt()).DotProduct(l.EndPt() - l.StartPt()), 0.0, 1e-9);
    EXPECT_NEAR((l.EndPt() - b.CenterPt()).DotProduct(l.EndPt() - l.StartPt()), 0.0, 1e-9);
    // A circle inside a larger one with the same centre shares no tangent with it.
    EXPECT_EQ(c.GetTangentLine(PnGeArc(Pt(0, 0), 3.0, kPeCircle), Pt(0, 5), Pt(5, 9), l), 0);

    PnGePoint t;
    // The second circle is given by centre and radius. With radius 1 about (2, 0) it touches from
    // outside at (1, 0), flag 1; with radius 3 it encloses the unit circle, since 2 + 1 = 3, and
    // touches at the far side (-1, 0), flag 0.
    ASSERT_EQ(PnGeArc::CalcTangentPoint(c, Pt(2, 0), 1.0, 1, t), 1);
    EXPECT_PT_NEAR(t, Pt(1, 0), 1e-15);
    ASSERT_EQ(PnGeArc::CalcTangentPoint(c, Pt(2, 0), 3.0, 0, t), 1);
    EXPECT_PT_NEAR(t, Pt(-1, 0), 1e-15);
}

TEST(ArcTangent, ArcLeavingAPointInADirection) {
    PnGeArc a;
    // The chord to (1, 1) makes 45 degrees with the starting direction and the sweep is twice
    // that, 90. The return value is the bulge of the arc, tan(90 / 4) = 0.414. The centre lies
    // square to the direction at the start point, which puts it at (0, 1).
    const double b = a.Tangent2Pts(PnGeVector(1, 0, 0), Pt(0, 0), Pt(1, 1), 0);
    EXPECT_NEAR(b, std::tan(Rad(22.5)), 1e-12);
    EXPECT_PT_NEAR(a.CenterPt(), Pt(0, 1), 1e-12);
    EXPECT_NEAR(a.Radius(), 1.0, 1e-12);
    EXPECT_NEAR(a.StartAngle(), 270.0, 1e-9);
    // The end direction may be stored as 0 or as 360, so the difference between angles is tested
    // instead of the number.
    EXPECT_NEAR(AngleDiff(a.EndAngle(), 0.0), 0.0, 1e-9);
    // Along the chord there is no arc: nothing is built.
    PnGeArc c(Pt(9, 9), 2.0, kPeCircle);
    // A chord along the starting direction would need an endless radius. The return value 0 is the
    // bulge of a straight line, and the circle keeps its radius and type.
    EXPECT_EQ(c.Tangent2Pts(PnGeVector(1, 1, 0), Pt(0, 0), Pt(1, 1), 0), 0.0);
    EXPECT_EQ(c.Radius(), 2.0);
    EXPECT_EQ(c.ArcType(), kPeCircle);
}
