#pragma once
// The triangles of the facet lists at the top of a document's entity list,
// as the mesh readers' tests count what a load made.
#include "corvane/VcFile.h"
#include "tessaline/VcFacetList.h"
#include "tessaline/VcTriSet.h"

namespace dvtest {

inline int FacetCount(const VcFile& doc) {
    int n = 0;
    for (unsigned int* p = doc.entList->GetHeadPosition(); p;)
        if (auto* l = dynamic_cast<VcFacetList*>(static_cast<VcEntity*>(doc.entList->GetNext(p))))
            for (unsigned int* s = l->triSets.GetHeadPosition(); s;)
                n += int(static_cast<VcTriSet*>(l->triSets.GetNext(s))->triangleCount);
    return n;
}

} // namespace dvtest
