#pragma once
// Exported plain functions over the evaluation routines for the readers and
// the NURBS entities of other libraries.
#include "corvane/VcPoint3D.h"
#include "curvanta/memory.h"

// Point and derivatives 0..k at t (the span that ends at t when t is the last
// knot); the status of the evaluation.
CURVANTA_EXPORT int bsp_cvdif(VK_CURVE* cv, double t, int k, VK_POINT* out);
// Point and partial derivatives up to ku in u and kv in v, out[k][l].
CURVANTA_EXPORT int bsp_sfdif(VK_SURFACE* sf, double u, double v, int ku, int kv, VK_POINT** out);
// The curve moved by the vector; 0.
CURVANTA_EXPORT short TransformCv(VK_CURVE* cv, VK_POINT vector);
// The curve's control points transformed by a[4][4] in row-vector form
// (x' = x a[0][0] + y a[1][0] + z a[2][0] + a[3][0], ...); 0.
CURVANTA_EXPORT short TransformCv(VK_CURVE* cv, double a[4][4]);
CURVANTA_EXPORT short GetPtfromNurbCv(VK_CURVE* cv, double t, short side, VK_POINT* out);
// Rotation about the axis through the point, the angle in degrees.
CURVANTA_EXPORT short RotateNurbCurve(VK_CURVE* cv, VK_POINT point, VK_POINT axis, double degrees);
// The boundary survey of a surface: tol 1e-5 of its control-net diagonal,
// tolU and tolV 1e-5 of its parameter ranges, and per side of the parameter
// rectangle (0: v = v0, 1: u = u1, 2: v = v1, 3: u = u0) 1 when the side is a
// single point, 3 when it coincides with the opposite side, else 0.
CURVANTA_EXPORT void SfCheckBoundary(VK_SURFACE* sf, double& tol, double& tolU, double& tolV,
                                     int* flags);
// The curvature at the point of the curve nearest to P (degree 2 or more): P
// becomes that point, K the centre of curvature and r the radius. 1 when no
// foot is found, or for a curvature below 1e-7 (the outputs are still set; r
// is then the largest finite double for a straight piece).
CURVANTA_EXPORT short bsp_CalcCurvature(VK_CURVE* cv, VcPoint3D& P, VcPoint3D, VcPoint3D,
                                        VcPoint3D& K, double& r);
