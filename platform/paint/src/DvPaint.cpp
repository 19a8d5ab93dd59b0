#include "dvpaint/DvPaint.h"

#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QImageReader>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPdfWriter>
#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QStringDecoder>
#include <QtPrintSupport/QPrinter>

#include <iconv.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "DvPaintPrivate.h"
#include "dvplatform/DvPaths.h"
#include "dvpaint/DvPaintQt.h"

namespace dvp {

namespace {

std::atomic<std::int64_t> gCreated{0};

QColor ToQColor(DvColorRef c) {
    return QColor(int(DvRed(c)), int(DvGreen(c)), int(DvBlue(c)));
}

DvColorRef FromQRgb(QRgb p) {
    return DvRGB(unsigned(qRed(p)), unsigned(qGreen(p)), unsigned(qBlue(p)));
}

QRgb ToQRgb(DvColorRef c) {
    return qRgb(int(DvRed(c)), int(DvGreen(c)), int(DvBlue(c)));
}

// Text of the viewer's code pages as Qt text.
QString Decode(const char* text, int length, int charSet) {
    if (!text || length <= 0)
        return QString();
    if (charSet == 129 || charSet == 130) {
        iconv_t cd = iconv_open("UTF-8", charSet == 129 ? "CP949" : "JOHAB");
        if (cd != reinterpret_cast<iconv_t>(-1)) {
            std::string out(std::size_t(length) * 4 + 4, '\0');
            char* in = const_cast<char*>(text);
            std::size_t inLeft = std::size_t(length);
            char* o = out.data();
            std::size_t outLeft = out.size();
            while (inLeft > 0) {
                if (iconv(cd, &in, &inLeft, &o, &outLeft) != std::size_t(-1))
                    break;
                if (errno != EILSEQ && errno != EINVAL)
                    break;
                // An undecodable byte shows as itself rather than ending the text.
                ++in;
                --inLeft;
                if (outLeft > 0) {
                    *o++ = '?';
                    --outLeft;
                }
            }
            iconv_close(cd);
            return QString::fromUtf8(out.data(), o - out.data());
        }
    }
    QByteArray bytes(text, length);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString s = utf8(bytes);
    if (!utf8.hasError())
        return s;
    return QString::fromLatin1(bytes);
}

const char* kDefaultFace = "DejaVu Sans";

QFont MakeFont(const DvLogFont& lf) {
    QFont f(lf.lfFaceName[0] ? QString::fromLatin1(lf.lfFaceName) : QString(kDefaultFace));
    f.setStyleStrategy(QFont::NoAntialias);
    int height = lf.lfHeight;
    if (height == 0)
        height = -13;
    if (height < 0) {
        f.setPixelSize(std::max(1, -height));
    } else {
        // A cell height: scale the em so that ascent plus descent matches it.
        f.setPixelSize(std::max(1, height));
        QFontMetricsF m(f);
        double cell = m.ascent() + m.descent();
        if (cell > 0)
            f.setPixelSize(std::max(1, int(std::lround(height * height / cell))));
    }
    if (lf.lfWeight > 0)
        f.setWeight(QFont::Weight(std::clamp(int(lf.lfWeight), 100, 900)));
    f.setItalic(lf.lfItalic != 0);
    f.setUnderline(lf.lfUnderline != 0);
    f.setStrikeOut(lf.lfStrikeOut != 0);
    if (lf.lfWidth > 0) {
        QFontMetricsF m(f);
        double natural = m.averageCharWidth();
        if (natural > 0)
            f.setStretch(std::clamp(int(std::lround(100.0 * lf.lfWidth / natural)), 1, 4000));
    }
    return f;
}

QFont SystemFont() {
    QFont f(kDefaultFace);
    f.setPixelSize(13);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

bool gTextUsable = false;

} // namespace

bool DvPaintInit() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (!QCoreApplication::instance()) {
            // Headless: the offscreen platform needs no display and still
            // lays out text.
            static int argc = 3;
            static char arg0[] = "dvpaint";
            static char arg1[] = "-platform";
            static char arg2[] = "offscreen";
            static char* argv[] = {arg0, arg1, arg2, nullptr};
            static QGuiApplication* app = new QGuiApplication(argc, argv);
            (void)app;
        }
        gTextUsable = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    });
    return gTextUsable;
}

// ---- objects ----------------------------------------------------------------

struct DvGdiObject::Holders {
    std::vector<DvDC*> dcs;
};

DvGdiObject::DvGdiObject() : holders_(std::make_unique<Holders>()) {
    ++gCreated;
}

