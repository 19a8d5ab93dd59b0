#pragma once
// Where a curve meets a surface: the result records and their list, the
// closed forms of a segment against the corner quad and triangles of a flat
// patch, Newton's iteration on (t, u, v), the solver of a flat piece against
// a flat patch, and the driver that subdivides curve and surface into such
// pairs level by level. Points are Cartesian; control points enter with
// their weights divided out.
#include "pncurves/records.h"

namespace pncurves {

// One intersection: the parameter on the curve, those on the surface, the
// point.
struct CVSFXP {
    double t;
    double u;
    double v;
    SsPOINT point;
    CVSFXP* next;
};

// Records ---------------------------------------------------------------------

// A new record where *tail points; *tail moves to its next. 1, or 0 when
// memory runs out.
PNCURVES_EXPORT short AppendCvsfxp(double t, double u, double v, SsPOINT point, CVSFXP*** tail);
// Frees the whole list (null allowed): 1.
PNCURVES_EXPORT short del_cvsfxp(CVSFXP* list);
// Frees each record closer than e to one ahead of it (*count drops by the
// number freed) and moves the record nearest the origin among those seen to
// the head; the others keep their order.
PNCURVES_EXPORT void cvsfxp_merge(CVSFXP** list, int* count, double e);
// 1 when the boxes overlap in x, y and z, without tolerance.
PNCURVES_EXPORT short overlap_box_exact(const BOX* a, const BOX* b);

// Local solvers ---------------------------------------------------------------
// A quad is the corner points S00, S10, S01, S11 of a patch; e a length and
// p a parameter tolerance.

// X = A + r E1 + s E2 solved in the coordinate plane the triangle shows
// best: 1 when X lies in the triangle within g.
PNCURVES_EXPORT short tri_coords(SsPOINT X, SsPOINT A, SsPOINT E1, SsPOINT E2, double g, double* r,
                                 double* s);
// 1 with the quad coordinates of X when it lies in one of the corner
// triangles within g.
PNCURVES_EXPORT short quad_contains(SsPOINT X, const SsPOINT quad[4], double g, double* u,
                                    double* v);
// The segment seg[0] seg[1] against the bilinear patch of the quad: 1 with
// one record appended at *tail, 2 when the segment lies in the quad's
// plane (nothing appended), 0 otherwise.
PNCURVES_EXPORT short segquad_intersect(const SsPOINT seg[2], const SsPOINT quad[4], double e,
                                        double p, CVSFXP*** tail);
// A segment lying in the quad's plane: its ends inside the quad or its
// crossings with the quad's edges, 0 to 2 records appended.
PNCURVES_EXPORT short inplane_segquad(const SsPOINT seg[2], const SsPOINT quad[4], double e,
                                      double p, CVSFXP*** tail);
// The leg P .. P + D against the triangle A, A + E1, A + E2: 1 with the leg
// parameter, the point and the triangle coordinates, 2 when the leg lies in
// the triangle's plane, 0 otherwise.
PNCURVES_EXPORT short segtri_intersect(SsPOINT P, SsPOINT D, SsPOINT A, SsPOINT E1, SsPOINT E2,
                                       double e, double p, double* leg, SsPOINT* X, double* r,
                                       double* s);
// Newton's iteration for the segment against the bilinear patch from (*s,
// *u, *v): 1 converged inside both ranges, 0 failed, negative for a
// singular system.
PNCURVES_EXPORT short bilinear_solve(const SsPOINT seg[2], const SsPOINT quad[4], double e,
                                     double p, double* s, double* u, double* v, SsPOINT* point);
// Newton's iteration on (t, u, v) from the record: 1 converged inside the
// ranges (the record updated), 0 failed, -1 or -2 a singular system.
PNCURVES_EXPORT short cvsf_refine(const CURVE* piece, const SURFACE* patch, double e, double p,
                                  CVSFXP* record);
// Two segments of one plane: 1 crossing (s, t and the point), 2 Q1Q2 lies
// on P1P2, 0 otherwise.
PNCURVES_EXPORT short segseg_coplanar(SsPOINT P1, SsPOINT P2, SsPOINT Q1, SsPOINT Q2, double e,
                                      double p, double* s, double* t, SsPOINT* X);
// Intersections of a flat Bezier piece with a flat Bezier patch (knots 0 ..
// 1), appended at *tail with parameters in [0, 1]: 1 when *count > 0.
// Starts that Newton's iteration cannot settle are kept only where the
// curve and the surface truly meet (within e).
PNCURVES_EXPORT short cvsf_piece_solve(const CURVE* piece, const SURFACE* patch, double e, double p,
                                       int* count, CVSFXP*** tail);

// Driver ----------------------------------------------------------------------

// The frame of the surface's corner points (origin, two unit axes of its
// plane, unit normal): 2 for a plane (type 1), 1 when every control point
// lies within e of the corners' plane, else 0.
PNCURVES_EXPORT short sf_plane_frame(const SURFACE* s, double e, SsPOINT* origin, SsPOINT* X,
                                     SsPOINT* Y, SsPOINT* Z);
// Where c meets s within the relative tolerance tol (taken within 1e-9 ..
// 0.01): *count records on *list, the caller frees it with del_cvsfxp. 0
// when nothing is found; for a straight curve and a plane the code of the
// segment test (1 crossing, 2 the line lies in the plane); otherwise 1.
// Records that cannot be evaluated give 0 with one line "> Error : ...";
// pieces still not flat after many halvings are solved as they stand and a
// search that pairs pieces without end (a curve that runs along the surface)
// stops; both are said in one line.
PNCURVES_EXPORT short bsp_xintcvsf(const CURVE* c, const SURFACE* s, double tol, int* count,
                                   CVSFXP** list);

} // namespace pncurves
