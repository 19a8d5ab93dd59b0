#pragma once
// Plain 2D geometry of the 2D entities: 3 by 3 matrices (rows 0 and 1 are read
// and written; a point is a column), vectors and angles, points on arcs,
// ellipses and splines, foot points and on-curve tests, the three-point arc
// and the IGES Hollerith text form. Angles are degrees unless a name says
// radians. Tolerances are fixed: 1e-7 per coordinate for coincidence and
// singular determinants, 0.0001 for side tests and short vectors, 0.001 for
// the full-circle test. Where a cross product or determinant of two vectors
// is tested for zero (parallel lines, collinear points), geometry smaller
// than a unit is tested relative to its size: the value counts as zero below
// the tolerance times the product of the two vectors' lengths when that
// product is below 1 (a sine below the tolerance), below the tolerance
// itself otherwise.
#include <cstddef>

#include "corvane/VcPoint2D.h"
#include "corvane/VcString.h"
#include "corvane/VsRecords2D.h"
#include "flatwork/FwRecords.h"
#include "flatwork/flatwork_export.h"

class Vc2DEntity;

// Matrices.

// Rows 0 and 1 of the inverse of the affine map into dst, and 1; 0 with dst
// untouched when |m00 m11 - m01 m10| < 1e-7.
FLATWORK_EXPORT short VgInverseMatrix(double src[][3], double dst[][3]);
// 1 when rows 0 and 1 are the identity within 1e-7.
FLATWORK_EXPORT short VgIsIdentityMatrix(double m[][3]);
// Counter-clockwise rotation about centre (identity below 1e-7); 1.
FLATWORK_EXPORT short G_RotateMat(double angle, VcPoint2D centre, double m[][3]);
// The points turned in place about centre; 1.
FLATWORK_EXPORT short G_RotatePoints(double angle, VcPoint2D centre, int count, VcPoint2D* points);
FLATWORK_EXPORT VcPoint2D G_RotPointByMat(double angle, VcPoint2D centre, VcPoint2D p);
// ref + R(angle) (p - ref), without a matrix.
FLATWORK_EXPORT VcPoint2D G_RotPointRef(double angle, VcPoint2D ref, VcPoint2D p);
FLATWORK_EXPORT short G_TranslateMat(double dx, double dy, double m[][3]);
FLATWORK_EXPORT VcPoint2D G_TranslatePoint(double dx, double dy, VcPoint2D p);

// Vectors and angles.

// v made unit and 1; 0 and v unchanged when both coordinates are below 1e-7.
FLATWORK_EXPORT short G_VecNormalize(VcPoint2D* v);
// Unit vector from b to a; (0, 0) when they coincide.
FLATWORK_EXPORT VcPoint2D G_VecSubUnit(VcPoint2D a, VcPoint2D b);
// (-y, x) / |v| and 0; (0, 1) and 1 for a vector shorter than 0.0001.
FLATWORK_EXPORT short G_VecUnitNormal(VcPoint2D v, VcPoint2D* n);
// The unit normal of a - b ((0, 1) when shorter than 0.0001); (1, 0) when a
// and b coincide within 1e-7.
FLATWORK_EXPORT VcPoint2D G_VecSubNormal(VcPoint2D a, VcPoint2D b);
FLATWORK_EXPORT VcPoint2D G_RotVec(double angle, VcPoint2D v);
// v turned by the angle of cosine c and sine s.
FLATWORK_EXPORT VcPoint2D G_RotVecCosSin(double c, double s, VcPoint2D v);
// Counter-clockwise angle at p0 from p0->p1 to p0->p2 in [0, 360); 0 when p0
// and p2 coincide.
FLATWORK_EXPORT double G_AngleOf3Pts(VcPoint2D p0, VcPoint2D p1, VcPoint2D p2);
// atan2 in degrees within [0.0001, 360.0001): +x gives 360; 1.
FLATWORK_EXPORT short G_DimVectorAngle(VcPoint2D v, double* angle);
// Direction of p from the arc's centre, in [0, 360).
FLATWORK_EXPORT double VgArcPointToAngle(const VS_ARC& arc, VcPoint2D p);
// The angle in [0, 360), with 360 in place of a magnitude below 0.001.
FLATWORK_EXPORT double G_GBSpecificAngle(double angle);
// -1 when p lies left of a->b, 1 right, 0 within 0.0001 (area units).
FLATWORK_EXPORT short G_PositionPointAboutLine(VcPoint2D* p, VcPoint2D* a, VcPoint2D* b);
// 1 when p0, p1, p2 turn counter-clockwise, -1 clockwise, 0 within 0.0001.
FLATWORK_EXPORT short G_SideOf3Pts(VcPoint2D p0, VcPoint2D p1, VcPoint2D p2);

