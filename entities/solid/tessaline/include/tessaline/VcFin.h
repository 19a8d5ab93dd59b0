#pragma once
#include "corvane/VcPoint3D.h"
#include "tessaline/tessaline_export.h"

// A half-edge of a mesh: one per triangle edge. The two fins of an inner edge
// have the same vertex pair; forwardTriangle runs the edge from lowIndex to
// highIndex, backwardTriangle from highIndex to lowIndex.
class TESSALINE_EXPORT VcFin {
public:
    int lowIndex = -1;
    int highIndex = -1;
    int forwardTriangle = -1;
    int backwardTriangle = -1;
    VcPoint3D direction; // unit vector along the edge
    double length = 0.0;
    int id = 0; // 3t + k for edge k of triangle t

    VcFin() = default;
    VcFin(const VcFin&) = default;
    VcFin& operator=(const VcFin&) = default;
    virtual ~VcFin() = default;

    // Lexicographic by (lowIndex, highIndex): 1 greater, -1 smaller or equal.
    virtual int Compare(VcFin& other);
    // By id: 1 greater, -1 smaller, 0 equal.
    virtual int Compare1(VcFin& other);

    // 1 for the two halves of one edge (same vertex pair).
    int operator==(const VcFin& other) const {
        return lowIndex == other.lowIndex && highIndex == other.highIndex;
    }
    int operator<(const VcFin& other) const {
        return lowIndex < other.lowIndex ||
               (lowIndex == other.lowIndex && highIndex < other.highIndex);
    }
    int operator>(const VcFin& other) const { return other < *this; }

    // Direction and length of the edge from -> to; a zero-length edge leaves
    // both zero.
    void setData(VcPoint3D from, VcPoint3D to);

    // Sorts fins[lo..hi] (both included) by (lowIndex, highIndex), or by id
    // as unsigned, in place; not stable.
    static void quickSortFin(unsigned lo, unsigned hi, VcFin* fins);
    static void quickSortFinById(unsigned lo, unsigned hi, VcFin* fins);
};

// A triangle seen through its fins, built while grouping triangles into
// smooth regions. ascending[k] is 1 when the triangle runs edge k from the
// lower to the higher vertex index (it is that fin's forwardTriangle); the
// neighbour across edge k is then the fin's backwardTriangle, else its
// forwardTriangle.
class TESSALINE_EXPORT VcTriangleByFin {
public:
    VcPoint3D normal;
    int fin[3] = {0, 0, 0};
    int ascending[3] = {0, 0, 0};
    int key = 0;

    VcTriangleByFin() = default;
    virtual ~VcTriangleByFin() = default;

    // Both by key: 1 greater, -1 smaller, 0 equal.
    virtual int Compare(VcTriangleByFin& other);
    virtual int Compare1(VcTriangleByFin& other);
};
