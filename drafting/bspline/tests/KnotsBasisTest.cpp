// Span searches, multiplicity tables, order raise, the Cox-de Boor forms,
// projection onto a curve and point checks.
#include <gtest/gtest.h>

#include "Fixtures.h"

using namespace pncurves;
using namespace pncurves_test;

namespace {

// Checks knot and basis routines against hand-worked values on two fixed clamped cubic knot
// vectors, then against curves and surfaces drawn from seeded generators. The span and
// multiplicity found by a search feed the de Boor triangles, so both must agree on what a span
// index means. Order raise and the triangles are judged by comparing points with the original
// curve, projection by starting from a point whose foot is known. The tests share the two constant
// knot vectors and no changing state.
const double kCubic[9] = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};        // n = 5, k = 4
const double kUniform[11] = {0, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4}; // n = 7, k = 4

} // namespace

TEST(Knots, SpanSearches) {
    EXPECT_EQ(bsp_scanknot1(5, 4, 0.0, kCubic), 3);
    EXPECT_EQ(bsp_scanknot1(5, 4, 0.5, kCubic), 4);
    // The end of the range belongs to the last non-empty span, [0.5, 1], although the knot 1.0
    // itself first appears at index 5.
    EXPECT_EQ(bsp_scanknot1(5, 4, 1.0, kCubic), 4);
    EXPECT_EQ(bsp_scanknot1(5, 4, -1.0, kCubic), 3);
    // NaN compares false with every knot, so no ordering test can place it; the expected answer is
    // the last span, a usable index.
    EXPECT_EQ(bsp_scanknot1(5, 4, std::nan(""), kCubic), 4);
    struct Row {
        double t;
        int span2, mult2, span3, mult3;
    };
    // In each row span3 equals span2 - mult2, the index of the last control point that acts at t.
    // At t = 1.0 that is 7 - 3 = 4, the curve's last control point. End knots occur four times but
    // count as k - 1 = 3, and values outside the range get the nearest span with multiplicity 0.
    const Row rows[] = {{0.0, 3, 3, 0, 3}, {0.2, 3, 0, 3, 0}, {0.5, 4, 1, 3, 1},
                        {1.0, 7, 3, 4, 3}, {1.5, 4, 0, 4, 0}, {-1.0, 3, 0, 3, 0}};
    for (const Row& r : rows) {
        int span = -1, mult = -1;
        bsp_scanknot2(5, 4, kCubic, r.t, &span, &mult);
        EXPECT_EQ(span, r.span2) << r.t;
        EXPECT_EQ(mult, r.mult2) << r.t;
        bsp_scanknot3(5, 4, kCubic, r.t, &span, &mult);
        EXPECT_EQ(span, r.span3) << r.t;
        EXPECT_EQ(mult, r.mult3) << r.t;
    }
    // The snapping search: the mean interval is 0.5, its tolerance 0.0025.
    struct Tol {
        double t;
        int span, mult, code;
    };
    // 0.499 is 0.001 from the knot 0.5, so it snaps and reports multiplicity 1; -0.01 is beyond
    // the tolerance and stays unsnapped in the first span. The code is 2 at the start knot, 3 at
    // the end knot, 0 past the end and 1 for the other rows, the one before the start included.
    const Tol tols[] = {{-0.01, 3, 0, 1}, {0.0, 3, 3, 2},   {0.3, 3, 0, 1}, {0.499, 4, 1, 1},
                        {0.5, 4, 1, 1},   {0.999, 4, 3, 3}, {1.0, 4, 3, 3}, {1.01, 4, 0, 0}};
    for (const Tol& r : tols) {
        int span = -1, mult = -1;
        EXPECT_EQ(bsp_scanknot_tol(5, 4, kCubic, r.t, &span, &mult), r.code) << r.t;
        EXPECT_EQ(span, r.span) << r.t;
        EXPECT_EQ(mult, r.mult) << r.t;
    }
}

TEST(Knots, MultiplicityTable) {
    int mult[9], count = -1;
    bsp_knotmul(5, 4, kCubic, &count, mult);
    EXPECT_EQ(count, 2);
    // A multiplicity stands at the first counted index of its run and the rest of the run is 0.
    // The outermost knot at either end is not counted, so the four zeros give 3 at index 1. The
    // count is that of the non-empty spans, here [0, 0.5] and [0.5, 1].
    const int expected[9] = {0, 3, 0, 0, 1, 3, 0, 0, 0};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(mult[i], expected[i]) << i;
    int m2[11];
    bsp_knotmul(7, 4, kUniform, &count, m2);
    EXPECT_EQ(count, 4);
}

