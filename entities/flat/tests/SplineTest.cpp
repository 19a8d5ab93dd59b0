#include "flatwork/FwSpline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "flatwork/FwSplineFit.h"

namespace {

struct SplineDeleter {
    void operator()(VS_SPLINE* s) const { G_FreeCurve(s); }
};
using SplinePtr = std::unique_ptr<VS_SPLINE, SplineDeleter>;

// A spline from plain knots and unweighted points with their weights.
SplinePtr Make(int order, std::initializer_list<double> knots,
               std::initializer_list<VcPoint2D> points, std::vector<double> weights = {}) {
    const int n = int(points.size());
    VS_SPLINE* s = VgNewCurve(order, n);
    EXPECT_EQ(int(knots.size()), order + n);
    std::copy(knots.begin(), knots.end(), s->knots);
    int i = 0;
    for (const VcPoint2D& p : points) {
        const double w = weights.empty() ? 1.0 : weights[size_t(i)];
        s->ctrlPts[3 * i] = p.x * w;
        s->ctrlPts[3 * i + 1] = p.y * w;
        s->ctrlPts[3 * i + 2] = w;
        ++i;
    }
    return SplinePtr(s);
}

SplinePtr SampleCubic() {
    return Make(4, {0, 0, 0, 0, 0.3, 0.6, 1, 1, 1, 1},
                {{0, 0}, {1, 3}, {3, 4}, {5, 1}, {7, 2}, {9, 0}}, {1, 0.5, 2, 1, 0.7, 1});
}

VcPoint2D At(const VS_SPLINE* s, double u) {
    VcPoint2D p[1];
    EXPECT_EQ(VgBspPoint(s, u, 0, p), 1) << u;
    return p[0];
}

TEST(SplineEval, QuadraticRationalCircleMatchesTheAnalyticCurve) {
    // The quarter circle: (1, 0), (1, 1) with weight cos 45, (0, 1).
    const double w = std::sqrt(0.5);
    SplinePtr s = Make(3, {0, 0, 0, 1, 1, 1}, {{1, 0}, {1, 1}, {0, 1}}, {1, w, 1});
    for (int i = 0; i <= 50; ++i) {
        const double u = i / 50.0, a = 1 - u;
        // C(u) = (a^2 P0 + 2 a u w P1 + u^2 P2) / (a^2 + 2 a u w + u^2).
        const double nx = a * a + 2 * a * u * w, ny = 2 * a * u * w + u * u;
        const double d = a * a + 2 * a * u * w + u * u;
        const double dnx = -2 * a + 2 * w * (1 - 2 * u), dny = 2 * w * (1 - 2 * u) + 2 * u;
        const double dd = -2 * a + 2 * w * (1 - 2 * u) + 2 * u;
        VcPoint2D out[3];
        ASSERT_EQ(VgBspPoint(s.get(), u, 2, out), 1);
        EXPECT_NEAR(out[0].x, nx / d, 1e-12);
        EXPECT_NEAR(out[0].y, ny / d, 1e-12);
        EXPECT_NEAR(out[0].GetLength(), 1.0, 1e-12);
        EXPECT_NEAR(out[1].x, (dnx * d - nx * dd) / (d * d), 1e-10);
        EXPECT_NEAR(out[1].y, (dny * d - ny * dd) / (d * d), 1e-10);
        // On a circle the velocity is tangent and the acceleration's
        // normal part is |v|^2 / r towards the centre.
        EXPECT_NEAR(out[0] * out[1], 0.0, 1e-10);
        EXPECT_NEAR(-(out[0] * out[2]), out[1] * out[1], 1e-9);
    }
}

TEST(SplineEval, RangeMarginsAndHighDerivatives) {
    SplinePtr s = SampleCubic();
    VcPoint2D out[6];
    ASSERT_EQ(VgBspPoint(s.get(), 1.0 + 0.5e-5, 0, out), 1);
    EXPECT_NEAR(out[0].x, 9.0, 1e-12);
    EXPECT_NEAR(out[0].y, 0.0, 1e-12);
    out[0].Set(-7, -7);
    EXPECT_EQ(VgBspPoint(s.get(), 1.0 + 2e-5, 0, out), 0);
    EXPECT_EQ(out[0].x, -7.0);
    EXPECT_EQ(VgBspPoint(s.get(), -2e-5, 0, out), 0);

    ASSERT_EQ(VgBspPoint(s.get(), 0.45, 5, out), 1);
    EXPECT_EQ(out[4].x, 0.0);
    EXPECT_EQ(out[4].y, 0.0);
    EXPECT_EQ(out[5].x, 0.0);
    // The first derivative agrees with a central difference.
    const VcPoint2D a = At(s.get(), 0.45 - 1e-6), b = At(s.get(), 0.45 + 1e-6);
    EXPECT_NEAR(out[1].x, (b.x - a.x) / 2e-6, 1e-4);
    EXPECT_NEAR(out[1].y, (b.y - a.y) / 2e-6, 1e-4);
}

TEST(SplineEval, OrdersBeyondTheTablesAreRefused) {
    const int k = FW_MAX_SPLINE_ORDER + 1;
    VS_SPLINE* s = VgNewCurve(k, k);
    for (int i = 0; i < 2 * k; ++i)
        s->knots[i] = i < k ? 0.0 : 1.0;
    for (int i = 0; i < k; ++i) {
        s->ctrlPts[3 * i] = i;
        s->ctrlPts[3 * i + 1] = 0.0;
        s->ctrlPts[3 * i + 2] = 1.0;
    }
    VcPoint2D out[2];
    EXPECT_EQ(VgBspPoint(s, 0.5, 1, out), 0);
    double *q = nullptr, *t = nullptr;
    int count = 0;
    EXPECT_EQ(G_InsertKnot(s, 0.5, 1, &q, &t, &count), 0);
    EXPECT_EQ(q, nullptr);
    EXPECT_EQ(G_SplineLength(s, 0.0, 1.0, 0.01), 0.0);
    EXPECT_EQ(G_SplineToBezList(s), nullptr);
    VS_SPLINE* parts[2] = {};
    EXPECT_EQ(G_SplitBspline(s, 0.5, parts), 0);
    G_FreeCurve(s);

    // The largest order still evaluates.
    SplinePtr top(VgNewCurve(FW_MAX_SPLINE_ORDER, FW_MAX_SPLINE_ORDER));
    for (int i = 0; i < 2 * FW_MAX_SPLINE_ORDER; ++i)
        top->knots[i] = i < FW_MAX_SPLINE_ORDER ? 0.0 : 1.0;
    for (int i = 0; i < FW_MAX_SPLINE_ORDER; ++i) {
        top->ctrlPts[3 * i] = i;
        top->ctrlPts[3 * i + 1] = 1.0;
        top->ctrlPts[3 * i + 2] = 1.0;
    }
    ASSERT_EQ(VgBspPoint(top.get(), 0.5, 1, out), 1);
    EXPECT_NEAR(out[0].x, (FW_MAX_SPLINE_ORDER - 1) / 2.0, 1e-9);
    EXPECT_NEAR(out[1].x, FW_MAX_SPLINE_ORDER - 1, 1e-9);
}

TEST(SplineKnots, InsertionLeavesTheCurveUnchanged) {
    SplinePtr original = SampleCubic();
    struct Case {
        double u;
        int times;
        int expectSpan;
        int added;
    } cases[] = {
        {0.45, 1, 4, 1}, {0.45, 3, 4, 3}, {0.3, 2, 3, 2}, // 0.3 is a knot already: 2 more at most
        {0.3, 5, 3, 2},  {0.1, 3, 3, 3},
    };
    for (const Case& c : cases) {
        SplinePtr s(G_CopySpline(original.get()));
        EXPECT_EQ(G_InsertKnotInPlace(s.get(), c.u, c.times), c.expectSpan) << c.u;
        EXPECT_EQ(s->count, original->count + c.added) << c.u;
        for (int i = 1; i < s->order + s->count; ++i)
            EXPECT_LE(s->knots[i - 1], s->knots[i]);
        for (int i = 0; i < 200; ++i) {
            const double u = i / 199.0;
            const VcPoint2D a = At(original.get(), u), b = At(s.get(), u);
            EXPECT_NEAR(a.x, b.x, 1e-10) << c.u << " at " << u;
            EXPECT_NEAR(a.y, b.y, 1e-10) << c.u << " at " << u;
        }
    }
}

TEST(SplineKnots, FullMultiplicityAndEndsInsertNothing) {
    SplinePtr s = SampleCubic();
    ASSERT_GT(G_InsertKnotInPlace(s.get(), 0.3, 2), 0); // 0.3 now has multiplicity 3
    const int count = s->count;
    double *q = nullptr, *t = nullptr;
    int n = 0;
    const int result = G_InsertKnot(s.get(), 0.3, 1, &q, &t, &n);
    EXPECT_LT(result, 0);
    EXPECT_EQ(n, count);
    EXPECT_EQ(0, std::memcmp(q, s->ctrlPts, sizeof(double) * 3 * size_t(count)));
    std::free(q);
    std::free(t);
    EXPECT_LT(G_InsertKnotInPlace(s.get(), 0.0, 1), 0);
    EXPECT_LT(G_InsertKnotInPlace(s.get(), 1.0, 1), 0);
    EXPECT_EQ(G_InsertKnotInPlace(s.get(), 1.5, 1), 0);
    EXPECT_EQ(s->count, count);
}

TEST(SplineSplit, BezierSplitsIntoTwoClampedHalves) {
    SplinePtr s = Make(4, {0, 0, 0, 0, 1, 1, 1, 1}, {{0, 0}, {1, 2}, {3, 2}, {4, 0}});
    VS_SPLINE* parts[2] = {};
    ASSERT_EQ(G_SplitBspline(s.get(), 0.5, parts), 1);
    SplinePtr first(parts[0]), second(parts[1]);
    const double clamped[8] = {0, 0, 0, 0, 1, 1, 1, 1};
    for (VS_SPLINE* p : {first.get(), second.get()}) {
        ASSERT_EQ(p->order, 4);
        ASSERT_EQ(p->count, 4);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(p->knots[i], clamped[i]);
    }
    const VcPoint2D mid = At(s.get(), 0.5);
    EXPECT_NEAR(At(first.get(), 1.0).x, mid.x, 1e-12);
    EXPECT_NEAR(At(second.get(), 0.0).x, mid.x, 1e-12);
    EXPECT_NEAR(At(second.get(), 0.0).y, mid.y, 1e-12);
    // Each half traces its part of the curve.
    for (int i = 0; i <= 20; ++i) {
        const double u = i / 20.0;
        EXPECT_NEAR(At(first.get(), u).x, At(s.get(), u / 2).x, 1e-12);
        EXPECT_NEAR(At(second.get(), u).y, At(s.get(), 0.5 + u / 2).y, 1e-12);
    }
    EXPECT_EQ(G_SplitBspline(s.get(), 1.2, parts), 0);
    EXPECT_EQ(G_SplitBspline(s.get(), 0.0, parts), 0);
}

TEST(SplineSplit, RationalSplineAtAKnot) {
    SplinePtr s = SampleCubic();
    VS_SPLINE* parts[2] = {};
    ASSERT_EQ(G_SplitBspline(s.get(), 0.6, parts), 1);
    SplinePtr first(parts[0]), second(parts[1]);
    for (int i = 0; i <= 30; ++i) {
        const double u = i / 30.0;
        const VcPoint2D a = At(first.get(), u), b = At(s.get(), 0.6 * u);
        EXPECT_NEAR(a.x, b.x, 1e-10);
        EXPECT_NEAR(a.y, b.y, 1e-10);
        const VcPoint2D c = At(second.get(), u), d = At(s.get(), 0.6 + 0.4 * u);
        EXPECT_NEAR(c.x, d.x, 1e-10);
        EXPECT_NEAR(c.y, d.y, 1e-10);
    }
}

TEST(SplineBezier, ListCoversTheSplineInOrder) {
    SplinePtr s = SampleCubic();
    _BEZIER_LIST* list = G_SplineToBezList(s.get());
    ASSERT_NE(list, nullptr);
    const double ranges[3][2] = {{0, 0.3}, {0.3, 0.6}, {0.6, 1}};
    int j = 0;
    for (_BEZIER_NODE* node = G_FirstBezNode(list); node; node = G_NextBezNode(list), ++j) {
        ASSERT_LT(j, 3);
        EXPECT_EQ(node->degree, 3);
        EXPECT_DOUBLE_EQ(node->t0, ranges[j][0]);
        EXPECT_DOUBLE_EQ(node->t1, ranges[j][1]);
        // The Bezier segment reproduces the spline on its range.
        for (int i = 0; i <= 10; ++i) {
            const double x = i / 10.0, a = 1 - x;
            const double b[4] = {a * a * a, 3 * a * a * x, 3 * a * x * x, x * x * x};
            double px = 0, py = 0, pw = 0;
            for (int c = 0; c < 4; ++c) {
                px += b[c] * node->ctrlPts[3 * c];
                py += b[c] * node->ctrlPts[3 * c + 1];
                pw += b[c] * node->ctrlPts[3 * c + 2];
            }
            const VcPoint2D p = At(s.get(), node->t0 + (node->t1 - node->t0) * x);
            EXPECT_NEAR(px / pw, p.x, 1e-10);
            EXPECT_NEAR(py / pw, p.y, 1e-10);
        }
    }
    EXPECT_EQ(j, 3);
    G_FreeBezList(list);
}

TEST(SplineBezier, SplitNodeAndListBookkeeping) {
    _BEZIER_NODE* node = G_NewBezNode(2);
    const double q[9] = {0, 0, 1, 1 * 0.5, 1 * 0.5, 0.5, 2, 0, 1};
    std::memcpy(node->ctrlPts, q, sizeof q);
    node->t0 = 0.2;
    node->t1 = 0.6;
    _BEZIER_NODE* halves[2];
    G_SplitBezNode(node, 0.5, halves);
    EXPECT_DOUBLE_EQ(halves[0]->t1, 0.4);
    EXPECT_DOUBLE_EQ(halves[1]->t0, 0.4);
    // Both halves meet at the node's homogeneous midpoint.
    const double* l = halves[0]->ctrlPts + 6;
    const double* r = halves[1]->ctrlPts;
    for (int c = 0; c < 3; ++c)
        EXPECT_DOUBLE_EQ(l[c], r[c]);
    EXPECT_DOUBLE_EQ(l[0] / l[2], (0 + 2 * 0.5 + 2) / (1 + 2 * 0.5 + 1));

    _BEZIER_LIST* list = GetHatchLoop();
    EXPECT_EQ(G_FirstBezNode(list), nullptr);
    G_AppendBezNode(list, node);
    G_AppendBezNode(list, halves[0]);
    G_AppendBezNode(list, halves[1]);
    EXPECT_EQ(list->second, halves[1]);
    EXPECT_EQ(G_FirstBezNode(list), node);
    EXPECT_EQ(G_NextBezNode(list), halves[0]);
    EXPECT_EQ(G_NextBezNode(list), halves[1]);
    EXPECT_EQ(G_NextBezNode(list), nullptr);
    G_FreeBezList(list);
}

TEST(SplineLength, StraightAndCircularCurves) {
    SplinePtr line = Make(2, {0, 0, 0.4, 1, 1}, {{0, 0}, {4, 0}, {10, 0}});
    EXPECT_NEAR(G_SplineLength(line.get(), 0.0, 1.0, 0.001), 10.0, 1e-9);
    EXPECT_EQ(G_SplineLength(line.get(), 0.3, 0.30005, 0.001), 0.0);
    EXPECT_NEAR(G_SplineLength(line.get(), 0.0, 0.4, 0.001), 4.0, 1e-9);

    VS_ARC circle{2.0, 0.0, 360.0, VcPoint2D(1, 1), 3};
    SplinePtr s(G_ConvArcToSpline(circle));
    EXPECT_NEAR(G_SplineLength(s.get(), 0.0, 1.0, 1e-4), 4.0 * M_PI, 1e-3);
}

TEST(SplineRecords, CopyAndReparameterise) {
    SplinePtr s = Make(3, {2, 2, 2, 3, 4, 4, 4}, {{0, 0}, {1, 1}, {2, 0}, {3, 1}});
    SplinePtr copy(G_CopySpline(s.get()));
    ASSERT_NE(copy->knots, s->knots);
    G_Reparameterize(copy.get());
    const double expected[7] = {0, 0, 0, 0.5, 1, 1, 1};
    for (int i = 0; i < 7; ++i)
        EXPECT_DOUBLE_EQ(copy->knots[i], expected[i]);
    EXPECT_EQ(s->knots[3], 3.0);
    EXPECT_NEAR(At(copy.get(), 0.25).x, At(s.get(), 2.5).x, 1e-12);
    EXPECT_EQ(VgNewCurve(0, 3), nullptr);
}

} // namespace
