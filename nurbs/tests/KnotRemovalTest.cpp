// Knot removal within a tolerance: inserted knots come out again and give the
// original curve or surface back, removal never moves a sampled point by more
// than the tolerance, nothing goes at tolerance zero, and the weight window
// and the all-lines rule of surfaces hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <random>
#include <vector>

#include "curvanta/knot_ops.h"
#include "curvanta/knot_removal.h"
#include "RandomNurbs.h"
#include "TestSupport.h"

using namespace curvanta_test;

namespace {

using Knots = std::vector<double>;

// New knot values (not knots of the curve) inserted with random
// multiplicities; X receives them.
VK_CURVE* withSuperfluousKnots(std::mt19937& rng, const VK_CURVE* cv, vk_mem* pool,
                               Knots* inserted = nullptr) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const int p = cv->degree;
    const double a = cv->knots->data[p];
    const double b = cv->knots->data[cv->knots->last - p];
    Knots X;
    for (int k = 0; k < 3; ++k) {
        X.insert(X.end(), 1 + static_cast<int>(unit(rng) * p),
                 a + (0.1 + 0.8 * unit(rng)) * (b - a));
    }
    std::sort(X.begin(), X.end());
    const VK_ARRAY1D<double> list = {static_cast<int>(X.size()) - 1, X.data()};
    VK_CURVE* out = AllocCvStruct(pool);
    EXPECT_EQ(VK_NURB_RefineNurbCvWKnt(const_cast<VK_CURVE*>(cv), &list, out, pool, pool), 0);
    if (inserted) {
        *inserted = X;
    }
    return out;
}

double cptGap(const VK_CURVE* a, const VK_CURVE* b) {
    double worst = 0.0;
    for (int i = 0; i <= a->cpts->last; ++i) {
        worst = std::max(worst, dist(toPt(a->cpts->data[i]), toPt(b->cpts->data[i])));
    }
    return worst;
}

TEST(CurveKnotRemoval, InsertedKnotsComeOutAgain) {
    std::mt19937 rng(77);
    for (int p = 1; p <= 7; ++p) {
        for (bool rational : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "degree " << p << (rational ? " rational" : ""));
            Pool pool;
            VK_CURVE* cv = randomCurve(rng, p, p + 4, rational, pool, 0.0, 3.0);
            const double size = modelSize(cv);
            Knots X;
            VK_CURVE* more = withSuperfluousKnots(rng, cv, pool, &X);
            // An inserted knot can go without moving the curve.
            int r, s;
            double d = -1.0;
            ASSERT_EQ(VK_NURB_FindSpanMult(more->knots, p, X[0], 1, &r, &s), 0);
            ASSERT_EQ(VK_NURB_TryRemoveKnt(more, r, s, &d), 0);
            EXPECT_LT(d, 1e-12 * size);
            EXPECT_GE(d, 0.0);
            VK_CURVE* back = AllocCvStruct(pool);
            ASSERT_EQ(VK_NURB_RemoveKntNurbCv(more, 1e-9 * size, back, pool), 0);
            EXPECT_EQ(knotsOf(back->knots), knotsOf(cv->knots));
            ASSERT_EQ(back->cpts->last, cv->cpts->last);
            EXPECT_LE(cptGap(back, cv), 1e-9 * size);
            // In place as well.
            VK_CURVE* again = copyOf(more, pool);
            ASSERT_EQ(VK_NURB_RemoveKntNurbCv(again, 1e-9 * size, again, pool), 0);
            EXPECT_EQ(knotsOf(again->knots), knotsOf(cv->knots));

            // One value inserted as often as the degree allows, removed again.
            const double u = 1.2345;
            Knots repeated(p, u);
            const VK_ARRAY1D<double> list = {p - 1, repeated.data()};
            VK_CURVE* multi = AllocCvStruct(pool);
            ASSERT_EQ(VK_NURB_RefineNurbCvWKnt(cv, &list, multi, pool, pool), 0);
            int removed = -1;
            VK_CURVE* out = AllocCvStruct(pool);
            EXPECT_EQ(
                VK_NURB_RemoveMultiKntNurbCv(multi, u, p + 3, 1e-9 * size, &removed, out, pool), 0);
            EXPECT_EQ(removed, p);
            EXPECT_EQ(knotsOf(out->knots), knotsOf(cv->knots));
            ASSERT_EQ(out->cpts->last, cv->cpts->last);
            EXPECT_LE(cptGap(out, cv), 1e-9 * size);
        }
    }
}

