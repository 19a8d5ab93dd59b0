#pragma once
// Printers on this system: every print job is a PDF file. A direct print
// writes the file the view's output path names, else the printer name when
// it names a file (VgPrinterNamesFile), else "<document name>.pdf" in the
// current folder (the default printer). The print dialog asks for the file
// instead. A file is written beside its place and put there once complete,
// so an existing file is replaced whole or not at all.
#include <string>

class VcView;

struct VgPrintJob {
    std::string path;
    double widthMM = 210.0; // the page, turned for landscape
    double heightMM = 297.0;
    int dpi = 300;
};

// The paper of a paper code (the DMPAPER_ numbers), in millimetres,
// portrait; A4 for 0 and for unknown codes.
void VgPaperSize(short code, double* widthMM, double* heightMM);

// Fills the job for the view's print settings; false when the user
// cancelled the print dialog (or nobody can answer it).
bool VgChoosePrintOutput(const VcView& view, bool direct, VgPrintJob* job);

// True when a printer name names a file instead: it ends in ".pdf" (any
// case) or holds a folder. There are no printers of such names.
bool VgPrinterNamesFile(const std::string& name);
// "<document name>.pdf" of the view's first document ("dravelin.pdf"
// without one), in `folder`.
std::string VgDefaultPrintFile(const VcView& view, const std::string& folder);

// A file written under a temporary name beside its target and renamed
// over it once complete. The target is the file a symbolic link points at;
// an existing target keeps its permissions, and one that may not be
// written is refused. Dropped before Commit, the temporary file goes.
class VgReplacement {
public:
    VgReplacement() = default;
    ~VgReplacement();
    VgReplacement(const VgReplacement&) = delete;
    VgReplacement& operator=(const VgReplacement&) = delete;

    // False, with the reason, when the target cannot be written.
    bool Begin(const std::string& target, std::string* why);
    const std::string& TemporaryPath() const { return temp_; }
    // False, with the reason, when the file could not take its place.
    bool Commit(std::string* why);

private:
    std::string target_;
    std::string temp_;
};
