#pragma once
// The print dialogs of the program: the print dialog (printer, pages,
// copies), the print set-up dialog (printer, paper and orientation) and the
// print preview, each over a printer of the 2D drawing layer.
//
// Where nobody can answer (a headless run) the dialogs answer IDCANCEL and
// the preview does not open; tests see them through the hooks instead of
// the user.
#include <functional>
#include <memory>

#include "dvpaint/DvPrinter.h"

#include "dvui/DvWnd.h"
#include "dvui/dvui_export.h"

namespace dvp {
class DvImage;
}

namespace dvui {

// Flags of the print dialog's record (the PD_ numbers).
inline constexpr unsigned PD_ALLPAGES = 0x0;
inline constexpr unsigned PD_SELECTION = 0x1;
inline constexpr unsigned PD_PAGENUMS = 0x2;
inline constexpr unsigned PD_NOSELECTION = 0x4;
inline constexpr unsigned PD_NOPAGENUMS = 0x8;
inline constexpr unsigned PD_PRINTTOFILE = 0x20;
inline constexpr unsigned PD_USEDEVMODECOPIES = 0x40000;
inline constexpr unsigned PD_HIDEPRINTTOFILE = 0x100000;

// What the print dialog offers and gives back: the flags (the range the
// user chose: PD_SELECTION, PD_PAGENUMS or neither for all pages), the
// pages and the copies.
struct DvPrintDlgData {
    unsigned flags = PD_ALLPAGES;
    int fromPage = 1;
    int toPage = 1;
    int minPage = 1;
    int maxPage = 1;
    int copies = 1;
};

// The print dialog: the printer (a system printer, or the PDF printer with
// the file to write, `suggestedFile` at first), the pages within the
// record's minimum and maximum (unless PD_NOPAGENUMS), the selection
// (unless PD_NOSELECTION) and the copies. IDOK with the printer and the
// record changed, else IDCANCEL.
DVUI_EXPORT int DvPrintDialog(DvWnd* parent, dvp::DvPrinter& printer, DvPrintDlgData& data,
                              const char* suggestedFile);
using DvPrintDialogHook = std::function<int(dvp::DvPrinter& printer, DvPrintDlgData& data)>;
DVUI_EXPORT void DvSetPrintDialogHook(DvPrintDialogHook hook);

// The print set-up dialog of the printer: the printer (a system printer or
// the PDF printer), its paper and the orientation. IDOK or IDCANCEL.
DVUI_EXPORT int DvPageSetupDialog(DvWnd* parent, dvp::DvPrinter& printer);
using DvPageSetupHook = std::function<int(dvp::DvPrinter& printer)>;
DVUI_EXPORT void DvSetPageSetupHook(DvPageSetupHook hook);

// The pages an open print preview shows, for tests.
class DVUI_EXPORT DvPreviewPages {
public:
    virtual ~DvPreviewPages() = default;
    virtual int PageCount() const = 0;
    // The page (0-based) as shown, its paper only, `width` pixels wide; null
    // for a page it does not have.
    virtual std::unique_ptr<dvp::DvImage> RenderPage(int index, int width) const = 0;
    // The preview's paper as the user set it there.
    virtual bool Landscape() const = 0;
    // Turns the paper, as the preview's orientation buttons do: the pages
    // are drawn again.
    virtual void SetLandscape(bool landscape) = 0;
    // The user closes the preview.
    virtual void Close() = 0;
};

// The print preview of the printer's paper until the user closes it:
// `paint` draws the pages on the preview's printer, and again whenever the
// preview needs them anew (the paper turned).
DVUI_EXPORT void DvPrintPreview(DvWnd* parent, dvp::DvPrinter& printer,
                                const std::function<void(dvp::DvPrinter& preview)>& paint);
// The hook sees the preview once it shows (and its pages are drawn); the
// preview closes when the hook returns.
using DvPrintPreviewHook = std::function<void(DvPreviewPages& pages)>;
DVUI_EXPORT void DvSetPrintPreviewHook(DvPrintPreviewHook hook);

} // namespace dvui
