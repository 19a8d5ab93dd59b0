/*
 * Creates the markup tools by id and holds the base they share. A mouse move goes through
 * SetRubberPoint, which keeps the current and the previous position, to DrawRubber, which inverts
 * the old figure off and the new one on. A click adds a point to the list, from the work plane or
 * from a snap. AddMarkupEntity stores a finished entity in the current layer, draws it for good
 * and may put a select tool in place of this one. The methods share points, redrawFlag and step;
 * step is read here but not advanced.
 */
#include "redpen/VcEHMarkup.h"

#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "corvane/VcFile.h"
#include "corvane/VcGL.h"
#include "corvane/VcListWalk.h"
#include "corvane/VcMarkupDB.h"
#include "corvane/VcMarkupFile.h"
#include "corvane/VcMarkupLayer.h"
#include "corvane/VcModel.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VcUndoList.h"
#include "corvane/VgGVariable.h"

#include "handlerkit/VcEHDB.h"
#include "redpen/VcEHMarkupDim.h"
#include "redpen/VcEHMarkupPick.h"
#include "redpen/VcMarkupDialogs.h"
#include "redpen/VcMarkupEnt.h"
#include "MarkupTools.h"

using namespace redpen::detail;

namespace {

// Leader shares the polyline figure and cloud the rectangle. Ids not listed, such as freehand and
// select, get no rubber figure, and DrawRubber then returns at once.
short RubberKindOf(int id) {
    switch (id) {
    case VD_MRK_EH_LINE:
    case VD_MRK_EH_LEADER:
        return VD_MRK_RUBBER_POLYLINE;
    case VD_MRK_EH_CIRCLE:
        return VD_MRK_RUBBER_CIRCLE;
    case VD_MRK_EH_RECT:
    case VD_MRK_EH_CLOUD:
        return VD_MRK_RUBBER_RECT;
    case VD_MRK_EH_TEXT:
        return VD_MRK_RUBBER_TEXT;
    case VD_MRK_EH_COMPLEX:
        return VD_MRK_RUBBER_COMPLEX;
    case VD_MRK_EH_HYPERLINK:
        return VD_MRK_RUBBER_HYPERLINK;
    case VD_MRK_EH_SYMBOL:
        return VD_MRK_RUBBER_SYMBOL;
    case VD_MRK_EH_DIM_LIN:
        return VD_MRK_RUBBER_DIM_LIN;
    case VD_MRK_EH_DIM_RAD:
        return VD_MRK_RUBBER_DIM_RAD;
    case VD_MRK_EH_DIM_DIA:
        return VD_MRK_RUBBER_DIM_DIA;
    case VD_MRK_EH_DIM_ANG:
        return VD_MRK_RUBBER_DIM_ANG;
    default:
        return VD_MRK_RUBBER_NONE;
    }
}

// The test is a range, so the four dimension kinds must keep consecutive values, linear first and
// angular last.
bool IsDimKind(short kind) {
    return kind >= VD_MRK_RUBBER_DIM_LIN && kind <= VD_MRK_RUBBER_DIM_ANG;
}

// The fraction is cut, so a squared length of 50 gives a radius of 7. Zero and negative values
// give 0, which InvertPen::Circle does not draw.
int IntSqrt(double v) {
    return v > 0.0 ? static_cast<int>(std::sqrt(v)) : 0;
}

} // namespace

// ---- the factory ----------------------------------------------------------------

