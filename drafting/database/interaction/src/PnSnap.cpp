// The snap engine's state, the search for candidates near the cursor and
// the entry points the host calls with a device point.
#include "pnstore/PnSnap.h"

#include <cmath>
#include <vector>

#include "PnSnapCommon.h"
#include "pnshape/PnGePolyline.h"
#include "pnstore/PnDbCurve.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbObjList.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnPartLists.h"
#include "pnstore/PnDbPosition.h"
#include "pnstore/PnDbSurf.h"
#include "pnstore/PnDbSymDef.h"
#include "pnstore/PnDbSymEnt.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnSystem.h"

PnSnap* gpSnap = nullptr;

namespace pnsnap {

PnDbModel* Model() {
    return gpDbSystem ? gpDbSystem->CurModel() : nullptr;
}

double Aperture(PnGL* gl) {
    return gl ? gl->GlobalAperture() : 0.0;
}

// Takes a point and its aperture from the coordinates m maps into back to those it maps from. If m
// doubles lengths, an aperture of 4 becomes 2, so the reach on display stays the same. One factor
// serves both axes. A matrix without an inverse gives false and leaves both values alone.
bool Localise(const PnGeMatrix& m, PnGePoint& p, double& aperture) {
    if (m == PnGeMatrix::m_Identity)
        return true;
    PnGeMatrix inv;
    if (!m.Inverse(inv))
        return false;
    p = inv * p;
    aperture *= std::sqrt(inv(0, 0) * inv(0, 0) + inv(1, 0) * inv(1, 0));
    return true;
}

} // namespace pnsnap

// Without gp the mode keeps the default given in the class.
PnSnap::PnSnap() {
    if (gp)
        m_nMode = gp->m_nSnapMode;
}

// A candidate is spread over seven arrays under one index, so they must be filled together. When
// they are full nothing is written, and the answer is false.
bool PnSnap::AddCand(PnDbEntity* entity, PnDbPart* part, int visit, const PnGeMatrix& m,
                     const PnGePoint& p, int vertexKind, double param) {
    if (m_nCand >= kMaxCand)
        return false;
    const int n = m_nCand++;
    m_pCandEnt[n] = entity;
    m_pCandPart[n] = part;
    m_nCandVisit[n] = visit;
    m_matCand[n] = m;
    m_ptCand[n] = p;
    m_nVertexKind[n] = vertexKind;
    m_dParam[n] = param;
    return true;
}

// Drops the candidates that rest on an entity, either directly or as the part they lie in, and
// closes the gaps in order. Taking B out of A, B, C moves C from 2 to 1, clears slot 2 and leaves
// a count of 2. The answer is 1 only for a direct match; candidates dropped through their part do
// not set it.
short PnSnap::SubGentFromSnapList(const PnDbEntity* entity) {
    short found = 0;
    int kept = 0;
    for (int i = 0; i < m_nCand; ++i) {
        const PnDbEntity* part = m_pCandPart[i];
        if (m_pCandEnt[i] == entity || !m_pCandEnt[i] || part == entity) {
            found = static_cast<short>(found || m_pCandEnt[i] == entity);
            continue;
        }
        if (kept != i) {
            m_pCandEnt[kept] = m_pCandEnt[i];
            m_nVertexKind[kept] = m_nVertexKind[i];
            m_dParam[kept] = m_dParam[i];
            m_ptCand[kept] = m_ptCand[i];
            m_pCandPart[kept] = m_pCandPart[i];
            m_nCandVisit[kept] = m_nCandVisit[i];
            m_matCand[kept] = m_matCand[i];
        }
        ++kept;
    }
    for (int i = kept; i < m_nCand; ++i)
        m_pCandEnt[i] = nullptr;
    m_nCand = kept;
    if (m_pLastEnt == entity)
        m_pLastEnt = nullptr;
    // With the first pick cleared, a pending kTwoPick request fails in _SnapInput instead of using
    // the entity.
    if (m_pPickEnt == entity)
        m_pPickEnt = nullptr;
    return found;
}

