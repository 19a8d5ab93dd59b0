// Products and sums of B-splines evaluate to the products and sums of their
// factors, with the knot multiplicities the smoothness of the factors gives;
// derivative curves match the derivatives of the curves.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <vector>

#include "curvanta/derivative_curves.h"
#include "curvanta/products.h"
#include "RandomNurbs.h"
#include "TestSupport.h"

using namespace curvanta_test;

namespace {

VK_NURBFN* randomFn(std::mt19937& rng, int p, int n, vk_mem* pool, double a = 0.0, double b = 1.0,
                    int maxMult = -1) {
    const std::vector<double> U = randomKnots(rng, p, n, a, b, maxMult < 0 ? p : maxMult);
    VK_NURBFN* fn = AllocNurbFn(n, p, static_cast<int>(U.size()) - 1, pool);
    std::uniform_real_distribution<double> coef(-2.0, 3.0);
    for (int i = 0; i <= n; ++i) {
        fn->coefs->data[i] = coef(rng);
    }
    std::copy(U.begin(), U.end(), fn->knots->data);
    return fn;
}

VK_NURBFN* makeFn(int p, std::vector<double> coefs, std::vector<double> knots, vk_mem* pool) {
    VK_NURBFN* fn = AllocNurbFn(static_cast<int>(coefs.size()) - 1, p,
                                static_cast<int>(knots.size()) - 1, pool);
    std::copy(coefs.begin(), coefs.end(), fn->coefs->data);
    std::copy(knots.begin(), knots.end(), fn->knots->data);
    return fn;
}

double fnAt(const VK_NURBFN* fn, double t) {
    double v = NAN;
    EXPECT_EQ(VK_NURB_EvalNurbFn(fn, t, sideFor(fn->knots, t), &v), 0);
    return v;
}

std::map<double, int> runs(const VK_ARRAY1D<double>* K, int p) {
    std::map<double, int> r;
    for (int i = p + 1; i <= K->last - p - 1; ++i) {
        ++r[K->data[i]];
    }
    return r;
}

} // namespace

TEST(Products, FunctionTimesFunction) {
    std::mt19937 rng(17);
    for (int p = 1; p <= 5; ++p) {
        for (int q = 1; q <= 4; ++q) {
            SCOPED_TRACE(::testing::Message() << "degrees " << p << " x " << q);
            Pool pool;
            VK_NURBFN* f = randomFn(rng, p, p + 3, pool);
            VK_NURBFN* g = randomFn(rng, q, q + 4, pool);
            VK_NURBFN* h = AllocFnStruct(pool);
            ASSERT_EQ(VK_NURB_ProductFnFn(f, g, h, pool), 0);
            EXPECT_EQ(h->degree, p + q);
            EXPECT_EQ(h->knots->last, h->coefs->last + p + q + 1);
            for (int i = 0; i <= 200; ++i) {
                const double t = i / 200.0;
                EXPECT_NEAR(fnAt(h, t), fnAt(f, t) * fnAt(g, t), 1e-10);
            }
        }
    }
}

TEST(Products, FunctionTimesCurve) {
    std::mt19937 rng(23);
    for (bool rational : {false, true}) {
        for (int p = 1; p <= 3; ++p) {
            for (int q = 1; q <= 4; ++q) {
                SCOPED_TRACE(::testing::Message()
                             << (rational ? "rational " : "plain ") << p << " x " << q);
                Pool pool;
                VK_NURBFN* f = randomFn(rng, p, p + 2, pool);
                VK_CURVE* C = randomCurve(rng, q, q + 5, rational, pool);
                VK_CURVE* R = AllocCvStruct(pool);
                ASSERT_EQ(VK_NURB_ProductCvFn(f, C, R, pool), 0);
                EXPECT_EQ(R->degree, p + q);
                EXPECT_EQ(VK_Util_IsRationalCv(R), rational ? 1 : 0);
                for (int i = 0; i <= 200; ++i) {
                    const double t = i / 200.0;
                    const VK_POINT c = pointAt(C, t);
                    const double s = fnAt(f, t);
                    expectNear(pointAt(R, t), {s * c.x, s * c.y, s * c.z}, 1e-9);
                }
            }
        }
    }
}

