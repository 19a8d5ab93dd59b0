#pragma once
// Points and derivatives of curves and surfaces (Cartesian and homogeneous),
// derivatives on both sides of a knot, and the fundamental forms and
// curvatures of a surface.
//
// Curve outputs are arrays of d + 1 entries (entry i the i-th derivative);
// surface outputs are 20 by 20 tables indexed [i in u][j in v]. Every routine
// keeps its tables on the stack, so any may run on several threads at once.
//
// Status values: 0 done; 1 parameter outside the knot range (values of the
// nearest polynomial piece still computed); 2 derivative order too high.
// A record that cannot be evaluated (order outside 1 .. 20, fewer control
// points than the order, missing arrays) gives 2 at once with nothing
// written.
#include "pncurves/records.h"

namespace pncurves {

// D[0 .. d]; d = k is allowed (D[k] zero); d > k gives 2 at once. Range test
// with a tolerance of 1e-5.
PNCURVES_EXPORT int bsp_cvdif(const CURVE* c, double t, int d, SsPOINT* D);
// Derivatives from the left (the span that ends at a knot near t, snapped
// within half a percent of the mean knot interval) and from the right. Range
// test without tolerance; d above k - 1 is lowered and gives 2.
PNCURVES_EXPORT short bsp_cvdif_all(int n, int k, const double* U, const SsCONTROL* P, double t,
                                    int d, SsPOINT* Dl, SsPOINT* Dr, SsCONTROL* Wl, SsCONTROL* Wr);
// Derivatives of the 4D curve of the stored control points.
PNCURVES_EXPORT short bsp_cvdif4d(int n, int k, const double* U, const SsCONTROL* P, double t,
                                  int d, SsCONTROL* W);
// bsp_cvdif4d and the Cartesian derivatives from it.
PNCURVES_EXPORT short bsp_cvdif_rational(int n, int k, const double* U, const SsCONTROL* P,
                                         double t, int d, SsPOINT* D, SsCONTROL* W);

// D[i][j] for i <= du and j <= min(dv, max(du, dv) - i) (a triangle: with
// du = dv = 1 the mixed [1][1] stays zero); du > ku or dv > kv gives 2 at
// once.
PNCURVES_EXPORT int bsp_sfdif(const SURFACE* s, double u, double v, int du, int dv,
                              SsPOINT D[20][20]);
// Homogeneous derivatives; note the argument order (counts, then orders).
PNCURVES_EXPORT short bsp_sfdif4d(int nu, int nv, int ku, int kv, const double* U, const double* V,
                                  const SsCONTROL* P, double u, double v, int du, int dv,
                                  SsCONTROL W[20][20]);

// I = (E, F, F, G) and II = (L, M, M, N) with respect to the normal Su x Sv.
// Where that normal vanishes (a pole) the forms are those of a point probed
// a small step away, the search bounded: 1 done, 0 when no point around has
// a normal (I and II then zero).
PNCURVES_EXPORT int bsp_sf_fundamental_forms(const SURFACE* s, double u, double v, double I[4],
                                             double II[4]);
// Curvatures from the forms; 0 where the forms are degenerate. The mean
// curvature is (2 F M - (E N + G L)) / (2 (E G - F^2)): the negative of the
// textbook sign with respect to Su x Sv. H^2 - K is clamped at 0 before its
// square root is taken.
PNCURVES_EXPORT double bsp_gaussian_curvature(const SURFACE* s, double u, double v);
PNCURVES_EXPORT double bsp_mean_curvature(const SURFACE* s, double u, double v);
PNCURVES_EXPORT double bsp_absolute_curvature(const SURFACE* s, double u, double v);
// k1 = H - sqrt(H^2 - K), k2 = H + sqrt(H^2 - K).
PNCURVES_EXPORT void bsp_principal_curvature(const SURFACE* s, double u, double v, double* k1,
                                             double* k2);

} // namespace pncurves
