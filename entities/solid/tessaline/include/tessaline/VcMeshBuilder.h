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
    size_t TriangleCount() const { return corners_.size() / 3; }
    size_t VertexCount() const { return positions_.size(); }
    // Corner i (3t + k) where it was merged.
    const VcPoint3D& Corner(size_t i) const { return positions_[size_t(corners_[i])]; }
    // The arrays into the set's indexed layout (VcTriSet::TakeIndexed); the
    // builder is empty after.
    void MoveInto(VcTriSet& set);

private:
    int Merge(const VcPoint3D& p);
    int Find(double x, double y, double z) const;
    void Insert(int index);
    void Grow();

    std::vector<VcPoint3D> positions_;
    std::vector<int> corners_;
    std::vector<int> table_; // per slot a vertex index + 1, or 0; a power of two long
};
