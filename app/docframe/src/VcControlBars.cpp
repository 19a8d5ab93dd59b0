/*
 * Implements a dockable bar that the user can resize by dragging its inner edge, and the output
 * pane, toolbar and status bar of the frame. A dock change makes the sizing bar recompute its
 * non-client area, which reserves a strip as the drag edge. Pressing on that strip starts
 * tracking, mouse moves shift a rubber band, and the release turns the distance moved into a new
 * size and asks the frame for a new layout. The layout methods then hand that size back, with
 * separate sizes kept for horizontal, vertical and floating use. Output and status bars also enter
 * themselves in a list of live windows for as long as they exist.
 */
#include "dravelin_docframe/VcControlBars.h"

#include <QtWidgets/QMainWindow>
#include <QtWidgets/QRubberBand>

#include <algorithm>

#include "dvpaint/DvPaint.h"

#include "dvui/DvApp.h"
#include "dvui/DvDraw.h"
#include "dvui/DvFrame.h"
#include "dvui/DvQt.h"
#include "dravelin_docframe/VcChildFrame.h"
#include "VcLiveWindows.h"

namespace {

bool Docked(unsigned id) {
    return id == dvui::AFX_IDW_DOCKBAR_TOP || id == dvui::AFX_IDW_DOCKBAR_LEFT ||
           id == dvui::AFX_IDW_DOCKBAR_RIGHT || id == dvui::AFX_IDW_DOCKBAR_BOTTOM;
}

dvui::DvPoint Centre(const dvui::DvRect& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

int HeightOf(const dvui::DvWnd* w) {
    return w ? w->GetWindowRect().Height() : 0;
}

} // namespace

// ---- VcSizingControlBar ----

VcSizingControlBar::VcSizingControlBar() = default;
VcSizingControlBar::~VcSizingControlBar() = default;

bool VcSizingControlBar::Create(dvui::DvWnd* parent, int cx, int cy, unsigned id, unsigned style) {
    ownerWindow = parent;
    // All three sizes start equal and drift apart as the user resizes the bar in each position.
    horzSize = vertSize = floatSize = {cx, cy};
    constexpr unsigned kCommon =
        dvui::CCS_NOMOVEY | dvui::CCS_NORESIZE | dvui::CCS_NOPARENTALIGN | dvui::CCS_NODIVIDER;
    // The control-bar bits only say where the window starts.
    if (!CreateDockingWindow(parent, {0, 0, 100, 100}, id, style))
        return false;
    barStyle_ = kCommon;
    return true;
}

// For a main window this is the whole widget less a visible menu bar, so space taken by docked
// bars still counts: 1000x700 with a 20 high menu gives 1000x680. Other frames give their client
// rectangle, and no frame gives zero.
dvui::DvSize VcSizingControlBar::FrameClientSize() const {
    dvui::DvFrameWnd* frame = GetDockingFrame();
    if (!frame)
        return {};
    if (auto* main = qobject_cast<QMainWindow*>(dvui::DvFrameWidget(frame))) {
        int menu = main->menuWidget() && main->menuWidget()->isVisible()
                       ? main->menuWidget()->height()
                       : 0;
        return {main->width(), main->height() - menu};
    }
    dvui::DvRect r = frame->GetClientRect();
    return {r.Width(), r.Height()};
}

// Goes by the cached dockBarId, not the current dock bar, so it is right only once
// OnWindowPosChanged has run. A floating bar counts as not horizontal.
bool VcSizingControlBar::IsHorizontal() const {
    return dockBarId == dvui::AFX_IDW_DOCKBAR_TOP || dockBarId == dvui::AFX_IDW_DOCKBAR_BOTTOM;
}

// A horizontal bar takes the full width and its own height; a vertical one keeps its own width and
// takes the height the other bars leave. With a 1000x680 client, a 30 high toolbar, a 20 high
// status bar, a 100 high output bar and vertSize.cx of 200, the vertical result is 200x530. The
// other bars are counted in the main window only.
dvui::DvSize VcSizingControlBar::CalcFixedLayout(bool, bool horz) {
    dvui::DvSize client = FrameClientSize();
    int others = 0;
    dvui::DvFrameWnd* frame = GetDockingFrame();
    dvui::DvWinApp* app = dvui::DvGetApp();
    if (frame && app && app->m_pMainWnd == frame) {
        if (dvui::DvControlBar* tools = frame->GetControlBar(dvui::AFX_IDW_TOOLBAR);
            tools && tools->IsVisible() && Docked(tools->GetDockBarID()))
            others += HeightOf(tools);
        if (dvui::DvControlBar* status = frame->GetControlBar(dvui::AFX_IDW_STATUS_BAR);
            status && status->IsVisible())
            others += HeightOf(status);
        // The bar being laid out is skipped, or an output bar would subtract its own height.
        for (dvui::DvControlBar* bar : frame->GetControlBars())
            if (auto* output = dynamic_cast<VcOutputDlg*>(bar);
                output && output != this && output->IsVisible() && Docked(output->GetDockBarID()))
                others += HeightOf(output);
    }
    if (horz)
        return {client.cx, horzSize.cy};
    return {vertSize.cx, client.cy - others};
}

dvui::DvSize VcSizingControlBar::CalcDynamicLayout(int length, unsigned mode) {
    // The docked modes are tested first because they ignore length; the tests after them all deal
    // with the floating size.
    if (mode & (dvui::LM_HORZDOCK | dvui::LM_VERTDOCK))
        return CalcFixedLayout((mode & dvui::LM_STRETCH) != 0, (mode & dvui::LM_HORZDOCK) != 0);
    if (mode & dvui::LM_MRUWIDTH)
        return floatSize;
    if (mode & dvui::LM_COMMIT) {
        floatSize.cx = length;
        return floatSize;
    }
    // Here length is a height, and it is stored at once, raised to the minimum if needed.
    if (mode & dvui::LM_LENGTHY) {
        floatSize.cy = std::max(minSize.cy, length);
        return floatSize;
    }
    // Only a proposal: length is taken as a width, and floatSize stays unchanged.
    return {std::max(minSize.cx, length), floatSize.cy};
}

void VcSizingControlBar::OnUpdateCmdUI(dvui::DvFrameWnd* target, bool disableIfNoHandler) {
    if (!target)
        return;
    // Only buttons are disabled for want of a handler, as dialogs do.
    for (dvui::DvWnd* child : GetChildren()) {
        auto* button = dynamic_cast<dvui::DvButton*>(child);
        if (!button || button->GetDlgCtrlID() == 0)
            continue;
        dvui::DvCmdUI ui(button->GetDlgCtrlID());
        // The handler may clear ui.enabled. A button without a handler is disabled when
        // disableIfNoHandler is set; otherwise ui.enabled alone decides.
        bool handled = target->OnCmdMsg(ui.id, &ui);
        button->EnableWindow((handled || !disableIfNoHandler) && ui.enabled);
    }
}

void VcSizingControlBar::SaveState(dvui::DvBarState* state) const {
    DvControlBar::SaveState(state);
    if (!state)
        return;
    state->horz = horzSize;
    state->vert = vertSize;
    state->floating = floatSize;
}

void VcSizingControlBar::LoadState(const dvui::DvBarState& state) {
    // A size with a zero or negative part is ignored, so a saved {0, 120} leaves the current size
    // standing.
    auto take = [](dvui::DvSize& to, dvui::DvSize from) {
        if (from.cx > 0 && from.cy > 0)
            to = from;
    };
    take(horzSize, state.horz);
    take(vertSize, state.vert);
    take(floatSize, state.floating);
}

// Takes the window rectangle in r and shrinks it to the client area, giving up edgeWidth on the
// side that faces the frame's interior. For a bar docked left, 200 wide with an edgeWidth of 6,
// borderRect covers x from 194 to 200 and r loses 6 on the right.
void VcSizingControlBar::OnNcCalcSize(dvui::DvRect* r) {
    if (!r)
        return;
    // Taken before r shrinks, since the edge lies outside the client area but inside the window.
    borderRect = {0, 0, r->Width(), r->Height()};
    // All border bits are set and the one on the drag edge is cleared again. OnWindowPosChanged
    // reads a missing bit as a sign that the edge of a docked bar is already worked out.
    barStyle_ |= dvui::CBRS_BORDER_ANY;
    switch (dockBarId) {
    case dvui::AFX_IDW_DOCKBAR_TOP:
        r->bottom -= edgeWidth;
        borderRect.top = borderRect.bottom - edgeWidth;
        barStyle_ &= ~dvui::CBRS_BORDER_BOTTOM;
        break;
    case dvui::AFX_IDW_DOCKBAR_LEFT:
        r->right -= edgeWidth;
        borderRect.left = borderRect.right - edgeWidth;
        barStyle_ &= ~dvui::CBRS_BORDER_RIGHT;
        break;
    case dvui::AFX_IDW_DOCKBAR_RIGHT:
        r->left += edgeWidth;
        borderRect.right = borderRect.left + edgeWidth;
        barStyle_ &= ~dvui::CBRS_BORDER_LEFT;
        break;
    case dvui::AFX_IDW_DOCKBAR_BOTTOM:
        r->top += edgeWidth;
        borderRect.bottom = borderRect.top + edgeWidth;
        barStyle_ &= ~dvui::CBRS_BORDER_TOP;
        break;
    default:
        // A bar that is not docked has no drag edge; the empty rectangle also keeps OnNcPaint from
        // drawing one.
        borderRect = {};
        break;
    }
}

unsigned VcSizingControlBar::OnNcHitTest(dvui::DvPoint screen) {
    if (!Docked(dockBarId))
        return dvui::HTNOWHERE;
    dvui::DvPoint p = screen;
    ScreenToBar(&p);
    const dvui::DvRect& b = borderRect;
    if (p.x >= b.left && p.x < b.right && p.y >= b.top && p.y < b.bottom)
        return dvui::HTSIZE;
    return dvui::HTNOWHERE;
}

bool VcSizingControlBar::OnSetCursor(unsigned hit) {
    if (hit != dvui::HTSIZE || tracking)
        return false;
    SetNonClientCursor(IsHorizontal() ? dvui::IDC_SIZENS : dvui::IDC_SIZEWE);
    return true;
}

void VcSizingControlBar::OnNcPaint(dvp::DvDC* dc) {
    if (borderRect.Width() > 0 && borderRect.Height() > 0)
        dvui::DvDraw3dRect(dc, borderRect, dvui::DvGetSysColor(dvui::COLOR_BTNHIGHLIGHT),
                           dvui::DvGetSysColor(dvui::COLOR_BTNSHADOW));
}

void VcSizingControlBar::OnWindowPosChanged() {
    // RecalcNonClient can bring another position change; the flag stops that from recursing.
    if (inRecalcNC)
        return;
    unsigned id = GetDockBarID();
    // Remembered while the bar floats, so that a double click can dock it on the same side again.
    if (Docked(id))
        lastDockBarId_ = id;
    if (id == dockBarId && (barStyle_ & dvui::CBRS_BORDER_ANY) != dvui::CBRS_BORDER_ANY)
        return;
    // Must be set before RecalcNonClient, because OnNcCalcSize chooses the edge by it.
    dockBarId = id;
    inRecalcNC = 1;
    RecalcNonClient();
    inRecalcNC = 0;
}

dvui::DvPoint VcSizingControlBar::TrackPoint(dvui::DvPoint screen) const {
    dvui::DvPoint p = screen;
    if (dvui::DvFrameWnd* frame = GetDockingFrame())
        frame->ScreenToClient(&p);
    if (dockBarId == dvui::AFX_IDW_DOCKBAR_RIGHT)
        p.x += edgeWidth;
    if (dockBarId == dvui::AFX_IDW_DOCKBAR_BOTTOM)
        p.y += edgeWidth;
    return p;
}

void VcSizingControlBar::OnNcLButtonDown(unsigned hit, dvui::DvPoint) {
    dvui::DvFrameWnd* frame = GetDockingFrame();
    if (hit != dvui::HTSIZE || !Docked(dockBarId) || tracking || !frame)
        return;
    // With the capture held, moves and the release arrive even when the pointer leaves the bar.
    SetCapture();
    tracking = 1;
    // The edge in the frame's client coordinates.
    dvui::DvPoint tl{borderRect.left, borderRect.top}, br{borderRect.right, borderRect.bottom};
    BarToScreen(&tl);
    BarToScreen(&br);
    frame->ScreenToClient(&tl);
    frame->ScreenToClient(&br);
    trackerRect = {tl.x, tl.y, br.x, br.y};
    // Taken before the rectangle is trimmed below. The trim shifts only the vertical centre, and a
    // bar docked left or right is measured by x alone.
    dragStart = Centre(trackerRect);
    if (!IsHorizontal())
        trackerRect.bottom -= 4;
    DrawTracker(true);
}

// Shifts the rectangle so that its centre follows the pointer, across the edge only, and keeps its
// thickness. With the centre at x 203 and the pointer at 250, left and right both move by 47.
void VcSizingControlBar::MoveTracker(dvui::DvPoint p) {
    dvui::DvPoint c = Centre(trackerRect);
    if (IsHorizontal()) {
        trackerRect.top += p.y - c.y;
        trackerRect.bottom += p.y - c.y;
    } else {
        trackerRect.left += p.x - c.x;
        trackerRect.right += p.x - c.x;
    }
    DrawTracker(true);
}

void VcSizingControlBar::OnMouseMove(unsigned flags, dvui::DvPoint p) {
    if (!tracking || !Docked(dockBarId)) {
        DvControlBar::OnMouseMove(flags, p);
        return;
    }
    ClientToScreen(&p);
    MoveTracker(TrackPoint(p));
}

void VcSizingControlBar::OnLButtonUp(unsigned flags, dvui::DvPoint p) {
    if (!tracking) {
        DvControlBar::OnLButtonUp(flags, p);
        return;
    }
    ClientToScreen(&p);
    MoveTracker(TrackPoint(p));
    EndTracking(true);
    // A child frame lays its bar out itself: the view follows the new
    // size at once, not at the next resize.
    if (auto* child = dynamic_cast<VcChildFrame*>(ownerFrame))
        child->Relayout();
}

// Losing the capture to another window cancels the drag and leaves the sizes as they were.
void VcSizingControlBar::OnCaptureChanged(dvui::DvWnd* taker) {
    if (tracking && taker != this)
        EndTracking(false);
}

void VcSizingControlBar::EndTracking(bool apply) {
    DrawTracker(false);
    // Cleared before the capture is released, so that a resulting OnCaptureChanged finds no drag
    // to cancel.
    tracking = 0;
    if (GetCapture() == this)
        ReleaseCapture();
    if (apply)
        ApplyTracker();
}

// Adds the distance from dragStart to the size for top and left bars and subtracts it for right
// and bottom ones, whose edge moves away from their side as they grow. A right bar 200 wide whose
// edge goes from x 800 to 750 becomes 250 wide.
void VcSizingControlBar::ApplyTracker() {
    const bool horz = IsHorizontal();
    dvui::DvPoint c = Centre(trackerRect);
    int size = horz ? horzSize.cy : vertSize.cx;
    const int old = size;
    switch (dockBarId) {
    case dvui::AFX_IDW_DOCKBAR_TOP:
        size += c.y - dragStart.y;
        break;
    case dvui::AFX_IDW_DOCKBAR_LEFT:
        size += c.x - dragStart.x;
        break;
    case dvui::AFX_IDW_DOCKBAR_RIGHT:
        size -= c.x - dragStart.x;
        break;
    case dvui::AFX_IDW_DOCKBAR_BOTTOM:
        size -= c.y - dragStart.y;
        break;
    default:
        return;
    }
    dvui::DvSize client = FrameClientSize();
    size = std::max(size, horz ? minSize.cy : minSize.cx);
    // Applied after the minimum, so the upper limit wins if the two conflict. With a client width
    // of 600 and an old width of 200 the limit is 800.
    size = std::min(size, (horz ? client.cy : client.cx) + old);
    if (horz)
        horzSize.cy = size;
    else
        vertSize.cx = size;
    // The stored size takes effect only when the frame lays out its bars again.
    if (dvui::DvFrameWnd* frame = GetDockingFrame())
        frame->RecalcLayout();
}

void VcSizingControlBar::DrawTracker(bool show) {
    QWidget* host = dvui::DvClientWidget(GetDockingFrame());
    if (!host)
        return;
    // Created on the first drag and then reused; hiding it keeps the widget.
    if (!tracker_)
        tracker_ = std::make_unique<QRubberBand>(QRubberBand::Rectangle, host);
    if (!show) {
        tracker_->hide();
        return;
    }
    // Drawn one pixel inside trackerRect on each side, so 6 wide shows as 4; the lower bound of 0
    // covers rectangles thinner than 2.
    tracker_->setGeometry(trackerRect.left + 1, trackerRect.top + 1,
                          std::max(0, trackerRect.Width() - 2),
                          std::max(0, trackerRect.Height() - 2));
    tracker_->show();
    tracker_->raise();
}

// Switches between floating and docked. Where the frame allows no docking, the base class handles
// the click.
void VcSizingControlBar::OnLButtonDblClk(unsigned flags, dvui::DvPoint p) {
    dvui::DvFrameWnd* frame = GetDockingFrame();
    if (!frame || frame->GetDockingAlignment() == 0) {
        DvControlBar::OnLButtonDblClk(flags, p);
        return;
    }
    if (IsFloating()) {
        // Back where it docked last, else on the side its style names.
        unsigned back = lastDockBarId_;
        if (!back && (barStyle_ & dvui::CBRS_ALIGN_ANY)) {
            const unsigned align = barStyle_ & dvui::CBRS_ALIGN_ANY;
            back = align & dvui::CBRS_ALIGN_TOP      ? dvui::AFX_IDW_DOCKBAR_TOP
                   : align & dvui::CBRS_ALIGN_BOTTOM ? dvui::AFX_IDW_DOCKBAR_BOTTOM
                   : align & dvui::CBRS_ALIGN_LEFT   ? dvui::AFX_IDW_DOCKBAR_LEFT
                                                     : dvui::AFX_IDW_DOCKBAR_RIGHT;
        }
        frame->DockControlBar(this, back);
    } else {
        // The bar's own origin in screen coordinates, so it starts to float where it was docked.
        dvui::DvPoint at{0, 0};
        BarToScreen(&at);
        frame->FloatControlBar(this, at);
    }
}

void VcSizingControlBar::OnSize(unsigned, int, int) {
    // A floating bar keeps the size the user gave it.
    if (IsFloating()) {
        dvui::DvRect r = GetBarWindowRect();
        // An empty window rectangle is not recorded, so floatSize keeps its last usable value.
        if (r.Width() > 0 && r.Height() > 0)
            floatSize = {r.Width(), r.Height()};
    }
}

void VcSizingControlBar::OnDestroy() {
    // Both tracker_ and the Qt parent own the rubber band. Deleting it here takes it off the
    // parent's child list, so the parent will not delete it a second time.
    tracker_.reset();
    if (ownerWindow && ownerWindow->IsCreated())
        ownerWindow->SetFocus();
    DvControlBar::OnDestroy();
}

dvui::LRESULT VcSizingControlBar::WindowProc(unsigned msg, dvui::WPARAM wParam,
                                             dvui::LPARAM lParam) {
    // Resizes without a mouse drag: the low word of lParam becomes the tracker's right edge, and
    // ApplyTracker measures from dragStart as the last drag left it.
    if (msg == dvui::WM_USER + 1) {
        trackerRect.right = dvui::LoWord(static_cast<std::uintptr_t>(lParam));
        ApplyTracker();
        return 0;
    }
    return DvControlBar::WindowProc(msg, wParam, lParam);
}

// ---- VcOutputDlg ----

void VcOutputEdit::OnKeyDown(unsigned vk, unsigned repeat, unsigned flags) {
    // Escape is dropped before the base edit sees it.
    if (vk == dvui::VK_ESCAPE)
        return;
    DvEdit::OnKeyDown(vk, repeat, flags);
}

// Reports queued from another thread find the bars still there.
VcOutputDlg::VcOutputDlg() {
    VcLiveWindows<VcOutputDlg>::Add(this);
}

// Undoes the constructor's entry, so the list holds no pointer to a destroyed bar.
VcOutputDlg::~VcOutputDlg() {
    VcLiveWindows<VcOutputDlg>::Remove(this);
}

int VcOutputDlg::OnCreate() {
    if (VcSizingControlBar::OnCreate() == -1)
        return -1;
    constexpr unsigned kStyle = dvui::WS_CHILD | dvui::WS_VISIBLE | dvui::WS_BORDER |
                                dvui::WS_VSCROLL | dvui::WS_HSCROLL | dvui::ES_MULTILINE |
                                dvui::ES_AUTOVSCROLL | dvui::ES_AUTOHSCROLL | dvui::ES_READONLY |
                                dvui::ES_WANTRETURN;
    // The rectangle is only a starting value; OnSize gives the edit its real place.
    if (!edit.Create(this, kStyle, {100, 100, 150, 150}, ID_OUTPUT_EDIT))
        return -1;
    VcString title;
    title.LoadStringA(62919);
    SetWindowText(title.GetString());
    return 0;
}

void VcOutputDlg::OnSize(unsigned type, int cx, int cy) {
    VcSizingControlBar::OnSize(type, cx, cy);
    // Bars docked left or right leave 4 pixels more below the text: a height of 200 gives 182
    // there and 186 otherwise.
    const int h = IsHorizontal() || IsFloating() ? cy - 14 : cy - 18;
    edit.MoveWindow(7, 7, cx - 14, h);
}

void VcOutputDlg::OnClose() {
    // Emptied on closing, so old reports do not come back with the bar.
    edit.SetText("");
    VcSizingControlBar::OnClose();
}

// Deliberately empty: the base version's enabling and disabling of child buttons does not run for
// this bar.
void VcOutputDlg::OnUpdateCmdUI(dvui::DvFrameWnd*, bool) {}

// Appends to the text of a visible bar and replaces the text of a hidden one. No line break is
// added, so text must bring its own.
void VcOutputDlg::AddText(VcString text) {
    std::string all = text.GetString();
    // Tested before ShowControlBar, which could make the bar visible and so bring back text that
    // should be replaced.
    if (IsVisible())
        all = edit.GetText() + all;
    if (dvui::DvFrameWnd* frame = GetDockingFrame())
        frame->ShowControlBar(this, true, true);
    edit.SetText(all.c_str());
    // Brings the end of the text into view: 10 lines scroll by 8, and one or two lines do not
    // scroll.
    edit.LineScroll(std::max(0, edit.GetLineCount() - 2));
    if (!IsVisible())
        ShowWindow(dvui::SW_SHOW);
}

// ---- VcMainToolBar ----

bool VcMainToolBar::LoadToolBar(unsigned id, bool withText) {
    if (!DvToolBar::LoadToolBar(id))
        return false;
    if (!withText)
        return true;
    SetToolBarCtrlStyle(GetToolBarCtrlStyle() | dvui::TBSTYLE_FLAT);
    for (int i = GetCount() - 1; i >= 0; --i) {
        if (IsSeparator(i))
            continue;
        std::string s = dvui::DvLoadString(GetItemID(i));
        // The label is what follows the last line break: "Open a file\nOpen" gives "Open". A
        // string without a break, or with nothing after it, sets no label.
        std::string last = s.substr(s.rfind('\n') == std::string::npos ? 0 : s.rfind('\n') + 1);
        if (!last.empty() && s.find('\n') != std::string::npos)
            SetButtonText(i, last.c_str());
    }
    dvui::DvSize largest;
    // Measured after the labels are set, since they can widen a button. The largest width and
    // height may come from different buttons: 60x30 and 40x36 give 60x36.
    for (int i = 0; i < GetCount(); ++i) {
        dvui::DvSize s = GetItemSizeHint(i);
        largest = {std::max(largest.cx, s.cx), std::max(largest.cy, s.cy)};
    }
    SetSizes(largest, {16, 15});
    return true;
}

void VcMainToolBar::OnWindowPosChanged() {
    floatStyleFixed = IsFloating() ? 1 : 0;
}

// ---- VcStatusBar ----

VcStatusBar::VcStatusBar() {
    VcLiveWindows<VcStatusBar>::Add(this);
}

VcStatusBar::~VcStatusBar() {
    VcLiveWindows<VcStatusBar>::Remove(this);
}

// The fixed id is the one CalcFixedLayout uses to find the status bar and subtract its height.
bool VcStatusBar::Create(dvui::DvFrameWnd* frame) {
    return DvStatusBar::Create(frame, dvui::WS_CHILD | dvui::WS_VISIBLE | dvui::CBRS_BOTTOM,
                               dvui::AFX_IDW_STATUS_BAR);
}

int VcStatusBar::OnCreate() {
    if (DvStatusBar::OnCreate() == -1)
        return -1;
    const unsigned ids[4] = {0, 0, 0, 0};
    // SetIndicators makes the four panes, so it must come before the calls that size them. Pane 2
    // stretches over the spare width, and the first failure makes the whole creation fail.
    if (!SetIndicators(ids, 4) || !SetPaneInfo(0, 0, dvui::SBPS_NORMAL, 200) ||
        !SetPaneInfo(1, 0, dvui::SBPS_NORMAL, 100) || !SetPaneInfo(2, 0, dvui::SBPS_STRETCH, 100) ||
        !SetPaneInfo(3, 0, dvui::SBPS_NORMAL, 220))
        return -1;
    return 0;
}

// Before creation or after destruction this returns false without calling the base class.
bool VcStatusBar::SetPaneText(int pane, const char* text, bool update) {
    return IsCreated() && DvStatusBar::SetPaneText(pane, text, update);
}
