// Curves from exchange-file curve data: polylines, lines, parametric cubic
// splines, implicit conic arcs and joins.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "RandomNurbs.h"
#include "TestSupport.h"
#include "curvanta/conics.h"
#include "curvanta/iges_builders.h"

using namespace curvanta_test;

namespace {

// Frees a heap record the builders made.
struct Owned {
    VK_CURVE* cv = nullptr;
    ~Owned() {
        if (cv) {
            VK_Util_FreeCvArrays(cv, nullptr);
            std::free(cv);
        }
    }
};

std::vector<double> knotsOf(const VK_CURVE* cv) {
    return {cv->knots->data, cv->knots->data + cv->knots->last + 1};
}

void expectKnots(const VK_CURVE* cv, const std::vector<double>& want) {
    const std::vector<double> got = knotsOf(cv);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i], want[i], 1e-15) << i;
    }
}

// The IGES 112 coefficient layout coef[segment][axis][power].
struct Spline {
    std::vector<double> T;
    std::vector<std::vector<std::vector<double>>> c;
    std::vector<std::vector<const double*>> axes;
    std::vector<const double* const*> segs;

    explicit Spline(std::vector<double> breaks) : T(std::move(breaks)) {
        c.assign(T.size() - 1, std::vector<std::vector<double>>(3, std::vector<double>(4, 0.0)));
    }
    const double* const* const* coef() {
        axes.clear();
        segs.clear();
        for (auto& seg : c) {
            axes.push_back({seg[0].data(), seg[1].data(), seg[2].data()});
        }
        for (auto& a : axes) {
            segs.push_back(a.data());
        }
        return segs.data();
    }
    VK_POINT at(double t) const {
        size_t s = 0;
        while (s + 2 < T.size() && t >= T[s + 1]) {
            ++s;
        }
        const double u = t - T[s];
        VK_POINT P{};
        double* out[3] = {&P.x, &P.y, &P.z};
        for (int a = 0; a < 3; ++a) {
            *out[a] = ((c[s][a][3] * u + c[s][a][2]) * u + c[s][a][1]) * u + c[s][a][0];
        }
        return P;
    }
};

} // namespace

TEST(IgesCurveBuilders, PolylinesAndLines) {
    const VK_POINT pts[3] = {{0, 0, 0}, {3, 0, 0}, {3, 4, 0}};
    Owned chord, uniform;
    ASSERT_EQ(MakeLinearCv(2, pts, 0, &chord.cv), 0);
    expectKnots(chord.cv, {0, 0, 3.0 / 7, 1, 1});
    EXPECT_EQ(chord.cv->cpts->data[1].z, VK_NO_Z);
    EXPECT_EQ(chord.cv->cpts->data[1].w, VK_NO_WEIGHT);
    expectNear(pointAt(chord.cv, 3.0 / 7), {3, 0, 0}, 1e-15);
    ASSERT_EQ(MakeLinearCv(2, pts, 6, &uniform.cv), 0);
    expectKnots(uniform.cv, {0, 0, 1, 2, 2});

    // Coincident points have no chord lengths: 1, the record still the
    // caller's. The uniform kind does not need them.
    const VK_POINT same[3] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
    Owned none, flat;
    EXPECT_EQ(MakeLinearCv(2, same, 0, &none.cv), 1);
    EXPECT_NE(none.cv, nullptr);
    EXPECT_EQ(MakeLinearCv(2, same, 6, &flat.cv), 0);
    Owned one;
    EXPECT_EQ(MakeLinearCv(0, pts, 0, &one.cv), 1);
    const VK_POINT bad[2] = {{0, 0, 0}, {NAN, 0, 0}};
    Owned nan;
    EXPECT_EQ(MakeLinearCv(1, bad, 0, &nan.cv), 1);

    Owned line;
    ASSERT_EQ(MakeLineWParam(1, 2, 3, 4, 5, 6, &line.cv), 0);
    expectNear(pointAt(line.cv, 0.0), {1, 2, 3});
    expectNear(pointAt(line.cv, 1.0), {4, 5, 6});
    expectNear(pointAt(line.cv, 0.5), {2.5, 3.5, 4.5});
}

