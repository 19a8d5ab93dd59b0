/*
 * Keeps the tree of placed parts in a drawing and the content they place. A part is an entity
 * holding a matrix and a pointer to part data; part data files its entities in kind lists and in
 * one drawing order, and parts among them lead a level deeper. Tree operations run through walk
 * helpers whose callback answers Into, Over or Stop, so deep trees need no recursion there. Shared
 * content is moved by the matrices of its parts, unshared content by changing its entities. Part
 * data lives as long as parts place it or a model owns it. Several walks mark part data through
 * SeqId or count visits on parts, so those marks must be cleared before such a walk starts.
 */
#include "pnstore/PnDbPart.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "pnshape/GfGeometry.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDbFCS.h"
#include "pnstore/PnModelDimLink.h"
#include "pnstore/PnDbHatchPatternTable.h"
#include "pnstore/PnDbLayerTable.h"
#include "pnstore/PnDbLinetypeTable.h"
#include "pnstore/PnDbMlineStyleTable.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbObjList.h"
#include "pnstore/PnDbPolyline.h"
#include "pnstore/PnDbText.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnDbStubManager.h"
#include "pnstore/PnDbSymDef.h"
#include "pnstore/PnDbSymEnt.h"
#include "pnstore/PnDbXtdp.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnUndo.h"
#include "pnstore/PnPartLists.h"

using pnstore::detail::Descend;
using pnstore::detail::WalkDataOnce;
using pnstore::detail::WalkParts;
using pnstore::detail::WalkPartsBelow;

PN_IMPLEMENT_SERIAL(PnDbPartData, PnDbSymbolTableRecord, 0)
PN_IMPLEMENT_SERIAL(PnDbPart, PnDbEntity, 0)

std::int16_t PnDbPart::m_bUndoStatus = 0;

namespace {

// Null before the system exists or while it has no current model, so callers test the result
// before using undo, layers or stubs.
PnDbModel* CurModel() {
    return gpDbSystem ? gpDbSystem->CurModel() : nullptr;
}

// A symbol instance that shows nothing: no definition, or one without
// entities. Readers drop it; the model file leaves it out.
bool EmptyInstance(const PnDbEntity* e) {
    const auto* inst = dynamic_cast<const PnDbSymEnt*>(e);
    // Entities of another class answer false, so a different entity found in the same list is
    // kept.
    if (!inst)
        return false;
    const PnDbSymDefTableRecord* def = inst->SymDef();
    return !def || !def->EntListPtr() || def->EntListPtr()->IsEmpty();
}

// The slot of each kind list; slot 9 is the geometry list.
constexpr int kGeometrySlot = 9;

// Maps an entity kind to an index in m_lists. Several kinds can share a slot: 6, 18 and 19 all
// give 1. A kind without a slot gives -1, which the callers read differently: EntList turns it
// into the drawing order, FilingSlot into the geometry list.
int SlotOf(int kind) {
    switch (kind) {
    case 0:
        return 0;
    case 6:
    case 18:
    case 19:
        return 1;
    case 7:
        return 2;
    case 8:
        return 3;
    case 10:
        return 4;
    case 11:
        return 5;
    case 13:
        return 6;
    case 14:
        return 7;
    case 16:
        return 8;
    case 100:
        return kGeometrySlot;
    case 101:
        return 10;
    case 102:
        return 11;
    case 1000:
        return 12;
    default:
        return -1;
    }
}

// Unlike SlotOf this finds a slot for any kind, so no entity stays unfiled. Kind 1005 goes to slot
// 12 with the other kinds from 1000 up, and kind 5, which has no slot of its own, goes to the
// geometry slot 9.
int FilingSlot(const PnDbEntity* e) {
    const int kind = e->EntType();
    if (kind >= 1000)
        return 12;
    const int slot = SlotOf(kind);
    return slot < 0 ? kGeometrySlot : slot;
}

void MarkDocument() {
    PnDbModel* model = CurModel();
    if (model && model->Document())
        model->Document()->SetModifiedFlag(true);
}

// Freeing a part data frees its parts, and they the part data they place:
// up to this many levels at once, as they come; deeper ones wait until the
// level under way is done, so that a tree of any depth is freed on a
// stack of a few levels.
constexpr int kDirectLevels = 64;
// Depth of the Free calls under way on this thread. Depth and queue are per thread, so one
// thread's deletions do not make another thread's wait.
thread_local int gFreeing = 0;
thread_local std::vector<PnDbPartData*> gToFree;

// Deleting part data deletes its kind lists, whose parts leave their own part data and come back
// here through RemovePart and DecreaseNoRef. In a chain of 200 levels, levels 1 to 64 go directly
// and 65 is queued; the outermost call then deletes 65, which carries on to 128 and queues 129,
// and so on. A queued part data must no longer be used, though it still exists for a moment.
void Free(PnDbPartData* data) {
    if (gFreeing >= kDirectLevels) {
        gToFree.push_back(data);
        return;
    }
    ++gFreeing;
    delete data;
    // The outermost level frees what waited, one at a time.
    if (gFreeing == 1)
        while (!gToFree.empty()) {
            // Taken off the queue before the delete, because the delete can queue more part data
            // and reallocate the vector.
            PnDbPartData* next = gToFree.back();
            gToFree.pop_back();
            delete next;
        }
    --gFreeing;
}

// Copies of part data the same way: up to kDirectLevels levels at once;
// deeper ones are made empty and filled once the level under way is done.
struct Fill {
    // An empty part data already handed to its part; SetDataFrom fills it later from the original,
    // which must stay alive until then.
    PnDbPartData* copy;
    const PnDbPartData* from;
    // The copy gets a copy of the original's user-data record.
    bool ownRecord;
};
thread_local int gCopying = 0;
thread_local std::vector<Fill> gToFill;

void CopyUserRecord(PnDbPartData* data);

// Copies part data with its content. The nesting comes from parts in that content, whose
// SetDataFrom calls back here. Beyond the limit the caller gets an empty copy with just owner and
// name, so it must not read the content before the outermost call returns.
PnDbPartData* CopyOf(const PnDbPartData* from) {
    if (gCopying >= kDirectLevels) {
        auto* copy = new PnDbPartData(from->Owner(), from->Name());
        gToFill.push_back({copy, from, false});
        return copy;
    }
    ++gCopying;
    auto* copy = static_cast<PnDbPartData*>(from->_Copy());
    if (gCopying == 1)
        while (!gToFill.empty()) {
            // Taken by value: the fill below can push further entries and move the vector's
            // storage. The depth is still 1 here, so the copies made inside a fill again have
            // nearly the full number of direct levels.
            const Fill f = gToFill.back();
            gToFill.pop_back();
            f.copy->SetDataFrom(f.from);
            if (f.ownRecord)
                CopyUserRecord(f.copy);
        }
    --gCopying;
    return copy;
}

// A copy waiting to be filled gets its user-data record when it is.
bool WaitsForFill(PnDbPartData* copy) {
    // Marks the waiting entry and leaves the record for later. SetDataFrom overwrites m_property
    // with the original's, so a record copied before the fill would lose its reference.
    for (Fill& f : gToFill)
        if (f.copy == copy) {
            f.ownRecord = true;
            return true;
        }
    return false;
}

} // namespace

PnDbPartData::PnDbPartData(const PnDbObject* owner, const std::string& name,
                           const std::string& property, const std::string& path)
    : PnDbSymbolTableRecord(owner, name), m_pOrder(new PnDbEntList(this)), m_property(property),
      m_path(path) {
    // One list for each slot, 0 to 12. They are made here and not on demand, so the rest of the
    // code can use any slot without a null test.
    for (PnDbEntList*& list : m_lists)
        list = new PnDbEntList(this);
}

PnDbPartData::~PnDbPartData() {
    // The drawing order holds the same entities as the kind lists.
    m_pOrder->RemoveAll();
    // Emptied first: deleting a list also frees its members, and the kind lists below free the
    // same entities.
    delete m_pOrder;
    // These are the parts that place this data, not the parts inside it. They are not owned here,
    // so just the pointers are dropped.
    m_parts.clear();
    for (PnDbEntList* list : m_lists)
        delete list;
}

// A kind without a slot, such as -1, gives the drawing order, which holds the entities of every
// kind. Callers that loop over kinds must therefore pass listed ones, or they treat the whole
// content at once.
PnDbEntList* PnDbPartData::EntList(std::int16_t kind) const {
    const int slot = SlotOf(kind);
    return slot < 0 ? m_pOrder : m_lists[slot];
}

// Looks the list up by filing slot, not through EntList. For an entity of kind 5 this is the
// geometry list, whereas EntList(5) would return the drawing order.
PnDbEntList* PnDbPartData::KindListOf(const PnDbEntity* entity) const {
    return m_lists[FilingSlot(entity)];
}

// Files an entity in the drawing order and its kind list without undo or document mark, for
// callers that journal the step themselves. The result is the node in the kind list; the order
// node is kept in the entity, so removal needs no search.
POSITION PnDbPartData::_AddEntity(PnDbEntity* entity) {
    if (!entity)
        return nullptr;
    // Content placed below shared content must be shared as well, so a part is declared shared on
    // its way in. DeclareShare relies on this when it passes over part data that is already
    // shared.
    if (entity->EntType() == 13 && m_nShared)
        static_cast<PnDbPart*>(entity)->DeclareShare();
    entity->SetOrderPos(m_pOrder->AddTail(entity));
    return KindListOf(entity)->AddObject(entity);
}

POSITION PnDbPartData::AddEntity(PnDbEntity* entity) {
    POSITION pos = _AddEntity(entity);
    if (!pos)
        return nullptr;
    // Kind 101 is added without an undo record, but the document still counts as modified.
    if (entity->_EntType() != 101)
        if (PnDbModel* model = CurModel(); model && model->Undo())
            model->Undo()->WriteUndoEnt(PnUndo::kEntAdded, entity, nullptr);
    MarkDocument();
    return pos;
}

// Takes the entity out of both lists without deleting it, so the caller owns it afterwards. It
// returns 0 and changes nothing when the entity belongs to another owner or its stored position
// does not hold it.
short PnDbPartData::SubtractEntity(PnDbEntity* entity) {
    if (!entity || entity->Owner() != this)
        return 0;
    PnDbEntList* list = KindListOf(entity);
    if (!entity->Pos() || list->GetAt(entity->Pos()) != entity)
        return 0;
    if (POSITION order = entity->OrderPos(); order && m_pOrder->GetAt(order) == entity)
        m_pOrder->RemoveAt(order);
    entity->SetOrderPos(nullptr);
    MarkDocument();
    list->SubtractObject(entity);
    // With the position cleared, a second call for the same entity returns 0 and touches no list.
    entity->SetPos(nullptr);
    return 1;
}

// On 0 the entity was not here and is not deleted; on 1 the pointer is dead.
short PnDbPartData::SubFreeEntity(PnDbEntity* entity) {
    if (!SubtractEntity(entity))
        return 0;
    delete entity;
    return 1;
}

