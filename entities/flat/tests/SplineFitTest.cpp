#include "flatwork/FwSplineFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "flatwork/FwGeom2D.h"
#include "flatwork/FwSpline.h"

namespace {

constexpr double kPi = std::numbers::pi;

VcPoint2D At(const VS_SPLINE* s, double u, int derivative = 0) {
    VcPoint2D p[3];
    EXPECT_EQ(VgBspPoint(s, u, derivative, p), 1);
    return p[derivative];
}

TEST(SplineFit, ArcOfAQuarterTurn) {
    VS_SPLINE* s = G_ConvArcToSpline(VS_ARC{1.0, 0.0, 90.0, VcPoint2D(0, 0), 2});
    ASSERT_EQ(s->order, 3);
    ASSERT_EQ(s->count, 3);
    const double w = std::sqrt(0.5);
    const double expected[9] = {1, 0, 1, w, w, w, 0, 1, 1};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(s->ctrlPts[i], expected[i], 1e-12) << i;
    const double knots[6] = {0, 0, 0, 1, 1, 1};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(s->knots[i], knots[i]);
    G_FreeCurve(s);
}

TEST(SplineFit, ArcPieceCountsAndExactness) {
    struct Case {
        double start, end;
        short kind;
        int pieces;
    } cases[] = {{10, 250, 2, 2}, {0, 241, 2, 3}, {0, 0, 3, 3}, {300, 30, 2, 1}, {45, 45, 2, 3}};
    for (const Case& c : cases) {
        const VS_ARC arc{2.5, c.start, c.end, VcPoint2D(1, -1), c.kind};
        VS_SPLINE* s = G_ConvArcToSpline(arc);
        EXPECT_EQ(s->count, 2 * c.pieces + 1) << c.start << " " << c.end;
        for (int i = 0; i <= 100; ++i) {
            const VcPoint2D p = At(s, i / 100.0);
            EXPECT_NEAR((p - arc.center).GetLength(), 2.5, 1e-12);
        }
        if (c.kind != 3 && c.start != c.end) {
            const VcPoint2D a = At(s, 0.0), b = At(s, 1.0);
            EXPECT_NEAR(a.x, G_ArcStartPoint(arc).x, 1e-12);
            EXPECT_NEAR(b.y, G_ArcEndPoint(arc).y, 1e-12);
        }
        G_FreeCurve(s);
    }
    VS_SPLINE* circle = G_ConvArcToSpline(VS_ARC{1.0, 0.0, 360.0, VcPoint2D(0, 0), 3});
    const double knots[10] = {0, 0, 0, 1.0 / 3, 1.0 / 3, 2.0 / 3, 2.0 / 3, 1, 1, 1};
    for (int i = 0; i < 10; ++i)
        EXPECT_NEAR(circle->knots[i], knots[i], 1e-15);
    G_FreeCurve(circle);
}

TEST(SplineFit, EllipseAsSplineAndAsBezierList) {
    const VS_ELLIPSE e{30.0, 3.0, 1.5, 20.0, 290.0, VcPoint2D(2, 1)};
    // Every point of both forms satisfies the ellipse's own equation.
    auto onEllipse = [&](const VcPoint2D& p) {
        const VcPoint2D d = G_RotVec(-e.rotation, p - e.center);
        return d.x * d.x / 9.0 + d.y * d.y / 2.25;
    };
    VS_SPLINE* s = G_ConvElpsToSpline(e);
    for (int i = 0; i <= 100; ++i)
        EXPECT_NEAR(onEllipse(At(s, i / 100.0)), 1.0, 1e-12);
    const VcPoint2D first = At(s, 0.0), last = At(s, 1.0);
    const VcPoint2D start = G_EllipsePointAtParam(e, e.startAngle * kPi / 180);
    const VcPoint2D end = G_EllipsePointAtParam(e, e.endAngle * kPi / 180);
    EXPECT_NEAR(first.x, start.x, 1e-12);
    EXPECT_NEAR(last.y, end.y, 1e-12);
    G_FreeCurve(s);

    _BEZIER_LIST* list = G_EllipseToBezList(e);
    VS_SPLINE* joined = VgBezListToSpline(list);
    G_FreeBezList(list);
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(joined->order, 3);
    for (int i = 0; i <= 100; ++i)
        EXPECT_NEAR(onEllipse(At(joined, i / 100.0)), 1.0, 1e-12);
    EXPECT_NEAR(At(joined, 1.0).x, end.x, 1e-12);
    G_FreeCurve(joined);
}

TEST(SplineFit, EllipseBezierBreakpoints) {
    struct Case {
        double end;
        std::vector<double> breaks;
    } cases[] = {
        {200, {0, 120, 200}}, {250, {0, 120, 250}}, {100, {0, 100}}, {0, {0, 120, 240, 360}}};
    for (const Case& c : cases) {
        _BEZIER_LIST* list = G_EllipseToBezList(VS_ELLIPSE{0, 2, 1, 0, c.end, VcPoint2D(0, 0)});
        const double sweep = c.breaks.back();
        size_t j = 0;
        for (_BEZIER_NODE* n = G_FirstBezNode(list); n; n = G_NextBezNode(list), ++j) {
            ASSERT_LT(j + 1, c.breaks.size());
            EXPECT_NEAR(n->t0, c.breaks[j] / sweep, 1e-12);
            EXPECT_NEAR(n->t1, c.breaks[j + 1] / sweep, 1e-12);
            EXPECT_EQ(n->degree, 2);
        }
        EXPECT_EQ(j + 1, c.breaks.size()) << c.end;
        G_FreeBezList(list);
    }
    // A circle's pieces carry the weight cos(60 degrees).
    _BEZIER_LIST* circle = G_EllipseToBezList(VS_ELLIPSE{0, 1, 1, 0, 360, VcPoint2D(0, 0)});
    EXPECT_NEAR(G_FirstBezNode(circle)->ctrlPts[5], 0.5, 1e-12);
    G_FreeBezList(circle);
}

TEST(SplineFit, NaturalCubicThroughThreePoints) {
    VcPoint2D p[5] = {{0, 0}, {0, 0}, {1, 1}, {2, 0}, {0, 0}};
    VS_SPLINE* s = G_MakeSPSpline(p, 5, 4);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->count, 5);
    const double knots[9] = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(s->knots[i], knots[i], 1e-15);
    const VcPoint2D through[3] = {{0, 0}, {1, 1}, {2, 0}};
    const double at[3] = {0.0, 0.5, 1.0};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(At(s, at[i]).x, through[i].x, 1e-12);
        EXPECT_NEAR(At(s, at[i]).y, through[i].y, 1e-12);
    }
    EXPECT_NEAR(At(s, 0.0, 2).GetLength(), 0.0, 1e-9);
    EXPECT_NEAR(At(s, 1.0, 2).GetLength(), 0.0, 1e-9);
    // The array now holds the product of the system and its solution.
    EXPECT_NEAR(p[2].x, 1.0, 1e-12);
    EXPECT_NEAR(p[0].x, 0.0, 1e-12);
    G_FreeCurve(s);
}

