// The pick walks of the entity list: members under a point or in an area
// join the pick list or leave it.
#include <algorithm>
#include <cfloat>

#include "pnstore/PnDbCurve.h"
#include "pnstore/PnDbEntity.h"
#include "pnstore/PnDbEntList.h"
#include "pnstore/PnPickList.h"
#include "pnstore/PnSystem.h"

namespace {

constexpr int kRemove = 1;
constexpr int kTwoPoint = 0x4;
constexpr int kAll = 0x8;
constexpr int kKindMask = 0x30;
constexpr int kFence = 0x20;
constexpr int kNearest = 0x100;
constexpr int kVertexMask = 0x600;
constexpr int kVertex = 0x200;

PnDbEntity* Ent(PnObject* o) {
    return static_cast<PnDbEntity*>(o);
}

bool Skipped(PnDbEntity* e) {
    return e->SkipPickWDI(gp ? gp->m_pCurGL : nullptr) != 0;
}

// Lines other than segments: their box does not bound them.
bool IsUnboundedLine(const PnDbEntity* e, int kind) {
    if (kind != 1)
        return false;
    const short type = e->_EntType();
    return type != 150 && type != 151;
}

bool EscapeWaits(long considered) {
    return considered % 100 == 0 && gp && gp->m_pMainWnd && gp->m_pMainWnd->PeekEscape();
}

// The members a pick walk considers, from the end of the list towards its
// head; null at the head or once the user pressed Escape. Whether a member
// may be picked at all (its layer, colour and kind shown) is asked only of
// those the pick's geometry finds: most of a large list lies away from the
// point or window, and the geometry's own box answers first.
class PickWalk {
public:
    PickWalk(const PnDbEntList& list, bool skipPolylines)
        : m_list(list), m_pos(list.GetTailPosition()), m_ahead(m_pos),
          m_skipPolylines(skipPolylines) {
        for (int i = 0; i < kAhead && m_ahead; ++i)
            Fetch();
    }
    PnDbEntity* Next() {
        while (m_pos) {
            if (EscapeWaits(m_considered++)) {
                m_pos = nullptr;
                return nullptr;
            }
            PnDbEntity* e = Ent(m_list.GetPrev(m_pos));
            if (m_ahead)
                Fetch();
            if (!(m_skipPolylines && e->EntType() == 15))
                return e;
        }
        return nullptr;
    }

private:
    // The members and their nodes lie apart on the heap: a member some
    // places ahead, and the node after it, are fetched while this one is
    // tried.
    static constexpr int kAhead = 8;
    void Fetch() {
        // The member's first lines: its kind, box and geometry's kind.
        const char* at = static_cast<const char*>(static_cast<const void*>(m_list.GetAt(m_ahead)));
        for (int line = 0; line < 4; ++line)
            __builtin_prefetch(at + 64 * line);
        m_list.GetPrev(m_ahead);
    }

    const PnDbEntList& m_list;
    POSITION m_pos;
    POSITION m_ahead;
    bool m_skipPolylines;
    long m_considered = 0;
};

// Restores the 3D mode of the engine on every way out.
class FlatDistances {
public:
    FlatDistances() : m_saved(PnGePoint::m_b3DMode) { PnGePoint::m_b3DMode = 0; }
    ~FlatDistances() { PnGePoint::m_b3DMode = m_saved; }
    FlatDistances(const FlatDistances&) = delete;
    FlatDistances& operator=(const FlatDistances&) = delete;

private:
    short m_saved;
};

} // namespace

short PnDbEntList::PickEntity(int flags, const PnDbPart* part, std::int16_t index,
                              const PnGeMatrix& m, const PnGePoint& p1, const PnGePoint& p2,
                              PnPickList* picks, double tol) {
    if (!picks || (gp && gp->m_bPickLock))
        return 0;
    FlatDistances flat;
    if (flags & kTwoPoint)
        return TwoPointPickEntity(flags, part, index, m, p1, p2, picks, tol);
    return OnePointPickEntity(flags, part, index, m, p1, picks, tol);
}

