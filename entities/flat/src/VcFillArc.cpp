/*
 * Keeps an arc or a circle as one VS_ARC record and passes that record to helpers for drawing,
 * picking, hit tests, property text and IGES output. The work done here is to take in the values
 * and to carry them through a matrix. The box is derived from the record, so DataSet and Move
 * refresh it once they have changed something. Copy builds a new object and relies on Move, giving
 * null where Move refuses the matrix.
 */
#include "flatwork/VcFillArc.h"

#include <cmath>

#include "corvane/VgGeom2D.h"
#include "FwArcShared.h"
#include "FwMath.h"
#include "FwView.h"

VcFillArc::VcFillArc() : Vc2DEntity(VD_ARC_TYPE) {}

VcFillArc::VcFillArc(short kind, VcPoint2D centre, double radius, double start, double end)
    : Vc2DEntity(VD_ARC_TYPE) {
    // DataSet refreshes the box only when it accepts the values; the call after it also covers the
    // case where the record keeps its initial state.
    DataSet(kind, centre, radius, start, end);
    SetMBox();
}

VcFillArc::VcFillArc(short kind, VcPoint2D centre, double radius, double start, double end,
                     VS_ATTRIB a)
    : Vc2DEntity(VD_ARC_TYPE, a) {
    DataSet(kind, centre, radius, start, end);
    SetMBox();
}

VcFillArc::~VcFillArc() = default;

short VcFillArc::DataSet(short kind, VcPoint2D centre, double radius, double start, double end) {
    // A value that is not finite leaves the old record and box in place, with 0 as the result.
    if (!flatwork::detail::Finite({centre.x, centre.y, radius, start, end}))
        return 0;
    arc = VS_ARC{radius, start, end, centre, kind};
    // A circle is stored as 0 to 360 whatever angles are passed: 90 and 180 given with this kind
    // are replaced.
    if (kind == VD_ARC_CIRCLE) {
        arc.startAngle = 0.0;
        arc.endAngle = 360.0;
    }
    SetMBox();
    return 1;
}

short VcFillArc::DataGet(short* kind, VcPoint2D* centre, double* radius, double* start,
                         double* end) const {
    *kind = arc.kind;
    *centre = arc.center;
    *radius = arc.radius;
    *start = arc.startAngle;
    *end = arc.endAngle;
    return 1;
}

short VcFillArc::SetMBox() {
    flatwork::detail::ArcBox(arc, minPt, maxPt);
    return 0;
}

short VcFillArc::Draw(VcGL* gl) {
    flatwork::detail::ArcDraw(gl, arc, 1);
    return 0;
}

short VcFillArc::Pick(VcGL* gl, short mode, VcPoint2D* device, VcPoint3D* out) {
    return flatwork::detail::ArcPick(gl, mode, device, arc, out);
}

short VcFillArc::HitTest(short flags, double tol, VcPoint2D* a, VcPoint2D* b, VcPoint2D* c,
                         double* best) {
    return flatwork::detail::ArcHitTest(flags, tol, a, b, c, best, arc);
}

short VcFillArc::GetProperty(VcGL* gl, VcString* text) {
    VcString property;
    flatwork::detail::ArcProperty(property, arc);
    return flatwork::detail::DeliverProperty(gl, text, property);
}

uint32_t VcFillArc::ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                                 const char* status, uint32_t) {
    return flatwork::detail::ArcIges(dir, param, dirSeq, paramSeq, this, arc, status);
}

short VcFillArc::Move(double (*m)[3]) {
    // A matrix with values that are not finite moves nothing.
    if (!flatwork::detail::FiniteMatrix(m))
        return 1;
    // A record of another kind stays as it is and still reports 0, so Copy returns it unmoved.
    if (arc.kind != VD_ARC_ARC && arc.kind != VD_ARC_CIRCLE)
        return 0;
    double scale = 1.0, angle = 0.0;
    const short kind = VgCheckNormalMatrix(m, &scale, &angle);
    if (kind == 0)
        return 1;
    attrib.width *= scale;
    // The angles of a circle are left out, so its 0 to 360 survives the move.
    if (arc.kind == VD_ARC_ARC) {
        // A mirror sends the direction t to angle - t, which reverses the run, so start and end
        // change places. With angle 180, an arc from 0 to 90 becomes 90 to 180.
        const double start = kind == 1 ? arc.startAngle + angle : angle - arc.endAngle;
        const double end = kind == 1 ? arc.endAngle + angle : angle - arc.startAngle;
        arc.startAngle = VgSpecificAngle(start);
        arc.endAngle = VgSpecificAngle(end);
    }
    arc.center = flatwork::detail::Apply(m, arc.center);
    arc.radius *= scale;
    SetMBox();
    return 0;
}

Vc2DEntity* VcFillArc::Copy(double (*m)[3]) {
    // The attributes are set after Move, so the copy has this object's width and not one scaled by
    // the matrix.
    auto* copy = new VcFillArc(arc.kind, arc.center, arc.radius, arc.startAngle, arc.endAngle);
    if (copy->Move(m) != 0) {
        delete copy;
        return nullptr;
    }
    copy->SetAttrib(attrib);
    return copy;
}

short VcFillArc::RangeOptimize(const VS_ARC& record, VcPoint2D low, VcPoint2D high, double* start,
                               double* end, short* flag) {
    return flatwork::detail::ArcRangeOptimize(record, low, high, start, end, flag);
}

// Works on the object's own arc and goes to a different helper than the overload that is given a
// record.
short VcFillArc::RangeOptimize(VcPoint2D low, VcPoint2D high, double* start, double* end,
                               short* flag) const {
    return flatwork::detail::ArcRangeOptimizeWindow(arc, low, high, start, end, flag);
}

short VcFillArc::IsPointOnArcWithAngle(double start, double end, double angle, double tol) {
    return flatwork::detail::ArcIsPointOnArcWithAngle(start, end, angle, tol);
}

short VcFillArc::DrawArc(VcGL*) {
    return 1;
}
