#pragma once
// The Qt objects behind the layer's objects, device contexts and printers,
// and what the layer's files (objects, drawing, text, print jobs) share.
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtGui/QPageLayout>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPdfWriter>

#include <memory>
#include <string>
#include <vector>

#include "dvpaint/DvPaint.h"
#include "dvpaint/DvPrinter.h"

class QPrinter;

namespace dvp {

struct DvImage::Impl {
    QImage image;
};

struct DvFont::Impl {
    QFont font;
};

// The DCs an object is selected into, which DvDeleteObject returns to their
// defaults first.
struct DvGdiObject::Holders {
    std::vector<DvDC*> dcs;
};

struct DvPrinter::Impl {
    Impl();
    ~Impl();
    std::unique_ptr<QPrinter> owned;
    QPrinter* printer = nullptr; // owned's, or a preview's
    bool preview = false;
    std::string outputFile;

    // The page layout and resolution a job of the printer draws with.
    QPageLayout Layout() const;
    int Dpi() const;
    // The paper size's name for the print system ("A4", "Custom.WxHmm").
    std::string MediaName() const;
};

// Inside the layer only, though its class is exported.
struct DVPAINT_NO_EXPORT DvDC::Impl {
    Kind kind = Kind::Memory;
    DvImage* bitmap = nullptr;
    std::unique_ptr<QPdfWriter> pdf;
    bool pageOpen = false;
    bool docFailed = false;
    // Pages, files and sizes of PDF and printer DCs.
    DvPrinter* printer = nullptr;
    QPageLayout layout;
    int dpi = 96;
    bool inDoc = false;
    int pagesStarted = 0;
    std::string jobFile;  // the file the job writes
    std::string submitTo; // the system printer it goes to once written
    std::string jobTitle;
    std::string jobError;
    bool hasClip = false;
    QRect clip;
    bool layoutChanged = false; // ResetDC between pages: the next one is so
    QPainter painter;
    DvPen* pen = nullptr;
    DvBrush* brush = nullptr;
    DvFont* font = nullptr;
    DvColorRef textColor = 0;
    DvColorRef bkColor = 0xFFFFFF;
    int bkMode = DV_OPAQUE;
    int rop = DV_R2_COPYPEN;
    int stretchMode = DV_BLACKONWHITE;
    QPoint pos;
    QPoint org;         // the viewport origin
    bool erase = false; // drawing clears a transparent bitmap
    bool inPath = false;
    QPainterPath path;
    void (*hook)(void*) = nullptr;
    void* hookUser = nullptr;

    bool Active() const { return painter.isActive(); }

    // The selected pen, brush, background and raster operation on the
    // painter.
    void ApplyState();

    // The selected font, or the system font without one.
    QFont CurrentFont() const;

    int CharSet() const { return font ? font->log.lfCharSet : 0; }

    // Draws the path's outline or fill with the brush only.
    // Pictures on bitmaps are filled row by row (DvScanFill.cpp); pages
    // keep the path.
    void FillOnly(const QPainterPath& p);
    void FillPolygons(const std::vector<QPolygonF>& polygons);
    // One ring that every row crosses at most twice (its y goes up once and
    // down once round it, as a convex ring's does), written straight into
    // the bitmap, pixel for pixel as FillPolygons fills it; false, with
    // nothing drawn, where that does not hold.
    bool FillMonotone(const DvPointF* points, int count);

    bool Paged() const { return kind == Kind::Pdf || kind == Kind::Printer; }
    QRect PaintRect() const { return layout.paintRectPixels(dpi); }
    QRect FullRect() const { return layout.fullRectPixels(dpi); }

    void TakePrinterSettings() {
        layout = printer->impl().Layout();
        dpi = printer->impl().Dpi();
    }

    // A written PDF ends with its end-of-file marker; a file cut short by
    // a full disk or a size limit does not.
    static bool PdfComplete(const std::string& path);

    // Ends the painter of a job and forgets the job's files; `keep` leaves
    // the written file in place.
    void CloseJob(bool keep);
};

namespace detail {

inline QColor ToQColor(DvColorRef c) {
    return QColor(int(DvRed(c)), int(DvGreen(c)), int(DvBlue(c)));
}

inline DvColorRef FromQRgb(QRgb p) {
    return DvRGB(unsigned(qRed(p)), unsigned(qGreen(p)), unsigned(qBlue(p)));
}

inline QRgb ToQRgb(DvColorRef c) {
    return qRgb(int(DvRed(c)), int(DvGreen(c)), int(DvBlue(c)));
}

// Text of the viewer's code pages as Qt text.
QString Decode(const char* text, int length, int charSet);
// The Qt font of a logical font, and the font of a DC without one.
QFont MakeFont(const DvLogFont& lf);
QFont SystemFont();

// An object's record of the DCs it is selected into.
void Hold(std::vector<DvDC*>& dcs, DvDC* dc);
void Unhold(std::vector<DvDC*>& dcs, DvDC* dc);

// Hands a finished PDF file to the system printer; false with the print
// system's reason when it refused the job.
bool SubmitToPrintSystem(const std::string& printer, const std::string& file,
                         const std::string& title, int copies, const std::string& media,
                         std::string* why);

} // namespace detail

} // namespace dvp
