// The fairness indicators, the straightness test, refusals of the smoothing
// routines, and the surface splits, closedness tests and nearest points.
#include <gtest/gtest.h>

#include "Fixtures.h"

using namespace pncurves;
using namespace pncurves_test;

namespace {

// A cubic of one polynomial piece written over simple knots: no jump
// anywhere.
Curve onePieceCubic() {
    Curve c = makeCurve({0, 0, 0, 0, 1, 1, 1, 1}, {getcon(0, 0, 0, 1), getcon(1, 3, 0, 1),
                                                   getcon(3, 3, 1, 1), getcon(4, 0, 0, 1)});
    // Knot insertion leaves the shape as it is, so the pieces still join as one polynomial. Each
    // pass adds one point: 4 become 7, with 11 knots, and 0.25, 0.5 and 0.75 land at knot indices
    // 4, 5 and 6, which the tests below pass to the smoothing routines.
    for (double t : {0.25, 0.5, 0.75})
        EXPECT_GE(bsp_boehm(c.get(), t, 1), 0);
    return c;
}

// Run lengths of equal knots, the table the fairness routines walk by; onePieceCubic gives 4, 1,
// 1, 1, 4. There can be no more runs than knots, so n + k entries are enough, and those past the
// last run stay 0.
std::vector<int> runs(const CURVE* c) {
    std::vector<int> mult(static_cast<size_t>(c->n + c->k));
    int count = 0;
    bsp_knotmul(c->n, c->k, c->knot, &count, mult.data());
    return mult;
}

} // namespace

TEST(Fairness, IndicatorsOfSmoothAndJumpingCurves) {
    Curve smooth = onePieceCubic();
    std::vector<int> mult = runs(smooth.get());
    int worst = -7;
    double largest = -1;
    EXPECT_NEAR(bsp_cvfair_indicator(smooth.get(), mult.data(), &worst, &largest), 0.0, 1e-9);
    EXPECT_NEAR(largest, 0.0, 1e-9);
    // A straight line: no turning on either side, no jump.
    Curve line(bsp_cvnew(5, 4));
    const double U[9] = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
    std::copy(U, U + 9, line->knot);
    for (int i = 0; i < 5; ++i)
        line->control[i] = getcon(i, 2.0 * i, 0, 1);
    mult = runs(line.get());
    // A marker no knot index can equal: with no jump to report, the call must leave worst alone
    // but still set largest to 0.
    worst = -7;
    EXPECT_EQ(bsp_cvfair_indicator(line.get(), mult.data(), &worst, &largest), 0.0);
    EXPECT_EQ(worst, -7);
    EXPECT_EQ(largest, 0.0);
    // Moving one point makes its knots jump; the sorted report leads with
    // the largest.
    Curve bent(bsp_cvcopy(smooth.get()));
    // Point 4 acts from knot 4 to knot 8, that is from 0.25 to 1, so all three interior knots are
    // affected.
    bent->control[4].y += 2.0;
    mult = runs(bent.get());
    int jumpRuns[8];
    double jumps[8];
    const double sum = bsp4_cvinq_fair_indicator(bent.get(), mult.data(), jumpRuns, jumps);
    double total = 0;
    for (int i = 0; i < 3; ++i) {
        total += jumps[i];
        if (i > 0) {
            EXPECT_GE(jumps[i - 1], jumps[i]);
        }
    }
    EXPECT_NEAR(sum, total, 1e-12 * sum);
    // The short form must agree exactly with the head of the sorted report. The index it names is
    // the one the smoothing call below takes.
    const double sum2 = bsp_cvfair_indicator(bent.get(), mult.data(), &worst, &largest);
    EXPECT_EQ(sum2, sum);
    EXPECT_EQ(worst, jumpRuns[0]);
    EXPECT_EQ(largest, jumps[0]);
    // Smoothing the worst knot lowers its jump to nothing.
    ASSERT_EQ(bsp4_cvmod_knot_remove_insert(bent.get(), worst, 1), 1);
    double after[8];
    int order[8];
    // The order may change once the worst jump is gone, so its knot is looked up by index. The old
    // mult is used again, which needs the knot runs to be as they were.
    bsp4_cvinq_fair_indicator(bent.get(), mult.data(), order, after);
    for (int i = 0; i < 3; ++i)
        if (order[i] == worst) {
            EXPECT_LT(after[i], 1e-6 * largest);
        }
    // No interior run: the sum is 0 and the first run is still named.
    Curve bezier(bsp_cvnew(4, 4));
    const double B[8] = {0, 0, 0, 0, 1, 1, 1, 1};
    std::copy(B, B + 8, bezier->knot);
    std::copy(smooth->control, smooth->control + 4, bezier->control);
    mult = runs(bezier.get());
    jumpRuns[0] = -1;
    EXPECT_EQ(bsp4_cvinq_fair_indicator(bezier.get(), mult.data(), jumpRuns, jumps), 0.0);
    // Index 4 is where the end run starts, just past the four zeros.
    EXPECT_EQ(jumpRuns[0], 4);
    // A table of zero run lengths cannot hold the walk.
    std::vector<int> zeros(static_cast<size_t>(bent->n + bent->k), 0);
    // Steps of length 0 would never advance, so the call must still end, and find the jumps left
    // at the other knots.
    EXPECT_GT(bsp_cvfair_indicator(bent.get(), zeros.data(), &worst, &largest), 0.0);
}

