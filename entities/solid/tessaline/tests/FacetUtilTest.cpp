#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "curvanta/types.h"
#include "tessaline/VcFacetUtil.h"

using U = VcFacetUtil;
constexpr double kPi = std::numbers::pi;

TEST(FacetUtil, NormalizeAndAngles) {
    VcPoint3D zero;
    EXPECT_EQ(U::Normalize(&zero), 0.0);
    EXPECT_EQ(zero.x, 0.0);
    VcPoint3D v(3, 0, 4);
    EXPECT_DOUBLE_EQ(U::Normalize(&v), 5.0);
    EXPECT_DOUBLE_EQ(v.x, 0.6);
    EXPECT_DOUBLE_EQ(v.z, 0.8);

    const VcPoint3D x(1, 0, 0), y(0, 1, 0), mx(-1, 0, 0);
    EXPECT_EQ(U::AngleVectors(x, x), 0.0);
    EXPECT_DOUBLE_EQ(U::AngleVectors(x, y), kPi / 2);
    EXPECT_DOUBLE_EQ(U::AngleVectors(x, mx), kPi);
    EXPECT_EQ(U::AngleVectors(1.0 + 1e-15, 0, 0, 1, 0, 0), 0.0); // rounding above 1

    struct {
        double vx, vy, vz, angle;
    } cases[] = {{1, 0, 0, 0}, {0, 1, 0, kPi / 2}, {-1, 0, 0, kPi},        {0, -1, 0, 3 * kPi / 2},
                 {0, 0, 0, 0}, {1, 1, 0, kPi / 4}, {1, -1, 0, 7 * kPi / 4}};
    for (const auto& c : cases)
        EXPECT_NEAR(U::VectorToAngle(1, 0, 0, 0, 1, 0, c.vx, c.vy, c.vz), c.angle, 1e-12)
            << c.vx << " " << c.vy;
    EXPECT_NEAR(U::VectorToAngle(0.0, -2.0), 3 * kPi / 2, 1e-12);
    EXPECT_TRUE(std::isnan(U::VectorToAngle(0.0, 0.0)));
}

TEST(FacetUtil, TriangleOrientation) {
    VcPoint3D p0(0, 0, 0), p1(1, 0, 0), p2(0, 1, 0), n;
    const double s = U::IsCCW(&p0, &p1, &p2);
    EXPECT_LE(s, -1.0);
    EXPECT_GE(s, -1.5);
    U::GetTriangleNormal(&p0, &p1, &p2, &n);
    EXPECT_DOUBLE_EQ(n.z, 1.0); // counter-clockwise in the point form
    double a0[3] = {0, 0, 0}, a1[3] = {1, 0, 0}, a2[3] = {0, 1, 0}, an[3];
    EXPECT_EQ(U::IsCCW(a0, a1, a2), 0);
    U::GetTriangleNormal(a0, a1, a2, an);
    EXPECT_DOUBLE_EQ(an[2], -1.0); // the array form gives the opposite

    VcPoint3D d0(1, 1, 1), dn(5, 5, 5);
    U::GetTriangleNormal(&d0, &d0, &d0, &dn);
    EXPECT_EQ(dn.x, 0.0);
    EXPECT_EQ(dn.y, 0.0);
    EXPECT_EQ(dn.z, 0.0);
}

TEST(FacetUtil, TolerantComparisons) {
    EXPECT_TRUE(U::isEqual(1, 1.000001));
    EXPECT_FALSE(U::isGreaterThan(1.000001, 1));
    EXPECT_FALSE(U::isLesserThan(1, 1.000001));
    EXPECT_TRUE(U::isGreaterThan(1.0000011, 1));
    EXPECT_EQ(U::VecEqual(0.1, VcPoint3D(0, 0, 0), VcPoint3D(0.1, 0, 0)), 0);
    EXPECT_EQ(U::VecEqual(0.1, VcPoint3D(0, 0, 0), VcPoint3D(0.05, -0.05, 0)), 1);
}

