#pragma once
#include "pnshape/pnshape_export.h"
#include "pnshape/PnArrayTemplate.h"
#include "pnshape/PnGePoint.h"

class PnGeArc;
class PnGeCurve;
class PnGeEntity;
class PnGeLine;
class PnGeMatrix;
class PnGeSpline;

// The engine's free geometry functions. They keep no state. Angles are
// degrees unless a name says radians; functions in the plane use x and y.
// 3 by 3 matrices act on column vectors.

// --- Angles and numbers ---------------------------------------------------

PNSHAPE_EXPORT void GfSwap(double& a, double& b);
// The angle in [0, 360); a negative whole multiple of 360 gives 360.
PNSHAPE_EXPORT double GfSpecificAngle(double a);
// GfSpecificAngle, but a full turn (360) instead of none.
PNSHAPE_EXPORT double GfGBSpecificAngle(double a);
// lo - |tol| <= x <= hi + |tol|, without wrapping.
PNSHAPE_EXPORT short GfCheckAngleIn(double lo, double x, double hi, double tol);
// 1 when the direction (x, y) lies on the counter-clockwise sweep from
// startRad to endRad (radians).
PNSHAPE_EXPORT short GfAngleCheck(double y, double x, double startRad, double endRad);
// 1 when angle lies on the counter-clockwise sweep from start to end; tol
// widens the end only.
PNSHAPE_EXPORT short gfIsPointOnArcWithAngle(double start, double end, double angle, double tol);
// Real roots of a*x^2 + b*x + c = 0; the number of roots 0, 1 or 2, with
// x1 = (sqrt(D) - b) / 2a and x2 = (-b - sqrt(D)) / 2a, each computed in the
// form that keeps its digits. The answer does not depend on the equation's
// scale: the discriminant of the monic equation, the squared distance of the
// roots, counts as zero (one root) within 0.001, or within 0.001 of the
// squared size of the roots when they are smaller than a unit. The equation
// is linear only when a vanishes against the other coefficients (1e-15); no
// roots when a and b both vanish or a coefficient is not finite.
PNSHAPE_EXPORT int GfSolve2odEquation(double a, double b, double c, double& x1, double& x2);
// band(p2.y) - band(p1.y) for the band centre +- half in y.
PNSHAPE_EXPORT int GfAssignCount(const PnGePoint& p1, const PnGePoint& p2, double centre,
                                 double half);
// Sorts the parameters ascending and moves the points with them; returns 1.
PNSHAPE_EXPORT short GfSortPtByPara(PnGePoint* pts, double* params, int n);

// --- Sides and angles in the plane ----------------------------------------

// q left of the direction v through p.
PNSHAPE_EXPORT short GfIsLeftSide(const PnGePoint& p, const PnGeVector& v, const PnGePoint& q);
PNSHAPE_EXPORT short GfIsRightSide(const PnGePoint& p, const PnGeVector& v, const PnGePoint& q);
// Both strictly on one side; 0 when either lies on the line.
PNSHAPE_EXPORT short GfIsSameSide(const PnGePoint& p, const PnGeVector& v, const PnGePoint& q1,
                                  const PnGePoint& q2);
PNSHAPE_EXPORT short GfIsLeftSide1(const PnGePoint& p, const PnGePoint& p2, const PnGePoint& q);
// p2 is read as a point.
PNSHAPE_EXPORT short GfIsRightSide1(const PnGePoint& p, const PnGeVector& p2, const PnGePoint& q);
// -1 when p lies left of a->b, 1 right, 0 within 0.0001.
PNSHAPE_EXPORT int GfPositionPointAboutLine(const PnGePoint& p, const PnGePoint& a,
                                            const PnGePoint& b);
