#include "dvui/DvFrame.h"

#include <QtCore/QPointer>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

#include <algorithm>

#include "dvui/DvApp.h"
#include "DvUiPrivate.h"

namespace dvui {

// ---- DvFrameWnd ----

DvFrameWnd::DvFrameWnd() {
    SetAutoDelete(true);
}

DvFrameWnd::~DvFrameWnd() = default;

void DvFrameWnd::SetTitle(const char* title) {
    SetWindowText(title);
}

std::string DvFrameWnd::GetTitle() const {
    return GetWindowText();
}

void DvFrameWnd::SetActiveView(DvWnd* view) {
    activeView_ = view;
}

DvWnd* DvFrameWnd::GetActiveView() const {
    return activeView_;
}

void DvFrameWnd::ActivateFrame(int showCmd) {
    ShowWindow(showCmd < 0 ? SW_SHOW : showCmd);
    BringWindowToTop();
}

bool DvFrameWnd::GetWindowPlacement(DvWindowPlacement* placement) const {
    QWidget* w = DvFrameWidget(this);
    if (!w || !placement)
        return false;
    QRect normal = w->isMaximized() || w->isMinimized() ? w->normalGeometry() : w->geometry();
    if (!normal.isValid())
        normal = w->geometry();
    placement->flags = 0;
    placement->showCmd = w->isMinimized()   ? SW_SHOWMINIMIZED
                         : w->isMaximized() ? SW_SHOWMAXIMIZED
                         : w->isVisible()   ? SW_SHOWNORMAL
                                            : SW_HIDE;
    placement->minPosition = {-1, -1};
    placement->maxPosition = {-1, -1};
    placement->normalPosition = {normal.left(), normal.top(), normal.left() + normal.width(),
                                 normal.top() + normal.height()};
    return true;
}

bool DvFrameWnd::SetWindowPlacement(const DvWindowPlacement& placement) {
    QWidget* w = DvFrameWidget(this);
    if (!w)
        return false;
    const DvRect& r = placement.normalPosition;
    if (r.Width() > 0 && r.Height() > 0) {
        if (w->isMaximized() || w->isMinimized())
            w->showNormal();
        w->setGeometry(r.left, r.top, r.Width(), r.Height());
    }
    ShowWindow(static_cast<int>(placement.showCmd));
    return true;
}

namespace {

// The commands that show and hide a frame's bars by their ids.
bool HandleBarCommand(DvFrameWnd* frame, unsigned id, DvCmdUI* ui) {
    if (id < AFX_IDW_TOOLBAR || id > AFX_IDW_TOOLBAR + 0xFF)
        return false;
    DvControlBar* bar = frame->GetControlBar(id);
    if (!bar)
        return false;
    if (ui)
        ui->SetCheck(bar->IsVisible() ? 1 : 0);
    else
        frame->ShowControlBar(bar, !bar->IsVisible(), false);
    return true;
}

} // namespace

bool DvFrameWnd::OnCmdMsg(unsigned id, DvCmdUI* ui) {
    if (DvWnd* view = GetActiveView(); view && view->OnCmdMsg(id, ui))
        return true;
    if (HandleOwnCommand(id, ui) || HandleBarCommand(this, id, ui))
        return true;
    DvWinApp* app = DvGetApp();
    return app && app->OnCmdMsg(id, ui);
}

LRESULT DvFrameWnd::WindowProc(unsigned msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_SETMESSAGESTRING:
        if (lParam)
            SetMessageText(reinterpret_cast<const char*>(lParam));
        else
            SetMessageText(static_cast<unsigned>(wParam));
        return 0;
    case WM_POPMESSAGESTRING:
        SetMessageText(static_cast<unsigned>(wParam ? wParam : AFX_IDS_IDLEMESSAGE));
        return 0;
    default:
        return DvWnd::WindowProc(msg, wParam, lParam);
    }
}

void DvFrameWnd::OnDropFiles(const std::vector<std::string>& files) {
    DvWinApp* app = DvGetApp();
    if (!app)
        return;
    BringWindowToTop();
    for (const std::string& f : files)
        app->OpenDocumentFile(f.c_str());
}

void DvFrameWnd::OnDestroy() {
    SetActiveView(nullptr);
}

// ---- DvMDIFrameWnd ----

DvMDIFrameWnd::DvMDIFrameWnd() = default;
DvMDIFrameWnd::~DvMDIFrameWnd() = default;