TEST(IgesCurveBuilders, ParametricSplines) {
    {
        // x = t, y = t^2 over [0, 2]: a planar quadratic.
        Spline s({0, 2});
        s.c[0][0][1] = 1;
        s.c[0][1][2] = 1;
        Owned cv;
        ASSERT_EQ(MakeBsCvWPaSpln(1, s.T.data(), s.coef(), &cv.cv), 0);
        EXPECT_EQ(cv.cv->degree, 2);
        expectKnots(cv.cv, {0, 0, 0, 2, 2, 2});
        expectNear(toPt(cv.cv->cpts->data[0]), {0, 0, 0});
        expectNear(toPt(cv.cv->cpts->data[1]), {1, 0, 0});
        expectNear(toPt(cv.cv->cpts->data[2]), {2, 4, 0});
        EXPECT_EQ(cv.cv->cpts->data[1].z, VK_NO_Z);
    }
    {
        // Three cubic segments of a C2 space curve on uneven breakpoints.
        Spline s({-1, 0.5, 1.25, 4});
        const double base[3][4] = {{1, 2, -1, 0.5}, {0, -1, 0.25, 0.125}, {2, 0, 1, -0.25}};
        // Every segment holds the one cubic, expanded about its own start.
        for (size_t k = 0; k < 3; ++k) {
            const double d = s.T[k] - s.T[0];
            for (int a = 0; a < 3; ++a) {
                const double* c = base[a];
                s.c[k][a][0] = ((c[3] * d + c[2]) * d + c[1]) * d + c[0];
                s.c[k][a][1] = (3 * c[3] * d + 2 * c[2]) * d + c[1];
                s.c[k][a][2] = 3 * c[3] * d + c[2];
                s.c[k][a][3] = c[3];
            }
        }
        Owned cv;
        ASSERT_EQ(MakeBsCvWPaSpln(3, s.T.data(), s.coef(), &cv.cv), 0);
        EXPECT_EQ(cv.cv->degree, 3);
        EXPECT_EQ(cv.cv->cpts->last, 9);
        expectKnots(cv.cv, {-1, -1, -1, -1, 0.5, 0.5, 0.5, 1.25, 1.25, 1.25, 4, 4, 4, 4});
        for (int k = 0; k <= 100; ++k) {
            const double t = -1 + 5.0 * k / 100;
            expectNear(pointAt(cv.cv, t), s.at(t), 1e-11);
        }
    }
    {
        Spline s({0, 1, 1});
        s.c[0][0][1] = s.c[1][0][1] = 1;
        Owned cv;
        EXPECT_EQ(MakeBsCvWPaSpln(2, s.T.data(), s.coef(), &cv.cv), 1);
        s.T = {0, 1, NAN};
        Owned nan;
        EXPECT_EQ(MakeBsCvWPaSpln(2, s.T.data(), s.coef(), &nan.cv), 1);
    }
}

TEST(IgesCurveBuilders, ConicArcsLieOnTheirConic) {
    struct Case {
        const char* what;
        double A, B, C, D, E, F, X1, Y1, X2, Y2;
        int lastPoint; // -1: refused, 0: not checked
    };
    const double r3 = std::sqrt(3.0);
    const Case cases[] = {
        {"quarter circle", 1, 0, 1, 0, 0, -4, 2, 0, 0, 2, 2},
        {"whole ellipse", 1, 0, 4, 0, 0, -4, 2, 0, 2, 0, 8},
        {"ellipse arc through its far side", 1, 0, 4, 0, 0, -4, 0, 1, r3, 0.5, 8},
        // The middle weight of a parabola is 1 up to rounding, one segment or
        // two.
        {"parabola y = x^2", 1, 0, 0, 0, -1, 0, -1, 1, 1, 1, 0},
        {"parabola x = y^2 / 2", 0, 0, 1, -2, 0, 0, 2, 2, 0.5, -1, 2},
        {"hyperbola x^2 - y^2 = 1", 1, 0, -1, 0, 0, -1, std::sqrt(2.0), -1, std::sqrt(5.0), 2, 2},
        {"hyperbola y^2 - x^2 = 4", -1, 0, 1, 0, 0, -4, -1, std::sqrt(5.0), 2, std::sqrt(8.0), 2},
        {"circle with F > 0", 1, 0, 1, 0, 0, 4, 2, 0, 0, 2, -1},
        {"rotated conic", 1, 1, 1, 0, 0, -4, 2, 0, 0, 2, -1},
        {"off-centre ellipse", 1, 0, 1, 1, 0, -4, 2, 0, 0, 2, -1},
        {"no quadratic term", 0, 0, 0, 1, 1, -4, 2, 2, 4, 0, -1},
    };
    for (const Case& c : cases) {
        Owned cv;
        const short status =
            ConicArc(c.A, c.B, c.C, c.D, c.E, c.F, 0.5, c.X1, c.Y1, c.X2, c.Y2, 2, &cv.cv);
        if (c.lastPoint < 0) {
            EXPECT_EQ(status, 1) << c.what;
            continue;
        }
        ASSERT_EQ(status, 0) << c.what;
        if (c.lastPoint > 0) {
            EXPECT_EQ(cv.cv->cpts->last, c.lastPoint) << c.what;
        }
        double worst = 0.0;
        const double scale = std::max(
            {std::fabs(c.A), std::fabs(c.C), std::fabs(c.D), std::fabs(c.E), std::fabs(c.F)});
        for (int k = 0; k <= 200; ++k) {
            const VK_POINT P = pointAt(cv.cv, k / 200.0);
            worst = std::max(
                {worst,
                 std::fabs(c.A * P.x * P.x + c.C * P.y * P.y + c.D * P.x + c.E * P.y + c.F) / scale,
                 std::fabs(P.z - 0.5)});
        }
        EXPECT_LT(worst, 1e-12) << c.what;
        expectNear(pointAt(cv.cv, 0.0), {c.X1, c.Y1, 0.5}, 1e-12);
        expectNear(pointAt(cv.cv, 1.0), {c.X2, c.Y2, 0.5}, 1e-12);
    }
    // The parabola's arc passes its vertex; the quarter circle is the short
    // way round from (2, 0) to (0, 2).
    Owned parabola, quarter;
    ASSERT_EQ(ConicArc(1, 0, 0, 0, -1, 0, 0.5, -1, 1, 1, 1, 2, &parabola.cv), 0);
    EXPECT_LT(distanceToCurve(parabola.cv, {0, 0, 0.5}), 1e-12);
    ASSERT_EQ(ConicArc(1, 0, 1, 0, 0, -4, 0, 2, 0, 0, 2, 2, &quarter.cv), 0);
    const double s = std::sqrt(2.0);
    EXPECT_LT(distanceToCurve(quarter.cv, {s, s, 0}), 1e-12);
}

