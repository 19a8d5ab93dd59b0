// Knot and degree operations on curves: random rational and plain curves of
// degrees 1 to 7 with repeated interior knots keep their shape through
// refinement, elevation, splitting and extraction, and the results have the
// knot vectors and sizes those operations give.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <random>
#include <vector>

#include "curvanta/basis.h"
#include "curvanta/knot_ops.h"
#include "RandomNurbs.h"
#include "TestSupport.h"

using namespace curvanta_test;

namespace {

using Knots = std::vector<double>;

// The distinct interior knot values with their multiplicities.
std::map<double, int> interiorRuns(const VK_CURVE* cv) {
    std::map<double, int> runs;
    const double* U = cv->knots->data;
    for (int i = cv->degree + 1; i <= cv->knots->last - cv->degree - 1; ++i) {
        ++runs[U[i]];
    }
    return runs;
}

Knots merged(Knots a, const Knots& b) {
    a.insert(a.end(), b.begin(), b.end());
    std::sort(a.begin(), a.end());
    return a;
}

// Knots to insert: some existing values (as far as the degree allows) and
// some new ones.
Knots insertionList(std::mt19937& rng, const VK_CURVE* cv) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double* U = cv->knots->data;
    const int p = cv->degree;
    const double a = U[p];
    const double b = U[cv->knots->last - p];
    Knots X;
    for (auto [value, mult] : interiorRuns(cv)) {
        if (mult < p && unit(rng) < 0.5) {
            X.insert(X.end(), p - mult, value);
        }
    }
    for (int i = 0; i < 4; ++i) {
        X.insert(X.end(), 1 + static_cast<int>(unit(rng) * p),
                 a + (0.02 + 0.96 * unit(rng)) * (b - a));
    }
    std::sort(X.begin(), X.end());
    return X;
}

void expectSizes(const VK_CURVE* cv, int n, int p, const Knots& knots) {
    EXPECT_EQ(cv->degree, p);
    EXPECT_EQ(cv->cpts->last, n);
    EXPECT_EQ(knotsOf(cv->knots), knots);
    EXPECT_EQ(cv->knots->last, n + p + 1);
}

