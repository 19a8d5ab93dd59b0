// The trimmed-surface mesher over a table of surfaces and faces: every mesh
// covers its face exactly, counter-clockwise, within the chord tolerance.
#include <gtest/gtest.h>

#include <thread>

#include "curvanta/evaluation.h"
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
}

INSTANTIATE_TEST_SUITE_P(Faces, FaceTable, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return testSurfaces()[info.param.surface].name + "_" +
                                    testFaces()[info.param.face].name;
                         });

} // namespace
