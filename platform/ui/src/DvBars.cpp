/*
 * Builds the docking, tool and status bars of a frame window from Qt widgets and drives them with
 * window messages. A docking bar is a client widget inside a DvNcWidget, whose mouse and paint
 * events become non-client messages to the bar, and in a main window a QDockWidget surrounds both.
 * A tool bar sends its commands to the frame, and during idle time asks the frame through OnCmdMsg
 * which buttons are enabled or checked. Moves and size changes end in PostRecalcLayout, which
 * gathers them into one queued RecalcLayout. The frame's part docks, floats and shows bars, and
 * saves and restores them by their position in creation order.
 */
#include "dvui/DvBars.h"

#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "dvplatform/DvResource.h"

#include "dvpaint/DvPaint.h"

#include "dvui/DvApp.h"
#include "dvui/DvDraw.h"
#include "dvui/DvFrame.h"
#include "DvUiPrivate.h"

namespace dvui {

namespace {

// Null when the frame's widget is not a QMainWindow. Bars then stay plain child widgets, and the
// functions below take their path without docking.
QMainWindow* MainOf(const DvWnd* frame) {
    return qobject_cast<QMainWindow*>(DvFrameWidget(frame));
}

// An id that names no side, 0 and the floating one included, means the top. The way back,
// FromDockArea, gives 0 for an area it does not know, so the two are not exact inverses.
Qt::DockWidgetArea DockArea(unsigned dockBarId) {
    switch (dockBarId) {
    case AFX_IDW_DOCKBAR_LEFT:
        return Qt::LeftDockWidgetArea;
    case AFX_IDW_DOCKBAR_RIGHT:
        return Qt::RightDockWidgetArea;
    case AFX_IDW_DOCKBAR_BOTTOM:
        return Qt::BottomDockWidgetArea;
    default:
        return Qt::TopDockWidgetArea;
    }
}

Qt::ToolBarArea ToolArea(unsigned dockBarId) {
    switch (dockBarId) {
    case AFX_IDW_DOCKBAR_LEFT:
        return Qt::LeftToolBarArea;
    case AFX_IDW_DOCKBAR_RIGHT:
        return Qt::RightToolBarArea;
    case AFX_IDW_DOCKBAR_BOTTOM:
        return Qt::BottomToolBarArea;
    default:
        return Qt::TopToolBarArea;
    }
}

// Qt reports no area for a dock widget that the main window does not hold; that comes out as 0.
unsigned FromDockArea(Qt::DockWidgetArea a) {
    switch (a) {
    case Qt::LeftDockWidgetArea:
        return AFX_IDW_DOCKBAR_LEFT;
    case Qt::RightDockWidgetArea:
        return AFX_IDW_DOCKBAR_RIGHT;
    case Qt::TopDockWidgetArea:
        return AFX_IDW_DOCKBAR_TOP;
    case Qt::BottomDockWidgetArea:
        return AFX_IDW_DOCKBAR_BOTTOM;
    default:
        return 0;
    }
}

unsigned FromToolArea(Qt::ToolBarArea a) {
    switch (a) {
    case Qt::LeftToolBarArea:
        return AFX_IDW_DOCKBAR_LEFT;
    case Qt::RightToolBarArea:
        return AFX_IDW_DOCKBAR_RIGHT;
    case Qt::TopToolBarArea:
        return AFX_IDW_DOCKBAR_TOP;
    case Qt::BottomToolBarArea:
        return AFX_IDW_DOCKBAR_BOTTOM;
    default:
        return 0;
    }
}

// The dock bar a style's alignment names (top first).
unsigned DockBarOfStyle(unsigned style) {
    if (style & CBRS_ALIGN_TOP)
        return AFX_IDW_DOCKBAR_TOP;
    if (style & CBRS_ALIGN_BOTTOM)
        return AFX_IDW_DOCKBAR_BOTTOM;
    if (style & CBRS_ALIGN_LEFT)
        return AFX_IDW_DOCKBAR_LEFT;
    if (style & CBRS_ALIGN_RIGHT)
        return AFX_IDW_DOCKBAR_RIGHT;
    // A style without an alignment bit docks at the top as well.
    return AFX_IDW_DOCKBAR_TOP;
}

// Lets DockControlBar test a side against a mask of allowed alignments. An id that is not one of
// the four sides gives 0 and so matches no mask.
unsigned AlignOf(unsigned dockBarId) {
    switch (dockBarId) {
    case AFX_IDW_DOCKBAR_TOP:
        return CBRS_ALIGN_TOP;
    case AFX_IDW_DOCKBAR_BOTTOM:
        return CBRS_ALIGN_BOTTOM;
    case AFX_IDW_DOCKBAR_LEFT:
        return CBRS_ALIGN_LEFT;
    case AFX_IDW_DOCKBAR_RIGHT:
        return CBRS_ALIGN_RIGHT;
    default:
        return 0;
    }
}

// Translates the whole mask, unlike DockBarOfStyle, which picks one side. A mask of 0 gives no
// area at all.
Qt::DockWidgetAreas DockAreas(unsigned align) {
    Qt::DockWidgetAreas a;
    if (align & CBRS_ALIGN_TOP)
        a |= Qt::TopDockWidgetArea;
    if (align & CBRS_ALIGN_BOTTOM)
        a |= Qt::BottomDockWidgetArea;
    if (align & CBRS_ALIGN_LEFT)
        a |= Qt::LeftDockWidgetArea;
    if (align & CBRS_ALIGN_RIGHT)
        a |= Qt::RightDockWidgetArea;
    return a;
}

Qt::ToolBarAreas ToolAreas(unsigned align) {
    Qt::ToolBarAreas a;
    if (align & CBRS_ALIGN_TOP)
        a |= Qt::TopToolBarArea;
    if (align & CBRS_ALIGN_BOTTOM)
        a |= Qt::BottomToolBarArea;
    if (align & CBRS_ALIGN_LEFT)
        a |= Qt::LeftToolBarArea;
    if (align & CBRS_ALIGN_RIGHT)
        a |= Qt::RightToolBarArea;
    return a;
}

// Calls back when the watched widget moves, resizes, shows or hides, or
// the mouse leaves it.
class Watcher : public QObject {
public:
    // Made with the watched widget as parent, so the watcher goes when the widget goes.
    Watcher(QObject* parent, std::function<void(QEvent::Type)> f)
        : QObject(parent), f_(std::move(f)) {}
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Leave:
            f_(e->type());
            break;
        default:
            break;
        }
        // The event goes on to the widget in any case. The callback runs before the widget has
        // handled the event, so it should queue layout work and not do it on the spot.
        return false;
    }

private:
    std::function<void(QEvent::Type)> f_;
};

