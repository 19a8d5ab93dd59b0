// The exported evaluation wrappers, the boundary survey of surfaces, the
// surface derivative coefficients and the weight range of a net.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "curvanta/eval_exports.h"
#include "curvanta/evaluation.h"
#include "RandomNurbs.h"
#include "TestSupport.h"

using namespace curvanta_test;

namespace {

// A whole sphere of radius r about the origin: a meridian half circle from the
// north to the south pole in u, a full turn about z in v.
VK_SURFACE* makeSphere(double r, vk_mem* pool) {
    const double w = std::sqrt(0.5);
    const double mx[5] = {0, r, r, r, 0};
    const double mz[5] = {r, r, 0, -r, -r};
    const double mw[5] = {1, w, 1, w, 1};
    const double cx[9] = {1, 1, 0, -1, -1, -1, 0, 1, 1};
    const double cy[9] = {0, 1, 1, 1, 0, -1, -1, -1, 0};
    VK_SURFACE* sf = AllocNurbSf(4, 8, 2, 2, 7, 11, pool);
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 9; ++j) {
            const double wij = mw[i] * (j % 2 == 1 ? w : 1.0);
            sf->net->rows[i][j] = wpt(mx[i] * cx[j], mx[i] * cy[j], mz[i], wij);
        }
    }
    const double U[8] = {0, 0, 0, 0.5, 0.5, 1, 1, 1};
    const double V[12] = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};
    std::copy(U, U + 8, sf->knotsU->data);
    std::copy(V, V + 12, sf->knotsV->data);
    return sf;
}

TEST(EvalExports, CurveAndSurfaceWrappers) {
    Pool pool;
    // A corner at 0.5: bsp_cvdif takes the span that begins there, and the
    // one that ends at the last knot.
    VK_CURVE* cv =
        makeCurve(2, {cpt(0, 0, 0), cpt(1, 1, 0), cpt(2, 0, 0), cpt(4, 0, 0), cpt(5, 2, 1)},
                  {0, 0, 0, 0.5, 0.5, 1, 1, 1}, pool);
    VK_POINT D[3], E[3];
    for (double t : {0.5, 1.0, 0.3}) {
        const short side = t == 1.0 ? 2 : 1;
        ASSERT_EQ(bsp_cvdif(cv, t, 2, D), 0);
        ASSERT_EQ(VK_NURB_CvDerivs(cv, t, side, 2, E), 0);
        for (int k = 0; k < 3; ++k) {
            expectNear(D[k], E[k], 0.0);
        }
    }
    ASSERT_EQ(bsp_cvdif(cv, 0.5, 1, D), 0);
    ASSERT_EQ(VK_NURB_CvDerivs(cv, 0.5, 2, 1, E), 0);
    EXPECT_NE(D[1].x, E[1].x);
    EXPECT_EQ(bsp_cvdif(cv, 0.5, 29, D), 1);
    VK_POINT P;
    ASSERT_EQ(GetPtfromNurbCv(cv, 0.5, 1, &P), 0);
    expectNear(P, {2, 0, 0}, 1e-15);

    VK_SURFACE* sf = makeSphereOctant(2.0, pool);
    std::vector<VK_POINT> r0(2), r1(2);
    VK_POINT* rows[2] = {r0.data(), r1.data()};
    ASSERT_EQ(bsp_sfdif(sf, 1.0, 1.0, 1, 1, rows), 0);
    std::vector<VK_POINT> s0(2), s1(2);
    VK_POINT* other[2] = {s0.data(), s1.data()};
    ASSERT_EQ(VK_NURB_SfDerivs(sf, 1.0, 1.0, 2, 2, 0, 1, 1, other), 0);
    expectNear(r1[1], s1[1], 0.0);
    expectNear(r0[0], {0, 2, 0}, 1e-14);
}

TEST(EvalExports, Transforms) {
    Pool pool;
    VK_CURVE* cv = makeCurve(1, {wpt(1, 0, 0, 2), wpt(2, 0, 0, 0.5)}, {0, 0, 1, 1}, pool);
    ASSERT_EQ(TransformCv(cv, VK_POINT{1, 2, 3}), 0);
    VK_POINT P;
    VK_NURB_CvPoint(cv, 0.0, 1, &P);
    expectNear(P, {2, 2, 3}, 1e-15);
    // Row-vector matrix: a quarter turn about z, then a move by (10, 0, 0).
    double a[4][4] = {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {10, 0, 0, 1}};
    ASSERT_EQ(TransformCv(cv, a), 0);
    VK_NURB_CvPoint(cv, 0.0, 1, &P);
    expectNear(P, {8, 2, 3}, 1e-14);
    EXPECT_DOUBLE_EQ(cv->cpts->data[0].w, 2.0);
    VK_CURVE* line = makeCurve(1, {cpt(2, 0, 0), cpt(3, 0, 0)}, {0, 0, 1, 1}, pool);
    ASSERT_EQ(RotateNurbCurve(line, {1, 0, 0}, {0, 0, 1}, 90.0), 0);
    expectNear({line->cpts->data[0].x, line->cpts->data[0].y, line->cpts->data[0].z}, {1, 1, 0},
               1e-14);
    EXPECT_EQ(RotateNurbCurve(line, {1, 0, 0}, {0, 0, 0}, 90.0), 1);
}