void PnSnap::_ExchangeSnapData(int i, int j) {
    if (i == j)
        return;
    PnDbEntity* e = m_pCandEnt[i];
    m_pCandEnt[i] = m_pCandEnt[j];
    m_pCandEnt[j] = e;
}

// Swaps all seven arrays, so each candidate keeps its own matrix, part and parameter.
void PnSnap::ExchangeCandidate(int i, int j) {
    if (i == j)
        return;
    std::swap(m_pCandEnt[i], m_pCandEnt[j]);
    std::swap(m_nVertexKind[i], m_nVertexKind[j]);
    std::swap(m_dParam[i], m_dParam[j]);
    std::swap(m_ptCand[i], m_ptCand[j]);
    std::swap(m_pCandPart[i], m_pCandPart[j]);
    std::swap(m_nCandVisit[i], m_nCandVisit[j]);
    std::swap(m_matCand[i], m_matCand[j]);
}

// Tests one curve in its own coordinates. On a hit, p comes back through m in display coordinates
// and one candidate is added. Callers compare with 1, because a full list answers with its count
// instead.
short PnSnap::_FindSnapGent(PnDbPart* part, int visit, const PnGeMatrix& m, PnDbCurve* curve,
                            PnGePoint& p, double aperture) {
    if (m_nCand >= kMaxCand)
        return static_cast<short>(m_nCand);
    double param = 0.0;
    if (!curve || !curve->IsOn(p, param, aperture))
        return 0;
    m_pLastEnt = curve;
    PnGePoint on = p;
    // The kind is 0 for the start, 1 for the end and 6 for elsewhere on the curve. An inner
    // polyline vertex also stays 6, though the point is moved onto it.
    int vertexKind = 6;
    const short near = curve->NearVertexSnap(on, aperture);
    if (near == -1)
        vertexKind = 0, on = curve->StartPt();
    else if (near == 1)
        vertexKind = 1, on = curve->EndPt();
    const auto* pl = dynamic_cast<const PnGePolyline*>(curve->GeCurve());
    int index = 0;
    PnGePoint vertex;
    double t = 0.0;
    if (vertexKind != 6)
        ; // already on the vertex
    else if (pl && pl->SnapVertex(on, index, vertex, aperture))
        on = vertex;
    else
        on = curve->PrjPointOnCurve(on, t, gvGeoTol);
    const PnGePoint shown = m * on;
    p = shown;
    // The parameter is the one IsOn gave for the cursor, not one worked out again for the snapped
    // point.
    AddCand(curve, part, visit, m, shown, vertexKind, param);
    return 1;
}

// Adds no candidate: the hit is told by m_nKind and the moved p, which is how _SnapInput
// recognises it when the candidate count is zero.
short PnSnap::_FindSnapGent(PnDbPart*, int, const PnGeMatrix& m, PnDbPosition* point, PnGePoint& p,
                            double aperture) {
    if (m_nCand >= kMaxCand)
        return static_cast<short>(m_nCand);
    if (!point)
        return 0;
    const PnGePoint at = point->Position().Point();
    if (!at.IsEqualTo(p, aperture))
        return 0;
    p = m * at;
    m_nKind = kKindPoint;
    m_pLastEnt = point;
    return 1;
}

