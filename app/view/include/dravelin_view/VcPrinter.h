#pragma once
// The printers of a job and what surrounds the print loop: choosing the
// printer of a direct print (one the view's settings name, else the
// system's default), the paper codes of the settings, the printing status
// dialog with its Cancel button and the abort procedure, and the go-to-page
// dialog.
//
// The printers are the system's (CUPS) and the PDF printer, which writes its
// jobs to a file: where the system has no printer the PDF printer is the
// default, writing "<document name>.pdf" in the current folder unless the
// job names a file. A printer name that names a file (VgPrinterNamesFile)
// prints to that file.
#include <memory>
#include <string>

#include "dvui/DvDialog.h"
#include "dravelin_view/VcPrintInfo.h"

class VcView;

// The paper of a paper code (the DMPAPER_ numbers) in millimetres, as it
// stands in portrait; false (and A4) for 0 and for unknown codes.
bool VgPaperSize(short code, double* widthMM, double* heightMM);
// Puts the view's paper code and orientation setting (1 portrait, any
// other non-zero value landscape) into the printer; 0 leaves each as it is.
void VgApplyPaperSettings(dvp::DvPrinter& printer, short paper, short orientation);

// True when a printer name names a file instead: it ends in ".pdf" (any
// case) or holds a folder. There are no printers of such names.
bool VgPrinterNamesFile(const std::string& name);
// "<document name>.pdf" of the view's first document ("dravelin.pdf"
// without one), in `folder`.
std::string VgDefaultPrintFile(const VcView& view, const std::string& folder);
// The file a print that names none writes, so that it never replaces one:
// VgDefaultPrintFile when nothing of that name is there, else the first
// "<name>-2.pdf", "<name>-3.pdf", ... that is free. `taken` gets the default
// name when it was in use, else it is cleared. Empty when no name is free.
std::string VgFreePrintFile(const VcView& view, const std::string& folder, std::string* taken);

// The system's printer whose name equals `name` without regard to case (or
// the PDF printer writing the file a file name names); none when there is
// no such printer.
VcPrinterDC OpenNamedPrinterDC(const char* name);
// The system's default printer, else the PDF printer (without a file).
VcPrinterDC OpenDefaultPrinterDC();

// The user-abort flag of the print loop: set by the status dialog's
// Cancel, cleared when a job's status dialog is made.
extern bool vgUserAbort;
// Lets the user interface answer while pages are printed (the status
// dialog's Cancel among it); false once the user cancelled.
bool PrintAbortProc(dvp::DvDC* dc, int code);

// The modeless printing status dialog: the document, the printer, its port
// and the page being printed, and Cancel.
class VcPrintingDlg : public dvui::DvDialog {
public:
    static constexpr unsigned kDocument = 201;
    static constexpr unsigned kPrinter = 202;
    static constexpr unsigned kPort = 203;
    static constexpr unsigned kPage = 204;

    void SetItemText(unsigned item, const std::string& text);
    std::string ItemText(unsigned item) const;
    // The open status dialog of the job that runs, else null.
    static VcPrintingDlg* Current();
    ~VcPrintingDlg() override;

protected:
    bool OnInitDialog() override;
    // Sets the user-abort flag; the dialog stays until the job ends.
    void OnCancel() override;

private:
    std::string texts_[4];
};

// The go-to-page dialog: the current page (initially 1) of the page count.
class VcPageRangeDlg : public dvui::DvDialog {
public:
    static constexpr unsigned kPageEdit = 1101;

    explicit VcPageRangeDlg(dvui::DvWnd* parent);
    void SetPageRange(int current, int count);
    void GetPageRange(int* current, int* count) const;
    int DoModal() { return DvDialog::DoModal(parent_); }
    // The text of the page box, as the user typed it.
    void SetPageText(const std::string& text);

protected:
    bool OnInitDialog() override;
    // Takes a page between 1 and the count; otherwise says so and stays.
    void OnOK() override;

private:
    dvui::DvWnd* parent_;
    int current_ = 1;
    int count_ = 1;
    std::string text_;
};

// The orientation of a document page of that size (twips) for its print:
// landscape when, counted in whole millimetres, it is wider than high.
bool VgPageIsLandscape(int widthTwips, int heightTwips);
