#pragma once
// Printers for the 2D drawing layer: a printer of the system (reached
// through CUPS) or the PDF printer, which writes every job to a file, with
// the settings of a job (paper, orientation, resolution, copies). A printer
// DC (DvDC::CreatePrinterDC) draws the job on it page by page.
//
// The settings play the part of a device mode: they belong to the printer
// object, a printer DC reads them when its job starts (and when ResetDC is
// called), and a copy of the object carries them over.
#include <memory>
#include <string>
#include <vector>

#include "dvpaint/dvpaint_export.h"

namespace dvp {

class DVPAINT_EXPORT DvPrinter {
public:
    // The system's default printer; the PDF printer when the system has
    // none (or no printer can be asked for: no GUI application).
    DvPrinter();
    ~DvPrinter();
    DvPrinter(const DvPrinter& other);
    DvPrinter& operator=(const DvPrinter& other);

    // The system's printers by name, in its order; none where no print
    // system answers.
    static std::vector<std::string> SystemPrinters();
    // The system's default printer, empty when it has none.
    static std::string SystemDefaultPrinter();

    // A printer of the system by its name (exactly as listed); false, with
    // nothing changed, when the system has no printer of that name. The
    // printer's own paper, orientation and resolution become the settings.
    bool SelectPrinter(const std::string& name);
    // The PDF printer; its jobs need an output file.
    void SelectPdf();
    bool IsPdf() const;
    // The printer's name; empty for the PDF printer.
    std::string PrinterName() const;
    // The file a job goes to as PDF, whatever the printer; empty: the
    // printer itself.
    void SetOutputFile(const std::string& path);
    std::string OutputFile() const;

    // The paper, portrait sides in millimetres.
    void SetPaper(double widthMM, double heightMM);
    void GetPaper(double* widthMM, double* heightMM) const;
    void SetLandscape(bool landscape);
    bool IsLandscape() const;
    // Dots per inch of the job's device units.
    void SetResolution(int dpi);
    int Resolution() const;
    void SetCopies(int copies);
    int Copies() const;
    // The job's name for the print system.
    void SetDocName(const std::string& name);

    // True while the printer stands for a print preview: its pages are
    // shown, never printed.
    bool IsPreview() const;

    struct Impl;
    Impl& impl() const { return *impl_; }

    // A printer object over a Qt printer that stays its owner's (a
    // preview's); see DvPaintQt.h.
    explicit DvPrinter(std::unique_ptr<Impl> impl);

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace dvp
