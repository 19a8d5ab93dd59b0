/*
 * Draws rulers along the edges of a view and inside dialogs. PnRulerOrganizer hooks a view, takes
 * room out of its frame in WM_NCCALCSIZE, lays out the strips in CalcLayout in window coordinates
 * and paints them in WM_NCPAINT through two PnRulerBar children. Those children are created
 * without WS_VISIBLE and with an empty rectangle, so they hold scroll, zoom and highlight state
 * and lend DrawRuler, while the view's own frame gets redrawn. CheckScroll keeps the shown bars in
 * step with the view's scroll bars. PnDialogRuler stands apart as an owner-drawn control with its
 * own range and mouse line.
 */
#include "pnframes/PnRulers.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <cstdio>
#include <string>

#include "dvui/DvPaintDC.h"
#include "dvui/DvScrollWnd.h"
#include "pnframes/PnButtons.h"
#include "pnframes/PnFrames.h"

using dvui::DvRect;

namespace {

bool Empty(const DvRect& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

// Rectangles that don't meet give an all-zero one instead of an inverted one: {0,0,10,10} and
// {20,0,30,10} would yield left 20 and right 10, which Empty catches.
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
    // The window is destroyed here, while the fonts it paints with still exist.
    if (IsCreated())
        DestroyWindow();
}

bool PnRulerBar::Create(dvui::DvWnd* parent, int horizontal, const DvRect& rect,
                        unsigned long style, unsigned calibration, unsigned id) {
    // Only WS_VISIBLE is taken from the style; the organizer passes plain WS_CHILD, so its bars
    // stay hidden.
    if (!CreateChild(parent, rect, id, (style & dvui::WS_VISIBLE) != 0))
        return false;
    Init(horizontal, calibration);
    return true;
}

// Builds both fonts, which DrawScale selects, so this must run before the first paint; Create does
// so.
int PnRulerBar::Init(int horizontal, unsigned calibration) {
    horizontal_ = horizontal;
    calibration_ = calibration;
    horzFont_.reset(PnCreateFont("Times New Roman", -12, 400));
    dvp::DvLogFont log = horzFont_->log;
    // Escapement counts tenths of a degree, so 900 turns the text a quarter turn to read upwards
    // along the vertical ruler.
    log.lfEscapement = 900;
    vertFont_.reset(dvp::DvCreateFontIndirect(&log));
    return 1;
}

void PnRulerBar::Scroll(unsigned pos, bool redraw) {
    // The position comes in unzoomed and is stored in zoomed pixels: 150 at zoom 200 becomes 300.
    // Zoom() does not convert it again, so a new zoom level needs a new Scroll afterwards.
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
    // Setting a resolution also switches to it; UseDefaultDpi(true) goes back to 100 but keeps
    // dpi_ for later.
    ownDpi_ = 1;
    if (redraw)
        Invalidate();
}

void PnRulerBar::UseDefaultDpi(bool useDefault, bool redraw) {
    ownDpi_ = useDefault ? 0 : 1;
    if (redraw)
        Invalidate();
}

// Pixels per labelled unit. A resolution of 100 with zoom 200 and calibration 100 gives 200
// pixels, and calibration 200 brings it back to 100. A calibration of zero counts as 100, which
// also avoids dividing by it.
double PnRulerBar::GetUnitLength() const {
    const double resolution = ownDpi_ ? dpi_ : 100.0;
    const unsigned cal = calibration_ ? calibration_ : 100;
    return resolution * (zoom_ * 100 / cal) * 0.01;
}

// Draws one tick centred across the bar, `offset` pixels along it. In a bar 20 pixels across, a
// long tick is 10 pixels starting at 5 and a short one is 5 pixels starting at 8. Ticks that don't
// fit inside rect are dropped whole.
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
    // Keeps labels that are partly scrolled out from running over the sunken edge.
    dc->IntersectClipRect(rect.left, rect.top, rect.right, rect.bottom);
    dvp::DvFont* oldFont = dc->SelectFont(horizontal_ ? horzFont_.get() : vertFont_.get());
    const dvp::DvColorRef oldText = dc->SetTextColor(DvGetSysColor(COLOR_BTNTEXT));
    std::unique_ptr<dvp::DvPen, PnGdiDeleter> pen(
        dvp::DvCreatePen(dvp::DV_PS_SOLID, 1, DvGetSysColor(COLOR_BTNTEXT)));
    dvp::DvPen* oldPen = dc->SelectPen(pen.get());
    const int oldMode = dc->SetBkMode(dvp::DV_TRANSPARENT);