// Called on the destination; the source is found through the entity's owner. An entity whose owner
// is not part data is refused with a trace message.
short PnDbPartData::MoveEntToOtherPartData(PnDbEntity* entity) {
    auto* from = entity ? dynamic_cast<PnDbPartData*>(entity->Owner()) : nullptr;
    if (!from) {
        GfTrace("Invalid hent->partData pointer(MoveHentToOtherPartData())");
        return 0;
    }
    // Journalled before the move, while the entity still has its old owner and positions. The
    // entity is then filed by _AddEntity, not AddEntity, since that would journal the same step a
    // second time as an addition.
    if (PnDbModel* model = CurModel(); model && model->Undo())
        model->Undo()->WriteUndoEnt(PnUndo::kEntMoved, entity, nullptr);
    from->SubtractEntity(entity);
    _AddEntity(entity);
    return 1;
}

// Looks through nested parts: a part data holding nothing but a part whose content is empty still
// counts as empty. A part without part data adds nothing. The walk gives true when it ran to its
// end without a Stop, that is, when nothing drawable was met.
short PnDbPartData::IsEmpty() const {
    auto ownEmpty = [](const PnDbPartData& data) {
        const PnDbEntList* parts = data.EntList(13);
        for (const PnDbEntList* list : data.m_lists)
            if (list != parts && !list->IsEmpty())
                return false;
        return true;
    };
    if (!ownEmpty(*this))
        return 0;
    // Parts count only by what they place; an external one always counts.
    const bool empty = WalkPartsBelow(*this, [&](PnDbPart* part) {
        if (part->IsExternal())
            return Descend::Stop;
        if (!part->PartData())
            return Descend::Over;
        return ownEmpty(*part->PartData()) ? Descend::Into : Descend::Stop;
    });
    return empty ? 1 : 0;
}

// Counts this level only, parts included as one entity each. RebuildOrder compares the number with
// the stored order; GetEntNum adds the levels below.
int PnDbPartData::EntityCount() const {
    int n = 0;
    for (const PnDbEntList* list : m_lists)
        n += list->GetCount();
    return n;
}

namespace {

PnDbEntity* NextIn(const PnDbEntList* list, POSITION at, const PnDbEntity* entity) {
    if (!at || list->GetAt(at) != entity)
        return nullptr;
    // GetNext moves the position on, so the following GetAt reads the successor. At the tail the
    // position becomes null and the result is null.
    list->GetNext(at);
    return at ? static_cast<PnDbEntity*>(list->GetAt(at)) : nullptr;
}

// Moves the node at `at` before `before` (to the tail for null); the new node.
POSITION MoveBefore(PnDbEntList* list, POSITION at, POSITION before, PnDbEntity* entity) {
    // The old node is gone after this, so the caller must store the returned position in the
    // entity. The target node must not be the one removed; PlaceBefore rules that out by comparing
    // the entities.
    list->RemoveAt(at);
    return before ? list->InsertBefore(before, entity) : list->AddTail(entity);
}

} // namespace

PnDbEntity* PnDbPartData::OrderNext(const PnDbEntity* entity) const {
    return entity ? NextIn(m_pOrder, entity->OrderPos(), entity) : nullptr;
}

PnDbEntity* PnDbPartData::KindNext(const PnDbEntity* entity) const {
    return entity ? NextIn(KindListOf(entity), entity->Pos(), entity) : nullptr;
}

// Sets the place in the drawing order and in the kind list independently. A successor that is null
// or not in the same list sends the entity to the tail; naming the entity as its own successor
// leaves that list as it is.
void PnDbPartData::PlaceBefore(PnDbEntity* entity, PnDbEntity* orderNext, PnDbEntity* kindNext) {
    if (!entity || entity->Owner() != this)
        return;
    const POSITION order = entity->OrderPos();
    if (order && m_pOrder->GetAt(order) == entity && orderNext != entity) {
        POSITION before = nullptr;
        if (orderNext && orderNext->Owner() == this && orderNext->OrderPos() &&
            m_pOrder->GetAt(orderNext->OrderPos()) == orderNext)
            before = orderNext->OrderPos();
        entity->SetOrderPos(MoveBefore(m_pOrder, order, before, entity));
    }
    PnDbEntList* list = KindListOf(entity);
    const POSITION pos = entity->Pos();
    if (pos && list->GetAt(pos) == entity && kindNext != entity) {
        POSITION before = nullptr;
        // The successor must sit in the same kind list too, since a position is meaningful only in
        // the list it came from. A text named as the successor of a polyline therefore sends the
        // polyline to the tail.
        if (kindNext && kindNext->Owner() == this && KindListOf(kindNext) == list &&
            kindNext->Pos() && list->GetAt(kindNext->Pos()) == kindNext)
            before = kindNext->Pos();
        entity->SetPos(MoveBefore(list, pos, before, entity));
    }
}

std::int32_t PnDbPartData::SetSeqId(std::int32_t id) {
    const std::int32_t old = m_nSeqId;
    m_nSeqId = id;
    return old;
}

namespace {

// A part is always on layer "0" of the current model.
void OnLayerZero(PnDbPart* part) {
    PnDbModel* model = CurModel();
    PnDbLayerTable* layers = model ? model->LayerTable() : nullptr;
    // Without a current model, a layer table or a record "0" the part stays off any layer here.
    if (auto* zero = layers ? static_cast<PnDbLayerTableRecord*>(layers->GetAt("0")) : nullptr)
        zero->AddEntity(static_cast<PnDbEntity*>(part));
}

} // namespace

PnDbPart::PnDbPart(const PnDbObject* owner, const std::string& name, const PnGeMatrix& matrix)
    : m_matrix(matrix) {
    SetOwner(owner);
    SetPartData(new PnDbPartData(this, name));
    // A part with an empty name is not put on a layer by this constructor; the one that takes
    // existing part data does it regardless of the name.
    if (!name.empty())
        OnLayerZero(this);
}

PnDbPart::PnDbPart(const PnDbObject* owner, PnDbPartData* data, const PnGeMatrix& matrix)
    : m_matrix(matrix) {
    SetOwner(owner);
    SetPartData(data);
    OnLayerZero(this);
}

PnDbPart::~PnDbPart() {
    // The pointer is cleared before leaving the part data, because RemovePart can free that data
    // when this was the last part placing it.
    PnDbPartData* data = m_pPartData;
    m_pPartData = nullptr;
    if (data)
        data->RemovePart(this);
}

namespace {

// Every part below data boxed again, the deepest first: each part data's
// parts once, a part whose part data was boxed through another part (or
// that closes the tree on itself) from the boxes kept.
void ReboxBelow(PnDbPartData& data) {
    // The starting data is marked as done from the outset, so a tree that leads back to it is not
    // entered again. A part data placed by parts A and B is walked under A; B is then boxed from
    // the boxes already renewed.
    std::unordered_set<const PnDbPartData*> done{&data};
    WalkPartsBelow(
        data,
        [&](PnDbPart* part) {
            PnDbPartData* inner = part->PartData();
            if (inner && done.insert(inner).second)
                return Descend::Into;
            part->SetOwnMBox();
            return Descend::Over;
        },
        [](PnDbPart* part) { part->SetOwnMBox(); });
}

} // namespace

// The parts below come first because the box of this part is gathered from the boxes they hold.
void PnDbPart::SetMBox() {
    if (m_pPartData)
        ReboxBelow(*m_pPartData);
    SetOwnMBox();
}

// Counts the levels of parts below the top. If the top places A and A places B, the height of B's
// data is 0, A's is 1 and the result is 2. A part without part data adds no level.
int GfPartTreeDepth(const PnDbPart* top) {
    if (!top || !top->PartData())
        return 0;
    // Each part data's height once, after the heights of what it places.
    std::unordered_map<const PnDbPartData*, int> height;
    auto below = [&height](const PnDbPartData& data) {
        int h = 0;
        pnstore::detail::ForEachPart(data, [&](PnDbPart* part) {
            if (const PnDbPartData* inner = part->PartData()) {
                const auto at = height.find(inner);
                h = std::max(h, 1 + (at == height.end() ? 0 : at->second));
            }
        });
        return h;
    };
    // The top's entry exists before the walk, so content that leads back to the top is not entered
    // again. The zero stored by emplace serves the same purpose for the others until their height
    // is worked out on the way back up.
    height[top->PartData()] = 0;
    WalkPartsBelow(
        *top->PartData(),
        [&](PnDbPart* part) {
            const PnDbPartData* inner = part->PartData();
            return inner && height.emplace(inner, 0).second ? Descend::Into : Descend::Over;
        },
        [&](PnDbPart* part) { height[part->PartData()] = below(*part->PartData()); });
    return below(*top->PartData());
}

// Boxes this part from the boxes its content already has, without going deeper. The parts below
// must be boxed first; SetMBox and the leave step of the walks see to that order.
void PnDbPart::SetOwnMBox() {
    PnGePoint lo(GfEmptyBoxMin());
    PnGePoint hi(GfEmptyBoxMax());
    if (m_pPartData)
        m_pPartData->OwnMBox(lo, hi);
    // An empty box has its minimum above its maximum and stays that way. Transforming it would
    // turn the marker values into a box that looks real.
    if (lo.x <= hi.x && lo.y <= hi.y)
        gfBoxTransform(m_matrix, lo, hi);
    SetBox(lo, hi);
}

// Renews the boxes of the entities themselves as well, whereas SetMBox trusts those and renews
// just the parts.
void PnDbPart::SetMBoxAll() {
    // Depth first: a part data's entities (not another drawing's: external
    // content keeps its entities' boxes), then its parts, each boxed after
    // what it places.
    int external = 0;
    std::unordered_set<const PnDbPartData*> done;
    WalkParts(
        this,
        [&](PnDbPart* part) {
            PnDbPartData* data = part->PartData();
            // Content already treated is not gone into again, but this instance has its own matrix
            // and so still needs its own box.
            if (!data || !done.insert(data).second) {
                part->SetOwnMBox();
                return Descend::Over;
            }
            // Counts the external part data entered above the current place, so that entities
            // nested inside external content are left alone even if their own part data is not
            // external. The leave step takes the count back down.
            if (data->IsExternal())
                ++external;
            else if (external == 0)
                for (POSITION p = data->OrderList()->GetHeadPosition(); p;)
                    if (auto* e = static_cast<PnDbEntity*>(data->OrderList()->GetNext(p));
                        e->EntType() != 13)
                        e->SetMBox();
            return Descend::Into;
        },
        [&](PnDbPart* part) {
            if (part->PartData()->IsExternal())
                --external;
            part->SetOwnMBox();
        });
}

