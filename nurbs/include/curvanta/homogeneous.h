#pragma once
// Arithmetic on 3D points and weighted control points. Operands are taken by
// value, results written through a pointer; nothing fails or allocates (all
// return 0).
//
// A weighted point is homogeneous; VK_NO_WEIGHT marks an absent weight
// (Cartesian coordinates) and VK_NO_Z an unset z (a 2D point). The marks are
// carried through as each routine states: "all set" means the result keeps a
// value only when every operand has one, otherwise it carries the mark.
#include "curvanta/types.h"

// s P + t Q + u R + v S; z and w only when all four have them.
CURVANTA_EXPORT short VK_Util_LinComb4CPt(double s, VK_CPOINT P, double t, VK_CPOINT Q, double u,
                                          VK_CPOINT R, double v, VK_CPOINT S, VK_CPOINT* out);
// P + s Q + t R; z and w only when all three have them.
CURVANTA_EXPORT short VK_Util_AddLinComb2CPt(VK_CPOINT P, double s, VK_CPOINT Q, double t,
                                             VK_CPOINT R, VK_CPOINT* out);
// s P + t Q: an unset z counts as 0 (unset only when both are unset); w only
// when both have one.
CURVANTA_EXPORT short VK_Util_LinComb2CPt(double s, VK_CPOINT P, double t, VK_CPOINT Q,
                                          VK_CPOINT* out);
CURVANTA_EXPORT short VK_Util_AddCPt(VK_CPOINT P, VK_CPOINT Q, VK_CPOINT* out);
CURVANTA_EXPORT short VK_Util_SubCPt(VK_CPOINT P, VK_CPOINT Q, VK_CPOINT* out);
// s P, marks kept.
CURVANTA_EXPORT short VK_Util_ScaleCPt(double s, VK_CPOINT P, VK_CPOINT* out);
// (s x, s y, s z, w), marks kept.
CURVANTA_EXPORT short VK_Util_ScaleCPtXYZ(double s, VK_CPOINT P, VK_CPOINT* out);
// A += s P. A mark in P, or already in A, stays in A for good.
CURVANTA_EXPORT short VK_Util_AccumCPt(VK_CPOINT* A, double s, VK_CPOINT P);
// Cross product of the stored x, y, z (an unset z counts as 0); the weight is
// the product of the weights (an absent one counts as 1), absent when both are.
CURVANTA_EXPORT short VK_Util_CrossCPt(VK_CPOINT P, VK_CPOINT Q, VK_CPOINT* out);
// Per axis k: f_k P_k + (1 - f_k) W c_k with W the weight (1 when absent): a
// scaling of the point about c by the factors f.
CURVANTA_EXPORT short VK_Util_InterpCPtAxes(VK_CPOINT P, VK_POINT c, VK_POINT f, VK_CPOINT* out);
// The 4 x 4 matrix M applied to the Cartesian point as a column (x' = M0 . X,
// projective division by M3 . X), multiplied back by the weight. A 2D point
// uses columns 0, 1 and 3 only and stays 2D.
CURVANTA_EXPORT short VK_Util_TransformCPt(VK_CPOINT P, const rmatrix* M, VK_CPOINT* out);
// The Cartesian point moved by v, multiplied back by the weight.
CURVANTA_EXPORT short VK_Util_TranslateCPt(VK_CPOINT P, VK_POINT v, VK_CPOINT* out);
// Cartesian conversion: divided by the weight when there is one; an unset z
// becomes 0.
CURVANTA_EXPORT short VK_Util_CPtToPt(VK_CPOINT P, VK_POINT* out);
CURVANTA_EXPORT short VK_Util_CPtToPtW(VK_CPOINT P, VK_POINT* out, double* w);
CURVANTA_EXPORT short VK_Util_CPtToReals(VK_CPOINT P, double* x, double* y, double* z);
CURVANTA_EXPORT short VK_Util_GetCPtW(VK_CPOINT P, double* w);
CURVANTA_EXPORT short VK_Util_SetCPt(double x, double y, double z, double w, VK_CPOINT* out);
CURVANTA_EXPORT short VK_Util_SetCPtNoW(double x, double y, double z, VK_CPOINT* out);
CURVANTA_EXPORT short VK_Util_SetCPtW(VK_CPOINT* P, double w);
CURVANTA_EXPORT short VK_Util_SetCPtZ(VK_CPOINT* P, double z);
CURVANTA_EXPORT short VK_Util_SwapCPt(VK_CPOINT* a, VK_CPOINT* b);
// (w x, w y, w z, w); with VK_NO_WEIGHT as w: (x, y, z, VK_NO_WEIGHT).
CURVANTA_EXPORT short AssWeight(VK_POINT p, double w, VK_CPOINT* out);

// Plain 3D points.
CURVANTA_EXPORT short VK_Util_LinComb4Pt(double s, VK_POINT P, double t, VK_POINT Q, double u,
                                         VK_POINT R, double v, VK_POINT S, VK_POINT* out);
CURVANTA_EXPORT short VK_Util_AddLinComb2Pt(VK_POINT P, double s, VK_POINT Q, double t, VK_POINT R,
                                            VK_POINT* out);
CURVANTA_EXPORT short VK_Util_LinComb2Pt(double s, VK_POINT P, double t, VK_POINT Q, VK_POINT* out);
CURVANTA_EXPORT short VK_Util_AddPt(VK_POINT P, VK_POINT Q, VK_POINT* out);
CURVANTA_EXPORT short VK_Util_SubPt(VK_POINT P, VK_POINT Q, VK_POINT* out);
CURVANTA_EXPORT short VK_Util_ScalePt(double s, VK_POINT P, VK_POINT* out);
CURVANTA_EXPORT short VK_Util_AccumPt(VK_POINT* A, double s, VK_POINT P);
CURVANTA_EXPORT short VK_Util_DotPt(VK_POINT P, VK_POINT Q, double* out);
CURVANTA_EXPORT short VK_Util_PtLength(VK_POINT P, double* out);
CURVANTA_EXPORT short VK_Util_SetPt(double x, double y, double z, VK_POINT* out);
CURVANTA_EXPORT short VK_Util_Get3Reals(VK_POINT P, double* x, double* y, double* z);
CURVANTA_EXPORT short VK_Util_Get4Reals(VK_CPOINT P, double* x, double* y, double* z, double* w);
