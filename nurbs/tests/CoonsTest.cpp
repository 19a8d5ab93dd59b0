// Coons patches reproduce their boundary curves; the bicubic blend
// reproduces a bicubic patch from its boundaries and cross derivatives; the
// end-derivative adjustment meets its derivatives; sweeps add their curves.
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

// A plain curve through the given end points with random inner points.
VK_CURVE* between(std::mt19937& rng, VK_POINT a, VK_POINT b, int p, int n, vk_mem* pool) {
    VK_CURVE* cv = randomCurve(rng, p, n, false, pool);
    std::uniform_real_distribution<double> bump(-0.3, 0.3);
    for (int i = 0; i <= n; ++i) {
        const double s = static_cast<double>(i) / n;
        const VK_POINT q = addvec(mulvec(1.0 - s, a), mulvec(s, b));
        cv->cpts->data[i] =
            cpt(q.x + (i > 0 && i < n ? bump(rng) : 0.0), q.y + (i > 0 && i < n ? bump(rng) : 0.0),
                q.z + (i > 0 && i < n ? bump(rng) : 0.0));
    }
    return cv;
}

// The curve of control points f(i) on the given knots, plain.
template <class F> VK_CURVE* curveOf(int p, int n, const double* knots, F f, vk_mem* pool) {
    VK_CURVE* cv = AllocNurbCv(n, p, n + p + 1, pool);
    for (int i = 0; i <= n; ++i) {
        const VK_POINT q = f(i);
        cv->cpts->data[i] = cpt(q.x, q.y, q.z);
    }
    std::copy(knots, knots + n + p + 2, cv->knots->data);
    return cv;
}

} // namespace

TEST(Coons, BilinearBlendReproducesItsBoundaries) {
    std::mt19937 rng(8);
    const VK_POINT V00 = {0, 0, 0}, V10 = {4, 0, 1}, V01 = {0, 3, -1}, V11 = {4, 3, 2};
    for (int trial = 0; trial < 4; ++trial) {
        SCOPED_TRACE(trial);
        Pool pool;
        VK_CURVE* C0 = between(rng, V00, V10, 2 + trial % 2, 5, pool);
        VK_CURVE* C1 = between(rng, V01, V11, 3, 4 + trial, pool);
        VK_CURVE* D0 = between(rng, V00, V01, 1 + trial, 6, pool);
        VK_CURVE* D1 = between(rng, V10, V11, 3, 3, pool);
        const VK_CURVE* refs[4] = {copyOf(C0, pool), copyOf(C1, pool), copyOf(D0, pool),
                                   copyOf(D1, pool)};
        VK_CURVE* C[2] = {C0, C1};
        VK_CURVE* D[2] = {D0, D1};
        VK_SURFACE* sf = AllocSfStruct(pool);
        ASSERT_EQ(VK_NURB_ASCBLC(C, D, sf, pool, pool), 0);
        for (int i = 0; i <= 50; ++i) {
            const double t = i / 50.0;
            expectNear(pointAt(sf, t, 0.0), pointAt(refs[0], t), 1e-12);
            expectNear(pointAt(sf, t, 1.0), pointAt(refs[1], t), 1e-12);
            expectNear(pointAt(sf, 0.0, t), pointAt(refs[2], t), 1e-12);
            expectNear(pointAt(sf, 1.0, t), pointAt(refs[3], t), 1e-12);
        }
    }
}

