// Content of one drawing taken into another: every object moves into the
// receiving handle table (new handles, no clashes) and the entities' layers
// and line types become the receiving drawing's records of those names.
#include <algorithm>
#include <vector>

#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDbHatchPatternTable.h"
#include "pnstore/PnDbLayerTable.h"
#include "pnstore/PnDbLinetypeTable.h"
#include "pnstore/PnDbMlineStyleTable.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnPartLists.h"
#include "pnstore/PnDbRegAppTable.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnDbViewTables.h"
#include "pnstore/PnDbXtdp.h"
#include "pnstore/PnDbStubManager.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnUndo.h"

namespace {

// Moves one object between handle tables.
void Move(PnDbObject* obj, PnDbStubManager* from, PnDbStubManager* to) {
    if (!obj)
        return;
    // Without a from table the object leaves whichever table it is in now; without a to table it
    // ends up in none.
    if (from)
        from->Remove(obj);
    else if (obj->StubTable())
        obj->StubTable()->Remove(obj);
    if (to)
        to->Add(obj);
}

// Does nothing when either side lacks the table or both are the same object, so MergeTables need
// not test.
void MergeTable(PnDbSymbolTable* mine, PnDbSymbolTable* theirs, PnDbPart* part) {
    if (mine && theirs && mine != theirs)
        mine->Merge(theirs, part);
}

} // namespace

// part is the receiving part when its content is a copy, and null when the source's own objects
// come over. Call this before EnrollListData, since EnrollEntity looks to these tables for the
// matching records.
void PnDbModel::MergeTables(PnDbModel* source, PnDbPart* part) {
    MergeTable(m_pUCSTable, source->m_pUCSTable, part);
    MergeTable(m_pViewTable, source->m_pViewTable, part);
    MergeTable(m_pVPortTable, source->m_pVPortTable, part);
    MergeTable(m_pLinetypeTable, source->m_pLinetypeTable, part);
    MergeTable(m_pLayerTable, source->m_pLayerTable, part);
    MergeTable(m_pHatchTable, source->m_pHatchTable, part);
    MergeTable(m_pTextStyleTable, source->m_pTextStyleTable, part);
    MergeTable(m_pRegAppTable, source->m_pRegAppTable, part);
    MergeTable(m_pDimStyleTable, source->m_pDimStyleTable, part);
    MergeTable(m_pMlineStyleTable, source->m_pMlineStyleTable, part);
    MergeTable(m_pSymDefTable, source->m_pSymDefTable, part);
}

void PnDbModel::MergeXtdp(PnDbModel* source) {
    if (!source->m_pXtdpGlobal)
        return;
    if (!m_pXtdpGlobal)
        m_pXtdpGlobal = new PnDbXtdpGlobal(this);
    m_pXtdpGlobal->Merge(source->m_pXtdpGlobal, source->m_pTopPart);
}

void PnDbModel::DrawScaleChangeCurrentData(double ratio, short withEntities) {
    // Written this way round so that NaN is refused along with zero and negative values.
    if (!(ratio > 0.0) || ratio == 1.0)
        return;
    if (m_pTextStyleTable)
        m_pTextStyleTable->UpdateAllDataWithDrawScale(ratio);
    if (m_pDimStyleTable)
        m_pDimStyleTable->UpdateAllDataWithDrawScale(ratio);
    if (!withEntities || !m_pTopPart || !m_pTopPart->PartData())
        return;
    PnDbCurrentModel scope(this);
    m_pTopPart->PartData()->ClearId();
    m_pTopPart->DrawScaleChangeCurrentData(ratio);
    m_pTopPart->PartData()->ClearId();
}

// A part and its content have separate handles, so both move. The content's update-style marks
// must be clear beforehand, or PnDbPartData::UpdateId takes it as done.
void PnDbPart::UpdateId(PnDbStubManager* from, PnDbStubManager* to) {
    Move(this, from, to);
    if (m_pPartData)
        m_pPartData->UpdateId(from, to);
}

