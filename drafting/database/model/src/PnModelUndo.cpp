// The model's side of the undo journal: what each kind of instruction names
// and writes, and how it is taken back in the current model.
#include "pnstore/PnArchive.h"
#include "pnstore/PnDbEntity.h"
#include "pnstore/PnDbLayerTable.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbStubManager.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnUndo.h"
#include "pnstore/PnUndoTarget.h"

namespace {

PnDbModel* CurModel() {
    return gpDbSystem ? gpDbSystem->CurModel() : nullptr;
}

PnDbStubManager* CurTable() {
    PnDbModel* model = CurModel();
    return model ? model->StubManager() : nullptr;
}

// Each caller puts the result through dynamic_cast, so a missing model and an object of another
// kind both end as null there.
PnDbObject* Lookup(std::int32_t h) {
    PnDbStubManager* table = CurTable();
    return table ? table->At(h) : nullptr;
}

// The part that holds an entity: the owner of its owner.
std::int32_t HoldingPart(const PnDbEntity* e) {
    // An entity's owner is its part data, and the owner of that is the part. A null entity or a
    // break in this chain gives 0, the value Handles also reports for things that stand in no
    // part.
    const PnDbObject* owner = e ? e->Owner() : nullptr;
    const PnDbObject* part = owner ? owner->Owner() : nullptr;
    return part ? part->Handle() : 0;
}

// While an entity's whole record goes into or comes out of the journal.
class UndoRecordScope {
public:
    // The old flags are saved before either is raised, so scopes can nest and the destructor puts
    // back what was found even when the archive throws.
    explicit UndoRecordScope(bool part)
        : m_savedRecord(PnDbEntity::m_bUndoRecord), m_savedPart(PnDbPart::m_bUndoStatus) {
        PnDbEntity::m_bUndoRecord = 1;
        if (part)
            PnDbPart::m_bUndoStatus = 1;
    }
    ~UndoRecordScope() {
        PnDbEntity::m_bUndoRecord = m_savedRecord;
        PnDbPart::m_bUndoStatus = m_savedPart;
    }
    UndoRecordScope(const UndoRecordScope&) = delete;
    UndoRecordScope& operator=(const UndoRecordScope&) = delete;

private:
    std::int16_t m_savedRecord;
    std::int16_t m_savedPart;
};

// Where an entity stands in its part data: the handles of the entities after
// it in the drawing order and in its kind list (-1 at the end).
void WritePlace(PnArchive& ar, const PnDbEntity* e) {
    // The followers are kept as handles, not positions. An entity drawn before handle 40 but last
    // in its kind list writes 40 and -1. Both values are written even without part data, so the
    // record holds the pair RestorePlace reads.
    const auto* data = dynamic_cast<const PnDbPartData*>(e->Owner());
    const PnDbEntity* order = data ? data->OrderNext(e) : nullptr;
    const PnDbEntity* kind = data ? data->KindNext(e) : nullptr;
    ar << (order ? order->Handle() : static_cast<std::int32_t>(-1))
       << (kind ? kind->Handle() : static_cast<std::int32_t>(-1));
}

void RestorePlace(PnArchive& ar, PnDbEntity* e) {
    std::int32_t order = -1;
    std::int32_t kind = -1;
    // Read before the owner is tested, so the archive moves past both values even when there is
    // nowhere to place the entity.
    ar >> order >> kind;
    // The entity must already stand in its part data, so UndoEnt adds or moves it first. A
    // follower that can no longer be found is passed as null, the same as the end of the list.
    if (auto* data = dynamic_cast<PnDbPartData*>(e->Owner()))
        data->PlaceBefore(e, order == -1 ? nullptr : dynamic_cast<PnDbEntity*>(Lookup(order)),
                          kind == -1 ? nullptr : dynamic_cast<PnDbEntity*>(Lookup(kind)));
}

// Must write what UndoEnt reads for the same op, in the same order. An addition writes nothing,
// since its handle is enough to take it out again.
void WriteEntityData(PnArchive& ar, char op, PnDbEntity* entity, void* extra) {
    if (op == PnUndo::kEntMoved) {
        WritePlace(ar, entity);
    } else if (op == PnUndo::kEntRemoved) {
        // Type 13 is a placed part, for which the part flag is raised as well.
        UndoRecordScope scope(entity->EntType() == 13);
        ar.WriteObject(entity);
        // Comes after the object, because on the way back the entity must exist and be in a part
        // before it can be placed.
        WritePlace(ar, entity);
    } else if (op != PnUndo::kEntAdded) {
        entity->UndoDataIO(op, ar, extra);
    }
}

// For an added or a current layer nothing is stored; UndoLayer works from the handle alone.
void WriteLayerData(PnArchive& ar, char op, PnDbLayerTableRecord* layer) {
    if (op == PnUndo::kLayerDeleted)
        ar.WriteObject(layer);
    else if (op == PnUndo::kLayerChanged)
        layer->UndoDataIO(PnUndo::kLayerChanged, ar);
}

bool UndoEnt(char op, std::int32_t handle, std::int32_t partHandle, PnArchive& ar) {
    PnDbModel* model = CurModel();
    if (!model)
        return false;
    // Null when the handle names no part. A removal then falls back on the current part, while a
    // move fails.
    auto* part = dynamic_cast<PnDbPart*>(Lookup(partHandle));
    // A removed entity is rebuilt from its record, not looked up. The inner scope ends before
    // AddEntity, so the flags have their old values again when the model takes the entity in.
    if (op == PnUndo::kEntRemoved) {
        PnDbEntity* entity = nullptr;
        {
            UndoRecordScope scope(false);
            entity = ar.ReadObjectOf<PnDbEntity>();
        }
        if (!entity)
            return false;
        if (!part)
            part = model->CurPart();
        // Until AddEntity succeeds the entity belongs to this function, which must delete it on
        // failure.
        if (!part || !model->AddEntity(entity, part)) {
            delete entity;
            return false;
        }
        RestorePlace(ar, entity);
        return true;
    }
    auto* entity = dynamic_cast<PnDbEntity*>(Lookup(handle));
    if (!entity)
        return false;
    switch (op) {
    case PnUndo::kEntAdded:
        model->SubFreeEntity(entity, part);
        return true;
    case PnUndo::kEntMoved:
        if (!part || !part->PartData() || !part->PartData()->MoveEntToOtherPartData(entity))
            return false;
        RestorePlace(ar, entity);
        return true;
    default:
        // An op without a case goes to the entity itself, which wrote the data through the same
        // UndoDataIO; there is no extra on the way back.
        entity->UndoDataIO(op, ar, nullptr);
        return true;
    }
}

bool UndoLayer(char op, std::int32_t handle, PnArchive& ar) {
    PnDbModel* model = CurModel();
    PnDbLayerTable* table = model ? model->LayerTable() : nullptr;
    if (!table)
        return false;
    if (op == PnUndo::kLayerDeleted) {
        auto* layer = ar.ReadObjectOf<PnDbLayerTableRecord>();
        if (!layer)
            return false;
        // As with entities, the layer read from the record is owned here until the table takes it.
        if (!table->AddLayer(layer)) {
            delete layer;
            return false;
        }
        return true;
    }
    auto* layer = dynamic_cast<PnDbLayerTableRecord*>(Lookup(handle));
    if (!layer)
        return false;
    switch (op) {
    case PnUndo::kLayerAdded:
        return table->DeleteLayer(layer) != 0;
    case PnUndo::kLayerChanged:
        layer->UndoDataIO(PnUndo::kLayerChanged, ar);
        return true;
    case PnUndo::kLayerCurrent:
        if (!table->SetCurRecord(layer))
            return false;
        if (gpGUIManager)
            gpGUIManager->UpdateLayerProperty(0);
        return true;
    default:
        return false;
    }
}

bool UndoPart(std::int32_t handle, PnArchive& ar) {
    PnDbModel* model = CurModel();
    auto* part = dynamic_cast<PnDbPart*>(Lookup(handle));
    if (!model || !part)
        return false;
    // The same default that Write uses when it is given no count.
    std::int16_t visit = 1;
    ar >> visit;
    model->SetCurPart(part, visit);
    return true;
}

// Joins the journal to the functions above: Handles and Write describe an instruction, while
// IsKind, CanRestore and Restore serve its undoing. Objects arrive as void pointers and only the
// kind tells their type, so kind and pointer must agree.
class ModelUndoTarget final : public PnUndoTarget {
public:
    ModelUndoTarget() { GfSetUndoTarget(this); }

