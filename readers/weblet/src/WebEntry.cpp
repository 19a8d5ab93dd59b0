// The load and print entries: a web page, a PDF file, or an office document
// converted to PDF by LibreOffice in a scratch folder of its own.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "corvane/VcPluginContract.h"
#include "corvane/VgReaderKit.h"
#include "dvbrowser/DvBrowser.h"
#include "weblet/VcHTML.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kPlugin = "weblet";
constexpr short kNotShown = 18;
// A conversion that runs longer than this is given up.
constexpr int kConversionLimitMs = 180000;
constexpr int kLoadWaitMs = 60000;

std::string Lower(std::string s) {
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool IsOffice(const std::string& ext) {
    static const std::set<std::string> office = {".doc",  ".docx", ".xls", ".xlsx", ".ppt",
                                                 ".pptx", ".rtf",  ".odt", ".ods",  ".odp"};
    return office.count(ext) != 0;
}

std::string ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "weblet-XXXXXX").string();
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

} // namespace

DV_PLUGIN_ENTRY(LoadHTML)(void* window, VcFile** out, const char* path, dvp::DvModule) {
    if (out)
        *out = nullptr;
    if (!out || !path)
        return kNotShown;
    auto doc = std::make_unique<VcHTML>();
    doc->path = path;
    doc->parent = window;
    doc->displayKind = 2;
    doc->kindText = VgWebletKindText(path);
    const std::string ext = Lower(fs::path(path).extension().string());
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        VgTraceLoad(kPlugin, path, "the file cannot be opened");
        return kNotShown;
    }
    std::string shown = path;
    dvb::DvDocKind kind = ext == ".pdf" ? dvb::DvDocKind::Pdf : dvb::DvDocKind::Html;
    if (IsOffice(ext)) {
        doc->scratch = ScratchFolder();
        if (doc->scratch.empty()) {
            VgTraceLoad(kPlugin, path, "no folder for the converted document can be made");
            return kNotShown;
        }
        const dvb::DvConversion c = dvb::ConvertOfficeToPdf(path, doc->scratch, kConversionLimitMs);
        if (!c.ok) {
            VgTraceLoad(kPlugin, path, c.why + ": the document is not shown");
            return kNotShown;
        }
        shown = c.pdf;
        kind = dvb::DvDocKind::Pdf;
    }
    std::string why;
    doc->view = dvb::DvDocumentView::Open(window, shown, kind, why);
    if (!doc->view) {
        VgTraceLoad(kPlugin, path, why + ": the document is not shown");
        return kNotShown;
    }
    if (kind == dvb::DvDocKind::Html && !doc->view->WaitLoaded(kLoadWaitMs))
        VgTraceLoad(kPlugin, path, "the page did not load completely");
    doc->view->FitParent();
    doc->pageCount = doc->view->PageCount();
    doc->curPage = 1;
    doc->mbox.min = VcPoint3D(0, 0, 0);
    doc->mbox.max = VcPoint3D(0, 0, 0);
    *out = doc.release();
    return 0;
}

short HTMLPrintFile(VcFile* document, int mode) {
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
    html->view->Resize(width, height);
    return html->view->SavePicture(png) ? 0 : 1;
}
