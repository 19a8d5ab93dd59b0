// Skins pass through their sections (interpolating exactly, approximating
// within the tolerance or saying that they do not); sweeps place the profile
// in frames along the trajectory and close on closed trajectories.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "curvanta/projection.h"
#include "curvanta/swept_surfaces.h"
#include "RandomNurbs.h"
#include "TestSupport.h"

using namespace curvanta_test;

namespace {

// Sections: one random profile, moved, turned a little and scaled along z;
// rational ones with all weights scaled by weightScale (the same curves).
std::vector<VK_CURVE*> sectionFamily(std::mt19937& rng, int k, bool rational, vk_mem* pool,
                                     double weightScale = 1.0) {
    VK_CURVE* base = randomCurve(rng, 3, 6, rational, pool);
    std::vector<VK_CURVE*> out;
    for (int i = 0; i <= k; ++i) {
        VK_CURVE* s = copyOf(base, pool);
        const double z = 2.0 * i;
        VK_NURB_XformCvCtrlPts(s, 0, 0, 0, 1.0 + 0.1 * std::sin(1.0 * i), 1.0, 1.0);
        VK_NURB_RotateCv(s, {0, 0, 0}, {0, 0, 1}, 7.0 * i);
        VK_NURB_TranslateCv(s, 0.0, 0.3 * i, z + 20.0);
        if (rational) {
            VK_NURB_ScaleCvCPts(s, weightScale);
        }
        out.push_back(s);
    }
    return out;
}

// Largest distance of a section's sample points from the surface, Newton
// from the nearest of a coarse grid.
double offSurface(const VK_SURFACE* sf, const VK_CURVE* section) {
    const double u0 = sf->knotsU->data[0], u1 = sf->knotsU->data[sf->knotsU->last];
    const double v0 = sf->knotsV->data[0], v1 = sf->knotsV->data[sf->knotsV->last];
    double worst = 0.0;
    for (int i = 0; i <= 20; ++i) {
        const VK_POINT P = pointAt(section, i / 20.0);
        double best = 1e300, bu = u0, bv = v0;
        for (int a = 0; a <= 40; ++a) {
            for (int b = 0; b <= 40; ++b) {
                const double u = u0 + (u1 - u0) * a / 40.0, v = v0 + (v1 - v0) * b / 40.0;
                const double d = dist(pointAt(sf, u, v), P);
                if (d < best) {
                    best = d;
                    bu = u;
                    bv = v;
                }
            }
        }
        double u, v;
        VK_POINT foot;
        VK_NURB_ProjectPtSf(sf, P, bu, bv, 1e-12, 1e-12, &u, &v, &foot);
        worst = std::max(worst, std::min(best, dist(foot, P)));
    }
    return worst;
}

} // namespace

TEST(Skinning, InterpolatingSkinPassesThroughItsSections) {
    std::mt19937 rng(4);
    for (bool rational : {false, true}) {
        for (short direction : {1, 2}) {
            SCOPED_TRACE(::testing::Message()
                         << (rational ? "rational" : "plain") << " direction " << direction);
            Pool pool;
            const int k = 5;
            std::vector<VK_CURVE*> sections = sectionFamily(rng, k, rational, pool);
            std::vector<double> t(k + 1);
            for (int i = 0; i <= k; ++i) {
                t[i] = i / static_cast<double>(k);
            }
            VK_ARRAY1D<double>* knots = AllocRealArr(k + 4, pool);
            VK_NURB_AvgKnots(t.data(), k, 3, knots);
            VK_SURFACE* sf = AllocSfStruct(pool);
            ASSERT_EQ(VK_NURB_ASCGSU(sections.data(), k, 0, 1, 3, direction, t.data(), knots, sf,
                                     pool, pool),
                      0);
            for (int i = 0; i <= k; ++i) {
                for (int j = 0; j <= 20; ++j) {
                    const double v = j / 20.0;
                    const VK_POINT S = direction == 1 ? pointAt(sf, t[i], v) : pointAt(sf, v, t[i]);
                    expectNear(S, pointAt(sections[i], v), 1e-9);
                }
            }
        }
    }
}

