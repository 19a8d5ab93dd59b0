#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "dvtestkit/DataFiles.h"
#include "TestSupport.h"
#include "tessaline/VcFin.h"
#include "tessaline/VcTriSet.h"

namespace {
// Corners that differ from every earlier one by more than 1e-7 in some
// coordinate, counted by brute force.
size_t DistinctCorners(const std::vector<StlTriangle>& tris) {
    std::vector<VcPoint3D> seen;
    for (const StlTriangle& t : tris)
        for (const VcPoint3D& p : t.corner)
            if (std::none_of(seen.begin(), seen.end(), [&](const VcPoint3D& q) { return p == q; }))
                seen.push_back(p);
    return seen.size();
}

// An indexed set with vertices merged in the tree, finished into its vertex
// array the way the facet entity finishes it.
std::unique_ptr<VcTriSet> Build(std::vector<StlTriangle> tris) {
    short kind = 0;
    auto set = std::make_unique<VcTriSet>(unsigned(tris.size()), kind, short(0));
    for (int t = 0; t < int(tris.size()); ++t)
        EXPECT_EQ(set->FirmTriAdd(t, tris[t].corner, nullptr), 0);
    set->SizeVertices(set->collectedCount);
    for (auto* n = set->vertexTree.First(); n; n = set->vertexTree.Next(n))
        set->vertices[n->record->index].position = n->record->position;
    set->vertexTree.DeleteRecords();
    set->vertexTree.Clear();
    return set;
}
} // namespace

class StlMesh : public ::testing::TestWithParam<const char*> {};

TEST_P(StlMesh, SharedVerticesMergeOnceAndEveryEdgePairs) {
    const std::vector<StlTriangle> tris = ReadAsciiStl(DataFile(GetParam()));
    ASSERT_FALSE(tris.empty());
    const size_t distinct = DistinctCorners(tris);
    auto set = Build(tris);
    EXPECT_EQ(set->collectedCount, distinct);

    // Every corner keeps its place (snapping moves it by less than 1e-7).
    for (size_t t = 0; t < tris.size(); ++t)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(set->vertices[set->triangles[t].vertexIndex[k]].position == tris[t].corner[k],
                      1);

    // The same triangles in another order and winding merge the same way,
    // and so does the linked layout.
    std::vector<StlTriangle> shuffled = tris;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(3));
    for (StlTriangle& t : shuffled)
        std::swap(t.corner[0], t.corner[2]);
    EXPECT_EQ(Build(shuffled)->collectedCount, distinct);
    VcTriSet linked(unsigned(tris.size()));
    for (int t = 0; t < int(tris.size()); ++t) {
        StlTriangle copy = tris[t];
        linked.TriAdd(t, copy.corner);
    }
    EXPECT_EQ(linked.collectedCount, distinct);
    EXPECT_EQ(unsigned(linked.vertexTree.Count()), distinct);

    // Half-edges: the meshes are closed, so every edge is interior and its
    // two fins, run in opposite directions, lie side by side once sorted.
    const unsigned n = set->triangleCount;
    std::vector<VcFin> fins(3ull * n);
    for (unsigned t = 0; t < n; ++t)
        for (int k = 0; k < 3; ++k) {
            const int a = set->triangles[t].vertexIndex[k];
            const int b = set->triangles[t].vertexIndex[(k + 1) % 3];
            VcFin& f = fins[3 * t + k];
            f.lowIndex = std::min(a, b);
            f.highIndex = std::max(a, b);
            (a < b ? f.forwardTriangle : f.backwardTriangle) = int(t);
            f.setData(set->vertices[a].position, set->vertices[b].position);
            f.id = int(3 * t + k);
            ASSERT_GT(f.length, 0.0);
        }
    VcFin::quickSortFin(0, unsigned(fins.size() - 1), fins.data());
    size_t pairs = 0;
    for (size_t i = 0; i < fins.size(); i += 2) {
        ASSERT_LT(i + 1, fins.size());
        ASSERT_EQ(fins[i] == fins[i + 1], 1)
            << "edge " << fins[i].lowIndex << "-" << fins[i].highIndex;
        EXPECT_NE(fins[i].forwardTriangle >= 0, fins[i + 1].forwardTriangle >= 0);
        EXPECT_NEAR(fins[i].direction * fins[i + 1].direction, -1.0, 1e-12);
        if (i + 2 < fins.size()) {
            EXPECT_EQ(fins[i + 1] == fins[i + 2], 0) << "three fins on one edge";
        }
        ++pairs;
    }
    EXPECT_EQ(pairs * 2, fins.size());
    VcFin::quickSortFinById(0, unsigned(fins.size() - 1), fins.data());
    for (size_t i = 0; i < fins.size(); ++i)
        ASSERT_EQ(fins[i].id, int(i));

    // Normals follow the winding the file states: outward.
    set->CalcFaceNormal(1);
    set->CalcVtxNormal();
    for (unsigned v = 0; v < set->vertexCount; ++v)
        EXPECT_NEAR(set->vertices[v].normal.GetLength(), 1.0, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(SharedData, StlMesh, ::testing::Values("stl/shape.stl", "stl/sh1.stl"),
                         dvtest::PathName());

// Readers hand over corners that differ in their last digits from one
// triangle to the next. Noise far below the tolerance must not split a vertex,
// even where it pushes copies of one corner to both sides of a grid line.
TEST_P(StlMesh, CornersWithRoundingNoiseStillMerge) {
    const std::vector<StlTriangle> clean = ReadAsciiStl(DataFile(GetParam()));
    ASSERT_FALSE(clean.empty());
    const size_t distinct = DistinctCorners(clean);
    std::mt19937 random(5);
    std::uniform_real_distribution<double> noise(-3e-10, 3e-10);
    std::vector<StlTriangle> noisy = clean;
    for (StlTriangle& t : noisy)
        for (VcPoint3D& p : t.corner)
            p = p + VcPoint3D(noise(random), noise(random), noise(random));

    EXPECT_EQ(Build(noisy)->collectedCount, distinct);
    VcTriSet linked(unsigned(noisy.size()));
    for (int t = 0; t < int(noisy.size()); ++t) {
        StlTriangle copy = noisy[t];
        linked.TriAdd(t, copy.corner);
    }
    EXPECT_EQ(linked.collectedCount, distinct);
    // The six-double form does not snap: it merges within the tolerance alone.
    short kind = 0;
    VcTriSet firm(unsigned(noisy.size()), kind, short(0));
    for (int t = 0; t < int(noisy.size()); ++t)
        for (int k = 0; k < 3; ++k) {
            const VcPoint3D& p = noisy[t].corner[k];
            firm.FirmVertexAdd(t, k, p.x, p.y, p.z, 0, 0, 1);
        }
    EXPECT_EQ(firm.collectedCount, distinct);
}
