#pragma once
// The analytic surfaces as the tests see them, apart from the facetters: a
// parametrisation world(s, t) of each kind built from its placement, the
// distance of a point from the surface and the surface's own normal; the
// facetter of a surface made from its record, and a mesh read back.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "corvane/VcPoint3D.h"
#include "curvanta/primitives.h"
#include "shapelet/WorkCone.h"
#include "shapelet/WorkCylinder.h"
#include "shapelet/WorkDegenTorus.h"
#include "shapelet/WorkEllipCone.h"
#include "shapelet/WorkEllipCylinder.h"
#include "shapelet/WorkPlane.h"
#include "shapelet/WorkSphere.h"
#include "shapelet/WorkTorus.h"
#include "tessaline/VcTriSet.h"
#include "TriangleSetTestSupport.h"

// The kind codes of the analytic surface entity.
enum Kind {
    kPlane = 1,
    kCylinder,
    kCone,
    kSphere,
    kTorus,
    kEllipCone,
    kEllipCylinder,
    kDegenTorus
};

inline VcPoint3D Unit(VcPoint3D p) {
    return p / p.GetLength();
}

// One analytic surface: its kind, placement and values as a reader fills the
// record. s is the angle around the axis (a length along X on a plane); t is
// the height along the axis (cylinders, cones; a length along Y on a plane),
// the latitude (sphere) or the tube angle from the outer equator towards +Z
// (tori).
struct Shape {
    Kind kind;
    VK_AXIS2PLACE place;
    double radius = 0;    // cylinders, cones, sphere; the torus's major radius
    double minor = 0;     // tori
    double semiAngle = 0; // cones, degrees
    double ratio = 1;     // elliptic kinds
    short sense = 1;
    short rangeSelect = 0;

    VcPoint3D X() const {
        const VcPoint3D z = Z(),
                        r(place.refDirection.x, place.refDirection.y, place.refDirection.z);
        return Unit(r - z * (r * z));
    }
    VcPoint3D Z() const { return Unit({place.axis.x, place.axis.y, place.axis.z}); }
    VcPoint3D Y() const { return Z() ^ X(); }
    VcPoint3D O() const { return {place.location.x, place.location.y, place.location.z}; }
    double tanAngle() const { return std::tan(semiAngle * M_PI / 180); }
    // The tube angle either side of the outer equator where a degenerate
    // torus meets its axis.
    double axisAngle() const { return std::acos(-radius / minor); }

    VcPoint3D world(double s, double t) const {
        const VcPoint3D x = X(), y = Y(), z = Z(), o = O();
        const VcPoint3D d = x * std::cos(s) + y * std::sin(s);
        switch (kind) {
        case kPlane:
            return o + x * s + y * t;
        case kCylinder:
            return o + d * radius + z * t;
        case kEllipCylinder:
            return o + x * (radius * std::cos(s)) + y * (ratio * radius * std::sin(s)) + z * t;
        case kCone:
            return o + d * (radius + t * tanAngle()) + z * t;
        case kEllipCone:
            return o + (x * std::cos(s) + y * (ratio * std::sin(s))) * (radius + t * tanAngle()) +
                   z * t;
        case kSphere:
            return o + (d * std::cos(t) + z * std::sin(t)) * radius;
        case kTorus:
        case kDegenTorus:
            return o + d * (radius + minor * std::cos(t)) + z * (minor * std::sin(t));
        }
        return o;
    }

    // Local coordinates of p: along X, along Y, along Z (from O).
    void local(const VcPoint3D& p, double& x, double& y, double& h) const {
        const VcPoint3D d = p - O();
        x = d * X();
        y = d * Y();
        h = d * Z();
    }