DV_PLUGIN_ENTRY(CreateMarkupEH)(VcEHDB* db, int id, int flag) {
    if (!db)
        return nullptr;
    const short tool = static_cast<short>(id);
    try {
        switch (tool) {
        case VD_MRK_EH_SELECT:
            return new VcEHMarkupSelect(db);
        case VD_MRK_EH_DELETE:
            return new VcEHMarkupDelete(db);
        case VD_MRK_EH_LINE:
            return new VcEHMarkupLine(db, tool, flag);
        case VD_MRK_EH_CIRCLE:
            return new VcEHMarkupCircle(db, tool, flag);
        case VD_MRK_EH_RECT:
            return new VcEHMarkupRect(db, tool, flag);
        case VD_MRK_EH_LEADER:
            return new VcEHMarkupLeader(db, tool, flag);
        case VD_MRK_EH_TEXT:
            return new VcEHMarkupText(db, tool, flag);
        case VD_MRK_EH_COMPLEX:
            return new VcEHMarkupComplex(db, tool, flag);
        case VD_MRK_EH_HYPERLINK:
            return new VcEHMarkupHyperLink(db, tool, flag);
        case VD_MRK_EH_HYPERGO:
            return new VcEHMarkupHyperGo(db);
        case VD_MRK_EH_SYMBOL:
            return new VcEHMarkupSymbol(db, tool, flag);
        case VD_MRK_EH_DIM_LIN:
            return new VcEHMarkupDimLin(db, tool, flag);
        case VD_MRK_EH_DIM_RAD:
            return new VcEHMarkupDimRad(db, tool, flag);
        case VD_MRK_EH_DIM_DIA:
            return new VcEHMarkupDimDia(db, tool, flag);
        case VD_MRK_EH_DIM_ANG:
            return new VcEHMarkupDimAng(db, tool, flag);
        case VD_MRK_EH_CLOUD:
            return new VcEHMarkupCloud(db, tool, flag);
        case VD_MRK_EH_FREEHAND:
            return new VcEHMarkupFreeHand(db, tool, flag);
        default:
            // For an id not listed above the plain base tool is made, and its type is taken from
            // flag, not from id.
            return new VcEHMarkup(db, static_cast<short>(flag));
        }
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported as a null pointer, the same answer as for a missing
        // table, so the caller must test the result.
        return nullptr;
    }
}

// ---- the tool base --------------------------------------------------------------

VcEHMarkup::VcEHMarkup(VcEHDB* table, int id)
    : VcEHPick(table, static_cast<short>(id), RubberKindOf(static_cast<short>(id))) {
    // redrawFlag is 1 while no rubber figure is on the screen and 0 once DrawRubber has drawn one.
    // It starts at 1 so that the first move does not try to invert off a figure that was never
    // there.
    redrawFlag = 1;
    attachedDoc = nullptr;
    // Snapping starts on only for the dimension tools, and only when the table has a snap mode
    // set.
    snapMode = table && table->snapMode != 0 && IsDimKind(rubberKind) ? 1 : 0;
}

VcEHMarkup::VcEHMarkup() : VcEHPick(nullptr, VD_EH_MARKUP_BASE, VD_MRK_RUBBER_NONE) {
    redrawFlag = 1;
}

VcEHMarkup::~VcEHMarkup() {
    RemoveAllPnt();
}

// One dialog serves all tools until the program ends, so its text and layout outlive the tool that
// filled them, and DrawRubber can read the size of the text box from it.
VcMarkupTextDlg& VcEHMarkup::TextDlg() {
    static VcMarkupTextDlg dialog;
    return dialog;
}

VcMarkupHyperLinkDlg& VcEHMarkup::HyperDlg() {
    static VcMarkupHyperLinkDlg dialog;
    return dialog;
}

VS_ATTRIB VcEHMarkup::StandardAttrib() {
    return redpen::detail::StandardAttrib();
}

void VcEHMarkup::AttachView(VcEntity* entity) {
    VcGL* gl = GetGL();
    if (!entity || !gl)
        return;
    VcModel* model = GetModel();
    // Without a model the entity is tied to page 1.
    entity->AddMarkupDB(model ? model->curPage : 1, gl->GetCurWinDrawTol(), gl->view);
}

std::string VcEHMarkup::CommandLayerName() {
    return redpen::detail::CommandLayerName(GetModel());
}

void VcEHMarkup::SendCommand(const std::string& text) {
    redpen::detail::SendCommand(db, text);
}

