/*
 * Opens print targets and holds the small dialogs around a print job. A target is a printer paired
 * with its drawing context: a copy of a given printer, the default one, a system printer found by
 * name, or a PDF file. While a job runs, the abort procedure pumps window messages so that Cancel
 * in the status dialog can set the shared abort flag, which the same procedure reports back. Other
 * helpers choose a free PDF name, translate paper codes to millimetres and ask for a page number.
 */
#include "dravelin_view/VcPrinter.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <strings.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dvplatform/DvMessageBox.h"

#include "corvane/VcFile.h"
#include "corvane/VgMessage.h"
#include "corvane/VgUtil.h"

#include "dvui/DvApp.h"
#include "dvui/DvQt.h"
#include "dravelin_view/VcView.h"

namespace {

struct PaperSize {
    short code;
    double width;
    double height;
};

// Sides are in millimetres. The table is searched from the front by code, so entries need no
// order, but a repeated code would only find its first entry.
constexpr PaperSize kPapers[] = {
    {1, 215.9, 279.4},   {2, 215.9, 279.4},   {3, 279.4, 431.8},  {4, 431.8, 279.4},
    {5, 215.9, 355.6},   {6, 139.7, 215.9},   {7, 184.15, 266.7}, {8, 297.0, 420.0},
    {9, 210.0, 297.0},   {10, 210.0, 297.0},  {11, 148.0, 210.0}, {12, 257.0, 364.0},
    {13, 182.0, 257.0},  {14, 215.9, 330.2},  {15, 215.0, 275.0}, {16, 254.0, 355.6},
    {17, 279.4, 431.8},  {18, 215.9, 279.4},  {19, 98.4, 225.4},  {20, 104.8, 241.3},
    {21, 114.3, 263.5},  {22, 120.65, 279.4}, {23, 127.0, 292.1}, {24, 431.8, 558.8},
    {25, 558.8, 863.6},  {26, 863.6, 1117.6}, {27, 110.0, 220.0}, {28, 162.0, 229.0},
    {29, 324.0, 458.0},  {30, 229.0, 324.0},  {31, 114.0, 162.0}, {32, 114.0, 229.0},
    {33, 250.0, 353.0},  {34, 176.0, 250.0},  {35, 176.0, 125.0}, {36, 110.0, 230.0},
    {37, 98.425, 190.5}, {38, 92.075, 165.1}, {39, 377.8, 279.4}, {40, 215.9, 304.8},
    {41, 215.9, 330.2},
};

bool EndsWithPdf(const std::string& name) {
    // Five characters at least, so a bare ".pdf" with no name before it does not count. Case is
    // ignored: "a.PDF" matches.
    return name.size() >= 5 && strcasecmp(name.c_str() + name.size() - 4, ".pdf") == 0;
}

VcPrintingDlg* gCurrentStatus = nullptr;

} // namespace

// ---- printers -----------------------------------------------------------------

VcPrinterDC VcPrinterDC::On(const dvp::DvPrinter& printer) {
    VcPrinterDC out;
    // The context is made on a copy of the printer kept in the result, so the two travel together
    // and the caller's printer may go away.
    out.printer = std::make_unique<dvp::DvPrinter>(printer);
    out.dc.reset(dvp::DvDC::CreatePrinterDC(out.printer.get()));
    return out;
}

VcPrintInfo::VcPrintInfo() {
    dialog.data.flags = dvui::PD_ALLPAGES | dvui::PD_USEDEVMODECOPIES | dvui::PD_NOSELECTION;
    dialog.data.minPage = 1;
    dialog.data.maxPage = 0xFFFF;
    dialog.data.fromPage = 1;
    dialog.data.toPage = 0xFFFF;
}

// A4 sides are written before the search, so both outputs hold usable numbers even when the code
// is unknown and the answer is false. Neither pointer may be null.
bool VgPaperSize(short code, double* widthMM, double* heightMM) {
    *widthMM = 210.0;
    *heightMM = 297.0;
    for (const PaperSize& p : kPapers)
        if (p.code == code) {
            *widthMM = p.width;
            *heightMM = p.height;
            return true;
        }
    return false;
}