    // Calibration 100 splits a unit into ten parts, any other value into four; the part at n / 2
    // gets the long tick.
    const int n = calibration_ == 100 ? 10 : 4;
    const double g = GetUnitLength();
    step_ = g;
    // A unit length of zero, as at zoom 0, would never advance the loop below and would divide by
    // zero, so no scale is drawn then.
    if (g > 0) {
        const double t = g / n;
        const double pos = pos_;
        const double tenth = 0.1 * zoom_;
        const double m = n - (tenth > 0 ? std::fmod(pos, tenth) : 0.0);
        const double L = horizontal_ ? rect.Width() : rect.Height();
        // `lead` is how much of the first unit is already scrolled off and `j` is that unit's
        // number. With pos 250 and g 100, lead is 50 and j is 2, so unit 2 starts at -50 and unit
        // 3 at 50.
        const double lead = std::fmod(pos, g);
        long j = static_cast<long>(pos / g);
        for (double x = m; x < 2 * tenth + L + g; x += g, ++j) {
            // `m` cancels out here, so it affects only where the loop ends; d runs -lead, g -
            // lead, 2g - lead and so on.
            const double d = x - m - lead;
            // Detail falls away as units shrink: first all inner ticks, then a single long tick in
            // mid-unit, then none. The unit boundary itself has no tick, since the label is
            // centred there.
            if (t > PIXEL_PAD / 2) {
                for (int i = 1; i < n; ++i)
                    DrawTick(dc, rect, d + i * t + 0.5, i == n / 2);
            } else if (g >= PIXEL_PAD) {
                DrawTick(dc, rect, d + (g + 1) / 2, true);
            }
            // Zero is never labelled, but its ticks have already been drawn above.
            if (j <= 0)
                continue;
            // Every label is written (not only those of every fiftieth unit).
            std::string label;
            // Roomy units show just their last digit, so unit 12 reads "2"; tight ones show the
            // full number at every fifth unit.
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
                // The turned text runs upwards from its starting point, so it starts half its
                // length below the unit boundary; its height `th` then counts across the bar.
                const int ty = static_cast<int>(std::floor(rect.top + d + 0.5 + tw / 2.0));
                dc->TextOut(rect.left + (rect.Width() - th) / 2, ty, label.c_str(),
                            static_cast<int>(label.size()));
            }
        }
    }
    // The old pen and fonts go back in before `pen` is deleted at the end of the scope, so the DC
    // never holds a deleted pen.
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
    // DrawScale and the line above have both reset the clip by now, so the band is cut to `clip`
    // by calculation. It is inverted last, over the finished scale.
    if (hiliteShown_)
        ReverseHilite(dc, Intersect(hilite_, clip));
}

// Sets the highlighted band, with `pos` counted from the client's left or top edge. For a
// horizontal client {0,0,200,20}, pos 50 and width 1 give {50,2,51,18}; pos 198 leaves nothing
// inside the border, so the band is hidden.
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
    // An unchanged band, or one that stays hidden, causes no repaint.
    if (show == hiliteShown_ &&
        (!show || (band.left == hilite_.left && band.top == hilite_.top &&
                   band.right == hilite_.right && band.bottom == hilite_.bottom)))
        return;
    hiliteShown_ = show;
    hilite_ = show ? band : DvRect{};
    Invalidate(false);
}

// Used when the bar is a visible window of its own; the organizer calls DrawRuler directly
// instead.
void PnRulerBar::OnPaint(dvui::DvPaintStruct& ps) {
    dvui::DvPaintWithDC(
        ps, [this](dvp::DvDC* dc, const DvRect& client) { DrawRuler(dc, client, client); });
}

