#pragma once
// The reader's calls into the NURBS kernel's builders of IGES arrays and
// into the NURBS and analytic surface entities, in one place. Each gives
// null with the reason in why when it cannot make its result.
//
// Curves become NURBS curve entities, surfaces NURBS faces in the loops given
// (untrimmed without any).
#include <memory>
#include <string>
#include <vector>

#include "corvane/VcPoint3D.h"
#include "curvanta/types.h"

#include "IgesBuilt.h"

namespace neutralis::detail {

// IGES 126: K + 1 control points, degree M, knots[0..K + M + 1], weights
// and points [0..K], parameter range.
CurvePtr MakeRationalCurve(int K, int M, const double* knots, const double* weights,
                           const VK_POINT* points, const double range[2], std::string& why);
// IGES 128: weights[i][j] and points[i][j], i along u.
SurfacePtr MakeRationalSurface(int K1, int K2, int M1, int M2, const double* knotsU,
                               const double* knotsV, const double* const* weights,
                               const VK_POINT* const* points, const double rangeU[2],
                               const double rangeV[2], std::string& why);
// IGES 104: the conic A x^2 + B x y + C y^2 + D x + E y + F = 0 in the plane
// z = ZT from (X1, Y1) to (X2, Y2).
CurvePtr MakeConicCurve(const double coef[6], double ZT, double X1, double Y1, double X2, double Y2,
                        std::string& why);
// IGES 112: n segments over the breakpoints T[0..n]; coef[s][axis][k] the
// coefficient of (t - T[s])^k.
CurvePtr MakeSplineCurve(int n, const double* T, const double* const* const* coef,
                         std::string& why);
// IGES 114: M x N bicubic patches over TU[0..M] and TV[0..N]; coef[i][j][48]
// the patch's coefficients as the file orders them.
SurfacePtr MakeSplineSurface(int M, int N, const double* TU, const double* TV,
                             const double* const* const* coef, std::string& why);

// When range covers at least one whole period of the B-spline over
// knots[0..last] of degree p but is not inside its domain (knots[p] to
// knots[last - p]), sets range to that domain: true. False otherwise.
bool WholePeriod(const double* knots, int last, int p, double range[2]);

// The curve entity of a curve record, which it takes over.
EntityPtr MakeCurveEntity(CurvePtr curve, short lineType, uint32_t color, std::string& why);
// The surface entity of a surface record, which it takes over; colour as
// red, green and blue from 0 to 1.
EntityPtr MakeSurfaceEntity(SurfacePtr surface, VcPoint3D colour, short lineType, std::string& why);
// The trimmed surface entity of a surface record with its outer loop (none:
// the surface's own edges) and inner loops, all of which it takes over.
EntityPtr MakeSurfaceEntity(SurfacePtr surface, VcPoint3D colour, short lineType, LoopPtr outer,
                            LoopList inner, std::string& why);
// The analytic plane face of the record inside its outer loop, with holes.
EntityPtr MakePlaneEntity(const IgesPlane& plane, LoopPtr outer, LoopList inner, VcPoint3D colour,
                          short lineType);
// The analytic plane bounded by the loop of the boundary curve entities,
// which it takes over.
EntityPtr MakePlaneEntity(const IgesPlane& plane, EntityList boundary, VcPoint3D colour,
                          short lineType, std::string& why);

} // namespace neutralis::detail