TEST(CurveKnotOps, RandomCurvesKeepTheirShape) {
    std::mt19937 rng(4711);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int p = 1; p <= 7; ++p) {
        for (int trial = 0; trial < 4; ++trial) {
            const bool rational = trial % 2 == 1;
            const bool inPlace = trial >= 2;
            SCOPED_TRACE(::testing::Message() << "degree " << p << " trial " << trial);
            Pool pool;
            const int n = p + 3 + static_cast<int>(unit(rng) * 6);
            VK_CURVE* cv = randomCurve(rng, p, n, rational, pool, -0.5, 1.75);
            const double tol = 1e-9 * modelSize(cv);
            const int m = cv->knots->last;
            const Knots U = knotsOf(cv->knots);
            const double a = U[p];
            const double b = U[m - p];
            auto target = [&](VK_CURVE* source) { return inPlace ? source : AllocCvStruct(pool); };

            // Refinement.
            const Knots X = insertionList(rng, cv);
            const VK_ARRAY1D<double> list = {static_cast<int>(X.size()) - 1,
                                             const_cast<double*>(X.data())};
            VK_CURVE* src = copyOf(cv, pool);
            VK_CURVE* refined = target(src);
            ASSERT_EQ(VK_NURB_RefineNurbCvWKnt(src, &list, refined, pool, pool), 0);
            expectSizes(refined, n + static_cast<int>(X.size()), p, merged(U, X));
            EXPECT_LE(curveGap(cv, refined, a, b, 400), tol);

            // Degree elevation: every knot value gains t.
            const int t = 1 + static_cast<int>(unit(rng) * 3);
            src = copyOf(cv, pool);
            VK_CURVE* raised = target(src);
            ASSERT_EQ(VK_NURB_ElevateDegNurbCv(src, t, raised, pool, pool), 0);
            Knots expected(p + t + 1, a);
            int spans = 1;
            for (auto [value, mult] : interiorRuns(cv)) {
                expected.insert(expected.end(), mult + t, value);
                ++spans;
            }
            expected.insert(expected.end(), p + t + 1, b);
            expectSizes(raised, n + t * spans, p + t, expected);
            EXPECT_LE(curveGap(cv, raised, a, b, 400), tol);

            // Splitting inside a span and at an interior knot.
            const double inner = U[p + 1 + static_cast<int>(unit(rng) * (n - p))];
            for (double u : {a + (0.03 + 0.94 * unit(rng)) * (b - a), inner}) {
                VK_CURVE* left = AllocCvStruct(pool);
                VK_CURVE* right = AllocCvStruct(pool);
                ASSERT_EQ(VK_NURB_SplitNurbCv(cv, u, left, right, pool), 0) << u;
                Knots lk, rk;
                for (double k : U) {
                    (k < u ? lk : rk).push_back(k);
                }
                rk.erase(std::remove(rk.begin(), rk.end(), u), rk.end());
                lk.insert(lk.end(), p + 1, u);
                rk.insert(rk.begin(), p + 1, u);
                expectSizes(left, static_cast<int>(lk.size()) - p - 2, p, lk);
                expectSizes(right, static_cast<int>(rk.size()) - p - 2, p, rk);
                EXPECT_LE(curveGap(cv, left, a, u, 200), tol);
                EXPECT_LE(curveGap(cv, right, u, b, 200), tol);
            }

            // Extraction of a segment.
            double u1 = a + unit(rng) * (b - a);
            double u2 = a + unit(rng) * (b - a);
            if (u1 > u2) {
                std::swap(u1, u2);
            }
            src = copyOf(cv, pool);
            VK_CURVE* seg = target(src);
            ASSERT_EQ(VK_NURB_ExtractCvsegNurbCv(src, u1, u2, seg, pool, pool), 0);
            Knots sk(p + 1, u1);
            for (double k : U) {
                if (k > u1 && k < u2) {
                    sk.push_back(k);
                }
            }
            sk.insert(sk.end(), p + 1, u2);
            expectSizes(seg, static_cast<int>(sk.size()) - p - 2, p, sk);
            EXPECT_LE(curveGap(cv, seg, u1, u2, 400), tol);
        }
    }
}

