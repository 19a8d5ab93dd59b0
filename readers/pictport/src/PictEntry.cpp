// The load entry of raster images.
#include "pictport/VcRasterPages.h"

#include "corvane/VgReaderKit.h"

DV_PLUGIN_ENTRY(LoadIMAGE)(char* path, VcFile** out, VcGL*) {
    if (!out)
        return 1;
    *out = nullptr;
    if (!path)
        return 1;
    // The pointer frees the document when Open fails; only one that was made is released, and from
    // then on it belongs to the caller.
    auto doc = std::make_unique<pictport::VcRasterPages>();
    doc->path = path;
    std::string why;
    if (doc->Open(path, &why) != VdReadResult::Made) {
        VgTraceLoad("pictport", path, why);
        return 1;
    }
    *out = doc.release();
    return 0;
}