TEST(Coons, RationalBoundariesAndLooseCorners) {
    Pool pool;
    std::mt19937 rng(3);
    // A quarter circle as one side: all four curves become rational with
    // end weights equal to the mean end weight.
    VK_CURVE* arc = makeCurve(2, {wpt(2, 0, 0, 1), wpt(2, 2, 0, std::sqrt(0.5)), wpt(0, 2, 0, 1)},
                              {0, 0, 0, 1, 1, 1}, pool);
    VK_CURVE* arcRef = copyOf(arc, pool);
    VK_CURVE* C1 = between(rng, {2, 0, 3}, {0, 2, 3}, 2, 4, pool);
    VK_CURVE* D0 = between(rng, {2, 0, 0}, {2, 0, 3}, 1, 1, pool);
    VK_CURVE* D1 = between(rng, {0, 2, 0}, {0, 2, 3}, 3, 3, pool);
    VK_CURVE* C[2] = {arc, C1};
    VK_CURVE* D[2] = {D0, D1};
    VK_SURFACE* sf = AllocSfStruct(pool);
    ASSERT_EQ(VK_NURB_ASCBLC(C, D, sf, pool, pool), 0);
    for (VK_CURVE* cv : {arc, C1, D0, D1}) {
        EXPECT_EQ(VK_Util_IsRationalCv(cv), 1);
        EXPECT_NEAR(cv->cpts->data[0].w, 1.0, 1e-12);
        EXPECT_NEAR(cv->cpts->data[cv->cpts->last].w, 1.0, 1e-12);
    }
    EXPECT_NEAR(sf->net->rows[0][0].w, 1.0, 1e-12);
    for (int i = 0; i <= 40; ++i) {
        const double t = i / 40.0;
        EXPECT_LE(distanceToCurve(arcRef, pointAt(sf, t, 0.0)), 1e-9);
        EXPECT_NEAR(magvec(pointAt(sf, t, 0.0)), 2.0, 1e-9);
    }
    // Curves that miss each other by a little: the corners are the means.
    VK_CURVE* a = between(rng, {0, 0, 0}, {1, 0, 0}, 2, 3, pool);
    VK_CURVE* b = between(rng, {0, 1, 0}, {1, 1, 0}, 2, 3, pool);
    VK_CURVE* c = between(rng, {0, 0, 0.2}, {0, 1, 0}, 2, 3, pool);
    VK_CURVE* d = between(rng, {1, 0, 0}, {1, 1, 0}, 2, 3, pool);
    VK_CURVE* Ca[2] = {a, b};
    VK_CURVE* Da[2] = {c, d};
    ASSERT_EQ(VK_NURB_ASCBLC(Ca, Da, sf, pool, pool), 0);
    expectNear(pointAt(sf, 0.0, 0.0), {0, 0, 0.1}, 1e-12);
}

TEST(Coons, BicubicBlendReproducesABicubicPatch) {
    std::mt19937 rng(14);
    std::uniform_real_distribution<double> u(-2.0, 2.0);
    Pool pool;
    // A bicubic Bezier patch over [0, 2] x [1, 2].
    VK_POINT P[4][4];
    for (auto& row : P) {
        for (VK_POINT& q : row) {
            q = {u(rng), u(rng), u(rng)};
        }
    }
    VK_SURFACE* S = AllocNurbSf(3, 3, 3, 3, 7, 7, pool);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            S->net->rows[i][j] = cpt(P[i][j].x, P[i][j].y, P[i][j].z);
        }
    }
    const double KU[8] = {0, 0, 0, 0, 2, 2, 2, 2};
    const double KV[8] = {1, 1, 1, 1, 2, 2, 2, 2};
    std::copy(KU, KU + 8, S->knotsU->data);
    std::copy(KV, KV + 8, S->knotsV->data);
    const double du = 2.0, dv = 1.0;
    // Boundaries and cross derivatives as cubic curves.
    VK_CURVE* C0 = curveOf(
        3, 3, KV, [&](int j) { return P[0][j]; }, pool);
    VK_CURVE* C1 = curveOf(
        3, 3, KV, [&](int j) { return P[3][j]; }, pool);
    VK_CURVE* T0 = curveOf(
        3, 3, KV, [&](int j) { return mulvec(3.0 / du, subvec(P[1][j], P[0][j])); }, pool);
    VK_CURVE* T1 = curveOf(
        3, 3, KV, [&](int j) { return mulvec(3.0 / du, subvec(P[3][j], P[2][j])); }, pool);
    VK_CURVE* D0 = curveOf(
        3, 3, KU, [&](int i) { return P[i][0]; }, pool);
    VK_CURVE* D1 = curveOf(
        3, 3, KU, [&](int i) { return P[i][3]; }, pool);
    VK_CURVE* S0 = curveOf(
        3, 3, KU, [&](int i) { return mulvec(3.0 / dv, subvec(P[i][1], P[i][0])); }, pool);
    VK_CURVE* S1 = curveOf(
        3, 3, KU, [&](int i) { return mulvec(3.0 / dv, subvec(P[i][3], P[i][2])); }, pool);
    VK_SURFACE* out = AllocSfStruct(pool);
    ASSERT_EQ(VK_NURB_ASCBBC(C0, T0, C1, T1, D0, S0, D1, S1, 1, out, pool, pool), 0);
    EXPECT_LE(surfaceGap(out, S, 0.0, 2.0, 1.0, 2.0, 20), 1e-12);
    // Twists that disagree: averaged without the check, refused with it.
    T0->cpts->data[1].x += 0.5;
    T0->cpts->data[0].x += 0.0;
    ASSERT_EQ(VK_NURB_ASCBBC(C0, T0, C1, T1, D0, S0, D1, S1, 0, out, pool, pool), 0);
    EXPECT_EQ(VK_NURB_ASCBBC(C0, T0, C1, T1, D0, S0, D1, S1, 1, out, pool, pool), 1);
    // A rational curve or another range is refused.
    VK_CURVE* arc = makeCircle({0, 0, 0}, 1.0, pool);
    EXPECT_EQ(VK_NURB_ASCBBC(arc, T0, C1, T1, D0, S0, D1, S1, 0, out, pool, pool), 1);
    VK_CURVE* shifted = copyOf(C1, pool);
    VK_Util_ReparamCvKnots(shifted, {1.0, 3.0});
    EXPECT_EQ(VK_NURB_ASCBBC(C0, T0, shifted, T1, D0, S0, D1, S1, 0, out, pool, pool), 1);
}

