// Faces meshed one by one are closed along the sides they share: a point one
// face holds on the shared side goes onto the other's, at the same
// coordinates, and nothing else changes.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "tessaline/VcMeshBuilder.h"
#include "tessaline/VcMeshSeal.h"
#include "tessaline/VcTriSet.h"

namespace {

using Tri = std::vector<VcPoint3D>;

std::unique_ptr<VcTriSet> SetOf(const std::vector<Tri>& triangles) {
    VcMeshBuilder b;
    for (const Tri& t : triangles)
        b.Add(t[0], t[1], t[2]);
    auto set = std::make_unique<VcTriSet>();
    b.MoveInto(*set);
    set->CalcFaceNormal(1);
    return set;
}

using Key = std::tuple<double, double, double>;

// The sides of all sets by their corners' coordinates, and how many
// triangles use each.
std::map<std::pair<Key, Key>, int> Sides(const std::vector<VcTriSet*>& sets) {
    std::map<std::pair<Key, Key>, int> out;
    for (const VcTriSet* s : sets)
        for (unsigned t = 0; t < s->triangleCount; ++t)
            for (int k = 0; k < 3; ++k) {
                const VcPoint3D a = s->positions[size_t(s->corners[3 * t + k])];
                const VcPoint3D b = s->positions[size_t(s->corners[3 * t + (k + 1) % 3])];
                Key ka{a.x, a.y, a.z}, kb{b.x, b.y, b.z};
                if (kb < ka)
                    std::swap(ka, kb);
                ++out[{ka, kb}];
            }
    return out;
}

double Area(const VcTriSet& s) {
    double area = 0;
    for (unsigned t = 0; t < s.triangleCount; ++t) {
        const VcPoint3D a = s.positions[size_t(s.corners[3 * t])];
        const VcPoint3D b = s.positions[size_t(s.corners[3 * t + 1])];
        const VcPoint3D c = s.positions[size_t(s.corners[3 * t + 2])];
        area += 0.5 * ((b - a) ^ (c - a)).GetLength();
    }
    return area;
}

} // namespace

// Two faces of a box's corner meet along x = 1: the top (z = 1) holds a
// point on the shared side that the front (y = 0) does not, and the front a
// point off it by less than the tolerance. Each side of the pair is then a
// side of both faces, and the areas stand.
TEST(MeshSeal, FacesTakeTheirNeighboursPointsOnTheSideTheyShare) {
    const VcPoint3D p000(0, 0, 0), p100(1, 0, 0), p101(1, 0, 1), p001(0, 0, 1);
    const VcPoint3D p011(0, 1, 1), p111(1, 1, 1);
    // The top: (0..1) x (0..1) at z = 1, a point at (0.4, 0, 1) on its
    // front side.
    const VcPoint3D top(0.4, 0, 1);
    auto topSet = SetOf({{p001, top, p011}, {top, p101, p111}, {top, p111, p011}});
    // The front: (0..1) x (0..1) at y = 0, with a point just off the top
    // side, within the tolerance.
    const VcPoint3D front(0.7, 0, 1.0 - 1e-4);
    auto frontSet = SetOf({{p000, p100, front}, {p100, p101, front}, {p000, front, p001}});
    const double areas[2] = {Area(*topSet), Area(*frontSet)};
    std::vector<VcTriSet*> sets{topSet.get(), frontSet.get()};

    const VsSealCount c = VgSealMeshes(sets, 1e-3);
    EXPECT_EQ(c.inserted, 2);
    // Every side along the edge z = 1, y = 0 is used by two triangles.
    for (const auto& [side, uses] : Sides(sets)) {
        const auto& [a, b] = side;
        if (std::get<1>(a) == 0 && std::get<1>(b) == 0 && std::get<2>(a) > 0.99 &&
            std::get<2>(b) > 0.99)
            EXPECT_EQ(uses, 2) << std::get<0>(a) << " to " << std::get<0>(b);
    }
    EXPECT_NEAR(Area(*topSet), areas[0], 1e-4);
    EXPECT_NEAR(Area(*frontSet), areas[1], 1e-4);
    EXPECT_EQ(frontSet->positions.size(), 6u); // its own five and the top's point
}

