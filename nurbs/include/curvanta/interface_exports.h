#pragma once
// Exported plain functions for the readers and the NURBS entities: point
// conversions, planes, matrices and transforms, reparametrisation, a few
// measures, thin wrappers over the kernel's builders, and the text dump of
// a surface.
//
// A maker with a record-pointer argument allocates a new heap record, stores
// it there before the work starts and returns the worker's status; the record
// belongs to the caller even when the status is 1 (release it with bsp_cvdel
// or bsp_sfdel). When no record can be made the pointer is null and the
// status 1. Matrices made here are heap records released with rmat_free.
// Nothing here ends the process.
#include "corvane/VcPoint3D.h"
// The lines, ruled surfaces and tabulated cylinders of exchange files
// (MakeLineWParam, MakeRuledSf, MakeRuledSurf, MakeExtrudSf to an end point)
// are the exchange builders' (iges_builders.h).
#include "curvanta/iges_builders.h"
#include "curvanta/memory.h"

// Points.
CURVANTA_EXPORT VcPoint3D MakeClassPt(VK_POINT p);
CURVANTA_EXPORT VK_POINT MakeStructPt(VcPoint3D p);
// The Cartesian point (an unset z as 0); 0.
CURVANTA_EXPORT short GetCptToPt(const VK_CPOINT& cp, VK_POINT& p);
// Divided by the weight when there is one; an unset z stays the no-z mark.
CURVANTA_EXPORT VK_POINT ConvertCptToPt(const VK_CPOINT* cp);
CURVANTA_EXPORT double CalcDistanceCPt(const VK_CPOINT* a, const VK_CPOINT* b);
// First and last control points as Cartesian points; 1 for a curve without
// points.
CURVANTA_EXPORT short GetSPtEPtCv(const VK_CURVE* cv, VK_POINT* start, VK_POINT* end);
// 1 when the first control point carries a weight, else 0.
CURVANTA_EXPORT short CheckRational(const VK_CURVE* cv);
// Every weight set to 1; 0.
CURVANTA_EXPORT short ConvertNRCv(VK_CURVE* cv);
// The foot of P on the plane through (px, py, pz) with normal (nx, ny, nz).
CURVANTA_EXPORT short ProjectPtPln(double nx, double ny, double nz, double px, double py, double pz,
                                   VK_POINT P, VK_POINT* foot);

// Planes. P[0..3] given column by column: net[0][0] = P0, [1][0] = P1,
// [0][1] = P2, [1][1] = P3; u knots K0.x, K0.x, K1.x, K1.x and v knots
// K0.y, K0.y, K1.y, K1.y.
CURVANTA_EXPORT short MakePlaneWCptKnot(const VK_POINT* P, const VK_POINT* K, VK_SURFACE** out);
// The square in a x + b y + c z = d centred at the mean C of the box
// corners' feet on the plane, its corners at the largest foot distance from
// C: net[0][0] = C + Q, [1][0] = C - W, [0][1] = C + W, [1][1] = C - Q (Q from
// C to the farthest foot, W = n x Q); knots 0, 0, 1, 1. 1 for a zero normal
// or a box whose feet all coincide.
CURVANTA_EXPORT short MakeExactPlaneWBox(double a, double b, double c, double d, const VK_BOX* box,
                                         VK_SURFACE* sf);
// exact != 0: MakeExactPlaneWBox; otherwise the square of VK_NURB_MakePlaneWBox
// (1.02 times larger, its normal along (a, b, c)).
CURVANTA_EXPORT short MakePlaneWBox(double a, double b, double c, double d, const VK_BOX* box,
                                    VK_SURFACE** out, short exact);
// The square centred at C with half-side 1.02 times the largest foot
// distance from C, e1 from C to the farthest foot and e2 = unit(a, b, c) x
// e1: net[i][j] = C + (2i - 1) e1 + (2j - 1) e2; its normal points along
// (a, b, c). 1 for a zero normal or feet that all coincide.
CURVANTA_EXPORT short VK_NURB_MakePlaneWBox(double a, double b, double c, double d,
                                            const VK_BOX* box, VK_SURFACE* sf, vk_mem* pool);

// Curves and surfaces.
// The iso-curve at t (direction 1: S(u, t); direction 2: S(t, v)).
CURVANTA_EXPORT short MakeIsoCurve(const VK_SURFACE* sf, double t, short direction, VK_CURVE** out);
// The first-derivative curve (of a rational curve, the rational curve of
// the quotient rule), or null.
CURVANTA_EXPORT VK_CURVE* Make1stDerivateCurve(const VK_CURVE* cv);
// Point, unit first partial derivatives and unit normal at (u, v); 1 where a
// derivative vanishes.
CURVANTA_EXPORT short bsp_sfPtNNorm(const VK_SURFACE* sf, double u, double v, VK_POINT* point,
                                    VK_POINT* du, VK_POINT* dv, VK_POINT* normal);
// The bilinear patch: net [0][0] = P1, [1][0] = P2, [0][1] = P3, [1][1] = P4;
// null when it cannot be made.
CURVANTA_EXPORT VK_SURFACE* bsp_generate_bilinearsur(VK_POINT P1, VK_POINT P2, VK_POINT P3,
                                                     VK_POINT P4);
