// Vector algebra, angles, binomial counts and transformation matrices.
#include <gtest/gtest.h>

#include <cmath>

#include "pncurves/matrix.h"
#include "pncurves/vector.h"

using namespace pncurves;

namespace {

// The bar holds for each coordinate separately, not for the distance; a tol of 0 demands exact
// equality.
void expectNear(SsPOINT a, SsPOINT b, double tol = 1e-12) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

} // namespace

TEST(Vector, HomogeneousRoundTripAndDegenerateValues) {
    // A control point stores its coordinates already multiplied by the weight: (1, 2, 3) with
    // weight 2 is held as (2, 4, 6, 2), and makevec divides it back.
    const SsCONTROL c = getcon(1, 2, 3, 2);
    EXPECT_EQ(c.x, 2);
    EXPECT_EQ(c.y, 4);
    EXPECT_EQ(c.z, 6);
    EXPECT_EQ(c.w, 2);
    expectNear(makevec(c), {1, 2, 3}, 0);
    // A zero vector has no direction and a zero weight no finite point: both give non-finite
    // coordinates, which callers must test for themselves.
    EXPECT_FALSE(std::isfinite(unitvec({0, 0, 0}).x));
    EXPECT_FALSE(std::isfinite(makevec({1, 1, 1, 0}).x));
    EXPECT_DOUBLE_EQ(angvec({1, 0, 0}, {-2, 0, 0}), M_PI);
    EXPECT_DOUBLE_EQ(angvec({0, 3, 0}, {0, 2, 0}), 0.0);
}

TEST(Vector, BinomialCounts) {
    EXPECT_EQ(combination(5, 2), 10);
    EXPECT_EQ(combination(5, 1), 5);
    EXPECT_EQ(combination(5, 0), 1);
    EXPECT_EQ(permutation(5, 0), 1);
    EXPECT_EQ(permutation(7, 3), 210);
}

TEST(Vector, DistancesAndProjectedAngles) {
    double t;
    SsPOINT foot;
    // The parameter is a fraction of the way from the first line point to the second and is not
    // clamped: the foot at x = 3 on a line from 0 to 2 gives 1.5.
    EXPECT_DOUBLE_EQ(dist_ptln({3, 1, 0}, {0, 0, 0}, {2, 0, 0}, &t, &foot), 1.0);
    EXPECT_DOUBLE_EQ(t, 1.5);
    expectNear(foot, {3, 0, 0});
    // The normal need not be of unit length: (0, 0, 2) still gives 5 - 1 = 4, not 8.
    EXPECT_DOUBLE_EQ(dist_ptpln({0, 0, 5}, {0, 0, 1}, {0, 0, 2}), 4.0);
    double angle = -1;
    // The angle runs counterclockwise about the normal, so a quarter turn clockwise comes out as
    // 3/2 pi, not -pi/2.
    ASSERT_EQ(project_angle({0, 0, 1}, {1, 0, 0}, {0, -1, 0}, &angle), 1);
    EXPECT_NEAR(angle, 1.5 * M_PI, 1e-15);
    angle = -1;
    // A vector along the normal projects to nothing: the call returns 0 and leaves angle as it
    // was.
    EXPECT_EQ(project_angle({0, 0, 1}, {0, 0, 5}, {0, 1, 0}, &angle), 0);
    EXPECT_EQ(angle, -1);
}

TEST(Matrix, RotationsMirrorsAndFrames) {
    double M[4][4];
    SsPOINT p{1, 0, 0};
    mat_rotate({0, 0, 0}, {0, 0, 1}, M_PI / 2, M);
    transform_point(M, 1, &p);
    expectNear(p, {0, 1, 0});
    // Upper-case axis codes are not axes.
    mat_xyz_rotate({1, 2, 3}, 'X', 1.0, M);
    // M still held the quarter turn, so the call itself must have written this identity.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(M[i][j], i == j ? 1.0 : 0.0);
    // Both rotation makers agree about a line through a point.
    double A[4][4], B[4][4];
    for (char axis : {'x', 'y', 'z'}) {
        const SsPOINT dir{axis == 'x' ? 1.0 : 0, axis == 'y' ? 1.0 : 0, axis == 'z' ? 1.0 : 0};
        mat_xyz_rotate({1, 2, 3}, axis, 0.7, A);
        mat_rotate({1, 2, 3}, dir, 0.7, B);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                EXPECT_NEAR(A[i][j], B[i][j], 1e-15) << axis;
    }
    // A product applies its left factor first.
    double T[4][4], R[4][4], C[4][4];
    mat_translate(1, 0, 0, T);
    mat_xyz_rotate({0, 0, 0}, 'z', M_PI / 2, R);
    mat_multiply(T, R, C);
    SsPOINT q{0, 0, 0};
    transform_point(C, 1, &q);
    // Shifted to (1, 0, 0), then turned to (0, 1, 0); the other order would end at (1, 0, 0).
    expectNear(q, {0, 1, 0});
    // The product T times R replaces the second argument, so T is no longer the plain translation.
    mat_post_multiply(R, T);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_DOUBLE_EQ(T[i][j], C[i][j]);
    double toLocal[4][4], toGlobal[4][4];
    const SsPOINT o{1, 2, 3};
    mat_transform_space(o, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, toLocal, toGlobal);
    SsPOINT r{4, 5, 6};
    transform_point(toLocal, 1, &r);
    // r - o is (3, 3, 3); its components along the axes (0, 1, 0), (-1, 0, 0) and (0, 0, 1) are 3,
    // -3 and 3.
    expectNear(r, {3, -3, 3});
    transform_point(toGlobal, 1, &r);
    expectNear(r, {4, 5, 6});
    mat_mirror('y', M);
    SsCONTROL c = getcon(1, 2, 3, 2);
    transform_control(M, 1, &c);
    expectNear(makevec(c), {1, -2, 3});
}

TEST(Matrix, ControlTransformsKeepWeights) {
    SsCONTROL c[2] = {getcon(1, 2, 3, 2), getcon(-1, 0, 1, 0.5)};
    // These calls build on one another. The shift must be scaled by each weight: (2, 4, 6, 2)
    // becomes (4, 6, 8, 2), the point (2, 3, 4).
    translate_control(1, 1, 1, 2, c);
    expectNear(makevec(c[0]), {2, 3, 4});
    EXPECT_EQ(c[0].w, 2);
    // The centre is where c[0] now lies, so it stays put, while c[1] goes from (0, 1, 2) to twice
    // its offset: 2 + 2 * (0 - 2) = -2 in x.
    scale_control({2, 3, 4}, 2, 2, 2, 2, c);
    expectNear(makevec(c[0]), {2, 3, 4});
    expectNear(makevec(c[1]), {-2, -1, 0});
    // The count of 1 turns c[0] alone.
    xyz_rotate_control({0, 0, 0}, 'z', M_PI, 1, c);
    expectNear(makevec(c[0]), {-2, -3, 4});
    EXPECT_EQ(c[1].w, 0.5);
}
