#include "pnstore/PnDbLayerTable.h"

#include <vector>

#include "pnstore/PnArchive.h"
#include "pnstore/PnDbEntity.h"
#include "pnstore/PnDbLinetypeTable.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbObjList.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbStubManager.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnPickList.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnUndo.h"

PN_IMPLEMENT_SERIAL(PnDbLayerTableRecord, PnDbSymbolTableRecord, 0)
PN_IMPLEMENT_SERIAL(PnDbLayerTable, PnDbSymbolTable, 0)

namespace {

PnUndo* CurrentUndo() {
    PnDbModel* model = gpDbSystem ? gpDbSystem->CurModel() : nullptr;
    return model ? model->Undo() : nullptr;
}

} // namespace

PnDbLayerTableRecord::PnDbLayerTableRecord(const PnDbObject* owner, const std::string& name,
                                           std::int16_t colour,
                                           const PnDbLinetypeTableRecord* linetype, double width,
                                           const std::string& property, std::uint16_t flag)
    : PnDbSymbolTableRecord(owner, name), m_nColor(colour < 0 || colour > 260 ? 0 : colour),
      m_pLinetype(GfIsLtypeMarker(linetype) ? nullptr
                                            : const_cast<PnDbLinetypeTableRecord*>(linetype)),
      m_property(property), m_nFlag(flag), m_dWidth(width) {}

PnDbLayerTableRecord* PnDbLayerTableRecord::SetOff(short off) {
    m_nFlag = off ? (m_nFlag & ~kOn) : (m_nFlag | kOn);
    return this;
}

PnDbLayerTableRecord* PnDbLayerTableRecord::SetFrozen(short frozen) {
    m_nFlag = frozen ? (m_nFlag & ~kThawed) : (m_nFlag | kThawed);
    return this;
}

PnDbLayerTableRecord* PnDbLayerTableRecord::SetLocked(short locked) {
    m_nFlag = locked ? (m_nFlag & ~kUnlocked) : (m_nFlag | kUnlocked);
    return this;
}

PnDbLayerTableRecord* PnDbLayerTableRecord::SetColor(std::int16_t colour) {
    if (colour >= 0)
        m_nColor = colour;
    return this;
}

PnDbLayerTableRecord* PnDbLayerTableRecord::SetLinetype(PnDbLinetypeTableRecord* linetype) {
    if (!GfIsLtypeMarker(linetype))
        m_pLinetype = linetype;
    return this;
}

double PnDbLayerTableRecord::SetWidth(double width) {
    const double old = m_dWidth;
    m_dWidth = width;
    return old;
}

PnDbLayerTableRecord* PnDbLayerTableRecord::SetProperty(const std::string& property) {
    m_property = property;
    return this;
}

PnDbLayerTableRecord* PnDbLayerTableRecord::SetFlag(std::uint16_t flag) {
    m_nFlag = flag;
    return this;
}

PnDbLayerTableRecord* PnDbLayerTableRecord::Set(std::int16_t colour,
                                                const PnDbLinetypeTableRecord* linetype,
                                                double width, const std::string& property,
                                                std::uint16_t flag) {
    m_nColor = colour;
    m_pLinetype = const_cast<PnDbLinetypeTableRecord*>(linetype);
    m_dWidth = width;
    m_property = property;
    m_nFlag = flag;
    return this;
}

POSITION PnDbLayerTableRecord::AddEntity(PnDbEntity* entity) {
    if (!entity)
        return nullptr;
    if (PnDbLayerTableRecord* old = entity->Layer())
        old->SubtractEntity(entity);
    entity->SetLayer(this, 0);
    IncreaseNoRef();
    return nullptr;
}

void PnDbLayerTableRecord::AddEntity(PnDbPart* part) {
    PnDbPartData* data = part ? part->PartData() : nullptr;
    if (!data)
        return;
    for (std::int16_t kind : {100, 6, 14, 7, 8, 11, 0, 16, 10}) {
        const PnDbEntList* list = data->EntList(kind);
        for (POSITION p = list->GetHeadPosition(); p;)
            AddEntity(static_cast<PnDbEntity*>(list->GetNext(p)));
    }
    const PnDbEntList* parts = data->EntList(13);
    for (POSITION p = parts->GetHeadPosition(); p;)
        AddEntity(static_cast<PnDbPart*>(parts->GetNext(p)));
}

