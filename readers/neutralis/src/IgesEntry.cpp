// The entry point: reads the file's sections, builds its entities into a new
// document and hands it over; what could not be read goes to the trace
// function, one line each, naming the file.
#include <memory>
#include <new>
#include <string>

#include "corvane/VgGVariable.h"
#include "corvane/VgReaderKit.h"
#include "neutralis/VcIGES.h"

#include "VcIgesReader.h"

namespace {

using namespace neutralis::detail;

constexpr const char* kPlugin = "neutralis";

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
    // Each face left out has said why above; the total says how much of
    // the model is missing.
    if (reader.FacesMade() < reader.FacesTried())
        out.push_back(std::to_string(reader.FacesTried() - reader.FacesMade()) + " of " +
                      std::to_string(reader.FacesTried()) + " faces were left out");
    return out;
}

short Load(const char* path, VcFile** out, VcGL* gl) {
    // The setting selects reading the whole file into memory.
    const bool stream = vgGVariable.igesReadByMemCopy == 0;
    auto document = std::make_unique<VcIGES>(path);
    VcIgesReader reader(path, document.get(), stream);
    if (reader.Open() != IgesStatus::Ok) {
        std::vector<std::string> lines = reader.Messages();
        lines.push_back(IgesStatusText(reader.Status()));
        VgTraceLoad(kPlugin, path, lines);
        return 1;
    }
    const VdReadResult result = reader.Parse(gl);
    std::vector<std::string> lines = reader.Messages();
    for (std::string& s : Summary(reader))
        lines.push_back(std::move(s));
    if (result == VdReadResult::NothingMade)
        lines.push_back("no entity of the file could be built: nothing to show");
    VgTraceLoad(kPlugin, path, lines);
    reader.Close();
    if (result != VdReadResult::Made)
        return 1;
    document->SetMBox();
    document->kindText = "IGES";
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
        VgTraceLoad(kPlugin, path, "not enough memory to read the file");
        return 1;
    }
}