TEST(IgesCurveBuilders, JoinsKeepEveryCurveAndLeaveTheCallersAlone) {
    Pool pool;
    // A line, a zero-length curve, a cubic and a rational arc, end to end.
    VK_CURVE* line = makeCurve(1, {cpt2d(0, 0), cpt2d(1, 0)}, {0, 0, 2, 2}, pool);
    VK_CURVE* dot = makeCurve(1, {cpt2d(1, 0), cpt2d(1, 0)}, {5, 5, 5, 5}, pool);
    VK_CURVE* cubic = makeCurve(3, {cpt2d(1, 0), cpt2d(2, 1), cpt2d(3, -1), cpt2d(4, 0)},
                                {10, 10, 10, 10, 11, 11, 11, 11}, pool);
    const double w = std::sqrt(0.5);
    VK_CURVE* arc = makeCurve(2, {{4, 0, VK_NO_Z, 1}, {4 * w, w, VK_NO_Z, w}, {5, 1, VK_NO_Z, 1}},
                              {0, 0, 0, 1, 1, 1}, pool);
    VK_CURVE* before[4] = {copyOf(line, pool), copyOf(dot, pool), copyOf(cubic, pool),
                           copyOf(arc, pool)};
    VK_CURVE* parts[4] = {line, dot, cubic, arc};
    Owned joined;
    joined.cv = bsp_makeCvcomposite(parts, 4);
    ASSERT_NE(joined.cv, nullptr);
    EXPECT_EQ(joined.cv->degree, 3);
    EXPECT_NE(joined.cv->cpts->data[0].w, VK_NO_WEIGHT); // rational: one part is
    EXPECT_EQ(joined.cv->cpts->data[0].z, VK_NO_Z);      // planar: all parts are
    // Knot ranges laid end to end: [0, 2], [2, 3], [3, 4], C0 joints.
    const double* U = joined.cv->knots->data;
    const int m = joined.cv->knots->last;
    EXPECT_EQ(U[0], 0.0);
    EXPECT_EQ(U[m], 4.0);
    EXPECT_EQ(m, joined.cv->cpts->last + 4);
    // Each part traced over its range.
    EXPECT_LT(curveGap(joined.cv, line, 0.0, 2.0, 50), 1e-12);
    for (int k = 0; k <= 50; ++k) {
        const double t = k / 50.0;
        expectNear(pointAt(joined.cv, 2 + t), pointAt(cubic, 10 + t), 1e-12);
        expectNear(pointAt(joined.cv, 3 + t), pointAt(arc, t), 1e-12);
    }
    // The caller's curves are as they were.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(knotsOf(parts[i]), knotsOf(before[i])) << i;
        EXPECT_EQ(parts[i]->degree, before[i]->degree) << i;
        EXPECT_EQ(parts[i]->cpts->data[0].z, before[i]->cpts->data[0].z) << i;
    }
    // Two plain planar curves with a gap give a plain planar curve whose
    // joint lies at the middle of the gap.
    VK_CURVE* shifted = copyOf(cubic, pool);
    for (int i = 0; i <= 3; ++i) {
        shifted->cpts->data[i].y += 0.002;
    }
    VK_CURVE* two[2] = {line, shifted};
    Owned plain;
    plain.cv = bsp_makeCvcomposite(two, 2);
    ASSERT_NE(plain.cv, nullptr);
    EXPECT_EQ(plain.cv->cpts->data[0].w, VK_NO_WEIGHT);
    EXPECT_EQ(plain.cv->cpts->data[2].z, VK_NO_Z);
    EXPECT_EQ(plain.cv->degree, 3);
    expectNear(pointAt(plain.cv, 2.0), {1, 0.001, 0}, 1e-15);

    // Nothing to join, or a curve that is not clamped: null.
    VK_CURVE* dots[1] = {dot};
    EXPECT_EQ(bsp_makeCvcomposite(dots, 1), nullptr);
    EXPECT_EQ(bsp_makeCvcomposite(dots, 0), nullptr);
    VK_CURVE* loose = makeCurve(1, {cpt2d(0, 0), cpt2d(1, 0), cpt2d(2, 0)}, {0, 1, 2, 3, 4}, pool);
    VK_CURVE* withLoose[2] = {line, loose};
    EXPECT_EQ(bsp_makeCvcomposite(withLoose, 2), nullptr);
}
