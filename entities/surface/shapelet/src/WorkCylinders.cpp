// Facetters of circular and elliptic cylinders.
#include <algorithm>
#include <cmath>

#include "WorkAnalytic.h"
#include "shapelet/WorkCylinder.h"
#include "shapelet/WorkEllipCylinder.h"

using namespace shapelet::detail;

namespace {

// The cylinders' shared placement: the frame, O moved along the axis to the
// point nearest the box centre, and v scaled by the box diagonal.
template <class Cylinder> void placeCylinder(Cylinder& c, VK_AXIS2PLACE* place, VK_BOX& box) {
    readFrame(place, c.X, c.Y, c.Z, c.O);
    toBoxCentre(box, c.O, c.Z);
    axialDomain(c, boxDiagonal(box));
}

} // namespace

WorkCylinder::WorkCylinder(VK_CONE* cylinder, VK_BOX& box) {
    makeBaseSurface(cylinder, box);
    stepAngle = 0.0;
}

WorkCylinder::~WorkCylinder() = default;

void WorkCylinder::makeBaseSurface(VK_CONE* cylinder, VK_BOX& box) {
    sense = cylinder->sense ? 1 : 0;
    radius = cylinder->radius;
    placeCylinder(*this, cylinder, box);
}

void WorkCylinder::getEdgeXYZ(double u, double v, double* xyz) {
    const double a = u * kHalfPi, cs = std::cos(a), sn = std::sin(a);
    const double h = -2.0 * lengthScale * v;
    for (int i = 0; i < 3; ++i)
        xyz[i] = O[i] + radius * (X[i] * cs + Y[i] * sn) + h * Z[i];
}

void WorkCylinder::getEdgeUV(double x, double y, double z, double* uv) {
    const double p[3] = {x, y, z};
    uv[0] = quarterTurns(angleAround(p, O, X, Y, Z, false));
    uv[1] = -heightOf(*this, p) / (2.0 * lengthScale);
}

void WorkCylinder::getVertexNormal(double u, double, double* normal) {
    const double a = u * kHalfPi, cs = std::cos(a), sn = std::sin(a);
    const double s = sense == 0 ? -1.0 : 1.0;
    for (int i = 0; i < 3; ++i)
        normal[i] = s * (X[i] * cs + Y[i] * sn);
    double length = std::sqrt(dot(normal, normal));
    for (int i = 0; i < 3; ++i)
        normal[i] /= length;
}

void WorkCylinder::SetPrimSurfTol(double tolerance) {
    stepAngle = CalcRadianFromTol(std::fabs(radius), tolerance);
}

WorkEllipCylinder::WorkEllipCylinder(VK_ELLIPCONE* cylinder, VK_BOX& box) {
    makeBaseSurface(cylinder, box);
    stepAngle = 0.0;
}

WorkEllipCylinder::~WorkEllipCylinder() = default;

void WorkEllipCylinder::makeBaseSurface(VK_ELLIPCONE* cylinder, VK_BOX& box) {
    sense = cylinder->sense ? 1 : 0;
    radius = cylinder->radius;
    axisRatio = cylinder->axisRatio;
    placeCylinder(*this, cylinder, box);
}

void WorkEllipCylinder::getEdgeXYZ(double u, double v, double* xyz) {
    const double a = u * kHalfPi, cs = std::cos(a), sn = std::sin(a);
    const double h = -2.0 * lengthScale * v;
    for (int i = 0; i < 3; ++i)
        xyz[i] = O[i] + radius * cs * X[i] + axisRatio * radius * sn * Y[i] + h * Z[i];
}

void WorkEllipCylinder::getEdgeUV(double x, double y, double z, double* uv) {
    double p[3] = {x, y, z};
    const double h = heightOf(*this, p);
    double c[3] = {O[0] + h * Z[0], O[1] + h * Z[1], O[2] + h * Z[2]};
    double angle = 0.0;
    CalcEllipticAngle(c, radius, axisRatio * radius, p, X, Y, angle);
    uv[0] = quarterTurns(angle);
    uv[1] = -h / (2.0 * lengthScale);
}

void WorkEllipCylinder::getVertexNormal(double u, double, double* normal) {
    // The point is radius (cos a X + ratio sin a Y); the ellipse's normal
    // there is ratio cos a X + sin a Y.
    const double a = u * kHalfPi, cs = std::cos(a), sn = std::sin(a);
    const double s = sense == 0 ? -1.0 : 1.0;
    for (int i = 0; i < 3; ++i)
        normal[i] = s * (axisRatio * cs * X[i] + sn * Y[i]);
    const double length = std::sqrt(dot(normal, normal));
    for (int i = 0; i < 3; ++i)
        normal[i] /= length;
}

void WorkEllipCylinder::SetPrimSurfTol(double tolerance) {
    stepAngle =
        CalcRadianFromTol(std::max(std::fabs(radius), std::fabs(axisRatio * radius)), tolerance);
}

short WorkEllipCylinder::CalcEllipticAngle(double* centre, double A, double, double* point,
                                           double* X, double* Y, double& angle) {
    const double d[3] = {point[0] - centre[0], point[1] - centre[1], point[2] - centre[2]};
    const double k = std::clamp(dot(d, X) / A, -1.0, 1.0);
    const double a = std::acos(k);
    angle = dot(d, Y) >= 0 ? a : kTwoPi - a;
    return 0;
}
