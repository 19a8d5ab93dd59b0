#pragma once
// Parallel projection along a direction onto a plane (through q, normal n)
// of points, curves, surfaces and trimmed surfaces. Neither the direction
// nor the normal need be unit vectors. A direction parallel to the plane
// has no projection: the operations that can refuse answer -1 for it and
// leave their record as it was.
#include "pncurves/trimmed.h"

namespace pncurves {

// Where the line through p along d meets the plane; along the normal (or a
// direction in the plane) the foot of the perpendicular.
PNCURVES_EXPORT SsPOINT bsp_xint_lineplane(SsPOINT p, SsPOINT d, SsPOINT q, SsPOINT n);
// 1, or -1 (point unchanged) for a direction parallel to the plane.
PNCURVES_EXPORT short bsp_ptproject(SsPOINT* point, SsPOINT d, SsPOINT q, SsPOINT n);
// A curve whose plane holds the direction collapses to the segment between
// its extreme points across the direction (*curve replaced); otherwise its
// control points are projected. 1, or -1 for a parallel direction.
PNCURVES_EXPORT short bsp_cvproject(CURVE** curve, SsPOINT d, SsPOINT q, SsPOINT n);
PNCURVES_EXPORT short bsp_sfproject(SURFACE* sf, SsPOINT d, SsPOINT q, SsPOINT n);
// Base surface and model loop curves projected, the uv curves rebuilt from
// them: 1; 0 with a line when an outer loop goes round the projected
// surface (the record is then as it was); -1 for a parallel direction.
PNCURVES_EXPORT short bsp_trimsf_project(TRIMSF* tsf, SsPOINT d, SsPOINT q, SsPOINT n);
// The parameters and values where one coordinate ('x', 'y' or 'z') of the
// curve is smallest and largest (values equal within eqtol share a list);
// four arrays from malloc, each list at least one entry. 1, 0 for a bad
// curve or axis (nothing allocated).
PNCURVES_EXPORT short bsp_cvproject_extrema(const CURVE* cv, char axis, double unused, double eqtol,
                                            int* nmin, int* nmax, double** tmin, double** vmin,
                                            double** tmax, double** vmax);

} // namespace pncurves
