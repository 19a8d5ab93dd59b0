#pragma once
// Vector algebra on VK_POINT, distances, projections and intersections of
// points, lines and planes, boxes, and the rotation and frame matrices.
//
// The VK_Util routines return 0, or 1 where a failure is named, and write
// their results through pointers. The lower-case exports at the end return
// their results by value.
#include "curvanta/memory.h"

// Setters and getters.
CURVANTA_EXPORT short VK_Util_SetVec(double x, double y, double z, VK_POINT* out);
CURVANTA_EXPORT short VK_Util_SetReal2(double a, double b, VK_REAL2* out);
CURVANTA_EXPORT short VK_Util_GetReal2(VK_REAL2 r, double* a, double* b);
CURVANTA_EXPORT short VK_Util_SetReal4(double u0, double u1, double v0, double v1, VK_REAL4* out);
CURVANTA_EXPORT short VK_Util_GetReal4(VK_REAL4 r, double* u0, double* u1, double* v0, double* v1);
CURVANTA_EXPORT short VK_Util_SetBox(double xmin, double ymin, double zmin, double xmax,
                                     double ymax, double zmax, VK_BOX* out);
CURVANTA_EXPORT short VK_Util_SetBoxRange(double xmin, double xmax, double ymin, double ymax,
                                          double zmin, double zmax, VK_BOX* out);
CURVANTA_EXPORT short VK_Util_GetBoxRange(const VK_BOX* box, double* xmin, double* xmax,
                                          double* ymin, double* ymax, double* zmin, double* zmax);
CURVANTA_EXPORT short VK_Util_SetLine(VK_POINT origin, VK_POINT dir, short bounded, VK_LINE* out);
// Origin a, direction b - a.
CURVANTA_EXPORT short VK_Util_SetLine2Pt(VK_POINT a, VK_POINT b, short bounded, VK_LINE* out);
CURVANTA_EXPORT short VK_Util_GetLine(const VK_LINE* line, VK_POINT* origin, VK_POINT* dir,
                                      short* bounded);
CURVANTA_EXPORT short VK_Util_GetLinePts(const VK_LINE* line, VK_POINT* origin, VK_POINT* dir);
CURVANTA_EXPORT short VK_Util_GetLineDir(const VK_LINE* line, VK_POINT* dir);

// Vector arithmetic.
CURVANTA_EXPORT short VK_Util_AddVec(VK_POINT a, VK_POINT b, VK_POINT* out);
CURVANTA_EXPORT short VK_Util_SubVec(VK_POINT a, VK_POINT b, VK_POINT* out);
// b - a.
CURVANTA_EXPORT short VK_Util_VecFromTo(VK_POINT a, VK_POINT b, VK_POINT* out);
CURVANTA_EXPORT short VK_Util_NegVec(VK_POINT a, VK_POINT* out);
CURVANTA_EXPORT short VK_Util_ScaleVec(double s, VK_POINT a, VK_POINT* out);
CURVANTA_EXPORT short VK_Util_ScaleVecPtr(double s, const VK_POINT* a, VK_POINT* out);
CURVANTA_EXPORT short VK_Util_LinComb2(double s, VK_POINT a, double t, VK_POINT b, VK_POINT* out);
// p + t d.
CURVANTA_EXPORT short VK_Util_PtAlongVec(VK_POINT p, double t, VK_POINT d, VK_POINT* out);
CURVANTA_EXPORT short VK_Util_Dot(VK_POINT a, VK_POINT b, double* out);
CURVANTA_EXPORT short VK_Util_DotPtr(const VK_POINT* a, const VK_POINT* b, double* out);
CURVANTA_EXPORT short VK_Util_Cross(VK_POINT a, VK_POINT b, VK_POINT* out);
CURVANTA_EXPORT short VK_Util_CrossPtr(const VK_POINT* a, const VK_POINT* b, VK_POINT* out);
CURVANTA_EXPORT short VK_Util_VecLength(VK_POINT a, double* out);
CURVANTA_EXPORT short VK_Util_VecLengthPtr(const VK_POINT* a, double* out);
// (-ay, ax, 0).
CURVANTA_EXPORT short VK_Util_PerpXY(VK_POINT a, VK_POINT* out);
// 1 when a . b >= 0.
CURVANTA_EXPORT short VK_Util_IsSameDir(VK_POINT a, VK_POINT b);

