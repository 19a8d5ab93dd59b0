#pragma once
// Geometry of the 2D dimensions: the arrowheads, the text block against a
// dimension line, the linear line work, and the functions readers use to set
// dimensions up (directions, lengths, text angles, line intersections).
// Angles are degrees. No function keeps state.
//
// Line work goes to caller-supplied lists: `lines` holds room for
// FW_DIM_MAX_LINES records and `arcs` for FW_DIM_MAX_ARCS, `*nLines` and
// `*nArcs` count what is in them; every function appends at the count and
// advances it, and drops what would not fit.
#include "corvane/VcPoint2D.h"
#include "corvane/VsRecords2D.h"
#include "flatwork/VcDimRecords.h"
#include "flatwork/flatwork_export.h"

inline constexpr int FW_DIM_MAX_LINES = 20;
inline constexpr int FW_DIM_MAX_ARCS = 20;

// The two lists of one dimension's line work.
struct FW_DIM_LIST {
    int nLines = 0;
    int nArcs = 0;
    VS_LINE lines[FW_DIM_MAX_LINES];
    VS_ARC arcs[FW_DIM_MAX_ARCS];
};

// Appends one segment or one arc record; false when the list is full.
FLATWORK_EXPORT bool G_DimAddLine(VcPoint2D start, VcPoint2D end, int* nLines, VS_LINE* lines);
FLATWORK_EXPORT bool G_DimAddArc(VcPoint2D centre, double radius, double start, double end,
                                 short kind, int* nArcs, VS_ARC* arcs);

// The arrowhead of a kind (VD_ARROW_*) with its tip at `tip`, pointing along
// from -> tip: nothing for kind 0, an unknown kind or from = tip. The option
// word changes no shape.
FLATWORK_EXPORT void G_DimArrowHead(VcPoint2D from, VcPoint2D tip, short kind, double size,
                                    short option, int* nLines, int* nArcs, VS_LINE* lines,
                                    VS_ARC* arcs);
// 1 when the text block lies on one side of the line through o along the unit
// u, 0 when the line crosses it (a corner exactly on it does not cross).
// near and far are the feet on the line of the corners least and most
// along u, each pushed 1.0 outward when the line crosses.
FLATWORK_EXPORT short G_DimTextBoxOnLine(VcPoint2D o, VcPoint2D u, const VcPoint2D corners[4],
                                         VcPoint2D* nearFoot, VcPoint2D* farFoot);
// For x on the line of p and q: -1 beyond p, 1 beyond q, 0 between.
FLATWORK_EXPORT short G_PointOnSegment(VcPoint2D x, VcPoint2D p, VcPoint2D q);
// The distance from p to the line through d along dir and the unit normal
// pointing from p toward the line (distance made positive). 1.
FLATWORK_EXPORT short G_DimOffsetOfPoint(VcPoint2D d, VcPoint2D dir, VcPoint2D p, VcPoint2D* normal,
                                         double* distance);
// p turned 45 degrees counter-clockwise about centre.
FLATWORK_EXPORT VcPoint2D G_RotatePoint45(VcPoint2D p, VcPoint2D centre);

// The linear dimension's line work: extension lines from p1 and p2 to the
// dimension line through d along dir (inclined by the oblique angle for kind
// 201; an angle whose cosine is 0 counts as 0), then the dimension line and
// arrowheads between the feet around the text block (no block: null).
FLATWORK_EXPORT void G_LinearDimGeometry(VcPoint2D p1, VcPoint2D p2, VcPoint2D d, VcPoint2D dir,
                                         double oblique, int kind, const _ARROW* arrow,
                                         const _D_SINGLE_ATTR* attr, const VcPoint2D* corners,
                                         int* nLines, int* nArcs, VS_LINE* lines, VS_ARC* arcs);
// The dimension line between the feet f1 and f2 with its arrowheads, broken
// or extended around the text block (null: none), arrows inside when the
// feet lie more than three arrow sizes apart.
FLATWORK_EXPORT void G_DimLineLayout(VcPoint2D f1, VcPoint2D f2, const _ARROW* arrow,
                                     const VcPoint2D* corners, int kind, int* nLines, int* nArcs,
                                     VS_LINE* lines, VS_ARC* arcs);