void PnMdbFiler::SavePartOffset(PnDbPart* part) {
    if (!part)
        return;
    WalkParts(part, [this](PnDbPart* at) {
        *this << at->Offset();
        // The offset is written for the part even when its content is passed over. SeqId marks
        // content already written, so the marks must be cleared beforehand with ClearId, or parts
        // below marked content are missing from the output.
        PnDbPartData* data = at->PartData();
        if (!data || at->IsExternal() || data->SeqId())
            return Descend::Over;
        data->SetSeqId(1);
        return Descend::Into;
    });
}

using pnstore::detail::ForEachPart;

// No set of treated data is kept here: content placed by two parts is counted for both placements.
void PnDbPartData::UpdateLayerCount(PnDbLayerTableRecord* layer) const {
    if (!layer)
        return;
    auto own = [layer](const PnDbPartData& data) {
        for (PnDbEntList* list : data.m_lists)
            list->UpdateLayerCount(layer);
    };
    own(*this);
    WalkPartsBelow(*this, [&](PnDbPart* part) {
        if (!part->PartData())
            return Descend::Over;
        own(*part->PartData());
        return Descend::Into;
    });
}

// Frees entities on the layer here and below. With lineTypedOnly set, the lists' line type variant
// is used instead, which picks a narrower set by its own test.
void PnDbPartData::SubFreeLayerWithEntity(PnDbLayerTableRecord* layer, short lineTypedOnly) {
    if (!layer)
        return;
    auto own = [&](PnDbPartData& data) {
        for (PnDbEntList* list : data.m_lists) {
            if (lineTypedOnly)
                list->SubFreeDefinedLineTypeEntityInLayer(layer, lineTypedOnly);
            else
                list->SubFreeLayerWithEntity(layer);
        }
    };
    // This level goes before the walk starts, so parts freed with the layer are no longer there to
    // be walked.
    own(*this);
    // Another drawing's entities are that drawing's.
    WalkPartsBelow(*this, [&](PnDbPart* part) {
        if (!part->PartData() || part->IsExternal())
            return Descend::Over;
        own(*part->PartData());
        return Descend::Into;
    });
}

// skipOwn holds back this level only; the content below is merged in either case. Parts are left
// out of the list calls and reached through the walk or the loop at the end.
void PnDbPartData::MergeLayer(PnGL* gl, PnDbLayerTableRecord* from, PnDbLayerTableRecord* to,
                              short skipOwn) {
    auto own = [&](PnDbPartData& data) {
        for (std::int16_t kind : pnstore::detail::kPartListOrder)
            if (kind != 13)
                data.EntList(kind)->MergeLayer(gl, from, to);
    };
    if (!skipOwn)
        own(*this);
    if (!gl) {
        // Nothing is redrawn: the content below changes, however deep.
        WalkPartsBelow(*this, [&](PnDbPart* part) {
            if (!part->PartData())
                return Descend::Over;
            own(*part->PartData());
            return Descend::Into;
        });
        return;
    }
    // The content below is redrawn where each instance places it.
    ForEachPart(*this, [&](PnDbPart* part) { part->MergeLayer(gl, from, to); });
}

namespace {

// The instance itself moves to the other layer, not the entities of its
// definition.
void MoveInstance(PnDbPart* part, PnDbLayerTableRecord* from, PnDbLayerTableRecord* to) {
    // Taken off the old layer before it joins the new one. With a null target the part just leaves
    // its layer, and with a null source nothing happens.
    if (from && part->Layer() == from) {
        from->SubtractEntity(part);
        if (to)
            to->AddEntity(static_cast<PnDbEntity*>(part));
    }
}

void RetypeInstance(PnDbPart* part, PnDbLinetypeTableRecord* from, PnDbLinetypeTableRecord* to) {
    if (part->LineType() == from)
        part->SetLineType(to, 0);
}

} // namespace

void PnDbPartData::MergeLayer(PnDbLayerTableRecord* from, PnDbLayerTableRecord* to) {
    auto own = [&](PnDbPartData& data) {
        // The parts' list is passed over because the walk moves each instance by itself through
        // MoveInstance.
        for (PnDbEntList* list : data.m_lists)
            if (list != data.m_lists[SlotOf(13)])
                list->MergeLayer(from, to);
    };
    own(*this);
    // External content is included here, unlike in SubFreeLayerWithEntity: the walk turns back
    // only at parts without part data.
    WalkPartsBelow(*this, [&](PnDbPart* part) {
        MoveInstance(part, from, to);
        if (!part->PartData())
            return Descend::Over;
        own(*part->PartData());
        return Descend::Into;
    });
}

void PnDbPartData::MergeLinetype(PnDbLinetypeTableRecord* from, PnDbLinetypeTableRecord* to) {
    auto own = [&](PnDbPartData& data) {
        for (PnDbEntList* list : data.m_lists)
            if (list != data.m_lists[SlotOf(13)])
                list->MergeLinetype(from, to);
    };
    own(*this);
    // Same division of work as in MergeLayer: the lists change their entities, the walk changes
    // the parts, and a part is retyped before its content is entered.
    WalkPartsBelow(*this, [&](PnDbPart* part) {
        RetypeInstance(part, from, to);
        if (!part->PartData())
            return Descend::Over;
        own(*part->PartData());
        return Descend::Into;
    });
}

void PnDbPartData::MergeTextStyle(const PnDbTextStyleTableRecord* from,
                                  PnDbTextStyleTableRecord* to, short) {
    // Merging a style into itself would change nothing, so it ends early. A null target is passed
    // on to the entities.
    if (!from || from == to)
        return;
    pnstore::detail::ForEachStyleData(*this, [&](PnDbPartData& data) {
        for (PnDbEntity* e : pnstore::detail::Members(data.EntList(6)))
            e->ReplaceStyle(6, from, to);
        // Dimensions are reached through the link, as their text style is not replaced by the
        // entity's own ReplaceStyle here. Without a link they keep the old style.
        if (PnModelDimLink* dims = GfModelDimLink())
            for (PnDbEntity* e : pnstore::detail::Members(data.EntList(7)))
                dims->ReplaceTextStyle(e, from, to);
    });
}

// The type numbers match the entity kinds: 6 for texts, 7 for dimensions, 8 for hatches, 10 for
// symbol instances, 14 for multilines. A record of the wrong class becomes null in the cast; for
// text styles a null source then ends the merge without a change.
void PnDbPartData::MergeStyle(short type, const PnDbSymbolTableRecord* from,
                              PnDbSymbolTableRecord* to) {
    if (!from)
        return;
    // Reset before any merge starts, so that update marks left by an earlier one do not carry
    // over.
    ClearUpdateStyleStatus();
    switch (type) {
    case 6:
        MergeTextStyle(dynamic_cast<const PnDbTextStyleTableRecord*>(from),
                       dynamic_cast<PnDbTextStyleTableRecord*>(to));
        return;
    case 7:
        if (PnModelDimLink* dims = GfModelDimLink())
            dims->MergeDimStyle(this, dynamic_cast<const PnDbDimStyleTableRecord*>(from),
                                dynamic_cast<PnDbDimStyleTableRecord*>(to), 0);
        return;
    case 8:
        MergeHatchPattern(dynamic_cast<const PnDbHatchPatternTableRecord*>(from),
                          dynamic_cast<PnDbHatchPatternTableRecord*>(to));
        return;
    case 10:
        MergeSymDef(dynamic_cast<const PnDbSymDefTableRecord*>(from),
                    dynamic_cast<PnDbSymDefTableRecord*>(to));
        return;
    case 14:
        MergeMlineStyle(dynamic_cast<const PnDbMlineStyleTableRecord*>(from),
                        dynamic_cast<PnDbMlineStyleTableRecord*>(to), 0);
        return;
    default:
        ForEachEntity([&](PnDbEntity* e) { e->ReplaceStyle(type, from, to); });
    }
}

int PnDbPartData::CountStyleUsers(short type, const PnDbSymbolTableRecord* style) const {
    if (!style)
        return 0;
    // A set and not a counter: a text in part data placed by two parts may be met twice but is one
    // user.
    std::unordered_set<const PnDbEntity*> users;
    ForEachEntity([&](PnDbEntity* e) {
        if (e->StyleOf(type) == style)
            users.insert(e);
    });
    return static_cast<int>(users.size());
}

void PnDbPartData::ClearUpdateStyleStatus() {
    WalkDataOnce(*this, [](PnDbPartData& data, PnDbPart*) {
        data.m_nUpdateStyle = 0;
        return true;
    });
}

void PnDbPart::MergeLayer(PnDbLayerTableRecord* from, PnDbLayerTableRecord* to) {
    // The part data's MergeLayer moves the parts below it but cannot see this one, so the instance
    // is moved here first.
    MoveInstance(this, from, to);
    if (m_pPartData)
        m_pPartData->MergeLayer(from, to);
}

void PnDbPart::MergeLinetype(PnDbLinetypeTableRecord* from, PnDbLinetypeTableRecord* to) {
    RetypeInstance(this, from, to);
    if (m_pPartData)
        m_pPartData->MergeLinetype(from, to);
}

// ---- placing parts and sharing ------------------------------------------------

void PnDbPartData::AddPart(const PnDbPart* part) {
    if (!part)
        return;
    // List and reference count grow together, one count for each entry. Adding the same part twice
    // would give two entries, and RemovePart takes out one at a time.
    m_parts.push_back(const_cast<PnDbPart*>(part));
    IncreaseNoRef();
}

// Forgets the parts known so far and makes this one the only one placing the data. A null part
// leaves the list empty and the count cleared, without freeing the data.
void PnDbPartData::SetPart(const PnDbPart* part) {
    m_parts.clear();
    ClearNoRef();
    AddPart(part);
}

// Takes a part off this data and frees the data if nobody is left to place it. After a call the
// caller must not use the data unless it knows of another placing part or a model that owns it.
short PnDbPartData::RemovePart(const PnDbPart* part) {
    const auto at = std::find(m_parts.begin(), m_parts.end(), part);
    if (at == m_parts.end()) {
        // A part that is not listed changes nothing, but data that no part places and no model
        // owns is freed at this point.
        if (m_parts.empty() && !m_bModelOwned)
            Free(this);
        return 0;
    }
    const bool several = m_parts.size() > 1;
    // The owner must not point at a part that is leaving. With parts A, B and C and owner A,
    // removing A makes B the owner; if the last one in the list leaves, the first one takes over.
    const auto next = m_parts.erase(at);
    if (several && Owner() == part)
        SetOwner(next != m_parts.end() ? *next : m_parts.front());
    // The count is the placing parts', the leaving one still among them.
    ClearNoRef();
    // Runs one step more than the parts remaining, to count the leaving one again. With two left
    // the count goes to 3 and DecreaseNoRef brings it to 2; with none left it goes to 1 and then
    // to 0, which frees the data.
    for (std::size_t i = 0; i <= m_parts.size(); ++i)
        IncreaseNoRef();
    DecreaseNoRef();
    return 1;
}

