#pragma once
// What a builder hands back: nothing, a NURBS record for another builder to
// consume, an entity, a list of curve entities, or the record of an analytic
// plane. Each holds what it owns, so a result that is dropped on any path
// frees itself.
#include <memory>
#include <variant>
#include <vector>

#include "corvane/VcEntity.h"
#include "curvanta/types.h"
#include "massform/VcLoop.h"

namespace neutralis::detail {

struct CurveFree {
    void operator()(VK_CURVE* curve) const;
};
struct SurfaceFree {
    void operator()(VK_SURFACE* surface) const;
};

using CurvePtr = std::unique_ptr<VK_CURVE, CurveFree>;
using SurfacePtr = std::unique_ptr<VK_SURFACE, SurfaceFree>;
using EntityPtr = std::unique_ptr<Vc3DEntity>;
using EntityList = std::vector<EntityPtr>;
using LoopPtr = std::unique_ptr<VcLoop>;
using LoopList = std::vector<LoopPtr>;

// The record of an analytic plane: a point of it, its normal and its
// reference (u) direction, and the sense flag (0 as the normal says, 1
// reversed).
struct IgesPlane {
    double location[3] = {0, 0, 0};
    double normal[3] = {0, 0, 1};
    double refDir[3] = {1, 0, 0};
    short flag = 0;
};

using IgesBuilt =
    std::variant<std::monostate, CurvePtr, SurfacePtr, EntityPtr, EntityList, IgesPlane>;

// What a builder is asked for.
enum class IgesMode : short {
    Raw = 0,    // geometry for another builder: a record, a list, a plane record
    Entity = 1, // an entity for the document (NURBS geometry as NURBS entities)
    Native = 2, // as Entity, but lines and arcs as the native 3D curves
};

inline bool Empty(const IgesBuilt& b) {
    return std::holds_alternative<std::monostate>(b);
}

// A deep copy (entities and lists are not copied: none for them).
IgesBuilt CopyBuilt(const IgesBuilt& b);

} // namespace neutralis::detail
