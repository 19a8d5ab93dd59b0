/*
 * Creates popup windows on Qt, runs the nested event loop that keeps one open, and manages
 * tooltips per window area. During that loop an application-wide event filter can redirect keys
 * and outside mouse events to the popup as window messages. Tooltips hang on the client widget as
 * a child object that is looked up by name.
 */
#include "dvui/DvPopup.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QPointer>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QHelpEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QToolTip>

#include "DvUiPrivate.h"

namespace dvui {

namespace {

const char* const kTipsName = "dvui.tooltips";

// Owned by the widget it watches, so it goes when the widget goes. The filter is installed on that
// widget alone, which is why obj can be cast without a check.
class ToolTips : public QObject {
public:
    explicit ToolTips(QWidget* widget) : QObject(widget) {
        setObjectName(kTipsName);
        widget->installEventFilter(this);
    }
    std::vector<DvToolTipArea> areas;

    bool eventFilter(QObject* obj, QEvent* e) override {
        if (e->type() != QEvent::ToolTip)
            return false;
        auto* help = static_cast<QHelpEvent*>(e);
        auto* widget = static_cast<QWidget*>(obj);
        const QPoint p = help->pos();
        // The first area that holds the point and has text wins. Its rectangle goes along, so that
        // Qt hides the tip when the mouse leaves it.
        for (const DvToolTipArea& a : areas) {
            const QRect r(a.rect.left, a.rect.top, a.rect.Width(), a.rect.Height());
            if (r.contains(p) && !a.text.empty()) {
                QToolTip::showText(help->globalPos(), QString::fromStdString(a.text), widget, r);
                return true;
            }
        }
        QToolTip::hideText();
        e->ignore();
        return true;
    }
};

// The class has no Q_OBJECT, so findChild tells it from other children by its name alone. Direct
// children only, or the tips of a nested control could be found instead.
ToolTips* TipsOf(const DvWnd* wnd) {
    QWidget* client = DvClientWidget(wnd);
    return client ? client->findChild<ToolTips*>(kTipsName, Qt::FindDirectChildrenOnly) : nullptr;
}

// While a popup's loop runs, keys typed anywhere and the mouse over other
// windows go to the popup, as a mouse capture would send them (not every
// platform lets a window grab the mouse).
class Relay : public QObject {
public:
    explicit Relay(DvWnd* target) : target_(target), client_(DvClientWidget(target)) {}
    bool eventFilter(QObject* obj, QEvent* e) override {
        // The popup may be destroyed while the loop still runs; the QPointer is then null, and
        // events pass untouched instead of reaching a dead target_.
        if (!client_)
            return false;
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto* k = static_cast<QKeyEvent*>(e);
            const unsigned vk = DvVirtualKey(k->key());
            // Keys without a virtual key code are swallowed too, so they do not reach another
            // window.
            if (!vk)
                return true;
            const unsigned flags = (k->isAutoRepeat() ? 0x4000 : 0) |
                                   ((k->modifiers() & Qt::ShiftModifier) ? DV_KF_SHIFT : 0);
            target_->SendMessage(e->type() == QEvent::KeyPress ? WM_KEYDOWN : WM_KEYUP, vk,
                                 MakeLParam(1, static_cast<int>(flags)));
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            auto* w = qobject_cast<QWidget*>(obj);
            // The popup and its children get their mouse events the normal way. Objects that are
            // not widgets, such as the QWindow behind one, are let through as well.
            if (!w || w == client_ || client_->isAncestorOf(w))
                return false;
            auto* m = static_cast<QMouseEvent*>(e);
            // Relative to the popup's client area, so points to its left or above it come out
            // negative.
            const QPoint p = client_->mapFromGlobal(m->globalPosition().toPoint());
            unsigned msg = WM_MOUSEMOVE;
            if (e->type() != QEvent::MouseMove) {
                // The down, up and double-click messages of a button have consecutive numbers, so
                // this is the offset from its down message: a right release is WM_RBUTTONDOWN + 1,
                // which is WM_RBUTTONUP.
                const int column = e->type() == QEvent::MouseButtonPress     ? 0
                                   : e->type() == QEvent::MouseButtonRelease ? 1
                                                                             : 2;
                if (m->button() == Qt::LeftButton)
                    msg = WM_LBUTTONDOWN + column;
                else if (m->button() == Qt::RightButton)
                    msg = WM_RBUTTONDOWN + column;
                else
                    return true;
            }
            unsigned flags = 0;
            if (m->buttons() & Qt::LeftButton)
                flags |= MK_LBUTTON;
            if (m->buttons() & Qt::RightButton)
                flags |= MK_RBUTTON;
            target_->SendMessage(msg, flags, MakeLParam(p.x(), p.y()));
            return true;
        }
        default:
            return false;
        }
    }

private:
    DvWnd* target_;
    QPointer<QWidget> client_;
};

} // namespace