// Normalisation and angles in degrees; 1 (nothing written) for a vector that
// cannot be normalised.
CURVANTA_EXPORT short VK_Util_UnitVec(VK_POINT a, VK_POINT* unit, double* length);
CURVANTA_EXPORT short VK_Util_UnitVecInPlace(VK_POINT* a);
// 0 .. 180.
CURVANTA_EXPORT short VK_Util_AngleVec(VK_POINT a, VK_POINT b, double* degrees);
// 0 .. 360, counter-clockwise from a to b seen in the xy-plane.
CURVANTA_EXPORT short VK_Util_AngleVecCcw(VK_POINT a, VK_POINT b, double* degrees);

// Distances.
CURVANTA_EXPORT short VK_Util_DistPtPt(VK_POINT a, VK_POINT b, double* out);
CURVANTA_EXPORT short VK_Util_DistPtPtSq(VK_POINT a, VK_POINT b, double* out);
CURVANTA_EXPORT short VK_Util_DistCPtCPt(VK_CPOINT a, VK_CPOINT b, double* out);
// Over the stored values; z and w terms only where both points have them.
CURVANTA_EXPORT short VK_Util_DistCPt4D(VK_CPOINT a, VK_CPOINT b, double* out);
CURVANTA_EXPORT short VK_Util_SubCPtCPt(VK_CPOINT a, VK_CPOINT b, VK_POINT* out);
// Distance to the segment A-B (to its midpoint when A and B coincide).
CURVANTA_EXPORT short VK_Util_DistPtSeg(VK_POINT P, VK_POINT A, VK_POINT B, double* out);
// Perpendicular distance, -1 when the foot lies outside the segment.
CURVANTA_EXPORT short VK_Util_DistPtSegPerp(VK_POINT P, VK_POINT A, VK_POINT B, double* out);
// a x + b y + c z + d.
CURVANTA_EXPORT short VK_Util_PlaneEval(VK_POINT P, double a, double b, double c, double d,
                                        double* out);
// 1 when the normal is zero.
CURVANTA_EXPORT short VK_Util_DistPtPln(VK_POINT planePt, VK_POINT normal, VK_POINT P, double* out);
CURVANTA_EXPORT short VK_Util_PtPolyLength(const VK_POINT* pts, int last, double* out);
CURVANTA_EXPORT short VK_Util_CPtPolyLength(const VK_CPOINT* pts, int last, double* out);
CURVANTA_EXPORT short VK_Util_BoxDiagonal(const VK_BOX* box, double* out);

// Projections and intersections. found is 0 when there is no point (parallel,
// or outside a bounded line); the status is 1 only for a zero direction or a
// failed division.
CURVANTA_EXPORT short VK_Util_LinePlnIntersect(const VK_LINE* line, const VK_LINE* plane,
                                               VK_POINT* point, double* t, short* found);
CURVANTA_EXPORT short VK_Util_ProjectPtLine(const VK_LINE* line, VK_POINT P, VK_POINT* foot,
                                            double* t, short* found);
CURVANTA_EXPORT short VK_Util_ProjectPtPln(VK_POINT planePt, VK_POINT normal, VK_POINT P,
                                           VK_POINT* foot);
// Midpoint of the closest approach of two lines and the parameter on each.
CURVANTA_EXPORT short VK_Util_IntersectLines(const VK_LINE* l1, const VK_LINE* l2, VK_POINT* point,
                                             double* t1, double* t2, short* found);
// 1 when the 2D segments A-B and C-D meet within tol (parallel ones never do).
CURVANTA_EXPORT short VK_Util_SegIntersect2D(double ax, double ay, double bx, double by, double cx,
                                             double cy, double dx, double dy, double tol);
// Rectangles as (xmin, xmax, ymin, ymax): area -1 apart, 0 touching, else the
// overlap area.
CURVANTA_EXPORT short VK_Util_Box2DOverlapArea(VK_REAL4 r1, VK_REAL4 r2, double tol, double* area);

