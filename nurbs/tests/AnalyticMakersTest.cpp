// The exported makers of lines, joined curves and conic arcs: each curve
// lies on the figure it stands for.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "curvanta/analytic_makers.h"
#include "curvanta/conics.h"
#include "curvanta/record_exports.h"
#include "RandomNurbs.h"
#include "TestSupport.h"

using namespace curvanta_test;

namespace {

using CurvePtr = std::unique_ptr<VK_CURVE, short (*)(VK_CURVE*)>;

CurvePtr owned(VK_CURVE* cv) {
    return CurvePtr(cv, bsp_cvdel);
}

// The largest value of f over 400 points of the curve.
double worstOver(const VK_CURVE* cv, const std::function<double(const VK_POINT&)>& f) {
    double t0, t1;
    VK_Util_GetCvParamRange(cv, &t0, &t1);
    double worst = 0.0;
    for (int k = 0; k <= 400; ++k) {
        worst =
            std::max(worst, std::fabs(f(pointAt(cv, k == 400 ? t1 : t0 + (t1 - t0) * k / 400.0))));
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
    expectNear(pointAt(line.get(), 0.5), {0.5, 1, 1.5}, 1e-15);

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
        expectNear(pointAt(poly.get(), i), pts[i], 0.0);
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
        expectNear(pointAt(joined.get(), t), pointAt(a, t), 1e-15);
    }
    for (double t : {1.25, 2.0, 2.7}) {
        expectNear(pointAt(joined.get(), t), pointAt(b, 5 + (t - 1)), 1e-14);
    }
    for (double t : {3.0, 3.5, 4.0}) {
        expectNear(pointAt(joined.get(), t), pointAt(d, t - 3), 1e-14);
    }
    // A gap between two pieces closes at the midpoint of their ends.
    VK_CURVE* e = makeCurve(1, {cpt(0, 0, 0), cpt(1, 0, 0)}, {0, 0, 1, 1}, pool);
    VK_CURVE* f = makeCurve(1, {cpt(1, 2e-3, 0), cpt(2, 0, 0)}, {0, 0, 1, 1}, pool);
    VK_CURVE* gap[2] = {e, f};
    const CurvePtr closed = owned(bsp_makeCvcomposite(gap, 2));
    ASSERT_NE(closed, nullptr);
    EXPECT_EQ(closed->cpts->last, 2);
    expectNear(pointAt(closed.get(), 1.0), {1, 1e-3, 0}, 1e-15);
    EXPECT_EQ(closed->cpts->data[1].w, VK_NO_WEIGHT);
    VK_CURVE* none[1] = {c};
    EXPECT_EQ(bsp_makeCvcomposite(none, 1), nullptr);
    VK_CURVE* unclamped = makeCurve(1, {cpt(0, 0, 0), cpt(1, 0, 0)}, {0, 0.5, 1, 1}, pool);
    VK_CURVE* bad[2] = {a, unclamped};
    EXPECT_EQ(bsp_makeCvcomposite(bad, 2), nullptr);
}

// A circle or ellipse about C in the plane of the unit X and Y: the curve's
// points satisfy (x / a)^2 + (y / b)^2 = 1 and lie in the plane, within 1e-12
// of the size.
double offEllipse(const VK_CURVE* cv, VK_POINT C, VK_POINT X, VK_POINT Y, double a, double b) {
    const VK_POINT Z = unit(cross(X, Y));
    const double size = std::max(a, b);
    return worstOver(cv, [&](const VK_POINT& P) {
        const VK_POINT D = subvec(P, C);
        const double x = dot(D, X) / a;
        const double y = dot(D, Y) / b;
        return std::max(std::fabs(std::sqrt(x * x + y * y) - 1.0) * std::min(a, b),
                        std::fabs(dot(D, Z))) /
               size;
    });
}

TEST(AnalyticMakers, CirclesAndArcsAreExact) {
    const VK_POINT C = {1, -2, 3};
    const VK_POINT N = unit({1, 2, 2});
    const VK_POINT S = addvec(C, mulvec(2.5, unit(cross(N, {0, 0, 1}))));
    const VK_POINT X = unit(subvec(S, C));
    const VK_POINT Y = cross(N, X);
    const CurvePtr circle = owned(bsp_makecircle(C, S, N));
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->form, VK_FORM_CIRCLE);
    EXPECT_EQ(circle->cpts->last, 8);
    expectNear(pointAt(circle.get(), 0.0), S, 1e-15);
    expectNear(circle->formCentre, C, 0.0);
    expectNear(circle->formAxis, N, 0.0);
    expectNear(circle->formRefDir, unit(subvec(C, S)), 1e-15);
    EXPECT_LE(offEllipse(circle.get(), C, X, Y, 2.5, 2.5), 1e-12);
    // Counter-clockwise about N: a quarter on, the point lies along N x X.
    expectNear(pointAt(circle.get(), 0.25), addvec(C, mulvec(2.5, Y)), 1e-14);
    const CurvePtr copy = owned(bsp_cvcopy(circle.get()));
    EXPECT_EQ(copy->form, VK_FORM_CIRCLE);
    expectNear(copy->formRefDir, circle->formRefDir, 0.0);

