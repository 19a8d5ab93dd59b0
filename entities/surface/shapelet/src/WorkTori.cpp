// Facetters of tori and degenerate tori.
#include <algorithm>
#include <cmath>
#include <vector>

#include "WorkAnalytic.h"
#include "WorkPointUV.h"
#include "shapelet/WorkDegenTorus.h"
#include "shapelet/WorkTorus.h"
#include "tessaline/VcFacetUtil.h"

using namespace shapelet::detail;

namespace {

// The point of the tube circle whose centre lies in direction a around the
// axis, at tube angle b from the top towards the outside.
template <class Torus> void tubePoint(const Torus& t, double a, double b, double* xyz) {
    const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
    for (int i = 0; i < 3; ++i) {
        const double d = t.X[i] * ca + t.Y[i] * sa;
        xyz[i] = t.O[i] + t.majorRadius * d + t.minorRadius * (t.Z[i] * cb + d * sb);
    }
}

// The tube angle (0 to 2 pi) of p on the tube circle in direction a.
template <class Torus> double tubeAngle(const Torus& t, const double* p, double a) {
    const double ca = std::cos(a), sa = std::sin(a);
    double d[3], e[3], tangent[3];
    for (int i = 0; i < 3; ++i) {
        d[i] = t.X[i] * ca + t.Y[i] * sa;
        e[i] = p[i] - t.O[i] - t.majorRadius * d[i];
    }
    double z[3] = {t.Z[0], t.Z[1], t.Z[2]};
    VcFacetUtil::CrossProduct(z, d, tangent);
    const double along = dot(e, tangent);
    for (int i = 0; i < 3; ++i)
        e[i] -= along * tangent[i];
    return VcFacetUtil::vectorToAngle(z[0], z[1], z[2], d[0], d[1], d[2], e[0], e[1], e[2]);
}

// u (quarter turns) to the angle around the axis, counted backwards when
// sense is not 0.
template <class Torus> double axisAngle(const Torus& t, double u) {
    return (t.sense != 0 ? t.uMax - u : u) * kHalfPi;
}

// The step around the axis is that of the outer equator, the widest circle
// of u; the one around the tube that of the tube.
template <class Torus> void setSteps(Torus& t, double tolerance) {
    t.stepAngle = WorkSurface::CalcRadianFromTol(
        std::fabs(t.majorRadius) + std::fabs(t.minorRadius), tolerance * kCellShare);
    t.tubeStepAngle =
        WorkSurface::CalcRadianFromTol(std::fabs(t.minorRadius), tolerance * kCellShare);
}

double unshift(double x, double shift) {
    if (std::fabs(shift) <= 1e-9)
        return x;
    x -= shift;
    return x < 0 ? x + 4.0 : x;
}

double shift(double x, double by) {
    if (std::fabs(by) <= 1e-9)
        return x;
    x += by;
    return x > 4.0 ? x - 4.0 : x;
}

bool nearEnd(double low, double high, double within) {
    return std::fabs(high - 4.0) <= within || std::fabs(low) <= within;
}

// Where the loops pass one line of constant coordinate k (0 u, 1 v) in both
// directions over a common stretch: a seam edge of the file's surface, which
// bounds the face on both sides.
bool findSeamEdge(const std::vector<std::vector<WorkPointUV>>& loops, int k, double& at) {
    struct Run {
        double c, lo, hi;
        int direction;
    };
    const int o = 1 - k;
    std::vector<Run> runs;
    for (const auto& loop : loops)
        for (size_t i = 0; i + 1 < loop.size(); ++i) {
            const WorkPointUV &a = loop[i], &b = loop[i + 1];
            double c = a[k];
            const double gap = std::fabs(b[k] - c);
            const double d = b[o] - a[o];
            if (!(gap <= 1e-6 || gap >= 4.0 - 1e-6) || std::fabs(d) <= 1e-6 || std::fabs(d) > 2.0)
                continue;
            if (c > 4.0 - 1e-6)
                c -= 4.0;
            runs.push_back({c, std::min(a[o], b[o]), std::max(a[o], b[o]), d > 0 ? 1 : -1});
        }
    std::sort(runs.begin(), runs.end(), [](const Run& x, const Run& y) { return x.c < y.c; });
    for (size_t i = 0; i < runs.size(); ++i)
        for (size_t j = i + 1; j < runs.size() && runs[j].c - runs[i].c <= 1e-6; ++j)
            if (runs[i].direction != runs[j].direction && runs[i].lo < runs[j].hi - 1e-9 &&
                runs[j].lo < runs[i].hi - 1e-9) {
                at = runs[i].c;
                return true;
            }
    return false;
}

// The shift that takes the mapped value at (mapped with the shift standing)
// onto the seam.
double shiftOnto(double standing, double at) {
    double s = standing - at;
    while (s < 0.0)
        s += 4.0;
    while (s >= 4.0)
        s -= 4.0;
    return s <= 1e-9 || s >= 4.0 - 1e-9 ? 0.0 : s;
}

} // namespace

