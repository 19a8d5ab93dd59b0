// Hit tests and picks through parts: a part takes the pick points into the
// coordinates of the content it places, its part data asks the kind lists.
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "pnstore/PnPartLists.h"
#include "pnstore/PnDbObjList.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnModelPickLink.h"
#include "pnstore/PnSystem.h"

using pnstore::detail::Descend;
using pnstore::detail::kPartListOrder;
using pnstore::detail::MapInto;
using pnstore::detail::WalkParts;

namespace {

constexpr int kAreaBits = 0x30;
constexpr int kCrossing = 0x10;
constexpr int kFence = 0x20;
constexpr int kStretchBits = 0x600;
constexpr std::uint32_t kPartKindMask = 1u << 13;

bool IsIdentity(const PnGeMatrix& m) {
    return m.IsEqualTo(PnGeMatrix(), 0.0);
}

} // namespace

short PnDbPartData::IsOn(const PnGePoint& p, double tol) const {
    for (std::int16_t kind : kPartListOrder)
        if (EntList(kind)->IsOn(p, tol))
            return 1;
    return 0;
}

short PnDbPartData::TwoPointPick(int mode, const PnGePoint& p1, const PnGePoint& p2, short& stretch,
                                 double tol) const {
    for (std::int16_t kind : kPartListOrder)
        if (EntList(kind)->TwoPointPick(mode, p1, p2, stretch, tol))
            return 1;
    return 0;
}

int PnDbPartData::RectPick(int mode, PnGePoint& p1, PnGePoint& p2, PnGePoint& p3,
                           int& count) const {
    const bool window = (mode & kAreaBits) == 0;
    int last = 0;
    for (std::int16_t kind : kPartListOrder) {
        PnDbEntList* list = EntList(kind);
        if (kind == 13 || list->IsEmpty())
            continue;
        last = list->RectPick(mode, p1, p2, p3, count);
        if (window && !last)
            return 0;
        if (!window && last)
            return last;
    }
    PnDbEntList* parts = EntList(13);
    return parts->IsEmpty() ? last : parts->RectPick(mode, p1, p2, p3, count);
}

namespace {

// A part that cannot be picked whatever it places: hidden, without
// content, or of a colour the surface does not pick parts in.
bool Closed(PnDbPart* part, PnGL* gl) {
    if (!part->Visible())
        return true;
    std::int16_t colour = part->Color();
    part->GetCurColor(colour);
    return (colour >= 0 && gl && !(gl->DisplayMask(colour) & kPartKindMask)) || !part->PartData();
}

PnGL* PickGL() {
    return gp ? gp->m_pCurGL : nullptr;
}

// What the window of a pick becomes in the coordinates a part places:
// mapped, and made axis-parallel again unless a fence; false for a matrix
// without inverse.
bool MapWindow(const PnGeMatrix& m, int mode, PnGePoint* w) {
    if (IsIdentity(m))
        return true;
    if (!MapInto(m, w, 3, nullptr))
        return false;
    if ((mode & kAreaBits) != kFence) {
        const double x0 = std::min({w[0].x, w[1].x, w[2].x});
        const double x1 = std::max({w[0].x, w[1].x, w[2].x});
        const double y0 = std::min({w[0].y, w[1].y, w[2].y});
        const double y1 = std::max({w[0].y, w[1].y, w[2].y});
        w[0] = PnGePoint(x0, y0, w[0].z);
        w[1] = PnGePoint(x1, y0, w[0].z);
        w[2] = PnGePoint(x0, y1, w[0].z);
    }
    return true;
}

// SkipPickWDI of every part below top, found in one walk (the deepest
// first) instead of one walk per part.
std::unordered_map<const PnDbPart*, bool> SkippedParts(PnDbPart* top, PnGL* gl) {
    std::unordered_map<const PnDbPart*, bool> skipped;
    std::vector<bool> all;
    WalkParts(
        top,
        [&](PnDbPart* part) {
            if (Closed(part, gl)) {
                skipped[part] = true;
                return Descend::Over;
            }
            bool own = true;
            const PnDbEntList* order = part->PartData()->OrderList();
            for (POSITION p = order->GetHeadPosition(); p && own;) {
                auto* e = static_cast<PnDbEntity*>(order->GetNext(p));
                own = e->EntType() == 13 || e->SkipPickWDI(gl);
            }
            all.push_back(own);
            return Descend::Into;
        },
        [&](PnDbPart* part) {
            const bool v = all.back();
            all.pop_back();
            skipped[part] = v;
            if (!all.empty() && !v)
                all.back() = false;
        });
    return skipped;
}

} // namespace

