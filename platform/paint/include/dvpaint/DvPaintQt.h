#pragma once
// For the program's windows only: the Qt image behind a bitmap of the 2D
// drawing layer, so a widget can show a finished picture, and the Qt
// printer behind a printer, for the print dialogs. Keeps Qt out of
// DvPaint.h and DvPrinter.h.
#include <QtGui/QImage>

#include <memory>

#include "dvpaint/DvPaint.h"
#include "dvpaint/DvPrinter.h"

class QPrinter;

namespace dvp {

// The image itself, not a copy; valid while the bitmap lives.
DVPAINT_EXPORT QImage& DvQImage(DvImage& image);

// The printer's Qt printer, which a dialog may change; null where no
// printer could be made (no GUI application).
DVPAINT_EXPORT QPrinter* DvQPrinter(DvPrinter& printer);
// Takes over what a dialog chose on the Qt printer: the printer, or the
// PDF printer with its file.
DVPAINT_EXPORT void DvPrinterChanged(DvPrinter& printer);
// A printer over the Qt printer of a print preview (which stays the
// preview's): its DCs draw the preview's pages.
DVPAINT_EXPORT std::unique_ptr<DvPrinter> DvPreviewPrinter(QPrinter& preview);

} // namespace dvp