TEST(Skinning, ClosedSkinThroughRepeatedFirstSection) {
    std::mt19937 rng(7);
    Pool pool;
    VK_CURVE* base = randomCurve(rng, 2, 4, false, pool);
    std::vector<VK_CURVE*> sections;
    const int k = 6;
    for (int i = 0; i <= k; ++i) {
        VK_CURVE* s = copyOf(base, pool);
        VK_NURB_TranslateCv(s, 10.0, 0.0, 0.0);
        VK_NURB_RotateCv(s, {0, 0, 0}, {0, 0, 1}, 360.0 * (i % k) / k);
        sections.push_back(s);
    }
    std::vector<double> t(k + 1);
    for (int i = 0; i <= k; ++i) {
        t[i] = i / static_cast<double>(k);
    }
    VK_ARRAY1D<double>* knots = AllocRealArr(k + 6, pool);
    VK_NURB_AvgKnotsEndDerivs(t.data(), k, 3, knots);
    VK_SURFACE* sf = AllocSfStruct(pool);
    ASSERT_EQ(VK_NURB_ASCGSU(sections.data(), k, 0, 1, 3, 1, t.data(), knots, sf, pool, pool), 0);
    EXPECT_EQ(sf->net->lastRow, k + 2);
    for (int i = 0; i <= k; ++i) {
        for (int j = 0; j <= 10; ++j) {
            expectNear(pointAt(sf, t[i], j / 10.0), pointAt(sections[i], j / 10.0), 1e-9);
        }
    }
    // Knots of the wrong length are refused.
    VK_NURB_AvgKnots(t.data(), k, 3, knots);
    EXPECT_EQ(VK_NURB_ASCGSU(sections.data(), k, 0, 1, 3, 1, t.data(), knots, sf, pool, pool), 1);
}

TEST(Skinning, ApproximatingSkinSaysWhetherItMetTheTolerance) {
    std::mt19937 rng(11);
    int within = 0, outside = 0;
    // Small weights shrink the homogeneous distances that the thinning
    // measures, not the curves: only the final check against the true
    // distances tells such a skin is outside the tolerance.
    for (double weights : {1.0, 0.02}) {
        for (double f : {1e-1, 1e-2, 1e-3}) {
            for (short direction : {1, 2}) {
                SCOPED_TRACE(::testing::Message() << "weights " << weights << " tolerance " << f
                                                  << " direction " << direction);
                Pool pool;
                const int k = 8;
                std::vector<VK_CURVE*> sections =
                    sectionFamily(rng, k, weights != 1.0, pool, weights);
                VK_SURFACE* sf = AllocSfStruct(pool);
                const short status = VK_NURB_ASCASE(sections.data(), k, 0, 1, 2, 4, 0.0, f,
                                                    direction, sf, pool, pool);
                ASSERT_NE(status, 1);
                // The end sections are always met exactly; the inner ones
                // within f when the status says so.
                EXPECT_LE(offSurface(sf, sections[0]), 1e-9);
                EXPECT_LE(offSurface(sf, sections[k]), 1e-9);
                if (status == 0) {
                    ++within;
                    for (int i = 1; i < k; ++i) {
                        EXPECT_LE(offSurface(sf, sections[i]), f * 1.0001) << i;
                    }
                } else {
                    EXPECT_EQ(status, VK_SKIN_OUTSIDE_TOL);
                    ++outside;
                }
            }
        }
    }
    EXPECT_GT(within, 0);
    EXPECT_GT(outside, 0);
    // Too few sections for the target degree.
    Pool pool;
    std::vector<VK_CURVE*> few = sectionFamily(rng, 2, false, pool);
    VK_SURFACE* sf = AllocSfStruct(pool);
    EXPECT_EQ(VK_NURB_ASCASE(few.data(), 2, 0, 1, 2, 4, 0.0, 0.1, 1, sf, pool, pool), 1);
}

TEST(Sweep, UpVectorsFollowTheTrajectory) {
    Pool pool;
    VK_CURVE* line = makeCurve(1, {cpt(0, 0, 0), cpt(5, 0, 0)}, {0, 0, 1, 1}, pool);
    double w[5] = {0, 0.25, 0.5, 0.75, 1};
    VK_POINT U[5];
    ASSERT_EQ(VK_NURB_SweepUpVectors(line, {0, 0, 3}, w, 4, U), 0);
    for (const VK_POINT& u : U) {
        expectNear(u, {0, 0, 1});
    }
    EXPECT_EQ(VK_NURB_SweepUpVectors(line, {0, 0, 0}, w, 4, U), 1);
    // Round a closed circle the vectors stay normal to it and end where
    // they began.
    VK_CURVE* circle = makeCircle({0, 0, 0}, 2.0, pool);
    VK_Util_ReparamCvKnots(circle, {0.0, 1.0});
    std::vector<double> ws(41);
    for (int i = 0; i <= 40; ++i) {
        ws[i] = i / 40.0;
    }
    std::vector<VK_POINT> Us(41);
    ASSERT_EQ(VK_NURB_SweepUpVectors(circle, {0.3, 0, 1}, ws.data(), 40, Us.data()), 0);
    expectNear(Us[40], Us[0], 1e-15);
    for (int i = 1; i < 40; ++i) {
        VK_POINT P, T;
        VK_NURB_CalcCvUnitTangent(circle, ws[i], 1, &P, &T);
        EXPECT_NEAR(dot(Us[i], T), 0.0, 1e-9);
        EXPECT_NEAR(magvec(Us[i]), 1.0, 1e-12);
    }
}