void PnDbPartData::UpdateId(PnDbStubManager* from, PnDbStubManager* to) {
    // Each part data once, however often it is placed; another drawing's
    // content stays in that drawing's table. Depth first, each part before
    // what it places.
    auto own = [&](PnDbPartData& data) {
        // The update-style status serves as the mark for "already moved". MergeInto and
        // InsertModel clear it before the move and again after it.
        if (data.IsExternal() || data.UpdateStyleStatus())
            return false;
        data.SetUpdateStyleStatus(1);
        Move(&data, from, to);
        // Kind 13, the placed parts, is not in this list because the walk below reaches those
        // parts and moves them itself.
        for (std::int16_t kind : {100, 0, 16, 6, 8, 7, 11, 10, 14, 101, 1000, 102})
            data.EntList(kind)->UpdateId(from, to);
        return true;
    };
    if (!own(*this))
        return;
    pnstore::detail::WalkPartsBelow(*this, [&](PnDbPart* part) {
        // The part is moved at each placement, its content only the first time: part data placed
        // three times means three parts and one part data moved.
        Move(part, from, to);
        return part->PartData() && own(*part->PartData()) ? pnstore::detail::Descend::Into
                                                          : pnstore::detail::Descend::Over;
    });
}

void PnDbModel::EnrollEntity(PnDbEntity* e) {
    if (!e)
        return;
    // Marker line types stay as they are; other records are exchanged for what CopyRecord gives
    // from this drawing's table.
    if (PnDbLinetypeTableRecord* lt = e->LineType(); lt && !GfIsLtypeMarker(lt) && m_pLinetypeTable)
        e->SetLineType(static_cast<PnDbLinetypeTableRecord*>(m_pLinetypeTable->CopyRecord(lt)), 0);
    // An entity already on this drawing's record is left alone, and so is one for which CopyRecord
    // gives no record.
    if (PnDbLayerTableRecord* layer = e->Layer(); layer && m_pLayerTable)
        if (auto* mine = static_cast<PnDbLayerTableRecord*>(m_pLayerTable->CopyRecord(layer));
            mine && mine != layer)
            mine->AddEntity(e);
}

void PnDbModel::EnrollListData(const std::vector<PnDbEntity*>& entities) {
    PnDbCurrentModel scope(this);
    m_nModified = 1;
    // The parts' walk: every content once.
    for (PnDbEntity* e : entities)
        if (e && e->EntType() == 13) {
            auto* part = static_cast<PnDbPart*>(e);
            // EnrollEntities does not open a part whose visit count or sequence id is set, so
            // marks left by an earlier walk have to go first.
            part->ClearVisitCount();
            if (part->PartData())
                part->PartData()->ClearId();
        }
    EnrollEntities(entities, 1);
}

void PnDbModel::EnrollEntities(const std::vector<PnDbEntity*>& entities, short) {
    // Depth first as the lists come, a part's content right after the part
    // (on its first visit, each part data once by its mark, not another
    // drawing's), on a stack of its own.
    struct Frame {
        std::vector<PnDbEntity*> entities;
        // The entity to take next, kept while deeper frames are worked through.
        std::size_t next;
    };
    std::vector<Frame> stack;
    stack.push_back({entities, 0});
    while (!stack.empty()) {
        // This reference must not be used after the push_back below, which may move the frames in
        // memory.
        Frame& f = stack.back();
        if (f.next == f.entities.size()) {
            stack.pop_back();
            continue;
        }
        // next moves on before a deeper frame is pushed, so work resumes behind the part. The list
        // {line, part(a, b), circle} is enrolled as line, part, a, b, circle.
        PnDbEntity* e = f.entities[f.next++];
        // Comes before the visit tests, so a further placement of shared content still gets its
        // own layer and line type.
        EnrollEntity(e);
        if (!e || e->EntType() != 13)
            continue;
        auto* part = static_cast<PnDbPart*>(e);
        if (part->VisitCount() != 0)
            continue;
        part->SetVisitCount(1);
        PnDbPartData* data = part->PartData();
        if (!data || data->IsExternal() || data->SeqId() != 0)
            continue;
        data->SetSeqId(1);
        Frame inner{{}, 0};
        // Unlike the list in PnDbPartData::UpdateId this one includes 13, because nested parts are
        // opened by this same loop.
        for (const std::int16_t kind : {100, 6, 8, 7, 11, 10, 14, 101, 1000, 102, 0, 16, 13})
            for (PnDbEntity* member : pnstore::detail::Members(data->EntList(kind)))
                inner.entities.push_back(member);
        stack.push_back(std::move(inner));
    }
}

