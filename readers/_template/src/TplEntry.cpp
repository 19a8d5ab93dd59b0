// The entry point: reads the file, runs the file layer and the translator
// and hands the document over, with the status the public header gives.
// What the load could not use goes to the trace function.
#include "TplTranslator.h"
#include "tplfile/TplParser.h"

namespace {

constexpr const char* kPlugin = "dvtemplate";

} // namespace

DV_PLUGIN_ENTRY(LoadCGM)(char* path, VcFile** out, VcGL*) {
    if (!out)
        return 1;
    *out = nullptr;
    std::string bytes;
    if (VgReadWholeFile(path, bytes) != VdFileRead::Ok)
        return 1;
    using namespace dvtemplate::detail;
    const ParseResult parsed = ParseSegments(bytes);
    if (parsed.status == ParseStatus::NotThisFormat)
        return 1;
    if (parsed.status == ParseStatus::Malformed) {
        VgTraceLoad(kPlugin, path,
                    "line " + std::to_string(parsed.badLine) + ": the numbers cannot be read");
        return 2;
    }
    const TplModel model = BuildModel(parsed.records);
    VgTraceLoad(kPlugin, path, model.problems);
    TplTranslation t = Translate(model);
    if (t.result == VdReadResult::NothingMade) {
        VgTraceLoad(kPlugin, path, "the file holds no segment to draw");
        return 2;
    }
    t.document->path = path;
    *out = t.document.release();
    return 0;
}
