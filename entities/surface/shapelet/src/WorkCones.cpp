// Facetters of circular and elliptic cones.
#include <cmath>

#include "WorkAnalytic.h"
#include "shapelet/WorkCone.h"
#include "shapelet/WorkEllipCone.h"
#include "shapelet/WorkEllipCylinder.h"

using namespace shapelet::detail;

namespace {

// The cones' shared placement: the frame at the axis point nearest the box
// centre, with the radius there, v scaled by the box diagonal, and the
// domain cut at the apex on the far side from that point. A face on the
// nappe beyond the apex from location has a negative radius there; the
// frame is turned half round the axis and the radius and angle negated,
// which leaves every point of the surface where it was.
template <class Cone> void placeCone(Cone& c, VK_AXIS2PLACE* place, VK_BOX& box) {
    readFrame(place, c.X, c.Y, c.Z, c.O);
    c.radius += toBoxCentre(box, c.O, c.Z) * std::tan(c.semiAngle);
    if (c.radius < 0) {
        c.radius = -c.radius;
        c.semiAngle = -c.semiAngle;
        for (int i = 0; i < 3; ++i) {
            c.X[i] = -c.X[i];
            c.Y[i] = -c.Y[i];
        }
    }
    axialDomain(c, boxDiagonal(box));
    if (std::fabs(c.radius) < 1e-7) {
        // The apex is at O: keep the half with h >= 0.
        if (c.sense != 1)
            c.vMax = 0.0;
        else
            c.vMin = 0.0;
    } else {
        c.IsApexContain();
    }
}

template <class Cone> void cutAtApex(Cone& c) {
    const double va =
        std::fabs(c.radius / std::tan(c.semiAngle)) / (2.0 * std::fabs(c.lengthScale));
    if (!(va < 1.0))
        return;
    // Half-way towards the apex lies nearer to O than half-way the other way.
    double p1[3], p2[3];
    c.getEdgeXYZ(0.0, va / 2, p1);
    c.getEdgeXYZ(0.0, -va / 2, p2);
    double d1 = 0.0, d2 = 0.0;
    for (int i = 0; i < 3; ++i) {
        d1 += (p1[i] - c.O[i]) * (p1[i] - c.O[i]);
        d2 += (p2[i] - c.O[i]) * (p2[i] - c.O[i]);
    }
    if (d2 <= d1)
        c.vMin = -va;
    else
        c.vMax = va;
}

// A point within 1e-6 of the axis: on a cone, the apex, which has no angle.
template <class Cone> bool isApex(const Cone& c, const double* p) {
    double d[3] = {p[0] - c.O[0], p[1] - c.O[1], p[2] - c.O[2]};
    const double h = dot(d, c.Z);
    for (int i = 0; i < 3; ++i)
        d[i] -= h * c.Z[i];
    return dot(d, d) < 1e-12;
}

double meshRadiusOf(VK_AXIS2PLACE* place, VK_BOX& box) {
    double X[3], Y[3], Z[3], O[3];
    readFrame(place, X, Y, Z, O);
    return boxAxisReach(box, O, Z);
}

} // namespace

WorkCone::WorkCone(VK_CONE* cone, VK_BOX& box) {
    makeBaseSurface(cone, box);
}

WorkCone::~WorkCone() = default;

void WorkCone::makeBaseSurface(VK_CONE* cone, VK_BOX& box) {
    sense = cone->sense ? 1 : 0;
    semiAngle = cone->semiAngle * kDegree;
    radius = cone->radius;
    meshRadius = CalcMeshRadius(cone, box);
    placeCone(*this, cone, box);
}

double WorkCone::CalcMeshRadius(VK_CONE* cone, VK_BOX& box) {
    return meshRadiusOf(cone, box);
}

void WorkCone::IsApexContain() {
    cutAtApex(*this);
}

void WorkCone::getEdgeXYZ(double u, double v, double* xyz) {
    const double a = u * kHalfPi, cs = std::cos(a), sn = std::sin(a);
    const double h = -2.0 * lengthScale * v;
    const double rho = radius + h * std::tan(semiAngle);
    for (int i = 0; i < 3; ++i)
        xyz[i] = O[i] + rho * (X[i] * cs + Y[i] * sn) + h * Z[i];
}

void WorkCone::getEdgeUV(double x, double y, double z, double* uv) {
    const double p[3] = {x, y, z};
    uv[0] = isApex(*this, p) ? std::nan("") : quarterTurns(angleAround(p, O, X, Y, Z, false));
    uv[1] = -heightOf(*this, p) / (2.0 * lengthScale);
}

void WorkCone::getVertexNormal(double u, double v, double* normal) {
    differenceNormal(*this, u, v, normal);
}

void WorkCone::SetPrimSurfTol(double tolerance) {
    stepAngle = CalcRadianFromTol(meshRadius, tolerance);
}

WorkEllipCone::WorkEllipCone(VK_ELLIPCONE* cone, VK_BOX& box) {
    makeBaseSurface(cone, box);
}

WorkEllipCone::~WorkEllipCone() = default;

void WorkEllipCone::makeBaseSurface(VK_ELLIPCONE* cone, VK_BOX& box) {
    sense = cone->sense ? 1 : 0;
    axisRatio = cone->axisRatio;
    semiAngle = cone->semiAngle * kDegree;
    radius = cone->radius;
    meshRadius = CalcMeshRadius(cone, box);
    placeCone(*this, cone, box);
}

double WorkEllipCone::CalcMeshRadius(VK_ELLIPCONE* cone, VK_BOX& box) {
    return meshRadiusOf(cone, box);
}

void WorkEllipCone::IsApexContain() {
    cutAtApex(*this);
}

void WorkEllipCone::getEdgeXYZ(double u, double v, double* xyz) {
    const double a = u * kHalfPi, cs = std::cos(a), sn = std::sin(a);
    const double h = -2.0 * lengthScale * v;
    const double scale = radius + h * std::tan(semiAngle);
    for (int i = 0; i < 3; ++i)
        xyz[i] = O[i] + scale * (cs * X[i] + axisRatio * sn * Y[i]) + h * Z[i];
}

void WorkEllipCone::getEdgeUV(double x, double y, double z, double* uv) {
    double p[3] = {x, y, z};
    const double h = heightOf(*this, p);
    const double scale = radius + h * std::tan(semiAngle);
    double c[3] = {O[0] + h * Z[0], O[1] + h * Z[1], O[2] + h * Z[2]};
    double angle = 0.0;
    if (isApex(*this, p))
        angle = std::nan("");
    else
        CalcEllipticAngle(c, scale, axisRatio * scale, p, X, Y, angle);
    uv[0] = quarterTurns(angle);
    uv[1] = -h / (2.0 * lengthScale);
}

void WorkEllipCone::getVertexNormal(double u, double v, double* normal) {
    differenceNormal(*this, u, v, normal);
}

void WorkEllipCone::SetPrimSurfTol(double tolerance) {
    stepAngle = CalcRadianFromTol(meshRadius, tolerance);
}

short WorkEllipCone::CalcEllipticAngle(double* centre, double A, double B, double* point, double* X,
                                       double* Y, double& angle) {
    return WorkEllipCylinder::CalcEllipticAngle(centre, A, B, point, X, Y, angle);
}