// Sign of (q - p) x (r - p), 0 within 0.0001.
PNSHAPE_EXPORT int GfSignVectorProduct(const PnGePoint& p, const PnGePoint& q, const PnGePoint& r);
// The counter-clockwise angle at p0 from p1 to p2, in [0, 360).
PNSHAPE_EXPORT double GfAngleOf3Pts(const PnGePoint& p0, const PnGePoint& p1, const PnGePoint& p2);
// Rotation about the origin; z becomes 0.
PNSHAPE_EXPORT PnGePoint& GfRotPointOrg(double angle, PnGePoint& p);

// --- Projections and distances --------------------------------------------

// Foot of the perpendicular on the infinite carrier of l (not clamped).
PNSHAPE_EXPORT PnGePoint GfPrjPointLine(const PnGePoint& p, const PnGeLine& l, double tol,
                                        double = 0.0);
PNSHAPE_EXPORT short GfPrjPointToLineWithAngle(const PnGePoint& p, double angle, const PnGePoint& q,
                                               PnGePoint& out);
// Distance along the ray from origin in dir: to the foot of ref without a
// curve, else to the crossing with the curve nearest to ref.
PNSHAPE_EXPORT short GfDistanceFromPoint(const PnGePoint& origin, const PnGeVector& dir,
                                         const PnGeCurve* curve, const PnGePoint& ref, double& dist,
                                         PnGePoint& out);
PNSHAPE_EXPORT short GfDistanceFromPointWithAngleAboutLine(const PnGePoint& origin,
                                                           const PnGeLine& l, double angle,
                                                           const PnGeCurve* curve,
                                                           const PnGePoint& ref, double& dist,
                                                           PnGePoint& out);
PNSHAPE_EXPORT short GfDistanceFromPointBetweenLines(const PnGeLine& l1, const PnGeLine& l2,
                                                     double ratio, const PnGeCurve* curve,
                                                     const PnGePoint& ref, PnGePoint& corner,
                                                     double& dist, PnGePoint& out);

// --- Fillet centres: points at distance d from two entities ----------------
// Sign s = +1 puts the point left of a line's direction (outside an arc), -1
// right (inside). count receives up to 2 points.

PNSHAPE_EXPORT short GfBisectEntEnt(const PnGeEntity& e1, const PnGeEntity& e2, double d, int s1,
                                    int s2, int& count, PnGePoint* pts);
PNSHAPE_EXPORT short GfBisectLineLine(const PnGeLine& l1, const PnGeLine& l2, double d, int s1,
                                      int s2, int& count, PnGePoint* pts);
PNSHAPE_EXPORT short GfBisectArcLine(const PnGeArc& arc, const PnGeLine& l, double d, int sArc,
                                     int sLine, int& count, PnGePoint* pts);
PNSHAPE_EXPORT short GfBisectArcArc(const PnGeArc& a1, const PnGeArc& a2, double d, int s1, int s2,
                                    int& count, PnGePoint* pts);

// --- Boxes, picking and polygons -------------------------------------------

// Without the two-point flag (value 4) of mode: lo strictly inside the pick
// box. With it, by mode & 0x30: window (both corners strictly inside),
// crossing or fence (the boxes overlap, touching included), 0x30 never.
PNSHAPE_EXPORT short gfBoxTest(int mode, const PnGePoint& lo, const PnGePoint& hi,
                               const PnGePoint& pickLo, const PnGePoint& pickHi);
// The box of the four mapped corners; an empty box stays as it is.
PNSHAPE_EXPORT void gfBoxTransform(const PnGeMatrix& m, PnGePoint& lo, PnGePoint& hi);
// Fence (mode & 0x30 == 0x20): p on the segment a-b; else p in the window a,
// b, b + c - a, c.
PNSHAPE_EXPORT int GfRectPickPoint(int mode, const PnGePoint& p, const PnGePoint& a,
                                   const PnGePoint& b, const PnGePoint& c);
// 1 unless p lies strictly right of an edge of the parallelogram a, b,
// b + c - a, c.
PNSHAPE_EXPORT int GfIsInShearRect(const PnGePoint& p, const PnGePoint& a, const PnGePoint& b,
                                   const PnGePoint& c);