    // Distance of p from the surface.
    double distance(const VcPoint3D& p) const {
        double x, y, h;
        local(p, x, y, h);
        const double rho = std::hypot(x, y);
        switch (kind) {
        case kPlane:
            return std::fabs(h);
        case kCylinder:
            return std::fabs(rho - radius);
        case kEllipCylinder:
            return EllipseDistance(std::fabs(x), std::fabs(y), radius, ratio * radius);
        case kCone:
            // Beyond the apex the radius of the section is negative.
            return std::fabs(rho - std::fabs(radius + h * tanAngle())) *
                   std::cos(std::atan(tanAngle()));
        case kEllipCone:
            return ProjectedDistance(p);
        case kSphere:
            return std::fabs((p - O()).GetLength() - radius);
        case kTorus:
            return std::fabs(std::hypot(rho - radius, h) - minor);
        case kDegenTorus:
            // The inner part is made of tube circles on the far side of the axis.
            return std::fabs(std::hypot(rangeSelect == 10 ? rho + radius : rho - radius, h) -
                             minor);
        }
        return 0;
    }

    // The surface's own unit normal at a point p of it: the axis side of a
    // plane, away from the axis or the centre for the others.
    VcPoint3D normal(const VcPoint3D& p) const {
        double x, y, h;
        local(p, x, y, h);
        const VcPoint3D ex = X(), ey = Y(), ez = Z();
        const double rho = std::hypot(x, y);
        const VcPoint3D radial = (ex * x + ey * y) / rho;
        switch (kind) {
        case kPlane:
            return ez;
        case kCylinder:
            return radial;
        case kEllipCylinder: {
            const double a = radius, b = ratio * radius;
            return Unit(ex * (x / (a * a)) + ey * (y / (b * b)));
        }
        case kCone:
            // s x t of world: beyond the apex it turns towards the axis.
            return Unit(radial - ez * (tanAngle() * (radius + h * tanAngle() < 0 ? -1 : 1)));
        case kEllipCone: {
            // The gradient of (x / a)^2 + (y / b)^2, a = radius + h tan, b = ratio a.
            const double k = tanAngle(), a = radius + h * k, b = ratio * a;
            return Unit(ex * (x / (a * a)) + ey * (y / (b * b)) -
                        ez * ((x * x / (a * a) + y * y / (b * b)) * k / a));
        }
        case kSphere:
            return Unit(p - O());
        case kTorus:
        case kDegenTorus: {
            const double c = kind == kDegenTorus && rangeSelect == 10 ? -radius : radius;
            return Unit(p - (O() + radial * c));
        }
        }
        return ez;
    }

    // The distance from p of the nearest point of the surface, found from
    // the parameters of the surface point straight below or above p.
    double ProjectedDistance(const VcPoint3D& p) const {
        double x, y, h;
        local(p, x, y, h);
        double s = std::atan2(y / ratio, x), t = h;
        // Newton steps on the gradient of the squared distance.
        for (int i = 0; i < 50; ++i) {
            const double e = 1e-6;
            const VcPoint3D w = world(s, t) - p;
            const VcPoint3D ws = (world(s + e, t) - world(s - e, t)) / (2 * e);
            const VcPoint3D wt = (world(s, t + e) - world(s, t - e)) / (2 * e);
            // Gauss-Newton: the surface is near its tangent plane here.
            const double a11 = ws * ws, a12 = ws * wt, a22 = wt * wt;
            const double b1 = -(w * ws), b2 = -(w * wt);
            const double det = a11 * a22 - a12 * a12;
            const double ds = (b1 * a22 - b2 * a12) / det, dt = (a11 * b2 - a12 * b1) / det;
            s += ds;
            t += dt;
            if (std::fabs(ds) < 1e-14 && std::fabs(dt) < 1e-12)
                break;
        }
        return (world(s, t) - p).GetLength();
    }

