#pragma once
// The cut of one mesh triangle, projected onto the view's projection plane,
// by a section polyline given in that plane. Private to the library
// (exported for its tests only).
//
// Order of use: SplitTriangleByPolyline; UVToTrianglePlane for the chord
// ends (the section lines); TriangulateCutSide; UVToTrianglePlane for its
// output points. The kept side is the one VgCheckSide reports as -1.
#include "corvane/VcPoint2D.h"
#include "corvane/VcPoint3D.h"
#include "corvane/VsRecords2D.h"
#include "tessaline/tessaline_export.h"

struct CutSegment2D {
    VcPoint2D start;
    VcPoint2D end;
};

// count segments in an array from malloc that the caller frees.
struct CutSegmentList2D {
    int count;
    CutSegment2D* segments;
};

// Splits the triangle (three corners; edge k runs from corner k to corner
// k + 1) by the polyline of n points into boundary pieces (the edges, cut
// wherever the polyline meets them, in edge order) and chords (the polyline's
// pieces inside the triangle). A polyline through a corner splits there. 0
// done; 1000 when a segment that enters, leaves or crosses the triangle finds
// no crossing, and both lists are then empty.
TESSALINE_EXPORT short SplitTriangleByPolyline(int n, VcPoint2D* polyline, VcPoint2D* triangle,
                                               CutSegmentList2D* pieces, CutSegmentList2D* chords);
// Rebuilds the regions of the kept side from the kept boundary pieces and
// the chords and cuts them into triangles: out gets three points per
// triangle (array from malloc, the caller frees it). The lists given are not
// changed. 1 done; 1000 when a region crosses itself or cannot be cut, with
// out left empty.
TESSALINE_EXPORT short TriangulateCutSide(VS_POLYLINE polyline, int nA, CutSegment2D* pieces,
                                          int nB, CutSegment2D* chords, VS_POLYLINE* out);
// The point of the triangle's plane seen at p of the projection plane
// (origin O, unit axes U and V, viewing direction D). plane holds N and d of
// N . X = d; triangle holds the normal and the three corners. A point within
// the rounding of a corner's coordinates becomes that corner. D must not lie
// in the triangle's plane.
TESSALINE_EXPORT VcPoint3D UVToTrianglePlane(VcPoint2D p, VcPoint3D O, double* plane, VcPoint3D D,
                                             VcPoint3D U, VcPoint3D V, VcPoint3D* triangle);
