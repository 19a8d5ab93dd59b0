// Device contexts: their state, the objects selected into them, and what
// they draw.
#include "dvpaint/DvPaint.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

#include "DvPaintPrivate.h"

namespace dvp {

using detail::FromQRgb;
using detail::ToQColor;
using detail::ToQRgb;

namespace {

QPen MakePen(const DvPen* p) {
    if (!p)
        return QPen(QBrush(Qt::black), 0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    if (p->style == DV_PS_NULL)
        return QPen(Qt::NoPen);
    QColor c = ToQColor(p->color);
    if (p->style == DV_PS_USERSTYLE && !p->userStyle.empty()) {
        // Qt's dash pattern is in pen widths; a cosmetic pen's is pixels.
        QPen pen(QBrush(c), p->width > 1 ? p->width : 0, Qt::CustomDashLine, Qt::FlatCap,
                 Qt::MiterJoin);
        const double w = p->width > 1 ? p->width : 1.0;
        QList<qreal> dashes;
        for (std::uint32_t v : p->userStyle)
            dashes.append(static_cast<qreal>(v) / w);
        pen.setDashPattern(dashes);
        return pen;
    }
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

void DvDC::Impl::ApplyState() {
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
        painter.setCompositionMode(erase ? QPainter::CompositionMode_Clear : RopMode(rop));
    painter.setTransform(QTransform::fromTranslate(org.x(), org.y()));
}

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
    if (impl_->Active() && impl_->kind == Kind::Memory && !impl_->erase)
        impl_->painter.setCompositionMode(RopMode(rop));
    return old;
}

int DvDC::GetROP2() const {
    return impl_->rop;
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
        PlainLine(d.bitmap->impl->image, d.pos + d.org, QPoint(x, y) + d.org,
                  d.erase ? 0u
                  : d.pen ? ToQRgb(d.pen->color)
                          : qRgb(0, 0, 0));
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
    if (polygons == 1 && d.FillMonotone(points, counts[0]))
        return;
    std::vector<QPolygonF> rings;
    const DvPointF* p = points;
    for (int i = 0; i < polygons; ++i) {
        const int n = counts[i];
        if (n < 0)
            return;
        if (n >= 3) {
            QPolygonF ring(n);
            for (int k = 0; k < n; ++k)
                ring[k] = QPointF(p[k].x, p[k].y);
            rings.push_back(std::move(ring));
        }
        p += n;
    }
    d.FillPolygons(rings);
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
        d.bitmap->SetPixel(x + d.org.x(), y + d.org.y(), color);
    } else if (d.Active()) {
        d.painter.save();
        d.painter.setPen(QPen(ToQColor(color), 0));
        d.painter.drawPoint(x, y);
        d.painter.restore();
    }
}

DvColorRef DvDC::GetPixel(int x, int y) const {
    const Impl& d = *impl_;
    x += d.org.x();
    y += d.org.y();
    if (!d.bitmap || x < 0 || y < 0 || x >= d.bitmap->Width() || y >= d.bitmap->Height())
        return 0xFFFFFFFFu;
    return d.bitmap->Pixel(x, y);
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

void DvDC::SetViewportOrg(int x, int y) {
    Impl& d = *impl_;
    d.org = QPoint(x, y);
    if (d.Active())
        d.painter.setTransform(QTransform::fromTranslate(x, y));
}

bool DvDC::SetErase(bool erase) {
    Impl& d = *impl_;
    const bool old = d.erase;
    if (erase && !(d.bitmap && d.bitmap->Transparent()))
        erase = false;
    if (erase != old) {
        d.erase = erase;
        d.ApplyState();
    }
    return old;
}

void DvDC::BlendImage(int x, int y, const DvImage* layer, bool cutOut) {
    Impl& d = *impl_;
    if (!d.Active() || !layer)
        return;
    d.painter.save();
    d.painter.setCompositionMode(cutOut ? QPainter::CompositionMode_DestinationOut
                                        : QPainter::CompositionMode_SourceOver);
    d.painter.drawImage(QPoint(x, y), layer->impl->image);
    d.painter.restore();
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

void DvDC::SetPresentHook(void (*hook)(void* user), void* user) {
    impl_->hook = hook;
    impl_->hookUser = user;
}

void DvDC::Present() {
    if (impl_->hook)
        impl_->hook(impl_->hookUser);
}

} // namespace dvp