    // The distance from p of the nearest point of the ellipse of semi-axes a,
    // b, for p in the first quadrant.
    static double EllipseDistance(double x, double y, double a, double b) {
        double t = std::atan2(a * y, b * x);
        for (int i = 0; i < 50; ++i) {
            const double c = std::cos(t), s = std::sin(t);
            const double ex = a * c - x, ey = b * s - y;
            const double f = -ex * a * s + ey * b * c;
            const double df = -a * s * (-a * s) - ex * a * c + b * c * b * c - ey * b * s;
            const double step = f / df;
            t -= step;
            if (std::fabs(step) < 1e-15)
                break;
        }
        return std::hypot(a * std::cos(t) - x, b * std::sin(t) - y);
    }
};

inline Shape MakeShape(Kind kind, const VK_AXIS2PLACE& place, double radius, short sense,
                       double minor = 0, double semiAngle = 0, double ratio = 1,
                       short rangeSelect = 0) {
    Shape s{kind, place};
    s.radius = radius;
    s.minor = minor;
    s.semiAngle = semiAngle;
    s.ratio = ratio;
    s.sense = sense;
    s.rangeSelect = rangeSelect;
    return s;
}

inline VK_BOX BoxOf(const std::vector<VcPoint3D>& points) {
    VK_BOX b{1e300, 1e300, 1e300, -1e300, -1e300, -1e300};
    for (const VcPoint3D& p : points) {
        b.xmin = std::min(b.xmin, p.x);
        b.ymin = std::min(b.ymin, p.y);
        b.zmin = std::min(b.zmin, p.z);
        b.xmax = std::max(b.xmax, p.x);
        b.ymax = std::max(b.ymax, p.y);
        b.zmax = std::max(b.zmax, p.z);
    }
    return b;
}

// The facetter of the shape's kind, made from its record (and the face's
// box) as the surface entity makes it.
inline std::unique_ptr<WorkSurface> MakeFacetter(const Shape& s, VK_BOX box) {
    switch (s.kind) {
    case kPlane: {
        VK_PRIMPLANE r{s.place, s.sense};
        return std::make_unique<WorkPlane>(&r, box);
    }
    case kCylinder:
    case kCone: {
        VK_CONE r{s.place, s.semiAngle, s.radius, s.sense};
        if (s.kind == kCylinder)
            return std::make_unique<WorkCylinder>(&r, box);
        return std::make_unique<WorkCone>(&r, box);
    }
    case kEllipCylinder:
    case kEllipCone: {
        VK_ELLIPCONE r{s.place, s.semiAngle, s.radius, s.ratio, s.sense};
        if (s.kind == kEllipCylinder)
            return std::make_unique<WorkEllipCylinder>(&r, box);
        return std::make_unique<WorkEllipCone>(&r, box);
    }
    case kSphere: {
        VK_SPHERE r{s.place, s.radius, s.sense};
        return std::make_unique<WorkSphere>(&r);
    }
    case kTorus: {
        VK_TORUS r{s.place, s.radius, s.minor, s.sense};
        return std::make_unique<WorkTorus>(&r);
    }
    case kDegenTorus: {
        VK_DEGENTORUS r{s.place, s.radius, s.minor, s.sense, s.rangeSelect};
        return std::make_unique<WorkDegenTorus>(&r);
    }
    }
    return nullptr;
}

// The record of the shape's kind, made with new.
inline void* NewRecord(const Shape& s) {
    switch (s.kind) {
    case kPlane:
        return new VK_PRIMPLANE{s.place, s.sense};
    case kCylinder:
    case kCone:
        return new VK_CONE{s.place, s.semiAngle, s.radius, s.sense};
    case kSphere:
        return new VK_SPHERE{s.place, s.radius, s.sense};
    case kTorus:
        return new VK_TORUS{s.place, s.radius, s.minor, s.sense};
    case kEllipCone:
    case kEllipCylinder:
        return new VK_ELLIPCONE{s.place, s.semiAngle, s.radius, s.ratio, s.sense};
    case kDegenTorus:
        return new VK_DEGENTORUS{s.place, s.radius, s.minor, s.sense, s.rangeSelect};
    }
    return nullptr;
}