short PnDbPartData::DecreaseNoRef() {
    const short done = PnDbSymbolTableRecord::DecreaseNoRef();
    // The last part to leave takes the part data with it, and its user-data
    // record (no earlier: the other parts still show it); an external one
    // that no loaded drawing owns would be left to no one.
    if (NoReferenced() != 0 || m_bModelOwned)
        return done;
    PnDbModel* model = CurModel();
    std::uint32_t table = 0;
    std::uint32_t record = 0;
    // The record is deleted before the data is freed, as the reference to it is held in
    // m_property.
    if (model && model->XtdpGlobal() && ChangeValueToId(m_property, &table, &record))
        if (PnDbXtdpTBL* t = model->XtdpGlobal()->GetTBLPointer(table))
            t->DeleteRcd(record);
    // The object may be gone after this call, so the result was kept in a local variable and no
    // member is read any more.
    Free(this);
    return done;
}

// Replaces a whole kind list and returns the old one, which then belongs to the caller together
// with its entities; these have lost their owner and their place in the drawing order. Null means
// refused: a kind without a slot, a null list, or a list already in use here.
PnDbEntList* PnDbPartData::SetEntList(std::int16_t kind, PnDbEntList* list) {
    const int slot = SlotOf(kind);
    if (slot < 0 || !list || list == m_lists[slot] || list == m_pOrder)
        return nullptr;
    // The whole incoming list is tested before anything changes, so a refusal leaves both lists as
    // they were. One entity of another slot is enough to refuse it: a text in a list meant for
    // kind 13, for instance.
    for (POSITION p = list->GetHeadPosition(); p;) {
        auto* e = static_cast<PnDbEntity*>(list->GetNext(p));
        // Entities of another drawing order stay where they are.
        if (!e || FilingSlot(e) != slot || e->OrderPos())
            return nullptr;
    }
    PnDbEntList* old = m_lists[slot];
    for (POSITION p = old->GetHeadPosition(); p;) {
        auto* e = static_cast<PnDbEntity*>(old->GetNext(p));
        RemoveEntFromOrderList(e);
        e->SetOwner(nullptr);
    }
    m_lists[slot] = list;
    list->SetListOwner(this);
    old->SetListOwner(nullptr);
    for (POSITION p = list->GetHeadPosition(); p;) {
        // The nodes arrive with the list, so the position stored in the entity is the existing
        // node and nothing is added again.
        const POSITION at = p;
        auto* e = static_cast<PnDbEntity*>(list->GetNext(p));
        e->SetOwner(this);
        e->SetPos(at);
        // The same rule as in _AddEntity: parts entering shared content become shared.
        if (e->EntType() == 13 && m_nShared)
            static_cast<PnDbPart*>(e)->DeclareShare();
        AddEntToOrderList(e);
    }
    MarkDocument();
    return old;
}

// Marks this data and the content below as shared. Part data already shared is not entered: parts
// are declared shared when they are put into shared content, so what lies below it is covered.
short PnDbPartData::DeclareShare() {
    m_nShared = 1;
    WalkPartsBelow(*this, [](PnDbPart* part) {
        PnDbPartData* data = part->PartData();
        if (!data || data->m_nShared)
            return Descend::Over;
        data->m_nShared = 1;
        return Descend::Into;
    });
    return 1;
}

short PnDbPartData::DeclareUnshare(const PnDbObject* owner) {
    // With an owner given, it becomes the only placing part. An owner that is not a part leaves
    // the data without placing parts, as the cast gives null.
    if (owner) {
        SetOwner(owner);
        SetPart(dynamic_cast<const PnDbPart*>(owner));
    }
    // Cleared first: a part in shared content is not unshared alone.
    m_nShared = 0;
    WalkPartsBelow(
        *this, [](PnDbPart* part) { return part->UnshareOne() ? Descend::Into : Descend::Over; });
    return 1;
}

// Takes back the marks that saving, counting and the marked walks leave behind. It has to run
// before each of those: MdbSerialize, for one, fails on a SeqId other than 0. External content
// keeps its marks.
void PnDbPartData::ClearId() {
    WalkDataOnce(*this, [](PnDbPartData& data, PnDbPart* via) {
        // The starting data is reached through no part, so via is null there and it is cleared in
        // any case.
        if (via && via->IsExternal())
            return false;
        data.m_nSeqId = 0;
        data.m_nPartId = -1;
        return true;
    });
}

namespace {

using pnstore::detail::kPartListOrder;
// The kind lists in list order.
constexpr const auto& kListOrder = kPartListOrder;
// The default drawing order: objects beneath, parts on top.
constexpr std::int16_t kDrawOrder[] = {101, 8, 16, 6, 100, 0, 7, 11, 10, 14, 1000, 102, 13};

} // namespace

// Renews the boxes of the parts below first; OwnMBox alone would gather whatever boxes they hold
// at the moment.
void PnDbPartData::GetMBox(PnGePoint& min, PnGePoint& max) {
    ReboxBelow(*this);
    OwnMBox(min, max);
}

void PnDbPartData::OwnMBox(PnGePoint& min, PnGePoint& max) {
    // Starts from the empty box, so content without extent leaves it empty. The result is also
    // kept in m_minBox and m_maxBox, which Serialize writes to the archive.
    min = GfEmptyBoxMin();
    max = GfEmptyBoxMax();
    for (std::int16_t kind : kListOrder)
        EntList(kind)->GetMBox(min, max, false);
    m_minBox = min;
    m_maxBox = max;
}

void PnDbPartData::Xform(const PnGeMatrix& m) {
    // The entities here and in the unshared content below, depth first in
    // list order; shared content moves by the matrices of its parts. Then
    // the boxes, the deepest first.
    auto own = [&m](PnDbPartData& data) {
        for (std::int16_t kind : kListOrder)
            if (kind != 13)
                data.EntList(kind)->_Xform(m);
    };
    own(*this);
    std::unordered_set<const PnDbPartData*> done{this};
    WalkPartsBelow(*this, [&](PnDbPart* part) {
        PnDbPartData* data = part->PartData();
        // Tested before the set of treated data: when two parts place the same shared content,
        // both matrices must change. The entities inside stay where they are, so other placements
        // of that content do not move.
        if (data && data->IsShared()) {
            part->SetMatrix(m * part->Matrix());
            return Descend::Over;
        }
        // Unshared content placed by two parts is transformed at the first one only; a second pass
        // would move it twice as far.
        if (!data || !done.insert(data).second)
            return Descend::Over;
        own(*data);
        return Descend::Into;
    });
    ReboxBelow(*this);
}

int PnDbPartData::GetEntNum(std::int16_t kind) const {
    // One kind counts in this level alone, while -1 counts the whole tree. In the tree, content
    // placed by two parts is counted at both.
    if (kind != -1)
        return EntList(kind)->GetCount();
    int n = EntityCount();
    WalkPartsBelow(*this, [&n](PnDbPart* part) {
        if (!part->PartData())
            return Descend::Over;
        n += part->PartData()->EntityCount();
        return Descend::Into;
    });
    return n;
}

void PnDbPartData::OrderToEntList() {
    for (POSITION p = m_pOrder->GetHeadPosition(); p;) {
        // The node is kept before GetNext moves on, since it becomes the entity's place in the
        // order. Entities are filed without a test for ones filed earlier, so this runs once,
        // right after the order has been read.
        const POSITION node = p;
        auto* e = static_cast<PnDbEntity*>(m_pOrder->GetNext(p));
        e->SetOrderPos(node);
        KindListOf(e)->AddObject(e);
    }
}

// Replaces the content by copies of the other's. The list of placing parts is not taken over: a
// part that takes the copy adds itself through SetPartData.
PnDbObject& PnDbPartData::SetDataFrom(const PnDbObject* other) {
    const auto* src = dynamic_cast<const PnDbPartData*>(other);
    if (!src || src == this)
        return *this;
    // Held back across the base call, which may take over the other's owner; this object keeps its
    // own place in the tree.
    const PnDbObject* owner = Owner();
    PnDbSymbolTableRecord::SetDataFrom(other);
    SetOwner(owner);
    // The order is emptied before the kind lists change, since it points at the entities they
    // hold.
    m_pOrder->RemoveAll();
    for (int i = 0; i < kListCount; ++i) {
        m_lists[i]->SetDataFrom(src->m_lists[i]);
        m_lists[i]->SetListOwner(this);
    }
    m_property = src->m_property;
    m_origin = src->m_origin;
    m_nShared = src->m_nShared;
    m_path = src->m_path;
    // A copy's drawing order follows the list order.
    for (std::int16_t kind : kListOrder) {
        PnDbEntList* list = EntList(kind);
        for (POSITION p = list->GetHeadPosition(); p;) {
            auto* e = static_cast<PnDbEntity*>(list->GetNext(p));
            e->SetOwner(this);
            e->SetOrderPos(m_pOrder->AddTail(e));
        }
    }
    return *this;
}

PnDbObject* PnDbPartData::_Copy() const {
    auto* copy = new PnDbPartData(Owner(), Name());
    copy->SetDataFrom(this);
    return copy;
}

Pelor::ErrorStatus PnDbPartData::MdbSerialize(PnMdbFiler* filer) {
    // A part data is written or read once between two calls of ClearId. Later parts placing it
    // store a number instead, which they take from the mark set here.
    if (m_nSeqId != 0)
        return Pelor::eFailed;
    m_nSeqId = 1;
    PnDbSymbolTableRecord::MdbSerialize(filer);
    if (filer->IsStoring()) {
        filer->SaveString(m_property);
        *filer << m_origin.x << m_origin.y << m_nShared;
        filer->SaveString(m_path);
        // The file leaves out empty instances; the drawing keeps them.
        struct Written {
            PnDbEntList list;
            ~Written() { list.RemoveAll(); }
        } out;
        // The drawing order is what the file stores; the kind lists are rebuilt from it on
        // loading. The temporary list borrows the entities, and its destructor lets go of them
        // even when writing throws.
        for (POSITION p = m_pOrder->GetHeadPosition(); p;) {
            auto* e = static_cast<PnDbEntity*>(m_pOrder->GetNext(p));
            if (!EmptyInstance(e))
                out.list.AddTail(e);
        }
        out.list.MdbSerialize(filer);
        return Pelor::eOk;
    }
    ClearNoRef();
    filer->LoadStringA(m_property);
    *filer >> m_origin.x >> m_origin.y >> m_nShared;
    filer->LoadStringA(m_path);
    // A value that is infinite or not a number is refused before the entities are read.
    if (!std::isfinite(m_origin.x) || !std::isfinite(m_origin.y))
        throw PnArchiveException(PnArchiveException::badData, "part: origin is not a number");
    m_pOrder->MdbSerialize(filer);
    OrderToEntList();
    // Comes after the filing, because the rules look through the kind lists and freeing an entity
    // needs both of its positions.
    for (const auto& [what, n] : DropUnusable())
        filer->NoteProblem(what, n);
    return Pelor::eOk;
}