// A point of a neighbour that only meets a side at a corner (its own edge
// leaves the side across it), or that lies beyond the tolerance, is not
// put on the side.
TEST(MeshSeal, PointsAcrossASideOrBeyondTheToleranceStayOff) {
    const VcPoint3D a(0, 0, 0), b(1, 0, 0), c(0.5, 1, 0);
    auto face = SetOf({{a, b, c}});
    // A fan of another face whose edge crosses a-b square at (0.5, 0): its
    // boundary there runs along y, not along the side.
    auto across =
        SetOf({{VcPoint3D(0.5, 0.0005, 0), VcPoint3D(0.5, -1, 0), VcPoint3D(0.6, -1, 0)}});
    // A face beside the side, 0.01 off it.
    auto off = SetOf({{VcPoint3D(0.2, -0.01, 0), VcPoint3D(0.8, -0.01, 0), VcPoint3D(0.5, -2, 0)}});
    std::vector<VcTriSet*> sets{face.get(), across.get(), off.get()};
    const VsSealCount count = VgSealMeshes(sets, 1e-3);
    EXPECT_EQ(count.inserted, 0);
    EXPECT_EQ(face->triangleCount, 1u);
}

namespace {

// Every side of the sets whose corners both pass the test is used by two
// triangles.
void ExpectClosedWhere(const std::vector<VcTriSet*>& sets, bool (*on)(const Key&)) {
    for (const auto& [side, uses] : Sides(sets))
        if (on(side.first) && on(side.second))
            EXPECT_EQ(uses, 2) << "(" << std::get<0>(side.first) << ", " << std::get<1>(side.first)
                               << ") to (" << std::get<0>(side.second) << ", "
                               << std::get<1>(side.second) << ")";
}

} // namespace

// One face's cells that meet along a cut: the right cell holds a joint on
// the cut (where a second cut met it) that the left cell's side passes.
// The left cell takes that vertex, not a copy of it.
TEST(MeshSeal, AFaceTakesItsOwnJointsOnTheSidesThatPassThem) {
    const VcPoint3D a(0.5, 0, 0), b(1, 0, 0), c(1, 1, 0), d(0.5, 1, 0), m(0.5 + 1e-12, 0.5, 0);
    auto face = SetOf({{VcPoint3D(0, 0, 0), a, d},
                       {VcPoint3D(0, 0, 0), d, VcPoint3D(0, 1, 0)},
                       {a, b, m},
                       {b, c, m},
                       {c, d, m}});
    const size_t vertices = face->positions.size();
    const double area = Area(*face);
    std::vector<VcTriSet*> sets{face.get()};
    EXPECT_EQ(VgSealMeshes(sets, 1e-3).inserted, 1);
    ExpectClosedWhere(sets,
                      [](const Key& k) { return std::get<0>(k) > 0.49 && std::get<0>(k) < 0.51; });
    EXPECT_EQ(face->positions.size(), vertices);
    EXPECT_NEAR(Area(*face), area, 1e-9);
}

// Two faces that sample one edge apart: the lower face's chord along y = 0
// is split at c by a cut of its own, a hair before the upper face's vertex
// v, which lies the chord's sagitta above. Put on each other's sides the
// two points would run in opposite orders (c after v on the upper side, v
// after c on the lower one); the point that near a neighbour's vertex is
// taken for it, and the edge is closed.
TEST(MeshSeal, APointAHairAlongFromANeighboursVertexIsThatVertex) {
    const VcPoint3D o(0, 0, 0), e(2, 0, 0), c(0.998, 0, 0), v(1, 0.05, 0);
    auto lower = SetOf({{o, VcPoint3D(0, -1, 0), c},
                        {c, VcPoint3D(0, -1, 0), VcPoint3D(2, -1, 0)},
                        {c, VcPoint3D(2, -1, 0), e}});
    auto upper = SetOf({{o, v, VcPoint3D(0, 1, 0)},
                        {v, VcPoint3D(2, 1, 0), VcPoint3D(0, 1, 0)},
                        {v, e, VcPoint3D(2, 1, 0)}});
    std::vector<VcTriSet*> sets{lower.get(), upper.get()};
    const VsSealCount count = VgSealMeshes(sets, 0.1);
    EXPECT_EQ(count.welded, 1);
    ExpectClosedWhere(sets, [](const Key& k) {
        return std::fabs(std::get<1>(k)) < 0.06 && std::get<0>(k) >= 0 && std::get<0>(k) <= 2;
    });
}

