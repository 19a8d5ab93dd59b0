/*
 * Turns each mesh's flat coordinate array into one facet list entity of a new document, handed
 * over only if an entity was added.
 */
#include "TriTranslator.h"

#include <vector>

#include "tessaline/VcFacetList.h"
#include "tessaline/VgLooseFacets.h"

namespace trisport::detail {

TriTranslation Translate(const trifile::TriFile& file, VdDocType type) {
    TriTranslation t;
    auto doc = std::make_unique<VcFile>(type);
    for (const trifile::TriMesh& mesh : file.meshes) {
        std::vector<VcPoint3D> corners;
        corners.reserve(mesh.corners.size() / 3);
        // Stops before an incomplete point: 11 values give 3 points and the last two are dropped.
        for (size_t i = 0; i + 2 < mesh.corners.size(); i += 3)
            corners.emplace_back(mesh.corners[i], mesh.corners[i + 1], mesh.corners[i + 2]);
        if (VcFacetList* list = VgLooseFacetList(corners, 0xC0C0C0u))
            doc->AddEntity(list);
    }
    // The result still holds its defaults here, NothingMade and a null document; the empty one is
    // freed on return.
    if (doc->entList->IsEmpty())
        return t;
    doc->SetMBox();
    t.document = std::move(doc);
    t.result = VdReadResult::Made;
    return t;
}

} // namespace trisport::detail
