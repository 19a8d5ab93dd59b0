#include "shapelet/WorkSphere.h"

#include <cmath>

#include "WorkAnalytic.h"
#include "tessaline/VcFacetUtil.h"

using namespace shapelet::detail;

WorkSphere::WorkSphere(VK_SPHERE* sphere) {
    makeBaseSurface(sphere);
}

WorkSphere::~WorkSphere() = default;

void WorkSphere::makeBaseSurface(VK_SPHERE* sphere) {
    sense = sphere->sense ? 1 : 0;
    readFrame(sphere, X, Y, Z, O);
    radius = sphere->radius;
    uMin = vMin = 0.0;
    uMax = vMax = 4.0;
}

namespace {

// The unit vector from the centre to (u, v).
void direction(const WorkSphere& s, double u, double v, double* d) {
    const double a = u * kHalfPi;
    double b = (v - 2.0) * (kPi / 4);
    if (s.sense == 0)
        b = -b;
    const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
    for (int i = 0; i < 3; ++i)
        d[i] = (s.X[i] * ca + s.Y[i] * sa) * cb + s.Z[i] * sb;
}

} // namespace

void WorkSphere::getEdgeXYZ(double u, double v, double* xyz) {
    double d[3];
    direction(*this, u, v, d);
    for (int i = 0; i < 3; ++i)
        xyz[i] = O[i] + radius * d[i];
}

void WorkSphere::getVertexNormal(double u, double v, double* normal) {
    direction(*this, u, v, normal);
    if (sense == 0)
        for (int i = 0; i < 3; ++i)
            normal[i] = -normal[i];
}

void WorkSphere::getEdgeUV(double px, double py, double pz, double* uv) {
    double d[3] = {px - O[0], py - O[1], pz - O[2]};
    VcFacetUtil::Normalize(d);
    const double x = dot(d, X), y = dot(d, Y), z = dot(d, Z);
    const double sigma = sense != 0 ? 1.0 : -1.0;
    if (VcFacetUtil::isEqual(x, 0.0) && VcFacetUtil::isEqual(y, 0.0)) {
        uv[0] = std::nan("");
        uv[1] = sigma * z > 0 ? 4.0 : 0.0;
        return;
    }
    uv[0] = quarterTurns(std::atan2(y, x));
    uv[1] = sigma * std::atan2(z, std::hypot(x, y)) * (4 / kPi) + 2.0;
}

void WorkSphere::SetPrimSurfTol(double tolerance) {
    stepAngle = CalcRadianFromTol(radius, tolerance * kCellShare);
}

bool WorkSphere::SingularOnChord(const VcPoint3D& a, const VcPoint3D& b, VcPoint3D& at) {
    const VcPoint3D d = b - a;
    const double length2 = d * d;
    if (!(radius > 0.0) || !(length2 > 0.0))
        return false;
    // The arc a chord of length L stands for lies within L^2 / (8 r) of it.
    const double sag = length2 / (8.0 * radius);
    for (double side : {1.0, -1.0}) {
        const VcPoint3D pole(O[0] + side * radius * Z[0], O[1] + side * radius * Z[1],
                             O[2] + side * radius * Z[2]);
        const double t = ((pole - a) * d) / length2;
        const double near = 1e-6 * radius;
        if (!(t > 0.0 && t < 1.0) || (pole - a).GetLength() <= near ||
            (pole - b).GetLength() <= near)
            continue;
        if ((a + d * t - pole).GetLength() <= 1.5 * sag + 1e-9 * radius) {
            at = pole;
            return true;
        }
    }
    return false;
}
