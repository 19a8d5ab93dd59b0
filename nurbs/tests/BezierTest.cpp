#include "curvanta/bezier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "curvanta/homogeneous.h"
#include "curvanta/matrix.h"
#include "TestSupport.h"

using namespace curvanta_test;

namespace {

// Cartesian point of a Bezier segment at u, summed from the Bernstein values.
VK_POINT bezierPoint(const VK_CPOINT* P, int n, double u) {
    std::vector<double> B(n + 1);
    VK_NURB_AllBernstein(n, u, B.data());
    VK_CPOINT s = {0, 0, 0, 0};
    for (int i = 0; i <= n; ++i) {
        VK_Util_AccumCPt(&s, B[i], P[i]);
    }
    VK_POINT p;
    VK_Util_CPtToPt(s, &p);
    return p;
}

const double kW = std::sqrt(0.5);

TEST(Bezier, BernsteinPolynomials) {
    double B[4];
    ASSERT_EQ(VK_NURB_AllBernstein(3, 0.5, B), 0);
    EXPECT_DOUBLE_EQ(B[0], 0.125);
    EXPECT_DOUBLE_EQ(B[1], 0.375);
    EXPECT_DOUBLE_EQ(B[2], 0.375);
    EXPECT_DOUBLE_EQ(B[3], 0.125);
    ASSERT_EQ(VK_NURB_AllBernstein(3, 1.0, B), 0);
    EXPECT_EQ(B[3], 1.0);
    EXPECT_EQ(B[0], 0.0);
    EXPECT_EQ(VK_NURB_AllBernstein(3, 1.5, B), 1);
    EXPECT_EQ(VK_NURB_AllBernstein(3, NAN, B), 1);
    double many[12];
    for (double u = 0.01; u < 1; u += 0.07) {
        ASSERT_EQ(VK_NURB_AllBernstein(11, u, many), 0);
        double sum = 0;
        for (double b : many) {
            EXPECT_GE(b, 0.0);
            sum += b;
        }
        EXPECT_NEAR(sum, 1.0, 1e-14);
    }
}

TEST(Bezier, SplitKeepsTheCurve) {
    const VK_CPOINT P[3] = {wpt(1, 0, 0, 1), wpt(1, 1, 0, kW), wpt(0, 1, 0, 1)};
    VK_CPOINT left[3], right[3];
    ASSERT_EQ(VK_NURB_BezSplit(P, 2, 0.0, left, right), 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(left[i].x, P[0].x);
        EXPECT_EQ(right[i].y, P[i].y);
    }
    ASSERT_EQ(VK_NURB_BezSplit(P, 2, 1.0, left, right), 0);
    EXPECT_EQ(left[1].w, P[1].w);
    EXPECT_EQ(right[0].y, P[2].y);
    ASSERT_EQ(VK_NURB_BezSplit(P, 2, 0.3, left, right), 0);
    for (double s : {0.0, 0.4, 1.0}) {
        expectNear(bezierPoint(left, 2, s), bezierPoint(P, 2, 0.3 * s), 1e-15);
        expectNear(bezierPoint(right, 2, s), bezierPoint(P, 2, 0.3 + 0.7 * s), 1e-15);
    }
    EXPECT_EQ(VK_NURB_BezSplit(P, 2, -0.1, left, right), 1);
    // A 2D segment stays 2D.
    const VK_CPOINT F[2] = {cpt2d(0, 0), cpt2d(2, 2)};
    VK_CPOINT l2[2], r2[2];
    ASSERT_EQ(VK_NURB_BezSplit(F, 1, 0.5, l2, r2), 0);
    EXPECT_EQ(l2[1].z, VK_NO_Z);
    EXPECT_EQ(l2[1].x, 1.0);
}

TEST(Bezier, ArcLength) {
    double len;
    const VK_CPOINT line[4] = {cpt(0, 0, 0), cpt(1, 0, 0), cpt(2, 0, 0), cpt(3, 0, 0)};
    ASSERT_EQ(VK_NURB_BezCvLength(line, 3, 1e-9, &len), 0);
    EXPECT_EQ(len, 3.0);
    const VK_CPOINT quarter[3] = {wpt(2, 0, 0, 1), wpt(2, 2, 0, kW), wpt(0, 2, 0, 1)};
    ASSERT_EQ(VK_NURB_BezCvLength(quarter, 2, 1e-8, &len), 0);
    EXPECT_NEAR(len, std::numbers::pi, 1e-8);
    // No tolerance at all still ends, bounded by the subdivision depth.
    ASSERT_EQ(VK_NURB_BezCvLength(quarter, 2, 0.0, &len), 0);
    EXPECT_NEAR(len, std::numbers::pi, 1e-10);
    ASSERT_EQ(VK_NURB_BezCvLength(quarter, 2, -1.0, &len), 0);
    EXPECT_NEAR(len, std::numbers::pi, 1e-10);
}

TEST(Bezier, ElevationAndProducts) {
    Pool pool;
    const VK_CPOINT P[4] = {wpt(0, 0, 0, 1), wpt(1, 2, 1, 2), wpt(3, 2, 0, 0.5), wpt(4, 0, 1, 1)};
    rmatrix M;
    VK_Util_InitRMat(&M);
    ASSERT_EQ(VK_NURB_BezElevCoefs(3, 2, &M, pool), 0);
    EXPECT_EQ(M.data[0][0], 1.0);
    EXPECT_EQ(M.data[5][3], 1.0);
    rmatrix empty;
    VK_Util_InitRMat(&empty);
    VK_CPOINT Q[6], Q2[6];
    ASSERT_EQ(VK_NURB_BezElevateCPts(P, 3, 2, &M, 0, 5, Q), 0);
    ASSERT_EQ(VK_NURB_BezElevateCPts(P, 3, 2, &empty, 0, 5, Q2), 0);
    EXPECT_EQ(VK_Util_IsEmptyRMat(&empty), 1);
    for (double u : {0.0, 0.2, 0.5, 0.77, 1.0}) {
        expectNear(bezierPoint(Q, 5, u), bezierPoint(P, 3, u), 1e-14);
        expectNear(bezierPoint(Q2, 5, u), bezierPoint(P, 3, u), 1e-14);
    }
    EXPECT_EQ(VK_NURB_BezElevateCPts(P, 3, 2, &M, 0, 6, Q), 1);

    // Elevating one column of a net.
    VK_CPOINT** net = Alloc2DCPt(3, 1, pool);
    VK_CPOINT** out = Alloc2DCPt(5, 1, pool);
    for (int i = 0; i < 4; ++i) {
        net[i][1] = P[i];
    }
    ASSERT_EQ(VK_NURB_BezElevateNetLine(net, 3, 2, &M, 1, 0, 5, 1, out), 0);
    EXPECT_EQ(out[3][1].x, Q[3].x);
    EXPECT_EQ(VK_NURB_BezElevateNetLine(net, 3, 2, &M, 3, 0, 5, 1, out), 1);

    // (1 + u)(2 - u)^2 as Bezier products.
    const double f[2] = {1, 2};
    const double g[3] = {4, 2, 1};
    double h[4];
    rmatrix C;
    VK_Util_InitRMat(&C);
    ASSERT_EQ(VK_NURB_BezProductCoef(1, 2, &C, pool), 0);
    ASSERT_EQ(VK_NURB_BezProductFnFn(f, 1, g, 2, &C, 0, 3, h), 0);
    for (double u : {0.0, 0.3, 1.0}) {
        std::vector<double> B(4);
        VK_NURB_AllBernstein(3, u, B.data());
        const double value = B[0] * h[0] + B[1] * h[1] + B[2] * h[2] + B[3] * h[3];
        EXPECT_NEAR(value, (1 + u) * (2 - u) * (2 - u), 1e-14);
    }
    EXPECT_EQ(VK_NURB_BezProductFnFn(f, 1, g, 2, &C, 0, 4, h), 1);
    // f C for the rational quarter: points keep their place, scaled by f.
    const VK_CPOINT arc[3] = {wpt(1, 0, 0, 1), wpt(1, 1, 0, kW), wpt(0, 1, 0, 1)};
    VK_CPOINT fc[4];
    ASSERT_EQ(VK_NURB_BezProductFnCv(f, 1, arc, 2, &empty, 0, 3, fc), 0);
    for (double u : {0.0, 0.5, 1.0}) {
        const VK_POINT onArc = bezierPoint(arc, 2, u);
        const VK_POINT scaled = bezierPoint(fc, 3, u);
        expectNear(scaled, {(1 + u) * onArc.x, (1 + u) * onArc.y, 0}, 1e-14);
    }
}

TEST(Bezier, PowerBasisConversions) {
    Pool pool;
    rmatrix toPower, toBez, product;
    for (rmatrix* M : {&toPower, &toBez, &product}) {
        VK_Util_InitRMat(M);
    }
    ASSERT_EQ(VK_NURB_BezToPowerMatrix(4, &toPower, pool), 0);
    ASSERT_EQ(VK_NURB_PowerToBezMatrix(4, &toBez, pool), 0);
    ASSERT_EQ(VK_Util_RMatMult(&toBez, &toPower, &product, pool), 0);
    for (int i = 0; i <= 4; ++i) {
        for (int j = 0; j <= 4; ++j) {
            EXPECT_NEAR(product.data[i][j], i == j ? 1.0 : 0.0, 1e-14);
        }
    }
    EXPECT_EQ(toPower.data[4][0], 1.0);
    EXPECT_EQ(toPower.data[3][0], -4.0);
    EXPECT_EQ(VK_NURB_PowerReparamMatrix(2, 0, 1, 1, 1, &product, pool), 1);

    // A cubic in u over [2, 5], weighted, as a Bezier segment over [0, 1].
    const VK_CPOINT C[4] = {{1, 0, 2, 1}, {0.5, 1, 0, 0.1}, {0, -0.2, 0.1, 0}, {0.01, 0, 0, 0}};
    VK_CPOINT bez[4];
    ASSERT_EQ(VK_NURB_PowerSegToBez(C, 3, nullptr, 2, 5, bez), 0);
    rmatrix cached;
    VK_Util_InitRMat(&cached);
    ASSERT_EQ(VK_NURB_PowerToBezMatrix(3, &cached, pool), 0);
    VK_CPOINT bez2[4];
    ASSERT_EQ(VK_NURB_PowerSegToBez(C, 3, &cached, 2, 5, bez2), 0);
    for (double s : {0.0, 0.25, 0.6, 1.0}) {
        VK_POINT expected;
        VK_Util_EvalPowerCPt(C, 3, 2 + 3 * s, &expected);
        expectNear(bezierPoint(bez, 3, s), expected, 1e-12);
        expectNear(bezierPoint(bez2, 3, s), expected, 1e-12);
    }

    // A patch bilinear in (u, v) over [1, 2] x [0, 4].
    VK_CPOINT** patch = Alloc2DCPt(1, 1, pool);
    VK_CPOINT** net = Alloc2DCPt(1, 1, pool);
    patch[0][0] = cpt(1, 2, 3);
    patch[1][0] = cpt(1, 0, 0); // u
    patch[0][1] = cpt(0, 1, 0); // v
    patch[1][1] = cpt(0, 0, 1); // u v
    ASSERT_EQ(VK_NURB_PowerPatchToBez(patch, 1, 1, nullptr, nullptr, 1, 2, 0, 4, net), 0);
    // Corner (u, v) = (2, 4): (1 + 2, 2 + 4, 3 + 8).
    EXPECT_NEAR(net[1][1].x, 3.0, 1e-14);
    EXPECT_NEAR(net[1][1].y, 6.0, 1e-14);
    EXPECT_NEAR(net[1][1].z, 11.0, 1e-14);
    EXPECT_NEAR(net[0][1].z, 7.0, 1e-14);
}

TEST(Bezier, CubicThroughFourPoints) {
    const VK_POINT Q[4] = {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}};
    VK_CPOINT P[4];
    ASSERT_EQ(VK_NURB_CubicBezThru4Pts(Q, P), 0);
    EXPECT_EQ(P[0].w, VK_NO_WEIGHT);
    const double L = 2 * std::sqrt(2.0) + 1;
    const double t1 = std::sqrt(2.0) / L;
    expectNear(bezierPoint(P, 3, t1), Q[1], 1e-14);
    expectNear(bezierPoint(P, 3, t1 + 1 / L), Q[2], 1e-14);
    expectNear(bezierPoint(P, 3, 1.0), Q[3], 1e-15);
    const VK_POINT same[4] = {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}};
    ASSERT_EQ(VK_NURB_CubicBezThru4Pts(same, P), 0);
    expectNear({P[1].x, P[1].y, P[1].z}, same[0], 1e-14);
}