TEST(Knots, OrderRaiseKeepsTheCurve) {
    Curve bez(bsp_cvnew(3, 3));
    const double U[6] = {0, 0, 0, 1, 1, 1};
    std::copy(U, U + 6, bez->knot);
    bez->control[0] = getcon(0, 0, 0, 1);
    bez->control[1] = getcon(1, 2, 0, 0.5);
    bez->control[2] = getcon(2, 0, 1, 1);
    CURVE* raw = nullptr;
    bsp_ordraise(bez.get(), &raw);
    Curve up(raw);
    ASSERT_TRUE(up);
    EXPECT_EQ(up->n, 4);
    EXPECT_EQ(up->k, 4);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(up->knot[i], i < 4 ? 0 : 1);
    EXPECT_LT(curveGap(bez.get(), up.get()), 1e-14);
    // Every table case, raised once or twice.
    std::mt19937_64 rng(11);
    // One generator runs through all the cases, so adding or removing a case changes the curves
    // drawn after it.
    for (const CurveCase& cc : curveCases()) {
        if (cc.knots == Knots::Unclamped)
            continue;
        Curve c = randomCurve(rng, cc.degree, cc.rational, cc.knots);
        CURVE* r1 = nullptr;
        bsp_ordraise(c.get(), &r1);
        Curve once(r1);
        ASSERT_TRUE(once) << caseName(cc);
        EXPECT_EQ(once->k, c->k + 1);
        EXPECT_LT(curveGap(c.get(), once.get()), 1e-12 * extent(c.get())) << caseName(cc);
    }
    Curve bad(bsp_cvnew(3, 3));
    // The non-null start value shows that a refusal writes nullptr itself; the pointer is only
    // compared, not followed.
    raw = reinterpret_cast<CURVE*>(1);
    bsp_ordraise(bad.get(), &raw); // zero knots: an empty range
    EXPECT_EQ(raw, nullptr);
}

TEST(Basis, CoxDeBoorForms) {
    // The four cubics that are non-zero on [1, 2], at its middle. The last is 0.5^3 / (1 * 2 * 3)
    // = 1/48; the first is 0.5^3 / (2 * 2 * 1) = 1/32 because the clamped start stretches its
    // support. The four sum to 1.
    const double cubic[4] = {1.0 / 32, 15.0 / 32, 23.0 / 48, 1.0 / 48};
    double N[4];
    bsp_coxdeboor1a(4, kUniform, 1.5, 4, 0, N);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(N[i], cubic[i], 1e-15);
    // 2.0 is the simple knot at index 5, passed with multiplicity 1. One cubic vanishes there,
    // which leaves three values to check.
    bsp_coxdeboor1a(4, kUniform, 2.0, 5, 1, N);
    EXPECT_NEAR(N[0], 1.0 / 6, 1e-15);
    EXPECT_NEAR(N[1], 2.0 / 3, 1e-15);
    EXPECT_NEAR(N[2], 1.0 / 6, 1e-15);
    double table[20][20];
    // The pointer is moved to span - degree = 4 - 3 = 1, the first knot of the window. Column d of
    // the table holds the functions of degree d, aligned to the bottom: degree 1 fills rows 2 and
    // 3, degree 3 rows 0 to 3.
    bsp_coxdeboor1b(4, 1.5, kUniform + 4 - 3, table);
    EXPECT_EQ(table[3][0], 1.0);
    EXPECT_NEAR(table[2][1], 0.5, 1e-15);
    EXPECT_NEAR(table[3][1], 0.5, 1e-15);
    EXPECT_NEAR(table[1][2], 0.125, 1e-15);
    EXPECT_NEAR(table[2][2], 0.75, 1e-15);
    EXPECT_NEAR(table[3][2], 0.125, 1e-15);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(table[i][3], cubic[i], 1e-15);
}

TEST(Basis, DeBoorTriangleSplitsAtThePoint) {
    std::mt19937_64 rng(5);
    for (int degree : {1, 2, 3, 5}) {
        Curve c = randomCurve(rng, degree, true, Knots::Clamped);
        const int k = c->k;
        const double t = 0.37 * c->knot[k - 1] + 0.63 * c->knot[c->n];
        int span, mult;
        bsp_scanknot2(c->n, k, c->knot, t, &span, &mult);
        SsCONTROL left[20], right[20];
        // Each knot already at t saves one level, so k - 1 - mult levels remain. The left polygon
        // ends at the curve point and the right one begins there, hence the two indices checked
        // below.
        bsp_coxdeboor2a(c.get(), t, span - mult, k - 1 - mult, left, right);
        const SsPOINT at = curvePoint(c.get(), t);
        EXPECT_LT(distance(makevec(left[k - 1 - mult]), at), 1e-12 * extent(c.get()));
        EXPECT_LT(distance(makevec(right[0]), at), 1e-12 * extent(c.get()));
        SsCONTROL levels[20];
        bsp_coxdeboor2b(c.get(), t, span - mult, k - 1 - mult, levels);
        if (k > 1) {
            EXPECT_LT(distance(makevec(levels[k - 2 - mult]), at), 1e-12 * extent(c.get()));
        }
    }
}

