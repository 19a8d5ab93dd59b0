#pragma once
// What entities, documents and the model ask of the rendering context, its
// view parameters and the markup database, gathered in one place. Without a
// context (null) they answer as a model that has no view: no pass is running
// and nothing asks to stop, pens and reports go nowhere and every entity lies
// in the window. The saved-view records are not there yet: those calls do
// nothing.
#include <cstdint>

#include "corvane/VcMinMax.h"

class VcEntity;
class VcFile;
class VcGL;
class VcList;
class VcModel;
class VcPoint2D;
struct VS_UNDO_VIEW;

namespace corvane::detail {

// Entity and document drawing.
bool TransparentPass(VcGL* gl);
float Alpha(VcGL* gl);
void SetAlpha(VcGL* gl, float alpha);
// The draw thread's abort event, polled with a zero time-out.
bool AbortRequested(VcGL* gl);
// The face meshers of the document's pass made more triangles than the
// context allows a document (false without a context).
bool MeshBoundPassed(VcGL* gl);
// The entity's box is finite and within VD_COORDINATE_LIMIT, and within the
// view bound of the document being meshed where it has one. One that is not
// was left out of the view when its document came (a damaged coordinate, or
// an entity far off the rest): a mesh of it would take the pass as long as
// its size over the tolerance.
bool MeshableBox(VcEntity* e);
// The bound a document's view is held to, the entities beyond it left out;
// null: none (the document is gone).
void SetViewBound(const VcFile* doc, const VcMinMax* bound);
// While it lives, this thread's meshes are held to the document's bound.
class MeshBoundScope {
public:
    explicit MeshBoundScope(const VcFile* doc);
    ~MeshBoundScope();
    MeshBoundScope(const MeshBoundScope&) = delete;
    MeshBoundScope& operator=(const MeshBoundScope&) = delete;

private:
    const VcMinMax* previous_;
    VcMinMax bound_;
};
void SettingPen(VcGL* gl, short lineType, int width, uint32_t color);
void SettingPen(VcGL* gl, short lineType, int width, uint32_t color, float alpha);
// A model length in device pixels.
double ModelToDeviceLength(VcGL* gl, double length);
// glLoadName then glPushName; glPopName.
void LoadPushName(VcGL* gl, uint32_t name);
void PopName(VcGL* gl);
// 1 when the box may show in the window, else 0.
short BoxInWindow2D(VcGL* gl, const VcPoint2D& min, const VcPoint2D& max);
short BoxInWindow3D(VcGL* gl, const VcMinMax& box);
// The progress window's title and bars; both answer 1 without a callback.
short ProgressTitle(VcGL* gl, const char* text, int32_t n);
short Progress(VcGL* gl, short mode, int32_t a, int32_t b, int32_t c, int32_t d);

// The model.
// Stops a running draw (KillDrawThread).
void StopDraw(VcGL* gl);
// Releases the OpenGL state and resets the display flags of an emptied
// model.
void ReleaseAfterEmpty(VcModel& model);
void DeleteAllMarkup(VcModel& model);
void DeleteSavedViews(VcList& views);
// Adds the markup box of the page when the context shows markup.
void AddMarkupBox(VcModel& model, unsigned page, VcMinMax& box);
// The context's "box is stale" flag, cleared when read.
bool TakeBoxDirty(VcGL* gl);
// The box of the view parameters; false without a context.
bool ViewBox(VcGL* gl, VcMinMax* box);
int RenderMode(VcGL* gl);
double DrawTolerance(VcGL* gl);
// Render mode 3 (shaded) after a 3D load.
void SetShaded(VcGL* gl);
// The view parameters set up from the box, the work plane origin at its
// minimum corner, and the display type and shade flag.
void SetUpView(VcGL* gl, const VcMinMax& box, short displayType, short shadeFlag);
// The view parameters set up from the box again (a page change).
void InitView(VcGL* gl, const VcMinMax& box);
void Rotate(VcGL* gl, double degrees);
// The last step of a load: status-bar pane 3 cleared when asked, and the
// background colour.
void FinishLoad(VcGL* gl, bool clearStatus, uint32_t backColor);

// Markup and the undo list.
// The context's markupMode: non-zero while markup is shown.
short MarkupMode(VcGL* gl);
// Sets the context's display type (2 GDI, 1 OpenGL) and gives the one it
// had, so the caller can put it back.
short SwapDisplayType(VcGL* gl, short type);
// The current page of the context's model; false when there is none.
bool ModelPage(VcGL* gl, unsigned* page);
// The picture marked stale and the model drawn again (VcModel::Draw(1)).
void Redraw(VcModel& model);
// The view parameters an undone view step restores; false without a
// context.
bool GetUndoView(VcGL* gl, VS_UNDO_VIEW* view);
void SetUndoView(VcGL* gl, const VS_UNDO_VIEW& view);

} // namespace corvane::detail