short PnDbModel::MergeCurPart(PnDbModel* source, PnDbPart*& out, short asExternal,
                              const PnGeMatrix& placement, short shareData) {
    return MergeInto(m_pCurPart, source, out, asExternal, placement, shareData, true);
}

short PnDbModel::Merge(PnDbModel* source, PnDbPart*& out, short asExternal,
                       const PnGeMatrix& placement, short shareData) {
    return MergeInto(m_pTopPart, source, out, asExternal, placement, shareData, false);
}

// Works in one of three ways. As external, a new part is placed on the source's own data and no
// tables are merged; this wins over shareData. With shareData, the part passed in through out gets
// a copy of the content. Otherwise the source's top part itself moves over.
short PnDbModel::MergeInto(PnDbPart* into, PnDbModel* source, PnDbPart*& out, short asExternal,
                           const PnGeMatrix& placement, short shareData, bool withXtdp) {
    // out is input as well: the sharing branch needs the part it names, so that is kept before out
    // is cleared.
    PnDbPart* given = out;
    out = nullptr;
    if (!source || source == this || !source->TopPart() || !into || !into->PartData())
        return 0;
    PnDbCurrentModel scope(this);
    if (asExternal) {
        auto* part = new PnDbPart(nullptr, source->TopPart()->PartData(), placement);
        AddEntity(part, into);
        part->DeclareExternPart(source->FileName());
        out = part;
        return 1;
    }
    if (shareData) {
        // The part given takes a copy of the source's content; the source
        // keeps its own.
        if (!given)
            return 0;
        // Shared content inside is copied too (once for all its places):
        // nothing of the copy may stay the source's.
        PnDbPart::StartSharedPartMap();
        auto* copy = static_cast<PnDbPartData*>(source->TopPart()->PartData()->_Copy());
        PnDbPart::EndSharedPartMap();
        // placement is not used in this branch; the given part keeps the matrix it has.
        given->SetPartData(copy);
        MergeTables(source, given);
        if (withXtdp)
            MergeXtdp(source);
        EnrollListData({given});
        given->SetMBoxAll();
        out = given;
        return 1;
    }
    MergeTables(source, nullptr);
    if (withXtdp)
        MergeXtdp(source);
    // The source's top part comes over whole, placed where asked.
    PnDbPart* top = source->TopPart();
    top->PartData()->ClearUpdateStyleStatus();
    top->ClearVisitCount();
    top->UpdateId(source->StubManager(), m_pStubs);
    top->PartData()->ClearUpdateStyleStatus();
    // The source lets go of its top part, so deleting the source later does not take the merged
    // part with it. A second merge from the same source returns 0.
    source->m_pTopPart = source->m_pCurPart = nullptr;
    // The outer transformation stands on the left, as in Flatten.
    top->SetMatrix(placement * top->Matrix());
    top->DeclareShare();
    AddEntity(top, into);
    EnrollListData({top});
    top->SetMBoxAll();
    out = top;
    return 1;
}

short PnDbModel::Merge(const std::string& path, PnDbPart*& out, const PnGeMatrix& placement,
                       short asExternal) {
    out = nullptr;
    if (!gpFileIO || !gp)
        return 0;
    const int command = gp->m_nCurCommand;
    // The loaded model comes back through this global. It is cleared first, so that a model from
    // an earlier load is not taken for this one.
    gp->m_pLoadedModel = nullptr;
    const int loaded = gpFileIO->LoadFile(path, asExternal ? 4 : 3);
    gp->m_nCurCommand = command;
    PnDbModel* model = gp->m_pLoadedModel;
    gp->m_pLoadedModel = nullptr;
    if (!loaded || !model || model == this || !model->TopPart())
        return 0;
    model->TopPart()->SetMatrix(PnGeMatrix());
    // A source with drawing scale 100 going into a drawing with 50 gives 2.
    const double ratio = model->DrawScale() / m_dDrawScale;
    if (asExternal) {
        // A drawing listed already is the one placed (the new load goes).
        if (PnDbModel* listed = ExternPartPtr(model->FileName()); listed && listed != model) {
            DeleteLoaded(model);
            model = listed;
        } else if (AddExternPart(model)) {
            // Scaled only when newly listed; a drawing listed before is used as it stands and not
            // scaled again.
            model->DrawScaleChangeCurrentData(ratio, 1);
        }
        MergeCurPart(model, out, 1, placement, 0);
        return static_cast<short>(loaded);
    }
    model->DrawScaleChangeCurrentData(ratio, 1);
    MergeCurPart(model, out, 0, placement, 0);
    // After a merge the top part no longer belongs to the model, so only the rest is deleted. The
    // value returned is the loader's; whether a part was placed shows in out.
    DeleteLoaded(model);
    return static_cast<short>(loaded);
}

