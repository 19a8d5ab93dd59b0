// What the model draws besides its plain drawing: the 3D forms, drawing on
// every view of its document, vertex markers of the current part, named
// views and the view twist.
#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "pnshape/GfGeometry.h"
#include "pnshape/PnGePointEnt.h"
#include "pnshape/PnGeSpline.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbArc.h"
#include "pnstore/PnDbCurve.h"
#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnDimStyleData.h"
#include "pnstore/PnDbLayerTable.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbMline.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnPartLists.h"
#include "pnstore/PnDbPolyline.h"
#include "pnstore/PnDbSpline.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDbText.h"
#include "pnstore/PnDbViewTables.h"
#include "pnstore/PnModelDimLink.h"
#include "pnstore/PnDisplaySettings.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnThreadTimer.h"

PnViewCamera::~PnViewCamera() = default;

namespace {

// Twist angles are kept in radians, while PnGeMatrix::Rotation is given degrees here: pi / 2
// becomes 90.
constexpr double kDegrees = 180.0 / std::numbers::pi;

// Null when there is no global state or no view provider, so callers must check the result.
PnGL* ActiveGL() {
    return gp && gp->m_pViewProvider ? gp->m_pViewProvider->ViewGL(0, 1) : nullptr;
}

// The redraw timer's call: the active view shows what OpenGL has drawn so
// far, unless the command running asks not to (101).
void SwapActiveView() {
    if (!gp || gp->m_nCurCommand == 101 || gvDisplay.m_nGLMode == 0)
        return;
    if (PnGL* gl = ActiveGL())
        gl->SwapBuffers();
}

std::int16_t WorkPartWord() {
    return gp ? gp->m_nWorkPartMode : 0;
}

// Runs draw on the surface given, or on every view of the document with the
// view's device context for the time of the drawing.
template <class F> void OnViews(PnHostDocument* doc, PnGL* gl, F draw) {
    // A given surface is drawn on as it stands. Opening and closing its display is left to the
    // caller.
    if (gl) {
        draw(gl);
        return;
    }
    if (!doc)
        return;
    for (int i = 0; i < doc->ViewCount(); ++i) {
        PnGL* view = doc->ViewGL(i);
        dvp::DvDC* dc = view ? doc->GetViewDC(i) : nullptr;
        if (!dc)
            continue;
        // The view's earlier device context is put back after the drawing. Otherwise the view
        // would go on pointing to one already released.
        dvp::DvDC* old = view->m_pDC;
        view->OpenDisplay(dc, 0);
        draw(view);
        view->CloseDisplay(dc, 0);
        view->m_pDC = old;
        doc->ReleaseViewDC(i, dc);
    }
}

// What the top part's own matrix adds to the placements below it: the
// walks compose only shared content's matrices, and the top is never
// shared, yet drawing applies its matrix (the view twist) to everything.
PnGeMatrix TopPlacement(const PnDbPart* top) {
    return top->IsShared() ? PnGeMatrix() : top->Matrix();
}

// Null when there is no table or no current record; the twist methods then fall back on the
// model's own value.
PnDbVPortTableRecord* CurVPort(PnDbVPortTable* table) {
    return table ? dynamic_cast<PnDbVPortTableRecord*>(table->CurRecord()) : nullptr;
}

} // namespace

// The plain and the 3D forms share one worker and differ only in the last argument.
void PnDbModel::DrawWorkPart(PnGL* gl, std::int16_t colour) {
    DrawWorkPartWith(gl, colour, false);
}

void PnDbModel::DrawWorkPart3D(PnGL* gl, std::int16_t colour) {
    DrawWorkPartWith(gl, colour, true);
}

void PnDbModel::DrawExceptWorkPart(PnGL* gl, std::int16_t workPartMode) {
    DrawExceptWorkPartWith(gl, workPartMode, false);
}

void PnDbModel::DrawExceptWorkPart3D(PnGL* gl, std::int16_t workPartMode) {
    DrawExceptWorkPartWith(gl, workPartMode, true);
}