TEST(Fairness, SmoothingRefusesWhatItCannotTake) {
    Curve c = onePieceCubic();
    Curve quadratic(bsp_cvnew(5, 3));
    const double U[8] = {0, 0, 0, 1, 2, 3, 3, 3};
    std::copy(U, U + 8, quadratic->knot);
    for (int i = 0; i < 5; ++i)
        quadratic->control[i] = getcon(i, i % 2, 0, 1);
    // Knot 3 is a simple interior knot here, so the order, 3 instead of 4, is the ground for
    // refusal.
    EXPECT_EQ(bsp4_cvmod_knot_remove_insert(quadratic.get(), 3, 1), 0);
    EXPECT_EQ(bsp4_knot_remove_insert_a(c.get(), 3, 1), 0); // too near the start
    // Two knots from index 6 are 0.75 and 1, so the second already belongs to the end run.
    EXPECT_EQ(bsp4_knot_remove_insert_a(c.get(), 6, 2), 0); // past the end
    EXPECT_EQ(bsp4_knot_remove_insert_a(c.get(), 4, 4), 0);
    // Knots 4 and 5 are 0.25 and 0.5: two values, not one double knot.
    EXPECT_EQ(bsp4_cvmod_knot_remove_insert(c.get(), 4, 2), 0); // not one run
    EXPECT_EQ(bsp4_cvmod_knot_remove_insert(nullptr, 4, 1), 0);
}

TEST(Fairness, StraightPolygons) {
    Curve c(bsp_cvnew(4, 4));
    const double U[8] = {0, 0, 0, 0, 1, 1, 1, 1};
    std::copy(U, U + 8, c->knot);
    c->control[0] = getcon(0, 0, 0, 1);
    c->control[1] = getcon(1, 0.01, 0, 1);
    c->control[2] = getcon(2, -0.01, 0, 1);
    c->control[3] = getcon(3, 0, 0, 1);
    // The inner points lie 0.01 off the chord along x: a tolerance of 0.005 gives 1, not straight,
    // and 0.02 gives 2, straight.
    EXPECT_EQ(bsp_cvend_tangents(c.get(), 0.005), 1);
    EXPECT_EQ(bsp_cvend_tangents(c.get(), 0.02), 2);
    Curve two(bsp_makeline({0, 0, 0}, {1, 1, 1}));
    EXPECT_EQ(bsp_cvend_tangents(two.get(), 0.0), 2);
    // A closed polygon is measured from its start tangent.
    c->control[3] = getcon(0, 0, 0, 1);
    // With both ends at the origin the chord has no direction. From the start tangent (1, 0.01),
    // point 2 lies about 0.03 off, well over 0.005.
    EXPECT_EQ(bsp_cvend_tangents(c.get(), 0.005), 1);
}

