// How the snap point is chosen among the candidates for each snap mode, the
// grid snap and the running object snap. Everything is measured in display
// coordinates: a candidate's geometry is mapped by its matrix before it is
// compared with the cursor, and the previous input point (model
// coordinates) is brought to display coordinates first.
#include <cmath>
#include <numbers>
#include <vector>

#include "PnSnapCommon.h"
#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGePolyline.h"
#include "pnshape/PnGeSpline.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbCurve.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbObjList.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnPartLists.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnSnap.h"
#include "pnstore/PnSystem.h"

namespace {

// Null covers three cases at once: no entity, an entity that is not a PnDbCurve, and a curve that
// returns no geometry. Callers test this one pointer.
const PnGeCurve* GeOf(const PnDbEntity* e) {
    const auto* c = dynamic_cast<const PnDbCurve*>(e);
    return c ? c->GeCurve() : nullptr;
}

// A null entity gives -1, so callers can compare the kind without a null check first.
int KindOf(const PnDbEntity* e) {
    return e ? static_cast<int>(e->EntType()) : -1;
}

// Most points one pair of candidates can give.
constexpr int kMaxPoints = 100;

} // namespace

// False when kOsnapLastValid is clear, meaning no previous point is recorded; out is then left
// untouched and must not be used. Without a current model m_ptLast is handed on unmapped.
bool PnSnap::LastPointInDisplay(PnGePoint& out) const {
    if (!(m_nOsnap & kOsnapLastValid))
        return false;
    PnDbModel* model = pnsnap::Model();
    out = model ? model->CurMatrix() * m_ptLast : m_ptLast;
    return true;
}

// Returns 1 with p moved to a grid point, or 0 with p and m_nKind unchanged. The candidates are
// neither read nor changed.
short PnSnap::SnapGrid(PnGePoint& p, double aperture) {
    PnGL* gl = GfCurrentGL();
    if (!gl)
        return 0;
    const double sx = gl->GridX();
    const double sy = gl->GridY();
    // Written as !(sx > 0.0) so that a NaN spacing is refused along with zero and negative ones;
    // both spacings are divisors below.
    if (!(sx > 0.0) || !(sy > 0.0) || !gl->m_bGridSnap)
        return 0;
    const PnGePoint o = gl->m_gridBase;
    // Reduces the base to its remainder within one cell, which describes the same grid with a
    // small offset: base 23 at spacing 10 gives 3, base -23 gives -3, because trunc rounds toward
    // zero.
    const double ox = o.x - sx * std::trunc(o.x / sx);
    const double oy = o.y - sy * std::trunc(o.y / sy);
    const double dx = p.x - ox;
    const double dy = p.y - oy;
    const double kx = p.x > 0.0 ? std::trunc((dx + sx / 2) / sx) : std::trunc((dx - sx / 2) / sx);
    const double ky = p.y > 0.0 ? std::trunc((dy + sy / 2) / sy) : std::trunc((dy - sy / 2) / sy);
    const PnGePoint g(ox + sx * kx, oy + sy * ky, 0.0);
    // With GridSnapOnly or in mode kGrid the grid point is taken however far away it is. Otherwise
    // it must lie strictly inside the aperture, and p is left for other snaps when it does not.
    if (!gl->GridSnapOnly() && m_nMode != kGrid && g.DistanceToIn2D(p) >= aperture)
        return 0;
    p = g;
    m_nKind = kKindGrid;
    return 1;
}

