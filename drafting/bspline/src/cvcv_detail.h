#pragma once
// What the curve/curve solvers share inside the library.
#include "pncurves/cvcv.h"

namespace pncurves::detail {

// Newton's iteration of bsp_tight_dist_cvcv; planar measures the xy
// projections (the point is still the middle of the two curve points).
bool TightDistance(const CURVE* c1, const CURVE* c2, double epsx, double epst, double* s, double* t,
                   SsPOINT* point, bool planar);
short PieceSolve(const CURVE* piece1, const CURVE* piece2, double epsx, double epst, int* count,
                 CVCVXP*** tail, bool planar);
// The parameter of the point of c nearest to p, by Newton's iteration from
// t within c's range; t itself when the iteration does not settle.
double NearestParameter(const CURVE* c, SsPOINT p, double t);

} // namespace pncurves::detail