// A name of its own for Qt's layout state: bars may share an id.
QString BarName(DvWnd* parent, DvWnd* self, unsigned id) {
    // Counts the bars with the same id that come before this one among the parent's children: two
    // bars with id 500 become dvui.bar500.0 and dvui.bar500.1. Qt finds saved positions by these
    // names, so bars that share an id must be created in the same order at each start. The bar
    // must already be attached to the parent to be found.
    int n = 0;
    for (DvWnd* c : parent->GetChildren()) {
        if (c == self)
            break;
        if (dynamic_cast<DvControlBar*>(c) && c->GetDlgCtrlID() == id)
            ++n;
    }
    return QStringLiteral("dvui.bar%1.%2").arg(id).arg(n);
}

// The text up to the first newline, or the whole text when there is none. "Open a file\nOpen"
// gives "Open a file" here and "Open" from Tip.
std::string Prompt(unsigned id) {
    std::string s = DvLoadString(id);
    return s.substr(0, s.find('\n'));
}

// The tooltip of a command: the part after the first "\n", up to the next.
std::string Tip(unsigned id) {
    std::string s = DvLoadString(id);
    size_t nl = s.find('\n');
    // A text without a newline has no tooltip part, so the whole prompt is not shown as a tooltip
    // by mistake.
    if (nl == std::string::npos)
        return {};
    std::string tip = s.substr(nl + 1);
    return tip.substr(0, tip.find('\n'));
}

} // namespace

// The outer widget of a docking bar: its non-client edge around the client.
class DvNcWidget : public QWidget {
public:
    // Mouse tracking delivers moves without a pressed button, which the cursor over the edge
    // depends on.
    explicit DvNcWidget(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }
    // Set by CreateDockingWindow after the bar is attached. Until then Owner gives null and the
    // events below do nothing.
    DvControlBar* bar = nullptr;

protected:
    DvControlBar* Owner() const {
        // The bar while it still owns its widgets.
        return bar && bar->IsCreated() ? bar : nullptr;
    }
    void resizeEvent(QResizeEvent*) override {
        if (DvControlBar* b = Owner())
            b->RecalcNonClient();
    }
    void paintEvent(QPaintEvent*) override {
        DvControlBar* b = Owner();
        if (!b)
            return;
        // The address of the drawing context travels in wParam, so the message has to be sent and
        // not posted: the context belongs to this one paint call.
        DvPaintOwnerDrawn(this, [b](dvp::DvDC* dc, const DvRect&) {
            b->SendMessage(WM_NCPAINT, reinterpret_cast<WPARAM>(dc), 0);
        });
    }
    // Screen coordinates packed as the low and high word. WindowProc takes them apart as signed
    // values, so points left of or above the main screen stay negative.
    static LPARAM Screen(QMouseEvent* e) {
        QPoint g = e->globalPosition().toPoint();
        return MakeLParam(g.x(), g.y());
    }
    void mousePressEvent(QMouseEvent* e) override {
        DvControlBar* b = Owner();
        if (!b || e->button() != Qt::LeftButton)
            return;
        // The bar first names the part under the mouse, and that answer goes along as wParam.
        // OnNcLButtonDown therefore gets the part and the screen point, as the double click does
        // below.
        auto hit = static_cast<unsigned>(b->SendMessage(WM_NCHITTEST, 0, Screen(e)));
        b->SendMessage(WM_NCLBUTTONDOWN, hit, Screen(e));
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        DvControlBar* b = Owner();
        if (!b || e->button() != Qt::LeftButton)
            return;
        auto hit = static_cast<unsigned>(b->SendMessage(WM_NCHITTEST, 0, Screen(e)));
        b->SendMessage(WM_NCLBUTTONDBLCLK, hit, Screen(e));
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        DvControlBar* b = Owner();
        if (!b)
            return;
        auto hit = static_cast<unsigned>(b->SendMessage(WM_NCHITTEST, 0, Screen(e)));
        // A bar that answers nonzero has chosen a cursor itself, for example with
        // SetNonClientCursor. Otherwise the cursor of an earlier part is taken away again.
        if (!b->SendMessage(WM_SETCURSOR, 0, MakeLParam(static_cast<int>(hit), 0)))
            unsetCursor();
    }
};

// The widgets of one bar; which of them are set depends on the Create function used. Qt may delete
// a widget before the bar object goes, and the QPointer members then turn null, so users test them
// first.
struct DvControlBar::BarImpl {
    enum class Kind { None, Docking, Tool, Status } kind = Kind::None;
    QPointer<DvNcWidget> nc;
    QPointer<QWidget> client;
    QPointer<QDockWidget> dock;
    QPointer<QToolBar> toolBar;
    QPointer<QStatusBar> status;
    QPointer<QMainWindow> main;

    // The widget that shows and hides the bar.
    QWidget* Outer() const {
        // The order matters: a docked bar has both dock and nc, and hiding nc alone would leave an
        // empty dock on the screen. nc is the answer only for a docking bar without a main window.
        if (dock)
            return dock;
        if (toolBar)
            return toolBar;
        if (status)
            return status;
        return nc;
    }
};

// ---- DvControlBar ----

DvControlBar::DvControlBar() : barImpl_(std::make_unique<BarImpl>()) {}
DvControlBar::~DvControlBar() = default;

// Stores the style, and for a docking bar also decides whether it may float: only with dynamic
// size or multi-floating. The close button stays as it was, because that bit is copied from the
// current features.
void DvControlBar::SetBarStyle(unsigned style) {
    barStyle_ = style;
    if (QDockWidget* dock = barImpl_->dock) {
        QDockWidget::DockWidgetFeatures f = QDockWidget::DockWidgetMovable;
        if (style & (CBRS_SIZE_DYNAMIC | CBRS_FLOAT_MULTI))
            f |= QDockWidget::DockWidgetFloatable;
        dock->setFeatures(f | (dock->features() & QDockWidget::DockWidgetClosable));
    }
}

// Only the four alignment bits are kept. The value reaches the Qt widgets only if they exist
// already, so call it after the bar is created. For a tool bar, 0 also fixes it in place.
void DvControlBar::EnableDocking(unsigned align) {
    dockAlign_ = align & CBRS_ALIGN_ANY;
    if (QDockWidget* dock = barImpl_->dock)
        dock->setAllowedAreas(DockAreas(dockAlign_));
    if (QToolBar* tb = barImpl_->toolBar) {
        tb->setAllowedAreas(ToolAreas(dockAlign_));
        tb->setMovable(dockAlign_ != 0);
        tb->setFloatable(dockAlign_ != 0);
    }
}

// Asks Qt for the present place and does not remember one, because the user can drag a bar at any
// time. A status bar gives 0. The stored side counts only for bars without a main window, and for
// a docking bar still inside its WM_CREATE.
unsigned DvControlBar::GetDockBarID() const {
    const BarImpl& b = *barImpl_;
    if (b.dock && b.main)
        return b.dock->isFloating() ? AFX_IDW_DOCKBAR_FLOAT
                                    : FromDockArea(b.main->dockWidgetArea(b.dock));
    if (b.toolBar && b.main)
        return b.toolBar->isFloating() ? AFX_IDW_DOCKBAR_FLOAT
                                       : FromToolArea(b.main->toolBarArea(b.toolBar));
    if (b.status)
        return 0;
    return plainDockBar_;
}