TEST(Coons, EndDerivativesAreSet) {
    Pool pool;
    std::mt19937 rng(1);
    VK_CURVE* R = randomCurve(rng, 3, 6, false, pool);
    VK_CURVE* ref = copyOf(R, pool);
    VK_POINT CK[2];
    VK_NURB_CvDerivs(R, 0.0, 1, 1, CK);
    // Derivatives close to the curve's own: only points 1 and n - 1 move.
    const double D0[3] = {CK[1].x * 1.01, CK[1].y, CK[1].z};
    VK_NURB_CvDerivs(R, 1.0, 2, 1, CK);
    const double D1[3] = {CK[1].x, CK[1].y * 0.99, CK[1].z};
    VK_CURVE* out = AllocCvStruct(pool);
    ASSERT_EQ(VK_NURB_ASCACB(R, D0, D1, 180.0, out, pool), 0);
    EXPECT_EQ(out->knots->last, R->knots->last);
    for (int i : {0, 2, 3, 4, 6}) {
        expectNear(toPt(out->cpts->data[i]), toPt(ref->cpts->data[i]), 0.0);
    }
    VK_NURB_CvDerivs(out, 0.0, 1, 1, CK);
    expectNear(CK[1], {D0[0], D0[1], D0[2]}, 1e-9);
    VK_NURB_CvDerivs(out, 1.0, 2, 1, CK);
    expectNear(CK[1], {D1[0], D1[1], D1[2]}, 1e-9);
    // A tight angle inserts a knot near each end; the ends still match.
    ASSERT_EQ(VK_NURB_ASCACB(R, D0, D1, 1e-7, R, pool), 0);
    EXPECT_EQ(R->knots->last, ref->knots->last + 2);
    VK_NURB_CvDerivs(R, 0.0, 1, 1, CK);
    expectNear(CK[1], {D0[0], D0[1], D0[2]}, 1e-8);
    expectNear(pointAt(R, 0.0), pointAt(ref, 0.0), 1e-12);
    EXPECT_EQ(VK_NURB_ASCACB(makeCircle({0, 0, 0}, 1.0, pool), D0, D1, 10.0, out, pool), 1);
}