// ---- the layout tables ----------------------------------------------------------
// The diameter and arc layouts choose their line work from tables of rows,
// the first matching row winning; the row that was taken is handed back to
// callers that ask (FW_DIM_ROW), so the tables can be checked row by row.

enum FW_DIM_TABLE : short {
    FW_DIA_FULL = 1,     // aligned text, leader toward the whole circle
    FW_DIA_ON_ARC,       // aligned text, leader toward the arc
    FW_DIA_OPPOSITE,     // aligned text, leader away from the arc
    FW_DIA_HOR_FAR,      // horizontal text, bend point clear of the circle
    FW_DIA_HOR_NEAR_OUT, // horizontal text near the circle, leader point outside
    FW_DIA_HOR_NEAR_IN,  // horizontal text, leader point inside the circle
    FW_ARC_LAYOUT,       // the dimension arc of arc-length and angular dimensions
};

struct FW_DIM_ROW {
    short table = 0;
    short row = 0;    // 1-based; 0 when no table was consulted
    short layout = 0; // what the row gives; 0 nothing
};

// The number of rows of a table (0 for an unknown one).
FLATWORK_EXPORT int G_DimLayoutRows(short table);

// ---- diameter and radius ---------------------------------------------------------

// Where the leader point lies against a circle (arc mode 3) or an arc (mode
// 2) from start to end degrees: 1 toward the whole circle, 2 toward the arc,
// 3 toward the opposite side, 0 nowhere the dimension can point (also any
// other arc mode).
FLATWORK_EXPORT short G_DiameterLeaderCase(VcPoint2D leader, short arcMode, VcPoint2D centre,
                                           double radius, double start, double end);
// The line work of a diameter (kind 207) or radius dimension: the leader
// toward `leader`, arrowheads on the circle inside (arrowsInside 1) or
// outside, a horizontal shoulder under horizontal text (orientation 0).
FLATWORK_EXPORT void G_DiameterDimGeometry(int kind, short arrowsInside, short arcMode,
                                           VcPoint2D centre, double radius, double start,
                                           double end, VcPoint2D leader, short orientation,
                                           const _ARROW* arrow, const VcPoint2D* corners,
                                           int* nLines, int* nArcs, VS_LINE* lines, VS_ARC* arcs,
                                           FW_DIM_ROW* row = nullptr);
// One of the ten leader layouts between the far and near circle points t1
// and t2 (lines l1, l2); nothing for another number. A line of no length is
// left out, and so is an arrowhead drawn from its own tip.
FLATWORK_EXPORT void G_DiameterDimEmit(int layout, VcPoint2D t1, VcPoint2D t2, const VS_LINE& l1,
                                       const VS_LINE& l2, const _ARROW* arrow, int* nLines,
                                       int* nArcs, VS_LINE* lines, VS_ARC* arcs);
// The horizontal shoulder from k toward the axis-aligned text block.
FLATWORK_EXPORT void G_DimHorShoulder(VcPoint2D k, const VcPoint2D corners[4], int* nLines,
                                      VS_LINE* lines);
// 1 when the horizontal through k passes above or below the block, 0 when it
// crosses it (the edge points then 1.0 further out); left and right on it.
FLATWORK_EXPORT short G_DimHorLineOnBox(VcPoint2D k, const VcPoint2D corners[4], VcPoint2D* left,
                                        VcPoint2D* right);
// The first and last crossing of the line p + t v with the block grown by
// margin; 0 with both untouched when the line misses it.
FLATWORK_EXPORT int G_LineCrossBox(VcPoint2D p, VcPoint2D v, const VcPoint2D corners[4],
                                   double margin, VcPoint2D* first, VcPoint2D* last);

// ---- arcs --------------------------------------------------------------------------

// The extension lines of an arc-length dimension of the arc from start to
// end degrees about centre, and its dimension arc through `position`. 0
// (nothing) for a position on the centre, else 1.
FLATWORK_EXPORT int G_ArcDimGeometry(VcPoint2D centre, double start, double end, double radius,
                                     VcPoint2D position, const _ARROW* arrow,
                                     const _D_ARC_ATTR* attr, const VcPoint2D* corners, int* nLines,
                                     int* nArcs, VS_LINE* lines, VS_ARC* arcs,
                                     FW_DIM_ROW* row = nullptr);
