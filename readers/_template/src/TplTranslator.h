#pragma once
// Layer 3, the translator: the file model's segments as entities of the
// entity libraries, in a new document.
#include "TplFileModel.h"

class TplDocument;

namespace dvtemplate::detail {

// A new document holding one line entity per segment (the caller owns it).
TplDocument* Translate(const TplModel& model);

} // namespace dvtemplate::detail
