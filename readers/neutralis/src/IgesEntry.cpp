// The entry point: reads the file's sections, builds its entities into a new
// document and hands it over; what could not be read is printed, one line
// each, naming the file.
#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "corvane/VcPluginContract.h"
#include "corvane/VgGVariable.h"
#include "neutralis/VcIGES.h"

#include "VcIgesReader.h"

namespace {

using namespace neutralis::detail;

// Enough to tell what went wrong without flooding the output.
constexpr size_t kPrinted = 100;

void Print(const std::string& path, const std::vector<std::string>& lines) {
    for (size_t k = 0; k < lines.size() && k < kPrinted; ++k)
        std::printf("neutralis: %s: %s\n", path.c_str(), lines[k].c_str());
    if (lines.size() > kPrinted)
        std::printf("neutralis: %s: %zu further messages\n", path.c_str(), lines.size() - kPrinted);
    std::fflush(stdout);
}

std::vector<std::string> Summary(const VcIgesReader& reader) {
    std::vector<std::string> out;
    std::string unread;
    for (const auto& [type, n] : reader.Unread()) {
        // Definitions and properties that only qualify other entities.
        if (type == 314 || type == 406)
            continue;
        unread +=
            (unread.empty() ? "" : ", ") + std::to_string(type) + " (" + std::to_string(n) + ")";
    }
    if (!unread.empty())
        out.push_back("entities of types this reader does not build were left out: " + unread);
    return out;
}

short Load(const char* path, VcFile** out, VcGL* gl) {
    // The setting selects reading the whole file into memory.
    const bool stream = vgGVariable.igesReadByMemCopy == 0;
    auto document = std::make_unique<VcIGES>(path);
    VcIgesReader reader(path, document.get(), stream);
    if (reader.Open() != 0) {
        std::vector<std::string> lines = reader.Messages();
        lines.push_back(IgesStatusText(reader.Status()));
        Print(path, lines);
        return 1;
    }
    reader.Parse(gl);
    document->SetMBox();
    document->kindText = "IGES";
    std::vector<std::string> lines = reader.Messages();
    for (std::string& s : Summary(reader))
        lines.push_back(std::move(s));
    Print(path, lines);
    reader.Close();
    *out = document.release();
    return 0;
}

} // namespace

DV_PLUGIN_ENTRY(LoadIGES)(char* path, VcFile** out, VcGL* gl) {
    if (!out)
        return 1;
    *out = nullptr;
    if (!path || !*path)
        return 1;
    try {
        return Load(path, out, gl);
    } catch (const std::bad_alloc&) {
        std::printf("neutralis: %s: not enough memory to read the file\n", path);
        std::fflush(stdout);
        return 1;
    }
}
