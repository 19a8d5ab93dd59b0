/*
 * Models an ellipse or elliptical arc as a centre, two axis directions, two radii and two angles
 * in radians. The constructors that take data go through Set, which stores the fields, samples a
 * polyline and then refreshes the box. Sampling, GetAtPt and export all turn an angle into a point
 * with PointAt; the first two also take their end from DrawnEnd. Export restates the curve as a
 * conic equation in its own frame.
 */
#include "massform/Vc3DEllipse.h"

#include <cmath>

#include "MfConic.h"
#include "MfGeom.h"
#include "massform/MfIges.h"

namespace {

// Level of the polyline made by the constructors.
constexpr double kFineLod = 0.0001;

} // namespace

Vc3DEllipse::Vc3DEllipse() : VcCurve(VD_3DARC_TYPE) {}

Vc3DEllipse::Vc3DEllipse(VS_3DELLIPSE e, VS_ATTRIB attrib) : VcCurve(VD_3DARC_TYPE, attrib) {
    Set(e.majorRadius, e.minorRadius, e.startAngle, e.endAngle, e.center, e.xAxis, e.yAxis);
}

Vc3DEllipse::Vc3DEllipse(VS_3DELLIPSE e, uint32_t color) : VcCurve(VD_3DARC_TYPE) {
    SetColor(color);
    Set(e.majorRadius, e.minorRadius, e.startAngle, e.endAngle, e.center, e.xAxis, e.yAxis);
}

Vc3DEllipse::Vc3DEllipse(double major, double minor, double start, double end, VcPoint3D c,
                         VcPoint3D x, VcPoint3D y, VS_ATTRIB attrib)
    : VcCurve(VD_3DARC_TYPE, attrib) {
    Set(major, minor, start, end, c, x, y);
}

Vc3DEllipse::~Vc3DEllipse() = default;

void Vc3DEllipse::Set(double major, double minor, double start, double end, VcPoint3D c,
                      VcPoint3D x, VcPoint3D y) {
    majorRadius = major;
    minorRadius = minor;
    startAngle = start;
    endAngle = end;
    center = c;
    // x and y are by-value parameters, so changing them here leaves the caller's vectors alone.
    massform::detail::UnitFrame(x, y);
    xAxis = x;
    yAxis = y;
    // Sampling reads the centre, axes, radii and angles, so all of them must be stored before this
    // call.
    MakeAproxPoly(kFineLod);
    SetMBox();
}

VcPoint3D Vc3DEllipse::PointAt(double angle) const {
    return massform::detail::ConicPoint(center, xAxis, yAxis, majorRadius, minorRadius, angle);
}

// A stored end of exactly 0 means 2π: start 0 then gives the whole ellipse, and start π/2 a sweep
// of 3π/2. Other values pass through unchanged.
double Vc3DEllipse::DrawnEnd() const {
    return endAngle == 0.0 ? massform::detail::kTwoPi : endAngle;
}

// A null or differently typed entity gives 1, which none of the difference bits below use. Only
// radii and angles are compared within tol; the centre and axes use the points' own != instead.
int32_t Vc3DEllipse::IsSame(VcEntity* other, VcGL*, double tol, unsigned char flag) {
    auto* o = dynamic_cast<Vc3DEllipse*>(other);
    if (!o || o->GetEntType() != GetEntType())
        return 1;
    return massform::detail::DifferenceWord(
        {
            {std::fabs(majorRadius - o->majorRadius) > tol, 2},
            {std::fabs(minorRadius - o->minorRadius) > tol, 2},
            {center != o->center, 4},
            {std::fabs(startAngle - o->startAngle) > tol, 8},
            {std::fabs(endAngle - o->endAngle) > tol, 8},
            {xAxis != o->xAxis, 32},
            {yAxis != o->yAxis, 32},
        },
        flag);
}

short Vc3DEllipse::Transform(VcTMat& m) {
    massform::detail::TransformConic(*this, m, center, xAxis, yAxis, majorRadius, &minorRadius);
    return 0;
}

short Vc3DEllipse::Pick(VcGL* gl, short mode, VcPoint2D* p, VcPoint3D* out) {
    return massform::detail::PickConic(*this, gl, mode, p, out, center);
}