// Takes the candidate point nearest to p. Dist2 compares squared distances, which give the same
// order as real ones without the root.
short PnSnap::SnapEntity(PnGePoint& p) {
    int best = -1;
    int unbounded = -1;
    double bestD = 1e30;
    for (int i = 0; i < m_nCand; ++i) {
        const auto* line = dynamic_cast<const PnGeLine*>(GeOf(m_pCandEnt[i]));
        // Among several candidates an infinite line gives way to the others even when it is
        // nearer: a segment at squared distance 9 wins over an infinite line at 1. A lone
        // candidate is not filtered.
        if (m_nCand > 1 && line && line->LineType() == kPeInfiniteLine) {
            if (unbounded < 0)
                unbounded = i;
            continue;
        }
        const double d = pnsnap::Dist2(m_ptCand[i], p);
        if (d < bestD)
            bestD = d, best = i;
    }
    // If the loop skipped every candidate as infinite, slot 0 is itself such a line and is used.
    // With no candidates unbounded is still -1 and the snap fails.
    if (best < 0)
        best = unbounded >= 0 ? 0 : -1;
    if (best < 0)
        return 0;
    // Read before the exchange, which moves the winner to slot 0 and makes the index best stale.
    p = m_ptCand[best];
    ExchangeCandidate(0, best);
    m_nKind = kKindNearest;
    return 1;
}

// Offers one vertex per curve candidate and takes the nearest. p stays the cursor until the loop
// is over, so all distances are measured from the same point.
short PnSnap::SnapVertex(PnGePoint& p) {
    short found = 0;
    double bestD = 1e10;
    PnGePoint best;
    for (int i = 0; i < m_nCand; ++i) {
        const auto* curve = dynamic_cast<const PnDbCurve*>(m_pCandEnt[i]);
        if (!curve)
            continue;
        // The half of the curve decides: parameter 0.7 offers the end, 0.3 the start, and exactly
        // 0.5 counts as the end. For a polyline this sets the reported kind, not which vertex is
        // taken.
        const bool end = m_dParam[i] >= 0.5;
        PnGePoint v;
        if (KindOf(curve) == kPePolylineEnt) {
            // A polyline offers its vertex nearest to the cursor.
            const auto* pl = static_cast<const PnGePolyline*>(curve->GeCurve());
            PnGeMatrix inv;
            // The cursor must go into the polyline's own frame, where the vertices are stored. A
            // singular matrix has no inverse, so that candidate is passed over.
            if (!pl || !m_matCand[i].Inverse(inv))
                continue;
            v = m_matCand[i] * pl->GetClosestVertex(inv * p, 0.0);
        } else {
            v = m_matCand[i] * curve->PointAtParam(end ? 1.0 : 0.0);
        }
        const double d = p.DistanceToIn2D(v);
        if (d < bestD) {
            bestD = d, best = v, found = 1;
            m_nVertexKind[0] = end ? 1 : 0;
            m_nKind = static_cast<short>(end ? kKindEnd : kKindStart);
        }
    }
    if (found)
        p = best;
    return found;
}

// Works from the points the candidates already carry, not from their geometry: m_ptCand[i] takes
// part when m_nVertexKind[i] is 0 or 1.
short PnSnap::SnapVertices(PnGePoint& p) {
    int best = -1;
    double bestD = 1e30;
    for (int i = 0; i < m_nCand; ++i) {
        if (m_nVertexKind[i] != 0 && m_nVertexKind[i] != 1)
            continue;
        const double d = pnsnap::Dist2(m_ptCand[i], p);
        if (d < bestD)
            bestD = d, best = i;
    }
    if (best < 0)
        return 0;
    // Both sides are squared distances and must stay so. On a tie the candidate wins over
    // m_ptDim[0].
    if (m_nDim > 0 && pnsnap::Dist2(m_ptDim[0], p) < bestD) {
        p = m_ptDim[0];
        m_nKind = kKindEnd;
        return 1;
    }
    p = m_ptCand[best];
    ExchangeCandidate(0, best);
    // Read from slot 0 after the exchange, so it depends on ExchangeCandidate moving m_nVertexKind
    // together with the point.
    m_nKind = static_cast<short>(m_nVertexKind[0]);
    return 1;
}

