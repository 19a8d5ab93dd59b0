#include "GeTestUtil.h"

#include <cmath>

#include "pnshape/PnGeControl.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGeMatrix.h"
#include "pnshape/PnGeMatrix3D.h"
#include "pnshape/PnGeTol.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

TEST(PnGePoint, EqualityUsesGeoTolAndAllThreeCoordinates) {
    const PnGePoint a(1.0, 2.0, 3.0);
    // A difference of exactly gvGeoTol is neither equal nor unequal.
    const PnGePoint edge(1.0 + 0.5, 2.0, 3.0);
    const double saved = gvGeoTol;
    gvGeoTol = 0.5; // representable, so the difference is exactly the tolerance
    EXPECT_EQ(a == edge, 0);
    EXPECT_EQ(a != edge, 0);
    gvGeoTol = saved;
    EXPECT_EQ(a == PnGePoint(1.0 + 5e-8, 2.0, 3.0), 1);
    EXPECT_EQ(a != PnGePoint(1.0 + 2e-7, 2.0, 3.0), 1);

    ThreeDModeGuard guard;
    PnGePoint::m_b3DMode = 0;
    const PnGePoint upper(1.0, 2.0, 10.0);
    EXPECT_DOUBLE_EQ(a.DistanceTo(upper), 0.0);
    EXPECT_EQ(a.IsEqualTo(upper, 1e-7), 1);
    EXPECT_EQ(a == upper, 0);
    PnGePoint::m_b3DMode = 1;
    EXPECT_DOUBLE_EQ(a.DistanceTo(upper), 7.0);
    EXPECT_EQ(a.IsEqualTo(upper, 1e-7), 0);
}

TEST(PnGePoint, DivisionGuards) {
    const PnGePoint p(2.0, 4.0, 6.0);
    EXPECT_PT_NEAR(p / 0.0, p, 0.0);
    EXPECT_PT_NEAR(p / 2.0, PnGePoint(1, 2, 3), 0.0);
    const PnGeVector v(2.0, 4.0, 6.0);
    EXPECT_EQ(v / 5e-8 == v, 1);
    // The control point is not guarded.
    const PnGeControl c = PnGeControl(1.0, 1.0, 1.0, 1.0) / 0.0;
    EXPECT_TRUE(std::isinf(c.x));
}

TEST(PnGeVector, AnglesAndNormals) {
    struct Case {
        PnGeVector v;
        double angle;
    } cases[] = {
        {{1, 0, 0}, 0.0},   {{0, 1, 0}, 90.0},   {{-1, 0, 0}, 180.0},   {{0, -1, 0}, 270.0},
        {{0, 0, 0}, 270.0}, {{1, -1, 0}, 315.0}, {{1, -1e-20, 0}, 0.0}, // never rounds up to a full
                                                                        // turn
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.v.Angle(), c.angle, 1e-12) << c.v.x << "," << c.v.y;

    EXPECT_DOUBLE_EQ(PnGeVector(1, 0, 0).AngleTo(PnGeVector(0, 0, 0)), 0.0);
    EXPECT_NEAR(PnGeVector(1, 0, 0).AngleTo(PnGeVector(-1, 1, 0)), 135.0, 1e-12);
    EXPECT_EQ(PnGeVector::kIdentity.Normal() == PnGeVector::kIdentity, 1);
    EXPECT_PT_NEAR(PnGePoint(PnGeVector(3, 4, 0).Normal()), PnGePoint(0.6, 0.8, 0), 1e-15);
    EXPECT_PT_NEAR(PnGePoint(PnGeVector(1, 2, 5).PerpVec()), PnGePoint(-2, 1, 0), 0.0);
    EXPECT_DOUBLE_EQ(PnGeVector(1, 0, 0) * PnGeVector(0, 1, 0), 1.0);
    EXPECT_PT_NEAR(PnGePoint(PnGeVector(1, 0, 0) ^ PnGeVector(0, 1, 0)), PnGePoint(0, 0, 1), 0.0);

    PnGeVector m(1, 1, 0);
    m.Mirror(PnGeVector(1, 0, 0));
    EXPECT_PT_NEAR(PnGePoint(m), PnGePoint(1, -1, 0), 1e-15);
    PnGeVector r(1, 0, 7);
    r.RotateBy(90.0);
    EXPECT_PT_NEAR(PnGePoint(r), PnGePoint(0, 1, 7), 1e-15);
}

