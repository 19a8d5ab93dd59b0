#pragma once
// Where the program's files live on this machine.
#include <string>

#include "dvplatform/dvplatform_export.h"

namespace dvp {

// The application directory: the folder holding the program's libraries and
// plug-ins (the folder of this library's own module). Ends without a slash.
DVPLATFORM_EXPORT std::string AppDirectory();

} // namespace dvp