// N points from the view's origin to the eye, X is the up vector crossed with N, and Y is N
// crossed with X. With the eye on +Z and up along +Y this gives the world axes, which are also the
// defaults. A vector shorter than 1e-12 has no usable direction, so the defaults then stay. Each
// output may be null.
void VcEHMarkup::ViewAxes(VcPoint3D* x, VcPoint3D* y, VcPoint3D* n) {
    VcGL* gl = GetGL();
    VcPoint3D N(0, 0, 1), X(1, 0, 0), Y(0, 1, 0);
    if (gl) {
        const VcPoint3D d = gl->view.EYE - gl->view.ORG;
        if (d.GetLength() > 1e-12) {
            N = Unit(d);
            const VcPoint3D u = gl->view.UPVEC ^ N;
            if (u.GetLength() > 1e-12) {
                X = Unit(u);
                Y = Unit(N ^ X);
            }
        }
    }
    if (x)
        *x = X;
    if (y)
        *y = Y;
    if (n)
        *n = N;
}

VcPoint2D VcEHMarkup::Device(const VcPoint3D& p) const {
    VcGL* gl = GetGL();
    return gl ? gl->view.GC2DC(const_cast<VcPoint3D&>(p)) : VcPoint2D(0, 0);
}

// An empty list gives a default point rather than an error, so callers that need a real anchor
// must test the list first, as SetRubberPoint does.
VcPoint3D VcEHMarkup::LastPoint() const {
    auto* p = static_cast<VcPoint3D*>(points.GetTail());
    return p ? *p : VcPoint3D();
}

VcPoint3D VcEHMarkup::FirstPoint() const {
    auto* p = static_cast<VcPoint3D*>(points.GetHead());
    return p ? *p : VcPoint3D();
}

void VcEHMarkup::RemoveAllPnt() {
    // The list holds bare pointers to points made in AddPickPoint and AddDimPoint, so they must be
    // deleted before RemoveAll forgets them.
    VgForEach<VcPoint3D>(points, [](VcPoint3D* p) { delete p; });
    points.RemoveAll();
}

short VcEHMarkup::DrawRubber(dvp::DvDC*, VcPoint3D, VcPoint3D) {
    return 0;
}

short VcEHMarkup::SetMarkupView(void* view) {
    markupView = view;
    return 0;
}

short VcEHMarkup::Activated(dvp::DvDC* dc) {
    // Drawing the figure again at its last position inverts it off. DrawRubber ends with
    // redrawFlag at 0, so the flag can be set to 1 only after this call.
    if (redrawFlag == 0)
        DrawRubber(dc, 1);
    redrawFlag = 1;
    return 0;
}

short VcEHMarkup::Deactivated(dvp::DvDC* dc) {
    if (redrawFlag == 0)
        DrawRubber(dc, 1);
    redrawFlag = 1;
    // Snap markers are drawn plainly: only the clean picture takes them off.
    if (highlighted && db)
        db->Refresh(0);
    highlighted = 0;
    // No marker is left, so the remembered pixel is cleared too; otherwise HighLightDimNavigate
    // could take the same spot for one already marked and draw nothing.
    hoverX = hoverY = -1;
    return 0;
}

short VcEHMarkup::OnLButtonDblClk(dvp::DvDC*, unsigned, dvui::DvPoint) {
    return 0;
}

short VcEHMarkup::OnLButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) {
    // Step 1 begins a new figure, so points left from the one before must go before the new first
    // point is added.
    if (step == 1)
        RemoveAllPnt();
    return AddPickPoint(dc, flags, p);
}

short VcEHMarkup::OnLButtonUp(dvp::DvDC*, unsigned, dvui::DvPoint) {
    return 0;
}

short VcEHMarkup::OnMouseMove(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) {
    // Most figures hang on a first point and have nothing to show at step 1. Text, hyperlink and
    // symbol boxes follow the cursor before any click. DrawRubber makes the same test, and the two
    // must agree.
    if (step == 1 && rubberKind != VD_MRK_RUBBER_TEXT && rubberKind != VD_MRK_RUBBER_HYPERLINK &&
        rubberKind != VD_MRK_RUBBER_SYMBOL)
        return 1;
    if (!GetGL())
        return 1;
    SetRubberPoint(flags, &p);
    DrawRubber(dc, 0);
    return 0;
}

