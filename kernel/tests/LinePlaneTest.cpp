#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "corvane/VgLinePlane.h"

namespace {

void ExpectPoint(const VcPoint3D& p, double x, double y, double z, double tol = 1e-9) {
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
    EXPECT_NEAR(p.z, z, tol);
}

using P = VcPoint2D;

TEST(LinePlane, UvOfPlane) {
    struct {
        double a, b, c;
    } normals[] = {{0, 0, 1}, {0, 0, -3}, {1, 0, 0}, {-2, 0, 0}, {1, 2, 3}, {0, 1, 0}};
    for (auto n : normals) {
        VcPoint3D u, v, unit(n.a, n.b, n.c);
        unit.UnitVec();
        EXPECT_EQ(VgGetUvUnitVecOfPlane(n.a, n.b, n.c, &u, &v), 0);
        EXPECT_NEAR(u.GetLength(), 1, 1e-12);
        EXPECT_NEAR(v.GetLength(), 1, 1e-12);
        EXPECT_NEAR(u * v, 0, 1e-12);
        EXPECT_NEAR(u * unit, 0, 1e-12);
        EXPECT_NEAR(v * unit, 0, 1e-12);
        ExpectPoint(u ^ v, unit.x, unit.y, unit.z, 1e-12); // right-handed about the normal
    }
    VcPoint3D u, v;
    VgGetUvUnitVecOfPlane(0, 0, 1, &u, &v);
    ExpectPoint(u, 1, 0, 0);
    ExpectPoint(v, 0, 1, 0);
}

TEST(LinePlane, PlaneCoordinatesRoundTrip) {
    double plane[4] = {1, 2, 2, -6};
    VcPoint3D o(2, 1, 1), p(3, 4, -1);
    VcPoint3D q = VgGC2VDC(p, o, plane);
    EXPECT_EQ(q.z, 0.0);
    VcPoint3D back = VgGet3DPtOnPlane(q, o, plane);
    // p's projection onto the plane through o.
    VcPoint3D n(1.0 / 3, 2.0 / 3, 2.0 / 3);
    VcPoint3D proj = p - n * ((p - o) * n);
    ExpectPoint(back, proj.x, proj.y, proj.z);
    double flat[4] = {0, 0, 1, 0};
    ExpectPoint(VgGC2VDC(VcPoint3D(5, 6, 7), VcPoint3D(1, 1, 0), flat), 4, 5, 0);
}

TEST(LinePlane, FunctionValue) {
    double plane[4] = {0, 0, 1, -5};
    EXPECT_EQ(VgFunctionValue(plane, VcPoint3D(1, 2, 5.00000005)), 0.0);
    EXPECT_DOUBLE_EQ(VgFunctionValue(plane, VcPoint3D(1, 2, 7)), 2.0);
    EXPECT_DOUBLE_EQ(VgFunctionValue(plane, VcPoint3D(0, 0, 0)), -5.0);
}

TEST(LinePlane, LineMeetsPlane) {
    double plane[4] = {0, 0, 1, -5};
    short status = -1;
    ExpectPoint(VgCalPtLinePlane(plane, VcPoint3D(1, 1, 0), VcPoint3D(3, 5, 10), &status), 2, 3, 5);
    EXPECT_EQ(status, 0);
    // The segment need not reach the plane: the line does.
    ExpectPoint(VgCalPtLinePlane(plane, VcPoint3D(0, 0, 1), VcPoint3D(0, 1, 2), &status), 0, 4, 5);
    double slanted[4] = {1, 1, 1, 0};
    ExpectPoint(VgCalPtLinePlane(slanted, VcPoint3D(1, 1, 1), VcPoint3D(2, 2, 2)), 0, 0, 0);
}

TEST(LinePlane, LineParallelToPlaneReportsIt) {
    double plane[4] = {0, 0, 1, -5};
    short status = 0;
    VcPoint3D r = VgCalPtLinePlane(plane, VcPoint3D(1, 2, 0), VcPoint3D(4, 6, 0), &status);
    EXPECT_EQ(status, 1);
    ExpectPoint(r, 1, 2, 0, 0.0);
    VgCalPtLinePlane(plane, VcPoint3D(1, 2, 5), VcPoint3D(4, 6, 5), &status); // in the plane
    EXPECT_EQ(status, 1);
    double through[4] = {0, 0, 1, 0};
    VgCalPtLinePlane(through, VcPoint3D(0, 0, 1), VcPoint3D(0, 0, 1), &status); // no line
    EXPECT_EQ(status, 1);
    double slanted[4] = {1, 1, 0, -1}; // rounding leaves a tiny normal part
    VgCalPtLinePlane(slanted, VcPoint3D(0.1, 0.2, 0), VcPoint3D(0.1 + 0.3, 0.2 - 0.3, 7), &status);
    EXPECT_EQ(status, 1);
}

TEST(LinePlane, FrameMatrices) {
    VcTMat to, back;
    EXPECT_EQ(VgGetTMat(VcPoint3D(1, 2, 3), VcPoint3D(0, 2, 0), VcPoint3D(-1, 0, 0), &to, &back),
              0);
    ExpectPoint(VcPoint3D(1, 3, 3) * to, 1, 0, 0);
    ExpectPoint(VcPoint3D(0, 2, 3) * to, 0, 1, 0);
    ExpectPoint(VcPoint3D(1, 2, 4) * to, 0, 0, 1);
    EXPECT_EQ((to * back).IsIdentity(), 1);
}

TEST(LinePlane, StateOnLine) {
    P a(0, 0), b(4, 0);
    EXPECT_EQ(VgGetStateOnLine(a, b, P(2, 0)), 1);
    EXPECT_EQ(VgGetStateOnLine(a, b, P(0, 0)), 3);
    EXPECT_EQ(VgGetStateOnLine(a, b, P(4, 0)), 3);
    EXPECT_EQ(VgGetStateOnLine(a, b, P(5, 0)), 2);
    EXPECT_EQ(VgGetStateOnLine(a, b, P(-1, 0)), 2);
    EXPECT_EQ(VgGetStateOnLine(P(1, 0), P(1, 4), P(1, 3)), 1); // vertical: by y
    EXPECT_EQ(VgGetStateOnLine(P(1, 0), P(1, 4), P(1, 9)), 2);
    EXPECT_EQ(VgGetStateOnLine(P(1, 1), P(1, 1), P(1, 1)), 1000);
}

TEST(LinePlane, SegmentClassification) {
    struct {
        P p1, p2, p3, p4;
        short code;
    } cases[] = {
        {P(0, 0), P(2, 2), P(0, 2), P(2, 0), 1},    // an X
        {P(0, 0), P(1, 0), P(3, -1), P(3, 1), 0},   // meet beyond the first
        {P(0, 0), P(2, 0), P(0, 0), P(0, 3), -150}, // common start
        {P(0, 0), P(2, 0), P(0, 3), P(0, 0), -160}, // start of one, end of the other
        {P(0, 0), P(2, 0), P(2, 0), P(2, 3), -170},
        {P(0, 0), P(2, 0), P(3, 3), P(2, 0), -180},
        {P(0, 0), P(2, 0), P(0, -1), P(0, 1), -50}, // first starts on the second
        {P(0, 0), P(2, 0), P(2, -1), P(2, 1), -51},
        {P(0, 0), P(2, 0), P(1, 0), P(1, 1), -100}, // second starts on the first
        {P(0, 0), P(2, 0), P(1, 1), P(1, 0), -101},
        {P(0, 0), P(2, 0), P(0, 1), P(2, 1), 20},   // parallel apart
        {P(0, 0), P(0, 2), P(1, 0), P(1, 2), 20},   // vertical, parallel apart
        {P(0, 0), P(1, 0), P(2, 0), P(3, 0), 20},   // one line, no common point
        {P(0, 0), P(2, 1), P(0, 0), P(2, 1), -200}, // the same segment
        {P(0, 0), P(2, 1), P(2, 1), P(0, 0), -200}, // reversed
        {P(0, 0), P(2, 0), P(1, 0), P(3, 0), 10},   // partly overlapping
        {P(0, 0), P(0, 2), P(0, 1), P(0, 3), 10},   // the same, vertical
        {P(0, 0), P(2, 0), P(2, 0), P(3, 0), -300}, // touch at a common end
        {P(0, 0), P(2, 0), P(0, 0), P(-1, 0), -300},
        {P(0, 0), P(4, 0), P(1, 0), P(3, 0), -500}, // second within the first
        {P(1, 0), P(3, 0), P(0, 0), P(4, 0), -500}, // first within the second
        {P(0, 0), P(4, 0), P(0, 0), P(2, 0), -500}, // within, one common end
        {P(0, 0), P(2, 0), P(4, 0), P(0, 0), -500},
        // Tiny figures are enlarged before the fixed tolerances apply.
        {P(0, 0), P(0.002, 0.002), P(0, 0.002), P(0.002, 0), 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VgX2Lines2D(c.p1, c.p2, c.p3, c.p4), c.code)
            << c.p1.x << "," << c.p1.y << " " << c.p2.x << "," << c.p2.y << " / " << c.p3.x << ","
            << c.p3.y << " " << c.p4.x << "," << c.p4.y;
        VcPoint2D x(-99, -99);
        EXPECT_EQ(VgX2Lines2D(c.p1, c.p2, c.p3, c.p4, &x), c.code);
    }
}

TEST(LinePlane, SegmentMeetingPoint) {
    VcPoint2D x(-9, -9);
    EXPECT_EQ(VgX2Lines2D(P(0, 0), P(4, 4), P(0, 4), P(4, 0), &x), 1);
    EXPECT_NEAR(x.x, 2, 1e-12);
    EXPECT_NEAR(x.y, 2, 1e-12);
    EXPECT_EQ(VgX2Lines2D(P(0, 0), P(0.004, 0), P(0.001, -0.001), P(0.001, 0.001), &x), 1);
    EXPECT_NEAR(x.x, 0.001, 1e-15); // in the caller's units, not the enlarged ones
    EXPECT_NEAR(x.y, 0, 1e-15);
    x.Set(-9, -9);
    EXPECT_EQ(VgX2Lines2D(P(0, 0), P(1, 0), P(3, -1), P(3, 1), &x), 0);
    EXPECT_EQ(x.x, -9.0);
    EXPECT_EQ(VgX2Lines2D(P(0, 0), P(2, 0), P(0, 1), P(2, 1), &x), 20);
    EXPECT_EQ(x.x, -9.0);
}

VS_POLYLINE Poly(std::vector<P>& points) {
    return VS_POLYLINE{int(points.size()), points.data()};
}

// Counter-clockwise square: the test point sits right of the first edge,
// which is outside, so inside points answer 1.
TEST(LinePlane, CheckSideSquare) {
    std::vector<P> square = {P(0, 0), P(10, 0), P(10, 10), P(0, 10), P(0, 0)};
    struct {
        P p;
        short side;
    } cases[] = {
        {P(5, 5), 1},    {P(1, 9), 1},   {P(9.9, 0.1), 1}, {P(15, 5), -1},
        {P(-3, 4), -1},  {P(5, -5), -1}, {P(5, 20), -1},   {P(10, 5), -1},    // on an edge
        {P(10, 10), -1}, {P(0, 3), -1},  {P(5, 0), -1},    {P(15, 20.1), -1}, // the test segment
                                                                              // runs through the
                                                                              // corner (10, 10)
    };
    for (auto c : cases)
        EXPECT_EQ(VgCheckSide(Poly(square), c.p), c.side) << c.p.x << "," << c.p.y;

    std::vector<P> clockwise(square.rbegin(), square.rend());
    EXPECT_EQ(VgCheckSide(Poly(clockwise), P(5, 5)), -1);
    EXPECT_EQ(VgCheckSide(Poly(clockwise), P(15, 5)), 1);
}

// Reversing a closed outline swaps its sides, also where the test point's
// usual place lies beyond another edge (the legs of a sharp hairpin pass
// nearer each other than a hundredth of the first edge), and where the test
// segment passes a vertex within the rounding (here the bend at (2.04, 7.09),
// seen almost along the line through it).
TEST(LinePlane, CheckSideOfTheReversedOutlineIsTheOtherSide) {
    struct Case {
        const char* name;
        std::vector<P> outline;
        P p;
        short side;
    } cases[] = {
        {"in a hairpin",
         {P(-4.8837, 33.3251), P(5.8135, 4.5382), P(-4.9951, 33.2860), P(-4.8837, 33.3251)},
         P(0.43705, 18.92188),
         -1},
        {"beside a hairpin",
         {P(-4.8837, 33.3251), P(5.8135, 4.5382), P(-4.9951, 33.2860), P(-4.8837, 33.3251)},
         P(8.2736, 8.7314),
         1},
        {"past a bend",
         {P(-0.53068613658225416, 1.8104054740678546), P(2.0355881256184816, 7.0902322089960936),
          P(3.8096402836077106, 7.3093913082542787), P(2.6784139508517257, 7.3307981742898107),
          P(19.964509136026962, 18.654979550584677), P(-0.53068613658225416, 1.8104054740678546)},
         P(0.75 * 2.03558812562 + 0.25 * 1.9537363257, 0.75 * 7.090232209 + 0.25 * 7.05960064989),
         1},
    };
    for (Case& c : cases) {
        std::vector<P> reversed(c.outline.rbegin(), c.outline.rend());
        EXPECT_EQ(VgCheckSide(Poly(c.outline), c.p), c.side) << c.name;
        EXPECT_EQ(VgCheckSide(Poly(reversed), c.p), -c.side) << c.name << ", reversed";
    }
}

// The test segment runs through the first vertex, whose neighbour before it
// is the last distinct vertex: the search wraps round the closed outline.
TEST(LinePlane, CheckSideThroughFirstVertex) {
    std::vector<P> poly = {P(0, 0), P(10, 0), P(10, 10), P(-10, -5), P(0, 0)};
    EXPECT_EQ(VgCheckSide(Poly(poly), P(-2, 0.04)), 1); // inside, beyond the vertex
    EXPECT_EQ(VgCheckSide(Poly(poly), P(-5, 0.1)), -1); // through and out again
    EXPECT_EQ(VgCheckSide(Poly(poly), P(3, 3)), 1);
    EXPECT_EQ(VgCheckSide(Poly(poly), P(-8, -3)), -1);
}

// The last edge lies on the test segment, so its neighbour after it is the
// second vertex.
TEST(LinePlane, CheckSideAlongLastEdge) {
    std::vector<P> poly = {P(0, 0),     P(10, 0),    P(10, 10), P(-30, 10),
                           P(-30, -10), P(-10, 0.2), P(0, 0)};
    EXPECT_EQ(VgCheckSide(Poly(poly), P(-20, 0.4)), 1);
    EXPECT_EQ(VgCheckSide(Poly(poly), P(-40, 0.8)), -1);
}

// An edge in the middle of the outline lies on the test segment.
TEST(LinePlane, CheckSideAlongInnerEdge) {
    std::vector<P> ell = {P(0, 10), P(0, 0), P(10, 0), P(10, 5), P(20, 5), P(20, 10), P(0, 10)};
    EXPECT_EQ(VgCheckSide(Poly(ell), P(25, 5)), -1);
    EXPECT_EQ(VgCheckSide(Poly(ell), P(5, 5)), 1);
    EXPECT_EQ(VgCheckSide(Poly(ell), P(15, 7)), 1);
    EXPECT_EQ(VgCheckSide(Poly(ell), P(15, 3)), -1);
}

TEST(LinePlane, CheckSideDegenerate) {
    std::vector<P> one = {P(1, 1)};
    EXPECT_EQ(VgCheckSide(Poly(one), P(0, 0)), -1);
    EXPECT_EQ(VgCheckSide(VS_POLYLINE{0, nullptr}, P(0, 0)), -1);
}

TEST(LinePlane, CheckXNSide) {
    std::vector<P> square = {P(0, 0), P(10, 0), P(10, 10), P(0, 10), P(0, 0)};
    std::vector<P> buffer(square.size(), P(-1, -1));
    buffer[0] = P(-5, 5);
    VS_POLYLINE out{1, buffer.data()};
    EXPECT_EQ(VgCheckXNSide(Poly(square), P(-5, 5), P(15, 4), &out), 2);
    EXPECT_EQ(out.count, 3);
    EXPECT_NEAR(buffer[1].x, 10, 1e-12); // edges in order: the right edge comes first
    EXPECT_NEAR(buffer[1].y, 4.25, 1e-12);
    EXPECT_NEAR(buffer[2].x, 0, 1e-12);
    EXPECT_NEAR(buffer[2].y, 4.75, 1e-12);

    VS_POLYLINE untouched{1, buffer.data()};
    buffer[1] = P(-1, -1);
    EXPECT_EQ(VgCheckXNSide(Poly(square), P(2, 2), P(8, 3), &untouched), 1); // inside
    EXPECT_EQ(VgCheckXNSide(Poly(square), P(12, 2), P(18, 3), &untouched), -1);
    EXPECT_EQ(untouched.count, 1);
    EXPECT_EQ(buffer[1].x, -1.0);
}

TEST(LinePlane, IgesCodes) {
    const short fonts[] = {1, 2, 5, 4, 3, 0};
    for (short type = 0; type < 6; ++type)
        EXPECT_EQ(VgIgesLineFont(type), fonts[type]);
    EXPECT_EQ(VgIgesLineFont(101), 0);
    struct {
        uint32_t colour;
        short code;
    } colours[] = {{0x000000, 1}, {0x0000FF, 2}, {0xFF80FF, 2}, {0x00FF00, 3}, {0xFF0000, 4},
                   {0x00FFFF, 5}, {0x0080FF, 5}, {0xFF00FF, 6}, {0xFFFF00, 7}, {0xFFFFFF, 8},
                   {0x808080, 8}, {0x102030, 0}, {0x0000FE, 0}};
    for (auto c : colours)
        EXPECT_EQ(VgIgesColor(c.colour), c.code) << std::hex << c.colour;
}

} // namespace