TEST(Products, RangesAreMatchedAndSmoothnessKept) {
    Pool pool;
    // [0, 1] times [0, 2]: the product lives on [0, 2]; the first factor's
    // knots are mapped there.
    VK_NURBFN* f = makeFn(2, {1, 3, -1, 2}, {0, 0, 0, 0.5, 1, 1, 1}, pool);
    VK_NURBFN* fCopy = makeFn(2, {1, 3, -1, 2}, {0, 0, 0, 0.5, 1, 1, 1}, pool);
    VK_NURBFN* g = makeFn(1, {2, -1, 4}, {0, 0, 1.5, 2, 2}, pool);
    VK_NURBFN* h = AllocFnStruct(pool);
    ASSERT_EQ(VK_NURB_ProductFnFn(f, g, h, pool), 0);
    EXPECT_EQ(knotsOf(f->knots), (std::vector<double>{0, 0, 0, 1, 2, 2, 2}));
    for (int i = 0; i <= 100; ++i) {
        const double t = i / 50.0;
        EXPECT_NEAR(fnAt(h, t), fnAt(fCopy, t / 2.0) * fnAt(g, t), 1e-12);
    }
    // Two cubics, one with a simple knot at 0.5 where the other has none:
    // the sextic product is C2 there (multiplicity 4), not 6.
    VK_NURBFN* a = makeFn(3, {1, 2, 0, -1, 1}, {0, 0, 0, 0, 0.5, 1, 1, 1, 1}, pool);
    VK_NURBFN* b = makeFn(3, {2, 1, 3, 1}, {0, 0, 0, 0, 1, 1, 1, 1}, pool);
    VK_NURBFN* ab = AllocFnStruct(pool);
    ASSERT_EQ(VK_NURB_ProductFnFn(a, b, ab, pool), 0);
    EXPECT_EQ(runs(ab->knots, 6), (std::map<double, int>{{0.5, 4}}));
    // Both with a simple knot there: C2 still.
    VK_NURBFN* c = makeFn(3, {2, 1, 3, 1, 0}, {0, 0, 0, 0, 0.5, 1, 1, 1, 1}, pool);
    VK_NURBFN* ac = AllocFnStruct(pool);
    ASSERT_EQ(VK_NURB_ProductFnFn(a, c, ac, pool), 0);
    EXPECT_EQ(runs(ac->knots, 6), (std::map<double, int>{{0.5, 4}}));
    // A double knot in one factor lowers the smoothness to C1: multiplicity 5.
    VK_NURBFN* d = makeFn(3, {2, 1, 3, 1, 0, 2}, {0, 0, 0, 0, 0.5, 0.5, 1, 1, 1, 1}, pool);
    VK_NURBFN* ad = AllocFnStruct(pool);
    ASSERT_EQ(VK_NURB_ProductFnFn(a, d, ad, pool), 0);
    EXPECT_EQ(runs(ad->knots, 6), (std::map<double, int>{{0.5, 5}}));
    for (int i = 0; i <= 100; ++i) {
        const double t = i / 100.0;
        EXPECT_NEAR(fnAt(ad, t), fnAt(a, t) * fnAt(d, t), 1e-12);
    }
}

TEST(Products, DegreeLimitAndConstantFactors) {
    Pool pool;
    std::mt19937 rng(5);
    VK_NURBFN* h = AllocFnStruct(pool);
    VK_NURBFN* f14 = randomFn(rng, 14, 14, pool);
    VK_NURBFN* f15 = randomFn(rng, 15, 15, pool);
    EXPECT_EQ(VK_NURB_ProductFnFn(f14, f15, h, pool), 1);
    VK_NURBFN* g14 = randomFn(rng, 14, 14, pool);
    ASSERT_EQ(VK_NURB_ProductFnFn(f14, g14, h, pool), 0);
    EXPECT_EQ(h->degree, 28);
    EXPECT_NEAR(fnAt(h, 0.3), fnAt(f14, 0.3) * fnAt(g14, 0.3), 1e-9);
    // A constant times a single Bezier segment scales it.
    VK_NURBFN* c = makeFn(0, {2.5}, {0, 1}, pool);
    VK_NURBFN* bez = makeFn(2, {1, -2, 4}, {0, 0, 0, 1, 1, 1}, pool);
    ASSERT_EQ(VK_NURB_ProductFnFn(c, bez, h, pool), 0);
    EXPECT_EQ(h->degree, 2);
    EXPECT_EQ(std::vector<double>(h->coefs->data, h->coefs->data + 3),
              (std::vector<double>{2.5, -5, 10}));
    VK_CURVE* seg = makeCurve(1, {wpt(1, 2, 3, 2), wpt(4, 0, 1, 0.5)}, {0, 0, 1, 1}, pool);
    VK_CURVE* R = AllocCvStruct(pool);
    ASSERT_EQ(VK_NURB_ProductCvFn(c, seg, R, pool), 0);
    expectNear(pointAt(R, 0.4), mulvec(2.5, pointAt(seg, 0.4)));
    // ... but not a curve of several segments.
    VK_NURBFN* two = makeFn(2, {1, -2, 4, 1}, {0, 0, 0, 0.5, 1, 1, 1}, pool);
    EXPECT_EQ(VK_NURB_ProductFnFn(c, two, h, pool), 1);
    // The result must be a record of its own.
    EXPECT_EQ(VK_NURB_ProductFnFn(bez, two, bez, pool), 1);
}

