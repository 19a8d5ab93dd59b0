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

bool DvFrameWnd::OnCmdMsg(unsigned id, DvCmdUI* ui) {
    if (DvWnd* view = GetActiveView(); view && view->OnCmdMsg(id, ui))
        return true;
    if (HandleOwnCommand(id, ui))
        return true;
    DvWinApp* app = DvGetApp();
    return app && app->OnCmdMsg(id, ui);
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
    child->impl()->Attach(sub, client, this, false);
    if (child->SendMessage(WM_CREATE) == -1) {
        child->DestroyWindow();
        return false;
    }
    child->ActivateFrame(hadActive ? -1 : SW_SHOWMAXIMIZED);
    return true;
}

bool DvMDIFrameWnd::OnCmdMsg(unsigned id, DvCmdUI* ui) {
    if (DvMDIChildWnd* child = MDIGetActive(); child && child->OnCmdMsg(id, ui))
        return true;
    if (HandleOwnCommand(id, ui))
        return true;
    DvWinApp* app = DvGetApp();
    return app && app->OnCmdMsg(id, ui);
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
    if (showCmd == SW_SHOWMAXIMIZED)
        sub->showMaximized();
    else if (showCmd == SW_HIDE)
        sub->hide();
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
