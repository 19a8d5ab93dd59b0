/*
 * Turns mouse presses, moves and releases into camera changes on the rendering context. In the
 * dragging tools a press stores the position as a model point, a move measures the pixel step from
 * that point, applies it and stores the position again under the changed view, and a release ends
 * the drag. Small shared helpers handle box drawing, the pixel step and the reporting of a
 * finished change to the overview and the undo list. Code here that writes the view parameters
 * directly stops the draw thread first. The zoom window works by two clicks instead, and the
 * magnifier leaves the camera alone.
 */
#include "VcEHNavigate.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "dvpaint/DvPaint.h"

#include "corvane/VcGL.h"
#include "corvane/VcModel.h"
#include "corvane/VcUndoList.h"

#include "handlerkit/VcEHDB.h"
#include "handlerkit/VcEHPick.h"
#include "dravelin_view/VcViewEHDB.h"
#include "dravelin_view/VcViewToolWindows.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// A press shorter than this is a click (left) or drops the pivot (right).
constexpr uint32_t kClickMs = 200;
constexpr uint32_t kDropPivotMs = 400;

// A view change is over: the view's undo list records the view.
void EndViewChange(VcEH& eh) {
    VcGL* gl = eh.GetGL();
    VcModel* model = eh.GetModel();
    // A tool whose table is not a view's table yields null here, and then neither the overview nor
    // the undo list hears of the change.
    auto* table = dynamic_cast<VcViewEHDB*>(eh.db);
    if (table && table->view)
        VgOverviewViewChanged(table->view);
    if (gl && model && table && table->view && model->undoList)
        model->undoList->AddUndoItem(gl);
}

// The box-while-moving option: only the box while a button is held.
void BoxPress(VcGL* gl) {
    // Zero means the option is off and must stay zero, so press and release act only on a nonzero
    // value. Pressing a second button just sets 2 again.
    if (gl && gl->boxOnly != 0) {
        gl->KillDrawThread();
        gl->boxOnly = 2;
    }
}

void BoxRelease(VcGL* gl) {
    if (gl && gl->boxOnly != 0) {
        gl->KillDrawThread();
        gl->boxOnly = 1;
        if (gl->model)
            gl->model->Draw(1);
    }
}

// The step in pixels from the last position (kept as a model point) to p.
// Each step keeps the new position once it has moved the view.
dvui::DvPoint TakeStep(VcEH& eh, dvui::DvPoint p) {
    // The stored model point is projected with the current view, so the caller must store p again
    // after moving the view, not before; otherwise the next step would be measured through an
    // outdated mapping.
    dvui::DvPoint last = eh.ModelToDevice(eh.firstPoint);
    return {p.x - last.x, p.y - last.y};
}

// A null pivot is allowed: the plain rotate tool always passes null, and the dynamic tool does so
// until a pivot has been picked.
void RotateBy(VcGL* gl, dvui::DvPoint d, VcPoint3D* pivot) {
    gl->rotateRefX = d.x;
    gl->rotateRefY = d.y;
    gl->Rotate(d.x, d.y, pivot, 1);
}

// Four times the larger distance from the box centre to a box corner.
double ClipDistance(const VcWindowControl& v) {
    // Both corners are measured because the centre need not lie midway between them. With corners
    // 5 and 7 away from the centre the result is 28.
    return 4.0 *
           std::max((v.BOXMIN - v.BOXCENTER).GetLength(), (v.BOXMAX - v.BOXCENTER).GetLength());
}

} // namespace

// The magnitude is 1000 times (dy / height + 1), and the sign follows dy. In a window 500 high, dy
// = 250 gives 1500 and dy = -250 gives -500. A height of zero or less counts as 1, which avoids a
// division by zero.
int VgDragZoomAmount(int dy, int height) {
    const double h = height > 0 ? height : 1;
    double amount = (double(dy) / h + 1.0) / 0.001;
    if (dy < 0)
        amount = -amount;
    return static_cast<int>(amount);
}

// ---- zoom, rotate and pan by dragging ----