TEST(Products, SumsAndDifferences) {
    std::mt19937 rng(31);
    for (int kind : {1, 2}) {
        for (int mix = 0; mix < 4; ++mix) {
            SCOPED_TRACE(::testing::Message() << "kind " << kind << " mix " << mix);
            Pool pool;
            VK_CURVE* A = randomCurve(rng, 2, 5, mix & 1, pool);
            VK_CURVE* B = randomCurve(rng, 3, 6, (mix & 2) != 0, pool);
            VK_CURVE* S = AllocCvStruct(pool);
            ASSERT_EQ(VK_NURB_AddSubCv(A, B, static_cast<short>(kind), S, pool), 0);
            // A plain input keeps no unit weights.
            EXPECT_EQ(VK_Util_IsRationalCv(A), (mix & 1) ? 1 : 0);
            EXPECT_EQ(VK_Util_IsRationalCv(B), (mix & 2) ? 1 : 0);
            const double sign = kind == 1 ? 1.0 : -1.0;
            for (int i = 0; i <= 200; ++i) {
                const double t = i / 200.0;
                const VK_POINT a = pointAt(A, t);
                const VK_POINT b = pointAt(B, t);
                expectNear(pointAt(S, t), {a.x + sign * b.x, a.y + sign * b.y, a.z + sign * b.z},
                           1e-9);
            }
        }
    }
    // A curve minus itself vanishes.
    Pool pool;
    VK_CURVE* A = randomCurve(rng, 3, 6, false, pool);
    VK_CURVE* D = AllocCvStruct(pool);
    ASSERT_EQ(VK_NURB_AddSubCv(A, A, 2, D, pool), 0);
    for (int i = 0; i <= D->cpts->last; ++i) {
        expectNear(toPt(D->cpts->data[i]), {0, 0, 0});
    }
    // Degrees 2 and 3: a cubic on the union of the elevated knot vectors.
    VK_CURVE* q = makeCurve(2, {cpt(0, 0, 0), cpt(1, 1, 0), cpt(2, 0, 0), cpt(3, 1, 0)},
                            {0, 0, 0, 0.4, 1, 1, 1}, pool);
    VK_CURVE* c =
        makeCurve(3, {cpt(0, 0, 1), cpt(1, 0, 1), cpt(2, 2, 1), cpt(3, 0, 1), cpt(4, 1, 1)},
                  {0, 0, 0, 0, 0.7, 1, 1, 1, 1}, pool);
    ASSERT_EQ(VK_NURB_AddSubCv(q, c, 1, D, pool), 0);
    EXPECT_EQ(D->degree, 3);
    EXPECT_EQ(runs(D->knots, 3), (std::map<double, int>{{0.4, 2}, {0.7, 1}}));
    EXPECT_EQ(VK_NURB_AddSubCv(q, c, 3, D, pool), 1);
}

