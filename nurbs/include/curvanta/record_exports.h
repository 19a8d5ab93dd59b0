#pragma once
// Exported plain functions for the readers and the NURBS entities: creating,
// copying and releasing records, and the evaluation, editing and measuring
// wrappers over them.
//
// Sizes given to the record makers are counts and orders; inside the records
// they become last indexes. A record made here is a plain heap record that
// belongs to the caller, released with bsp_cvdel, bsp_sfdel or bsp_pwcvdel; a
// maker gives null when memory runs out or its sizes are impossible. Nothing
// here ends the process.
#include "curvanta/memory.h"

// count control points of degree order - 1, count + order knots; the values
// are not set. Null unless 1 <= order <= 29 and count >= order.
CURVANTA_EXPORT VK_CURVE* bsp_cvnew(int count, int order);
// Degree 1 with room for n + 1 control points and n + 3 knots (last index
// n); the values are not set.
CURVANTA_EXPORT VK_CURVE* bsp_cvnew(int n);
// An empty curve record.
CURVANTA_EXPORT VK_CURVE* bsp_cvnew();
// A countU x countV net (rows in u), degrees orderU - 1 and orderV - 1,
// countU + orderU and countV + orderV knots; the values are not set.
CURVANTA_EXPORT VK_SURFACE* bsp_sfnew(int countU, int orderU, int countV, int orderV);
CURVANTA_EXPORT VK_SURFACE* bsp_sfnew();
// Deep copies; the curve keeps its form code and form points. An empty
// record copies to an empty record.
CURVANTA_EXPORT VK_CURVE* bsp_cvcopy(const VK_CURVE* cv);
CURVANTA_EXPORT VK_SURFACE* bsp_sfcopy(const VK_SURFACE* sf);
// Release of a heap record with its arrays (null is ignored); 0.
CURVANTA_EXPORT short bsp_cvdel(VK_CURVE* cv);
CURVANTA_EXPORT short bsp_sfdel(VK_SURFACE* sf);
// A power-basis segment of count coefficients (degree count - 1); the
// coefficients and the interval are not set.
CURVANTA_EXPORT VK_POWERFUNC* bsp_pwcvnew(int count);
CURVANTA_EXPORT short bsp_pwcvdel(VK_POWERFUNC* pf);
// Release of a heap point array handed out by the sampling exports; 0.
CURVANTA_EXPORT short Free1DPt(VK_POINT* points);

// *cv replaced by a new record holding the reversed curve (form code and form
// points carried over) and the old record freed; on failure (1) *cv stays.
CURVANTA_EXPORT short bsp_cvreverse(VK_CURVE** cv);
// The parts before and after t as two new records; on failure (1) nothing is
// left allocated and both pointers are null.
CURVANTA_EXPORT short bsp_cvsplit(const VK_CURVE* cv, double t, VK_CURVE** left, VK_CURVE** right);
// The part between a and b (in either order) into the existing record *out.
// 1, with *out untouched, when the parameters lie closer than 1e-7, outside
// the curve's range, or when there is no record.
CURVANTA_EXPORT short bsp_cvsplit_trim(VK_CURVE* cv, double a, double b, VK_CURVE** out);
// The Bezier segment cpts[0..n] split at t in [0, 1] (de Casteljau); 1 when it
// fails.
CURVANTA_EXPORT short bsp_bezcvsplit(int n, const VK_CPOINT* cpts, double t, VK_CPOINT* left,
                                     VK_CPOINT* right);
// Length of the control polygon; -1 for a record without points.
CURVANTA_EXPORT double bsp_CvCptLength(const VK_CURVE* cv);
// Box of the curve's Cartesian control points (the empty box, +1e30 ..
// -1e30, for a record without points).
CURVANTA_EXPORT VK_BOX minmax_box3d(const VK_CURVE* cv);
// Length of the curve between t0 and t1 within tol of each piece's box
// diagonal; 0 when it cannot be measured.
CURVANTA_EXPORT double bsp_cvlength(const VK_CURVE* cv, double t0, double t1, double tol);
// The point of the whole curve nearest to P (distance tolerance eps1,
// cosine tolerance eps2): its parameter and the point. With a limit >= 0
// (null or negative: none) only a foot within that distance counts, and 1
// says there is none. The int is not used.
CURVANTA_EXPORT short bsp_cvpt_uv_val(const VK_CURVE* cv, VK_POINT P, double eps1, double eps2,
                                      double* t, VK_POINT* foot, const double* limit, int);