// Two passes: centres of arcs and ellipses first, and middles of curves if the first pass finds
// nothing. A centre therefore beats a middle that is nearer to the cursor.
short PnSnap::SnapCenter(PnGePoint& p) {
    int best = -1;
    double bestD = 1e7;
    PnGePoint bestPt;
    for (int i = 0; i < m_nCand; ++i) {
        const int k = KindOf(m_pCandEnt[i]);
        const PnGeCurve* ge = GeOf(m_pCandEnt[i]);
        if (!ge || (k != kPeArcEnt && k != kPeEllipseEnt))
            continue;
        const PnGePoint c = m_matCand[i] * ge->CenterPt();
        const double d = c.DistanceToIn2D(p);
        if (d < bestD)
            bestD = d, best = i, bestPt = c;
    }
    short kind = kKindCenter;
    // With a line as the sole candidate, for example, the snap gives its midpoint, and m_nKind
    // tells the caller that it is a middle and not a centre.
    if (best < 0) {
        kind = kKindMiddle;
        bestD = 1e30;
        for (int i = 0; i < m_nCand; ++i) {
            const auto* curve = dynamic_cast<const PnDbCurve*>(m_pCandEnt[i]);
            if (!curve)
                continue;
            const PnGePoint c = m_matCand[i] * curve->PointAtParam(0.5);
            const double d = c.DistanceToIn2D(p);
            if (d < bestD)
                bestD = d, best = i, bestPt = c;
        }
    }
    if (best < 0)
        return 0;
    ExchangeCandidate(0, best);
    p = bestPt;
    m_nKind = kind;
    return 1;
}

// For a polyline the middle of the picked segment is offered, for other curves the middle of the
// whole curve; the nearest to p wins.
short PnSnap::SnapMiddle(PnGePoint& p) {
    short found = 0;
    double bestD = 1e10;
    PnGePoint best;
    const double aperture = pnsnap::Aperture(GfCurrentGL());
    for (int i = 0; i < m_nCand; ++i) {
        const auto* curve = dynamic_cast<const PnDbCurve*>(m_pCandEnt[i]);
        if (!curve)
            continue;
        PnGePoint mid;
        if (KindOf(curve) == kPePolylineEnt) {
            const auto* pl = static_cast<const PnGePolyline*>(curve->GeCurve());
            PnGeMatrix inv;
            if (!m_matCand[i].Inverse(inv))
                return 0;
            PnGePoint cursor = inv * p;
            int k = 0;
            if (!pl || pl->GetCount() < 2 || !pl->GetPickedVertexNum(&cursor, k, aperture))
                continue;
            const PnGePoint a = pl->GetVertexAt(k);
            // The modulo joins the last vertex to the first: with 4 vertices and k = 3 the segment
            // runs from vertex 3 to vertex 0.
            const PnGePoint b = pl->GetVertexAt((k + 1) % pl->GetCount());
            PnGeArc arc;
            // The middle of a bulged segment lies on its arc, not on the chord: a half circle over
            // (0,0) to (10,0) has it 5 units away from (5,0). If no arc can be built from the
            // bulge, the chord's midpoint serves.
            if (pl->IsArcSegment(k) && arc.Set(a, b, pl->GetBulgeAt(k), kPeArc))
                mid = arc.PointAtParam(0.5);
            else
                mid = PnGeLine(a, b, kPeSegment).PointAtParam(0.5);
        } else {
            mid = curve->PointAtParam(0.5);
        }
        mid = m_matCand[i] * mid;
        const double d = mid.DistanceToIn2D(p);
        if (d < bestD)
            bestD = d, best = mid, found = 1;
    }
    if (!found)
        return 0;
    p = best;
    m_nKind = kKindMiddle;
    return 1;
}

