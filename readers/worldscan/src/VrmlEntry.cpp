// The load entry: tells the VRML generations apart by the header line, reads
// a VRML97 world through the scene library and converts its shapes.
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "corvane/VgReaderKit.h"
#include "vrmlscene/VrmlScene.h"
#include "VrmlConvert.h"
#include "worldscan/VcVRML.h"

namespace {

constexpr const char* kPlugin = "worldscan";
constexpr short kNothingToShow = 61658;

enum class Generation { One, Two, Unknown };

// From the first line: "#VRML V1.0 ascii", "#VRML V2.0 utf8"; a line without
// "#VRML" (a gzip stream) is left to the VRML97 reader.
Generation HeaderGeneration(const char* line) {
    if (!std::strstr(line, "#VRML"))
        return Generation::Two;
    std::string text(line);
    const char* cut = " =/\t\r\n";
    std::string tokens[2];
    size_t at = 0;
    for (std::string& t : tokens) {
        at = text.find_first_not_of(cut, at);
        if (at == std::string::npos)
            break;
        const size_t end = text.find_first_of(cut, at);
        t = text.substr(at, end - at);
        at = end;
    }
    for (const std::string& t : tokens)
        if (t.find("V1.0") != std::string::npos)
            return Generation::One;
    for (const std::string& t : tokens)
        if (t.find("V2.0") != std::string::npos)
            return Generation::Two;
    return Generation::Unknown;
}

std::string Summary(const worldscan::detail::ConvertReport& r) {
    std::string text;
    for (const auto& [kind, count] : r.skipped)
        text += (text.empty() ? "" : "; ") + std::to_string(count) + " " + kind;
    return text;
}

} // namespace

DV_PLUGIN_ENTRY(LoadVRML)(const char* path, VcFile** out, VcGL*) {
    if (out)
        *out = nullptr;
    if (!path || !out)
        return 1;
    try {
        char line[256] = {};
        {
            FILE* f = std::fopen(path, "rb");
            if (!f) {
                VgTraceLoad(kPlugin, path, "the file cannot be opened");
                return 1;
            }
            if (!std::fgets(line, sizeof line, f))
                line[0] = 0;
            std::fclose(f);
        }
        const Generation g = HeaderGeneration(line);
        if (g == Generation::Unknown) {
            VgTraceLoad(kPlugin, path, "the header names a VRML version other than 1.0 and 2.0");
            return 4;
        }
        if (g == Generation::One) {
            VgTraceLoad(kPlugin, path, "VRML 1.0 worlds are not read yet");
            return 1;
        }
        VrmlScene scene;
        if (!scene.load(path)) {
            VgTraceLoad(kPlugin, path, "the file is not a VRML97 world that can be read");
            return 1;
        }
        auto doc = std::make_unique<VcVRML>();
        doc->path = path;
        doc->versionText = "2.0";
        const worldscan::detail::ConvertReport report =
            worldscan::detail::ConvertScene(scene, *doc);
        const std::string left = Summary(report);
        if (!left.empty())
            VgTraceLoad(kPlugin, path, "left out: " + left);
        if (report.groups == 0) {
            VgTraceLoad(kPlugin, path, "the world holds no shape to show");
            return kNothingToShow;
        }
        doc->SetMBox();
        *out = doc.release();
        return 0;
    } catch (const std::bad_alloc&) {
        VgTraceLoad(kPlugin, path, "not enough memory to read the world");
        return 1;
    }
}
