// The rubber band's buffers, the previews of entities and boxes, and the
// drawing on the view window's overlay.
#include "pnstore/PnRubberband.h"

#include <algorithm>

#include "PnOverlay.h"
#include "pnshape/GfGeometry.h"
#include "pnshape/PnGePointEnt.h"
#include "pnshape/PnGeSpline.h"
#include "pnstore/PnDbArc.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbMline.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbPolyline.h"
#include "pnstore/PnDbSystem.h"

PnRubberband* gpRubberband = nullptr;

namespace {

constexpr short kPreviewColour = -5;
constexpr short kMarkerColour = 9;

// True also means that gp is not null, which DrawRubberband relies on when it reads gp right after
// this test.
bool HasView() {
    return gp && gp->m_pViewWnd && gp->m_pViewWnd->IsWindow();
}

PnGeMatrix ModelMatrix() {
    PnDbModel* model = gpDbSystem ? gpDbSystem->CurModel() : nullptr;
    return model ? model->CurMatrix() : PnGeMatrix();
}

PnGeMatrix DragMatrix() {
    return gp ? gp->m_dragMatrix : PnGeMatrix();
}

// Draws the shown buffer, then the current one; with advance the current
// buffer becomes the shown one and the other is emptied (retire runs on
// each element of the shown buffer right after it is drawn).
template <class T, class Draw, class Retire>
void DrawRecord(PsRubberRecord<T>& r, short advance, Draw draw, Retire retire) {
    // Suppose the current buffer is 0 with two elements and the shown buffer is 1 with three. Five
    // are drawn; on advance buffer 1 is emptied and becomes the current one, while the two in
    // buffer 0 now count as shown. Without advance nothing is swapped, so a second call repeats
    // the same strokes.
    const int shown = r.Shown();
    for (int k = 0; k < r.count[shown]; ++k) {
        draw(r.elements[shown][k]);
        if (advance)
            retire(r.elements[shown][k]);
    }
    for (int k = 0; k < r.count[r.current]; ++k)
        draw(r.elements[r.current][k]);
    if (advance) {
        r.count[shown] = 0;
        r.current = shown;
    }
}

// Clears the counts and leaves the elements alone. Splines and multilines are held by pointer, so
// they also need FreeOwned.
template <class T> void Reset(PsRubberRecord<T>& r) {
    r.current = 0;
    r.count[0] = r.count[1] = 0;
}

} // namespace

PnRubberband::PnRubberband() {
    // Every slot must start as null, because the destructor, FreeOwned and the adding methods
    // delete what a slot holds without looking at the counts.
    for (int b = 0; b < 2; ++b)
        for (int k = 0; k < kRubberMax; ++k) {
            m_spline.elements[b][k] = nullptr;
            m_mline.elements[b][k] = nullptr;
        }
}

PnRubberband::~PnRubberband() {
    for (int b = 0; b < 2; ++b)
        for (int k = 0; k < kRubberMax; ++k) {
            delete m_spline.elements[b][k];
            delete m_mline.elements[b][k];
        }
}

void PnRubberband::FreeOwned(int b) {
    for (int k = 0; k < kRubberMax; ++k) {
        // The slot is set to null after the delete so that the destructor or the next call does
        // not free the object twice.
        delete m_spline.elements[b][k];
        m_spline.elements[b][k] = nullptr;
        delete m_mline.elements[b][k];
        m_mline.elements[b][k] = nullptr;
    }
}

// With erase set, the shown buffer is drawn once more to take it off the screen before the counts
// are lost. Without a view window the method returns at once and the buffers keep their contents.
void PnRubberband::InitRubberband(short erase) {
    if (!HasView())
        return;
    if (erase)
        DrawRubberband(1);
    Reset(m_point);
    Reset(m_line);
    Reset(m_arc);
    Reset(m_ellipse);
    Reset(m_polyline);
    FreeOwned(0);
    FreeOwned(1);
    Reset(m_spline);
    Reset(m_mline);
    m_xform.current = 0;
    m_xform.active[0] = m_xform.active[1] = 0;
    // The entities listed here are borrowed, so dropping the counts is enough and nothing is
    // deleted.
    m_xform.entityCount = 0;
    m_xform.boxCount = 0;
    m_nDispMode = 0;
}