// ---- ruler organizer ----

PnRulerOrganizer::~PnRulerOrganizer() {
    if (attached_)
        Detach();
}

// Needs a created view with a non-client area, and fails if already attached. A failure after
// hooking goes through Detach, so no hook, child window or timer is left behind.
bool PnRulerOrganizer::Attach(dvui::DvWnd* view, bool showHorizontal, bool showVertical) {
    if (attached_ || !view || !view->IsCreated() || !dvui::DvHasNonClientArea(view))
        return false;
    HookWindow(view);
    attached_ = IsHooked();
    if (!attached_ || !horz_.Create(view, 1, {}, dvui::WS_CHILD, 100, static_cast<unsigned>(-1)) ||
        !vert_.Create(view, 0, {}, dvui::WS_CHILD, 100, static_cast<unsigned>(-1))) {
        Detach();
        return false;
    }
    timer_ = view->SetTimer(kScrollTimer, 100);
    if (!timer_) {
        Detach();
        return false;
    }
    // The flags must be set before CalcLayout, because the frame calculation it triggers reads
    // them to decide how much room to take.
    showHorz_ = showHorizontal ? 1 : 0;
    showVert_ = showVertical ? 1 : 0;
    CalcLayout(true);
    return true;
}

void PnRulerOrganizer::Detach() {
    if (horz_.IsCreated())
        horz_.DestroyWindow();
    if (vert_.IsCreated())
        vert_.DestroyWindow();
    // Fetched before unhooking, because the view is still needed afterwards to restore its frame.
    dvui::DvWnd* view = GetHookedWnd();
    showHorz_ = showVert_ = 0;
    if (view && view->IsCreated()) {
        if (timer_)
            view->KillTimer(timer_);
        // The hook must be gone before the frame is measured again, so that WM_NCCALCSIZE no
        // longer takes ruler room out of it.
        UnhookWindow();
        // The view takes its room back.
        dvui::DvFrameChanged(view);
        dvui::DvRedrawFrame(view, true);
    } else {
        UnhookWindow();
    }
    horzRect_ = vertRect_ = corner_ = {};
    timer_ = 0;
    attached_ = false;
}

void PnRulerOrganizer::FrameChanged() {
    if (dvui::DvWnd* view = GetHookedWnd()) {
        dvui::DvFrameChanged(view);
        dvui::DvRedrawFrame(view, true);
    }
}

void PnRulerOrganizer::SetShowHorzRulerBar(bool show) {
    // WM_NCCALCSIZE reads this flag, so the frame has to be measured again for the room to appear
    // or go.
    showHorz_ = show ? 1 : 0;
    FrameChanged();
}

void PnRulerOrganizer::SetShowVertRulerBar(bool show) {
    showVert_ = show ? 1 : 0;
    FrameChanged();
}

void PnRulerOrganizer::SetHorzRulerBarHeight(int height) {
    horzHeight_ = height;
    CalcLayout(true);
}

void PnRulerOrganizer::SetVertRulerBarWidth(int width) {
    vertWidth_ = width;
    CalcLayout(true);
}

void PnRulerOrganizer::RedrawAttached(bool frameChanged) {
    dvui::DvWnd* view = GetHookedWnd();
    if (!view)
        return;
    if (frameChanged)
        dvui::DvFrameChanged(view);
    dvui::DvRedrawFrame(view, true);
}

void PnRulerOrganizer::ScrollRuler(unsigned pos, bool horizontal, bool redraw) {
    // The bar is told not to redraw itself, since it shows nothing on screen; the view's frame is
    // redrawn instead. The other setters below do the same.
    Bar(horizontal).Scroll(pos, false);
    if (redraw)
        RedrawAttached(false);
}

