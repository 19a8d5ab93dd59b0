/*
 * Exercises the free geometry functions behind region selection and line intersection. The region
 * tests take a mode, a shape and three points: A is a corner, B and C its neighbours, and in fence
 * mode A to B is the fence itself. They answer 1 or 0. The intersection tests instead fill a count
 * and arrays owned by the caller, and some also return status bits. Splines are allocated by the
 * library, so each test that makes one frees it at its end.
 */
#include "flatwork/FwRegion.h"

#include <gtest/gtest.h>

#include <cmath>

#include "flatwork/FwIntersect.h"
#include "flatwork/FwSpline.h"
#include "flatwork/FwSplineFit.h"

namespace {

// The mode sits in bits 0x30 of the flags. With both bits set, the line test below still reports a
// crossing, while the arc and spline tests answer 0.
constexpr short kWindow = 0x00, kCrossing = 0x10, kFence = 0x20, kMode3 = 0x30;

// The box (0, 0)-(10, 10) as A, B, C.
const VcPoint2D A(0, 0), B(10, 0), C(0, 10);

// Kind 151 is the bounded segment. Kind 152 starts at the second point and runs on through the
// first, 153 starts at the first and runs through the second, and 154 has no ends.
VS_LINE Line(double x1, double y1, double x2, double y2, short kind = 151) {
    return VS_LINE{VcPoint2D(x1, y1), VcPoint2D(x2, y2), kind};
}

TEST(RegionPoint, BoxAndFence) {
    EXPECT_EQ(G_PointInRegion(kWindow, VcPoint2D(5, 5), A, B, C), 1);
    EXPECT_EQ(G_PointInRegion(kWindow, VcPoint2D(10, 3), A, B, C), 1); // on an edge
    EXPECT_EQ(G_PointInRegion(kCrossing, VcPoint2D(10.001, 3), A, B, C), 0);
    // The fence has a small tolerance: 5e-8 off it still counts, 1e-6 does not.
    EXPECT_EQ(G_PointInRegion(kFence, VcPoint2D(5, 5e-8), A, B, C), 1);
    EXPECT_EQ(G_PointInRegion(kFence, VcPoint2D(5, 1e-6), A, B, C), 0);
    EXPECT_EQ(G_PointInRegion(kFence, VcPoint2D(5, 5), A, B, C), 0);
    // A turned box.
    EXPECT_EQ(
        G_IsPointInRegionBox(VcPoint2D(0, 1), VcPoint2D(0, 0), VcPoint2D(1, 1), VcPoint2D(-1, 1)),
        1);
    // This point lies within the x and y extents of the turned square but outside its edges, so
    // comparing extents would wrongly accept it.
    EXPECT_EQ(
        G_IsPointInRegionBox(VcPoint2D(1, 0), VcPoint2D(0, 0), VcPoint2D(1, 1), VcPoint2D(-1, 1)),
        0);
}

// The crossing rows include lines with both ends outside, where end points alone cannot decide.
// From (6, 13) to (13, 6), x + y is 19, which cuts the corner (10, 10); from (8, 15) to (15, 8) it
// is 23, beyond that corner's 20.
TEST(RegionLine, ModesAndKinds) {
    struct Case {
        short flags;
        VS_LINE line;
        short expect;
    } cases[] = {
        {kWindow, Line(2, 2, 8, 8), 1},
        {kWindow, Line(2, 2, 8, 8, 154), 0}, // construction lines are never inside
        {kWindow, Line(2, 2, 12, 8), 0},
        {kCrossing, Line(2, 2, 12, 8), 1},
        {kCrossing, Line(-5, 5, 15, 5), 1}, // beyond two opposite edges
        {kCrossing, Line(12, 2, 12, 8), 0},
        {kCrossing, Line(-2, 7, 3, 12), 1}, // across the corner at C
        {kCrossing, Line(-5, 8, 8, 15), 0}, // past that corner
        {kCrossing, Line(-5, 14, 4, 15), 0},
        {kCrossing, Line(6, 13, 13, 6), 1},
        {kCrossing, Line(8, 15, 15, 8), 0},
        {kCrossing, Line(11, 15, 15, 11), 0},
        {kMode3, Line(2, 2, 12, 8), 1},
        {kFence, Line(5, -1, 5, 1), 1},
        {kFence, Line(5, 1, 5, 2), 0},
        {kFence, Line(12, -1, 12, 1), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(G_LineInRegion(c.flags, c.line, A, B, C), c.expect)
            << c.flags << " " << c.line.start.x << "," << c.line.start.y << " " << c.line.end.x
            << "," << c.line.end.y;
}

// When B or C coincides with A the box has no area. Crossing mode then treats the side that is
// left as a fence, window mode finds nothing, and with both sides gone there is nothing to cross.
TEST(RegionLine, DegenerateBoxesFallBackToFences) {
    const VS_LINE l = Line(5, -1, 5, 1);
    EXPECT_EQ(G_LineInRegion(kWindow, l, A, A, C), 0);
    EXPECT_EQ(G_LineInRegion(kCrossing, Line(-1, 5, 1, 5), A, A, C), 1); // along A -> C
    EXPECT_EQ(G_LineInRegion(kCrossing, l, A, B, A), 1);                 // along A -> B
    EXPECT_EQ(G_LineInRegion(kCrossing, l, A, A, A), 0);
    EXPECT_EQ(G_LineInRegion(kFence, l, A, A, C), 0);
}

TEST(RegionArc, WindowCrossingFence) {
    const VS_ARC inside{2.0, 0.0, 360.0, VcPoint2D(5, 5), 3};
    const VS_ARC cut{2.0, 0.0, 360.0, VcPoint2D(9, 5), 3};
    // The arc runs from (11, 8) to (8, 5), so it passes x = 10 near y = 7.83 with one end on each
    // side of the edge.
    const VS_ARC quarter{3.0, 90.0, 180.0, VcPoint2D(11, 5), 2}; // across the right edge
    EXPECT_EQ(G_ArcInRegion(kWindow, inside, A, B, C), 1);
    EXPECT_EQ(G_ArcInRegion(kCrossing, inside, A, B, C), 1);
    EXPECT_EQ(G_ArcInRegion(kWindow, cut, A, B, C), 0);
    EXPECT_EQ(G_ArcInRegion(kCrossing, cut, A, B, C), 1);
    EXPECT_EQ(G_ArcInRegion(kWindow, quarter, A, B, C), 0);
    EXPECT_EQ(G_ArcInRegion(kCrossing, quarter, A, B, C), 1);
    const VS_ARC outside{1.0, 0.0, 360.0, VcPoint2D(20, 20), 3};
    EXPECT_EQ(G_ArcInRegion(kCrossing, outside, A, B, C), 0);
    EXPECT_EQ(G_ArcInRegion(kMode3, inside, A, B, C), 0);
    EXPECT_EQ(G_ArcInRegion(kFence, inside, VcPoint2D(5, 0), VcPoint2D(5, 4), C), 1);
    // The fence lies wholly within the circle without meeting its curve, so it misses; the one
    // above reaches the curve at (5, 3).
    EXPECT_EQ(G_ArcInRegion(kFence, inside, VcPoint2D(5, 4), VcPoint2D(5, 6), C), 0);
}

TEST(RegionSpline, WindowCrossingFence) {
    // The half circle goes from (7, 5) over its top at (5, 7) to (3, 5). A box of height 6
    // therefore cuts it, and a fence up from the centre must pass y = 7 to hit.
    VS_SPLINE* s = G_ConvArcToSpline(VS_ARC{2.0, 0.0, 180.0, VcPoint2D(5, 5), 2});
    EXPECT_EQ(G_SplineInRegion(kWindow, s, A, B, C), 1);
    EXPECT_EQ(G_SplineInRegion(kCrossing, s, A, B, C), 1);
    EXPECT_EQ(G_SplineInRegion(kWindow, s, A, VcPoint2D(10, 0), VcPoint2D(0, 6)), 0);
    EXPECT_EQ(G_SplineInRegion(kCrossing, s, A, VcPoint2D(10, 0), VcPoint2D(0, 6)), 1);
    EXPECT_EQ(
        G_SplineInRegion(kCrossing, s, VcPoint2D(20, 20), VcPoint2D(30, 20), VcPoint2D(20, 30)), 0);
    EXPECT_EQ(G_SplineInRegion(kFence, s, VcPoint2D(5, 5), VcPoint2D(5, 9), C), 1);
    EXPECT_EQ(G_SplineInRegion(kFence, s, VcPoint2D(5, 5), VcPoint2D(5, 6), C), 0);
    EXPECT_EQ(G_SplineInRegion(kFence, s, VcPoint2D(5, 5), VcPoint2D(5, 5), C), 0);
    EXPECT_EQ(G_SplineInRegion(kMode3, s, A, B, C), 0);
    G_FreeCurve(s);
}

TEST(RegionBox, GrownBoxTest) {
    const VcPoint2D box[4] = {{0, 0}, {4, 0}, {4, 2}, {0, 2}};
    EXPECT_EQ(G_IsPointInBox(VcPoint2D(2, 1), box, 0.0), 1);
    // Growing by 0.5 moves the right edge from 4 to 4.5, which lets in 4.4 but not 4.6.
    EXPECT_EQ(G_IsPointInBox(VcPoint2D(4.4, 1), box, 0.5), 1);
    EXPECT_EQ(G_IsPointInBox(VcPoint2D(4.6, 1), box, 0.5), 0);
    EXPECT_EQ(G_IsPointInBox(VcPoint2D(2, -0.4), box, 0.5), 1);
    EXPECT_EQ(G_IsPointInBox(VcPoint2D(2, 2.6), box, 0.5), 0);
}

// Swapping the ends of (5, 5)-(15, 5) turns class 2 into 3. Class 4 does not settle the answer:
// one such segment runs through the box, the other passes outside a corner. A segment strictly
// inside does not count as crossing, unlike in the line entity's delete box test.
TEST(RegionDeleteBox, SegmentsAgainstTheBox) {
    const VcPoint2D low(0, 0), high(10, 10);
    struct Case {
        VcPoint2D p1, p2;
        short klass, crosses;
    } cases[] = {
        {{2, 2}, {8, 8}, 0, 0},  {{12, 2}, {15, 8}, 1, 0}, {{5, 5}, {15, 5}, 2, 1},
        {{15, 5}, {5, 5}, 3, 1}, {{-5, 5}, {15, 5}, 4, 1}, {{20, 5}, {5, -20}, 4, 0},
        {{0, 5}, {5, 5}, 2, 1}, // from the boundary: not strictly inside, touching
    };
    for (const Case& c : cases) {
        EXPECT_EQ(G_ClassifySegmentInBox(low, high, c.p1, c.p2), c.klass)
            << c.p1.x << " " << c.p2.x;
        EXPECT_EQ(G_SegmentCrossesBox(low, high, c.p1, c.p2), c.crosses) << c.p1.x << " " << c.p2.x;
    }
}

TEST(RegionPrimitives, SidesAndCrossings) {
    EXPECT_EQ(G_IsRightOfEdge(VcPoint2D(0, 0), VcPoint2D(1, 0), VcPoint2D(0.5, -1)), 1);
    // A point on the edge itself is not to its right; likewise, below, a point on the line shares
    // no side with another.
    EXPECT_EQ(G_IsRightOfEdge(VcPoint2D(0, 0), VcPoint2D(1, 0), VcPoint2D(0.5, 0)), 0);
    EXPECT_EQ(
        G_IsSameSideOfLine(VcPoint2D(0, 0), VcPoint2D(1, 0), VcPoint2D(0, 1), VcPoint2D(4, 2)), 1);
    EXPECT_EQ(
        G_IsSameSideOfLine(VcPoint2D(0, 0), VcPoint2D(1, 0), VcPoint2D(0, 1), VcPoint2D(4, 0)), 0);
    VcPoint2D q0(5, -1), q1(5, 1);
    EXPECT_EQ(G_SegmentCrossesLine(&q0, &q1, VcPoint2D(0, 0), VcPoint2D(10, 0)), 1);
    // Both pairs of points bound the test: the crossing would be at x = 5, past the end at x = 4.
    EXPECT_EQ(G_SegmentCrossesLine(&q0, &q1, VcPoint2D(0, 0), VcPoint2D(4, 0)), 0);
    VcPoint2D x;
    EXPECT_EQ(
        G_IntersectSegments(VcPoint2D(0, 0), VcPoint2D(2, 2), VcPoint2D(0, 2), VcPoint2D(2, 0), &x),
        1);
    EXPECT_NEAR(x.x, 1.0, 1e-12);
    EXPECT_EQ(
        G_IntersectSegments(VcPoint2D(0, 0), VcPoint2D(2, 0), VcPoint2D(0, 1), VcPoint2D(2, 1), &x),
        0);
}

TEST(IntersectCircleLine, SecantsTangentsAndKinds) {
    const VS_ARC circle{1.0, 0.0, 360.0, VcPoint2D(0, 0), 3};
    int count = 0;
    VcPoint2D p[2];
    // The result packs a number of meeting points above the low byte and flags within it: 513 is 2
    // * 256 + 1, and the tangent's 259 is 1 * 256 + 3.
    EXPECT_EQ(G_IntCircleLine(circle, Line(-2, 0, 2, 0), &count, p), 513u);
    EXPECT_EQ(count, 2);
    EXPECT_NEAR(p[0].x, -1.0, 1e-12);
    EXPECT_NEAR(p[1].x, 1.0, 1e-12);
    EXPECT_EQ(G_IntCircleLine(circle, Line(-2, 1, 2, 1), &count, p), 259u);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(G_IntCircleLine(circle, Line(-2, 1 + 2e-7, 2, 1 + 2e-7), &count, p), 0u);
    EXPECT_EQ(count, 0);
    // A segment that stops inside the circle meets it once; as a ray it
    // reaches the far side too.
    EXPECT_EQ(G_IntCircleLine(circle, Line(0, 0, 2, 0), &count, p), 513u);
    EXPECT_EQ(count, 1);
    EXPECT_NEAR(p[0].x, 1.0, 1e-12);
    G_IntCircleLine(circle, Line(0, 0, 2, 0, 152), &count, p);
    EXPECT_EQ(count, 2);
    G_IntCircleLine(circle, Line(3, 0, 5, 0, 153), &count, p);
    EXPECT_EQ(count, 0);
}

TEST(IntersectArcLine, SweepFiltersCandidates) {
    const VS_ARC quarter{1.0, 0.0, 90.0, VcPoint2D(0, 0), 2};
    int count = 0;
    VcPoint2D p[2];
    // The full circle meets this line twice, but both points lie below the sweep of 0 to 90
    // degrees. At y = 0.5 just the right-hand point, at 30 degrees, remains.
    unsigned r = G_IntArcLine(quarter, Line(-2, -0.5, 2, -0.5), &count, p);
    EXPECT_EQ(r & 1u, 0u);
    EXPECT_EQ(count, 0);
    r = G_IntArcLine(quarter, Line(-2, 0.5, 2, 0.5), &count, p);
    EXPECT_EQ(r & 1u, 1u);
    ASSERT_EQ(count, 1);
    EXPECT_NEAR(p[0].x, std::sqrt(0.75), 1e-12);
    r = G_IntArcLine(quarter, Line(1, 0, 1, -3), &count, p);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(r & (4u | 16u), 4u | 16u); // at the arc's start and the line's first point
}

TEST(IntersectSplineLine, CrossingsInParameterOrder) {
    // A cubic arch over [0, 6] that reaches y = 3 at its top.
    VS_SPLINE* s = VgNewCurve(4, 4);
    const double knots[8] = {0, 0, 0, 0, 1, 1, 1, 1};
    const double q[12] = {0, 0, 1, 2, 4, 1, 4, 4, 1, 6, 0, 1};
    std::copy(knots, knots + 8, s->knots);
    std::copy(q, q + 12, s->ctrlPts);
    int count = 0;
    VcPoint2D p[100];
    double sp[100], lp[100];
    // Here x = 6t and y = 12t(1 - t), so y = 1 falls at t of about 0.092 and 0.908, or x of about
    // 0.55 and 5.45. No array size is passed, so the caller must provide enough room.
    G_IntSplineLine(s, Line(-1, 1, 7, 1), &count, p, sp, lp);
    ASSERT_EQ(count, 2);
    EXPECT_LT(sp[0], sp[1]);
    for (int i = 0; i < 2; ++i) {
        VcPoint2D c[1];
        // Evaluating the curve at the returned parameter checks that it and the point agree. The
        // line runs from x = -1 over a length of 8, which gives its own parameter.
        VgBspPoint(s, sp[i], 0, c);
        EXPECT_NEAR(c[0].y, 1.0, 1e-6);
        EXPECT_NEAR(p[i].x, c[0].x, 1e-6);
        EXPECT_NEAR(lp[i], (p[i].x + 1.0) / 8.0, 1e-6);
    }
    // A segment that ends before the second crossing keeps only the first.
    G_IntSplineLine(s, Line(-1, 1, 3, 1), &count, p, sp, lp);
    EXPECT_EQ(count, 1);
    // A ray to the right from the middle finds only the crossing ahead.
    G_IntSplineLine(s, Line(3, 1, 4, 1, 153), &count, p, sp, lp);
    ASSERT_EQ(count, 1);
    EXPECT_GT(p[0].x, 3.0);
    // Far above the arch: nothing.
    G_IntSplineLine(s, Line(-1, 8, 7, 8), &count, p, sp, lp);
    EXPECT_EQ(count, 0);
    G_FreeCurve(s);
}

TEST(IntersectSplineLine, HullTests) {
    const VcPoint2D hull[3] = {{0, 0}, {4, 0}, {0, 4}};
    EXPECT_EQ(G_IsPointInHull(hull, 3, VcPoint2D(1, 1), 0.001), 1);
    EXPECT_EQ(G_IsPointInHull(hull, 3, VcPoint2D(2, 0), 0.001), 1);
    EXPECT_EQ(G_IsPointInHull(hull, 3, VcPoint2D(3, 3), 0.001), 0);
    // The two points defining the line are closer together than the tolerance and give no usable
    // direction, which is reported as 2 rather than as a side.
    EXPECT_EQ(G_SignedSideOfLine(VcPoint2D(0, 0), VcPoint2D(0.001, 0), VcPoint2D(5, 5), 0.1), 2);
    EXPECT_EQ(G_SignedSideOfLine(VcPoint2D(0, 0), VcPoint2D(1, 0), VcPoint2D(0.5, -1), 0.1), 1);
    VcPoint2D x;
    double a, b;
    // The first segment ends 0.00005 short of the second, and the tolerance still accepts the
    // meeting. It lies halfway up the second segment, hence b = 0.5.
    EXPECT_EQ(G_IntSegSegTol(VcPoint2D(0, 0), VcPoint2D(1, 0), VcPoint2D(1.00005, -1),
                             VcPoint2D(1.00005, 1), &x, &a, &b),
              1);
    EXPECT_NEAR(b, 0.5, 1e-12);
}

} // namespace
