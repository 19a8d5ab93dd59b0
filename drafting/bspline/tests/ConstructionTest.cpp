// Copies, lines, parameter ranges, reversal, splitting, joining, lengths,
// curvature on both sides and iso-curves.
#include <gtest/gtest.h>

#include "Fixtures.h"

using namespace pncurves;
using namespace pncurves_test;

TEST(Construction, CopiesLinesAndAngles) {
    std::mt19937_64 rng(31);
    Curve c = randomCurve(rng, 3, true, Knots::Multiple);
    // The marks are set by hand on a random curve that is no circle, so the copy can only have
    // taken them from the fields. The form is carried over, while full_circle starts again at 0.
    c->form = BSP_FORM_CIRCULAR;
    c->full_circle = 1;
    Curve copy(bsp_cvcopy(c.get()));
    EXPECT_EQ(copy->form, BSP_FORM_CIRCULAR);
    EXPECT_EQ(copy->full_circle, 0);
    // Copying does no arithmetic on the points, so the gap must be exactly zero, not merely small.
    EXPECT_EQ(curveGap(c.get(), copy.get()), 0.0);
    Surface s = randomSurface(rng, 2, 2, true, Knots::Clamped, Knots::Clamped);
    s->type = 3;
    s->spare_flag = 5;
    s->uclosed = 1;
    s->vclosed = 1;
    Surface scopy(bsp_sfcopy(s.get()));
    EXPECT_EQ(scopy->type, 3);
    EXPECT_EQ(scopy->spare_flag, 5);
    // A copy is closed where the original is.
    EXPECT_EQ(scopy->uclosed, 1);
    EXPECT_EQ(scopy->vclosed, 1);
    Curve line(bsp_makeline({1, 2, 3}, {4, 6, 3}));
    EXPECT_EQ(line->form, BSP_FORM_LINE);
    // A line has order 2, so its domain runs from knot[1] to knot[2], here 0 to 1.
    EXPECT_EQ(line->knot[1], 0);
    EXPECT_EQ(line->knot[2], 1);
    EXPECT_DOUBLE_EQ(bsp_length(line.get(), 0, 1), 5.0);
    // Angles run from 0 up to a full turn: straight down is 1.5 pi, where atan2 would give -pi /
    // 2.
    EXPECT_DOUBLE_EQ(bsp_angle(0, -1), 1.5 * M_PI);
    EXPECT_DOUBLE_EQ(bsp_angle(1, 0), 0.0);
}