VcEHDrag::VcEHDrag(VcEHDB* table, short t) : VcEH(table, t, VD_RUBBER_NONE) {
    step = 0;
}

short VcEHDrag::OnLButtonDown(dvp::DvDC*, unsigned, dvui::DvPoint p) {
    step = 1;
    firstPoint = DeviceToModel(p);
    SetCursor(DragCursor());
    BoxPress(GetGL());
    return 0;
}

short VcEHDrag::OnMouseMove(dvp::DvDC*, unsigned flags, dvui::DvPoint p) {
    // Step() implementations use the context without testing it, so this check must stay ahead of
    // the call. A move without the left button only shows the ready cursor and leaves step as it
    // is.
    if (step != 1 || !(flags & dvui::MK_LBUTTON) || !GetGL()) {
        SetCursor(ReadyCursor());
        return 0;
    }
    SetCursor(DragCursor());
    Step(p);
    return 0;
}

short VcEHDrag::OnLButtonUp(dvp::DvDC*, unsigned, dvui::DvPoint) {
    // A release without a matching press is ignored, so it records no undo item.
    if (step != 1)
        return 0;
    step = 0;
    SetCursor(ReadyCursor());
    BoxRelease(GetGL());
    EndViewChange(*this);
    return 0;
}

// The right button is overridden with nothing, which keeps the base tool's handling of it out of
// the drag tools.
short VcEHDrag::OnRButtonDown(dvp::DvDC*, unsigned, dvui::DvPoint) {
    return 0;
}

short VcEHDrag::OnRButtonUp(dvp::DvDC*, unsigned, dvui::DvPoint) {
    return 0;
}

void VcEHZoom::Step(dvui::DvPoint p) {
    VcGL* gl = GetGL();
    dvui::DvPoint d = TakeStep(*this, p);
    gl->Zoom(VgDragZoomAmount(d.y, gl->view.HEIGHT), 1);
    firstPoint = DeviceToModel(p);
}

void VcEHRotate::Step(dvui::DvPoint p) {
    VcGL* gl = GetGL();
    dvui::DvPoint d = TakeStep(*this, p);
    RotateBy(gl, d, nullptr);
    firstPoint = DeviceToModel(p);
}

void VcEHPan::Step(dvui::DvPoint p) {
    VcGL* gl = GetGL();
    dvui::DvPoint d = TakeStep(*this, p);
    gl->Translate(d.x, d.y, 1);
    firstPoint = DeviceToModel(p);
}

// Differs from the base release in order: the view change is recorded before the box option goes
// back to 1 and the model is drawn.
short VcEHPan::OnLButtonUp(dvp::DvDC*, unsigned, dvui::DvPoint) {
    if (step != 1)
        return 0;
    step = 0;
    EndViewChange(*this);
    SetCursor(VD_CURSOR_PAN_READY);
    BoxRelease(GetGL());
    return 0;
}

// ---- the dynamic tool ----

VcEHDynamic::VcEHDynamic(VcEHDB* table, short t) : VcEH(table, t, VD_RUBBER_NONE) {}

VcEHDynamic::~VcEHDynamic() {
    delete pivot;
}

void VcEHDynamic::ZoomStep(dvui::DvPoint p) {
    VcGL* gl = GetGL();
    dvui::DvPoint d = TakeStep(*this, p);
    // The light twin passes the raw pixel step, so dy = 10 is a zoom amount of 10 there, where the
    // full tool passes a value scaled by the window height.
    if (lite_)
        gl->Zoom(d.y, 1);
    else
        gl->Zoom(VgDragZoomAmount(d.y, gl->view.HEIGHT), 1);
    firstPoint = DeviceToModel(p);
}

