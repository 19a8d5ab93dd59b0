// The drawing order of a part data and the edits of it, the queries over
// its lists and the style merges that need no dimension.
#include <algorithm>
#include <vector>

#include "pnstore/PnDbHatch.h"
#include "pnstore/PnDbHatchPatternTable.h"
#include "pnstore/PnDbMline.h"
#include "pnstore/PnDbMlineStyleTable.h"
#include "pnstore/PnDbObjList.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbSymDef.h"
#include "pnstore/PnPartLists.h"

using pnstore::detail::ForEachPart;
using pnstore::detail::ForEachStyleData;
using pnstore::detail::kPartListOrder;
using pnstore::detail::Members;

namespace {

bool IsPolyline(const PnDbEntity* e) {
    // Type 15 shares kind list 100 with other entities, so code that works on that list uses this
    // test to take the polylines out or to pick only them.
    return e->EntType() == 15;
}

// Moves the node at `at` to stand after (or before) `mark`, or at the tail
// (head) for null; the new node.
POSITION Relink(PnDbEntList* list, POSITION at, POSITION mark, bool after, PnDbEntity* e) {
    // The node is removed before the mark is used, so `mark` must be a different node from `at`.
    // The old position is dead afterwards, and the caller has to store the returned one in the
    // entity.
    list->RemoveAt(at);
    if (mark)
        return after ? list->InsertAfter(mark, e) : list->InsertBefore(mark, e);
    return after ? list->AddTail(e) : list->AddHead(e);
}

} // namespace

bool PnDbPartData::Ordered(const PnDbEntity* entity) const {
    // The stored position is read back only once the owner matches, because a position means
    // nothing in another part's list. The entity counts as ordered only if the node really holds
    // it.
    return entity && entity->Owner() == this && entity->OrderPos() &&
           m_pOrder->GetAt(entity->OrderPos()) == entity;
}

// Objects that are not entities are skipped. The result is the position of the last entity added,
// or null if there was none.
POSITION PnDbPartData::AddEntity(const PnObList& entities) {
    POSITION last = nullptr;
    for (POSITION p = entities.GetHeadPosition(); p;)
        if (auto* e = dynamic_cast<PnDbEntity*>(entities.GetNext(p)))
            last = AddEntity(e);
    return last;
}

short PnDbPartData::SetAt(PnDbEntity* from, PnDbEntity* to) {
    // Every refusal comes before the first change, so a return of 0 leaves both entities and the
    // lists as they were. On 1, `from` has been deleted and must not be used again.
    if (!to || from == to || !Ordered(from))
        return 0;
    PnDbEntList* list = KindListOf(from);
    if (!from->Pos() || list->GetAt(from->Pos()) != from)
        return 0;
    // The new entity may belong in another kind list than the old one.
    PnDbEntList* into = KindListOf(to);
    if (into == list) {
        list->SetAt(from->Pos(), to);
        to->SetPos(from->Pos());
    } else {
        // A different kind means there is no slot to take over, so the new entity goes to the tail
        // of its own kind list.
        list->RemoveAt(from->Pos());
        to->SetPos(into->AddTail(to));
    }
    // The order node is reused whatever the kinds are, so the replacement is drawn exactly where
    // the old entity was.
    m_pOrder->SetAt(from->OrderPos(), to);
    to->SetOrderPos(from->OrderPos());
    to->SetOwner(this);
    // Both nodes now belong to `to` or are gone, so the old entity must not keep positions that
    // lead to them.
    from->SetPos(nullptr);
    from->SetOrderPos(nullptr);
    delete from;
    return 1;
}

PnDbEntList* PnDbPartData::EntListHas(const PnDbEntity* entity) const {
    return entity && entity->Owner() == this ? KindListOf(entity) : nullptr;
}

PnDbEntity* PnDbPartData::HitTestItem(const PnGePoint& p, double tol) const {
    const PnDbEntList* objects = EntList(101);
    // The search runs from the head of the list, so where several items lie under the point, the
    // earliest one wins.
    for (POSITION at = objects->GetHeadPosition(); at;) {
        auto* e = static_cast<PnDbEntity*>(objects->GetNext(at));
        if (e->EntType() == 101 && e->IsOn(p, tol))
            return e;
    }
    return nullptr;
}

// ---- drawing order -----------------------------------------------------------

