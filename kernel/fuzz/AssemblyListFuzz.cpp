// The fuzz target of the assembly list (.dvs): the input is the list's
// text, read as the program reads it on opening; what was read is written
// again as the view writes it (with every digit) and read back, and the
// same entries must come back. A crash, a hang, a sanitizer report or an
// entry that changes on the way is a finding; whatever the list says is
// fine.
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "corvane/VgAssemblyList.h"

namespace {

void Fail(const char* what) {
    std::fprintf(stderr, "assembly list: %s\n", what);
    std::abort();
}

std::string Number(double v) {
    char text[64];
    auto r = std::to_chars(text, text + sizeof text, v);
    return std::string(text, r.ptr);
}

std::string Write(const VgAssemblyList& list) {
    std::string text = "ASSEMBLY_FILE VER 4.0\n";
    for (const VgAssemblyEntry& e : list.entries) {
        text += "[FILE]\n" + e.path + "\n" + (e.shown ? "1" : "0") + " 0 " +
                std::to_string(static_cast<int32_t>(e.colour)) + "\n";
        for (int i = 0; i < 16; ++i)
            text += Number(e.placement[i]) + (i % 4 < 3 ? " " : "\n");
    }
    return text;
}

bool Same(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Beside a list in a folder, and with its entries as they stand.
    VgReadAssemblyList(text, "/fuzz/lists");
    const VgAssemblyList list = VgReadAssemblyList(text, "");
    for (const VgAssemblyEntry& e : list.entries) {
        if (e.lastLine != e.firstLine + 3)
            Fail("a placement that is not four lines");
        bool finite = true;
        for (double v : e.placement)
            finite = finite && std::isfinite(v);
        if (finite == false && e.refused.empty())
            Fail("a placement with numbers that are not finite is taken");
    }
    const VgAssemblyList again = VgReadAssemblyList(Write(list), "");
    if (!again.refusedLines.empty())
        Fail("the list written again has lines that are not read");
    if (again.entries.size() != list.entries.size())
        Fail("the list written again has another number of entries");
    for (size_t i = 0; i < list.entries.size(); ++i) {
        const VgAssemblyEntry& a = list.entries[i];
        const VgAssemblyEntry& b = again.entries[i];
        if (a.path != b.path)
            Fail("an entry's path changes when written again");
        if (a.shown != b.shown || a.colour != b.colour)
            Fail("an entry's shown flag or colour changes when written again");
        for (int k = 0; k < 16; ++k)
            if (!Same(a.placement[k], b.placement[k]))
                Fail("an entry's placement changes when written again");
        if (a.refused.empty() != b.refused.empty())
            Fail("an entry refused once is taken the other time");
    }
    return 0;
}