TEST(PnGeVector, DimTextAngleAndUcs) {
    double a = 0.0;
    PnGeVector(-1, -1, 0).DimTextAngleFromVec(&a);
    EXPECT_NEAR(a, 45.0, 1e-12);
    PnGeVector(0, -3, 0).DimTextAngleFromVec(&a);
    EXPECT_DOUBLE_EQ(a, 90.0);
    PnGeVector(-1, 1, 0).DimTextAngleFromVec(&a);
    EXPECT_NEAR(a, -45.0, 1e-12);

    double m[3][3];
    PnGeVector(0, 0, 1).GetUcsMat(m);
    EXPECT_PT_NEAR(PnGePoint(m[0][0], m[1][0], m[2][0]), PnGePoint(1, 0, 0), 1e-15);
    EXPECT_PT_NEAR(PnGePoint(m[0][1], m[1][1], m[2][1]), PnGePoint(0, 1, 0), 1e-15);
    PnGeVector(0, 0, -1).GetUcsMat(m);
    EXPECT_PT_NEAR(PnGePoint(m[0][0], m[1][0], m[2][0]), PnGePoint(-1, 0, 0), 1e-15);
    EXPECT_PT_NEAR(PnGePoint(m[0][1], m[1][1], m[2][1]), PnGePoint(0, 1, 0), 1e-15);
    double g[16];
    PnGeVector(1, 0, 0).GetUcsMat(g); // |N.x| >= 1/64: auxiliary axis z
    EXPECT_PT_NEAR(PnGePoint(g[0], g[1], g[2]), PnGePoint(0, 1, 0), 1e-15);
    EXPECT_PT_NEAR(PnGePoint(g[4], g[5], g[6]), PnGePoint(0, 0, 1), 1e-15);
    EXPECT_DOUBLE_EQ(g[15], 1.0);
}

TEST(PnGePoint, PlaneAndFrameQueries) {
    PnGePoint out;
    EXPECT_EQ(PnGePoint(1, 2, 5).ProjectToPlane(PnGeVector(0, 0, -1), PnGePoint(0, 0, 1),
                                                PnGeVector(0, 0, 1), out),
              1);
    EXPECT_PT_NEAR(out, PnGePoint(1, 2, 1), 1e-15);
    EXPECT_EQ(PnGePoint(1, 2, 5).ProjectToPlane(PnGeVector(1, 0, 0), PnGePoint::kOrigin,
                                                PnGeVector(0, 0, 1), out),
              0);
    EXPECT_PT_NEAR(out, PnGePoint(1, 2, 5), 0.0);

    PnGeVector u(0, 2, 0), v(-3, 0, 0);
    EXPECT_EQ(PnGePoint(1, 5, 2).GetUVPoint(u, v, PnGePoint(1, 1, 0), nullptr), 0);
    EXPECT_EQ(PnGePoint(1, 5, 2).GetUVPoint(u, v, PnGePoint(1, 1, 0), &out), 1);
    EXPECT_PT_NEAR(out, PnGePoint(4, 0, 2), 1e-15);
    EXPECT_DOUBLE_EQ(u.Length(), 1.0); // normalised in place

    PnGeVector dir;
    const PnGePoint base(0, 0, 0);
    EXPECT_PT_NEAR(
        base.OrthoPoint(PnGePoint(5, 1, 0), PnGeVector(1, 0, 0), PnGeVector(0, 1, 0), dir),
        PnGePoint(5, 0, 0), 1e-15);
    EXPECT_PT_NEAR(PnGePoint(dir), PnGePoint(1, 0, 0), 0.0);
    EXPECT_PT_NEAR(
        base.OrthoPoint(PnGePoint(1, -5, 0), PnGeVector(1, 0, 0), PnGeVector(0, 1, 0), dir),
        PnGePoint(0, -5, 0), 1e-15);
    EXPECT_PT_NEAR(PnGePoint(dir), PnGePoint(0, -1, 0), 0.0);
}

