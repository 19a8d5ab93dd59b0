// Point projection onto curves and surfaces gives the foot of minimal
// distance (checked against dense sampling), at the ends, across seams and
// for far points; the global projection picks the nearest of several
// candidate feet.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>
#include <vector>

#include "curvanta/eval_exports.h"
#include "curvanta/conics.h"
#include "curvanta/memory.h"
#include "curvanta/projection.h"
#include "curvanta/records.h"
#include "curvanta/surface_builders.h"
#include "RandomNurbs.h"
#include "TestSupport.h"

using namespace curvanta_test;

namespace {

struct Sampled {
    double t;
    double d;
};

// The nearest of count + 1 samples, refined by golden-section search around
// it: an independent estimate of the minimal distance.
Sampled denseNearest(const VK_CURVE* cv, VK_POINT P, int count = 20000) {
    const double a = cv->knots->data[cv->degree];
    const double b = cv->knots->data[cv->knots->last - cv->degree];
    Sampled best{a, DBL_MAX};
    for (int i = 0; i <= count; ++i) {
        const double t = a + (b - a) * i / count;
        const double d = dist(pointAt(cv, t), P);
        if (d < best.d) {
            best = {t, d};
        }
    }
    double lo = std::max(a, best.t - (b - a) / count);
    double hi = std::min(b, best.t + (b - a) / count);
    for (int i = 0; i < 100; ++i) {
        const double m1 = lo + (hi - lo) * 0.382;
        const double m2 = lo + (hi - lo) * 0.618;
        if (dist(pointAt(cv, m1), P) < dist(pointAt(cv, m2), P)) {
            hi = m2;
        } else {
            lo = m1;
        }
    }
    const double t = 0.5 * (lo + hi);
    const double d = dist(pointAt(cv, t), P);
    return d < best.d ? Sampled{t, d} : best;
}

VK_SURFACE* cylinder(double r, double h, vk_mem* pool) {
    VK_CURVE* c = makeCircle({0, 0, 0}, r, pool);
    VK_SURFACE* sf = AllocNurbSf(8, 1, 2, 1, 11, 3, pool);
    for (int i = 0; i <= 8; ++i) {
        const VK_CPOINT P = c->cpts->data[i];
        sf->net->rows[i][0] = P;
        sf->net->rows[i][1] = {P.x, P.y, P.z + h * P.w, P.w};
    }
    std::copy(c->knots->data, c->knots->data + 12, sf->knotsU->data);
    const double V[4] = {0, 0, 1, 1};
    std::copy(V, V + 4, sf->knotsV->data);
    return sf;
}

} // namespace

TEST(Projection, NewtonOnALine) {
    Pool pool;
    VK_CURVE* seg = makeCurve(1, {cpt(0, 0, 0), cpt(4, 0, 0)}, {0, 0, 1, 1}, pool);
    double u;
    VK_POINT foot;
    ASSERT_EQ(VK_NURB_ProjectPtCv(seg, {1, 3, 0}, 0.9, 1e-9, 1e-12, &u, &foot), 0);
    EXPECT_NEAR(u, 0.25, 1e-15);
    expectNear(foot, {1, 0, 0});
    // Beyond an end: the nearer end.
    ASSERT_EQ(VK_NURB_ProjectPtCv(seg, {6, 1, 0}, 0.5, 1e-9, 1e-12, &u, &foot), 0);
    EXPECT_EQ(u, 1.0);
    ASSERT_EQ(VK_NURB_ProjectPtCv(seg, {-3, -1, 2}, 0.5, 1e-9, 1e-12, &u, &foot), 0);
    EXPECT_EQ(u, 0.0);
}