TEST(EvalExports, BoundarySurvey) {
    Pool pool;
    double tol, tolU, tolV;
    int flags[4];
    VK_SURFACE* sphere = makeSphere(3.0, pool);
    SfCheckBoundary(sphere, tol, tolU, tolV, flags);
    // Sides v = v0 and v = v1 are the seam, u = u0 and u = u1 the poles.
    EXPECT_EQ(flags[0], 3);
    EXPECT_EQ(flags[1], 1);
    EXPECT_EQ(flags[2], 3);
    EXPECT_EQ(flags[3], 1);
    EXPECT_DOUBLE_EQ(tolU, 1e-5);
    EXPECT_NEAR(tol, 1e-5 * std::sqrt(3 * 36.0), 1e-15);
    VK_SURFACE* plane = makeBilinear({0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {2, 3, 0}, 0, 2, 1, 5, pool);
    SfCheckBoundary(plane, tol, tolU, tolV, flags);
    for (int f : flags) {
        EXPECT_EQ(f, 0);
    }
    EXPECT_DOUBLE_EQ(tolV, 4e-5);
    plane->knotsU->last = 9; // a record that does not fit its sizes
    SfCheckBoundary(plane, tol, tolU, tolV, flags);
    EXPECT_EQ(tol, 0.0);
}

// The coefficients of the control points reproduce the partial derivatives:
// they sum to 1 for the point and to 0 for every derivative.
TEST(EvalExports, DerivativeCoefficients) {
    Pool pool;
    std::mt19937 rng(17);
    for (bool rational : {false, true}) {
        VK_SURFACE* sf = randomSurface(rng, 3, 2, 5, 4, rational, pool);
        const int p = 3, q = 2, du = 2, dv = 2;
        std::vector<double> coef((du + 1) * (dv + 1) * (p + 1) * (q + 1));
        int su, sv;
        const double u = 0.3, v = 0.77;
        const short status =
            rational ? VK_NURB_RatSfBasisDerivs(sf, u, v, 1, 1, 0, du, dv, coef.data(), &su, &sv)
                     : VK_NURB_SfBasisDerivs(sf, u, v, 1, 1, du, dv, coef.data(), &su, &sv);
        ASSERT_EQ(status, 0);
        std::vector<std::vector<VK_POINT>> want(du + 1, std::vector<VK_POINT>(dv + 1));
        std::vector<VK_POINT*> rows;
        for (auto& r : want) {
            rows.push_back(r.data());
        }
        ASSERT_EQ(VK_NURB_SfDerivs(sf, u, v, 1, 1, 0, du, dv, rows.data()), 0);
        for (int k = 0; k <= du; ++k) {
            for (int l = 0; l <= dv; ++l) {
                double sum = 0.0;
                VK_POINT S = {0, 0, 0};
                for (int i = 0; i <= p; ++i) {
                    for (int j = 0; j <= q; ++j) {
                        const double c = coef[((k * (dv + 1) + l) * (p + 1) + i) * (q + 1) + j];
                        const VK_POINT Pij = toPt(sf->net->rows[su - p + i][sv - q + j]);
                        sum += c;
                        S = {S.x + c * Pij.x, S.y + c * Pij.y, S.z + c * Pij.z};
                    }
                }
                EXPECT_NEAR(sum, k == 0 && l == 0 ? 1.0 : 0.0, 1e-9) << k << l;
                expectNear(S, want[k][l], 1e-9);
            }
        }
        // Just below the range: the plain builder's slack, none for the rational.
        const double below = sf->knotsU->data[0] - 5e-8;
        EXPECT_EQ(VK_NURB_SfBasisDerivs(sf, below, v, 1, 1, 1, 1, coef.data(), &su, &sv), 0);
        EXPECT_EQ(VK_NURB_RatSfBasisDerivs(sf, below, v, 1, 1, 0, 1, 1, coef.data(), &su, &sv), 1);
        EXPECT_EQ(VK_NURB_SfBasisDerivs(sf, u, v, 1, 1, 6, 1, coef.data(), &su, &sv), 1);
    }
}

TEST(EvalExports, WeightRangeOfANet) {
    Pool pool;
    double wmin, wmax, dmin, dmax;
    VK_SURFACE* octant = makeSphereOctant(2.0, pool);
    ASSERT_EQ(VK_NURB_GetSfWeightRange(octant, &wmin, &wmax, &dmin, &dmax), 0);
    EXPECT_NEAR(wmin, 0.5, 1e-15);
    EXPECT_EQ(wmax, 1.0);
    EXPECT_NEAR(dmin, 2.0, 1e-15);
    EXPECT_NEAR(dmax, 2.0 * std::sqrt(3.0), 1e-14);
    VK_SURFACE* plane = makeBilinear({1, 0, 0}, {3, 0, 0}, {1, 4, 0}, {3, 4, 0}, 0, 1, 0, 1, pool);
    ASSERT_EQ(VK_NURB_GetSfWeightRange(plane, &wmin, &wmax, &dmin, &dmax), 0);
    EXPECT_EQ(wmin, VK_NO_WEIGHT);
    EXPECT_EQ(wmax, VK_NO_WEIGHT);
    EXPECT_EQ(dmin, 1.0);
    EXPECT_EQ(dmax, 5.0);
}

} // namespace
