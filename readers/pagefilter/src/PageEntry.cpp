// The load entry of paged documents.
#include "pagefilter/VcPdfPages.h"

#include "corvane/VgMessage.h"
#include "dvplatform/DvProcess.h"
#include "corvane/VgReaderKit.h"

#include <cctype>
#include <string>

namespace {

// The word processor's, spreadsheet's and presentation program's files.
bool IsOfficeDocument(const char* path) {
    const std::string name = path;
    const size_t dot = name.find_last_of('.');
    // A slash after the last dot means the dot belongs to a folder: "/a.b/notes" has its last dot
    // at 2 and a slash at 4, so the name has no extension.
    if (dot == std::string::npos || name.find('/', dot) != std::string::npos)
        return false;
    std::string ext = name.substr(dot + 1);
    for (char& c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const char* office :
         {"doc", "docx", "odt", "rtf", "xls", "xlsx", "ods", "ppt", "pptx", "odp"})
        if (ext == office)
            return true;
    return false;
}

} // namespace

// The status tells the caller what became of the file: 0 hands over a document the caller then
// owns, 1 is a failed load and 6 a file of another kind. *out is cleared before the path is looked
// at, so it stays null on each later refusal.
DV_PLUGIN_ENTRY(LoadDOC)(char* path, VcFile** out, VcGL*, void*, int) {
    if (!out)
        return 1;
    *out = nullptr;
    if (!path)
        return 1;
    // Every other file the type tests could not place ends here: office
    // documents only when their suite is turned off in the options.
    if (!pagefilter::IsPdfFile(path)) {
        // The office extension is tested before the search for soffice, so the program is looked
        // up only for office documents.
        std::string text = std::string(path) + " cannot be shown: ";
        if (IsOfficeDocument(path) && !dvp::FindProgram("soffice", {}).empty())
            text += "it is an office document, and showing office documents through LibreOffice "
                    "is turned off in the options.";
        else if (IsOfficeDocument(path))
            text += "it is an office document, which is shown through LibreOffice, and "
                    "LibreOffice's program soffice is not on the search path.";
        else
            text += "the kind of this file is not known; it is no drawing, model, image or "
                    "document this program reads.";
        VgMessageBox(text.data());
        return 6;
    }
    // The document is held by a unique_ptr until Open succeeds; a failed Open destroys it on
    // return.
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
