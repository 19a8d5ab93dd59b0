// The fuzz target of script command lines: any line names one of the
// view's commands, the compare, or nothing, and the same line in other
// letter case names the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dravelin_control/VcControlFilesPrint.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    const VcScriptCommand c = VgParseScriptCommand(line);
    if (c.kind == VcScriptCommand::COMMAND && (c.command < 32773 || c.command > 57607))
        std::abort();
    if (c.kind != VcScriptCommand::COMMAND && c.command != 0)
        std::abort();
    std::string lower = line;
    for (char& ch : lower)
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    const VcScriptCommand again = VgParseScriptCommand(lower);
    if (again.kind != c.kind || again.command != c.command)
        std::abort();
    return 0;
}
