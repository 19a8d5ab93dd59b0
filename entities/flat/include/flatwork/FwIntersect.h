#pragma once
// Where 2D curves and entities meet, and the crossing values of loops.
// Results are words of flags:
//   1 the curves meet (each function says exactly when), 2 parallel lines,
//   a tangent contact or a point entity on the other entity, 4 / 8 a point
//   at the start / end of the first curve, 16 / 32 at the start / end of the
//   second, 256 one point, 512 two points; the polyline and poly-curve cases
//   and the curves other than lines and arcs hold the number of points in
//   bits 8 to 15 instead (FW_INT_MANY beyond 255), and set FW_INT_MORE when
//   the caller's array could not hold them all. A spline lying along a line
//   meets it in the ends of their overlap (2: along); a line of no length
//   meets what it lies on as a point.
// Point arrays belong to the caller: the circle and arc cases write two
// points, the line case up to four, the spline case up to 100.
#include "corvane/VcPoint2D.h"
#include "corvane/VsRecords2D.h"
#include "flatwork/FwRecords.h"
#include "flatwork/flatwork_export.h"

class Vc2DEntity;

inline constexpr unsigned FW_INT_MORE = 0x10000;
// More than the 255 points bits 8 to 15 can count: those bits hold 255,
// *count and the array tell the rest.
inline constexpr unsigned FW_INT_MANY = 0x20000;
// Room the four-argument G_IntEntEnt takes the caller's array to have.
inline constexpr int FW_INT_DEFAULT_ROOM = 100;

// Where two entities meet: points, lines of every kind, arcs and circles,
// ellipses, splines, polylines and poly-curves, in any pair (every other
// entity meets nothing: 0). Tolerance 1e-7.
//  - a point entity on the other entity (G_PointOnEntity): one point, 15 for
//    a point given first (+16 / +32 at the other's start / end), 51 for one
//    given second (+4 / +8);
//  - a polyline or poly-curve with anything: G_IntPolylineEntity;
//  - lines and arcs: G_IntLineLine, G_IntArcLine (its end bits swapped when
//    the line comes first), G_IntArcArc;
//  - pairs with an ellipse or a spline: 1 when they meet, 2 when a contact
//    is a tangent, 4 to 32 for points at the curves' ends, the count in bits
//    8 to 15.
// At most room points are written (FW_INT_MORE tells when more were found).
FLATWORK_EXPORT unsigned G_IntEntEnt(Vc2DEntity* first, Vc2DEntity* second, int* count,
                                     VcPoint2D* points, int room);
FLATWORK_EXPORT unsigned G_IntEntEnt(Vc2DEntity* first, Vc2DEntity* second, int* count,
                                     VcPoint2D* points);
// Two lines of their kinds: ends of one lying on the other (a1 5, a2 9, b1 17,
// b2 33, those points collected); crossing lines 256 with the crossing point,
// counted when it lies on both (bit 0 is set whenever no end touches); parallel
// lines 2 with the collected points (two distinct ones 512, one 256).
FLATWORK_EXPORT unsigned G_IntLineLine(const VS_LINE& a, const VS_LINE& b, int* count,
                                       VcPoint2D* points);
// Two circles: 0 (concentric, apart, one inside the other), 259 touching (one
// point), 513 two points.
FLATWORK_EXPORT unsigned G_IntCircleCircle(const VS_ARC& a, const VS_ARC& b, int* count,
                                           VcPoint2D* points);
// The circles' points that lie on both arcs (within 0.001) first; bit 0
// cleared when none does.
FLATWORK_EXPORT unsigned G_IntArcArc(const VS_ARC& a, const VS_ARC& b, int* count,
                                     VcPoint2D* points);
// One of the two is a polyline or a poly-curve: its segments against the
// other entity, points in segment order, each once. 0 when their boxes do
// not overlap (a ray or an infinite line always takes part), else 1, plus
// the count times 256. At most room points are written.
FLATWORK_EXPORT unsigned G_IntPolylineEntity(Vc2DEntity* first, Vc2DEntity* second, int* count,
                                             VcPoint2D* points, int room = FW_INT_DEFAULT_ROOM);
// The count - 1 segments (kind 151) of a polyline, a new[] array the caller
// deletes; null for fewer than two points.
FLATWORK_EXPORT VS_LINE* G_PolylineToLines(const VS_POLYLINE& polyline);
// Real roots of a x^2 + b x + c: 0, 1 (x1 = x2) or 2 (x1 = (sqrt(D) - b) / 2a,
// x2 = (-b - sqrt(D)) / 2a); |D| below 0.001 is a double root, |a| below
// 0.001 the linear equation (|b| below 0.001: none).
FLATWORK_EXPORT int G_SolveQuadratic(double a, double b, double c, double* x1, double* x2);

// Points on entities; tol is a length.

// 1 with t when p lies on the entity: 0 at its start, 1 at its end, else the
// relative parameter (a line's, an arc's, i + local on segment i of a
// polyline or poly-curve, the fraction of an ellipse's sweep or a spline's
// range).
FLATWORK_EXPORT short G_PointOnEntity(VcPoint2D p, Vc2DEntity* entity, double tol, double* t);
// 1 with t in [0, 1] when p lies on the arc; 0 otherwise.
FLATWORK_EXPORT short G_PointOnArcParam(VcPoint2D p, const VS_ARC& arc, double tol, double* t);
// 1 with t = theta / 2 pi (theta in [0, 2 pi)) when p lies on the circle.
FLATWORK_EXPORT short G_PointOnCircleParam(VcPoint2D p, const VS_ARC& arc, double tol, double* t);
// 1 with t = i + the parameter on the first segment i that p lies on.
FLATWORK_EXPORT short G_PointOnPolyline(VcPoint2D p, const VS_POLYLINE& polyline, double tol,
                                        double* t);
