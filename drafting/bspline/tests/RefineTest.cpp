// Boehm insertion into curves and surfaces, Bezier splits of segments and
// patches, and the Bezier forms of curves and surfaces.
#include <gtest/gtest.h>

#include "Fixtures.h"

using namespace pncurves;
using namespace pncurves_test;

namespace {

// One cubic segment on [0, 1]. Its weights 1, 0.5, 2 and 1 differ, so a refinement that blended
// the points without their weights would move the curve.
Curve cubicBezier() {
    return makeCurve({0, 0, 0, 0, 1, 1, 1, 1}, {getcon(0, 0, 0, 1), getcon(1, 2, 0, 0.5),
                                                getcon(3, 2, 1, 2), getcon(4, 0, 0, 1)});
}

} // namespace

TEST(Boehm, InsertionKeepsTheCurve) {
    Curve c = cubicBezier();
    // Insertion changes the curve in place, so the comparison needs a copy taken before it.
    Curve original(bsp_cvcopy(c.get()));
    // The result is the index r of the span with U[r] < t <= U[r + 1]: here U[3] = 0 and U[4] = 1,
    // so 3.
    EXPECT_EQ(bsp_boehm(c.get(), 0.5, 1), 3);
    EXPECT_EQ(c->n, 5);
    const double expected[9] = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(c->knot[i], expected[i]);
    EXPECT_LT(curveGap(original.get(), c.get()), 1e-14);
    // At an interior knot: the span that ends there, one more copy.
    EXPECT_EQ(bsp_boehm(c.get(), 0.5, 1), 3);
    EXPECT_EQ(c->knot[5], 0.5);
    // Up to the order and beyond: further copies duplicate a point.
    EXPECT_EQ(bsp_boehm(c.get(), 0.5, 3), 3);
    // 1 + 1 + 3 insertions make five copies, one more than the order 4.
    EXPECT_EQ(std::count(c->knot, c->knot + c->n + c->k, 0.5), 5);
    EXPECT_LT(curveGap(original.get(), c.get()), 1e-14);
    // Inserting zero times is accepted and still reports the span.
    EXPECT_EQ(bsp_boehm(c.get(), 0.25, 0), 3);
}

TEST(Boehm, EndsOfTheRangeAndRefusals) {
    // The start of the range has no span with U[r] < t: it takes the first.
    for (Knots kind : {Knots::Clamped, Knots::Unclamped}) {
        std::mt19937_64 rng(8);
        Curve c = randomCurve(rng, 3, true, kind);
        Curve original(bsp_cvcopy(c.get()));
        // A cubic's range runs from knot k - 1 = 3 to knot n, which for unclamped knots is less
        // than their full extent. Both ends are saved first because insertion shifts the indices.
        const double lo = c->knot[3], hi = c->knot[c->n];
        EXPECT_EQ(bsp_boehm(c.get(), lo, 2), 3) << knotsName(kind);
        EXPECT_EQ(c->n, original->n + 2);
        EXPECT_LT(curveGap(original.get(), c.get()), 1e-12 * extent(original.get()));
        EXPECT_GE(bsp_boehm(c.get(), hi, 1), 3);
        EXPECT_LT(curveGap(original.get(), c.get()), 1e-12 * extent(original.get()));
        const int n = c->n;
        EXPECT_EQ(bsp_boehm(c.get(), hi + 1e-9, 1), -1);
        EXPECT_EQ(bsp_boehm(c.get(), lo - 1e-9, 1), -1);
        EXPECT_EQ(bsp_boehm(c.get(), 0.5 * (lo + hi), -1), -1);
        // Comparisons with NaN are false, so a check written as t < lo || t > hi would let it
        // through.
        EXPECT_EQ(bsp_boehm(c.get(), std::nan(""), 1), -1);
        EXPECT_EQ(c->n, n);
    }
}

