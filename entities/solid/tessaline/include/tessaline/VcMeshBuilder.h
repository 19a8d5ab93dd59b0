#pragma once
// The indexed arrays of a firm set built from triangles given by their
// corners' positions: each corner snapped to the 1e-7 grid and merged with a
// vertex met before as the set's own adders merge them (VcTriSet,
// FirmTriAdd). Positions, three corner indexes a triangle and a table of
// indexes are all it holds, so a reader's mesh of a million triangles takes
// what its numbers take; the arrays then move into the set.
#include <cstddef>
#include <vector>

#include "corvane/VcPoint3D.h"
#include "tessaline/tessaline_export.h"

class VcTriSet;

class TESSALINE_EXPORT VcMeshBuilder {
public:
    // Room for about so many vertices and triangles, taken once.
    void Reserve(size_t vertices, size_t triangles);
    // One triangle, its corners in order.
    void Add(VcPoint3D a, VcPoint3D b, VcPoint3D c);
    // One triangle whose corners keep the positions given (merged all the
    // same by their cells, as the set's unsnapped adder merges them), each
    // with its normal: a vertex met again keeps its first position and
    // normal.
    void AddExact(const VcPoint3D (&p)[3], const VcPoint3D (&n)[3]);
    size_t TriangleCount() const { return corners_.size() / 3; }
    size_t VertexCount() const { return positions_.size(); }
    // Corner i (3t + k) where it was merged.
    const VcPoint3D& Corner(size_t i) const { return positions_[size_t(corners_[i])]; }
    // The arrays into the set's indexed layout (VcTriSet::TakeIndexed), with
    // AddExact's normals; the builder is empty after.
    void MoveInto(VcTriSet& set);

private:
    int Merge(const VcPoint3D& p);
    // A new vertex at p, of cell (cx, cy, cz).
    int Append(const VcPoint3D& p, double cx, double cy, double cz);
    int Find(double x, double y, double z) const;
    void Insert(int index);
    void Grow();
    // The grid cell of vertex index.
    VcPoint3D Cell(int index) const;
    // Whether a vertex may lie within a few cells of p (false only when
    // none does); Mark notes a vertex at p.
    bool MayHaveNear(const VcPoint3D& p) const;
    void Mark(const VcPoint3D& p);
    void RehashBlocks(size_t slots);

    std::vector<VcPoint3D> positions_;
    std::vector<VcPoint3D> normals_; // AddExact's, one a vertex
    std::vector<VcPoint3D> cells_;   // AddExact's, one a vertex
    bool exact_ = false;
    std::vector<int> corners_;
    std::vector<int> table_; // per slot a vertex index + 1, or 0; a power of two long
    // The coarse blocks that hold a vertex, as keys with the top bit set,
    // or 0; a power of two long.
    std::vector<unsigned long long> blocks_;
    size_t blockCount_ = 0;
};
