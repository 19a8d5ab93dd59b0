#include "dvui/DvWnd.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMimeData>
#include <QtCore/QThread>
#include <QtCore/QTimerEvent>
#include <QtCore/QUrl>
#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPaintEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

#include <algorithm>
#include <map>
#include <mutex>
#include <string>

#include "dvplatform/DvMessages.h"
#include "dvui/DvApp.h"
#include "dvui/DvFrame.h"
#include "DvUiPrivate.h"

namespace dvui {

namespace {

const char* const kOwnerProperty = "dvui.window";

// The message to the procedure set from outside, else to the object.
LRESULT Dispatch(DvWnd* wnd, unsigned msg, WPARAM wParam, LPARAM lParam) {
    if (wnd->impl()->proc) {
        // A copy: the procedure may be replaced while it runs.
        DvWndProc proc = wnd->impl()->proc;
        return proc(wnd, msg, wParam, lParam);
    }
    return wnd->WindowProc(msg, wParam, lParam);
}

// Gives a message to the window outside any Qt event: Default() then has
// nothing to fall back to.
LRESULT Deliver(DvWnd* wnd, unsigned msg, WPARAM wParam, LPARAM lParam) {
    auto handle = wnd->impl()->handle;
    wnd->impl()->current.push_back({nullptr, nullptr, false, false, nullptr});
    LRESULT r = Dispatch(wnd, msg, wParam, lParam);
    if (handle->objectAlive)
        wnd->impl()->current.pop_back();
    return r;
}

unsigned MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
    unsigned f = 0;
    if (buttons & Qt::LeftButton)
        f |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        f |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        f |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier)
        f |= MK_SHIFT;
    if (mods & Qt::ControlModifier)
        f |= MK_CONTROL;
    return f;
}

unsigned ButtonMessage(QEvent::Type type, Qt::MouseButton button) {
    int column = type == QEvent::MouseButtonPress ? 0 : type == QEvent::MouseButtonRelease ? 1 : 2;
    switch (button) {
    case Qt::LeftButton:
        return WM_LBUTTONDOWN + column;
    case Qt::RightButton:
        return WM_RBUTTONDOWN + column;
    case Qt::MiddleButton:
        return WM_MBUTTONDOWN + column;
    default:
        return 0;
    }
}

std::vector<std::string> LocalFiles(const QMimeData* data) {
    std::vector<std::string> files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files.push_back(url.toLocalFile().toStdString());
    return files;
}

bool IsAncestor(const QWidget* ancestor, const QWidget* w) {
    return ancestor && w && ancestor->isAncestorOf(w);
}

// Turns the events of a window's widgets into its messages.
class DvEventFilter : public QObject {
public:
    explicit DvEventFilter(DvWnd::Impl* impl) : impl_(impl) {}