bool DvControlBar::IsHorzDocked() const {
    unsigned id = GetDockBarID();
    return id == AFX_IDW_DOCKBAR_TOP || id == AFX_IDW_DOCKBAR_BOTTOM;
}

// Tests isHidden and not isVisible, so a bar in a frame that is not on the screen yet counts as
// visible when nobody hid it. SaveState relies on this.
bool DvControlBar::IsVisible() const {
    QWidget* w = barImpl_->Outer();
    return w && !w->isHidden();
}

DvFrameWnd* DvControlBar::GetDockingFrame() const {
    return dynamic_cast<DvFrameWnd*>(GetParent());
}

// The base ignores both arguments and takes the preferred size of the outer widget; an empty size
// when there is none. RecalcLayout uses the result to fix the thickness of a docked bar.
DvSize DvControlBar::CalcFixedLayout(bool, bool) {
    QWidget* w = barImpl_->Outer();
    if (!w)
        return {};
    QSize s = w->sizeHint();
    return {s.width(), s.height()};
}

// Ignores the length and keeps only the direction from the mode.
DvSize DvControlBar::CalcDynamicLayout(int, unsigned mode) {
    return CalcFixedLayout(false, (mode & LM_HORZ) != 0);
}

void DvControlBar::OnUpdateCmdUI(DvFrameWnd*, bool) {}

// Fills in what the base knows. The sizes in the state stay as the caller set them unless a
// derived bar adds its own.
void DvControlBar::SaveState(DvBarState* state) const {
    if (!state)
        return;
    state->visible = IsVisible();
    state->dockBarId = GetDockBarID();
}

// Nothing to restore in the base: LoadBarState applies the position and the visibility itself.
// Derived bars take their sizes here.
void DvControlBar::LoadState(const DvBarState&) {}

LRESULT DvControlBar::WindowProc(unsigned msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_IDLEUPDATECMDUI:
        // Sent at idle time by DvWinApp::OnIdle. The true disables buttons whose command nobody
        // handles. A bar whose parent is not a frame is not updated.
        if (DvFrameWnd* f = GetDockingFrame())
            OnUpdateCmdUI(f, true);
        return 0;
    case WM_NCCALCSIZE:
        // The handler changes the rectangle in place, and the sender reads the result from the
        // same memory.
        OnNcCalcSize(reinterpret_cast<DvRect*>(lParam));
        return 0;
    case WM_NCHITTEST:
        return OnNcHitTest({SignedLo(lParam), SignedHi(lParam)});
    case WM_NCPAINT:
        OnNcPaint(reinterpret_cast<dvp::DvDC*>(wParam));
        return 0;
    case WM_NCLBUTTONDOWN:
        OnNcLButtonDown(static_cast<unsigned>(wParam), {SignedLo(lParam), SignedHi(lParam)});
        return 0;
    case WM_NCLBUTTONDBLCLK:
        OnNcLButtonDblClk(static_cast<unsigned>(wParam), {SignedLo(lParam), SignedHi(lParam)});
        return 0;
    case WM_SETCURSOR:
        // DvNcWidget puts the hit-test answer into the low word of lParam. The result tells it
        // whether the bar has set a cursor.
        return OnSetCursor(static_cast<unsigned>(LoWord(lParam))) ? 1 : 0;
    case WM_WINDOWPOSCHANGED:
        OnWindowPosChanged();
        return 0;
    case WM_CAPTURECHANGED:
        OnCaptureChanged(reinterpret_cast<DvWnd*>(lParam));
        return 0;
    default:
        return DvWnd::WindowProc(msg, wParam, lParam);
    }
}

// Closing only hides the bar, so it can be shown again with its contents. The frame does it when
// there is one, because the layout must be worked out again.
void DvControlBar::OnClose() {
    if (DvFrameWnd* f = GetDockingFrame())
        f->ShowControlBar(this, false, false);
    else
        ShowWindow(SW_HIDE);
}

// Leaves the rectangle as it is, so the client covers the whole bar and no edge remains to paint
// or to grab.
void DvControlBar::OnNcCalcSize(DvRect*) {}
unsigned DvControlBar::OnNcHitTest(DvPoint) {
    return HTNOWHERE;
}
void DvControlBar::OnNcPaint(dvp::DvDC*) {}
void DvControlBar::OnNcLButtonDown(unsigned, DvPoint) {}
void DvControlBar::OnNcLButtonDblClk(unsigned, DvPoint) {}
bool DvControlBar::OnSetCursor(unsigned) {
    return false;
}
// A bar moved to another side may want its edge on another side too, so the client area is
// computed anew.
void DvControlBar::OnWindowPosChanged() {
    RecalcNonClient();
}
void DvControlBar::OnCaptureChanged(DvWnd*) {}

// Makes the edge and client widgets, attaches them, sends WM_CREATE, and only then puts them into
// a QDockWidget if the frame has a main window. False when the bar exists already, the parent has
// no client widget, or WM_CREATE answers -1.
bool DvControlBar::CreateDockingWindow(DvWnd* parent, const DvRect& r, unsigned id,
                                       unsigned style) {
    QWidget* host = DvClientWidget(parent);
    if (IsCreated() || !host)
        return false;
    BarImpl& b = *barImpl_;
    auto* nc = new DvNcWidget(host);
    auto* client = new QWidget(nc);
    client->setMouseTracking(true);
    // Negative sizes in r are taken as 0.
    nc->setGeometry(r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height()));
    client->setGeometry(0, 0, nc->width(), nc->height());
    b.kind = BarImpl::Kind::Docking;
    b.nc = nc;
    b.client = client;
    // Both widgets are handed over: nc as the outer one, client as the one that counts as the
    // window's client area.
    impl()->Attach(nc, client, parent, true);
    SetDlgCtrlID(id);
    // From here on, events of the edge reach the bar. It is set before WM_CREATE, so handlers run
    // there find a complete bar.
    nc->bar = this;
    // The dock widget does not exist yet during WM_CREATE, so EnableDocking or SetBarStyle called
    // from OnCreate only store their values.
    if (SendMessage(WM_CREATE) == -1) {
        DestroyWindow();
        return false;
    }
    if (QMainWindow* main = MainOf(parent)) {
        auto* dock = new QDockWidget(main);
        // saveState and restoreState recognize a dock by this name.
        dock->setObjectName(BarName(parent, this, id));
        dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable |
                          QDockWidget::DockWidgetClosable);
        // Takes over a title that was set while the bar was being created.
        dock->setWindowTitle(nc->windowTitle());
        dock->setWidget(nc);
        b.dock = dock;
        b.main = main;
        // From now on the dock is the outer widget of the window, in place of nc, which has become
        // its content.
        impl()->ReplaceFrame(dock);
        main->addDockWidget(DockArea(DockBarOfStyle(style)), dock);
        // Runs when the bar changes sides, floats or docks again. The signals can still arrive
        // while the window is being destroyed, hence the first test.
        auto moved = [this] {
            if (!IsCreated())
                return;
            SendMessage(WM_WINDOWPOSCHANGED);
            if (DvFrameWnd* f = GetDockingFrame())
                f->PostRecalcLayout();
        };
        QObject::connect(dock, &QDockWidget::dockLocationChanged, dock, moved);
        QObject::connect(dock, &QDockWidget::topLevelChanged, dock, moved);
        if (!(style & WS_VISIBLE))
            dock->hide();
    } else {
        nc->setVisible(style & WS_VISIBLE);
    }
    // The first computation of the edge comes last, when the bar has its place and GetDockBarID
    // gives the real side.
    RecalcNonClient();
    return true;
}