// p inside the counter-clockwise quadrilateral enlarged by offset.
PNSHAPE_EXPORT int GfCheckPointINBox(const PnGePoint* p, const PnGePoint quad[4], double offset);
// Fan test from poly[0]; points on an edge count as inside. Exact for convex
// polygons and polygons star-shaped from poly[0]. A fan triangle is skipped
// as degenerate when its double area is below gvGeoTol, relative to its
// edges for a triangle smaller than a unit.
PNSHAPE_EXPORT short GfIsPointInPolygon(const PnGePoint& p, int n, const PnGePoint* poly);

// --- Bulge, conics and Bezier approximation --------------------------------

// The middle point of the arc from p1 to p2 with the given bulge.
PNSHAPE_EXPORT PnGePoint GfGetPtFromBulge(const PnGePoint& p1, const PnGePoint& p2, double bulge);
// The centre of the circle touching p0p1 at p1 and p0p2 at p2; z is 0.
PNSHAPE_EXPORT PnGePoint GfP1_Arc(const PnGePoint& p0, const PnGePoint& p1, const PnGePoint& p2);
// Weight of the middle control point of the rational quadratic through p.
PNSHAPE_EXPORT double GfW1_Conic(const PnGeVector* ctrl, const PnGeVector& p);
// Cubic Bezier segments of an arc, at most 90 degrees each (five for a full
// circle): segs[i] points to room for four points. n receives the count.
PNSHAPE_EXPORT short GfArcToBezier(const PnGeArc& arc, PnGePoint** segs, int& n);

// --- 3 by 3 matrices and vectors -------------------------------------------

PNSHAPE_EXPORT void GfGetCrossProduct(const double a[3], const double b[3], double out[3]);
PNSHAPE_EXPORT void GfVecNormalize(double v[3]);
PNSHAPE_EXPORT void GfInitUcsMat(double m[3][3]);
PNSHAPE_EXPORT void GfGetUcsMat(const double n[3], double m[3][3]);
// Rotation about a unit axis (not normalised here).
PNSHAPE_EXPORT void GfGetRotMat(double angleRad, const double axis[3], double m[3][3]);
PNSHAPE_EXPORT void GfGetRotMat(double angleRad, const PnGeVector& axis, double m[3][3]);
PNSHAPE_EXPORT void GfGetScaleMat(double sx, double sy, double sz, double m[3][3]);
PNSHAPE_EXPORT void GfGetScaleMat(const PnGePoint& s, double m[3][3]);
PNSHAPE_EXPORT void GfMulMat(const double a[3][3], const double b[3][3], double out[3][3]);
PNSHAPE_EXPORT void GfCopyMat(const double src[3][3], double dst[3][3]);
PNSHAPE_EXPORT void GfXform3DPt(const double m[3][3], const double v[3], double out[3]);
PNSHAPE_EXPORT void GfXform3DPt(const double m[3][3], PnGePoint v, PnGePoint& out);
// x and y of m * v; out.z unchanged.
PNSHAPE_EXPORT void GfXform3DTo2D(const double m[3][3], const double v[3], PnGePoint& out);
// The box of the eight mapped corners.
PNSHAPE_EXPORT void GfGetMBox(const double m[3][3], PnGePoint& lo, PnGePoint& hi);

// --- Others ----------------------------------------------------------------

// Always 0; writes nothing.
PNSHAPE_EXPORT short GfIntEntEnt(PnGeEntity* e1, PnGeEntity* e2, int& count,
                                 PnArrayTemplate<PnGePoint>& pts);
// A cubic (quadratic for three points) spline with the points as control
// polygon; null for fewer than three points. The caller owns the spline.
PNSHAPE_EXPORT PnGeSpline* GfConvertPolylineToSpline(PnArrayTemplate<PnGePoint> pts);
