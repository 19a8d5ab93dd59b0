#pragma once
// The curves of the reader's trimming loops. A loop holds one curve entity
// per curve record, in loop order, in its model-curve list; the loop builders
// and the repairs work on the records, so this is the one place that knows
// how a record is held.
#include <cstddef>
#include <vector>

#include "curvanta/types.h"

class VcLoop;

namespace partcourier::detail {

// A loop with a new, empty model-curve list.
VcLoop* NewStepLoop();
// Appends a holder that takes the record over; a null record adds nothing.
void AppendCurve(VcLoop* loop, VK_CURVE* curve);
// The records in loop order.
std::vector<VK_CURVE*> LoopCurves(const VcLoop* loop);
std::size_t CurveCount(const VcLoop* loop);
// Drops the holders and gives their records to the caller, in loop order.
std::vector<VK_CURVE*> TakeCurves(VcLoop* loop);
// Deletes the loops of an array that are still there, and the array.
void DeleteLoops(VcLoop** loops, int count);

} // namespace partcourier::detail
