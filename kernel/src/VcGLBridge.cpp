#include "VcGLBridge.h"

#include "corvane/VcList.h"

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
void DeleteAllMarkup(VcModel&) {}
void DeleteSavedViews(VcList& views) {
    views.RemoveAll();
}
void AddMarkupBox(VcModel&, unsigned, VcMinMax&) {}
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

} // namespace vgl