short VcEHMarkup::OnRButtonDown(dvp::DvDC*, unsigned, dvui::DvPoint) {
    return 0;
}

// Adds the clicked point and returns 0, or returns another value and leaves the list as it was.
// Without snapping the point comes from the work plane. With snapping a picked point is preferred,
// and a miss falls back to the work plane if there is a model.
short VcEHMarkup::AddPickPoint(dvp::DvDC* dc, unsigned flags, dvui::DvPoint pt) {
    VcGL* gl = GetGL();
    if (!gl)
        return 1;
    SetRubberPoint(flags, &pt);
    VcPoint3D p;
    if (snapFlag == 0) {
        if (const short r = gl->GetVDCPointOnWorkPlane(pt.x, pt.y, &p))
            return r;
    } else {
        const short r = SelectPickPoint(dc, pt, pickPoints, 1);
        if (r == 0) {
            p = pickPoints[0];
            gl->SetParallWorkPlaneByPoint(p);
            if (snapHighlight == 1)
                HighLightPoint(dc, &p, 1, 0, 1);
        } else if (!gl->model) {
            return r;
        } else {
            if (const short w = gl->GetVDCPointOnWorkPlane(pt.x, pt.y, &p))
                return w;
            // At the first point of a tool other than the hyperlink ones, the centre found for the
            // position replaces the work plane point, but only if the call returns 0.
            if (step == 1 && type != VD_MRK_EH_HYPERLINK && type != VD_MRK_EH_HYPERGO) {
                VcPoint3D q;
                if (gl->GetCenterFromOutBoundedPoint(VcPoint2D(pt.x, pt.y), &p, &q) == 0)
                    p = q;
            }
            gl->SetParallWorkPlaneByPoint(p);
        }
    }
    // SetRubberPoint stored the cursor's position, and the point really chosen replaces it. It now
    // equals the last listed point, so on the next move the old polyline segment has no length and
    // is left out.
    rubberPoint = p;
    points.AddTail(new VcPoint3D(p));
    return 0;
}

// The lock on one axis changes *pt itself, so a click is projected from the locked position too.
// With the last point at (100, 50) and the cursor at (180, 57), flags 4 gives (180, 50) and flags
// 8 gives (100, 57).
void VcEHMarkup::SetRubberPoint(unsigned flags, dvui::DvPoint* pt) {
    VcGL* gl = GetGL();
    if (!gl || !pt)
        return;
    // A rectangle is exempt because a locked axis would flatten it to a line.
    if (step != 1 && rubberKind != VD_MRK_RUBBER_SYMBOL &&
        !(type == VD_MRK_EH_DIM_LIN && step == 3) && rubberKind != VD_MRK_RUBBER_RECT &&
        !points.IsEmpty()) {
        const dvui::DvPoint last = ToPixel(Device(LastPoint()));
        if (flags == 4 || flags == 5)
            pt->y = last.y;
        else if (flags == 8 || flags == 9)
            pt->x = last.x;
    }
    // The old position must be saved before it is overwritten: DrawRubber needs it to invert the
    // previous figure off.
    prevRubberPoint = rubberPoint;
    rubberPoint = gl->view.DC2GC(pt->x, pt->y);
}