TEST(Basis, ProjectionOntoACurve) {
    std::mt19937_64 rng(9);
    Curve c = randomCurve(rng, 3, true, Knots::Clamped);
    const double t0 = 0.5 * (c->knot[3] + c->knot[c->n]);
    SsPOINT D[2];
    bsp_cvdif(c.get(), t0, 1, D);
    // A point off the curve along a normal projects back to t0.
    SsPOINT off = cross(D[1], {0.3, -0.2, 1.0});
    // The cross product is perpendicular to the tangent D[1]; scaling it to length 0.01 makes the
    // expected distance known in advance.
    off = addvec(D[0], mulvec(0.01 / magvec(off), off));
    double t = 0, dist = 0;
    SsPOINT foot;
    ASSERT_EQ(bsp_cvpt_mindist(c.get(), off, 1e-9, &t, &foot, &dist), 1);
    EXPECT_NEAR(dist, 0.01, 1e-9);
    EXPECT_NEAR(t, t0, 1e-6);
    EXPECT_EQ(bsp_cvcheckpt(c.get(), &D[0], &t, 1e-6), 1);
    // A point on a polyline's corner converges at once with distance 0.
    Curve poly(bsp_cvnew(3, 2));
    const double U[5] = {0, 0, 1, 2, 2};
    std::copy(U, U + 5, poly->knot);
    poly->control[0] = getcon(0, 0, 0, 1);
    poly->control[1] = getcon(1, 1, 0, 1);
    poly->control[2] = getcon(2, 0, 0, 1);
    ASSERT_EQ(bsp_cvpt_mindist(poly.get(), {1, 1, 0}, 1e-6, &t, &foot, &dist), 1);
    EXPECT_EQ(t, 1.0);
    EXPECT_EQ(dist, 0.0);
    // Beyond an end: the foot lies on the extension.
    Curve line(bsp_makeline({0, 0, 0}, {1, 0, 0}));
    EXPECT_EQ(bsp_cvpt_mindist(line.get(), {3, 1, 0}, 1e-6, &t, &foot, &dist), 2);
    EXPECT_NEAR(t, 3.0, 1e-9);
    // This point has distance 0 from the extended line, at t = 3, yet it must be refused because
    // the curve stops at t = 1.
    const SsPOINT beyond{3, 0, 0};
    EXPECT_EQ(bsp_cvcheckpt(line.get(), &beyond, &t, 1e-3), 0);
    const SsPOINT on{0.25, 0, 0};
    EXPECT_EQ(bsp_cvcheckpt(line.get(), &on, &t, 1e-6), 1);
    EXPECT_NEAR(t, 0.25, 1e-12);
}

TEST(Basis, PointOnSurface) {
    std::mt19937_64 rng(21);
    Surface s = randomSurface(rng, 3, 2, true, Knots::Clamped, Knots::Clamped);
    const double u = 0.3 * s->uknot[3] + 0.7 * s->uknot[s->nu];
    const double v = 0.6 * s->vknot[2] + 0.4 * s->vknot[s->nv];
    const SsPOINT p = surfacePoint(s.get(), u, v);
    double fu = 0, fv = 0;
    EXPECT_EQ(bsp_sfcheckpt(s.get(), &p, &fu, &fv, 1e-6), 1);
    // The points are compared, not the parameters, because the check promises a position on the
    // surface within the tolerance.
    EXPECT_LT(distance(surfacePoint(s.get(), fu, fv), p), 1e-6);
    SsPOINT D[20][20];
    bsp_sfdif(s.get(), u, v, 1, 1, D);
    const SsPOINT n = unitvec(cross(D[1][0], D[0][1]));
    // Half a unit along the unit normal is far more than the tolerance of 1e-3, so the point must
    // be rejected.
    const SsPOINT above = addvec(p, mulvec(0.5, n));
    EXPECT_EQ(bsp_sfcheckpt(s.get(), &above, &fu, &fv, 1e-3), 0);
}