// The order decides what lies on top: first everything but the work part, then the vertex markers,
// then the work part, and last whatever PostDraw adds.
void PnDbModel::Draw(PnGL* gl) {
    if (!gl)
        return;
    // A long redraw on OpenGL shows its progress once a second: the walk
    // dispatches the timer, which shows the picture so far.
    const bool timed = gvDisplay.m_nGLMode != 0 && gvDisplay.m_bGLActive && !gl->m_bPrinting &&
                       m_nRedrawTimer == 0;
    // A timer is set only when none is running. A drawing nested in another therefore leaves the
    // outer one's timer alone, and timed makes sure that only the call that set it also kills it.
    if (timed)
        m_nRedrawTimer = PnThreadTimer::Set(1000, SwapActiveView);
    DrawExceptWorkPart(gl, WorkPartWord());
    if (!gl->m_bPrinting && gp && gp->m_bVertexDisplay)
        DisplayVertex(gl);
    DrawWorkPart(gl, -9);
    if (gpDbSystem)
        gpDbSystem->PostDraw(this, gl);
    if (timed) {
        PnThreadTimer::Kill(m_nRedrawTimer);
        m_nRedrawTimer = 0;
    }
}

// Null means the active view's surface. Unlike Draw(), this sets no timer and does not call
// PostDraw.
void PnDbModel::Draw3D(PnGL* gl) {
    if (!gl)
        gl = ActiveGL();
    if (!gl || !m_pTopPart)
        return;
    // The flag is global, so its earlier value is put back rather than simply cleared.
    const short savedActive = gvDisplay.m_bGLActive;
    gvDisplay.m_bGLActive = 1;
    DrawExceptWorkPart3D(gl, WorkPartWord());
    if (!gl->m_bPrinting && gp && gp->m_bVertexDisplay)
        DisplayVertex(gl);
    DrawWorkPart3D(gl, -9);
    gvDisplay.m_bGLActive = savedActive;
}

// Runs the ordinary Draw() with the OpenGL flag off and the GDI flags on. With that flag off,
// Draw() also sets no progress timer. All three flags get their former values back.
void PnDbModel::DrawGDIEntity(PnGL* gl) {
    if (!gl || !gl->m_pDC)
        return;
    gl->InitFlag(0, PnGeMatrix(), 10, 3, 1);
    const short savedActive = gvDisplay.m_bGLActive;
    const short savedPass = gl->m_bGdiPass;
    const std::int16_t savedEntityPass = gp ? gp->m_bGdiEntityPass : 0;
    gvDisplay.m_bGLActive = 0;
    gl->m_bGdiPass = 1;
    if (gp)
        gp->m_bGdiEntityPass = 1;
    Draw(gl);
    if (gp)
        gp->m_bGdiEntityPass = savedEntityPass;
    gl->m_bGdiPass = savedPass;
    gvDisplay.m_bGLActive = savedActive;
}

// Uses a surface of its own that lives only for this call, so the open views keep their size and
// extent. Without a device context, or with a width or height of zero or less, nothing is drawn.
void PnDbModel::Draw(dvp::DvDC* dc, long width, long height, const PnGePoint& min,
                     const PnGePoint& max) {
    if (!dc || width <= 0 || height <= 0)
        return;
    PnGL gl(-100, -100, 100, 100, 1280, 1024);
    gl.OnSize(static_cast<int>(width), static_cast<int>(height));
    gl.VDCExtent(min.x, min.y, max.x, max.y);
    gl.OpenDisplay(dc, 0);
    gl.InitFlag(0, PnGeMatrix(), 10, 3, 1);
    Draw(&gl);
    gl.CloseDisplay(dc, 0);
}

// The null surface makes OnViews() go through the views of the document; without a document
// nothing happens.
void PnDbModel::DrawAll() {
    OnViews(m_pDocument, nullptr, [this](PnGL* gl) {
        gl->InitFlag(0, PnGeMatrix(), 10, 3, 1);
        Draw(gl);
    });
}