// The loop passes over other kinds until it meets an arc or spline, and that one candidate settles
// the result. Among its quadrant points the nearest to p is taken.
short PnSnap::SnapExtreme(PnGePoint& p) {
    for (int i = 0; i < m_nCand; ++i) {
        const int k = KindOf(m_pCandEnt[i]);
        const PnGeCurve* ge = GeOf(m_pCandEnt[i]);
        if (!ge || (k != kPeArcEnt && k != kPeSplineEnt))
            continue;
        PnGePoint pts[5];
        bool keep[4] = {true, true, true, true};
        if (k == kPeArcEnt) {
            const auto* arc = dynamic_cast<const PnGeArc*>(ge);
            if (!arc || (arc->ArcType() != kPeArc && arc->ArcType() != kPeCircle))
                return 0;
            const PnGePoint c = arc->CenterPt();
            const double r = arc->Radius();
            // The order matters, because the index is added to kKindQuadrant to form the reported
            // kind. The points are laid out in the arc's own frame, so a rotating matrix turns
            // them with the arc.
            pts[0] = PnGePoint(c.x + r, c.y, c.z);
            pts[1] = PnGePoint(c.x, c.y + r, c.z);
            pts[2] = PnGePoint(c.x - r, c.y, c.z);
            pts[3] = PnGePoint(c.x, c.y - r, c.z);
            if (arc->ArcType() == kPeArc) {
                double t = 0.0;
                // An open arc keeps the quadrant points that lie on it. With centre (0,0) and
                // radius 5, an arc from -10 to 100 degrees keeps (5,0) and (0,5) and drops the
                // other two.
                for (int q = 0; q < 4; ++q)
                    keep[q] = arc->IntersectWith(pts[q], t, 0.001) != 0;
            }
        } else {
            const auto* spline = dynamic_cast<const PnGeSpline*>(ge);
            // A spline takes part when GetEllipseInfo accepts it; its first four points are then
            // used without the on-curve test that open arcs get.
            if (!spline || !spline->GetEllipseInfo(pts))
                return 0;
        }
        int best = -1;
        double bestD = 1e10;
        PnGePoint bestPt;
        for (int q = 0; q < 4; ++q) {
            if (!keep[q])
                continue;
            const PnGePoint at = m_matCand[i] * pts[q];
            const double d = at.DistanceToIn2D(p);
            if (d < bestD)
                bestD = d, best = q, bestPt = at;
        }
        if (best < 0)
            return 0;
        p = bestPt;
        m_nKind = static_cast<short>(kKindQuadrant + best);
        ExchangeCandidate(0, i);
        return 1;
    }
    return 0;
}

// Starting j at i + 1 tries each pair once, so 10 candidates make 45 pairs. The winner is the
// intersection nearest to p and strictly inside the aperture; on failure p is unchanged.
short PnSnap::SnapIntersect(PnGePoint& p, double aperture) {
    if (m_nCand < 2)
        return 0;
    PnGePoint pts[kMaxPoints];
    double bestD = 1e30;
    int bi = -1;
    int bj = -1;
    PnGePoint best;
    for (int i = 0; i < m_nCand; ++i)
        for (int j = i + 1; j < m_nCand; ++j) {
            if (!m_pCandEnt[i] || !m_pCandEnt[j])
                continue;
            int count = 0;
            m_pCandEnt[i]->IntersectWith(m_matCand[i], m_pCandEnt[j], m_matCand[j], count, pts,
                                         gvGeoTol, 0);
            count = std::min(count, kMaxPoints);
            // Overlapping lines report the ends of their common piece.
            if (count == 2 && KindOf(m_pCandEnt[i]) == kPeLineEnt &&
                KindOf(m_pCandEnt[j]) == kPeLineEnt)
                continue;
            for (int k = 0; k < count; ++k) {
                const double d = pts[k].DistanceToIn2D(p);
                if (d < aperture && d < bestD)
                    bestD = d, best = pts[k], bi = i, bj = j;
            }
        }
    if (bi < 0)
        return 0;
    p = best;
    _ExchangeSnapData(0, bi);
    _ExchangeSnapData(0, bj);
    m_nKind = kKindIntersect;
    return 1;
}

