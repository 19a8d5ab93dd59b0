#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "curvanta/evaluation.h"
#include "curvanta/records.h"
#include "TestSupport.h"

using namespace curvanta_test;

namespace {

double dotp(VK_POINT a, VK_POINT b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Rows for derivatives up to du, dv in the rectangular layout.
struct Derivs {
    std::vector<std::vector<VK_POINT>> rows;
    std::vector<VK_POINT*> ptrs;
    Derivs(int du, int dv) : rows(du + 1, std::vector<VK_POINT>(dv + 1)) {
        for (auto& r : rows) {
            ptrs.push_back(r.data());
        }
    }
    VK_POINT** get() { return ptrs.data(); }
    const VK_POINT& operator()(int k, int l) const { return rows[k][l]; }
};

// The rational sphere patch: points on the sphere, and first and second
// partial derivatives against the identities of |S| = r.
TEST(SurfaceEvaluation, RationalSpherePatch) {
    Pool pool;
    const double r = 3.0;
    VK_SURFACE* sf = makeSphereOctant(r, pool);
    for (int a = 0; a <= 20; ++a) {
        for (int b = 0; b <= 20; ++b) {
            const double u = a / 20.0;
            const double v = b / 20.0;
            const short su = a == 20 ? 2 : 1;
            const short sv = b == 20 ? 2 : 1;
            VK_POINT S;
            ASSERT_EQ(VK_NURB_CalcPtNurbSf(sf, u, v, su, sv, &S), 0);
            EXPECT_NEAR(std::sqrt(dotp(S, S)), r, 1e-12);
            EXPECT_GE(S.x, -1e-15);
            EXPECT_GE(S.y, -1e-15);
            EXPECT_GE(S.z, -1e-15);
            Derivs d(2, 2);
            ASSERT_EQ(VK_NURB_SfDerivs(sf, u, v, su, sv, 0, 2, 2, d.get()), 0);
            expectNear(d(0, 0), S, 1e-12);
            const double scaleU = dotp(d(1, 0), d(1, 0)) + 1;
            const double scaleV = dotp(d(0, 1), d(0, 1)) + 1;
            EXPECT_NEAR(dotp(d(1, 0), S), 0.0, 1e-11 * scaleU);
            EXPECT_NEAR(dotp(d(0, 1), S), 0.0, 1e-11 * scaleV);
            EXPECT_NEAR(dotp(d(2, 0), S), -dotp(d(1, 0), d(1, 0)), 1e-10 * scaleU);
            EXPECT_NEAR(dotp(d(0, 2), S), -dotp(d(0, 1), d(0, 1)), 1e-10 * scaleV);
            EXPECT_NEAR(dotp(d(1, 1), S), -dotp(d(1, 0), d(0, 1)), 1e-10 * (scaleU + scaleV));
        }
    }
    // Mixed derivative against differences of the u derivative.
    const double h = 1e-6;
    Derivs lo(1, 1), hi(1, 1), mid(1, 1);
    ASSERT_EQ(VK_NURB_SfDerivs(sf, 0.4, 0.3 - h, 1, 1, 0, 1, 1, lo.get()), 0);
    ASSERT_EQ(VK_NURB_SfDerivs(sf, 0.4, 0.3 + h, 1, 1, 0, 1, 1, hi.get()), 0);
    ASSERT_EQ(VK_NURB_SfDerivs(sf, 0.4, 0.3, 1, 1, 0, 1, 1, mid.get()), 0);
    expectNear(mid(1, 1),
               {(hi(1, 0).x - lo(1, 0).x) / (2 * h), (hi(1, 0).y - lo(1, 0).y) / (2 * h),
                (hi(1, 0).z - lo(1, 0).z) / (2 * h)},
               1e-5);
}

TEST(SurfaceEvaluation, BilinearPatch) {
    Pool pool;
    const VK_POINT A = {0, 0, 0}, B = {4, 0, 1}, C = {0, 2, 2}, D = {4, 2, 7};
    VK_SURFACE* sf = makeBilinear(A, B, C, D, 1, 3, -1, 1, pool);
    for (double u : {1.0, 1.5, 2.25, 3.0}) {
        for (double v : {-1.0, 0.0, 0.5, 1.0}) {
            const double s = (u - 1) / 2;
            const double t = (v + 1) / 2;
            auto lerp = [&](double a, double b, double c, double d) {
                return (1 - s) * (1 - t) * a + s * (1 - t) * b + (1 - s) * t * c + s * t * d;
            };
            const VK_POINT expected = {lerp(A.x, B.x, C.x, D.x), lerp(A.y, B.y, C.y, D.y),
                                       lerp(A.z, B.z, C.z, D.z)};
            Derivs d(2, 2);
            ASSERT_EQ(VK_NURB_SfDerivs(sf, u, v, u == 3 ? 2 : 1, v == 1 ? 2 : 1, 0, 2, 2, d.get()),
                      0);
            expectNear(d(0, 0), expected, 1e-14);
            // S_u = ((1 - t)(B - A) + t (D - C)) / 2, S_uv = (D - C - B + A) / 4.
            expectNear(d(1, 0), {2 * (1 - t) + 2 * t, 0, 0.5 * ((1 - t) * 1 + t * 5)}, 1e-14);
            expectNear(d(1, 1), {0, 0, 1.0}, 1e-14);
            expectNear(d(2, 0), {0, 0, 0}, 0.0);
            VK_POINT p;
            ASSERT_EQ(VK_NURB_CalcPtNurbSf(sf, u, v, 1, 1, &p), 0);
            expectNear(p, expected, 1e-14);
        }
    }
    VK_BOX box;
    VK_NURB_SfCPtBox(sf, &box);
    EXPECT_EQ(box.zmax, 7.0);
    EXPECT_EQ(box.xmax, 4.0);

    // A trim curve in the parameter plane, partly outside the range.
    VK_CURVE* uv = makeCurve(1, {cpt(1, -1, 0), cpt(3.5, 1, 0)}, {0, 0, 1, 1}, pool);
    VK_POINT end;
    ASSERT_EQ(VK_NURB_TrimCvModelPt(sf, uv, 1.0, &end), 0);
    expectNear(end, D, 1e-14);
}

TEST(SurfaceEvaluation, OrdersLayoutsAndRanges) {
    Pool pool;
    VK_SURFACE* plain = makeBilinear({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}, 0, 1, 0, 1, pool);
    Derivs big(6, 6);
    EXPECT_EQ(VK_NURB_SfDerivs(plain, 0.5, 0.5, 1, 1, 0, 6, 1, big.get()), 1);
    // Triangular layout: rows of 3, 2 and 1 entries, and nothing written beyond.
    std::vector<VK_POINT> r0(3), r1(2), r2(1);
    VK_POINT* tri[3] = {r0.data(), r1.data(), r2.data()};
    ASSERT_EQ(VK_NURB_SfDerivs(plain, 0.5, 0.5, 1, 1, 1, 2, 2, tri), 0);
    expectNear(r1[1], {0, 0, 1}, 1e-15);
    expectNear(r0[2], {0, 0, 0}, 0.0);

    // Just outside the range: accepted for a plain surface, not a rational one.
    Derivs d(1, 1);
    ASSERT_EQ(VK_NURB_SfDerivs(plain, -5e-8, 0.5, 1, 1, 0, 1, 1, d.get()), 0);
    expectNear(d(0, 0), {0, 0.5, 0}, 1e-15);
    EXPECT_EQ(VK_NURB_SfDerivs(plain, -2e-7, 0.5, 1, 1, 0, 1, 1, d.get()), 1);
    VK_SURFACE* sphere = makeSphereOctant(1.0, pool);
    EXPECT_EQ(VK_NURB_SfDerivs(sphere, -5e-8, 0.5, 1, 1, 0, 1, 1, d.get()), 1);
    EXPECT_EQ(VK_NURB_SfDerivs(sphere, 0.5, 0.5, 1, 3, 0, 1, 1, d.get()), 1);
    VK_POINT p;
    EXPECT_EQ(VK_NURB_CalcPtNurbSf(sphere, 0.5, 1.5, 1, 1, &p), 1);

    ASSERT_EQ(VK_NURB_MatchSfParamRange(plain, 0, 1, 2, 4), 0);
    EXPECT_EQ(plain->knotsU->data[3], 1.0);
    EXPECT_EQ(plain->knotsV->data[0], 2.0);
    EXPECT_EQ(plain->knotsV->data[3], 4.0);
    ASSERT_EQ(VK_NURB_CalcPtNurbSf(plain, 1.0, 4.0, 2, 2, &p), 0);
    expectNear(p, {1, 1, 1}, 0.0);
}

} // namespace