void PnDbLayerTableRecord::AddEntity(PnGL* gl, PnPickList* picks) {
    if (!gl || !picks)
        return;
    for (POSITION p = picks->Records().GetHeadPosition(); p;) {
        PnDbEntity* e = picks->Records().GetNext(p)->m_pEntity;
        if (!e)
            continue;
        if (e->EntType() == 13)
            AddEntity(static_cast<PnDbPart*>(e));
        else
            AddEntity(e);
    }
    picks->Draw(-9);
}

short PnDbLayerTableRecord::SubtractEntity(PnDbEntity* entity) {
    if (!entity || entity->Layer() != this)
        return 0;
    entity->SetLayer(static_cast<const PnDbLayerTableRecord*>(nullptr), 0);
    DecreaseNoRef();
    return 1;
}

void PnDbLayerTableRecord::UndoDataIO(char op, PnArchive& ar) {
    if (op != '2')
        return;
    if (ar.IsStoring()) {
        ar << m_nColor << GfLtypeHandle(m_pLinetype) << m_property << m_nFlag << m_dWidth;
        return;
    }
    if (PnUndo* undo = CurrentUndo())
        undo->WriteUndoLayer('2', this, nullptr);
    std::int32_t ltype = 0;
    ar >> m_nColor >> ltype >> m_property >> m_nFlag >> m_dWidth;
    m_pLinetype = GfLtypeFromHandle(ltype, true);
}

PnDbObject& PnDbLayerTableRecord::SetDataFrom(const PnDbObject* other) {
    PnDbSymbolTableRecord::SetDataFrom(other);
    if (const auto* l = dynamic_cast<const PnDbLayerTableRecord*>(other))
        Set(l->m_nColor, l->m_pLinetype, l->m_dWidth, l->m_property, l->m_nFlag);
    return *this;
}

PnDbObject* PnDbLayerTableRecord::_Copy() const {
    auto* copy = new PnDbLayerTableRecord(Owner(), Name());
    copy->SetDataFrom(this);
    return copy;
}

void PnDbLayerTableRecord::Serialize(PnArchive& ar) {
    PnDbSymbolTableRecord::Serialize(ar);
    const bool withWidth = GfModelVersion() >= 2.6;
    if (ar.IsStoring()) {
        ar << m_nColor << (GfIsLtypeMarker(m_pLinetype) ? 0 : GfLtypeHandle(m_pLinetype))
           << m_property << m_nFlag;
        if (withWidth)
            ar << m_dWidth;
        return;
    }
    std::int32_t ltype = 0;
    ar >> m_nColor >> ltype >> m_property >> m_nFlag;
    m_pLinetype = GfLtypeFromHandle(ltype, false);
    if (withWidth)
        ar >> m_dWidth;
}

Pelor::ErrorStatus PnDbLayerTableRecord::MdbSerialize(PnMdbFiler* filer) {
    PnDbSymbolTableRecord::MdbSerialize(filer);
    if (filer->IsStoring()) {
        *filer << m_nColor << static_cast<std::int16_t>(filer->GetLtypeIndex(m_pLinetype));
        filer->SaveString(m_property);
        *filer << m_nFlag << m_dWidth;
        return Pelor::eOk;
    }
    std::int16_t ltype = 0;
    *filer >> m_nColor >> ltype;
    m_pLinetype = filer->GetLtype(ltype);
    filer->LoadStringA(m_property);
    *filer >> m_nFlag >> m_dWidth;
    return Pelor::eOk;
}

PnDbLayerTable::PnDbLayerTable(const PnDbObject* owner) : PnDbSymbolTable(owner) {}

void PnDbLayerTable::Init(const std::string&) {
    if (GetAt("0"))
        return;
    auto* zero = new PnDbLayerTableRecord(this, "0", 9, nullptr, 0.0, std::string(), 7);
    if (Add(zero))
        SetCurRecordOnly(zero);
    else
        delete zero;
}