// Makes the window but does not show it. Fails if wnd already has a window, if an owner is given
// that has none, or if WM_CREATE is answered with -1.
bool DvCreatePopup(DvWnd* wnd, DvWnd* owner, DvPopupKind kind, const char* title, unsigned id) {
    if (!wnd || wnd->IsCreated())
        return false;
    QWidget* host = owner ? DvClientWidget(owner) : nullptr;
    if (owner && !host)
        return false;
    Qt::WindowFlags flags = Qt::Tool;
    if (kind == DvPopupKind::Popup)
        flags |= Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    // With an owner, its top-level window becomes the Qt parent, so the popup is destroyed along
    // with it.
    auto* w = new QWidget(host ? host->window() : nullptr, flags);
    w->setAttribute(Qt::WA_ShowWithoutActivating, kind == DvPopupKind::Popup);
    w->setMouseTracking(true);
    w->setWindowTitle(QString::fromUtf8(title ? title : ""));
    // Attached and given its id before WM_CREATE, so that the handler already finds a working
    // window.
    wnd->impl()->Attach(w, w, owner, true);
    wnd->SetDlgCtrlID(id);
    if (wnd->SendMessage(WM_CREATE) == -1) {
        wnd->DestroyWindow();
        return false;
    }
    return true;
}

DvRect DvGetWorkArea() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QRect r = screen->availableGeometry();
    // QRect's right and bottom are the last pixels inside, while DvRect's lie one past them: a
    // screen 1920 wide from 0 has right() 1919 and gives 1920.
    return {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

void DvRunModalLoop(const std::function<bool()>& done, DvWnd* keyTarget) {
    std::unique_ptr<Relay> relay;
    if (keyTarget && keyTarget->IsCreated()) {
        relay = std::make_unique<Relay>(keyTarget);
        qApp->installEventFilter(relay.get());
    }
    // done is asked before each wait, so a loop already finished returns at once. The wait blocks
    // until an event arrives, so whatever makes done true has to come with an event.
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    // Removed before relay is destroyed at the end of the function.
    if (relay)
        qApp->removeEventFilter(relay.get());
}

DvPoint DvGetCursorPos() {
    const QPoint p = QCursor::pos();
    return {p.x(), p.y()};
}

DvWnd* DvWindowFromPoint(DvPoint screen) {
    // Climbs from the innermost widget to the nearest one that belongs to a DvWnd, since the
    // widget under the point may be a plain Qt one.
    for (QWidget* w = QApplication::widgetAt(QPoint(screen.x, screen.y)); w; w = w->parentWidget())
        if (DvWnd* wnd = DvWndFromWidget(w))
            return wnd;
    return nullptr;
}

void DvSetToolTips(DvWnd* wnd, const std::vector<DvToolTipArea>& areas) {
    QWidget* client = DvClientWidget(wnd);
    if (!client)
        return;
    ToolTips* tips = TipsOf(wnd);
    if (!tips)
        tips = new ToolTips(client);
    // Replaces the earlier areas as a whole. An empty list turns the tips off but keeps the object
    // for the next call.
    tips->areas = areas;
}

std::vector<DvToolTipArea> DvGetToolTips(const DvWnd* wnd) {
    ToolTips* tips = TipsOf(wnd);
    return tips ? tips->areas : std::vector<DvToolTipArea>{};
}

} // namespace dvui
