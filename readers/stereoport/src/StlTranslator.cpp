/*
 * Flattens the parsed facets into a run of corners, makes one grey facet list of them and returns
 * it inside a new document whose box is set once the list is in.
 */
#include "StlTranslator.h"

#include <vector>

#include "corvane/VcPluginContract.h"
#include "tessaline/VcFacetList.h"
#include "tessaline/VgLooseFacets.h"

namespace stereoport::detail {

StlTranslation Translate(const stlfile::StlFile& file) {
    StlTranslation t;
    if (file.facets.empty())
        return t;
    // Three points a facet in file order: facet i has corners 3i to 3i + 2.
    std::vector<VcPoint3D> corners;
    corners.reserve(3 * file.facets.size());
    for (const stlfile::StlFacet& f : file.facets)
        for (const double* c : f.corner)
            corners.emplace_back(c[0], c[1], c[2]);
    VcFacetList* list = VgLooseFacetList(corners, 0xC0C0C0u);
    if (!list)
        return t;
    t.document = std::make_unique<VcFile>(VD_DOC_STL);
    t.document->AddEntity(list);
    t.document->SetMBox();
    t.result = VdReadResult::Made;
    return t;
}

} // namespace stereoport::detail
