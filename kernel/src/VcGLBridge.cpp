/*
 * Forwards requests from entities, documents and the model to a rendering context, swapping in a
 * fixed answer or doing nothing when that context is null. The one state kept here is the view
 * bounds. SetViewBound stores a bound per document in a map under a lock, MeshBoundScope copies it
 * out and publishes it to its own thread, and MeshableBox tests entities against it. A scope must
 * therefore be open on the meshing thread before MeshableBox can apply a document's bound.
 */
#include "VcGLBridge.h"

#include <cmath>
#include <mutex>
#include <unordered_map>

#include "corvane/VcEntity.h"
#include "corvane/VcFile.h"
#include "corvane/VcGL.h"
#include "corvane/VcList.h"
#include "corvane/VcMarkupDB.h"
#include "corvane/VcModel.h"
#include "corvane/VcUndoList.h"

#include "VgDeviceInt.h"

namespace corvane::detail {

bool TransparentPass(VcGL* gl) {
    return gl && gl->transparentPass != 0;
}
// The opacity a document hands to its entities and groups to their
// children's pens inside the transparent pass.
float Alpha(VcGL* gl) {
    return gl ? gl->GetTransValue() : 1.0f;
}
void SetAlpha(VcGL* gl, float alpha) {
    if (gl)
        gl->SetTransValue(alpha);
}
bool AbortRequested(VcGL* gl) {
    return gl && gl->DrawAborted();
}
// The limit itself is still allowed: with a maximum of 1000, 1000 triangles give false and 1001
// give true.
bool MeshBoundPassed(VcGL* gl) {
    return gl && gl->meshedTriangles > gl->maxModelTriangles;
}
namespace {

// The view bounds of the documents that have one, and the one the meshes of
// this thread's document pass are held to.
std::mutex boundsLock;
// Callers hold boundsLock for as long as they use the returned reference or an iterator from it.
// The map is allocated once and never deleted, so it stays usable while other static objects are
// being destroyed.
std::unordered_map<const VcFile*, VcMinMax>& Bounds() {
    static auto* bounds = new std::unordered_map<const VcFile*, VcMinMax>;
    return *bounds;
}
// Null means no bound applies. Otherwise it points into a live MeshBoundScope on this same thread,
// so reading it takes no lock.
thread_local const VcMinMax* meshBound = nullptr;

// Touching faces count as inside.
bool Inside(const VcMinMax& box, const VcMinMax& bound) {
    return box.min.x >= bound.min.x && box.min.y >= bound.min.y && box.min.z >= bound.min.z &&
           box.max.x <= bound.max.x && box.max.y <= bound.max.y && box.max.z <= bound.max.z;
}

} // namespace

bool MeshableBox(VcEntity* e) {
    VcMinMax box;
    e->GetMBox(&box);
    if (!box.IsFinite() || !box.IsWithinLimit())
        return false;
    // A box whose x range is inverted counts as empty and passes, as it has no extent to compare
    // with the bound.
    return !meshBound || box.min.x > box.max.x || Inside(box, *meshBound);
}

// The bound is copied, so the caller's box may go away afterwards. Scopes already open keep the
// copy they took and don't see the change.
void SetViewBound(const VcFile* doc, const VcMinMax* bound) {
    std::lock_guard<std::mutex> hold(boundsLock);
    if (bound)
        Bounds()[doc] = *bound;
    else
        Bounds().erase(doc);
}

// Copies the bound so that the lock is held only for the lookup, not for the whole mesh pass. If
// the document has no bound, meshBound is left as it was, so an enclosing scope's bound stays in
// force.
MeshBoundScope::MeshBoundScope(const VcFile* doc) : previous_(meshBound) {
    {
        std::lock_guard<std::mutex> hold(boundsLock);
        auto at = Bounds().find(doc);
        if (at == Bounds().end())
            return;
        bound_ = at->second;
    }
    meshBound = &bound_;
}

// Scopes on a thread must end in the reverse order of their creation, or meshBound would be left
// pointing at a scope that is gone.
MeshBoundScope::~MeshBoundScope() {
    meshBound = previous_;
}
void SettingPen(VcGL* gl, short lineType, int width, uint32_t color) {
    if (gl)
        gl->SettingPen(lineType, width, color);
}
void SettingPen(VcGL* gl, short lineType, int width, uint32_t color, float alpha) {
    if (gl)
        gl->SettingPen(lineType, width, color, alpha);
}
// The result is a whole number of pixels, returned as a double. Without a context the model length
// comes back unscaled.
double ModelToDeviceLength(VcGL* gl, double length) {
    if (!gl)
        return length;
    int pixels = 0;
    gl->view.VDL2DL(length, &pixels);
    return pixels;
}
// Each call needs one matching PopName, or the name stack keeps growing.
void LoadPushName(VcGL* gl, uint32_t name) {
    if (!gl)
        return;
    gl->VcglLoadName(name);
    gl->VcglPushName(name);
}
void PopName(VcGL* gl) {
    if (gl)
        gl->VcglPopName();
}

short BoxInWindow2D(VcGL* gl, const VcPoint2D& min, const VcPoint2D& max) {
    if (!gl)
        return 1;
    VcPoint2D lo = min, hi = max, a, b;
    gl->view.GC2DC(lo, &a);
    gl->view.GC2DC(hi, &b);
    // The corners are sorted again because the mapping to device coordinates may flip an axis.
    // With WIDTH 800, corners mapped to 900 and 700 become the range 700 to 900, which overlaps
    // the window.
    const double x0 = std::fmin(a.x, b.x), x1 = std::fmax(a.x, b.x);
    const double y0 = std::fmin(a.y, b.y), y1 = std::fmax(a.y, b.y);
    return x0 <= gl->view.WIDTH && x1 >= 0.0 && y0 <= gl->view.HEIGHT && y1 >= 0.0 ? 1 : 0;
}

// Tests a circle around the projected centre instead of projecting eight corners. Half the box's
// diagonal covers it from every view direction, so the answer may be 1 for a box that just misses
// the window.
short BoxInWindow3D(VcGL* gl, const VcMinMax& box) {
    if (!gl)
        return 1;
    VcWindowControl& v = gl->view;
    VcPoint3D centre = box.GetCenter();
    VcPoint2D c = v.GC2DC(centre);
    // A 6 by 8 by 0 box has a diagonal of 10, so a half of 5; with INITSCALE / SCALE at 2 the
    // radius is 10. A centre at x = -8 then reaches 2 and passes the left edge test, while one at
    // -12 reaches only -2 and fails.
    double r = (box.max - box.min).GetLength() / 2.0 * v.INITSCALE / v.SCALE;
    // Far-off or huge boxes stay in range of the whole pixels they are
    // rounded to.
    auto cut = [](double d) { return double(VgClampToInt(d, 1e9)); };
    const double cx = cut(c.x), cy = cut(c.y), rad = cut(r);
    return cx - rad <= v.WIDTH && cx + rad >= 0.0 && cy - rad <= v.HEIGHT && cy + rad >= 0.0 ? 1
                                                                                             : 0;
}

short ProgressTitle(VcGL* gl, const char* text, int32_t n) {
    if (!gl)
        return 1;
    VcString title(text ? text : "");
    return gl->PrintTitleOnProgressDlg(title, n);
}
short Progress(VcGL* gl, short mode, int32_t a, int32_t b, int32_t c, int32_t d) {
    return gl ? gl->PrintOnProgressDlg(mode, a, b, c, d) : 1;
}

void StopDraw(VcGL* gl) {
    if (gl)
        gl->KillDrawThread();
}
void ReleaseAfterEmpty(VcModel& model) {
    if (!model.gl)
        return;
    model.gl->ExitGL();
    model.gl->InitDisplayFlag();
}
// The list must hold only VS_VIEW_RECORD objects that it owns. GetNext moves pos on before the
// record is deleted, and RemoveAll then drops the entries that still point to deleted records.
void DeleteSavedViews(VcList& views) {
    unsigned int* pos = views.GetHeadPosition();
    while (pos)
        delete static_cast<VS_VIEW_RECORD*>(views.GetNext(pos));
    views.RemoveAll();
}

// Only the first caller after the flag is set gets true, so that caller has to do the update.
bool TakeBoxDirty(VcGL* gl) {
    if (!gl || !gl->boxDirty)
        return false;
    gl->boxDirty = 0;
    return true;
}
bool ViewBox(VcGL* gl, VcMinMax* box) {
    if (!gl || !box)
        return false;
    box->min = gl->view.BOXMIN;
    box->max = gl->view.BOXMAX;
    return true;
}
int RenderMode(VcGL* gl) {
    return gl ? gl->renderMode : 0;
}
double DrawTolerance(VcGL* gl) {
    return gl ? gl->GetCurWinDrawTol() : 0.1;
}
void SetShaded(VcGL* gl) {
    if (gl)
        gl->renderMode = 3;
}
void SetUpView(VcGL* gl, const VcMinMax& box, short displayType, short shadeFlag) {
    if (!gl)
        return;
    gl->view.InitData(box);
    if (gl->workPlane)
        gl->workPlane->ORIGIN = box.min;
    gl->displayType = displayType;
    gl->shadeFlag = shadeFlag;
}
void InitView(VcGL* gl, const VcMinMax& box) {
    if (gl)
        gl->view.InitData(box);
}
// Rounds to whole degrees, halves away from zero: 89.5 turns by 90 and 0.4 by 0. Small steps
// therefore don't add up over several calls.
void Rotate(VcGL* gl, double degrees) {
    if (gl)
        gl->Rotate(static_cast<int>(std::lround(degrees)));
}
void FinishLoad(VcGL* gl, bool clearStatus, uint32_t backColor) {
    if (!gl)
        return;
    if (clearStatus) {
        VcString empty("");
        gl->PrintOnStatusBar(3, empty);
    }
    gl->backColor = backColor;
}

short MarkupMode(VcGL* gl) {
    return gl ? gl->markupMode : 0;
}
// The 0 returned without a context can be passed back in, since that call does nothing either.
short SwapDisplayType(VcGL* gl, short type) {
    if (!gl)
        return 0;
    short was = gl->displayType;
    gl->displayType = type;
    return was;
}
// The page is written only when the result is true, and the pointer must not be null.
bool ModelPage(VcGL* gl, unsigned* page) {
    if (!gl || !gl->model)
        return false;
    *page = gl->model->curPage;
    return true;
}
// The picture is stale even when there is nothing to draw it on yet.
void Redraw(VcModel& model) {
    if (!model.gl)
        return;
    model.gl->imageValid = 0;
    model.Draw(1);
}
// Saves the same four fields that SetUndoView writes; a field added to one has to be added to the
// other.
bool GetUndoView(VcGL* gl, VS_UNDO_VIEW* view) {
    if (!gl || !view)
        return false;
    view->scale = gl->view.SCALE;
    view->eye = gl->view.EYE;
    view->org = gl->view.ORG;
    view->upVec = gl->view.UPVEC;
    return true;
}
// Changes the parameters only; nothing is drawn here, so the new view shows after a later draw.
void SetUndoView(VcGL* gl, const VS_UNDO_VIEW& view) {
    if (!gl)
        return;
    gl->view.SCALE = view.scale;
    gl->view.EYE = view.eye;
    gl->view.ORG = view.org;
    gl->view.UPVEC = view.upVec;
}

// The model's markup database.
void DeleteAllMarkup(VcModel& model) {
    if (model.markup)
        model.markup->DeleteAll();
}
// The mode has to be exactly 1; any other non-zero mode leaves the box unchanged.
void AddMarkupBox(VcModel& model, unsigned page, VcMinMax& box) {
    if (!model.markup || MarkupMode(model.gl) != 1)
        return;
    VcMinMax markupBox;
    model.markup->GetMBox(&markupBox, static_cast<int>(page));
    box.AddToMinMax(&markupBox);
}

} // namespace corvane::detail