// -1 when p lies within tol (per coordinate) of the entity's start, 1 of its
// end, 0 otherwise and for curves without ends (circles, whole ellipses,
// closed poly-curves).
FLATWORK_EXPORT short G_EntityEndAtPoint(VcPoint2D p, Vc2DEntity* entity, double tol);

// Crossing values of a ray from P towards +x: a loop of entities holds P when
// the sum over its entities is not 0 (twice the winding number). A piece
// crossing P's height upwards counts 2, downwards -2, and 1 or -1 when the
// crossing is at one of its ends.

FLATWORK_EXPORT short G_ChordCrossing(VcPoint2D a, VcPoint2D b, double y, double tol);
// The arc from a to b (its start and end in either order) for P inside or on
// its circle.
FLATWORK_EXPORT short G_ArcCrossing(const VS_ARC& arc, VcPoint2D a, VcPoint2D b, VcPoint2D p,
                                    double tol);
// The entity walked from a to b (direction 1: from its start to its end,
// otherwise the other way): lines, arcs, ellipses, splines, polylines and
// poly-curves; 0 for other entities.
FLATWORK_EXPORT short G_EntityCrossing(Vc2DEntity* entity, short direction, VcPoint2D a,
                                       VcPoint2D b, VcPoint2D p, double tol);

// Where the arc's circle meets the line (of its kind): 0; 513 secant (both
// candidates written, the ones on the line counted first); 259 tangent on the
// line, 258 tangent off it (the contact point still in points[0]).
FLATWORK_EXPORT unsigned G_IntCircleLine(const VS_ARC& arc, const VS_LINE& line, int* count,
                                         VcPoint2D* points);
// The same restricted to the arc's sweep; bits 4 and 8 refer to the arc,
// 16 and 32 to the line. Points on the arc come first.
FLATWORK_EXPORT unsigned G_IntArcLine(const VS_ARC& arc, const VS_LINE& line, int* count,
                                      VcPoint2D* points);
// 1 when p lies within tol of the line of its kind. t = (p - p1) . d / |d|^2
// (d = p2 - p1) is written in any case.
FLATWORK_EXPORT short G_IsPointOnLineKind(VcPoint2D p, const VS_LINE& line, double tol, double* t);

// Spline and line, by Bezier clipping with Newton refinement.

// Points where the spline meets the line (any kind): *count of them with
// their spline and line parameters, each array room for 100 entries. The
// result is the number of refined points before the test against the line's
// kind, or -1 when more than 100 chord crossings were found (then *count is
// 0).
FLATWORK_EXPORT int G_IntSplineLine(const VS_SPLINE* spline, const VS_LINE& line, int* count,
                                    VcPoint2D* points, double* splineParams, double* lineParams);
// p1 - E u and p2 + E u with u the unit direction p1 -> p2 and E the diagonal
// of the box of the control points and both segment points; 0 when p1 and p2
// coincide.
FLATWORK_EXPORT short G_ExtendLineOverSpline(const VS_SPLINE* spline, VcPoint2D p1, VcPoint2D p2,
                                             VS_LINE* out);
// 1 when the node's end points lie at least 0.001 apart and every inner
// control point lies within tol of the chord's line.
FLATWORK_EXPORT short G_IsBezNodeFlat(const _BEZIER_NODE* node, double tol);
// 1 when the segment crosses or enters the convex hull of the node's control
// points, or when the node has more than four.
FLATWORK_EXPORT short G_BezNodeMeetsLine(const _BEZIER_NODE* node, const VS_LINE& segment);
// Appends the chord crossings of the node's flat pieces with the segment;
// *count becomes -1 when 100 are reached.
FLATWORK_EXPORT void G_SubdivideBezNode(short flat, const _BEZIER_NODE* node,
                                        const VS_LINE& segment, double tol, int* count,
                                        VcPoint2D* points, double* splineParams,
                                        double* lineParams);
// 1 and the point on a with the parameters on a and b when the segments
// cross (determinant at least 0.0001, parameters within [-0.0001, 1.0001]).
FLATWORK_EXPORT short G_IntSegSegTol(VcPoint2D a0, VcPoint2D a1, VcPoint2D b0, VcPoint2D b1,
                                     VcPoint2D* point, double* sa, double* sb);
// 1 when p lies inside or on the counter-clockwise hull.
FLATWORK_EXPORT short G_IsPointInHull(const VcPoint2D* hull, int count, VcPoint2D p, double tol);
// 1 more than tol right of a -> b, -1 more than tol left, 0 within; for an
// edge shorter than 0.01: 0 when p lies within tol of a, else 2.
FLATWORK_EXPORT short G_SignedSideOfLine(VcPoint2D a, VcPoint2D b, VcPoint2D p, double tol);
// Newton refinement of the candidates against the extended line: the
// converged ones stay, in order, with their points, spline parameters and
// distances along the line from its first point; *count is updated.
FLATWORK_EXPORT void G_RefineSplineLine(const VS_SPLINE* spline, const VS_LINE& line, int* count,
                                        VcPoint2D* points, double* splineParams,
                                        double* lineParams);
