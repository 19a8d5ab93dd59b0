#pragma once
// The triangles of a set filled by FirmVertexAdd, whose vertices still live
// in the set's vertex tree, as T (with corner positions p and normals n).
#include <vector>

#include "tessaline/VcTriSet.h"

template <class T> std::vector<T> SetTriangles(VcTriSet* set) {
    std::vector<const VcVtx*> byIndex(set->collectedCount, nullptr);
    for (auto* node = set->vertexTree.First(); node; node = VcAvlTree<VcVtx>::Next(node))
        byIndex[size_t(node->record->index)] = node->record;
    std::vector<T> out;
    for (unsigned t = 0; t < set->triangleCount; ++t) {
        T tri;
        for (int k = 0; k < 3; ++k) {
            const VcVtx* v = byIndex[size_t(set->triangles[t].vertexIndex[k])];
            tri.p[k] = v->position;
            tri.n[k] = v->normal;
        }
        out.push_back(tri);
    }
    return out;
}
