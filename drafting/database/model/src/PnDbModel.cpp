#include "pnstore/PnDbModel.h"

#include <cmath>

#include "pnshape/PnGeTol.h"

#include "dvplatform/DvNumbers.h"
#include "pnstore/PnDbClassManager.h"
#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDbMlineStyleTable.h"
#include "pnstore/PnDbRegAppTable.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnDbViewTables.h"
#include "pnstore/PnDbXtdp.h"
#include "pnstore/PnDbHatchPatternTable.h"
#include "pnstore/PnDbLayerTable.h"
#include "pnstore/PnDbLinetypeTable.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbStubManager.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnUndo.h"

PN_IMPLEMENT_SERIAL(PnDbModel, PnDbObject, 0)

PnHostDocument::~PnHostDocument() = default;

namespace {

PnDbModel* CurModel() {
    return gpDbSystem ? gpDbSystem->CurModel() : nullptr;
}

} // namespace

double GfModelVersion() {
    PnDbModel* model = CurModel();
    return model ? model->VersionNumber() : 3.0;
}

std::int16_t GfModel3D() {
    PnDbModel* model = CurModel();
    return model ? model->Is3DFlag() : static_cast<std::int16_t>(0);
}

PnDbModel::PnDbModel(const PnDbObject* owner, const std::string& version)
    : PnDbObject(owner), m_version(version), m_pClassManager(new PnDbClassManager) {}

PnDbModel::~PnDbModel() {
    // The entities leave their layers, so the part tree goes before the tables;
    // every object leaves the handle table, so it goes last.
    PnDbModel* saved = CurModel();
    if (gpDbSystem)
        gpDbSystem->SetCurModel(this);
    delete m_pTopPart;
    m_pTopPart = m_pCurPart = nullptr;
    delete m_pXtdpGlobal;
    m_pXtdpGlobal = nullptr;
    delete m_pVPortTable;
    m_pVPortTable = nullptr;
    delete m_pViewTable;
    m_pViewTable = nullptr;
    delete m_pUCSTable;
    m_pUCSTable = nullptr;
    delete m_pRegAppTable;
    m_pRegAppTable = nullptr;
    delete m_pMlineStyleTable;
    m_pMlineStyleTable = nullptr;
    delete m_pDimStyleTable;
    m_pDimStyleTable = nullptr;
    delete m_pTextStyleTable;
    m_pTextStyleTable = nullptr;
    delete m_pLayerTable;
    m_pLayerTable = nullptr;
    delete m_pHatchTable;
    m_pHatchTable = nullptr;
    delete m_pLinetypeTable;
    m_pLinetypeTable = nullptr;
    delete m_pUndo;
    m_pUndo = nullptr;
    delete m_pClassManager;
    m_pClassManager = nullptr;
    delete m_pStubs;
    m_pStubs = nullptr;
    if (gpDbSystem)
        gpDbSystem->SetCurModel(saved == this ? nullptr : saved);
}

void PnDbModel::SetStubManager(PnDbStubManager* stubs) {
    if (stubs == m_pStubs)
        return;
    delete m_pStubs;
    m_pStubs = stubs;
}

