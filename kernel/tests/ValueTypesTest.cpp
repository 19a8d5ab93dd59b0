#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "corvane/VcMinMax.h"
#include "corvane/VcPoint2D.h"
#include "corvane/VcPoint3D.h"
#include "corvane/VcTMat.h"

namespace {

constexpr double kPi = std::numbers::pi;

void ExpectNear(const VcPoint3D& p, double x, double y, double z, double tol = 1e-12) {
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
    EXPECT_NEAR(p.z, z, tol);
}

TEST(VcPoint3D, ColourConstructor) {
    ExpectNear(VcPoint3D(uint32_t(255)), 1.0, 0.0, 0.0, 0.0);
    VcPoint3D grey(uint32_t(0x808080));
    const double expected = double(128.0f * (1.0f / 255.0f));
    ExpectNear(grey, expected, expected, expected, 0.0);
    EXPECT_NEAR(grey.x, 0.50196, 1e-5);
    ExpectNear(VcPoint3D(uint32_t(0xFF0000)), 0.0, 0.0, 1.0, 0.0);
}

TEST(VcPoint3D, UnitVecNormalisesInPlace) {
    VcPoint3D p(3, 0, 4);
    VcPoint3D u = p.UnitVec();
    ExpectNear(p, 0.6, 0.0, 0.8);
    ExpectNear(u, 0.6, 0.0, 0.8);
    VcPoint3D zero;
    ExpectNear(zero.UnitVec(), 1e12, 1e12, 1e12, 0.0);
    ExpectNear(zero, 1e12, 1e12, 1e12, 0.0);
    VcPoint2D flat(0, 0);
    flat.UnitVec();
    EXPECT_EQ(flat.x, 1e12);
    VcPoint2D v(0, -2);
    EXPECT_EQ(v.UnitVec().y, -1.0);
}

TEST(VcPoint3D, ArithmeticAndProducts) {
    VcPoint3D a(1, 2, 3), b(4, 5, 6);
    ExpectNear(a + b, 5, 7, 9);
    ExpectNear(b - a, 3, 3, 3);
    ExpectNear(a * 2.0, 2, 4, 6);
    ExpectNear(2.0 * a, 2, 4, 6);
    ExpectNear(2 * a, 2, 4, 6);
    ExpectNear(a * 2.0f, 2, 4, 6);
    ExpectNear(b / 2, 2, 2.5, 3);
    ExpectNear(b / 2.0f, 2, 2.5, 3);
    EXPECT_EQ(a * b, 32.0);
    ExpectNear(a ^ b, -3, 6, -3);
    ExpectNear(VcPoint3D(1, 0, 0) ^ VcPoint3D(0, 1, 0), 0, 0, 1);
    EXPECT_EQ(VcPoint3D(0, 0, 0) || VcPoint3D(2, 3, 6), 7.0);
    EXPECT_EQ(b.LengthSquared(), 77.0);
    VcPoint2D p(1, 2), q(3, 5);
    EXPECT_EQ(p * q, 13.0);
    EXPECT_EQ(p ^ q, -1.0);
    EXPECT_EQ(VcPoint2D(0, 0) || VcPoint2D(3, 4), 5.0);
    VcPoint2D r = (p + q) / 2.0 - p * 0.5;
    EXPECT_EQ(r.x, 1.5);
    EXPECT_EQ(r.y, 2.5);
}

TEST(VcPoint3D, EqualityWithinTolerance) {
    VcPoint3D a(1, 2, 3);
    EXPECT_EQ(a == VcPoint3D(1, 2, 3.00000009), 1);
    EXPECT_EQ(a != VcPoint3D(1, 2, 3.00000009), 0);
    EXPECT_EQ(a == VcPoint3D(1, 2, 3.0000002), 0);
    EXPECT_EQ(a != VcPoint3D(1, 2, 3.0000002), 1);
    EXPECT_EQ(VcPoint2D(1, 2) == VcPoint2D(1.00000009, 2), 1);
    EXPECT_EQ(VcPoint2D(1, 2) != VcPoint2D(1, 2.0000002), 1);
}

TEST(VcPoint3D, ExactOrdering) {
    VcPoint3D a(1, 2, 3);
    EXPECT_EQ(a < VcPoint3D(1, 3, 0), 1);
    EXPECT_EQ(a > VcPoint3D(1, 3, 0), 0);
    EXPECT_EQ(a > VcPoint3D(0, 9, 9), 1);
    EXPECT_EQ(a < VcPoint3D(1, 2, 3.00000001), 1); // no tolerance here
    EXPECT_EQ(a < a, 0);
    EXPECT_EQ(a > a, 0);
}

TEST(VcPoint3D, IsSame) {
    VcPoint3D a(1, 2, 3), b(1.05, 2, 3);
    EXPECT_EQ(a.IsSame(&b, 0.1, 0), 0);
    EXPECT_EQ(a.IsSame(&b, 0.01, 0), 32768);
    VcPoint2D p(0, 0), q(0, 0.5);
    EXPECT_EQ(p.IsSame(&q, 0.5, 7), 0);
    EXPECT_EQ(p.IsSame(&q, 0.4, 7), 32768);
}

TEST(VcPoint3D, RotateAboutAxisLine) {
    VcPoint3D p(2, 1, 5);
    // A quarter turn about the vertical line through (1, 1, 0).
    VcPoint3D r = p.Rotate(VcPoint3D(1, 1, 0), VcPoint3D(0, 0, 3), kPi / 2);
    ExpectNear(r, 1, 2, 5);
    ExpectNear(p, 2, 1, 5, 0.0);
    ExpectNear(p.Rotate(VcPoint3D(), VcPoint3D(1, 1, 1), 2 * kPi / 3), 5, 2, 1);
}

TEST(VcMinMax, EmptyBoxAndGrowth) {
    VcMinMax box;
    ExpectNear(box.min, 1e30, 1e30, 1e30, 0.0);
    ExpectNear(box.max, -1e30, -1e30, -1e30, 0.0);
    ExpectNear(box.GetCenter(), 0, 0, 0, 0.0);
    EXPECT_EQ(box.AddToMinMax(1, 2, 3), 0);
    ExpectNear(box.min, 1, 2, 3, 0.0);
    ExpectNear(box.max, 1, 2, 3, 0.0);
    EXPECT_EQ(box.IsInner(VcPoint3D(1, 2, 3)), 1);
    box.AddToMinMax(VcPoint3D(-1, 4, 3));
    EXPECT_EQ(box.IsInner(VcPoint3D(0, 3, 3)), 1);
    EXPECT_EQ(box.IsInner(VcPoint3D(0, 3, 3.1)), 0);
    ExpectNear(box.GetCenter(), 0, 3, 3);

    VcMinMax empty, other;
    VcMinMax before = box;
    box.AddToMinMax(&empty);
    ExpectNear(box.min, before.min.x, before.min.y, before.min.z, 0.0);
    ExpectNear(box.max, before.max.x, before.max.y, before.max.z, 0.0);
    other.AddToMinMax(10, -5, 0);
    box.AddToMinMax(&other);
    ExpectNear(box.min, -1, -5, 0, 0.0);
    ExpectNear(box.max, 10, 4, 3, 0.0);
    box.AddToMin(VcPoint3D(-9, 0, 0));
    box.AddToMax(20, 0, 0);
    EXPECT_EQ(box.min.x, -9.0);
    EXPECT_EQ(box.max.x, 20.0);
    box.InitValue();
    EXPECT_EQ(box.IsInner(VcPoint3D()), 0);
}

TEST(VcTMat, IdentityTests) {
    VcTMat m;
    EXPECT_EQ(m.IsIdentify(), 0);
    EXPECT_EQ(m.IsIdentity(), 1);
    m.m[3] = 1e-9;
    EXPECT_EQ(m.IsIdentify(), 1);
    EXPECT_EQ(m.IsIdentity(), 1);
    m.m[3] = 1e-6;
    EXPECT_EQ(m.IsIdentity(), 0);
    m.ZeroMat();
    EXPECT_EQ(m.IsZeroDet(), 1);
    m.Identify();
    EXPECT_EQ(m.IsZeroDet(), 0);
}

TEST(VcTMat, TranslateMovesPointsNotVectors) {
    VcTMat m;
    m.Translate(1, 2, 3);
    VcPoint3D p;
    m.TransformPoint(&p);
    ExpectNear(p, 1, 2, 3, 0.0);
    VcPoint3D v;
    m.RotateVector(&v);
    ExpectNear(v, 0, 0, 0, 0.0);
    ExpectNear(VcPoint3D(1, 1, 1) * m, 2, 3, 4, 0.0);
    double x = 5, y = 5, z = 5;
    m.RotateVector(x, y, z);
    EXPECT_EQ(x, 5.0);
    m.TransformPoint(x, y, z);
    EXPECT_EQ(z, 8.0);
}

TEST(VcTMat, ComposedBuildersActAfterTheFormerEffect) {
    VcTMat m;
    VcPoint3D origin;
    m.Scale(origin, 2, 2, 2);
    m.Translate(1, 0, 0); // scale, then move
    ExpectNear(VcPoint3D(1, 1, 1) * m, 3, 2, 2);
    VcTMat a, b;
    a.Translate(1, 0, 0);
    b.Scale(origin, 2, 2, 2);
    ExpectNear(VcPoint3D(1, 1, 1) * (a * b), 4, 2, 2); // a first, then b
    VcPoint3D centre(1, 1, 1);
    VcTMat s;
    s.Scale(centre, 3, 2, 1);
    ExpectNear(VcPoint3D(2, 2, 2) * s, 4, 3, 2);
    ExpectNear(centre * s, 1, 1, 1);
}

TEST(VcTMat, Rotations) {
    VcTMat m;
    VcPoint3D origin, z(0, 0, 5);
    m.Rotate(origin, z, kPi / 2);
    ExpectNear(VcPoint3D(1, 0, 0) * m, 0, 1, 0);
    ExpectNear(z, 0, 0, 1); // the axis is normalised in place
    VcTMat letters;
    for (char axis : {'x', 'y', 'z'}) {
        VcPoint3D unit(axis == 'x', axis == 'y', axis == 'z');
        VcTMat general;
        general.Rotate(origin, unit, 0.7);
        letters.Rotate(origin, axis, 0.7);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(letters.m[i], general.m[i], 1e-15) << axis << i;
    }
    VcPoint3D centre(1, 1, 0);
    letters.Rotate(centre, 'z', kPi);
    ExpectNear(VcPoint3D(2, 1, 7) * letters, 0, 1, 7);
    letters.Rotate(centre, 'q', 1.0);
    EXPECT_EQ(letters.IsIdentify(), 0);
    VcPoint3D axis(1, 1, 1);
    m.Rotate(axis, 2 * kPi / 3);
    ExpectNear(VcPoint3D(1, 0, 0) * m, 0, 1, 0);
    VcPoint3D none;
    m.Rotate(centre, none, 1.0);
    EXPECT_EQ(m.IsIdentity(), 1);
    // The point rotation and the matrix agree.
    VcPoint3D p(3, -2, 4), at(1, 2, 3), dir(0.3, -1, 2);
    VcTMat r;
    VcPoint3D dirCopy = dir;
    r.Rotate(at, dirCopy, 1.1);
    VcPoint3D byPoint = p.Rotate(at, dir, 1.1), byMatrix = p * r;
    ExpectNear(byMatrix, byPoint.x, byPoint.y, byPoint.z);
}

TEST(VcTMat, Mirrors) {
    VcTMat m;
    m.Mirror_Y();
    ExpectNear(VcPoint3D(1, 2, 3) * m, 1, -2, 3, 0.0);
    VcPoint3D point(0, 0, 1), normal(0, 0, 2);
    m.Mirror(point, normal);
    ExpectNear(VcPoint3D(1, 2, 3) * m, 1, 2, -1);
    VcPoint3D p2(1, 0, 0), n2(1, 1, 0);
    m.Mirror(p2, n2);
    ExpectNear(VcPoint3D(0, 0, 0) * m, 1, 1, 0);
    ExpectNear(VcPoint3D(1, 0, 5) * m, 1, 0, 5);
    VcPoint3D py(0, 2, 0), ny(0, 1, 0); // the normal on the first auxiliary direction
    m.Mirror(py, ny);
    ExpectNear(VcPoint3D(3, 3, 3) * m, 3, 1, 3);
}

TEST(VcTMat, FrameChanges) {
    VcPoint3D origin(1, 2, 3), u(0, 2, 0), v(-3, 0, 0), w(0, 0, 1);
    VcTMat to, back;
    to.xyz_to_uvw(origin, u, v, w);
    ExpectNear(u, 0, 1, 0);
    ExpectNear(origin * to, 0, 0, 0);
    ExpectNear(VcPoint3D(1, 3, 3) * to, 1, 0, 0);
    back.uvw_to_xyz(origin, u, v, w);
    ExpectNear(VcPoint3D(1, 0, 0) * back, 1, 3, 3);
    VcTMat round = to * back;
    EXPECT_EQ(round.IsIdentity(), 1);
}

TEST(VcTMat, ElementwiseOperators) {
    VcTMat a, b;
    b.Translate(1, 2, 3);
    VcTMat sum = a + b;
    EXPECT_EQ(sum.m[0], 2.0);
    EXPECT_EQ(sum.m[13], 2.0);
    VcTMat diff = b - a;
    EXPECT_EQ(diff.m[0], 0.0);
    EXPECT_EQ(diff.m[14], 3.0);
    EXPECT_EQ((b * 2.0).m[12], 2.0);
    EXPECT_EQ((2.0 * b).m[15], 2.0);
    EXPECT_EQ((b / 2.0).m[13], 1.0);
    a.Set(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    EXPECT_EQ(a.m[6], 7.0);
}

TEST(VcTMat, Inverse) {
    VcTMat s;
    VcPoint3D origin;
    s.Scale(origin, 2, 2, 2);
    short status = -1;
    VcTMat inv = s.Inverse(&status);
    EXPECT_EQ(status, 0);
    ExpectNear(VcPoint3D(2, 4, 6) * inv, 1, 2, 3);

    VcTMat m;
    VcPoint3D at(1, 2, 3), axis(1, -2, 0.5);
    m.Rotate(at, axis, 0.8);
    m.Scale(at, 0.001, 0.002, 0.003); // small but regular
    m.Translate(7, 8, 9);
    VcTMat round = m * m.Inverse(&status);
    EXPECT_EQ(status, 0);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(round.m[i], (i % 5 == 0) ? 1.0 : 0.0, 1e-9) << i;
    EXPECT_EQ(m.Inverse().IsIdentity(), 0);
}

TEST(VcTMat, InverseOfSingularMatrixReportsIt) {
    VcTMat flat;
    VcPoint3D origin;
    flat.Scale(origin, 1, 1, 0); // projects onto the xy plane
    short status = 0;
    VcTMat inv = flat.Inverse(&status);
    EXPECT_EQ(status, 1);
    for (double e : inv.m)
        EXPECT_TRUE(std::isfinite(e));
    EXPECT_EQ(inv.IsIdentify(), 0);

    VcTMat zero;
    zero.ZeroMat();
    zero.Inverse(&status);
    EXPECT_EQ(status, 1);
    VcTMat rank3;
    rank3.Set(1, 2, 3, 0, 2, 4, 6, 0, 0, 0, 1, 0, 5, 5, 5, 1); // two proportional rows
    rank3.Inverse(&status);
    EXPECT_EQ(status, 1);
    rank3.m[4] = 2.0000001;
    rank3.Inverse(&status);
    EXPECT_EQ(status, 0);
}

} // namespace