// Writes or reads the content in the archive format, where the sequence of the lists depends on
// the model version. Storing and loading share this sequence, so a list moved or added on one side
// only makes the rest of the archive unreadable.
void PnDbPartData::Serialize(PnArchive& ar) {
    // Raised before the lists are written, so a part met later that places this same data finds it
    // marked and writes just a handle.
    ++m_nSeqId;
    const double v = GfModelVersion();
    const bool z = GfModel3D() != 0;
    PnDbSymbolTableRecord::Serialize(ar);
    if (ar.IsLoading())
        ClearNoRef();
    auto list = [&](std::int16_t kind) { EntList(kind)->Serialize(ar); };
    list(100);
    list(0);
    // The version tests decide whether a list is present at all. At version 2.0 the list of kind
    // 16 is absent both when storing and when loading.
    if (v > 2.001)
        list(16);
    list(6);
    list(8);
    list(7);
    list(11);
    list(10);
    list(14);
    if (v > 1.4) {
        // At version 1.5, for example, an empty list is stored in place of kind 101: the slot must
        // exist, because the loading side reads a list there.
        if (ar.IsStoring() && v < 1.8) {
            PnDbEntList empty;
            empty.Serialize(ar);
        } else {
            list(101);
        }
    }
    // Above version 1.65 kinds 1000 and 102 travel as one list; above 1.4 and up to 1.65 only kind
    // 1000 is stored; older archives have neither.
    if (v > 1.65) {
        // The user-defined entities travel at the head of the proxies.
        PnDbEntList* user = EntList(1000);
        PnDbEntList* proxies = EntList(102);
        if (ar.IsStoring()) {
            // A list that only lends its members: it must not free them.
            struct Lent : PnDbEntList {
                ~Lent() override { RemoveAll(); }
            } both;
            both.PnListTemplate<PnObject*>::AddTail(*user);
            both.PnListTemplate<PnObject*>::AddTail(*proxies);
            both.Serialize(ar);
        } else {
            list(102);
        }
    } else if (v > 1.4) {
        list(1000);
    }
    // Parts come after the other lists. Writing a part can write its part data in turn, so the
    // whole tree below is nested inside this list.
    list(13);
    if (ar.IsStoring()) {
        ar << m_property << m_origin.x << m_origin.y;
        if (z)
            ar << m_origin.z;
        ar << m_nShared << m_path;
        ar << m_minBox.x << m_minBox.y;
        if (z)
            ar << m_minBox.z;
        ar << m_maxBox.x << m_maxBox.y;
        if (z)
            ar << m_maxBox.z;
    } else {
        ar >> m_property >> m_origin.x >> m_origin.y;
        if (z)
            ar >> m_origin.z;
        ar >> m_nShared >> m_path;
        ar >> m_minBox.x >> m_minBox.y;
        if (z)
            ar >> m_minBox.z;
        ar >> m_maxBox.x >> m_maxBox.y;
        if (z)
            ar >> m_maxBox.z;
    }
    // Every entity read is in its kind list now; the drawing order is
    // rebuilt from the stored handles, or in the default order.
    std::vector<std::int32_t> order;
    // Newer archives end with the drawing order as entity handles. With m_bDrawOrder off a count
    // of 0 is stored, and loading then builds the default order.
    if (v > 2.16) {
        if (ar.IsStoring()) {
            const bool keep = gp && gp->m_bDrawOrder;
            ar << static_cast<std::int32_t>(keep ? m_pOrder->GetCount() : 0);
            if (keep)
                for (POSITION p = m_pOrder->GetHeadPosition(); p;)
                    ar << static_cast<PnDbEntity*>(m_pOrder->GetNext(p))->Handle();
            return;
        }
        std::int32_t n = 0;
        ar >> n;
        if (n < 0)
            throw PnArchiveException(PnArchiveException::badData, "part: negative order count");
        // The count comes from the archive, so it is checked before the vector is sized from it.
        ar.CheckCount(static_cast<std::uint64_t>(n), 4, "part drawing order");
        order.resize(static_cast<std::size_t>(n));
        for (std::int32_t& h : order)
            ar >> h;
    } else if (ar.IsStoring()) {
        return;
    }
    RebuildOrder(order);
    // Unusable entities are dropped when there is a current model, which also receives the notes
    // about them.
    if (PnDbModel* model = CurModel())
        for (const auto& [what, n] : DropUnusable())
            model->NoteFileProblem(what, n);
}

// Restores the stored drawing order if it is complete, or else builds the default one. It works on
// the kind lists, so those must be filled before.
void PnDbPartData::RebuildOrder(const std::vector<std::int32_t>& handles) {
    m_pOrder->RemoveAll();
    for (PnDbEntList* l : m_lists)
        for (POSITION p = l->GetHeadPosition(); p;)
            static_cast<PnDbEntity*>(l->GetNext(p))->SetOrderPos(nullptr);
    // The stored order holds when it names every listed entity once.
    std::vector<PnDbEntity*> stored;
    PnDbModel* model = CurModel();
    PnDbStubManager* stubs = model ? model->StubManager() : nullptr;
    // The count must match first. Together with the tests in the loop for owner and repeated
    // handles, an equal count means no listed entity was left out.
    bool whole = gp && gp->m_bDrawOrder && stubs && handles.size() == std::size_t(EntityCount());
    for (std::size_t i = 0; whole && i < handles.size(); ++i) {
        auto* e = dynamic_cast<PnDbEntity*>(stubs->At(handles[i]));
        // An order position already set reveals a repeated handle. With three entities and the
        // handles 5, 7, 5 the count fits, but the second 5 ends the attempt and the default order
        // is used.
        if (!e || e->Owner() != this || e->OrderPos())
            whole = false;
        else
            e->SetOrderPos(m_pOrder->AddTail(e));
    }
    if (whole)
        return;
    // Throws away what a broken order has placed so far. Positions set by that attempt are
    // replaced below, because kDrawOrder reaches each of the thirteen kind lists once.
    m_pOrder->RemoveAll();
    for (std::int16_t kind : kDrawOrder) {
        PnDbEntList* list = EntList(kind);
        for (POSITION p = list->GetHeadPosition(); p;) {
            auto* e = static_cast<PnDbEntity*>(list->GetNext(p));
            e->SetOrderPos(m_pOrder->AddTail(e));
        }
    }
}

namespace {

bool TooFewVertices(const PnDbEntity* e) {
    // The type test comes first and makes the cast valid. A polyline with no vertex or a single
    // one has no segment to draw.
    return e->EntType() == kPePolylineEnt && static_cast<const PnDbPolyline*>(e)->GetCount() < 2;
}

// A text that cannot be laid out: no height or width, or a slant (taken
// into (-180, 180] degrees) steeper than the layout draws.
bool DegenerateText(const PnDbEntity* e) {
    const auto* text = dynamic_cast<const PnDbText*>(e);
    if (!text)
        return false;
    // Written as a negated comparison so that a height or width that is not a number counts as
    // unusable too.
    if (!(text->Height() >= gvGeoTol) || !(text->WidthFactor() >= gvGeoTol))
        return true;
    // Takes the angle to the nearest full turn: a slant of 350 becomes -10 and is kept, 270
    // becomes -90 and is unusable. An infinite slant gives no number and fails the range test
    // below.
    double slant = std::remainder(text->Slant(), 360.0);
    if (slant <= -180.0)
        slant += 360.0;
    return !(slant >= -85.0 && slant <= 85.0);
}

// The list is built at the first call, so rules can be added at any time, even while other static
// objects are still being set up.
std::vector<PnDbPartData::UnusableRule>& UnusableRules() {
    static std::vector<PnDbPartData::UnusableRule> rules{
        {100, "unusable polylines (fewer than two vertices)", TooFewVertices},
        {6, "unusable texts (no height or width, or slant beyond 85 degrees)", DegenerateText},
        {10, "unusable symbol instances (no definition, or an empty one)", EmptyInstance},
    };
    return rules;
}

} // namespace

// A rule without a test is ignored, as DropUnusable calls the test unchecked. New rules run after
// the built-in ones and stay for the whole run of the program.
void PnDbPartData::AddUnusableRule(const UnusableRule& rule) {
    if (rule.unusable)
        UnusableRules().push_back(rule);
}

// Frees the entities the rules reject and returns a text and a number for each rule that found
// some; three short polylines give one entry with the number 3. A rule that finds nothing leaves
// no entry.
std::vector<std::pair<std::string, int>> PnDbPartData::DropUnusable() {
    std::vector<std::pair<std::string, int>> dropped;
    for (const UnusableRule& rule : UnusableRules()) {
        // Collected first and freed afterwards, since freeing an entity removes its node from the
        // list being walked. An entity freed by one rule is no longer there for the next.
        std::vector<PnDbEntity*> found;
        PnDbEntList* list = EntList(rule.kind);
        for (POSITION p = list->GetHeadPosition(); p;) {
            auto* e = static_cast<PnDbEntity*>(list->GetNext(p));
            if (rule.unusable(e))
                found.push_back(e);
        }
        for (PnDbEntity* e : found)
            SubFreeEntity(e);
        if (!found.empty())
            dropped.emplace_back(rule.what, static_cast<int>(found.size()));
    }
    return dropped;
}

// Dimensions answer through the link for their dimension style (7) and text style (6); for other
// record types, and when there is no link, the entity itself answers.
PnDbSymbolTableRecord* GfStyleOf(const PnDbEntity* entity, short recordType) {
    if (!entity)
        return nullptr;
    if (PnModelDimLink* dims = GfModelDimLink(); dims && dims->IsDimension(entity)) {
        if (recordType == 7 || recordType == 6)
            return dims->StyleOf(entity, recordType);
    }
    return entity->StyleOf(recordType);
}

// ---- parts ---------------------------------------------------------------------

std::int16_t PnDbPart::m_bSharePartCopyFlag = 1;
// Maps shared part data to its one copy while StartSharedPartMap is in force. The map owns neither
// side; it is emptied at both ends so that no pointer outlives the copy operation it belongs to.
std::unordered_map<const PnDbPartData*, PnDbPartData*> PnDbPart::m_sharedPartDataMap;

// From here on SetDataFrom copies shared content instead of placing it again, but parts that
// shared one content still share one copy. It must be paired with EndSharedPartMap, or later
// copies would go on duplicating shared content.
void PnDbPart::StartSharedPartMap() {
    m_bSharePartCopyFlag = 0;
    m_sharedPartDataMap.clear();
}

void PnDbPart::EndSharedPartMap() {
    m_bSharePartCopyFlag = 1;
    m_sharedPartDataMap.clear();
}

// Places other part data, or none for null, and keeps both sides in step: the pointer here and the
// list of placing parts there.
short PnDbPart::SetPartData(PnDbPartData* data) {
    if (data == m_pPartData)
        return data ? 1 : 0;
    PnDbPartData* old = m_pPartData;
    m_pPartData = data;
    // The new data is joined before the old one is left. If the new data is placed somewhere below
    // the old, it would otherwise be freed along with it.
    if (data)
        data->AddPart(this);
    if (old)
        old->RemovePart(this);
    return data ? 1 : 0;
}

