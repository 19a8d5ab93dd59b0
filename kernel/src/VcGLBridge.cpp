#include "VcGLBridge.h"

#include "corvane/VcList.h"
#include "corvane/VcMarkupDB.h"
#include "corvane/VcModel.h"

namespace vgl {

bool TransparentPass(VcGL*) {
    return false;
}
float Alpha(VcGL*) {
    return 1.0f;
}
void SetAlpha(VcGL*, float) {}
bool AbortRequested(VcGL*) {
    return false;
}
void SettingPen(VcGL*, short, int, uint32_t) {}
void SettingPen(VcGL*, short, int, uint32_t, float) {}
double ModelToDeviceLength(VcGL*, double length) {
    return length;
}
void LoadPushName(VcGL*, uint32_t) {}
void PopName(VcGL*) {}
short BoxInWindow2D(VcGL*, const VcPoint2D&, const VcPoint2D&) {
    return 1;
}
short BoxInWindow3D(VcGL*, const VcMinMax&) {
    return 1;
}
short ProgressTitle(VcGL*, const char*, int32_t) {
    return 1;
}
short Progress(VcGL*, short, int32_t, int32_t, int32_t, int32_t) {
    return 1;
}

void StopDraw(VcGL*) {}
void ReleaseAfterEmpty(VcModel&) {}
void DeleteSavedViews(VcList& views) {
    views.RemoveAll();
}
bool TakeBoxDirty(VcGL*) {
    return false;
}
bool ViewBox(VcGL*, VcMinMax*) {
    return false;
}
int RenderMode(VcGL*) {
    return 0;
}
double DrawTolerance(VcGL*) {
    return 0.1;
}
void SetShaded(VcGL*) {}
void SetUpView(VcGL*, const VcMinMax&, short, short) {}
void InitView(VcGL*, const VcMinMax&) {}
void Rotate(VcGL*, double) {}
void FinishLoad(VcGL*, bool, uint32_t) {}

short MarkupMode(VcGL*) {
    return 0;
}
short SwapDisplayType(VcGL*, short) {
    return 0;
}
bool ModelPage(VcGL*, unsigned*) {
    return false;
}
void Redraw(VcModel&) {}
bool GetUndoView(VcGL*, VS_UNDO_VIEW*) {
    return false;
}
void SetUndoView(VcGL*, const VS_UNDO_VIEW&) {}

// The model's markup database.
void DeleteAllMarkup(VcModel& model) {
    if (model.markup)
        model.markup->DeleteAll();
}
void AddMarkupBox(VcModel& model, unsigned page, VcMinMax& box) {
    if (!model.markup || MarkupMode(model.gl) != 1)
        return;
    VcMinMax markupBox;
    model.markup->GetMBox(&markupBox, static_cast<int>(page));
    box.AddToMinMax(&markupBox);
}

} // namespace vgl
