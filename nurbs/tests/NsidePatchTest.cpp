// The n-sided patch meets its boundary curves, its patches meet each other
// along the radial curves with equal knots on both sides, and all of them
// meet at the centre.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "curvanta/blended_surfaces.h"
#include "curvanta/projection.h"
#include "RandomNurbs.h"
#include "TestSupport.h"

using namespace curvanta_test;

namespace {

// A loop of n cubic sides over [0, 1] bulging out of the plane z = 0.
std::vector<VK_CURVE*> loop(int n, double bulge, vk_mem* pool) {
    std::vector<VK_CURVE*> sides;
    for (int i = 0; i < n; ++i) {
        const double a0 = 2.0 * M_PI * i / n;
        const double a1 = 2.0 * M_PI * (i + 1) / n;
        const VK_POINT P0 = {3.0 * std::cos(a0), 2.0 * std::sin(a0), 0.0};
        const VK_POINT P3 = {3.0 * std::cos(a1), 2.0 * std::sin(a1), 0.0};
        const double am = 0.5 * (a0 + a1);
        const VK_POINT out = {bulge * std::cos(am), bulge * std::sin(am), 0.4};
        const VK_POINT P1 = addvec(addvec(mulvec(2.0 / 3.0, P0), mulvec(1.0 / 3.0, P3)), out);
        const VK_POINT P2 = addvec(addvec(mulvec(1.0 / 3.0, P0), mulvec(2.0 / 3.0, P3)), out);
        sides.push_back(makeCurve(3,
                                  {cpt(P0.x, P0.y, P0.z), cpt(P1.x, P1.y, P1.z),
                                   cpt(P2.x, P2.y, P2.z), cpt(P3.x, P3.y, P3.z)},
                                  {0, 0, 0, 0, 1, 1, 1, 1}, pool));
    }
    return sides;
}

} // namespace

TEST(NsidePatch, PatchesMeetTheBoundaryAndEachOther) {
    for (int n : {3, 4, 5, 6}) {
        SCOPED_TRACE(n);
        Pool pool;
        std::vector<VK_CURVE*> sides = loop(n, 0.5, pool);
        std::vector<VK_CURVE*> refs;
        for (VK_CURVE* c : sides) {
            refs.push_back(copyOf(c, pool));
        }
        VK_SURFACE** patches = bsp_nth_CoonsSurface(sides.data(), n, 0);
        ASSERT_NE(patches, nullptr);
        const double tol = 1e-7 * 6.0;
        for (int j = 0; j < n; ++j) {
            const VK_SURFACE* P = patches[j];
            const double u0 = P->knotsU->data[0], u1 = P->knotsU->data[P->knotsU->last];
            const double v0 = P->knotsV->data[0], v1 = P->knotsV->data[P->knotsV->last];
            for (int i = 0; i <= 20; ++i) {
                const double s = i / 20.0;
                // v = v0 runs along the first half of side j, u = u0 along
                // the second half of side j - 1.
                EXPECT_LE(distanceToCurve(refs[j], pointAt(P, u0 + s * (u1 - u0), v0)), tol);
                EXPECT_LE(
                    distanceToCurve(refs[(j + n - 1) % n], pointAt(P, u0, v0 + s * (v1 - v0))),
                    tol);
            }
            // Every patch ends at the same centre.
            expectNear(pointAt(P, u1, v1),
                       pointAt(patches[0], patches[0]->knotsU->data[patches[0]->knotsU->last],
                               patches[0]->knotsV->data[patches[0]->knotsV->last]),
                       1e-9);
            // The seam with the next patch: the same curve and knot vector.
            const VK_SURFACE* Q = patches[(j + 1) % n];
            EXPECT_EQ(knotsOf(P->knotsV), knotsOf(Q->knotsU));
            for (int i = 0; i <= 20; ++i) {
                const double s = i / 20.0;
                const double qv1 = Q->knotsV->data[Q->knotsV->last];
                expectNear(pointAt(P, u1, v0 + s * (v1 - v0)),
                           pointAt(Q,
                                   Q->knotsU->data[0] +
                                       s * (Q->knotsU->data[Q->knotsU->last] - Q->knotsU->data[0]),
                                   qv1),
                           1e-9);
            }
        }
        freeHeapPatches(patches, n);
    }
}