TEST(Boehm, SurfaceRowsAndColumns) {
    std::mt19937_64 rng(12);
    // Three points in u by two in v, stored row by row with u running fastest: point (i, j) is
    // control[j * 3 + i].
    Surface s(bsp_sfnew(3, 2, 2, 2));
    const double U[5] = {0, 0, 0.5, 1, 1}, V[4] = {0, 0, 1, 1};
    std::copy(U, U + 5, s->uknot);
    std::copy(V, V + 4, s->vknot);
    for (int i = 0; i < 6; ++i) {
        const SsPOINT p = randomPoint(rng, 3);
        s->control[i] = getcon(p.x, p.y, p.z, 1 + 0.1 * i);
    }
    Surface original(bsp_sfcopy(s.get()));
    ASSERT_EQ(bsp_boehm_u(s.get(), 0.25, 2), 1);
    EXPECT_EQ(s->nu, 5);
    EXPECT_EQ(s->nv, 2);
    for (int j = 0; j < 2; ++j) {
        // Each row is its own row refined.
        Curve row(bsp_cvnew(3, 2)), refined(bsp_cvnew(5, 2));
        std::copy(U, U + 5, row->knot);
        std::copy(original->control + 3 * j, original->control + 3 * j + 3, row->control);
        std::copy(s->uknot, s->uknot + 7, refined->knot);
        // After two insertions a row holds five points, so row j starts at 5 * j where the
        // original's starts at 3 * j.
        std::copy(s->control + 5 * j, s->control + 5 * j + 5, refined->control);
        EXPECT_LT(curveGap(row.get(), refined.get()), 1e-14);
    }
    ASSERT_EQ(bsp_boehm_v(s.get(), 0.5, 1), 1);
    EXPECT_EQ(s->nv, 3);
    for (double u : {0.1, 0.5, 0.9})
        for (double v : {0.2, 0.7})
            EXPECT_LT(distance(surfacePoint(s.get(), u, v), surfacePoint(original.get(), u, v)),
                      1e-14);
    testing::internal::CaptureStdout();
    // 1.5 lies beyond the range [0, 1]. The surface call reports a refusal as 0, the curve call as
    // -1.
    EXPECT_EQ(bsp_boehm_u(s.get(), 1.5, 1), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "> Error : bsp_boehm !!!\n");
    EXPECT_EQ(s->nu, 5);
}

TEST(Bezier, SegmentAndPatchSplits) {
    const SsCONTROL P[3] = {{0, 0, 0, 1}, {1, 1, 0, 1}, {2, 0, 0, 1}};
    SsCONTROL L[3], R[3];
    // Repeated halving: (0, 0), (1, 1), (2, 0) give (0.5, 0.5) and (1.5, 0.5), whose middle (1,
    // 0.5) ends L and starts R.
    bsp_bezcvsplit(3, P, 0.5, L, R);
    const SsCONTROL EL[3] = {{0, 0, 0, 1}, {0.5, 0.5, 0, 1}, {1, 0.5, 0, 1}};
    const SsCONTROL ER[3] = {{1, 0.5, 0, 1}, {1.5, 0.5, 0, 1}, {2, 0, 0, 1}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_LT(distance(makevec(L[i]), makevec(EL[i])), 1e-15);
        EXPECT_LT(distance(makevec(R[i]), makevec(ER[i])), 1e-15);
    }
    // In place, weights included.
    Curve c = cubicBezier();
    SsCONTROL in[4], right[4];
    std::copy(c->control, c->control + 4, in);
    // The input array also receives the left half, so the split must not overwrite a point it has
    // yet to read.
    bsp_bezcvsplit(4, in, 0.3, in, right);
    EXPECT_LT(distance(makevec(in[3]), curvePoint(c.get(), 0.3)), 1e-14);
    EXPECT_LT(distance(makevec(right[0]), curvePoint(c.get(), 0.3)), 1e-14);
    EXPECT_EQ(right[3].w, 1.0);

    // A 3 x 4 patch split at (0.3, 0.6): the four corners meet at S(0.3, 0.6).
    std::mt19937_64 rng(14);
    Surface s(bsp_sfnew(3, 3, 4, 4));
    const double U[6] = {0, 0, 0, 1, 1, 1}, V[8] = {0, 0, 0, 0, 1, 1, 1, 1};
    std::copy(U, U + 6, s->uknot);
    std::copy(V, V + 8, s->vknot);
    for (int i = 0; i < 12; ++i) {
        const SsPOINT p = randomPoint(rng, 2);
        s->control[i] = getcon(p.x, p.y, p.z, 0.5 + 0.1 * i);
    }
    SsCONTROL A[12], B[12], C[12], D[12];
    bsp_bezsfsplit(3, 4, s->control, 0.3, 0.6, A, B, C, D);
    const SsPOINT at = surfacePoint(s.get(), 0.3, 0.6);
    // With index 3 * j + i, A[11] is the last point of the last row, B[9] the first of the last
    // row, C[2] the last of the first row. So B lies beyond 0.3 in u, C beyond 0.6 in v, and D
    // beyond both.
    EXPECT_LT(distance(makevec(A[11]), at), 1e-14);
    EXPECT_LT(distance(makevec(B[9]), at), 1e-14);
    EXPECT_LT(distance(makevec(C[2]), at), 1e-14);
    EXPECT_LT(distance(makevec(D[0]), at), 1e-14);
    // Patch D is the surface on [0.3, 1] x [0.6, 1].
    Surface d(bsp_sfcopy(s.get()));
    std::copy(D, D + 12, d->control);
    // Parameter 0.5 in D is 0.3 + 0.5 * 0.7 = 0.65 in u and 0.6 + 0.5 * 0.4 = 0.8 in v.
    EXPECT_LT(distance(surfacePoint(d.get(), 0.5, 0.5), surfacePoint(s.get(), 0.65, 0.8)), 1e-14);
}