    // The standard quarter circle weights and knots.
    const CurvePtr unitCircle = owned(bsp_makecircle({0, 0, 0}, {2, 0, 0}, {0, 0, 1}));
    const double K[12] = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};
    for (int k = 0; k < 12; ++k) {
        EXPECT_DOUBLE_EQ(unitCircle->knots->data[k], K[k]);
    }
    for (int i = 0; i <= 8; ++i) {
        EXPECT_NEAR(unitCircle->cpts->data[i].w, i % 2 ? std::sqrt(0.5) : 1.0, 1e-15);
    }
    EXPECT_EQ(unitCircle->cpts->data[8].x, unitCircle->cpts->data[0].x);

    const CurvePtr byAxes = owned(bsp_makecircle(C, mulvec(3, X), mulvec(0.5, Y), 4.0));
    ASSERT_NE(byAxes, nullptr);
    expectNear(byAxes->formRefDir, mulvec(3, X), 0.0);
    expectNear(byAxes->formAxis, N, 1e-15);
    EXPECT_LE(offEllipse(byAxes.get(), C, X, Y, 4, 4), 1e-12);
    EXPECT_EQ(bsp_makecircle(C, C, N), nullptr);
    EXPECT_EQ(bsp_makecircle(C, X, X, 1.0), nullptr);

    // Arcs by their end points: the angle from S is the parameter.
    struct ByPoints {
        VK_POINT E, N;
        double sweep; // degrees
    };
    for (const ByPoints& c :
         {ByPoints{{0, 1, 0}, {0, 0, 1}, 90}, ByPoints{{0, 1, 0}, {0, 0, -1}, 270},
          ByPoints{{-1, 1e-3, 0}, {0, 0, 1}, 180 - 0.0572957},
          ByPoints{{1, -1e-6, 0}, {0, 0, 1}, 360 - 5.72958e-5},
          ByPoints{{3, 0, 0}, {0, 0, 1}, 360}}) {
        const CurvePtr arc = owned(bsp_makearc({0, 0, 0}, {1, 0, 0}, c.E, c.N));
        ASSERT_NE(arc, nullptr);
        EXPECT_EQ(arc->form, VK_FORM_ARC);
        double t0, t1;
        VK_Util_GetCvParamRange(arc.get(), &t0, &t1);
        EXPECT_EQ(t0, 0.0);
        EXPECT_NEAR(t1, c.sweep * M_PI / 180, 1e-6);
        const VK_POINT Yd = cross(c.N, {1, 0, 0});
        EXPECT_LE(offEllipse(arc.get(), {0, 0, 0}, {1, 0, 0}, Yd, 1, 1), 1e-12);
        expectNear(pointAt(arc.get(), t1), mulvec(1.0 / magvec(c.E), c.E), 1e-9);
    }
    const CurvePtr down = owned(bsp_makearc({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}));
    expectNear(pointAt(down.get(), M_PI / 2), {0, -1, 0}, 1e-14);

    // Arcs by angles: one segment up to 90 degrees, two just above.
    struct ByAngles {
        double a0, a1;
        int last;
    };
    for (const ByAngles& c : {ByAngles{0, 90, 2}, ByAngles{0, 90.0001, 4}, ByAngles{300, 60, 4},
                              ByAngles{10, 370, 8}, ByAngles{-45, 200, 6}}) {
        const CurvePtr arc = owned(bsp_makearc(C, X, Y, 2.0, c.a0, c.a1));
        ASSERT_NE(arc, nullptr);
        EXPECT_EQ(arc->cpts->last, c.last);
        EXPECT_EQ(arc->knots->data[arc->knots->last], 1.0);
        EXPECT_LE(offEllipse(arc.get(), C, X, Y, 2, 2), 1e-12);
        const double a = c.a0 * M_PI / 180;
        expectNear(pointAt(arc.get(), 0),
                   addvec(C, addvec(mulvec(2 * std::cos(a), X), mulvec(2 * std::sin(a), Y))),
                   1e-14);
    }
}