    bool eventFilter(QObject* obj, QEvent* e) override {
        if (impl_->destroying || Passing(e))
            return false;
        const bool isFrame = obj == impl_->frame;
        const bool isClient = obj == impl_->client;
        const bool input = isClient && impl_->input;
        auto* widget = static_cast<QWidget*>(obj);
        switch (e->type()) {
        case QEvent::Timer: {
            auto it = impl_->qtTimers.find(static_cast<QTimerEvent*>(e)->timerId());
            if (!isFrame || it == impl_->qtTimers.end())
                return false;
            Deliver(impl_->self, WM_TIMER, it->second, 0);
            return true;
        }
        case QEvent::Resize: {
            if (!isClient)
                return false;
            QWidget* top = impl_->frame;
            unsigned type = top && top->isMaximized()   ? SIZE_MAXIMIZED
                            : top && top->isMinimized() ? SIZE_MINIMIZED
                                                        : SIZE_RESTORED;
            QSize s = static_cast<QResizeEvent*>(e)->size();
            Deliver(impl_->self, WM_SIZE, type, MakeLParam(s.width(), s.height()));
            return false;
        }
        case QEvent::Close:
            if (!isFrame)
                return false;
            // The window objects decide about closing; Qt never closes or
            // deletes the widget by itself.
            Run(obj, e, WM_CLOSE, 0, 0);
            e->ignore();
            return true;
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            if (input)
                Deliver(impl_->self, e->type() == QEvent::FocusIn ? WM_SETFOCUS : WM_KILLFOCUS, 0,
                        0);
            return false;
        case QEvent::Paint: {
            if (!input)
                return false;
            DvPaintStruct ps;
            ps.widget = widget;
            QRect r = static_cast<QPaintEvent*>(e)->rect();
            ps.rcPaint = {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
            auto handle = impl_->handle;
            Run(obj, e, WM_PAINT, 0, reinterpret_cast<LPARAM>(&ps), &ps);
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            if (!input)
                return false;
            auto* m = static_cast<QMouseEvent*>(e);
            unsigned msg = e->type() == QEvent::MouseMove ? WM_MOUSEMOVE
                                                          : ButtonMessage(e->type(), m->button());
            if (msg == 0)
                return false;
            QPoint p = m->position().toPoint();
            Run(obj, e, msg, MouseFlags(m->buttons(), m->modifiers()), MakeLParam(p.x(), p.y()));
            return true;
        }
        case QEvent::Leave:
            if (input)
                Run(obj, e, WM_MOUSELEAVE, 0, 0);
            return false;
        case QEvent::Wheel: {
            if (!input)
                return false;
            auto* w = static_cast<QWheelEvent*>(e);
            QPoint g = w->globalPosition().toPoint();
            unsigned flags = MouseFlags(w->buttons(), w->modifiers());
            WPARAM wp =
                static_cast<WPARAM>(MakeLParam(static_cast<int>(flags), w->angleDelta().y()));
            Run(obj, e, WM_MOUSEWHEEL, wp, MakeLParam(g.x(), g.y()));
            return true;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            if (!input)
                return false;
            auto* k = static_cast<QKeyEvent*>(e);
            unsigned vk = DvVirtualKey(k->key());
            auto handle = impl_->handle;
            if (vk)
                Run(obj, e, e->type() == QEvent::KeyPress ? WM_KEYDOWN : WM_KEYUP, vk,
                    MakeLParam(1, k->isAutoRepeat() ? 0x4000 : 0));
            if (handle->objectAlive && handle->wnd && e->type() == QEvent::KeyPress &&
                !k->text().isEmpty() && k->text().at(0).isPrint()) {
                std::string text = k->text().toStdString();
                Deliver(impl_->self, WM_CHAR, static_cast<WPARAM>(k->text().at(0).unicode()),
                        reinterpret_cast<LPARAM>(text.c_str()));
            }
            // A key without a virtual key (punctuation) still reaches the
            // widget's own handling, as Default() gives the others.
            if (!vk && handle->objectAlive && handle->wnd)
                obj->event(e);
            return true;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* d = static_cast<QDropEvent*>(e);
            if (!isFrame || !impl_->acceptDrops || LocalFiles(d->mimeData()).empty())
                return false;
            d->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* d = static_cast<QDropEvent*>(e);
            if (!isFrame || !impl_->acceptDrops)
                return false;
            std::vector<std::string> files = LocalFiles(d->mimeData());
            if (files.empty())
                return false;
            d->acceptProposedAction();
            Deliver(impl_->self, WM_DROPFILES, reinterpret_cast<WPARAM>(&files), 0);
            return true;
        }
        default:
            return false;
        }
    }

private:
    // The message with Default() falling back to the widget's own handling.
    // The event that Default() hands on to the widget's own handling.
    bool Passing(const QEvent* e) const {
        for (const DvWnd::Impl::Current& c : impl_->current)
            if (c.event == e && c.called)
                return true;
        return false;
    }

    void Run(QObject* obj, QEvent* e, unsigned msg, WPARAM wParam, LPARAM lParam,
             DvPaintStruct* paint = nullptr) {
        auto handle = impl_->handle;
        DvWnd* self = impl_->self;
        impl_->current.push_back({obj, e, false, false, paint});
        Dispatch(self, msg, wParam, lParam);
        if (handle->objectAlive)
            self->impl()->current.pop_back();
        if (paint)
            paint->painter.reset();
    }

    DvWnd::Impl* impl_;
};

} // namespace