void VcEHMarkup::DrawPointList(VcGL* gl, dvp::DvDC* dc) {
    if (!gl || !dc || points.IsEmpty())
        return;
    std::vector<dvui::DvPoint> device;
    VgForEach<VcPoint3D>(points, [&](VcPoint3D* p) { device.push_back(ToPixel(Device(*p))); });
    InvertPen pen(dc);
    size_t from = 0;
    // The first two points are the circle's centre and a point on it, and the polyline starts at
    // the second. Points (0, 0), (3, 4) and (9, 4) give a circle of radius 5 and one segment from
    // (3, 4) to (9, 4).
    if (rubberKind == VD_MRK_RUBBER_COMPLEX && device.size() >= 2) {
        const double dx = device[1].x - device[0].x, dy = device[1].y - device[0].y;
        pen.Circle(device[0], IntSqrt(dx * dx + dy * dy));
        from = 1;
    }
    pen.Polyline(device.data() + from, static_cast<int>(device.size() - from), false);
}

short VcEHMarkup::DrawRubber(dvp::DvDC* dc, short erase) {
    VcGL* gl = GetGL();
    if (rubberKind == VD_MRK_RUBBER_NONE || !gl || !dc)
        return 0;
    if (step == 1 && rubberKind != VD_MRK_RUBBER_TEXT && rubberKind != VD_MRK_RUBBER_HYPERLINK &&
        rubberKind != VD_MRK_RUBBER_SYMBOL)
        return 0;
    const dvui::DvPoint A = ToPixel(Device(LastPoint()));
    const dvui::DvPoint P = ToPixel(Device(prevRubberPoint));
    const dvui::DvPoint C = ToPixel(Device(rubberPoint));
    // A plain move inverts the figure at P off and draws the one at C. A first drawing has nothing
    // to take off, and an erasing call draws only at C, where the figure already stands, which
    // removes it.
    const bool old = redrawFlag == 0 && erase == 0;
    short kind = rubberKind;
    // At step 2 the complex figure is still choosing its radius; after that its segments are
    // drawn.
    if (kind == VD_MRK_RUBBER_COMPLEX)
        kind = step == 2 ? VD_MRK_RUBBER_CIRCLE : VD_MRK_RUBBER_POLYLINE;
    // The fixed segments are inverted only when the whole figure appears or goes; on a plain move
    // they would vanish. This must come before the pen below is made, since the pen inside
    // DrawPointList ends by setting the copy mode.
    if (kind == VD_MRK_RUBBER_POLYLINE && (redrawFlag != 0 || erase != 0))
        DrawPointList(gl, dc);
    InvertPen pen(dc);
    auto box = [&](dvui::DvPoint at, int w, int h) {
        const dvui::DvPoint c[4] = {at, {at.x + w, at.y}, {at.x + w, at.y + h}, {at.x, at.y + h}};
        pen.Polyline(c, 4, true);
    };
    auto figure = [&](dvui::DvPoint X) {
        switch (kind) {
        case VD_MRK_RUBBER_POLYLINE:
            pen.Line(A, X);
            break;
        case VD_MRK_RUBBER_RECT:
            box(A, X.x - A.x, X.y - A.y);
            break;
        case VD_MRK_RUBBER_CIRCLE: {
            const double dx = X.x - A.x, dy = X.y - A.y;
            pen.Circle(A, IntSqrt(dx * dx + dy * dy));
            break;
        }
        case VD_MRK_RUBBER_TEXT: {
            const VcMarkupTextDlg& t = TextDlg();
            if (!t.text.empty())
                box(X, t.layout[2], t.layout[1]);
            break;
        }
        case VD_MRK_RUBBER_HYPERLINK:
            // Device y grows downwards, so the negative height puts the icon's box above the
            // cursor.
            box(X, HyperDlg().iconWidth, -HyperDlg().iconHeight);
            break;
        case VD_MRK_RUBBER_SYMBOL: {
            if (!attachedDoc)
                break;
            VcMinMax mb;
            attachedDoc->GetMBox(&mb);
            int W = 0, H = 0;
            gl->view.VDL2DL(mb.max.x - mb.min.x, &W);
            gl->view.VDL2DL(mb.max.y - mb.min.y, &H);
            // Before the first click the symbol's box follows the cursor at its own size;
            // afterwards the drag sets the scale.
            if (step == 1) {
                box(X, W, -H);
            } else if (W != 0) {
                const int dx = X.x - A.x;
                // The height follows the dragged width in the symbol's proportions: W 200, H 100
                // and dx -50 give h 25. The sign of dx is dropped here because the cursor's side
                // of A decides whether the box goes up or down.
                const int h = static_cast<int>(H * std::fabs(double(dx) / W));
                box(A, dx, X.y > A.y ? h : -h);
            }
            break;
        }
        default:
            break;
        }
    };
    if (old)
        figure(P);
    figure(C);
    redrawFlag = 0;
    return 0;
}

