#include "shapelet/WorkPlane.h"

#include <cmath>

#include "WorkAnalytic.h"

using namespace shapelet::detail;

WorkPlane::WorkPlane(VK_PRIMPLANE* plane, VK_BOX& box) {
    makeBaseSurface(plane, box);
}

WorkPlane::~WorkPlane() = default;

void WorkPlane::makeBaseSurface(VK_PRIMPLANE* plane, VK_BOX& box) {
    boxCentre(box, centre);
    sense = plane->sense ? 1 : 0;
    readFrame(plane, X, Y, Z, O);
    double c[3] = {centre[0] - O[0], centre[1] - O[1], centre[2] - O[2]};
    const double cx = dot(c, X), cy = dot(c, Y);
    for (int i = 0; i < 3; ++i)
        centre[i] = O[i] + cx * X[i] + cy * Y[i];

    const double d = boxDiagonal(box);
    const double q = kPi / 4;
    const double reversed[4] = {3 * q, q, 5 * q, 7 * q};
    const double agreeing[4] = {q, 3 * q, 7 * q, 5 * q};
    const double* phi = sense ? agreeing : reversed;
    double* corners[4] = {A, B, C, D};
    for (int k = 0; k < 4; ++k) {
        const double cs = std::cos(phi[k]), sn = std::sin(phi[k]);
        for (int i = 0; i < 3; ++i)
            corners[k][i] = centre[i] + d * (X[i] * cs + Y[i] * sn);
    }
    uMin = vMin = 0.0;
    uMax = vMax = 1.0;
}

void WorkPlane::getEdgeXYZ(double u, double v, double* xyz) {
    for (int i = 0; i < 3; ++i)
        xyz[i] = A[i] + u * (B[i] - A[i]) + v * (C[i] - A[i]);
}

void WorkPlane::getEdgeUV(double x, double y, double z, double* uv) {
    const double p[3] = {x - A[0], y - A[1], z - A[2]};
    const double ab[3] = {B[0] - A[0], B[1] - A[1], B[2] - A[2]};
    const double ac[3] = {C[0] - A[0], C[1] - A[1], C[2] - A[2]};
    uv[0] = dot(p, ab) / dot(ab, ab);
    uv[1] = dot(p, ac) / dot(ac, ac);
}

void WorkPlane::getVertexNormal(double, double, double* normal) {
    const double s = sense == 1 ? 1.0 : -1.0;
    for (int i = 0; i < 3; ++i)
        normal[i] = s * Z[i];
}
