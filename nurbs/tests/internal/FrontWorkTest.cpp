// The advancing front of the trimmed-surface mesher on its own: a square
// with a grid of round holes, triangulated whole. Its work (candidate
// vertices scored and edges tested for crossings) must grow as n log n in
// the number of polygon points, not as n squared, and the triangles must
// tile the face exactly once.
#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <map>
#include <vector>

#include "tess_internal.h"

using namespace curvanta::tess;

namespace {

struct Plate {
    Mesh mesh;
    int add(double u, double v) {
        mesh.U.push_back(u);
        mesh.V.push_back(v);
        return static_cast<int>(mesh.U.size()) - 1;
    }
    std::vector<std::vector<int>> polygons;
    double area = 0.0;
};

// side x side holes of `points` points each, radius 3 at a pitch of 10;
// holes clockwise, the outer square counter-clockwise.
Plate plate(int side, int points) {
    Plate p;
    const double L = 10.0 * side;
    std::vector<int> outer;
    for (const auto& c : {std::array<double, 2>{0, 0}, {L, 0}, {L, L}, {0, L}}) {
        outer.push_back(p.add(c[0], c[1]));
    }
    p.polygons.push_back(outer);
    p.area = L * L;
    for (int i = 0; i < side; ++i) {
        for (int j = 0; j < side; ++j) {
            std::vector<int> hole;
            for (int k = 0; k < points; ++k) {
                const double t = -2.0 * M_PI * k / points;
                hole.push_back(
                    p.add(10.0 * i + 5.0 + 3.0 * std::cos(t), 10.0 * j + 5.0 + 3.0 * std::sin(t)));
            }
            p.polygons.push_back(hole);
            p.area -= 0.5 * points * 9.0 * std::sin(2.0 * M_PI / points);
        }
    }
    return p;
}

FrontWork triangulate(Plate& p) {
    std::vector<const std::vector<int>*> group;
    for (const auto& poly : p.polygons) {
        group.push_back(&poly);
    }
    FrontWork work;
    EXPECT_TRUE(TriangulatePolygon(p.mesh, group, &work));
    return work;
}

} // namespace

TEST(AdvancingFront, TrianglesTileAFaceWithManyHolesOnce) {
    Plate p = plate(6, 24);
    triangulate(p);
    const auto& tris = p.mesh.triangles;
    // Every point lies on a boundary: n + 2h - 2 triangles.
    const int n = static_cast<int>(p.mesh.U.size());
    const int h = static_cast<int>(p.polygons.size()) - 1;
    EXPECT_EQ(static_cast<int>(tris.size()), n + 2 * h - 2);
    double area = 0.0;
    std::map<std::pair<int, int>, int> directed;
    for (const auto& t : tris) {
        const double a =
            0.5 * ((p.mesh.U[t[1]] - p.mesh.U[t[0]]) * (p.mesh.V[t[2]] - p.mesh.V[t[0]]) -
                   (p.mesh.U[t[2]] - p.mesh.U[t[0]]) * (p.mesh.V[t[1]] - p.mesh.V[t[0]]));
        EXPECT_GT(a, 0.0);
        area += a;
        for (int k = 0; k < 3; ++k) {
            const std::pair<int, int> edge(t[k], t[(k + 1) % 3]);
            EXPECT_EQ(++directed[edge], 1) << "an edge used twice one way";
        }
    }
    EXPECT_NEAR(area, p.area, 1e-9 * p.area);
}

TEST(AdvancingFront, WorkGrowsAsNLogNWithTheHoles) {
    Plate small = plate(8, 32), big = plate(16, 32);
    const FrontWork a = triangulate(small), b = triangulate(big);
    // Four times the points: n log n gives a little over four times the
    // work, n squared sixteen.
    const double candidates = static_cast<double>(b.candidates) / a.candidates;
    const double tests = static_cast<double>(b.edgeTests) / a.edgeTests;
    EXPECT_LT(candidates, 6.0);
    EXPECT_LT(tests, 6.0);
    const double points = static_cast<double>(big.mesh.U.size());
    EXPECT_LT(static_cast<double>(b.candidates), 60.0 * points);
    EXPECT_LT(static_cast<double>(b.edgeTests), 60.0 * points);
}