// Takes over the entity in every case: it goes to the current layer or is deleted, so the caller
// must not delete it, even on a result of 1, which also comes back when it was stored but there
// was no context to draw with. With switchToSelect the tool may delete itself, and the caller must
// then not touch its members.
unsigned VcEHMarkup::AddMarkupEntity(VcEntity* entity, short switchToSelect) {
    VcModel* model = GetModel();
    VcGL* gl = GetGL();
    if (!entity)
        return 1;
    if (!model || !model->markup) {
        // Nothing would own it.
        delete entity;
        return 1;
    }
    // The wait must come before the layer's list changes, as a drawing thread may still be at
    // work.
    if (gl)
        gl->WaitUntilDrawThread();
    VcMarkupFile* file = CurrentMarkupFile(model, true);
    VcMarkupLayer* layer = file->GetCurLayer();
    layer->AddEntity(entity);
    file->changed = 1;
    model->markup->changed = 1;
    if (db)
        db->markupListChanged = 1;
    unsigned result = 1;
    dvp::DvDC* dc = db ? db->GetDC() : nullptr;
    if (gl) {
        // A snap marker goes before the markup is drawn for good.
        if (highlighted && db) {
            db->Refresh(0);
            highlighted = 0;
            hoverX = hoverY = -1;
        }
        DrawLasting(db, gl, dc, layer, entity);
        result = 0;
    }
    if (model->undoList)
        model->undoList->AddUndoItem(entity, 1);
    if (switchToSelect && result == 0 && vgGVariable.eventRecursive == 0 && db &&
        db->activeEH == this) {
        auto* select = new VcEHMarkupSelect(db);
        // The bit is set before the second drawing, so that the entity now appears as selected.
        entity->visible |= VD_MRK_SELECTED;
        DrawLasting(db, gl, dc, layer, entity);
        select->Select(VcPickMarkup{0, 0, file, layer, entity});
        // The rubber figure is taken off while dc is still held. The table then gets the new tool
        // before this one is deleted, so activeEH does not point to a dead object.
        Deactivated(dc);
        db->ReleaseDC(dc);
        db->activeEH = select;
        replaced_ = true;
        delete this;
        return result;
    }
    if (db)
        db->ReleaseDC(dc);
    return result;
}

// Treats both pairs as endless lines, since t and s are not held to 0..1. The equations are solved
// in the first of the planes xy, yz and zx where the directions are not parallel. For
// (0,0,0)-(2,0,0) and (1,-1,0)-(1,1,0), D is -4, t and s are 0.5, and the result is (1,0,0).
// Parallel lines fail in all three planes and return 1.
short VcEHMarkup::IntLineLine(VcPoint3D* a1, VcPoint3D* a2, VcPoint3D* b1, VcPoint3D* b2,
                              VcPoint3D* out) {
    if (!a1 || !a2 || !b1 || !b2 || !out)
        return 1;
    const VcPoint3D d1 = *a2 - *a1, d2 = *b2 - *b1, w = *b1 - *a1;
    auto pick = [](const VcPoint3D& p, int k) { return k == 0 ? p.x : k == 1 ? p.y : p.z; };
    const int pairs[3][2] = {{0, 1}, {1, 2}, {2, 0}};
    for (const auto& pr : pairs) {
        const double d1u = pick(d1, pr[0]), d1v = pick(d1, pr[1]);
        const double d2u = pick(d2, pr[0]), d2v = pick(d2, pr[1]);
        const double wu = pick(w, pr[0]), wv = pick(w, pr[1]);
        const double D = d1u * (-d2v) - d1v * (-d2u);
        if (std::fabs(D) < 1e-6)
            continue;
        const double t = (wu * (-d2v) - wv * (-d2u)) / D;
        const double s = (d1u * wv - d1v * wu) / D;
        const VcPoint3D e = *a1 + d1 * t;
        const VcPoint3D f = *b1 + d2 * s;
        // Lines that cross in one plane may still pass each other in space, so the points reached
        // on both must agree.
        if (!(e == f))
            return 1;
        *out = e;
        return 0;
    }
    return 1;
}

