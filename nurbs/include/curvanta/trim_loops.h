#pragma once
// The trimming loops of a face: (u, v) curves made from model-space curves
// and model-space curves from (u, v) curves, chaining, orientation and
// reversal of a loop, and the surface inquiries these need.
//
// A loop is an array of curve pointers in loop order. A (u, v) curve is a
// curve whose control points hold (u, v, 0) in the surface's own parameters.
// Boundary flags: four ints for the sides v = v0, u = u1, v = v1, u = u0 of
// the parameter rectangle, each 0 ordinary, 1 collapsed into one point (a
// pole), 3 coinciding with the opposite side (a seam); SfCheckBoundary
// (eval_exports.h) fills them.
//
// Curves and arrays that MakeUVLoop and MakeModelLoop make are plain heap
// blocks: each curve is released with VK_Util_FreeCvArrays(cv, nullptr) and
// free(cv), the array with free().
#include "curvanta/surface_transforms.h"
#include "curvanta/types.h"

// Arrays of n + 1 curve pointers, and of n + 1 pointers to such arrays, from
// the pool (heap blocks without one); null when memory runs out.
CURVANTA_EXPORT VK_CURVE** Alloc2PtCv(int n, vk_mem* pool);
CURVANTA_EXPORT VK_CURVE*** Alloc3PtCv(int n, vk_mem* pool);

// First and last knots of both directions.
CURVANTA_EXPORT short GetParamBnds(VK_SURFACE* sf, double* u0, double* u1, double* v0, double* v1);

// The chord tolerance f (L / 2 pi) (1 - cos(a / 2)) of a curve of length L,
// a the viewer's angular facetting step.
CURVANTA_EXPORT double CalcCvTolerance(double f, double L);

// The inquiry grid of a surface: every knot span cut into k + 1 steps (k at
// least 1), nu values of u and nv of v in ascending order without repeats,
// and the surface point at (u[i], v[j]) as grid[j * nu + i]. The three arrays
// are heap blocks for the caller to free(); all null with nu = nv = 0 when
// memory runs out or the surface is not a valid record.
CURVANTA_EXPORT void SfGetPtforUvInq(VK_SURFACE* sf, int k, int* nu, int* nv, double** u,
                                     double** v, VK_POINT** grid);

// The (u, v) curves of the loop curves[0..n] (model-space curves on the
// surface): each curve is sampled within the chord tolerance of its length,
// the samples are projected onto the surface from the nearest grid point,
// brought onto the seam side and the pole position that continue the loop,
// and interpolated. Where two curves meet at a pole, the earlier curve runs
// on along the pole side to where the next one starts, so the loop stays
// closed in (u, v). *out becomes a heap array of n + 1 new heap curves. 1
// (*out null, nothing left behind) when a curve gives no projected point,
// an interpolation fails or memory runs out.
CURVANTA_EXPORT short MakeUVLoop(int n, VK_CURVE** curves, VK_SURFACE* sf, VK_CURVE*** out,
                                 int* flags, int nu, int nv, double* u, double* v, VK_POINT* grid);

// The model-space curves of the (u, v) curves[0..n]: each sampled on the
// surface within the chord tolerance of the net's mean length and
// interpolated. *out becomes a heap array of n + 1 new heap curves; 1 (*out
// null) when a sampling or an interpolation fails or memory runs out.
CURVANTA_EXPORT short MakeModelLoop(int n, VK_CURVE** curves, VK_SURFACE* sf, VK_CURVE*** out);

// Chains the count curves end to start, reversing and moving curves in
// place (by their end control points, within 1e-7). Always 1.
CURVANTA_EXPORT short SortCurveList(int count, VK_CURVE** curves, VK_SURFACE* sf);

// Orientation of the loop seen from the side the normal points to: 0
// counter-clockwise, 1 clockwise; left unchanged when the loop encloses no
// area. 1 when the loop gives fewer than three distinct samples, or (with a
// closed surface given) jumps across its seam.
CURVANTA_EXPORT short CheckOrder(int count, VK_CURVE** curves, VK_POINT* normal, short& orientation,
                                 VK_SURFACE* sf);

// Sets the direction of every curve of the loop so that each starts where the
// previous one ends, and moves end control points to close small gaps. 0.
CURVANTA_EXPORT short MakeCorrectionLoop(short count, VK_CURVE** curves, short* unused);

// Reverses every curve and the order of the array. 0.
CURVANTA_EXPORT short MakeReverseLoop(short count, VK_CURVE** curves);

// 1 when the surface is closed in u (direction 1) or v (2), else 0.
CURVANTA_EXPORT short CheckSurfClosed(VK_SURFACE* sf, short direction);

