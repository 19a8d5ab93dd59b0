#pragma once
// Documents shown by engines outside the viewer: web pages through Qt
// WebEngine, PDF files through Qt PDF, and office documents (word
// processor, spreadsheet and presentation files) converted to PDF by
// LibreOffice run headless. The header is free of Qt; parents are the
// QWidget* of the view's client area.
//
// Local pages are shown as documents, not run as programs: scripts are off,
// and nothing but local files is loaded (no remote images, frames or
// styles), in a profile that keeps nothing on disk.
#include <memory>
#include <string>

#include "dvbrowser/dvbrowser_export.h"

namespace dvb {

enum class DvDocKind { Html, Pdf };

class DVBROWSER_EXPORT DvDocumentView {
public:
    // A view of the file in a child window of parent; null, with the reason
    // in why, when it cannot be made (no application object, an unreadable
    // PDF). A web page is loading when this returns (WaitLoaded).
    static std::unique_ptr<DvDocumentView> Open(void* parent, const std::string& path,
                                                DvDocKind kind, std::string& why);
    virtual ~DvDocumentView();

    // The child window (a QWidget*).
    virtual void* Window() const = 0;
    virtual void Resize(int width, int height) = 0;
    // The window sized to its parent's client area.
    virtual void FitParent() = 0;
    // Back and forward in the page history (web pages) or by a page (PDF);
    // false when there is nowhere to go.
    virtual bool Back() = 0;
    virtual bool Forward() = 0;
    // Runs events until the document has loaded, or at most ms: false when
    // it did not load.
    virtual bool WaitLoaded(int ms) = 0;
    virtual int PageCount() const = 0;
    virtual int CurrentPage() const = 0; // from 1
    virtual std::string Title() const = 0;
    // The print dialog and printing, or the print preview.
    virtual void Print(bool preview) = 0;
    // Printed to a PDF file, waiting at most ms; false when nothing was
    // written.
    virtual bool PrintToPdf(const std::string& file, int ms) = 0;
    // The window's picture as a PNG file.
    virtual bool SavePicture(const std::string& png) = 0;
};

// The office document at path converted to PDF by LibreOffice in a folder
// of its own under outDir (the converter's profile too), within timeoutMs.
struct DvConversion {
    bool ok = false;
    std::string pdf; // the PDF written
    std::string why; // what went wrong
};
DVBROWSER_EXPORT DvConversion ConvertOfficeToPdf(const std::string& path, const std::string& outDir,
                                                 int timeoutMs);
// The converter's program, empty when LibreOffice is not installed.
DVBROWSER_EXPORT std::string OfficeConverter();

} // namespace dvb