// Two faces that sample an edge apart where it turns: the upper face's
// corner c, the lower face's corner p half the tolerance from it, with a
// point q just past p. p lies beside the upper face's side but its own
// sides turn across it, so it is not put there; c and q go onto each
// other's sides. The crack c, p, q left, narrower than the tolerance, is
// filled, and the edge is closed.
TEST(MeshSeal, ACrackLeftWhereAnEdgeTurnsIsFilled) {
    const VcPoint3D c(0, 0, 0), y(1, 0, 0), x(-0.8, 0.6, 0);
    const VcPoint3D p(0.0005, 0.0001, 0), q(0.0005244, 0.0000709, 0);
    const VcPoint3D top(0, 1.5, 0), bottom(0, -1.5, 0);
    auto upper = SetOf({{y, top, c}, {c, top, x}});
    auto lower = SetOf({{y, q, bottom}, {q, p, bottom}, {p, x, bottom}});
    std::vector<VcTriSet*> sets{upper.get(), lower.get()};
    const double area = Area(*upper) + Area(*lower);
    const VsSealCount count = VgSealMeshes(sets, 1e-3);
    EXPECT_EQ(count.filled, 1);
    ExpectClosedWhere(sets, [](const Key& k) {
        return std::fabs(std::get<0>(k)) < 0.01 && std::fabs(std::get<1>(k)) < 0.01;
    });
    // Each face moves by less than the tolerance along the edge.
    EXPECT_NEAR(Area(*upper) + Area(*lower), area, 1e-3);
}

// Three faces meet where an edge along x ends: the upper left face's
// corner a, the upper right face's corner p a hair along from it, and the
// lower face's corner a2 between them, each a little more than the weld
// distance from the next. p goes onto a; a2 lies on no upper side, so the
// join leaves the sliver a, b, a2 along the lower face's side, longer than
// twice the tolerance but far narrower than it. It is filled.
TEST(MeshSeal, ASliverWhereThreeFacesMeetIsFilled) {
    const VcPoint3D a(0, 0, 0), p(0.000022, 0, 0), a2(0.000011, -0.0000002, 0);
    const VcPoint3D far(-0.03, 0, 0), end(0.0064, 0, 0), b(0.0024, 0, 0);
    const VcPoint3D up(0.0005, 0.003, 0), right(0.006, 0.004, 0), down(-0.012, -0.01, 0);
    auto left = SetOf({{far, a, up}});
    auto upper = SetOf({{p, end, right}, {p, right, up}});
    auto lower = SetOf({{down, end, b}, {down, b, a2}, {down, a2, far}});
    std::vector<VcTriSet*> sets{upper.get(), left.get(), lower.get()};
    const double area = Area(*left) + Area(*upper) + Area(*lower);
    const VsSealCount count = VgSealMeshes(sets, 1e-3);
    EXPECT_EQ(count.filled, 1);
    ExpectClosedWhere(sets, [](const Key& k) {
        return std::fabs(std::get<1>(k)) < 1e-4 && std::get<0>(k) > -0.02 && std::get<0>(k) < 0.006;
    });
    EXPECT_NEAR(Area(*left) + Area(*upper) + Area(*lower), area, 1e-5);
}

// A face narrows to a sliver thinner than the tolerance between its two
// neighbours, which sample the edge they nearly share apart: the upper
// face's side along y = 0, the lower face's along y = -w, the sliver's two
// sides on each. Both of the sliver's sides take the neighbours' points, and
// its triangles between them fold onto the edge the neighbours now share.
// They go: no side is used more than twice, and the edge is closed.
TEST(MeshSeal, TheTrianglesOfASliverFoldedOntoItsNeighboursEdgeGo) {
    const double w = 2e-4;
    const VcPoint3D a(0, 0, 0), b(1, 0, 0), c(0, -w, 0), d(1, -w, 0);
    const VcPoint3D u1(0.3, 0, 0), u2(0.7, 0, 0), l1(0.5, -w, 0);
    const VcPoint3D top(0.5, 1, 0), bottom(0.5, -1, 0);
    auto upper = SetOf({{a, top, u1}, {u1, top, u2}, {u2, top, b}});
    auto lower = SetOf({{c, l1, bottom}, {l1, d, bottom}});
    auto sliver = SetOf({{c, b, a}, {c, d, b}});
    std::vector<VcTriSet*> sets{upper.get(), sliver.get(), lower.get()};
    const double area = Area(*upper) + Area(*lower) + Area(*sliver);
    const VsSealCount count = VgSealMeshes(sets, 1e-3);
    EXPECT_GT(count.dropped, 0);
    for (const auto& [side, uses] : Sides(sets))
        EXPECT_LE(uses, 2) << "(" << std::get<0>(side.first) << ", " << std::get<1>(side.first)
                           << ") to (" << std::get<0>(side.second) << ", "
                           << std::get<1>(side.second) << ")";
    ExpectClosedWhere(sets, [](const Key& k) {
        return std::get<0>(k) > 0.01 && std::get<0>(k) < 0.99 && std::fabs(std::get<1>(k)) < 1e-3;
    });
    EXPECT_NEAR(Area(*upper) + Area(*lower) + Area(*sliver), area, 1e-3);
}