// Intersects candidates 0 and 1 as they stand, so the caller must have put the two picked entities
// there. No aperture applies: the result may lie far from p, which merely chooses among several
// points, such as the two where a line crosses a circle.
short PnSnap::SnapCalcIntersect(PnGePoint& p) {
    if (m_nCand < 2 || !m_pCandEnt[0] || !m_pCandEnt[1])
        return 0;
    PnGePoint pts[kMaxPoints];
    int count = 0;
    // The count argument is the one reading of how many points there are.
    m_pCandEnt[0]->IntersectWith(m_matCand[0], m_pCandEnt[1], m_matCand[1], count, pts, gvGeoTol,
                                 3);
    count = std::min(count, kMaxPoints);
    if (count <= 0)
        return 0;
    int best = 0;
    for (int k = 1; k < count; ++k)
        if (pts[k].DistanceToIn2D(p) < pts[best].DistanceToIn2D(p))
            best = k;
    p = pts[best];
    m_nKind = kKindTwoPick;
    return 1;
}

// Takes the nearest of the m_nDim points, the lower index on a tie. Success is told by the return
// value, since m_nKind becomes kKindNone here.
short PnSnap::SnapDentVertex(PnGePoint& p) {
    if (m_nDim < 1)
        return 0;
    int best = 0;
    for (int k = 1; k < m_nDim; ++k)
        if (m_ptDim[k].DistanceToIn2D(p) < m_ptDim[best].DistanceToIn2D(p))
            best = k;
    p = m_ptDim[best];
    m_nKind = kKindNone;
    return 1;
}

// The first candidate with a valid foot wins; feet are not compared by distance. On failure
// m_nCand is set to 0, so the caller loses its candidates.
short PnSnap::SnapPerpendicular(PnGePoint& p, double aperture) {
    PnGePoint last;
    if (m_nCand < 1 || !LastPointInDisplay(last)) {
        m_nCand = 0;
        return 0;
    }
    for (int i = 0; i < m_nCand; ++i) {
        const PnGeCurve* ge = GeOf(m_pCandEnt[i]);
        PnGeMatrix inv;
        if (!ge || !m_matCand[i].Inverse(inv))
            continue;
        // The previous point in the candidate's own frame, the foot back in
        // display coordinates.
        const PnGePoint P = inv * last;
        PnGePoint F;
        bool counts = false;
        const int k = KindOf(m_pCandEnt[i]);
        if (const auto* line = dynamic_cast<const PnGeLine*>(ge); line && k == kPeLineEnt) {
            double t = 0.0;
            F = line->PrjPointOnCurve(P, t, gvGeoTol);
            // The foot must fall strictly between the ends unless the line is infinite. On a
            // segment (0,0) to (10,0), previous point (4,3) gives t = 0.4 and foot (4,0), while
            // (12,3) gives t = 1.2 and is refused.
            counts = line->LineType() == kPeInfiniteLine || (t > 0.0 && t < 1.0);
        } else if (const auto* arc = dynamic_cast<const PnGeArc*>(ge); arc && k == kPeArcEnt) {
            const PnGePoint c = arc->CenterPt();
            const double len = std::hypot(P.x - c.x, P.y - c.y);
            // From the centre there is no single direction to the curve, and the division below
            // would be by nearly zero.
            if (len <= gvGeoTol)
                continue;
            const double ux = (P.x - c.x) / len;
            const double uy = (P.y - c.y) / len;
            // The line through the centre meets the full circle twice, and the side facing P is
            // tried first. With centre (0,0), radius 5 and P (10,0) that is (5,0), then (-5,0),
            // which serves an arc lying on the far side.
            for (double s : {1.0, -1.0}) {
                const PnGePoint f(c.x + s * arc->Radius() * ux, c.y + s * arc->Radius() * uy, c.z);
                double t = 0.0;
                if (arc->ArcType() == kPeCircle || arc->IntersectWith(f, t, gvGeoTol)) {
                    F = f;
                    counts = true;
                    break;
                }
            }
        } else if (k == kPePolylineEnt) {
            PnGePoint pts[2] = {inv * p, P};
            double dist = 1e7;
            int kind = 0;
            double ap = aperture;
            PnGePoint cursor = p;
            // Called for the aperture, which has to be in the candidate's frame too. The cursor is
            // a scratch copy, because pts[0] already holds the mapped one.
            pnsnap::Localise(m_matCand[i], cursor, ap);
            // Osnap can answer with another kind of point, so the kind is checked before the foot
            // is accepted.
            if (ge->Osnap(PnGeMatrix(), pts, 0x1080, ap, dist, kind) && kind == kKindPerpendicular)
                F = pts[0], counts = true;
        }
        if (!counts)
            continue;
        p = m_matCand[i] * F;
        ExchangeCandidate(0, i);
        m_nKind = kKindPerpendicular;
        return 1;
    }
    m_nCand = 0;
    return 0;
}

