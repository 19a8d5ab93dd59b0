#pragma once
// Where two curves meet: the result records and their lists, the closed
// forms for straight segments and for circular arcs in one plane, Newton's
// iteration for the closest points of two curves, the solvers of a pair of
// flat Bezier pieces, and the driver that subdivides both curves into such
// pairs. Points are Cartesian; control points enter with their weights
// divided out.
#include "pncurves/records.h"

namespace pncurves {

// One intersection: the parameters on both curves and the point.
struct CVCVXP {
    double t1;
    double t2;
    SsPOINT point;
    CVCVXP* next;
};

// Records ---------------------------------------------------------------------

// A new record at the head of *list: 1 (0 when memory runs out).
PNCURVES_EXPORT short cvcvxp_push(double t1, double t2, SsPOINT point, CVCVXP** list);
// A new record where *tail points; *tail moves to its next. 1, or 0 when
// memory runs out.
PNCURVES_EXPORT short AppendCvcvxp(double t1, double t2, SsPOINT point, CVCVXP*** tail);
// Frees the whole list (null allowed): 1.
PNCURVES_EXPORT short del_cvcvxp(CVCVXP* list);
// Orders *list by increasing distance of the points from the origin (ties in
// list order) and frees each record closer than e / 2 to one kept ahead of
// it; *count (when given) drops by the number freed.
PNCURVES_EXPORT void MergeCvcvxp(CVCVXP** list, double e, int* count);

// Closed forms and local solvers ---------------------------------------------

// Closest points A = P1 + s (P2 - P1) and B = Q1 + t (Q2 - Q1) of the lines
// through P1, P2 and through Q1, Q2, d = |A - B|: 1; 0 when the lines are
// parallel (cosine squared above 0.999) or a segment has no length (only d
// set: the distance between the lines, or from the point).
PNCURVES_EXPORT short lnln_closest(SsPOINT P1, SsPOINT P2, SsPOINT Q1, SsPOINT Q2, double* d,
                                   double* s, double* t, SsPOINT* A, SsPOINT* B);
// Segment P1P2 against segment Q1Q2 with the tolerance tol (relative to the
// shorter one, and as a parameter tolerance): 0, 1 or 2 records on *list
// (cleared first), two at the ends of a collinear overlap.
PNCURVES_EXPORT short int3d_lnln(SsPOINT P1, SsPOINT P2, SsPOINT Q1, SsPOINT Q2, double tol,
                                 CVCVXP** list);
// Closest approach of two segments within the length tolerance e: 1 (the
// lines' closest points, or an end point and its foot), 2 (parallel lines,
// an end point and its foot), 0 (nothing near, or a segment without length).
PNCURVES_EXPORT short segseg_closest(SsPOINT P1, SsPOINT P2, SsPOINT Q1, SsPOINT Q2, double e,
                                     double* d, double* s, double* t, SsPOINT* A, SsPOINT* B);
// Crossing of two segments in the xy plane: 1 with s, t and the point; 2
// parallel within e; 0 otherwise.
PNCURVES_EXPORT short segseg_cross2d(double x1, double y1, double x2, double y2, double x3,
                                     double y3, double x4, double y4, double e, double* s,
                                     double* t, double* x, double* y);
// Newton's iteration from (*s, *t) for the closest points of c1 and c2: 1
// when it converges within the parameter ranges (widened by epst) at a
// distance below epsx, with *s, *t and the middle point written; 0
// otherwise (nothing written).
PNCURVES_EXPORT short bsp_tight_dist_cvcv(const CURVE* c1, const CURVE* c2, double epsx,
                                          double epst, double* s, double* t, SsPOINT* point);
// Intersections of two flat Bezier pieces (knots 0 .. 1, at most 20 points),
// appended at *tail with parameters in [0, 1]: 1 when *count > 0, else 0.
PNCURVES_EXPORT short cvcv_piece_solve(const CURVE* piece1, const CURVE* piece2, double epsx,
                                       double epst, int* count, CVCVXP*** tail);
// The same for crossings of the pieces' projections on the xy plane.
PNCURVES_EXPORT short cvcv_piece_solve2d(const CURVE* piece1, const CURVE* piece2, double epsx,
                                         double epst, int* count, CVCVXP*** tail);

// Coplanar arcs -------------------------------------------------------------

// Where P lies on the arc of centre C, axis N, start S, sweep phi and range
// [t0, t1] within the angle delta: 0 outside, 1 inside, 2 at the start, 3
// at the end; *t the parameter in proportion to the angle.
PNCURVES_EXPORT short arc_param_at(SsPOINT C, SsPOINT N, SsPOINT P, double phi, SsPOINT S,
                                   double t0, double t1, double delta, double* t);
// Two circular curves already placed in one plane z = 0: 1 crossing or
// touching points, 3 the arcs share a stretch of one circle (records at its
// ends), 0 nothing. A tolerance outside [1e-5, 0.5] is refused (0, nothing
// tested). Parameters are those of the curves at the points.
PNCURVES_EXPORT short arc_arc_intersect(const CURVE* a, const CURVE* b, double tol, int* count,
                                        CVCVXP** list);

// Driver ----------------------------------------------------------------------

// 1 when the boxes overlap within e in x, y and z (2D: in x and y).
PNCURVES_EXPORT short overlap_box3d(const BOX* a, const BOX* b, double e);
PNCURVES_EXPORT short overlap_box2d(const BOX* a, const BOX* b, double e);
// 2 when the Bezier piece of k control points lies within e of its chord,
// else 1.
PNCURVES_EXPORT short cvflattest(int k, const SsCONTROL* p, double e);
// Where c1 and c2 meet within the relative tolerance tol (taken within
// 1e-9 .. 0.5): *count records on *list, the caller frees it with
// del_cvcvxp. The result is 0 when nothing is found, the number of points
// for two straight lines, the arc code (1 or 3) for two circular arcs in
// one plane (also when they turn opposite ways), else 1, or 3 when the
// curves share a stretch: its ends are then records, the points along it
// are not. Curves that cannot be evaluated give 0 with one line
// "> Error : ..."; pieces still not flat after 40 halvings are solved as
// they stand, and a search that pairs pieces without end (curves that run
// together below the tolerance) stops; both are said in one line.
PNCURVES_EXPORT short bsp_int3d_cvcv(const CURVE* c1, const CURVE* c2, double tol, int* count,
                                     CVCVXP** list);
// The same with boxes that ignore z and crossings of the xy projections.
PNCURVES_EXPORT short bsp_int2d_cvcv(const CURVE* c1, const CURVE* c2, double tol, int* count,
                                     CVCVXP** list);

} // namespace pncurves