struct MeshTriangle {
    VcPoint3D p[3];
    VcPoint3D n[3];
    VcPoint3D cross() const { return (p[1] - p[0]) ^ (p[2] - p[0]); }
    double area() const { return 0.5 * cross().GetLength(); }
};

inline std::vector<MeshTriangle> MeshTriangles(VcTriSet* set) {
    return SetTriangles<MeshTriangle>(set);
}

// The loops of a face as the surface entity hands them to setEdge; the
// points are deleted with the array.
struct Loops {
    std::unique_ptr<WorkPolyline3d[]> lines;
    int count = 0;
    std::vector<VcPoint3D> all;

    explicit Loops(const std::vector<std::vector<VcPoint3D>>& loops)
        : lines(new WorkPolyline3d[loops.size()]), count(int(loops.size())) {
        for (size_t i = 0; i < loops.size(); ++i)
            for (const VcPoint3D& p : loops[i]) {
                all.push_back(p);
                auto* point = new VcPoint3D(p);
                if (!lines[i].add(point))
                    delete point;
            }
    }
    ~Loops() {
        for (int i = 0; i < count; ++i)
            lines[i].deletePoints();
    }
};

// Meshes the loops on the facetter in the surface entity's order: setEdge,
// the snapping of nearly straight loops for a torus, triangulate.
struct Meshed {
    std::unique_ptr<WorkSurface> facetter;
    std::vector<MeshTriangle> triangles;
    short result = 0;
    int sets = 0;
};

inline Meshed MeshFace(const Shape& shape, const std::vector<std::vector<VcPoint3D>>& loops,
                       double tolerance) {
    Meshed m;
    Loops input(loops);
    m.facetter = MakeFacetter(shape, BoxOf(input.all));
    m.facetter->setEdge(input.count, input.lines.get());
    if (shape.kind == kTorus)
        m.facetter->CheckVibNCorrect(0);
    VcSObjList out;
    m.result = m.facetter->triangulate(&out, tolerance);
    m.sets = out.size();
    if (auto* set = static_cast<VcTriSet*>(out.firstElement())) {
        m.triangles = MeshTriangles(set);
        delete set;
    }
    return m;
}

// What a mesh of a face on shape comes to.
struct Measure {
    double offSurface = 0; // largest vertex distance from the surface
    double deviation = 0;  // largest distance of a triangle point from it
    double normalError = 0;
    int facingAway = 0;
    double area = 0;
};

inline Measure MeasureMesh(const Shape& shape, const std::vector<MeshTriangle>& triangles,
                           double size) {
    Measure m;
    const int k = 6;
    for (const MeshTriangle& t : triangles) {
        const VcPoint3D c = t.cross();
        m.area += 0.5 * c.GetLength();
        for (int i = 0; i < 3; ++i) {
            m.offSurface = std::max(m.offSurface, shape.distance(t.p[i]));
            VcPoint3D expected = shape.normal(t.p[i]) * (shape.sense ? 1.0 : -1.0);
            // Away from points where the surface shrinks to a point (apex,
            // axis) the vertex normal is the surface's.
            double x, y, h;
            shape.local(t.p[i], x, y, h);
            if (shape.kind == kPlane || std::hypot(x, y) > 1e-3 * size)
                m.normalError = std::max(m.normalError, (t.n[i] - expected).GetLength());
        }
        // Each triangle faces the side of its corners' normals.
        if (c.GetLength() > 1e-9 * size * size) {
            if (c * (t.n[0] + t.n[1] + t.n[2]) < 0)
                ++m.facingAway;
        }
        for (int i = 0; i <= k; ++i)
            for (int j = 0; i + j <= k; ++j) {
                const double a = double(i) / k, b = double(j) / k;
                const VcPoint3D p = t.p[0] + (t.p[1] - t.p[0]) * a + (t.p[2] - t.p[0]) * b;
                m.deviation = std::max(m.deviation, shape.distance(p));
            }
    }
    return m;
}