// Follows the pattern of SnapPerpendicular: it needs the previous point, the first candidate that
// answers wins, and failure empties the candidate list.
short PnSnap::SnapTangent(PnGePoint& p, double aperture) {
    PnGePoint last;
    if (m_nCand < 1 || !LastPointInDisplay(last)) {
        m_nCand = 0;
        return 0;
    }
    for (int i = 0; i < m_nCand; ++i) {
        const int k = KindOf(m_pCandEnt[i]);
        const PnGeCurve* ge = GeOf(m_pCandEnt[i]);
        PnGeMatrix inv;
        if (!ge || (k != kPeArcEnt && k != kPePolylineEnt) || !m_matCand[i].Inverse(inv))
            continue;
        // Both points are in the candidate's frame, which is why Osnap gets an identity matrix. It
        // puts its answer in pts[0], to be mapped back below.
        PnGePoint pts[2] = {inv * p, inv * last};
        PnGePoint cursor = p;
        double ap = aperture;
        pnsnap::Localise(m_matCand[i], cursor, ap);
        double dist = 1e7;
        int kind = 0;
        if (!ge->Osnap(PnGeMatrix(), pts, 0x1100, ap, dist, kind))
            continue;
        p = m_matCand[i] * pts[0];
        ExchangeCandidate(0, i);
        m_nKind = kKindTangent;
        return 1;
    }
    m_nCand = 0;
    return 0;
}

// points[0] is the cursor and points[1] the previous point, both in display coordinates. Old
// candidates are dropped before the search, and the return value counts the new ones.
short PnSnap::_OsnapInput(PnGePoint* points, double aperture, PnGePoint& result) {
    PnGeMatrix m;
    PnDbPart* part = SearchPart(m);
    pnsnap::PlaneDistances plane;
    m_nCand = 0;
    m_nDim = 0;
    m_pOsnapFirst = nullptr;
    m_pLastEnt = nullptr;
    m_nKind = kKindNone;
    double dist = 1e7;
    // The member points at a local variable, so it must be cleared again before returning. While
    // it is null _FindOsnapEntity refuses to search.
    m_osnapDist = &dist;
    const short n = _FindOsnapEntity(part, m, points, aperture, result);
    m_osnapDist = nullptr;
    return n;
}