TEST(Coons, SweepsAndPipes) {
    Pool pool;
    VK_CURVE* a = makeCurve(1, {cpt(0, 0, 0), cpt(2, 0, 0)}, {0, 0, 1, 1}, pool);
    VK_CURVE* b = makeCurve(1, {cpt(0, 0, 0), cpt(1, 1, 3)}, {0, 0, 1, 1}, pool);
    VK_SURFACE* sf = bsp_makeSweepSurf(a, b);
    ASSERT_NE(sf, nullptr);
    expectNear(pointAt(sf, 1.0, 1.0), {3, 1, 3});
    expectNear(pointAt(sf, 1.0, 0.0), {2, 0, 0});
    expectNear(pointAt(sf, 0.5, 0.5), {1.5, 0.5, 1.5});
    freeHeapSurface(sf);
    // Weights multiply: a circle swept along a line keeps its section.
    VK_CURVE* circle = makeCircle({0, 0, 0}, 1.0, pool);
    sf = bsp_makeSweepSurf(b, circle);
    ASSERT_NE(sf, nullptr);
    for (int i = 0; i <= 10; ++i) {
        const VK_POINT q = pointAt(sf, 0.3, i / 10.0);
        EXPECT_NEAR(std::hypot(q.x - 0.3, q.y - 0.3), 1.0, 1e-12);
    }
    freeHeapSurface(sf);
    EXPECT_EQ(bsp_makeSweepSurf(a, nullptr), nullptr);
    // A pipe along a straight path: every point at the radius from the path.
    VK_CURVE* path =
        makeCurve(2, {cpt(1, 1, 1), cpt(2, 3, 4), cpt(3, 5, 7)}, {0, 0, 0, 1, 1, 1}, pool);
    VK_SURFACE* pipe = nullptr;
    ASSERT_EQ(MakePipeSf(path, 0.5, &pipe), 0);
    ASSERT_NE(pipe, nullptr);
    const VK_POINT dir = normalize({2, 4, 6});
    for (int i = 0; i <= 10; ++i) {
        for (int j = 0; j <= 10; ++j) {
            const VK_POINT q = subvec(pointAt(pipe, i / 10.0, j / 10.0), {1, 1, 1});
            EXPECT_NEAR(magvec(cross(q, dir)), 0.5, 1e-12);
        }
    }
    freeHeapSurface(pipe);
    EXPECT_EQ(MakePipeSf(path, 0.0, &pipe), 1);
    EXPECT_EQ(pipe, nullptr);
}

TEST(Coons, PatchesOverALoop) {
    std::mt19937 rng(6);
    // Four sides: one patch in the first of four slots.
    {
        Pool pool;
        const VK_POINT V[4] = {{0, 0, 0}, {3, 0, 0}, {3, 2, 1}, {0, 2, 0}};
        VK_CURVE* curves[4];
        for (int b = 0; b < 4; ++b) {
            VK_CURVE* c = between(rng, V[b], V[(b + 1) % 4], 3, 4, pool);
            curves[b] = AllocCvStruct(nullptr);
            VK_Util_CvCopy(c, curves[b], nullptr);
        }
        VK_CURVE* side0 = copyOf(curves[0], pool);
        VK_SURFACE** patches = MakeCoonsPatch(curves, 4, 0);
        ASSERT_NE(patches, nullptr);
        ASSERT_NE(patches[0], nullptr);
        EXPECT_EQ(patches[1], nullptr);
        EXPECT_EQ(patches[3], nullptr);
        for (int i = 0; i <= 20; ++i) {
            expectNear(pointAt(patches[0], i / 20.0, 0.0), pointAt(side0, i / 20.0), 1e-12);
        }
        expectNear(pointAt(patches[0], 1.0, 1.0), V[2], 1e-12);
        freeHeapPatches(patches, 4);
        for (VK_CURVE* c : curves) {
            VK_Util_FreeCvArrays(c, nullptr);
            std::free(c);
        }
    }
    // Three sides: three patches meeting at the centre.
    {
        Pool pool;
        const VK_POINT V[3] = {{0, 0, 0}, {4, 0, 0}, {2, 3, 1}};
        VK_CURVE* curves[3];
        for (int b = 0; b < 3; ++b) {
            curves[b] = between(rng, V[b], V[(b + 1) % 3], 2, 4, pool);
        }
        const VK_POINT O = FindCenterFromBoundaryCV(curves, 3);
        VK_SURFACE** patches = MakeCoonsPatch(curves, 3, 0);
        ASSERT_NE(patches, nullptr);
        for (int b = 0; b < 3; ++b) {
            ASSERT_NE(patches[b], nullptr) << b;
            // Corner (0, 1) of every patch is the centre, (1, 0) a corner of the loop.
            expectNear(pointAt(patches[b], 0.0, 1.0), O, 1e-12);
            expectNear(pointAt(patches[b], 1.0, 0.0), V[(b + 1) % 3], 1e-12);
        }
        freeHeapPatches(patches, 3);
    }
}
