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
// The joins of curves (bsp_makeCvcomposite and its worker) are the exchange
// builders' (iges_builders.h).
#include "curvanta/iges_builders.h"

// The degree-1 line from p0 to p1, form 1.
CURVANTA_EXPORT VK_CURVE* bsp_makeline(VK_POINT p0, VK_POINT p1);
// The degree-1 curve through points[0..n-1] (n >= 2), knots 0, 0, 1, ...,
// n - 1, n - 1.
CURVANTA_EXPORT VK_CURVE* bsp_makePolyline(const VK_POINT* points, int n);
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

// Full circles and circular arcs, rational quadratic (one to four segments).
// The circle starting at S about the centre C, counter-clockwise about the
// axis N: form points centre C, axis N as given, reference direction
// unit(C - S).
CURVANTA_EXPORT VK_CURVE* bsp_makecircle(VK_POINT C, VK_POINT S, VK_POINT N);
// The circle C + r cos(a) U + r sin(a) V (U and V made unit vectors): form
// points centre C, axis unit(U x V), reference direction U as given.
CURVANTA_EXPORT VK_CURVE* bsp_makecircle(VK_POINT C, VK_POINT U, VK_POINT V, double r);
// The arc about C from S to the direction of E, counter-clockwise about N
// (the long way round when N is against U x (E - C); the whole circle when
// E lies in the direction of S), parametrised by the angle in radians from S.
CURVANTA_EXPORT VK_CURVE* bsp_makearc(VK_POINT C, VK_POINT S, VK_POINT E, VK_POINT N);
// The arc C + r cos(a) U + r sin(a) V from a0 to a1, knots on [0, 1].
CURVANTA_EXPORT VK_CURVE* bsp_makearc(VK_POINT C, VK_POINT U, VK_POINT V, double r, double a0,
                                      double a1);
// The ellipse C + a cos(t) U + b sin(t) V (unit U and V) from t = a0 to a1
// (equal angles give the whole ellipse).
CURVANTA_EXPORT VK_CURVE* bsp_makeEllipse(VK_POINT C, double a, double b, double a0, double a1,
                                          VK_POINT U, VK_POINT V);
// The same from the parametric angle of S to that of E.
CURVANTA_EXPORT VK_CURVE* bsp_makeEllipse2(VK_POINT C, double a, double b, VK_POINT S, VK_POINT E,
                                           VK_POINT U, VK_POINT V);

// Surfaces. The frame of a placement: z along its axis, x along the part of
// its reference direction normal to the axis, y = z x x.
// The cylinder of the radius about the axis from the reference direction
// through angle, height along the axis: circles in u, the height in v.
CURVANTA_EXPORT VK_SURFACE* bsp_sfgen_cylinder(const VK_AXIS2PLACE* place, double r, double h,
                                               double angle);
// The sphere about the location with its poles on the axis (v from the pole
// along +z to the other, u around from the placement's y direction; the
// world axes when the placement gives no frame).
CURVANTA_EXPORT VK_SURFACE* bsp_sfgen_sphere(const VK_AXIS2PLACE* place, double r);
// The torus about the axis: the tube circle of radius r about location + R x
// (u around the axis from x, v around the tube).
CURVANTA_EXPORT VK_SURFACE* bsp_sfgen_torus(const VK_AXIS2PLACE* place, double R, double r);