// Turns the up vector about the line of sight, leaving the eye and the target in place. The angle
// grows with the length of the step, whatever its direction: 45 pixels give about 0.314, a tenth
// of pi.
void VcEHDynamic::RollStep(dvui::DvPoint p) {
    VcGL* gl = GetGL();
    VcModel* model = GetModel();
    dvui::DvPoint d = TakeStep(*this, p);
    const double vx = p.x - ringCentre.x, vy = p.y - ringCentre.y;
    double angle = std::sqrt(double(d.x) * d.x + double(d.y) * d.y) * kPi * 0.0022222223;
    // The sign of the cross product of the centre-to-cursor vector and the step tells which way
    // round the centre the mouse went, so the roll follows the hand on either side of the ring.
    if (vx * d.y - vy * d.x < 0.0)
        angle = -angle;
    // The camera changes under the pass's feet otherwise.
    gl->KillDrawThread();
    VcWindowControl& v = gl->view;
    VcPoint3D axis = (v.EYE - v.ORG).UnitVec();
    VcPoint3D up;
    // The result goes into a separate point and is copied afterwards, so the vector being rotated
    // is not overwritten during the call.
    v.RotatePointAboutArbitraryAxis(v.UPVEC, VcPoint3D(0.0, 0.0, 0.0), axis, angle, &up);
    v.UPVEC = up;
    // The up vector is written past the context's own Rotate, so the stored image has to be marked
    // invalid here before the model is drawn.
    gl->imageValid = 0;
    if (model)
        model->Draw(0);
    firstPoint = DeviceToModel(p);
}

void VcEHDynamic::DrawRing(dvp::DvDC* dc) {
    if (!dc)
        return;
    dvp::DvPen* pen = dvp::DvCreatePen(dvp::DV_PS_DOT, 1, dvp::DvRGB(0, 0, 0));
    dvp::DvPen* old = dc->SelectPen(pen);
    const int cx = int(ringCentre.x), cy = int(ringCentre.y), r = ringRadius;
    dc->Arc(cx - r, cy - r, cx + r, cy + r, cx + r, cy, cx + r, cy);
    const int arm = r / 2;
    dc->MoveTo(cx - arm, cy);
    dc->LineTo(cx + arm, cy);
    dc->MoveTo(cx, cy - arm);
    dc->LineTo(cx, cy + arm);
    // The old pen goes back into the context before the dotted one is deleted, since a pen must
    // not be deleted while selected.
    dc->SelectPen(old);
    dvp::DvDeleteObject(pen);
}

void VcEHDynamic::PickPivot(dvp::DvDC* dc, dvui::DvPoint p) {
    VcGL* gl = GetGL();
    VcEHPick picker(db);
    VcPoint3D found[3];
    // A failed pick returns before anything is touched, so a click on empty space keeps the
    // earlier pivot.
    if (picker.SelectPickPoint(dc, p, found, 1) != 0)
        return;
    delete pivot;
    pivot = new VcPoint3D(found[0]);
    gl->KillDrawThread();
    gl->view.CLIPDIST = ClipDistance(gl->view);
    dvui::DvPoint at = ModelToDevice(*pivot);
    picker.DrawVertexwithColor(dc, at, VcPoint3D(1.0, 1.0, 0.0));
    markerShown = 1;
    markerX = at.x;
    markerY = at.y;
}

void VcEHDynamic::DropPivot() {
    VcGL* gl = GetGL();
    delete pivot;
    pivot = nullptr;
    gl->KillDrawThread();
    VcWindowControl& v = gl->view;
    // The centre must be reset before the clip distance is computed, because ClipDistance()
    // measures from it.
    v.BOXCENTER = (v.BOXMIN + v.BOXMAX) * 0.5;
    v.CLIPDIST = ClipDistance(v);
}

short VcEHDynamic::OnLButtonDown(dvp::DvDC*, unsigned, dvui::DvPoint p) {
    VcGL* gl = GetGL();
    if (!gl)
        return 0;
    gl->rotateRefX = gl->rotateRefY = 0;
    // Pressing left while right already rotates switches to pan; otherwise it starts a zoom. The
    // right press does the counterpart from zoom, so the order of the two buttons does not matter.
    mode = mode == 2 ? 3 : 1;
    SetCursor(mode == 3 ? VD_CURSOR_PAN_READY : VD_CURSOR_ZOOMING);
    firstPoint = DeviceToModel(p);
    pressTick = VgGetTickCount();
    BoxPress(gl);
    return 0;
}

