#pragma once
// The translator of Web Access models: parts become groups of one
// triangle mesh each, placed by the assembly's hierarchy and instance
// transforms (every instance its own copy of the part's mesh), annotations
// groups of white 3D polylines inside the group "PMI".
#include <string>
#include <vector>

#include "corvane/VgReaderKit.h"
#include "ideasfile/IdeasWeb.h"
#include "ravelport/VcIDEAS.h"

namespace ravelport::detail {

struct IdeasWebTranslation {
    VdReadResult result = VdReadResult::NothingMade;
    std::vector<std::string> messages;
};

IdeasWebTranslation TranslateWeb(const IdiModel& model, VcIDEAS& document);

} // namespace ravelport::detail