// The curve revolved about the line through the point along the direction by
// the angle in degrees (at most 360): arcs in u, the curve in v; null when it
// cannot be made (a zero axis, an angle not above 0, a curve on the axis).
CURVANTA_EXPORT VK_SURFACE* bsp_makeRevolutionSurf(const VK_CURVE* curve, VK_POINT point,
                                                   VK_POINT direction, double degrees);
// The curve revolved about the axis through A0 and A1 from the angle start to
// end in radians: the curve in u, the revolution in v with the angle as its
// parameter. 1 unless end > start.
CURVANTA_EXPORT short MakeRevolvSf(VK_POINT A0, VK_POINT A1, const VK_CURVE* curve, double start,
                                   double end, VK_SURFACE** out);
// The curve extruded by length along the direction: the curve in u, the
// extrusion in v.
CURVANTA_EXPORT short MakeExtrudSf(const VK_CURVE* curve, VK_POINT direction, double length,
                                   VK_SURFACE** out);
// The B-spline curve of a power-basis segment over its interval.
CURVANTA_EXPORT short ConvertPowerToNurb(const VK_POWERFUNC* pf, VK_CURVE** out);
// Net transposed: u and v exchange their roles.
CURVANTA_EXPORT short SwapUVDir(VK_SURFACE* sf, vk_mem* pool);
// Knots mapped onto [u0, u1] x [v0, v1] (the end runs exactly); 1, nothing
// changed, when a knot vector's own range is empty.
CURVANTA_EXPORT short bsp_sfreparameter(VK_SURFACE* sf, double u0, double u1, double v0, double v1);
CURVANTA_EXPORT void bsp_cvreparameter(VK_CURVE* cv, double t0, double t1);
// A copy with weight 1 on every control point (weighted points are divided by
// their weights); the input is freed. Null, with the input kept, when the
// copy cannot be made.
CURVANTA_EXPORT VK_SURFACE* Convert2RSf(VK_SURFACE* sf);

// Matrices. Those of mat_transform_space* and transform_point act on points
// as row vectors: x' = x M00 + y M10 + z M20 + M30 (columns 1, 2 for y', z').
// M[i][j] = a[j][i]: the matrix applied by the kernel (as a column) that
// does what the row-vector array a does.
CURVANTA_EXPORT rmatrix* MakeRMatFromReal(double a[4][4]);
// Every control point transformed by the row-vector array a.
CURVANTA_EXPORT short TransformSf(VK_SURFACE* sf, double a[4][4]);
CURVANTA_EXPORT short VK_NURB_TransformSfMat(VK_SURFACE* sf, const rmatrix* M);
// World coordinates into the frame (O; unit X, Y, Z), and back.
CURVANTA_EXPORT rmatrix* mat_transform_space_xyz(VK_POINT O, VK_POINT X, VK_POINT Y, VK_POINT Z);
CURVANTA_EXPORT rmatrix* mat_transform_space_uvw(VK_POINT O, VK_POINT X, VK_POINT Y, VK_POINT Z);
// Both into the caller's matrices (set up as 4 x 4 when they are empty).
CURVANTA_EXPORT void mat_transform_space(VK_POINT O, VK_POINT X, VK_POINT Y, VK_POINT Z,
                                         rmatrix* toFrame, rmatrix* toWorld);
CURVANTA_EXPORT void transform_point(const rmatrix* M, int n, VK_POINT* points);
// r rows and c columns of zeros (the record by value: no storage when it
// cannot be had).
CURVANTA_EXPORT rmatrix* rmat_alloc(int r, int c);
CURVANTA_EXPORT rmatrix rmat_alloc1(int r, int c);
CURVANTA_EXPORT void rmat_free(rmatrix* M);
CURVANTA_EXPORT void rmat_free1(rmatrix M);
// The 4 x 4 map p' = R p + T: rows (R[i][0], R[i][1], R[i][2], T_i) and
// (0, 0, 0, 1).
CURVANTA_EXPORT short TransMat(double R[3][3], VK_POINT T, rmatrix** out);
CURVANTA_EXPORT short VK_NURB_TransMat(double R[3][3], VK_POINT T, rmatrix* M, vk_mem* pool);

// Measures.
// Length of the polyline through the segment at degree + 1 equal steps.
CURVANTA_EXPORT double bsp_EstiPCvLength(const VK_POWERFUNC* pf);
// The angle in radians, 0 .. 2 pi, from A to the direction from P to D, both
// projected onto the plane through the origin normal to A x B, counted
// counter-clockwise seen in the xy-plane. C is not used.
CURVANTA_EXPORT double angle_between_points(VK_POINT P, VK_POINT A, VK_POINT B, VK_POINT C,
                                            VK_POINT D);

// Writes the net sizes, degrees, rational flag, every net point (row by row)
// and every knot to the text file at path, numbers with 16 decimals whatever
// the locale. 0, or 1 when the file cannot be written.
CURVANTA_EXPORT short PrintSurface(const VK_SURFACE* sf, const char* path);