TEST(CurveKnotRemoval, StaysWithinTheTolerance) {
    std::mt19937 rng(8);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int p = 1; p <= 6; ++p) {
        for (bool rational : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "degree " << p << (rational ? " rational" : ""));
            Pool pool;
            VK_CURVE* base = randomCurve(rng, p, p + 2, rational, pool);
            VK_CURVE* cv = withSuperfluousKnots(rng, base, pool);
            // Small changes make the knots removable only within a tolerance.
            const double size = modelSize(cv);
            for (int i = 0; i <= cv->cpts->last; ++i) {
                VK_CPOINT& P = cv->cpts->data[i];
                const double w = rational ? P.w : 1.0;
                P.x += 1e-3 * size * w * unit(rng);
                P.y += 1e-3 * size * w * unit(rng);
            }
            for (double tol : {0.0, 1e-4 * size, 1e-2 * size, 0.2 * size}) {
                VK_CURVE* out = AllocCvStruct(pool);
                ASSERT_EQ(VK_NURB_RemoveKntNurbCv(cv, tol, out, pool), 0) << tol;
                const double a = cv->knots->data[p];
                const double b = cv->knots->data[cv->knots->last - p];
                EXPECT_LE(curveGap(cv, out, a, b, 500), tol) << tol;
                if (tol == 0.0) {
                    EXPECT_EQ(out->cpts->last, cv->cpts->last);
                }
                if (tol >= 0.2 * size) {
                    EXPECT_LT(out->cpts->last, cv->cpts->last) << tol;
                }
            }
        }
    }
    // A knot whose removal distance is exactly zero goes even at tolerance 0.
    Pool pool;
    VK_CURVE* line =
        makeCurve(1, {cpt(0, 0, 0), cpt(1, 1, 1), cpt(3, 3, 3)}, {0, 0, 1, 3, 3}, pool);
    ASSERT_EQ(VK_NURB_RemoveKntNurbCv(line, 0.0, line, pool), 0);
    EXPECT_EQ(knotsOf(line->knots), Knots({0, 0, 3, 3}));
    EXPECT_EQ(VK_NURB_RemoveKntNurbCv(line, std::nan(""), line, pool), 1);
}

// New weights outside [0.01, 20] keep the knot, however large the tolerance.
TEST(CurveKnotRemoval, WeightWindow) {
    Pool pool;
    for (double w : {25.0, 0.005}) {
        VK_CURVE* arc = makeCurve(2, {wpt(0, 0, 0, 1), wpt(1, 1, 0, w), wpt(2, 0, 0, 1)},
                                  {0, 0, 0, 1, 1, 1}, pool);
        double half[] = {0.5};
        const VK_ARRAY1D<double> list = {0, half};
        VK_CURVE* cv = AllocCvStruct(pool);
        ASSERT_EQ(VK_NURB_RefineNurbCvWKnt(arc, &list, cv, pool, pool), 0);
        VK_CURVE* out = AllocCvStruct(pool);
        ASSERT_EQ(VK_NURB_RemoveKntNurbCv(cv, 1e6, out, pool), 0);
        EXPECT_EQ(out->cpts->last, 3) << w;
        int removed = -1;
        VK_NURB_RemoveMultiKntNurbCv(cv, 0.5, 1, 1e6, &removed, out, pool);
        EXPECT_EQ(removed, 0) << w;
        VK_CURVE* pair[] = {copyOf(cv, pool), copyOf(cv, pool)};
        ASSERT_EQ(VK_NURB_UnifyCvsTol(pair, 1, 1e6, pool), 0);
        EXPECT_EQ(pair[0]->cpts->last, 3);
    }
}

