#pragma once
// Where 2D curves meet lines. Results are words of flags:
//   1 the curves meet, 2 tangent, 4 / 8 a point at the start / end of the
//   first curve, 16 / 32 at the start / end of the second, 256 one point,
//   512 two points.
// Point arrays belong to the caller: the circle and arc cases write two
// points, the spline case up to 100.
#include "corvane/VcPoint2D.h"
#include "corvane/VsRecords2D.h"
#include "flatwork/FwRecords.h"
#include "flatwork/flatwork_export.h"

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