short PnSnap::_FindSnapSent(PnDbPart* part, int visit, const PnGeMatrix& m, PnDbEntity* instance,
                            PnGePoint& p, double aperture) {
    if (m_nCand >= kMaxCand)
        return 0;
    auto* sym = dynamic_cast<PnDbSymEnt*>(instance);
    PnDbSymDefTableRecord* def = sym ? sym->SymDef() : nullptr;
    PnDbEntList* list = def ? def->EntListPtr() : nullptr;
    if (!list)
        return 0;
    PnGePoint local = p;
    double ap = aperture;
    // The instance's matrix is undone on top of what the caller already undid, because the
    // definition's entities lie in the definition's own coordinates.
    if (!pnsnap::Localise(sym->Matrix(), local, ap))
        return 0;
    // Going outwards the order is the reverse: the instance's matrix first, then m. Nested symbols
    // extend this product one level at a time.
    const PnGeMatrix placed = m * sym->Matrix();
    short found = 0;
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        auto* e = static_cast<PnDbEntity*>(list->GetNext(pos));
        if (!e)
            continue;
        // Starts from the cursor for each entity, since a hit overwrites the point with display
        // coordinates that would be wrong for the next test.
        PnGePoint at = local;
        const int type = static_cast<int>(e->EntType());
        if (type == 1 || type == 2 || type == 4 || type == 15) {
            auto* curve = dynamic_cast<PnDbCurve*>(e);
            if (curve && _FindSnapGent(part, visit, placed, curve, at, ap) == 1) {
                p = at;
                found = 1;
            }
        } else if (type == 10 && _FindSnapSent(part, visit, placed, e, at, ap) == 1) {
            p = at;
            found = 1;
        }
        // The list had room on entry, so being full here means that this symbol added to it, and 1
        // is right.
        if (m_nCand >= kMaxCand)
            return 1;
    }
    return found;
}

short PnSnap::_FindSnapSurf(PnDbPart*, int, const PnGeMatrix& m, PnDbEntity* surface, PnGePoint& p,
                            double aperture) {
    auto* surf = dynamic_cast<PnDbSurf*>(surface);
    int index = 0;
    PnGePoint vertex;
    PnGePoint at = p;
    // No candidate is recorded for a vertex found here; the moved point is what _SnapInput later
    // goes by.
    if (!surf || !surf->SnapVertex(at, index, vertex, aperture))
        return 0;
    p = m * vertex;
    return 1;
}

short PnSnap::_FindSnapDent(PnDbPart* part, int visit, const PnGeMatrix& m, PnDbEntity* dimension,
                            PnGePoint& p, double aperture) {
    if (!dimension || m_nDim >= kMaxDim)
        return 0;
    // End mode asks the dimension with 1, centre and middle with 2, and other modes with 515.
    const int code = m_nMode == kEnd ? 1 : (m_nMode == kCenter || m_nMode == kMiddle) ? 2 : 515;
    PnGePoint pts[2] = {p, PnGePoint()};
    double dist = 1e10;
    int kind = kKindNone;
    if (!dimension->Osnap(m, pts, code, aperture, dist, kind))
        return 0;
    p = m * pts[0];
    m_nKind = static_cast<short>(kind);
    m_matCand[0] = m;
    m_nCandVisit[0] = visit;
    m_pCandPart[0] = part;
    // Kept in display coordinates, as the cursor they are measured from.
    m_ptDim[m_nDim++] = p;
    m_pLastEnt = dimension;
    return 1;
}