POSITION PnDbPartData::LinkOrder(PnDbEntity* entity, bool atHead) {
    if (!entity || entity->Owner() != this)
        return nullptr;
    // Unlinking first keeps an entity in the order at most once, so linking one that is already
    // there simply moves it. The kind list is not touched.
    RemoveEntFromOrderList(entity);
    entity->SetOrderPos(atHead ? m_pOrder->AddHead(entity) : m_pOrder->AddTail(entity));
    return entity->OrderPos();
}

void PnDbPartData::LinkOrder(const PnDbEntList* list, bool atHead, bool polylines) {
    if (!list)
        return;
    // For A, B, C at the head, the reversed copy adds C, then B, then A, and the order begins A,
    // B, C.
    std::vector<PnDbEntity*> all = Members(list);
    // At the head the last goes first, so that the list keeps its order.
    if (atHead)
        std::reverse(all.begin(), all.end());
    for (PnDbEntity* e : all)
        if (polylines || !IsPolyline(e))
            LinkOrder(e, atHead);
}

POSITION PnDbPartData::AddEntToOrderList(PnDbEntity* entity) {
    return LinkOrder(entity, false);
}

void PnDbPartData::AddEntToOrderList(const PnDbEntList* list) {
    LinkOrder(list, false, true);
}

POSITION PnDbPartData::InsertEntToOrderList(PnDbEntity* entity) {
    return LinkOrder(entity, true);
}

void PnDbPartData::InsertEntToOrderList(const PnDbEntList* list) {
    LinkOrder(list, true, true);
}

void PnDbPartData::RemoveEntFromOrderList(PnDbEntity* entity) {
    // An entity that is not in the order is left alone, which lets LinkOrder call this without
    // checking. The entity stays in its kind list and keeps its owner.
    if (!Ordered(entity))
        return;
    m_pOrder->RemoveAt(entity->OrderPos());
    entity->SetOrderPos(nullptr);
}

void PnDbPartData::BringToFront(PnDbEntity* entity) {
    // Without another entity the move goes to the tail: the front is the end of the order and the
    // back is its head.
    BringAboveObject(entity, nullptr);
}

void PnDbPartData::SendToBack(PnDbEntity* entity) {
    SendUnderObject(entity, nullptr);
}

namespace {

// Moves e after (or before) other, or to the tail (head) without other, in
// the drawing order and in the kind list.
struct Shift {
    PnDbEntList* order;
    PnDbEntList* kinds;
    PnDbEntList* otherKinds;
    void operator()(PnDbEntity* e, PnDbEntity* other, bool after) const {
        e->SetOrderPos(Relink(order, e->OrderPos(), other ? other->OrderPos() : nullptr, after, e));
        // The drawing order has already changed here. The kind list follows only if the entity's
        // stored position really leads to it there.
        if (!e->Pos() || kinds->GetAt(e->Pos()) != e)
            return;
        if (!other) {
            e->SetPos(Relink(kinds, e->Pos(), nullptr, after, e));
        } else if (otherKinds == kinds && other->Pos() && kinds->GetAt(other->Pos()) == other) {
            e->SetPos(Relink(kinds, e->Pos(), other->Pos(), after, e));
        }
    }
};

} // namespace

void PnDbPartData::BringAboveObject(PnDbEntity* entity, PnDbEntity* other) {
    // An entity cannot be its own neighbour, since Relink would remove the very node it is to
    // insert beside.
    if (!Ordered(entity) || entity == other || (other && !Ordered(other)))
        return;
    Shift{m_pOrder, KindListOf(entity), other ? KindListOf(other) : nullptr}(entity, other, true);
}

void PnDbPartData::SendUnderObject(PnDbEntity* entity, PnDbEntity* other) {
    if (!Ordered(entity) || entity == other || (other && !Ordered(other)))
        return;
    Shift{m_pOrder, KindListOf(entity), other ? KindListOf(other) : nullptr}(entity, other, false);
}