void PnDbModel::DrawWorkPartOnAllWindow(std::int16_t colour) {
    OnViews(m_pDocument, nullptr, [this, colour](PnGL* gl) {
        gl->InitFlag(0, PnGeMatrix(), 10, 3, 1);
        gl->SetMatrixColorByDepend(PnGeMatrix(), colour);
        DrawWorkPart(gl, colour);
    });
}

// Draws the one instance of the part that visit names. The visit counts are set anew inside the
// loop, so that a second view does not start from counts the first drawing may have moved.
void PnDbModel::DrawPartOnAllWindow(const PnGeMatrix& placement, PnDbPart* part, std::int16_t visit,
                                    std::int16_t colour, PnGL* gl) {
    if (!part || !m_pTopPart)
        return;
    PnDbCurrentModel scope(this);
    OnViews(m_pDocument, gl, [&](PnGL* view) {
        m_pTopPart->SetVisitCountToPart(visit, part);
        view->DrawPart(placement, part, colour, 1, 1);
    });
}

// Draws the part wherever the tree places it, searching from the top with cleared counts for each
// view.
void PnDbModel::_DrawPartOnAllWindow(PnDbPart* part, std::int16_t colour, PnGL* gl) {
    if (!part || !m_pTopPart)
        return;
    PnDbCurrentModel scope(this);
    // The top's own matrix (the view twist) places the tree as drawing
    // does; the top drawn as the part composes it itself.
    const PnGeMatrix start = part == m_pTopPart ? PnGeMatrix() : TopPlacement(m_pTopPart);
    OnViews(m_pDocument, gl, [&](PnGL* view) {
        m_pTopPart->ClearVisitCount();
        m_pTopPart->_DrawPart(view, part, start, colour);
    });
}

// Colour -10 means draw nothing. A shared part is redrawn in all its instances, unless the work
// part mode is 1; then, as for an unshared part, only the instance given by placement and visit is
// drawn.
void PnDbModel::MDrawPartOnAllWindow(const PnGeMatrix& placement, PnDbPart* part,
                                     std::int16_t visit, std::int16_t colour, PnGL* gl) {
    if (colour == -10 || !part)
        return;
    if (part->IsShared() && WorkPartWord() != 1)
        _DrawPartOnAllWindow(part, colour, gl);
    else
        DrawPartOnAllWindow(placement, part, visit, colour, gl);
}

// Returns what the last view drawn on reported. When there is no view to draw on the result stays
// 1; only a null entity gives 0 without trying.
short PnDbModel::DrawEntityOnAllWindow(const PnGeMatrix& placement, PnDbEntity* entity,
                                       std::int16_t colour, PnGL* gl) {
    if (!entity)
        return 0;
    PnDbCurrentModel scope(this);
    short result = 1;
    OnViews(m_pDocument, gl,
            [&](PnGL* view) { result = view->DrawEntity(entity, placement, colour); });
    return result;
}

void PnDbModel::_DrawEntityOnAllWindow(PnDbPart* part, PnDbEntity* entity, std::int16_t colour,
                                       PnGL* gl) {
    if (!part || !entity || !m_pTopPart)
        return;
    PnDbCurrentModel scope(this);
    const PnGeMatrix start = TopPlacement(m_pTopPart);
    OnViews(m_pDocument, gl, [&](PnGL* view) {
        m_pTopPart->ClearVisitCount();
        m_pTopPart->_DrawEntity(view, part, start, entity, colour);
    });
}

// Follows the same choice as MDrawPartOnAllWindow(), but for one entity, and also settles the
// colour for entities outside the current part.
void PnDbModel::MDrawEntityOnAllWindow(PnDbPart* part, const PnGeMatrix& placement,
                                       PnDbEntity* entity, std::int16_t colour, PnGL* gl) {
    if (colour == -10 || !entity)
        return;
    // Without a part the entity is drawn where the placement puts it, in
    // the colour asked: it belongs to no other part.
    if (part && part->IsShared() && WorkPartWord() != 1) {
        _DrawEntityOnAllWindow(part, entity, colour, gl);
        return;
    }
    const bool own = gp && gp->m_bOwnColors;
    // The top part has one instance; another part is the current one in the
    // visit its last walk left it at.
    const bool current = !part || (part == m_pCurPart &&
                                   (part == m_pTopPart || part->VisitCount() == m_nVisitCount));
    // Entities outside the current instance take colour -4. Example: a request for 3 becomes -4
    // there, but stays 3 in the current part or when own colours are on. A request for -8 is never
    // changed.
    if (colour != -8 && !own && !current)
        colour = -4;
    DrawEntityOnAllWindow(placement, entity, colour, gl);
}