// Lets the bar cut its edge off the full rectangle and gives the rest to the client widget. For a
// bar of 200 by 100 whose handler lowers the right side by 6, the client becomes 194 by 100 at 0,
// 0. Called when the edge widget is resized, after a move, and at the end of creation.
void DvControlBar::RecalcNonClient() {
    BarImpl& b = *barImpl_;
    if (!b.nc || !b.client)
        return;
    DvRect r{0, 0, b.nc->width(), b.nc->height()};
    SendMessage(WM_NCCALCSIZE, 0, reinterpret_cast<LPARAM>(&r));
    // An edge wider than the bar itself would give a negative size; the client then shrinks to 0.
    QRect want(r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height()));
    if (b.client->geometry() != want)
        b.client->setGeometry(want);
    // The edge is repainted even when the client kept its place, since its look may depend on the
    // side or the state.
    b.nc->update();
}

// Knows the two sizing cursors; another value puts the default back. Without an edge widget it
// does nothing.
void DvControlBar::SetNonClientCursor(unsigned cursor) {
    QWidget* nc = barImpl_->nc;
    if (!nc)
        return;
    if (cursor == IDC_SIZEWE)
        nc->setCursor(Qt::SizeHorCursor);
    else if (cursor == IDC_SIZENS)
        nc->setCursor(Qt::SizeVerCursor);
    else
        nc->unsetCursor();
}

// The origin of bar coordinates is the corner of the edge widget, or of the whole widget for tool
// and status bars. It is not the corner of the dock with its title. ScreenToBar and
// GetBarWindowRect use the same origin, so their results can be mixed.
void DvControlBar::BarToScreen(DvPoint* p) const {
    QWidget* w = barImpl_->nc ? static_cast<QWidget*>(barImpl_->nc) : barImpl_->Outer();
    if (!w || !p)
        return;
    QPoint g = w->mapToGlobal(QPoint(p->x, p->y));
    *p = {g.x(), g.y()};
}

void DvControlBar::ScreenToBar(DvPoint* p) const {
    QWidget* w = barImpl_->nc ? static_cast<QWidget*>(barImpl_->nc) : barImpl_->Outer();
    if (!w || !p)
        return;
    QPoint c = w->mapFromGlobal(QPoint(p->x, p->y));
    *p = {c.x(), c.y()};
}

// In the bar's own coordinates, so it starts at 0, 0; empty when the widgets are gone.
DvRect DvControlBar::GetBarWindowRect() const {
    QWidget* w = barImpl_->nc ? static_cast<QWidget*>(barImpl_->nc) : barImpl_->Outer();
    return w ? DvRect{0, 0, w->width(), w->height()} : DvRect{};
}

// ---- DvToolBar ----

struct DvToolBar::ToolImpl {
    // One button or separator; the position in the vector is the index used by callers. A
    // separator has id 0.
    struct Button {
        unsigned id = 0;
        QAction* action = nullptr;
        // Set only when a control takes the place of the button. The button's own action then
        // stays in the bar, hidden, so the indices do not shift.
        QAction* controlAction = nullptr;
        DvWnd* control = nullptr;
        bool enabled = true;
        // The last check state. It is kept here because a QAction cannot hold the third state, 2.
        int check = 0;
    };
    std::vector<Button> buttons;
    // The context of the buttons' connections: they end with the bar, not
    // with its widget, which Qt deletes later.
    std::unique_ptr<QObject> life = std::make_unique<QObject>();
};

DvToolBar::DvToolBar() : tool_(std::make_unique<ToolImpl>()) {}
DvToolBar::~DvToolBar() = default;

// The tool bar starts fixed in place; EnableDocking makes it movable. False when the bar exists
// already, the frame has no client widget, or WM_CREATE answers -1.
bool DvToolBar::CreateEx(DvFrameWnd* frame, unsigned ctrlStyle, unsigned style, unsigned id) {
    QWidget* host = DvClientWidget(frame);
    if (IsCreated() || !host)
        return false;
    QMainWindow* main = MainOf(frame);
    auto* tb = new QToolBar(host);
    tb->setMovable(false);
    tb->setFloatable(false);
    tb->setIconSize(QSize(imageSize_.cx, imageSize_.cy));
    BarImpl& b = *bar();
    b.kind = BarImpl::Kind::Tool;
    b.toolBar = tb;
    b.main = main;
    impl()->Attach(tb, tb, frame, false);
    SetDlgCtrlID(id);
    tb->setObjectName(BarName(frame, this, id));
    // Stored before WM_CREATE, because an OnCreate handler may call SetButtons, which reads the
    // style to decide about tooltips.
    barStyle_ = style;
    ctrlStyle_ = ctrlStyle;
    if (SendMessage(WM_CREATE) == -1) {
        DestroyWindow();
        return false;
    }
    // Without a main window the tool bar stays a plain child of the frame's client widget.
    if (main)
        main->addToolBar(ToolArea(DockBarOfStyle(style)), tb);
    // The Qt widget, and the watcher with it, can outlive this object. The guard turns null with
    // the object and must be tested before any member is touched.
    QPointer<QObject> alive(tool_->life.get());
    auto* watcher = new Watcher(tb, [this, alive](QEvent::Type type) {
        if (!alive || !IsCreated())
            return;
        DvFrameWnd* f = GetDockingFrame();
        // When the mouse leaves the bar, the idle text replaces the last hovered command's prompt.
        // The other events change the layout of the frame.
        if (type == QEvent::Leave) {
            if (f && (barStyle_ & CBRS_FLYBY))
                f->SetMessageText(AFX_IDS_IDLEMESSAGE);
        } else if (f) {
            f->PostRecalcLayout();
        }
    });
    tb->installEventFilter(watcher);
    // With life as the context, Qt cuts the connection when the bar object is destroyed.
    QObject::connect(tb, &QToolBar::topLevelChanged, tool_->life.get(), [this] {
        if (IsCreated())
            SendMessage(WM_WINDOWPOSCHANGED);
    });
    tb->setVisible(style & WS_VISIBLE);
    return true;
}

// The resource gives the command ids and the size of one image, not the pictures; those come from
// SetImageList. On failure the image size stays as it was.
bool DvToolBar::LoadToolBar(unsigned id) {
    dvp::ToolBarResource res;
    if (!IsCreated() || !dvp::LoadToolBar(DvGetResourceModule(), id, &res))
        return false;
    std::vector<unsigned> ids(res.commands, res.commands + res.count);
    if (!SetButtons(ids.data(), static_cast<int>(ids.size())))
        return false;
    imageSize_ = {res.width, res.height};
    if (QToolBar* tb = bar()->toolBar)
        tb->setIconSize(QSize(res.width, res.height));
    return true;
}