TEST(Sweep, ProfileAlongATrajectory) {
    Pool pool;
    // The profile: a circle of radius 0.5 in the y-z plane (the trajectory
    // runs along x in the profile's frame).
    VK_CURVE* profile = makeCircle({0, 0, 0}, 0.5, pool);
    VK_NURB_RotateCv(profile, {0, 0, 0}, {0, 1, 0}, 90.0);
    // A straight trajectory: a tube of radius 0.5 around it.
    VK_CURVE* line =
        makeCurve(2, {cpt(0, 0, 0), cpt(2, 1, 0), cpt(4, 2, 0)}, {0, 0, 0, 1, 1, 1}, pool);
    VK_SURFACE* sf = nullptr;
    ASSERT_EQ(MakeSweepSf(line, profile, 4, {0, 0, 1}, 0, nullptr, 2, 1, 0.0, &sf), 0);
    ASSERT_NE(sf, nullptr);
    EXPECT_EQ(sf->net->lastRow, 4); // nsec + 1 sections interpolated
    const VK_POINT axis = normalize({2, 1, 0});
    for (int i = 0; i <= 10; ++i) {
        for (int j = 0; j <= 10; ++j) {
            const VK_POINT q = pointAt(sf, i / 10.0, j / 10.0);
            EXPECT_NEAR(magvec(cross(q, axis)), 0.5, 1e-9);
        }
    }
    // nsub 0 behaves as 1; a scaling curve of ones changes nothing.
    VK_SURFACE* sub1 = nullptr;
    ASSERT_EQ(MakeSweepSf(line, profile, 4, {0, 0, 1}, 1, nullptr, 2, 1, 0.0, &sub1), 0);
    EXPECT_LE(surfaceGap(sf, sub1, 0, 1, 0, 1, 10), 1e-15);
    VK_CURVE* ones = makeCurve(1, {cpt(1, 1, 1), cpt(1, 1, 1)}, {0, 0, 1, 1}, pool);
    VK_SURFACE* scaled = nullptr;
    ASSERT_EQ(MakeSweepSf(line, profile, 4, {0, 0, 1}, 0, ones, 2, 1, 0.0, &scaled), 0);
    EXPECT_LE(surfaceGap(sf, scaled, 0, 1, 0, 1, 10), 1e-15);
    freeHeapSurface(sf);
    freeHeapSurface(sub1);
    freeHeapSurface(scaled);
    // The trajectory's own knots: nsec is raised to its control points.
    VK_CURVE* bend = makeCurve(
        3, {cpt(0, 0, 0), cpt(2, 0, 0), cpt(4, 1, 0), cpt(6, 3, 0), cpt(7, 5, 1), cpt(8, 8, 1)},
        {0, 0, 0, 0, 0.3, 0.6, 1, 1, 1, 1}, pool);
    ASSERT_EQ(MakeSweepSf(bend, profile, 2, {0, 0, 1}, 2, nullptr, 0, 1, 0.0, &sf), 0);
    EXPECT_EQ(knotsOf(sf->knotsU), knotsOf(bend->knots));
    // Each section is the profile placed normal to the trajectory at the
    // average of the trajectory's knots.
    for (int i = 0; i <= 5; ++i) {
        const double* U = bend->knots->data;
        const double ti = i == 0 ? 0.0 : (i == 5 ? 1.0 : (U[i + 1] + U[i + 2] + U[i + 3]) / 3.0);
        VK_POINT C, T;
        VK_NURB_CalcCvUnitTangent(bend, ti, sideFor(bend->knots, ti), &C, &T);
        for (int j = 0; j <= 8; ++j) {
            const VK_POINT q = subvec(pointAt(sf, ti, j / 8.0), C);
            EXPECT_NEAR(magvec(q), 0.5, 1e-9);
            EXPECT_NEAR(dot(q, T), 0.0, 1e-9);
        }
    }
    freeHeapSurface(sf);
    // An approximating sweep within a tolerance.
    ASSERT_NE(MakeSweepSf(bend, profile, 8, {0, 0, 1}, 1, nullptr, 3, 1, 1e-3, &sf), 1);
    ASSERT_NE(sf, nullptr);
    freeHeapSurface(sf);
}

TEST(Sweep, ClosedTrajectoryClosesTheSkin) {
    Pool pool;
    VK_CURVE* profile = makeCircle({0, 0, 0}, 0.5, pool);
    VK_NURB_RotateCv(profile, {0, 0, 0}, {0, 1, 0}, 90.0);
    VK_CURVE* ring = makeCircle({0, 0, 0}, 3.0, pool);
    VK_SURFACE* sf = nullptr;
    // The up vector is not normal to the ring's plane: carried round, it
    // comes back turned and is brought back to the first frame.
    ASSERT_EQ(MakeSweepSf(ring, profile, 8, {0.2, 0, 1}, 2, nullptr, 3, 1, 0.0, &sf), 0);
    ASSERT_NE(sf, nullptr);
    EXPECT_EQ(sf->net->lastRow, 8 + 2);
    for (int j = 0; j <= 8; ++j) {
        expectNear(pointAt(sf, 0.0, j / 8.0), pointAt(sf, 1.0, j / 8.0), 1e-9);
    }
    freeHeapSurface(sf);
}
