// A small module the tests load by name: one entry point and a string table.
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

} // namespace

extern "C" DVTESTMODULE_EXPORT int DvTestModuleAnswer() { return 42; }

extern "C" DVTESTMODULE_EXPORT const dvp::StringResource* DvStringTable(std::uint32_t* count) {
    *count = 3;
    return kStrings;
}