// The edge cases of the curve operations that a table of random curves does
// not reach.
TEST(CurveKnotOps, EdgeCases) {
    Pool pool;
    std::mt19937 rng(3);
    VK_CURVE* cv = makeCurve(
        3, {cpt(0, 0, 0), cpt(1, 2, 0), cpt(2, 2, 1), cpt(3, 0, 1), cpt(4, 1, 0), cpt(5, 3, 2)},
        {0, 0, 0, 0, 0.4, 0.4, 1, 1, 1, 1}, pool);
    const Knots U = knotsOf(cv->knots);
    // An empty list is refused; an existing knot may be inserted again.
    VK_ARRAY1D<double> empty = {-1, nullptr};
    VK_CURVE* out = AllocCvStruct(pool);
    EXPECT_EQ(VK_NURB_RefineNurbCvWKnt(cv, &empty, out, pool, pool), 1);
    EXPECT_EQ(VK_Util_IsCvEmpty(out), 1);
    double again[] = {0.4};
    VK_ARRAY1D<double> one = {0, again};
    ASSERT_EQ(VK_NURB_RefineNurbCvWKnt(cv, &one, out, pool, pool), 0);
    EXPECT_LE(curveGap(cv, out, 0, 1, 200), 1e-14);
    double outside[] = {1.5};
    VK_ARRAY1D<double> far = {0, outside};
    EXPECT_EQ(VK_NURB_RefineNurbCvWKnt(cv, &far, out, pool, pool), 1);

    // Elevation by 0 in place gives fresh arrays with the same content and
    // releases the old ones; degree 28 is the limit.
    VK_CURVE* same = copyOf(cv, pool);
    const VK_CPOINT* oldPts = same->cpts->data;
    const int blocks = pool.count(VK_MEM_CPT);
    ASSERT_EQ(VK_NURB_ElevateDegNurbCv(same, 0, same, pool, pool), 0);
    EXPECT_NE(same->cpts->data, oldPts);
    EXPECT_EQ(pool.count(VK_MEM_CPT), blocks);
    EXPECT_EQ(knotsOf(same->knots), U);
    EXPECT_LE(curveGap(cv, same, 0, 1, 50), 0.0);
    VK_CURVE* high = randomCurve(rng, 27, 27, false, pool);
    EXPECT_EQ(VK_NURB_ElevateDegNurbCv(high, 2, out, pool, pool), 1);
    ASSERT_EQ(VK_NURB_ElevateDegNurbCv(high, 1, out, pool, pool), 0);
    EXPECT_EQ(out->cpts->last, 28);
    EXPECT_EQ(out->knots->last, 57);
    EXPECT_EQ(VK_NURB_ElevateDegNurbCv(cv, -1, out, pool, pool), 1);
    // A count near the top of int is compared without overflowing.
    EXPECT_EQ(VK_NURB_ElevateDegNurbCv(cv, INT_MAX, out, pool, pool), 1);
    EXPECT_EQ(VK_NURB_ElevateDegNurbCv(high, INT_MAX - 26, out, pool, pool), 1);

    // Splitting at a knot of multiplicity p keeps the control points; the
    // ends of the range are refused.
    VK_CURVE* c0 =
        makeCurve(2, {cpt(0, 0, 0), cpt(1, 1, 0), cpt(2, 0, 0), cpt(3, 1, 0), cpt(4, 0, 0)},
                  {0, 0, 0, 0.5, 0.5, 1, 1, 1}, pool);
    VK_CURVE* left = AllocCvStruct(pool);
    VK_CURVE* right = AllocCvStruct(pool);
    ASSERT_EQ(VK_NURB_SplitNurbCv(c0, 0.5, left, right, pool), 0);
    ASSERT_EQ(left->cpts->last, 2);
    ASSERT_EQ(right->cpts->last, 2);
    for (int i = 0; i <= 2; ++i) {
        expectNear(toPt(left->cpts->data[i]), toPt(c0->cpts->data[i]), 0.0);
        expectNear(toPt(right->cpts->data[i]), toPt(c0->cpts->data[i + 2]), 0.0);
    }
    for (double u : {0.0, 1.0, -3.0, 7.0, std::nan("")}) {
        EXPECT_EQ(VK_NURB_SplitNurbCv(c0, u, AllocCvStruct(pool), AllocCvStruct(pool), pool), 1)
            << u;
    }
    EXPECT_EQ(VK_NURB_SplitNurbCv(c0, 0.5, left, left, pool), 1);

    // At a knot of multiplicity p + 1 the parts are the two sides of the jump.
    VK_CURVE* jump = makeCurve(
        2, {cpt(0, 0, 0), cpt(1, 1, 0), cpt(2, 0, 0), cpt(5, 5, 5), cpt(6, 6, 5), cpt(7, 5, 5)},
        {0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1}, pool);
    ASSERT_EQ(VK_NURB_SplitNurbCv(jump, 0.5, left, right, pool), 0);
    EXPECT_EQ(knotsOf(left->knots), Knots({0, 0, 0, 0.5, 0.5, 0.5}));
    EXPECT_EQ(knotsOf(right->knots), Knots({0.5, 0.5, 0.5, 1, 1, 1}));
    EXPECT_EQ(left->cpts->data[2].x, 2.0);
    EXPECT_EQ(right->cpts->data[0].x, 5.0);

    // Extraction to the end keeps the points to the end; from an interior knot
    // of multiplicity p the start needs no insertion.
    VK_CURVE* tail = AllocCvStruct(pool);
    ASSERT_EQ(VK_NURB_ExtractCvsegNurbCv(c0, 0.5, 1.0, tail, pool, pool), 0);
    ASSERT_EQ(tail->cpts->last, 2);
    for (int i = 0; i <= 2; ++i) {
        EXPECT_EQ(tail->cpts->data[i].x, c0->cpts->data[i + 2].x);
    }
    EXPECT_EQ(VK_NURB_ExtractCvsegNurbCv(c0, 0.6, 0.6, tail, pool, pool), 1);
    EXPECT_EQ(VK_NURB_ExtractCvsegNurbCv(c0, 0.7, 0.2, tail, pool, pool), 1);
    // Parameters beyond the range are taken to its ends.
    VK_CURVE* whole = AllocCvStruct(pool);
    ASSERT_EQ(VK_NURB_ExtractCvsegNurbCv(c0, -5.0, 9.0, whole, pool, pool), 0);
    EXPECT_EQ(knotsOf(whole->knots), knotsOf(c0->knots));

    // A record whose knot count is wrong is refused by every operation.
    VK_CURVE* bad = copyOf(c0, pool);
    bad->knots->last = 5;
    EXPECT_EQ(VK_NURB_RefineNurbCvWKnt(bad, &one, out, pool, pool), 1);
    EXPECT_EQ(VK_NURB_ElevateDegNurbCv(bad, 1, out, pool, pool), 1);
    EXPECT_EQ(VK_NURB_SplitNurbCv(bad, 0.3, left, right, pool), 1);
    EXPECT_EQ(VK_NURB_ExtractCvsegNurbCv(bad, 0.1, 0.3, out, pool, pool), 1);
}

