#include "GeTestUtil.h"

#include <cmath>
#include <memory>

#include "pnshape/GfGeometry.h"
#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGeMatrix.h"
#include "pnshape/PnGeSpline.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

double Rad(double deg) {
    return deg * kPi / 180.0;
}

TEST(GfAngles, SpecificAngleAcrossFullTurns) {
    struct Case {
        double in, out;
    } cases[] = {
        {0.0, 0.0},     {359.9, 359.9},  {360.0, 0.0},    {720.0, 0.0},    {725.0, 5.0},
        {-30.0, 330.0}, {-360.0, 360.0}, {-390.0, 330.0}, {-720.0, 360.0}, {-0.5, 359.5},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(GfSpecificAngle(c.in), c.out, 1e-12) << c.in;
    EXPECT_DOUBLE_EQ(GfGBSpecificAngle(0.0), 360.0);
    EXPECT_DOUBLE_EQ(GfGBSpecificAngle(720.0), 360.0);
    EXPECT_DOUBLE_EQ(GfGBSpecificAngle(0.0005), 360.0);
    EXPECT_DOUBLE_EQ(GfGBSpecificAngle(10.0), 10.0);
}

TEST(GfAngles, SweepTestsAcrossZero) {
    // (lo, x, hi, tol): compared as passed, without wrapping.
    EXPECT_EQ(GfCheckAngleIn(0, 359.9, 360, 1e-7), 1);
    EXPECT_EQ(GfCheckAngleIn(300, 10, 30, 0), 0);
    EXPECT_EQ(GfCheckAngleIn(10, 9.5, 20, -1), 1);

    struct Case {
        double start, end, dir; // degrees
        short on;
    } sweeps[] = {
        {0, 360, 123, 1},  {270, 90, 0, 1},   {270, 90, 180, 0}, {350, 10, 0, 1},
        {350, 10, 5, 1},   {350, 10, 350, 1}, {350, 10, 340, 0}, {350, 10, 20, 0},
        {-10, 10, 355, 1}, {90, 180, 135, 1}, {90, 180, 200, 0}, {45, 45, 300, 1},
    };
    for (const auto& c : sweeps) {
        const double r = Rad(c.dir);
        EXPECT_EQ(GfAngleCheck(std::sin(r), std::cos(r), Rad(c.start), Rad(c.end)), c.on)
            << c.start << ".." << c.end << " at " << c.dir;
        EXPECT_EQ(gfIsPointOnArcWithAngle(c.start, c.end, c.dir, 0.0), c.on)
            << c.start << ".." << c.end << " at " << c.dir;
    }
    // The tolerance widens the end of the sweep only.
    EXPECT_EQ(gfIsPointOnArcWithAngle(10, 20, 20.5, 1.0), 1);
    EXPECT_EQ(gfIsPointOnArcWithAngle(10, 20, 9.5, 1.0), 0);

    const PnGePoint o(0, 0, 0), below(1, -1, 0), above(1, 1, 0);
    EXPECT_NEAR(GfAngleOf3Pts(o, below, above), 90.0, 1e-12);
    EXPECT_NEAR(GfAngleOf3Pts(o, above, below), 270.0, 1e-12);
    EXPECT_DOUBLE_EQ(GfAngleOf3Pts(o, below, o), 0.0);
    PnGePoint p(1, 0, 5);
    EXPECT_PT_NEAR(GfRotPointOrg(90.0, p), PnGePoint(0, 1, 0), 1e-15);
}

TEST(GfNumbers, QuadraticRootsAndCounts) {
    struct Case {
        double a, b, c;
        int n;
        double x1, x2;
    } cases[] = {
        {1, -2, 1, 1, 1, 1},
        {0, 2, -4, 1, 2, 2},
        {1, 0, 1, 0, 0, 0},
        {1, -3, 2, 2, 2, 1},
        {0, 0, 5, 0, 0, 0},
        {2, 0, -8, 2, 2, -2},
        // The equation's scale changes no root: x^2 = 1 written small.
        {1e-4, 0, -1e-4, 2, 1, -1},
    };
    for (const auto& c : cases) {
        double x1 = -99, x2 = -99;
        ASSERT_EQ(GfSolve2odEquation(c.a, c.b, c.c, x1, x2), c.n)
            << c.a << " " << c.b << " " << c.c;
        if (c.n > 0) {
            EXPECT_NEAR(x1, c.x1, 1e-12);
            EXPECT_NEAR(x2, c.x2, 1e-12);
        }
    }
    EXPECT_EQ(GfAssignCount(PnGePoint(0, -5, 0), PnGePoint(0, 5, 0), 0.0, 0.1), 2);
    EXPECT_EQ(GfAssignCount(PnGePoint(0, 5, 0), PnGePoint(0, 0.05, 0), 0.0, 0.1), -1);
    EXPECT_EQ(GfAssignCount(PnGePoint(0, 1, 0), PnGePoint(0, 2, 0), 0.0, 0.1), 0);

    PnGePoint pts[] = {{3, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 0}};
    double t[] = {0.3, 0.1, 0.2, 0.1};
    GfSortPtByPara(pts, t, 4);
    EXPECT_DOUBLE_EQ(pts[0].x, 1.0); // the first smallest comes first
    EXPECT_DOUBLE_EQ(pts[1].x, 0.0);
    EXPECT_DOUBLE_EQ(pts[3].x, 3.0);
}

TEST(GfSides, PointsAgainstDirections) {
    const PnGePoint p(0, 0, 0);
    const PnGeVector east(1, 0, 0);
    struct Case {
        PnGePoint q;
        short left, right;
        int position, sign;
    } cases[] = {
        {{5, 1, 0}, 1, 0, -1, 1},  {{5, -1, 0}, 0, 1, 1, -1},     {{5, 0, 0}, 0, 0, 0, 0},
        {{-5, 1, 0}, 1, 0, -1, 1}, {{5, 0.00001, 0}, 1, 0, 0, 0}, // within the 0.0001 band of the
                                                                  // sign tests
    };
    const PnGePoint b(10, 0, 0);
    for (const auto& c : cases) {
        EXPECT_EQ(GfIsLeftSide(p, east, c.q), c.left) << c.q.x << "," << c.q.y;
        EXPECT_EQ(GfIsRightSide(p, east, c.q), c.right) << c.q.x << "," << c.q.y;
        EXPECT_EQ(GfIsLeftSide1(p, b, c.q), c.left);
        EXPECT_EQ(GfIsRightSide1(p, PnGeVector(b), c.q), c.right);
        EXPECT_EQ(GfPositionPointAboutLine(c.q, p, b), c.position) << c.q.x << "," << c.q.y;
        EXPECT_EQ(GfSignVectorProduct(p, b, c.q), c.sign) << c.q.x << "," << c.q.y;
    }
    EXPECT_EQ(GfIsSameSide(p, east, PnGePoint(1, 1, 0), PnGePoint(-4, 2, 0)), 1);
    EXPECT_EQ(GfIsSameSide(p, east, PnGePoint(1, 1, 0), PnGePoint(1, -1, 0)), 0);
    EXPECT_EQ(GfIsSameSide(p, east, PnGePoint(1, 1, 0), PnGePoint(3, 0, 0)), 0);
}

TEST(GfFillets, LineLine) {
    const PnGeLine x(PnGePoint(0, 0, 0), PnGePoint(10, 0, 0));
    const PnGeLine y(PnGePoint(0, 0, 0), PnGePoint(0, 10, 0));
    struct Case {
        int s1, s2;
        PnGePoint centre;
    } cases[] = {
        {1, -1, {2, 2, 0}},
        {1, 1, {-2, 2, 0}},
        {-1, -1, {2, -2, 0}},
        {-1, 1, {-2, -2, 0}},
    };
    for (const auto& c : cases) {
        int count = 0;
        PnGePoint pts[2];
        ASSERT_EQ(GfBisectLineLine(x, y, 2.0, c.s1, c.s2, count, pts), 1);
        ASSERT_EQ(count, 1);
        EXPECT_PT_NEAR(pts[0], c.centre, 1e-14) << c.s1 << " " << c.s2;
        // The dispatcher agrees.
        ASSERT_EQ(GfBisectEntEnt(x, y, 2.0, c.s1, c.s2, count, pts), 1);
        EXPECT_PT_NEAR(pts[0], c.centre, 1e-14);
    }
    int count = 0;
    PnGePoint pts[2];
    const PnGeLine next(PnGePoint(10, 0, 0), PnGePoint(20, 0, 0));
    ASSERT_EQ(GfBisectLineLine(x, next, 2.0, 1, 1, count, pts), 1);
    EXPECT_PT_NEAR(pts[0], PnGePoint(10, 2, 0), 1e-14);
    const PnGeLine apart(PnGePoint(0, 5, 0), PnGePoint(10, 5, 0));
    EXPECT_EQ(GfBisectLineLine(x, apart, 2.0, 1, 1, count, pts), 0);
    EXPECT_EQ(count, 0);
    const PnGeLine dot(PnGePoint(1, 1, 0), PnGePoint(1, 1.0005, 0));
    EXPECT_EQ(GfBisectLineLine(x, dot, 2.0, 1, 1, count, pts), 0);
}

TEST(GfFillets, ArcLineAndArcArc) {
    const PnGeLine ground(PnGePoint(-10, 0, 0), PnGePoint(10, 0, 0));
    const PnGeArc wheel(PnGePoint(0, 5, 0), 3.0, kPeCircle);
    int count = 0;
    PnGePoint pts[2];
    // Outside the circle, above the line: the offset circle touches the offset line.
    ASSERT_EQ(GfBisectArcLine(wheel, ground, 1.0, 1, 1, count, pts), 1);
    ASSERT_EQ(count, 1);
    EXPECT_PT_NEAR(pts[0], PnGePoint(0, 1, 0), 1e-14);
    ASSERT_EQ(GfBisectArcLine(wheel, ground, 2.0, 1, 1, count, pts), 1);
    ASSERT_EQ(count, 2);
    EXPECT_PT_NEAR(pts[0], PnGePoint(-4, 2, 0), 1e-14);
    EXPECT_PT_NEAR(pts[1], PnGePoint(4, 2, 0), 1e-14);
    // Line first: the signs follow their entities.
    ASSERT_EQ(GfBisectEntEnt(ground, wheel, 2.0, 1, 1, count, pts), 1);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(GfBisectArcLine(wheel, ground, 2.0, -1, 1, count, pts), 0);

    const PnGeArc a(PnGePoint(0, 0, 0), 1.0, kPeCircle);
    const PnGeArc b(PnGePoint(5, 0, 0), 2.0, kPeCircle);
    ASSERT_EQ(GfBisectArcArc(a, b, 2.0, 1, 1, count, pts), 1); // radii 3 and 4, 5 apart
    ASSERT_EQ(count, 2);
    EXPECT_PT_NEAR(pts[0], PnGePoint(1.8, -2.4, 0), 1e-14);
    EXPECT_PT_NEAR(pts[1], PnGePoint(1.8, 2.4, 0), 1e-14);
    const PnGeArc touching(PnGePoint(7, 0, 0), 2.0, kPeCircle);
    ASSERT_EQ(GfBisectArcArc(a, touching, 2.0, 1, 1, count, pts), 1);
    ASSERT_EQ(count, 1);
    EXPECT_PT_NEAR(pts[0], PnGePoint(3, 0, 0), 1e-14);
    const PnGeArc far(PnGePoint(8, 0, 0), 2.0, kPeCircle);
    EXPECT_EQ(GfBisectArcArc(a, far, 2.0, 1, 1, count, pts), 0);
    EXPECT_EQ(count, 0);

    const PnGeArc q1(PnGePoint(0, 0, 0), 5.0, 0.0, 90.0, kPeArc);
    const PnGeArc q2(PnGePoint(0, 0, 0), 5.0, 90.0, 180.0, kPeArc);
    ASSERT_EQ(GfBisectArcArc(q1, q2, 1.0, 1, 1, count, pts), 1);
    ASSERT_EQ(count, 1);
    EXPECT_PT_NEAR(pts[0], PnGePoint(0, 6, 0), 1e-14);
}

TEST(GfBulge, BulgesToArcPointsAndBack) {
    const double quarter = std::tan(Rad(22.5));
    struct Case {
        PnGePoint p1, p2;
        double bulge;
        PnGePoint mid;
    } cases[] = {
        {{0, 0, 0}, {2, 0, 0}, 1.0, {1, -1, 0}},
        {{0, 0, 0}, {2, 0, 0}, -1.0, {1, 1, 0}},
        {{0, 0, 0}, {2, 0, 0}, 0.5, {1, -0.5, 0}},
        {{0, 0, 0}, {2, 0, 0}, quarter, {1, -quarter, 0}},
        {{0, 0, 0}, {2, 0, 0}, 2.0, {1, -2, 0}},
        {{0, 0, 0}, {2, 0, 0}, 0.0, {1, 0, 0}},
        {{1, 1, 0}, {3, 3, 0}, 1.0, {3, 1, 0}},
        {{4, 0, 0}, {0, 0, 0}, 1.0, {2, 2, 0}},
    };
    for (const auto& c : cases) {
        const PnGePoint mid = GfGetPtFromBulge(c.p1, c.p2, c.bulge);
        EXPECT_PT_NEAR(mid, c.mid, 1e-14) << "bulge " << c.bulge;
        EXPECT_NEAR(PnGeArc::GetBulge(c.p1, mid, c.p2), c.bulge, 1e-14) << "bulge " << c.bulge;
    }
    // The quarter bulge gives a 90-degree arc: the middle point lies on the
    // circle about (1, 1) through both ends.
    const PnGePoint mid = GfGetPtFromBulge(PnGePoint(0, 0, 0), PnGePoint(2, 0, 0), -quarter);
    EXPECT_NEAR(mid.DistanceTo(PnGePoint(1, -1, 0)), std::sqrt(2.0), 1e-14);
    const PnGeArc arc(PnGePoint(0, 0, 0), 1.0, 0.0, 90.0, kPeArc);
    EXPECT_NEAR(arc.GetBulge(), quarter, 1e-14);
}

TEST(GfPolygon, PointInPolygonOnEdgesAndVertices) {
    const PnGePoint square[] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
    // An L shape, star-shaped from its first vertex.
    const PnGePoint ell[] = {{0, 0, 0}, {4, 0, 0}, {4, 1, 0}, {1, 1, 0}, {1, 4, 0}, {0, 4, 0}};
    struct Case {
        PnGePoint p;
        short inSquare, inEll;
    } cases[] = {
        {{2, 2, 0}, 1, 0},     {{2, 0, 0}, 1, 1},      {{4, 2, 0}, 1, 0},   {{2, 4, 0}, 1, 0},
        {{0, 2, 0}, 1, 1},     {{0, 0, 0}, 1, 1},      {{4, 4, 0}, 1, 0},   {{4, 0, 0}, 1, 1},
        {{3, 0.5, 0}, 1, 1},   {{1, 2.5, 0}, 1, 1},    {{1, 1, 0}, 1, 1},   {{5, 2, 0}, 0, 0},
        {{-1e-6, 2, 0}, 0, 0}, {{2, 4.0001, 0}, 0, 0}, {{0.5, 3, 0}, 1, 1},
    };
    for (const auto& c : cases) {
        PnGePoint p = c.p;
        EXPECT_EQ(GfIsPointInPolygon(p, 4, square), c.inSquare) << p.x << "," << p.y;
        EXPECT_EQ(GfIsPointInPolygon(p, 6, ell), c.inEll) << p.x << "," << p.y;
    }
    EXPECT_EQ(GfIsPointInPolygon(PnGePoint(2, 0, 0), 2, square), 0);

    const PnGePoint quad[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const PnGePoint inside(1.4, 0.5, 0), outside(1.6, 0.5, 0), corner(-0.4, -0.4, 0);
    EXPECT_EQ(GfCheckPointINBox(&inside, quad, 0.5), 1);
    EXPECT_EQ(GfCheckPointINBox(&outside, quad, 0.5), 0);
    EXPECT_EQ(GfCheckPointINBox(&corner, quad, 0.5), 1);
    EXPECT_EQ(GfCheckPointINBox(&inside, quad, 0.0), 0);
}

TEST(GfPicking, BoxesWindowsAndFences) {
    const PnGePoint pickLo(0, 0, 0), pickHi(10, 10, 0);
    struct Case {
        int mode;
        PnGePoint lo, hi;
        short hit;
    } cases[] = {
        {0x00, {1, 1, 0}, {20, 20, 0}, 1}, // one point: lo only
        {0x04, {1, 1, 0}, {20, 20, 0}, 0}, // window: both corners
        {0x04, {1, 1, 0}, {9, 9, 0}, 1},     {0x04, {0, 1, 0}, {9, 9, 0}, 0}, // strictly inside
        {0x14, {9, 9, 0}, {20, 20, 0}, 1},                                    // crossing: overlap
        {0x14, {10, 10, 0}, {20, 20, 0}, 1},                                  // touching counts
        {0x24, {11, 1, 0}, {20, 2, 0}, 0},   {0x34, {1, 1, 0}, {9, 9, 0}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gfBoxTest(c.mode, c.lo, c.hi, pickLo, pickHi), c.hit) << std::hex << c.mode;

    PnGePoint lo(0, 0, 3), hi(2, 1, 4);
    gfBoxTransform(PnGeMatrix::Rotation(90.0, PnGePoint::kOrigin), lo, hi);
    EXPECT_PT_NEAR(lo, PnGePoint(-1, 0, 3), 1e-15);
    EXPECT_PT_NEAR(hi, PnGePoint(0, 2, 4), 1e-15);
    PnGePoint elo(5, 0, 0), ehi(1, 1, 0);
    gfBoxTransform(PnGeMatrix::Rotation(90.0, PnGePoint::kOrigin), elo, ehi);
    EXPECT_PT_NEAR(elo, PnGePoint(5, 0, 0), 0.0);
    EXPECT_PT_NEAR(ehi, PnGePoint(1, 1, 0), 0.0);

    const PnGePoint a(0, 0, 0), b(4, 0, 0), c(1, 2, 0); // corners a, b, (5, 2), c
    EXPECT_EQ(GfIsInShearRect(PnGePoint(2, 1, 0), a, b, c), 1);
    EXPECT_EQ(GfIsInShearRect(PnGePoint(2, 0, 0), a, b, c), 1);
    EXPECT_EQ(GfIsInShearRect(PnGePoint(0.4, 1, 0), a, b, c), 0);
    EXPECT_EQ(GfIsInShearRect(PnGePoint(4.6, 1, 0), a, b, c), 0);
    EXPECT_EQ(GfRectPickPoint(0x10, PnGePoint(4.4, 1, 0), a, b, c), 1);
    EXPECT_EQ(GfRectPickPoint(0x20, PnGePoint(2, 0, 0), a, b, c), 1);
    EXPECT_EQ(GfRectPickPoint(0x20, PnGePoint(2, 1, 0), a, b, c), 0);
    EXPECT_EQ(GfRectPickPoint(0x20, PnGePoint(5, 0, 0), a, b, c), 0);
}

TEST(GfProjection, RaysAndFeet) {
    const PnGeLine l(PnGePoint(0, 0, 0), PnGePoint(2, 0, 0));
    EXPECT_PT_NEAR(GfPrjPointLine(PnGePoint(5, 3, 0), l, 1e-7), PnGePoint(5, 0, 0), 1e-15);
    PnGePoint out;
    ASSERT_EQ(GfPrjPointToLineWithAngle(PnGePoint(1, 1, 0), 90.0, PnGePoint(5, 4, 0), out), 1);
    EXPECT_PT_NEAR(out, PnGePoint(1, 4, 0), 1e-14);
    EXPECT_EQ(GfPrjPointToLineWithAngle(PnGePoint(1, 1, 0), 90.0, PnGePoint(5, 1, 0), out), 0);

    double dist = 0.0;
    ASSERT_EQ(GfDistanceFromPoint(PnGePoint::kOrigin, PnGeVector(2, 0, 0), nullptr,
                                  PnGePoint(3, 4, 0), dist, out),
              1);
    EXPECT_DOUBLE_EQ(dist, 3.0);
    EXPECT_PT_NEAR(out, PnGePoint(3, 0, 0), 0.0);
    // The ray is unbounded: a crossing far beyond the unit step counts.
    const PnGeLine wall(PnGePoint(20, -1, 0), PnGePoint(20, 1, 0));
    ASSERT_EQ(GfDistanceFromPoint(PnGePoint::kOrigin, PnGeVector(1, 0, 0), &wall,
                                  PnGePoint(0, 0, 0), dist, out),
              1);
    EXPECT_NEAR(dist, 20.0, 1e-13);
    const PnGeLine parallel(PnGePoint(0, 1, 0), PnGePoint(5, 1, 0));
    EXPECT_EQ(GfDistanceFromPoint(PnGePoint::kOrigin, PnGeVector(1, 0, 0), &parallel,
                                  PnGePoint::kOrigin, dist, out),
              0);
    EXPECT_EQ(GfDistanceFromPoint(PnGePoint::kOrigin, PnGeVector(1e-5, 0, 0), nullptr,
                                  PnGePoint::kOrigin, dist, out),
              0);

    const PnGeLine l1(PnGePoint(0, 0, 0), PnGePoint(10, 0, 0));
    const PnGeLine l2(PnGePoint(0, 0, 0), PnGePoint(0, 10, 0));
    PnGePoint corner;
    ASSERT_EQ(GfDistanceFromPointBetweenLines(l1, l2, 0.5, nullptr, PnGePoint(3, 3, 0), corner,
                                              dist, out),
              1);
    EXPECT_PT_NEAR(corner, PnGePoint::kOrigin, 1e-15);
    EXPECT_NEAR(dist, 3.0 * std::sqrt(2.0), 1e-13);
    ASSERT_EQ(GfDistanceFromPointWithAngleAboutLine(PnGePoint(1, 1, 0), l1, 90.0, nullptr,
                                                    PnGePoint(7, 5, 0), dist, out),
              1);
    EXPECT_NEAR(dist, 4.0, 1e-14);
}

TEST(GfConics, TangentCentresWeightsAndBezierArcs) {
    EXPECT_PT_NEAR(GfP1_Arc(PnGePoint(0, 0, 0), PnGePoint(1, 0, 0), PnGePoint(0, 1, 0)),
                   PnGePoint(1, 1, 0), 1e-15);
    const PnGeVector ctrl[3] = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const double h = std::sqrt(0.5);
    EXPECT_NEAR(GfW1_Conic(ctrl, PnGeVector(h, h, 0)), h, 1e-14);

    struct Case {
        double start, end;
        int segments;
    } cases[] = {{0, 90, 2}, {0, 89, 1}, {0, 360, 5}, {300, 60, 2}, {10, 190, 3}};
    for (const auto& c : cases) {
        const PnGeArc arc(PnGePoint(1, 2, 0), 3.0, c.start, c.end, kPeArc);
        PnGePoint room[5][4];
        PnGePoint* segs[5] = {room[0], room[1], room[2], room[3], room[4]};
        int n = 0;
        ASSERT_EQ(GfArcToBezier(arc, segs, n), 1);
        ASSERT_EQ(n, c.segments) << c.start << ".." << c.end;
        EXPECT_PT_NEAR(segs[0][0], arc.StartPt(), 1e-14);
        EXPECT_PT_NEAR(segs[n - 1][3], arc.EndPt(), 1e-13);
        // The cubic's middle point stays close to the circle.
        for (int i = 0; i < n; ++i) {
            const PnGePoint m =
                (segs[i][0] + segs[i][1] * 3.0 + segs[i][2] * 3.0 + segs[i][3]) * 0.125;
            EXPECT_NEAR(m.DistanceTo(arc.CenterPt()), 3.0, 3.0 * 3e-4);
        }
    }
    // A 60-degree segment's handles have length (4/3) tan(15 degrees) r.
    const PnGeArc sixty(PnGePoint::kOrigin, 2.0, 0.0, 60.0, kPeArc);
    PnGePoint room[4];
    PnGePoint* segs[1] = {room};
    int n = 0;
    GfArcToBezier(sixty, segs, n);
    EXPECT_NEAR(room[1].DistanceTo(room[0]), 4.0 / 3.0 * std::tan(Rad(15.0)) * 2.0, 1e-14);
}

TEST(GfSplines, PolylineAsControlPolygon) {
    PnArrayTemplate<PnGePoint> square;
    for (PnGePoint p : {PnGePoint(0, 0, 0), PnGePoint(1, 0, 0), PnGePoint(1, 1, 0),
                        PnGePoint(0, 1, 0), PnGePoint(0, 0, 0)})
        square.Add(p);
    std::unique_ptr<PnGeSpline> s(GfConvertPolylineToSpline(square));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Count(), 5);
    EXPECT_EQ(s->Order(), 4);
    EXPECT_EQ(s->SplKind(), 401);
    const double knots[] = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
    for (int i = 0; i < 9; ++i)
        EXPECT_DOUBLE_EQ(s->KnotAt(i), knots[i]);
    EXPECT_PT_NEAR(s->StartPt(), PnGePoint(0, 0, 0), 1e-15);
    EXPECT_EQ(square.GetSize(), 5); // the caller's array is untouched

    PnArrayTemplate<PnGePoint> triangle;
    for (PnGePoint p :
         {PnGePoint(0, 0, 0), PnGePoint(2, 0, 0), PnGePoint(0, 2, 0), PnGePoint(0, 0, 0)})
        triangle.Add(p);
    std::unique_ptr<PnGeSpline> t(GfConvertPolylineToSpline(triangle));
    ASSERT_EQ(t->Count(), 6);
    EXPECT_PT_NEAR(t->ControlAt(1).GetPt(), PnGePoint(1, 0, 0), 0.0);
    EXPECT_PT_NEAR(t->ControlAt(4).GetPt(), PnGePoint(0, 1, 0), 0.0);

    PnArrayTemplate<PnGePoint> three;
    for (PnGePoint p : {PnGePoint(0, 0, 5), PnGePoint(1, 1, 5), PnGePoint(2, 0, 5)})
        three.Add(p);
    std::unique_ptr<PnGeSpline> q(GfConvertPolylineToSpline(three));
    EXPECT_EQ(q->Order(), 3);
    EXPECT_PT_NEAR(q->PointAtParam(0.5), PnGePoint(1, 0.5, 0), 1e-15); // z dropped
    three.RemoveAt(2);
    EXPECT_EQ(GfConvertPolylineToSpline(three), nullptr);
}

TEST(GfMatrices, ThreeByThree) {
    double m[3][3];
    const double z[3] = {0, 0, 1};
    GfGetRotMat(kPi / 2, z, m);
    PnGePoint out;
    GfXform3DPt(m, PnGePoint(1, 0, 7), out);
    EXPECT_PT_NEAR(out, PnGePoint(0, 1, 7), 1e-15);
    double s[3][3], ms[3][3];
    GfGetScaleMat(PnGePoint(2, 3, 4), s);
    GfMulMat(m, s, ms);
    const double v[3] = {1, 1, 1};
    double r[3];
    GfXform3DPt(ms, v, r);
    EXPECT_PT_NEAR(PnGePoint(r[0], r[1], r[2]), PnGePoint(-3, 2, 4), 1e-15);
    PnGePoint flat(0, 0, 9);
    GfXform3DTo2D(ms, v, flat);
    EXPECT_PT_NEAR(flat, PnGePoint(-3, 2, 9), 1e-15);

    PnGePoint lo(0, 0, 0), hi(2, 1, 1);
    GfGetMBox(m, lo, hi);
    EXPECT_PT_NEAR(lo, PnGePoint(-1, 0, 0), 1e-15);
    EXPECT_PT_NEAR(hi, PnGePoint(0, 2, 1), 1e-15);

    double a[3] = {1, 0, 0}, b[3] = {0, 1, 0}, c[3];
    GfGetCrossProduct(a, b, c);
    EXPECT_PT_NEAR(PnGePoint(c[0], c[1], c[2]), PnGePoint(0, 0, 1), 0.0);
    double n[3] = {0, 3, 4};
    GfVecNormalize(n);
    EXPECT_PT_NEAR(PnGePoint(n[0], n[1], n[2]), PnGePoint(0, 0.6, 0.8), 1e-15);
    double tiny[3] = {1e-8, 0, 0};
    GfVecNormalize(tiny);
    EXPECT_DOUBLE_EQ(tiny[0], 1e-8);
    const double down[3] = {0, 0, -1};
    GfGetUcsMat(down, m);
    EXPECT_PT_NEAR(PnGePoint(m[0][0], m[1][0], m[2][0]), PnGePoint(-1, 0, 0), 1e-15);

    PnArrayTemplate<PnGePoint> none;
    int count = 7;
    EXPECT_EQ(GfIntEntEnt(nullptr, nullptr, count, none), 0);
    EXPECT_EQ(count, 7);
}

} // namespace
