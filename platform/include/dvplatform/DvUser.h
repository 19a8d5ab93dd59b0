#pragma once
// The user the program runs for, as the markup records and the printed
// header and footer name them.
#include <string>

#include "dvplatform/dvplatform_export.h"

namespace dvp {

// The logged-on user's name, empty when the system does not tell it.
DVPLATFORM_EXPORT std::string LogonUserName();

} // namespace dvp