WorkTorus::WorkTorus(VK_TORUS* torus) {
    makeBaseSurface(torus);
    uShift = vShift = 0.0;
}

WorkTorus::~WorkTorus() = default;

void WorkTorus::makeBaseSurface(VK_TORUS* torus) {
    sense = torus->sense ? 1 : 0;
    readFrame(torus, X, Y, Z, O);
    majorRadius = torus->majorRadius;
    minorRadius = torus->minorRadius;
    uMin = vMin = 0.0;
    uMax = vMax = 4.0;
}

void WorkTorus::getEdgeXYZ(double u, double v, double* xyz) {
    tubePoint(*this, axisAngle(*this, unshift(u, uShift)), unshift(v, vShift) * kHalfPi, xyz);
}

void WorkTorus::getEdgeUV(double x, double y, double z, double* uv) {
    const double p[3] = {x, y, z};
    const double theta = angleAround(p, O, X, Y, Z, false);
    double u = quarterTurns(theta);
    if (sense != 0)
        u = uMax - u;
    double v = quarterTurns(tubeAngle(*this, p, theta));
    if (v == vMax)
        v = vMin;
    uv[1] = shift(v, vShift);
    uv[0] = shift(u, uShift);
}

void WorkTorus::getVertexNormal(double u, double v, double* normal) {
    differenceNormal(*this, u, v, normal);
}

void WorkTorus::SetPrimSurfTol(double tolerance) {
    setSteps(*this, tolerance);
}

bool WorkTorus::CheckSeamNRotate(int count, WorkPolyline3d* loops) {
    double uLow = 100000, uHigh = -100000, vLow = 100000, vHigh = -100000;
    bool onSeam = false;
    std::vector<double> circles;
    std::vector<std::vector<WorkPointUV>> mapped;
    const double uStanding = uShift, vStanding = vShift;
    for (int i = 0; loops && i < count; ++i) {
        std::vector<WorkPointUV>& points = mapped.emplace_back();
        for (auto* n = loops[i].head; n; n = n->next) {
            const VcPoint3D* p = WorkPolyline3d::asPoint(n->element);
            double uv[2];
            getEdgeUV(p->x, p->y, p->z, uv);
            points.emplace_back(uv[0], uv[1]);
            uLow = std::min(uLow, uv[0]);
            uHigh = std::max(uHigh, uv[0]);
            vLow = std::min(vLow, uv[1]);
            vHigh = std::max(vHigh, uv[1]);
        }
        if (points.empty())
            continue;
        const double n = double(points.size());
        const double vFirst = points[0].v;
        double s1 = 0.0, s2 = 0.0;
        for (const WorkPointUV& p : points) {
            s1 += std::min(std::fabs(p.v), std::fabs(p.v - 4.0));
            s2 += std::fabs(p.v - vFirst);
        }
        if (s1 / n <= 0.001)
            onSeam = true;
        else if (s2 / n < 0.001)
            circles.push_back(vFirst);
    }

    if (circles.empty()) {
        vShift = onSeam ? 2.0 : 0.0;
    } else if (!onSeam) {
        vShift = 0.0;
    } else {
        // The middle of the widest gap between the circles, from 0 to 4.
        double widest = -1.0, previous = 0.0;
        circles.push_back(4.0);
        for (double c : circles) {
            if (std::fabs(c - previous) > widest) {
                widest = std::fabs(c - previous);
                vShift = (previous + c) * 0.5;
            }
            previous = c;
        }
    }
    if (vShift == 0.0)
        vShift = nearEnd(vLow, vHigh, 1e-6) ? (vLow + vHigh) * 0.3333333333333333 + 0.04 : 0.035;
    uShift = nearEnd(uLow, uHigh, 0.01) ? (uLow + uHigh) * 0.3333333333333333 + 0.04 : 0.04;

    // The file's own seam edges are where the domain must be cut: anywhere
    // else they would be slits through the face.
    double at;
    if (findSeamEdge(mapped, 0, at))
        uShift = shiftOnto(uStanding, at);
    if (findSeamEdge(mapped, 1, at))
        vShift = shiftOnto(vStanding, at);
    return true;
}

