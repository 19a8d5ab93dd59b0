// The load entry of paged documents.
#include "pagefilter/VcPdfPages.h"

#include "corvane/VgMessage.h"
#include "corvane/VgReaderKit.h"

DV_PLUGIN_ENTRY(LoadDOC)(char* path, VcFile** out, VcGL*, void*, int) {
    if (!out)
        return 1;
    *out = nullptr;
    if (!path)
        return 1;
    // Documents that are no PDF are the office suite's (LibreOffice shows
    // them where it is installed and not turned off in the options): the
    // load says so, as a missing plug-in.
    if (!pagefilter::IsPdfFile(path)) {
        std::string text = std::string(path) +
                           " is shown through LibreOffice (soffice), which is not installed or is "
                           "turned off in the options; only PDF files are read without it.";
        VgMessageBox(text.data());
        return 6;
    }
    auto doc = std::make_unique<pagefilter::VcPdfPages>();
    doc->path = path;
    std::string why;
    if (doc->Open(path, &why) != VdReadResult::Made) {
        VgTraceLoad("pagefilter", path, why);
        return 1;
    }
    *out = doc.release();
    return 0;
}