// A line that finds the buffer full is dropped without notice.
void PnRubberband::AddLine(const PnGeLine& line) {
    if (m_line.Full())
        return;
    m_line.elements[m_line.current][m_line.count[m_line.current]++] = line;
}

// Returns 1 when the curve was taken and 0 when its buffer is full or its type is not handled.
// Lines, arcs, ellipses and polylines are copied. A spline is kept by address and deleted later by
// this class, so on 1 it must have come from new and no longer belongs to the caller; on 0 it
// still does.
short PnRubberband::AddRubberband(PnGeCurve& curve) {
    const auto put = [](auto& r, const auto& value) {
        if (r.Full())
            return static_cast<short>(0);
        r.elements[r.current][r.count[r.current]++] = value;
        return static_cast<short>(1);
    };
    switch (curve.EntType()) {
    case kPeLineEnt:
        return put(m_line, static_cast<const PnGeLine&>(curve));
    case kPeArcEnt:
        return put(m_arc, static_cast<const PnGeArc&>(curve));
    case kPeEllipseEnt:
        return put(m_ellipse, static_cast<const PnGeEllipse&>(curve));
    case kPePolylineEnt:
        return put(m_polyline, static_cast<const PnGePolyline&>(curve));
    case kPeSplineEnt: {
        if (m_spline.Full())
            return 0;
        PnGeSpline*& slot = m_spline.elements[m_spline.current][m_spline.count[m_spline.current]++];
        delete slot;
        slot = static_cast<PnGeSpline*>(&curve);
        return 1;
    }
    default:
        return 0;
    }
}

short PnRubberband::AddRubberband(PnDbMline& mline) {
    if (m_mline.Full())
        return 0;
    PnDbMline*& slot = m_mline.elements[m_mline.current][m_mline.count[m_mline.current]++];
    // Adding the very object that the slot already holds must not free it.
    if (slot != &mline)
        delete slot;
    slot = &mline;
    return 1;
}

void PnRubberband::AddRubberband(const PnGePoint& p) {
    PnGL* gl = GfCurrentGL();
    const double s = gp && gp->m_pViewProvider ? gp->m_pViewProvider->PickTolerance()
                     : gl                      ? gl->GlobalAperture()
                                               : 0.0;
    // Marks the point with a cross whose arms are s long in total: for s = 10 at (50, 50) they run
    // from 45 to 55 each way.
    AddLine(
        PnGeLine(PnGePoint(p.x, p.y - s / 2, 0.0), PnGePoint(p.x, p.y + s / 2, 0.0), kPeSegment));
    AddLine(
        PnGeLine(PnGePoint(p.x - s / 2, p.y, 0.0), PnGePoint(p.x + s / 2, p.y, 0.0), kPeSegment));
}

// The corners are given before dragging, as the drag matrix is applied here. The four sides go to
// the global rubber band when there is one, and to this object otherwise.
void PnRubberband::AddRubberband(const PnGePoint& a, const PnGePoint& b) {
    const PnGeMatrix m = DragMatrix();
    const PnGePoint c[4] = {PnGePoint(a.x, a.y, 0.0), PnGePoint(b.x, a.y, 0.0),
                            PnGePoint(b.x, b.y, 0.0), PnGePoint(a.x, b.y, 0.0)};
    PnRubberband* target = gpRubberband ? gpRubberband : this;
    for (int k = 0; k < 4; ++k)
        target->AddLine(PnGeLine(m * c[k], m * c[(k + 1) % 4], kPeSegment));
}

