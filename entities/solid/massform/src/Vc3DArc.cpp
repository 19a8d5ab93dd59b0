#include "massform/Vc3DArc.h"

#include <cmath>

#include "corvane/VgIgesWriter.h"
#include "MfConic.h"
#include "MfGeom.h"
#include "massform/MfIges.h"

Vc3DArc::Vc3DArc() : VcCurve(VD_3DARC_TYPE) {}

Vc3DArc::Vc3DArc(VS_3DARC arc, uint32_t color, short k) : VcCurve(VD_3DARC_TYPE), kind(k) {
    SetColor(color);
    SetFromAngles(arc.radius, arc.startAngle, arc.endAngle, arc.center, arc.xAxis, arc.yAxis);
}

Vc3DArc::Vc3DArc(VS_3DARC arc, VS_ATTRIB attrib, short k)
    : VcCurve(VD_3DARC_TYPE, attrib), kind(k) {
    SetFromAngles(arc.radius, arc.startAngle, arc.endAngle, arc.center, arc.xAxis, arc.yAxis);
}

Vc3DArc::Vc3DArc(double r, double start, double end, VcPoint3D c, VcPoint3D x, VcPoint3D y,
                 VS_ATTRIB attrib, short k)
    : VcCurve(VD_3DARC_TYPE, attrib), kind(k) {
    SetFromAngles(r, start, end, c, x, y);
}

Vc3DArc::Vc3DArc(VS_3DARC_P arc, uint32_t color, short k) : VcCurve(VD_3DARC_TYPE), kind(k) {
    SetColor(color);
    SetFromPoints(arc);
}

Vc3DArc::Vc3DArc(VS_3DARC_P arc, VS_ATTRIB attrib, short k)
    : VcCurve(VD_3DARC_TYPE, attrib), kind(k) {
    SetFromPoints(arc);
}

Vc3DArc::~Vc3DArc() = default;

void Vc3DArc::SetFromAngles(double r, double start, double end, VcPoint3D c, VcPoint3D x,
                            VcPoint3D y) {
    radius = r;
    center = c;
    startAngle = SpecifyTheta(start);
    endAngle = SpecifyTheta(end);
    if (startAngle > endAngle)
        startAngle -= massform::detail::kTwoPi;
    massform::detail::UnitFrame(x, y);
    xAxis = x;
    yAxis = y;
    MakeAproxPoly(massform::detail::kCoarseLod);
    SetMBox();
}

void Vc3DArc::SetFromPoints(const VS_3DARC_P& arc) {
    radius = arc.radius;
    center = arc.center;
    VcPoint3D x = arc.startPoint - arc.center;
    VcPoint3D y = arc.normal ^ massform::detail::UnitOr(x, VcPoint3D(1, 0, 0));
    massform::detail::UnitFrame(x, y);
    xAxis = x;
    yAxis = y;
    startAngle = 0.0;
    const VcPoint3D toEnd = arc.endPoint - arc.center;
    const double length = toEnd.GetLength();
    endAngle = length > 0.0 ? massform::detail::SafeAcos(xAxis * toEnd / length) : 0.0;
    if (yAxis * toEnd < 0.0)
        endAngle = massform::detail::kTwoPi - endAngle;
    MakeAproxPoly(massform::detail::kCoarseLod);
    SetMBox();
}

double Vc3DArc::SpecifyTheta(double a) {
    if (a > massform::detail::kTwoPi)
        return a - massform::detail::kTwoPi * std::trunc(a / massform::detail::kTwoPi);
    if (a >= 0.0)
        return a;
    return a + massform::detail::kTwoPi * (1.0 - std::trunc(a / massform::detail::kTwoPi));
}

VcPoint3D Vc3DArc::PointAt(double angle) const {
    return massform::detail::ConicPoint(center, xAxis, yAxis, radius, radius, angle);
}

int32_t Vc3DArc::IsSame(VcEntity* other, VcGL*, double tol, unsigned char flag) {
    auto* o = dynamic_cast<Vc3DArc*>(other);
    if (!o || o->GetEntType() != GetEntType())
        return 1;
    return massform::detail::DifferenceWord(
        {
            {std::fabs(radius - o->radius) > tol, 2},
            {center != o->center, 4},
            {std::fabs(startAngle - o->startAngle) > tol, 8},
            {std::fabs(endAngle - o->endAngle) > tol, 8},
            {xAxis != o->xAxis, 32},
            {yAxis != o->yAxis, 32},
        },
        flag);
}