bool DvMDIFrameWnd::CreateFrame(const char* title) {
    if (IsCreated())
        return false;
    auto* main = new QMainWindow;
    auto* area = new QMdiArea(main);
    area->setObjectName(QStringLiteral("dvui.mdiArea"));
    main->setCentralWidget(area);
    main->setWindowTitle(QString::fromUtf8(title ? title : ""));
    impl()->Attach(main, main, nullptr, false);
    if (SendMessage(WM_CREATE) == -1) {
        DestroyWindow();
        return false;
    }
    return true;
}

QMainWindow* DvMainWindow(const DvMDIFrameWnd* frame) {
    return qobject_cast<QMainWindow*>(DvFrameWidget(frame));
}

QMdiArea* DvMdiArea(const DvMDIFrameWnd* frame) {
    QMainWindow* main = DvMainWindow(frame);
    return main ? main->findChild<QMdiArea*>(QStringLiteral("dvui.mdiArea")) : nullptr;
}

QMdiSubWindow* DvSubWindow(const DvMDIChildWnd* child) {
    return qobject_cast<QMdiSubWindow*>(DvFrameWidget(child));
}

std::vector<DvMDIChildWnd*> DvMDIFrameWnd::MDIChildren() const {
    std::vector<DvMDIChildWnd*> out;
    QMdiArea* area = DvMdiArea(this);
    if (!area)
        return out;
    // Most recently activated first: the order in which the children lie
    // from the front to the back.
    QList<QMdiSubWindow*> list = area->subWindowList(QMdiArea::ActivationHistoryOrder);
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (auto* child = dynamic_cast<DvMDIChildWnd*>(DvWndFromWidget(*it)))
            out.push_back(child);
    DvMDIChildWnd* active = MDIGetActive();
    auto at = std::find(out.begin(), out.end(), active);
    if (at != out.end())
        std::rotate(out.begin(), at, at + 1);
    return out;
}

DvMDIChildWnd* DvMDIFrameWnd::MDIGetActive() const {
    QMdiArea* area = DvMdiArea(this);
    if (!area)
        return nullptr;
    QMdiSubWindow* sub = area->currentSubWindow();
    if (!sub) {
        QList<QMdiSubWindow*> list = area->subWindowList(QMdiArea::ActivationHistoryOrder);
        if (!list.isEmpty())
            sub = list.last();
    }
    return dynamic_cast<DvMDIChildWnd*>(DvWndFromWidget(sub));
}

void DvMDIFrameWnd::MDIActivate(DvMDIChildWnd* child) {
    QMdiArea* area = DvMdiArea(this);
    QMdiSubWindow* sub = DvSubWindow(child);
    if (area && sub)
        area->setActiveSubWindow(sub);
}

bool DvMDIFrameWnd::CreateNewChild(DvMDIChildWnd* child) {
    QMdiArea* area = DvMdiArea(this);
    if (!area || !child || child->IsCreated())
        return false;
    bool hadActive = MDIGetActive() != nullptr;
    auto* sub = new QMdiSubWindow;
    auto* client = new QWidget(sub);
    client->setMouseTracking(true);
    sub->setWidget(client);
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    area->addSubWindow(sub);
    // A child that is not shown maximised opens at a usable size, never at
    // the size of its empty client (a title bar).
    const QSize room = area->viewport()->size();
    sub->resize(std::max(room.width() * 3 / 4, std::min(room.width(), 320)),
                std::max(room.height() * 3 / 4, std::min(room.height(), 240)));
    child->impl()->Attach(sub, client, this, false);
    if (child->SendMessage(WM_CREATE) == -1) {
        child->DestroyWindow();
        return false;
    }
    child->ActivateFrame(hadActive ? -1 : SW_SHOWMAXIMIZED);
    UpdateMenu();
    return true;
}

namespace {

// The minimised children in a row along the bottom of the area, in the
// order they were added.
void ArrangeIcons(QMdiArea* area) {
    if (!area)
        return;
    const int height = area->viewport()->height();
    int x = 0;
    for (QMdiSubWindow* w : area->subWindowList(QMdiArea::CreationOrder)) {
        if (!w->isMinimized())
            continue;
        w->move(x, height - w->height());
        x += w->width();
    }
}

} // namespace

