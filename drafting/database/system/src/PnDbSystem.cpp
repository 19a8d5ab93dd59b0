#include "pnstore/PnDbSystem.h"

#include "pnstore/PnDbLayerTable.h"
#include "pnstore/PnDbModel.h"

namespace {

PnDbSystem gvDbSystem;

} // namespace

PnDbSystem* gpDbSystem = &gvDbSystem;

PnDbSystem::PnDbSystem() = default;
PnDbSystem::~PnDbSystem() = default;

std::int16_t PnDbSystem::CurBkColor() const {
    return m_pCurModel ? m_pCurModel->BkColor() : static_cast<std::int16_t>(10);
}

PnDbLayerTableRecord* PnDbSystem::CurLayer() const {
    if (!m_pCurModel || !m_pCurModel->LayerTable())
        return nullptr;
    return static_cast<PnDbLayerTableRecord*>(m_pCurModel->LayerTable()->CurRecord());
}

PnDbRegistrationOff::PnDbRegistrationOff()
    : m_nSaved(gpDbSystem ? gpDbSystem->HandleEntry() : static_cast<std::int16_t>(0)) {
    if (gpDbSystem)
        gpDbSystem->SetHandleEntry(0);
}

PnDbRegistrationOff::~PnDbRegistrationOff() {
    if (gpDbSystem)
        gpDbSystem->SetHandleEntry(m_nSaved);
}

PnDbCurrentModel::PnDbCurrentModel(PnDbModel* model)
    : m_pSaved(gpDbSystem ? gpDbSystem->CurModel() : nullptr) {
    if (gpDbSystem)
        gpDbSystem->SetCurModel(model);
}

PnDbCurrentModel::~PnDbCurrentModel() {
    if (gpDbSystem)
        gpDbSystem->SetCurModel(m_pSaved);
}