TEST(CurveKnotRemoval, OneValueEdgeCases) {
    Pool pool;
    std::mt19937 rng(2);
    VK_CURVE* cv = randomCurve(rng, 3, 7, false, pool);
    int removed = -1;
    VK_CURVE* out = AllocCvStruct(pool);
    // Not a knot, or an end of the range: nothing to remove.
    for (double u : {0.123456, 0.0, 1.0}) {
        EXPECT_EQ(VK_NURB_RemoveMultiKntNurbCv(cv, u, 2, 1.0, &removed, out, pool), 0);
        EXPECT_EQ(removed, 0);
        EXPECT_EQ(knotsOf(out->knots), knotsOf(cv->knots));
    }
    double d;
    EXPECT_EQ(VK_NURB_TryRemoveKnt(cv, 2, 1, &d), 1); // not an interior run
    EXPECT_EQ(VK_NURB_TryRemoveKnt(cv, cv->cpts->last + 1, 1, &d), 1);
}

TEST(CurveKnotRemoval, CommonRemovalForSeveralCurves) {
    std::mt19937 rng(41);
    Pool pool;
    VK_CURVE* base = randomCurve(rng, 3, 6, true, pool);
    // A gets a real knot at 0.31 (its points moved there), B a superfluous
    // one at 0.77; both knots reach both curves, only 0.77 can go from both.
    double x1[] = {0.31};
    double x2[] = {0.77};
    const VK_ARRAY1D<double> l1 = {0, x1}, l2 = {0, x2};
    VK_CURVE* A = AllocCvStruct(pool);
    VK_CURVE* B = AllocCvStruct(pool);
    ASSERT_EQ(VK_NURB_RefineNurbCvWKnt(base, &l1, A, pool, pool), 0);
    ASSERT_EQ(VK_NURB_RefineNurbCvWKnt(base, &l2, B, pool, pool), 0);
    int span;
    ASSERT_EQ(VK_NURB_FindSpan(A->knots, 3, 0.31, 1, &span), 0);
    A->cpts->data[span - 1].y += 0.5 * A->cpts->data[span - 1].w;
    const VK_CURVE* before[] = {copyOf(A, pool), copyOf(B, pool)};
    VK_CURVE* curves[] = {A, B};
    const double tol = 1e-9 * modelSize(base);
    ASSERT_EQ(VK_NURB_UnifyCvsTol(curves, 1, tol, pool), 0);
    EXPECT_EQ(VK_Util_CvsCompatible(curves, 1), 1);
    Knots expected = knotsOf(base->knots);
    expected.push_back(0.31);
    std::sort(expected.begin(), expected.end());
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(knotsOf(curves[i]->knots), expected) << i;
        EXPECT_LE(curveGap(before[i], curves[i], 0, 1, 400), tol);
    }
    // Below 1e-12 the curves are only made compatible.
    VK_CURVE* C = AllocCvStruct(pool);
    VK_CURVE* D = AllocCvStruct(pool);
    ASSERT_EQ(VK_NURB_RefineNurbCvWKnt(base, &l2, C, pool, pool), 0);
    VK_Util_CvCopy(base, D, pool);
    VK_CURVE* pair[] = {C, D};
    ASSERT_EQ(VK_NURB_UnifyCvsTol(pair, 1, 1e-13, pool), 0);
    EXPECT_EQ(C->cpts->last, base->cpts->last + 1);
    EXPECT_EQ(D->cpts->last, base->cpts->last + 1);
}