short VcEHMarkup::HighLightDimNavigate(dvp::DvDC* dc, VcPoint3D* p, short refresh) {
    if (!p || !dc || !GetGL())
        return 1;
    const dvui::DvPoint d = ToPixel(Device(*p));
    if (step == 2 && refresh && db)
        db->Refresh(0);
    // At step 1 a marker already on this pixel is left alone, which spares a refresh on each small
    // move.
    if (step == 1) {
        if (d.x == hoverX && d.y == hoverY)
            return 1;
        if (refresh && db)
            db->Refresh(0);
    }
    hoverX = d.x;
    hoverY = d.y;
    dvp::DvPen* pen = dvp::DvCreatePen(dvp::DV_PS_SOLID, 1, dvp::DvRGB(255, 0, 0));
    dvp::DvPen* old = dc->SelectPen(pen);
    // The fifth corner repeats the first, because Polyline does not close the figure itself.
    const dvp::DvPoint square[5] = {{d.x - 5, d.y - 5},
                                    {d.x + 5, d.y - 5},
                                    {d.x + 5, d.y + 5},
                                    {d.x - 5, d.y + 5},
                                    {d.x - 5, d.y - 5}};
    dc->Polyline(square, 5);
    dc->SelectPen(old);
    dvp::DvDeleteObject(pen);
    highlighted = 1;
    return 0;
}

namespace {

// The point snap the table's tools use: the entity, end, middle or centre.
short SnapKind(const VcEHDB* db) {
    // A mode outside 1 to 4, or no table, falls back to 1, so a dimension click can snap even
    // while the table's mode is 0.
    return db && db->snapMode >= 1 && db->snapMode <= 4 ? db->snapMode : 1;
}

} // namespace

short VcEHMarkup::AddPickDimLinearPoint(dvp::DvDC* dc, unsigned flags, dvui::DvPoint pt) {
    // The point taken at step 3 is free, and the others must snap.
    return AddDimPoint(dc, flags, pt, step != 3);
}

short VcEHMarkup::AddPickDimAngularPoint(dvp::DvDC* dc, unsigned flags, dvui::DvPoint pt) {
    // Only the point taken at step 1 must snap.
    return AddDimPoint(dc, flags, pt, step == 1);
}

// Unlike AddPickPoint, a snap that finds nothing is refused with 1 and does not fall back to the
// work plane, so a dimension is not tied to a loose point. The list grows only on success.
short VcEHMarkup::AddDimPoint(dvp::DvDC* dc, unsigned flags, dvui::DvPoint pt, bool snapped) {
    VcGL* gl = GetGL();
    if (!gl)
        return 1;
    SetRubberPoint(flags, &pt);
    VcPoint3D p;
    if (snapped) {
        // Queried at the click itself: the last move's answer may be stale.
        if (SelectPickPoint(dc, pt, pickPoints, SnapKind(db)) != 0)
            return 1;
        p = pickPoints[0];
        gl->SetParallWorkPlaneByPoint(p);
        HighLightPoint(dc, &p, 1, 0, 1);
    } else {
        if (!gl->model)
            return 1;
        if (const short r = gl->GetVDCPointOnWorkPlane(pt.x, pt.y, &p))
            return r;
        gl->SetParallWorkPlaneByPoint(p);
    }
    rubberPoint = p;
    points.AddTail(new VcPoint3D(p));
    return 0;
}