void PnDbPartData::SendGroup(short kind, bool toTail) {
    switch (kind) {
    case 6:
    case 7:
    case 8:
    case 13:
    case 16:
    case 18:
    case 19:
    case 100:
    case 101:
        break;
    default:
        return;
    }
    // Only entities already in the order are gathered, so the regrouping never adds one that was
    // left out of it. Polylines of list 100 stay where they are.
    std::vector<PnDbEntity*> group;
    for (PnDbEntity* e : Members(EntList(kind)))
        if (Ordered(e) && !(kind == 100 && IsPolyline(e)))
            group.push_back(e);
    for (PnDbEntity* e : group)
        RemoveEntFromOrderList(e);
    if (toTail) {
        for (PnDbEntity* e : group)
            e->SetOrderPos(m_pOrder->AddTail(e));
    } else {
        // Going backwards keeps the sequence of the group: A, B is added as B, then A. Unlike
        // SendToBack, this leaves the kind lists alone.
        for (auto e = group.rbegin(); e != group.rend(); ++e)
            (*e)->SetOrderPos(m_pOrder->AddHead(*e));
    }
}

void PnDbPartData::SendBackEntities(short kind) {
    SendGroup(kind, true);
}

void PnDbPartData::SendFrontEntities(short kind) {
    SendGroup(kind, false);
}

void PnDbPartData::SendPolylines(short toHead) {
    // The polylines are collected first because the moves below also relink nodes of list 100
    // itself.
    std::vector<PnDbEntity*> polylines;
    for (PnDbEntity* e : Members(EntList(100)))
        if (IsPolyline(e))
            polylines.push_back(e);
    if (toHead) {
        for (auto e = polylines.rbegin(); e != polylines.rend(); ++e)
            SendToBack(*e);
    } else {
        for (PnDbEntity* e : polylines)
            BringToFront(e);
    }
}

void PnDbPartData::AddGeoEntitiesToOrderList(const PnDbEntList* list) {
    LinkOrder(list, false, false);
}

void PnDbPartData::InsertGeoEntitiesToOrderList(const PnDbEntList* list) {
    LinkOrder(list, true, false);
}

// ---- boxes and explosion -------------------------------------------------------

void PnDbPartData::SetMBox() {
    PnGePoint lo, hi;
    GetMBox(lo, hi);
}

void PnDbPartData::SetMBoxAll() {
    for (std::int16_t kind : kPartListOrder)
        EntList(kind)->SetMBox();
    SetMBox();
}

void PnDbPartData::Explode(PnArrayTemplate<void*>& out) const {
    // The output follows the kind lists, not the drawing order.
    for (std::int16_t kind : kPartListOrder)
        EntList(kind)->Explode(out);
}

// ---- style merges ----------------------------------------------------------------

void PnDbPartData::MergeSymDef(const PnDbSymDefTableRecord* from, PnDbSymDefTableRecord* to) {
    if (!from || from == to)
        return;
    ForEachStyleData(*this, [&](PnDbPartData& data) {
        for (PnDbEntity* e : Members(data.EntList(10)))
            e->ReplaceStyle(10, from, to);
    });
}

void PnDbPartData::MergeHatchPattern(const PnDbHatchPatternTableRecord* from,
                                     PnDbHatchPatternTableRecord* to) {
    if (!from || from == to)
        return;
    ForEachStyleData(*this, [&](PnDbPartData& data) {
        for (PnDbEntity* e : Members(data.EntList(8)))
            e->ReplaceStyle(8, from, to);
    });
}

void PnDbPartData::MergeMlineStyle(const PnDbMlineStyleTableRecord* from,
                                   PnDbMlineStyleTableRecord* to, short toLocal) {
    if (!from || from == to)
        return;
    ForEachStyleData(*this, [&](PnDbPartData& data) {
        for (PnDbEntity* e : Members(data.EntList(14))) {
            auto* mline = dynamic_cast<PnDbMline*>(e);
            // The style is compared here because the change into a local style is not told which
            // style is being merged. In that case `to` plays no part.
            if (!mline || mline->StyleOf(14) != from)
                continue;
            if (toLocal)
                mline->ChangeMlnStyleIntoLocal();
            else
                mline->ReplaceStyle(14, from, to);
        }
    });
}

long PnDbPartData::IsRecordRefered(PnDbSymbolTableRecord* record) {
    if (!record)
        return 0;
    long n = 0;
    auto own = [&](PnDbPartData& data) {
        for (std::int16_t kind : kPartListOrder)
            n += data.EntList(kind)->IsRecordRefered(record);
    };
    own(*this);
    pnstore::detail::WalkPartsBelow(*this, [&](PnDbPart* part) {
        // A nested part without data has nothing to count or to descend into, so the walk passes
        // over it.
        if (!part->PartData())
            return pnstore::detail::Descend::Over;
        own(*part->PartData());
        return pnstore::detail::Descend::Into;
    });
    return n;
}