TEST(Projection, NewtonOnCurvesMatchesDenseSampling) {
    std::mt19937 rng(44);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int p = 2; p <= 5; ++p) {
        for (int trial = 0; trial < 6; ++trial) {
            SCOPED_TRACE(::testing::Message() << "degree " << p << " trial " << trial);
            Pool pool;
            VK_CURVE* cv = randomCurve(rng, p, p + 3, trial % 2 == 1, pool, 0.0, 1.0, 1);
            // A point near the curve; Newton starts at the nearest coarse sample.
            const double t0 = unit(rng);
            VK_POINT CK[2];
            VK_NURB_CvDerivs(cv, t0, 1, 1, CK);
            const VK_POINT P = addvec(CK[0], {0.05 * unit(rng), 0.05, -0.03});
            const Sampled coarse = denseNearest(cv, P, 200);
            const Sampled ref = denseNearest(cv, P);
            double u;
            VK_POINT foot;
            const short status = VK_NURB_ProjectPtCv(cv, P, coarse.t, 1e-12, 1e-12, &u, &foot);
            EXPECT_EQ(status, 0);
            EXPECT_LE(dist(foot, P), ref.d + 1e-9);
            expectNear(foot, pointAt(cv, u), 1e-12);
        }
    }
}

TEST(Projection, ClosedCurvesWrapAcrossTheSeam) {
    Pool pool;
    VK_CURVE* circle = makeCircle({0, 0, 0}, 2.0, pool);
    // Just before the seam, seen from a start just after it.
    const double a = -10.0 * M_PI / 180.0;
    const VK_POINT P = {3.0 * std::cos(a), 3.0 * std::sin(a), 0.5};
    double u;
    VK_POINT foot;
    ASSERT_EQ(VK_NURB_ProjectPtCv(circle, P, 0.01, 1e-12, 1e-12, &u, &foot), 0);
    EXPECT_GT(u, 0.9);
    expectNear(foot, {2.0 * std::cos(a), 2.0 * std::sin(a), 0.0}, 1e-9);
    // The global projection finds it from nowhere.
    short found;
    ASSERT_EQ(VK_NURB_ProjectPtCvGlobal(circle, P, -1.0, 1e-12, 1e-12, nullptr, &u, &foot, &found,
                                        nullptr),
              0);
    EXPECT_EQ(found, 1);
    expectNear(foot, {2.0 * std::cos(a), 2.0 * std::sin(a), 0.0}, 1e-9);
}

TEST(Projection, GlobalFindsTheNearestOfSeveralFeet) {
    std::mt19937 rng(90);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    int checked = 0;
    for (int p = 1; p <= 5; ++p) {
        for (int trial = 0; trial < 8; ++trial) {
            SCOPED_TRACE(::testing::Message() << "degree " << p << " trial " << trial);
            Pool pool;
            // Wiggly curves of many spans: many local feet for a point.
            VK_CURVE* cv =
                randomCurve(rng, p, p + 4 + 3 * (trial % 4), trial % 2 == 1, pool, 0.0, 1.0, 1);
            for (double reach : {0.5, 3.0, 1000.0}) {
                const VK_POINT P = {reach * unit(rng), reach * unit(rng), reach * unit(rng)};
                const Sampled ref = denseNearest(cv, P);
                double u;
                VK_POINT foot;
                short found;
                VK_NURB_ProjectPtCvGlobal(cv, P, -1.0, 1e-12, 1e-12, nullptr, &u, &foot, &found,
                                          nullptr);
                EXPECT_EQ(found, 1);
                EXPECT_LE(dist(foot, P), ref.d + 1e-9 * (1.0 + ref.d)) << "reach " << reach;
                ++checked;
            }
        }
    }
    EXPECT_EQ(checked, 120);
}

