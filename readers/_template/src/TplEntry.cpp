// Layer 4, the entry point: reads the file, runs the three layers and hands
// the document over, with the status the public header gives.
#include <fstream>
#include <iterator>

#include "corvane/VcPluginContract.h"

#include "TplParser.h"
#include "TplTranslator.h"
#include "dvtemplate/TplDocument.h"

DV_PLUGIN_ENTRY(LoadCGM)(char* path, VcFile** out, VcGL*) {
    if (!out)
        return 1;
    *out = nullptr;
    std::ifstream in(path ? path : "", std::ios::binary);
    if (!in)
        return 1;
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    using namespace dvtemplate::detail;
    const ParseResult parsed = ParseSegments(bytes);
    if (parsed.status == ParseStatus::NotThisFormat)
        return 1;
    if (parsed.status == ParseStatus::Malformed)
        return 2;
    TplDocument* doc = Translate(BuildModel(parsed.records));
    doc->path = path;
    *out = doc;
    return 0;
}