// The curve cut at its corner knots: pieces meet where the curve passes
// through a control point, and after a jump the next piece starts with the
// point after it.
TEST(CurveKnotOps, SplitAtBreaks) {
    Pool pool;
    // Degree 3: a corner at 0.3 (multiplicity 3), an ordinary knot at 0.5, a
    // jump at 0.7 (multiplicity 4).
    std::vector<VK_CPOINT> P;
    for (int i = 0; i < 12; ++i) {
        P.push_back(cpt(i, (i * 7) % 5, i % 3));
    }
    VK_CURVE* cv = AllocNurbCv(11, 3, 15, pool);
    std::copy(P.begin(), P.end(), cv->cpts->data);
    const double U[] = {0, 0, 0, 0, 0.3, 0.3, 0.3, 0.5, 0.7, 0.7, 0.7, 0.7, 1, 1, 1, 1};
    std::copy(U, U + 16, cv->knots->data);
    VK_CURVE** pieces;
    int last;
    ASSERT_EQ(VK_NURB_SplitCvAtBreaks(cv, &pieces, &last, pool), 0);
    ASSERT_EQ(last, 2);
    const double ends[][2] = {{0, 0.3}, {0.3, 0.7}, {0.7, 1}};
    const int firstPoint[] = {0, 3, 8};
    const int lastPoint[] = {3, 7, 11};
    for (int k = 0; k <= last; ++k) {
        VK_CURVE* piece = pieces[k];
        EXPECT_EQ(piece->cpts->last, lastPoint[k] - firstPoint[k]) << k;
        EXPECT_EQ(piece->knots->last, piece->cpts->last + 4);
        EXPECT_EQ(piece->cpts->data[0].x, firstPoint[k]);
        for (int s = 0; s <= 50; ++s) {
            const double t = ends[k][0] + s * (ends[k][1] - ends[k][0]) / 50;
            const short side = s == 50 ? 2 : 1;
            VK_POINT a, b;
            ASSERT_EQ(VK_NURB_CvPoint(cv, t, side, &a), 0);
            ASSERT_EQ(VK_NURB_CvPoint(piece, t, side, &b), 0);
            expectNear(a, b, 1e-12);
        }
    }
    // Without corner knots the one piece is the curve.
    VK_CURVE* smooth = makeCurve(2, {cpt(0, 0, 0), cpt(1, 1, 0), cpt(2, 0, 0), cpt(3, 1, 0)},
                                 {0, 0, 0, 0.5, 1, 1, 1}, pool);
    ASSERT_EQ(VK_NURB_SplitCvAtBreaks(smooth, &pieces, &last, pool), 0);
    ASSERT_EQ(last, 0);
    EXPECT_EQ(knotsOf(pieces[0]->knots), knotsOf(smooth->knots));
    EXPECT_EQ(pieces[0]->cpts->data[3].x, 3.0);
}

