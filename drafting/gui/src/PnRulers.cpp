#include "pnframes/PnRulers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "dvui/DvPaintDC.h"
#include "pnframes/PnButtons.h"
#include "pnframes/PnFrames.h"

using dvui::DvRect;

namespace {

bool Empty(const DvRect& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

DvRect Intersect(const DvRect& a, const DvRect& b) {
    DvRect r = {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
    return Empty(r) ? DvRect{} : r;
}

void TextSize(dvp::DvDC* dc, const std::string& s, int* w, int* h) {
    dc->GetTextExtent(s.c_str(), static_cast<int>(s.size()), w, h);
}

} // namespace

// ---- ruler bar ----

PnRulerBar::~PnRulerBar() {
    if (IsCreated())
        DestroyWindow();
}

bool PnRulerBar::Create(dvui::DvWnd* parent, int horizontal, const DvRect& rect,
                        unsigned long style, unsigned calibration, unsigned id) {
    if (!CreateChild(parent, rect, id, (style & dvui::WS_VISIBLE) != 0))
        return false;
    Init(horizontal, calibration);
    return true;
}

int PnRulerBar::Init(int horizontal, unsigned calibration) {
    horizontal_ = horizontal;
    calibration_ = calibration;
    horzFont_.reset(PnCreateFont("Times New Roman", -12, 400));
    dvp::DvLogFont log = horzFont_->log;
    log.lfEscapement = 900;
    vertFont_.reset(dvp::DvCreateFontIndirect(&log));
    return 1;
}

void PnRulerBar::Scroll(unsigned pos, bool redraw) {
    pos_ = pos * zoom_ / 100;
    if (redraw)
        Invalidate();
}

void PnRulerBar::Zoom(unsigned level, bool redraw) {
    zoom_ = level;
    if (redraw)
        Invalidate();
}

void PnRulerBar::SetCalibrate(unsigned calibration, bool redraw) {
    calibration_ = calibration;
    if (redraw)
        Invalidate();
}

void PnRulerBar::SetDpi(double dpi, bool redraw) {
    dpi_ = dpi;
    ownDpi_ = 1;
    if (redraw)
        Invalidate();
}

void PnRulerBar::UseDefaultDpi(bool useDefault, bool redraw) {
    ownDpi_ = useDefault ? 0 : 1;
    if (redraw)
        Invalidate();
}

double PnRulerBar::GetUnitLength() const {
    const double resolution = ownDpi_ ? dpi_ : 100.0;
    const unsigned cal = calibration_ ? calibration_ : 100;
    return resolution * (zoom_ * 100 / cal) * 0.01;
}

void PnRulerBar::DrawTick(dvp::DvDC* dc, const DvRect& rect, double offset, bool longTick) {
    if (offset < 0)
        return;
    const int across = horizontal_ ? rect.Height() : rect.Width();
    const int length = longTick ? across / 2 : across / 4;
    if (horizontal_) {
        const int x = static_cast<int>(std::floor(rect.left + offset));
        const int y0 = rect.top + (across - length + 1) / 2;
        if (x < rect.left || x >= rect.right || y0 < rect.top || y0 + length > rect.bottom)
            return;
        dc->MoveTo(x, y0);
        dc->LineTo(x, y0 + length);
    } else {
        const int y = static_cast<int>(std::floor(rect.top + offset));
        const int x0 = rect.left + (across - length + 1) / 2;
        if (y < rect.top || y >= rect.bottom || x0 < rect.left || x0 + length > rect.right)
            return;
        dc->MoveTo(x0, y);
        dc->LineTo(x0 + length, y);
    }
}

void PnRulerBar::DrawScale(dvp::DvDC* dc, const DvRect& whole) {
    using namespace dvui;
    DvFillSolidRect(dc, whole, DvGetSysColor(COLOR_WINDOW));
    // A sunken edge, two pixels.
    DvDraw3dRect(dc, whole, DvGetSysColor(COLOR_BTNSHADOW), DvGetSysColor(COLOR_BTNHIGHLIGHT));
    DvDraw3dRect(dc, {whole.left + 1, whole.top + 1, whole.right - 1, whole.bottom - 1}, 0x404040,
                 DvGetSysColor(COLOR_BTNFACE));
    const DvRect rect = {whole.left + 2, whole.top + 2, whole.right - 2, whole.bottom - 2};
    if (Empty(rect))
        return;
    dc->IntersectClipRect(rect.left, rect.top, rect.right, rect.bottom);
    dvp::DvFont* oldFont = dc->SelectFont(horizontal_ ? horzFont_.get() : vertFont_.get());
    const dvp::DvColorRef oldText = dc->SetTextColor(DvGetSysColor(COLOR_BTNTEXT));
    std::unique_ptr<dvp::DvPen, PnGdiDeleter> pen(
        dvp::DvCreatePen(dvp::DV_PS_SOLID, 1, DvGetSysColor(COLOR_BTNTEXT)));
    dvp::DvPen* oldPen = dc->SelectPen(pen.get());
    const int oldMode = dc->SetBkMode(dvp::DV_TRANSPARENT);

    const int n = calibration_ == 100 ? 10 : 4;
    const double g = GetUnitLength();
    step_ = g;
    if (g > 0) {
        const double t = g / n;
        const double pos = pos_;
        const double tenth = 0.1 * zoom_;
        const double m = n - (tenth > 0 ? std::fmod(pos, tenth) : 0.0);
        const double L = horizontal_ ? rect.Width() : rect.Height();
        const double lead = std::fmod(pos, g);
        long j = static_cast<long>(pos / g);
        for (double x = m; x < 2 * tenth + L + g; x += g, ++j) {
            const double d = x - m - lead;
            if (t > PIXEL_PAD / 2) {
                for (int i = 1; i < n; ++i)
                    DrawTick(dc, rect, d + i * t + 0.5, i == n / 2);
            } else if (g >= PIXEL_PAD) {
                DrawTick(dc, rect, d + (g + 1) / 2, true);
            }
            if (j <= 0)
                continue;
            // Every label is written (not only those of every fiftieth unit).
            std::string label;
            if (g >= PIXEL_PAD)
                label = std::to_string(j % 10);
            else if (j % 5 == 0)
                label = std::to_string(j);
            if (label.empty())
                continue;
            int tw = 0;
            int th = 0;
            TextSize(dc, label, &tw, &th);
            if (horizontal_) {
                const int tx = static_cast<int>(std::floor(rect.left + d + 0.5 - tw / 2.0));
                dc->TextOut(tx, rect.top + (rect.Height() - th) / 2, label.c_str(),
                            static_cast<int>(label.size()));
            } else {
                const int ty = static_cast<int>(std::floor(rect.top + d + 0.5 + tw / 2.0));
                dc->TextOut(rect.left + (rect.Width() - th) / 2, ty, label.c_str(),
                            static_cast<int>(label.size()));
            }
        }
    }
    dc->SetBkMode(oldMode);
    dc->SelectPen(oldPen);
    dc->SetTextColor(oldText);
    dc->SelectFont(oldFont);
    dc->ResetClip();
}

void PnRulerBar::ReverseHilite(dvp::DvDC* dc, const DvRect& r) {
    if (!Empty(r))
        dc->InvertRect(r.left, r.top, r.right, r.bottom);
}

void PnRulerBar::DrawRuler(dvp::DvDC* dc, const DvRect& client, const DvRect& clip) {
    if (Empty(client) || Empty(clip))
        return;
    dc->IntersectClipRect(clip.left, clip.top, clip.right, clip.bottom);
    DrawScale(dc, client);
    dc->ResetClip();
    if (hiliteShown_)
        ReverseHilite(dc, Intersect(hilite_, clip));
}

void PnRulerBar::Hilite(const DvRect& client, int pos, int width) {
    DvRect band = {client.left + 2, client.top + 2, client.right - 2, client.bottom - 2};
    int start = 0;
    int limit = 0;
    if (horizontal_) {
        band.left = client.left + pos;
        band.right = std::min(band.left + width, client.right - 2);
        start = band.left;
        limit = band.right;
    } else {
        band.top = client.top + pos;
        band.bottom = std::min(band.top + width, client.bottom - 2);
        start = band.top;
        limit = band.bottom;
    }
    const bool show = start > 2 && start < limit;
    if (show == hiliteShown_ &&
        (!show || (band.left == hilite_.left && band.top == hilite_.top &&
                   band.right == hilite_.right && band.bottom == hilite_.bottom)))
        return;
    hiliteShown_ = show;
    hilite_ = show ? band : DvRect{};
    Invalidate(false);
}

void PnRulerBar::OnPaint(dvui::DvPaintStruct& ps) {
    dvui::DvPaintWithDC(
        ps, [this](dvp::DvDC* dc, const DvRect& client) { DrawRuler(dc, client, client); });
}

// ---- dialog rulers ----

PnDialogRuler::PnDialogRuler(bool horizontal, int max) : horizontal_(horizontal), max_(max) {
    // 9 points.
    font_.reset(PnCreateFont("Arial", -12, 400));
}

PnDialogRuler::~PnDialogRuler() {
    if (IsCreated())
        DestroyWindow();
}

bool PnDialogRuler::Create(dvui::DvWnd* parent, const DvRect& r, unsigned id) {
    return PnCreateOwnerDrawn(*this, parent, r, id);
}

void PnDialogRuler::SetPos(int pos) {
    pos_ = std::max(pos, min_);
    Invalidate();
}

void PnDialogRuler::SetRange(int min, int max) {
    min_ = min;
    max_ = max;
    pos_ = std::max(pos_, min_);
    Invalidate();
}

void PnDialogRuler::DrawMouse(int coordinate) {
    if (coordinate == marker_)
        return;
    // The line is drawn inverted over the picture on the next paint.
    marker_ = coordinate;
    Invalidate(false);
}

void PnDialogRuler::DrawItem(dvui::DvDrawItemStruct& item) {
    dvp::DvDC* dc = item.dc;
    const DvRect R = item.rcItem;
    const int w = R.Width();
    const int h = R.Height();
    dvui::DvFillSolidRect(dc, R, back_);
    const dvp::DvColorRef oldText = dc->SetTextColor(text_);
    dvp::DvFont* oldFont = dc->SelectFont(font_.get());
    std::unique_ptr<dvp::DvPen, PnGdiDeleter> pen(dvp::DvCreatePen(dvp::DV_PS_SOLID, 1, line_));
    dvp::DvPen* oldPen = dc->SelectPen(pen.get());
    const int oldMode = dc->SetBkMode(dvp::DV_TRANSPARENT);
    const int last = max_ / scaleDivisor_;
    const int far = horizontal_ ? R.right : R.bottom;
    // The coordinates of a walk over the range by `step` ruler units.
    auto walk = [&](int step, const auto& at) {
        for (int v = min_; v <= last; v += std::max(1, step / scaleDivisor_)) {
            const int c = (horizontal_ ? R.left : R.top) + v - pos_;
            if (c > far)
                break;
            if (c > 0)
                at(v, c);
        }
    };
    walk(tickStep_, [&](int, int c) {
        if (horizontal_) {
            dc->MoveTo(c, R.top + h / 4);
            dc->LineTo(c, R.bottom - h / 4);
        } else {
            dc->MoveTo(R.left + w / 4, c);
            dc->LineTo(R.right - w / 4, c);
        }
    });
    int xw = 0;
    int xh = 0;
    dc->GetTextExtent("X", 1, &xw, &xh);
    walk(labelStep_, [&](int v, int c) {
        // Both rulers count from the minimum once.
        const std::string s = std::to_string(v * scaleDivisor_ / labelDivisor_);
        int tw = 0;
        int th = 0;
        dc->GetTextExtent(s.c_str(), static_cast<int>(s.size()), &tw, &th);
        if (horizontal_)
            dc->TextOut(c - tw / 2, R.top, s.c_str(), static_cast<int>(s.size()));
        else
            dc->TextOut(R.left + w / 2 - tw / 2, c - xh / 2, s.c_str(), static_cast<int>(s.size()));
    });
    dc->SetBkMode(oldMode);
    dc->SelectPen(oldPen);
    dc->SelectFont(oldFont);
    dc->SetTextColor(oldText);
    if (marker_ >= 0) {
        std::unique_ptr<dvp::DvPen, PnGdiDeleter> dots(dvp::DvCreatePen(dvp::DV_PS_DOT, 1, 0));
        dvp::DvPen* before = dc->SelectPen(dots.get());
        const int oldRop = dc->SetROP2(dvp::DV_R2_NOT);
        if (horizontal_) {
            dc->MoveTo(marker_, R.top);
            dc->LineTo(marker_, R.bottom);
        } else {
            dc->MoveTo(R.left, marker_);
            dc->LineTo(R.right, marker_);
        }
        dc->SetROP2(oldRop);
        dc->SelectPen(before);
    }
}
