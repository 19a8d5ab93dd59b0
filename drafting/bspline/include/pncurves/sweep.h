#pragma once
// The surface a section curve sweeps along a path curve: the section keeps
// its place relative to the path at a given point and turns with the path's
// tangent.
#include "pncurves/records.h"

namespace pncurves {

// Sections and paths of several curves are joined first. *out = the surface
// (u along the path, v along the section), through the moved section at
// every Greville abscissa of the path: 1. 0 with *out null, and one line on
// standard output, for curves that cannot be used or a point p that is not
// on the path (farther than 1e-3 of the path's size).
PNCURVES_EXPORT short bsp_sfgen_sweep(int section_count, CURVE* const* sections, int path_count,
                                      CURVE* const* paths, SsPOINT p, SURFACE** out);

} // namespace pncurves
