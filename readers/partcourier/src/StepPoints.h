#pragma once
// Points as the converters take them from the file: Cartesian points and
// the points of vertices, in millimetres, and the cut to seven decimals
// some converters apply.
#include "corvane/VcPoint3D.h"
#include "part21/part21.h"

namespace partcourier::detail {

class StepLoad;

// The coordinates 0, 1 and 2 of a cartesian_point times the load's length
// scale; a coordinate the list lacks reads as 0.0 (a 2D point has z 0.0).
// Anything that is no cartesian_point gives (0, 0, 0).
VcPoint3D StepCartesianPoint(const StepLoad& load, const p21::Instance* point);
// The point of a vertex_point whose geometry is a cartesian_point; any
// other vertex gives (0, 0, 0).
VcPoint3D StepVertexPoint(const StepLoad& load, const p21::Instance* vertex);
// v cut toward zero after the seventh decimal: its integer part plus the
// fraction's first seven decimals.
double StepTruncate7(double v);
VcPoint3D StepTruncate7(const VcPoint3D& p);

} // namespace partcourier::detail
