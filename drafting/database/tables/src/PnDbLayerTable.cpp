#include "pnstore/PnDbLayerTable.h"

#include "pnstore/PnArchive.h"
#include "pnstore/PnDbEntity.h"
#include "pnstore/PnDbLinetypeTable.h"
#include "pnstore/PnDbModel.h"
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