TEST(Nearest, SplitsAndClosedness) {
    Surface plane = makePlane(2, 2);
    SURFACE *a = nullptr, *b = nullptr;
    ASSERT_EQ(bsp_sfsplit_u(plane.get(), 0.5, &a, &b), 1);
    Surface first(a), second(b);
    EXPECT_EQ(first->nu, 2);
    EXPECT_EQ(first->uknot[2], 0.5);
    EXPECT_EQ(second->uknot[1], 0.5);
    EXPECT_LT(distance(makevec(first->control[1]), {1, 0, 0}), 1e-15);
    EXPECT_LT(distance(makevec(second->control[0]), {1, 0, 0}), 1e-15);
    // Both ends, a value inside the range but too near its start, and one beyond it. The first two
    // halves already have owners, so a surface made here would have none.
    for (double bad : {0.0, 1.0, 0.0001, 1.5})
        EXPECT_EQ(bsp_sfsplit_u(plane.get(), bad, &a, &b), 0) << bad;
    std::mt19937_64 rng(51);
    Surface s = randomSurface(rng, 3, 2, true, Knots::Multiple, Knots::Clamped);
    // The range in v runs from knot 2 to knot nv, and in u from knot 3 to knot nu; this splits v
    // at 65 percent of its range.
    const double v = 0.35 * s->vknot[2] + 0.65 * s->vknot[s->nv];
    ASSERT_EQ(bsp_sfsplit_v(s.get(), v, &a, &b), 1);
    Surface lower(a), upper(b);
    for (double f : {0.0, 0.5, 1.0}) {
        const double u = (1 - f) * s->uknot[3] + f * s->uknot[s->nu];
        EXPECT_LT(distance(surfacePoint(lower.get(), u, 0.5 * (s->vknot[2] + v)),
                           surfacePoint(s.get(), u, 0.5 * (s->vknot[2] + v))),
                  1e-12);
        // The split value is the first v of the upper part, so this tests the shared edge.
        EXPECT_LT(distance(surfacePoint(upper.get(), u, v), surfacePoint(s.get(), u, v)), 1e-12);
    }
    EXPECT_EQ(bsp_sfinq_uclosed(s.get()), 0);
    // The net is stored with u running fastest. Copying the first point of each row over its last,
    // weight included, closes the surface in u and leaves v open.
    for (int j = 0; j < s->nv; ++j)
        s->control[j * s->nu + s->nu - 1] = s->control[j * s->nu];
    EXPECT_EQ(bsp_sfinq_uclosed(s.get()), 1);
    EXPECT_EQ(bsp_sfinq_vclosed(s.get()), 0);
}

TEST(Nearest, CurveAndSurfaceSearches) {
    Curve line(bsp_makeline({0, 0, 0}, {10, 0, 0}));
    double t = 0, d = 0;
    SsPOINT foot;
    EXPECT_EQ(bsp_cvpt_mindistance(line.get(), {5, 3, 0}, 1e-6, 0.01, &t, &foot, &d), 1);
    EXPECT_NEAR(t, 0.5, 1e-9);
    EXPECT_NEAR(d, 3.0, 1e-9);
    // The foot on the endless line would be x = 14, so the search must stop at the end (10, 0, 0):
    // offsets 4 and 3 give distance 5.
    EXPECT_EQ(bsp_cvpt_mindistance(line.get(), {14, 3, 0}, 1e-6, 0.01, &t, &foot, &d), 1);
    EXPECT_EQ(t, 1.0);
    EXPECT_NEAR(d, 5.0, 1e-12);
    // A cylinder closed in u: a point on its axis lies a radius away, wherever.
    Curve circle(bsp_makecircle({0, 0, 0}, {3, 0, 0}, {0, 0, 1}));
    Surface cyl(bsp_sfnew(9, 3, 2, 2));
    std::copy(circle->knot, circle->knot + 12, cyl->uknot);
    const double V[4] = {0, 0, 1, 1};
    std::copy(V, V + 4, cyl->vknot);
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 9; ++i) {
            const SsCONTROL c = circle->control[i];
            // Controls hold coordinates already multiplied by the weight, so the height needs the
            // factor too; without it z would vary round the ring instead of staying at 0 or 4.
            cyl->control[j * 9 + i] = {c.x, c.y, 4.0 * j * c.w, c.w};
        }
    ASSERT_EQ(bsp_sfinq_uclosed(cyl.get()), 1);
    double u = 0, v = 0;
    // Every u is equally near, so only the distance and the radius of the foot can be checked, not
    // u.
    EXPECT_EQ(bsp_sfpt_mindistance(cyl.get(), {0, 0, 2}, 0.001, 1e-6, &u, &v, &foot, &d), 1);
    EXPECT_NEAR(d, 3.0, 1e-6);
    EXPECT_NEAR(magvec({foot.x, foot.y, 0}), 3.0, 1e-9);
    // A point outside finds its foot; the check agrees.
    const SsPOINT outside{3 * std::cos(1.0) * 1.5, 3 * std::sin(1.0) * 1.5, 1.0};
    // The point is 4.5 from the axis and the radius is 3, hence 1.5; height 1 of 4 gives v = 0.25.
    bsp_sfpt_mindistance(cyl.get(), outside, 0.001, 1e-6, &u, &v, &foot, &d);
    EXPECT_NEAR(d, 1.5, 1e-6);
    EXPECT_NEAR(v, 0.25, 1e-6);
    const SsPOINT on = foot;
    EXPECT_EQ(bsp_sfcheckpt(cyl.get(), &on, &u, &v, 1e-6), 1);
}
