#pragma once
#include <cstdint>

#include "corvane/VcPoint3D.h"
#include "tessaline/tessaline_export.h"

// A mesh vertex: an element of a triangle set's vertex array or a record of
// its vertex search tree. Readers and the facet entity use the fields directly.
class TESSALINE_EXPORT VcVtx {
public:
    VcPoint3D position;
    VcPoint3D normal; // zero until set
    int index = 0;    // number of the vertex within its set

    VcVtx() = default;
    explicit VcVtx(VcPoint3D& p) : position(p) {}
    // Copies take position and normal only: a copy starts with index 0 and an
    // assigned vertex keeps its own index.
    VcVtx(VcVtx& other) : position(other.position), normal(other.normal) {}
    VcVtx& operator=(VcVtx& other) {
        position = other.position;
        normal = other.normal;
        return *this;
    }
    virtual ~VcVtx();

    // Three-way order of the search tree (1 this greater, -1 smaller, 0 the
    // same vertex). Positions are compared by their cells of the 1e-7 grid
    // (SnapToGrid), lexicographically by x, then y, then z, so the order is
    // total and two positions in one cell always meet in the tree whatever
    // the insertion order. A not-a-number coordinate sorts after every number
    // and equals another not-a-number.
    virtual int Compare(VcVtx& other);
    // By index: 1 this greater, -1 smaller, 0 equal.
    virtual int Compare1(VcVtx& other);

    // Exact comparisons of the positions (lexicographic by x, y, z).
    int operator==(VcVtx& other) const;
    int operator<(VcVtx& other) const { return position < other.position; }
    int operator>(VcVtx& other) const { return position > other.position; }

    // 0 when every coordinate differs by at most tol, else the not-same code
    // of VcPoint3D::IsSame; flag is not read.
    int32_t IsSame(VcVtx* other, double tol, unsigned char flag) const;

    // A coordinate cut toward zero to seven decimals: integral part plus the
    // whole number of 1e-7 steps of the fraction, where a fraction within a
    // thousandth of a step below a whole step counts as that step (so a
    // coordinate on the grid stays where it is).
    static double SnapToGrid(double c);
    static void SnapToGrid(VcPoint3D& p);
};