void PnDbModel::InitModel(short withUndo, short full) {
    PnDbCurrentModel scope(this);
    SetStubManager(new PnDbStubManager(1024));
    if (StubTable())
        StubTable()->Remove(this);
    SetHandle(-1);
    m_pStubs->Add(this);
    if (!m_pLinetypeTable) {
        m_pLinetypeTable = new PnDbLinetypeTable(this);
        if (full)
            m_pLinetypeTable->Init(std::string());
    }
    if (!m_pLayerTable) {
        m_pLayerTable = new PnDbLayerTable(this);
        if (full)
            m_pLayerTable->Init(std::string());
    }
    if (!m_pHatchTable) {
        m_pHatchTable = new PnDbHatchPatternTable(this);
        if (full)
            m_pHatchTable->Init(std::string());
    }
    if (!m_pTextStyleTable) {
        m_pTextStyleTable = new PnDbTextStyleTable(this);
        if (full)
            m_pTextStyleTable->Init(std::string());
    }
    if (!m_pDimStyleTable) {
        m_pDimStyleTable = new PnDbDimStyleTable(this);
        if (full)
            m_pDimStyleTable->Init(m_pTextStyleTable);
    }
    if (!m_pMlineStyleTable) {
        m_pMlineStyleTable = new PnDbMlineStyleTable(this);
        if (full)
            m_pMlineStyleTable->Init(std::string());
    }
    if (!m_pRegAppTable)
        m_pRegAppTable = new PnDbRegAppTable(this);
    if (!m_pUCSTable) {
        m_pUCSTable = new PnDbUCSTable(this);
        if (full)
            m_pUCSTable->Init(std::string());
    }
    if (!m_pViewTable)
        m_pViewTable = new PnDbViewTable(this);
    if (!m_pVPortTable) {
        m_pVPortTable = new PnDbVPortTable(this);
        if (full)
            m_pVPortTable->Init(std::string());
    }
    if (!m_pXtdpGlobal)
        m_pXtdpGlobal = new PnDbXtdpGlobal(this);
    if (!m_pTopPart) {
        m_pTopPart = new PnDbPart(nullptr, full ? "root" : "");
        m_pCurPart = m_pTopPart;
        m_nVisitCount = 1;
        if (full && m_pLayerTable->CurRecord())
            static_cast<PnDbLayerTableRecord*>(m_pLayerTable->CurRecord())
                ->AddEntity(static_cast<PnDbEntity*>(m_pTopPart));
    }
    if (withUndo)
        InitUndoManager();
    else
        DummyUndoManager();
}

void PnDbModel::InitUndoManager() {
    PnDbCurrentModel scope(this);
    delete m_pUndo;
    m_pUndo = new PnUndo(0);
    m_pUndo->ResetUndo();
}

void PnDbModel::DummyUndoManager() {
    delete m_pUndo;
    m_pUndo = new PnUndo(1);
}

short PnDbModel::SetTopPart(PnDbPart* part) {
    if (!part)
        return 0;
    m_pTopPart = part;
    return 1;
}

short PnDbModel::SetCurPart(PnDbPart* part, std::int16_t visit) {
    if (!part || visit < 1 || (part == m_pCurPart && visit == m_nVisitCount))
        return 0;
    if (m_pUndo) {
        std::int16_t old = m_nVisitCount;
        m_pUndo->WriteUndoPart(PnUndo::kPartCurrent, m_pCurPart, &old);
    }
    m_pCurPart = part;
    if (part->PartData())
        part->PartData()->SetOwner(part);
    m_nVisitCount = visit;
    return 1;
}

POSITION PnDbModel::AddEntity(PnDbEntity* entity, PnDbPart* part) {
    if (!entity)
        return nullptr;
    PnDbPart* into = part ? part : m_pCurPart;
    if (!into || !into->PartData())
        return nullptr;
    return into->PartData()->AddEntity(entity);
}

short PnDbModel::SubtractEntity(PnDbEntity* entity, PnDbPart* part) {
    PnDbPart* from = part ? part : m_pCurPart;
    if (!entity || !from || !from->PartData())
        return 0;
    return from->PartData()->SubtractEntity(entity);
}

short PnDbModel::SubFreeEntity(PnDbEntity* entity, PnDbPart* part) {
    if (!entity)
        return 0;
    PnDbPartData* data = part ? part->PartData() : dynamic_cast<PnDbPartData*>(entity->Owner());
    if (!data && m_pCurPart)
        data = m_pCurPart->PartData();
    if (!data)
        return 0;
    if (!entity->Owner())
        entity->SetOwner(data);
    if (entity->_EntType() != 101 && m_pUndo)
        m_pUndo->WriteUndoEnt(PnUndo::kEntRemoved, entity, nullptr);
    if (gpDbSystem)
        gpDbSystem->PreFreeEntity(this, entity);
    data->SubFreeEntity(entity);
    return 0;
}

double PnDbModel::VersionNumber() const {
    double v = 0.0;
    return dvp::ParseNumber(m_version, v) ? v : 0.0;
}

