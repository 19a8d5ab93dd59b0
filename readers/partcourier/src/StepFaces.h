#pragma once
// Faces of a STEP boundary representation into surface entities: one
// trimming loop per bound of the face, one curve per edge, loops whose
// curves do not meet repaired, and the face's surface, loops and sense
// handed to the surface dispatch, which appends the entity to the group.
#include <cstdint>

#include "part21/part21.h"

class VcGroup;
class VcLoop;

namespace partcourier::detail {

class StepLoad;

// Whether the face's loops are taken by their role (the first one bounds
// the face from outside, the others are holes) rather than by the sides
// their senses give: when the face names its outer bound, and when it has
// one bound only (its inside is the face, as other readers take it).
bool StepLoopsByRole(const p21::Instance* face);

// Converts one face_surface into the group. A marked face, or one that is
// no face_surface, gives nothing. 0 when an entity was appended, else 1.
short StepFaceToEntity(StepLoad& load, const p21::Instance* face, VcGroup* group);

// The loop array of a face: n entries (new[]), the face's outer bound
// first wherever the face lists it, then the other bounds in the face's
// order; an entry null where the bound's loop is of no kind read here; null
// when n is below 1 or a bound cannot be read (then the face has no loops
// at all). Bounds whose orientation is FALSE give reversed loops.
VcLoop** StepBoundsToLoops(StepLoad& load, const p21::Instance* face, int n,
                           std::uint32_t faceSlot);

// The loops of one bound's edge_loop, poly_loop or vertex_loop; null when
// the loop has no edges (points).
VcLoop* StepEdgeLoop(StepLoad& load, const p21::Instance* bound, std::uint32_t faceSlot);
VcLoop* StepPolyLoop(StepLoad& load, const p21::Instance* bound, std::uint32_t faceSlot);
VcLoop* StepVertexLoop(StepLoad& load, const p21::Instance* bound);

// The loop of a curve-bounded surface's boundary: kind 1 an
// outer_boundary_curve, kind 0 a boundary_curve, any other kind an empty
// loop. Null when the object is not of that kind or a segment is missing.
VcLoop* StepBoundaryCurveLoop(StepLoad& load, const p21::Instance* boundary, short kind);

// 1 when some joint of the loop is open (a curve starts away from where
// the previous one ends, unless the curve is degenerate) or the loop does
// not close; else 0.
short StepLoopHasGaps(const VcLoop* loop);
// Puts the loop's curves in order and direction and closes small gaps, in
// place. 1.
short StepCorrectLoop(VcLoop* loop);
// Reverses the order of the loop's curves and each curve's direction.
void StepReverseLoop(VcLoop* loop);

} // namespace partcourier::detail
