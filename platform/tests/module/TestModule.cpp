// A small module the tests load by name: entry points and a string table.
#include <unistd.h>

#include <climits>
#include <string>

#include "dvplatform/DvResource.h"

#include "dvtestmodule/dvtestmodule_export.h"

namespace {

const std::string kLong(300, 'x');

const dvp::StringResource kStrings[] = {
    {1, "first"},
    {2, "second"},
    {3, kLong.c_str()},
};

// The current directory while the module was being loaded.
std::string LoadDirectory() {
    char buf[PATH_MAX];
    return getcwd(buf, sizeof buf) ? buf : "";
}
const std::string kLoadDirectory = LoadDirectory();

} // namespace

extern "C" DVTESTMODULE_EXPORT int DvTestModuleAnswer() { return 42; }

extern "C" DVTESTMODULE_EXPORT const char* DvTestModuleLoadDirectory() {
    return kLoadDirectory.c_str();
}

extern "C" DVTESTMODULE_EXPORT const dvp::StringResource* DvStringTable(std::uint32_t* count) {
    *count = 3;
    return kStrings;
}
