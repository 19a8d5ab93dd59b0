#pragma once
// Region and delete-box tests of the 2D entities.
//
// A selection region is given by the caller's flags and three points A, B,
// C. Bits 4 and 5 of the flags select the mode: 0 window (the shape lies
// inside the box), 1 crossing (inside or across its boundary), 2 fence (the
// shape crosses the segment A -> B). The box is the parallelogram A, B,
// D = B + C - A, C with the edges 0 A->B, 1 B->D, 2 D->C, 3 C->A, its
// corners counter-clockwise; inside means not strictly right of any edge.
// A delete box is axis-aligned, from its low corner to its high corner.
#include "corvane/VcPoint2D.h"
#include "corvane/VsRecords2D.h"
#include "flatwork/FwRecords.h"
#include "flatwork/flatwork_export.h"

class Vc2DEntity;

// HitTest of every 2D entity answers FW_HIT (0) when the entity is found and
// FW_MISS (1) otherwise, like Pick. Without FW_HIT_REGION in the flags the
// test is a point test: a is the point, and an entity whose nearest point
// lies within the tolerance and closer than *best is found and lowers *best
// to its distance. With FW_HIT_REGION it is a region test against A = a,
// B = b, C = c in the flags' region mode; with the end-point selection bits
// (flags & FW_HIT_END_MASK == FW_HIT_END_POINTS) points and splines are found
// by their end points alone.
inline constexpr short FW_HIT = 0;
inline constexpr short FW_MISS = 1;
inline constexpr short FW_HIT_REGION = 4;
inline constexpr short FW_HIT_END_MASK = 0x600;
inline constexpr short FW_HIT_END_POINTS = 0x200;

// The region mode of selection flags.
inline constexpr short FW_REGION_WINDOW = 0;
inline constexpr short FW_REGION_CROSSING = 1;
inline constexpr short FW_REGION_FENCE = 2;
inline short G_RegionMode(short flags) {
    return short((flags >> 4) & 3);
}

FLATWORK_EXPORT short G_IsPointInRegionBox(VcPoint2D p, VcPoint2D a, VcPoint2D b, VcPoint2D c);
// Fence: p within 1e-7 of A -> B; other modes: inside the box.
FLATWORK_EXPORT short G_PointInRegion(short flags, VcPoint2D p, VcPoint2D a, VcPoint2D b,
                                      VcPoint2D c);
// Bit 0 when the entity's start point passes G_PointInRegion, bit 1 its end.
FLATWORK_EXPORT short G_EndPointsInRegion(short flags, Vc2DEntity* entity, VcPoint2D a, VcPoint2D b,
                                          VcPoint2D c);
// 1 when the line (window mode: a segment, never a ray or infinite line)
// passes the region test, else 0.
FLATWORK_EXPORT short G_LineInRegion(short flags, const VS_LINE& line, VcPoint2D a, VcPoint2D b,
                                     VcPoint2D c);
// 1 when the arc passes; mode 3 gives 0.
FLATWORK_EXPORT short G_ArcInRegion(short flags, const VS_ARC& arc, VcPoint2D a, VcPoint2D b,
                                    VcPoint2D c);
// 1 when the spline passes; mode 3 and a record the evaluation refuses (see
// FwSpline.h) give 0.
FLATWORK_EXPORT short G_SplineInRegion(short flags, const VS_SPLINE* spline, VcPoint2D a,
                                       VcPoint2D b, VcPoint2D c);
// 1 when p lies in the counter-clockwise box of four corners grown by margin.
FLATWORK_EXPORT short G_IsPointInBox(VcPoint2D p, const VcPoint2D corners[4], double margin);

// 1 when p lies strictly right of the edge from start along dir.
FLATWORK_EXPORT short G_IsRightOfEdge(VcPoint2D start, VcPoint2D dir, VcPoint2D p);
// 1 when q1 and q2 lie strictly on the same side of the line through point
// along dir.
FLATWORK_EXPORT short G_IsSameSideOfLine(VcPoint2D point, VcPoint2D dir, VcPoint2D q1,
                                         VcPoint2D q2);
// 1 when s + u d for some u in [0, 1] reaches the infinite line through q0
// and q1. Parallel (never reaching) below a cross product of 1e-7, taken
// relative to the product of the two lengths for geometry smaller than a
// unit (see FwGeom2D.h).
FLATWORK_EXPORT short G_SegmentCrossesLine(VcPoint2D* q0, VcPoint2D* q1, VcPoint2D s, VcPoint2D d);
// 1 and the crossing point when the segments a0a1 and b0b1 cross (parallel
// ones never do; parallel as for G_SegmentCrossesLine).
FLATWORK_EXPORT short G_IntersectSegments(VcPoint2D a0, VcPoint2D a1, VcPoint2D b0, VcPoint2D b1,
                                          VcPoint2D* point);
// Segment p1p2 against the box low-high: 0 both ends strictly inside, 1 both
// beyond one side, 2 p1 inside or on it, 3 p2 inside or on it, 4 otherwise.
FLATWORK_EXPORT short G_ClassifySegmentInBox(VcPoint2D low, VcPoint2D high, VcPoint2D p1,
                                             VcPoint2D p2);
// 1 when the segment crosses one of the box's four edges.
FLATWORK_EXPORT short G_SegmentCrossesBox(VcPoint2D low, VcPoint2D high, VcPoint2D p1,
                                          VcPoint2D p2);
