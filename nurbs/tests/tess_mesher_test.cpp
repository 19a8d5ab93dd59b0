// The trimmed-surface mesher over a table of surfaces and faces: every mesh
// covers its face exactly, counter-clockwise, within the chord tolerance.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "curvanta/evaluation.h"
#include "curvanta/record_tests.h"
#include "curvanta/records.h"
#include "tess_fixtures.h"

using namespace curvanta_test;

namespace {

struct Case {
    size_t surface, face;
};

std::vector<Case> allCases() {
    std::vector<Case> out;
    for (size_t s = 0; s < testSurfaces().size(); ++s) {
        for (size_t f = 0; f < testFaces().size(); ++f) {
            out.push_back({s, f});
        }
    }
    return out;
}

class FaceTable : public ::testing::TestWithParam<Case> {};

TEST_P(FaceTable, CoversTheFaceWithinTheChordTolerance) {
    const TestSurface surface = testSurfaces()[GetParam().surface];
    const TestFace face = testFaces()[GetParam().face];
    Pool pool;
    VK_SURFACE* sf = surface.make(pool);
    double area, Au, Av, u0, u1, v0, v1;
    ASSERT_EQ(EstiMakeSfArea(sf, &area, &Au, &Av), 0);
    VK_Util_GetSfParamRange(sf, &u0, &u1, &v0, &v1);
    FaceCurves fc = makeFaceCurves(face, sf, pool);
    const double tol = 0.01;
    const MeshResult m = meshFace(sf, fc, tol, tol / 2);
    ASSERT_EQ(m.status, 0);
    ASSERT_FALSE(m.tris.empty());

    // The loops in the metric plane of the result: [0, Au] x [0, Av].
    std::vector<Polygon> loops;
    double expected = 0.0;
    for (const Polygon& p : face.loops) {
        Polygon q;
        for (const auto& pt : p) {
            q.push_back({pt[0] * Au, pt[1] * Av});
        }
        expected += polygonArea(q);
        loops.push_back(q);
    }
    double covered = 0.0, worst = 0.0;
    for (const auto& t : m.tris) {
        const double a = triArea(m, t);
        EXPECT_GT(a, 0.0);
        EXPECT_LT(t[0], t[1]);
        EXPECT_LT(t[0], t[2]);
        covered += a;
        const double cu = (m.u[t[0]] + m.u[t[1]] + m.u[t[2]]) / 3.0;
        const double cv = (m.v[t[0]] + m.v[t[1]] + m.v[t[2]]) / 3.0;
        EXPECT_TRUE(insidePolygon(loops[0], cu, cv))
            << "outside the outer loop at " << cu << " " << cv;
        for (size_t h = 1; h < loops.size(); ++h) {
            EXPECT_FALSE(insidePolygon(loops[h], cu, cv))
                << "inside hole " << h << " area " << a << " at " << cu << " " << cv << " tri "
                << m.u[t[0]] << "," << m.v[t[0]] << " " << m.u[t[1]] << "," << m.v[t[1]] << " "
                << m.u[t[2]] << "," << m.v[t[2]];
        }
        VK_POINT P[3];
        for (int k = 0; k < 3; ++k) {
            ASSERT_EQ(VK_NURB_CalcPtNurbSf(sf, m.u[t[k]], m.v[t[k]], 1, 1, &P[k]), 0);
        }
        const VK_POINT probes[4] = {
            {(P[0].x + P[1].x + P[2].x) / 3, (P[0].y + P[1].y + P[2].y) / 3,
             (P[0].z + P[1].z + P[2].z) / 3},
            {(P[0].x + P[1].x) / 2, (P[0].y + P[1].y) / 2, (P[0].z + P[1].z) / 2},
            {(P[1].x + P[2].x) / 2, (P[1].y + P[2].y) / 2, (P[1].z + P[2].z) / 2},
            {(P[2].x + P[0].x) / 2, (P[2].y + P[0].y) / 2, (P[2].z + P[0].z) / 2}};
        for (const VK_POINT& q : probes) {
            worst = std::max(worst, surface.distance(q));
        }
    }
    EXPECT_NEAR(covered, expected, 1e-6 * expected);
    EXPECT_LE(worst, tol);

    // No edge is shared by more than two triangles, and an edge of one
    // triangle only lies on the face's boundary: no cracks, no T-junctions.
    std::map<std::pair<int, int>, int> edges;
    for (const auto& t : m.tris) {
        for (int k = 0; k < 3; ++k) {
            const int a = t[k], b = t[(k + 1) % 3];
            ++edges[{std::min(a, b), std::max(a, b)}];
        }
    }
    const double scale = std::max(Au, Av);
    auto onBoundary = [&](double u, double v) {
        if (std::fabs(u) < 1e-9 * scale || std::fabs(u - Au) < 1e-9 * scale ||
            std::fabs(v) < 1e-9 * scale || std::fabs(v - Av) < 1e-9 * scale) {
            return true;
        }
        for (const Polygon& p : loops) {
            for (size_t k = 0; k < p.size(); ++k) {
                const auto& a = p[k];
                const auto& b = p[(k + 1) % p.size()];
                const double du = b[0] - a[0], dv = b[1] - a[1];
                const double t =
                    std::clamp(((u - a[0]) * du + (v - a[1]) * dv) / (du * du + dv * dv), 0.0, 1.0);
                if (std::hypot(a[0] + t * du - u, a[1] + t * dv - v) < 1e-6 * scale) {
                    return true;
                }
            }
        }
        return false;
    };
    std::vector<double> seamLow, seamHigh;
    for (const auto& [e, count] : edges) {
        EXPECT_LE(count, 2);
        if (count == 1) {
            const double mu = 0.5 * (m.u[e.first] + m.u[e.second]);
            const double mv = 0.5 * (m.v[e.first] + m.v[e.second]);
            EXPECT_TRUE(onBoundary(m.u[e.first], m.v[e.first]) && onBoundary(mu, mv) &&
                        onBoundary(m.u[e.second], m.v[e.second]))
                << "open edge inside the face at " << mu << " " << mv;
            for (const int v : {e.first, e.second}) {
                if (m.u[v] == 0.0) {
                    seamLow.push_back(m.v[v]);
                } else if (m.u[v] == Au) {
                    seamHigh.push_back(m.v[v]);
                }
            }
        }
    }
    // A face that wraps around a closed surface meets itself on the seam.
    if (face.name == "untrimmed" && VK_Util_IsSfClosed(sf, 1)) {
        std::sort(seamLow.begin(), seamLow.end());
        std::sort(seamHigh.begin(), seamHigh.end());
        seamLow.erase(std::unique(seamLow.begin(), seamLow.end()), seamLow.end());
        seamHigh.erase(std::unique(seamHigh.begin(), seamHigh.end()), seamHigh.end());
        EXPECT_EQ(seamLow, seamHigh);
    }
}

INSTANTIATE_TEST_SUITE_P(Faces, FaceTable, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return testSurfaces()[info.param.surface].name + "_" +
                                    testFaces()[info.param.face].name;
                         });

} // namespace
