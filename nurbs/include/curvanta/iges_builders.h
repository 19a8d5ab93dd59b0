#pragma once
// Curve and surface records from the arrays of exchange-file entities: the
// rational B-splines of IGES 126 and 128 (also used for STEP B-splines),
// polylines, power-basis splines (112, 114) and conic arcs (104).
//
// Counts and values come from files and are checked before anything is read
// beyond them: a record whose counts do not fit its degree, whose knots
// decrease or are not numbers, or whose weights lie outside [0.01, 20] is
// refused with 1 before the record is touched. The builders that fill a
// caller's record never free it; after a failure past the checks it holds
// what was filled so far.
#include "curvanta/memory.h"

// 0 when knots[0..m] (degree p, non-decreasing, finite) can carry the range:
// knots[p] <= range[0] < range[1] <= knots[m - p]; else 1.
CURVANTA_EXPORT short VK_NURB_CheckKntRange(const double* knots, int m, int p,
                                            const double range[2]);

// The curve of an IGES 126 entity: K + 1 control points (K >= M), degree M
// (1..28), knots[0..K + M + 1], weights[0..K], points[0..K], parameter range.
// Equal weights give a non-rational record with the points unscaled; a curve
// whose z are all 0 is planar (no z). The record is then cut to the range
// with clamped ends and its knot multiplicities limited to the degree.
CURVANTA_EXPORT short VK_NURB_MakeRBCvFromIgs(int K, int M, const double* knots,
                                              const double* weights, const VK_POINT* points,
                                              const double range[2], VK_CURVE* curve, vk_mem* pool);
// The same with heap arrays.
CURVANTA_EXPORT short MakeRBCv(int K, int M, const double* knots, const double* weights,
                               const VK_POINT* points, const double range[2], VK_CURVE* curve);

// The surface of an IGES 128 entity: (K1 + 1) x (K2 + 1) control points,
// weights[i][j] and points[i][j] with i the u index, degrees M1 and M2, u knots
// knotsU[0..K1 + M1 + 1], v knots knotsV[0..K2 + M2 + 1]. z values are kept.
CURVANTA_EXPORT short MakeRBSfFromIgs(int K1, int K2, int M1, int M2, const double* knotsU,
                                      const double* knotsV, const double* const* weights,
                                      const VK_POINT* const* points, const double rangeU[2],
                                      const double rangeV[2], VK_SURFACE* surface, vk_mem* pool);
CURVANTA_EXPORT short MakeRBSf(int K1, int K2, int M1, int M2, const double* knotsU,
                               const double* knotsV, const double* const* weights,
                               const VK_POINT* const* points, const double rangeU[2],
                               const double rangeV[2], VK_SURFACE* surface);

// The builders below with a VK_CURVE** result make a new heap record, store
// it there before the work starts and return the worker's status: the record
// is the caller's even when the status is 1 (null, status 1, when none can
// be had). Arrays come from the heap.

// Degree 1 through points[0..n] (n >= 1), without weights, planar when every
// z is 0. The knots repeat the points' parameters: kind 6 gives 0, 1, ..., n,
// any other kind chord lengths on [0, 1] (1 when all points coincide).
CURVANTA_EXPORT short VK_NURB_MakeLinearCv(int n, const VK_POINT* points, short kind,
                                           VK_CURVE* curve, vk_mem* pool);
CURVANTA_EXPORT short MakeLinearCv(int n, const VK_POINT* points, short kind, VK_CURVE** out);
// The line from start to end on [0, 1] (the two may coincide).
CURVANTA_EXPORT short VK_NURB_MakeLineWParam(VK_POINT start, VK_POINT end, VK_CURVE* curve,
                                             vk_mem* pool);
CURVANTA_EXPORT short MakeLineWParam(double x0, double y0, double z0, double x1, double y1,
                                     double z1, VK_CURVE** out);
// The parametric spline of IGES 112: n segments over the strictly increasing
// breakpoints T[0..n]; coef[s][c][k] is the coefficient of (t - T[s])^k of
// coordinate c (x, y, z) on segment s. Exact Bezier pieces of the lowest
// degree (1 to 3) that holds every segment; planar when every z term is 0.
CURVANTA_EXPORT short VK_NURB_MakeBsCvWPaSpln(int n, const double* T,
                                              const double* const* const* coef, VK_CURVE* curve,
                                              vk_mem* pool);
