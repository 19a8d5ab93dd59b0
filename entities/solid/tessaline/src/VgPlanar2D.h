#pragma once
// Planar tests and the ear-clipping triangulator under the section cut of
// mesh triangles. Private to the library (exported for its tests only).
//
// A closed polygon is a list of n points whose last repeats its first: n - 1
// vertices, edge i from point i to point i + 1. Contacts are classified by
// the kernel's VgX2Lines2D, whose tolerances apply. Three-valued tests answer
// 1 outside, -1 inside, 0 on the boundary.
#include "corvane/VcPoint2D.h"
#include "corvane/VsRecords2D.h"
#include "tessaline/tessaline_export.h"

// P against the closed polygon; R is the lower-left corner of the polygon's
// bounding box.
TESSALINE_EXPORT short CheckInPolygon2D(int n, VcPoint2D* polygon, VcPoint2D P, VcPoint2D R);
TESSALINE_EXPORT short CheckInTriangle2D(VcPoint2D A, VcPoint2D B, VcPoint2D C, VcPoint2D P);
// 1 when two edges of the closed polygon (the closing edge included) cross
// at interior points; touching and overlapping edges do not count.
TESSALINE_EXPORT short CheckSelfCross2D(int n, VcPoint2D* polygon);
// 1 when a segment of the open polyline properly crosses an edge of the
// triangle (three corners).
TESSALINE_EXPORT short CheckPolylineCrossTri2D(int n, VcPoint2D* polyline, VcPoint2D* triangle);
// 1 when segment P1P2 meets P3P4; X gets the meeting point unless the two
// are parallel.
TESSALINE_EXPORT short X2Segments2D(VcPoint2D P1, VcPoint2D P2, VcPoint2D P3, VcPoint2D P4,
                                    VcPoint2D* X);
// Ear clipping of a simple closed polygon (n >= 4) into n - 2 triangles, three
// points each, in an array from malloc that the caller frees. The routine
// works on the list it is given (vertices are removed as ears are clipped),
// so the caller passes a copy. When a full round of candidates yields no ear
// (a degenerate or self-crossing polygon) it gives up: count 0, no array.
TESSALINE_EXPORT VS_POLYLINE TriangulatePolygon2D(int n, VcPoint2D* polygon);