TEST(Construction, ReparametriseReverseAndSplit) {
    std::mt19937_64 rng(32);
    for (Knots kind : {Knots::Clamped, Knots::Multiple}) {
        Curve c = randomCurve(rng, 3, true, kind);
        Curve original(bsp_cvcopy(c.get()));
        // The cubic's domain starts at knot[3]. Both limits are saved because the next call
        // overwrites the knots they come from.
        const double lo = c->knot[3], hi = c->knot[c->n];
        bsp_cvreparameter(c.get(), 10, 20);
        EXPECT_EQ(c->knot[0], 10);
        EXPECT_EQ(c->knot[c->n + 3], 20);
        // The range is stretched evenly, so the middle of the new one, 15, must give the same
        // point as the middle of the old one.
        EXPECT_LT(distance(curvePoint(c.get(), 15), curvePoint(original.get(), 0.5 * (lo + hi))),
                  1e-12 * extent(c.get()));
        // The old range is put back first, so that the parameters below can be compared directly
        // with those of the untouched copy.
        bsp_cvreparameter(c.get(), lo, hi);
        bsp_cvreverse(c.get());
        // Reversal keeps the range and mirrors the parameter: the point at 0.2 of the way is the
        // one formerly at 0.8.
        EXPECT_LT(distance(curvePoint(c.get(), lo + 0.2 * (hi - lo)),
                           curvePoint(original.get(), lo + 0.8 * (hi - lo))),
                  1e-12 * extent(c.get()));
        // Reversing twice must restore every knot, including uneven spacing and repeated knots, up
        // to rounding.
        bsp_cvreverse(c.get());
        for (int i = 0; i < c->n + c->k; ++i)
            EXPECT_NEAR(c->knot[i], original->knot[i], 1e-14);
        // Split inside a span of a cubic: s + 1 and n - s + 3 points.
        int r = 3;
        // Repeated knots leave spans of zero length. Skipping them makes t, at 0.4 of a real span,
        // lie strictly between two different knots.
        while (!(c->knot[r] < c->knot[r + 1]))
            ++r;
        const double t = c->knot[r] + 0.4 * (c->knot[r + 1] - c->knot[r]);
        CURVE *a = nullptr, *b = nullptr;
        ASSERT_EQ(bsp_cvsplit(c.get(), t, &a, &b), 1);
        Curve first(a), second(b);
        int span, mult;
        bsp_scanknot3(c->n, 4, c->knot, t, &span, &mult);
        // Splitting a cubic raises t to a triple knot, which adds three points, and both halves
        // keep the joint. The counts therefore add up to n + 4: with n = 7 and span = 4 they are 5
        // and 6.
        EXPECT_EQ(first->n, span + 1);
        EXPECT_EQ(second->n, c->n - span + 3);
        EXPECT_LT(distance(makevec(first->control[first->n - 1]), curvePoint(c.get(), t)), 1e-13);
        EXPECT_LT(distance(makevec(second->control[0]), curvePoint(c.get(), t)), 1e-13);
        // Each half keeps the parameters of the curve it was cut from, so the same u can be used
        // on both without rescaling.
        for (double u : {lo, 0.5 * (lo + t), t})
            EXPECT_LT(distance(curvePoint(first.get(), u), curvePoint(c.get(), u)), 1e-12);
        for (double u : {t, 0.5 * (t + hi), hi})
            EXPECT_LT(distance(curvePoint(second.get(), u), curvePoint(c.get(), u)), 1e-12);
        // At the ends, within the tolerance of them, or outside: nothing made.
        const double tol = (hi - lo) / (1000.0 * c->n);
        // The tolerance shrinks with the number of points: for a range of 1 and n = 7 it is about
        // 0.00014. NaN is in the list because it fails every comparison, so a range check has to
        // be worded to reject it.
        for (double bad : {lo, hi, lo + 0.5 * tol, hi - 0.5 * tol, hi + 1, lo - 1, std::nan("")})
            EXPECT_EQ(bsp_cvsplit(c.get(), bad, &a, &b), 0) << bad;
        // At an interior knot the split snaps to it and needs fewer points.
        ASSERT_EQ(bsp_cvsplit(c.get(), c->knot[5] + 0.5 * tol, &a, &b), 1);
        Curve f2(a), s2(b);
        // The cut was asked for half a tolerance past the knot. Exact equality shows that the
        // knot's own value is used, not the one passed in.
        EXPECT_EQ(f2->knot[f2->n], c->knot[5]);
    }
}

