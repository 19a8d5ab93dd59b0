#pragma once
// Terrain from contour curves and contour curves of a surface: a surface
// that follows curves each lying at its own height and sits at a base
// height outside them, built from profiles cut by vertical planes; and the
// curves in which a stack of horizontal planes cuts a surface.
#include "pncurves/records.h"

namespace pncurves {

// Method 0 lofts 41 profiles across x, 1 across y, 2 joins 11 of each into
// a curve network. Null for another method, no curves, a section crossed
// more than twice the curve count times (said in one line), or a surface
// that cannot be made.
PNCURVES_EXPORT SURFACE* bsp_sfgen_contourlines_underzheight(int count, CURVE* const* curves,
                                                             int method);
// The profile through the section's points (the first two its base corners
// at height base), chained along the axis (0 x, 1 y, 2 z, else by distance)
// from the first, points nearer than tol dropped, let down to the base
// before it rises from it and after it falls back.
PNCURVES_EXPORT CURVE* bsp_cvgen_section_profile(int n, const SsPOINT* points, double tol, int axis,
                                                 double base);
// The curves in which 21 horizontal planes, a twentieth of the net's height
// apart from just below it, cut the surface: *count curves in a new array
// *curves (malloc; bsp_cvdel each and free the array), null for none.
PNCURVES_EXPORT void bsp_cvgen_contourlines_byzplane(const SURFACE* sf, int* count,
                                                     CURVE*** curves);

} // namespace pncurves
