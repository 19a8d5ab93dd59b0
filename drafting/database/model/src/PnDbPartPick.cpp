// Hit tests and picks through parts: a part takes the pick points into the
// coordinates of the content it places, its part data asks the kind lists.
#include <algorithm>
#include <cmath>

#include "PnPartLists.h"
#include "pnstore/PnDbCurve.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbObjList.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnPickList.h"
#include "pnstore/PnSystem.h"

using pnstore::detail::kPartListOrder;

namespace {

constexpr int kAreaBits = 0x30;
constexpr int kCrossing = 0x10;
constexpr int kFence = 0x20;
constexpr int kCollect = 0xC;
constexpr int kStretchBits = 0x600;
constexpr int kPartBit = 0x100;
constexpr int kAllKinds = 0x7fff;
constexpr std::uint32_t kPartKindMask = 1u << 13;

// The kind lists in pick order with their bits of the kinds mask.
constexpr struct {
    int bit;
    std::int16_t list;
} kPickOrder[] = {{0x400, 0},     {0x1, 100},    {0x4000, 16}, {0x2, 6}, {0x4, 7},
                  {0x40, 11},     {0x200, 14},   {0x20, 10},   {0x8, 8}, {0x800, 101},
                  {0x1000, 1000}, {0x2000, 102}, {0x100, 13}};

// Takes points and a tolerance into the coordinates m places; false (all
// unchanged) for a matrix without inverse.
bool MapInto(const PnGeMatrix& m, PnGePoint* pts, int n, double* tol) {
    PnGeMatrix inverse;
    if (!m.Inverse(inverse))
        return false;
    for (int i = 0; i < n; ++i)
        pts[i] = inverse * pts[i];
    if (tol)
        *tol *= (inverse * PnGePoint(1, 0, 0)).DistanceTo(inverse * PnGePoint(0, 0, 0));
    return true;
}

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

short PnDbPart::IsOn(const PnGePoint& p, double tol) {
    if (!m_pPartData)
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
    if (!m_nDisp || !m_pPartData)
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
    if (gp && gp->m_nCurCommandMode == 8 &&
        !(gpPickList && (gpPickList->CurrentPickFlag() & 0x100)))
        mode &= ~kCrossing;
    return m_pPartData->RectPick(mode, w[0], w[1], w[2], count);
}

short PnDbPart::SkipPickWDI(PnGL* gl) {
    if (!Visible())
        return 1;
    std::int16_t colour = Color();
    GetCurColor(colour);
    if (colour >= 0 && gl && !(gl->DisplayMask(colour) & kPartKindMask))
        return 1;
    if (!m_pPartData)
        return 1;
    PnDbEntList* order = m_pPartData->OrderList();
    for (POSITION p = order->GetHeadPosition(); p;)
        if (!static_cast<PnDbEntity*>(order->GetNext(p))->SkipPickWDI(gl))
            return 0;
    return 1;
}

short PnDbPart::GlobalPickEntity(int mode, int kinds, const PnGeMatrix& m, PnGePoint* p1,
                                 PnGePoint* p2, PnPickList* list, double tol) {
    if (!m_nDisp || IsExternal() || !m_pPartData || !p1 || !p2)
        return 0;
    const PnGeMatrix placed = m * m_matrix;
    ++m_nVisit;
    const bool collect = (mode & kCollect) != 0;
    kinds &= ~kPartBit;
    PnGePoint at[2] = {*p1, *p2};
    double local = tol;
    // Unshared content already lies in drawing coordinates; shared content
    // is unmapped when the placement has no inverse.
    if (IsShared())
        MapInto(placed, at, 2, &local);
    short hit =
        m_pPartData->PickEntity(mode, kinds, this, m_nVisit, placed, at[0], at[1], list, local);
    if (hit && !collect)
        return 1;
    PnDbEntList* parts = m_pPartData->EntList(13);
    for (POSITION p = parts->GetHeadPosition(); p;)
        if (static_cast<PnDbPart*>(parts->GetNext(p))
                ->GlobalPickEntity(mode, kinds, placed, p1, p2, list, tol)) {
            if (!collect)
                return 1;
            hit = 1;
        }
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