short PnDbLayerTable::AddLayer(PnDbLayerTableRecord* layer) {
    if (!Add(layer))
        return 0;
    if (PnUndo* undo = CurrentUndo())
        undo->WriteUndoLayer('0', layer, nullptr);
    return 1;
}

short PnDbLayerTable::DeleteLayer(PnDbLayerTableRecord* layer) {
    if (!layer || !Exists(layer) || layer->NoReferenced() != 0 || layer == CurRecord())
        return 0;
    if (PnUndo* undo = CurrentUndo())
        undo->WriteUndoLayer('1', layer, nullptr);
    return Subtract(layer);
}

short PnDbLayerTable::SetCurRecord(const PnDbSymbolTableRecord* record) {
    PnDbSymbolTableRecord* previous = CurRecord();
    const short done = PnDbSymbolTable::SetCurRecord(record);
    if (done && previous && previous != record)
        if (PnUndo* undo = CurrentUndo())
            undo->WriteUndoLayer('3', static_cast<PnDbLayerTableRecord*>(previous), nullptr);
    return done;
}

PnDbSymbolTableRecord* PnDbLayerTable::CopyRecord(const PnDbSymbolTableRecord* record) {
    const auto* source = dynamic_cast<const PnDbLayerTableRecord*>(record);
    if (!source)
        return nullptr;
    auto* model = dynamic_cast<PnDbModel*>(Owner());
    PnDbRecordMap* map = model ? model->CopyMap() : nullptr;
    bool rename = false;
    for (POSITION p = RecordList()->GetHeadPosition(); p;) {
        auto* same = static_cast<PnDbSymbolTableRecord*>(RecordList()->GetNext(p));
        if (same->Name() != source->Name())
            continue;
        if ((gp && gp->m_bCopyFlag) || !map)
            return same;
        auto it = map->find(source);
        if (it != map->end())
            return it->second;
        rename = true;
        break;
    }
    auto* copy = static_cast<PnDbLayerTableRecord*>(source->_Copy());
    copy->SetOwner(this);
    if (rename)
        SetUniqueName(copy);
    if (!Add(copy)) {
        // A name that differs only in letter case from one here.
        SetUniqueName(copy);
        if (!Add(copy)) {
            delete copy;
            return nullptr;
        }
    }
    if (map)
        (*map)[source] = copy;
    // The copy never keeps the other model's line type record.
    PnDbLinetypeTableRecord* lt = copy->Linetype();
    if (lt && !GfIsLtypeMarker(lt)) {
        PnDbSymbolTable* lts = model ? model->LineTypeTable() : nullptr;
        lt = lts ? static_cast<PnDbLinetypeTableRecord*>(lts->CopyRecord(lt)) : nullptr;
    }
    copy->Set(copy->Color(), lt, copy->Width(), copy->Property(), copy->Flag());
    return copy;
}

namespace {

// The line type of this model named like the other model's one; null and the
// markers stay.
PnDbLinetypeTableRecord* LocalLinetype(PnDbModel* model, PnDbLinetypeTableRecord* lt) {
    if (!lt || GfIsLtypeMarker(lt))
        return lt;
    PnDbSymbolTable* table = model ? model->LineTypeTable() : nullptr;
    return table ? static_cast<PnDbLinetypeTableRecord*>(table->GetAt(lt->Name())) : nullptr;
}

} // namespace