short PnSnap::_FindOsnapEntity(PnDbPart* top, const PnGeMatrix& placedTop, PnGePoint* points,
                               double aperture, PnGePoint& result) {
    if (!top || top->Disp() != 1 || !m_osnapDist)
        return 0;
    // What one instance holds, m placing it; false when its frame cannot
    // be had (nothing below it is searched).
    auto own = [&](PnDbPart* part, const PnGeMatrix& m) {
        double& dist = *m_osnapDist;
        // A part can be placed more than once. The count, stored with the candidate in
        // m_nCandVisit, tells which placement was hit.
        part->SetVisitCount(static_cast<std::int16_t>(part->VisitCount() + 1));
        const int visit = part->VisitCount();
        PnGePoint cursor = points[0];
        double ap = aperture;
        if (!pnsnap::Localise(m, cursor, ap))
            return false;
        PnGeMatrix inv;
        m.Inverse(inv);
        // The previous point is measured in the same frame as the cursor.
        const PnGePoint last = inv * points[1];
        // Takes a point in the part's frame and records it over the previous answer: curves in
        // candidate slot 0, other entities in m_ptDim[0]. Result and kind belong to the latest
        // answer.
        const auto answered = [&](PnDbEntity* e, const PnGePoint& at, int kind, bool curve) {
            result = m * at;
            m_nKind = static_cast<short>(kind);
            m_matCand[0] = m;
            m_pCandPart[0] = part;
            m_nCandVisit[0] = visit;
            m_ptCand[0] = result;
            m_pLastEnt = e;
            if (curve) {
                m_pCandEnt[0] = e;
                m_nCand = 1;
            } else {
                m_ptDim[0] = result;
                m_nDim = 1;
            }
        };
        for (std::int16_t list : {100, 0, 16, 10, 6, 7, 14, 1000}) {
            pnsnap::ForEach(part, list, [&](PnDbEntity* e) {
                PnGePoint pts[2] = {cursor, last};
                int kind = 0;
                if (!e->Osnap(m, pts, m_nOsnap, ap, dist, kind))
                    return true;
                if (list == 10) {
                    // The instance answers in this part's frame, for the
                    // definition's entity it found.
                    answered(e, pts[0], kind, true);
                    return true;
                }
                const bool curve = list == 100;
                if (curve && (m_nOsnap & kOsnapIntersect)) {
                    // The first curve is just noted and then recorded as an ordinary answer. From
                    // the second one on, an intersection with the curve in slot 0 is tried.
                    if (!m_pOsnapFirst) {
                        m_pOsnapFirst = GeOf(e);
                    } else if (m_nCand >= 1 && m_pCandEnt[0] && m_pCandEnt[0] != e) {
                        m_pCandEnt[1] = e;
                        m_nCand = 2;
                        PnGePoint x = points[0];
                        // Both candidates are placed in display coordinates.
                        m_matCand[1] = m;
                        if (SnapIntersect(x, aperture)) {
                            m_nCand = 1;
                            // SnapIntersect returns display coordinates while answered expects the
                            // part's frame, hence inv; answered applies m again.
                            answered(m_pCandEnt[0], inv * x, kKindIntersect, true);
                            // Zero is the smallest distance there is, so it leaves no room for a
                            // nearer answer in the rest of the walk.
                            dist = 0.0;
                            m_pOsnapFirst = nullptr;
                            return true;
                        }
                        // Drops the trial partner, so that e is then recorded alone in slot 0.
                        m_nCand = 1;
                    }
                }
                answered(e, pts[0], kind, curve);
                return true;
            });
        }
        return true;
    };
    // Down the tree on a stack of its own, each part's own content before
    // the parts it places, until the candidates are full.
    std::vector<PnGeMatrix> placed;
    bool framed = true;
    pnstore::detail::WalkParts(
        top,
        [&](PnDbPart* part) {
            if (part != top) {
                if (m_nCand + m_nDim >= kMaxCand)
                    return pnstore::detail::Descend::Stop;
                if (part->Disp() != 1)
                    return pnstore::detail::Descend::Over;
            }
            // The top of the stack is the placement of the parent. A parent moved by (100,0)
            // holding a part moved by (5,0) puts that part's origin at (105,0).
            const PnGeMatrix m = part == top ? placedTop : placed.back() * part->Matrix();
            const bool ok = own(part, m);
            // A bad frame on the top part makes the whole search return 0; on a nested part it
            // just cuts off that branch.
            if (part == top)
                framed = ok;
            if (!ok)
                return pnstore::detail::Descend::Over;
            // Pushed when the walk goes into the part and popped by the second callback; the two
            // must stay paired or siblings would get the wrong parent matrix.
            placed.push_back(m);
            return pnstore::detail::Descend::Into;
        },
        [&](PnDbPart*) { placed.pop_back(); });
    if (!framed)
        return 0;
    return static_cast<short>(m_nCand + m_nDim);
}