// Zero in either setting leaves that part of the printer as it is, and so does an unknown paper
// code. Orientation 1 is portrait; other non-zero values turn the page to landscape.
void VgApplyPaperSettings(dvp::DvPrinter& printer, short paper, short orientation) {
    double w = 0, h = 0;
    if (paper != 0 && VgPaperSize(paper, &w, &h))
        printer.SetPaper(w, h);
    if (orientation != 0)
        printer.SetLandscape(orientation != 1);
}

bool VgPrinterNamesFile(const std::string& name) {
    // Either a PDF ending or a slash makes it a file, so "out.pdf" and "/tmp/out" both do, while a
    // plain "Office" is looked up as a printer.
    return EndsWithPdf(name) || name.find('/') != std::string::npos;
}

std::string VgDefaultPrintFile(const VcView& view, const std::string& folder) {
    std::string name = "dravelin";
    // The first file of the model gives the name: "/data/part.dxf" with folder "/tmp" becomes
    // "/tmp/part.pdf". With no file, or when no stem can be taken from it, the name stays
    // "dravelin".
    if (auto* doc = static_cast<VcFile*>(view.model.files.GetHead())) {
        char base[VD_FILENAME_SIZE] = {};
        char stem[VD_FILENAME_SIZE] = {};
        if (VgGetFileName(doc->path.GetString(), base) == 0 && base[0]) {
            VgGetFileNameExceptExtension(base, stem);
            if (stem[0])
                name = stem;
        }
    }
    return folder + "/" + name + ".pdf";
}

// Returns the plain name when it is free and leaves taken empty. Otherwise taken gets the plain
// name and the first free numbered one is returned: "part.pdf", then "part-2.pdf", "part-3.pdf"
// and so on to 9999. An empty result means that none was free.
std::string VgFreePrintFile(const VcView& view, const std::string& folder, std::string* taken) {
    taken->clear();
    const std::string plain = VgDefaultPrintFile(view, folder);
    // A link counts as a file there, also one whose file has gone.
    auto used = [](const std::string& path) {
        struct stat st;
        // Only "no such entry" means free. Another failure, such as a folder that may not be
        // searched, counts as used, so a name that cannot be checked is not handed out.
        return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
    };
    if (!used(plain))
        return plain;
    *taken = plain;
    const std::string stem = plain.substr(0, plain.size() - 4);
    for (int n = 2; n < 10000; ++n) {
        const std::string next = stem + "-" + std::to_string(n) + ".pdf";
        if (!used(next))
            return next;
    }
    return {};
}

// An empty result, with neither printer nor context, means that the name was null, empty, or not a
// printer that could be selected.
VcPrinterDC OpenNamedPrinterDC(const char* name) {
    VcPrinterDC out;
    if (!name || !*name)
        return out;
    auto printer = std::make_unique<dvp::DvPrinter>();
    if (VgPrinterNamesFile(name)) {
        printer->SelectPdf();
        printer->SetOutputFile(name);
    } else {
        bool found = false;
        for (const std::string& candidate : dvp::DvPrinter::SystemPrinters())
            if (strcasecmp(candidate.c_str(), name) == 0) {
                // The system's own spelling is selected, since the caller's may differ in case.
                // The search ends at the first match even if selecting it fails.
                found = printer->SelectPrinter(candidate);
                break;
            }
        if (!found)
            return out;
    }
    out.printer = std::move(printer);
    out.dc.reset(dvp::DvDC::CreatePrinterDC(out.printer.get()));
    return out;
}

VcPrinterDC OpenDefaultPrinterDC() {
    VcPrinterDC out;
    out.printer = std::make_unique<dvp::DvPrinter>();
    out.dc.reset(dvp::DvDC::CreatePrinterDC(out.printer.get()));
    return out;
}

// ---- the abort procedure and the status dialog ---------------------------------

bool vgUserAbort = false;

bool PrintAbortProc(dvp::DvDC*, int) {
    // The flag is read again after the pump, so a Cancel handled during this very call already
    // stops the job.
    if (!vgUserAbort)
        dvui::DvPumpMessages();
    return !vgUserAbort;
}

VcPrintingDlg* VcPrintingDlg::Current() {
    return gCurrentStatus;
}

VcPrintingDlg::~VcPrintingDlg() {
    // Another dialog may have become the current one since, and its registration must survive this
    // one's end.
    if (gCurrentStatus == this)
        gCurrentStatus = nullptr;
}