// Searches the tree below top and moves p to the last hit. The hits themselves are left in the
// candidate arrays, m_ptDim, m_nKind and m_pLastEnt, so the caller must reset the counts and the
// kind beforehand.
int PnSnap::_FindSnapEntity(PnDbPart* top, const PnGeMatrix& placedTop, PnGePoint& p, short mode,
                            double aperture) {
    if (!top || !top->Disp())
        return 0;
    // What one instance holds, m placing it: the answer, and whether the
    // search goes on into the parts it places.
    struct Own {
        int found;
        bool descend;
    };
    auto own = [&](PnDbPart* part, const PnGeMatrix& m) {
        // Counted before the search, so that candidates carry the number of this very visit; it
        // tells apart several instances that share one part's data.
        part->SetVisitCount(static_cast<std::int16_t>(part->VisitCount() + 1));
        const int visit = part->VisitCount();
        // Taken once per part: hits within the part move p but not the cursor its other entities
        // are tested with. The next part starts from p as it then stands.
        PnGePoint local = p;
        double ap = aperture;
        // A part whose matrix cannot be inverted is passed over together with the parts it places.
        if (!pnsnap::Localise(m, local, ap))
            return Own{0, false};

        // A point entity under the cursor ends the search at once.
        short caught = 0;
        pnsnap::ForEach(part, 0, [&](PnDbEntity* e) {
            auto* point = dynamic_cast<PnDbPosition*>(e);
            PnGePoint at = local;
            if (point && _FindSnapGent(part, visit, m, point, at, ap) == 1) {
                p = at;
                caught = 1;
                return false;
            }
            return true;
        });
        if (caught)
            return Own{1, false};

        // A search only wants one thing under the cursor, so curves and surfaces, which would fill
        // the lists, are left out.
        if (mode != kSearchOnly) {
            pnsnap::ForEach(part, 100, [&](PnDbEntity* e) {
                if (auto* curve = dynamic_cast<PnDbCurve*>(e)) {
                    PnGePoint at = local;
                    if (_FindSnapGent(part, visit, m, curve, at, ap) == 1)
                        p = at;
                }
                return m_nCand < kMaxCand;
            });
            if (m_nCand >= kMaxCand)
                return Own{m_nCand, false};
            pnsnap::ForEach(part, 16, [&](PnDbEntity* e) {
                PnGePoint at = local;
                if (_FindSnapSurf(part, visit, m, e, at, ap)) {
                    p = at;
                    m_pLastEnt = e;
                }
                return true;
            });
        }
        // Symbol instances: their definitions' curves, or in a search only
        // the instance's origin (nothing collected).
        pnsnap::ForEach(part, 10, [&](PnDbEntity* e) {
            const int before = m_nCand;
            PnGePoint at = local;
            if (_FindSnapSent(part, visit, m, e, at, ap) != 1)
                return m_nCand < kMaxCand;
            if (mode == kSearchOnly) {
                // The test above may have added candidates from the definition; setting the count
                // back drops them.
                m_nCand = before;
                p = static_cast<PnDbSymEnt*>(e)->Origin();
                m_nKind = kKindOrigin;
                m_pLastEnt = e;
                caught = 1;
                return false;
            }
            p = at;
            m_pLastEnt = e;
            return m_nCand < kMaxCand;
        });
        if (caught)
            return Own{1, false};
        if (m_nCand >= kMaxCand)
            return Own{m_nCand, false};
        // Texts answer their insertion point.
        if (mode == kSearchOnly || m_bTextSnap == 1) {
            pnsnap::ForEach(part, 6, [&](PnDbEntity* e) {
                PnGePoint pts[2] = {local, PnGePoint()};
                double dist = 1e7;
                int kind = kKindNone;
                if (!e->Osnap(m, pts, 0x40, ap, dist, kind))
                    return true;
                p = m * pts[0];
                m_nKind = static_cast<short>(kind);
                m_matCand[0] = m;
                m_pCandPart[0] = part;
                m_nCandVisit[0] = visit;
                m_ptCand[0] = p;
                m_ptDim[0] = p;
                // Counting the text point as the one dimension point makes the sum of both counts
                // nonzero, so _SnapInput sees a hit although no candidate was added.
                m_nDim = 1;
                m_pLastEnt = e;
                caught = 1;
                return false;
            });
            if (caught)
                return Own{1, false};
        }
        if (mode != kSearchOnly && gp && gp->m_bDimSnap) {
            pnsnap::ForEach(part, 7, [&](PnDbEntity* e) {
                PnGePoint at = local;
                if (_FindSnapDent(part, visit, m, e, at, ap))
                    p = at;
                return m_nDim < kMaxDim;
            });
            if (m_nDim >= kMaxDim)
                return Own{m_nDim, false};
        }
        return Own{0, true};
    };
    // Down the tree on a stack of its own, each part's own content before
    // the parts it places; the search ends once the candidates are full.
    std::vector<PnGeMatrix> placed;
    int first = 0;
    bool below = true;
    pnstore::detail::WalkParts(
        top,
        [&](PnDbPart* part) {
            // A full list ends the whole walk, while a hidden part is only passed by with its
            // contents. The top part was checked on entry.
            if (part != top && (!part->Disp() || m_nCand >= kMaxCand))
                return m_nCand >= kMaxCand ? pnstore::detail::Descend::Stop
                                           : pnstore::detail::Descend::Over;
            // The back of the stack is the placement of the parent, so each part is placed by the
            // product of all matrices above it.
            const PnGeMatrix m = part == top ? placedTop : placed.back() * part->Matrix();
            const Own r = own(part, m);
            if (part == top) {
                first = r.found;
                below = r.descend;
            }
            // Nothing is pushed on this path. A push belongs only to a part that is entered, since
            // the callback on leaving pops one matrix.
            if (!r.descend)
                return pnstore::detail::Descend::Over;
            placed.push_back(m);
            return pnstore::detail::Descend::Into;
        },
        [&](PnDbPart*) { placed.pop_back(); });
    return below ? m_nCand : first;
}

