// What table records do with entities once entities are known, and what
// they ask of an entity (its layer).
#include "pnstore/PnDbEntity.h"
#include "pnstore/PnDbSymbolTable.h"
#include "pnstore/PnTableLinks.h"

void PnDbSymbolTableRecord::AddEntity(PnGL* gl, PnDbEntity* entity) {
    if (!gl || !entity)
        return;
    AddEntity(entity);
    entity->Draw(gl);
}

namespace {

class EntityLayers final : public PnTableEntityLink {
public:
    EntityLayers() { GfSetTableEntityLink(this); }

    PnDbLayerTableRecord* LayerOf(const PnDbEntity* entity) override { return entity->Layer(); }
    void SetLayer(PnDbEntity* entity, const PnDbLayerTableRecord* layer) override {
        entity->SetLayer(layer, 0);
    }
};

// Installed at library load, for as long as the library is there.
EntityLayers gvEntityLayers;

} // namespace