// The hit tests go down the tree on a stack of their own, each part taking
// the pick into the coordinates of what it places; a part that cannot be
// picked is passed over, as the lists pass over such members.
short PnDbPart::IsOn(const PnGePoint& p, double tol) {
    if (!m_pPartData)
        return 0;
    PnGL* gl = PickGL();
    struct At {
        PnGePoint p;
        double tol;
    };
    std::vector<At> at{{p, tol}};
    bool hit = false;
    WalkParts(
        this,
        [&](PnDbPart* part) {
            if (part != this && Closed(part, gl))
                return Descend::Over;
            At here = at.back();
            if (!IsIdentity(part->m_matrix) && !MapInto(part->m_matrix, &here.p, 1, &here.tol))
                return Descend::Over;
            for (std::int16_t kind : kPartListOrder)
                if (kind != 13 && part->m_pPartData->EntList(kind)->IsOn(here.p, here.tol)) {
                    hit = true;
                    return Descend::Stop;
                }
            at.push_back(here);
            return Descend::Into;
        },
        [&](PnDbPart*) { at.pop_back(); });
    return hit ? 1 : 0;
}

int PnDbPart::RectPick(int mode, PnGePoint& p1, PnGePoint& p2, PnGePoint& p3, int& count,
                       unsigned short** stretch) {
    if (stretch)
        *stretch = nullptr;
    if (!m_nDisp || !m_pPartData)
        return 0;
    const int outer = mode;
    mode &= ~kStretchBits;
    if (gp && gp->m_nCurCommandMode == 8 && !(GfCurrentPickFlags() & 0x100))
        mode &= ~kCrossing;
    PnGL* gl = PickGL();
    // In window mode every list that holds anything must take all of it
    // and a part list at least one part that can be picked; otherwise the
    // first list or part that takes anything answers.
    const bool window = (mode & kAreaBits) == 0;
    std::unordered_map<const PnDbPart*, bool> skipped;
    if (window)
        skipped = SkippedParts(this, gl);
    struct Window {
        PnGePoint w[3];
    };
    std::vector<Window> at;
    at.push_back({{p1, p2, p3}});
    int result = window ? 1 : 0;
    WalkParts(
        this,
        [&](PnDbPart* part) {
            if (part != this && (window ? skipped[part] : Closed(part, gl)))
                return Descend::Over;
            Window here = at.back();
            const bool placed = part->m_nDisp && part->m_pPartData &&
                                MapWindow(part->m_matrix, part == this ? outer : mode, here.w);
            if (!placed) {
                if (!window)
                    return Descend::Over;
                result = 0;
                return Descend::Stop;
            }
            PnDbPartData& data = *part->m_pPartData;
            int last = 0;
            for (std::int16_t kind : kPartListOrder) {
                PnDbEntList* list = data.EntList(kind);
                if (kind == 13 || list->IsEmpty())
                    continue;
                last = list->RectPick(mode, here.w[0], here.w[1], here.w[2], count);
                if (window && !last) {
                    result = 0;
                    return Descend::Stop;
                }
                if (!window && last) {
                    result = last;
                    return Descend::Stop;
                }
            }
            const PnDbEntList* parts = data.EntList(13);
            if (window) {
                bool tested = false;
                for (POSITION p = parts->GetHeadPosition(); p && !tested;)
                    tested = !skipped[static_cast<const PnDbPart*>(parts->GetNext(p))];
                if (parts->IsEmpty() ? !last : !tested) {
                    result = 0;
                    return Descend::Stop;
                }
            }
            at.push_back(here);
            return Descend::Into;
        },
        [&](PnDbPart*) { at.pop_back(); });
    return result;
}

short PnDbPart::SkipPickWDI(PnGL* gl) {
    // Depth first through the drawing orders, on a stack of its own: the
    // first member that can be picked answers; a part only by what it
    // places.
    auto closed = [gl](PnDbPart* part) { return Closed(part, gl); };
    if (closed(this))
        return 1;
    std::vector<std::pair<const PnDbEntList*, POSITION>> stack{
        {m_pPartData->OrderList(), m_pPartData->OrderList()->GetHeadPosition()}};
    while (!stack.empty()) {
        auto& [order, at] = stack.back();
        if (!at) {
            stack.pop_back();
            continue;
        }
        auto* e = static_cast<PnDbEntity*>(order->GetNext(at));
        if (e->EntType() != 13) {
            if (!e->SkipPickWDI(gl))
                return 0;
            continue;
        }
        auto* part = static_cast<PnDbPart*>(e);
        if (!closed(part))
            stack.emplace_back(part->m_pPartData->OrderList(),
                               part->m_pPartData->OrderList()->GetHeadPosition());
    }
    return 1;
}