short VcEHDynamic::OnRButtonDown(dvp::DvDC* dc, unsigned, dvui::DvPoint p) {
    VcGL* gl = GetGL();
    if (!gl)
        return 0;
    // Stored again even when the other button is already down, so a pan begins at this position
    // and not at the last zoom step.
    firstPoint = DeviceToModel(p);
    if (mode == 1) {
        mode = 3;
        SetCursor(VD_CURSOR_PAN_READY);
    } else {
        const VcWindowControl& v = gl->view;
        ringCentre = VcPoint2D(v.WIDTH * 0.5, v.HEIGHT * 0.5);
        // The ring touches the nearer window edges. In an 800 by 600 window the centre is (400,
        // 300) and the radius 300: a press at (50, 300) is 350 away and rolls, one at (400, 100)
        // is 200 away and rotates. The choice holds for the whole drag.
        ringRadius = int(std::min(v.WIDTH, v.HEIGHT) * 0.5);
        const double dx = p.x - ringCentre.x, dy = p.y - ringCentre.y;
        rollFlag = std::sqrt(dx * dx + dy * dy) >= ringRadius ? 1 : 0;
        DrawRing(dc);
        mode = 2;
        SetCursor(VD_CURSOR_ROTATING);
    }
    // The time matters on release only for dropping a pivot, so it is not taken when there is
    // none.
    if (pivot)
        pressTick = VgGetTickCount();
    BoxPress(gl);
    return 0;
}

short VcEHDynamic::OnMouseMove(dvp::DvDC*, unsigned flags, dvui::DvPoint p) {
    VcGL* gl = GetGL();
    // After one button of a pan is released mode is 0, so the button still held moves nothing
    // until a new press.
    if (!gl || !(flags & (dvui::MK_LBUTTON | dvui::MK_RBUTTON)) || mode == 0) {
        SetCursor(VD_CURSOR_DYNAMIC);
        return 0;
    }
    switch (mode) {
    case 1:
        SetCursor(VD_CURSOR_ZOOMING);
        ZoomStep(p);
        break;
    case 2:
        SetCursor(VD_CURSOR_ROTATING);
        if (rollFlag) {
            RollStep(p);
        } else {
            RotateBy(gl, TakeStep(*this, p), pivot);
            firstPoint = DeviceToModel(p);
        }
        break;
    case 3: {
        SetCursor(VD_CURSOR_PANNING);
        dvui::DvPoint d = TakeStep(*this, p);
        gl->Translate(d.x, d.y, 1);
        firstPoint = DeviceToModel(p);
        break;
    }
    default:
        break;
    }
    // The view has just moved, so the marker drawn at the old device position no longer counts as
    // shown.
    markerShown = 0;
    return 0;
}

short VcEHDynamic::OnLButtonUp(dvp::DvDC* dc, unsigned, dvui::DvPoint p) {
    VcGL* gl = GetGL();
    if (!gl || (mode != 1 && mode != 3))
        return 0;
    mode = 0;
    SetCursor(VD_CURSOR_DYNAMIC);
    if (!lite_)
        EndViewChange(*this);
    BoxRelease(gl);
    // A short press picks the pivot at the release position, after the mode is reset and the box
    // option restored. The light twin never gets here with a pick, so its own clicks set no pivot.
    if (!lite_ && VgGetTickCount() - pressTick < kClickMs)
        PickPivot(dc, p);
    else
        pressTick = 0;
    return 0;
}

short VcEHDynamic::OnRButtonUp(dvp::DvDC*, unsigned, dvui::DvPoint) {
    VcGL* gl = GetGL();
    if (!gl)
        return 0;
    if (mode == 2) {
        if (gl->model)
            gl->model->Draw(1);
        if (!lite_)
            EndViewChange(*this);
    }
    // A release in zoom mode leaves the mode alone, because that drag belongs to the left button.
    if (mode == 2 || mode == 3) {
        mode = 0;
        SetCursor(VD_CURSOR_DYNAMIC);
    }
    BoxRelease(gl);
    if (pivot && VgGetTickCount() - pressTick < kDropPivotMs)
        DropPivot();
    pressTick = 0;
    return 0;
}