// Chooses where the search starts and sets m to that part's placement. While a part is being
// edited in place it starts at the current part, so the rest of the model offers no snaps;
// otherwise at the top part with its visit counts cleared. On null m is left alone, and
// _FindSnapEntity takes a null part as nothing found.
PnDbPart* PnSnap::SearchPart(PnGeMatrix& m) const {
    PnDbModel* model = pnsnap::Model();
    if (!model)
        return nullptr;
    if (gp && (gp->m_nPartEditScope == 1 || gp->m_nLocalEdit) && model->CurPart() &&
        model->CurPart() != model->TopPart()) {
        // The current matrix already places the instance where it is shown;
        // the walk finds it and leaves its visit count one short, for the
        // search to count it as the current instance.
        PnGeMatrix parent;
        if (model->FFtoCurPart(parent)) {
            m = model->CurMatrix();
            return model->CurPart();
        }
    }
    PnDbPart* top = model->TopPart();
    if (top) {
        top->ClearVisitCount();
        m = top->Matrix();
    }
    return top;
}

// Works in display coordinates throughout; SnapInput converts on both sides. Special modes are
// answered first, then the tree is searched and one method per mode chooses among the hits.
short PnSnap::_SnapInput(PnGePoint& p, short mode, double aperture) {
    m_pLastEnt = nullptr;
    if (mode == kTwoPick) {
        // The nearest search supplies candidate 0. The count has to be checked as well, because a
        // point entity can answer that search without leaving a candidate to intersect.
        if (!_SnapInput(p, kNearest, aperture) || !m_pPickEnt || m_nCand < 1)
            return 0;
        if (m_nCand < 2)
            m_nCand = 2;
        m_pCandEnt[1] = m_pPickEnt;
        PnDbModel* model = pnsnap::Model();
        // SnapInput took the first pick's matrix into the current part's coordinates, so the
        // current matrix is put back in front to match candidate 0.
        m_matCand[1] = model ? model->CurMatrix() * m_matPick : m_matPick;
        return SnapCalcIntersect(p);
    }
    if (mode == kGrid)
        return SnapGrid(p, aperture);
    if (mode == kFree) {
        m_nKind = kKindNone;
        return 1;
    }
    PnGeMatrix m;
    PnDbPart* part = SearchPart(m);
    m_nCand = 0;
    m_nDim = 0;
    // A point entity caught by an earlier request does not count for this one.
    m_nKind = kKindNone;
    // The search moves its own copy: the choices measure from the cursor.
    PnGePoint at = p;
    {
        pnsnap::PlaneDistances plane;
        _FindSnapEntity(part, m, at, mode, aperture);
    }
    if (mode == kSearchOnly) {
        p = at;
        return static_cast<short>(m_nCand + m_nDim);
    }
    pnsnap::PlaneDistances plane;
    if (m_nCand + m_nDim) {
        switch (mode) {
        case kAuto:
            // The order is the priority: each choice is tried only if the one before found
            // nothing, and the plain nearest point on an entity comes last.
            if (!SnapVertices(p) && !SnapIntersect(p, aperture) && !SnapDentVertex(p))
                SnapEntity(p);
            return 1;
        case kNearest:
            return SnapEntity(p);
        case kEnd:
            return SnapVertex(p);
        case kCenter:
            return SnapCenter(p);
        case kIntersect:
            return SnapIntersect(p, aperture);
        case kMiddle:
            return SnapMiddle(p);
        case kQuadrant:
            return SnapExtreme(p);
        case kPerpendicular:
            return SnapPerpendicular(p, aperture);
        case kInsert:
            return SnapInsert(p, aperture);
        default:
            return 0;
        }
    }
    // A point entity or a surface vertex: the point the search answered.
    if (m_nKind == kKindPoint || !(at == p)) {
        p = at;
        return 1;
    }
    if (mode == kAuto) {
        // Automatic mode answers 1 even if the grid gives nothing; the cursor point then stands as
        // it is, with no kind.
        if (!SnapDentVertex(p) && !SnapGrid(p, aperture))
            m_nKind = kKindNone;
        return 1;
    }
    return 0;
}

