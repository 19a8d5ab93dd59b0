#pragma once
// VS_SPLINE records: allocation, evaluation, knot insertion, splitting,
// reparameterisation, rational Bezier lists and arc length. Records, arrays,
// lists and nodes made here are plain heap blocks owned by the caller and
// released with G_FreeCurve, G_FreeBezList or G_FreeBezNode. Knots are equal
// within 1e-5.
//
// Evaluation keeps its tables in fixed storage for orders up to
// FW_MAX_SPLINE_ORDER: records of a higher order (or without a valid parameter
// range: order below 1, fewer control points than the order, no arrays) are
// refused with the functions' failure results.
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
// 1e-5 outside the parameter range or the record is refused.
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
// and reparameterised to [0, 1]; 1, or 0 when u does not lie strictly inside
// the parameter range.
FLATWORK_EXPORT short G_SplitBspline(const VS_SPLINE* spline, double u, VS_SPLINE** out);
// A copy in which every interior knot has multiplicity k - 1.
FLATWORK_EXPORT VS_SPLINE* G_BezierizeSpline(const VS_SPLINE* spline);
// New list of rational Bezier segments of degree k - 1 covering the spline in
// order; null for a refused record or an order below 2.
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

// Arc length between the parameters from and to; tol (> 0) bounds the
// deviation of each integrated piece from its tangent. 0 for a refused record.
FLATWORK_EXPORT double G_SplineLength(const VS_SPLINE* spline, double from, double to, double tol);
