#pragma once
// The document of a web page, a PDF file or an office document (type 66):
// shown in a child window of the view by the engines of dvbrowser (web
// pages with scripts and remote loads off; office documents converted to
// PDF by LibreOffice first). Back and forward go through the page history
// (PDF: by a page).
//
// Entries of plug-in 59:
//     short LoadHTML(void* window, VcFile** out, const char* path,
//                    dvp::DvModule module);
//         0 with a new VcHTML in *out; 18 when the file cannot be shown
//         (missing, an unreadable PDF, no LibreOffice for an office
//         document, a conversion that fails or runs over its time): the
//         reason goes to the trace, nothing is handed back.
//     short HTMLPrintFile(VcFile* document, int mode);
//         mode 0 prints (print dialog), 1 shows the print preview; any other
//         mode and any other document do nothing. Always 0.
//     short HTMLSavePicture(VcFile* document, const char* png, int width,
//                           int height);
//         the document as it shows in a window of width x height pixels (a
//         paged document: its current page) into a PNG file; 0 when
//         written, 1 otherwise.
#include <memory>
#include <string>

#include "corvane/VcFile.h"
#include "weblet/weblet_export.h"

namespace dvb {
class DvDocumentView;
}

class WEBLET_EXPORT VcHTML : public VcFile {
public:
    VcHTML();
    // Closes the window, and removes a converted copy with its folder.
    ~VcHTML() override;
    VcHTML(const VcHTML&) = delete;
    VcHTML& operator=(const VcHTML&) = delete;

    // The window fitted to the view; the engine paints it. 0.
    short Draw(VcGL* gl) override;
    void Resize(int width, int height) override;
    void* GetHWnd() override;
    // Forward and back one page of the history; 0.
    short OnEditRedo() override;
    short OnEditUndo() override;
    // Shows the page (from 1) of a paged document; 0 when shown.
    short SetPage(int page) override;

    void* parent = nullptr;                    // the view's window; not owned
    std::unique_ptr<dvb::DvDocumentView> view; // the child window
    std::string scratch;                       // folder of a converted copy
};

// The print entry the view finds by name (see above).
extern "C" WEBLET_EXPORT short HTMLPrintFile(VcFile* document, int mode);
// The picture entry the test host finds by name (see above).
extern "C" WEBLET_EXPORT short HTMLSavePicture(VcFile* document, const char* png, int width,
                                               int height);

// The file type the kernel shows for the path's extension ("Acrobat",
// "MS Word", ..., "HTML").
WEBLET_EXPORT const char* VgWebletKindText(const char* path);