// Boxes; an empty array gives the empty box (+1e30 .. -1e30).
CURVANTA_EXPORT short VK_Util_PtArrayBox(const VK_ARRAY1D<VK_POINT>* pts, VK_BOX* box);
CURVANTA_EXPORT short VK_Util_PtGridBox(const VK_ARRAY2D<VK_POINT>* grid, VK_BOX* box);

// 4 x 4 rotation about the axis through P by the angle in degrees; 1 for a
// zero axis or when the matrix cannot be set up.
CURVANTA_EXPORT short VK_Util_RotMatrixAxis(VK_POINT P, VK_POINT axis, double degrees, rmatrix* out,
                                            vk_mem* pool);
// World coordinates expressed in frame 1, placed in frame 2: T(O2) R2 R1 T(-O1).
CURVANTA_EXPORT short VK_Util_FrameToFrameMatrix(VK_POINT O1, VK_POINT X1, VK_POINT Y1, VK_POINT Z1,
                                                 VK_POINT O2, VK_POINT X2, VK_POINT Y2, VK_POINT Z2,
                                                 rmatrix* out, vk_mem* pool);

// Exported vector algebra for the other libraries.
CURVANTA_EXPORT VK_POINT getvec(double x, double y, double z);
CURVANTA_EXPORT VK_POINT assvec(double s);
CURVANTA_EXPORT VK_POINT addvec(VK_POINT a, VK_POINT b);
CURVANTA_EXPORT VK_POINT subvec(VK_POINT a, VK_POINT b);
CURVANTA_EXPORT VK_POINT mulvec(double s, VK_POINT a);
// a / s; the zero vector for s = 0.
CURVANTA_EXPORT VK_POINT divvec(double s, VK_POINT a);
CURVANTA_EXPORT double dot(VK_POINT a, VK_POINT b);
CURVANTA_EXPORT VK_POINT cross(VK_POINT a, VK_POINT b);
CURVANTA_EXPORT double magvec(VK_POINT a);
// The zero vector below a length of 1e-12.
CURVANTA_EXPORT VK_POINT unitvec(VK_POINT a);
// The zero vector when a cannot be normalised.
CURVANTA_EXPORT VK_POINT normalize(VK_POINT a);
// Degrees; 0 when a vector is zero.
CURVANTA_EXPORT double angvec(VK_POINT a, VK_POINT b);
CURVANTA_EXPORT short IsSameVector(VK_POINT a, VK_POINT b);
CURVANTA_EXPORT double dist_ptpt(VK_POINT a, VK_POINT b);
// Distance from p to the line through a and b, with the foot and its
// parameter (0 and a when a and b coincide).
CURVANTA_EXPORT double dist_ptln(VK_POINT p, VK_POINT a, VK_POINT b, double* t, VK_POINT* foot);
// Distance from p to the plane through q with normal n; 0 for a zero normal.
CURVANTA_EXPORT double dist_ptpln(VK_POINT p, VK_POINT q, VK_POINT n);
// (w x, w y, w z, w).
CURVANTA_EXPORT VK_CPOINT getcon(double x, double y, double z, double w);
CURVANTA_EXPORT VK_CPOINT asscon(double s);
CURVANTA_EXPORT VK_CPOINT addcon(VK_CPOINT a, VK_CPOINT b);
CURVANTA_EXPORT VK_CPOINT subcon(VK_CPOINT a, VK_CPOINT b);
CURVANTA_EXPORT VK_CPOINT mulcon(double s, VK_CPOINT a);
// a / s; all zero for s = 0.
CURVANTA_EXPORT VK_CPOINT divcon(double s, VK_CPOINT a);
CURVANTA_EXPORT VK_CPOINT makecon(VK_POINT p);
// Cartesian point; a no-z mark stays the mark.
CURVANTA_EXPORT VK_POINT makevec(VK_CPOINT q);
CURVANTA_EXPORT VK_POINT contovec(VK_CPOINT q);
// n (n - 1) ... (n - k + 1); 1 for k <= 0.
CURVANTA_EXPORT double permutation(int n, int k);
CURVANTA_EXPORT double combination(int n, int k);
