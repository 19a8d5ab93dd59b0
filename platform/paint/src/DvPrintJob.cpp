// Print jobs: PDF and printer DCs, their pages, and the job's file written
// whole or not left at all.
#include "dvpaint/DvPaint.h"

#include <QtCore/QFile>
#include <QtGui/QPageSize>
#include <QtGui/QPdfWriter>
#include <QtPrintSupport/QPrinter>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "DvPaintPrivate.h"
#include "dvplatform/DvPaths.h"
#include "dvpaint/DvPrinter.h"

namespace dvp {

DvDC* DvDC::CreatePdf(const char* path, double widthMM, double heightMM, int dpi) {
    if (!path || widthMM <= 0 || heightMM <= 0 || dpi <= 0)
        return nullptr;
    DvPaintInit();
    auto* dc = new DvDC;
    Impl& d = *dc->impl_;
    d.kind = Kind::Pdf;
    d.pdf = std::make_unique<QPdfWriter>(QString::fromLocal8Bit(path));
    d.pdf->setResolution(dpi);
    d.pdf->setPageSize(QPageSize(QSizeF(widthMM, heightMM), QPageSize::Millimeter));
    d.pdf->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    d.pdf->setCreator(QStringLiteral("Dravelin"));
    if (!d.painter.begin(d.pdf.get())) {
        d.pdf.reset();
        delete dc;
        return nullptr;
    }
    d.layout = d.pdf->pageLayout();
    d.dpi = dpi;
    d.jobFile = path;
    d.inDoc = true;
    d.pagesStarted = 1;
    d.pageOpen = true;
    d.ApplyState();
    return dc;
}

DvDC* DvDC::CreatePrinterDC(DvPrinter* printer) {
    if (!printer)
        return nullptr;
    DvPaintInit();
    auto* dc = new DvDC;
    Impl& d = *dc->impl_;
    d.kind = Kind::Printer;
    d.printer = printer;
    d.TakePrinterSettings();
    return dc;
}

bool DvDC::ResetDC() {
    Impl& d = *impl_;
    // Between the pages of a job the next page takes the new settings.
    if (d.kind != Kind::Printer || d.pageOpen || (d.inDoc && !d.pdf))
        return false;
    d.TakePrinterSettings();
    d.layoutChanged = d.inDoc;
    return true;
}

bool DvDC::Impl::PdfComplete(const std::string& path) {
    QFile f(QString::fromLocal8Bit(path.c_str()));
    if (!f.open(QIODevice::ReadOnly) || f.size() < 16)
        return false;
    f.seek(std::max<qint64>(0, f.size() - 32));
    return f.readAll().contains("%%EOF");
}

void DvDC::Impl::CloseJob(bool keep) {
    if (Active())
        painter.end();
    pdf.reset();
    if (!keep && !jobFile.empty())
        ::unlink(jobFile.c_str());
    inDoc = false;
    pageOpen = false;
    hasClip = false;
    jobFile.clear();
    submitTo.clear();
}

int DvDC::StartDoc(const char* docName, const char* output) {
    Impl& d = *impl_;
    if (d.kind == Kind::Pdf)
        return d.inDoc ? 1 : 0;
    if (d.kind != Kind::Printer || d.inDoc || !d.printer)
        return 0;
    d.docFailed = false;
    d.jobError.clear();
    d.jobTitle = docName ? docName : "";
    d.TakePrinterSettings();
    DvPrinter::Impl& p = d.printer->impl();
    QPagedPaintDevice* device = nullptr;
    if (p.preview) {
        device = p.printer;
    } else {
        std::string file = output && *output ? output : p.outputFile;
        if (file.empty() && !d.printer->IsPdf()) {
            // A system printer's job is written aside first and handed over
            // whole, so a job that stops half-way never reaches the paper.
            std::string name = TempDirectory() + "/dvprint-XXXXXX";
            const int fd = ::mkstemp(name.data());
            if (fd >= 0) {
                ::close(fd);
                file = name;
                d.submitTo = d.printer->PrinterName();
            }
        }
        if (file.empty()) {
            d.jobError = d.printer->IsPdf() ? "the PDF printer was given no file to write"
                                            : "no file can be made for the job";
            return 0;
        }
        d.jobFile = file;
        d.pdf = std::make_unique<QPdfWriter>(QString::fromLocal8Bit(file.c_str()));
        d.pdf->setResolution(d.dpi);
        d.pdf->setPageLayout(d.layout);
        d.pdf->setCreator(QStringLiteral("Dravelin"));
        d.pdf->setTitle(QString::fromStdString(d.jobTitle));
        device = d.pdf.get();
    }
    if (!device || !d.painter.begin(device)) {
        d.jobError = p.preview ? "the preview cannot be drawn"
                               : "the file " + d.jobFile + " cannot be written";
        d.CloseJob(false);
        return 0;
    }
    d.inDoc = true;
    d.pagesStarted = 0;
    d.pageOpen = false;
    d.hasClip = false;
    d.ApplyState();
    return 1;
}

int DvDC::StartPage() {
    Impl& d = *impl_;
    if (!d.Paged() || !d.inDoc || !d.Active())
        return 0;
    if (d.pageOpen)
        return 1;
    // A page of new settings: the writer takes them at its new page.
    if (d.layoutChanged && d.pdf)
        d.pdf->setPageLayout(d.layout);
    if (d.pagesStarted > 0) {
        QPagedPaintDevice* device = d.pdf       ? static_cast<QPagedPaintDevice*>(d.pdf.get())
                                    : d.printer ? d.printer->impl().printer
                                                : nullptr;
        if (!device || !device->newPage()) {
            d.docFailed = true;
            d.jobError = "a new page cannot be started";
            return 0;
        }
    }
    if (d.layoutChanged)
        d.ApplyState();
    d.layoutChanged = false;
    ++d.pagesStarted;
    d.pageOpen = true;
    ResetClip();
    return d.docFailed ? 0 : 1;
}

int DvDC::EndPage() {
    Impl& d = *impl_;
    d.pageOpen = false;
    return d.Paged() && d.inDoc && !d.docFailed ? 1 : 0;
}

int DvDC::EndDoc() {
    Impl& d = *impl_;
    if (!d.Paged() || !d.inDoc)
        return 1;
    if (d.Active() && !d.painter.end())
        d.docFailed = true;
    d.pdf.reset();
    const bool toFile = !d.jobFile.empty();
    if (!d.docFailed && toFile && !Impl::PdfComplete(d.jobFile)) {
        d.docFailed = true;
        d.jobError = "the file " + d.jobFile + " could not be written whole";
    }
    if (!d.docFailed && !d.submitTo.empty()) {
        std::string why;
        if (!detail::SubmitToPrintSystem(d.submitTo, d.jobFile, d.jobTitle,
                                         d.printer ? d.printer->Copies() : 1,
                                         d.printer ? d.printer->impl().MediaName() : "", &why)) {
            d.docFailed = true;
            d.jobError = why;
        }
    }
    if (d.docFailed && d.jobError.empty())
        d.jobError = "the job could not be finished";
    // The file handed to the printer, or a file cut short, goes.
    const bool keep = !d.docFailed && d.submitTo.empty();
    d.CloseJob(keep);
    return d.docFailed ? 1 : 0;
}

int DvDC::AbortDoc() {
    Impl& d = *impl_;
    if (!d.Paged() || !d.inDoc)
        return 0;
    d.CloseJob(false);
    return 1;
}

std::string DvDC::JobError() const {
    return impl_->jobError;
}

} // namespace dvp
