// The load entry: the file layer's facets become one facet list in a new
// document; what the file layer passed over goes to the trace function.
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "corvane/VcFile.h"
#include "corvane/VgReaderKit.h"
#include "stereoport/stereoport.h"
#include "stlfile/StlParser.h"
#include "tessaline/VcFacetList.h"
#include "tessaline/VgLooseFacets.h"

namespace {

constexpr const char* kPlugin = "stereoport";

} // namespace

DV_PLUGIN_ENTRY(LoadSTL)(char* path, VcFile** out, VcGL*) {
    if (!out)
        return 1;
    *out = nullptr;
    if (!path)
        return 1;
    std::string bytes;
    if (const VdFileRead r = VgReadWholeFile(path, bytes); r != VdFileRead::Ok) {
        VgTraceLoad(kPlugin, path, VgFileReadText(r));
        return 1;
    }
    try {
        const stlfile::StlFile file = stlfile::ParseStl(bytes);
        bytes = std::string();
        if (file.status == stlfile::StlStatus::NotStl) {
            VgTraceLoad(kPlugin, path, "the file is neither a text nor a binary STL file");
            return 1;
        }
        if (file.status == stlfile::StlStatus::Malformed) {
            VgTraceLoad(kPlugin, path,
                        "line " + std::to_string(file.badLine) + ": the facet cannot be read");
            return 2;
        }
        VgTraceLoad(kPlugin, path, file.problems);
        if (file.facets.empty()) {
            VgTraceLoad(kPlugin, path, "the file holds no facet");
            return 2;
        }
        auto doc = std::make_unique<VcFile>(VD_DOC_STL);
        doc->path = path;
        std::vector<VcPoint3D> corners;
        corners.reserve(3 * file.facets.size());
        for (const stlfile::StlFacet& f : file.facets)
            for (const double* c : f.corner)
                corners.emplace_back(c[0], c[1], c[2]);
        VcFacetList* list = VgLooseFacetList(corners, 0xC0C0C0u);
        if (!list)
            return 2;
        doc->AddEntity(list);
        doc->SetMBox();
        *out = doc.release();
        return 0;
    } catch (const std::bad_alloc&) {
        VgTraceLoad(kPlugin, path, "the file is too large for the memory");
        return 2;
    }
}
