#include "pnstore/PnDbSystem.h"

#include <algorithm>
#include <cctype>

#include "dvpaint/DvPaint.h"
#include "pnstore/PnDbLayerTable.h"
#include "pnstore/PnDbLinetypeTable.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnDbModel.h"

namespace {

PnDbSystem gvDbSystem;

} // namespace

PnDbSystem* gpDbSystem = &gvDbSystem;

PnDbSystem::PnDbSystem() = default;
PnDbSystem::~PnDbSystem() {
    for (dvp::DvPen* pen : m_pens)
        dvp::DvDeleteObject(pen);
}

namespace {

std::string PenKey(const std::string& name) {
    std::string key = name;
    for (char& c : key)
        if (static_cast<unsigned char>(c) < 0x80)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

} // namespace

void PnDbSystem::MakePens(PnDbLinetypeTableRecord* ltype) {
    if (!ltype)
        return;
    int n = 0;
    std::vector<std::uint32_t> style(
        static_cast<std::size_t>(std::max(1, ltype->Dashes()->GetCount())), 1u);
    ltype->GetDCDash(n, style.data());
    if (n == 0)
        n = 1;
    for (short slot = 0; slot < PnDbLinetypeTableRecord::kPenCount; ++slot) {
        const std::int16_t index = static_cast<std::int16_t>(slot <= 10 ? slot : slot + 246);
        const std::uint32_t c = m_colorTable.NdxToColor(index) & 0xFFFFFFu;
        dvp::DvPen* pen =
            dvp::DvExtCreateUserPen(0, c, static_cast<std::uint32_t>(n), style.data());
        m_pens.push_back(pen);
        ltype->SetPen(pen, slot);
    }
}

short PnDbSystem::CreatePenFromLtype(PnDbLinetypeTableRecord* ltype) {
    if (!ltype || !gp || gp->m_nPenMode != 1 || ltype->Elements())
        return 0;
    std::vector<dvp::DvPen*>& set = m_penTable[PenKey(ltype->Name())];
    if (set.empty()) {
        MakePens(ltype);
        for (short slot = 0; slot < PnDbLinetypeTableRecord::kPenCount; ++slot)
            set.push_back(ltype->Pen(slot));
        ++m_nPenCount;
        return 1;
    }
    for (short slot = 0; slot < PnDbLinetypeTableRecord::kPenCount; ++slot)
        ltype->SetPen(set[static_cast<std::size_t>(slot)], slot);
    return 1;
}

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

PnDbTextStyleTableRecord* PnDbSystem::CreateTextStyle(PnDbTextStyleTable* table,
                                                      const std::string& name,
                                                      const std::string& fontFile,
                                                      const std::string& bigFontFile, double height,
                                                      double width) {
    if (!table)
        return nullptr;
    auto* style = new PnDbTextStyleTableRecord(table, name, bigFontFile, fontFile, height, width, 1,
                                               0.0, 0.0, 1.0, 1, 0);
    if (!table->AddWithUniqueName(style)) {
        delete style;
        return nullptr;
    }
    return style;
}
