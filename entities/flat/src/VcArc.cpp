#include "flatwork/VcArc.h"

#include <cmath>

#include "corvane/VgGeom2D.h"
#include "flatwork/FwSplineFit.h"
#include "flatwork/VcSpline.h"
#include "FwArcShared.h"
#include "FwMath.h"
#include "FwView.h"

VcArc::VcArc() : Vc2DEntity(VD_ARC_TYPE) {}

VcArc::VcArc(short kind, VcPoint2D centre, double radius, double start, double end)
    : Vc2DEntity(VD_ARC_TYPE) {
    DataSet(kind, centre, radius, start, end);
    SetMBox();
}

VcArc::VcArc(short kind, VcPoint2D centre, double radius, double start, double end, VS_ATTRIB a)
    : Vc2DEntity(VD_ARC_TYPE, a) {
    DataSet(kind, centre, radius, start, end);
    SetMBox();
}

VcArc::~VcArc() = default;

short VcArc::DataSet(short kind, VcPoint2D centre, double radius, double start, double end) {
    if (!flatwork::detail::ArcRecord(kind, centre, radius, start, end, &arc))
        return 0;
    SetMBox();
    return 1;
}

short VcArc::DataGet(short* kind, VcPoint2D* centre, double* radius, double* start,
                     double* end) const {
    *kind = arc.kind;
    *centre = arc.center;
    *radius = arc.radius;
    *start = arc.startAngle;
    *end = arc.endAngle;
    return 1;
}

int VcArc::Set(VcPoint2D p1, VcPoint2D p2, double bulge) {
    arc.kind = VD_ARC_ARC;
    return SetArc(p1, p2, flatwork::detail::BulgeMiddle(p1, p2, bulge));
}

short VcArc::SetArc(VcPoint2D p1, VcPoint2D p2, VcPoint2D m) {
    if (!flatwork::detail::ArcThrough(p1, p2, m, &arc))
        return 0;
    SetMBox();
    return 1;
}

short VcArc::SetMBox() {
    flatwork::detail::ArcBox(arc, minPt, maxPt);
    return 0;
}

short VcArc::Draw(VcGL* gl) {
    flatwork::detail::ArcDraw(gl, arc, 0);
    return 0;
}

short VcArc::Pick(VcGL* gl, short mode, VcPoint2D* device, VcPoint3D* out) {
    return flatwork::detail::ArcPick(gl, mode, device, arc, out);
}

short VcArc::HitTest(short flags, double tol, VcPoint2D* a, VcPoint2D* b, VcPoint2D* c,
                     double* best) {
    return flatwork::detail::ArcHitTest(flags, tol, a, b, c, best, arc);
}

short VcArc::GetProperty(VcGL* gl, VcString* text) {
    VcString property;
    flatwork::detail::ArcProperty(property, arc);
    return flatwork::detail::DeliverProperty(gl, text, property);
}

short VcArc::Get3DArc(VS_3DARC* out, short* full) {
    out->radius = arc.radius;
    if (arc.kind == VD_ARC_CIRCLE) {
        out->startAngle = 0.0;
        out->endAngle = 2.0 * flatwork::detail::kPi;
    } else {
        out->startAngle = flatwork::detail::Radians(arc.startAngle);
        out->endAngle = flatwork::detail::Radians(arc.endAngle);
    }
    out->center.Set(arc.center.x, arc.center.y, 0.0);
    out->xAxis.Set(1.0, 0.0, 0.0);
    out->yAxis.Set(0.0, 1.0, 0.0);
    *full = arc.kind == VD_ARC_CIRCLE ? 1 : 0;
    return 0;
}

uint32_t VcArc::ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                             const char* status, uint32_t) {
    return flatwork::detail::ArcIges(dir, param, dirSeq, paramSeq, this, arc, status);
}

unsigned VcArc::CalcLength(double, double& length) {
    length = (arc.endAngle - arc.startAngle) * flatwork::detail::kPi / 180.0 * arc.radius;
    return 0;
}

short VcArc::EditForDeleteBox(VS_PNT, VS_PNT) {
    return 0;
}

short VcArc::Move(double (*m)[3]) {
    // A matrix with values that are not finite moves nothing.
    if (!flatwork::detail::FiniteMatrix(m))
        return 1;
    double scale = 1.0, angle = 0.0;
    const short kind = VgCheckNormalMatrix(m, &scale, &angle);
    if (kind == 0) {
        const VcPoint2D a = flatwork::detail::Apply(m, minPt),
                        b = flatwork::detail::Apply(m, maxPt);
        minPt.Set(std::fmin(a.x, b.x), std::fmin(a.y, b.y));
        maxPt.Set(std::fmax(a.x, b.x), std::fmax(a.y, b.y));
        return 1;
    }
    attrib.width *= scale;
    if (arc.kind == VD_ARC_ARC) {
        const double sweep = arc.endAngle - arc.startAngle;
        const double end = kind == 1 ? arc.endAngle + angle : angle - arc.startAngle;
        // Back into the record's ranges, the sweep kept: the angles must not
        // grow move by move.
        arc.endAngle = VgSpecificAngle(end);
        if (arc.endAngle >= 360.0)
            arc.endAngle -= 360.0;
        arc.startAngle = arc.endAngle - sweep;
    } else if (arc.kind != VD_ARC_CIRCLE) {
        SetMBox();
        return 0;
    }
    arc.center = flatwork::detail::Apply(m, arc.center);
    arc.radius *= scale;
    SetMBox();
    return 0;
}

Vc2DEntity* VcArc::Copy(double (*m)[3]) {
    auto* copy = new VcArc(arc.kind, arc.center, arc.radius, arc.startAngle, arc.endAngle);
    if (copy->Move(m) == 0) {
        copy->SetAttrib(attrib);
        return copy;
    }
    delete copy;
    VS_SPLINE* record = G_ConvArcToSpline(arc);
    if (!record)
        return nullptr;
    auto* spline = new VcSpline(record);
    spline->SetAttrib(attrib);
    spline->Move(m);
    return spline;
}

short VcArc::RangeOptimize(const VS_ARC& record, VcPoint2D low, VcPoint2D high, double* start,
                           double* end, short* flag) {
    return flatwork::detail::ArcRangeOptimize(record, low, high, start, end, flag);
}

short VcArc::RangeOptimize(VcPoint2D low, VcPoint2D high, double* start, double* end,
                           short* flag) const {
    return flatwork::detail::ArcRangeOptimizeWindow(arc, low, high, start, end, flag);
}

short VcArc::IsPointOnArcWithAngle(double start, double end, double angle, double tol) {
    return flatwork::detail::ArcIsPointOnArcWithAngle(start, end, angle, tol);
}

short VcArc::DrawArc(VcGL*) {
    return 1;
}
