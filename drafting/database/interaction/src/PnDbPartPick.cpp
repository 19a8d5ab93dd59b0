// Picks through parts: a part takes the pick points into the coordinates of
// the content it places, its part data asks the kind lists in pick order.
#include "pnstore/PnDbCurve.h"
#include "pnstore/PnDbEntList.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnPartLists.h"
#include "pnstore/PnPickList.h"
#include "pnstore/PnSystem.h"

using pnstore::detail::MapInto;

namespace {

constexpr int kCollect = 0xC;
constexpr int kPartBit = 0x100;
constexpr int kAllKinds = 0x7fff;

// The kind lists in pick order with their bits of the kinds mask.
constexpr struct {
    int bit;
    std::int16_t list;
} kPickOrder[] = {{0x400, 0},     {0x1, 100},    {0x4000, 16}, {0x2, 6}, {0x4, 7},
                  {0x40, 11},     {0x200, 14},   {0x20, 10},   {0x8, 8}, {0x800, 101},
                  {0x1000, 1000}, {0x2000, 102}, {0x100, 13}};

} // namespace

short PnDbPartData::PickEntity(int mode, int kinds, const PnDbPart* part, std::int16_t visit,
                               const PnGeMatrix& m, const PnGePoint& p1, const PnGePoint& p2,
                               PnPickList* list, double tol) const {
    if (kinds == kAllKinds && !(gp && gp->m_nDispFilter == 1))
        return OrderList()->PickEntity(mode, part, visit, m, p1, p2, list, tol);
    short hit = 0;
    for (const auto& l : kPickOrder) {
        if (!(kinds & l.bit))
            continue;
        if (EntList(l.list)->PickEntity(mode, part, visit, m, p1, p2, list, tol)) {
            if (!(mode & kCollect))
                return 1;
            hit = 1;
        }
    }
    return hit;
}

short PnDbPart::GlobalPickEntity(int mode, int kinds, const PnGeMatrix& m, PnGePoint* p1,
                                 PnGePoint* p2, PnPickList* list, double tol) {
    if (!p1 || !p2)
        return 0;
    const bool collect = (mode & kCollect) != 0;
    kinds &= ~kPartBit;
    short hit = 0;
    // Depth first, each part's own content before the parts it places; the
    // stack holds the placement of each part entered.
    std::vector<PnGeMatrix> placement{m};
    pnstore::detail::WalkParts(
        this,
        [&](PnDbPart* part) {
            if (!part->m_nDisp || part->IsExternal() || !part->m_pPartData)
                return pnstore::detail::Descend::Over;
            const PnGeMatrix placed = placement.back() * part->m_matrix;
            ++part->m_nVisit;
            PnGePoint at[2] = {*p1, *p2};
            double local = tol;
            // Unshared content already lies in drawing coordinates; shared
            // content is unmapped when the placement has no inverse.
            if (part->IsShared())
                MapInto(placed, at, 2, &local);
            if (part->m_pPartData->PickEntity(mode, kinds, part, part->m_nVisit, placed, at[0],
                                              at[1], list, local)) {
                hit = 1;
                if (!collect)
                    return pnstore::detail::Descend::Stop;
            }
            placement.push_back(placed);
            return pnstore::detail::Descend::Into;
        },
        [&](PnDbPart*) { placement.pop_back(); });
    return hit;
}

namespace {

void SetCommandStatus(std::int16_t status) {
    if (gp)
        gp->m_nCmdStatus = status;
}

} // namespace

short PnDbPart::Finding(PnDbCurve** current, PnGePoint* p, PnDbCurve* first, PnDbCurve* last) {
    PnDbModel* model = gpDbSystem ? gpDbSystem->CurModel() : nullptr;
    if (!current || !*current || !p || !model)
        return 0;
    const PnGeMatrix m = model->CurMatrix();
    while (*current != first && *current != last) {
        PnDbCurve* next = nullptr;
        PnGePoint q;
        const int found = FindNextEntity(*p, *current, &next, q, first);
        if (found == 0) {
            // A dead end: the chain does not close; its start shows as it is.
            model->DrawEntityOnAllWindow(m, first, -9);
            SetCommandStatus(1);
            return 0;
        }
        if (found == 2) {
            SetCommandStatus(4);
            return 2;
        }
        // Bits 0 and 1 of the pick flag: 0 add to the selection, 1 take
        // away; otherwise the selection stays and the curve its own colour.
        const int how = gpPickList ? gpPickList->CurrentPickFlag() & 0x3 : 2;
        std::int16_t colour = -9;
        if (how == 0) {
            gpPickList->AddPickEntity(next, this, model->VisitCount(), m, 0, nullptr);
            colour = -3;
        } else if (how == 1) {
            gpPickList->SubPickEntity(next, this, model->VisitCount(), m, 0, nullptr);
        }
        model->DrawEntityOnAllWindow(m, next, colour);
        *current = next;
        *p = q;
    }
    SetCommandStatus(1);
    return 1;
}
