// The entry point: reads the file into a new document through the file
// layer and the translator; a file that draws nothing fails, and says so.
#include <memory>
#include <new>

#include "corvane/VgReaderKit.h"
#include "corvane/VgUtil.h"
#include "photoplot/VcGBR.h"

namespace {

constexpr const char* kPlugin = "photoplot";

} // namespace

namespace {

// The file into the document: NotParsed when it cannot be opened,
// NothingMade when it draws nothing.
VdReadResult Read(VcGBR& doc, char* path) {
    if (doc.LoadFile(path) != 0)
        return VdReadResult::NotParsed;
    return doc.entList->IsEmpty() ? VdReadResult::NothingMade : VdReadResult::Made;
}

} // namespace

DV_PLUGIN_ENTRY(LoadGBR)(char* path, VcFile** out) {
    if (out)
        *out = nullptr;
    if (!path || !out)
        return 1;
    try {
        auto doc = std::make_unique<VcGBR>();
        const short platform = VgDisplaySystemVersion();
        doc->SetPlatformFlag(platform == 4 || platform == 5 ? 1 : 0);
        const VdReadResult result = Read(*doc, path);
        if (result == VdReadResult::NothingMade)
            VgTraceLoad(kPlugin, path, "the file draws nothing: no stroke, flash or region");
        if (result != VdReadResult::Made)
            return 1;
        doc->kindText = "Gerber";
        *out = doc.release();
        return 0;
    } catch (const std::bad_alloc&) {
        // A file too large for the memory left is not opened.
        VgTraceLoad(kPlugin, path, "not enough memory to read the file");
        return 1;
    }
}
