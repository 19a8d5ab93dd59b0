#include "VcLoadStop.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QResizeEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QWidget>

#include "dvgl/DvGLContext.h"

#include "corvane/VcGL.h"
#include "corvane/VcString.h"

#include "dvui/DvApp.h"
#include "dvui/DvQt.h"
#include "dravelin_docframe/VcProgressWnd.h"

namespace {

// The loop turns at most this often: a stop check is cheap between.
constexpr qint64 kTurnMs = 100;
// A load shorter than this shows no progress window.
constexpr qint64 kShowMs = 500;

} // namespace

VcLoadStop::VcLoadStop(VcGL& gl, QWidget* view, VcProgressWnd* progress, const std::string& name)
    : gl_(gl), view_(view), progress_(progress), name_(name) {
    clock_.start();
    // A load inside another keeps the outer one's poll.
    if (!gl_.loadPoll) {
        gl_.loadPoll = &VcLoadStop::Poll;
        gl_.loadPollData = this;
    }
}

VcLoadStop::~VcLoadStop() {
    if (gl_.loadPollData == this) {
        gl_.loadPoll = nullptr;
        gl_.loadPollData = nullptr;
    }
    if (progress_ && shown_) {
        progress_->OfferCancel({});
        progress_->ShowWindow(dvui::SW_HIDE);
    }
    // A size the view was not told of while it loaded.
    if (resized_ && view_)
        QCoreApplication::postEvent(view_, new QResizeEvent(view_->size(), view_->size()));
}

bool VcLoadStop::Poll(void* data) {
    auto* self = static_cast<VcLoadStop*>(data);
    if (self->stopped_)
        return true;
    // Not in the middle of a picture: another view's drawing would take the
    // OpenGL context from under it.
    if (self->turning_ || !dvui::DvIsUiThread() ||
        self->clock_.elapsed() - self->lastTurn_ < kTurnMs ||
        (self->gl_.hglrc && self->gl_.hglrc->IsCurrent()))
        return false;
    self->Turn();
    return self->stopped_;
}

void VcLoadStop::Turn() {
    turning_ = true;
    if (!shown_ && progress_ && progress_->IsCreated() && clock_.elapsed() >= kShowMs) {
        shown_ = true;
        progress_->SetTitle(VcString(name_.c_str()), 0);
        progress_->OfferCancel([this] { stopped_ = true; });
        progress_->ShowWindow(dvui::SW_SHOW);
    }
    QCoreApplication::instance()->installEventFilter(this);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::instance()->removeEventFilter(this);
    lastTurn_ = clock_.elapsed();
    turning_ = false;
}

bool VcLoadStop::InProgressWindow(QObject* receiver) const {
    QWidget* window = progress_ && shown_ ? dvui::DvClientWidget(progress_) : nullptr;
    if (!window)
        return false;
    if (auto* w = qobject_cast<QWidget*>(receiver))
        return w == window || window->isAncestorOf(w);
    if (auto* w = qobject_cast<QWindow*>(receiver))
        return w == window->windowHandle();
    return false;
}

bool VcLoadStop::InView(QObject* receiver) const {
    auto* w = qobject_cast<QWidget*>(receiver);
    return w && view_ && (w == view_ || view_->isAncestorOf(w));
}

bool VcLoadStop::eventFilter(QObject* receiver, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            stopped_ = true;
        return true;
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        return true;
    // The progress window's Cancel takes the mouse; nothing else does.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Close:
        return !InProgressWindow(receiver);
    // Put off: a timer fires again, a socket says again that it is ready.
    case QEvent::Timer:
    case QEvent::SockAct:
    case QEvent::SockClose:
        return true;
    case QEvent::Resize:
        if (InView(receiver)) {
            resized_ = true;
            return true;
        }
        return false;
    case QEvent::Paint:
        return InView(receiver);
    default:
        return false;
    }
}
