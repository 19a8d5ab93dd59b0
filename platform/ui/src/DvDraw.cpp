/*
 * Draws the layer's basic shapes, text and images on a DvDC, loads strings and bitmaps from one
 * shared resource module, and keeps lists of equally sized images. System colours come from the Qt
 * palette. A DvImageList cuts a strip into images it owns and draws them with its mask colour left
 * out; the same mask becomes transparency when an image is turned into a pixmap. Owner-drawn
 * widgets are painted on an image first and then copied to the widget.
 */
#include "dvui/DvDraw.h"

#include <QtGui/QPalette>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <atomic>
#include <vector>

#include "dvplatform/DvResource.h"

#include "dvpaint/DvPaint.h"
#include "dvpaint/DvPaintQt.h"
#include "DvUiPrivate.h"

namespace dvui {

namespace {

// Shared by the whole program and atomic, so setting and reading the handle from different threads
// is no data race. It does not keep the module loaded.
std::atomic<dvp::DvModule> gResources{nullptr};

dvp::DvColorRef FromQt(const QColor& c) {
    return dvp::DvRGB(static_cast<unsigned>(c.red()), static_cast<unsigned>(c.green()),
                      static_cast<unsigned>(c.blue()));
}

} // namespace

// Reads the palette on each call, so a changed application palette shows at the next paint;
// callers should not keep the colours. An index not listed gives 0, which is black.
dvp::DvColorRef DvGetSysColor(int index) {
    QPalette p = QApplication::palette();
    switch (index) {
    case COLOR_WINDOW:
        return FromQt(p.color(QPalette::Base));
    case COLOR_WINDOWTEXT:
        return FromQt(p.color(QPalette::Text));
    case COLOR_HIGHLIGHT:
        return FromQt(p.color(QPalette::Highlight));
    case COLOR_HIGHLIGHTTEXT:
        return FromQt(p.color(QPalette::HighlightedText));
    case COLOR_BTNFACE:
        return FromQt(p.color(QPalette::Button));
    case COLOR_BTNSHADOW:
        return FromQt(p.color(QPalette::Dark));
    case COLOR_GRAYTEXT:
        // Grey text has no palette role of its own: it is the normal text role in the disabled
        // group.
        return FromQt(p.color(QPalette::Disabled, QPalette::Text));
    case COLOR_BTNTEXT:
        return FromQt(p.color(QPalette::ButtonText));
    case COLOR_BTNHIGHLIGHT:
        return FromQt(p.color(QPalette::Light));
    case COLOR_3DLIGHT:
        return FromQt(p.color(QPalette::Midlight));
    case COLOR_3DDKSHADOW:
        return FromQt(p.color(QPalette::Shadow));
    default:
        return 0;
    }
}

void DvFillSolidRect(dvp::DvDC* dc, const DvRect& r, dvp::DvColorRef color) {
    if (!dc || r.Width() <= 0 || r.Height() <= 0)
        return;
    // The brush belongs to this call and has to be deleted after the fill, or each fill would leak
    // one.
    dvp::DvBrush* brush = dvp::DvCreateSolidBrush(color);
    dc->FillRect(r.left, r.top, r.right, r.bottom, brush);
    dvp::DvDeleteObject(brush);
}

// Draws a frame one pixel thick and leaves the inside alone. The first two lines stop one pixel
// short, so the top right and bottom left corners take bottomRight. For {0, 0, 10, 5} the top line
// covers x 0 to 8 and the right line is x 9 over the full height.
void DvDraw3dRect(dvp::DvDC* dc, const DvRect& r, dvp::DvColorRef topLeft,
                  dvp::DvColorRef bottomRight) {
    if (!dc || r.Width() <= 0 || r.Height() <= 0)
        return;
    DvFillSolidRect(dc, {r.left, r.top, r.right - 1, r.top + 1}, topLeft);
    DvFillSolidRect(dc, {r.left, r.top, r.left + 1, r.bottom - 1}, topLeft);
    DvFillSolidRect(dc, {r.right - 1, r.top, r.right, r.bottom}, bottomRight);
    DvFillSolidRect(dc, {r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
}

// Sets every second pixel along the edges to black. It does not invert, so drawing it twice does
// not remove it; what lies beneath must be painted again.
void DvDrawFocusRect(dvp::DvDC* dc, const DvRect& r) {
    if (!dc)
        return;
    for (int x = r.left; x < r.right; x += 2) {
        dc->SetPixel(x, r.top, 0);
        dc->SetPixel(x, r.bottom - 1, 0);
    }
    for (int y = r.top; y < r.bottom; y += 2) {
        dc->SetPixel(r.left, y, 0);
        dc->SetPixel(r.right - 1, y, 0);
    }
}

int DvTextWidth(dvp::DvDC* dc, const std::string& text) {
    if (!dc || text.empty())
        return 0;
    int w = 0, h = 0;
    dc->GetTextExtent(text.c_str(), static_cast<int>(text.size()), &w, &h);
    return w;
}

// Places the text by DT_RIGHT, DT_CENTER and DT_VCENTER and ignores other bits; DT_RIGHT wins over
// DT_CENTER. Nothing is clipped or wrapped here: a text 120 wide centred in a rectangle 100 wide
// starts 10 pixels left of it. The background mode stays transparent on dc afterwards.
void DvDrawText(dvp::DvDC* dc, const std::string& text, const DvRect& r, unsigned format) {
    if (!dc || text.empty())
        return;
    int w = 0, h = 0;
    dc->GetTextExtent(text.c_str(), static_cast<int>(text.size()), &w, &h);
    int x = r.left;
    if (format & DT_RIGHT)
        x = r.right - w;
    else if (format & DT_CENTER)
        x = r.left + (r.Width() - w) / 2;
    int y = (format & DT_VCENTER) ? r.top + (r.Height() - h) / 2 : r.top;
    dc->SetBkMode(dvp::DV_TRANSPARENT);
    dc->TextOut(x, y, text.c_str(), static_cast<int>(text.size()));
}

void DvBlt(dvp::DvDC* dc, int x, int y, int width, int height, const dvp::DvImage& image, int sx,
           int sy) {
    if (!dc)
        return;
    // Only what the image holds.
    if (sx < 0) {
        x -= sx;
        width += sx;
        sx = 0;
    }
    if (sy < 0) {
        y -= sy;
        height += sy;
        sy = 0;
    }
    width = std::min(width, image.Width() - sx);
    height = std::min(height, image.Height() - sy);
    if (width <= 0 || height <= 0)
        return;
    // Source and target sizes are equal, so nothing is scaled.
    dc->StretchImage(x, y, width, height, &image, sx, sy, width, height);
}

// Copies pixel by pixel and skips those of the transparent colour. Source positions outside the
// image are skipped too, so the target keeps its pixels there. Colours are compared without their
// top byte.
void DvTransparentBlt(dvp::DvDC* dc, int x, int y, int width, int height, const dvp::DvImage& image,
                      int sx, int sy, dvp::DvColorRef transparent) {
    if (!dc)
        return;
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i) {
            int px = sx + i, py = sy + j;
            if (px < 0 || py < 0 || px >= image.Width() || py >= image.Height())
                continue;
            dvp::DvColorRef c = image.Pixel(px, py) & 0xFFFFFF;
            if (c != (transparent & 0xFFFFFF))
                dc->SetPixel(x + i, y + j, c);
        }
}

void DvSetResourceModule(dvp::DvModule module) {
    gResources.store(module);
}

dvp::DvModule DvGetResourceModule() {
    return gResources.load();
}

std::string DvLoadString(unsigned id) {
    dvp::DvModule module = DvGetResourceModule();
    if (!module)
        return {};
    std::vector<char> buffer(16384);
    int n = dvp::LoadString(module, id, buffer.data(), static_cast<int>(buffer.size()));
    // A result of zero or less becomes an empty string, so callers cannot tell a missing string
    // from an empty one.
    return std::string(buffer.data(), static_cast<size_t>(std::max(0, n)));
}

// Returns a new image that the caller must delete, or null when the resource is missing or cannot
// be read as a BMP.
dvp::DvImage* DvLoadBitmap(unsigned id) {
    std::uint32_t size = 0;
    const std::uint8_t* bytes = dvp::LoadBitmapBytes(DvGetResourceModule(), id, &size);
    if (!bytes)
        return nullptr;
    QImage read;
    if (!read.loadFromData(bytes, static_cast<int>(size), "BMP") || read.isNull())
        return nullptr;
    auto* image = new dvp::DvImage(read.width(), read.height());
    // Brings bitmaps of any depth to one 32-bit format, replacing the picture the new image was
    // made with.
    dvp::DvQImage(*image) = read.convertToFormat(QImage::Format_RGB32);
    return image;
}

// ---- DvImageList ----

struct DvImageList::Impl {
    // Held by pointer, so an image keeps its address when Add makes the vector grow.
    std::vector<std::unique_ptr<dvp::DvImage>> images;
    DvSize size;
    dvp::DvColorRef mask = 0;
};

DvImageList::DvImageList() : impl_(std::make_unique<Impl>()) {}
DvImageList::~DvImageList() = default;

// Empties the list first, so a refused cx leaves it empty and not with its old images.
bool DvImageList::Create(const dvp::DvImage& strip, int cx, dvp::DvColorRef mask) {
    DeleteImageList();
    if (cx < 1 || cx > strip.Width())
        return false;
    impl_->size = {cx, strip.Height()};
    // Must be set before Add, which fills missing rows with it.
    impl_->mask = mask;
    Add(strip);
    return true;
}

bool DvImageList::Create(unsigned bitmapId, int cx, dvp::DvColorRef mask) {
    std::unique_ptr<dvp::DvImage> strip(DvLoadBitmap(bitmapId));
    if (!strip) {
        DeleteImageList();
        return false;
    }
    return Create(*strip, cx, mask);
}

// Cuts whole images from left to right and drops the rest: a strip 50 wide with cx 16 gives three
// images and loses two columns. Rows beyond the list's height are cut off, and rows a lower strip
// lacks get the mask colour, so they draw as transparent. Returns the index of the first new
// image, or -1 if none was added.
int DvImageList::Add(const dvp::DvImage& strip) {
    const int cx = impl_->size.cx, cy = impl_->size.cy;
    if (cx < 1 || cy < 1)
        return -1;
    int first = GetImageCount();
    for (int left = 0; left + cx <= strip.Width(); left += cx) {
        auto image = std::make_unique<dvp::DvImage>(cx, cy);
        for (int y = 0; y < cy; ++y)
            for (int x = 0; x < cx; ++x)
                image->SetPixel(
                    x, y, y < strip.Height() ? strip.Pixel(left + x, y) & 0xFFFFFF : impl_->mask);
        impl_->images.push_back(std::move(image));
    }
    return GetImageCount() > first ? first : -1;
}

void DvImageList::DeleteImageList() {
    impl_->images.clear();
    // With the size back at zero, Add refuses strips until Create sets a new one.
    impl_->size = {};
}

int DvImageList::GetImageCount() const {
    return static_cast<int>(impl_->images.size());
}

DvSize DvImageList::GetImageSize() const {
    return impl_->size;
}

dvp::DvColorRef DvImageList::GetMaskColor() const {
    return impl_->mask;
}

// The list keeps ownership; the pointer is valid until DeleteImageList, a new Create or the list's
// end.
const dvp::DvImage* DvImageList::GetImage(int index) const {
    if (index < 0 || index >= GetImageCount())
        return nullptr;
    return impl_->images[static_cast<size_t>(index)].get();
}

bool DvImageList::Draw(dvp::DvDC* dc, int index, int x, int y) const {
    const dvp::DvImage* image = GetImage(index);
    if (!image || !dc)
        return false;
    DvTransparentBlt(dc, x, y, image->Width(), image->Height(), *image, 0, 0, impl_->mask);
    return true;
}

// ---- inside the layer ----

QPixmap DvImageListPixmap(const DvImageList& list, int index) {
    const dvp::DvImage* image = list.GetImage(index);
    if (!image)
        return {};
    QImage out(image->Width(), image->Height(), QImage::Format_ARGB32);
    const dvp::DvColorRef mask = list.GetMaskColor() & 0xFFFFFF;
    for (int y = 0; y < image->Height(); ++y)
        for (int x = 0; x < image->Width(); ++x) {
            dvp::DvColorRef c = image->Pixel(x, y) & 0xFFFFFF;
            // 0 is a fully transparent ARGB pixel, while qRgb sets full alpha, so the picture has
            // no half-transparent edges.
            out.setPixel(x, y,
                         c == mask ? 0u
                                   : qRgb(static_cast<int>(dvp::DvRed(c)),
                                          static_cast<int>(dvp::DvGreen(c)),
                                          static_cast<int>(dvp::DvBlue(c))));
        }
    return QPixmap::fromImage(out);
}

// Call it from the widget's paint event, since a QPainter on a widget works only there. A null
// area means the whole widget. draw gets coordinates that start at 0, 0 whatever the area's place
// in the widget.
void DvPaintOwnerDrawn(QWidget* widget, const std::function<void(dvp::DvDC*, const DvRect&)>& draw,
                       const QRect& area) {
    if (!widget || widget->width() <= 0 || widget->height() <= 0)
        return;
    QRect r = area.isNull() ? widget->rect() : area;
    dvp::DvImage image(r.width(), r.height());
    image.Fill(DvGetSysColor(COLOR_BTNFACE));
    {
        // The inner block ends the DC before the image is read for painting.
        std::unique_ptr<dvp::DvDC> dc(dvp::DvDC::CreateForImage(&image));
        draw(dc.get(), {0, 0, r.width(), r.height()});
    }
    QPainter painter(widget);
    painter.drawImage(r.topLeft(), dvp::DvQImage(image));
}

} // namespace dvui