TEST(CurveKnotRemoval, CompatibleWithinATolerance) {
    Pool pool;
    // Ends 1 and 1 + 1e-9; A's last interior knot lies within 1e-6 of the end.
    VK_CURVE* A =
        makeCurve(2, {cpt(0, 0, 0), cpt(1, 2, 0), cpt(2, 2, 0), cpt(3, 0, 0), cpt(4, 1, 0)},
                  {0, 0, 0, 0.5, 1 - 4e-7, 1, 1, 1}, pool);
    VK_CURVE* B =
        makeCurve(3, {cpt(0, 0, 1), cpt(1, 1, 1), cpt(2, 0, 1), cpt(3, 1, 1), cpt(4, 0, 1)},
                  {0, 0, 0, 0, 0.5000001, 1 + 1e-9, 1 + 1e-9, 1 + 1e-9, 1 + 1e-9}, pool);
    VK_CURVE* curves[] = {A, B};
    ASSERT_EQ(VK_NURB_MakeCvsCompatibleRm(curves, 1, 1e-6, pool), 0);
    EXPECT_EQ(VK_Util_CvsCompatible(curves, 1), 1);
    EXPECT_EQ(A->degree, 3);
    for (int i = 0; i <= A->knots->last; ++i) {
        const double k = A->knots->data[i];
        EXPECT_FALSE(k > 0.9 && k < 1.0) << k; // the knot near the end is gone
    }
}

// Surfaces refined with superfluous knots in both directions lose all of
// them; a direction that is not asked for keeps its knots.
TEST(SurfaceKnotRemoval, SuperfluousKnotsInBothDirections) {
    std::mt19937 rng(64);
    for (bool rational : {false, true}) {
        Pool pool;
        VK_SURFACE* sf = randomSurface(rng, 3, 2, 5, 4, rational, pool);
        VK_SURFACE* more = copyOf(sf, pool);
        double xu[] = {-0.3, 0.8, 0.8};
        double xv[] = {0.9, 1.2};
        const VK_ARRAY1D<double> lu = {2, xu}, lv = {1, xv};
        ASSERT_EQ(VK_NURB_RefineNurbSfWKnt(more, &lu, 1, more, pool, pool), 0);
        ASSERT_EQ(VK_NURB_RefineNurbSfWKnt(more, &lv, 2, more, pool, pool), 0);
        for (short direction : {short(3), short(1), short(2)}) {
            VK_SURFACE* out = AllocSfStruct(pool);
            ASSERT_EQ(VK_NURB_RemoveAllKntNurbSf(more, 1e-7, direction, out, pool), 0);
            EXPECT_EQ(knotsOf(out->knotsU), knotsOf((direction == 2 ? more : sf)->knotsU));
            EXPECT_EQ(knotsOf(out->knotsV), knotsOf((direction == 1 ? more : sf)->knotsV));
            EXPECT_LE(surfaceGap(sf, out, -1, 2, 0.5, 1.5, 16), 1e-7);
        }
        // Perturbed, the knots go only within a tolerance, and never further.
        VK_SURFACE* rough = copyOf(more, pool);
        std::uniform_real_distribution<double> jitter(-1e-3, 1e-3);
        for (int i = 0; i <= rough->net->lastRow; ++i) {
            for (int j = 0; j <= rough->net->lastCol; ++j) {
                rough->net->rows[i][j].y += jitter(rng);
            }
        }
        for (double tol : {1e-5, 1e-3, 1e-1}) {
            VK_SURFACE* out = AllocSfStruct(pool);
            ASSERT_EQ(VK_NURB_RemoveAllKntNurbSf(rough, tol, 3, out, pool), 0);
            EXPECT_LE(surfaceGap(rough, out, -1, 2, 0.5, 1.5, 16), tol) << tol;
        }
        VK_SURFACE* inPlace = copyOf(more, pool);
        ASSERT_EQ(VK_NURB_RemoveAllKntNurbSf(inPlace, 1e-7, 3, inPlace, pool), 0);
        EXPECT_EQ(inPlace->net->lastRow, sf->net->lastRow);
        EXPECT_EQ(inPlace->net->lastCol, sf->net->lastCol);
        EXPECT_EQ(VK_NURB_RemoveAllKntNurbSf(more, 1e-7, 4, AllocSfStruct(pool), pool), 1);

        // One value in one direction, and the largest distance over lines.
        int removed = -1;
        VK_SURFACE* out = AllocSfStruct(pool);
        ASSERT_EQ(VK_NURB_RemoveKntNurbSfMulti(more, 0.8, 5, 1e-7, 1, &removed, out, pool), 0);
        EXPECT_EQ(removed, 2);
        EXPECT_EQ(out->net->lastRow, more->net->lastRow - 2);
        EXPECT_LE(surfaceGap(sf, out, -1, 2, 0.5, 1.5, 16), 1e-7);
        EXPECT_EQ(VK_NURB_RemoveKntNurbSfMulti(more, 0.8, 1, 1e-7, 3, &removed, out, pool), 1);
    }
}