PnDbPart* PnDbModel::LoadExternPart(const std::string& name, const PnGePoint& at,
                                    short asExternal) {
    // Only x and y count; at.z is ignored.
    const PnGeMatrix placement = PnGeMatrix::Translation(PnGeVector(at.x, at.y, 0.0));
    // A reference uses the drawing listed already; a copy of content reads
    // the file anew, so that a listed drawing stays whole for the parts
    // that refer to it.
    PnDbModel* model = asExternal ? ExternPartPtr(name) : nullptr;
    // Noted before model is filled from the file, so that only a new load is listed and scaled
    // below.
    const bool listed = model != nullptr;
    if (!model && gpFileIO)
        model = static_cast<PnDbModel*>(gpFileIO->LoadPart(name, asExternal ? 0 : 1));
    if (!model || model == this || !model->TopPart())
        return nullptr;
    const double ratio = model->DrawScale() / m_dDrawScale;
    PnDbPart* result = nullptr;
    if (asExternal) {
        if (!listed && AddExternPart(model))
            model->DrawScaleChangeCurrentData(ratio, 1);
        MergeCurPart(model, result, 1, placement, 0);
    } else {
        model->DrawScaleChangeCurrentData(ratio, 1);
        MergeCurPart(model, result, 0, placement, 0);
        DeleteLoaded(model);
        // The content is now this drawing's own, so it stops carrying a file path.
        if (result && result->PartData())
            result->PartData()->SetPath(std::string());
    }
    if (m_pUndo)
        m_pUndo->ResetUndo();
    return result;
}

void PnDbModel::DeleteLoaded(PnDbModel* model) {
    // Its objects leave its own handle table while it is the current model.
    PnDbModel* before = gpDbSystem ? gpDbSystem->CurModel() : nullptr;
    if (gpDbSystem)
        gpDbSystem->SetCurModel(model);
    delete model;
    if (gpDbSystem)
        gpDbSystem->SetCurModel(before);
}

// Takes the entities in loose instead of as one placed part. out gets the emptied top part, which
// the source still holds as its own, so it must not be used after the source is gone.
short PnDbModel::InsertModel(PnDbModel* source, PnDbPart*& out) {
    out = nullptr;
    if (!source || source == this || !source->TopPart() || !m_pCurPart || !m_pCurPart->PartData())
        return 0;
    PnDbCurrentModel scope(this);
    PnDbPart* top = source->TopPart();
    // The emptied top part stays with the source: on the source's layer.
    PnDbLayerTableRecord* ownLayer = top->Layer();
    MergeTables(source, nullptr);
    MergeXtdp(source);
    if (ownLayer && top->Layer() != ownLayer)
        ownLayer->AddEntity(static_cast<PnDbEntity*>(top));
    top->PartData()->ClearUpdateStyleStatus();
    top->ClearVisitCount();
    top->UpdateId(source->StubManager(), m_pStubs);
    top->PartData()->ClearUpdateStyleStatus();
    PnDbPartData* from = top->PartData();
    std::vector<PnDbEntity*> moved;
    int left = 0;
    for (std::int16_t kind : {100, 6, 14, 7, 8, 11, 0, 16, 10, 13, 101}) {
        PnDbEntList* list = from->EntList(kind);
        // Takes the head until the list is empty, because SubtractEntity changes the list and a
        // walk by position could lose its place.
        while (!list->IsEmpty()) {
            auto* e = static_cast<PnDbEntity*>(list->GetHead());
            from->SubtractEntity(e);
            AddEntity(e);
            moved.push_back(e);
        }
    }
    // These two kinds are not in the list above and stay behind; two of one and one of the other
    // are reported as "(3)".
    left = from->EntList(102)->GetCount() + from->EntList(1000)->GetCount();
    EnrollListData(moved);
    if (left)
        NoteFileProblem("proxy and user-defined entities not inserted (" + std::to_string(left) +
                        ")");
    out = top;
    return 1;
}