TEST(Construction, JoiningCurves) {
    // Two lines meeting start to start: the first is turned round.
    Curve a(bsp_makeline({0, 0, 0}, {-2, 0, 0}));
    Curve b(bsp_makeline({0, 0, 0}, {0, 3, 0}));
    Curve ab(bsp_cvcomposite(a.get(), b.get()));
    ASSERT_TRUE(ab);
    // Two points from each line, less the one they share at the joint.
    EXPECT_EQ(ab->n, 3);
    EXPECT_LT(distance(curvePoint(ab.get(), 0), {-2, 0, 0}), 1e-15);
    EXPECT_LT(distance(curvePoint(ab.get(), 0.4), {0, 0, 0}), 1e-15); // lengths 2 : 3
    EXPECT_LT(distance(curvePoint(ab.get(), 1), {0, 3, 0}), 1e-15);
    // A line and a cubic: the order is raised, the joint keeps its place.
    std::mt19937_64 rng(33);
    Curve cubic = randomCurve(rng, 3, true, Knots::Clamped);
    // The lead line must end exactly where the cubic begins, so its end is evaluated on the cubic
    // at the start of its domain.
    const SsPOINT start = curvePoint(cubic.get(), cubic->knot[3]);
    Curve lead(bsp_makeline({start.x - 5, start.y, start.z}, start));
    Curve joined(bsp_cvcomposite(lead.get(), cubic.get()));
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->k, 4);
    EXPECT_LT(distance(curvePoint(joined.get(), 0), {start.x - 5, start.y, start.z}), 1e-12);
    EXPECT_LT(distance(curvePoint(joined.get(), 1), curvePoint(cubic.get(), cubic->knot[cubic->n])),
              1e-12);
    // Ends that do not meet are refused, not averaged.
    Curve far(bsp_makeline({10, 10, 10}, {11, 10, 10}));
    testing::internal::CaptureStdout();
    EXPECT_EQ(bsp_cvcomposite(a.get(), far.get()), nullptr);
    // The refusal is also reported on standard output. It is captured so that the message can be
    // checked and does not clutter the test log.
    EXPECT_NE(testing::internal::GetCapturedStdout().find("no end"), std::string::npos);
    // Two points: nothing to join; one point: the other curve.
    Curve dot1(bsp_makeline({0, 0, 0}, {0, 0, 0})), dot2(bsp_makeline({0, 0, 0}, {0, 0, 0}));
    testing::internal::CaptureStdout();
    EXPECT_EQ(bsp_cvcomposite(dot1.get(), dot2.get()), nullptr);
    testing::internal::GetCapturedStdout();
    Curve kept(bsp_cvcomposite(dot1.get(), b.get()));
    ASSERT_TRUE(kept);
    EXPECT_LT(distance(curvePoint(kept.get(), 1), {0, 3, 0}), 1e-15);
    // A chain, and a chain with a gap.
    Curve c(bsp_makeline({0, 3, 0}, {1, 3, 0}));
    // The array only borrows the curves. The handles still own them after the merge, and a and c
    // are used again in the broken chain below.
    CURVE* chain[3] = {a.get(), b.get(), c.get()};
    Curve merged(bsp_cvgen_merge(3, chain));
    ASSERT_TRUE(merged);
    EXPECT_LT(distance(curvePoint(merged.get(), 1), {1, 3, 0}), 1e-14);
    CURVE* broken[3] = {a.get(), far.get(), c.get()};
    testing::internal::CaptureStdout();
    EXPECT_EQ(bsp_cv_merge(3, broken), nullptr);
    // The message counts from 1, so the far line, at index 1, is reported as curve 2.
    EXPECT_NE(testing::internal::GetCapturedStdout().find("curve 2 of 3"), std::string::npos);
    testing::internal::CaptureStdout();
    EXPECT_EQ(bsp_cvgen_merge(0, broken), nullptr);
    testing::internal::GetCapturedStdout();
    // Appending as they stand.
    Curve ab2(bsp_cvcomposite2(b.get(), c.get()));
    // The end of b is the start of c, so neither needs turning and the joint is stored once: 2 + 2
    // - 1 points.
    EXPECT_EQ(ab2->n, 3);
}