const std::string& PnDbPart::Name() const {
    static const std::string none;
    return m_pPartData ? m_pPartData->Name() : none;
}

short PnDbPart::DeclareShare() {
    if (!m_pPartData || m_pPartData->IsShared())
        return 0;
    PnDbModel* model = CurModel();
    // The top part of the model, which has no owner, is not made shared: its content is stored in
    // the drawing's own coordinates.
    if (!Owner() && model && model->TopPart() == this)
        return 0;
    return m_pPartData->DeclareShare();
}

// Gives the content the path of the external drawing and makes it shared. It returns 0 when there
// is nothing to do because both already hold.
short PnDbPart::DeclareExternPart(const std::string& path) {
    if (!m_pPartData || (m_pPartData->Path() == path && m_pPartData->IsShared()))
        return 0;
    WalkParts(this, [&path](PnDbPart* part) {
        PnDbPartData* data = part->PartData();
        if (!data || (data->Path() == path && data->IsShared()))
            return Descend::Over;
        // DeclareShare marks the deeper levels shared at once, before the walk gets to them. It is
        // the path that still differs there and tells the walk to go on.
        data->SetPath(path);
        data->DeclareShare();
        return Descend::Into;
    });
    return 1;
}

// Takes external content into this drawing by clearing paths and merging the drawings they name.
// For a part with path a inside an internal one, the drawing a is merged once; the parts below
// with the same path came along with it and are not merged again, while one with path b causes a
// merge of its own.
short PnDbPart::DeclareInternalPart(const std::string& path) {
    if (!m_pPartData || m_pPartData->Path().empty())
        return 0;
    // Each part below is taken in with the path its parent had: the stack
    // holds those of the parts entered.
    std::vector<std::string> paths{path};
    WalkParts(
        this,
        [&](PnDbPart* part) {
            PnDbPartData* data = part->PartData();
            if (!data || data->Path().empty())
                return Descend::Over;
            if (paths.back() != data->Path()) {
                PnDbModel* model = CurModel();
                PnDbModel* loaded = model ? model->ExternPartPtr(data->Path()) : nullptr;
                PnDbPart* self = part;
                if (!loaded || !model->Merge(loaded, self, 0, PnGeMatrix(), 1)) {
                    // If the drawing cannot be had or merged, the part becomes internal all the
                    // same, under the name dummy.
                    data->SetPath(std::string());
                    data->SetName("dummy");
                }
            }
            // Read from the part again and not from the variable above, as Merge was given the
            // part and may have changed which data it places.
            paths.push_back(part->PartData()->Path());
            return Descend::Into;
        },
        [&](PnDbPart* part) {
            // The path is cleared on the way back up. Should the same part data be reached again,
            // its empty path turns the walk away at the top.
            paths.pop_back();
            part->PartData()->SetPath(std::string());
        });
    return 1;
}

void PnDbPart::ClearVisitCount() {
    // Every instance once: a part data placed several times is gone into
    // once (its parts are the same objects each time).
    std::unordered_set<const PnDbPartData*> done;
    WalkParts(this, [&](PnDbPart* part) {
        // _FindResultMatrix, _GetPartParentMatrix and ResetMBoxByStyle count on from the value
        // found here, so this has to run before each of them.
        part->m_nVisit = 0;
        PnDbPartData* data = part->m_pPartData;
        if (!data)
            return Descend::Over;
        data->SetPartId(-1);
        return done.insert(data).second ? Descend::Into : Descend::Over;
    });
}

// Finds the placement of the target at its visit-th meeting. A target inside content placed twice
// is met twice; visit 2 gives the matrix through the second placement. When it is not met that
// often the result is 0 and out is unchanged.
short PnDbPart::_FindResultMatrix(PnDbPart* target, std::int16_t visit, PnGeMatrix& out) {
    // The instances in walk order, each counting its visit; the parts
    // entered above the one found place it (unshared content is stored in
    // its owner's coordinates already).
    std::vector<PnDbPart*> above;
    const bool walked = WalkParts(
        this,
        [&](PnDbPart* part) {
            ++part->m_nVisit;
            if (part == target && part->m_nVisit == visit)
                return Descend::Stop;
            if (!part->m_pPartData)
                return Descend::Over;
            above.push_back(part);
            return Descend::Into;
        },
        [&](PnDbPart*) { above.pop_back(); });
    if (walked)
        return 0;
    // Built from the inside out. With a shared part P, an unshared part Q in it and the target T
    // in Q, the result is P * T: Q adds nothing, because its content is already in its owner's
    // coordinates.
    out = target->m_matrix;
    for (auto it = above.rbegin(); it != above.rend(); ++it)
        if ((*it)->m_pPartData->IsShared())
            out = (*it)->m_matrix * out;
    return 1;
}

// Like _FindResultMatrix, but gives the placement of the level the target lies in, without the
// target's own matrix. Starting from m, a target inside a shared part P gets m * P.
short PnDbPart::_GetPartParentMatrix(const PnGeMatrix& m, PnDbPart* target, std::int16_t visit,
                                     PnGeMatrix& out) {
    // The same order as the placement of an instance: outer on the left;
    // the stack holds the placement handed to the parts of each part
    // entered.
    std::vector<PnGeMatrix> placed{m};
    const bool walked = WalkParts(
        this,
        [&](PnDbPart* part) {
            ++part->m_nVisit;
            if (part == target && part->m_nVisit == visit) {
                out = placed.back();
                return Descend::Stop;
            }
            if (!part->m_pPartData)
                return Descend::Over;
            // Each part entered pushes an entry, even an unshared one that repeats the last, so
            // that the leave step can pop one without asking.
            placed.push_back(part->m_pPartData->IsShared() ? placed.back() * part->m_matrix
                                                           : placed.back());
            return Descend::Into;
        },
        [&](PnDbPart*) { placed.pop_back(); });
    return walked ? 0 : 1;
}

// Counts instances, but goes into each part data once. A top part with two parts that place the
// same content of three parts gives 1 + 2 + 3 = 6. The marks it tests and sets must be cleared
// with ClearId before and after.
int PnDbPart::GetPartNum() {
    int n = 0;
    WalkParts(this, [&n](PnDbPart* part) {
        ++n;
        PnDbPartData* data = part->m_pPartData;
        if (!data || data->SeqId() != 0 || data->IsExternal())
            return Descend::Over;
        data->SetSeqId(1);
        return Descend::Into;
    });
    return n;
}

// Finds the first part in walk order whose part data has the name. The name is compared before the
// external test, so an external part can be found itself but nothing inside it. Without a match
// out is left as it was.
short PnDbPart::GetPartFromName(PnDbPart*& out, const std::string& name) {
    const bool walked = WalkParts(this, [&](PnDbPart* part) {
        PnDbPartData* data = part->m_pPartData;
        if (data && data->Name() == name) {
            out = part;
            return Descend::Stop;
        }
        return !data || data->IsExternal() ? Descend::Over : Descend::Into;
    });
    return walked ? 0 : 1;
}

PnDbEntity* PnDbPart::_Xform(const PnGeMatrix& m) {
    // Shared content may be placed elsewhere too, so only this part's matrix changes. Unshared
    // content is moved itself and the matrix stays.
    if (m_pPartData && m_pPartData->IsShared()) {
        m_matrix = m * m_matrix;
        SetMBox();
    } else {
        // The transform boxed what lies below.
        if (m_pPartData)
            m_pPartData->Xform(m);
        SetOwnMBox();
    }
    return nullptr;
}

// A part does not deform: any stretch moves the whole of it by the offset, whatever the other
// arguments say.
short PnDbPart::_Stretch(short, const PnGeVector& delta, unsigned short*) {
    _Xform(PnGeMatrix::Translation(delta));
    return 1;
}

// Puts transformed copies of the content into out and leaves the part and its content as they are.
// The top part cannot be exploded.
short PnDbPart::Explode(PnObList& out, const PnDbObject* owner) {
    PnDbModel* model = CurModel();
    if (!m_pPartData || (model && model->TopPart() == this))
        return 0;
    if (IsExternal()) {
        if (gpMessage && gp && gpMessage->AskYesNo(gp->GetString(19).c_str()) == PnMessage::kYes) {
            // The map is in force during the merge, so that content shared between several parts
            // is copied once. An external part yields no pieces in this call; after the answer yes
            // it is internal and a further call can explode it.
            StartSharedPartMap();
            DeclareInternalPart(std::string());
            EndSharedPartMap();
            if (model && model->Undo())
                model->Undo()->ResetUndo();
        }
        return 0;
    }
    for (const std::int16_t kind : {100, 0, 6, 8, 7, 11, 10, 14, 16, 101, 13}) {
        PnDbEntList* list = m_pPartData->EntList(kind);
        // An entity that gives no copy is skipped. The pieces are told their owner but are not
        // filed in it; that is left to the caller.
        for (POSITION p = list->GetHeadPosition(); p;)
            if (PnDbEntity* piece =
                    static_cast<PnDbEntity*>(list->GetNext(p))->_XformCopy(m_matrix)) {
                piece->SetOwner(owner);
                out.AddTail(piece);
            }
    }
    return 1;
}

// Flattens the tree into copies of plain entities: a part Q inside P adds its content transformed
// by m * P * Q. Symbol instances are asked for their own base entities instead of being copied.
void PnDbPart::GetBaseEntities(PnObList& out, PnGeMatrix m) const {
    // The stack holds the placement of each part entered.
    std::vector<PnGeMatrix> placed{m};
    WalkParts(
        const_cast<PnDbPart*>(this),
        [&](PnDbPart* part) {
            PnDbPartData* data = part->m_pPartData;
            if (!data)
                return Descend::Over;
            const PnGeMatrix at = placed.back() * part->m_matrix;
            const auto copies = [&](std::int16_t kind) {
                PnDbEntList* list = data->EntList(kind);
                for (POSITION p = list->GetHeadPosition(); p;)
                    if (PnDbEntity* piece =
                            static_cast<PnDbEntity*>(list->GetNext(p))->_XformCopy(at))
                        out.AddTail(piece);
            };
            for (const std::int16_t kind : {100, 0, 6, 8, 7, 11})
                copies(kind);
            PnDbEntList* instances = data->EntList(10);
            for (POSITION p = instances->GetHeadPosition(); p;)
                if (auto* inst =
                        dynamic_cast<PnDbSymEnt*>(static_cast<PnDbEntity*>(instances->GetNext(p))))
                    inst->GetBaseEntities(out, at);
            copies(14);
            // The entities directly in an external part are copied, but parts nested in it are not
            // entered.
            if (part->IsExternal())
                return Descend::Over;
            placed.push_back(at);
            return Descend::Into;
        },
        [&](PnDbPart*) { placed.pop_back(); });
}