// Turns the entity into simple preview shapes moved by the drag matrix: lines, arcs and polylines
// keep their form, positions give nothing, and the rest falls through to the bounding box at the
// end.
void PnRubberband::AddRubberband(PnDbEntity* e) {
    if (!e)
        return;
    const PnGeMatrix m = DragMatrix();
    PnGePoint lo;
    PnGePoint hi;
    e->GetMBox(lo, hi);
    const int kind = static_cast<int>(e->EntType());
    if (kind == kPePositionEnt)
        return;
    if (kind == kPeLineEnt) {
        if (const auto* line = dynamic_cast<const PnDbLine*>(e)) {
            const PnGeLine g = line->Line();
            AddLine(PnGeLine(m * g.StartPt(), m * g.EndPt(), g.LineType()));
            return;
        }
    }
    if (kind == kPeArcEnt || kind == 3) {
        const auto* arcEnt = dynamic_cast<const PnDbArc*>(e);
        const int op = gp ? gp->m_nXformOp : 0;
        double scale = 1.0;
        double angle = 0.0;
        // An arc stays an arc only under a matrix that CheckNormal can express as a scale and an
        // angle. For the other matrices, and for the two operations tested here, the bounding box
        // is shown instead.
        const PnGeMatrix::TYPE type =
            op == 4 || op == 64 ? PnGeMatrix::kNotNormal : m.CheckNormal(scale, angle);
        if (arcEnt && type != PnGeMatrix::kNotNormal) {
            PnGeArc arc = arcEnt->Arc();
            if (arc.ArcType() == kPeArc) {
                const double s = arc.StartAngle();
                const double t = arc.EndAngle();
                // A rotation adds the angle to both ends. In the other case a direction x turns
                // into angle - x, which reverses the sense, so the ends change places. With s =
                // 0.2, t = 1.0 and angle = 3.0 a rotation gives 3.2 to 4.0 and the other case 2.0
                // to 2.8; the sweep stays 0.8.
                if (type == PnGeMatrix::kRotation)
                    arc.SetAngles(GfSpecificAngle(s + angle), GfSpecificAngle(t + angle));
                else
                    arc.SetAngles(GfSpecificAngle(angle - t), GfSpecificAngle(angle - s));
            } else if (arc.ArcType() != kPeCircle) {
                return;
            }
            arc.SetCenterPt(m * arc.CenterPt());
            arc.SetRadius(arc.Radius() * scale);
            if (!m_arc.Full())
                m_arc.elements[m_arc.current][m_arc.count[m_arc.current]++] = arc;
            return;
        }
        if (arcEnt) {
            AddRubberband(lo, hi);
            return;
        }
    }
    if (kind == kPePolylineEnt) {
        if (const auto* pl = dynamic_cast<const PnDbPolyline*>(e)) {
            const PnGePolyline g = pl->Polyline();
            for (int k = 0; k + 1 < g.GetCount(); ++k)
                AddLine(PnGeLine(m * g.GetVertexAt(k), m * g.GetVertexAt(k + 1), kPeSegment));
            return;
        }
    }
    AddRubberband(lo, hi);
}

void PnRubberband::AddRubberband(PnListTemplate<void*>& list) {
    if (list.GetCount() > kRubberMax) {
        // Too many to follow the cursor one by one: their common box.
        PnGePoint lo(1e300, 1e300, 0.0);
        PnGePoint hi(-1e300, -1e300, 0.0);
        for (POSITION pos = list.GetHeadPosition(); pos;) {
            auto* e = static_cast<PnDbEntity*>(list.GetNext(pos));
            if (!e)
                continue;
            PnGePoint a;
            PnGePoint b;
            e->GetMBox(a, b);
            lo.x = std::min(lo.x, a.x), lo.y = std::min(lo.y, a.y);
            hi.x = std::max(hi.x, b.x), hi.y = std::max(hi.y, b.y);
        }
        // Still false when the list held nothing but null pointers, since the corners then keep
        // their starting values of 1e300 and -1e300.
        if (lo.x <= hi.x)
            AddRubberband(lo, hi);
        return;
    }
    for (POSITION pos = list.GetHeadPosition(); pos;)
        AddRubberband(static_cast<PnDbEntity*>(list.GetNext(pos)));
}

void PnRubberband::AddRubberband(const PnArrayTemplate<PnGePoint>& pts) {
    for (int i = 0; i + 1 < pts.GetSize(); ++i)
        AddLine(PnGeLine(pts[i], pts[i + 1], kPeSegment));
}

// Replaces the transform of the current buffer, so of several calls before the next advance the
// last one counts.
void PnRubberband::AddRubberXform(const PnGeMatrix& m) {
    m_xform.transform[m_xform.current] = m;
    m_xform.active[m_xform.current] = 1;
}

// The entity is kept by address and its entry outlives an advance, so it must stay alive until
// InitRubberband clears the list. Once kRubberMax entities are listed, further ones are ignored.
void PnRubberband::AddRubberband(PnDbEntity* e, const PnGeMatrix& m) {
    if (!e || m_xform.entityCount >= kRubberMax)
        return;
    m_xform.entities[m_xform.entityCount] = e;
    m_xform.entityMatrix[m_xform.entityCount++] = m;
}