namespace {

// Runs draw on the surface given, or on the active view's surface with a
// device context of the view window (its own without a window); the surface
// is left as it was.
template <class F> void OnActiveView(PnGL* given, F draw) {
    if (given) {
        // The saved state puts the surface back when it leaves scope, so draw may change matrix,
        // colour and flags freely.
        PnGL::SavedState saved(*given);
        draw(given);
        return;
    }
    PnGL* gl = ActiveGL();
    if (!gl)
        return;
    PnViewWindow* wnd = gp ? gp->m_pViewWnd : nullptr;
    dvp::DvDC* dc = wnd && wnd->IsWindow() ? wnd->GetDC() : nullptr;
    dvp::DvDC* old = gl->m_pDC;
    // The window's device context is preferred and the surface's own is the fallback. With
    // neither, nothing is drawn.
    if (dc || old) {
        PnGL::SavedState saved(*gl);
        gl->OpenDisplay(dc ? dc : old, 0);
        draw(gl);
        gl->CloseDisplay(dc ? dc : old, 0);
        // Put back before the window's context is released below, so that the surface never refers
        // to a released one.
        gl->m_pDC = old;
    }
    if (dc)
        wnd->ReleaseDC(dc);
}

// The whole tree walked again on the active view (or the one given), each
// instance counted and drawn in its own colours: the redraws of what a
// style or layer change touched.
template <class F> void RedrawTree(PnDbModel* model, PnGL* gl, F draw) {
    // The model must have a top part; the callers below check that before they come here. The two
    // view flags set in the callback are undone by the saved state in OnActiveView().
    PnDbCurrentModel scope(model);
    model->TopPart()->ClearVisitCount();
    OnActiveView(gl, [&](PnGL* view) {
        view->SetMatrixColorByDepend(PnGeMatrix(), -9);
        view->m_nPartDrawMode = 1;
        view->m_bCountPartVisits = 1;
        draw(view);
    });
}

} // namespace

void PnDbModel::DrawEntityOnLayer(PnDbLayerTableRecord* layer, std::int16_t colour, PnGL* gl) {
    if (!layer || !m_pTopPart)
        return;
    PnDbCurrentModel scope(this);
    OnActiveView(gl, [&](PnGL* view) {
        view->SetColor(view->m_pDC, colour);
        // The layer's reference count is cleared just before the walk and only when there is a
        // surface. Without one the old count stays.
        layer->ClearNoRef();
        m_pTopPart->DrawEntityOnLayer(layer, view);
    });
}

// other is passed on as it is, null included; only record and the top part are required.
void PnDbModel::DrawByStyle(PnDbSymbolTableRecord* record, int kinds, PnDbSymbolTableRecord* other,
                            PnGL* gl) {
    if (!record || !m_pTopPart)
        return;
    RedrawTree(this, gl, [&](PnGL* view) { m_pTopPart->DrawByStyle(record, kinds, view, other); });
}

void PnDbModel::UpdateLayer(PnGL* gl, PnDbLayerTableRecord* layer) {
    if (!layer || !m_pTopPart)
        return;
    RedrawTree(this, gl, [&](PnGL* view) { m_pTopPart->UpdateLayer(view, layer); });
}

