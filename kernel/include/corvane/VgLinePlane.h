#pragma once
#include <cstdint>

#include "corvane/VcPoint2D.h"
#include "corvane/VcPoint3D.h"
#include "corvane/VcTMat.h"
#include "corvane/VsRecords2D.h"
#include "corvane/corvane_export.h"

// Points, segments, planes and closed polylines. A plane is four doubles
// (a, b, c, d) of a x + b y + c z + d = 0; (a, b, c) is its normal.

// Unit vectors u and v spanning the plane of normal (a, b, c); returns 0.
CORVANE_EXPORT short VgGetUvUnitVecOfPlane(double a, double b, double c, VcPoint3D* u,
                                           VcPoint3D* v);
// p in the plane's (u, v) coordinates about o, with z = 0.
CORVANE_EXPORT VcPoint3D VgGC2VDC(VcPoint3D p, VcPoint3D o, double plane[]);
// The model point of plane coordinates q about o (q.z is ignored).
CORVANE_EXPORT VcPoint3D VgGet3DPtOnPlane(VcPoint3D q, VcPoint3D o, double plane[]);
// a x + b y + c z + d at p, or 0 when its magnitude is below 1e-7.
CORVANE_EXPORT double VgFunctionValue(double plane[], VcPoint3D p);
// Where the line through p1 and p2 meets the plane. A line parallel to the
// plane (or p1 = p2) meets it nowhere: status (when given) is then 1 and the
// result p1; otherwise status is 0.
CORVANE_EXPORT VcPoint3D VgCalPtLinePlane(double plane[], VcPoint3D p1, VcPoint3D p2,
                                          short* status = nullptr);
// The matrices into the frame (origin; x, y, x ^ y) and back; x and y are made
// unit. Returns 0.
CORVANE_EXPORT short VgGetTMat(VcPoint3D origin, VcPoint3D x, VcPoint3D y, VcTMat* toFrame,
                               VcTMat* toModel);

// Where p, taken to lie on the line ab, sits: 1 inside the segment, 2
// outside, 3 at an end point; 1000 when a and b coincide.
CORVANE_EXPORT short VgGetStateOnLine(VcPoint2D a, VcPoint2D b, VcPoint2D p);

// Classification of segment p1p2 against p3p4 (t on the first, s on the
// second; "= 0" and "= 1" within 1e-7):
//     1 cross inside both           0 the lines meet outside a segment
//   -50 t = 0, s inside           -51 t = 1, s inside
//  -100 t inside, s = 0          -101 t inside, s = 1
//  -150 t = 0, s = 0             -160 t = 0, s = 1
//  -170 t = 1, s = 0             -180 t = 1, s = 1
//    20 parallel apart, or on one line without a common point
//  -200 the same segment         10 on one line, partly overlapping
//  -300 on one line, touching only at a common end point
//  -500 on one line, one segment within the other
CORVANE_EXPORT short VgX2Lines2D(VcPoint2D p1, VcPoint2D p2, VcPoint2D p3, VcPoint2D p4);
// The same; when the segments are not parallel and t and s lie within their
// segments, the meeting point goes to x.
CORVANE_EXPORT short VgX2Lines2D(VcPoint2D p1, VcPoint2D p2, VcPoint2D p3, VcPoint2D p4,
                                 VcPoint2D* x);

// Side of p against the closed polyline (first vertex repeated as the last):
// 1 when p lies on the other side of the boundary from a test point just right
// of the first edge, -1 on that point's side or on the boundary (and for a
// polyline of fewer than two vertices).
CORVANE_EXPORT short VgCheckSide(VS_POLYLINE poly, VcPoint2D p);
// The distance from p to the nearest point of the segment ab.
CORVANE_EXPORT double VgDistanceToSegment2D(VcPoint2D p, VcPoint2D a, VcPoint2D b);
// The crossings of segment ab with the polyline's edges, in edge order, go to
// out->points[1], [2], ... (the caller keeps a in [0], and room for
// poly.count points); with at least one, out->count becomes crossings + 1 and
// the result is their number. Without any, out is untouched and the result is
// -1 when the middle of ab lies on VgCheckSide's -1 side, else 1.
CORVANE_EXPORT int VgCheckXNSide(VS_POLYLINE poly, VcPoint2D a, VcPoint2D b, VS_POLYLINE* out);

// The IGES line font pattern of an entity line type (0 solid, 1 dashed,
// 2 dotted, 3 centre line, 4 phantom); 0 for any other.
inline short VgIgesLineFont(short lineType) {
    static const short pattern[5] = {1, 2, 5, 4, 3};
    return lineType >= 0 && lineType < 5 ? pattern[lineType] : 0;
}

// The IGES colour number of a colour value (red in the low byte); 0 for a
// colour outside the table.
inline short VgIgesColor(uint32_t colour) {
    switch (colour & 0xFFFFFF) {
    case 0x000000:
        return 1; // black
    case 0x0000FF:
    case 0xFF80FF:
        return 2; // red, pink
    case 0x00FF00:
        return 3; // green
    case 0xFF0000:
        return 4; // blue
    case 0x00FFFF:
    case 0x0080FF:
        return 5; // yellow, orange
    case 0xFF00FF:
        return 6; // magenta
    case 0xFFFF00:
        return 7; // cyan
    case 0xFFFFFF:
    case 0x808080:
        return 8; // white, grey
    default:
        return 0;
    }
}
