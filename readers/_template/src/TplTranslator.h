#pragma once
// The translator: the file model's segments as entities of the entity
// libraries, in a new document.
#include <memory>

#include "corvane/VgReaderKit.h"
#include "dvtemplate/TplDocument.h"
#include "tplfile/TplFileModel.h"

namespace dvtemplate::detail {

struct TplTranslation {
    VdReadResult result = VdReadResult::NothingMade;
    std::unique_ptr<TplDocument> document; // set when something was made
};

// A new document holding one line entity per segment; NothingMade (and no
// document) for a model without segments.
TplTranslation Translate(const TplModel& model);

} // namespace dvtemplate::detail
