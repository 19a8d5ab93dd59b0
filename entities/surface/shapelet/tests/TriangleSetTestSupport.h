#pragma once
// The triangles of a set the facetting engine made, its vertices merged into
// the set's indexed arrays, as T (with corner positions p and normals n).
#include <vector>

#include "tessaline/VcTriSet.h"

template <class T> std::vector<T> SetTriangles(VcTriSet* set) {
    std::vector<T> out;
    for (unsigned t = 0; t < set->triangleCount; ++t) {
        T tri;
        for (int k = 0; k < 3; ++k) {
            const size_t v = size_t(set->corners[3 * size_t(t) + size_t(k)]);
            tri.p[k] = set->positions[v];
            tri.n[k] = set->vertexNormals[v];
        }
        out.push_back(tri);
    }
    return out;
}