DvGdiObject::~DvGdiObject() = default;

std::int64_t DvGdiObject::CreatedCount() {
    return gCreated.load();
}

struct DvFont::Impl {
    QFont font;
};

DvFont::DvFont(const DvLogFont& l) : log(l) {}

DvFont::~DvFont() = default;

DvImage::DvImage(int width, int height) : impl(std::make_unique<Impl>()) {
    impl->image = QImage(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    impl->image.fill(Qt::black);
}

DvImage::~DvImage() = default;

int DvImage::Width() const {
    return impl->image.width();
}

int DvImage::Height() const {
    return impl->image.height();
}

DvColorRef DvImage::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= Width() || y >= Height())
        return 0;
    const QImage& img = impl->image;
    return FromQRgb(reinterpret_cast<const QRgb*>(img.constScanLine(y))[x]);
}

void DvImage::SetPixel(int x, int y, DvColorRef color) {
    if (x < 0 || y < 0 || x >= Width() || y >= Height())
        return;
    reinterpret_cast<QRgb*>(impl->image.scanLine(y))[x] = ToQRgb(color);
}

void DvImage::Fill(DvColorRef color) {
    impl->image.fill(ToQColor(color));
}

std::uint32_t* DvImage::Bits() {
    return reinterpret_cast<std::uint32_t*>(impl->image.bits());
}

const std::uint32_t* DvImage::Bits() const {
    return reinterpret_cast<const std::uint32_t*>(impl->image.constBits());
}

int DvImage::BytesPerLine() const {
    return int(impl->image.bytesPerLine());
}

bool DvImage::SetFromRgba(const std::uint8_t* rgba, int width, int height, bool bottomUp) {
    if (!rgba || width != Width() || height != Height())
        return false;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* src = rgba + std::size_t(bottomUp ? height - 1 - y : y) * width * 4;
        auto* dst = reinterpret_cast<QRgb*>(impl->image.scanLine(y));
        for (int x = 0; x < width; ++x, src += 4)
            dst[x] = qRgb(src[0], src[1], src[2]);
    }
    return true;
}

bool DvImage::SavePng(const char* path) const {
    return path && impl->image.save(QString::fromLocal8Bit(path), "PNG");
}

DvImage* DvImage::LoadPng(const char* path) {
    if (!path)
        return nullptr;
    QImage img;
    if (!img.load(QString::fromLocal8Bit(path), "PNG"))
        return nullptr;
    auto* out = new DvImage(img.width(), img.height());
    out->impl->image = img.convertToFormat(QImage::Format_RGB32);
    return out;
}

DvImage* DvImage::LoadMemory(const std::uint8_t* data, std::size_t size, int maxSide) {
    if (!data || size == 0 || size > static_cast<std::size_t>(INT32_MAX))
        return nullptr;
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize side = reader.size();
    if (side.isValid() && (side.width() > maxSide || side.height() > maxSide))
        return nullptr;
    QImage img;
    if (!reader.read(&img) || img.isNull() || img.width() > maxSide || img.height() > maxSide)
        return nullptr;
    auto* out = new DvImage(img.width(), img.height());
    out->impl->image = img.convertToFormat(QImage::Format_RGB32);
    return out;
}

DvPen* DvCreatePen(int style, int width, DvColorRef color) {
    auto* p = new DvPen;
    p->style = (style >= DV_PS_SOLID && style <= DV_PS_NULL) ? style : DV_PS_SOLID;
    p->width = std::max(0, width);
    p->color = color;
    return p;
}

DvPen* DvExtCreatePen(DvEndCap cap, int width, DvColorRef color) {
    DvPen* p = DvCreatePen(DV_PS_SOLID, width, color);
    p->geometric = true;
    p->cap = cap;
    return p;
}

DvBrush* DvCreateSolidBrush(DvColorRef color) {
    auto* b = new DvBrush;
    b->color = color;
    return b;
}

DvBrush* DvCreateHollowBrush() {
    auto* b = new DvBrush;
    b->hollow = true;
    return b;
}

DvFont* DvCreateFontIndirect(const DvLogFont* log) {
    return log ? new DvFont(*log) : nullptr;
}

// ---- device contexts --------------------------------------------------------

