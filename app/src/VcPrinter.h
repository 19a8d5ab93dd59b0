#pragma once
// Printers on this system: every print job is a PDF file. A direct print
// writes the file the view's output path names, else the printer name when
// it names a ".pdf" file, else "<document name>.pdf" in the current folder
// (the default printer). The print dialog asks for the file instead.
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