TEST(FacetUtil, LineCoordinatesInEveryDirection) {
    // Lines running left or down are read as well as lines running right or up.
    EXPECT_DOUBLE_EQ(U::getXOfLine(0, 0, 2, 4, 1), 0.5);
    EXPECT_DOUBLE_EQ(U::getXOfLine(2, 4, 0, 0, 1), 0.5);
    EXPECT_DOUBLE_EQ(U::getYOfLine(2, 4, 0, 0, 1), 2.0);
    EXPECT_DOUBLE_EQ(U::getYOfLine(0, 4, 2, 0, 1), 2.0);
    EXPECT_DOUBLE_EQ(U::getXOfLine(3, 0, 3, -5, 2), 3.0); // vertical
    EXPECT_DOUBLE_EQ(U::getYOfLine(0, 7, -5, 7, 2), 7.0); // horizontal
}

TEST(FacetUtil, MatrixInverse) {
    double singular[4] = {0, 1, 0, 1}, inv[4];
    EXPECT_EQ(U::MatInverse(2, singular, inv), 0);
    double swap[4] = {0, 1, 1, 0};
    ASSERT_EQ(U::MatInverse(2, swap, inv), 1);
    EXPECT_EQ(inv[0], 0.0);
    EXPECT_EQ(inv[1], 1.0);
    EXPECT_EQ(inv[2], 1.0);
    EXPECT_EQ(inv[3], 0.0);

    double m[16] = {2, 0, 0, 1, 0, 3, 0, 2, 0, 0, 4, 3, 0, 0, 0, 1}, mi[16], prod[16];
    ASSERT_EQ(U::MatInverse(4, m, mi), 1);
    U::MatMult(4, m, mi, prod);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(prod[i], i % 5 == 0 ? 1.0 : 0.0, 1e-12);

    // Orders above the fixed working block are refused without touching memory.
    double big[25] = {}, bigInv[25];
    for (int i = 0; i < 5; ++i)
        big[i * 6] = 1;
    EXPECT_EQ(U::MatInverse(5, big, bigInv), 0);
    EXPECT_EQ(U::MatInverse(0, big, bigInv), 1);
}

TEST(FacetUtil, LocalFrameOfPlacement) {
    VK_AXIS2PLACE place{{1, 2, 3}, {0, 0, 2}, {1, 1, 0}};
    double f[12];
    U::getLocalCoordinates(&place, f);
    const double r = std::sqrt(0.5);
    const double expected[12] = {r, r, 0, -r, r, 0, 0, 0, 1, 1, 2, 3};
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(f[i], expected[i], 1e-12) << i;
    // The projection uses the axis before it is made unit.
    place.refDirection = {1, 0, 1};
    U::getLocalCoordinates(&place, f);
    EXPECT_NEAR(f[0], r, 1e-12);
    EXPECT_NEAR(f[1], 0, 1e-12);
    EXPECT_NEAR(f[2], -r, 1e-12);
}

TEST(FacetUtil, StepTablesAndNearestStep) {
    for (int i = 0; i < 17; ++i)
        EXPECT_NEAR(U::conicDegreeStep[i] * U::conicPolygonNumber[i], 2 * kPi, 1e-12);
    EXPECT_EQ(U::GetProfitRad(0.05), 0);
    EXPECT_EQ(U::GetProfitRad(2.0), 16);
    EXPECT_EQ(U::GetProfitRad(0.1745329251994329), 8);
    EXPECT_EQ(U::GetProfitRad(0.18), 8);
    EXPECT_EQ(U::GetProfitRad(std::nan("")), 0);
    const double mid = (U::conicDegreeStep[10] + U::conicDegreeStep[11]) / 2;
    EXPECT_EQ(U::GetProfitRad(mid), 11); // a tie goes to the coarser step
}
