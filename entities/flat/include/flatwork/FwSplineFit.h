#pragma once
// Splines made from other data: an interpolating spline through points, and
// exact rational quadratic splines of arcs and ellipses (order 3, clamped on
// [0, 1], double knots at the joints; the middle control point of a piece
// carries the weight cos(half the piece's angle)). Every record returned is
// new and owned by the caller.
#include "corvane/VcPoint2D.h"
#include "corvane/VsRecords2D.h"
#include "flatwork/FwRecords.h"
#include "flatwork/flatwork_export.h"

class VcSpline;

// A spline of order k through points[1..n-2]; points[0] and points[n-1] are
// end conditions (for order 4 proportional to the second derivative at the
// ends: zero vectors give a natural spline). Interior duplicates are removed
// from the array in place, and the array is finally overwritten with the
// system's product of the solution (the input up to rounding). Null for
// fewer than k entries, an order outside 3..20, coincident
// consecutive interior points or a singular system.
FLATWORK_EXPORT VS_SPLINE* G_MakeSPSpline(VcPoint2D* points, int n, int k);

// A rows x cols matrix, values unset; FreeMatrix frees values and record.
FLATWORK_EXPORT _MATRIX* G_NewMatrix(int rows, int cols);
FLATWORK_EXPORT void FreeMatrix(_MATRIX* m);
// out[i] = sum over j of m(i, j) in[j].
FLATWORK_EXPORT void MulMatPoints(const _MATRIX* m, const VcPoint2D* in, VcPoint2D* out);
// Solves m x = b for 2D right-hand sides (m itself is left as it is): 0; 1
// when the matrix is singular; -1 when it is not square or smaller than 2 by 2.
FLATWORK_EXPORT short PointGauss(_MATRIX m, VcPoint2D* x, const VcPoint2D* b);

// The conversions of arcs and ellipses give null for a record with a value
// that is not finite (a circle's angles are not read).
FLATWORK_EXPORT VS_SPLINE* G_ConvArcToSpline(const VS_ARC& arc);
FLATWORK_EXPORT VS_SPLINE* G_ConvElpsToSpline(const VS_ELLIPSE& ellipse);
// Degree-2 rational Bezier segments of the ellipse arc, each with its part
// of [0, 1].
FLATWORK_EXPORT _BEZIER_LIST* G_EllipseToBezList(const VS_ELLIPSE& ellipse);
// The spline joining the segments of the list (all of the first's degree).
FLATWORK_EXPORT VS_SPLINE* VgBezListToSpline(_BEZIER_LIST* list);
// A new spline entity of the ellipse; null when G_EllipseToBezList gives none.
FLATWORK_EXPORT VcSpline* G_MakeSplineFromEllipse(const VS_ELLIPSE& ellipse);