void PnRulerOrganizer::ZoomRuler(unsigned level, bool horizontal, bool redraw) {
    PnRulerBar& bar = Bar(horizontal);
    // Zoom comes first because Scroll multiplies by the new level. Dividing by it beforehand
    // cancels that out: nPos 300 at level 200 is passed as 150 and stored as 300. Whole-number
    // division can lose a pixel, as nPos 100 at level 300 ends as 99.
    bar.Zoom(level, false);
    dvui::DvScrollInfo info;
    if (level &&
        dvui::DvGetScrollInfo(GetHookedWnd(), horizontal ? dvui::SB_HORZ : dvui::SB_VERT, &info))
        bar.Scroll(static_cast<unsigned>(std::max(0, info.nPos)) * 100 / level, false);
    if (redraw)
        RedrawAttached(false);
}

void PnRulerOrganizer::CalibrateRuler(unsigned calibration, bool horizontal, bool redraw) {
    Bar(horizontal).SetCalibrate(calibration, false);
    if (redraw)
        RedrawAttached(false);
}

void PnRulerOrganizer::SetRulerDpi(double dpi, bool horizontal, bool redraw) {
    Bar(horizontal).SetDpi(dpi, false);
    if (redraw)
        RedrawAttached(false);
}

void PnRulerOrganizer::RulerUseDefaultDpi(bool useDefault, bool horizontal, bool redraw) {
    Bar(horizontal).UseDefaultDpi(useDefault, false);
    if (redraw)
        RedrawAttached(false);
}

void PnRulerOrganizer::HiliteRuler(int pos, bool horizontal, int width) {
    const DvRect& r = horizontal ? horzRect_ : vertRect_;
    Bar(horizontal).Hilite(r, pos, width);
    // The ruler is painted on the view's frame, so that area of the view must be invalidated as
    // well as the bar.
    dvui::DvInvalidateWindowRect(GetHookedWnd(), r);
}

unsigned PnRulerOrganizer::GetRulerCurrentPos(bool horizontal) const {
    return Bar(horizontal).GetCurrentPos();
}
unsigned PnRulerOrganizer::GetRulerZoomLevel(bool horizontal) const {
    return Bar(horizontal).GetZoomLevel();
}
double PnRulerOrganizer::GetRulerCalibrate(bool horizontal) const {
    return Bar(horizontal).GetCalibrate();
}
double PnRulerOrganizer::GetRulerDpi(bool horizontal) const {
    return Bar(horizontal).GetDpi();
}
bool PnRulerOrganizer::IsRulerUsingDefaultDpi(bool horizontal) const {
    return Bar(horizontal).IsUsingDefaultDpi();
}

// The stored rectangles count from the view window's corner, not its client area, so the window
// origin is what gets added.
DvRect PnRulerOrganizer::ToScreen(const DvRect& r) const {
    const dvui::DvPoint o = dvui::DvGetWindowOrigin(GetHookedWnd());
    return {r.left + o.x, r.top + o.y, r.right + o.x, r.bottom + o.y};
}

DvRect PnRulerOrganizer::GetHorzRulerBarRect() const {
    return ToScreen(horzRect_);
}

DvRect PnRulerOrganizer::GetVertRulerBarRect() const {
    return ToScreen(vertRect_);
}

// Works backwards from the client rectangle to the strips around it. With both rulers shown, width
// 20, height 18 and a client of {22,20,322,220} without scroll bars, the corner is {0,0,20,18},
// the horizontal ruler {20,0,322,18} and the vertical one {0,18,20,220}.
void PnRulerOrganizer::CalcLayout(bool redraw) {
    dvui::DvWnd* view = GetHookedWnd();
    if (!view)
        return;
    // The room is taken first, so the rulers stand beside the new client.
    if (redraw)
        dvui::DvFrameChanged(view);
    horzRect_ = vertRect_ = corner_ = {};
    DvRect c = dvui::DvGetClientInWindow(view);
    const unsigned style = dvui::DvGetWindowStyle(view);
    // Scroll bars lie outside the client, so their extent is added to make the rulers run past
    // them to the edge.
    if (style & dvui::WS_VSCROLL)
        c.right += dvui::DvGetScrollBarExtent();
    if (style & dvui::WS_HSCROLL)
        c.bottom += dvui::DvGetScrollBarExtent();
    // The two extra pixels hold the double line that Paint draws between ruler and client. They
    // must match the amount taken in WM_NCCALCSIZE.
    if (showVert_)
        c.left -= vertWidth_ + 2;
    if (showHorz_)
        c.top -= horzHeight_ + 2;
    if (showVert_ && showHorz_)
        corner_ = {c.left, c.top, c.left + vertWidth_, c.top + horzHeight_};
    if (showHorz_)
        horzRect_ = {Empty(corner_) ? 0 : corner_.right, c.top, c.right, c.top + horzHeight_};
    if (showVert_)
        vertRect_ = {c.left, Empty(corner_) ? 0 : corner_.bottom, c.left + vertWidth_, c.bottom};
    if (redraw)
        dvui::DvRedrawFrame(view, true);
}