// Works in two steps: the walk gathers the placements, then visit is called. The drawing done by
// visit can walk the tree and move its counts without disturbing the gathering.
void PnDbModel::ForEachPlaced(PnDbPart* from, std::int16_t kind, const PlacedVisit& visit) {
    if (!from)
        return;
    PnDbCurrentModel scope(this);
    // Every entity once, with each part that places it; a shared part draws
    // in all its instances at once, so it is listed once.
    std::vector<PnDbEntity*> order;
    // The map has no order of its own, so order keeps the sequence in which entities were first
    // met.
    std::unordered_map<PnDbEntity*, std::vector<Placement>> placed;
    std::unordered_set<const PnDbPart*> onPath;
    // The placement of each part entered, the part's own matrix on the
    // right of its parent's.
    std::vector<PnGeMatrix> placement;
    pnstore::detail::WalkParts(
        from,
        [&](PnDbPart* part) {
            PnDbPartData* data = part->PartData();
            // A part already on the path from the start is not entered again, which stops a part
            // that contains itself. It is looked up by path only, so the same part may still
            // appear in two separate branches.
            if (!data || part->IsExternal() || !onPath.insert(part).second)
                return pnstore::detail::Descend::Over;
            // Example: starting at T, which holds A, which holds B, the entities of B get T * A *
            // B.
            const PnGeMatrix m =
                placement.empty() ? part->Matrix() : placement.back() * part->Matrix();
            PnDbEntList* list = data->EntList(kind);
            for (POSITION p = list->GetHeadPosition(); p;) {
                auto* e = static_cast<PnDbEntity*>(list->GetNext(p));
                // The lookup creates an empty list for a new entity, so an empty list marks the
                // first meeting.
                std::vector<Placement>& at = placed[e];
                if (at.empty())
                    order.push_back(e);
                // A part that is not shared is listed at every meeting; a shared one is compared
                // by part alone, whatever its matrix.
                const bool listed = part->IsShared() &&
                                    std::any_of(at.begin(), at.end(),
                                                [&](const Placement& x) { return x.part == part; });
                if (!listed)
                    at.push_back({part, m});
            }
            // Pushed only for a part that is entered, so it pairs with the pop when the walk
            // leaves that part.
            placement.push_back(m);
            return pnstore::detail::Descend::Into;
        },
        [&](PnDbPart* part) {
            placement.pop_back();
            onPath.erase(part);
        });
    for (PnDbEntity* e : order)
        visit(e, placed[e]);
}

// Goes through MDrawEntityOnAllWindow(), so the rules on colour and shared parts apply to each
// placement separately.
void PnDbModel::DrawPlaced(const std::vector<Placement>& at, PnDbEntity* e, std::int16_t colour) {
    for (const Placement& p : at)
        MDrawEntityOnAllWindow(p.part, p.matrix, e, colour);
}

namespace {

// The markers of one kind; full once it holds more than the display takes.
struct Markers {
    std::vector<PnGePoint> points;
    // Exactly kMaxMarkers points still fit; the next one makes the list full.
    bool Full() const { return points.size() > static_cast<std::size_t>(PnDbModel::kMaxMarkers); }
};

struct VertexWalk {
    // The corners of the visible area in the current part's own coordinates, the same ones the
    // collected points are in.
    PnGePoint view[4];
    Markers ends;
    Markers centres;
    Markers vertices;