TEST(Projection, GlobalDistanceLimitAndWorkRecord) {
    Pool pool;
    std::mt19937 rng(3);
    VK_CURVE* cv = randomCurve(rng, 3, 20, false, pool, 0.0, 1.0, 1);
    const VK_POINT near = addvec(pointAt(cv, 0.37), {0.01, 0.0, 0.0});
    const VK_POINT far = addvec(pointAt(cv, 0.37), {50.0, 0.0, 0.0});
    double u;
    VK_POINT foot;
    short found = 7;
    // A point farther than the limit: not found.
    VK_NURB_ProjectPtCvGlobal(cv, far, 1.0, 1e-12, 1e-12, nullptr, &u, &foot, &found, nullptr);
    EXPECT_EQ(found, 0);
    ASSERT_EQ(
        VK_NURB_ProjectPtCvGlobal(cv, near, 1.0, 1e-12, 1e-12, nullptr, &u, &foot, &found, nullptr),
        0);
    EXPECT_EQ(found, 1);
    // A work record is filled once; the same query again samples nothing new.
    VK_PROJWORK work;
    VK_Util_InitProjWork(&work);
    ASSERT_EQ(
        VK_NURB_ProjectPtCvGlobal(cv, near, -1.0, 1e-12, 1e-12, &work, &u, &foot, &found, pool), 0);
    ASSERT_GT(work.spanCount, 0);
    const int blocks = pool.total();
    const std::vector<short> sampled(work.sampled, work.sampled + work.spanCount);
    double u2;
    VK_POINT foot2;
    ASSERT_EQ(
        VK_NURB_ProjectPtCvGlobal(cv, near, -1.0, 1e-12, 1e-12, &work, &u2, &foot2, &found, pool),
        0);
    EXPECT_EQ(pool.total(), blocks);
    EXPECT_EQ(std::vector<short>(work.sampled, work.sampled + work.spanCount), sampled);
    EXPECT_EQ(u2, u);
    // A record filled for another curve is refused.
    VK_CURVE* other = randomCurve(rng, 3, 5, false, pool);
    EXPECT_EQ(
        VK_NURB_ProjectPtCvGlobal(other, near, -1.0, 1e-12, 1e-12, &work, &u, &foot, &found, pool),
        1);
}

TEST(Projection, NewtonOnSurfaces) {
    Pool pool;
    std::mt19937 rng(12);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // The sphere octant: the foot lies along the ray from the centre.
    VK_SURFACE* sphere = makeSphereOctant(2.0, pool);
    for (int i = 0; i < 10; ++i) {
        VK_POINT dir = {0.2 + unit(rng), 0.2 + unit(rng), 0.2 + unit(rng)};
        dir = normalize(dir);
        const VK_POINT P = mulvec(2.0 + 3.0 * unit(rng), dir);
        double u, v;
        VK_POINT foot;
        ASSERT_EQ(VK_NURB_ProjectPtSf(sphere, P, 0.5, 0.5, 1e-12, 1e-12, &u, &v, &foot), 0);
        expectNear(foot, mulvec(2.0, dir), 1e-9);
    }
    // Across the seam of a cylinder, and beyond its ends.
    VK_SURFACE* cyl = cylinder(1.0, 3.0, pool);
    const double a = -5.0 * M_PI / 180.0;
    double u, v;
    VK_POINT foot;
    ASSERT_EQ(VK_NURB_ProjectPtSf(cyl, {2 * std::cos(a), 2 * std::sin(a), 1.2}, 0.02, 0.5, 1e-12,
                                  1e-12, &u, &v, &foot),
              0);
    EXPECT_GT(u, 0.9);
    // Near the minimum the distance is flat: the foot is as good as the
    // distance can tell, and the distance itself minimal.
    EXPECT_NEAR(dist(foot, {2 * std::cos(a), 2 * std::sin(a), 1.2}), 1.0, 1e-12);
    expectNear(foot, {std::cos(a), std::sin(a), 1.2}, 1e-7);
    ASSERT_EQ(VK_NURB_ProjectPtSf(cyl, {0, 3, 7}, 0.3, 0.5, 1e-12, 1e-12, &u, &v, &foot), 0);
    EXPECT_EQ(v, 1.0);
    expectNear(foot, {0, 1, 3}, 1e-9);
    // Random surfaces against dense sampling near a start.
    for (int trial = 0; trial < 6; ++trial) {
        VK_SURFACE* sf = randomSurface(rng, 3, 2, 4, 3, trial % 2 == 1, pool);
        const double us = -1.0 + 3.0 * unit(rng), vs = 0.5 + unit(rng);
        VK_POINT S;
        VK_NURB_CalcPtNurbSf(sf, us, vs, 1, 1, &S);
        const VK_POINT P = addvec(S, {0.02, -0.01, 0.03});
        double best = DBL_MAX, bu = us, bv = vs;
        for (int i = -40; i <= 40; ++i) {
            for (int j = -40; j <= 40; ++j) {
                double uu = us + i * 0.002, vv = vs + j * 0.002;
                VK_Util_ClampToSfRange(sf, &uu, &vv);
                VK_POINT Q;
                VK_NURB_CalcPtNurbSf(sf, uu, vv, 1, 1, &Q);
                if (dist(Q, P) < best) {
                    best = dist(Q, P);
                    bu = uu;
                    bv = vv;
                }
            }
        }
        ASSERT_EQ(VK_NURB_ProjectPtSf(sf, P, bu, bv, 1e-12, 1e-12, &u, &v, &foot), 0);
        EXPECT_LE(dist(foot, P), best + 1e-9);
    }
}