TEST(SplineFit, InterpolationThroughManyPointsAndFailures) {
    std::vector<VcPoint2D> p{{0, 0}};
    for (int i = 0; i <= 8; ++i)
        p.push_back(VcPoint2D(i, std::sin(i * 0.7)));
    p.push_back(VcPoint2D(0, 0));
    const std::vector<VcPoint2D> through(p.begin() + 1, p.end() - 1);
    VS_SPLINE* s = G_MakeSPSpline(p.data(), int(p.size()), 4);
    ASSERT_NE(s, nullptr);
    // Each data point is met at its chord-length parameter.
    double total = 0.0;
    for (size_t i = 1; i < through.size(); ++i)
        total += (through[i] - through[i - 1]).GetLength();
    double u = 0.0;
    for (size_t i = 0; i < through.size(); ++i) {
        if (i > 0)
            u += (through[i] - through[i - 1]).GetLength() / total;
        EXPECT_NEAR(At(s, std::fmin(u, 1.0)).x, through[i].x, 1e-10) << i;
        EXPECT_NEAR(At(s, std::fmin(u, 1.0)).y, through[i].y, 1e-10) << i;
    }
    G_FreeCurve(s);

    VcPoint2D few[3] = {{0, 0}, {1, 1}, {0, 0}};
    EXPECT_EQ(G_MakeSPSpline(few, 3, 4), nullptr);
    // A duplicate interior point is dropped; three copies leave one too many.
    VcPoint2D dup[7] = {{0, 0}, {0, 0}, {1, 1}, {1, 1}, {2, 0}, {3, 1}, {0, 0}};
    VS_SPLINE* d = G_MakeSPSpline(dup, 7, 4);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->count, 6);
    G_FreeCurve(d);
    VcPoint2D triple[7] = {{0, 0}, {0, 0}, {1, 1}, {1, 1}, {1, 1}, {3, 1}, {0, 0}};
    EXPECT_EQ(G_MakeSPSpline(triple, 7, 4), nullptr);
}

TEST(SplineFit, GaussSolverResults) {
    _MATRIX* one = G_NewMatrix(1, 1);
    one->values[0] = 2.0;
    VcPoint2D x[3], b[3] = {{1, 2}, {3, 4}, {5, 6}};
    EXPECT_EQ(PointGauss(*one, x, b), -1);
    FreeMatrix(one);

    _MATRIX* zero = G_NewMatrix(2, 2);
    const double z[4] = {1, 2, 0, 0};
    std::copy(z, z + 4, zero->values);
    EXPECT_EQ(PointGauss(*zero, x, b), 1);
    FreeMatrix(zero);

    _MATRIX* m = G_NewMatrix(3, 3);
    const double v[9] = {0, 2, 1, 1, 1, 1, 4, 0, -2};
    std::copy(v, v + 9, m->values);
    ASSERT_EQ(PointGauss(*m, x, b), 0);
    EXPECT_EQ(m->values[0], 0.0); // the matrix itself stays
    VcPoint2D check[3];
    MulMatPoints(m, x, check);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(check[i].x, b[i].x, 1e-12);
        EXPECT_NEAR(check[i].y, b[i].y, 1e-12);
    }
    FreeMatrix(m);
}

} // namespace