TEST(PnGeControl, WeightIsThirdMember) {
    const PnGeControl c(PnGePoint(1, 2, 3), 2.0);
    EXPECT_DOUBLE_EQ(c.x, 2.0);
    EXPECT_DOUBLE_EQ(c.y, 4.0);
    EXPECT_DOUBLE_EQ(c.w, 2.0);
    EXPECT_DOUBLE_EQ(c.z, 6.0);
    EXPECT_PT_NEAR(c.GetPt(), PnGePoint(1, 2, 3), 0.0);
    PnGeControl moved = c;
    moved.Trans(PnGeVector(1, 1, 1));
    EXPECT_PT_NEAR(moved.GetPt(), PnGePoint(2, 3, 4), 1e-15);
    EXPECT_DOUBLE_EQ(moved.w, 2.0);
    PnGeControl rotated = c;
    rotated.RotateBy(90.0, PnGePoint::kOrigin);
    EXPECT_PT_NEAR(rotated.GetPt(), PnGePoint(-2, 1, 3), 1e-15);
    EXPECT_DOUBLE_EQ(rotated.w, 2.0);
    EXPECT_EQ(c == PnGeControl(2.0, 4.0, 2.0, 6.0 + 5e-8), 1);
    EXPECT_EQ(c == PnGeControl(2.0, 4.0, 2.0, 6.0 + 2e-7), 0);
}

TEST(PnGeMatrix, BuildersAndInverse) {
    EXPECT_EQ(PnGeMatrix::Scaling(0.0, PnGePoint(1, 1, 0)) == PnGeMatrix::m_Identity, 1);
    EXPECT_EQ(PnGeMatrix::Scaling(-2.0, PnGePoint(1, 1, 0)) == PnGeMatrix::m_Identity, 1);
    EXPECT_EQ(PnGeMatrix::Rotation(1e-8, PnGePoint(3, 4, 0)) == PnGeMatrix::m_Identity, 1);

    PnGePoint p(2, 0, 5);
    p.RotateBy(90.0, PnGePoint(1, 0, 0));
    EXPECT_PT_NEAR(p, PnGePoint(1, 1, 5), 1e-15);
    p.ScaleBy(2.0, PnGePoint(1, 0, 0));
    EXPECT_PT_NEAR(p, PnGePoint(1, 2, 5), 1e-15);

    PnGeMatrix tiny(1e-7, 0, 5, 0, 1e-8, 5); // determinant 1e-15 < gvMathTol^2
    const PnGeMatrix before = tiny;
    EXPECT_EQ(tiny.Invert(), 0);
    EXPECT_EQ(tiny.IsEqualTo(before, 0.0), 1);

    PnGeMatrix m = PnGeMatrix::Rotation(30.0, PnGePoint(1, 2, 0)) *
                   PnGeMatrix::Scaling(2.0, 3.0, PnGePoint(-1, 0, 0));
    PnGeMatrix inv;
    ASSERT_EQ(m.Inverse(inv), 1);
    EXPECT_EQ((m * inv) == PnGeMatrix::m_Identity, 1);

    // Product order: (a * b) applies b first.
    PnGePoint q(1, 0, 0);
    q.Xform(PnGeMatrix::Translation(PnGeVector(1, 0, 0)) *
            PnGeMatrix::Rotation(90.0, PnGePoint::kOrigin));
    EXPECT_PT_NEAR(q, PnGePoint(1, 1, 0), 1e-15);
}

