#pragma once
// VS_SPLINE records: allocation, evaluation, knot insertion, splitting,
// reparameterisation, rational Bezier lists and arc length. Records, arrays,
// lists and nodes made here are plain heap blocks owned by the caller and
// released with G_FreeCurve, G_FreeBezList or G_FreeBezNode. Knots are equal
// within 1e-5.
//
// Evaluation keeps its tables in fixed storage for orders up to
// FW_MAX_SPLINE_ORDER: records of a higher order, or without a usable
// parameter range (order below 1, fewer control points than the order, no
// arrays, range ends not finite or not increasing), are refused with the
// functions' failure results; so are non-finite parameters. The routines
// that walk the whole record (Bezier lists, splitting, knot insertion,
// length) refuse as well a record with a knot that is not finite or lies
// below its predecessor, or a control point that is not finite.
#include "corvane/VcPoint2D.h"
#include "flatwork/FwRecords.h"
#include "flatwork/flatwork_export.h"

// A record with room for k + n knots and n control points, both unset; null
// when k or n is below 1.
FLATWORK_EXPORT VS_SPLINE* VgNewCurve(int order, int count);
// Frees both arrays and the record; null is ignored.
FLATWORK_EXPORT void G_FreeCurve(VS_SPLINE* spline);
// A new record with copies of the knots and control points.
FLATWORK_EXPORT VS_SPLINE* G_CopySpline(const VS_SPLINE* spline);

// The point at u into out[0] and derivatives 1..m into out[1..m] (orders
// from k on are (0, 0)); 1, or 0 with nothing written when u lies more than
// 1e-5 outside the parameter range, the record is refused or the curve has
// no point at u (a weight sum of zero). Within 1e-5 of the range's end the
// last non-empty knot span is used.
FLATWORK_EXPORT short VgBspPoint(const VS_SPLINE* spline, double u, int m, VcPoint2D* out);
// Maps the parameter range onto [0, 1] (unchanged when shorter than 1e-7);
// 0.
FLATWORK_EXPORT short G_Reparameterize(VS_SPLINE* spline);

// Inserts u up to r times (capped so that its multiplicity stays below the
// order) into new arrays *ctrlPts and *knots with *count control points. The
// result is the knot span s of u (the last index from k - 1 on before the
// first knot not below u - 1e-5), -s when nothing had to be inserted (the
// arrays are then plain copies), and 0 when u lies outside the parameter
// range or the record is refused (nothing allocated).
FLATWORK_EXPORT int G_InsertKnot(const VS_SPLINE* spline, double u, int r, double** ctrlPts,
                                 double** knots, int* count);
// The same, replacing the spline's arrays and count after an insertion.
FLATWORK_EXPORT int G_InsertKnotInPlace(VS_SPLINE* spline, double u, int r);
// Two new splines meeting at u (out[0] before, out[1] after), each clamped
// and reparameterised to [0, 1] and tracing its part of the curve (also for
// an unclamped record); 1, or 0 when u does not lie more than 1e-5 inside
// the parameter range.
FLATWORK_EXPORT short G_SplitBspline(const VS_SPLINE* spline, double u, VS_SPLINE** out);
// A copy in which every interior knot has multiplicity k - 1.
FLATWORK_EXPORT VS_SPLINE* G_BezierizeSpline(const VS_SPLINE* spline);
// New list of rational Bezier segments of degree k - 1, one per non-empty
// knot span of the parameter range, in order; null for a refused record or
// an order below 2.
FLATWORK_EXPORT _BEZIER_LIST* G_SplineToBezList(const VS_SPLINE* spline);

// New empty list header (both pointers null).
FLATWORK_EXPORT _HATCH_LOOP* GetHatchLoop();
// A node with room for degree + 1 control points; next null.
FLATWORK_EXPORT _BEZIER_NODE* G_NewBezNode(int degree);
FLATWORK_EXPORT void G_FreeBezNode(_BEZIER_NODE* node);
// Frees every node of the list and the header.
FLATWORK_EXPORT void G_FreeBezList(_BEZIER_LIST* list);
// Appends after the last node and makes the node the cursor.
FLATWORK_EXPORT void G_AppendBezNode(_BEZIER_LIST* list, _BEZIER_NODE* node);
// The first node (the cursor moves to it), the node after the cursor (the
// cursor advances); null at the end.
FLATWORK_EXPORT _BEZIER_NODE* G_FirstBezNode(_BEZIER_LIST* list);
FLATWORK_EXPORT _BEZIER_NODE* G_NextBezNode(_BEZIER_LIST* list);
// Two new nodes from de Casteljau at x; their ranges meet at the middle of
// the node's range whatever x is.
FLATWORK_EXPORT void G_SplitBezNode(const _BEZIER_NODE* node, double x, _BEZIER_NODE** out);

// Arc length between the parameters from and to (limited to the range),
// integrated span by span; tol (> 0) is the error allowed, a length that is
// never taken coarser than a millionth of the curve's size. 0 for a refused
// record or when to - from < 0.0001.
FLATWORK_EXPORT double G_SplineLength(const VS_SPLINE* spline, double from, double to, double tol);
