#pragma once
// The translator: the file layer's meshes as facet lists in a new document.
#include <memory>

#include "corvane/VcFile.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VgReaderKit.h"
#include "trifile/TriParsers.h"

namespace trisport::detail {

struct TriTranslation {
    VdReadResult result = VdReadResult::NothingMade;
    std::unique_ptr<VcFile> document; // set when something was made
};

// A new document of the type holding a facet list per mesh; NothingMade
// (and no document) when no mesh gives a triangle.
TriTranslation Translate(const trifile::TriFile& file, VdDocType type);

} // namespace trisport::detail