void VcEHDynamic::PressTakenByMenu() {
    if (mode == 2 || mode == 3) {
        mode = 0;
        SetCursor(VD_CURSOR_DYNAMIC);
    }
    // Clearing the roll flag and the time leaves no trace of the press for a later one; the
    // refresh then removes the ring.
    rollFlag = 0;
    pressTick = 0;
    BoxRelease(GetGL());
    if (db)
        db->Refresh(0);
}

VcEHDynamicLite::VcEHDynamicLite(VcEHDB* table) : VcEHDynamic(table, VD_EH_DYNAMICLITE) {
    // Set in the body because a derived class cannot name a base member in its initialiser list.
    lite_ = true;
}

// ---- zoom window ----

short VcEHZoomWindow::OnLButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) {
    VcGL* gl = GetGL();
    if (!gl)
        return 1;
    if (step != 2) {
        step = 1;
        // The base handler takes the first corner, which the second click reads back from
        // firstPoint. Step 2 is set after it, so the next press counts as the second corner.
        VcEH::OnLButtonDown(dc, flags, p);
        step = 2;
        return 0;
    }
    EraseRubber(dc);
    // The first corner is converted to pixels before the zoom, while the mapping still matches the
    // one in which p was clicked.
    dvui::DvPoint a = ModelToDevice(firstPoint);
    gl->ZoomWindow(a.x, a.y, p.x, p.y, 1);
    EndViewChange(*this);
    if (db && db->GetReservedEHType() != VD_EH_BASIC) {
        // This tool becomes the reserved one: it must not be touched after.
        db->SetActiveEH(dc, db->GetReservedEHType(), 1, 1, 0);
        return 0;
    }
    // Without a reserved tool this one stays active, and any step other than 2 makes the next
    // click a first corner again.
    step = 1;
    return 0;
}

// ---- the magnifier ----

short VcEHMagnifier::OnLButtonDown(dvp::DvDC*, unsigned, dvui::DvPoint p) {
    VcMagnifierHost* window = VgToolWindowsOf(db).magnifier;
    auto* table = dynamic_cast<VcViewEHDB*>(db);
    if (!window || !GetGL())
        return 0;
    window->Show(true);
    lastX = p.x;
    lastY = p.y;
    SetCursor(VD_CURSOR_MAGNIFIER);
    dragging = 1;
    window->SetShownView(table ? table->view : nullptr);
    window->Magnify(GetGL(), p.x, p.y);
    return 0;
}

short VcEHMagnifier::OnMouseMove(dvp::DvDC*, unsigned flags, dvui::DvPoint p) {
    VcMagnifierHost* window = VgToolWindowsOf(db).magnifier;
    // Hiding the window in mid-drag ends the drag, so further moves do not bring it back; a new
    // press does.
    if (!window || !window->IsShown())
        dragging = 0;
    SetCursor(VD_CURSOR_MAGNIFIER);
    if (window && dragging && (flags & dvui::MK_LBUTTON) && GetGL()) {
        window->Show(true);
        lastX = p.x;
        lastY = p.y;
        window->Magnify(GetGL(), p.x, p.y);
    }
    return 0;
}

// The window stays up and dragging stays set after the release. The button test in OnMouseMove()
// is what stops the region from following the cursor.
short VcEHMagnifier::OnLButtonUp(dvp::DvDC*, unsigned, dvui::DvPoint) {
    return 0;
}

short VcEHMagnifier::OnRButtonDown(dvp::DvDC*, unsigned, dvui::DvPoint) {
    return 0;
}

short VcEHMagnifier::OnRButtonUp(dvp::DvDC*, unsigned, dvui::DvPoint) {
    return 0;
}

short VcEHMagnifier::Deactivated(dvp::DvDC* dc) {
    VcEH::Deactivated(dc);
    // The window is hidden when the tool is left, and Show() is called only if there is a window
    // and it is visible.
    if (VcMagnifierHost* window = VgToolWindowsOf(db).magnifier; window && window->IsShown())
        window->Show(false);
    return 0;
}
