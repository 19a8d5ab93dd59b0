#include "GeTestUtil.h"

#include <cmath>
#include <memory>
#include <vector>

#include "pnshape/PnGeBezier.h"
#include "pnshape/PnGeMatrix.h"
#include "pnshape/PnGeSpline.h"

namespace {

double Binomial(int n, int k) {
    double b = 1.0;
    for (int i = 1; i <= k; ++i)
        b = b * (n - k + i) / i;
    return b;
}

// The rational Bernstein form, independent of de Casteljau's algorithm.
PnGePoint Bernstein(const PnGeBezier& b, double t) {
    const int d = b.Degree();
    double x = 0, y = 0, w = 0;
    for (int i = 0; i <= d; ++i) {
        const double basis = Binomial(d, i) * std::pow(t, i) * std::pow(1.0 - t, d - i);
        x += basis * b.ControlAt(i).x;
        y += basis * b.ControlAt(i).y;
        w += basis * b.ControlAt(i).w;
    }
    return {x / w, y / w, 0.0};
}

PnGeBezier RationalCubic() {
    PnGeBezier b(3);
    b.SetControlAt(0, PnGeControl(PnGePoint(0, 0, 0), 1.0));
    b.SetControlAt(1, PnGeControl(PnGePoint(1, 3, 0), 0.5));
    b.SetControlAt(2, PnGeControl(PnGePoint(4, 3, 0), 2.0));
    b.SetControlAt(3, PnGeControl(PnGePoint(5, -1, 0), 1.0));
    return b;
}

// The two halves at s are the left and right edges of the triangle.
void SplitAt(const PnGeBezier& b, double s, PnGeBezier& left, PnGeBezier& right) {
    const int d = b.Degree();
    std::vector<PnGeControl> table((d + 1) * (d + 2) / 2);
    b.De_Casteljau(s, table.data());
    for (int i = 0; i <= d; ++i) {
        const int row = i * (2 * d + 3 - i) / 2;
        left.SetControlAt(i, table[row]);
        right.SetControlAt(d - i, table[row + d - i]);
    }
}

TEST(PnGeBezier, EvaluatesTheRationalCurve) {
    for (int degree : {1, 2, 3, 5, 8}) {
        PnGeBezier b(degree);
        for (int i = 0; i <= degree; ++i)
            b.SetControlAt(i, PnGeControl(PnGePoint(i, std::sin(i * 1.3) * 4, 0), 0.5 + 0.3 * i));
        for (int k = 0; k <= 200; ++k) {
            const double t = k / 200.0;
            PnGePoint p;
            ASSERT_EQ(b.BezPoint(t, p), 1);
            EXPECT_PT_NEAR(p, Bernstein(b, t), 1e-12) << "degree " << degree << " t " << t;
        }
    }
    const PnGeBezier b = RationalCubic();
    PnGePoint p;
    b.BezPoint(0.0, p);
    EXPECT_PT_NEAR(p, b.StartPt(), 1e-15);
    b.BezPoint(1.0, p);
    EXPECT_PT_NEAR(p, b.EndPt(), 1e-15);
}

TEST(PnGeBezier, BothHalvesReproduceTheCurve) {
    const PnGeBezier b = RationalCubic();
    for (double s : {0.5, 0.3, 0.85}) {
        PnGeBezier left(3), right(3);
        SplitAt(b, s, left, right);
        for (int k = 0; k < 200; ++k) {
            const double u = k / 199.0;
            PnGePoint onLeft, onRight, whole;
            left.BezPoint(u, onLeft);
            b.BezPoint(s * u, whole);
            EXPECT_PT_NEAR(onLeft, whole, 1e-12) << "s " << s << " u " << u;
            right.BezPoint(u, onRight);
            b.BezPoint(s + (1.0 - s) * u, whole);
            EXPECT_PT_NEAR(onRight, whole, 1e-12) << "s " << s << " u " << u;
        }
        EXPECT_PT_NEAR(left.EndPt(), right.StartPt(), 1e-14);
    }
}

// z * w is not interpolated: every interior point of a curve of degree 1 or
// more has z 0, while the end points keep their controls' z.
TEST(PnGeBezier, InterpolatesOnlyXYAndWeight) {
    PnGeBezier b(2);
    b.SetControlAt(0, PnGeControl(PnGePoint(0, 0, 5), 1.0));
    b.SetControlAt(1, PnGeControl(PnGePoint(1, 1, 5), 1.0));
    b.SetControlAt(2, PnGeControl(PnGePoint(2, 0, 5), 1.0));
    PnGePoint p;
    b.BezPoint(0.5, p);
    EXPECT_PT_NEAR(p, PnGePoint(1, 0.5, 0), 1e-15);
    EXPECT_DOUBLE_EQ(b.StartPt().z, 5.0);
}

TEST(PnGeBezier, ApproximatePolyline) {
    PnGePoint out[PnGeBezier::kMaxApproxPts];
    int n = 0;
    PnGeBezier tiny(3);
    for (int i = 0; i <= 3; ++i)
        tiny.SetControlAt(i, PnGeControl(PnGePoint(i * 1e-4, 0, 0), 1.0));
    tiny.GetApproximatePts(0.01, n, out);
    ASSERT_EQ(n, 2);
    EXPECT_PT_NEAR(out[1], PnGePoint(3e-4, 0, 0), 1e-18);

    // A straight cubic: the chord midpoint lies on the curve near sample 19.
    PnGeBezier straight(3);
    for (int i = 0; i <= 3; ++i)
        straight.SetControlAt(i, PnGeControl(PnGePoint(i, 0, 0), 1.0));
    straight.GetApproximatePts(0.1, n, out);
    ASSERT_EQ(n, 3);
    EXPECT_PT_NEAR(out[1], PnGePoint(3 * 0.475, 0, 0), 1e-14);

    const PnGeBezier curved = RationalCubic();
    curved.GetApproximatePts(0.001, n, out);
    EXPECT_GT(n, 10);
    EXPECT_LE(n, PnGeBezier::kMaxApproxPts);
    EXPECT_PT_NEAR(out[0], curved.StartPt(), 0.0);
    EXPECT_PT_NEAR(out[n - 1], curved.EndPt(), 0.0);
}

TEST(PnGeBezier, CopiesOwnTheirControls) {
    auto original = std::make_unique<PnGeBezier>(RationalCubic());
    PnGeBezier assigned(1);
    assigned = *original;
    std::unique_ptr<PnGeEntity> copy(original->Copy());
    original.reset();
    const auto& c = static_cast<const PnGeBezier&>(*copy);
    EXPECT_EQ(c.Degree(), 3);
    EXPECT_PT_NEAR(c.EndPt(), PnGePoint(5, -1, 0), 1e-15);
    EXPECT_PT_NEAR(assigned.ControlAt(1).GetPt(), PnGePoint(1, 3, 0), 1e-15);

    PnGeBezier moved = assigned;
    EXPECT_EQ(moved.Xform(PnGeMatrix::Translation(PnGeVector(1, 2, 0))), &moved);
    EXPECT_PT_NEAR(moved.ControlAt(1).GetPt(), PnGePoint(2, 5, 0), 1e-15);
    EXPECT_DOUBLE_EQ(moved.ControlAt(1).w, 0.5);

    PnGeBezier empty(-2);
    EXPECT_EQ(empty.ControlCount(), 0);
    EXPECT_PT_NEAR(empty.StartPt(), PnGePoint::kOrigin, 0.0);
    PnGePoint pts[PnGeBezier::kMaxApproxPts];
    int n = 5;
    empty.GetApproximatePts(0.1, n, pts);
    EXPECT_EQ(n, 0);
    const PnGeBezier byDefault;
    EXPECT_EQ(byDefault.Degree(), 3);
}

TEST(PnGeBezier, ConvertsToAnEqualSpline) {
    const PnGeBezier b = RationalCubic();
    std::unique_ptr<PnGeSpline> s(b.BezierToSpline());
    ASSERT_EQ(s->Order(), 4);
    ASSERT_EQ(s->Count(), 4);
    EXPECT_EQ(s->SplKind(), 401);
    const double knots[] = {0, 0, 0, 0, 1, 1, 1, 1};
    for (int i = 0; i < 8; ++i)
        EXPECT_DOUBLE_EQ(s->KnotAt(i), knots[i]);
    for (int k = 0; k <= 50; ++k) {
        PnGePoint p;
        b.BezPoint(k / 50.0, p);
        EXPECT_PT_NEAR(s->PointAtParam(k / 50.0), p, 1e-12);
    }
    PnGePoint lo, hi;
    b.GetConvexHullBox(lo, hi);
    EXPECT_PT_NEAR(lo, PnGePoint(0, -1, 0), 1e-15);
    EXPECT_PT_NEAR(hi, PnGePoint(5, 3, 0), 1e-15);
}

} // namespace