short PnDbEntList::OnePointPickEntity(int flags, const PnDbPart* part, std::int16_t index,
                                      const PnGeMatrix& m, const PnGePoint& p, PnPickList* picks,
                                      double tol) {
    if (!picks)
        return 0;
    const bool remove = (flags & 3) == kRemove;
    const int vertexMode = flags & kVertexMask;
    const bool skipPolylines = gp && gp->m_nCurCommand == 175;
    short changed = 0;
    PnDbEntity* kept = nullptr;
    std::int16_t keptMask = 0;
    double keptDist = static_cast<double>(FLT_MAX);
    bool keptInfinite = false;
    PnDbEntity* fallbackPart = nullptr;
    std::int16_t fallbackMask = 0;
    PickWalk walk(*this, skipPolylines);
    while (PnDbEntity* e = walk.Next()) {
        std::int16_t mask = 0;
        bool candidate = false;
        if (vertexMode == 0) {
            candidate = e->IsOn(p, tol) != 0;
        } else if (vertexMode == kVertex) {
            mask = e->CheckPointOnVtx(p, tol);
            if (!mask && remove && (dynamic_cast<PnDbCurve*>(e) || e->EntType() == 10) &&
                e->IsOn(p, tol))
                mask = 15;
            candidate = mask != 0;
        }
        if (!candidate || Skipped(e))
            continue;
        auto* curve = dynamic_cast<PnDbCurve*>(e);
        if (flags & kAll) {
            changed |= picks->AddOrSubPickEntity(!remove, e, part, index, m, mask, 0, nullptr);
            continue;
        }
        const PsPickEnt* picked = picks->IsPickedEnt(e, part, index);
        const bool takes = remove ? picked && (vertexMode == 0 || (mask & picked->m_nBits))
                                  : !picked || (mask & ~picked->m_nBits);
        if (!takes)
            continue;
        if (!curve || e->EntType() == 1000) {
            if (e->EntType() == 13) {
                fallbackPart = e;
                fallbackMask = mask;
                continue;
            }
            return picks->AddOrSubPickEntity(!remove, e, part, index, m, mask, 0, nullptr);
        }
        PnGePoint on;
        double param = 0.0;
        if (!curve->GetPrjPointOnCurve(p, on, param, tol, 1))
            continue;
        const double d = p.DistanceTo(on);
        if (flags & kNearest) {
            if (picks->IsGreaterThan(d))
                picks->SetMinData(d, e, part, index, m, mask);
            continue;
        }
        // An infinite line is only taken when no other curve is under the
        // point; among the others the nearest wins.
        const bool infinite = e->EntType() == 1 && e->_EntType() == 154;
        if (infinite) {
            if (!kept) {
                kept = e;
                keptMask = mask;
                keptDist = d;
                keptInfinite = true;
            }
            continue;
        }
        if (!kept || keptInfinite || d < keptDist) {
            kept = e;
            keptMask = mask;
            keptDist = d;
            keptInfinite = false;
        }
    }
    if (kept)
        changed |= picks->AddOrSubPickEntity(!remove, kept, part, index, m, keptMask, 0, nullptr);
    else if (fallbackPart)
        changed |= picks->AddOrSubPickEntity(!remove, fallbackPart, part, index, m, fallbackMask, 0,
                                             nullptr);
    return changed ? 1 : 0;
}

short PnDbEntList::TwoPointPickEntity(int flags, const PnDbPart* part, std::int16_t index,
                                      const PnGeMatrix& m, const PnGePoint& p1, const PnGePoint& p2,
                                      PnPickList* picks, double tol) {
    if (!picks)
        return 0;
    const bool remove = (flags & 3) == kRemove;
    const int kind = flags & kKindMask;
    const bool window = kind == 0;
    const bool vertex = (flags & kVertexMask) != 0;
    const bool skipPolylines = gp && (gp->m_nCurCommand == 175 || gp->m_nCurCommand == 77);
    const PnGePoint lo(std::min(p1.x, p2.x), std::min(p1.y, p2.y), 0.0);
    const PnGePoint hi(std::max(p1.x, p2.x), std::max(p1.y, p2.y), 0.0);
    PnGePoint c1 = lo;
    PnGePoint c2(hi.x, lo.y, 0.0);
    PnGePoint c3(lo.x, hi.y, 0.0);
    if (kind == kFence) {
        c1 = p1;
        c2 = p2;
        c3 = p2;
    }
    short changed = 0;
    PickWalk walk(*this, skipPolylines);
    while (PnDbEntity* e = walk.Next()) {
        const int k = e->EntType();
        if (k == 13)
            e->SetMBox();
        PnGePoint bmin;
        PnGePoint bmax;
        e->GetMBox(bmin, bmax);
        const bool inside = bmin.x > lo.x && bmin.y > lo.y && bmax.x < hi.x && bmax.y < hi.y;
        std::int16_t mask = 0;
        unsigned short* extra = nullptr;
        bool hit = false;
        const bool unbounded = IsUnboundedLine(e, k);
        if (kind != kFence && inside && k != 13 && !unbounded) {
            hit = true;
            if (vertex)
                mask = (k == 1 || k == 2 || k == 4) ? 3 : 15;
        } else if (window && !unbounded && k != 13) {
            continue;
        } else {
            const bool disjoint = bmax.x < lo.x || bmin.x > hi.x || bmax.y < lo.y || bmin.y > hi.y;
            if (disjoint && !unbounded && k != 0 && k != 13)
                continue;
        }
        if (Skipped(e))
            continue;
        const PsPickEnt* picked = picks->IsPickedEnt(e, part, index);
        if (remove ? !picked : picked != nullptr)
            continue;
        if (!hit) {
            int bits = 0;
            hit = e->RectPick(flags, c1, c2, c3, bits, &extra) != 0;
            mask = static_cast<std::int16_t>(bits);
        }
        if (!hit) {
            delete[] extra;
            continue;
        }
        changed |= picks->AddOrSubPickEntity(!remove, e, part, index, m, mask, 0, extra);
    }
    (void)tol;
    return changed ? 1 : 0;
}