TEST(SurfaceKnotRemoval, AllLinesMustPass) {
    Pool pool;
    std::mt19937 rng(9);
    VK_SURFACE* sf = randomSurface(rng, 2, 2, 4, 4, false, pool);
    double x[] = {0.25};
    const VK_ARRAY1D<double> list = {0, x};
    VK_SURFACE* more = AllocSfStruct(pool);
    ASSERT_EQ(VK_NURB_RefineNurbSfWKnt(sf, &list, 1, more, pool, pool), 0);
    int span;
    ASSERT_EQ(VK_NURB_FindSpan(more->knotsU, 2, 0.25, 1, &span), 0);
    // Only the last column no longer allows the removal.
    const int lastCol = more->net->lastCol;
    more->net->rows[span - 1][lastCol].z += 0.1;
    const VK_SURFACE* before = copyOf(more, pool);
    double far = DBL_MAX;
    ASSERT_EQ(VK_NURB_TryRemoveKntSf(more, span, 1, 0, lastCol - 1, 1, &far), 0);
    EXPECT_LT(far, 1e-12);
    double d = far;
    ASSERT_EQ(VK_NURB_TryRemoveKntSf(more, span, 1, lastCol, lastCol, 1, &d), 0);
    EXPECT_GT(d, 1e-3);
    double again = d;
    ASSERT_EQ(VK_NURB_TryRemoveKntSf(more, span, 1, 0, lastCol - 1, 1, &again), 0);
    EXPECT_EQ(again, d); // raised, never lowered
    int removed = -1;
    ASSERT_EQ(VK_NURB_RemoveKntNurbSfMulti(more, 0.25, 1, 1e-6, 1, &removed, more, pool), 0);
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(knotsOf(more->knotsU), knotsOf(before->knotsU));
    for (int i = 0; i <= more->net->lastRow; ++i) {
        for (int j = 0; j <= lastCol; ++j) {
            EXPECT_EQ(more->net->rows[i][j].x, before->net->rows[i][j].x);
        }
    }
    EXPECT_EQ(VK_NURB_TryRemoveKntSf(more, span, 1, 0, lastCol, 0, &d), 1);

    // A new weight of 0.005 keeps the knot: the row that the removal would
    // compute again has it.
    VK_SURFACE* w = copyOf(sf, pool);
    VK_Util_SetSfWeightsOne(w);
    for (int j = 0; j <= w->net->lastCol; ++j) {
        VK_CPOINT& P = w->net->rows[1][j];
        P = {P.x * 0.005, P.y * 0.005, P.z * 0.005, 0.005};
    }
    double mid[] = {0.5 * (w->knotsU->data[2] + w->knotsU->data[3])};
    const VK_ARRAY1D<double> one = {0, mid};
    ASSERT_EQ(VK_NURB_RefineNurbSfWKnt(w, &one, 1, w, pool, pool), 0);
    ASSERT_EQ(VK_NURB_RemoveKntNurbSfMulti(w, mid[0], 1, 1e6, 1, &removed, w, pool), 0);
    EXPECT_EQ(removed, 0);
}

} // namespace
