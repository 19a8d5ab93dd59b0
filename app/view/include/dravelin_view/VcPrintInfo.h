#pragma once
// The record of one print job, as the print loop hands it to the view's
// printing overrides page by page: the print dialog's record (flags,
// pages, copies, the printer and its DC), whether the job is a preview or
// a direct print, the page being printed and its drawing rectangle.
#include <cstdint>
#include <memory>
#include <string>

#include "corvane/VcPoint3D.h"

#include "dvpaint/DvPaint.h"
#include "dvpaint/DvPrinter.h"

#include "dvui/DvPrint.h"
#include "dvui/DvWnd.h"

// A printer with a DC on it; the DC goes first.
struct VcPrinterDC {
    std::unique_ptr<dvp::DvPrinter> printer;
    std::unique_ptr<dvp::DvDC> dc;

    explicit operator bool() const { return dc != nullptr; }
    // A DC on a copy of the printer's settings.
    static VcPrinterDC On(const dvp::DvPrinter& printer);
};

// The print dialog's record and what it chose.
struct VcPrintDialog {
    dvui::DvPrintDlgData data;
    VcPrinterDC device;
};

class VcPrintInfo {
public:
    VcPrintInfo();

    unsigned GetMinPage() const { return unsigned(dialog.data.minPage); }
    unsigned GetMaxPage() const { return unsigned(dialog.data.maxPage); }
    void SetMinPage(unsigned page) { dialog.data.minPage = int(page); }
    void SetMaxPage(unsigned page) { dialog.data.maxPage = int(page); }
    unsigned GetFromPage() const { return unsigned(dialog.data.fromPage); }
    unsigned GetToPage() const { return unsigned(dialog.data.toPage); }
    dvp::DvDC* DC() const { return dialog.device.dc.get(); }
    dvp::DvPrinter* Printer() const { return dialog.device.printer.get(); }

    VcPrintDialog dialog;
    bool preview = false;
    bool direct = false;
    bool docObject = false; // always false: the view has no document object
    bool continuePrinting = true;
    unsigned curPage = 1;
    unsigned numPreviewPages = 0;
    dvui::DvRect rectDraw;
    std::string pageDesc;
    // Why the page could not be drawn; the job stops there.
    std::string problem;
};

// What the view's print set-up window offers the print routine: the area
// to print and the scale.
class VcPrintArea {
public:
    virtual ~VcPrintArea() = default;
    // True while its window exists.
    virtual bool IsWindow() const = 0;
    // Takes the application's print settings (mode 0); shows the window.
    virtual void LoadSettings(short /*mode*/) {}
    virtual void Show() {}

    int32_t areaMode = 0; // 1: the two corners; 2: the picture the view shows
    VcPoint3D corner1;
    VcPoint3D corner2;
    int32_t scaleFlag = 0; // 1: print at `scale`
    double scale = 1.0;
};