TEST(PnGeMatrix, MirroringAboutLines) {
    PnGePoint p(3, 1, 2);
    p.Mirror(PnGeLine(PnGePoint(0, 0, 0), PnGePoint(1, 1, 0)));
    EXPECT_PT_NEAR(p, PnGePoint(1, 3, 2), 1e-15);
    PnGePoint q(3, 1, 0);
    q.Mirror(PnGeLine(PnGePoint(0, 2, 0), PnGePoint(5, 2, 0)));
    EXPECT_PT_NEAR(q, PnGePoint(3, 3, 0), 1e-15);
    // Coincident ends: the point reflection about that end.
    EXPECT_EQ(PnGeMatrix::Mirroring(PnGeLine(PnGePoint(1, 1, 0), PnGePoint(1, 1, 0))) ==
                  PnGeMatrix::Mirroring(PnGePoint(1, 1, 0)),
              1);
}

TEST(PnGeMatrix, CheckNormalClassifies) {
    struct Case {
        PnGeMatrix m;
        PnGeMatrix::TYPE type;
        double scale, angle;
    } cases[] = {
        {PnGeMatrix(), PnGeMatrix::kRotation, 1.0, 0.0},
        {PnGeMatrix(0, -1, 0, 1, 0, 0), PnGeMatrix::kRotation, 1.0, 90.0},
        {PnGeMatrix(1, 0, 0, 0, -1, 0), PnGeMatrix::kMirror, 1.0, 0.0},
        {PnGeMatrix(0, 1, 0, 1, 0, 0), PnGeMatrix::kMirror, 1.0, 90.0},
        {PnGeMatrix(1, 1, 0, 0, 1, 0), PnGeMatrix::kNotNormal, 0.0, 0.0},
        {PnGeMatrix::Rotation(135.0, PnGePoint(2, 3, 0)) *
             PnGeMatrix::Scaling(2.0, PnGePoint::kOrigin),
         PnGeMatrix::kRotation, 2.0, 135.0},
        {PnGeMatrix::Scaling(1.0, 2.0, PnGePoint::kOrigin), PnGeMatrix::kNotNormal, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        double scale = 0.0, angle = 0.0;
        EXPECT_EQ(c.m.CheckNormal(scale, angle), c.type);
        if (c.type != PnGeMatrix::kNotNormal) {
            EXPECT_NEAR(scale, c.scale, 1e-12);
            EXPECT_LT(AngleDiff(angle, c.angle), 1e-9);
        }
    }
}

// GetFactor decomposes as scales applied after the rotation; FillFromFactor
// builds the rotation after the scales. The two agree when they commute.
TEST(PnGeMatrix, GetFactorDecomposesScaleAfterRotation) {
    struct Case {
        PnGeMatrix m;
        bool commutes;
    } cases[] = {
        {PnGeMatrix::Rotation(30.0, PnGePoint(1, 2, 0)), true},
        {PnGeMatrix::Scaling(2.0, 5.0, PnGePoint(4, 4, 0)), true},
        {PnGeMatrix(-1, 0, 3, 0, 1, 0), true},
        {PnGeMatrix::Rotation(90.0, PnGePoint(1, 2, 0)) *
             PnGeMatrix::Scaling(2.0, 3.0, PnGePoint::kOrigin),
         false},
        {PnGeMatrix(0, 1, 0, 1, 0, 0), false},
        {PnGeMatrix::Rotation(-60.0, PnGePoint::kOrigin) * PnGeMatrix(1, 0, 0, 0, -1, 0), false},
    };
    for (const auto& c : cases) {
        PnGePoint origin;
        double sx = 0, sy = 0, angle = 0;
        ASSERT_NE(c.m.GetFactor(origin, sx, sy, angle), PnGeMatrix::kNotNormal);
        PnGeMatrix scaleAfter =
            PnGeMatrix(sx, 0, 0, 0, sy, 0) * PnGeMatrix::Rotation(angle, PnGePoint::kOrigin);
        scaleAfter.SetTranslation(PnGeVector(origin));
        EXPECT_EQ(scaleAfter.IsEqualTo(c.m, 1e-12), 1);
        PnGeMatrix filled;
        filled.FillFromFactor(origin.x, origin.y, sx, sy, angle * kPi / 180.0);
        EXPECT_EQ(filled.IsEqualTo(c.m, 1e-12), c.commutes ? 1 : 0);
    }
    PnGePoint origin;
    double sx, sy, angle;
    EXPECT_EQ(PnGeMatrix(1, 1, 0, 0, 1, 0).GetFactor(origin, sx, sy, angle),
              PnGeMatrix::kNotNormal);
}

TEST(PnGeMatrix, TransformFromPointTriples) {
    PnGeMatrix m;
    const PnGePoint p1(1, 0, 0), p2(0, 0, 0), p3(0, 1, 0);
    const PnGePoint q1(5, 7, 0), q2(5, 5, 0), q3(3, 5, 0); // rotate 90, scale 2, move
    ASSERT_EQ(m.SetToTransform(p1, p2, p3, q1, q2, q3), 1);
    EXPECT_PT_NEAR(m * PnGePoint(1, 1, 0), PnGePoint(3, 7, 0), 1e-14);
    EXPECT_EQ(m.SetToTransform(p1, p2, PnGePoint(2, 0, 0), q1, q2, q3), 0);
    EXPECT_EQ(m == PnGeMatrix::m_Identity, 1);

    PnGeMatrix frame;
    ASSERT_EQ(frame.SetCoordSystem(PnGePoint(2, 3, 0), PnGeVector(0, 1, 0), PnGeVector(-1, 0, 0)),
              1);
    PnGePoint o;
    PnGeVector x, y;
    ASSERT_EQ(frame.GetCoordSystem(o, x, y), 1);
    EXPECT_PT_NEAR(o, PnGePoint(2, 3, 0), 1e-15);
    EXPECT_PT_NEAR(PnGePoint(x), PnGePoint(0, 1, 0), 1e-15);
    EXPECT_PT_NEAR(PnGePoint(y), PnGePoint(-1, 0, 0), 1e-15);
}

TEST(PnGeMatrix3D, RowAndColumnForms) {
    const PnGePoint c(1, 2, 3);
    PnGeVector zAxis(0, 0, 5);
    PnGeMatrix3D byChar, byAxis;
    byChar.Rotate(c, 'z', kPi / 3);
    byAxis.Rotate(c, zAxis, kPi / 3);
    EXPECT_DOUBLE_EQ(zAxis.Length(), 1.0);
    const PnGePoint p(4, -1, 7);
    EXPECT_PT_NEAR(p * byChar, p * byAxis, 1e-14);
    PnGePoint expect = p;
    expect.RotateBy(60.0, c);
    EXPECT_PT_NEAR(p * byChar, expect, 1e-14);

    for (char axis : {'x', 'y', 'z'}) {
        PnGeMatrix3D r;
        r.Rotate(c, axis, 0.7);
        EXPECT_PT_NEAR(c * r, c, 1e-14) << axis; // the centre stays
        EXPECT_PT_NEAR((p * r) * r.Inverse(), p, 1e-13) << axis;
    }
    PnGeMatrix3D none;
    none.Rotate(c, 'q', 1.0);
    EXPECT_EQ(none.IsIdentity(), 1);

    PnGeVector normal(0, 0, 2);
    PnGeMatrix3D mirror;
    mirror.Mirror(PnGePoint(0, 0, 1), normal);
    EXPECT_PT_NEAR(PnGePoint(3, 4, 5) * mirror, PnGePoint(3, 4, -3), 1e-14);

    const double rot[3][3] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};
    const PnGeMatrix3D col(rot, PnGePoint(10, 20, 30));
    EXPECT_PT_NEAR(col * PnGePoint(1, 0, 0), PnGePoint(10, 21, 30), 0.0);
    EXPECT_DOUBLE_EQ(col(3, 3), 0.0);
    EXPECT_EQ(PnGeMatrix3D().ZeroMat().IsZeroDet(), 1);
}

} // namespace
