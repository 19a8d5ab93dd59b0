#pragma once
// Curves and surfaces through given points. The cubic family: a clamped
// cubic through m points at their parameters with first derivatives at the
// ends (knots from a modified chord length, Bessel end derivatives when
// none are given), in 3D and 4D, and its bicubic surface form. The general
// family: a clamped curve of order k through n points with averaged
// centripetal knots and the Greville abscissae as parameters, and its
// surface form. Knots and parameters lie in [0, 1]; 3D routines give
// every control point weight 1; 4D routines interpolate all four
// homogeneous components.
//
// Every system goes through bsp_gauss. A system it cannot solve (repeated
// parameters) makes the routine fail: null, or 0 with the output untouched,
// and the solver's line on standard output. The curve builders leave out a
// point that coincides with the one before it (within 1e-9 of the polygon's
// length), saying how many in one line "> Error : ..." on standard output.
#include "pncurves/records.h"

namespace pncurves {

// The cubic through the n points (n + 2 control points); null for n < 3
// (the two lines "Error in bspcv_cubic_interpol: " and "Number of data
// points is less than 3 "), fewer than 3 distinct points, or a singular
// system. Points all equal within 1e-6 give bsp_cvinterpol(2, n, p).
// When the last point lies within 0.001 of the first, both end derivatives
// are the mean of the two Bessel derivatives.
PNCURVES_EXPORT CURVE* bspcv_cubic_interpol(int n, const SsPOINT* p);
// The m + 2 control points of the clamped cubic through p[i] at t[i] with
// derivative d0 at t[0] and d1 at t[m-1]; knots (t0 x4, t1 .. t(m-2),
// t(m-1) x4). 1, or 0 (out untouched) for m < 2 or a singular system.
PNCURVES_EXPORT short bspcv_cubic_c1inp3d(int m, const double* t, const SsPOINT* p, SsPOINT d0,
                                          SsPOINT d1, SsCONTROL* out);
PNCURVES_EXPORT short bspcv_cubic_c1inp4d(int m, const double* t, const SsCONTROL* p, SsCONTROL d0,
                                          SsCONTROL d1, SsCONTROL* out);
// The (m + 2)(n + 2) control points, net[r (m + 2) + c], of the bicubic
// surface through the m by n grid (grid[i][j]: u index i, v index j) at
// tu x tv. deriv[0][j], deriv[1][j]: the u derivatives at the first and the
// last u; deriv[2][i], deriv[3][i]: the v derivatives at the first and the
// last v; twist[0], twist[1]: the u derivatives of deriv[2] at its first
// and last u, twist[2], twist[3] those of deriv[3]. 1, or 0 as above.
PNCURVES_EXPORT short bspsf_cubic_c1inp4d(int m, int n, const double* tu, const double* tv,
                                          SsCONTROL* const* grid, SsCONTROL* const* deriv,
                                          const SsCONTROL* twist, SsCONTROL* net);

// The curve of order k with n control points through the n points; null for
// k outside 2 .. 20, n < k, fewer than k distinct points, or a singular
// system.
PNCURVES_EXPORT CURVE* bsp_cvinterpol(int k, int n, const SsPOINT* p);
// The surface of orders ku, kv through the nu by nv grid (point (i, j) at
// grid[j nu + i]); null for orders outside 2 .. 20, fewer points than the
// order in a direction, or a singular system (one line "> Error : ...").
PNCURVES_EXPORT SURFACE* bsp_sfinterpol(int nu, int nv, int ku, int kv, const SsPOINT* grid);
// The n control points of the curve of the given knots through p[i] at t[i]:
// 1, or 0 (out untouched) for a singular system.
PNCURVES_EXPORT short bsp_cvinterpol4d(int n, int k, const double* knot, const double* t,
                                       const SsCONTROL* p, SsCONTROL* out);
// The nu nv control points of the surface of the given knots through the
// grid at tu x tv: 1, or 0 (net untouched) for a singular system.
PNCURVES_EXPORT short bsp_sfinterpol_grid(int nu, int nv, int ku, int kv, const double* uknot,
                                          const double* vknot, const double* tu, const double* tv,
                                          const SsCONTROL* grid, SsCONTROL* net);

// Building blocks ----------------------------------------------------------

// The n + 6 knots of the cubic interpolant by the modified chord length; 1,
// or 0 when all the points coincide (uniform knots written).
PNCURVES_EXPORT short bspcv_cubic_knots(int n, const SsPOINT* p, double* knot);
// The end derivatives of the parabolas through the first three and the last
// three points at their parameters; 1.
PNCURVES_EXPORT short bspcv_bessel_tangents(int n, const double* t, const SsPOINT* p, SsPOINT* d0,
                                            SsPOINT* d1);
// The m by m matrix of the cubic system (n row pointers of n doubles).
PNCURVES_EXPORT void bspcv_cubic_matrix(int m, const double* t, double** M);
// The right sides and the solution of the cubic system; 1, or 0 (out
// untouched) for a singular system.
PNCURVES_EXPORT short bspcv_cubic_solve3d(int m, const double* t, const SsPOINT* p, SsPOINT d0,
                                          SsPOINT d1, double** M, SsCONTROL* out);
PNCURVES_EXPORT short bspcv_cubic_solve4d(int m, const double* t, const SsCONTROL* p, SsCONTROL d0,
                                          SsCONTROL d1, double** M, SsCONTROL* out);
// The n + k averaged centripetal knots of p[0], p[stride], p[2 stride], ...
PNCURVES_EXPORT void bsp_interpol_knots(int n, int k, const SsPOINT* p, int stride, double* knot);
// The n by n collocation matrix; the first and last rows fix the ends.
PNCURVES_EXPORT void bsp_collocation_matrix(int n, int k, const double* knot, const double* t,
                                            double** M);
// One solve per component with M; 1, or 0 (out untouched) when M is
// singular.
PNCURVES_EXPORT short bsp_interpol_solve3d(int n, double** M, const SsPOINT* p, SsCONTROL* out);
PNCURVES_EXPORT short bsp_interpol_solve4d(int n, double** M, const SsCONTROL* p, SsCONTROL* out);
// bsp_sfinterpol_grid for Cartesian points (weights 1).
PNCURVES_EXPORT short bsp_sfinterpol_grid3d(int nu, int nv, int ku, int kv, const double* uknot,
                                            const double* vknot, const double* tu, const double* tv,
                                            const SsPOINT* grid, SsCONTROL* net);

} // namespace pncurves
