#pragma once
// What the surface converters share: the primitive records of elementary
// surfaces by kind, moved and offset, and the loops of a face as a list.
#include <vector>

#include "part21/part21.h"

#include "curvanta/types.h"

class VcEntity;
class VcLoop;

namespace partcourier::detail {

class StepLoad;
struct StepOperator;

// The analytic entity kind of an elementary surface (VD_PRIM_*), 0 for
// other surfaces.
short StepPrimKind(const p21::Instance* surface);
// The record of that kind, or null (noted).
void* StepPrimRecord(StepLoad& load, const p21::Instance* surface, short faceReversed);
void StepDeletePrim(short kind, void* record);
// The entity's name for the kind.
const char* StepPrimName(short kind);
// The record moved by the operator: its placement, and its lengths scaled.
void StepApply(const StepOperator& op, short kind, void* record);
// The record moved d along the surface's own normal; false when nothing is
// left (a radius that would not be positive).
bool StepOffset(short kind, void* record, double d);
// An analytic entity over the record with the face's loops (taken), named.
VcEntity* StepPrimEntity(void* record, short kind, int loopCount, VcLoop** loops, const char* name);

// The loops of the array that are there.
std::vector<const VcLoop*> StepLoopList(VcLoop* const* loops, int count);
// The extrusion of the surface's profile, long enough to hold the loops
// (the vector's own length when there are none).
VK_SURFACE* StepExtrusionOver(StepLoad& load, const p21::Instance* surface,
                              const std::vector<const VcLoop*>& loops);

} // namespace partcourier::detail