TEST(NsidePatch, CentreNormalAndOrientation) {
    Pool pool;
    std::vector<VK_CURVE*> sides = loop(3, 0.3, pool);
    VK_POINT O = {0.1, -0.2, 0.8};
    VK_POINT N = {0.0, 0.0, 5.0};
    VK_SURFACE** patches = nullptr;
    ASSERT_EQ(
        VK_NURB_NsidePatchCore(sides.data(), nullptr, 2, 1e-7, &O, &N, 1, &patches, pool, pool), 0);
    expectNear(O, {0.1, -0.2, 0.8}, 0.0);
    expectNear(N, {0.0, 0.0, 1.0}, 1e-15);
    const VK_SURFACE* P = patches[1];
    expectNear(pointAt(P, P->knotsU->data[P->knotsU->last], P->knotsV->data[P->knotsV->last]), O,
               1e-9);
    // Given derivative curves pointing outward at a corner are turned round:
    // the default ones negated give the same patches.
    Pool pool2;
    std::vector<VK_CURVE*> sides2 = loop(3, 0.3, pool2);
    VK_SURFACE** plain = nullptr;
    ASSERT_EQ(VK_NURB_NsidePatchCore(sides2.data(), nullptr, 2, 1e-7, nullptr, nullptr, 0, &plain,
                                     pool2, pool2),
              0);
    std::vector<VK_CURVE*> sides3 = loop(3, 0.3, pool2);
    std::vector<VK_CURVE*> X;
    for (int i = 0; i < 3; ++i) {
        // The default: from the tangent of the side before to that of the side after.
        VK_POINT a[2], b[2];
        VK_NURB_CvDerivs(sides3[(i + 2) % 3], 1.0, 2, 1, a);
        VK_NURB_CvDerivs(sides3[(i + 1) % 3], 0.0, 1, 1, b);
        const VK_POINT s0 = mulvec(-1.0, a[1]);
        const VK_POINT s1 = b[1];
        // Outward: negated.
        X.push_back(
            makeCurve(3,
                      {cpt(-s0.x, -s0.y, -s0.z),
                       cpt(-(2 * s0.x + s1.x) / 3, -(2 * s0.y + s1.y) / 3, -(2 * s0.z + s1.z) / 3),
                       cpt(-(s0.x + 2 * s1.x) / 3, -(s0.y + 2 * s1.y) / 3, -(s0.z + 2 * s1.z) / 3),
                       cpt(-s1.x, -s1.y, -s1.z)},
                      {0, 0, 0, 0, 1, 1, 1, 1}, pool2));
    }
    VK_SURFACE** turned = nullptr;
    ASSERT_EQ(VK_NURB_NsidePatchCore(sides3.data(), X.data(), 2, 1e-7, nullptr, nullptr, 0, &turned,
                                     pool2, pool2),
              0);
    for (int j = 0; j < 3; ++j) {
        EXPECT_LE(surfaceGap(turned[j], plain[j], 0.0, 1.0, 0.0, 1.0, 10), 1e-9) << j;
    }
}

TEST(NsidePatch, RefusedLoops) {
    Pool pool;
    std::vector<VK_CURVE*> sides = loop(3, 0.3, pool);
    // A gap above the point tolerance.
    sides[2]->cpts->data[3].x += 1e-6;
    VK_SURFACE** patches = nullptr;
    EXPECT_EQ(VK_NURB_NsidePatchCore(sides.data(), nullptr, 2, 1e-7, nullptr, nullptr, 0, &patches,
                                     pool, pool),
              1);
    EXPECT_EQ(patches, nullptr);
    EXPECT_EQ(bsp_nth_CoonsSurface(sides.data(), 3, 0), nullptr);
    // Two sides are not a region.
    std::vector<VK_CURVE*> two = loop(3, 0.3, pool);
    EXPECT_EQ(VK_NURB_NsidePatchCore(two.data(), nullptr, 1, 1e-7, nullptr, nullptr, 0, &patches,
                                     pool, pool),
              1);
    // The curves' own tangents as cross derivatives cannot meet a loop with
    // corners: no patches, and no crash.
    std::vector<VK_CURVE*> corners = loop(3, 0.3, pool);
    EXPECT_EQ(MakeNsidePatch(corners.data(), 3), nullptr);
}

TEST(NsidePatch, ModelsOfAnySizeBuild) {
    // Millimetre models of ten metres and tiny ones: the checks of the
    // construction follow the size of its vectors.
    for (double scale : {0.01, 1e4}) {
        SCOPED_TRACE(scale);
        Pool pool;
        std::vector<VK_CURVE*> sides = loop(5, 0.5, pool);
        for (VK_CURVE* c : sides) {
            VK_NURB_ScaleCvCPts(c, scale);
        }
        VK_CURVE* side0 = copyOf(sides[0], pool);
        VK_SURFACE** patches = bsp_nth_CoonsSurface(sides.data(), 5, 0);
        ASSERT_NE(patches, nullptr);
        const VK_SURFACE* P = patches[0];
        for (int i = 0; i <= 10; ++i) {
            const double u = P->knotsU->data[0] +
                             i * (P->knotsU->data[P->knotsU->last] - P->knotsU->data[0]) / 10.0;
            EXPECT_LE(distanceToCurve(side0, pointAt(P, u, P->knotsV->data[0])), 1e-9 * scale);
        }
        freeHeapPatches(patches, 5);
    }
}
