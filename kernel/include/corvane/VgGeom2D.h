#pragma once
#include <cstdint>

#include "corvane/VcPoint2D.h"
#include "corvane/VsRecords2D.h"
#include "corvane/corvane_export.h"

// Plane geometry on VcPoint2D. A 2 by 3 matrix has the rows (a, b, tx) and
// (c, d, ty) and maps (x, y) to (a x + b y + tx, c x + d y + ty); functions
// write rows 0 and 1 only, so a 3 by 3 array serves as well. Arc angles are
// degrees; lengths below 1e-7 count as zero, and orientation tests use 1e-4.

// Scaling about p; the identity when |sx sy| < 1e-7.
CORVANE_EXPORT void VgMatSetToScaling(double m[][3], double sx, double sy, VcPoint2D p);
// Counter-clockwise rotation by angle degrees about p; the identity when
// |angle| < 1e-7.
CORVANE_EXPORT void VgMatSetToRotation(double m[][3], double angle, VcPoint2D p);
// Translation by (dx, dy); returns 1.
CORVANE_EXPORT short VgTransMat(double dx, double dy, double m[][3]);
// Translation from the line's start to its end; returns 1.
CORVANE_EXPORT short VgTransMat1(VS_LINE l, double m[][3]);
CORVANE_EXPORT VcPoint2D VgTransPoint(double dx, double dy, VcPoint2D p);
// p turned about the origin by angle degrees.
CORVANE_EXPORT VcPoint2D VgRotPointOrg(double angle, VcPoint2D p);
// p turned about the origin by the angle of cosine c and sine s.
CORVANE_EXPORT VcPoint2D VgRotPointOrg1(double c, double s, VcPoint2D p);

// An angle in degrees brought to [0, 360), except that -360 and its multiples
// give 360.
CORVANE_EXPORT double VgSpecificAngle(double a);
// The point at t of the arc (0 its start, 1 its end).
CORVANE_EXPORT VcPoint2D VgArcPointAtParam(const VS_ARC& arc, double t);
// The point of the arc's circle at theta radians.
CORVANE_EXPORT VcPoint2D VgArcThetaToPoint(VS_ARC* arc, double theta);

// v made unit and 1; 0 and v unchanged when both coordinates are below 1e-7.
CORVANE_EXPORT short VgVecNormalize(VcPoint2D* v);
// n = v turned a quarter counter-clockwise and made unit, and 0; n = (0, 1)
// and 1 when v is shorter than 0.0001.
CORVANE_EXPORT short VgVecNormalize1(VcPoint2D v, VcPoint2D* n);
// The unit vector of a - b; (0, 0) when a and b coincide.
CORVANE_EXPORT VcPoint2D VgVecSubUnit(VcPoint2D a, VcPoint2D b);
// The unit normal of a - b; (0, 1) when a and b coincide.
CORVANE_EXPORT VcPoint2D VgVecSubNormal(VcPoint2D a, VcPoint2D b);

// 1 (and quadrants 0 to 3) when the arc must be boxed as a full circle;
// otherwise 0 and the quadrants (0 to 3) of its start and end angles.
CORVANE_EXPORT short VgArcPassPlane(VS_ARC* arc, int* qs, int* qe);
// The 2D box of the arc; returns 0.
CORVANE_EXPORT short VgArcMinMax(VS_ARC* arc, VcPoint2D* min, VcPoint2D* max);
// The arc from p1 to p2 through p3 (the arc's kind is left as it is); 1, or 0
// when no arc exists: all three points coincide, one is not finite, or they
// are collinear (the cross product of p2 - p1 and p3 - p1 below 0.001 times
// the product of their lengths when that product is below 1, below 0.001
// itself otherwise).
CORVANE_EXPORT short VgMake3ptsArc(VcPoint2D p1, VcPoint2D p2, VcPoint2D p3, VS_ARC* arc);
// The arc from p1 to p2 whose middle lies |bulge| half-chords from the chord,
// to the right of p1 -> p2 for a positive bulge; the result of VgMake3ptsArc.
CORVANE_EXPORT short VgSetArcFromBulge(VS_ARC* arc, const VcPoint2D& p1, const VcPoint2D& p2,
                                       double bulge);
// Whether m is a rotation with uniform scale: 0 no (scale and angle are not
// written; also for values that are not finite), 1 yes, 2 yes with a
// reflection (a negative determinant). The tests are relative to the
// matrix's own scale, the square root of |det|, which is the scale written;
// the angle is atan2(m10, m00) in degrees within [0, 360].
CORVANE_EXPORT short VgCheckNormalMatrix(double m[][3], double* scale, double* angle);
// One of ten colours by index (0 green, 1 yellow, 2 cyan, 3 orange, 4 blue,
// 5 magenta, 6 grey, 7 red, 8 pink, 9 white); black for any other index.
CORVANE_EXPORT uint32_t VgGetColorFromID(short id);

// -1 when p lies left of a -> b, 1 when right, 0 when on the line (0.0001).
CORVANE_EXPORT short VgPositionPointAboutLine(VcPoint2D* p, VcPoint2D* a, VcPoint2D* b);
// The sign of (a - o) x (b - o): -1, 0 or 1 (0.0001).
CORVANE_EXPORT short VgSignVectorProduct(VcPoint2D o, VcPoint2D a, VcPoint2D b);