// The extension lines of an angular dimension where its legs fall short of
// the dimension arc through `position` about the vertex, and the arc from
// the first leg's direction to the second's.
FLATWORK_EXPORT void G_AngularDimGeometry(VcPoint2D vertex, const VcPoint2D starts[2],
                                          const VcPoint2D ends[2], VcPoint2D position,
                                          const _ARROW* arrow, const _D_ANGLE_ATTR* attr,
                                          const VcPoint2D* corners, int* nLines, int* nArcs,
                                          VS_LINE* lines, VS_ARC* arcs, FW_DIM_ROW* row = nullptr);
// The dimension arc of radius r about centre from a to b degrees
// (counter-clockwise) with its arrowheads, broken, shortened or carried past
// its ends around the text block (null: none). Nothing for a radius below
// 0.001 or a sweep of no angle.
FLATWORK_EXPORT void G_DimArcLayout(VcPoint2D centre, double a, double b, double r,
                                    const _ARROW* arrow, const VcPoint2D* corners, int* nLines,
                                    int* nArcs, VS_LINE* lines, VS_ARC* arcs,
                                    FW_DIM_ROW* row = nullptr);
// How the text block lies against the circle of radius r about centre: 1
// when the circle misses it, 0 when it crosses it. cls: where the block's
// centre lies (1 within the sweep a..b, 2 past its end, 3 before its start,
// 0 on the centre); tmin, tmax: the corners' least and greatest places along
// the arc (0 at a, 1 at b), one drawing unit wider each side when crossed.
FLATWORK_EXPORT short G_ArcTextBoxTest(VcPoint2D centre, double a, double b, double r,
                                       const VcPoint2D corners[4], short* cls, double* tmin,
                                       double* tmax);
// With cls 0: the class of p against the sweep (as above; 0 for p on the
// centre). With cls 1 to 3: p's place along the arc to *place, and cls.
FLATWORK_EXPORT short G_ArcParamOfPoint(short cls, VcPoint2D centre, double a, double b,
                                        VcPoint2D p, double* place);
// -1 when x > lo; else 1 when x < hi; else 0.
FLATWORK_EXPORT short G_RangePos(double x, double lo, double hi);

// ---- setting dimensions up -----------------------------------------------------

// The dimension direction by mode: 1 aligned (p2 - p1), 2 horizontal, 3
// vertical, 5 square to the reference, 4 and 6 along it (5, 4 and 6 only with
// useRef set), made unit. 0 with *out untouched when the horizontal or
// vertical distance is 0; other modes leave *out as it is. Else 1.
FLATWORK_EXPORT int VgVecInclined(VcPoint2D ref, VcPoint2D p1, VcPoint2D p2, int mode,
                                  VcPoint2D* out, int useRef);
// |(p2 - p1) . dir| to *out; 1 when it lies within [1e-7, 1e9], else 0.
FLATWORK_EXPORT int VgDimCalLength(VcPoint2D p1, VcPoint2D p2, VcPoint2D dir, double* out);
// The reading angle of the line through two points, in (-90, 90], 90 for a
// vertical line. 1.
FLATWORK_EXPORT int VgDimTextAngle(VcPoint2D p1, VcPoint2D p2, double* out);
// The reading angle of a direction, in (-90, 90]. 1.
FLATWORK_EXPORT int VgDimTextAngleFromVec(VcPoint2D v, double* out);
// The text angle of a dimension direction (of its normal for kind 205).
FLATWORK_EXPORT double VgGetDimAngle(VcPoint2D direction, short kind);
// The coefficients of A x + B y + C = 0 through two points. 1.
FLATWORK_EXPORT int G_LineCoefOf2Pts(VcPoint2D a, VcPoint2D b, double* A, double* B, double* C);
// The crossing of the two lines taken as infinite; for parallel lines their
// first shared end point. 1, or 0 when there is none.
FLATWORK_EXPORT int G_Point_of_TwoLines(const VS_LINE* p, const VS_LINE* q, VcPoint2D* out);