short Vc3DEllipse::GetProperty(VcGL* gl, VcString* text) {
    VcString t;
    AddBuffer(t, "\r\n");
    AddBuffer(t, "Entity Type: Ellipse\r\n");
    AddBuffer(t, "    Center Point: (%.3f, %.3f, %.3f)\r\n", center.x, center.y, center.z);
    AddBuffer(t, "    Major Axis: %.3f\r\n", majorRadius);
    AddBuffer(t, "    Minor Axis: %.3f\r\n", minorRadius);
    AddBuffer(t, "    Start Angle: %.3f\r\n", startAngle);
    AddBuffer(t, "    End Angle: %.3f\r\n", endAngle);
    AddBuffer(t, "    X-Axis Normal Vector: (%.3f, %.3f, %.3f)\r\n", xAxis.x, xAxis.y, xAxis.z);
    AddBuffer(t, "    Y-Axis Normal Vector: (%.3f, %.3f, %.3f)\r\n", yAxis.x, yAxis.y, yAxis.z);
    return massform::detail::EmitProperty(gl, text, t);
}

uint32_t Vc3DEllipse::ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                                   const char* status, uint32_t) {
    // Tested before the frame matrix goes out, so a non-finite value returns 0 with nothing
    // written.
    if (!massform::detail::Finite(center) || !massform::detail::Finite(xAxis) ||
        !massform::detail::Finite(yAxis) ||
        !massform::detail::Finite({majorRadius, minorRadius, startAngle, endAngle}))
        return 0;
    VcTMat toFrame;
    const uint32_t matrix = massform::detail::WriteFrameMatrix(dir, param, dirSeq, paramSeq, center,
                                                               xAxis, yAxis, &toFrame);
    const VcPoint3D c = center * toFrame;
    const VcPoint3D s = PointAt(startAngle) * toFrame;
    const VcPoint3D e = PointAt(endAngle) * toFrame;
    const double a2 = majorRadius * majorRadius, b2 = minorRadius * minorRadius;
    // Coefficients of Ax² + Bxy + Cy² + Dx + Ey + F = 0. B is 0 because the axes lie along the
    // frame's x and y. For radii 2 and 1 centred at (3, 0): A=1, C=4, D=-6, E=0, F=9-4=5, and the
    // end point (5, 0) gives 25-30+5=0.
    const double A = b2, B = 0.0, C = a2, D = -2.0 * b2 * c.x, E = -2.0 * a2 * c.y;
    const double F = b2 * c.x * c.x + a2 * c.y * c.y - a2 * b2;
    massform::IgesEntry entry = massform::EntryOf(this, 104, "ELLIPSE", status);
    entry.matrix = matrix;
    massform::IgesLines lines;
    using massform::Real;
    lines.Line({"104,", Real(A) + ",", Real(B) + ","});
    lines.Line({Real(C) + ",", Real(D) + ",", Real(E) + ","});
    lines.Line({Real(F) + ",", Real(c.z) + ",", Real(s.x) + ","});
    lines.Line({Real(s.y) + ",", Real(e.x) + ",", Real(e.y) + ";"});
    return massform::WriteIges(dir, param, dirSeq, paramSeq, entry, lines);
}

short Vc3DEllipse::MakeAproxPoly(double lod) {
    // Either radius may be the larger one, and the larger sets the angular step.
    const double r = majorRadius > minorRadius ? majorRadius : minorRadius;
    const double sweep = DrawnEnd() - startAngle;
    const int n = massform::detail::StepCount(sweep, massform::detail::ChordStep(lod, r), 3);
    // Dividing by n - 1 puts the first point on the start angle and the last on the drawn end, so
    // n must be at least 2.
    FillPoly(n, [&](int i) { return PointAt(startAngle + i * sweep / (n - 1)); });
    return 0;
}

unsigned Vc3DEllipse::CalcLength(double, double& length) {
    length = std::fabs(startAngle - endAngle) * (majorRadius + minorRadius) / 2.0;
    return 0;
}

// t runs linearly in angle, not in arc length, and is not clamped. A whole ellipse from 0 gives
// angle π/2 at t = 0.25.
short Vc3DEllipse::GetAtPt(double t, double& x, double& y, double& z) {
    const VcPoint3D p = PointAt(startAngle + (DrawnEnd() - startAngle) * t);
    x = p.x;
    y = p.y;
    z = p.z;
    return 0;
}
