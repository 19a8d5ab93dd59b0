#pragma once
// Meshing of trimmed surfaces from their model-space trimming loops, for
// surfaces closed in u or v (cylinders, revolved surfaces, tori) whose loops
// run across the seam in the parameter plane.
//
// The surface's knots are mapped onto [0, Lu] x [0, Lv] (Lu, Lv: the mean
// lengths of the control net in u and v) and it stays so: the vertices are
// parameters of the changed record. The loop curves are sampled within the
// chord tolerance and projected onto the surface; the parameter rectangle is
// cut into cells flat within the side tolerance, the loops are clipped into
// the cells and the cells' pieces of the face are triangulated.
#include "curvanta/types.h"

// Faces f = 0 .. lastFace: outer loop outer[f] (lastOuterCurve[f] + 1
// model-space curves), inner loops inner[f][l] (lastInnerCurve[f][l] + 1
// curves, l = 0 .. lastInnerLoop[f]). Each loop's curves follow one another
// with the face on their left (seen against the surface normal). On a
// surface closed in neither direction, outer loops are turned
// counter-clockwise and inner loops clockwise in the parameter plane.
// Results from the pool: u and v of the vertices 0 .. lastVertex and the
// counter-clockwise triangles (tri0, tri1, tri2)[0 .. lastTriangle]; every
// vertex belongs to a triangle. paramTol is not used. 1 on a side tolerance
// below 1e-7, a chord tolerance that is not positive, a curve that cannot
// be sampled or gives no projected point, a loop of more than 200000 points
// or a cell's piece of the face of more than 10000, a cell narrower than
// 1e-12, more cells than memory allows, a failed allocation, or a stop
// request (curvanta::StopCheck).
CURVANTA_EXPORT short TessTrimClosedNurbSf(VK_SURFACE* surface, VK_CURVE*** outer,
                                           VK_CURVE**** inner, int lastFace, int* lastOuterCurve,
                                           int* lastInnerLoop, int** lastInnerCurve,
                                           double chordTol, double sideTol, double paramTol,
                                           double** u, double** v, int* lastVertex, int** tri0,
                                           int** tri1, int** tri2, int* lastTriangle, vk_mem* pool);

// Where (x, y) lies in the cell [u0, u1] x [v0, v1] (exact tests): 6 inside;
// 8 .. 11 the corners (u0, v0), (u1, v0), (u1, v1), (u0, v1); 12 .. 15 the
// open bottom, right, top and left sides; 7 outside.
CURVANTA_EXPORT short VK_NURB_CellPtCode(double x, double y, double u0, double u1, double v0,
                                         double v1);
