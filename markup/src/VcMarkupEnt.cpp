/*
 * Gives markup entities their default behaviour and the steps that derived classes share. A saved
 * record opens with SaveHeader, which writes the type's name, the view record if there is one, and
 * the attributes; derived classes then add their own values. The rest turns points into device
 * coordinates for picking, draws grips and restores the pen. In the save methods 0 means written
 * and 1 means not.
 */
#include "redpen/VcMarkupEnt.h"

#include <cmath>

#include "dvpaint/DvPaint.h"

#include "corvane/VcGL.h"
#include "corvane/VcModel.h"
#include "corvane/VcWindowControl.h"
#include "MarkupLines.h"
#include "MarkupRecordNames.h"

using namespace redpen::detail;

// A plain range test, so it relies on the markup type values lying together between these two;
// VcMarkupGroup::SaveEntity picks the members it writes with it.
bool VgIsMarkupType(short type) {
    return type >= VD_MRK_LINE && type <= VD_MRK_DIM_FCT_ARC;
}

VcMarkupEnt::VcMarkupEnt() : Vc3DEntity(VD_MRK_LINE) {}
VcMarkupEnt::VcMarkupEnt(short type) : Vc3DEntity(type) {}
VcMarkupEnt::VcMarkupEnt(short type, VS_ATTRIB attrib) : Vc3DEntity(type, attrib) {}
VcMarkupEnt::~VcMarkupEnt() = default;

short VcMarkupEnt::GetSelectStatus(VcGL*, VcPoint3D*, int*) {
    return 1;
}

short VcMarkupEnt::HighLightPoint(VcGL*) {
    return 1;
}

short VcMarkupEnt::DrawBox(VcGL* gl) {
    return Draw(gl);
}

short VcMarkupEnt::DrawForPicking(VcGL* gl) {
    const uint8_t kept = visible;
    // The selected bit is off just for this draw, and the whole byte is put back afterwards. A
    // group copies its flags to its members as it draws, so they are drawn unselected too.
    visible &= static_cast<uint8_t>(~VD_MRK_SELECTED);
    const short r = Draw(gl);
    visible = kept;
    return r;
}

short VcMarkupEnt::SaveEntity(FILE*) {
    return 1;
}

short VcMarkupEnt::SaveEntityType(FILE* f) {
    const char* name = RecordNameOf(entType);
    if (!name || !f)
        return 1;
    std::fprintf(f, "%s\n", name);
    return 0;
}

short VcMarkupEnt::SaveAttrib(FILE* f) {
    // WIDTH is also a key in the view block and TYPE in some dimension records, so the order of
    // the lines matters, not the key alone.
    PutInt(f, "COLOR", attrib.color);
    PutReal(f, "WIDTH", attrib.width);
    PutInt(f, "TYPE", attrib.lineType);
    return 0;
}

short VcMarkupEnt::SaveHeader(FILE* f) {
    if (SaveEntityType(f) == 1)
        return 1;
    // The result is not checked: an entity without a view record gets a header without the view
    // lines, which still counts as written.
    SaveMarkupDB(f);
    SaveAttrib(f);
    return 0;
}

short VcMarkupEnt::SaveMarkupDB(FILE* f) {
    const VS_DBINFO* record = GetViewRecord();
    if (!record)
        return 1;
    const VS_DBINFO& r = *record;
    PutInt(f, "PAGE", r.page);
    PutReal(f, "TOL", r.tolerance);
    PutReal(f, "CLIPDIST", r.clipDist);
    PutReal(f, "SCALE", r.scale);
    PutReal(f, "INITSCALE", r.initScale);
    PutReal(f, "FITSCALE", r.fitScale);
    PutInt(f, "WIDTH", r.width);
    PutInt(f, "HEIGHT", r.height);
    PutReal(f, "EYEFACTOR", r.eyeFactor);
    PutPoint(f, "EYE", r.eye);
    PutPoint(f, "ORG", r.org);
    PutPoint(f, "UPVEC", r.upVec);
    PutPoint(f, "BOXMIN", r.boxMin);
    PutPoint(f, "BOXMAX", r.boxMax);
    PutPoint(f, "BOXCENTER", r.boxCenter);
    return 0;
}

VcPoint2D VcMarkupEnt::ToDevice(VcGL* gl, VcPoint3D p) {
    return gl ? gl->view.GC2DC(p) : VcPoint2D(0.0, 0.0);
}

bool VcMarkupEnt::WithinPick(VcPoint2D a, VcPoint2D b) {
    return std::hypot(a.x - b.x, a.y - b.y) < VD_MRK_PICK_PIXELS;
}

void VcMarkupEnt::DrawGrips(VcGL* gl, const VcPoint2D* points, int count, uint32_t colour,
                            bool diagonals) {
    dvp::DvDC* dc = gl ? gl->GetHDC() : nullptr;
    if (!dc || count < 1)
        return;
    if (gl->model && gl->model->IsDocFile() == 1)
        dc->SetROP2(dvp::DV_R2_NOT);
    dvp::DvPen* pen = dvp::DvCreatePen(dvp::DV_PS_SOLID, 1, colour);
    dvp::DvPen* previous = dc->SelectPen(pen);
    for (int i = 0; i < count; ++i) {
        // Skips points that are not finite or lie far outside any window, since their rounded
        // values might not fit an int.
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y) ||
            std::fabs(points[i].x) > 1e7 || std::fabs(points[i].y) > 1e7)
            continue;
        const int x = static_cast<int>(std::lround(points[i].x));
        const int y = static_cast<int>(std::lround(points[i].y));
        dc->MoveTo(x - 2, y - 2);
        dc->LineTo(x - 2, y + 2);
        dc->LineTo(x + 2, y + 2);
        dc->LineTo(x + 2, y - 2);
        dc->LineTo(x - 2, y - 2);
        if (diagonals) {
            dc->MoveTo(x - 2, y - 2);
            dc->LineTo(x + 2, y + 2);
            dc->MoveTo(x - 2, y + 2);
            dc->LineTo(x + 2, y - 2);
        }
    }
    // The old pen goes back first, so the new one is no longer in use when it is deleted.
    dc->SelectPen(previous);
    dvp::DvDeleteObject(pen);
    dc->SetROP2(dvp::DV_R2_COPYPEN);
}

VcMarkupEnt::PenKeep::PenKeep(VcGL* gl)
    : gl_(gl), style_(gl ? gl->penStyle : 0), width_(gl ? gl->penWidth : 0),
      colour_(gl ? gl->penColor : 0) {}

void VcMarkupEnt::PenKeep::Again() {
    // Sets the pen just when something changed it since construction.
    if (gl_ && (gl_->penStyle != style_ || gl_->penWidth != width_ || gl_->penColor != colour_))
        gl_->SettingPen(static_cast<short>(style_), width_, colour_);
}

void VcMarkupEnt::AttachView(VcGL* gl) {
    if (!gl)
        return;
    const unsigned page = gl->model ? gl->model->curPage : 1;
    AddMarkupDB(page, gl->GetCurWinDrawTol(), gl->view);
}
