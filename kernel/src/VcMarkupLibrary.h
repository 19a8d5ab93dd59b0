#pragma once
// The markup library's entries that the markup containers call: the entity
// record writer of a layer and the reader of a whole markup file.
#include "corvane/VcPluginContract.h"

namespace corvane::detail {

using SaveEntityFunc = VdSaveMarkupEntityFn*;
using LoadEntityFunc = VdLoadMarkupEntityFn*;

// The entries, null when the library or the entry is missing (the user is
// told which).
SaveEntityFunc SaveEntityEntry();
LoadEntityFunc LoadEntityEntry();

} // namespace corvane::detail