// Reads the view's scroll position into each shown bar. It is polled by the timer too, which
// catches moves that bring no scroll message.
void PnRulerOrganizer::CheckScroll() {
    dvui::DvWnd* view = GetHookedWnd();
    if (!view)
        return;
    const DvRect client = view->GetClientRect();
    bool horzChanged = false;
    for (bool horizontal : {true, false}) {
        if (!(horizontal ? showHorz_ : showVert_))
            continue;
        dvui::DvScrollInfo info;
        if (!dvui::DvGetScrollInfo(view, horizontal ? dvui::SB_HORZ : dvui::SB_VERT, &info))
            continue;
        long pos = std::max(0, info.nPos);
        // Scroll units to pixels.
        if (pos && info.nPage)
            pos *= (horizontal ? client.Width() : client.Height()) / static_cast<int>(info.nPage);
        PnRulerBar& bar = Bar(horizontal);
        const unsigned before = bar.GetCurrentPos();
        // Scroll multiplies by the zoom, so it is divided out here first; a bar at zoom 0 keeps
        // its position.
        if (bar.GetZoomLevel())
            bar.Scroll(static_cast<unsigned>(pos * 100 / bar.GetZoomLevel()), false);
        // Without this test every timer tick would redraw the frame of a view that is standing
        // still.
        if (bar.GetCurrentPos() == before)
            continue;
        if (horizontal)
            horzChanged = true;
        else
            dvui::DvRedrawFrame(view, true);
    }
    if (horzChanged)
        dvui::DvRedrawFrame(view, false);
}

// Expects a DC in window coordinates, like the rectangles from CalcLayout.
void PnRulerOrganizer::Paint(dvp::DvDC* dc) {
    using namespace dvui;
    if (!Empty(corner_))
        DvFillSolidRect(dc, corner_, DvGetSysColor(COLOR_BTNFACE));
    std::unique_ptr<dvp::DvPen, PnGdiDeleter> shadow(
        dvp::DvCreatePen(dvp::DV_PS_SOLID, 1, DvGetSysColor(COLOR_BTNSHADOW)));
    if (showHorz_ && !Empty(horzRect_)) {
        const DvRect& r = horzRect_;
        horz_.DrawRuler(dc, r, r);
        // The outer line uses the pen the DC already holds; the shadow line goes one pixel nearer
        // the ruler. Together they fill the two-pixel gap.
        dc->MoveTo(r.left + 1, r.bottom + 1);
        dc->LineTo(r.right + 1, r.bottom + 1);
        dvp::DvPen* old = dc->SelectPen(shadow.get());
        dc->MoveTo(r.left, r.bottom);
        dc->LineTo(r.right + 1, r.bottom);
        dc->SelectPen(old);
    }
    if (showVert_ && !Empty(vertRect_)) {
        const DvRect& r = vertRect_;
        vert_.DrawRuler(dc, r, r);
        dc->MoveTo(r.right + 1, r.top + 1);
        dc->LineTo(r.right + 1, r.bottom + 1);
        dvp::DvPen* old = dc->SelectPen(shadow.get());
        dc->MoveTo(r.right, r.top);
        dc->LineTo(r.right, r.bottom + 1);
        dc->SelectPen(old);
    }
}

