#pragma once
// The assembly structure of a STEP file into a tree of groups: one group
// per product occurrence, named after the product, placed by the
// transformation the file gives the usage, its faces converted inside it;
// leaf parts coloured one after another from the indexed colour table.
//
// Shapes are tied to usages through context_dependent_shape_representation
// (CDSR mode) or, in files without any, through mapped items of
// shape_definition_representation (SDR mode).
//
// Every group keeps its placement in its parent in its matrix (tmat); its
// content is already moved by it, leaf to root, so the root groups hold the
// model where the file puts it.
#include <cstdint>
#include <optional>
#include <string>

#include "part21/part21.h"

class VcGroup;

namespace partcourier::detail {

class StepLoad;
struct StepAssemblyWalk;

// Walks the design's assembly structure into the load's document, one
// group per root product. total and start are the progress steps.
short StepReadAssembly(StepLoad& load, std::int64_t total, std::int64_t start);
short StepWalkAssembly(StepLoad& load, std::int64_t total, std::int64_t start);

// The child usages of one product definition into the parent group. 1 when
// no product definition is given, else 0.
short StepWalkUsagesCDSR(StepAssemblyWalk& walk, const p21::Instance* product, VcGroup* parent,
                         int depth, int colourIndex, std::int64_t current);
short StepWalkUsagesSDR(StepAssemblyWalk& walk, const p21::Instance* product, VcGroup* parent,
                        int depth, int colourIndex, std::int64_t current);

// The faces of a manifold_solid_brep's outer shell into the group; other
// items are ignored.
void StepBrepItemToFaces(StepLoad& load, const p21::Instance* item, VcGroup* group);

// The relationship that ties a shape representation to another: the first
// shape_representation_relationship that carries no transformation, else
// the first representation_relationship of any kind, with the
// representation as rep_1 or rep_2; null when there is none.
const p21::Instance* StepFindRepRelationship(StepAssemblyWalk& walk,
                                             const p21::Instance* representation);
// The first mapped_item in the design's order that maps the representation
// and is not used yet in this load; it is marked used.
const p21::Instance* StepFindMappedItem(StepAssemblyWalk& walk,
                                        const p21::Instance* representation);

// The label of a product definition's product: its id when id and name are
// the same text, else "name-id". Empty when the definition's formation is no
// product_definition_formation or names no product.
std::optional<std::string> StepProductLabel(const p21::Instance* productDefinition);
// The colour index of the k-th leaf of a level: entries 1 to 255 of the
// indexed colour table, one after another, starting again after 255.
int StepLeafColourIndex(int k);

} // namespace partcourier::detail
