#include "WorkAnalytic.h"

#include <algorithm>
#include <cmath>

#include "shapelet/WorkSurface.h"
#include "tessaline/VcFacetUtil.h"

namespace shapelet::detail {

void readFrame(VK_AXIS2PLACE* place, double* X, double* Y, double* Z, double* O) {
    // getLocalCoordinates takes the reference direction's component along
    // the axis as given; with a unit axis that is the component along Z.
    VK_AXIS2PLACE unit = *place;
    const double length = std::sqrt(unit.axis.x * unit.axis.x + unit.axis.y * unit.axis.y +
                                    unit.axis.z * unit.axis.z);
    unit.axis = {unit.axis.x / length, unit.axis.y / length, unit.axis.z / length};
    double frame[12];
    VcFacetUtil::getLocalCoordinates(&unit, frame);
    for (int i = 0; i < 3; ++i) {
        X[i] = frame[i];
        Y[i] = frame[3 + i];
        Z[i] = frame[6 + i];
        O[i] = frame[9 + i];
    }
}

double quarterTurns(double angle) {
    if (angle < 0)
        angle += kTwoPi;
    else if (angle > kTwoPi)
        angle -= kTwoPi;
    return angle * kTwoOverPi;
}

double angleAround(const double* p, const double* O, const double* X, const double* Y,
                   const double* Z, bool guarded) {
    double d[3] = {p[0] - O[0], p[1] - O[1], p[2] - O[2]};
    const double h = dot(d, Z);
    for (int i = 0; i < 3; ++i)
        d[i] -= h * Z[i];
    if (guarded)
        return VcFacetUtil::VectorToAngle(X[0], X[1], X[2], Y[0], Y[1], Y[2], d[0], d[1], d[2]);
    return VcFacetUtil::vectorToAngle(X[0], X[1], X[2], Y[0], Y[1], Y[2], d[0], d[1], d[2]);
}

void boxCentre(const VK_BOX& box, double* centre) {
    centre[0] = (box.xmin + box.xmax) * 0.5;
    centre[1] = (box.ymin + box.ymax) * 0.5;
    centre[2] = (box.zmin + box.zmax) * 0.5;
}

double toBoxCentre(const VK_BOX& box, double* O, const double* Z) {
    double centre[3];
    boxCentre(box, centre);
    const double d[3] = {centre[0] - O[0], centre[1] - O[1], centre[2] - O[2]};
    const double h = dot(d, Z);
    for (int i = 0; i < 3; ++i)
        O[i] += h * Z[i];
    return h;
}

double boxDiagonal(const VK_BOX& box) {
    const double dx = box.xmax - box.xmin, dy = box.ymax - box.ymin, dz = box.zmax - box.zmin;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

double boxAxisReach(const VK_BOX& box, const double* O, const double* Z) {
    double reach = 0.0;
    for (int k = 0; k < 8; ++k) {
        double d[3] = {(k & 1 ? box.xmax : box.xmin) - O[0], (k & 2 ? box.ymax : box.ymin) - O[1],
                       (k & 4 ? box.zmax : box.zmin) - O[2]};
        const double h = dot(d, Z);
        for (int i = 0; i < 3; ++i)
            d[i] -= h * Z[i];
        reach = std::max(reach, std::sqrt(dot(d, d)));
    }
    return reach;
}

namespace {

void difference(WorkSurface& s, double u, double v, double* du, double* dv) {
    double p0[3], p[3];
    s.getEdgeXYZ(u, v, p0);
    if (VcFacetUtil::isEqual(u, s.uMax)) {
        s.getEdgeXYZ(u - 1e-6, v, p);
        for (int i = 0; i < 3; ++i)
            du[i] = p0[i] - p[i];
    } else {
        s.getEdgeXYZ(u + 1e-6, v, p);
        for (int i = 0; i < 3; ++i)
            du[i] = p[i] - p0[i];
    }
    if (VcFacetUtil::isEqual(v, s.vMax)) {
        s.getEdgeXYZ(u, v - 1e-6, p);
        for (int i = 0; i < 3; ++i)
            dv[i] = p0[i] - p[i];
    } else {
        s.getEdgeXYZ(u, v + 1e-6, p);
        for (int i = 0; i < 3; ++i)
            dv[i] = p[i] - p0[i];
    }
}

// du x dv is degenerate where one of them is far shorter than the other.
bool degenerate(const double* du, const double* dv, const double* n) {
    const double a = std::sqrt(dot(du, du)), b = std::sqrt(dot(dv, dv));
    const double c = std::sqrt(dot(n, n));
    return !(c > 1e-7 * std::max(a, b) * std::max(a, b));
}

} // namespace

void differenceNormal(WorkSurface& s, double u, double v, double* normal) {
    double du[3], dv[3];
    difference(s, u, v, du, dv);
    VcFacetUtil::CrossProduct(du, dv, normal);
    if (degenerate(du, dv, normal)) {
        difference(s, u, v + ((s.vMin + s.vMax) * 0.5 - v) * 1e-4, du, dv);
        VcFacetUtil::CrossProduct(du, dv, normal);
    }
    VcFacetUtil::Normalize(normal);
}

} // namespace shapelet::detail
