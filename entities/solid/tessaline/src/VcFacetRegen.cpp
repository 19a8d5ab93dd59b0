// Smoothing of loose triangles: coincident corners merged, triangles that
// meet at less than the crease angle and run their shared edge in opposite
// directions joined into one group, one set per group with its own copies
// of the border vertices, and vertex normals as the mean of the group's face
// normals.
#include <cmath>
#include <memory>
#include <vector>

#include "tessaline/VcAvlTree.h"
#include "tessaline/VcFacetList.h"
#include "tessaline/VcFacetUtil.h"
#include "tessaline/VcFin.h"
#include "tessaline/VcTriSet.h"
#include "TlMesh.h"

namespace {

// 45 degrees with pi taken as 3.14; the comparison is strict.
constexpr double kCreaseAngle = 45.0 * 3.14 / 180.0;

// A firm set of loose triangles turned into a set built by vertex search:
// every corner merged through the search tree, the face normals kept for
// lists whose normals the reader gave. The corners are vertex 3t + k when
// the set holds three vertices per triangle, else the triangle's own
// indices; a corner outside the vertex array stays empty.
void ToBuilding(VcTriSet& set) {
    const unsigned n = tl::Triangles(set);
    const bool perCorner = set.vertices && set.vertexCount / 3 >= n;
    set.vertexTree.DeleteRecords();
    set.vertexTree.Clear();
    delete[] set.linkedTriangles;
    set.linkedTriangles = n ? new VcTriangle[n] : nullptr;
    set.linkedCount = n;
    set.collectedCount = 0;
    for (int t = 0; t < int(n); ++t) {
        set.linkedTriangles[t].normal = set.triangles[t].normal;
        for (int k = 0; k < 3; ++k) {
            const long long v = perCorner ? 3ll * t + k : set.triangles[t].vertexIndex[k];
            if (v < 0 || !set.vertices || v >= (long long)set.vertexCount)
                continue;
            set.VertexAdd(t, k, set.vertices[v].position, 1);
        }
    }
    set.SizeIndexed(0, 0);
    delete[] set.packedVertices;
    delete[] set.packedIndices;
    set.packedVertices = nullptr;
    set.packedIndices = nullptr;
}

// Joins the two half-edges k and k + 1 of one vertex pair when their
// triangles run the edge in opposite directions and their normals differ
// by less than the crease angle: each half-edge then names both triangles.
void PairEdges(VcFin& a, VcFin& b, const std::vector<VcTriangleByFin>& tris) {
    auto below = [&](int t1, int t2) {
        return std::fabs(VcFacetUtil::AngleVectors(tris[size_t(t1)].normal,
                                                   tris[size_t(t2)].normal)) < kCreaseAngle;
    };
    if (a.forwardTriangle == -1 && a.backwardTriangle != -1 && b.forwardTriangle != -1) {
        if (below(b.forwardTriangle, a.backwardTriangle)) {
            a.forwardTriangle = b.forwardTriangle;
            b.backwardTriangle = a.backwardTriangle;
        }
    } else if (b.backwardTriangle != -1 && a.forwardTriangle != -1) {
        if (below(b.backwardTriangle, a.forwardTriangle)) {
            a.backwardTriangle = b.backwardTriangle;
            b.forwardTriangle = a.forwardTriangle;
        }
    }
}

} // namespace

void VcFacetList::AfterRegen() {
    std::vector<VcTriSet*> old;
    VgForEach<VcTriSet>(triSets, [&](VcTriSet& s) { old.push_back(&s); });
    triSets.RemoveAll();
    for (VcTriSet* s : old)
        ReGenerator(s, 1);
    // A list without a set to smooth is as smooth as it gets.
    orderFlag = 1;
}