// Points on curves.

FLATWORK_EXPORT VcPoint2D G_ArcStartPoint(const VS_ARC& arc);
FLATWORK_EXPORT VcPoint2D G_ArcEndPoint(const VS_ARC& arc);
FLATWORK_EXPORT VcPoint2D G_CirclePointAtAngle(const VS_ARC& arc, double angle);
// The ellipse point at parametric angle t (radians).
FLATWORK_EXPORT VcPoint2D G_EllipsePointAtParam(const VS_ELLIPSE& ellipse, double t);
FLATWORK_EXPORT VcPoint2D G_CtrlPointToPoint(double xw, double yw, double w);
FLATWORK_EXPORT VcPoint2D G_SplineFirstPoint(const VS_SPLINE* spline);
// End points by type code: point, line, arc, circle ((cx + r, cy) both),
// spline (the ends of the curve: for a clamped record its first and last
// control points), ellipse (the ends of its sweep), polyline and poly-curve
// (first and last point; a closed poly-curve ends at its first); (0, 0) for
// a type without them.
FLATWORK_EXPORT VcPoint2D G_EntityStartPoint(Vc2DEntity* entity);
FLATWORK_EXPORT VcPoint2D G_EntityEndPoint(Vc2DEntity* entity);

// Foot points and on-curve tests; tol is a length.

// Foot of p on the line (x1, y1)-(x2, y2) with its unclamped parameter t;
// the first point and t = 0 for a segment shorter than tol.
FLATWORK_EXPORT VcPoint2D G_FootPointOnLine(VcPoint2D p, double x1, double y1, double x2, double y2,
                                            double tol, double* t);
// Nearest point of the arc's circle; t is the fraction of a turn from +x (0
// and the start point when p lies within tol of the centre).
FLATWORK_EXPORT VcPoint2D G_NearestCirclePoint(VcPoint2D p, const VS_ARC& arc, double tol,
                                               double* t);
// Nearest circle point with t relative to the arc (0 start, 1 end; outside
// [0, 1] when the foot lies off the sweep; a fraction of a turn for a full
// circle).
FLATWORK_EXPORT VcPoint2D G_FootPointOnArc(VcPoint2D p, const VS_ARC& arc, double tol, double* t);
FLATWORK_EXPORT short G_IsPointOnSegment(VcPoint2D p, double x1, double y1, double x2, double y2,
                                         double tol);
FLATWORK_EXPORT short G_IsPointOnCircle(VcPoint2D p, const VS_ARC& arc, double tol);
FLATWORK_EXPORT short G_IsPointOnArc(VcPoint2D p, const VS_ARC& arc, double tol);
// 1 when the direction (dx, dy) lies on the sweep from a to b (radians).
FLATWORK_EXPORT short G_IsAngleInArc(double dy, double dx, double a, double b);

// Arcs through points, IGES text, memory.

// Rewrites text as an IGES Hollerith string ("ABC" becomes "3HABC"), of any
// length.
FLATWORK_EXPORT void K2gMakeIgesString(VcString& text);
// The arc from e1 to e2 through m (the kind is not written); 1, or 0 when no
// arc exists (the record is then untouched): all three points coincide, or
// they are collinear (a cross product below 0.001, relative for small
// geometry as above), or one is not finite.
FLATWORK_EXPORT short G_Make3ptsArc(VcPoint2D e1, VcPoint2D e2, VcPoint2D m, VS_ARC* arc);
// An uninitialised block from the heap that flatwork's release functions
// free into.
FLATWORK_EXPORT void* VgMalloc(size_t size);