void DvCmdUI::SetText(const char* t) {
    textSet = true;
    text = t ? t : "";
}

// ---- Impl ----

void DvWnd::Impl::Attach(QWidget* frameWidget, QWidget* clientWidget, DvWnd* parentWnd,
                         bool takeInput) {
    DvDispatcher(); // made on the user-interface thread before anyone posts
    frame = frameWidget;
    client = clientWidget;
    input = takeInput;
    filter = new DvEventFilter(this);
    for (QWidget* w : {frameWidget, clientWidget}) {
        w->setProperty(kOwnerProperty, QVariant::fromValue(static_cast<void*>(self)));
        w->installEventFilter(filter);
        connections.push_back(QObject::connect(w, &QObject::destroyed, [this] {
            // Qt deletes the widget (its parent went): the window ends too.
            if (!destroying)
                Destroy(false);
        }));
        if (frameWidget == clientWidget)
            break;
    }
    parent = parentWnd;
    if (parentWnd)
        parentWnd->impl()->children.push_back(self);
    {
        std::lock_guard guard(handle->lock);
        handle->wnd = self;
    }
}

void DvWnd::Impl::Detach() {
    for (auto& c : connections)
        QObject::disconnect(c);
    connections.clear();
    for (QWidget* w : {frame.data(), client.data()}) {
        if (!w)
            continue;
        w->removeEventFilter(filter);
        w->setProperty(kOwnerProperty, QVariant());
    }
    if (filter) {
        filter->deleteLater();
        filter = nullptr;
    }
    frame = nullptr;
    client = nullptr;
}

void DvWnd::Impl::ReplaceFrame(QWidget* widget) {
    QWidget* old = frame;
    if (!widget || widget == old)
        return;
    if (old && old != client) {
        old->removeEventFilter(filter);
        old->setProperty(kOwnerProperty, QVariant());
    }
    frame = widget;
    widget->setProperty(kOwnerProperty, QVariant::fromValue(static_cast<void*>(self)));
    widget->installEventFilter(filter);
    connections.push_back(QObject::connect(widget, &QObject::destroyed, [this] {
        if (!destroying)
            Destroy(false);
    }));
}

void DvWnd::Impl::Destroy(bool deleteWidgets) {
    if (destroying || (!frame && !client))
        return;
    destroying = true;
    auto keep = handle;
    Dispatch(self, WM_DESTROY, 0, 0);
    if (DvWnd::GetCapture() == self)
        DvWnd::ReleaseCapture();
    QWidget* top = frame;
    for (DvWnd* child : std::vector<DvWnd*>(children)) {
        QWidget* childTop = child->impl()->frame;
        child->impl()->Destroy(deleteWidgets && !IsAncestor(top, childTop));
    }
    if (top)
        for (auto& t : qtTimers)
            top->killTimer(t.first);
    qtTimers.clear();
    for (DvWnd* p = parent; p; p = p->impl()->parent)
        if (auto* f = dynamic_cast<DvFrameWnd*>(p); f && f->GetActiveView() == self)
            f->SetActiveView(nullptr);
    if (DvWinApp* app = DvGetApp(); app && app->m_pMainWnd == self)
        app->m_pMainWnd = nullptr;
    Detach();
    {
        std::lock_guard guard(handle->lock);
        handle->wnd = nullptr;
    }
    if (deleteWidgets && top) {
        top->hide();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(top); sub && sub->mdiArea())
            sub->mdiArea()->removeSubWindow(sub);
        top->deleteLater();
    }
    if (parent) {
        auto& siblings = parent->impl()->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), self), siblings.end());
        parent = nullptr;
    }
    if (proc)
        Dispatch(self, WM_NCDESTROY, 0, 0);
    proc = nullptr;
    destroying = false;
    self->PostNcDestroy(); // may delete the object: nothing after this
}