bool VcPrintingDlg::OnInitDialog() {
    auto* w = qobject_cast<QDialog*>(dvui::DvFrameWidget(this));
    if (!w)
        return false;
    w->setWindowTitle(QStringLiteral("Dravelin"));
    auto* layout = new QVBoxLayout(w);
    // Each label carries its item id as object name, which is how SetItemText finds it again. The
    // texts come from texts_, so those set before the window existed are shown too.
    for (unsigned id = kDocument; id <= kPage; ++id) {
        auto* label = new QLabel(QString::fromStdString(texts_[id - kDocument]), w);
        label->setObjectName(QString::number(id));
        layout->addWidget(label);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, w);
    QObject::connect(buttons, &QDialogButtonBox::rejected, w, &QDialog::reject);
    layout->addWidget(buttons);
    // Centred over its parent.
    if (QWidget* parent = w->parentWidget())
        w->move(parent->geometry().center() - w->rect().center());
    gCurrentStatus = this;
    return true;
}

void VcPrintingDlg::OnCancel() {
    // Only the flag is raised; the job notices it through PrintAbortProc.
    vgUserAbort = true;
}

void VcPrintingDlg::SetItemText(unsigned item, const std::string& text) {
    if (item < kDocument || item > kPage)
        return;
    texts_[item - kDocument] = text;
    if (QWidget* w = dvui::DvFrameWidget(this))
        if (auto* label = w->findChild<QLabel*>(QString::number(item)))
            label->setText(QString::fromStdString(text));
}

std::string VcPrintingDlg::ItemText(unsigned item) const {
    return item >= kDocument && item <= kPage ? texts_[item - kDocument] : std::string();
}

// ---- the go-to-page dialog -------------------------------------------------------

VcPageRangeDlg::VcPageRangeDlg(dvui::DvWnd* parent) : parent_(parent) {}

void VcPageRangeDlg::SetPageRange(int current, int count) {
    current_ = current;
    count_ = count;
    text_ = std::to_string(current);
}

void VcPageRangeDlg::GetPageRange(int* current, int* count) const {
    if (current)
        *current = current_;
    if (count)
        *count = count_;
}

void VcPageRangeDlg::SetPageText(const std::string& text) {
    // The member is set here because textEdited fires for the user's typing and not for setText.
    text_ = text;
    if (QWidget* w = dvui::DvFrameWidget(this))
        if (auto* edit = w->findChild<QLineEdit*>(QString::number(kPageEdit)))
            edit->setText(QString::fromStdString(text));
}

bool VcPageRangeDlg::OnInitDialog() {
    auto* w = qobject_cast<QDialog*>(dvui::DvFrameWidget(this));
    if (!w)
        return false;
    VcString label;
    label.LoadStringA(62835);
    w->setWindowTitle(QString::fromUtf8(label.GetString()));
    auto* form = new QFormLayout(w);
    auto* edit = new QLineEdit(QString::fromStdString(text_), w);
    edit->setObjectName(QString::number(kPageEdit));
    edit->setMaxLength(63);
    QObject::connect(edit, &QLineEdit::textEdited,
                     [this](const QString& t) { text_ = t.toStdString(); });
    form->addRow(QString::fromUtf8(label.GetString()), edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, w);
    QObject::connect(buttons, &QDialogButtonBox::accepted, w, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, w, &QDialog::reject);
    form->addRow(buttons);
    return true;
}

void VcPageRangeDlg::OnOK() {
    // The field limits typing to 63 characters, but SetPageText can store more, so the same limit
    // is applied again.
    const std::string text = text_.substr(0, 63);
    // Text without a leading number reads as 0 and is refused, while "12abc" reads as 12. A
    // refused page brings the message and leaves the dialog open with the current page unchanged.
    const int page = std::atoi(text.c_str());
    if (page >= 1 && page <= count_) {
        current_ = page;
        EndDialog(dvp::IDOK);
        return;
    }
    VcString label;
    label.LoadStringA(62835);
    char message[256];
    std::snprintf(message, sizeof message, "%s : [1<= Page <=%d]", label.GetString(), count_);
    VgMessageBox(message);
}

bool VgPageIsLandscape(int widthTwips, int heightTwips) {
    const int w = static_cast<int>((widthTwips / 1440) * 25.4);
    const int h = static_cast<int>((heightTwips / 1440) * 25.4);
    // Strictly less, so a page with equal sides is not landscape.
    return h < w;
}