namespace {

// Copies of the part data's entities (parts opened up, at any depth) moved
// by m, in drawing order; a part data reached again through its own
// nesting is not opened twice on one path.
void Flatten(const PnDbPartData* data, const PnGeMatrix& m, std::vector<PnDbEntity*>& out,
             std::vector<const PnDbPartData*>& path) {
    // Holds the part data now open, outermost first. Content placed twice side by side is opened
    // both times, since the first has been popped by then.
    path.push_back(data);
    for (POSITION p = data->OrderList()->GetHeadPosition(); p;) {
        auto* e = static_cast<PnDbEntity*>(data->OrderList()->GetNext(p));
        if (e->EntType() != 13) {
            // An entity that gives no copy is left out. The copies in out are the caller's to
            // place.
            if (PnDbEntity* copy = e->_XformCopy(m))
                out.push_back(copy);
            continue;
        }
        const auto* part = static_cast<PnDbPart*>(e);
        const PnDbPartData* inner = part->PartData();
        if (inner && std::find(path.begin(), path.end(), inner) == path.end())
            Flatten(inner, m * part->Matrix(), out, path);
    }
    path.pop_back();
}

} // namespace

// Makes one symbol definition from flattened copies, so the source keeps its entities. The name
// must not be in the table yet.
short PnDbModel::EnrollModelAsGroup(PnDbModel* source, const std::string& name) {
    if (!source || source == this || name.empty() || !m_pSymDefTable ||
        m_pSymDefTable->IsEntry(name) || !source->TopPart() || !source->TopPart()->PartData())
        return 0;
    PnGePoint lo;
    PnGePoint hi;
    source->GetMBox(lo, hi);
    // lo.x above hi.x marks an empty box. It is worked out once more, and if it is still empty
    // nothing is enrolled.
    if (lo.x > hi.x) {
        source->SetMBox();
        source->GetMBox(lo, hi);
    }
    if (lo.x > hi.x)
        return 0;
    PnDbCurrentModel scope(this);
    // Brings the middle of the box to the origin: corners (10, 20) and (30, 60) give a shift of
    // (-20, -40). Heights stay as they are.
    const PnGeMatrix toOrigin =
        PnGeMatrix::Translation(PnGeVector(-(lo.x + hi.x) / 2.0, -(lo.y + hi.y) / 2.0, 0.0));
    std::vector<PnDbEntity*> entities;
    std::vector<const PnDbPartData*> path;
    Flatten(source->TopPart()->PartData(), toOrigin * source->TopPart()->Matrix(), entities, path);
    if (entities.empty())
        return 0;
    // One copy per source record within this enrolment.
    PnDbRecordMap copies;
    PnDbRecordMap* savedMap = m_pCopyMap;
    // Points at a local, so the saved map must be put back before returning. It stays set through
    // the symbol definitions below, so they share one map with the layers and line types.
    m_pCopyMap = &copies;
    EnrollListData(entities);
    // Instances place this drawing's definitions; a library's are borrowed
    // and the library is listed.
    for (PnDbEntity* e : entities) {
        PnDbSymDefTableRecord* def = GfSymDefOf(e);
        if (!def)
            continue;
        auto* mine = static_cast<PnDbSymDefTableRecord*>(m_pSymDefTable->CopyRecord(def));
        if (mine && mine != def)
            e->ReplaceStyle(10, def, mine);
        // Asks def, not mine, because only the original record's owner tells whether it came from
        // a library.
        if (const auto* table = dynamic_cast<const PnDbSymDefTable*>(def->Owner());
            table && table->IsExternal() && table != m_pSymDefTable)
            if (auto* lib = dynamic_cast<PnDbModel*>(table->Owner()))
                AddSymLibrary(lib);
    }
    m_pCopyMap = savedMap;
    PnObList list;
    for (PnDbEntity* e : entities)
        list.AddTail(e);
    auto* record = new PnDbSymDefTableRecord(nullptr, name, PnGePoint(), std::string(), &list);
    list.RemoveAll();
    if (!AddSymbolTableRecord(record)) {
        // A record the table refused has no other owner, so it is deleted here.
        delete record;
        return 0;
    }
    return 1;
}
