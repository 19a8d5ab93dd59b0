#pragma once
// Meshing of trimmed NURBS surfaces and of planar polygons with holes.
//
// The mesher maps the surface's parameter rectangle onto a metric plane
// [0, Au] x [0, Av] (Au, Av: the mean model lengths of the control net in u
// and v), discretises the trimming loops, cuts the plane into cells that are
// flat within a tolerance, clips the face against every cell and triangulates
// the pieces. Every call keeps its state to itself: calls may run at the same
// time on different threads.
//
// Conventions: arrays are described by the index of their last element (-1
// when empty); result arrays come from the caller's pool (a null pool means
// heap blocks); routines return 0 on success and 1 on failure.
#include "curvanta/types.h"

// Size estimate of a surface from its control net: area = longest u polyline
// times longest v polyline, lengthU and lengthV the mean polyline lengths in
// u and v. 1 (outputs untouched) when the net is missing or memory runs out.
CURVANTA_EXPORT short EstiMakeSfArea(VK_SURFACE* surface, double* area, double* lengthU,
                                     double* lengthV);

// The size record of one meshing call, read by its stages.
struct VK_TESSSIZE {
    double area;
    double lengthU;
    double lengthV;
};

// Samples a trimming curve (x = u, y = v in the surface's own parameters) so
// that the image on the surface of every step deviates from the curve by
// about chordTol / 2 and never more than chordTol. The arrays come from the
// pool; the first point is the curve's start. 1 for chordTol < 1e-7, a
// failed allocation or a step that cannot be made.
CURVANTA_EXPORT short VK_NURB_SampleTrimCv(const VK_TESSSIZE* size, VK_SURFACE* surface,
                                           VK_CURVE* curve, double chordTol, double** u, double** v,
                                           int* lastPoint, vk_mem* pool);
// Model deviation of the curve between t0 and t1 from the image of the
// straight (u, v) step; 1 when an evaluation fails.
CURVANTA_EXPORT short VK_NURB_TrimSegDeviation(const VK_SURFACE* surface, const VK_CURVE* curve,
                                               double t0, double t1, double* deviation);

// Meshes the faces (regions) r = 0 .. lastRegion of the surface, each bounded
// by the outer loop outer[r] (lastOuterCurve[r] + 1 curves) and the inner
// loops inner[r][l] (lastInnerCurve[r][l] + 1 curves, l = 0 ..
// lastInnerLoop[r]). Loop curves are (u, v) curves in the surface's
// parameters, each starting where the previous one ends; the face lies to the
// left of every loop (a loop given the other way round is turned). The
// surface's knots are mapped onto [0, Au] x [0, Av] (pass a copy to keep
// it); the vertices (u, v) are parameters of the changed surface, the
// triangles (tri0, tri1, tri2) counter-clockwise with the smallest index
// first. Some vertices may belong to no triangle. Fails (1) on a loop that
// cannot be discretised or crosses itself or another loop, on a cell that
// cannot be triangulated, when memory runs out, or on a stop request
// (curvanta::StopCheck).
CURVANTA_EXPORT short TessTrimNurbSf(VK_SURFACE* surface, VK_CURVE*** outer, VK_CURVE**** inner,
                                     int lastRegion, int* lastOuterCurve, int* lastInnerLoop,
                                     int** lastInnerCurve, double chordTol, double cellTol,
                                     double paramTol, double** u, double** v, int* lastVertex,
                                     int** tri0, int** tri1, int** tri2, int* lastTriangle,
                                     vk_mem* pool);

// The mesh of TessTrimNurbSf before the triangles are listed: the vertices
// and, per vertex, the ring of its neighbours (for a vertex inside the face
// the ring is closed, its last entry equal to its first; [-1] with count 0
// for a vertex of no triangle; count = number of triangles at the vertex).
CURVANTA_EXPORT short VK_NURB_TessTrimCore(VK_SURFACE* surface, VK_CURVE*** outer,
                                           VK_CURVE**** inner, int lastRegion, int* lastOuterCurve,
                                           int* lastInnerLoop, int** lastInnerCurve,
                                           double chordTol, double cellTol, double paramTol,
                                           double** u, double** v, int* lastVertex, int*** rings,
                                           int** ringCounts, vk_mem* pool);

// Lists every triangle of the rings once, at its smallest vertex: (j,
// ring[j][k], ring[j][k + 1]) for the vertices j smaller than both.
CURVANTA_EXPORT short VK_NURB_CollectTriangles(int* const* rings, const int* ringCounts,
                                               int lastVertex, int** tri0, int** tri1, int** tri2,
                                               int* lastTriangle, vk_mem* pool);

// The core of SimpleMesh on a plane surface whose parameters are x and y:
// the given points are the loops (no sampling, no boundary offsets); each
// loop is closed when its last point misses its first by more than paramTol.
// u and v come back relative to the surface's lowest corner.
CURVANTA_EXPORT short VK_NURB_SimpleMeshCore(VK_SURFACE* plane, VK_POINT* outer, int outerCount,
                                             VK_POINT** holes, int holeCount, int* holeCounts,
                                             double chordTol, double cellTol, double paramTol,
                                             double** u, double** v, int* lastVertex, int*** rings,
                                             int** ringCounts, vk_mem* pool);

// Triangulates a polygon with holes in the x-y plane (z is ignored): the
// outer boundary counter-clockwise, the holes clockwise; a boundary need not
// repeat its first point. Vertices (x, y) and counter-clockwise triangles
// come from the pool.
CURVANTA_EXPORT short SimpleMesh(VK_POINT* outer, int outerCount, VK_POINT** holes, int holeCount,
                                 int* holeCounts, double** x, double** y, int* lastVertex,
                                 int** tri0, int** tri1, int** tri2, int* lastTriangle,
                                 vk_mem* pool);
