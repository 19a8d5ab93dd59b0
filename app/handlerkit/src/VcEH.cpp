/*
 * Converts points between device pixels and model space through the table's rendering context, and
 * keeps one inverted rubber band on the screen. A press at step 1 stores the anchor, moves from
 * step 2 on redraw the band, and a right click or deactivation takes it off. No body here raises
 * step above 1, so a derived tool has to do that before the band appears. redrawFlag ties the
 * handlers together: 0 means the band between firstPoint and secondPoint is on the screen.
 */
#include "handlerkit/VcEH.h"

#include "dvpaint/DvPaint.h"

#include "corvane/VcGL.h"
#include "corvane/VcModel.h"

#include "handlerkit/VcEHDB.h"

VcEH::VcEH() = default;

VcEH::VcEH(VcEHDB* table, short t, short kind) : type(t), rubberKind(kind), db(table) {}

VcEH::~VcEH() = default;

VcGL* VcEH::GetGL() const {
    // Looked up on each call and not cached, so a table bound to another model by InitData takes
    // effect at once.
    return db && db->model ? db->model->gl : nullptr;
}

VcModel* VcEH::GetModel() const {
    return db ? db->model : nullptr;
}

VcPoint3D VcEH::DeviceToModel(dvui::DvPoint p) const {
    VcGL* gl = GetGL();
    return gl ? gl->view.DC2GC(p.x, p.y) : VcPoint3D();
}

dvui::DvPoint VcEH::ModelToDevice(VcPoint3D p) const {
    dvui::DvPoint d;
    if (VcGL* gl = GetGL())
        gl->view.GC2DC(p, &d.x, &d.y);
    return d;
}

void VcEH::SetCursor(unsigned cursor) const {
    if (db)
        db->SetCursor(cursor);
}

short VcEH::DrawRubber(dvp::DvDC* dc, VcPoint3D a, VcPoint3D b) {
    if (!dc || !GetGL() || (rubberKind != VD_RUBBER_LINE && rubberKind != VD_RUBBER_RECT))
        return 0;
    // The ends are projected anew at each draw, so erasing hits the same pixels only while the
    // view parameters are unchanged.
    const dvui::DvPoint p = ModelToDevice(a);
    const dvui::DvPoint q = ModelToDevice(b);
    dvp::DvPen* pen = dvp::DvCreatePen(dvp::DV_PS_SOLID, 1, dvp::DvRGB(255, 255, 255));
    dvp::DvPen* old = dc->SelectPen(pen);
    const int rop = dc->SetROP2(dvp::DV_R2_NOT);
    if (rubberKind == VD_RUBBER_LINE) {
        dc->MoveTo(p.x, p.y);
        dc->LineTo(q.x, q.y);
    } else {
        // The first corner is repeated to close the outline: (10,20) and (50,60) give (10,20),
        // (50,20), (50,60), (10,60), (10,20).
        const dvp::DvPoint corners[5] = {
            {p.x, p.y}, {q.x, p.y}, {q.x, q.y}, {p.x, q.y}, {p.x, p.y}};
        dc->Polyline(corners, 5);
    }
    dc->SetROP2(rop);
    dc->SelectPen(old);
    dvp::DvDeleteObject(pen);
    return 0;
}

void VcEH::EraseRubber(dvp::DvDC* dc) {
    if (redrawFlag == 0)
        DrawRubber(dc, firstPoint, secondPoint);
    redrawFlag = 1;
}

short VcEH::SetMarkupView(void*) {
    return 0;
}

short VcEH::Activated(dvp::DvDC*) {
    redrawFlag = 1;
    step = 1;
    return 0;
}

short VcEH::Deactivated(dvp::DvDC* dc) {
    EraseRubber(dc);
    step = 1;
    return 0;
}

short VcEH::OnLButtonDblClk(dvp::DvDC*, unsigned, dvui::DvPoint) {
    return 1;
}

short VcEH::OnLButtonDown(dvp::DvDC*, unsigned, dvui::DvPoint p) {
    // At a later step the anchor stays, so a derived tool can take the click as its end point.
    if (step == 1) {
        firstPoint = DeviceToModel(p);
        secondPoint = firstPoint;
        redrawFlag = 1;
    }
    return 0;
}

short VcEH::OnLButtonUp(dvp::DvDC*, unsigned, dvui::DvPoint) {
    return 1;
}

short VcEH::OnMouseMove(dvp::DvDC* dc, unsigned, dvui::DvPoint p) {
    if (step < 2 || rubberKind == VD_RUBBER_NONE || !GetGL())
        return 1;
    // Must run before secondPoint changes, because erasing inverts the old band again from its old
    // end points.
    EraseRubber(dc);
    secondPoint = DeviceToModel(p);
    DrawRubber(dc, firstPoint, secondPoint);
    redrawFlag = 0;
    return 0;
}

short VcEH::OnRButtonDown(dvp::DvDC* dc, unsigned, dvui::DvPoint) {
    EraseRubber(dc);
    step = 1;
    return 0;
}

short VcEH::OnRButtonUp(dvp::DvDC*, unsigned, dvui::DvPoint) {
    return 1;
}

short VcEH::DeleteEntity() {
    return 1;
}

short VcEH::SetMarkupColor() {
    return 1;
}

short VcEH::SetMarkupWidth() {
    return 1;
}
