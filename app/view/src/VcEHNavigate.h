#pragma once
#include "VcViewPrivate.h"
// The tools that move the camera of a view: zoom, rotate and pan by
// dragging, the dynamic tool (all three by button combination, with a
// picked rotation pivot and a roll ring) and its lighter twin, zoom window
// and the magnifier. They change the view only through the rendering
// context (Zoom, Rotate, Translate, ZoomWindow) and its view parameters.
//
// A drag keeps the last mouse position as a model point (firstPoint) and
// converts it back to pixels at every step: the grabbed point of a pan stays
// under the cursor. While the context's box-while-moving option is on, a
// button press sets it to 2 (the passes draw only the model box) and the
// release sets it back to 1 and draws the model.
#include <cstdint>

#include "corvane/VcPoint2D.h"
#include "corvane/VcPoint3D.h"

#include "handlerkit/VcEH.h"

class VcGL;
class VcView;

// Cursors of the resource library the tools show.
inline constexpr unsigned VD_CURSOR_PAN_READY = 133;
inline constexpr unsigned VD_CURSOR_PANNING = 134;
inline constexpr unsigned VD_CURSOR_ROTATING = 135;
inline constexpr unsigned VD_CURSOR_ZOOMING = 136;
inline constexpr unsigned VD_CURSOR_DYNAMIC = 137;
inline constexpr unsigned VD_CURSOR_MAGNIFIER = 165;

// A plain tool of type 0 that overrides nothing.
class VcEHBasic : public VcEH {
public:
    explicit VcEHBasic(VcEHDB* db) : VcEH(db, VD_EH_BASIC, VD_RUBBER_NONE) {}
};

// Zoom (2), rotate (3) and pan (4) by dragging with the left button; step
// is 1 while the button is held.
class VcEHDrag : public VcEH {
public:
    VcEHDrag(VcEHDB* db, short type);
    short OnLButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    short OnLButtonUp(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    short OnMouseMove(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    short OnRButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    short OnRButtonUp(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;

protected:
    // One drag step from the last position to p.
    virtual void Step(dvui::DvPoint p) = 0;
    // The cursors while ready and while dragging.
    virtual unsigned ReadyCursor() const = 0;
    virtual unsigned DragCursor() const = 0;
};

class VcEHZoom : public VcEHDrag {
public:
    explicit VcEHZoom(VcEHDB* db) : VcEHDrag(db, VD_EH_ZOOM) {}

protected:
    void Step(dvui::DvPoint p) override;
    unsigned ReadyCursor() const override { return VD_CURSOR_ZOOMING; }
    unsigned DragCursor() const override { return VD_CURSOR_ZOOMING; }
};

class VcEHRotate : public VcEHDrag {
public:
    explicit VcEHRotate(VcEHDB* db) : VcEHDrag(db, VD_EH_ROTATE) {}

protected:
    void Step(dvui::DvPoint p) override;
    unsigned ReadyCursor() const override { return VD_CURSOR_ROTATING; }
    unsigned DragCursor() const override { return VD_CURSOR_ROTATING; }
};

class VcEHPan : public VcEHDrag {
public:
    explicit VcEHPan(VcEHDB* db) : VcEHDrag(db, VD_EH_PAN) {}
    short OnLButtonUp(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;

protected:
    void Step(dvui::DvPoint p) override;
    unsigned ReadyCursor() const override { return VD_CURSOR_PAN_READY; }
    unsigned DragCursor() const override { return VD_CURSOR_PANNING; }
};

// The dynamic tool (1): left drag zooms, right drag rotates (about the
// pivot, or rolls when it starts outside the ring), both buttons pan; a left
// click picks the pivot, a short right click drops it.
class VcEHDynamic : public VcEH {
public:
    explicit VcEHDynamic(VcEHDB* db, short type = VD_EH_DYNAMIC);
    ~VcEHDynamic() override;
    short OnLButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    short OnLButtonUp(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    short OnMouseMove(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    short OnRButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    short OnRButtonUp(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    // The view's context menu took the right button's release: the press
    // ends as if it never began (no pivot dropped, no view change), and the
    // ring it drew leaves the window.
    void PressTakenByMenu();

    int32_t rollFlag = 0; // the right button went down outside the ring
    VcPoint2D ringCentre; // pixels
    int ringRadius = 0;
    VcPoint3D* pivot = nullptr; // owned, null when none
    uint32_t pressTick = 0;     // of the last press, milliseconds
    int32_t mode = 0;           // 0 idle, 1 zoom, 2 rotate, 3 pan
    uint8_t markerShown = 0;    // the pivot marker is on the screen
    int markerX = 0;
    int markerY = 0;

protected:
    // The light twin zooms by the plain pixel step and records no view
    // change.
    bool lite_ = false;

private:
    void ZoomStep(dvui::DvPoint p);
    void RollStep(dvui::DvPoint p);
    void DrawRing(dvp::DvDC* dc);
    void PickPivot(dvp::DvDC* dc, dvui::DvPoint p);
    void DropPivot();
};

// The light dynamic tool (27): the same without the pivot pick.
class VcEHDynamicLite : public VcEHDynamic {
public:
    explicit VcEHDynamicLite(VcEHDB* db);
};

// Zoom window (5): two clicks give the corners of the rectangle to fill the
// window with; then back to the reserved tool when the table has one.
class VcEHZoomWindow : public VcEH {
public:
    explicit VcEHZoomWindow(VcEHDB* db) : VcEH(db, VD_EH_ZOOMWINDOW, VD_RUBBER_RECT) {}
    short OnLButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
};

// The magnifier (9): dragging with the left button shows the region around
// the cursor in the magnifier window.
class VcEHMagnifier : public VcEH {
public:
    explicit VcEHMagnifier(VcEHDB* db) : VcEH(db, VD_EH_MAGNIFIER, VD_RUBBER_NONE) {}
    short Deactivated(dvp::DvDC* dc) override;
    short OnLButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    short OnLButtonUp(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    short OnMouseMove(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    short OnRButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    short OnRButtonUp(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;

    int32_t dragging = 0;
    int lastX = 0;
    int lastY = 0;
};

// The zoom amount of a drag step of dy pixels in a window `height` high.
int VgDragZoomAmount(int dy, int height);
