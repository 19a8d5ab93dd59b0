#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <streambuf>
#include <vector>

#include "tessaline/VcMeshBuilder.h"
#include "tessaline/VcTriSet.h"

namespace {
// A set of kind 0 holding the square (0,0)-(1,1) as two triangles and one
// stray vertex, finished into its vertex array the way the facet entity does.
struct Square {
    VcTriSet set{3u, 4u};
    Square() {
        const VcPoint3D p[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        const int tri[3][3] = {{0, 1, 2}, {0, 2, 3}, {1, 2, 3}};
        for (int v = 0; v < 4; ++v)
            set.vertices[v].position = p[v];
        for (int t = 0; t < 3; ++t)
            for (int k = 0; k < 3; ++k)
                set.triangles[t].vertexIndex[k] = tri[t][k];
    }
};

std::string Bytes(VcTriSet& set) {
    std::stringstream out;
    EXPECT_EQ(set.ExportToDVM(out), 0);
    return out.str();
}

// A stream that cannot seek or tell its position, like a pipe.
class PipeBuf : public std::streambuf {
public:
    explicit PipeBuf(std::string data) : data_(std::move(data)) {
        setg(data_.data(), data_.data(), data_.data() + data_.size());
    }

protected:
    pos_type seekoff(off_type, std::ios_base::seekdir, std::ios_base::openmode) override {
        return pos_type(off_type(-1));
    }
    pos_type seekpos(pos_type, std::ios_base::openmode) override { return pos_type(off_type(-1)); }

private:
    std::string data_;
};

} // namespace

TEST(TriSet, KindsOfSet) {
    VcTriSet empty;
    EXPECT_EQ(empty.linkedCount, 0u);
    EXPECT_FALSE(empty.triangles);
    VcTriSet linked(4u);
    EXPECT_EQ(linked.linkedCount, 4u);
    EXPECT_NE(linked.linkedTriangles, nullptr);
    short kind = 0;
    VcTriSet firm(5u, kind, 0);
    EXPECT_EQ(firm.triangleCount, 5u);
    EXPECT_FALSE(firm.vertices);
    EXPECT_EQ(firm.linkedCount, ~0u);
    kind = 7;
    VcTriSet none(5u, kind, 0);
    EXPECT_EQ(none.triangleCount, 0u);
    EXPECT_EQ(none.linkedTriangles, nullptr);
    VcTriSet fixed(2u, 0u);
    EXPECT_TRUE(fixed.triangles);
    EXPECT_FALSE(fixed.vertices);
}

TEST(TriSet, LinkedVerticesMergeOncePerCell) {
    VcTriSet set(2u);
    int t0 = 0, t1 = 1, k0 = 0, k1 = 1, k2 = 2;
    ASSERT_EQ(set.VertexAdd(t0, k0, VcPoint3D(1, 2, 0.00000019), 1), 0);
    ASSERT_EQ(set.VertexAdd(t1, k2, VcPoint3D(1, 2, 0.00000011), 1), 0);
    EXPECT_EQ(set.collectedCount, 1u);
    EXPECT_EQ(set.linkedTriangles[0].vertex[0], set.linkedTriangles[1].vertex[2]);
    EXPECT_NEAR(set.linkedTriangles[0].vertex[0]->position.z, 0.0000001, 1e-15);
    EXPECT_EQ(set.linkedTriangles[1].number, 1u);
    ASSERT_EQ(set.VertexAdd(t1, k1, VcPoint3D(1, 2, -0.00000019), 1), 0);
    EXPECT_EQ(set.collectedCount, 2u);
    EXPECT_EQ(set.linkedTriangles[1].vertex[1]->index, 1);

    VcPoint3D p[3] = {{0.123456789, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    ASSERT_EQ(set.TriAdd(t0, p), 0);
    EXPECT_NEAR(p[0].x, 0.1234567, 1e-15); // the caller's points are left snapped
    VcPoint3D n(0, 0, 3);
    ASSERT_EQ(set.NormalAdd(t0, n), 0);
    EXPECT_EQ(set.linkedTriangles[0].normal.z, 1.0);
    set.CalcFaceNormal(0);
    EXPECT_DOUBLE_EQ(set.linkedTriangles[0].normal.z, 1.0);
}

TEST(TriSet, FirmVerticesTakeIndexesInOrderOfArrival) {
    short kind = 0;
    VcTriSet set(2u, kind, 0);
    VcPoint3D abc[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    VcPoint3D dcb[3] = {{1, 1, 0}, {0, 1, 0}, {1, 0, 0}};
    VcPoint3D normals[3] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    VcPoint3D other[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}};
    int t0 = 0, t1 = 1;
    ASSERT_EQ(set.FirmTriAdd(t0, abc, normals), 0);
    ASSERT_EQ(set.FirmTriAdd(t1, dcb, other), 0);
    EXPECT_EQ(set.collectedCount, 4u);
    const int expected[2][3] = {{0, 1, 2}, {3, 2, 1}};
    for (int t = 0; t < 2; ++t)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(set.triangles[t].vertexIndex[k], expected[t][k]);
    EXPECT_EQ(set.triangles[1].number, 1u);
    // The vertex met again keeps its first normal.
    VcVtx key(abc[1]);
    auto* node = set.vertexTree.Find(key);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->record->normal.z, 1.0);

    // The six-double form does not snap: the position is kept as given.
    int k = 0;
    ASSERT_EQ(set.FirmVertexAdd(t0, k, 5.00000019, 0, 0, 0, 0, 1), 0);
    VcVtx raw;
    raw.position.Set(5.00000019, 0, 0);
    node = set.vertexTree.Find(raw);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->record->position.x, 5.00000019);
}

// A builder merges corners as a firm set's adders do, snapped or kept as
// given (a normal each, the first kept): corners of one cell, corners
// within the tolerance across a cell's border (on either side, and where
// two vertices are as near), -0 beside 0, corners about a million out and
// far ones give the same vertices in the same order and the same corner
// indexes.
TEST(TriSet, BuilderMergesAsTheFirmAddersMerge) {
    std::vector<VcPoint3D> corners;
    uint32_t seed = 7;
    auto next = [&seed] {
        return seed = seed * 1664525u + 1013904223u, double(seed >> 8) / 16777216.0;
    };
    const double nudges[] = {0.0, 4e-8, -4e-8, 9e-8, -9e-8, 1.5e-7, 3e-7};
    for (int t = 0; t < 3000; ++t)
        for (int k = 0; k < 3; ++k) {
            // Few base points, so corners meet often; each nudged a little.
            const int b = int(next() * 40);
            VcPoint3D p(b % 5 < 4 ? 0.1 * (b % 5) : 1e6 - 5e-8, 1e-7 * (b % 3) + 0.5 * (b / 20),
                        b % 7 ? 2.0 : -0.0);
            p.x += nudges[int(next() * 7)];
            p.y += nudges[int(next() * 7)];
            p.z += nudges[int(next() * 7)];
            corners.push_back(p);
        }
    const unsigned n = unsigned(corners.size() / 3);
    // Snapped (FirmTriAdd beside Add), and as given with a normal each
    // (the unsnapped FirmVertexAdd beside AddExact).
    for (const bool exact : {false, true}) {
        SCOPED_TRACE(exact ? "as given" : "snapped");
        auto normal = [](unsigned i) { return VcPoint3D(double(i), 1.0, 0.0); };
        short kind = 0;
        VcTriSet firm(n, kind, 0);
        VcMeshBuilder builder;
        builder.Reserve(10, 10); // grown on the way
        for (int t = 0; t < int(n); ++t) {
            VcPoint3D c[3] = {corners[3 * t], corners[3 * t + 1], corners[3 * t + 2]};
            if (!exact) {
                ASSERT_EQ(firm.FirmTriAdd(t, c, nullptr), 0);
                builder.Add(c[0], c[1], c[2]);
                continue;
            }
            const VcPoint3D m[3] = {normal(3 * t), normal(3 * t + 1), normal(3 * t + 2)};
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(firm.FirmVertexAdd(t, k, c[k].x, c[k].y, c[k].z, m[k].x, m[k].y, m[k].z),
                          0);
            builder.AddExact(c, m);
        }
        ASSERT_EQ(builder.VertexCount(), size_t(firm.collectedCount));
        ASSERT_EQ(builder.TriangleCount(), size_t(n));
        EXPECT_GT(builder.VertexCount(), 40u);
        EXPECT_LT(builder.VertexCount(), 3u * n / 2);
        std::vector<const VcVtx*> firmVertices(firm.collectedCount);
        for (auto* node = firm.vertexTree.First(); node; node = firm.vertexTree.Next(node))
            firmVertices[size_t(node->record->index)] = node->record;
        VcTriSet built(0u, 0u);
        builder.MoveInto(built);
        EXPECT_EQ(builder.VertexCount(), 0u);
        ASSERT_EQ(built.vertexCount, firm.collectedCount);
        ASSERT_EQ(built.triangleCount, n);
        for (unsigned v = 0; v < built.vertexCount; ++v) {
            const VcVtx& f = *firmVertices[v];
            EXPECT_EQ(built.vertices[v].position.x, f.position.x) << v;
            EXPECT_EQ(built.vertices[v].position.y, f.position.y) << v;
            EXPECT_EQ(built.vertices[v].position.z, f.position.z) << v;
            if (exact)
                EXPECT_EQ(built.vertices[v].normal.x, f.normal.x) << v;
        }
        for (unsigned t = 0; t < n; ++t)
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(built.triangles[t].vertexIndex[k], firm.triangles[t].vertexIndex[k])
                    << t << " " << k;
    }
}

TEST(TriSet, AddersRefuseIndexesOutsideTheArrays) {
    VcTriSet linked(2u);
    short kind = 0;
    VcTriSet firm(2u, kind, 0);
    VcTriSet fixed(2u, 5u);
    VcPoint3D p[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, n;
    struct {
        int t, k;
    } bad[] = {{-1, 0}, {2, 0}, {0, 3}, {0, -1}, {1 << 30, 0}};
    for (const auto& c : bad) {
        int t = c.t, k = c.k;
        EXPECT_EQ(linked.VertexAdd(t, k, p[0], 1), -1);
        EXPECT_EQ(firm.FirmVertexAdd(t, k, p[0]), -1);
        EXPECT_EQ(firm.FirmVertexAdd(t, k, 0, 0, 0, 0, 0, 0), -1);
        EXPECT_EQ(fixed.VertexAdd(t, k, p[0], 0), -1);
    }
    int t = 1, k = 2; // vertex 5 of a five-vertex array
    EXPECT_EQ(fixed.VertexAdd(t, k, p[0], 0), -1);
    k = 1;
    EXPECT_EQ(fixed.VertexAdd(t, k, p[1], 0), 0);
    EXPECT_EQ(fixed.triangles[1].vertexIndex[1], 4);
    EXPECT_EQ(fixed.vertices[4].index, 4);
    t = 2;
    EXPECT_EQ(linked.TriAdd(t, p), -1);
    EXPECT_EQ(p[1].x, 1.0);
    EXPECT_EQ(firm.FirmTriAdd(t, p, nullptr), -1);
    EXPECT_EQ(linked.NormalAdd(t, n), -1);
    // The wrong layout has no arrays to write.
    t = 0;
    EXPECT_EQ(firm.TriAdd(t, p), -1);
    EXPECT_EQ(linked.FirmTriAdd(t, p, nullptr), -1);
    EXPECT_EQ(linked.collectedCount, 0u);
    EXPECT_EQ(firm.collectedCount, 0u);
}

TEST(TriSet, NormalsLeaveUnusedVerticesZero) {
    Square sq;
    sq.set.triangles[2].vertexIndex[0] = 9; // a corner outside the vertex array
    sq.set.CalcFaceNormal(1);
    EXPECT_DOUBLE_EQ(sq.set.triangles[0].normal.z, 1.0);
    EXPECT_EQ(sq.set.triangles[2].normal.z, 0.0);
    sq.set.CalcVtxNormal();
    for (unsigned v = 0; v < 4; ++v)
        EXPECT_DOUBLE_EQ(sq.set.vertices[v].normal.z, 1.0) << v;

    VcTriSet lonely(1u, 4u);
    for (int k = 0; k < 3; ++k)
        lonely.triangles[0].vertexIndex[k] = k;
    lonely.vertices[1].position.Set(1, 0, 0);
    lonely.vertices[2].position.Set(0, 1, 0);
    lonely.CalcFaceNormal(1);
    lonely.CalcVtxNormal();
    EXPECT_EQ(lonely.vertices[3].normal.x, 0.0); // no triangle uses it: zero, not NaN
    EXPECT_FALSE(std::isnan(lonely.vertices[3].normal.z));
    EXPECT_EQ(lonely.vertices[3].normal.z, 0.0);
}

TEST(TriSet, FindIndexAndJoinTriangles) {
    unsigned sorted[3] = {2, 5, 9};
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_EQ(VcTriSet::findIndex(sorted, 3, sorted[i]), i);
    for (unsigned missing : {1u, 3u, 6u, 10u})
        EXPECT_EQ(VcTriSet::findIndex(sorted, 3, missing), ~0u);
    EXPECT_EQ(VcTriSet::findIndex(sorted, 0, 2), ~0u);

    unsigned parent[6] = {};
    int joined[6] = {};
    unsigned groups = 6;
    VcTriSet::joinTriangles(3, 1, parent, joined, groups);
    EXPECT_EQ(parent[3], 1u);
    EXPECT_EQ(joined[3], 1);
    EXPECT_EQ(groups, 5u);
    VcTriSet::joinTriangles(3, 1, parent, joined, groups); // again: links only
    EXPECT_EQ(groups, 5u);
    VcTriSet::joinTriangles(4, 0, parent, joined, groups);
    VcTriSet::joinTriangles(4, 3, parent, joined, groups); // neither represents: 1 under 0
    EXPECT_EQ(groups, 3u);
    EXPECT_EQ(joined[1], 1);
    EXPECT_EQ(parent[1], 0u);
    EXPECT_EQ(joined[0], 0);
    VcTriSet::joinTriangles(5, 5, parent, joined, groups);
    VcTriSet::joinTriangles(2, 3, parent, joined, groups); // 2 joins the group of 0
    EXPECT_EQ(groups, 2u);
    unsigned r = 2;
    while (joined[r])
        r = parent[r];
    EXPECT_EQ(r, 0u);
}

TEST(TriSet, TransformMovesTheVertexArrayOnly) {
    Square sq;
    sq.set.CalcFaceNormal(1);
    sq.set.CalcVtxNormal();
    VcTMat identity;
    sq.set.Transform(identity);
    EXPECT_EQ(sq.set.vertices[1].position.x, 1.0);
    VcTMat move;
    move.Translate(10, 0, 0);
    EXPECT_EQ(sq.set.Transform(move), 0);
    EXPECT_EQ(sq.set.vertices[1].position.x, 11.0);
    EXPECT_EQ(sq.set.vertices[1].normal.z, 1.0);
    EXPECT_EQ(sq.set.triangles[0].normal.z, 1.0);
}

TEST(TriSet, IsSameMatchesCornersInAnyOrder) {
    Square a, b;
    // b holds a's first triangle with its corners turned and mirrored, a
    // triangle a does not have, and a's third triangle.
    b.set.triangles[0].vertexIndex[0] = 2;
    b.set.triangles[0].vertexIndex[1] = 1;
    b.set.triangles[0].vertexIndex[2] = 0;
    b.set.vertices[3].position.Set(0, 2, 0); // moves b's second triangle away
    // Two triangles with equal corner sums but different corners: (0,0)
    // (2,0) (1,3) and (1,0) (0,1.5) (2,1.5) both sum to (3, 3).
    VcTriSet c(1u, 3u), d(1u, 3u);
    const VcPoint3D pc[3] = {{0, 0, 0}, {2, 0, 0}, {1, 3, 0}};
    const VcPoint3D pd[3] = {{1, 0, 0}, {0, 1.5, 0}, {2, 1.5, 0}};
    for (int k = 0; k < 3; ++k) {
        c.vertices[k].position = pc[k];
        d.vertices[k].position = pd[k];
        c.triangles[0].vertexIndex[k] = d.triangles[0].vertexIndex[k] = k;
    }
    EXPECT_EQ(c.IsSame(&d, 1e-7, 0), 1);
    EXPECT_EQ(c.triangles[0].state, 2);
    EXPECT_EQ(d.triangles[0].state, 1);
    EXPECT_EQ(c.matched, 0);

    EXPECT_EQ(a.set.IsSame(&b.set, 1e-7, 0), 1);
    EXPECT_EQ(a.set.triangles[0].state, 3);
    EXPECT_EQ(b.set.triangles[0].state, 3);
    EXPECT_EQ(a.set.triangles[1].state, 2);
    EXPECT_EQ(b.set.triangles[1].state, 1);
    EXPECT_EQ(a.set.triangles[2].state, 2); // b's third has (0,2): no match either
    EXPECT_EQ(a.set.matched, 1);
    EXPECT_EQ(b.set.matched, 1);

    // A triangle of the other set never examined keeps its state.
    Square e, f;
    e.set.triangleCount = 1;
    f.set.triangles[2].state = 0;
    e.set.IsSame(&f.set, 1e-7, 0);
    EXPECT_EQ(f.set.triangles[0].state, 3);
    EXPECT_EQ(f.set.triangles[1].state, 0);
    e.set.triangleCount = 3;
}

TEST(TriSet, DvmChunkRoundTrip) {
    VcTriSet set(1u, 3u);
    const VcPoint3D p[3] = {{1.5, -2, 3}, {4, 5.25, -6}, {7, 8, 9.125}};
    for (int k = 0; k < 3; ++k) {
        set.vertices[k].position = p[k];
        set.vertices[k].normal.Set(0, k, 1);
        set.triangles[0].vertexIndex[k] = 2 - k;
    }
    const std::string bytes = Bytes(set);
    ASSERT_EQ(bytes.size(), 92u);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\3\0\0\0\1\0\0\0", 8));

    std::stringstream in(bytes + "next chunk");
    VcTriSet loaded;
    ASSERT_EQ(loaded.LoadDVM(in), 0);
    EXPECT_EQ(loaded.vertexCount, 3u);
    EXPECT_EQ(loaded.triangleCount, 1u);
    EXPECT_EQ(loaded.packedVertices[4 + 6], 5.25f); // position y of vertex 1
    EXPECT_EQ(loaded.packedVertices[1 + 12], 2.0f); // normal y of vertex 2
    EXPECT_EQ(loaded.packedIndices[0], 2u);
    EXPECT_EQ(int(in.tellg()), 92); // the stream stands at the next chunk
    EXPECT_EQ(std::memcmp(loaded.packedVertices, set.packedVertices, 72), 0);
    // A set holding only a read chunk writes it back unchanged.
    EXPECT_EQ(Bytes(loaded), bytes);

    // The chunk follows the vertices after a move: nothing stale is written.
    VcTMat move;
    move.Translate(1, 0, 0);
    set.Transform(move);
    const std::string moved = Bytes(set);
    std::stringstream in2(moved);
    VcTriSet reloaded;
    ASSERT_EQ(reloaded.LoadDVM(in2), 0);
    EXPECT_EQ(reloaded.packedVertices[3], 2.5f);
}

TEST(TriSet, EmptySetsWriteTheirCountsAndInconsistentOnesFail) {
    // A set without triangles is a chunk of two zero counts, and reads back.
    VcTriSet empty;
    EXPECT_EQ(empty.TransToDVM(), -1);
    const std::string chunk = Bytes(empty);
    EXPECT_EQ(chunk, std::string(8, '\0'));
    std::stringstream in(chunk);
    VcTriSet loaded;
    ASSERT_EQ(loaded.LoadDVM(in), 0);
    EXPECT_EQ(loaded.vertexCount, 0u);
    EXPECT_EQ(loaded.triangleCount, 0u);
    EXPECT_EQ(Bytes(loaded), chunk);

    std::stringstream out;
    VcTriSet counted;
    counted.triangleCount = 2; // counts without the arrays they describe
    EXPECT_EQ(counted.ExportToDVM(out), -1);
    EXPECT_TRUE(out.str().empty());

    Square bad;
    bad.set.triangles[1].vertexIndex[2] = 4; // past the vertex array
    EXPECT_EQ(bad.set.TransToDVM(), -1);
    EXPECT_EQ(bad.set.packedVertices, nullptr);
    EXPECT_EQ(bad.set.ExportToDVM(out), -1);
    EXPECT_TRUE(out.str().empty());
}

TEST(TriSet, DamagedDvmChunksAreRefusedWhole) {
    Square sq;
    const std::string good = Bytes(sq.set); // 4 vertices, 3 triangles
    ASSERT_EQ(good.size(), 8u + 96u + 36u);

    std::string lyingCount = good;
    lyingCount[4] = 4; // four triangles claimed, three there
    std::string hugeCount = good;
    hugeCount.replace(0, 4, std::string("\xff\xff\xff\xff", 4));
    std::string badIndex = good;
    badIndex[8 + 96] = 4; // corner 0 of triangle 0 names vertex 4 of 4
    const std::string cases[] = {good.substr(0, 3),
                                 good.substr(0, 8),
                                 good.substr(0, 50),
                                 good.substr(0, good.size() - 1),
                                 lyingCount,
                                 hugeCount,
                                 badIndex};
    for (const std::string& chunk : cases) {
        SCOPED_TRACE(chunk.size());
        std::stringstream in(chunk);
        VcTriSet set;
        EXPECT_EQ(set.LoadDVM(in), -1);
        EXPECT_EQ(set.vertexCount, 0u);
        EXPECT_EQ(set.triangleCount, 0u);
        EXPECT_EQ(set.packedVertices, nullptr);
        EXPECT_EQ(set.packedIndices, nullptr);
        in.clear();
        EXPECT_EQ(int(in.tellg()), 0); // put back where the chunk began

        PipeBuf pipe(chunk);
        std::istream piped(&pipe);
        VcTriSet fromPipe;
        EXPECT_EQ(fromPipe.LoadDVM(piped), -1);
        EXPECT_EQ(fromPipe.packedVertices, nullptr);
    }

    // A good chunk read through a pipe loads as well.
    PipeBuf pipe(good);
    std::istream piped(&pipe);
    VcTriSet fromPipe;
    ASSERT_EQ(fromPipe.LoadDVM(piped), 0);
    EXPECT_EQ(fromPipe.triangleCount, 3u);

    // A failed load leaves what the set held before.
    std::stringstream in(good);
    VcTriSet kept;
    ASSERT_EQ(kept.LoadDVM(in), 0);
    std::stringstream cut(good.substr(0, 20));
    EXPECT_EQ(kept.LoadDVM(cut), -1);
    EXPECT_EQ(kept.vertexCount, 4u);
    EXPECT_NE(kept.packedVertices, nullptr);
    // A set with its own arrays is not overwritten by a chunk.
    std::stringstream again(good);
    EXPECT_EQ(sq.set.LoadDVM(again), -1);
}
