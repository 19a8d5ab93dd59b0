#include "dvpaint/DvPrinter.h"

#include <QtGui/QPageSize>
#include <QtPrintSupport/QPrinter>
#include <QtPrintSupport/QPrinterInfo>

#include <dlfcn.h>

#include <algorithm>

#include "DvPaintPrivate.h"
#include "dvpaint/DvPaintQt.h"

namespace dvp {

namespace {

// Device units of the PDF printer, and the most a system printer's job
// uses (finer dots only make the shaded pictures of a page larger).
constexpr int kPdfDpi = 600;
constexpr int kMostDpi = 600;

const QMarginsF kNoMargins(0, 0, 0, 0);

bool GuiReady() {
    return DvPaintInit();
}

} // namespace

DvPrinter::Impl::Impl() = default;
DvPrinter::Impl::~Impl() = default;

QPageLayout DvPrinter::Impl::Layout() const {
    return printer ? printer->pageLayout() : QPageLayout();
}

int DvPrinter::Impl::Dpi() const {
    return printer ? std::max(1, printer->resolution()) : kPdfDpi;
}

std::string DvPrinter::Impl::MediaName() const {
    return Layout().pageSize().key().toStdString();
}

DvPrinter::DvPrinter() : impl_(std::make_unique<Impl>()) {
    if (!GuiReady())
        return;
    impl_->owned = std::make_unique<QPrinter>(QPrinter::HighResolution);
    impl_->printer = impl_->owned.get();
    impl_->printer->setPageSize(QPageSize(QPageSize::A4));
    impl_->printer->setPageOrientation(QPageLayout::Portrait);
    const std::string name = SystemDefaultPrinter();
    if (name.empty() || !SelectPrinter(name))
        SelectPdf();
}

DvPrinter::DvPrinter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

DvPrinter::~DvPrinter() = default;

DvPrinter::DvPrinter(const DvPrinter& other) : impl_(std::make_unique<Impl>()) {
    *this = other;
}

DvPrinter& DvPrinter::operator=(const DvPrinter& other) {
    if (this == &other)
        return *this;
    impl_->outputFile = other.impl_->outputFile;
    impl_->preview = false;
    const QPrinter* from = other.impl_->printer;
    if (!from || !GuiReady())
        return *this;
    if (!impl_->owned) {
        impl_->owned = std::make_unique<QPrinter>(QPrinter::HighResolution);
        impl_->printer = impl_->owned.get();
    }
    QPrinter* to = impl_->printer;
    if (from->outputFormat() == QPrinter::PdfFormat) {
        to->setOutputFormat(QPrinter::PdfFormat);
    } else {
        to->setOutputFormat(QPrinter::NativeFormat);
        to->setPrinterName(from->printerName());
    }
    to->setResolution(from->resolution());
    to->setPageLayout(from->pageLayout());
    to->setCopyCount(from->copyCount());
    to->setDocName(from->docName());
    to->setOutputFileName(from->outputFileName());
    return *this;
}

std::vector<std::string> DvPrinter::SystemPrinters() {
    std::vector<std::string> names;
    if (!GuiReady())
        return names;
    for (const QString& n : QPrinterInfo::availablePrinterNames())
        names.push_back(n.toStdString());
    return names;
}

std::string DvPrinter::SystemDefaultPrinter() {
    return GuiReady() ? QPrinterInfo::defaultPrinterName().toStdString() : std::string();
}

bool DvPrinter::SelectPrinter(const std::string& name) {
    QPrinter* p = impl_->printer;
    if (!p || name.empty())
        return false;
    const std::vector<std::string> all = SystemPrinters();
    if (std::find(all.begin(), all.end(), name) == all.end())
        return false;
    const QPageLayout kept = p->pageLayout();
    p->setOutputFormat(QPrinter::NativeFormat);
    p->setPrinterName(QString::fromStdString(name));
    // The paper stays as chosen; the margins become the printer's own.
    const QMarginsF margins = p->pageLayout().margins(QPageLayout::Millimeter);
    p->setPageSize(kept.pageSize());
    p->setPageOrientation(kept.orientation());
    p->setPageMargins(margins, QPageLayout::Millimeter);
    p->setResolution(std::min(p->resolution(), kMostDpi));
    return true;
}

void DvPrinter::SelectPdf() {
    QPrinter* p = impl_->printer;
    if (!p)
        return;
    const QPageLayout kept = p->pageLayout();
    p->setOutputFormat(QPrinter::PdfFormat);
    p->setResolution(kPdfDpi);
    p->setPageSize(kept.pageSize());
    p->setPageOrientation(kept.orientation());
    // A file has no edges a printer cannot reach.
    p->setPageMargins(kNoMargins, QPageLayout::Millimeter);
}

bool DvPrinter::IsPdf() const {
    return !impl_->printer || impl_->printer->outputFormat() == QPrinter::PdfFormat;
}

std::string DvPrinter::PrinterName() const {
    return IsPdf() ? std::string() : impl_->printer->printerName().toStdString();
}

void DvPrinter::SetOutputFile(const std::string& path) {
    impl_->outputFile = path;
}

std::string DvPrinter::OutputFile() const {
    return impl_->outputFile;
}

void DvPrinter::SetPaper(double widthMM, double heightMM) {
    QPrinter* p = impl_->printer;
    if (!p || !(widthMM > 0) || !(heightMM > 0))
        return;
    const QMarginsF margins = p->pageLayout().margins(QPageLayout::Millimeter);
    p->setPageSize(QPageSize(QSizeF(widthMM, heightMM), QPageSize::Millimeter, QString(),
                             QPageSize::FuzzyMatch));
    p->setPageMargins(margins, QPageLayout::Millimeter);
}

void DvPrinter::GetPaper(double* widthMM, double* heightMM) const {
    QSizeF s = impl_->Layout().pageSize().size(QPageSize::Millimeter);
    if (widthMM)
        *widthMM = s.width();
    if (heightMM)
        *heightMM = s.height();
}

void DvPrinter::SetLandscape(bool landscape) {
    if (QPrinter* p = impl_->printer)
        p->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

bool DvPrinter::IsLandscape() const {
    return impl_->Layout().orientation() == QPageLayout::Landscape;
}

void DvPrinter::SetResolution(int dpi) {
    if (impl_->printer && dpi > 0)
        impl_->printer->setResolution(dpi);
}

int DvPrinter::Resolution() const {
    return impl_->Dpi();
}

void DvPrinter::SetCopies(int copies) {
    if (impl_->printer && copies > 0)
        impl_->printer->setCopyCount(copies);
}

int DvPrinter::Copies() const {
    return impl_->printer ? impl_->printer->copyCount() : 1;
}

void DvPrinter::SetDocName(const std::string& name) {
    if (impl_->printer)
        impl_->printer->setDocName(QString::fromStdString(name));
}

bool DvPrinter::IsPreview() const {
    return impl_->preview;
}

// ---- Qt ---------------------------------------------------------------------

QPrinter* DvQPrinter(DvPrinter& printer) {
    return printer.impl().printer;
}

void DvPrinterChanged(DvPrinter& printer) {
    QPrinter* p = printer.impl().printer;
    if (!p)
        return;
    if (p->outputFormat() == QPrinter::PdfFormat) {
        printer.impl().outputFile = p->outputFileName().toStdString();
        p->setPageMargins(kNoMargins, QPageLayout::Millimeter);
    } else {
        printer.impl().outputFile.clear();
        p->setResolution(std::min(p->resolution(), kMostDpi));
    }
}

std::unique_ptr<DvPrinter> DvPreviewPrinter(QPrinter& preview) {
    auto impl = std::make_unique<DvPrinter::Impl>();
    impl->printer = &preview;
    impl->preview = true;
    return std::make_unique<DvPrinter>(std::move(impl));
}

// ---- the print system -------------------------------------------------------

namespace detail {

namespace {

// The option record of the print system's library.
struct CupsOption {
    char* name;
    char* value;
};

using CupsPrintFile = int (*)(const char* printer, const char* file, const char* title, int count,
                              CupsOption* options);
using CupsLastErrorString = const char* (*)();

} // namespace

bool SubmitToPrintSystem(const std::string& printer, const std::string& file,
                         const std::string& title, int copies, const std::string& media,
                         std::string* why) {
    // Qt's print support has loaded the library already when it listed the
    // printer.
    void* lib = ::dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
    auto print = lib ? reinterpret_cast<CupsPrintFile>(::dlsym(lib, "cupsPrintFile")) : nullptr;
    auto error =
        lib ? reinterpret_cast<CupsLastErrorString>(::dlsym(lib, "cupsLastErrorString")) : nullptr;
    if (!print) {
        *why = "the print system cannot be reached";
        if (lib)
            ::dlclose(lib);
        return false;
    }
    std::string count = std::to_string(std::max(1, copies));
    std::string mediaName = media;
    char copiesKey[] = "copies";
    char mediaKey[] = "media";
    CupsOption options[2] = {{copiesKey, count.data()}, {mediaKey, mediaName.data()}};
    const int job =
        print(printer.c_str(), file.c_str(), title.c_str(), media.empty() ? 1 : 2, options);
    if (job <= 0) {
        const char* text = error ? error() : nullptr;
        *why = "the printer " + printer + " refused the job" +
               (text && *text ? std::string(": ") + text : std::string());
    }
    ::dlclose(lib);
    return job > 0;
}

} // namespace detail

} // namespace dvp
