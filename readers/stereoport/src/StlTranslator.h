#pragma once
// The translator: the file layer's facets as one facet list in a new
// document.
#include <memory>

#include "corvane/VcFile.h"
#include "corvane/VgReaderKit.h"
#include "stlfile/StlParser.h"

namespace stereoport::detail {

struct StlTranslation {
    VdReadResult result = VdReadResult::NothingMade;
    std::unique_ptr<VcFile> document; // set when something was made
};

// A new document holding the facets as one facet list; NothingMade (and no
// document) when there is no facet to make one of.
StlTranslation Translate(const stlfile::StlFile& file);

} // namespace stereoport::detail