void PnRubberband::AddRubberband(const PnGePoint& a, const PnGePoint& b, const PnGeMatrix& m) {
    if (m_xform.boxCount >= kRubberMax)
        return;
    PnGePoint* c = m_xform.boxes[m_xform.boxCount];
    c[0] = a;
    c[1].x = b.x, c[1].y = a.y;
    c[2] = b;
    c[3].x = a.x, c[3].y = b.y;
    m_xform.boxMatrix[m_xform.boxCount++] = m;
}

// When drawing is not permitted the method returns before the buffers advance, so new elements
// pile up in the current buffer until it is full.
void PnRubberband::DrawRubberband(short advance) {
    if (!HasView() || (gp->m_nRubberPermit == 0 && gp->m_nCmdLevel != 0))
        return;
    PnGL* gl = GfCurrentGL();
    // Under the NOT mode the same stroke drawn twice restores the pixels below it, which is how
    // redrawing the shown buffer erases it. A shape altered between its two drawings would leave a
    // trace behind.
    PnOverlayScope overlay(gl, dvp::DV_R2_NOT);
    if (!overlay.Ok())
        return;
    const PnGeMatrix m = ModelMatrix();
    const auto keep = [](auto&) {};
    DrawRecord(
        m_line, advance,
        [&](PnGeLine& l) { gl->DrawLine(l, m, kPreviewColour, nullptr, 0.0, 1.0); }, keep);
    DrawRecord(
        m_arc, advance, [&](PnGeArc& a) { gl->DrawArc(a, m, kPreviewColour, nullptr, 0.0, 1.0); },
        keep);
    DrawRecord(
        m_ellipse, advance,
        [&](PnGeEllipse& e) { gl->DrawEllipse(e, m, kPreviewColour, nullptr, 0.0, 1.0); }, keep);
    DrawRecord(
        m_polyline, advance,
        [&](PnGePolyline& pl) {
            if (m_nDispMode != 2) {
                gl->DrawPolyline(pl, m, kPreviewColour, nullptr, 0.0, 1.0);
                return;
            }
            for (int k = 0; k < pl.GetCount(); ++k)
                gl->DrawPosition(PnGePosition(pl.GetVertexAt(k), static_cast<PePointType>(0)), m,
                                 kMarkerColour, nullptr, 0.0, 1.0);
        },
        keep);
    DrawRecord(
        m_spline, advance,
        [&](PnGeSpline*& s) {
            if (!s)
                return;
            if (m_nDispMode != 1) {
                gl->DrawSpline(*s, m, kPreviewColour, nullptr, 0.0, 1.0);
                return;
            }
            // The passing points live in gp and are worked out on advance. A call without advance
            // draws the points left there by the last spline that was advanced.
            if (advance && gp)
                s->MakePassingPoints(gp->m_passPts);
            if (gp)
                for (int k = 0; k < gp->m_passPts.GetSize(); ++k)
                    gl->DrawPoint(m * gp->m_passPts[k], kMarkerColour, nullptr, 0.0, 1.0);
        },
        [](PnGeSpline*& s) {
            delete s;
            s = nullptr;
        });
    DrawRecord(
        m_mline, advance,
        [&](PnDbMline*& e) {
            if (e)
                gl->DrawEntity(e, m, kPreviewColour);
        },
        [](PnDbMline*& e) {
            delete e;
            e = nullptr;
        });

    // Entities and boxes are stored once, and only their transform exists twice. The first pass
    // draws them at the old place, which erases them, and the second at the new place; a buffer
    // that got no transform is skipped.
    const int shown = 1 - m_xform.current;
    for (int b : {shown, m_xform.current}) {
        if (!m_xform.active[b])
            continue;
        for (int k = 0; k < m_xform.entityCount; ++k)
            gl->DrawEntity(m_xform.entities[k],
                           m * (m_xform.entityMatrix[k] * m_xform.transform[b]), kPreviewColour);
        for (int k = 0; k < m_xform.boxCount; ++k)
            gl->DrawLines(4, m_xform.boxes[k], m * (m_xform.boxMatrix[k] * m_xform.transform[b]),
                          kPreviewColour, nullptr, 0.0, 1.0);
    }
    if (advance) {
        m_xform.current = shown;
        // The transform just erased is switched off, so its buffer stays out of the next drawing
        // unless AddRubberXform fills it again.
        m_xform.active[shown] = 0;
    }
}
