#include "massform/Vc3DCircle.h"

#include <cmath>

#include "MfConic.h"
#include "MfGeom.h"
#include "massform/MfIges.h"

Vc3DCircle::Vc3DCircle() : VcCurve(VD_3DCIRCLE_TYPE) {}

Vc3DCircle::Vc3DCircle(VS_3DCIRCLE c, uint32_t color) : VcCurve(VD_3DCIRCLE_TYPE) {
    SetColor(color);
    Set(c.radius, c.center, c.xAxis, c.yAxis);
}

Vc3DCircle::Vc3DCircle(VS_3DCIRCLE c, VS_ATTRIB attrib) : VcCurve(VD_3DCIRCLE_TYPE, attrib) {
    Set(c.radius, c.center, c.xAxis, c.yAxis);
}

Vc3DCircle::Vc3DCircle(double r, VcPoint3D c, VcPoint3D x, VcPoint3D y, VS_ATTRIB attrib)
    : VcCurve(VD_3DCIRCLE_TYPE, attrib) {
    Set(r, c, x, y);
}

Vc3DCircle::~Vc3DCircle() = default;

void Vc3DCircle::Set(double r, VcPoint3D c, VcPoint3D x, VcPoint3D y) {
    radius = r;
    center = c;
    massform::detail::UnitFrame(x, y);
    xAxis = x;
    yAxis = y;
    MakeAproxPoly(massform::detail::kCoarseLod);
    SetMBox();
}

VcPoint3D Vc3DCircle::PointAt(double angle) const {
    return massform::detail::ConicPoint(center, xAxis, yAxis, radius, radius, angle);
}

int32_t Vc3DCircle::IsSame(VcEntity* other, VcGL*, double tol, unsigned char flag) {
    auto* o = dynamic_cast<Vc3DCircle*>(other);
    if (!o || o->GetEntType() != GetEntType())
        return 1;
    return massform::detail::DifferenceWord(
        {
            {std::fabs(radius - o->radius) > tol, 2},
            {center != o->center, 4},
            {xAxis != o->xAxis, 32},
            {yAxis != o->yAxis, 32},
        },
        flag);
}

short Vc3DCircle::Transform(VcTMat& m) {
    massform::detail::TransformConic(*this, m, center, xAxis, yAxis, radius, nullptr);
    return 0;
}

short Vc3DCircle::GetCurvature(VcGL*, VcPoint2D, double* out) {
    return massform::detail::Curvature(radius, out);
}

short Vc3DCircle::Pick(VcGL* gl, short mode, VcPoint2D* p, VcPoint3D* out) {
    return massform::detail::PickConic(*this, gl, mode, p, out, center);
}

short Vc3DCircle::GetProperty(VcGL* gl, VcString* text) {
    VcString t;
    AddBuffer(t, "\r\n");
    AddBuffer(t, "Entity Type: Circle\r\n");
    AddBuffer(t, "    Center Point: (%.3f, %.3f, %.3f)\r\n", center.x, center.y, center.z);
    AddBuffer(t, "    Radius: %.3f\r\n", radius);
    AddBuffer(t, "    X-Axis Normal Vector: (%.3f, %.3f, %.3f)\r\n", xAxis.x, xAxis.y, xAxis.z);
    AddBuffer(t, "    Y-Axis Normal Vector: (%.3f, %.3f, %.3f)\r\n", yAxis.x, yAxis.y, yAxis.z);
    return massform::detail::EmitProperty(gl, text, t);
}

short Vc3DCircle::Get3DArc(VS_3DARC* arc, short* k) {
    if (arc)
        *arc = VS_3DARC{radius, 0.0, massform::detail::kTwoPi, center, xAxis, yAxis};
    if (k)
        *k = 1;
    return 0;
}

uint32_t Vc3DCircle::ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                                  const char* status, uint32_t) {
    if (!massform::detail::Finite(center) || !massform::detail::Finite(xAxis) ||
        !massform::detail::Finite(yAxis) || !massform::detail::Finite({radius}))
        return 0;
    VcTMat toFrame;
    const uint32_t matrix = massform::detail::WriteFrameMatrix(dir, param, dirSeq, paramSeq, center,
                                                               xAxis, yAxis, &toFrame);
    const VcPoint3D c = center * toFrame;
    const VcPoint3D s = (center + xAxis * radius) * toFrame;
    massform::IgesEntry entry = massform::EntryOf(this, 100, "Circle", status);
    entry.matrix = matrix;
    massform::IgesLines lines;
    using massform::Real;
    lines.Line({"100,", Real(c.z) + ",", Real(c.x) + ",", Real(c.y) + ","});
    lines.Line({Real(s.x) + ",", Real(s.y) + ",", Real(s.x) + ",", Real(s.y) + ";"});
    return massform::WriteIges(dir, param, dirSeq, paramSeq, entry, lines);
}

short Vc3DCircle::MakeAproxPoly(double lod) {
    const int n = massform::detail::StepCount(massform::detail::kTwoPi,
                                              massform::detail::ChordStep(lod, radius), 12);
    FillPoly(n, [&](int i) { return PointAt(i * massform::detail::kTwoPi / (n - 1)); });
    return 0;
}

unsigned Vc3DCircle::CalcLength(double, double& length) {
    length = massform::detail::kTwoPi * radius;
    return 0;
}

unsigned Vc3DCircle::GetCenterPt(VcPoint3D*, VcPoint3D*, VcPoint3D*, VcPoint3D* c, double& r) {
    if (c)
        *c = center;
    r = radius;
    return 0;
}

short Vc3DCircle::GetAtPt(double t, double& x, double& y, double& z) {
    const VcPoint3D p = PointAt(massform::detail::kPi * t);
    x = p.x;
    y = p.y;
    z = p.z;
    return 0;
}