TEST(DerivativeCurves, PlainAndRational) {
    Pool pool;
    VK_CURVE* bez = makeCurve(3, {cpt(0, 0, 0), cpt(1, 2, 0), cpt(3, 2, 1), cpt(4, 0, 0)},
                              {0, 0, 0, 0, 1, 1, 1, 1}, pool);
    VK_CURVE* d = AllocCvStruct(pool);
    ASSERT_EQ(VK_NURB_MakeDerivCvNR(bez, 1, d, pool), 0);
    EXPECT_EQ(d->degree, 2);
    EXPECT_EQ(knotsOf(d->knots), (std::vector<double>{0, 0, 0, 1, 1, 1}));
    expectNear(toPt(d->cpts->data[0]), {3, 6, 0});
    expectNear(toPt(d->cpts->data[1]), {6, 0, 3});
    expectNear(toPt(d->cpts->data[2]), {3, -6, -3});
    EXPECT_EQ(VK_NURB_MakeDerivCvNR(bez, 4, d, pool), 1);
    EXPECT_EQ(VK_NURB_MakeDerivCvNR(bez, -1, d, pool), 1);

    std::mt19937 rng(77);
    for (bool rational : {false, true}) {
        for (int p = 1; p <= 4; ++p) {
            SCOPED_TRACE(::testing::Message() << (rational ? "rational " : "plain ") << p);
            // A rational derivative needs interior multiplicities below p.
            const int n = rational && p == 1 ? 1 : p + 4;
            VK_CURVE* C = randomCurve(rng, p, n, rational, pool, -1.0, 2.0, rational ? p - 1 : p);
            VK_CURVE* D = AllocCvStruct(pool);
            ASSERT_EQ(VK_NURB_MakeDerivCv(C, D, pool), 0);
            EXPECT_EQ(D->degree, rational ? 2 * p : p - 1);
            for (int i = 0; i <= 100; ++i) {
                const double t = -1.0 + 3.0 * i / 100.0;
                VK_POINT CK[2];
                VK_NURB_CvDerivs(C, t, sideFor(C->knots, t), 1, CK);
                expectNear(pointAt(D, t), CK[1], 1e-8 * (1.0 + magvec(CK[1])));
            }
        }
    }
    // A 90-degree arc: its derivative is a rational quartic.
    VK_CURVE* arc = makeCurve(2, {wpt(1, 0, 0, 1), wpt(1, 1, 0, std::sqrt(0.5)), wpt(0, 1, 0, 1)},
                              {0, 0, 0, 1, 1, 1}, pool);
    ASSERT_EQ(VK_NURB_MakeDerivCv(arc, d, pool), 0);
    EXPECT_EQ(d->degree, 4);
    EXPECT_EQ(VK_Util_IsRationalCv(d), 1);
    // Scalar functions.
    VK_NURBFN* f = makeFn(2, {1, 3, -1, 2}, {0, 0, 0, 0.5, 1, 1, 1}, pool);
    VK_NURBFN* df = AllocFnStruct(pool);
    ASSERT_EQ(VK_NURB_MakeDerivFnNR(f, 1, df, pool), 0);
    const double h = 1e-6;
    EXPECT_NEAR(fnAt(df, 0.3), (fnAt(f, 0.3 + h) - fnAt(f, 0.3 - h)) / (2 * h), 1e-6);
    double v;
    EXPECT_EQ(VK_NURB_EvalNurbFn(f, 1.5, 1, &v), 1);
}

TEST(DerivativeCurves, CommonKnotsOfTwoVectors) {
    double a[] = {0, 0, 0, 0.5, 1, 1, 1};
    double b[] = {0, 0, 0, 0.25, 0.5, 0.5, 1, 1, 1};
    VK_ARRAY1D<double> A = {6, a};
    VK_ARRAY1D<double> B = {8, b};
    double s1[8], s2[8];
    VK_ARRAY1D<double> toA = {-1, s1};
    VK_ARRAY1D<double> toB = {-1, s2};
    VK_NURB_MatchCvParamRange(&A, &B, 2, 2, &toA, &toB);
    EXPECT_EQ(knotsOf(&toA), (std::vector<double>{0.25}));
    EXPECT_EQ(toB.last, -1);
    // Equal ranges of different position: the first vector moves.
    double c[] = {1, 1, 1.5, 2, 2};
    double d[] = {0, 0, 1, 1};
    VK_ARRAY1D<double> C = {4, c};
    VK_ARRAY1D<double> D = {3, d};
    VK_NURB_MatchCvParamRange(&C, &D, 1, 1, &toA, &toB);
    EXPECT_EQ(knotsOf(&C), (std::vector<double>{0, 0, 0.5, 1, 1}));
    EXPECT_EQ(knotsOf(&toB), (std::vector<double>{0.5}));
}
