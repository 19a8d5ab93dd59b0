#pragma once
// What the views and their tools need of the application's modeless tool
// windows: the overview and the magnifier. The application keeps one of
// each and installs it here; while none is installed the commands and tools
// that use it only do their own part.
//
// "Dropping" a window (a view that releases its model, or the focus moving
// to another view) means it forgets its view and hides: the next command
// that shows it points it at its view again.
class VcGL;
class VcView;

class VcMagnifierHost {
public:
    virtual ~VcMagnifierHost() = default;
    virtual bool IsShown() const = 0;
    virtual void Show(bool show) = 0;
    // The view whose model it magnifies; null when none.
    virtual VcView* ShownView() const = 0;
    virtual void SetShownView(VcView* view) = 0;
    // Draws the region of the view's picture around the device point.
    virtual short Magnify(VcGL* gl, int x, int y) = 0;
};

class VcOverviewHost {
public:
    virtual ~VcOverviewHost() = default;
    virtual bool IsShown() const = 0;
    virtual void Show(bool show) = 0;
    virtual VcView* ShownView() const = 0;
    virtual void SetShownView(VcView* view) = 0;
    // Re-reads the shown view's direction and page.
    virtual void Reset() = 0;
    // Takes the view parameters, model and box of gl and fits itself to it.
    virtual void Attach(VcGL* gl, int width, int height) = 0;
    // Its picture is stale: the shown view changed.
    virtual void Invalidate() = 0;
};

// The application's windows; null while there is none.
VcMagnifierHost* VgMagnifierWindow();
void VgSetMagnifierWindow(VcMagnifierHost* window);
VcOverviewHost* VgOverviewWindow();
void VgSetOverviewWindow(VcOverviewHost* window);

// The overview is redrawn when it shows the view.
void VgOverviewViewChanged(const VcView* view);
// The windows that serve `view` drop it (it releases its model).
void VgToolWindowsRelease(const VcView* view);
// The windows that serve another view than `view` drop theirs (`view` got
// the focus).
void VgToolWindowsFocus(const VcView* view);