    // One full list ends the whole collection, even if the other two are empty.
    bool Full() const { return ends.Full() || centres.Full() || vertices.Full(); }
    // False once a list is full.
    bool Take(Markers& list, const PnGePoint& p) {
        if (Full())
            return false;
        // Points outside the view are passed over and use up no room, so zooming in can bring the
        // markers back.
        if (GfCheckPointINBox(&p, view, 0.0))
            list.points.push_back(p);
        return !Full();
    }
    // Returns false only when the room has run out. A curve without markers, or of another type,
    // gives true so the walk goes on.
    bool Curve(PnDbEntity* e) {
        switch (e->EntType()) {
        case kPeLineEnt: {
            const auto* line = static_cast<const PnGeLine*>(static_cast<PnDbCurve*>(e)->GeCurve());
            return Take(ends, line->StartPt()) && Take(ends, line->EndPt());
        }
        case kPeArcEnt: {
            const auto* arc = static_cast<PnDbArc*>(e);
            const auto* ge = static_cast<const PnGeArc*>(static_cast<PnDbCurve*>(e)->GeCurve());
            if (!Take(centres, arc->CenterPt()))
                return false;
            // A full circle has no ends, so it leaves just its centre.
            return arc->IsCircle() || (Take(ends, ge->StartPt()) && Take(ends, ge->EndPt()));
        }
        case kPeSplineEnt: {
            const PnGeSpline* s = static_cast<PnDbSpline*>(e)->Spline();
            if (!s)
                return true;
            // The curve runs from knot Order - 1 to knot Count; knots outside that range are not
            // on it. Example: with order 4 and count 6, knots 3 and 6 give the ends and knots 4
            // and 5 the vertices.
            const int first = s->Order() - 1;
            const int last = s->Count();
            for (int i = first; i <= last; ++i)
                if (!Take(i == first || i == last ? ends : vertices, s->PointAtParam(s->KnotAt(i))))
                    return false;
            return true;
        }
        case kPePolylineEnt: {
            auto* pl = static_cast<PnDbPolyline*>(e);
            const long n = pl->GetCount();
            for (long i = 0; i < n; ++i) {
                // With four vertices, an open polyline has its ends at 0 and 3. A closed one has
                // only vertex 0 as an end, because the last vertex then joins on to the first.
                const bool end = i == 0 || (i == n - 1 && !pl->IsClosed());
                if (!Take(end ? ends : vertices, pl->GetVertexAt(i)))
                    return false;
            }
            return true;
        }
        default:
            return true;
        }
    }
};

// The view's own tests run before the layer is looked at. An entity without a layer counts as
// shown.
bool Shown(PnDbEntity* e, PnGL* gl) {
    if (e->SkipDispWDI(gl, 1) || e->BoxOutTest(gl))
        return false;
    const PnDbLayerTableRecord* layer = e->Layer();
    return !layer || !layer->IsOff();
}

} // namespace

// Gathers first and draws afterwards, so the markers appear all together or not at all. Returns 0
// when there are too many, and 1 otherwise, also when there is nothing to mark.
short PnDbModel::DisplayVertex(PnGL* gl) {
    if (!gl || !m_pCurPart || !m_pCurPart->Disp() || !m_pCurPart->PartData())
        return 1;
    PnDbCurrentModel scope(this);
    VertexWalk walk;
    // The view corners are brought into the part's coordinates once, which spares transforming
    // each point into the view.
    const PnGeMatrix inv = CurInvMatrix();
    const PnGePoint corners[4] = {
        {gl->m_vdcMin.x, gl->m_vdcMin.y, 0.0},
        {gl->m_vdcMax.x, gl->m_vdcMin.y, 0.0},
        {gl->m_vdcMax.x, gl->m_vdcMax.y, 0.0},
        {gl->m_vdcMin.x, gl->m_vdcMax.y, 0.0},
    };
    for (int i = 0; i < 4; ++i)
        walk.view[i] = inv * corners[i];
    // The box test sees the entities where they are drawn.
    PnGL::SavedState saved(*gl);
    gl->InitFlag(0, PnGeMatrix(), -9, 3, 1);
    gl->SetMatrixColorByDepend(m_curMatrix, -9);
    PnDbPartData* data = m_pCurPart->PartData();
    for (std::int16_t kind : {100, 6, 14, 7}) {
        PnDbEntList* list = data->EntList(kind);
        for (POSITION p = list->GetHeadPosition(); p;) {
            auto* e = static_cast<PnDbEntity*>(list->GetNext(p));
            if (!Shown(e, gl))
                continue;
            bool room = true;
            if (kind == 100) {
                room = walk.Curve(e);
            } else if (kind == 6) {
                // Attribute definitions and attributes are filed with the texts.
                if (const auto* text = dynamic_cast<const PnDbText*>(e))
                    room = walk.Take(walk.centres, text->PickPnt());
            } else if (kind == 14) {
                auto* ml = static_cast<PnDbMline*>(e);
                // room is part of the condition, so a long multiline stops at the vertex that
                // fills the list.
                for (int i = 0; room && i < ml->NumVertex(); ++i)
                    room = walk.Take(walk.centres, ml->Vertex(i));
            } else if (PnModelDimLink* dims = GfModelDimLink()) {
                // The linear kinds show their two measured points.
                PnGePoint start, end;
                if (dims->MeasuredPoints(e, start, end))
                    room = walk.Take(walk.centres, start) && walk.Take(walk.centres, end);
            }
            // Leaves before any marker is drawn; the saved state restores the surface on this path
            // as well.
            if (!room)
                return 0;
        }
    }
    // Takes off the matrix set for the box test. The markers get m_curMatrix as an argument, and
    // it would otherwise still be set on the surface too.
    gl->InitFlag(0, PnGeMatrix(), -9, 3, 1);
    const auto draw = [&](const PnGePoint& p, short colour) {
        gl->DrawPosition(PnGePosition(p, static_cast<PePointType>(3)), m_curMatrix, colour, nullptr,
                         1.0, 0.0);
    };
    const std::vector<PnGePoint>& ends = walk.ends.points;
    // Ends are compared with one another to find where curves meet. Example: lines A-B and B-C
    // give A, B, B, C; A and C are drawn in colour 1, and B once in colour 7. The work grows with
    // the square of the number of ends, which kMaxMarkers bounds.
    for (std::size_t i = 0; i < ends.size(); ++i) {
        bool shared = false;
        bool drawnBefore = false;
        for (std::size_t j = 0; j < ends.size(); ++j)
            if (j != i && ends[j] == ends[i]) {
                shared = true;
                drawnBefore = drawnBefore || j < i;
            }
        if (!drawnBefore)
            draw(ends[i], shared ? 7 : 1);
    }
    // Centres and inner vertices are drawn as gathered, in one colour and without looking for
    // points that coincide.
    for (const PnGePoint& p : walk.centres.points)
        draw(p, 2);
    for (const PnGePoint& p : walk.vertices.points)
        draw(p, 2);
    return 1;
}