TEST(AnalyticMakers, ArcKindsAreExact) {
    const VK_POINT O = {0.5, 0.25, -1};
    const VK_POINT X = {1, 0, 0}, Y = {0, 0.6, 0.8};
    Pool pool;
    struct Case {
        short kind;
        double a0, a1;
        int last;
    };
    for (const Case& c :
         {Case{4, 0, 360, 12}, Case{4, 0, 100, 4}, Case{4, 30, 290, 12}, Case{5, 0, 360, 5},
          Case{5, 20, 110, 5}, Case{5, 300, 60, 5}, Case{2, 300, 60, 4}}) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.a0 << " " << c.a1);
        VK_CURVE* arc = AllocCvStruct(pool);
        ASSERT_EQ(VK_NURB_MakeArcByKind(O, mulvec(2, X), Y, 3.0, c.a0, c.a1, c.kind, arc, pool), 0);
        EXPECT_EQ(arc->cpts->last, c.last);
        EXPECT_EQ(arc->degree, c.kind);
        EXPECT_LE(offEllipse(arc, O, X, Y, 3, 3), 1e-12);
        const double a = c.a0 * M_PI / 180;
        expectNear(pointAt(arc, 0),
                   addvec(O, addvec(mulvec(3 * std::cos(a), X), mulvec(3 * std::sin(a), Y))),
                   1e-12);
        const double b = c.a1 * M_PI / 180;
        expectNear(pointAt(arc, 1),
                   addvec(O, addvec(mulvec(3 * std::cos(b), X), mulvec(3 * std::sin(b), Y))),
                   1e-12);
        double t0, t1;
        VK_Util_GetCvParamRange(arc, &t0, &t1);
        EXPECT_EQ(t0, 0.0);
        EXPECT_EQ(t1, 1.0);
    }
    // The quartic of a full turn: three segments traced evenly.
    VK_CURVE* quartic = AllocCvStruct(pool);
    ASSERT_EQ(VK_NURB_MakeArcByKind({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 0, 360, 4, quartic, pool),
              0);
    const double K4[18] = {0,      0,      0,      0,      0, 1. / 3, 1. / 3, 1. / 3, 1. / 3,
                           2. / 3, 2. / 3, 2. / 3, 2. / 3, 1, 1,      1,      1,      1};
    for (int k = 0; k < 18; ++k) {
        EXPECT_DOUBLE_EQ(quartic->knots->data[k], K4[k]);
    }
    for (int q = 1; q < 12; ++q) {
        const double angle = std::atan2(pointAt(quartic, q / 12.0).y, pointAt(quartic, q / 12.0).x);
        EXPECT_NEAR(std::remainder(angle - q * M_PI / 6, 2 * M_PI), 0.0, 1e-12) << q;
    }
    // The quintic circle: weights 5, 1, 1, 1, 1, 5.
    VK_CURVE* quintic = AllocCvStruct(pool);
    ASSERT_EQ(VK_NURB_MakeArcByKind({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 0, 360, 5, quintic, pool),
              0);
    const double W5[6] = {5, 1, 1, 1, 1, 5};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(quintic->cpts->data[i].w, W5[i]);
    }
    double W[13];
    int last;
    ASSERT_EQ(VK_NURB_UnitArcWeights(0, 120, 2, W, &last), 0);
    EXPECT_EQ(last, 4);
    EXPECT_NEAR(W[1], std::cos(M_PI / 6), 1e-15);
    VK_CURVE* none = AllocCvStruct(pool);
    EXPECT_EQ(VK_NURB_MakeArcByKind(O, X, Y, 1, 0, 90, 3, none, pool), 1);
    EXPECT_EQ(VK_NURB_MakeArcByKind(O, X, {0, 0, 0}, 1, 0, 90, 2, none, pool), 1);
}

