#pragma once
// Single Bezier segments and rational quadratic arcs: Bernstein polynomials,
// splitting, arc length, degree elevation and product coefficients, power
// basis and Bezier conversions, a cubic through four points and conic arcs.
//
// A Bezier segment of degree n is n + 1 weighted points over [0, 1]. The
// routines that apply a coefficient matrix take it built by the matching
// builder; an empty matrix (or one of another size) is built for the call
// only and the caller's record is left as it was. Routines return 0, or 1 on
// failure.
#include "curvanta/memory.h"

// B[0..n] at u in [0, 1].
CURVANTA_EXPORT short VK_NURB_AllBernstein(int n, double u, double* B);
// The parts over [0, x] and [x, 1] (de Casteljau).
CURVANTA_EXPORT short VK_NURB_BezSplit(const VK_CPOINT* P, int n, double x, VK_CPOINT* left,
                                       VK_CPOINT* right);
// Arc length by subdivision until control polygon and chord agree within tol
// (subdivision stops at 2^16 pieces, enough for about 1e-10 of the length).
CURVANTA_EXPORT short VK_NURB_BezCvLength(const VK_CPOINT* P, int n, double tol, double* length);
// (p + t + 1) x (p + 1) matrix raising a degree-p segment by t.
CURVANTA_EXPORT short VK_NURB_BezElevCoefs(int p, int t, rmatrix* M, vk_mem* pool);
// Q[a..b] of the segment P[0..p] raised by t.
CURVANTA_EXPORT short VK_NURB_BezElevateCPts(const VK_CPOINT* P, int p, int t, const rmatrix* M,
                                             int a, int b, VK_CPOINT* Q);
// The same down column line (kind 1) or along row line (kind 2) of a net.
CURVANTA_EXPORT short VK_NURB_BezElevateNetLine(VK_CPOINT* const* P, int p, int t, const rmatrix* M,
                                                short kind, int a, int b, int line, VK_CPOINT** Q);
// (p + q + 1) x (p + 1) matrix of the product of degree-p and degree-q segments.
CURVANTA_EXPORT short VK_NURB_BezProductCoef(int p, int q, rmatrix* M, vk_mem* pool);
// h[a..b] of the product of the scalar segments f and g.
CURVANTA_EXPORT short VK_NURB_BezProductFnFn(const double* f, int p, const double* g, int q,
                                             const rmatrix* M, int a, int b, double* h);
// Q[a..b] of f times the segment P: x, y, z take the product, the weight the
// raised weights, so Q is f C for a rational C.
CURVANTA_EXPORT short VK_NURB_BezProductFnCv(const double* f, int p, const VK_CPOINT* P, int q,
                                             const rmatrix* M, int a, int b, VK_CPOINT* Q);
// Lower triangular (n + 1)-square matrices between Bezier points and power
// coefficients over [0, 1].
CURVANTA_EXPORT short VK_NURB_BezToPowerMatrix(int n, rmatrix* M, vk_mem* pool);
CURVANTA_EXPORT short VK_NURB_PowerToBezMatrix(int n, rmatrix* M, vk_mem* pool);
// Upper triangular matrix turning coefficients in u into coefficients in t,
// where u = g t + h maps [c, d] onto [a, b].
CURVANTA_EXPORT short VK_NURB_PowerReparamMatrix(int n, double a, double b, double c, double d,
                                                 rmatrix* M, vk_mem* pool);
// Bezier points of the power segment C[0..n] given over [a, b].
CURVANTA_EXPORT short VK_NURB_PowerSegToBez(const VK_CPOINT* C, int n, const rmatrix* powerToBez,
                                            double a, double b, VK_CPOINT* out);
// Bezier net of the power patch C given over [a, b] x [c, d].
CURVANTA_EXPORT short VK_NURB_PowerPatchToBez(VK_CPOINT* const* C, int p, int q,
                                              const rmatrix* powerToBezU,
                                              const rmatrix* powerToBezV, double a, double b,
                                              double c, double d, VK_CPOINT** out);
// Cartesian point of the power coefficients C[0..n] at t (Horner).
CURVANTA_EXPORT short VK_Util_EvalPowerCPt(const VK_CPOINT* C, int n, double t, VK_POINT* out);
// Control points (without weight) of the cubic through Q[0..3] at chord-length
// parameters (1/3 and 2/3 when the chords degenerate).
CURVANTA_EXPORT short VK_NURB_CubicBezThru4Pts(const VK_POINT* Q, VK_CPOINT* out);
// Middle control point and weight of the conic arc from P0 (tangent T0) to P2
// (tangent T2) through S; with parallel tangents the weight is 0 and P1 a
// direction.
CURVANTA_EXPORT short VK_NURB_ConicMidCPt(VK_POINT P0, VK_POINT T0, VK_POINT P2, VK_POINT T2,
                                          VK_POINT S, VK_POINT* P1, double* w1);
// The arc (P0, P1, P2; middle weight w1) split at its shoulder into two arcs.
CURVANTA_EXPORT short VK_NURB_SplitConicArc(VK_POINT P0, VK_POINT P1, VK_POINT P2, double w1,
                                            VK_POINT* first, double* firstWeight, VK_POINT* second,
                                            double* secondWeight);
