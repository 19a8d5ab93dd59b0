// Even-odd fills on bitmaps, one pass over the rows: the edges sorted once by
// their first row, each row's crossings sorted on their own. A region of n
// edges costs n log n plus its crossings, where the painter's path fill
// grows with the square of the edges on one row (a comb of thousands of
// teeth).
#include <QtGui/QPolygonF>

#include <algorithm>
#include <cmath>
#include <vector>

#include "DvPaintPrivate.h"

namespace dvp {

namespace {

struct Edge {
    double x0, y0, slope; // x at row centre y: x0 + (y - y0) * slope
    int first, last;      // the rows whose centres it crosses
};

// Pixel (x, y) is the unit square from (x, y); it is filled when its centre
// lies inside. span(y, x0, x1) gets pixels x0 to x1 - 1 of row y, within
// [left, right) x [top, bottom).
template <class Span>
void ScanRows(const std::vector<QPolygonF>& rings, QPoint org, QRect area, Span span) {
    std::vector<Edge> edges;
    const int top = area.top(), bottom = area.top() + area.height();
    const int left = area.left(), right = area.left() + area.width();
    for (const QPolygonF& ring : rings) {
        const int n = int(ring.size());
        for (int i = 0; i < n; ++i) {
            QPointF a = ring[i] + org, b = ring[(i + 1) % n] + org;
            if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) ||
                !std::isfinite(b.y()) || a.y() == b.y())
                continue;
            if (a.y() > b.y())
                std::swap(a, b);
            const double firstRow = std::ceil(a.y() - 0.5), lastRow = std::ceil(b.y() - 0.5) - 1.0;
            if (lastRow < firstRow || lastRow < top || firstRow >= bottom)
                continue;
            Edge e;
            e.x0 = a.x();
            e.y0 = a.y();
            e.slope = (b.x() - a.x()) / (b.y() - a.y());
            e.first = int(std::max<double>(firstRow, top));
            e.last = int(std::min<double>(lastRow, bottom - 1));
            edges.push_back(e);
        }
    }
    if (edges.empty())
        return;
    std::sort(edges.begin(), edges.end(),
              [](const Edge& p, const Edge& q) { return p.first < q.first; });
    std::vector<const Edge*> active;
    std::vector<double> xs;
    size_t next = 0;
    int y = edges.front().first;
    while (y < bottom && (next < edges.size() || !active.empty())) {
        if (active.empty() && edges[next].first > y)
            y = edges[next].first;
        while (next < edges.size() && edges[next].first == y)
            active.push_back(&edges[next++]);
        const double centre = y + 0.5;
        xs.clear();
        for (const Edge* e : active)
            xs.push_back(e->x0 + (centre - e->y0) * e->slope);
        std::sort(xs.begin(), xs.end());
        for (size_t k = 0; k + 1 < xs.size(); k += 2) {
            const double from = std::ceil(xs[k] - 0.5), to = std::ceil(xs[k + 1] - 0.5);
            const int x0 = int(std::max<double>(from, left)), x1 = int(std::min<double>(to, right));
            if (x0 < x1)
                span(y, x0, x1);
        }
        active.erase(std::remove_if(active.begin(), active.end(),
                                    [y](const Edge* e) { return e->last <= y; }),
                     active.end());
        ++y;
    }
}

// The edges of a ring, top to bottom on its two sides: the ring's rows
// between its highest and lowest vertex, each side a run of edges whose y
// never turns back. False for a ring any row crosses more than twice.
struct Chains {
    int top = 0, bottom = 0; // vertex indices
    bool Split(const DvPointF* p, int n) {
        for (int i = 1; i < n; ++i) {
            if (p[i].y < p[top].y)
                top = i;
            if (p[i].y > p[bottom].y)
                bottom = i;
        }
        // Forward from the top the y may not fall before the bottom, nor
        // rise after it back to the top.
        for (int i = top; i != bottom; i = (i + 1) % n)
            if (p[(i + 1) % n].y < p[i].y)
                return false;
        for (int i = bottom; i != top; i = (i + 1) % n)
            if (p[(i + 1) % n].y > p[i].y)
                return false;
        return true;
    }
};

// One side's walk down its edges: x at a row centre, the edge under it
// taken as the rows go, its start and slope reckoned as ScanRows reckons
// them (the origin added first).
struct Side {
    const DvPointF* p;
    int n, at, step, end; // vertex index, direction round the ring, last vertex
    double ox, oy;        // the viewport origin
    double ax = 0.0, ay = 0.0, by = -1e300, slope = 0.0;
    int Next(int i) const {
        i += step;
        return i < 0 ? i + n : i >= n ? i - n : i;
    }
    // The edge holding row centre c (a.y <= c < b.y); false past the end.
    bool Seek(double c) {
        if (c < by)
            return true;
        while (at != end) {
            const int next = Next(at);
            const double nextY = p[next].y + oy;
            if (nextY > c) {
                ax = p[at].x + ox;
                ay = p[at].y + oy;
                by = nextY;
                slope = (p[next].x + ox - ax) / (by - ay);
                return true;
            }
            at = next;
        }
        return false;
    }
    double X(double c) const { return ax + (c - ay) * slope; }
};

} // namespace