namespace {

QPen MakePen(const DvPen* p) {
    if (!p)
        return QPen(QBrush(Qt::black), 0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    if (p->style == DV_PS_NULL)
        return QPen(Qt::NoPen);
    QColor c = ToQColor(p->color);
    if (p->geometric) {
        Qt::PenCapStyle cap = p->cap == DvEndCap::Round    ? Qt::RoundCap
                              : p->cap == DvEndCap::Square ? Qt::SquareCap
                                                           : Qt::FlatCap;
        return QPen(QBrush(c), std::max(1, p->width), Qt::SolidLine, cap, Qt::RoundJoin);
    }
    if (p->width > 1)
        return QPen(QBrush(c), p->width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    QPen pen(QBrush(c), 0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    // The cosmetic dash patterns of GDI, in pixels.
    switch (p->style) {
    case DV_PS_DASH:
        pen.setDashPattern({18, 6});
        break;
    case DV_PS_DOT:
        pen.setDashPattern({3, 3});
        break;
    case DV_PS_DASHDOT:
        pen.setDashPattern({9, 6, 3, 6});
        break;
    case DV_PS_DASHDOTDOT:
        pen.setDashPattern({9, 3, 3, 3, 3, 3});
        break;
    default:
        break;
    }
    return pen;
}

QPainter::CompositionMode RopMode(int rop) {
    switch (rop) {
    case DV_R2_XORPEN:
        return QPainter::RasterOp_SourceXorDestination;
    case DV_R2_NOT:
        return QPainter::RasterOp_NotDestination;
    case DV_R2_NOTXORPEN:
        return QPainter::RasterOp_NotSourceXorDestination;
    default:
        return QPainter::CompositionMode_SourceOver;
    }
}

// The parametric angle (degrees, counter-clockwise on the screen) of a point
// seen from the centre of an ellipse.
double RayAngle(double cx, double cy, double rx, double ry, int x, int y) {
    return std::atan2(-(y - cy) / ry, (x - cx) / rx) * 180.0 / M_PI;
}

} // namespace

struct DvDC::Impl {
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
    bool inPath = false;
    QPainterPath path;
    void (*hook)(void*) = nullptr;
    void* hookUser = nullptr;

    bool Active() const { return painter.isActive(); }

    void ApplyState() {
        if (!Active())
            return;
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setPen(MakePen(pen));
        if (!brush)
            painter.setBrush(QBrush(Qt::white));
        else if (brush->hollow)
            painter.setBrush(Qt::NoBrush);
        else
            painter.setBrush(QBrush(ToQColor(brush->color)));
        painter.setBackground(QBrush(ToQColor(bkColor)));
        painter.setBackgroundMode(bkMode == DV_TRANSPARENT ? Qt::TransparentMode : Qt::OpaqueMode);
        if (kind == Kind::Memory)
            painter.setCompositionMode(RopMode(rop));
    }

    QFont CurrentFont() const {
        if (!font)
            return SystemFont();
        if (!font->impl) {
            font->impl = std::make_unique<DvFont::Impl>();
            font->impl->font = MakeFont(font->log);
        }
        return font->impl->font;
    }

    int CharSet() const { return font ? font->log.lfCharSet : 0; }

    // Draws the path's outline or fill with the brush only.
    void FillOnly(const QPainterPath& p) {
        painter.save();
        painter.setPen(Qt::NoPen);
        painter.drawPath(p);
        painter.restore();
    }

    bool Paged() const { return kind == Kind::Pdf || kind == Kind::Printer; }
    QRect PaintRect() const { return layout.paintRectPixels(dpi); }
    QRect FullRect() const { return layout.fullRectPixels(dpi); }

    void TakePrinterSettings() {
        layout = printer->impl().Layout();
        dpi = printer->impl().Dpi();
    }

    // A written PDF ends with its end-of-file marker; a file cut short by
    // a full disk or a size limit does not.
    static bool PdfComplete(const std::string& path) {
        QFile f(QString::fromLocal8Bit(path.c_str()));
        if (!f.open(QIODevice::ReadOnly) || f.size() < 16)
            return false;
        f.seek(std::max<qint64>(0, f.size() - 32));
        return f.readAll().contains("%%EOF");
    }

    // Ends the painter of a job and forgets the job's files; `keep` leaves
    // the written file in place.
    void CloseJob(bool keep) {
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
};

DvDC::DvDC() : impl_(std::make_unique<Impl>()) {}

DvDC* DvDC::CreateMemoryDC() {
    DvPaintInit();
    return new DvDC;
}

DvDC* DvDC::CreateForImage(DvImage* image) {
    DvDC* dc = CreateMemoryDC();
    dc->SelectBitmap(image);
    return dc;
}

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

DvDC::~DvDC() {
    if (impl_->kind == Kind::Pdf)
        EndDoc();
    else if (impl_->kind == Kind::Printer && impl_->inDoc)
        AbortDoc();
    SelectPen(nullptr);
    SelectBrush(nullptr);
    SelectFont(nullptr);
    SelectBitmap(nullptr);
}

DvDC::Kind DvDC::GetKind() const {
    return impl_->kind;
}

int DvDC::Width() const {
    if (impl_->Paged())
        return impl_->PaintRect().width();
    return impl_->bitmap ? impl_->bitmap->Width() : 1;
}

int DvDC::Height() const {
    if (impl_->Paged())
        return impl_->PaintRect().height();
    return impl_->bitmap ? impl_->bitmap->Height() : 1;
}

int DvDC::DpiX() const {
    return impl_->Paged() ? impl_->dpi : 96;
}

int DvDC::DpiY() const {
    return DpiX();
}

int DvDC::GetDeviceCaps(int index) const {
    const Impl& d = *impl_;
    const int w = Width(), h = Height(), dpi = DpiX();
    const QRect paint = d.Paged() ? d.PaintRect() : QRect(0, 0, w, h);
    const QRect full = d.Paged() ? d.FullRect() : paint;
    auto mm = [dpi](int units) { return int(std::lround(units * 25.4 / dpi)); };
    switch (index) {
    case DV_HORZSIZE:
        return mm(w);
    case DV_VERTSIZE:
        return mm(h);
    case DV_HORZRES:
        return w;
    case DV_VERTRES:
        return h;
    case DV_LOGPIXELSX:
    case DV_LOGPIXELSY:
        return dpi;
    case DV_PHYSICALWIDTH:
        return full.width();
    case DV_PHYSICALHEIGHT:
        return full.height();
    case DV_PHYSICALOFFSETX:
        return paint.left() - full.left();
    case DV_PHYSICALOFFSETY:
        return paint.top() - full.top();
    default:
        return 0;
    }
}

bool DvDC::IsPrinting() const {
    return impl_->Paged();
}

DvPrinter* DvDC::GetPrinter() const {
    return impl_->printer;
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

namespace detail {

void Hold(std::vector<DvDC*>& dcs, DvDC* dc) {
    dcs.push_back(dc);
}

void Unhold(std::vector<DvDC*>& dcs, DvDC* dc) {
    auto it = std::find(dcs.begin(), dcs.end(), dc);
    if (it != dcs.end())
        dcs.erase(it);
}

} // namespace detail

DvImage* DvDC::SelectBitmap(DvImage* image) {
    Impl& d = *impl_;
    if (d.kind != Kind::Memory)
        return nullptr;
    DvImage* old = d.bitmap;
    if (old == image)
        return old;
    if (d.Active())
        d.painter.end();
    if (old)
        detail::Unhold(old->holders_->dcs, this);
    d.bitmap = image;
    if (image) {
        detail::Hold(image->holders_->dcs, this);
        d.painter.begin(&image->impl->image);
        d.ApplyState();
    }
    return old;
}

DvPen* DvDC::SelectPen(DvPen* pen) {
    Impl& d = *impl_;
    DvPen* old = d.pen;
    if (old == pen)
        return old;
    if (old)
        detail::Unhold(old->holders_->dcs, this);
    d.pen = pen;
    if (pen)
        detail::Hold(pen->holders_->dcs, this);
    if (d.Active())
        d.painter.setPen(MakePen(pen));
    return old;
}

DvBrush* DvDC::SelectBrush(DvBrush* brush) {
    Impl& d = *impl_;
    DvBrush* old = d.brush;
    if (old == brush)
        return old;
    if (old)
        detail::Unhold(old->holders_->dcs, this);
    d.brush = brush;
    if (brush)
        detail::Hold(brush->holders_->dcs, this);
    d.ApplyState();
    return old;
}

DvFont* DvDC::SelectFont(DvFont* font) {
    Impl& d = *impl_;
    DvFont* old = d.font;
    if (old == font)
        return old;
    if (old)
        detail::Unhold(old->holders_->dcs, this);
    d.font = font;
    if (font)
        detail::Hold(font->holders_->dcs, this);
    return old;
}

DvImage* DvDC::GetBitmap() const {
    return impl_->bitmap;
}

DvPen* DvDC::GetPen() const {
    return impl_->pen;
}

DvBrush* DvDC::GetBrush() const {
    return impl_->brush;
}

bool DvDeleteObject(DvGdiObject* object) {
    if (!object)
        return false;
    // Every DC still holding the object returns to its default first.
    std::vector<DvDC*> dcs = object->holders_->dcs;
    for (DvDC* dc : dcs) {
        if (dc->impl_->pen == object)
            dc->SelectPen(nullptr);
        if (dc->impl_->brush == object)
            dc->SelectBrush(nullptr);
        if (dc->impl_->font == object)
            dc->SelectFont(nullptr);
        if (dc->impl_->bitmap == object)
            dc->SelectBitmap(nullptr);
    }
    delete object;
    return true;
}

DvColorRef DvDC::SetTextColor(DvColorRef color) {
    DvColorRef old = impl_->textColor;
    impl_->textColor = color;
    return old;
}

DvColorRef DvDC::SetBkColor(DvColorRef color) {
    DvColorRef old = impl_->bkColor;
    impl_->bkColor = color;
    if (impl_->Active())
        impl_->painter.setBackground(QBrush(ToQColor(color)));
    return old;
}

int DvDC::SetBkMode(int mode) {
    int old = impl_->bkMode;
    if (mode == DV_TRANSPARENT || mode == DV_OPAQUE) {
        impl_->bkMode = mode;
        if (impl_->Active())
            impl_->painter.setBackgroundMode(mode == DV_TRANSPARENT ? Qt::TransparentMode
                                                                    : Qt::OpaqueMode);
    }
    return old;
}

int DvDC::SetROP2(int rop) {
    int old = impl_->rop;
    impl_->rop = rop;
    if (impl_->Active() && impl_->kind == Kind::Memory)
        impl_->painter.setCompositionMode(RopMode(rop));
    return old;
}

int DvDC::SetStretchBltMode(int mode) {
    int old = impl_->stretchMode;
    impl_->stretchMode = mode;
    return old;
}

DvColorRef DvDC::GetBkColor() const {
    return impl_->bkColor;
}

void DvDC::MoveTo(int x, int y) {
    Impl& d = *impl_;
    d.pos = QPoint(x, y);
    if (d.inPath)
        d.path.moveTo(x, y);
}

namespace {

// A one-pixel solid line written straight into the bitmap, as GDI draws it:
// from the first point up to but not including the last. Cut to the bitmap
// first, so far-off end points cost nothing.
void PlainLine(QImage& image, QPoint a, QPoint b, QRgb colour) {
    const int w = image.width(), h = image.height();
    double x0 = a.x(), y0 = a.y(), x1 = b.x(), y1 = b.y();
    const double dx = x1 - x0, dy = y1 - y0;
    double t0 = 0.0, t1 = 1.0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0, (w - 1) - x0, y0, (h - 1) - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0.0) {
            if (r > t1)
                return;
            if (r > t0)
                t0 = r;
        } else {
            if (r < t0)
                return;
            if (r < t1)
                t1 = r;
        }
    }
    int ax = int(std::lround(x0 + t0 * dx)), ay = int(std::lround(y0 + t0 * dy));
    int bx = int(std::lround(x0 + t1 * dx)), by = int(std::lround(y0 + t1 * dy));
    const bool lastIncluded = t1 < 1.0; // cut short: the cut end is inside the line
    const int sx = bx > ax ? 1 : -1, sy = by > ay ? 1 : -1;
    const int ex = std::abs(bx - ax), ey = std::abs(by - ay);
    int steps = std::max(ex, ey) + (lastIncluded ? 1 : 0);
    auto* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    int err = (ex > ey ? ex : -ey) / 2;
    for (int x = ax, y = ay; steps > 0; --steps) {
        if (x >= 0 && y >= 0 && x < w && y < h)
            reinterpret_cast<QRgb*>(bits + y * stride)[x] = colour;
        const int e = err;
        if (e > -ex) {
            err -= ey;
            x += sx;
        }
        if (e < ey) {
            err += ex;
            y += sy;
        }
    }
}

} // namespace

void DvDC::LineTo(int x, int y) {
    Impl& d = *impl_;
    if (d.inPath) {
        if (d.path.elementCount() == 0)
            d.path.moveTo(d.pos);
        d.path.lineTo(x, y);
    } else if (d.bitmap && d.rop == DV_R2_COPYPEN && !d.hasClip &&
               (!d.pen || (d.pen->style == DV_PS_SOLID && d.pen->width <= 1))) {
        // The common pen of drawings, kept off the painter's slower road.
        PlainLine(d.bitmap->impl->image, d.pos, QPoint(x, y),
                  d.pen ? ToQRgb(d.pen->color) : qRgb(0, 0, 0));
    } else if (d.Active()) {
        d.painter.drawLine(d.pos, QPoint(x, y));
    }
    d.pos = QPoint(x, y);
}

void DvDC::Polyline(const DvPoint* points, int count) {
    if (!points || count < 2)
        return;
    MoveTo(points[0].x, points[0].y);
    for (int i = 1; i < count; ++i)
        LineTo(points[i].x, points[i].y);
}

void DvDC::Polygon(const DvPoint* points, int count) {
    Impl& d = *impl_;
    if (!points || count < 2 || !d.Active())
        return;
    QPolygon poly(count);
    for (int i = 0; i < count; ++i)
        poly[i] = QPoint(points[i].x, points[i].y);
    d.painter.drawPolygon(poly, Qt::OddEvenFill);
}

void DvDC::FillPolygons(const DvPointF* points, const int* counts, int polygons) {
    Impl& d = *impl_;
    if (!points || !counts || polygons < 1 || !d.Active())
        return;
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    const DvPointF* p = points;
    for (int i = 0; i < polygons; ++i) {
        const int n = counts[i];
        if (n < 0)
            return;
        if (n >= 3) {
            path.moveTo(p[0].x, p[0].y);
            for (int k = 1; k < n; ++k)
                path.lineTo(p[k].x, p[k].y);
            path.closeSubpath();
        }
        p += n;
    }
    d.FillOnly(path);
}

void DvDC::Rectangle(int left, int top, int right, int bottom) {
    Impl& d = *impl_;
    if (!d.Active() || right - left < 1 || bottom - top < 1)
        return;
    if (!d.brush || !d.brush->hollow)
        d.painter.fillRect(QRect(left, top, right - left, bottom - top), d.painter.brush());
    d.painter.save();
    d.painter.setBrush(Qt::NoBrush);
    d.painter.drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
    d.painter.restore();
}

void DvDC::FillRect(int left, int top, int right, int bottom, DvBrush* brush) {
    Impl& d = *impl_;
    if (!d.Active() || right <= left || bottom <= top || (brush && brush->hollow))
        return;
    d.painter.save();
    d.painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    d.painter.fillRect(QRect(left, top, right - left, bottom - top),
                       brush ? ToQColor(brush->color) : QColor(Qt::white));
    d.painter.restore();
}

void DvDC::InvertRect(int left, int top, int right, int bottom) {
    Impl& d = *impl_;
    if (!d.Active() || d.kind != Kind::Memory || right <= left || bottom <= top)
        return;
    d.painter.save();
    d.painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    d.painter.fillRect(QRect(left, top, right - left, bottom - top), Qt::black);
    d.painter.restore();
}

namespace {

struct ArcGeometry {
    QRectF box;
    double start;
    double span;
};

bool MakeArc(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye,
             ArcGeometry* out) {
    if (right == left || bottom == top)
        return false;
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
    double rx = (right - left) / 2.0, ry = (bottom - top) / 2.0;
    double a = RayAngle(cx, cy, rx, ry, xs, ys);
    double b = RayAngle(cx, cy, rx, ry, xe, ye);
    double span = b - a;
    while (span <= 1e-9)
        span += 360.0;
    while (span > 360.0)
        span -= 360.0;
    out->box = QRectF(left, top, right - left, bottom - top);
    out->start = a;
    out->span = span;
    return true;
}

} // namespace

void DvDC::Arc(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) {
    Impl& d = *impl_;
    ArcGeometry g;
    if (!MakeArc(left, top, right, bottom, xs, ys, xe, ye, &g))
        return;
    if (d.inPath) {
        d.path.arcMoveTo(g.box, g.start);
        d.path.arcTo(g.box, g.start, g.span);
        return;
    }
    if (!d.Active())
        return;
    QPainterPath p;
    p.arcMoveTo(g.box, g.start);
    p.arcTo(g.box, g.start, g.span);
    d.painter.strokePath(p, d.painter.pen());
}

void DvDC::Chord(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) {
    Impl& d = *impl_;
    ArcGeometry g;
    if (!d.Active() || !MakeArc(left, top, right, bottom, xs, ys, xe, ye, &g))
        return;
    QPainterPath p;
    p.arcMoveTo(g.box, g.start);
    p.arcTo(g.box, g.start, g.span);
    p.closeSubpath();
    d.painter.drawPath(p);
}

void DvDC::SetPixel(int x, int y, DvColorRef color) {
    Impl& d = *impl_;
    if (d.hasClip && !d.clip.contains(x, y))
        return;
    if (d.bitmap) {
        d.bitmap->SetPixel(x, y, color);
    } else if (d.Active()) {
        d.painter.save();
        d.painter.setPen(QPen(ToQColor(color), 0));
        d.painter.drawPoint(x, y);
        d.painter.restore();
    }
}

DvColorRef DvDC::GetPixel(int x, int y) const {
    const Impl& d = *impl_;
    if (!d.bitmap || x < 0 || y < 0 || x >= d.bitmap->Width() || y >= d.bitmap->Height())
        return 0xFFFFFFFFu;
    return d.bitmap->Pixel(x, y);
}

void DvDC::TextOut(int x, int y, const char* text, int length) {
    Impl& d = *impl_;
    if (!d.Active() || !text || length <= 0 || !DvPaintInit())
        return;
    QString s = Decode(text, length, d.CharSet());
    QFont f = d.CurrentFont();
    QFontMetrics m(f);
    d.painter.save();
    d.painter.setFont(f);
    d.painter.setPen(QPen(ToQColor(d.textColor)));
    d.painter.translate(x, y);
    if (d.font && d.font->log.lfEscapement != 0)
        d.painter.rotate(-d.font->log.lfEscapement / 10.0);
    if (d.bkMode == DV_OPAQUE)
        d.painter.fillRect(QRect(0, 0, m.horizontalAdvance(s), m.height()), ToQColor(d.bkColor));
    d.painter.setBackgroundMode(Qt::TransparentMode);
    d.painter.drawText(QPoint(0, m.ascent()), s);
    d.painter.restore();
}

void DvDC::GetTextExtent(const char* text, int length, int* width, int* height) {
    int w = 0, h = 0;
    if (DvPaintInit()) {
        QFontMetrics m(impl_->CurrentFont());
        w = m.horizontalAdvance(Decode(text, length, impl_->CharSet()));
        h = m.height();
    }
    if (width)
        *width = w;
    if (height)
        *height = h;
}

void DvDC::BeginPath() {
    impl_->inPath = true;
    impl_->path = QPainterPath();
    impl_->path.setFillRule(Qt::OddEvenFill);
}

void DvDC::EndPath() {
    impl_->inPath = false;
}

void DvDC::StrokePath() {
    Impl& d = *impl_;
    if (d.Active() && !d.inPath)
        d.painter.strokePath(d.path, d.painter.pen());
    d.path = QPainterPath();
}

void DvDC::FillPath() {
    Impl& d = *impl_;
    if (d.Active() && !d.inPath)
        d.FillOnly(d.path);
    d.path = QPainterPath();
}

void DvDC::StrokeAndFillPath() {
    Impl& d = *impl_;
    if (d.Active() && !d.inPath) {
        // Every figure is filled as if it were closed.
        d.FillOnly(d.path);
        d.painter.strokePath(d.path, d.painter.pen());
    }
    d.path = QPainterPath();
}

int DvDC::DrawText(const char* text, int length, int left, int top, int right, int bottom,
                   unsigned format) {
    Impl& d = *impl_;
    if (!d.Active() || !text || !DvPaintInit())
        return 0;
    if (length < 0)
        length = int(std::strlen(text));
    QString s = Decode(text, length, d.CharSet());
    s.remove(QChar('\r'));
    QStringList lines;
    if (format & DV_DT_SINGLELINE)
        lines << s.replace(QChar('\n'), QChar(' '));
    else
        lines = s.split(QChar('\n'));
    QFont f = d.CurrentFont();
    QFontMetrics m(f);
    const int lineHeight = m.height();
    int y = top;
    if (format & DV_DT_SINGLELINE) {
        if (format & DV_DT_VCENTER)
            y = top + (bottom - top - lineHeight) / 2;
        else if (format & DV_DT_BOTTOM)
            y = bottom - lineHeight;
    }
    d.painter.save();
    if (!(format & DV_DT_NOCLIP))
        d.painter.setClipRect(QRect(left, top, right - left, bottom - top), Qt::IntersectClip);
    d.painter.setFont(f);
    d.painter.setPen(QPen(ToQColor(d.textColor)));
    d.painter.setBackgroundMode(Qt::TransparentMode);
    for (const QString& line : lines) {
        const int w = m.horizontalAdvance(line);
        int x = left;
        if (format & DV_DT_CENTER)
            x = left + (right - left - w) / 2;
        else if (format & DV_DT_RIGHT)
            x = right - w;
        if (d.bkMode == DV_OPAQUE)
            d.painter.fillRect(QRect(x, y, w, lineHeight), ToQColor(d.bkColor));
        d.painter.drawText(QPoint(x, y + m.ascent()), line);
        y += lineHeight;
    }
    d.painter.restore();
    return lineHeight * int(lines.size());
}

void DvDC::IntersectClipRect(int left, int top, int right, int bottom) {
    Impl& d = *impl_;
    QRect r(QPoint(left, top), QPoint(right - 1, bottom - 1));
    d.clip = d.hasClip ? d.clip.intersected(r) : r;
    d.hasClip = true;
    if (d.Active())
        d.painter.setClipRect(d.clip);
}

void DvDC::ResetClip() {
    Impl& d = *impl_;
    d.hasClip = false;
    if (d.Active())
        d.painter.setClipping(false);
}

void DvDC::GetClipBox(int* left, int* top, int* right, int* bottom) const {
    const Impl& d = *impl_;
    QRect r = d.hasClip ? d.clip : QRect(0, 0, Width(), Height());
    if (left)
        *left = r.left();
    if (top)
        *top = r.top();
    if (right)
        *right = r.left() + r.width();
    if (bottom)
        *bottom = r.top() + r.height();
}

void DvDC::BitBlt(int x, int y, int width, int height, DvDC* source, int sx, int sy) {
    Impl& d = *impl_;
    if (!d.Active() || !source || !source->impl_->bitmap || width <= 0 || height <= 0)
        return;
    d.painter.save();
    if (d.kind == Kind::Memory)
        d.painter.setCompositionMode(QPainter::CompositionMode_Source);
    d.painter.drawImage(QPoint(x, y), source->impl_->bitmap->impl->image,
                        QRect(sx, sy, width, height));
    d.painter.restore();
}

void DvDC::StretchImage(int x, int y, int width, int height, const DvImage* image, int sx, int sy,
                        int sw, int sh) {
    Impl& d = *impl_;
    if (!d.Active() || !image || width <= 0 || height <= 0 || sw <= 0 || sh <= 0)
        return;
    d.painter.save();
    if (d.kind == Kind::Memory)
        d.painter.setCompositionMode(QPainter::CompositionMode_Source);
    d.painter.setRenderHint(QPainter::SmoothPixmapTransform, d.stretchMode == DV_HALFTONE);
    d.painter.drawImage(QRect(x, y, width, height), image->impl->image, QRect(sx, sy, sw, sh));
    d.painter.restore();
}

void DvDC::DrawImage(int x, int y, const DvImage* image) {
    if (image)
        StretchImage(x, y, image->Width(), image->Height(), image, 0, 0, image->Width(),
                     image->Height());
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

void DvDC::SetPresentHook(void (*hook)(void* user), void* user) {
    impl_->hook = hook;
    impl_->hookUser = user;
}

void DvDC::Present() {
    if (impl_->hook)
        impl_->hook(impl_->hookUser);
}

QImage& DvQImage(DvImage& image) {
    return image.impl->image;
}

bool DvSystemGlyph(unsigned char character, DvGlyphBitmap* out) {
    if (!out || !DvPaintInit())
        return false;
    QFont f = SystemFont();
    QFontMetrics m(f);
    QString s = QString(QChar(char16_t(character)));
    int advance = m.horizontalAdvance(s);
    int w = std::max(1, advance);
    int h = std::max(1, m.height());
    QImage img(w, h, QImage::Format_Grayscale8);
    img.fill(0);
    if (character >= 32) {
        QPainter p(&img);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QPoint(0, m.ascent()), s);
    }
    int rowBytes = (w + 7) / 8;
    out->width = w;
    out->height = h;
    out->xOrigin = 0;
    out->yOrigin = float(m.descent());
    out->advance = float(advance);
    out->bits = std::make_unique<std::uint8_t[]>(std::size_t(rowBytes) * h);
    std::fill_n(out->bits.get(), std::size_t(rowBytes) * h, std::uint8_t(0));
    for (int y = 0; y < h; ++y) {
        const uchar* src = img.constScanLine(h - 1 - y);
        std::uint8_t* dst = out->bits.get() + std::size_t(y) * rowBytes;
        for (int x = 0; x < w; ++x)
            if (src[x] >= 128)
                dst[x / 8] |= std::uint8_t(0x80 >> (x % 8));
    }
    return true;
}

} // namespace dvp
