#pragma once
// Exported makers that turn analytic descriptions into NURBS records: lines,
// polylines and joins of curves, circles, arcs, ellipses, parabolic and
// hyperbolic arcs, and cylinders, spheres and tori.
//
// Each maker returns a new heap record that belongs to the caller (release it
// with bsp_cvdel or bsp_sfdel), or null when its inputs describe no such
// curve or surface or memory runs out. Angles are degrees unless a maker says
// otherwise. Form codes: 1 line, 2 full circle, 13 ellipse or elliptic arc,
// 14 circular arc (0 for the others).
#include "curvanta/memory.h"

// Joins curves[0..last] into target (heap arrays): all raised to the highest
// degree, their knot ranges laid end to end from 0 (a curve whose range is
// empty is left out), C0 joints, a gap between neighbours closed at the
// midpoint of the two ends. Rational when one of them is, 3D when one of
// them is. The inputs are not changed; they must be clamped. The two doubles
// are not used. 1 when no curve is left or a step fails.
CURVANTA_EXPORT short VK_NURB_MakeCvComposite(int last, VK_CURVE* const* curves, VK_CURVE* target,
                                              double, double);

// The degree-1 line from p0 to p1, form 1.
CURVANTA_EXPORT VK_CURVE* bsp_makeline(VK_POINT p0, VK_POINT p1);
// The degree-1 curve through points[0..n-1] (n >= 2), knots 0, 0, 1, ...,
// n - 1, n - 1.
CURVANTA_EXPORT VK_CURVE* bsp_makePolyline(const VK_POINT* points, int n);
// curves[0..n-1] joined by VK_NURB_MakeCvComposite.
CURVANTA_EXPORT VK_CURVE* bsp_makeCvcomposite(VK_CURVE** curves, int n);

// The rational quadratic arc of the conic A x^2 + B x y + C y^2 + D x + E y + F
// = 0 (coef[0..5], in the plane z = 0; the z of the points is ignored) from
// P0 to P2, both on it: the middle control point P1 where the tangents at P0
// and P2 meet, the shoulder M where the line from P1 to the chord's midpoint
// Q crosses the conic, s = |M - Q| / |P1 - Q| and the middle weight w =
// s / (1 - s). kind 1 for a parabola (M the midpoint of P1 and Q, s = 0.5, w =
// 1), else 2 when s >= 0.5, 0 below. 1 when a tangent cannot be formed, the
// tangents are parallel, or the line does not cross the conic between Q and
// P1.
CURVANTA_EXPORT short bsp_makeCvconics(const double* coef, VK_POINT P0, VK_POINT P2, short* kind,
                                       VK_POINT* P1, double* w, VK_POINT* M, double* s);
// The arc from S to E of the parabola y^2 = 4 f x with its vertex at C, x
// along U and y in the plane of U and V: three control points (S, the meeting
// point of the end tangents with its weight, E), knots 0, 0, 0, 1, 1, 1.
CURVANTA_EXPORT VK_CURVE* bsp_makeParabola(VK_POINT C, VK_POINT U, VK_POINT V, double f, VK_POINT S,
                                           VK_POINT E);
// The arc from S to E (on one branch) of the hyperbola x^2 / a^2 - y^2 / b^2 =
// 1 about C, x along U and y in the plane of U and V, as for the parabola.
CURVANTA_EXPORT VK_CURVE* bsp_makeHyperbola(VK_POINT C, double a, double b, VK_POINT U, VK_POINT V,
                                            VK_POINT S, VK_POINT E);