DvWndProc DvSetWindowProc(DvWnd* wnd, DvWndProc proc) {
    if (!wnd)
        return {};
    DvWndProc old = std::move(wnd->impl()->proc);
    wnd->impl()->proc = std::move(proc);
    return old;
}

LRESULT DvCallWindowProc(const DvWndProc& proc, DvWnd* wnd, unsigned msg, WPARAM wParam,
                         LPARAM lParam) {
    if (!wnd)
        return 0;
    return proc ? proc(wnd, msg, wParam, lParam) : wnd->WindowProc(msg, wParam, lParam);
}

// ---- DvWnd ----

DvWnd::DvWnd() : impl_(std::make_unique<Impl>(this)) {}

DvWnd::~DvWnd() {
    if (impl_->frame || impl_->client) {
        impl_->autoDelete = false;
        impl_->Destroy(true);
    }
    for (DvWnd* child : impl_->children)
        child->impl()->parent = nullptr;
    if (impl_->parent) {
        auto& siblings = impl_->parent->impl()->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    std::lock_guard guard(impl_->handle->lock);
    impl_->handle->wnd = nullptr;
    impl_->handle->objectAlive = false;
}

bool DvWnd::CreateChild(DvWnd* parent, const DvRect& r, unsigned id, bool visible) {
    if (IsCreated())
        return false;
    QWidget* host = parent ? DvClientWidget(parent) : nullptr;
    if (parent && !host)
        return false;
    auto* w = new QWidget(host);
    w->setGeometry(r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height()));
    w->setMouseTracking(true);
    impl_->Attach(w, w, parent, true);
    impl_->id = id;
    if (SendMessage(WM_CREATE) == -1) {
        DestroyWindow();
        return false;
    }
    if (visible)
        w->show();
    return true;
}

bool DvWnd::IsCreated() const {
    return impl_->frame != nullptr;
}

unsigned DvWnd::GetDlgCtrlID() const {
    return impl_->id;
}
void DvWnd::SetDlgCtrlID(unsigned id) {
    impl_->id = id;
}
DvWnd* DvWnd::GetParent() const {
    return impl_->parent;
}

DvFrameWnd* DvWnd::GetParentFrame() const {
    for (DvWnd* p = impl_->parent; p; p = p->impl()->parent)
        if (auto* f = dynamic_cast<DvFrameWnd*>(p))
            return f;
    return nullptr;
}

DvWnd* DvWnd::GetDlgItem(unsigned id) const {
    for (DvWnd* c : impl_->children)
        if (c->impl()->id == id)
            return c;
    return nullptr;
}

std::vector<DvWnd*> DvWnd::GetChildren() const {
    return impl_->children;
}

void DvWnd::ShowWindow(int showCmd) {
    QWidget* w = impl_->frame;
    if (!w)
        return;
    switch (showCmd) {
    case SW_HIDE:
        w->hide();
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        w->showMinimized();
        break;
    case SW_SHOWMAXIMIZED:
        w->showMaximized();
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
        w->showNormal();
        break;
    default:
        w->show();
        break;
    }
}

bool DvWnd::IsWindowVisible() const {
    return impl_->frame && impl_->frame->isVisible();
}
bool DvWnd::IsIconic() const {
    return impl_->frame && impl_->frame->isMinimized();
}
bool DvWnd::IsZoomed() const {
    return impl_->frame && impl_->frame->isMaximized();
}

void DvWnd::DestroyWindow() {
    impl_->Destroy(true);
}

void DvWnd::SetAutoDelete(bool on) {
    impl_->autoDelete = on;
}

void DvWnd::SetWindowText(const char* text) {
    if (impl_->frame)
        impl_->frame->setWindowTitle(QString::fromUtf8(text ? text : ""));
}

std::string DvWnd::GetWindowText() const {
    return impl_->frame ? impl_->frame->windowTitle().toStdString() : std::string();
}

DvRect DvWnd::GetClientRect() const {
    if (!impl_->client)
        return {};
    return {0, 0, impl_->client->width(), impl_->client->height()};
}