TEST(Bezier, CurveAndSurfaceForms) {
    Curve c(bsp_cvnew(7, 4));
    const double U[11] = {0, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4};
    std::copy(U, U + 11, c->knot);
    std::mt19937_64 rng(15);
    for (int i = 0; i < 7; ++i) {
        const SsPOINT p = randomPoint(rng, 5);
        c->control[i] = getcon(p.x, p.y, p.z, 1);
    }
    int mult[11], segments = 0;
    bsp_knotmul(7, 4, U, &segments, mult);
    ASSERT_EQ(segments, 4);
    // Four cubic segments share their joints: 4 * 3 + 1 = 13 points, and segment s begins at 3 *
    // s.
    SsCONTROL joined[13];
    bsp_cvtobez2(c.get(), mult, joined);
    for (int s = 0; s < 4; ++s) {
        Curve piece(bsp_cvnew(4, 4));
        const double B[8] = {0, 0, 0, 0, 1, 1, 1, 1};
        std::copy(B, B + 8, piece->knot);
        std::copy(joined + 3 * s, joined + 3 * s + 4, piece->control);
        // Each knot span is one unit long, so local t on segment s is s + t on the curve.
        for (double t : {0.0, 0.4, 1.0})
            EXPECT_LT(distance(curvePoint(piece.get(), t), curvePoint(c.get(), s + t)), 1e-13);
    }
    // A knot of multiplicity k - 1 keeps its own control point as the joint.
    Curve d(bsp_cvnew(7, 4));
    const double W[11] = {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2};
    std::copy(W, W + 11, d->knot);
    std::copy(c->control, c->control + 7, d->control);
    bsp_knotmul(7, 4, W, &segments, mult);
    ASSERT_EQ(segments, 2);
    // Two segments need 2 * 3 + 1 = 7 points, as many as the curve has, so the conversion must
    // return them unchanged.
    SsCONTROL two[7];
    bsp_cvtobez2(d.get(), mult, two);
    for (int i = 0; i < 7; ++i)
        EXPECT_LT(distance(makevec(two[i]), makevec(d->control[i])), 1e-15);
    // An unclamped cubic: one segment, the curve on [3, 4].
    Curve e(bsp_cvnew(4, 4));
    const double E[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    std::copy(E, E + 8, e->knot);
    std::copy(c->control, c->control + 4, e->control);
    bsp_knotmul(4, 4, E, &segments, mult);
    ASSERT_EQ(segments, 1);
    SsCONTROL seg[4];
    // Here the output goes through an array of pointers, with one entry for the single segment.
    SsCONTROL* rows[1] = {seg};
    bsp_cvtobez1(e.get(), 1, mult, rows);
    EXPECT_LT(distance(makevec(seg[0]), curvePoint(e.get(), 3)), 1e-14);
    EXPECT_LT(distance(makevec(seg[3]), curvePoint(e.get(), 4)), 1e-14);
    // A one-patch surface is its own patch.
    Surface s(bsp_sfnew(3, 3, 2, 2));
    const double SU[6] = {0, 0, 0, 1, 1, 1}, SV[4] = {0, 0, 1, 1};
    std::copy(SU, SU + 6, s->uknot);
    std::copy(SV, SV + 4, s->vknot);
    for (int i = 0; i < 6; ++i)
        s->control[i] = getcon(i, i * i, 1, 1 + i);
    int mu[6], mv[4], su, sv;
    // The conversion needs the segment counts and multiplicities of both directions first. One
    // segment each way makes one patch, hence one pointer.
    bsp_knotmul(3, 3, SU, &su, mu);
    bsp_knotmul(2, 2, SV, &sv, mv);
    SsCONTROL patch[6];
    SsCONTROL* patches[1] = {patch};
    bsp_sftobez1(s.get(), su, sv, mu, mv, patches);
    for (int i = 0; i < 6; ++i)
        EXPECT_LT(distance(makevec(patch[i]), makevec(s->control[i])), 1e-15);
}
