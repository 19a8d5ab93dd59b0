#pragma once
// Window message numbers registered by name for the whole process, so that
// libraries without a window of their own (the drafting libraries) and the
// user-interface layer agree on them.
#include "dvplatform/dvplatform_export.h"

namespace dvp {

// A number of its own for the name, the same for every call with that name
// in the process (0xC000 and above).
DVPLATFORM_EXPORT unsigned RegisterWindowMessage(const char* name);

} // namespace dvp
