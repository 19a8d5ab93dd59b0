// Content of one drawing taken into another: every object moves into the
// receiving handle table (new handles, no clashes) and the entities' layers
// and line types become the receiving drawing's records of those names.
#include "pnstore/PnDbLayerTable.h"
#include "pnstore/PnDbLinetypeTable.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbStubManager.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnUndo.h"

namespace {

// Moves one object between handle tables.
void Move(PnDbObject* obj, PnDbStubManager* from, PnDbStubManager* to) {
    if (!obj)
        return;
    if (from)
        from->Remove(obj);
    else if (obj->StubTable())
        obj->StubTable()->Remove(obj);
    if (to)
        to->Add(obj);
}

} // namespace

void PnDbPart::UpdateId(PnDbStubManager* from, PnDbStubManager* to) {
    Move(this, from, to);
    if (!m_pPartData || m_pPartData->IsExternal() || m_pPartData->UpdateStyleStatus())
        return;
    // Each part data once, however often it is placed.
    m_pPartData->SetUpdateStyleStatus(1);
    Move(m_pPartData, from, to);
    for (std::int16_t kind : {100, 0, 16, 6, 8, 7, 11, 10, 14, 101, 1000, 102}) {
        PnDbEntList* list = m_pPartData->EntList(kind);
        list->UpdateId(from, to);
    }
    PnDbEntList* parts = m_pPartData->EntList(13);
    for (POSITION p = parts->GetHeadPosition(); p;)
        static_cast<PnDbPart*>(parts->GetNext(p))->UpdateId(from, to);
}

void PnDbModel::EnrollEntity(PnDbEntity* e) {
    if (!e)
        return;
    if (PnDbLinetypeTableRecord* lt = e->LineType(); lt && !GfIsLtypeMarker(lt) && m_pLinetypeTable)
        e->SetLineType(static_cast<PnDbLinetypeTableRecord*>(m_pLinetypeTable->CopyRecord(lt)), 0);
    if (PnDbLayerTableRecord* layer = e->Layer(); layer && m_pLayerTable)
        if (auto* mine = static_cast<PnDbLayerTableRecord*>(m_pLayerTable->CopyRecord(layer));
            mine && mine != layer)
            mine->AddEntity(e);
}

void PnDbModel::EnrollListData(const std::vector<PnDbEntity*>& entities) {
    PnDbCurrentModel scope(this);
    m_nModified = 1;
    for (PnDbEntity* e : entities) {
        EnrollEntity(e);
        if (e && e->EntType() == 13)
            if (PnDbPartData* data = static_cast<PnDbPart*>(e)->PartData();
                data && !data->IsExternal())
                data->ForEachEntity([this](PnDbEntity* inner) { EnrollEntity(inner); });
    }
}

short PnDbModel::MergeCurPart(PnDbModel* source, PnDbPart*& out, short asExternal,
                              const PnGeMatrix& placement) {
    out = nullptr;
    if (!source || source == this || !source->TopPart() || !m_pCurPart || !m_pCurPart->PartData())
        return 0;
    PnDbCurrentModel scope(this);
    if (asExternal) {
        auto* part = new PnDbPart(nullptr, source->TopPart()->PartData(), placement);
        AddEntity(part);
        part->DeclareExternPart(source->FileName());
        out = part;
        return 1;
    }
    // The source's top part comes over whole, placed where asked.
    PnDbPart* top = source->TopPart();
    top->PartData()->ClearUpdateStyleStatus();
    top->ClearVisitCount();
    top->UpdateId(source->StubManager(), m_pStubs);
    top->PartData()->ClearUpdateStyleStatus();
    source->m_pTopPart = source->m_pCurPart = nullptr;
    top->SetMatrix(placement * top->Matrix());
    top->DeclareShare();
    AddEntity(top);
    EnrollListData({top});
    top->SetMBoxAll();
    out = top;
    return 1;
}

short PnDbModel::InsertModel(PnDbModel* source, PnDbPart*& out) {
    out = nullptr;
    if (!source || source == this || !source->TopPart() || !m_pCurPart || !m_pCurPart->PartData())
        return 0;
    PnDbCurrentModel scope(this);
    PnDbPart* top = source->TopPart();
    top->PartData()->ClearUpdateStyleStatus();
    top->ClearVisitCount();
    top->UpdateId(source->StubManager(), m_pStubs);
    top->PartData()->ClearUpdateStyleStatus();
    PnDbPartData* from = top->PartData();
    std::vector<PnDbEntity*> moved;
    int left = 0;
    for (std::int16_t kind : {100, 6, 14, 7, 8, 11, 0, 16, 10, 13, 101}) {
        PnDbEntList* list = from->EntList(kind);
        while (!list->IsEmpty()) {
            auto* e = static_cast<PnDbEntity*>(list->GetHead());
            from->SubtractEntity(e);
            AddEntity(e);
            moved.push_back(e);
        }
    }
    left = from->EntList(102)->GetCount() + from->EntList(1000)->GetCount();
    EnrollListData(moved);
    if (left)
        NoteFileProblem("proxy and user-defined entities not inserted (" + std::to_string(left) +
                        ")");
    out = top;
    return 1;
}