void PnDbLayerTable::Merge(PnDbSymbolTable* other, PnDbPart* part) {
    auto* from = dynamic_cast<PnDbLayerTable*>(other);
    if (!from || from == this)
        return;
    auto* model = dynamic_cast<PnDbModel*>(Owner());
    auto* otherModel = dynamic_cast<PnDbModel*>(from->Owner());
    std::vector<PnDbLayerTableRecord*> theirs;
    for (POSITION p = from->RecordList()->GetHeadPosition(); p;)
        theirs.push_back(static_cast<PnDbLayerTableRecord*>(from->RecordList()->GetNext(p)));
    for (PnDbLayerTableRecord* layer : theirs) {
        auto* mine = static_cast<PnDbLayerTableRecord*>(GetAt(layer->Name()));
        if (part) {
            if (!mine) {
                mine = static_cast<PnDbLayerTableRecord*>(layer->_Copy());
                mine->SetLinetype(LocalLinetype(model, layer->Linetype()));
                if (!Add(mine)) {
                    delete mine;
                    continue;
                }
            }
            if (part->PartData())
                part->PartData()->ClearUpdateStyleStatus();
            part->MergeLayer(layer, mine);
        } else if (mine) {
            if (gp && gp->m_nAppMode == 110) {
                const std::uint32_t count = mine->NoReferenced();
                const POSITION pos = mine->Pos();
                mine->SetDataFrom(layer);
                mine->SetLinetype(LocalLinetype(model, layer->Linetype()));
                mine->SetOwner(this);
                mine->SetPos(pos);
                // Users stay counted where they are.
                mine->ClearNoRef();
                for (std::uint32_t i = 0; i < count; ++i)
                    mine->IncreaseNoRef();
            }
            if (otherModel)
                otherModel->MergeLayer(layer, mine);
        } else {
            from->Unlink(layer);
            if (layer->StubTable())
                layer->StubTable()->Remove(layer);
            if (model && model->StubManager())
                model->StubManager()->Add(layer);
            layer->SetLinetype(LocalLinetype(model, layer->Linetype()));
            if (!Add(layer))
                delete layer;
        }
    }
}

int PnDbLayerTable::DeleteEmptyLayer() {
    auto* model = dynamic_cast<PnDbModel*>(Owner());
    std::vector<PnDbLayerTableRecord*> layers;
    for (POSITION p = RecordList()->GetHeadPosition(); p;)
        layers.push_back(static_cast<PnDbLayerTableRecord*>(RecordList()->GetNext(p)));
    int deleted = 0;
    for (PnDbLayerTableRecord* layer : layers) {
        if (model)
            model->UpdateLayerCount(layer);
        if (layer->NoReferenced() == 0 && layer != CurRecord() && layer->Name() != "0")
            deleted += DeleteLayer(layer);
    }
    return deleted;
}

short PnDbLayerTable::MergeLayer(const std::string& from, const std::string& to) {
    auto* source = static_cast<PnDbLayerTableRecord*>(GetAt(from));
    if (!source)
        return 0;
    if (source == CurRecord())
        return 1;
    if (source->Name() == "0")
        return 5;
    auto* target = static_cast<PnDbLayerTableRecord*>(GetAt(to));
    if (!target)
        return 2;
    if (from == to)
        return 4;
    _MergeLayer(source, target);
    return 9;
}

void PnDbLayerTable::_MergeLayer(PnDbLayerTableRecord* from, PnDbLayerTableRecord* to) {
    if (!from || from->NoReferenced() == 0)
        return;
    auto* model = dynamic_cast<PnDbModel*>(Owner());
    if (!model)
        model = gpDbSystem ? gpDbSystem->CurModel() : nullptr;
    if (!model)
        return;
    PnGL* gl = gp ? gp->m_pCurGL : nullptr;
    if (gl) {
        gl->m_matrix = PnGeMatrix();
        gl->m_nDrawMode1 = 3;
        gl->m_nDrawMode2 = 1;
        gl->OpenDisplay(nullptr, 0);
    }
    // Without a surface the users still move; nothing is drawn.
    model->MergeLayer(gl, from, to);
    if (gl)
        gl->CloseDisplay(nullptr, 0);
}

void PnDbLayerTable::Serialize(PnArchive& ar) {
    PnDbSymbolTable::Serialize(ar);
}

Pelor::ErrorStatus PnDbLayerTable::MdbSerialize(PnMdbFiler* filer) {
    PnDbObject::MdbSerialize(filer);
    MdbSerializeBodies(filer, []() -> PnDbSymbolTableRecord* { return new PnDbLayerTableRecord; });
    MdbSerializeCurRecord(filer);
    if (filer->IsLoading()) {
        AssignUniqueName();
        // A missing "0" is added without taking the file's current layer.
        PnDbSymbolTableRecord* current = CurRecord();
        Init(std::string());
        SetCurRecordOnly(current ? current : GetAt("0"));
    }
    filer->InitLayerTable(this);
    return Pelor::eOk;
}
