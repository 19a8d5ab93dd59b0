#include "dvui/DvFocus.h"

#include <QtGui/QCursor>
#include <QtWidgets/QApplication>

#include "DvUiPrivate.h"

namespace dvui {

DvWnd* DvGetFocus() {
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (DvWnd* wnd = DvWndFromWidget(w))
            return wnd;
    return nullptr;
}

DvWnd* DvWindowFromCursor() {
    for (QWidget* w = QApplication::widgetAt(QCursor::pos()); w; w = w->parentWidget())
        if (DvWnd* wnd = DvWndFromWidget(w))
            return wnd;
    return nullptr;
}

bool DvIsChild(const DvWnd* parent, const DvWnd* child) {
    if (!parent || !child)
        return false;
    for (DvWnd* p = child->GetParent(); p; p = p->GetParent())
        if (p == parent)
            return true;
    return false;
}

} // namespace dvui
