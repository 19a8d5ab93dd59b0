#pragma once
// The units of a STEP file: its length unit as a scale into millimetres,
// and whether its plane angles are degrees.
#include <optional>

#include "part21/part21.h"

namespace partcourier::detail {

class StepLoad;

// Millimetres per unit of a length unit: an SI metre with its prefix, or a
// conversion-based unit (its factor times its base unit's scale). Empty for
// any other unit and for a factor that is not a positive number.
std::optional<double> StepUnitLengthScale(const p21::Instance* unit);

// The load's StepLengthScale: the length unit of the file's representation
// context. Where contexts name different length units, the context of the
// first B-rep shape representation decides and a note says so; a file
// without a readable length unit is read in millimetres (noted too).
void StepReadLengthUnit(StepLoad& load);

// The load's StepAnglesInDegrees: 1 when the file holds a conversion-based
// unit whose name holds "DEGREE" or "degree", else 0.
void StepReadAngleUnit(StepLoad& load);

} // namespace partcourier::detail
