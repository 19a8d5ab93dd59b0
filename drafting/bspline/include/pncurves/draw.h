#pragma once
// OpenGL drawing of curves, surfaces and trimmed surfaces as line strips of
// single-precision vertices, into whatever context, matrices and colour the
// caller has set up.
#include "pncurves/trimmed.h"

namespace pncurves {

// Order 2 through its breakpoints; otherwise 3n steps below 31 control
// points, n steps from there (one for a two-point curve).
PNCURVES_EXPORT void bsp_cvdraw_strip(const CURVE* cv);
// a iso-lines along v and b along u (all knots for order 2 both ways); with
// a and b 0 a net of evaluated rows.
PNCURVES_EXPORT void bsp_sfdraw_isolines(const SURFACE* sf, int a, int b);
// The pieces of the iso-line at v (along u) or at u (along v) between the
// pairs of the sorted parameters; an odd last one is left out.
PNCURVES_EXPORT void bsp_sfdraw_useg(const SURFACE* sf, int count, const double* params, double v);
PNCURVES_EXPORT void bsp_sfdraw_vseg(const SURFACE* sf, int count, const double* params, double u);
// Four iso-lines each way cut to the trimmed region, then every model loop
// curve.
PNCURVES_EXPORT void bsp_trimsf_draw(const TRIMSF* tsf);

} // namespace pncurves
