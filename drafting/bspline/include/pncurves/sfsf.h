#pragma once
// Where two surfaces meet: the crossings of the flat quadrilaterals of
// paired patch pieces, the traced intersection curves as chains of points
// with their parameters on both surfaces, the thinning of such chains, and
// the driver that turns them into curves.
//
// A piece's quadrilateral is its net's corners Q0 (u 0, v 0), Q1 (u 1, v 0),
// Q2 (u 0, v 1), Q3 (u 1, v 1); its edges 0 = Q0-Q2 (u = 0), 1 = Q1-Q3
// (u = 1), 2 = Q0-Q1 (v = 0), 3 = Q2-Q3 (v = 1); a point on it has local
// coordinates (s along Q0 -> Q1, t along Q0 -> Q2).
#include "pncurves/patches.h"
#include "pncurves/records.h"

namespace pncurves {

// A crossing of two quadrilaterals: the point, its local coordinates on the
// first surface's piece and on the second's.
struct XCROSS {
    SsPOINT p;
    double ua, va;
    double ub, vb;
};

// One point of an intersection curve: its parameters on both surfaces.
struct XPOINT {
    double ua, va;
    double ub, vb;
    SsPOINT p;
};

// One intersection curve: n points (malloc) in tracing order; the caller
// frees point and the record with free.
struct XCURVE {
    int n;
    const SURFACE* surface1;
    const SURFACE* surface2;
    XPOINT* point;
};

// The slots of the array forms of bsp_xintsfsf.
constexpr int BSP_MAX_XCURVES = 10;
// The failure code of the tracing (the 16-bit 0xff85).
constexpr short BSP_XINT_FAILED = -123;

// Quadrilaterals ----------------------------------------------------------

// The segment A-B against the quadrilateral q: 1 with its local (s, t), the
// fraction lambda along the segment and the point; 2 when both ends lie
// within x of the plane of its first triangle; 0 otherwise.
PNCURVES_EXPORT short quad_segment_cross(SsPOINT A, SsPOINT B, const SsPOINT q[4], double x,
                                         double g, double* s, double* t, double* lambda,
                                         SsPOINT* P);
// Where the quadrilaterals of a first and a second piece cut each other: 1
// with the two ends of the segment, 2 when two of their edges lie in the
// other's plane, 0 otherwise.
PNCURVES_EXPORT short quad_quad_start(const SsPOINT qa[4], const SsPOINT qb[4], XCROSS out[2]);
// Two quadrilaterals of one plane: 2 they overlap, 1 they touch (*touches
// records in out, 1 or 2), 0 they lie apart.
PNCURVES_EXPORT short quad_quad_coplanar(const SsPOINT qa[4], const SsPOINT qb[4], double tol,
                                         XCROSS out[2], int* touches);
// For each surface: on[i] 1 when the crossing lies on the border of its
// quadrilateral, and then code[i] the edge direction 0..3 or the corner
// direction 4..7.
PNCURVES_EXPORT void crossing_codes(const XCROSS* x, int on[2], int code[2]);

// Records ---------------------------------------------------------------------

// The point array grown by one at the end: 1, or 0 when memory runs out
// (the curve unchanged).
PNCURVES_EXPORT short xcurve_append(XCURVE* c, const XPOINT* p);
PNCURVES_EXPORT short xcurve_reverse(XCURVE* c);
// The curve's point array and the record (null allowed).
PNCURVES_EXPORT void FreeXcurve(XCURVE* c);

// Tracing ------------------------------------------------------------------

// The order of the four edges of the rectangle (umin .. vmax) to try for
// the line of travel from (a, b) to (c, d), and *number (edges tried: the
// first *number + 2): 1, or -123 when the line meets fewer than two edges
// ("Error : edge_prioty in cross num").
PNCURVES_EXPORT short edge_priority(double a, double b, double c, double d, double umin,
                                    double umax, double vmin, double vmax, int order[4],
                                    int* number);
// Every curve across the pairs (which gain uses as they are consumed), in
// tracing order: *count curves in a new array *curves (malloc; the caller
// frees each curve and the array). 1 when every pair has been used,
// -123 when tracing failed (the curves completed before are given).
PNCURVES_EXPORT short bsp_xintsfsf_trace_all(BEZPATCH* p1, BEZPATCH* p2, int cu1, int cv1, int cu2,
                                             int cv2, int split1, int split2, int ku1, int kv1,
                                             int ku2, int kv2, PATCHPAIR* pairs, XCURVE*** curves,
                                             int* count);

// Thinning ---------------------------------------------------------------------

// Inner points within tol of the chord from the last kept point to the
// following point dropped: 1 (0 when memory runs out, the curve unchanged).
PNCURVES_EXPORT short bsp_xcvstpadj(XCURVE* xc, double tol);

// Driver ----------------------------------------------------------------------

// The curves along which s1 and s2 meet, every point on both surfaces:
// *count curves in a new array *curves (malloc; free each curve and the
// array). 1 at least one curve; 0 none; 2 both planar, in one plane,
// overlapping (no curve); -123 tracing failed (the curves completed before
// are given). Surfaces that cannot be evaluated give 0 with one line
// "> Error : ...".
PNCURVES_EXPORT short bsp_xintsfsf_all(const SURFACE* s1, const SURFACE* s2, XCURVE*** curves,
                                       int* count);
// The same into the caller's array of BSP_MAX_XCURVES slots: further
// curves are freed, said in one line.
PNCURVES_EXPORT short bsp_xintsfsf(const SURFACE* s1, const SURFACE* s2, XCURVE** xcurve,
                                   int* count);
// The curves thinned within tol and made B-spline curves (a line for two
// points, order 3 for three, a cubic for more): *count curves in a new
// array *curves (malloc; bsp_cvdel each and free the array).
PNCURVES_EXPORT void bsp_xintsfsf_curves(const SURFACE* s1, const SURFACE* s2, double tol,
                                         int* count, CURVE*** curves);
// The same into the caller's array of at least BSP_MAX_XCURVES slots
// (further curves freed, said in one line).
PNCURVES_EXPORT void bsp_xintsfsf(const SURFACE* s1, const SURFACE* s2, double tol, int* count,
                                  CURVE** curve);

} // namespace pncurves