double fnValue(const VK_NURBFN* fn, double u) {
    double N[VK_MAX_DEGREE + 1];
    int span;
    EXPECT_EQ(VK_NURB_BasisFuns(fn->knots, fn->degree, u, sideFor(fn->knots, u), N, &span), 0);
    double v = 0.0;
    for (int k = 0; k <= fn->degree; ++k) {
        v += N[k] * fn->coefs->data[span - fn->degree + k];
    }
    return v;
}

// A scalar function keeps its values through refinement, in place too.
TEST(CurveKnotOps, ScalarFunctionRefinement) {
    Pool pool;
    VK_NURBFN* fn = AllocNurbFn(5, 3, 9, pool);
    const double coefs[] = {1, -2, 0.5, 3, 4, -1};
    const double knots[] = {0, 0, 0, 0, 0.3, 0.6, 1, 1, 1, 1};
    std::copy(coefs, coefs + 6, fn->coefs->data);
    std::copy(knots, knots + 10, fn->knots->data);
    double x[] = {0.1, 0.3, 0.3, 0.9};
    const VK_ARRAY1D<double> list = {3, x};
    VK_NURBFN* out = AllocFnStruct(pool);
    ASSERT_EQ(VK_NURB_RefineNurbCvFnWKnt(fn, &list, out, pool, pool), 0);
    EXPECT_EQ(out->coefs->last, 9);
    EXPECT_EQ(knotsOf(out->knots), Knots({0, 0, 0, 0, 0.1, 0.3, 0.3, 0.3, 0.6, 0.9, 1, 1, 1, 1}));
    for (int s = 0; s <= 100; ++s) {
        EXPECT_NEAR(fnValue(out, s / 100.0), fnValue(fn, s / 100.0), 1e-13);
    }
    VK_NURBFN* same = AllocFnStruct(pool);
    VK_Util_SetupNurbFn(same, 5, 3, 9, pool);
    std::copy(coefs, coefs + 6, same->coefs->data);
    std::copy(knots, knots + 10, same->knots->data);
    ASSERT_EQ(VK_NURB_RefineNurbCvFnWKnt(same, &list, same, pool, pool), 0);
    EXPECT_EQ(knotsOf(same->knots), knotsOf(out->knots));
    EXPECT_EQ(same->coefs->data[9], out->coefs->data[9]);
}

TEST(CurveKnotOps, CompatibleCurves) {
    Pool pool;
    std::mt19937 rng(99);
    VK_CURVE* a = randomCurve(rng, 2, 5, true, pool, 0.0, 1.0);
    VK_CURVE* b = randomCurve(rng, 4, 6, false, pool, 2.0, 5.0);
    VK_CURVE* c = makeCurve(1, {cpt2d(0, 0), cpt2d(1, 1), cpt2d(2, 0)}, {0, 0, 0.5, 1, 1}, pool);
    const VK_CURVE* before[] = {copyOf(a, pool), copyOf(b, pool), copyOf(c, pool)};
    const double ranges[][2] = {{0, 1}, {2, 5}, {0, 1}};
    VK_CURVE* curves[] = {a, b, c};
    ASSERT_EQ(VK_NURB_MakeCvsCompatible(curves, 2, pool), 0);
    EXPECT_EQ(VK_Util_CvsCompatible(curves, 2), 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(curves[i]->degree, 4);
        EXPECT_EQ(curves[i]->knots->data[0], 0.0);
        EXPECT_EQ(curves[i]->knots->data[curves[i]->knots->last], 1.0);
        EXPECT_NE(VK_Util_IsRationalCv(curves[i]), 0);
        EXPECT_NE(VK_Util_IsCv3D(curves[i]), 0);
        // Same points at the mapped parameters.
        for (int s = 0; s <= 100; ++s) {
            const double t = s / 100.0;
            const double t0 = ranges[i][0] + t * (ranges[i][1] - ranges[i][0]);
            VK_POINT x, y;
            ASSERT_EQ(VK_NURB_CvPoint(before[i], t0, sideFor(before[i]->knots, t0), &x), 0);
            ASSERT_EQ(VK_NURB_CvPoint(curves[i], t, sideFor(curves[i]->knots, t), &y), 0);
            expectNear(x, y, 1e-9 * modelSize(before[i]));
        }
    }
}

} // namespace
