#include "pnstore/PnDbPart.h"

#include <algorithm>
#include <unordered_set>

#include "pnshape/GfGeometry.h"
#include "pnstore/PnDbLayerTable.h"
#include "pnstore/PnDbLinetypeTable.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbObjList.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnUndo.h"

PN_IMPLEMENT_SERIAL(PnDbPartData, PnDbSymbolTableRecord, 0)
PN_IMPLEMENT_SERIAL(PnDbPart, PnDbEntity, 0)

std::int16_t PnDbPart::m_bUndoStatus = 0;

namespace {

PnDbModel* CurModel() {
    return gpDbSystem ? gpDbSystem->CurModel() : nullptr;
}

// The slot of each kind list; slot 9 is the geometry list.
constexpr int kGeometrySlot = 9;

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

} // namespace

PnDbPartData::PnDbPartData(const PnDbObject* owner, const std::string& name,
                           const std::string& property, const std::string& path)
    : PnDbSymbolTableRecord(owner, name), m_pOrder(new PnDbEntList(this)), m_property(property),
      m_path(path) {
    for (PnDbEntList*& list : m_lists)
        list = new PnDbEntList(this);
}

PnDbPartData::~PnDbPartData() {
    // The drawing order holds the same entities as the kind lists.
    m_pOrder->RemoveAll();
    delete m_pOrder;
    for (PnDbEntList* list : m_lists)
        delete list;
}

PnDbEntList* PnDbPartData::EntList(std::int16_t kind) const {
    const int slot = SlotOf(kind);
    return slot < 0 ? m_pOrder : m_lists[slot];
}

PnDbEntList* PnDbPartData::KindListOf(const PnDbEntity* entity) const {
    return m_lists[FilingSlot(entity)];
}

POSITION PnDbPartData::_AddEntity(PnDbEntity* entity) {
    if (!entity)
        return nullptr;
    entity->SetOrderPos(m_pOrder->AddTail(entity));
    return KindListOf(entity)->AddObject(entity);
}

POSITION PnDbPartData::AddEntity(PnDbEntity* entity) {
    POSITION pos = _AddEntity(entity);
    if (!pos)
        return nullptr;
    if (entity->_EntType() != 101)
        if (PnDbModel* model = CurModel(); model && model->Undo())
            model->Undo()->WriteUndoEnt(PnUndo::kEntAdded, entity, nullptr);
    MarkDocument();
    return pos;
}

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
    entity->SetPos(nullptr);
    return 1;
}

short PnDbPartData::SubFreeEntity(PnDbEntity* entity) {
    if (!SubtractEntity(entity))
        return 0;
    delete entity;
    return 1;
}

short PnDbPartData::MoveEntToOtherPartData(PnDbEntity* entity) {
    auto* from = entity ? dynamic_cast<PnDbPartData*>(entity->Owner()) : nullptr;
    if (!from) {
        GfTrace("Invalid hent->partData pointer(MoveHentToOtherPartData())");
        return 0;
    }
    if (PnDbModel* model = CurModel(); model && model->Undo())
        model->Undo()->WriteUndoEnt(PnUndo::kEntMoved, entity, nullptr);
    from->SubtractEntity(entity);
    _AddEntity(entity);
    return 1;
}

short PnDbPartData::IsEmpty() const {
    for (const PnDbEntList* list : m_lists)
        if (!list->IsEmpty())
            return 0;
    return 1;
}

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
    list->GetNext(at);
    return at ? static_cast<PnDbEntity*>(list->GetAt(at)) : nullptr;
}

