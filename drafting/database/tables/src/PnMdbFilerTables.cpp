// The filer's indexes of the layer and line type tables that entity records
// refer to by number.
#include "pnstore/PnMdbFiler.h"

#include "pnstore/PnDbLayerTable.h"
#include "pnstore/PnDbLinetypeTable.h"
#include "pnstore/PnDbSymbolTable.h"

// A layer's number is its position among the layer records, counted from 0. Other records in the
// list are skipped and use up no number: layer A, a foreign record, layer B gives A 0 and B 1.
// Null records leave the index empty.
void PnMdbFiler::SetLayerIndex(PnDbLayerTable* table, const PnObList* records) {
    m_pLayerTable = table;
    m_layers.clear();
    m_layerMap.clear();
    if (!records)
        return;
    for (POSITION p = records->GetHeadPosition(); p;) {
        auto* layer = dynamic_cast<PnDbLayerTableRecord*>(records->GetNext(p));
        if (!layer)
            continue;
        m_layerMap[layer] = static_cast<std::uint16_t>(m_layers.size());
        m_layers.push_back(layer);
    }
}

void PnMdbFiler::SetLtypeIndex(PnDbLinetypeTable* table, const PnObList* records) {
    m_pLtypeTable = table;
    // Numbers 0 to 2 are reserved for null, by-layer and by-owner, in the same order as in the map
    // below, so the first table record gets 3.
    m_ltypes = {nullptr, GfLtypeByLayer(), GfLtypeByOwner()};
    m_ltypeMap.clear();
    m_ltypeMap[nullptr] = 0;
    m_ltypeMap[GfLtypeByLayer()] = 1;
    m_ltypeMap[GfLtypeByOwner()] = 2;
    if (!records)
        return;
    for (POSITION p = records->GetHeadPosition(); p;) {
        auto* ltype = dynamic_cast<PnDbLinetypeTableRecord*>(records->GetNext(p));
        if (!ltype)
            continue;
        m_ltypeMap[ltype] = static_cast<std::uint16_t>(m_ltypes.size());
        m_ltypes.push_back(ltype);
    }
}

// Searches the index, so it finds nothing until SetLayerIndex has filled it.
PnDbLayerTableRecord* PnMdbFiler::DefaultLayer() const {
    for (PnDbLayerTableRecord* layer : m_layers)
        if (GfSameRecordName(layer->Name(), "0"))
            return layer;
    return nullptr;
}
