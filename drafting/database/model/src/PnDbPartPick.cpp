// Hit tests and picks through parts: a part takes the pick points into the
// coordinates of the content it places, its part data asks the kind lists.
#include <algorithm>
#include <cmath>

#include "dvplatform/DvStack.h"
#include "pnstore/PnPartLists.h"
#include "pnstore/PnDbObjList.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnModelPickLink.h"
#include "pnstore/PnSystem.h"

using pnstore::detail::kPartListOrder;
using pnstore::detail::MapInto;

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

// The hit tests go down the tree through the entities' own tests: parts
// nested deeper than the stack holds are not hit below that depth.
short PnDbPart::IsOn(const PnGePoint& p, double tol) {
    if (!m_pPartData || !dvp::StackHasRoom())
        return 0;
    PnGePoint at = p;
    if (!IsIdentity(m_matrix) && !MapInto(m_matrix, &at, 1, &tol))
        return 0;
    return m_pPartData->IsOn(at, tol) ? 1 : 0;
}

int PnDbPart::RectPick(int mode, PnGePoint& p1, PnGePoint& p2, PnGePoint& p3, int& count,
                       unsigned short** stretch) {
    if (stretch)
        *stretch = nullptr;
    if (!m_nDisp || !m_pPartData || !dvp::StackHasRoom())
        return 0;
    // The list asks every entity with the same window: map copies.
    PnGePoint w[3] = {p1, p2, p3};
    if (!IsIdentity(m_matrix)) {
        if (!MapInto(m_matrix, w, 3, nullptr))
            return 0;
        if ((mode & kAreaBits) != kFence) {
            const double x0 = std::min({w[0].x, w[1].x, w[2].x});
            const double x1 = std::max({w[0].x, w[1].x, w[2].x});
            const double y0 = std::min({w[0].y, w[1].y, w[2].y});
            const double y1 = std::max({w[0].y, w[1].y, w[2].y});
            w[0] = PnGePoint(x0, y0, w[0].z);
            w[1] = PnGePoint(x1, y0, w[0].z);
            w[2] = PnGePoint(x0, y1, w[0].z);
        }
    }
    mode &= ~kStretchBits;
    if (gp && gp->m_nCurCommandMode == 8 && !(GfCurrentPickFlags() & 0x100))
        mode &= ~kCrossing;
    return m_pPartData->RectPick(mode, w[0], w[1], w[2], count);
}

short PnDbPart::SkipPickWDI(PnGL* gl) {
    // Depth first through the drawing orders, on a stack of its own: the
    // first member that can be picked answers; a part only by what it
    // places.
    auto closed = [gl](PnDbPart* part) {
        if (!part->Visible())
            return true;
        std::int16_t colour = part->Color();
        part->GetCurColor(colour);
        return (colour >= 0 && gl && !(gl->DisplayMask(colour) & kPartKindMask)) ||
               !part->m_pPartData;
    };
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
