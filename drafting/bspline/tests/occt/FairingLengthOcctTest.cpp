// Knot removal and reinsertion leaves a knot that Open CASCADE and curvanta
// can remove without moving the curve; lengths agree with Open CASCADE's
// integration on random and real curves.
#include <gtest/gtest.h>

#include "PeerChecks.h"
#include "curvanta/curvanta.h"

using namespace pncurves_occt;
namespace pc = pncurves;

namespace {

// Index (from 1) of the distinct knot value of U[r] in Open CASCADE's knots.
int occtKnotIndex(Handle(Geom_BSplineCurve) occ, double u) {
    for (int i = 1; i <= occ->NbKnots(); ++i)
        if (occ->Knot(i) == u)
            return i;
    return 0;
}

// True when Open CASCADE removes the whole run at u within tol.
bool occtRemoves(const pc::CURVE* c, double u, double tol) {
    Handle(Geom_BSplineCurve) occ = toOcct(c);
    const int index = occtKnotIndex(occ, u);
    return index > 0 && occ->RemoveKnot(index, 0, tol);
}

double curvantaRemovalDistance(const pc::CURVE* c, int r, int s) {
    VK_CURVE* v = ::bsp_cvnew(c->n, c->k);
    for (int i = 0; i < c->n; ++i)
        v->cpts->data[i] = {c->control[i].x, c->control[i].y, c->control[i].z, c->control[i].w};
    std::copy(c->knot, c->knot + c->n + c->k, v->knots->data);
    double d = 1e300;
    VK_NURB_TryRemoveKnt(v, r + s - 1, s, &d);
    ::bsp_cvdel(v);
    return d;
}

// A cubic with interior runs of one, two and three equal knots.
pncurves_test::Curve cubicWithRuns(std::mt19937_64& rng, bool rational) {
    pncurves_test::Curve c = randomCurve(rng, 3, rational, Knots::Clamped, 8);
    const double U[16] = {0, 0, 0, 0, 1, 2, 2.5, 2.5, 3.5, 4.5, 4.5, 4.5, 6, 6, 6, 6};
    std::copy(U, U + 16, c->knot);
    return c;
}

} // namespace

TEST(OcctFairing, SmoothedKnotsBecomeRemovable) {
    std::mt19937_64 rng(17);
    struct Run {
        int r, s;
    };
    const Run runs[] = {{4, 1}, {5, 1}, {6, 2}, {9, 3}};
    for (bool rational : {false, true})
        for (const Run& run : runs)
            for (auto smooth :
                 {&pc::bsp4_cvmod_knot_remove_insert, &pc::bsp4_knot_remove_insert_a}) {
                pncurves_test::Curve c = cubicWithRuns(rng, rational);
                const double size = sizeOf(c.get()), u = c->knot[run.r];
                // The random curve jumps in its third derivative at the run.
                ASSERT_FALSE(occtRemoves(c.get(), u, 1e-6 * size));
                pncurves_test::Curve before(pc::bsp_cvcopy(c.get()));
                ASSERT_EQ(smooth(c.get(), run.r, run.s), 1);
                EXPECT_TRUE(occtRemoves(c.get(), u, 1e-10 * size))
                    << "r " << run.r << " s " << run.s << " rational " << rational;
                EXPECT_LE(curvantaRemovalDistance(c.get(), run.r, run.s), 1e-10 * size);
                // Only P[r-3 .. r+s-2] move; the knots stay.
                for (int i = 0; i < c->n; ++i)
                    if (i < run.r - 3 || i > run.r + run.s - 2) {
                        EXPECT_EQ(distance(makevec(c->control[i]), makevec(before->control[i])), 0)
                            << i;
                    }
                for (int i = 0; i < c->n + c->k; ++i)
                    EXPECT_EQ(c->knot[i], before->knot[i]);
                // Smoothing a smooth knot again changes nothing.
                pncurves_test::Curve again(pc::bsp_cvcopy(c.get()));
                ASSERT_EQ(smooth(again.get(), run.r, run.s), 1);
                for (int i = 0; i < c->n; ++i)
                    EXPECT_LE(distance(makevec(again->control[i]), makevec(c->control[i])),
                              1e-12 * size);
            }
}

TEST(OcctFairing, SimpleKnotFormulasMatchTheCurveRoutine) {
    std::mt19937_64 rng(19);
    pncurves_test::Curve c = cubicWithRuns(rng, true);
    pc::SsCONTROL a[3], b[3];
    pc::remove_insert_a(c->knot, c->control, 5, a);
    pc::remove_insert_b(c->knot, c->control, 5, b);
    pncurves_test::Curve smoothed(pc::bsp_cvcopy(c.get()));
    ASSERT_EQ(pc::bsp4_cvmod_knot_remove_insert(smoothed.get(), 5, 1), 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_LE(distance(makevec(a[i]), makevec(smoothed->control[2 + i])),
                  1e-12 * sizeOf(c.get()));
    // The span-weighted fit also makes the knot removable.
    pncurves_test::Curve weighted(pc::bsp_cvcopy(c.get()));
    std::copy(b, b + 3, weighted->control + 2);
    EXPECT_TRUE(occtRemoves(weighted.get(), c->knot[5], 1e-10 * sizeOf(c.get())));
}

// Lengths: one relative bar for every curve, random and real.
constexpr double kLengthBar = 1e-9;

TEST(OcctLength, RandomCurves) {
    std::mt19937_64 rng(23);
    for (const CurveCase& cc : curveCases()) {
        pncurves_test::Curve c = randomCurve(rng, cc.degree, cc.rational, cc.knots, 6);
        GeomAdaptor_Curve adaptor(toOcct(c.get()));
        const double lo = c->knot[c->k - 1], hi = c->knot[c->n];
        for (double f : {0.0, 0.3}) {
            const double a = lo + f * (hi - lo);
            const double ref = GCPnts_AbscissaPoint::Length(adaptor, a, hi, 1e-12);
            EXPECT_NEAR(pc::bsp_cvlength(c.get(), a, hi), ref, kLengthBar * ref) << caseName(cc);
            EXPECT_EQ(pc::bsp_cv_length(c.get(), a, hi), pc::bsp_cvlength(c.get(), a, hi));
        }
    }
}

TEST(OcctLength, RealCurves) {
    for (const char* file : {"iges/hammer.iges", "step/linkrods.step"}) {
        RealGeometry g;
        ASSERT_TRUE(readGeometry(std::string(DV_DATA_DIR) + "/" + file, &g));
        ASSERT_FALSE(g.curves.empty());
        for (const Handle(Geom_BSplineCurve) & occ : g.curves) {
            pncurves_test::Curve c = fromOcct(occ);
            const double lo = c->knot[c->k - 1], hi = c->knot[c->n];
            GeomAdaptor_Curve adaptor(occ);
            const double ref = GCPnts_AbscissaPoint::Length(adaptor, lo, hi, 1e-12);
            // Ranges of a few thousandths hold lengths of many millimetres.
            EXPECT_NEAR(pc::bsp_cvlength(c.get(), lo, hi), ref, kLengthBar * ref) << file;
        }
    }
}
