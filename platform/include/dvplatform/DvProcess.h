#pragma once
// Starting other programs: found on the PATH by name, run with arguments
// (never through a shell), waited for.
#include <string>
#include <vector>

#include "dvplatform/dvplatform_export.h"

namespace dvp {

// The executable `name` in an absolute folder of the PATH (an empty or
// relative entry would run a program of the current folder), else in one of
// `more`; empty when there is none.
DVPLATFORM_EXPORT std::string FindProgram(const char* name,
                                          const std::vector<std::string>& more = {});

// Runs args[0] (a path) with the arguments that follow, standard input from
// stdinPath when it is given, and waits for it; true when it ran and exited
// with 0.
DVPLATFORM_EXPORT bool RunProgram(const std::vector<std::string>& args,
                                  const std::string& stdinPath = {});

} // namespace dvp
