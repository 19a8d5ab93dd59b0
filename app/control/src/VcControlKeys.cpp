/*
 * Filters the application's key events ahead of the widgets that would receive them. Events
 * outside the control's widget tree pass untouched; inside it, copy and screen-print keys are
 * swallowed while a secure frame exists, and paging keys are offered to the shown document.
 */
#include "VcControlKeys.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include "dravelin_view/VcView.h"
#include "dvui/DvApp.h"
#include "VcFilesAndPrint.h"

namespace {

// The paging step of a key, in the members' order; -1 for another key.
int PageStepOf(const QKeyEvent& key) {
    // Shift is not in the list, so Shift+PageDown still pages while Ctrl+PageDown does not.
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return -1;
    switch (key.key()) {
    case Qt::Key_PageUp:
        return 0;
    case Qt::Key_PageDown:
        return 1;
    case Qt::Key_Up:
        return 2;
    case Qt::Key_Down:
        return 3;
    case Qt::Key_Left:
        return 4;
    case Qt::Key_Right:
        return 5;
    default:
        return -1;
    }
}

bool CopiesOrPrintsScreen(const QKeyEvent& key) {
    return key.key() == Qt::Key_Print || key.matches(QKeySequence::Copy) ||
           key.matches(QKeySequence::Cut) ||
           (key.key() == Qt::Key_Insert && (key.modifiers() & Qt::ControlModifier));
}

} // namespace

VcControlKeys::VcControlKeys(DravelinX& control) : control_(control) {
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

VcControlKeys::~VcControlKeys() {
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

void VcControlKeys::TakeClipboard() {
    // The clipboard belongs to the GUI application object; with a plain core application, or none,
    // it must not be asked for.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    // Without a display the clipboard is this process's alone.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard && (clipboard->ownsClipboard() || dvui::DvIsHeadless()))
        clipboard->clear();
}

bool VcControlKeys::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Qt sends ShortcutOverride ahead of the key press. Both are caught, as a copy bound to a
    // shortcut would otherwise run without the press being seen here.
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    QWidget* root = control_.Widget();
    if (!widget || !root || (widget != root && !root->isAncestorOf(widget)))
        return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (CopiesOrPrintsScreen(key) && VcFilesAndPrint::SecureFrames(control_) > 0) {
        event->accept();
        return true;
    }
    // Paging waits for the press itself; acting on both events would turn two pages for one
    // stroke.
    if (type != QEvent::KeyPress)
        return false;
    const int step = PageStepOf(key);
    // The key is swallowed only if a page step was taken; otherwise the widget gets it as usual.
    return step >= 0 && VcFilesAndPrint::PageStep(control_, step);
}
