#pragma once
// Inside the layer: what a window object keeps about its widgets, and the
// event filter that turns Qt's events into the object's messages.
#include <QtCore/QEvent>
#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <QtGui/QPixmap>

#include "dvui/DvQt.h"
#include "dvui/DvWnd.h"

namespace dvp {
class DvDC;
}

namespace dvui {

// A weak handle other threads post through: cleared when the window goes.
struct DvWndHandle {
    std::mutex lock;
    DvWnd* wnd = nullptr;    // null once the window is gone
    bool objectAlive = true; // false once the object is deleted
};

struct DvWnd::Impl {
    explicit Impl(DvWnd* self) : self(self), handle(std::make_shared<DvWndHandle>()) {}

    DvWnd* self;
    QPointer<QWidget> frame;  // outermost widget
    QPointer<QWidget> client; // client area: children, paint, size, mouse
    QObject* filter = nullptr;
    std::vector<QMetaObject::Connection> connections;
    DvWnd* parent = nullptr;
    std::vector<DvWnd*> children;
    unsigned id = 0;
    bool autoDelete = false;
    bool destroying = false;
    bool acceptDrops = false;
    bool input = false; // mouse, keys and paint of the client reach the handlers
    DvCommandTable table;
    DvWndProc proc;                   // set from outside (DvSetWindowProc)
    std::map<int, unsigned> qtTimers; // Qt's timer id -> ours
    std::shared_ptr<DvWndHandle> handle;

    // The Qt event being handled, for Default().
    struct Current {
        QObject* receiver;
        QEvent* event;
        bool called;
        bool result;
        DvPaintStruct* paint;
    };
    std::vector<Current> current;

    // Makes the window object own the widgets and route their events.
    void Attach(QWidget* frameWidget, QWidget* clientWidget, DvWnd* parentWnd, bool takeInput);
    // OnDestroy for this window and its children, then PostNcDestroy; the
    // widgets are deleted when deleteWidgets is set (else Qt is deleting
    // them already).
    void Destroy(bool deleteWidgets);
    // Unhooks the widgets without deleting them.
    void Detach();
    // The window's outermost widget becomes `widget` (which holds the old
    // one): a bar moved into a dock widget.
    void ReplaceFrame(QWidget* widget);
};

// Posted messages and work for the user-interface thread.
QObject* DvDispatcher();
void DvPostToWindow(const std::shared_ptr<DvWndHandle>& handle, unsigned msg, WPARAM wParam,
                    LPARAM lParam);

// The virtual key of a Qt key, 0 for keys without one.
unsigned DvVirtualKey(int qtKey);

class DvImageList;
// A picture of the list as a Qt pixmap, see-through where its mask is.
QPixmap DvImageListPixmap(const DvImageList& list, int index);
// Paints the widget (or a part of it) through a drawing on an image: the
// image starts in the button face colour, draw gets a DC on it and the
// image's rectangle.
void DvPaintOwnerDrawn(QWidget* widget, const std::function<void(dvp::DvDC*, const DvRect&)>& draw,
                       const QRect& area = QRect());

} // namespace dvui
