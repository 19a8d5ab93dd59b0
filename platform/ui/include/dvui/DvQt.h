#pragma once
// For the program's window code that builds with Qt directly: the widgets
// behind the window objects, and the painter of one WM_PAINT. Keeps Qt out
// of the other headers of the layer.
#include <memory>

#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

#include "dvui/DvMsg.h"
#include "dvui/dvui_export.h"

class QMainWindow;
class QMdiArea;
class QMdiSubWindow;

namespace dvui {

class DvWnd;
class DvMDIFrameWnd;
class DvMDIChildWnd;

// The widget that holds the window's client area (children go in there),
// null when the window does not exist.
DVUI_EXPORT QWidget* DvClientWidget(const DvWnd* wnd);
// The outermost widget of the window (the sub-window of a child frame, the
// main window of a main frame).
DVUI_EXPORT QWidget* DvFrameWidget(const DvWnd* wnd);
// The window object of a widget that one owns, else null.
DVUI_EXPORT DvWnd* DvWndFromWidget(const QWidget* widget);
DVUI_EXPORT QMainWindow* DvMainWindow(const DvMDIFrameWnd* frame);
DVUI_EXPORT QMdiArea* DvMdiArea(const DvMDIFrameWnd* frame);
DVUI_EXPORT QMdiSubWindow* DvSubWindow(const DvMDIChildWnd* child);

// Makes the window object own a widget made elsewhere (a Qt control): its
// events then reach the object's handlers. The widget is deleted with the
// window. False when the object already has a window.
DVUI_EXPORT bool DvAttachWidget(DvWnd* wnd, QWidget* widget);

struct DVUI_EXPORT DvPaintStruct {
    DvRect rcPaint; // the part to paint, client coordinates
    QWidget* widget = nullptr;
    // The painter on the window, begun on first use.
    QPainter& Painter();
    bool PainterBegun() const { return painter != nullptr; }
    std::unique_ptr<QPainter> painter;
};

} // namespace dvui
