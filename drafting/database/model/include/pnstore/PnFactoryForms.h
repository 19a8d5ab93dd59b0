#pragma once
#include "PnModelLayer.h"
// What the database system's factory shares between its entity makers (the
// model's) and its dimension makers (the dimensions').
#include <cmath>

#include "pnshape/PnGePoint.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbPart.h"

namespace pnstore::detail {

inline bool Finite(const PnGePoint& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

inline const PnDbObject* OwnerOf(PnDbPart* part) {
    return part ? part->PartData() : nullptr;
}

// The entity joins the part (the current part for null) of the model.
inline PnDbEntity* Added(PnDbModel* model, PnDbEntity* entity, PnDbPart* part) {
    if (entity && model)
        model->AddEntity(entity, part);
    return entity;
}

} // namespace pnstore::detail