short PnDbModel::AddSymLibrary(PnDbModel* lib) {
    if (!lib)
        return 0;
    if (!IsRefered(lib))
        m_symLibs.push_back(lib);
    return 1;
}

void PnDbModel::RemoveSymLibrary(PnDbModel* lib) {
    std::erase(m_symLibs, lib);
}

short PnDbModel::IsRefered(const PnDbModel* lib) const {
    for (const PnDbModel* m : m_symLibs)
        if (m == lib)
            return 1;
    return 0;
}

std::int16_t PnDbModel::SetBkColor(std::int16_t c) {
    const std::int16_t old = m_nBkColor;
    m_nBkColor = c;
    return old;
}

void PnDbModel::UpdateLayerCount(PnDbLayerTableRecord* layer) {
    if (!layer)
        return;
    layer->ClearNoRef();
    if (!m_pTopPart)
        return;
    if (m_pTopPart->Layer() == layer)
        layer->IncreaseNoRef();
    if (m_pTopPart->PartData())
        m_pTopPart->PartData()->UpdateLayerCount(layer);
}

void PnDbModel::MergeLayer(PnGL* gl, PnDbLayerTableRecord* from, PnDbLayerTableRecord* to) {
    if (m_pTopPart && m_pTopPart->PartData())
        m_pTopPart->PartData()->MergeLayer(gl, from, to);
}

void PnDbModel::MergeLayer(PnDbLayerTableRecord* from, PnDbLayerTableRecord* to) {
    if (!m_pTopPart)
        return;
    if (m_pTopPart->PartData())
        m_pTopPart->PartData()->ClearUpdateStyleStatus();
    m_pTopPart->MergeLayer(from, to);
}

void PnDbModel::MergeStyle(short type, const PnDbSymbolTableRecord* from,
                           PnDbSymbolTableRecord* to) {
    if (!m_pTopPart || !m_pTopPart->PartData())
        return;
    m_pTopPart->PartData()->ClearUpdateStyleStatus();
    m_pTopPart->PartData()->MergeStyle(type, from, to);
}

std::uint32_t PnDbModel::UpdateTextStyleNoRef(const std::string& name) {
    PnDbSymbolTableRecord* style = m_pTextStyleTable ? m_pTextStyleTable->GetAt(name) : nullptr;
    if (!style)
        return 0;
    style->ClearNoRef();
    const int users = m_pTopPart && m_pTopPart->PartData()
                          ? m_pTopPart->PartData()->CountStyleUsers(6, style)
                          : 0;
    for (int i = 0; i < users; ++i)
        style->IncreaseNoRef();
    return style->NoReferenced();
}

short PnDbModel::TextStyleIsUsedForDim(const std::string& name) const {
    if (!m_pTopPart || !m_pTopPart->PartData())
        return 0;
    short used = 0;
    m_pTopPart->PartData()->ForEachEntity([&](PnDbEntity* e) {
        const auto* dim = e->EntType() == 7 ? e->StyleOf(6) : nullptr;
        if (dim && GfSameRecordName(dim->Name(), name))
            used = 1;
    });
    return used;
}

void PnDbModel::MergeLinetype(PnDbLinetypeTableRecord* from, PnDbLinetypeTableRecord* to) {
    if (m_pTopPart)
        m_pTopPart->MergeLinetype(from, to);
    if (m_pMlineStyleTable)
        m_pMlineStyleTable->MergeLinetype(from, to);
    if (!m_pLayerTable)
        return;
    for (POSITION p = m_pLayerTable->RecordList()->GetHeadPosition(); p;) {
        auto* layer = static_cast<PnDbLayerTableRecord*>(m_pLayerTable->RecordList()->GetNext(p));
        if (layer->Linetype() == from)
            layer->SetLinetype(to);
    }
}

short PnDbModel::IsTwisted() const {
    return std::fabs(m_dTwist) > gvGeoTol ? 1 : 0;
}

PnGeMatrix PnDbModel::CurInvMatrix() const {
    PnGeMatrix inv;
    if (!m_curMatrix.Inverse(inv))
        inv = PnGeMatrix();
    return inv;
}
