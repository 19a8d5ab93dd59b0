// The snap marker (an exclusive-or symbol at the point a click would give)
// and the navigator (the candidates under the mouse highlighted), both drawn
// on the view window's overlay.
#include "PnOverlay.h"
#include "PnSnapCommon.h"
#include "pnstore/PnDbEntity.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnSnap.h"

namespace {

// The list must hold at least one point, because the first is read before the loop.
void Stroke(dvp::DvDC* dc, std::initializer_list<dvp::DvPoint> pts) {
    const dvp::DvPoint* p = pts.begin();
    dc->MoveTo(p->x, p->y);
    for (++p; p != pts.end(); ++p)
        dc->LineTo(p->x, p->y);
}

// Start and end of the arc are the same point, which draws the full circle of radius 5.
void Circle(dvp::DvDC* dc, int x, int y) {
    dc->Arc(x - 5, y - 5, x + 5, y + 5, x + 5, y, x + 5, y);
}

// The symbol of a snap point kind; without running object snaps every kind
// shows the square with its diagonals.
void Symbol(dvp::DvDC* dc, int x, int y, int kind, bool running) {
    // The symbol has a fixed size of 10 device units, whatever the zoom of the view.
    const int l = x - 5, r = x + 5, t = y - 5, b = y + 5;
    if (!running) {
        Stroke(dc, {{l, t}, {r, t}, {r, b}, {l, b}, {l, t}, {r, b}});
        Stroke(dc, {{l, b}, {r, t}});
        return;
    }
    switch (kind) {
    case PnSnap::kKindStart:
    case PnSnap::kKindEnd:
        Stroke(dc, {{l, t}, {r, t}, {r, b}, {l, b}, {l, t}});
        return;
    case PnSnap::kKindNearest:
        Stroke(dc, {{l, t}, {r, t}, {l, b}, {r, b}, {l, t}});
        return;
    case PnSnap::kKindMiddle:
        Stroke(dc, {{x, t}, {r, b}, {l, b}, {x, t}});
        return;
    case 10:
    case 11:
    case 12:
    case 13:
        Stroke(dc, {{x, t}, {r, y}, {x, b}, {l, y}, {x, t}});
        return;
    case PnSnap::kKindCenter:
        Circle(dc, x, y);
        return;
    case PnSnap::kKindPerpendicular:
        Stroke(dc, {{l, t}, {l, b}, {r, b}});
        Stroke(dc, {{l, y}, {x, y}, {x, b}});
        return;
    case PnSnap::kKindTangent:
        Circle(dc, x, y);
        Stroke(dc, {{l, t}, {r, t}});
        return;
    case PnSnap::kKindIntersect:
        Stroke(dc, {{l, t}, {r, b}});
        Stroke(dc, {{l, b}, {r, t}});
        return;
    default:
        Circle(dc, x, y);
        Stroke(dc, {{l, y}, {r, y}});
        Stroke(dc, {{x, t}, {x, b}});
        return;
    }
}

} // namespace

// Draws the symbol in exclusive-or mode, so the same call erases a visible marker and paints a new
// one. Erasing works only if position, kind, m_nOsnap and the model matrix are as they were when
// it was drawn.
void PnSnap::ClearSnapPt() {
    if (!m_bMarker)
        return;
    m_bMarker = 0;
    PnGL* gl = GfCurrentGL();
    PnOverlayScope overlay(gl, dvp::DV_R2_XORPEN);
    if (!overlay.Ok())
        return;
    dvp::DvDC* dc = overlay.DC();
    dvp::DvPen* pen = dvp::DvCreatePen(dvp::DV_PS_SOLID, 1, 0x00FFFF);
    dvp::DvPen* old = dc->SelectPen(pen);
    PnDbModel* model = pnsnap::Model();
    // The marker is kept in model coordinates and mapped to display, then to device coordinates,
    // on each draw.
    const PnGePoint at = model ? model->CurMatrix() * m_ptMarker : m_ptMarker;
    long x = 0;
    long y = 0;
    gl->VDCtoDC(at, x, y);
    Symbol(dc, static_cast<int>(x), static_cast<int>(y), m_nMarkerKind, (m_nOsnap & 0xEFFF) != 0);
    // The old pen goes back first, because a pen must not be deleted while it is selected.
    dc->SelectPen(old);
    dvp::DvDeleteObject(pen);
}

void PnSnap::DisplaySnapPt(const PnDevPoint& device) {
    const short mode = m_nMode;
    if (mode == kTwoPick)
        return;
    PnGePoint scratch;
    PnViewProvider* views = gp ? gp->m_pViewProvider : nullptr;
    if (views)
        views->SnapSearch(1);
    // Runs a real snap on a scratch point, so it overwrites the candidates and m_nKind, and the
    // mode is put back at the end.
    SnapInput(device, scratch, 1);
    if (views)
        views->SnapSearch(0);
    // Erases the old marker before m_ptMarker and m_nMarkerKind are overwritten; afterwards its
    // place would be lost.
    ClearSnapPt();
    if (m_nCand + m_nDim != 0 || mode == kFree || (mode == kGrid && m_nKind == kKindGrid)) {
        m_ptMarker = scratch;
        m_nMarkerKind = m_nKind;
        m_bMarker = 1;
        // Paints the new marker. The call needs m_bMarker set and resets it, so the flag is set
        // again below to let the next call erase.
        ClearSnapPt();
        m_bMarker = 1;
        m_nCand = 0;
    }
    m_nMode = mode;
}

// The candidate arrays carry over from one call to the next: they list what was highlighted last
// time and must be redrawn before the new search replaces them.
void PnSnap::NavigatorDraw(const PnDevPoint& device) {
    PnGL* gl = GfCurrentGL();
    PnOverlayScope overlay(gl, dvp::DV_R2_COPYPEN);
    if (!overlay.Ok())
        return;
    PnDbModel* model = pnsnap::Model();
    // The previous candidates get their normal look back.
    for (int i = 0; i < m_nCand; ++i) {
        PnDbEntity* e = m_pCandEnt[i];
        // Entities that PickEnt reports are left alone in both passes, so their own look is kept.
        if (!e || e->PickEnt())
            continue;
        short colour = -9;
        if (gp && gp->m_nPartDisplay == 0 && model &&
            (m_pCandPart[i] != model->CurPart() || m_nCandVisit[i] != model->VisitCount()))
            colour = -4;
        gl->DrawEntity(e, m_matCand[i], colour);
    }
    PnGePoint p;
    gl->DCtoVDC(device.x, device.y, p);
    PnGeMatrix m;
    PnDbPart* part = SearchPart(m);
    m_nCand = 0;
    m_nDim = 0;
    {
        // The block ends planar measuring before anything is drawn.
        pnsnap::PlaneDistances plane;
        _FindSnapEntity(part, m, p, gp ? gp->m_nSnapMode : m_nMode, pnsnap::Aperture(gl));
    }
    for (int i = 0; i < m_nCand; ++i)
        if (m_pCandEnt[i] && !m_pCandEnt[i]->PickEnt())
            gl->DrawEntity(m_pCandEnt[i], m_matCand[i], 7);
}
