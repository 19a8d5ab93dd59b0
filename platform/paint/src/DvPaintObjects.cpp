// The layer's objects: pens, brushes, fonts and bitmaps, and the start of
// the Qt application they need.
#include "dvpaint/DvPaint.h"

#include <QtGui/QGuiApplication>
#include <QtCore/QBuffer>
#include <QtGui/QImage>
#include <QtGui/QImageReader>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <clocale>
#include <mutex>

#include "DvPaintPrivate.h"
#include "dvpaint/DvPaintQt.h"

namespace dvp {

using detail::FromQRgb;
using detail::ToQColor;
using detail::ToQRgb;

namespace {

// Counts up in the DvGdiObject constructor and is never lowered by the destructor, so it holds the
// total ever made, not the number alive. It is atomic because objects may be made on several
// threads.
std::atomic<std::int64_t> gCreated{0};

// Written only inside the call_once in DvPaintInit and read after it, so it needs no lock of its
// own.
bool gTextUsable = false;

} // namespace

bool DvPaintInit() {
    static std::once_flag once;
    // The first call settles the answer for the whole process; later calls only return it. A host
    // that wants its own Qt application must therefore create it before the first call.
    std::call_once(once, [] {
        if (!QCoreApplication::instance()) {
            // Headless: the offscreen platform needs no display and still
            // lays out text.
            static int argc = 3;
            // QGuiApplication keeps a reference to argc and the argv pointers for its whole life,
            // so all of these are static, and the strings are writable arrays rather than
            // literals.
            static char arg0[] = "dvpaint";
            static char arg1[] = "-platform";
            static char arg2[] = "offscreen";
            static char* argv[] = {arg0, arg1, arg2, nullptr};
            static QGuiApplication* app = new QGuiApplication(argc, argv);
            (void)app;
            // Qt takes the locale from the environment; numbers in files and
            // on command lines are read and written the plain way.
            std::setlocale(LC_NUMERIC, "C");
        }
        // A host may already run a plain QCoreApplication, which has no font support. The cast
        // then gives null and the function reports false.
        gTextUsable = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    });
    return gTextUsable;
}

DvGdiObject::DvGdiObject() : holders_(std::make_unique<Holders>()) {
    ++gCreated;
}

DvGdiObject::~DvGdiObject() = default;

std::int64_t DvGdiObject::CreatedCount() {
    return gCreated.load();
}

DvFont::DvFont(const DvLogFont& l) : log(l) {}

DvFont::~DvFont() = default;

DvImage::DvImage(int width, int height) : impl(std::make_unique<Impl>()) {
    // A zero or negative side becomes 1, so asking for 0 x 20 gives a 1 x 20 picture rather than a
    // null QImage.
    impl->image = QImage(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    impl->image.fill(Qt::black);
}

DvImage::DvImage(int width, int height, bool transparent) : impl(std::make_unique<Impl>()) {
    // Both formats use 32 bits a pixel, which the QRgb casts in Pixel, SetPixel and SetFromRgba
    // rely on.
    impl->image = QImage(std::max(1, width), std::max(1, height),
                         transparent ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    impl->image.fill(transparent ? Qt::transparent : Qt::black);
}

bool DvImage::Transparent() const {
    return impl->image.hasAlphaChannel();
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
    // On a transparent image this is the stored premultiplied value; it is not divided by alpha
    // first.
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

// Rows are BytesPerLine() bytes apart. The non-const bits() detaches a shared QImage first, so
// writes here do not reach other copies of it.
std::uint32_t* DvImage::Bits() {
    return reinterpret_cast<std::uint32_t*>(impl->image.bits());
}

const std::uint32_t* DvImage::Bits() const {
    return reinterpret_cast<const std::uint32_t*>(impl->image.constBits());
}

int DvImage::BytesPerLine() const {
    return int(impl->image.bytesPerLine());
}

// The size must match the image exactly, as nothing is scaled or cropped. Source alpha is dropped:
// qRgb makes each pixel opaque, even in a transparent image.
bool DvImage::SetFromRgba(const std::uint8_t* rgba, int width, int height, bool bottomUp) {
    if (!rgba || width != Width() || height != Height())
        return false;
    for (int y = 0; y < height; ++y) {
        // With bottomUp and a height of 3, row 0 is read from source row 2. The row number is
        // widened to size_t before multiplying, so large pictures do not overflow int.
        const std::uint8_t* src = rgba + std::size_t(bottomUp ? height - 1 - y : y) * width * 4;
        auto* dst = reinterpret_cast<QRgb*>(impl->image.scanLine(y));
        for (int x = 0; x < width; ++x, src += 4)
            dst[x] = qRgb(src[0], src[1], src[2]);
    }
    return true;
}

namespace {

// The picture with a palette of its own colours, or a null image when it
// has more than a palette holds: drawings mostly have a few colours, and a
// byte a pixel filters and packs in a fraction of the time of three.
QImage Indexed(const QImage& image) {
    // Transparent images stop here, since the palette built below is opaque; SavePng then writes
    // them as they are.
    if (image.format() != QImage::Format_RGB32 || image.isNull())
        return QImage();
    constexpr unsigned kSlots = 1024; // over four times the palette's 256
    QRgb keys[kSlots];
    int ids[kSlots];
    std::fill(std::begin(ids), std::end(ids), -1);
    QList<QRgb> palette;
    QImage out(image.size(), QImage::Format_Indexed8);
    if (out.isNull())
        return QImage();
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        uchar* to = out.scanLine(y);
        QRgb last = 0;
        int lastId = -1;
        for (int x = 0; x < image.width(); ++x) {
            // The top byte of an RGB32 pixel carries no meaning. Forcing it to 0xFF keeps one
            // colour from taking two palette entries.
            const QRgb c = row[x] | 0xFF000000u;
            // Runs of one colour reuse the last index and skip the table lookup.
            if (c != last || lastId < 0) {
                // The shift keeps the top 10 bits of the 32-bit product, giving 0 to 1023, which
                // must stay in step with kSlots.
                unsigned slot = (c * 2654435761u) >> 22;
                // Linear probing ends at the colour or at a free slot. One is always free, because
                // at most 256 of the 1024 are ever filled.
                while (ids[slot] >= 0 && keys[slot] != c)
                    slot = (slot + 1) % kSlots;
                if (ids[slot] < 0) {
                    // A 257th colour gives up on the palette, and the caller falls back to the
                    // full picture.
                    if (palette.size() == 256)
                        return QImage();
                    keys[slot] = c;
                    ids[slot] = int(palette.size());
                    palette.append(c);
                }
                last = c;
                lastId = ids[slot];
            }
            to[x] = uchar(lastId);
        }
    }
    out.setColorTable(palette);
    out.setDotsPerMeterX(image.dotsPerMeterX());
    out.setDotsPerMeterY(image.dotsPerMeterY());
    return out;
}

} // namespace

bool DvImage::SavePng(const char* path) const {
    if (!path)
        return false;
    const QImage indexed = Indexed(impl->image);
    const QImage& written = indexed.isNull() ? impl->image : indexed;
    return written.save(QString::fromLocal8Bit(path), "PNG");
}

DvImage* DvImage::LoadPng(const char* path) {
    if (!path)
        return nullptr;
    QImage img;
    if (!img.load(QString::fromLocal8Bit(path), "PNG"))
        return nullptr;
    // The constructor's black picture is only a placeholder, replaced on the next line. Converting
    // to RGB32 drops alpha, so a loaded image is never Transparent(). The caller owns the result.
    auto* out = new DvImage(img.width(), img.height());
    out->impl->image = img.convertToFormat(QImage::Format_RGB32);
    return out;
}

DvImage* DvImage::LoadMemory(const std::uint8_t* data, std::size_t size, int maxSide) {
    if (!data || size == 0 || size > static_cast<std::size_t>(INT32_MAX))
        return nullptr;
    // Wraps the caller's memory without copying, which is enough because decoding finishes before
    // this function returns.
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The size comes from the header, so with maxSide 4096 a 5000 x 10 picture is refused before
    // its pixels are decoded. Some formats cannot tell their size early, hence the second check
    // after reading.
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
    // A style outside the range falls back to solid, and a negative width becomes 0.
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

DvPen* DvExtCreateUserPen(int width, DvColorRef color, std::uint32_t count,
                          const std::uint32_t* styles) {
    DvPen* p = DvCreatePen(DV_PS_SOLID, width, color);
    p->geometric = true;
    p->cap = DvEndCap::Flat;
    // Without a pattern the pen stays a solid geometric one.
    if (styles && count > 0) {
        p->style = DV_PS_USERSTYLE;
        // A pattern needs an even count: GDI repeats an odd one twice.
        for (int pass = 0; pass < (count % 2 ? 2 : 1); ++pass)
            for (std::uint32_t i = 0; i < count; ++i)
                p->userStyle.push_back(styles[i] ? styles[i] : 1);
    }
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

// Copies the description into the new font, so the caller's struct need not outlive the call; null
// gives null.
DvFont* DvCreateFontIndirect(const DvLogFont* log) {
    return log ? new DvFont(*log) : nullptr;
}

// Hands out the image itself, not a copy, valid while the DvImage lives. Code that assigns another
// QImage through it must keep a 32-bit format, or the pixel methods misread it.
QImage& DvQImage(DvImage& image) {
    return image.impl->image;
}

} // namespace dvp