// The part itself is tested along with those below it, and the walk stops at the first shared one.
short PnDbPart::IsSingleSharePartExist() const {
    const bool none = WalkParts(const_cast<PnDbPart*>(this), [](PnDbPart* part) {
        if (!part->m_pPartData)
            return Descend::Over;
        return part->m_pPartData->IsShared() ? Descend::Stop : Descend::Into;
    });
    return none ? 0 : 1;
}

// Chooses between three ways to take the other part's content: place the same data, use the one
// copy kept in the map, or make a copy for this part alone.
PnDbObject& PnDbPart::SetDataFrom(const PnDbObject* other) {
    const auto* src = dynamic_cast<const PnDbPart*>(other);
    if (!src || src == this)
        return *this;
    PnDbEntity::SetDataFrom(other);
    PnDbPartData* from = src->m_pPartData;
    PnDbPartData* data = nullptr;
    if (from && (from->IsExternal() || (from->IsShared() && m_bSharePartCopyFlag))) {
        // Shared and external content is placed, not copied.
        data = from;
    } else if (from && from->IsShared()) {
        // This reference into the map stays valid although the copying below can add entries for
        // nested shared content: an unordered_map keeps its elements in place when it grows.
        PnDbPartData*& copy = m_sharedPartDataMap[from];
        if (!copy)
            copy = CopyOf(from);
        data = copy;
    } else if (from) {
        data = CopyOf(from);
    }
    // The first part to take a new copy becomes its owner. This has to be asked before
    // SetPartData, which adds this part to the list being tested.
    if (data && data != from && data->SharedPart().empty())
        data->SetOwner(this);
    SetPartData(data);
    m_matrix = src->m_matrix;
    m_dDetailScale = src->m_dDetailScale;
    m_nVisit = src->m_nVisit;
    m_nDisp = src->m_nDisp;
    return *this;
}

namespace {

// Gives the copy a record of its own and stores the reference to it. DecreaseNoRef deletes the
// record together with the part data, so with one record for both, freeing either would take it
// from the other.
void CopyUserRecord(PnDbPartData* data) {
    PnDbModel* model = CurModel();
    std::uint32_t table = 0;
    std::uint32_t record = 0;
    if (model && model->XtdpGlobal() && ChangeValueToId(data->Property(), &table, &record))
        if (PnDbXtdpTBL* t = model->XtdpGlobal()->GetTBLPointer(table)) {
            std::string reference;
            if (t->CopyRecord(record, reference))
                data->SetProperty(reference);
        }
}

} // namespace

PnDbObject* PnDbPart::_Copy() const {
    auto* copy = new PnDbPart();
    copy->SetDataFrom(this);
    // A copy with content of its own gets a copy of its user-data record
    // (once it is filled, for one that waits); the part copied keeps its
    // record.
    PnDbPartData* data = copy->PartData();
    if (data && data != m_pPartData && !WaitsForFill(data))
        CopyUserRecord(data);
    return copy;
}

namespace {

void MatrixForm(PnArchive& ar, PnGeMatrix& m) {
    // Six values, two rows of three, in the same sequence for storing and loading. Values that are
    // infinite or not a number are refused on loading.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) {
            if (ar.IsStoring()) {
                ar << m(r, c);
                continue;
            }
            ar >> m(r, c);
            if (!std::isfinite(m(r, c)))
                throw PnArchiveException(PnArchiveException::badData,
                                         "part: matrix is not a number");
        }
}

// The parts read or written inside one another: deeper than a drawing file
// holds is refused, in either direction.
thread_local int gPartNesting = 0;

class Nesting {
public:
    // Counts a level for as long as the object lives. When it throws, the count has not been
    // raised and the destructor does not run, so the two stay balanced. With a limit of 3, four
    // levels are let in: the top part's data and three below.
    Nesting() {
        // The top part's data is the first level; kPnMaxFilePartDepth parts
        // lie below it.
        if (gPartNesting > kPnMaxFilePartDepth)
            throw PnArchiveException(PnArchiveException::badData,
                                     "parts nested too deeply for the stack");
        ++gPartNesting;
    }
    ~Nesting() { --gPartNesting; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;
};

// The part data of the external drawing at the stored path, or an empty
// external part data when it cannot be had (the reason is reported).
PnDbPartData* ExternalData(const std::string& path, PnDbPart* part, PnArchive& ar) {
    PnDbModel* model = CurModel();
    std::string why;
    PnDbPartData* data = model ? model->LoadExternPart(path, &why) : nullptr;
    if (!data) {
        if (auto* filer = dynamic_cast<PnMdbFiler*>(&ar))
            filer->NoteProblem("external parts not loaded (" + why + ")");
        else if (model)
            model->NoteFileProblem("external parts not loaded (" + why + ")");
        // The empty data keeps the path, so the reference to the external drawing is not lost when
        // the drawing is saved again. It is placed by the caller, not here.
        data = new PnDbPartData(part);
        data->SetPath(path);
        data->DeclareShare();
    }
    return data;
}

} // namespace

// Stores or replays the geometry step of a part; other steps go to the base class. Shared content
// stores the matrix itself, unshared content the inverse of the transform applied: after a move by
// 5 along x the journal holds a move by -5.
void PnDbPart::UndoDataIO(char op, PnArchive& ar, void* data) {
    if (op != PnUndo::kEntGeometry) {
        PnDbEntity::UndoDataIO(op, ar, data);
        return;
    }
    PnGeMatrix m;
    if (ar.IsStoring()) {
        // A step journalled without its transform (a stretch) keeps the
        // identity for unshared content: only the box is renewed then.
        if (IsShared())
            m = m_matrix;
        else if (data && !static_cast<const PnGeMatrix*>(data)->Inverse(m))
            m = PnGeMatrix();
        MatrixForm(ar, m);
        return;
    }
    MatrixForm(ar, m);
    // So that the step can be redone.
    if (PnDbModel* model = CurModel(); model && model->Undo())
        model->Undo()->WriteUndoEnt(PnUndo::kEntGeometry, this, &m);
    if (IsShared())
        m_matrix = m;
    else if (m_pPartData && !m.IsEqualTo(PnGeMatrix::m_Identity, 0.0))
        m_pPartData->Xform(m);
    SetMBox();
}

Pelor::ErrorStatus PnDbPart::MdbSerialize(PnMdbFiler* filer) {
    // The position at which this part begins in the file; loading leaves the member alone.
    if (filer->IsStoring())
        m_nOffset = static_cast<std::int32_t>(filer->GetPosition());
    PnDbEntity::MdbSerialize(filer);
    MatrixForm(*filer, m_matrix);
    if (filer->IsStoring()) {
        const std::int16_t external = IsExternal();
        *filer << m_dDetailScale << external;
        // For external content just the path and the property are stored; the entities stay in
        // their own drawing.
        if (external) {
            filer->SaveString(m_pPartData->Path());
            filer->SaveString(m_pPartData->Property());
            return Pelor::eOk;
        }
        std::int16_t seq = 0;
        // A value of 0 means the content follows here. Normally that is the first part to reach
        // unmarked data; under undo it is data with one placing part, as 1 - 1 = 0, while with
        // three parts the value is 2 and just the number follows.
        if (m_pPartData)
            seq = m_bUndoStatus ? static_cast<std::int16_t>(m_pPartData->SharedPart().size() - 1)
                                : static_cast<std::int16_t>(m_pPartData->SeqId());
        *filer << seq;
        if (seq == 0 && m_pPartData) {
            const Nesting level;
            m_pPartData->MdbSerialize(filer);
        }
        *filer << static_cast<std::int32_t>(filer->AddPartData(m_pPartData)) << m_nDisp;
        return Pelor::eOk;
    }
    std::int16_t external = 0;
    *filer >> m_dDetailScale >> external;
    if (!std::isfinite(m_dDetailScale))
        throw PnArchiveException(PnArchiveException::badData, "part: scale is not a number");
    if (external) {
        std::string path;
        std::string property;
        filer->LoadStringA(path);
        filer->LoadStringA(property);
        PnDbPartData* data = ExternalData(path, this, *filer);
        SetPartData(data);
        // Loaded data that is not yet shared or has no path is declared external now, so the tests
        // for external content work on it.
        if (!data->IsShared() || data->Path().empty())
            DeclareExternPart(path);
        data->SetProperty(property);
        return Pelor::eOk;
    }
    std::int16_t seq = 0;
    std::int32_t number = 0;
    *filer >> seq;
    if (seq == 0) {
        // Placed first, so a record that does not read goes with the part.
        auto* data = new PnDbPartData(this);
        SetPartData(data);
        if (gPartNesting > kPnMaxFilePartDepth)
            filer->NoteProblem("parts nested too deeply for the stack passed over");
        const Nesting level;
        data->MdbSerialize(filer);
        // Reading cleared the reference count although this part was already in the list. Setting
        // the part anew brings list and count back to one each.
        data->SetPart(this);
        // Registered after its content has been read, as on storing, so part data nested inside is
        // registered before the one that holds it.
        filer->AddPartData(data);
        *filer >> number;
    } else {
        *filer >> number;
        // A number nobody registered gives an empty part data, so a part that has been read has
        // content to ask in every case.
        PnDbPartData* data = filer->GetPartData(number);
        SetPartData(data ? data : new PnDbPartData(this));
    }
    *filer >> m_nDisp;
    return Pelor::eOk;
}