DvRect DvWnd::GetWindowRect() const {
    QWidget* w = impl_->frame;
    if (!w)
        return {};
    QRect g = w->isWindow() ? w->frameGeometry() : w->geometry();
    return {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

void DvWnd::MoveWindow(int x, int y, int width, int height, bool repaint) {
    if (QWidget* w = impl_->frame) {
        w->setGeometry(x, y, std::max(0, width), std::max(0, height));
        if (repaint)
            w->update();
    }
}

void DvWnd::Invalidate(bool) {
    if (impl_->client)
        impl_->client->update();
}

void DvWnd::UpdateWindow() {
    if (impl_->client && impl_->client->isVisible())
        impl_->client->repaint();
}

void DvWnd::EnableWindow(bool on) {
    if (impl_->frame)
        impl_->frame->setEnabled(on);
}

bool DvWnd::IsWindowEnabled() const {
    return impl_->frame && impl_->frame->isEnabled();
}

void DvWnd::SetTransparentBackground(bool on) {
    if (QWidget* w = impl_->client) {
        w->setAttribute(Qt::WA_NoSystemBackground, on);
        w->setAttribute(Qt::WA_TranslucentBackground, on);
        w->setAutoFillBackground(!on);
    }
}

void DvWnd::SetFocus() {
    if (QWidget* w = impl_->client) {
        if (w->focusPolicy() == Qt::NoFocus)
            w->setFocusPolicy(Qt::StrongFocus);
        w->setFocus(Qt::OtherFocusReason);
    }
}

void DvWnd::BringWindowToTop() {
    if (QWidget* w = impl_->frame) {
        w->raise();
        if (w->isWindow())
            w->activateWindow();
    }
}

void DvWnd::ClientToScreen(DvPoint* p) const {
    if (impl_->client && p) {
        QPoint g = impl_->client->mapToGlobal(QPoint(p->x, p->y));
        *p = {g.x(), g.y()};
    }
}

void DvWnd::ScreenToClient(DvPoint* p) const {
    if (impl_->client && p) {
        QPoint c = impl_->client->mapFromGlobal(QPoint(p->x, p->y));
        *p = {c.x(), c.y()};
    }
}

bool DvWnd::PostMessage(unsigned msg, WPARAM wParam, LPARAM lParam) {
    {
        std::lock_guard guard(impl_->handle->lock);
        if (!impl_->handle->wnd)
            return false;
    }
    DvPostToWindow(impl_->handle, msg, wParam, lParam);
    return true;
}

LRESULT DvWnd::SendMessage(unsigned msg, WPARAM wParam, LPARAM lParam) {
    if (DvIsUiThread()) {
        if (!impl_->frame && msg != WM_CREATE)
            return 0;
        return Deliver(this, msg, wParam, lParam);
    }
    LRESULT r = 0;
    auto handle = impl_->handle;
    QMetaObject::invokeMethod(
        DvDispatcher(),
        [&r, handle, msg, wParam, lParam] {
            DvWnd* w = nullptr;
            {
                std::lock_guard guard(handle->lock);
                w = handle->wnd;
            }
            if (w)
                r = Deliver(w, msg, wParam, lParam);
        },
        Qt::BlockingQueuedConnection);
    return r;
}

void DvWnd::SendMessageToDescendants(unsigned msg, WPARAM wParam, LPARAM lParam) {
    for (DvWnd* child : std::vector<DvWnd*>(impl_->children)) {
        auto handle = child->impl()->handle;
        child->SendMessage(msg, wParam, lParam);
        if (handle->objectAlive)
            child->SendMessageToDescendants(msg, wParam, lParam);
    }
}

unsigned DvWnd::SetTimer(unsigned id, unsigned ms) {
    QWidget* w = impl_->frame;
    if (!w)
        return 0;
    KillTimer(id);
    int qt = w->startTimer(static_cast<int>(ms));
    if (qt == 0)
        return 0;
    impl_->qtTimers[qt] = id;
    return id;
}

bool DvWnd::KillTimer(unsigned id) {
    for (auto it = impl_->qtTimers.begin(); it != impl_->qtTimers.end(); ++it) {
        if (it->second != id)
            continue;
        if (impl_->frame)
            impl_->frame->killTimer(it->first);
        impl_->qtTimers.erase(it);
        return true;
    }
    return false;
}

namespace {
std::shared_ptr<DvWndHandle> gCapture;

DvWnd* CaptureWindow() {
    if (!gCapture)
        return nullptr;
    std::lock_guard guard(gCapture->lock);
    return gCapture->wnd;
}
} // namespace

void DvWnd::SetCapture() {
    QWidget* w = impl_->client;
    if (!w)
        return;
    DvWnd* old = CaptureWindow();
    if (old == this)
        return;
    if (old) {
        if (QWidget* ow = old->impl()->client)
            ow->releaseMouse();
        gCapture.reset();
        old->SendMessage(WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(this));
    }
    gCapture = impl_->handle;
    if (w->isVisible())
        w->grabMouse();
}

void DvWnd::ReleaseCapture() {
    DvWnd* old = CaptureWindow();
    gCapture.reset();
    if (!old)
        return;
    if (QWidget* w = old->impl()->client)
        w->releaseMouse();
    old->SendMessage(WM_CAPTURECHANGED, 0, 0);
}

DvWnd* DvWnd::GetCapture() {
    return CaptureWindow();
}

void DvWnd::SetCursor(unsigned cursor) {
    QWidget* w = impl_->client;
    if (!w)
        return;
    switch (cursor) {
    case IDC_SIZEWE:
        w->setCursor(Qt::SizeHorCursor);
        break;
    case IDC_SIZENS:
        w->setCursor(Qt::SizeVerCursor);
        break;
    default:
        w->unsetCursor();
        break;
    }
}

unsigned DvRegisterWindowMessage(const char* name) {
    return dvp::RegisterWindowMessage(name);
}

void DvWnd::DragAcceptFiles(bool accept) {
    impl_->acceptDrops = accept;
    if (impl_->frame)
        impl_->frame->setAcceptDrops(accept);
}

LRESULT DvWnd::WindowProc(unsigned msg, WPARAM wParam, LPARAM lParam) {
    auto point = [lParam] { return DvPoint{SignedLo(lParam), SignedHi(lParam)}; };
    const auto flags = static_cast<unsigned>(wParam);
    switch (msg) {
    case WM_CREATE:
        return OnCreate();
    case WM_DESTROY:
        OnDestroy();
        return 0;
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_SIZE:
        OnSize(flags, LoWord(lParam), HiWord(lParam));
        return 0;
    case WM_PAINT:
        OnPaint(*reinterpret_cast<DvPaintStruct*>(lParam));
        return 0;
    case WM_TIMER:
        OnTimer(flags);
        return 0;
    case WM_SETFOCUS:
        OnSetFocus();
        return 0;
    case WM_KILLFOCUS:
        OnKillFocus();
        return 0;
    case WM_LBUTTONDOWN:
        OnLButtonDown(flags, point());
        return 0;
    case WM_LBUTTONUP:
        OnLButtonUp(flags, point());
        return 0;
    case WM_LBUTTONDBLCLK:
        OnLButtonDblClk(flags, point());
        return 0;
    case WM_RBUTTONDOWN:
        OnRButtonDown(flags, point());
        return 0;
    case WM_RBUTTONUP:
        OnRButtonUp(flags, point());
        return 0;
    case WM_MBUTTONDOWN:
        OnMButtonDown(flags, point());
        return 0;
    case WM_MBUTTONUP:
        OnMButtonUp(flags, point());
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(flags, point());
        return 0;
    case WM_MOUSEWHEEL:
        return OnMouseWheel(static_cast<unsigned>(LoWord(wParam)), SignedHi(wParam), point()) ? 1
                                                                                              : 0;
    case WM_KEYDOWN:
        OnKeyDown(flags, static_cast<unsigned>(LoWord(lParam)),
                  static_cast<unsigned>(HiWord(lParam)));
        return 0;
    case WM_KEYUP:
        OnKeyUp(flags, static_cast<unsigned>(LoWord(lParam)),
                static_cast<unsigned>(HiWord(lParam)));
        return 0;
    case WM_CHAR:
        OnChar(reinterpret_cast<const char*>(lParam), 1);
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL: {
        auto* bar = reinterpret_cast<DvScrollBar*>(lParam);
        unsigned code = static_cast<unsigned>(LoWord(wParam));
        int pos = SignedHi(wParam);
        if (msg == WM_HSCROLL)
            OnHScroll(code, pos, bar);
        else
            OnVScroll(code, pos, bar);
        return 0;
    }
    case WM_COMMAND:
        return OnCmdMsg(static_cast<unsigned>(LoWord(wParam)), nullptr) ? 1 : 0;
    case WM_COPYDATA:
        return lParam && OnCopyData(*reinterpret_cast<const DvCopyData*>(lParam)) ? 1 : 0;
    case WM_DROPFILES:
        if (wParam)
            OnDropFiles(*reinterpret_cast<const std::vector<std::string>*>(wParam));
        return 0;
    default:
        return Default();
    }
}

namespace {

bool IsScrollViewport(const QObject* o) {
    const auto* w = qobject_cast<const QWidget*>(o);
    const auto* area = w ? qobject_cast<const QAbstractScrollArea*>(w->parentWidget()) : nullptr;
    return area && area->viewport() == w;
}

} // namespace

LRESULT DvWnd::Default() {
    if (impl_->current.empty())
        return 0;
    // The widget's own handling may run a loop of its own (a modal palette,
    // a menu) whose events push onto the same stack and move it in memory:
    // the entry is found again by its place, and only while the object lives.
    const size_t at = impl_->current.size() - 1;
    Impl::Current& c = impl_->current[at];
    if (!c.event || c.called)
        return c.result ? 1 : 0;
    if (c.paint && c.paint->PainterBegun())
        return 0;
    c.called = true;
    QObject* receiver = c.receiver;
    QEvent* event = c.event;
    auto handle = impl_->handle;
    // QObject::event is public; the widget's own handling, filters left out.
    // A scroll area paints its viewport from its own filter on it: that
    // paint goes through the viewport's filters (this window's passes it
    // on), or the area would show nothing.
    const bool result = event->type() == QEvent::Paint && IsScrollViewport(receiver)
                            ? QCoreApplication::sendEvent(receiver, event)
                            : receiver->event(event);
    if (handle->objectAlive && at < impl_->current.size())
        impl_->current[at].result = result;
    return result ? 1 : 0;
}

bool DvWnd::OnCmdMsg(unsigned id, DvCmdUI* ui) {
    return HandleOwnCommand(id, ui);
}

bool DvWnd::HandleOwnCommand(unsigned id, DvCmdUI* ui) {
    return impl_->table.Handle(id, ui);
}

void DvWnd::OnCommand(unsigned id, std::function<void()> handler) {
    impl_->table.OnCommand(id, std::move(handler));
}
void DvWnd::OnUpdate(unsigned id, std::function<void(DvCmdUI&)> handler) {
    impl_->table.OnUpdate(id, std::move(handler));
}
void DvWnd::OnCommandRange(unsigned first, unsigned last, std::function<void(unsigned)> handler) {
    impl_->table.OnCommandRange(first, last, std::move(handler));
}
void DvWnd::NoEntry(unsigned id, const char* why) {
    impl_->table.NoEntry(id, why);
}
const DvCommandTable& DvWnd::CommandTable() const {
    return impl_->table;
}

int DvWnd::OnCreate() {
    return 0;
}
void DvWnd::OnDestroy() {}
void DvWnd::PostNcDestroy() {
    if (impl_->autoDelete)
        delete this;
}
void DvWnd::OnClose() {
    DestroyWindow();
}
void DvWnd::OnSize(unsigned, int, int) {
    Default();
}
void DvWnd::OnPaint(DvPaintStruct&) {
    Default();
}
void DvWnd::OnTimer(unsigned) {}
void DvWnd::OnSetFocus() {}
void DvWnd::OnKillFocus() {}
void DvWnd::OnLButtonDown(unsigned, DvPoint) {
    Default();
}
void DvWnd::OnLButtonUp(unsigned, DvPoint) {
    Default();
}
void DvWnd::OnLButtonDblClk(unsigned, DvPoint) {
    Default();
}
void DvWnd::OnRButtonDown(unsigned, DvPoint) {
    Default();
}
void DvWnd::OnRButtonUp(unsigned, DvPoint) {
    Default();
}
void DvWnd::OnMButtonDown(unsigned, DvPoint) {
    Default();
}
void DvWnd::OnMButtonUp(unsigned, DvPoint) {
    Default();
}
void DvWnd::OnMouseMove(unsigned, DvPoint) {
    Default();
}
bool DvWnd::OnMouseWheel(unsigned, int, DvPoint) {
    return Default() != 0;
}
void DvWnd::OnKeyDown(unsigned, unsigned, unsigned) {
    Default();
}
void DvWnd::OnKeyUp(unsigned, unsigned, unsigned) {
    Default();
}
void DvWnd::OnChar(const char*, unsigned) {}
void DvWnd::OnHScroll(unsigned, int, DvScrollBar*) {}
void DvWnd::OnVScroll(unsigned, int, DvScrollBar*) {}
bool DvWnd::OnCopyData(const DvCopyData&) {
    return false;
}
void DvWnd::OnDropFiles(const std::vector<std::string>&) {}

// ---- DvCommandTable ----

void DvCommandTable::OnCommand(unsigned id, std::function<void()> handler) {
    commands_.emplace_back(id, std::move(handler));
}

void DvCommandTable::OnUpdate(unsigned id, std::function<void(DvCmdUI&)> handler) {
    updates_.emplace_back(id, std::move(handler));
}

void DvCommandTable::OnCommandRange(unsigned first, unsigned last,
                                    std::function<void(unsigned)> handler) {
    ranges_.push_back({first, last, std::move(handler)});
}

void DvCommandTable::NoEntry(unsigned id, const char* why) {
    noEntry_.emplace_back(id, why);
}

std::vector<std::pair<unsigned, unsigned>> DvCommandTable::Commands() const {
    std::vector<std::pair<unsigned, unsigned>> out;
    for (const auto& c : commands_)
        out.emplace_back(c.first, c.first);
    for (const auto& r : ranges_)
        out.emplace_back(r.first, r.last);
    return out;
}

const char* DvCommandTable::WhyNoEntry(unsigned id) const {
    for (const auto& n : noEntry_)
        if (n.first == id)
            return n.second;
    return nullptr;
}

bool DvCommandTable::Handle(unsigned id, DvCmdUI* ui) const {
    if (ui) {
        for (const auto& u : updates_)
            if (u.first == id) {
                u.second(*ui);
                return true;
            }
    }
    for (const auto& c : commands_)
        if (c.first == id) {
            if (ui)
                ui->Enable(true);
            else
                c.second();
            return true;
        }
    for (const auto& r : ranges_)
        if (id >= r.first && id <= r.last) {
            if (ui)
                ui->Enable(true);
            else
                r.handler(id);
            return true;
        }
    return false;
}

// ---- Qt access ----

QWidget* DvClientWidget(const DvWnd* wnd) {
    return wnd ? wnd->impl()->client.data() : nullptr;
}
QWidget* DvFrameWidget(const DvWnd* wnd) {
    return wnd ? wnd->impl()->frame.data() : nullptr;
}

DvWnd* DvWndFromWidget(const QWidget* widget) {
    if (!widget)
        return nullptr;
    return static_cast<DvWnd*>(widget->property(kOwnerProperty).value<void*>());
}

bool DvAttachWidget(DvWnd* wnd, QWidget* widget) {
    if (!wnd || !widget || wnd->IsCreated())
        return false;
    wnd->impl()->Attach(widget, widget, DvWndFromWidget(widget->parentWidget()), false);
    return true;
}

QPainter& DvPaintStruct::Painter() {
    if (!painter)
        painter = std::make_unique<QPainter>(widget);
    return *painter;
}

} // namespace dvui