// The current viewport record has the say; the model's own value counts only without one. The
// angle is in radians.
double PnDbModel::TwistTheta() const {
    const PnDbVPortTableRecord* vport = CurVPort(m_pVPortTable);
    return vport ? vport->ViewTwist() : m_dTwist;
}

// Writes both places, so the value read stays the same whether or not there is a current viewport.
// The tree's matrix is not touched; the form with a centre does that as well.
void PnDbModel::SetTwistTheta(double radians) {
    m_dTwist = radians;
    if (PnDbVPortTableRecord* vport = CurVPort(m_pVPortTable))
        vport->SetViewTwist(radians);
}

// The angle is compared as stored and not reduced to one turn, so a twist of a full 2 pi counts as
// twisted.
short PnDbModel::IsTwisted() const {
    return std::fabs(TwistTheta()) > gvGeoTol ? 1 : 0;
}

void PnDbModel::GetTwistMat(PnGeMatrix& out, const PnGePoint& centre) const {
    out = PnGeMatrix::Rotation(TwistTheta() * kDegrees, centre);
}

// Stores the angle and turns the tree to match. A null centre means the default-built point.
short PnDbModel::SetTwistTheta(const PnGePoint* centre, double radians) {
    SetTwistTheta(radians);
    _SetTopPartMatrix(PnGeMatrix::Rotation(radians * kDegrees, centre ? *centre : PnGePoint()));
    return 1;
}

// Replaces the top's matrix outright, so anything multiplied in earlier by SetTopPartMatrix() is
// dropped.
void PnDbModel::_SetTopPartMatrix(const PnGeMatrix& m) {
    if (!m_pTopPart)
        return;
    m_pTopPart->SetMatrix(m);
    // The current instance's placement follows its new top.
    PnGeMatrix placed;
    // Below the top, the placement is composed again for the current visit. For the top itself, or
    // when that instance is not found, the new matrix is the placement.
    if (m_pCurPart && m_pCurPart != m_pTopPart &&
        FindResultMatrix(m_pCurPart, m_nVisitCount, placed))
        m_curMatrix = placed;
    else
        m_curMatrix = m;
}