void PnDbPart::Serialize(PnArchive& ar) {
    PnDbEntity::Serialize(ar);
    const double v = GfModelVersion();
    MatrixForm(ar, m_matrix);
    // The display value exists in version 2.51 and from 2.6 on; at 2.55 it is neither written nor
    // read. Both directions use this one test.
    const bool displayFlag = v == 2.51 || v >= 2.6;
    if (ar.IsStoring()) {
        const std::int16_t external = IsExternal();
        ar << m_dDetailScale << external;
        if (external) {
            ar << m_pPartData->Path();
            if (v > 1.5)
                ar << m_pPartData->Property();
            return;
        }
        std::int16_t seq = 0;
        if (m_pPartData)
            seq = m_bUndoStatus ? static_cast<std::int16_t>(m_pPartData->SharedPart().size() - 1)
                                : static_cast<std::int16_t>(m_pPartData->SeqId());
        ar << seq;
        if (seq == 0) {
            const Nesting level;
            ar.WriteObject(m_pPartData);
        }
        // The handle is written even when the content itself went before it, and -1 stands for no
        // part data. Loading reads it in both cases to stay in step.
        ar << (m_pPartData ? m_pPartData->Handle() : static_cast<std::int32_t>(-1));
        if (displayFlag)
            ar << m_nDisp;
        return;
    }
    std::int16_t external = 0;
    ar >> m_dDetailScale >> external;
    if (!std::isfinite(m_dDetailScale))
        throw PnArchiveException(PnArchiveException::badData, "part: scale is not a number");
    if (external) {
        std::string path;
        std::string property;
        ar >> path;
        if (v > 1.5)
            ar >> property;
        PnDbPartData* data = ExternalData(path, this, ar);
        SetPartData(data);
        if (!data->IsShared() || data->Path().empty())
            DeclareExternPart(path);
        data->SetProperty(property);
        return;
    }
    std::int16_t seq = 0;
    ar >> seq;
    PnDbPartData* data = nullptr;
    if (seq == 0) {
        // A new object adds entries to the archive's map while it is read. An unchanged count
        // after the read therefore shows a reference to an earlier object.
        const std::uint32_t before = ar.MapCount();
        const Nesting level;
        PnObject* obj = ar.ReadObject(PN_RUNTIME_CLASS(PnDbPartData));
        // A part data belongs to its first reader; a reference to an object
        // read before is refused.
        if (obj && ar.MapCount() == before)
            throw PnArchiveException(PnArchiveException::badData,
                                     "part: its part data is not a new object");
        data = static_cast<PnDbPartData*>(obj);
        if (data) {
            data->SetOwner(this);
            SetPartData(data);
            data->SetPart(this);
        }
    }
    std::int32_t handle = -1;
    ar >> handle;
    if (seq != 0) {
        PnDbModel* model = CurModel();
        PnDbStubManager* stubs = model ? model->StubManager() : nullptr;
        // The data must have been read before this part. An unknown handle or an object of another
        // class gives null and ends in an empty part data below.
        data = stubs ? dynamic_cast<PnDbPartData*>(stubs->At(handle)) : nullptr;
        // Only a part data already placed by a part read before.
        if (data && data->SharedPart().empty())
            data = nullptr;
        SetPartData(data ? data : new PnDbPartData(this));
    } else if (!data) {
        // Nothing was stored for the content, so the part gets an empty part data.
        SetPartData(new PnDbPartData(this));
    }
    if (displayFlag)
        ar >> m_nDisp;
}

// Renews the boxes of entities that use the style. kinds is a set of bits: 2 for texts, 4 for
// dimensions, so 6 treats both. The parts' own boxes are not renewed here.
void PnDbPartData::ResetMBoxByStyle(const PnDbSymbolTableRecord* style, int kinds, int visit) {
    if (!style)
        return;
    auto rebox = [style](PnDbEntList* list, short type) {
        for (POSITION p = list->GetHeadPosition(); p;)
            if (auto* e = static_cast<PnDbEntity*>(list->GetNext(p)); GfStyleOf(e, type) == style)
                e->SetMBox();
    };
    auto own = [&](PnDbPartData& data) {
        if (kinds & 2)
            rebox(data.EntList(6), 6);
        if (kinds & 4)
            rebox(data.EntList(7), 7);
    };
    own(*this);
    // Each part counts its visit; on the visit-th its part data re-boxes.
    WalkPartsBelow(*this, [&](PnDbPart* part) {
        part->IncreaseVisitCount();
        // With cleared counts and visit 1, a part is entered at its first meeting and passed over
        // at the second, where its count is 2.
        if (part->VisitCount() != visit || !part->PartData())
            return Descend::Over;
        own(*part->PartData());
        return Descend::Into;
    });
}

namespace {

void UpdateLocalDimRecords(PnDbPartData* top, const PnDbDimStyleTableRecord* record) {
    PnModelDimLink* link = GfModelDimLink();
    if (!top || !link)
        return;
    // Goes into a part data once even if several parts place it, so a dimension is renewed a
    // single time.
    WalkDataOnce(*top, [&](PnDbPartData& data, PnDbPart*) {
        const PnDbEntList* dims = data.EntList(7);
        for (POSITION p = dims->GetHeadPosition(); p;)
            link->RenewOwnRecords(static_cast<PnDbEntity*>(dims->GetNext(p)), record);
        return true;
    });
}

} // namespace

void PnDbPart::UpdateLocalDimRecord(PnDbDimStyleTableRecord* record, PsDimStyleRecordData*) {
    if (record)
        UpdateLocalDimRecords(m_pPartData, record);
}

void PnDbPart::ResetMBoxByStyle(const PnDbSymbolTableRecord* style, int kinds, int visit) {
    // The part counts its own visit by the same rule as the walk below it, so the counts must be
    // cleared before a new round.
    if (++m_nVisit == visit && m_pPartData)
        m_pPartData->ResetMBoxByStyle(style, kinds, visit);
}

// ---- walks that treat each part data once ---------------------------------

namespace {

using pnstore::detail::Members;

// The identification mark of a walk: false when the part data was treated.
bool FirstVisit(PnDbPartData& data) {
    // The mark stays after the walk. Unless ClearId runs before the next one, that walk finds the
    // content treated and does nothing.
    if (data.SeqId() != 0)
        return false;
    data.SetSeqId(1);
    return true;
}

// The internal part data below data not marked yet, each marked and
// handed to f, depth first.
template <class F> void ForEachInnerData(const PnDbPartData& data, F f) {
    WalkPartsBelow(data, [&](PnDbPart* part) {
        PnDbPartData* inner = part->PartData();
        if (!inner || part->IsExternal() || !FirstVisit(*inner))
            return Descend::Over;
        f(*inner);
        return Descend::Into;
    });
}

// The part data below data for the conversions, each not marked yet marked
// and handed to f: external content too (the application's module may be
// going away), its marks cleared again after, since the caller's clearing
// does not reach another drawing's content.
template <class F> void ForEachConverted(const PnDbPartData& data, F f) {
    WalkPartsBelow(
        data,
        [&](PnDbPart* part) {
            PnDbPartData* inner = part->PartData();
            if (!inner)
                return Descend::Over;
            if (!FirstVisit(*inner)) {
                if (part->IsExternal())
                    inner->ClearId();
                return Descend::Over;
            }
            f(*inner);
            return Descend::Into;
        },
        [](PnDbPart* part) {
            if (part->IsExternal())
                part->PartData()->ClearId();
        });
}

// The entities of one kind that `make` replaces, each by what it makes, in
// both lists; the number replaced.
template <class Make> int ReplaceAll(PnDbPartData& data, std::int16_t kind, Make make) {
    // An entity for which make returns null or the entity itself stays as it is, so make decides
    // which ones are meant.
    int n = 0;
    for (PnDbEntity* e : Members(data.EntList(kind)))
        if (PnDbEntity* r = make(e); r && r != e) {
            // The replacement took the entity's handle, owner and drawing-
            // order node; it joins the list of its own kind.
            data.KindListOf(e)->SubtractObject(e);
            data.KindListOf(r)->AddObject(r);
            // Deleted last, once it has left its kind list and the replacement has taken over its
            // place.
            delete e;
            ++n;
        }
    return n;
}

} // namespace

void PnDbPartData::GetExternSymDefList(std::vector<PnDbSymDefTableRecord*>& out) {
    // Adds to what out already holds. A definition used by two instances is added twice, so a
    // caller that needs each one once has to sort that out.
    if (!FirstVisit(*this))
        return;
    auto own = [&out](PnDbPartData& data) {
        for (PnDbEntity* e : Members(data.EntList(10)))
            if (PnDbSymDefTableRecord* def = GfSymDefOf(e)) {
                if (def->IsExternal())
                    out.push_back(def);
                def->GetExternSymDefList(out);
            }
    };
    own(*this);
    ForEachInnerData(*this, own);
}

void PnDbPartData::EnrollListData(PnDbModel* model, short withSymbols) {
    // Enrolled once, however many parts place this data. Only this level is handed to the model,
    // with the parts themselves last.
    if (!model || !FirstVisit(*this))
        return;
    for (const std::int16_t kind : {100, 6, 8, 7, 11, 10, 14, 101, 1000, 102, 0, 16, 13})
        model->EnrollEntities(Members(EntList(kind)), withSymbols);
}

// Replaces user-defined entities of the application by proxies, here and below, and returns how
// many were replaced. Entities for which no proxy is made stay in their list.
int PnDbPartData::ConvertUdEntToPrxEnt(const std::string& app) {
    if (!FirstVisit(*this))
        return 0;
    auto own = [&](PnDbPartData& data) {
        return ReplaceAll(data, 1000, [&](PnDbEntity* e) { return GfProxyOfUdEnt(e, app); });
    };
    int n = own(*this);
    ForEachConverted(*this, [&](PnDbPartData& data) { n += own(data); });
    return n;
}

// The way back: proxies of the application become user-defined entities again where one can be
// made, and the rest stay proxies.
int PnDbPartData::ConvertPrxEntToUdEnt(const std::string& app) {
    if (!FirstVisit(*this))
        return 0;
    auto own = [&](PnDbPartData& data) {
        return ReplaceAll(data, 102, [&](PnDbEntity* e) { return GfUdEntOfProxy(e, app); });
    };
    int n = own(*this);
    ForEachConverted(*this, [&](PnDbPartData& data) { n += own(data); });
    return n;
}

// Treats the texts, dimensions and frames of this level; going deeper is left to the method of the
// same name in PnDbPart. Entities in the lists that are of another class are passed over.
void PnDbPartData::DrawScaleChangeCurrentData(double ratio) {
    for (PnDbEntity* e : Members(EntList(6)))
        if (auto* text = dynamic_cast<PnDbText*>(e))
            text->UpdateWithDrawScale(ratio);
    if (PnModelDimLink* dims = GfModelDimLink())
        for (PnDbEntity* e : Members(EntList(7)))
            dims->UpdateWithDrawScale(e, ratio);
    for (PnDbEntity* e : Members(EntList(11)))
        if (auto* frame = dynamic_cast<PnDbFCS*>(e))
            frame->UpdateWithDrawScale(ratio);
}

void PnDbPart::DrawScaleChangeCurrentData(double ratio) {
    WalkParts(this, [ratio](PnDbPart* part) {
        PnDbPartData* data = part->m_pPartData;
        // The mark keeps content placed by several parts from having the ratio applied to it more
        // than once. External content keeps its scale.
        if (!data || data->IsExternal() || !FirstVisit(*data))
            return Descend::Over;
        data->DrawScaleChangeCurrentData(ratio);
        return Descend::Into;
    });
}

void PnDbPart::EnrollListData(PnDbModel* model, short withSymbols) {
    // The visit count serves as the mark here, so ClearVisitCount must run first. External content
    // is not enrolled.
    if (m_nVisit != 0)
        return;
    m_nVisit = 1;
    if (m_pPartData && !m_pPartData->IsExternal())
        m_pPartData->EnrollListData(model, withSymbols);
}

void PnDbPartData::SubFreeDefinedLineTypeEntityInLayer(PnDbLayerTableRecord* layer, short) {
    // Goes through the whole tree like a full removal, but with the flag that limits it to the
    // lists' line type variant.
    SubFreeLayerWithEntity(layer, 1);
}

Pelor::ErrorStatus PnDbPartData::SaveMdbFile(const char*, short) {
    return Pelor::eOk;
}

void PnDbPartData::EnqGeoEntities(PnPtrList&) {}