// Takes the answer and the candidates' matrices from display coordinates into those of the current
// part. If the current matrix shifts by 100 in x and a candidate's by 130, the candidate is left
// with a shift of 30.
void PnSnap::_SnapXform2Local(PnGePoint& p) {
    PnDbModel* model = pnsnap::Model();
    if (!model)
        return;
    const PnGeMatrix inv = model->CurInvMatrix();
    p = inv * p;
    for (int i = 0; i < m_nCand; ++i)
        m_matCand[i] = inv * m_matCand[i];
}

void PnSnap::_SnapXform3Local(PnGePoint& p) {
    PnDbModel* model = pnsnap::Model();
    if (model && !model->IsTwisted())
        _SnapXform2Local(p);
}

// The result is in the current part's coordinates on both paths. A failed snap still gives the
// converted cursor point, so callers must look at the return value to know whether it was snapped.
short PnSnap::SnapInput(const PnDevPoint& device, PnGePoint& result, int button) {
    PnGL* gl = GfCurrentGL();
    if (!gl)
        return 0;
    short value = 1;
    if (button == 0 || !m_bSnapOn) {
        gl->GetLocalPoint(device, result);
    } else {
        gl->DCtoVDC(device.x, device.y, result);
        const double aperture = pnsnap::Aperture(gl);
        if ((m_nOsnap & kOsnapAny) && m_nMode == kAuto) {
            PnGePoint pts[2] = {result, m_ptLast};
            value = _OsnapInput(pts, aperture, result);
        } else {
            // Some modes answer with a count, which is reduced here to 0 or 1.
            value = _SnapInput(result, m_nMode, aperture) ? 1 : 0;
        }
        // Reloaded after each snapped request, so a mode set for one pick does not last into the
        // next.
        if (gp)
            m_nMode = gp->m_nSnapMode;
        _SnapXform2Local(result);
    }
    // Comes after the device point is converted, because that point belongs to the view it was
    // picked in.
    if (gp && gp->IsPopZoomRestore()) {
        gp->m_nPopZoom = 0;
        gl->Restore();
    }
    if (gp)
        gp->m_lastInputPt = result;
    return value;
}

// First half of an intersection of two picked entities: it picks the nearest one, keeps it with
// its matrix, and arms kTwoPick so that the next SnapInput intersects it with a second.
void PnSnap::TwoPointSnap(const PnDevPoint& device, int button) {
    if (button == 0)
        return;
    const short mode = m_nMode;
    m_nMode = kNearest;
    PnGePoint scratch;
    // SnapInput reloads the mode; a failed pick leaves it as it was.
    if (SnapInput(device, scratch, button) && m_nCand > 0 && m_pCandEnt[0]) {
        m_pPickEnt = m_pCandEnt[0];
        m_matPick = m_matCand[0];
        // Has to follow the SnapInput call, which would otherwise overwrite it with the mode held
        // in gp.
        m_nMode = kTwoPick;
        if (gp)
            gp->m_bViewUndo = 0;
        GfShowHostMessage(49);
        return;
    }
    m_nMode = mode;
    GfShowHostMessage(79);
}