// Replaces the whole contents; an id of 0 makes a separator. A count of 0 empties the bar, and ids
// may then be null. Controls, texts and minimum sizes given to earlier buttons have to be set
// again.
bool DvToolBar::SetButtons(const unsigned* ids, int count) {
    QToolBar* tb = bar()->toolBar;
    if (!tb || count < 0 || (count > 0 && !ids))
        return false;
    tb->clear();
    tool_->buttons.clear();
    for (int i = 0; i < count; ++i) {
        ToolImpl::Button button;
        button.id = ids[i];
        if (button.id == 0) {
            button.action = tb->addSeparator();
        } else {
            QAction* a = tb->addAction(QString());
            a->setData(button.id);
            unsigned command = button.id;
            // The frame is looked up at each click, and the command goes to it as WM_COMMAND at
            // once, before the click handler returns.
            QObject::connect(a, &QAction::triggered, tool_->life.get(), [this, command] {
                if (DvFrameWnd* f = GetDockingFrame())
                    f->SendCommand(command);
            });
            QObject::connect(a, &QAction::hovered, tool_->life.get(), [this, command] {
                // The style is read when the mouse arrives, so switching CBRS_FLYBY later takes
                // effect. The tooltip below, in contrast, is decided here once and for all.
                if (DvFrameWnd* f = GetDockingFrame(); f && (barStyle_ & CBRS_FLYBY))
                    f->SetMessageText(command);
            });
            if (barStyle_ & CBRS_TOOLTIPS)
                a->setToolTip(QString::fromStdString(Tip(command)));
            button.action = a;
        }
        tool_->buttons.push_back(button);
    }
    RefreshIcons();
    return true;
}

int DvToolBar::GetCount() const {
    return static_cast<int>(tool_->buttons.size());
}

unsigned DvToolBar::GetItemID(int index) const {
    // 0 stands both for a separator and for an index out of range; IsSeparator tells them apart.
    return index >= 0 && index < GetCount() ? tool_->buttons[static_cast<size_t>(index)].id : 0;
}

int DvToolBar::CommandToIndex(unsigned id) const {
    // An id of 0 is never found, or the first separator would be taken for a command.
    for (int i = 0; i < GetCount(); ++i)
        if (tool_->buttons[static_cast<size_t>(i)].id == id && id != 0)
            return i;
    return -1;
}

// False for an index out of range, so the functions below test the range as well before they touch
// a button.
bool DvToolBar::IsSeparator(int index) const {
    return index >= 0 && index < GetCount() && GetItemID(index) == 0;
}

