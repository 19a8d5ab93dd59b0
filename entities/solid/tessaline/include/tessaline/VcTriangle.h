#pragma once
#include "corvane/VcPoint3D.h"
#include "tessaline/tessaline_export.h"

class VcVtx;

// A triangle of a triangle set. Edge k runs from corner k to corner
// (k + 1) mod 3. Linked sets use the vertex pointers (records owned by the
// set's search tree), indexed sets the vertex indexes.
class TESSALINE_EXPORT VcTriangle {
public:
    VcPoint3D normal; // face normal
    VcVtx* vertex[3] = {nullptr, nullptr, nullptr};
    int vertexIndex[3] = {0, 0, 0};
    unsigned int number = 0;
    // Comparison state drawn as the triangle's colour: 0 none (entity colour),
    // 1 examined in the other set and not matched (blue), 2 examined in the
    // comparing set (red), 3 matched (yellow).
    unsigned char state = 0;

    VcTriangle() = default;
    virtual ~VcTriangle() = default;

    // By number: 1 greater, -1 smaller, 0 equal.
    virtual int Compare(VcTriangle& other);
    // By number, but never 0: an equal number gives -1.
    virtual int Compare1(VcTriangle& other);
};