    PnDbStubManager* Objects() override { return CurTable(); }

    void StepStarted() override {
        if (PnDbModel* model = CurModel()) {
            model->SetModifiedFlag(1);
            if (model->Document())
                model->Document()->SetModifiedFlag(true);
        }
    }

    // A view has no handle here and gets 0; only entities report a part.
    void Handles(std::int16_t kind, void* what, std::int32_t& handle, std::int32_t& part) override {
        part = 0;
        switch (kind) {
        case PnUndo::kEntity: {
            auto* entity = static_cast<PnDbEntity*>(what);
            handle = entity->Handle();
            part = HoldingPart(entity);
            break;
        }
        case PnUndo::kLayer:
            handle = static_cast<PnDbLayerTableRecord*>(what)->Handle();
            break;
        case PnUndo::kPart:
            handle = static_cast<PnDbPart*>(what)->Handle();
            break;
        default:
            handle = 0;
        }
    }

    void Write(std::int16_t kind, char op, void* what, void* extra, PnArchive& ar) override {
        switch (kind) {
        case PnUndo::kEntity:
            WriteEntityData(ar, op, static_cast<PnDbEntity*>(what), extra);
            break;
        case PnUndo::kLayer:
            WriteLayerData(ar, op, static_cast<PnDbLayerTableRecord*>(what));
            break;
        case PnUndo::kPart:
            // The 16-bit visit count to restore.
            ar << (extra ? *static_cast<std::int16_t*>(extra) : static_cast<std::int16_t>(1));
            break;
        case PnUndo::kView:
            static_cast<PnGL*>(what)->UndoDataIO(PnUndo::kViewChanged, ar);
            break;
        default:
            break;
        }
    }