TEST(Construction, LengthsAndCurvatureOnBothSides) {
    Curve line(bsp_makeline({0, 0, 0}, {3, 4, 0}));
    EXPECT_DOUBLE_EQ(bsp_cvlength(line.get(), 0, 1), 5.0);
    // An empty range has length zero, and so has one given backwards on the next line; it is not
    // negative.
    EXPECT_DOUBLE_EQ(bsp_cvlength(line.get(), 0.5, 0.5), 0.0);
    EXPECT_DOUBLE_EQ(bsp_cvlength(line.get(), 1, 0), 0.0);
    // A short parameter range can carry a long curve.
    bsp_cvreparameter(line.get(), 0, 1e-5);
    // Squeezing the range to 1e-5 raises the speed along the line to 500000. An integration that
    // gave up on short parameter intervals would lose the whole length.
    EXPECT_NEAR(bsp_cvlength(line.get(), 0, 1e-5), 5.0, 1e-12);
    Curve circle(bsp_makecircle({0, 0, 0}, {7, 0, 0}, {0, 0, 1}));
    // The circle's parameter runs from 0 to 4, one unit for each quarter. All of it is 2 pi * 7,
    // and from 1 to 3 is two quarters, half of that.
    EXPECT_NEAR(bsp_cvlength(circle.get(), 0, 4), 14 * M_PI, 1e-12);
    EXPECT_NEAR(bsp_cvlength(circle.get(), 1, 3), 7 * M_PI, 1e-12);
    // A corner: curvature from the left and from the right.
    Curve corner(bsp_cvnew(5, 3));
    // The double knot at 1 lets the two segments of this order 3 curve meet without sharing their
    // curvature.
    const double U[8] = {0, 0, 0, 1, 1, 2, 2, 2};
    std::copy(U, U + 8, corner->knot);
    const double w = std::sqrt(0.5);
    // The first three points make a quarter of the unit circle ending at (0, 1); the last three
    // lie on the line y = 1 and carry on from there along its tangent.
    corner->control[0] = getcon(1, 0, 0, 1);
    corner->control[1] = getcon(1, 1, 0, w);
    corner->control[2] = getcon(0, 1, 0, 1);
    corner->control[3] = getcon(-1, 1, 0, 1);
    corner->control[4] = getcon(-2, 1, 0, 1);
    double kl, kr;
    SsPOINT nl, nr, p;
    ASSERT_EQ(bsp_cvinq_curvature(corner.get(), 1.0, &kl, &kr, &nl, &nr, &p), 1);
    EXPECT_NEAR(kl, 1.0, 1e-14);
    EXPECT_NEAR(kr, 0.0, 1e-14);
    // The left normal points from (0, 1) to the centre of the arc at the origin, and the left
    // curvature is 1 over its radius of 1.
    EXPECT_LT(distance(nl, {0, -1, 0}), 1e-14);
    EXPECT_EQ(magvec(nr), 0.0); // no turning, no normal
    EXPECT_LT(distance(p, {0, 1, 0}), 1e-15);
    Curve straight(bsp_makeline({0, 0, 0}, {1, 0, 0}));
    // A line has no curvature on either side, and the result is 0. Above, one curved side was
    // enough for 1.
    EXPECT_EQ(bsp_cvinq_curvature(straight.get(), 0.5, &kl, &kr, &nl, &nr, &p), 0);
}

TEST(Construction, IsoCurves) {
    std::mt19937_64 rng(34);
    Surface s = randomSurface(rng, 3, 2, true, Knots::Multiple, Knots::Multiple);
    for (double f : {0.0, 0.37, 1.0}) {
        // The factors 0 and 1 put the iso-curve on the two borders of the surface, where finding
        // the knot span is most delicate.
        const double v = (1 - f) * s->vknot[1] + f * s->vknot[s->nv];
        Curve ray(bsp_cvnew(s->nu, s->ku));
        // The caller allocates the curve that is filled in. A curve along u needs the surface's u
        // count and order, and the one along v further down needs nv and kv.
        bsp_cvmake_uray(s.get(), v, ray.get());
        for (double g : {0.0, 0.5, 0.9}) {
            const double u = (1 - g) * s->uknot[3] + g * s->uknot[s->nu];
            // The iso-curve keeps the surface's own parameter, so the same u must give the same
            // point on both.
            EXPECT_LT(distance(curvePoint(ray.get(), u), surfacePoint(s.get(), u, v)), 1e-12);
        }
        const double u = (1 - f) * s->uknot[3] + f * s->uknot[s->nu];
        Curve vray(bsp_cvnew(s->nv, s->kv));
        bsp_cvmake_vray(s.get(), u, vray.get());
        EXPECT_LT(distance(curvePoint(vray.get(), v), surfacePoint(s.get(), u, v)), 1e-12);
    }
    // At an interior knot, exactly.
    const double knot = s->vknot[s->kv];
    Curve atKnot(bsp_cvnew(s->nu, s->ku));
    bsp_cvmake_uray(s.get(), knot, atKnot.get());
    EXPECT_LT(distance(curvePoint(atKnot.get(), 1.0), surfacePoint(s.get(), 1.0, knot)), 1e-12);
}