WorkDegenTorus::WorkDegenTorus(VK_DEGENTORUS* torus) {
    makeBaseSurface(torus);
}

WorkDegenTorus::~WorkDegenTorus() = default;

void WorkDegenTorus::makeBaseSurface(VK_DEGENTORUS* torus) {
    sense = torus->sense ? 1 : 0;
    rangeSelect = torus->rangeSelect;
    readFrame(torus, X, Y, Z, O);
    majorRadius = torus->majorRadius;
    minorRadius = torus->minorRadius;
    // The tube meets the axis theta0 either side of the outer equator.
    const double theta0 = std::acos(std::clamp(-majorRadius / minorRadius, -1.0, 1.0));
    const double w = theta0 * kTwoOverPi;
    uMin = 0.0;
    uMax = 4.0;
    uShift = 0.0;
    if (rangeSelect == 10) {
        // The inner part, centred on the inner equator (tube angle 3).
        vShift = -1.0;
        vMin = w;
        vMax = 4.0 - w;
    } else {
        // The outer part, centred on the outer equator (tube angle 1).
        vShift = 1.0;
        vMin = 2.0 - w;
        vMax = 2.0 + w;
    }
}

namespace {

bool innerPart(const WorkDegenTorus& t) {
    return t.rangeSelect == 10;
}

// The direction of the tube circle that holds the points at angle a around
// the axis: on the inner part it lies on the far side of the axis.
double circleAngle(const WorkDegenTorus& t, double a) {
    return innerPart(t) ? a + kPi : a;
}

// On the inner part the tube turns the other way round the axis, so u runs
// the other way for du x dv to keep to the side sense gives.
bool backwards(const WorkDegenTorus& t) {
    return (t.sense != 0) != innerPart(t);
}

} // namespace

void WorkDegenTorus::getEdgeXYZ(double u, double v, double* xyz) {
    const double a = (backwards(*this) ? uMax - u : u) * kHalfPi;
    tubePoint(*this, circleAngle(*this, a), (v - vShift) * kHalfPi, xyz);
}

void WorkDegenTorus::getEdgeUV(double x, double y, double z, double* uv) {
    const double p[3] = {x, y, z};
    const double theta = angleAround(p, O, X, Y, Z, false);
    double u = quarterTurns(theta);
    if (backwards(*this))
        u = uMax - u;
    double v = tubeAngle(*this, p, circleAngle(*this, theta)) * kTwoOverPi + vShift;
    if (v >= 4.0)
        v -= 4.0;
    else if (v < 0.0)
        v += 4.0;
    uv[0] = u;
    uv[1] = v;
}

void WorkDegenTorus::getVertexNormal(double u, double v, double* normal) {
    differenceNormal(*this, u, v, normal);
}

void WorkDegenTorus::SetPrimSurfTol(double tolerance) {
    setSteps(*this, tolerance);
}