void VcFacetList::Smooth(VcTriSet* set) {
    orderFlag = 1;
    if (!set->linkedTriangles)
        ToBuilding(*set);
    if (dvmFlag == 0)
        set->CalcFaceNormal(0);

    // The building triangles whose three corners were added.
    std::vector<VcTriangle*> input;
    input.reserve(set->linkedCount);
    for (unsigned t = 0; set->linkedTriangles && t < set->linkedCount; ++t) {
        VcTriangle& tri = set->linkedTriangles[t];
        if (tri.vertex[0] && tri.vertex[1] && tri.vertex[2])
            input.push_back(&tri);
    }
    const unsigned n = unsigned(input.size());
    if (n == 0) {
        delete set;
        return;
    }

    // Half-edges: edge k of triangle t runs corner k to corner k + 1.
    std::vector<VcTriangleByFin> tris(n);
    std::vector<VcFin> fins(3ull * n);
    for (unsigned t = 0; t < n; ++t) {
        tris[t].normal = input[t]->normal;
        tris[t].key = int(t);
        for (int k = 0; k < 3; ++k) {
            VcVtx* from = input[t]->vertex[k];
            VcVtx* to = input[t]->vertex[(k + 1) % 3];
            VcFin& f = fins[3ull * t + unsigned(k)];
            f.id = int(3 * t + unsigned(k));
            f.setData(from->position, to->position);
            const bool ascending = !(to->index < from->index);
            f.lowIndex = ascending ? from->index : to->index;
            f.highIndex = ascending ? to->index : from->index;
            (ascending ? f.forwardTriangle : f.backwardTriangle) = int(t);
            tris[t].ascending[k] = ascending ? 1 : 0;
            tris[t].fin[k] = f.id;
        }
    }
    const unsigned edges = 3 * n;
    VcFin::quickSortFin(0, edges - 1, fins.data());
    for (unsigned k = 0; k + 1 < edges;) {
        if (fins[k] == fins[k + 1]) {
            PairEdges(fins[k], fins[k + 1], tris);
            k += 2;
        } else {
            k += 1;
        }
    }
    VcFin::quickSortFinById(0, edges - 1, fins.data());

    // Groups: union by lowest triangle index across every joined edge.
    std::vector<unsigned> parent(n, 0);
    std::vector<int> joined(n, 0);
    unsigned groups = n;
    for (unsigned t = 0; t < n; ++t)
        for (int k = 0; k < 3; ++k) {
            const VcFin& f = fins[size_t(tris[t].fin[k])];
            const int other = tris[t].ascending[k] == 0 ? f.forwardTriangle : f.backwardTriangle;
            if (other != -1 && unsigned(other) != t)
                VcTriSet::joinTriangles(t, unsigned(other), parent.data(), joined.data(), groups);
        }
    std::vector<unsigned> roots;
    roots.reserve(groups);
    for (unsigned t = 0; t < n; ++t)
        if (!joined[t])
            roots.push_back(t);

    // Each group's triangles in their order, and its own vertices merged by
    // position; corner[3t + k] is the group's record for corner k of t.
    const size_t groupCount = roots.size();
    std::unique_ptr<VcAvlTree<VcVtx>[]> vertexTrees(new VcAvlTree<VcVtx>[groupCount]);
    std::vector<std::vector<unsigned>> members(groupCount);
    std::vector<VcVtx*> corner(3ull * n);
    for (unsigned t = 0; t < n; ++t) {
        unsigned r = t;
        while (joined[r])
            r = parent[r];
        const unsigned g = VcTriSet::findIndex(roots.data(), unsigned(groupCount), r);
        members[g].push_back(t);
        for (int k = 0; k < 3; ++k) {
            VcPoint3D p = input[t]->vertex[k]->position;
            auto* v = new VcVtx(p);
            auto* node = vertexTrees[g].Insert(v);
            if (!node->inserted)
                delete v;
            corner[3ull * t + unsigned(k)] = node->record;
        }
    }

    for (size_t g = 0; g < groupCount; ++g) {
        VcAvlTree<VcVtx>& tree = vertexTrees[g];
        const unsigned m = unsigned(tree.Count());
        const unsigned k = unsigned(members[g].size());
        auto* out = new VcTriSet(k, m);
        unsigned i = 0;
        for (auto* node = tree.First(); node; node = tree.Next(node), ++i) {
            node->record->index = int(i);
            out->vertices[i].position = node->record->position;
        }
        for (unsigned j = 0; j < k; ++j) {
            const unsigned t = members[g][j];
            const VcTriangleRef tri = out->triangles[j];
            tri.normal = tris[t].normal;
            for (int c = 0; c < 3; ++c)
                tri.vertexIndex[c] = corner[3ull * t + unsigned(c)]->index;
        }
        out->CalcVtxNormal();
        out->attribute = set->attribute;
        out->transparency = set->transparency;
        triSets.AddTail(out);
        tree.DeleteRecords();
    }
    delete set;
}
