// The exported makers of lines, joined curves and conic arcs: each curve
// lies on the figure it stands for.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "curvanta/analytic_makers.h"
#include "curvanta/record_exports.h"
#include "TestSupport.h"

using namespace curvanta_test;

namespace {

using CurvePtr = std::unique_ptr<VK_CURVE, short (*)(VK_CURVE*)>;

CurvePtr owned(VK_CURVE* cv) {
    return CurvePtr(cv, bsp_cvdel);
}

VK_POINT at(const VK_CURVE* cv, double t) {
    double t0, t1;
    VK_Util_GetCvParamRange(cv, &t0, &t1);
    VK_POINT P;
    EXPECT_EQ(VK_NURB_CvPoint(cv, t, t == t1 ? 2 : 1, &P), 0);
    return P;
}

// The largest value of f over 400 points of the curve.
double worstOver(const VK_CURVE* cv, const std::function<double(const VK_POINT&)>& f) {
    double t0, t1;
    VK_Util_GetCvParamRange(cv, &t0, &t1);
    double worst = 0.0;
    for (int k = 0; k <= 400; ++k) {
        worst = std::max(worst, std::fabs(f(at(cv, t0 + (t1 - t0) * k / 400.0))));
    }
    return worst;
}

VK_POINT unit(VK_POINT a) {
    return mulvec(1.0 / magvec(a), a);
}

TEST(AnalyticMakers, ConicSolver) {
    // The unit circle between (-0.6, 0.8) and (0.6, 0.8).
    const double circle[6] = {1, 0, 1, 0, 0, -1};
    short kind = -1;
    VK_POINT P1, M;
    double w, s;
    ASSERT_EQ(bsp_makeCvconics(circle, {-0.6, 0.8, 7}, {0.6, 0.8, 7}, &kind, &P1, &w, &M, &s), 0);
    expectNear(P1, {0, 1.25, 0}, 1e-15);
    expectNear(M, {0, 1, 0}, 1e-15);
    EXPECT_NEAR(s, 4.0 / 9, 1e-15);
    EXPECT_NEAR(w, 0.8, 1e-15);
    EXPECT_EQ(kind, 0);
    // A tangent parallel to the y axis (the slopes would divide by zero).
    ASSERT_EQ(bsp_makeCvconics(circle, {1, 0, 0}, {0, 1, 0}, &kind, &P1, &w, &M, &s), 0);
    expectNear(P1, {1, 1, 0}, 1e-15);
    EXPECT_NEAR(w, std::sqrt(0.5), 1e-15);
    // Parallel tangents meet nowhere; a point where the conic has no
    // tangent has none either.
    EXPECT_EQ(bsp_makeCvconics(circle, {-1, 0, 0}, {1, 0, 0}, &kind, &P1, &w, &M, &s), 1);
    const double cone[6] = {1, 0, -1, 0, 0, 0};
    EXPECT_EQ(bsp_makeCvconics(cone, {0, 0, 0}, {1, 1, 0}, &kind, &P1, &w, &M, &s), 1);
    // y^2 = 4 x: a parabola, whatever the size of its coefficients.
    for (double k : {1.0, 1e-4, 1e4}) {
        const double parabola[6] = {0, 0, k, -4 * k, 0, 0};
        ASSERT_EQ(bsp_makeCvconics(parabola, {1, -2, 0}, {4, 4, 0}, &kind, &P1, &w, &M, &s), 0);
        EXPECT_EQ(kind, 1);
        EXPECT_EQ(w, 1.0);
    }
    // A small hyperbola is not taken for a parabola.
    const double a = 0.01, b = 0.02;
    const double hyperbola[6] = {b * b, 0, -a * a, 0, 0, -a * a * b * b};
    ASSERT_EQ(bsp_makeCvconics(hyperbola, {a * std::cosh(-1.0), b * std::sinh(-1.0), 0},
                               {a * std::cosh(1.5), b * std::sinh(1.5), 0}, &kind, &P1, &w, &M, &s),
              0);
    EXPECT_EQ(kind, 2);
    EXPECT_GT(w, 1.0);
}

TEST(AnalyticMakers, ParabolicAndHyperbolicArcsLieOnTheirConics) {
    const VK_POINT C = {1, 2, 3};
    const VK_POINT U = {1, 1, 0};
    const VK_POINT V = {-1, 1, 0.5}; // not normal to U: its part normal to U counts
    const VK_POINT X = unit(U);
    const VK_POINT Z = unit(cross(U, V));
    const VK_POINT Y = cross(Z, X);
    auto world = [&](double x, double y) { return addvec(C, addvec(mulvec(x, X), mulvec(y, Y))); };
    auto local = [&](const VK_POINT& P) {
        const VK_POINT D = subvec(P, C);
        return VK_POINT{dot(D, X), dot(D, Y), dot(D, Z)};
    };
    struct Arc {
        double y0, y1;
    };
    const double f = 0.75;
    for (const Arc& arc : {Arc{-2, 3}, Arc{0, 2}, Arc{-4, -0.5}}) {
        const CurvePtr cv =
            owned(bsp_makeParabola(C, U, V, f, world(arc.y0 * arc.y0 / (4 * f), arc.y0),
                                   world(arc.y1 * arc.y1 / (4 * f), arc.y1)));
        ASSERT_NE(cv, nullptr);
        EXPECT_EQ(cv->cpts->last, 2);
        EXPECT_EQ(cv->form, VK_FORM_GENERAL);
        const double size = 16.0;
        EXPECT_LE(worstOver(cv.get(),
                            [&](const VK_POINT& P) {
                                const VK_POINT L = local(P);
                                return (L.y * L.y - 4 * f * L.x) / size + L.z;
                            }),
                  1e-12);
    }
    const double a = 2.0, b = 0.5;
    for (const Arc& arc : {Arc{-1, 1.5}, Arc{0, 2}, Arc{-2.5, -2.4}}) {
        const CurvePtr cv = owned(
            bsp_makeHyperbola(C, a, b, U, V, world(a * std::cosh(arc.y0), b * std::sinh(arc.y0)),
                              world(a * std::cosh(arc.y1), b * std::sinh(arc.y1))));
        ASSERT_NE(cv, nullptr);
        EXPECT_GT(cv->cpts->data[1].w, 1.0);
        EXPECT_LE(worstOver(cv.get(),
                            [&](const VK_POINT& P) {
                                const VK_POINT L = local(P);
                                return L.x * L.x / (a * a) - L.y * L.y / (b * b) - 1.0 + L.z;
                            }),
                  1e-12);
    }
    EXPECT_EQ(bsp_makeHyperbola(C, 0.0, b, U, V, world(1, 0), world(2, 1)), nullptr);
    EXPECT_EQ(bsp_makeParabola(C, U, U, f, world(0, 0), world(1, 1)), nullptr);
}

TEST(AnalyticMakers, LinesPolylinesAndJoins) {
    const CurvePtr line = owned(bsp_makeline({0, 0, 0}, {1, 2, 3}));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->form, VK_FORM_LINE);
    expectNear(at(line.get(), 0.5), {0.5, 1, 1.5}, 1e-15);