DvRect DvToolBar::GetItemRect(int index) const {
    QToolBar* tb = bar()->toolBar;
    if (!tb || index < 0 || index >= GetCount())
        return {};
    const auto& b = tool_->buttons[static_cast<size_t>(index)];
    // A button replaced by a control reports the place of the control, since its own widget is
    // hidden.
    QWidget* w = tb->widgetForAction(b.controlAction ? b.controlAction : b.action);
    if (!w)
        return {};
    QRect g = w->geometry();
    // The right and bottom edges lie just outside. Qt's own right() is one less, so they are
    // computed from the size: left 10 and width 20 give 30, not 29.
    return {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

// The preferred size of the button itself, even when a control stands in its place. GetItemRect
// gives the actual place.
DvSize DvToolBar::GetItemSizeHint(int index) const {
    QToolBar* tb = bar()->toolBar;
    if (!tb || index < 0 || index >= GetCount())
        return {};
    QWidget* w = tb->widgetForAction(tool_->buttons[static_cast<size_t>(index)].action);
    if (!w)
        return {};
    QSize s = w->sizeHint();
    return {s.width(), s.height()};
}

void DvToolBar::SetButtonText(int index, const char* text) {
    if (index < 0 || index >= GetCount() || IsSeparator(index))
        return;
    tool_->buttons[static_cast<size_t>(index)].action->setText(QString::fromUtf8(text ? text : ""));
    // The setting is for the whole bar: after the first call, buttons are laid out with text under
    // the icon.
    if (QToolBar* tb = bar()->toolBar)
        tb->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
}

std::string DvToolBar::GetButtonText(int index) const {
    if (index < 0 || index >= GetCount() || IsSeparator(index))
        return {};
    return tool_->buttons[static_cast<size_t>(index)].action->text().toStdString();
}

std::string DvToolBar::GetButtonToolTip(int index) const {
    if (index < 0 || index >= GetCount() || IsSeparator(index))
        return {};
    // A button without a tooltip of its own gives the one Qt derives from its text.
    return tool_->buttons[static_cast<size_t>(index)].action->toolTip().toStdString();
}

// Call it after SetButtons: the minimum size is set on the button widgets present now. The image
// size is also kept for later.
void DvToolBar::SetSizes(DvSize button, DvSize image) {
    buttonSize_ = button;
    imageSize_ = image;
    QToolBar* tb = bar()->toolBar;
    if (!tb)
        return;
    tb->setIconSize(QSize(image.cx, image.cy));
    for (const auto& b : tool_->buttons)
        if (b.id)
            if (QWidget* w = tb->widgetForAction(b.action))
                w->setMinimumSize(button.cx, button.cy);
}

// Reaches only the buttons that exist now, so it too belongs after SetButtons.
void DvToolBar::SetToolBarCtrlStyle(unsigned style) {
    ctrlStyle_ = style;
    if (QToolBar* tb = bar()->toolBar)
        for (QToolButton* b : tb->findChildren<QToolButton*>())
            b->setAutoRaise(style & TBSTYLE_FLAT);
}

// The pointer is kept and read again by each RefreshIcons, so the list must live as long as the
// bar uses it. A null or empty list leaves the image size alone.
void DvToolBar::SetImageList(DvImageList* images) {
    images_ = images;
    if (images && images->GetImageCount() > 0) {
        imageSize_ = images->GetImageSize();
        if (QToolBar* tb = bar()->toolBar)
            tb->setIconSize(QSize(imageSize_.cx, imageSize_.cy));
    }
    RefreshIcons();
}

void DvToolBar::SetHotImageList(DvImageList* images) {
    hotImages_ = images;
    RefreshIcons();
}

// Images are counted without the separators: ids 100, 0, 101 take images 0 and 1. Buttons beyond
// the end of the list get an empty icon. The hot image is the one shown under the mouse.
void DvToolBar::RefreshIcons() {
    int image = 0;
    for (const auto& b : tool_->buttons) {
        if (!b.id)
            continue;
        QIcon icon;
        if (images_ && image < images_->GetImageCount())
            icon.addPixmap(DvImageListPixmap(*images_, image), QIcon::Normal);
        if (hotImages_ && image < hotImages_->GetImageCount())
            icon.addPixmap(DvImageListPixmap(*hotImages_, image), QIcon::Active);
        b.action->setIcon(icon);
        ++image;
    }
}

void DvSetControlSize(DvWnd* control, DvSize size) {
    if (QWidget* w = DvFrameWidget(control))
        w->setFixedSize(std::max(0, size.cx), std::max(0, size.cy));
}

// Puts a control in the place of a button, which keeps its index and id. False for a separator, a
// bad index, a control without a widget, or a button that already has a control.
bool DvToolBar::SetButtonControl(int index, DvWnd* control) {
    QToolBar* tb = bar()->toolBar;
    QWidget* w = DvFrameWidget(control);
    if (!tb || !w || index < 0 || index >= GetCount() || IsSeparator(index))
        return false;
    auto& b = tool_->buttons[static_cast<size_t>(index)];
    if (b.controlAction)
        return false;
    // Inserted before the button's action, so the control appears exactly where the button was.
    b.controlAction = tb->insertWidget(b.action, w);
    b.control = control;
    b.action->setVisible(false);
    // A child control may have been hidden until now, and the bar does not show it by itself.
    w->show();
    return true;
}

DvWnd* DvToolBar::GetButtonControl(int index) const {
    return index >= 0 && index < GetCount() ? tool_->buttons[static_cast<size_t>(index)].control
                                            : nullptr;
}

bool DvToolBar::IsButtonEnabled(int index) const {
    if (index < 0 || index >= GetCount() || IsSeparator(index))
        return false;
    return tool_->buttons[static_cast<size_t>(index)].action->isEnabled();
}

int DvToolBar::GetButtonCheck(int index) const {
    if (index < 0 || index >= GetCount() || IsSeparator(index))
        return 0;
    return tool_->buttons[static_cast<size_t>(index)].check;
}

// Does what a click does, down to the frame's command handler, before it returns. True means that
// the button was enabled, not that the command was handled.
bool DvToolBar::PressButton(int index) {
    if (index < 0 || index >= GetCount() || IsSeparator(index))
        return false;
    QAction* a = tool_->buttons[static_cast<size_t>(index)].action;
    if (!a->isEnabled())
        return false;
    a->trigger();
    return true;
}

// Asks the frame about each command with a fresh DvCmdUI and copies the answer to the button. It
// runs at idle time, so update handlers should be quick.
void DvToolBar::OnUpdateCmdUI(DvFrameWnd* target, bool disableIfNoHandler) {
    if (!target)
        return;
    for (auto& b : tool_->buttons) {
        if (!b.id)
            continue;
        DvCmdUI ui(b.id);
        bool handled = target->OnCmdMsg(b.id, &ui);
        // Two things disable a button: nobody handles its command while disableIfNoHandler is set,
        // or its update handler said no.
        bool enabled = (handled || !disableIfNoHandler) && ui.enabled;
        b.action->setEnabled(enabled);
        b.check = ui.check;
        // Qt ignores setChecked on an action that is not checkable, so this comes first. State 0
        // also makes it uncheckable, or a click would press the button in by itself. State 2 looks
        // unpressed, and only the stored check tells it from 0.
        b.action->setCheckable(ui.check != 0);
        b.action->setChecked(ui.check == 1);
    }
}

DvSize DvToolBar::CalcFixedLayout(bool, bool) {
    QToolBar* tb = bar()->toolBar;
    if (!tb)
        return {};
    QSize s = tb->sizeHint();
    return {s.width(), s.height()};
}

// ---- DvStatusBar ----

struct DvStatusBar::StatusImpl {
    // One field of the status bar. The label is a child of the status bar widget and goes with it.
    struct Pane {
        unsigned id = 0;
        unsigned style = SBPS_NORMAL;
        int width = 0;
        QLabel* label = nullptr;
    };
    std::vector<Pane> panes;
};

DvStatusBar::DvStatusBar() : status_(std::make_unique<StatusImpl>()) {}
DvStatusBar::~DvStatusBar() = default;

// Uses the main window's own status bar, which Qt makes on first request, or a new child widget
// when there is no main window. WM_CREATE comes before any pane exists, unless a handler calls
// SetIndicators there.
bool DvStatusBar::Create(DvFrameWnd* frame, unsigned style, unsigned id) {
    QWidget* host = DvClientWidget(frame);
    if (IsCreated() || !host)
        return false;
    QMainWindow* main = MainOf(frame);
    QStatusBar* sb = main ? main->statusBar() : new QStatusBar(host);
    BarImpl& b = *bar();
    b.kind = BarImpl::Kind::Status;
    b.status = sb;
    b.main = main;
    impl()->Attach(sb, sb, frame, false);
    SetDlgCtrlID(id);
    barStyle_ = style;
    if (SendMessage(WM_CREATE) == -1) {
        DestroyWindow();
        return false;
    }
    auto* watcher = new Watcher(sb, [this](QEvent::Type type) {
        // The mouse leaving a status bar changes no size, so it asks for no new layout.
        if (!IsCreated() || type == QEvent::Leave)
            return;
        if (DvFrameWnd* f = GetDockingFrame())
            f->PostRecalcLayout();
    });
    sb->installEventFilter(watcher);
    sb->setVisible(style & WS_VISIBLE);
    return true;
}

// Replaces the panes, at least one. An id other than 0 gives the pane its prompt text; 0 leaves it
// blank. The widths follow the text until SetPaneInfo is called.
bool DvStatusBar::SetIndicators(const unsigned* ids, int count) {
    QStatusBar* sb = bar()->status;
    if (!sb || count < 1 || !ids)
        return false;
    for (auto& p : status_->panes) {
        // removeWidget only takes the label out of the layout, so it has to be deleted as well.
        sb->removeWidget(p.label);
        delete p.label;
    }
    status_->panes.clear();
    for (int i = 0; i < count; ++i) {
        StatusImpl::Pane p;
        p.id = ids[i];
        p.label = new QLabel(sb);
        p.label->setObjectName(QStringLiteral("pane%1").arg(i));
        p.label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        if (p.id)
            p.label->setText(QString::fromStdString(Prompt(p.id)));
        sb->addWidget(p.label, 0);
        status_->panes.push_back(p);
    }
    return true;
}

bool DvStatusBar::SetPaneInfo(int index, unsigned id, unsigned style, int width) {
    QStatusBar* sb = bar()->status;
    if (!sb || index < 0 || index >= GetCount())
        return false;
    auto& p = status_->panes[static_cast<size_t>(index)];
    p.id = id;
    p.style = style;
    p.width = width;
    // Qt takes the stretch factor only when a widget is inserted, so the label is taken out and
    // put back at the same index. Taking it out hides it, which is why show follows.
    sb->removeWidget(p.label);
    // For a stretching pane the width is a lower limit: 100 means at least 100 and more when there
    // is room. Otherwise the pane is exactly 100 wide.
    if (style & SBPS_STRETCH) {
        p.label->setMinimumWidth(width);
        p.label->setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
        p.label->setFixedWidth(width);
    }
    sb->insertWidget(index, p.label, (style & SBPS_STRETCH) ? 1 : 0);
    p.label->show();
    return true;
}

// Null outputs are skipped. When the index is bad, nothing is written.
bool DvStatusBar::GetPaneInfo(int index, unsigned* id, unsigned* style, int* width) const {
    if (index < 0 || index >= GetCount())
        return false;
    const auto& p = status_->panes[static_cast<size_t>(index)];
    if (id)
        *id = p.id;
    if (style)
        *style = p.style;
    if (width)
        *width = p.width;
    return true;
}

int DvStatusBar::GetCount() const {
    return static_cast<int>(status_->panes.size());
}

// Unlike the tool bar, this also finds id 0, the first pane without a command or text id.
int DvStatusBar::CommandToIndex(unsigned id) const {
    for (int i = 0; i < GetCount(); ++i)
        if (status_->panes[static_cast<size_t>(i)].id == id)
            return i;
    return -1;
}

bool DvStatusBar::SetPaneText(int index, const char* text, bool update) {
    // The labels are gone once the status bar widget is, although the panes still hold their
    // pointers, so the window is tested first.
    if (!IsCreated() || index < 0 || index >= GetCount())
        return false;
    QLabel* label = status_->panes[static_cast<size_t>(index)].label;
    label->setText(QString::fromUtf8(text ? text : ""));
    if (update)
        label->update();
    return true;
}

std::string DvStatusBar::GetPaneText(int index) const {
    if (!IsCreated() || index < 0 || index >= GetCount())
        return {};
    return status_->panes[static_cast<size_t>(index)].label->text().toStdString();
}

// ---- the frame's side ----

void DvFrameWnd::EnableDocking(unsigned align) {
    // Counts only when DockControlBar has to pick a side itself; 0 then means that the frame
    // allows each side.
    dockAlign_ = align & CBRS_ALIGN_ANY;
}

void DvFrameWnd::DockControlBar(DvControlBar* bar, unsigned dockBarId) {
    if (!bar)
        return;
    if (dockBarId == 0) {
        // Picks the first side that both the bar and the frame allow, in the order top, bottom,
        // left, right: a bar for left and right in a frame without limits goes left. With no
        // common side it goes to the top. A side the caller names is used without this test.
        unsigned allowed = bar->GetDockingAlignment() & (dockAlign_ ? dockAlign_ : CBRS_ALIGN_ANY);
        for (unsigned id : {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT,
                            AFX_IDW_DOCKBAR_RIGHT})
            if (allowed & AlignOf(id)) {
                dockBarId = id;
                break;
            }
        if (dockBarId == 0)
            dockBarId = AFX_IDW_DOCKBAR_TOP;
    }
    DvControlBar::BarImpl& b = *bar->bar();
    QMainWindow* main = MainOf(this);
    // Without a main window nothing can be moved; the side is only remembered for GetDockBarID.
    if (!main) {
        bar->SetDockBarID(dockBarId);
    } else if (b.dock) {
        // A floating dock is brought back first, so that it ends up docked at the side given.
        b.dock->setFloating(false);
        main->addDockWidget(DockArea(dockBarId), b.dock);
    } else if (b.toolBar) {
        main->addToolBar(ToolArea(dockBarId), b.toolBar);
    }
    // Sent directly, because a bar without a dock widget has no signal of its own to bring the
    // message.
    bar->SendMessage(WM_WINDOWPOSCHANGED);
    PostRecalcLayout();
}

void DvFrameWnd::FloatControlBar(DvControlBar* bar, DvPoint point, unsigned style) {
    if (!bar)
        return;
    DvControlBar::BarImpl& b = *bar->bar();
    if (!b.dock)
        return; // tool bars float only under the user's hand
    // The size is asked for before the bar floats, with the horizontal direction when the style
    // aligns it to top or bottom.
    DvSize size = bar->CalcDynamicLayout(
        0, LM_MRUWIDTH | ((style & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) ? LM_HORZ : 0));
    // Floating a dock may change whether it is shown, so the state is noted here and put back at
    // the end: a hidden bar stays hidden.
    bool shown = !b.dock->isHidden();
    b.dock->setFloating(true);
    // A bar that gives no usable size keeps the one it has.
    if (b.nc && size.cx > 0 && size.cy > 0)
        b.nc->resize(size.cx, size.cy);
    b.dock->adjustSize();
    b.dock->move(point.x, point.y);
    b.dock->setVisible(shown);
    bar->SendMessage(WM_WINDOWPOSCHANGED);
    PostRecalcLayout();
}

// The last argument has no effect here: the widget changes at once, and the layout follows queued.
void DvFrameWnd::ShowControlBar(DvControlBar* bar, bool show, bool) {
    if (!bar)
        return;
    if (QWidget* w = bar->bar()->Outer())
        w->setVisible(show);
    PostRecalcLayout();
}

// In creation order, which SaveBarState and LoadBarState use to number the bars.
std::vector<DvControlBar*> DvFrameWnd::GetControlBars() const {
    std::vector<DvControlBar*> out;
    for (DvWnd* c : GetChildren())
        if (auto* b = dynamic_cast<DvControlBar*>(c))
            out.push_back(b);
    return out;
}

// When several bars share the id, the one created first.
DvControlBar* DvFrameWnd::GetControlBar(unsigned id) const {
    for (DvControlBar* b : GetControlBars())
        if (b->GetDlgCtrlID() == id)
            return b;
    return nullptr;
}

// Many changes in one turn of the event loop lead to one RecalcLayout: the first call sets the
// flag and queues the work, further calls return until it has run.
void DvFrameWnd::PostRecalcLayout() {
    if (layoutPosted_ || !IsCreated())
        return;
    layoutPosted_ = true;
    // The frame may be destroyed before the queued function runs, so it holds the handle and asks
    // for the window then.
    auto handle = impl()->handle;
    DvRunOnUiThread(
        [handle] {
            DvWnd* w = nullptr;
            {
                std::lock_guard guard(handle->lock);
                w = handle->wnd;
            }
            if (auto* f = dynamic_cast<DvFrameWnd*>(w)) {
                // Cleared before the layout, so a change caused by the layout itself can queue
                // another round.
                f->layoutPosted_ = false;
                f->RecalcLayout();
            }
        },
        true);
}

// Fixes the thickness of docked bars and leaves their length free. A bar on the left whose fixed
// layout is 200 wide gets 200 as smallest and largest width and no limit on its height. A floating
// bar matches neither case, so its limits are lifted and the user can size it.
void DvFrameWnd::RecalcLayout() {
    for (DvControlBar* bar : GetControlBars()) {
        DvControlBar::BarImpl& b = *bar->bar();
        if (b.kind != DvControlBar::BarImpl::Kind::Docking || !b.dock || !b.nc)
            continue;
        QWidget* nc = b.nc;
        QSize min(0, 0), max(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        unsigned id = bar->GetDockBarID();
        if (id == AFX_IDW_DOCKBAR_TOP || id == AFX_IDW_DOCKBAR_BOTTOM) {
            DvSize s = bar->CalcFixedLayout(false, true);
            min.setHeight(s.cy);
            max.setHeight(s.cy);
        } else if (id == AFX_IDW_DOCKBAR_LEFT || id == AFX_IDW_DOCKBAR_RIGHT) {
            DvSize s = bar->CalcFixedLayout(false, false);
            min.setWidth(s.cx);
            max.setWidth(s.cx);
        }
        // Set only when different, because new limits make Qt lay the window out again.
        if (nc->minimumSize() != min)
            nc->setMinimumSize(min);
        if (nc->maximumSize() != max)
            nc->setMaximumSize(max);
    }
}

// Gives the rectangle around the bars docked at one side, and those of the bars themselves, in the
// main window's coordinates. False, with the outputs untouched, when nothing visible is docked
// there. Either output may be null.
bool DvFrameWnd::GetDockBarRect(unsigned dockBarId, DvRect* area, std::vector<DvRect>* bars) const {
    QMainWindow* main = MainOf(this);
    if (!main)
        return false;
    QRect all;
    std::vector<DvRect> inside;
    auto add = [&](QWidget* w, const QSize& content) {
        QRect g = w->geometry();
        all = all.united(g);
        inside.push_back(
            {g.left(), g.top(), g.left() + content.width(), g.top() + content.height()});
    };
    // Only direct children count, so a tool bar placed inside a docked window is not taken for one
    // of the frame's. Floating bars still report the side they came from, hence the test.
    for (QToolBar* tb : main->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
        if (!tb->isHidden() && !tb->isFloating() &&
            FromToolArea(main->toolBarArea(tb)) == dockBarId) {
            // A tool bar stretches over its row; the bar is its buttons.
            QSize content = tb->sizeHint();
            if (tb->orientation() == Qt::Horizontal)
                content.setHeight(tb->height());
            else
                content.setWidth(tb->width());
            add(tb, content);
        }
    for (QDockWidget* d : main->findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly))
        if (!d->isHidden() && !d->isFloating() &&
            FromDockArea(main->dockWidgetArea(d)) == dockBarId)
            add(d, d->size());
    if (all.isEmpty())
        return false;
    // At the top and bottom the area spans the whole window, even where no bar stands; left and
    // right keep the extent of the bars.
    if (dockBarId == AFX_IDW_DOCKBAR_TOP || dockBarId == AFX_IDW_DOCKBAR_BOTTOM)
        all = QRect(0, all.top(), main->width(), all.height());
    if (area)
        *area = {all.left(), all.top(), all.left() + all.width(), all.top() + all.height()};
    if (bars)
        *bars = inside;
    return true;
}

// Writes one section for each bar and a summary. With profile "P" and two bars these are P-Bar0,
// P-Bar1 and P-Summary. The number is the place in creation order. Nothing is stored without a
// registry key, since the application's write functions then refuse.
void DvFrameWnd::SaveBarState(const char* profile) const {
    DvWinApp* app = DvGetApp();
    QMainWindow* main = MainOf(this);
    if (!app || !main || !profile)
        return;
    std::vector<DvControlBar*> list = GetControlBars();
    std::string base = profile;
    for (size_t i = 0; i < list.size(); ++i) {
        DvBarState s;
        list[i]->SaveState(&s);
        std::string section = base + "-Bar" + std::to_string(i);
        app->WriteProfileInt(section.c_str(), "BarID", list[i]->GetDlgCtrlID());
        app->WriteProfileInt(section.c_str(), "Visible", s.visible ? 1 : 0);
        app->WriteProfileInt(section.c_str(), "DockBar", s.dockBarId);
        auto size = [&](const char* name, DvSize v) {
            // A size is stored as text, width first: "200,150".
            std::string text = std::to_string(v.cx) + "," + std::to_string(v.cy);
            app->WriteProfileString(section.c_str(), name, text.c_str());
        };
        size("Horz", s.horz);
        size("Vert", s.vert);
        size("Float", s.floating);
    }
    std::string summary = base + "-Summary";
    app->WriteProfileInt(summary.c_str(), "Bars", static_cast<unsigned>(list.size()));
    // Qt's layout is binary data, so it is stored in base64 to survive as a string.
    app->WriteProfileString(summary.c_str(), "Layout", main->saveState().toBase64().constData());
}

// Restores only if the frame has as many bars as were saved, with the same ids in the same order.
// The checks come before the first change, so after false the bars stand as before.
bool DvFrameWnd::LoadBarState(const char* profile) {
    DvWinApp* app = DvGetApp();
    QMainWindow* main = MainOf(this);
    if (!app || !main || !profile)
        return false;
    std::vector<DvControlBar*> list = GetControlBars();
    std::string base = profile;
    std::string summary = base + "-Summary";
    if (app->GetProfileInt(summary.c_str(), "Bars", 0) != list.size() || list.empty())
        return false;
    for (size_t i = 0; i < list.size(); ++i) {
        std::string section = base + "-Bar" + std::to_string(i);
        if (app->GetProfileInt(section.c_str(), "BarID", 0) != list[i]->GetDlgCtrlID())
            return false;
    }
    std::string layout = app->GetProfileString(summary.c_str(), "Layout");
    // Comes before the loop below: Qt's layout places the bars, then each bar gets its sizes and
    // its own visibility, which overrides what Qt restored.
    main->restoreState(QByteArray::fromBase64(QByteArray::fromStdString(layout)));
    for (size_t i = 0; i < list.size(); ++i) {
        std::string section = base + "-Bar" + std::to_string(i);
        DvBarState s;
        // A missing entry counts as visible.
        s.visible = app->GetProfileInt(section.c_str(), "Visible", 1) != 0;
        // Handed to LoadState for information; the position itself has already come from Qt's
        // layout.
        s.dockBarId = app->GetProfileInt(section.c_str(), "DockBar", 0);
        auto size = [&](const char* name) {
            DvSize v;
            std::string text = app->GetProfileString(section.c_str(), name);
            // A missing or damaged entry gives an empty size. Text such as "200" reads only one
            // number, so the half-filled value is cleared.
            if (std::sscanf(text.c_str(), "%d,%d", &v.cx, &v.cy) != 2)
                v = {};
            return v;
        };
        s.horz = size("Horz");
        s.vert = size("Vert");
        s.floating = size("Float");
        list[i]->LoadState(s);
        ShowControlBar(list[i], s.visible, false);
        // Lets the bar recompute its edge for the side it is now on.
        list[i]->SendMessage(WM_WINDOWPOSCHANGED);
    }
    // Done at once and not queued, so the sizes just loaded hold when the function returns.
    RecalcLayout();
    return true;
}

// Goes to the first pane of the bar with the standard status bar id; without such a bar the text
// is dropped.
void DvFrameWnd::SetMessageText(const char* text) {
    if (auto* bar = dynamic_cast<DvStatusBar*>(GetControlBar(AFX_IDW_STATUS_BAR)))
        bar->SetPaneText(0, text);
}

// Takes the prompt part of the string, so the tooltip half does not appear in the status bar.
void DvFrameWnd::SetMessageText(unsigned id) {
    SetMessageText(Prompt(id).c_str());
}

} // namespace dvui