// Returns 1 only when a new view was added. Refreshing a view that already has this name also
// gives 0, though its values are updated.
short PnDbModel::SaveView(const std::string& name, PnGL* gl) {
    if (!gl || !m_pViewTable || name.empty())
        return 0;
    auto* record = dynamic_cast<PnDbViewTableRecord*>(m_pViewTable->GetAt(name));
    const bool fresh = !record;
    if (fresh)
        record = new PnDbViewTableRecord(nullptr, name);
    record->SetTwist(TwistTheta());
    // A camera is stored only while the surface is in 3D mode; a camera surface in 2D mode is
    // saved by its extent alone.
    auto* camera = gl->m_n3DMode ? dynamic_cast<PnViewCamera*>(gl) : nullptr;
    record->SetFlag(camera ? 1 : 0);
    // Example: an extent from (0, 0) to (10, 6) is saved as centre (5, 3), width 10 and height 6.
    record->SetCenter(PnGePoint((gl->m_vdcMin.x + gl->m_vdcMax.x) / 2,
                                (gl->m_vdcMin.y + gl->m_vdcMax.y) / 2, 0.0));
    record->SetLensLength(50.0);
    record->SetHeight(gl->m_vdcMax.y - gl->m_vdcMin.y);
    record->SetWidth(gl->m_vdcMax.x - gl->m_vdcMin.x);
    if (camera) {
        record->SetTarget(camera->Target());
        // Points from the target to the eye, which is the direction RestoreView() follows to find
        // the eye again.
        record->SetDir((camera->Eye() - camera->Target()).Normal());
        // The distance is kept as two halves: 80 is saved as 40 and 40, and RestoreView() adds
        // them up again. Changing one side means changing the other.
        record->SetFrontClip(camera->Distance() / 2);
        record->SetBackClip(camera->Distance() / 2);
    } else {
        record->SetTarget(PnGePoint());
        record->SetDir(PnGeVector::kZAxis);
        record->SetFrontClip(0.0);
        record->SetBackClip(0.0);
    }
    // A record the table refused has no owner yet, so it is freed here.
    if (fresh && !m_pViewTable->Add(record)) {
        delete record;
        return 0;
    }
    return fresh ? 1 : 0;
}

// Returns 1 when the twist changed, by at least the tolerance. A view restored with the same twist
// gives 0, as does an unknown name or a null surface.
short PnDbModel::RestoreView(const std::string& name, PnGL* gl) {
    auto* record =
        m_pViewTable ? dynamic_cast<PnDbViewTableRecord*>(m_pViewTable->GetAt(name)) : nullptr;
    if (!record || !gl)
        return 0;
    // A view saved with a camera but restored on a surface that is none falls through to the plain
    // extent, which SaveView() always stores.
    auto* camera = record->Flag() ? dynamic_cast<PnViewCamera*>(gl) : nullptr;
    if (camera) {
        const double distance = record->FrontClip() + record->BackClip();
        const PnGePoint target = record->Target();
        camera->SetCamera(target, target + record->Dir().Normal() * distance, distance);
    } else {
        const PnGePoint c = record->Center();
        // Half the width and height on either side of the centre give back the saved extent:
        // centre 5 and width 10 run from 0 to 10.
        const double hw = record->Width() / 2;
        const double hh = record->Height() / 2;
        gl->_VDCExtent(c.x - hw, c.y - hh, c.x + hw, c.y + hh);
    }
    // Must be read before SetTwistTheta() overwrites it, as the result depends on the difference.
    const double before = TwistTheta();
    SetTwistTheta(record->Twist());
    // The tree is turned to match the stored angle, with the default-built point as centre,
    // because the record keeps no centre for the twist.
    _SetTopPartMatrix(PnGeMatrix::Rotation(record->Twist() * kDegrees, PnGePoint()));
    return std::fabs(record->Twist() - before) >= gvGeoTol ? 1 : 0;
}

// Without a view table there is nothing to delete and the result is 0.
short PnDbModel::DeleteView(const std::string& name) {
    return m_pViewTable ? m_pViewTable->Delete(name) : 0;
}