CURVANTA_EXPORT short MakeBsCvWPaSpln(int n, const double* T, const double* const* const* coef,
                                      VK_CURVE** out);
// The arc of IGES 104: the conic A x^2 + B x y + C y^2 + D x + E y + F = 0 in
// the plane z = ZT, centred and axis-aligned (B, and D, E or F as the kind of
// conic asks, negligible against the largest coefficient), from (X1, Y1) to
// (X2, Y2). An ellipse runs counter-clockwise (equal ends: the whole ellipse)
// and is built with the arc kind (2, 4 or 5); a parabola or a hyperbola
// branch is one conic arc. 1 for any other conic.
CURVANTA_EXPORT short VK_NURB_MakeConicArcCv(double A, double B, double C, double D, double E,
                                             double F, double ZT, double X1, double Y1, double X2,
                                             double Y2, short kind, VK_CURVE* curve, vk_mem* pool);
CURVANTA_EXPORT short ConicArc(double A, double B, double C, double D, double E, double F,
                               double ZT, double X1, double Y1, double X2, double Y2, short kind,
                               VK_CURVE** out);
// curves[0..last] (clamped) joined in order into target (heap arrays): all
// raised to the highest degree, their knot ranges laid end to end from 0 (a
// curve whose range is empty is left out), C0 joints where a gap between
// neighbours is closed at the midpoint of the two ends. Rational when one of
// them is, 3D when one of them is. The curves are not changed; the two
// doubles are not used. 1 when no curve is left or a step fails.
CURVANTA_EXPORT short VK_NURB_MakeCvComposite(int last, VK_CURVE* const* curves, VK_CURVE* target,
                                              double, double);
// curves[0..n - 1] joined into a new heap record; null when they cannot be.
CURVANTA_EXPORT VK_CURVE* bsp_makeCvcomposite(VK_CURVE** curves, int n);

// The builders below with a VK_SURFACE** result make a new heap record the
// same way.

// The parametric spline surface of IGES 114: M x N patches over strictly
// increasing breakpoints TU[0..M] and TV[0..N]; patch[i][j] holds 48
// coefficients, x, y and z blocks of 16, the one of s^k t^l at k + 4 l (s =
// u - TU[i], t = v - TV[j]). Exact Bezier patches of the lowest degrees (1 to
// 3 in each direction) that hold every patch, without weights.
CURVANTA_EXPORT short VK_NURB_MakeBsSfWPaSpln(int M, int N, const double* TU, const double* TV,
                                              const double* const* const* patch,
                                              VK_SURFACE* surface, vk_mem* pool);
CURVANTA_EXPORT short MakeBsSfWPaSpln(int M, int N, const double* TU, const double* TV,
                                      const double* const* const* patch, VK_SURFACE** out);
// The ruled surface between copies of c1 and c2 brought to one degree and
// knot vector (the curves themselves are not changed; the copies live in the
// work pool, the net in the surface pool): layout 1 puts the ruling along u
// (c1 the row u = 0, c2 the row u = 1, the curves along v), layout 2 along v
// (c1 the column v = 0). A 2D curve's points get z = 0 in the net.
CURVANTA_EXPORT short VK_NURB_MakeRuledSfCore(const VK_CURVE* c1, const VK_CURVE* c2, short layout,
                                              VK_SURFACE* surface, vk_mem* workPool,
                                              vk_mem* surfacePool);
// IGES 118: layout 2 for kind 1, layout 1 for any other kind.
CURVANTA_EXPORT short MakeRuledSf(const VK_CURVE* c1, const VK_CURVE* c2, short kind,
                                  VK_SURFACE** out);
// The same surface as a new heap record, or null when it cannot be made.
CURVANTA_EXPORT VK_SURFACE* MakeRuledSurf(const VK_CURVE* c1, const VK_CURVE* c2, short kind);
// The curve swept by the vector (curve along u, sweep along v).
CURVANTA_EXPORT short VK_NURB_MakeExtrudSfVec(const VK_CURVE* curve, VK_POINT vector,
                                              VK_SURFACE* surface, vk_mem* pool);
// The tabulated cylinder of IGES 122: the curve swept so that its start
// point arrives at endPoint (curve along u, sweep along v). 1 when the end
// point is the start point.
CURVANTA_EXPORT short MakeExtrudSf(const VK_CURVE* curve, VK_POINT endPoint, VK_SURFACE** out);