TEST(AnalyticMakers, EllipsesAreExact) {
    const VK_POINT C = {-1, 2, 0.5};
    const VK_POINT U = {0, 0, 2}, V = {1, 1, 0};
    const VK_POINT X = unit(U), Y = unit(V);
    struct Case {
        double a, b, a0, a1;
    };
    for (const Case& c : {Case{3, 1, 0, 0}, Case{3, 1, 30, 300}, Case{0.5, 2, 200, 45},
                          Case{2, 1, 360, 450}, Case{2, 1, -30, 30}}) {
        const CurvePtr e = owned(bsp_makeEllipse(C, c.a, c.b, c.a0, c.a1, U, V));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->form, VK_FORM_ELLIPSE);
        EXPECT_LE(offEllipse(e.get(), C, X, Y, c.a, c.b), 1e-12);
        const double t = c.a0 * M_PI / 180;
        expectNear(pointAt(e.get(), 0),
                   addvec(C, addvec(mulvec(c.a * std::cos(t), X), mulvec(c.b * std::sin(t), Y))),
                   1e-14);
    }
    // From points: S = C + a U and E = C - a U give the half through C + b V.
    const double a = 3, b = 1;
    const CurvePtr half =
        owned(bsp_makeEllipse2(C, a, b, addvec(C, mulvec(a, X)), subvec(C, mulvec(a, X)), U, V));
    ASSERT_NE(half, nullptr);
    EXPECT_LE(offEllipse(half.get(), C, X, Y, a, b), 1e-12);
    expectNear(pointAt(half.get(), 0.5), addvec(C, mulvec(b, Y)), 1e-14);
    // A point below the axis: the way round through C - b V.
    const double t = 250 * M_PI / 180;
    const VK_POINT E = addvec(C, addvec(mulvec(a * std::cos(t), X), mulvec(b * std::sin(t), Y)));
    const CurvePtr big = owned(bsp_makeEllipse2(C, a, b, addvec(C, mulvec(b, Y)), E, U, V));
    ASSERT_NE(big, nullptr);
    expectNear(pointAt(big.get(), 1.0), E, 1e-12);
    expectNear(pointAt(big.get(), 0.0), addvec(C, mulvec(b, Y)), 1e-12);
    EXPECT_EQ(bsp_makeEllipse(C, 0, 1, 0, 90, U, V), nullptr);
    EXPECT_EQ(bsp_makeEllipse(C, 1, 1, 0, 400, U, V), nullptr);
    EXPECT_EQ(bsp_makeEllipse(C, 1, 1, 0, 90, U, {0, 0, 0}), nullptr);
}

TEST(AnalyticMakers, ValuesThatAreNotNumbersMakeNothing) {
    const double nan = std::nan("");
    const VK_POINT bad = {nan, 0, 0};
    const VK_POINT O = {0, 0, 0}, X = {1, 0, 0}, Y = {0, 1, 0}, Z = {0, 0, 1};
    EXPECT_EQ(bsp_makeline(O, bad), nullptr);
    const VK_POINT pts[3] = {O, bad, X};
    EXPECT_EQ(bsp_makePolyline(pts, 3), nullptr);
    EXPECT_EQ(bsp_makecircle(bad, X, Z), nullptr);
    EXPECT_EQ(bsp_makecircle(O, X, bad, 1.0), nullptr);
    EXPECT_EQ(bsp_makecircle(O, X, Y, nan), nullptr);
    EXPECT_EQ(bsp_makearc(O, X, Y, bad), nullptr);
    EXPECT_EQ(bsp_makearc(O, X, Y, 1.0, 0.0, nan), nullptr);
    EXPECT_EQ(bsp_makeEllipse(bad, 2, 1, 0, 90, X, Y), nullptr);
    EXPECT_EQ(bsp_makeEllipse2(O, 2, 1, bad, X, X, Y), nullptr);
    EXPECT_EQ(bsp_makeParabola(O, X, Y, 1, bad, X), nullptr);
    EXPECT_EQ(bsp_makeHyperbola(O, 1, nan, X, Y, X, X), nullptr);
    const VK_AXIS2PLACE place = {bad, Z, X};
    EXPECT_EQ(bsp_sfgen_cylinder(&place, 1, 1, 90), nullptr);
    EXPECT_EQ(bsp_sfgen_sphere(&place, 1), nullptr);
    EXPECT_EQ(bsp_sfgen_torus(&place, 2, 1), nullptr);
    const VK_AXIS2PLACE turned = {O, bad, X};
    EXPECT_EQ(bsp_sfgen_cylinder(&turned, 1, 1, 90), nullptr);
}

} // namespace