// Moves the node at `at` before `before` (to the tail for null); the new node.
POSITION MoveBefore(PnDbEntList* list, POSITION at, POSITION before, PnDbEntity* entity) {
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

PnDbPart::PnDbPart(const PnDbObject* owner, const std::string& name, const PnGeMatrix& matrix)
    : m_pPartData(new PnDbPartData(this, name)), m_matrix(matrix) {
    SetOwner(owner);
}

PnDbPart::~PnDbPart() {
    delete m_pPartData;
}

void PnDbPart::SetMBox() {
    PnGePoint lo(GfEmptyBoxMin());
    PnGePoint hi(GfEmptyBoxMax());
    for (std::int16_t kind : {0, 6, 7, 8, 10, 11, 13, 14, 16, 100, 101, 102, 1000})
        m_pPartData->EntList(kind)->GetMBox(lo, hi);
    if (lo.x <= hi.x)
        gfBoxTransform(m_matrix, lo, hi);
    SetBox(lo, hi);
}

void PnMdbFiler::SavePartOffset(PnDbPart* part) {
    if (!part)
        return;
    *this << part->Offset();
    PnDbPartData* data = part->PartData();
    if (!data || part->IsExternal() || data->SeqId())
        return;
    data->SetSeqId(1);
    PnDbEntList* parts = data->EntList(13);
    for (POSITION p = parts->GetHeadPosition(); p;)
        SavePartOffset(static_cast<PnDbPart*>(parts->GetNext(p)));
}

namespace {

// The parts placed in a part data.
template <class F> void ForEachPart(const PnDbPartData& data, F f) {
    const PnDbEntList* parts = data.EntList(13);
    for (POSITION p = parts->GetHeadPosition(); p;)
        f(static_cast<PnDbPart*>(parts->GetNext(p)));
}

} // namespace

void PnDbPartData::UpdateLayerCount(PnDbLayerTableRecord* layer) const {
    if (!layer)
        return;
    for (PnDbEntList* list : m_lists)
        list->UpdateLayerCount(layer);
    ForEachPart(*this, [layer](PnDbPart* part) {
        if (part->PartData())
            part->PartData()->UpdateLayerCount(layer);
    });
}

void PnDbPartData::MergeLayer(PnGL* gl, PnDbLayerTableRecord* from, PnDbLayerTableRecord* to) {
    for (PnDbEntList* list : m_lists)
        list->MergeLayer(gl, from, to);
    ForEachPart(*this, [&](PnDbPart* part) {
        if (part->PartData())
            part->PartData()->MergeLayer(gl, from, to);
    });
}

void PnDbPartData::MergeLayer(PnDbLayerTableRecord* from, PnDbLayerTableRecord* to) {
    for (PnDbEntList* list : m_lists)
        if (list != m_lists[SlotOf(13)])
            list->MergeLayer(from, to);
    ForEachPart(*this, [&](PnDbPart* part) { part->MergeLayer(from, to); });
}

void PnDbPartData::MergeLinetype(PnDbLinetypeTableRecord* from, PnDbLinetypeTableRecord* to) {
    for (PnDbEntList* list : m_lists)
        if (list != m_lists[SlotOf(13)])
            list->MergeLinetype(from, to);
    ForEachPart(*this, [&](PnDbPart* part) { part->MergeLinetype(from, to); });
}

void PnDbPartData::MergeStyle(short type, const PnDbSymbolTableRecord* from,
                              PnDbSymbolTableRecord* to) {
    if (!from)
        return;
    ForEachEntity([&](PnDbEntity* e) { e->ReplaceStyle(type, from, to); });
}

int PnDbPartData::CountStyleUsers(short type, const PnDbSymbolTableRecord* style) const {
    if (!style)
        return 0;
    std::unordered_set<const PnDbEntity*> users;
    ForEachEntity([&](PnDbEntity* e) {
        if (e->StyleOf(type) == style)
            users.insert(e);
    });
    return static_cast<int>(users.size());
}

void PnDbPartData::ClearUpdateStyleStatus() {
    m_nUpdateStyle = 0;
    ForEachPart(*this, [](PnDbPart* part) {
        if (part->PartData())
            part->PartData()->ClearUpdateStyleStatus();
    });
}

void PnDbPart::MergeLayer(PnDbLayerTableRecord* from, PnDbLayerTableRecord* to) {
    if (from && Layer() == from) {
        from->SubtractEntity(this);
        // The instance itself, not the entities of its definition.
        if (to)
            to->AddEntity(static_cast<PnDbEntity*>(this));
    }
    if (m_pPartData)
        m_pPartData->MergeLayer(from, to);
}

void PnDbPart::MergeLinetype(PnDbLinetypeTableRecord* from, PnDbLinetypeTableRecord* to) {
    if (LineType() == from)
        SetLineType(to, 0);
    if (m_pPartData)
        m_pPartData->MergeLinetype(from, to);
}
