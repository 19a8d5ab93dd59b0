// The load and print entries: a web page, a PDF file, or an office document
// converted to PDF by LibreOffice in a scratch folder of its own.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "corvane/VcPluginContract.h"
#include "corvane/VgReaderKit.h"
#include "dvbrowser/DvBrowser.h"
#include "webfile/WebFile.h"
#include "weblet/VcHTML.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kPlugin = "weblet";
constexpr short kNotShown = 18;
// A conversion that runs longer than this is given up.
constexpr int kConversionLimitMs = 180000;
// A page that takes longer is still shown, with a line in the trace.
constexpr int kLoadWaitMs = 60000;

std::string ScratchFolder() {
    // mkdtemp writes the final name over the X's in place, so it needs a string of our own; an
    // empty result means no folder was made.
    std::string pattern = (fs::temp_directory_path() / "weblet-XXXXXX").string();
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

// The file shown in the window the document's view makes: NotParsed, with
// the reason traced, when it cannot be.
VdReadResult Show(VcHTML& doc, void* window, const char* path) {
    // With an error code a missing path gives false and does not throw; a folder is refused as
    // well.
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        VgTraceLoad(kPlugin, path, "the file cannot be opened");
        return VdReadResult::NotParsed;
    }
    std::string shown = path;
    const webfile::WebKind kind = webfile::KindOf(path);
    // An office document counts as PDF here, because its converted copy is what gets shown.
    dvb::DvDocKind engine =
        kind == webfile::WebKind::Html ? dvb::DvDocKind::Html : dvb::DvDocKind::Pdf;
    if (kind == webfile::WebKind::Office) {
        // Stored in the document before the conversion starts, so its destructor removes the
        // folder on each failing return below.
        doc.scratch = ScratchFolder();
        if (doc.scratch.empty()) {
            VgTraceLoad(kPlugin, path, "no folder for the converted document can be made");
            return VdReadResult::NotParsed;
        }
        const dvb::DvConversion c = dvb::ConvertOfficeToPdf(path, doc.scratch, kConversionLimitMs);
        if (!c.ok) {
            VgTraceLoad(kPlugin, path, c.why + ": the document is not shown");
            return VdReadResult::NotParsed;
        }
        shown = c.pdf;
    }
    std::string why;
    doc.view = dvb::DvDocumentView::Open(window, shown, engine, why);
    if (!doc.view) {
        VgTraceLoad(kPlugin, path, why + ": the document is not shown");
        return VdReadResult::NotParsed;
    }
    if (engine == dvb::DvDocKind::Html && !doc.view->WaitLoaded(kLoadWaitMs))
        VgTraceLoad(kPlugin, path, "the page did not load completely");
    return VdReadResult::Made;
}

} // namespace

DV_PLUGIN_ENTRY(LoadHTML)(void* window, VcFile** out, const char* path, dvp::DvModule) {
    // Cleared before any check, so every refusal leaves the caller with null.
    if (out)
        *out = nullptr;
    if (!out || !path)
        return kNotShown;
    // Owned here until the release at the end; a failed Show destroys the document, and with it
    // the view and the scratch folder.
    auto doc = std::make_unique<VcHTML>();
    doc->path = path;
    doc->parent = window;
    doc->displayKind = 2;
    doc->kindText = VgWebletKindText(path);
    if (Show(*doc, window, path) != VdReadResult::Made)
        return kNotShown;
    // Made means that Show has set the view, so it is used without a check from here on.
    doc->view->FitParent();
    doc->pageCount = doc->view->PageCount();
    doc->curPage = 1;
    doc->mbox.min = VcPoint3D(0, 0, 0);
    doc->mbox.max = VcPoint3D(0, 0, 0);
    *out = doc.release();
    return 0;
}

short HTMLPrintFile(VcFile* document, int mode) {
    // The cast gives null for a null document and for one of another type, so one test covers
    // both.
    auto* html = dynamic_cast<VcHTML*>(document);
    if (!html || !html->view || (mode != 0 && mode != 1))
        return 0;
    html->view->Print(mode == 1);
    return 0;
}

short HTMLSavePicture(VcFile* document, const char* png, int width, int height) {
    auto* html = dynamic_cast<VcHTML*>(document);
    if (!html || !html->view || !png || width < 1 || height < 1)
        return 1;
    // The view keeps this size after the picture is written.
    html->view->Resize(width, height);
    return html->view->SavePicture(png) ? 0 : 1;
}
