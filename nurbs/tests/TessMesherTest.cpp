// The trimmed-surface mesher over a table of surfaces and faces: every mesh
// covers its face exactly, counter-clockwise, within the chord tolerance.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "curvanta/evaluation.h"
#include "curvanta/record_tests.h"
#include "curvanta/records.h"
#include "TessFixtures.h"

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

namespace {

// Random faces: star-shaped outer loops (some running along the domain
// boundary, some with points on the 1/16 grid that the cells' sides meet
// exactly), holes inside them, and holes touching the outer loop at one of
// its points. Every one meshes and covers its face exactly.
bool segmentsMeet(const std::array<double, 2>& a, const std::array<double, 2>& b,
                  const std::array<double, 2>& c, const std::array<double, 2>& d) {
    auto o = [](const auto& p, const auto& q, const auto& r) {
        const double v = (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0]);
        return (v > 1e-12) - (v < -1e-12);
    };
    return o(a, b, c) * o(a, b, d) <= 0 && o(c, d, a) * o(c, d, b) <= 0;
}

bool simple(const Polygon& p) {
    const size_t n = p.size();
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = i + 2; j < n; ++j) {
            if ((i == 0 && j == n - 1) ||
                !segmentsMeet(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n])) {
                continue;
            }
            return false;
        }
    }
    return true;
}

bool meet(const Polygon& p, const Polygon& q) {
    for (size_t i = 0; i < p.size(); ++i) {
        for (size_t j = 0; j < q.size(); ++j) {
            if (segmentsMeet(p[i], p[(i + 1) % p.size()], q[j], q[(j + 1) % q.size()])) {
                return true;
            }
        }
    }
    return false;
}

Polygon withoutRepeats(const Polygon& p) {
    Polygon out;
    for (const auto& pt : p) {
        if (out.empty() || out.back() != pt) {
            out.push_back(pt);
        }
    }
    while (out.size() > 1 && out.back() == out.front()) {
        out.pop_back();
    }
    return out;
}

class Random {
public:
    explicit Random(unsigned seed) : state_(seed * 2654435761u + 1u) {}
    double next() {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(state_ >> 11) * 0x1.0p-53;
    }
    int below(int n) { return static_cast<int>(next() * n); }

private:
    uint64_t state_;
};

TestFace randomFace(unsigned seed) {
    Random rng(seed);
    auto grid = [&](double x) { return rng.next() < 0.3 ? std::round(x * 16) / 16 : x; };
    TestFace face{"random", {}};
    Polygon outer;
    const int m = 3 + rng.below(30);
    for (int k = 0; k < m; ++k) {
        const double a = 2 * M_PI * k / m;
        const double r = 0.15 + (rng.next() < 0.3 ? 0.6 : 0.35) * rng.next();
        outer.push_back({grid(std::clamp(0.5 + r * std::cos(a), 0.0, 1.0)),
                         grid(std::clamp(0.5 + r * std::sin(a), 0.0, 1.0))});
    }
    outer = withoutRepeats(outer);
    if (outer.size() < 3 || !simple(outer) || polygonArea(outer) <= 0.0) {
        return face;
    }
    face.loops.push_back(outer);
    const int holes = rng.below(5);
    for (int h = 0; h < holes; ++h) {
        const double cu = rng.next(), cv = rng.next(), r = 0.02 + 0.1 * rng.next();
        const int n = 3 + rng.below(12);
        Polygon hole;
        for (int k = 0; k < n; ++k) {
            const double a = -2 * M_PI * k / n, rr = r * (0.5 + 0.5 * rng.next());
            hole.push_back({grid(cu + rr * std::cos(a)), grid(cv + rr * std::sin(a))});
        }
        hole = withoutRepeats(hole);
        bool ok = hole.size() >= 3 && polygonArea(hole) < 0.0 && simple(hole) &&
                  insidePolygon(outer, hole[0][0], hole[0][1]) && !meet(outer, hole);
        for (size_t l = 1; ok && l < face.loops.size(); ++l) {
            ok = !meet(face.loops[l], hole) &&
                 !insidePolygon(face.loops[l], hole[0][0], hole[0][1]) &&
                 !insidePolygon(hole, face.loops[l][0][0], face.loops[l][0][1]);
        }
        if (ok) {
            face.loops.push_back(hole);
        }
    }
    if (rng.next() < 0.4 && outer.size() >= 4) {
        // A small hole from one of the outer loop's points inwards.
        const auto T = outer[rng.below(static_cast<int>(outer.size()))];
        double du = 0.5 - T[0], dv = 0.5 - T[1];
        const double len = std::hypot(du, dv);
        if (len > 0.0) {
            du /= len;
            dv /= len;
            const double r = 0.05 + 0.1 * rng.next();
            auto at = [&](double a, double f) {
                return std::array<double, 2>{T[0] + f * r * (du * std::cos(a) - dv * std::sin(a)),
                                             T[1] + f * r * (du * std::sin(a) + dv * std::cos(a))};
            };
            Polygon hole = {T, at(0.4, 1.0), at(0.0, 1.4), at(-0.4, 1.0)};
            bool ok = insidePolygon(outer, hole[2][0], hole[2][1]) && simple(hole);
            for (size_t i = 0; ok && i < outer.size(); ++i) {
                for (size_t j = 0; ok && j < hole.size(); ++j) {
                    const auto &a = outer[i], &b = outer[(i + 1) % outer.size()];
                    const auto &c = hole[j], &d = hole[(j + 1) % hole.size()];
                    const bool atT = (a == T || b == T) && (c == T || d == T);
                    ok = atT || !segmentsMeet(a, b, c, d);
                }
            }
            for (size_t l = 1; ok && l < face.loops.size(); ++l) {
                ok = !meet(face.loops[l], hole) &&
                     !insidePolygon(face.loops[l], hole[2][0], hole[2][1]);
            }
            if (ok) {
                face.loops.push_back(hole);
            }
        }
    }
    return face;
}

TEST(RandomFaces, EveryFaceMeshesAndCoversItsLoops) {
    const std::vector<TestSurface> surfaces = testSurfaces();
    int meshed = 0;
    for (unsigned seed = 1; meshed < 60; ++seed) {
        const TestFace face = randomFace(seed);
        if (face.loops.empty()) {
            continue;
        }
        ++meshed;
        const TestSurface& surface = surfaces[seed % surfaces.size()];
        Pool pool;
        VK_SURFACE* sf = surface.make(pool);
        double area, Au, Av;
        EstiMakeSfArea(sf, &area, &Au, &Av);
        FaceCurves fc = makeFaceCurves(face, sf, pool);
        const double tol = 0.05 / (1 + seed % 4);
        const MeshResult m = meshFace(sf, fc, tol, tol / 2);
        ASSERT_EQ(m.status, 0) << "seed " << seed << " on the " << surface.name;
        double expected = 0.0, covered = 0.0;
        for (const Polygon& p : face.loops) {
            expected += polygonArea(p) * Au * Av;
        }
        for (const auto& t : m.tris) {
            const double a = triArea(m, t);
            EXPECT_GT(a, 0.0) << "seed " << seed;
            covered += a;
        }
        EXPECT_NEAR(covered, expected, 1e-6 * expected)
            << "seed " << seed << " on the " << surface.name;
    }
}

} // namespace
