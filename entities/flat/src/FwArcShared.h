#pragma once
// What the arc and the filled arc share: they hold the same record and draw,
// pick, box and write it alike.
#include <cstdint>
#include <cstdio>

#include "corvane/VcPoint2D.h"
#include "corvane/VcPoint3D.h"
#include "corvane/VcString.h"
#include "corvane/VsRecords2D.h"

class VcEntity;
class Vc2DEntity;
class VcGL;

namespace flatwork::detail {

// The record of an arc or a filled arc entity; null for any other entity.
const VS_ARC* ArcRecordOf(Vc2DEntity* entity);

// The record VcArc::DataSet stores for the values: a circle from 0 to 360,
// an arc's angles brought to [0, 360) with the start below the end, a sweep
// that closes on itself as a circle. 1, or 0 with the record untouched when
// a value is not finite.
short ArcRecord(short kind, VcPoint2D centre, double radius, double start, double end, VS_ARC* arc);
// The point of a bulged segment's arc halfway along it: the chord's middle
// moved bulge half-chords to the right of p1 -> p2.
VcPoint2D BulgeMiddle(const VcPoint2D& p1, const VcPoint2D& p2, double bulge);
// The arc through p1, m and p2 into the record (centre, radius, angles in
// [0, 360); the kind is left as it is): VcArc::SetArc without the box. 1,
// or 0 with the record untouched.
short ArcThrough(VcPoint2D p1, VcPoint2D p2, VcPoint2D m, VS_ARC* arc);
// Raises an end angle below the start by 360 and gives the record's box.
void ArcBox(VS_ARC& arc, VcPoint2D& min, VcPoint2D& max);
// The arc as one GDI figure (filled when fill is 1) or as a polyline.
void ArcDraw(VcGL* gl, const VS_ARC& arc, short fill);
short ArcPick(VcGL* gl, short mode, VcPoint2D* device, const VS_ARC& arc, VcPoint3D* out);
short ArcHitTest(short flags, double tol, VcPoint2D* a, VcPoint2D* b, VcPoint2D* c, double* best,
                 const VS_ARC& arc);
// Distance from p to the nearest point of the arc.
double ArcDistance(const VS_ARC& arc, const VcPoint2D& p);
void ArcProperty(VcString& text, const VS_ARC& arc);
uint32_t ArcIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq, VcEntity* entity,
                 const VS_ARC& arc, const char* status);
short ArcRangeOptimize(const VS_ARC& arc, VcPoint2D windowMin, VcPoint2D windowMax, double* start,
                       double* end, short* flag);
short ArcRangeOptimizeWindow(const VS_ARC& arc, VcPoint2D windowMin, VcPoint2D windowMax,
                             double* start, double* end, short* flag);
short ArcIsPointOnArcWithAngle(double start, double end, double angle, double tol);

} // namespace flatwork::detail