    bool IsKind(std::int16_t kind, std::int32_t handle) override {
        if (kind == PnUndo::kEntity)
            return dynamic_cast<PnDbEntity*>(Lookup(handle)) != nullptr;
        if (kind == PnUndo::kPart)
            return dynamic_cast<PnDbPart*>(Lookup(handle)) != nullptr;
        return false;
    }

    // Tests for what Restore needs of the model. A view passes without a test, as Restore accepts
    // its absence.
    bool CanRestore(std::int16_t kind) override {
        PnDbModel* model = CurModel();
        switch (kind) {
        case PnUndo::kEntity:
            return model && model->CurPart();
        case PnUndo::kLayer:
            return model && model->LayerTable();
        case PnUndo::kPart:
            return model != nullptr;
        default:
            return true;
        }
    }

    bool Restore(std::int16_t kind, char op, std::int32_t handle, std::int32_t part,
                 PnArchive& ar) override {
        switch (kind) {
        case PnUndo::kEntity:
            return UndoEnt(op, handle, part, ar);
        case PnUndo::kLayer:
            return UndoLayer(op, handle, ar);
        case PnUndo::kPart:
            return UndoPart(handle, ar);
        case PnUndo::kView:
            // A view record without a view to give it back to changes
            // nothing.
            if (gp && gp->m_pCurGL)
                gp->m_pCurGL->UndoDataIO(PnUndo::kViewChanged, ar);
            return true;
        default:
            return false;
        }
    }

    void Cleared() override { PnDbPart::m_bUndoStatus = 0; }
};

// Installed at library load, for as long as the library is there.
ModelUndoTarget gvModelUndoTarget;

} // namespace