TEST(Projection, CurvatureAtTheNearestPoint) {
    Pool pool;
    VK_CURVE* circle = makeCircle({1, 1, 0}, 2.0, pool);
    VcPoint3D P(4.0, 1.5, 0.3), K;
    double r = 0;
    ASSERT_EQ(bsp_CalcCurvature(circle, P, VcPoint3D(), VcPoint3D(), K, r), 0);
    EXPECT_NEAR(r, 2.0, 1e-9);
    EXPECT_NEAR(K.x, 1.0, 1e-9);
    EXPECT_NEAR(K.y, 1.0, 1e-9);
    EXPECT_NEAR(std::hypot(P.x - 1.0, P.y - 1.0), 2.0, 1e-9);
    VK_CURVE* straight =
        makeCurve(2, {cpt(0, 0, 0), cpt(1, 1, 0), cpt(2, 2, 0)}, {0, 0, 0, 1, 1, 1}, pool);
    EXPECT_EQ(bsp_CalcCurvature(straight, P, VcPoint3D(), VcPoint3D(), K, r), 1);
    VK_CURVE* line = makeCurve(1, {cpt(0, 0, 0), cpt(1, 1, 0)}, {0, 0, 1, 1}, pool);
    EXPECT_EQ(bsp_CalcCurvature(line, P, VcPoint3D(), VcPoint3D(), K, r), 1);
}

// Beside a pole the surface has no extent along one parameter: started at the
// pole, Newton must not answer a point just beside it by the pole itself. It
// may give up (the caller then starts elsewhere) or find the true foot. The
// inner part of a torus whose tube passes through its axis, poles on its v
// sides.
TEST(Projection, APointBesideAPoleIsNotAnsweredByThePole) {
    const double R = 8.25, r = 54.87;
    const double pole = std::acos(-R / r) * 180.0 / M_PI;
    Pool pool;
    VK_SURFACE* sf = AllocSfStruct(pool);
    ASSERT_EQ(VK_NURB_MakeTorusSf({0, 0, 0}, {0, 0, 1}, {R, 0, 0}, r, pole, 360.0 - pole, 360.0,
                                  VK_ARC_QUADRATIC, VK_ARC_QUADRATIC, sf, pool),
              0);
    double u0, u1, v0, v1;
    VK_Util_GetSfParamRange(sf, &u0, &u1, &v0, &v1);
    VK_POINT P;
    ASSERT_EQ(VK_NURB_CalcPtNurbSf(sf, u0 + 0.3 * (u1 - u0), v0 + 0.008 * (v1 - v0), 1, 1, &P), 0);
    for (int k = 0; k <= 8; ++k) {
        const double uStart = u0 + k * (u1 - u0) / 8;
        double u = 0, v = 0;
        VK_POINT foot;
        if (VK_NURB_ProjectPtSf(sf, P, uStart, v0, 1e-9, 1e-12, &u, &v, &foot) == 0)
            EXPECT_LT(dist(foot, P), 1e-6) << "from u " << uStart;
        if (VK_NURB_ProjectPtSf(sf, P, uStart, v0 + 0.05 * (v1 - v0), 1e-9, 1e-12, &u, &v, &foot) ==
            0)
            EXPECT_LT(dist(foot, P), 1e-6) << "from u " << uStart << " below the pole";
    }
}