TEST(Bezier, ConicArcs) {
    VK_POINT P1;
    double w1;
    ASSERT_EQ(
        VK_NURB_ConicMidCPt({1, 0, 0}, {0, 1, 0}, {0, 1, 0}, {-1, 0, 0}, {kW, kW, 0}, &P1, &w1), 0);
    expectNear(P1, {1, 1, 0}, 1e-14);
    EXPECT_NEAR(w1, kW, 1e-14);
    // Parallel end tangents: a half circle with its middle point at infinity.
    ASSERT_EQ(
        VK_NURB_ConicMidCPt({1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 1, 0}, &P1, &w1), 0);
    EXPECT_EQ(w1, 0.0);
    expectNear(P1, {0, 1, 0}, 1e-14);

    VK_POINT first[3], second[3];
    double wa, wb;
    ASSERT_EQ(VK_NURB_SplitConicArc({1, 0, 0}, {1, 1, 0}, {0, 1, 0}, kW, first, &wa, second, &wb),
              0);
    EXPECT_NEAR(wa, std::sqrt((kW + 1) / 2), 1e-15);
    EXPECT_EQ(wa, wb);
    expectNear(first[2], {kW, kW, 0}, 1e-15);
    for (const VK_POINT* arc : {first, second}) {
        const VK_CPOINT pts[3] = {{arc[0].x, arc[0].y, 0, 1},
                                  {wa * arc[1].x, wa * arc[1].y, 0, wa},
                                  {arc[2].x, arc[2].y, 0, 1}};
        for (double u : {0.1, 0.5, 0.9}) {
            const VK_POINT p = bezierPoint(pts, 2, u);
            EXPECT_NEAR(std::hypot(p.x, p.y), 1.0, 1e-15);
        }
    }
    ASSERT_EQ(VK_NURB_SplitConicArc({1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, 0, first, &wa, second, &wb),
              0);
    EXPECT_EQ(wa, 0.7071067811865475);
    expectNear(first[2], {0, 1, 0}, 1e-15);
}

} // namespace
