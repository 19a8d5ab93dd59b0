#pragma once
// The format passes of the two schemas: units, the mark of basis entities,
// then the assembly walk or the single-part conversion of every face and
// free surface.
#include "corvane/VgReaderKit.h"
#include "part21/part21.h"

class VcGroup;

namespace partcourier::detail {

class StepLoad;

// The AP203 (config_control_design) and AP214 (automotive_design) passes
// over the load's design into its document: Made, or NothingMade when no
// entity came of it. They differ in the progress title and the test that
// makes a file an assembly.
VdReadResult StepReadAP203(StepLoad& load);
VdReadResult StepReadAP214(StepLoad& load);

// One instance of the single-part pass: a face becomes a surface entity of
// the group, a free surface an untrimmed one where it can be.
void StepConvertObject(StepLoad& load, const p21::Instance* object, VcGroup* group);
// Marks the entity the instance uses as its basis (a trimmed curve's basis,
// a face's surface, an edge's curve, ...), so it is converted through its
// user only.
void StepMarkBasisEntities(const p21::Instance* object);

} // namespace partcourier::detail
