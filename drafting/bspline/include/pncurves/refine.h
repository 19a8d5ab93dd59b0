#pragma once
// Refinement without change of shape: Boehm's knot insertion into curves and
// surfaces, de Casteljau splitting of Bezier segments and patches, and the
// conversion of curves and surfaces into their Bezier pieces. All arithmetic
// is on the homogeneous control points, so rational records refine exactly.
#include "pncurves/records.h"

namespace pncurves {

// t inserted `times` times: the span index r (U[r] < t <= U[r+1], and k-1 at
// the start of the range), or -1 with the curve unchanged for t outside the
// range, times < 0, an unusable record or no memory. The arrays are
// replaced.
PNCURVES_EXPORT int bsp_boehm(CURVE* c, double t, int times);
// The working routine: the arrays are passed by address, freed and replaced.
PNCURVES_EXPORT int bsp_boehm_insert(int* n, int* k, double** knot, SsCONTROL** control, double t,
                                     int times);
// Into every row (u) or column (v) of the net: 1, or 0 with the message
// "> Error : bsp_boehm !!!" and the surface unchanged.
PNCURVES_EXPORT int bsp_boehm_u(SURFACE* s, double t, int times);
PNCURVES_EXPORT int bsp_boehm_v(SURFACE* s, double t, int times);

// The segment P of m points (order m) split at t into L (0 .. t) and R
// (t .. 1), m points each. P may be the same array as L.
PNCURVES_EXPORT void bsp_bezcvsplit(int m, const SsCONTROL* P, double t, SsCONTROL* L,
                                    SsCONTROL* R);
// The patch P (mu * mv points, row by row) split at u = t (L the part u <= t)
// or at v = t (L the part v <= t).
PNCURVES_EXPORT void bsp_bezsfusplit(int mu, int mv, const SsCONTROL* P, double t, SsCONTROL* L,
                                     SsCONTROL* R);
PNCURVES_EXPORT void bsp_bezsfvsplit(int mu, int mv, const SsCONTROL* P, double t, SsCONTROL* L,
                                     SsCONTROL* R);
// Split at (u, v): A [0,u]x[0,v], B [u,1]x[0,v], C [0,u]x[v,1], D [u,1]x[v,1].
PNCURVES_EXPORT void bsp_bezsfsplit(int mu, int mv, const SsCONTROL* P, double u, double v,
                                    SsCONTROL* A, SsCONTROL* B, SsCONTROL* C, SsCONTROL* D);

// Bezier pieces, one per non-empty knot span of the range, with mult and the
// segment counts from bsp_knotmul. Segment form: out[s][0 .. k-1]. Joined
// form: segment s at out[s (k-1) .. s (k-1) + k-1], neighbours sharing their
// junction point. Patch form: patches[su + segments_u sv] holds ku * kv
// points, (i in u, r in v) at [r ku + i]. Joined surface form: out[i][j],
// i < nbu = segments_u (ku-1) + 1, j < nbv = segments_v (kv-1) + 1.
// At most the given number of segments is written.
PNCURVES_EXPORT void bsp_cvtobez1(const CURVE* cv, int segments, const int* mult, SsCONTROL** out);
PNCURVES_EXPORT void bsp_cvtobez2(const CURVE* cv, const int* mult, SsCONTROL* out);
PNCURVES_EXPORT void bsp_sftobez1(const SURFACE* sf, int segments_u, int segments_v,
                                  const int* mult_u, const int* mult_v, SsCONTROL** patches);
PNCURVES_EXPORT void bsp_sftobez2(const SURFACE* sf, const int* mult_u, const int* mult_v, int nbu,
                                  int nbv, SsCONTROL** out);

} // namespace pncurves