short Vc3DArc::Transform(VcTMat& m) {
    massform::detail::TransformConic(*this, m, center, xAxis, yAxis, radius, nullptr);
    return 0;
}

short Vc3DArc::GetCurvature(VcGL*, VcPoint2D, double* out) {
    return massform::detail::Curvature(radius, out);
}

short Vc3DArc::Pick(VcGL* gl, short mode, VcPoint2D* p, VcPoint3D* out) {
    return massform::detail::PickConic(*this, gl, mode, p, out, center);
}

short Vc3DArc::GetProperty(VcGL* gl, VcString* text) {
    const VcPoint3D s = IsPolyExist() ? poly.points[0] : PointAt(startAngle);
    const VcPoint3D e = IsPolyExist() ? poly.points[poly.count - 1] : PointAt(endAngle);
    VcString t;
    AddBuffer(t, "\r\n");
    AddBuffer(t, "Entity Type: Arc\r\n");
    AddBuffer(t, "    Center Point: (%.3f, %.3f, %.3f)\r\n", center.x, center.y, center.z);
    AddBuffer(t, "    Radius: %.3f\r\n", radius);
    AddBuffer(t, "    Start Point: (%.3f, %.3f, %.3f)\r\n", s.x, s.y, s.z);
    AddBuffer(t, "    End Point: (%.3f, %.3f, %.3f)\r\n", e.x, e.y, e.z);
    return massform::detail::EmitProperty(gl, text, t);
}

short Vc3DArc::Get3DArc(VS_3DARC* arc, short* k) {
    if (arc)
        *arc = VS_3DARC{radius, startAngle, endAngle, center, xAxis, yAxis};
    if (k)
        *k = 0;
    return 0;
}

uint32_t Vc3DArc::ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                               const char* status, uint32_t) {
    if (!massform::detail::Finite(center) || !massform::detail::Finite(xAxis) ||
        !massform::detail::Finite(yAxis) ||
        !massform::detail::Finite({radius, startAngle, endAngle}))
        return 0;
    VcTMat toFrame;
    const uint32_t matrix = massform::detail::WriteFrameMatrix(dir, param, dirSeq, paramSeq, center,
                                                               xAxis, yAxis, &toFrame);
    const VcPoint3D normal = xAxis ^ yAxis;
    const VcPoint3D first = center + xAxis * radius;
    const VcPoint3D c = center * toFrame;
    const VcPoint3D s = first.Rotate(center, normal, startAngle) * toFrame;
    const VcPoint3D e = first.Rotate(center, normal, endAngle) * toFrame;
    massform::IgesEntry entry = massform::EntryOf(this, 100, "ARC", status);
    entry.matrix = matrix;
    massform::IgesLines lines;
    using massform::Real;
    lines.Line({"100,", Real(c.z) + ",", Real(c.x) + ","});
    lines.Line({Real(c.y) + ",", Real(s.x) + ",", Real(s.y) + ","});
    lines.Line({Real(e.x) + ",", Real(e.y) + ";"});
    return massform::WriteIges(dir, param, dirSeq, paramSeq, entry, lines);
}

short Vc3DArc::MakeAproxPoly(double lod) {
    const double sweep = endAngle - startAngle;
    const int n = massform::detail::StepCount(sweep, massform::detail::ChordStep(lod, radius), 12);
    FillPoly(n, [&](int i) { return PointAt(startAngle + i * sweep / (n - 1)); });
    return 0;
}

unsigned Vc3DArc::CalcLength(double, double& length) {
    length = (endAngle - startAngle) * radius;
    return 0;
}

unsigned Vc3DArc::GetCenterPt(VcPoint3D*, VcPoint3D*, VcPoint3D*, VcPoint3D* c, double& r) {
    if (c)
        *c = center;
    r = radius;
    return 0;
}

short Vc3DArc::GetAtPt(double t, double& x, double& y, double& z) {
    const VcPoint3D p = PointAt(startAngle + (endAngle - startAngle) * t);
    x = p.x;
    y = p.y;
    z = p.z;
    return 0;
}
