#include "tessaline/VgLooseFacets.h"

#include <memory>

#include "tessaline/VcFacetList.h"
#include "tessaline/VcTriSet.h"

VcFacetList* VgLooseFacetList(const std::vector<VcPoint3D>& corners, uint32_t color) {
    const int n = static_cast<int>(corners.size() / 3);
    if (n == 0)
        return nullptr;
    auto list = std::make_unique<VcFacetList>();
    VcTriSet* set = list->AddTriSet(n, 0);
    if (!set)
        return nullptr;
    for (int t = 0; t < n; ++t)
        for (int k = 0; k < 3; ++k)
            set->VertexAdd(t, k, corners[static_cast<size_t>(3 * t + k)], 0);
    list->ReGenerator(set, 0);
    list->SetColor(color);
    list->SetMBox();
    return list.release();
}