dvui::LRESULT PnRulerOrganizer::WindowProc(unsigned msg, dvui::WPARAM wParam, dvui::LPARAM lParam) {
    using namespace dvui;
    switch (msg) {
    case WM_SIZE: {
        const LRESULT r = PnHookWnd::WindowProc(msg, wParam, lParam);
        // A minimized view has no useful client, so the old layout is kept.
        if (wParam == SIZE_RESTORED || wParam == SIZE_MAXIMIZED) {
            CalcLayout(false);
            CheckScroll();
            if (GetHookedWnd())
                DvRedrawFrame(GetHookedWnd(), false);
        }
        return r;
    }
    case WM_NCCALCSIZE: {
        // The view's own frame is worked out first, and the rulers then shrink what is left. A
        // client too small for a ruler keeps its full size in that direction.
        const LRESULT r = PnHookWnd::WindowProc(msg, wParam, lParam);
        if (auto* rect = reinterpret_cast<DvRect*>(lParam)) {
            if (showVert_ && rect->Width() > vertWidth_ + 2)
                rect->left += vertWidth_ + 2;
            if (showHorz_ && rect->Height() > horzHeight_ + 2)
                rect->top += horzHeight_ + 2;
        }
        return r;
    }
    case WM_NCPAINT: {
        // The rulers go on after the regular frame, which would otherwise paint over them.
        const LRESULT r = PnHookWnd::WindowProc(msg, wParam, lParam);
        if (wParam)
            Paint(reinterpret_cast<dvp::DvDC*>(wParam));
        return r;
    }
    case WM_TIMER:
        // Timers belonging to the view are passed on; the check on timer_ keeps an id of 0 from
        // matching when no timer is set.
        if (timer_ && wParam == timer_) {
            CheckScroll();
            return 0;
        }
        return PnHookWnd::WindowProc(msg, wParam, lParam);
    case WM_HSCROLL:
    case WM_VSCROLL: {
        // The view handles the scroll first, so that CheckScroll reads the new position.
        const LRESULT r = PnHookWnd::WindowProc(msg, wParam, lParam);
        CheckScroll();
        return r;
    }
    case WM_MOUSEMOVE: {
        const LRESULT r = PnHookWnd::WindowProc(msg, wParam, lParam);
        // The band under the mouse: client coordinates to the rulers'.
        const DvRect c = DvGetClientInWindow(GetHookedWnd());
        // With the client at 22 and the ruler at 20, a mouse x of 100 becomes 102 along the ruler,
        // and Hilite puts the band at window x 122, right above the mouse.
        if (showHorz_)
            horz_.Hilite(horzRect_, SignedLo(lParam) + c.left - horzRect_.left, 1);
        if (showVert_)
            vert_.Hilite(vertRect_, SignedHi(lParam) + c.top - vertRect_.top, 1);
        DvInvalidateWindowRect(GetHookedWnd(), horzRect_);
        DvInvalidateWindowRect(GetHookedWnd(), vertRect_);
        return r;
    }
    default:
        return PnHookWnd::WindowProc(msg, wParam, lParam);
    }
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
    // Only the lower end is enforced; a position beyond max_ is accepted.
    pos_ = std::max(pos, min_);
    Invalidate();
}

void PnDialogRuler::SetRange(int min, int max) {
    min_ = min;
    max_ = max;
    pos_ = std::max(pos_, min_);
    Invalidate();
}

// Takes a coordinate in the control's own drawing space, not a ruler value. A negative one hides
// the line.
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
    // Refilling the whole item also wipes the previous mouse line, so it needn't be inverted a
    // second time.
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
        // One step of `v` is one pixel and stands for scaleDivisor_ ruler units. With a divisor of
        // 10, a step of 100 units moves 10 pixels; the minimum of 1 keeps a small step from
        // looping forever.
        for (int v = min_; v <= last; v += std::max(1, step / scaleDivisor_)) {
            const int c = (horizontal_ ? R.left : R.top) + v - pos_;
            // Coordinates only grow, so the walk can stop at the far edge; those scrolled off the
            // near edge are skipped instead.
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
    // The height of "X" centres the labels on the vertical ruler, so they all sit alike whatever
    // their digits.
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
        // This mode inverts what lies beneath, so the line shows on light and dark alike and the
        // pen's colour doesn't matter.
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