    const VK_POINT pts[4] = {{0, 0, 0}, {3, 0, 0}, {3, 4, 0}, {3, 4, 4}};
    const CurvePtr poly = owned(bsp_makePolyline(pts, 4));
    ASSERT_NE(poly, nullptr);
    EXPECT_EQ(poly->degree, 1);
    ASSERT_EQ(poly->knots->last, 5);
    const double K[6] = {0, 0, 1, 2, 3, 3};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(poly->knots->data[k], K[k]);
    }
    for (int i = 0; i < 4; ++i) {
        expectNear(at(poly.get(), i), pts[i], 0.0);
    }
    EXPECT_EQ(poly->cpts->data[0].w, VK_NO_WEIGHT);
    EXPECT_EQ(bsp_makePolyline(pts, 1), nullptr);

    // A plain 2D line, a rational arc, a curve of no range and a spatial
    // cubic: degree 3, rational and spatial, each piece's shape kept.
    Pool pool;
    VK_CURVE* a = makeCurve(1, {cpt2d(0, 0), cpt2d(1, 0)}, {0, 0, 1, 1}, pool);
    const double w = std::sqrt(0.5);
    VK_CURVE* b =
        makeCurve(2, {wpt(1, 0, 0, 1), wpt(2, 0, 0, w), wpt(2, 1, 0, 1)}, {5, 5, 5, 7, 7, 7}, pool);
    VK_CURVE* c = makeCurve(1, {cpt(9, 9, 9), cpt(9, 9, 9)}, {3, 3, 3, 3}, pool);
    VK_CURVE* d = makeCurve(3, {cpt(2, 1, 0), cpt(2, 2, 1), cpt(3, 2, 0), cpt(4, 3, 0)},
                            {0, 0, 0, 0, 1, 1, 1, 1}, pool);
    VK_CURVE* curves[4] = {a, b, c, d};
    const CurvePtr joined = owned(bsp_makeCvcomposite(curves, 4));
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(a->degree, 1); // the caller's curves are not changed
    EXPECT_EQ(b->knots->data[0], 5.0);
    EXPECT_EQ(joined->degree, 3);
    EXPECT_TRUE(joined->cpts->data[0].w != VK_NO_WEIGHT);
    EXPECT_TRUE(joined->cpts->data[0].z != VK_NO_Z);
    double t0, t1;
    VK_Util_GetCvParamRange(joined.get(), &t0, &t1);
    EXPECT_EQ(t0, 0.0);
    EXPECT_EQ(t1, 4.0);
    for (double t : {0.0, 0.3, 1.0}) {
        expectNear(at(joined.get(), t), at(a, t), 1e-15);
    }
    for (double t : {1.25, 2.0, 2.7}) {
        expectNear(at(joined.get(), t), at(b, 5 + (t - 1)), 1e-14);
    }
    for (double t : {3.0, 3.5, 4.0}) {
        expectNear(at(joined.get(), t), at(d, t - 3), 1e-14);
    }
    // A gap between two pieces closes at the midpoint of their ends.
    VK_CURVE* e = makeCurve(1, {cpt(0, 0, 0), cpt(1, 0, 0)}, {0, 0, 1, 1}, pool);
    VK_CURVE* f = makeCurve(1, {cpt(1, 2e-3, 0), cpt(2, 0, 0)}, {0, 0, 1, 1}, pool);
    VK_CURVE* gap[2] = {e, f};
    const CurvePtr closed = owned(bsp_makeCvcomposite(gap, 2));
    ASSERT_NE(closed, nullptr);
    EXPECT_EQ(closed->cpts->last, 2);
    expectNear(at(closed.get(), 1.0), {1, 1e-3, 0}, 1e-15);
    EXPECT_EQ(closed->cpts->data[1].w, VK_NO_WEIGHT);
    VK_CURVE* none[1] = {c};
    EXPECT_EQ(bsp_makeCvcomposite(none, 1), nullptr);
    VK_CURVE* unclamped = makeCurve(1, {cpt(0, 0, 0), cpt(1, 0, 0)}, {0, 0.5, 1, 1}, pool);
    VK_CURVE* bad[2] = {a, unclamped};
    EXPECT_EQ(bsp_makeCvcomposite(bad, 2), nullptr);
}

} // namespace