bool DvMDIFrameWnd::OnCmdMsg(unsigned id, DvCmdUI* ui) {
    if (DvMDIChildWnd* child = MDIGetActive(); child && child->OnCmdMsg(id, ui))
        return true;
    if (HandleOwnCommand(id, ui) || HandleBarCommand(this, id, ui))
        return true;
    if (id == ID_WINDOW_CASCADE || id == ID_WINDOW_TILE_HORZ || id == ID_WINDOW_ARRANGE) {
        QMdiArea* area = DvMdiArea(this);
        const QList<QMdiSubWindow*> subs = area ? area->subWindowList() : QList<QMdiSubWindow*>();
        const auto minimised = std::count_if(subs.begin(), subs.end(),
                                             [](QMdiSubWindow* w) { return w->isMinimized(); });
        if (ui) {
            // Icons to arrange, or windows to lay out.
            ui->Enable(id == ID_WINDOW_ARRANGE ? minimised > 0 : subs.size() > minimised);
            return true;
        }
        if (id == ID_WINDOW_ARRANGE) {
            ArrangeIcons(area);
            return true;
        }
        // A maximised child lets the others be laid out beside it.
        for (QMdiSubWindow* w : subs)
            if (w->isMaximized())
                w->showNormal();
        if (area && id == ID_WINDOW_CASCADE)
            area->cascadeSubWindows();
        else if (area)
            area->tileSubWindows();
        return true;
    }
    DvWinApp* app = DvGetApp();
    return app && app->OnCmdMsg(id, ui);
}

bool DvMDIFrameWnd::SetMenus(unsigned frameMenu, unsigned childMenu) {
    frameMenu_ = frameMenu;
    childMenu_ = childMenu;
    if (QMdiArea* area = DvMdiArea(this)) {
        auto handle = impl()->handle;
        // After the area settled: a closing child is still listed while it goes.
        QObject::connect(area, &QMdiArea::subWindowActivated, area, [handle] {
            DvRunOnUiThread(
                [handle] {
                    DvWnd* w = nullptr;
                    {
                        std::lock_guard guard(handle->lock);
                        w = handle->wnd;
                    }
                    if (auto* f = dynamic_cast<DvMDIFrameWnd*>(w))
                        f->UpdateMenu();
                },
                true);
        });
    }
    UpdateMenu();
    return GetMenuId() != 0;
}

void DvMDIFrameWnd::UpdateMenu() {
    unsigned want = MDIChildren().empty() ? frameMenu_ : childMenu_;
    if (want && want != GetMenuId())
        LoadMenu(want);
}

void DvMDIFrameWnd::OnDestroy() {
    DvFrameWnd::OnDestroy();
    if (DvWinApp* app = DvGetApp(); app && app->m_pMainWnd == this)
        DvWinApp::PostQuitMessage(0);
}

// ---- DvMDIChildWnd ----

DvMDIChildWnd::DvMDIChildWnd() = default;
DvMDIChildWnd::~DvMDIChildWnd() = default;

DvMDIFrameWnd* DvMDIChildWnd::GetMDIFrame() const {
    return dynamic_cast<DvMDIFrameWnd*>(GetParent());
}

void DvMDIChildWnd::MDIActivate() {
    if (DvMDIFrameWnd* frame = GetMDIFrame())
        frame->MDIActivate(this);
}

void DvMDIChildWnd::ActivateFrame(int showCmd) {
    QMdiSubWindow* sub = DvSubWindow(this);
    if (!sub)
        return;
    DvMDIFrameWnd* frame = GetMDIFrame();
    DvMDIChildWnd* active = frame ? frame->MDIGetActive() : nullptr;
    QMdiSubWindow* current = active ? DvSubWindow(active) : nullptr;
    if (showCmd == SW_SHOWMAXIMIZED)
        sub->showMaximized();
    else if (showCmd == SW_HIDE)
        sub->hide();
    else if (!sub->isVisible() && current && current != sub && current->isMaximized())
        sub->showMaximized(); // a new child joins the maximised ones
    else if (!sub->isVisible())
        sub->show();
    if (showCmd != SW_HIDE)
        MDIActivate();
}

void DvMDIChildWnd::SetTitle(const char* title) {
    SetWindowText(title);
}

bool DvMDIChildWnd::OnCmdMsg(unsigned id, DvCmdUI* ui) {
    if (DvWnd* view = GetActiveView(); view && view->OnCmdMsg(id, ui))
        return true;
    return HandleOwnCommand(id, ui);
}

} // namespace dvui