bool DvDC::Impl::FillMonotone(const DvPointF* p, int n) {
    if (n < 3 || n > 4096 || kind != Kind::Memory || !bitmap || (brush && brush->hollow) ||
        !(erase || rop == DV_R2_COPYPEN))
        return false;
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(p[i].x) || !std::isfinite(p[i].y))
            return false;
    Chains chains;
    if (!chains.Split(p, n))
        return false;
    QImage& image = bitmap->impl->image;
    QRect area(0, 0, image.width(), image.height());
    if (hasClip)
        area = area.intersected(clip.translated(org));
    if (area.isEmpty())
        return true;
    const double ox = org.x(), oy = org.y();
    const int top = area.top(), bottom = area.top() + area.height();
    const int left = area.left(), right = area.left() + area.width();
    // The rows whose centres lie in [top vertex, bottom vertex).
    const double first = std::ceil(p[chains.top].y + oy - 0.5),
                 last = std::ceil(p[chains.bottom].y + oy - 0.5) - 1.0;
    const int y0 = int(std::max<double>(first, top)), y1 = int(std::min<double>(last, bottom - 1));
    if (y1 < y0)
        return true;
    const QRgb colour = erase ? 0u : detail::ToQRgb(brush ? brush->color : 0xFFFFFF);
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    Side a{p, n, chains.top, 1, chains.bottom, ox, oy};
    Side b{p, n, chains.top, -1, chains.bottom, ox, oy};
    for (int y = y0; y <= y1; ++y) {
        const double c = y + 0.5;
        if (!a.Seek(c) || !b.Seek(c))
            break;
        double xa = a.X(c), xb = b.X(c);
        if (xb < xa)
            std::swap(xa, xb);
        const double from = std::ceil(xa - 0.5), to = std::ceil(xb - 0.5);
        const int x0 = int(std::max<double>(from, left)), x1 = int(std::min<double>(to, right));
        if (x0 < x1) {
            auto* row = reinterpret_cast<QRgb*>(bits + y * stride);
            std::fill(row + x0, row + x1, colour);
        }
    }
    return true;
}

void DvDC::Impl::FillPolygons(const std::vector<QPolygonF>& rings) {
    if (!Active() || rings.empty() || (brush && brush->hollow))
        return;
    if (kind != Kind::Memory || !bitmap) {
        QPainterPath path;
        path.setFillRule(Qt::OddEvenFill);
        for (const QPolygonF& ring : rings) {
            path.addPolygon(ring);
            path.closeSubpath();
        }
        painter.save();
        painter.setPen(Qt::NoPen);
        painter.drawPath(path);
        painter.restore();
        return;
    }
    QImage& image = bitmap->impl->image;
    QRect area(0, 0, image.width(), image.height());
    if (hasClip)
        area = area.intersected(clip.translated(org));
    if (area.isEmpty())
        return;
    if (erase || rop == DV_R2_COPYPEN) {
        // Written straight into the bitmap: the brush's colour, or
        // transparent while erasing.
        const QRgb colour = erase ? 0u : detail::ToQRgb(brush ? brush->color : 0xFFFFFF);
        uchar* bits = image.bits();
        const qsizetype stride = image.bytesPerLine();
        ScanRows(rings, org, area, [&](int y, int x0, int x1) {
            auto* row = reinterpret_cast<QRgb*>(bits + y * stride);
            std::fill(row + x0, row + x1, colour);
        });
        return;
    }
    // Raster operations go through the painter, one span at a time.
    const QBrush fill = painter.brush();
    ScanRows(rings, org, area, [&](int y, int x0, int x1) {
        painter.fillRect(QRect(x0 - org.x(), y - org.y(), x1 - x0, 1), fill);
    });
}

void DvDC::Impl::FillOnly(const QPainterPath& p) {
    if (kind != Kind::Memory || !bitmap || p.fillRule() != Qt::OddEvenFill) {
        painter.save();
        painter.setPen(Qt::NoPen);
        painter.drawPath(p);
        painter.restore();
        return;
    }
    const QList<QPolygonF> subpaths = p.toSubpathPolygons();
    FillPolygons(std::vector<QPolygonF>(subpaths.begin(), subpaths.end()));
}

} // namespace dvp
