#pragma once
// A table of faces on every analytic surface kind: full and partial faces,
// faces across seams, round poles and apexes, bands, holes, both senses, on
// a placement off every axis. Each face is a region of the (s, t)
// parametrisation of its Shape bounded by straight (s, t) paths, with its
// exact area; the facetter tests sample the paths into points, the surface
// entity's tests make them into edge curves.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "AnalyticTestSupport.h"

// A placement off every coordinate axis, with a reference direction that is
// neither unit nor perpendicular to the axis.
inline const VK_AXIS2PLACE kPlace{{10, -5, 3}, {1, 2, 2}, {2, -1, 0.5}};

// Regions of (s, t) and the loops that bound them.
enum Bounds {
    // One loop round the rectangle; a side of no length (a pole, an apex)
    // is a point, and a rectangle a full turn wide runs up and down its seam.
    kPatch,
    // Two loops: the circles t0 and t1 of a full turn.
    kBand,
    // One loop: the circle t0 of a full turn; the face reaches t1 (a pole).
    kCap,
};

struct Face {
    const char* what;
    Shape shape;
    double s0, s1, t0, t1;
    Bounds bounds = kPatch;
    // Holes: rectangles of (s, t) inside the face.
    std::vector<std::array<double, 4>> holes = {};
    // The smallest radius of curvature the face has: the mesh's area falls
    // short of the face's by at most area tolerance / radius.
    double curvature = 1e300;
};

// 16-point Gauss-Legendre nodes and weights on [-1, 1].
inline void GaussLegendre(std::vector<double>& x, std::vector<double>& w) {
    const int n = 16;
    x.resize(n);
    w.resize(n);
    for (int i = 0; i < n; ++i) {
        double z = std::cos(M_PI * (i + 0.75) / (n + 0.5)), dp = 0;
        for (int it = 0; it < 100; ++it) {
            double p1 = 1, p2 = 0;
            for (int j = 1; j <= n; ++j) {
                const double p3 = p2;
                p2 = p1;
                p1 = ((2 * j - 1) * z * p2 - (j - 1) * p3) / j;
            }
            dp = n * (z * p1 - p2) / (z * z - 1);
            const double dz = p1 / dp;
            z -= dz;
            if (std::fabs(dz) < 1e-16)
                break;
        }
        x[size_t(i)] = z;
        w[size_t(i)] = 2 / ((1 - z * z) * dp * dp);
    }
}

// The area of the shape over a rectangle of (s, t).
inline double RegionArea(const Shape& shape, double s0, double s1, double t0, double t1) {
    std::vector<double> x, w;
    GaussLegendre(x, w);
    const int panels = 8;
    const double hs = (s1 - s0) / panels, ht = (t1 - t0) / panels, e = 1e-6;
    double area = 0;
    for (int i = 0; i < panels; ++i)
        for (int j = 0; j < panels; ++j)
            for (size_t a = 0; a < x.size(); ++a)
                for (size_t b = 0; b < x.size(); ++b) {
                    const double s = s0 + hs * (i + 0.5 + 0.5 * x[a]);
                    const double t = t0 + ht * (j + 0.5 + 0.5 * x[b]);
                    const VcPoint3D ds = (shape.world(s + e, t) - shape.world(s - e, t)) / (2 * e);
                    const VcPoint3D dt = (shape.world(s, t + e) - shape.world(s, t - e)) / (2 * e);
                    area += (ds ^ dt).GetLength() * w[a] * w[b] * 0.25 * hs * ht;
                }
    return std::fabs(area);
}

inline double FaceArea(const Face& f) {
    double a = RegionArea(f.shape, f.s0, f.s1, f.t0, f.t1);
    for (const auto& h : f.holes)
        a -= RegionArea(f.shape, h[0], h[1], h[2], h[3]);
    return a;
}

inline Shape Make(Kind kind, double radius, short sense, double minor = 0, double semiAngle = 0,
                  double ratio = 1, short rangeSelect = 0) {
    return MakeShape(kind, kPlace, radius, sense, minor, semiAngle, ratio, rangeSelect);
}

inline const double kTurn = 2 * M_PI;

inline std::vector<Face> Faces() {
    const Shape cone = Make(kCone, 6, 1, 0, 30);
    const double apex = -6 / cone.tanAngle();
    const Shape apple = Make(kDegenTorus, 2, 1, 3);
    const Shape lemon = Make(kDegenTorus, 2, 0, 3, 0, 1, 10);
    const double a0 = apple.axisAngle();
    return {
        {"plane with a hole", Make(kPlane, 0, 1), -2, 6, -3, 4, kPatch, {{0, 1, 0, 2}}},
        {"plane, reversed", Make(kPlane, 0, 0), 0, 5, 0, 3},
        {"cylinder part", Make(kCylinder, 5, 1), 0.3, 2.0, -2, 3, kPatch, {}, 5},
        {"cylinder part across the seam", Make(kCylinder, 5, 0), -0.8, 0.9, 0, 4, kPatch, {}, 5},
        {"cylinder band", Make(kCylinder, 5, 1), 0, kTurn, -1, 2, kBand, {}, 5},
        {"cylinder all round its seam", Make(kCylinder, 5, 0), 0, kTurn, -1, 2, kPatch, {}, 5},
        {"cylinder with a hole", Make(kCylinder, 5, 1), 1, 4, -2, 2, kPatch, {{2, 2.5, -1, 1}}, 5},
        {"elliptic cylinder part",
         Make(kEllipCylinder, 4, 1, 0, 0, 2),
         0.2,
         2.5,
         0,
         3,
         kPatch,
         {},
         2},
        {"elliptic cylinder band",
         Make(kEllipCylinder, 4, 0, 0, 0, 0.5),
         0,
         kTurn,
         0,
         3,
         kBand,
         {},
         1},
        {"cone part", cone, 0.5, 2.0, -2, 3, kPatch, {}, 4},
        {"cone part across the seam", Make(kCone, 6, 0, 0, 30), -1, 1, -2, 3, kPatch, {}, 4},
        {"cone with its apex inside", cone, 0, kTurn, apex, 2, kPatch, {}, 7.2},
        {"cone with its apex inside, reversed",
         Make(kCone, 6, 0, 0, 30),
         0,
         kTurn,
         apex,
         2,
         kPatch,
         {},
         7.2},
        {"cone part reaching the apex", cone, 0.5, 2.5, apex, 2, kPatch, {}, 7.2},
        {"cone part beyond the apex from location", cone, 0.5, 2, -16, -12, kPatch, {}, 3.2},
        {"cone part near the apex", cone, 1, 3, apex + 1, apex + 5, kPatch, {}, 0.6},
        {"cone part behind its reference direction", cone, 2.4, 3.9, -2, 3, kPatch, {}, 4},
        {"cone band", Make(kCone, 6, 0, 0, -20), 0, kTurn, -3, 4, kBand, {}, 4},
        {"elliptic cone part", Make(kEllipCone, 5, 1, 0, 20, 1.5), 0.5, 2.5, -2, 2, kPatch, {}, 2},
        {"small elliptic cone part",
         Make(kEllipCone, 0.8, 1, 0, 20, 1.5),
         0.5,
         2.5,
         -0.3,
         0.4,
         kPatch,
         {},
         0.5},
        {"elliptic cone band", Make(kEllipCone, 5, 0, 0, 20, 0.6), 0, kTurn, -2, 2, kBand, {}, 1},
        {"sphere part", Make(kSphere, 8, 1), 0.5, 2, -0.4, 0.6, kPatch, {}, 8},
        {"sphere part across the seam", Make(kSphere, 8, 0), -0.7, 0.5, -0.9, 0.3, kPatch, {}, 8},
        {"sphere cap round a pole", Make(kSphere, 8, 1), 0, kTurn, 0.9, M_PI / 2, kCap, {}, 8},
        {"sphere cap round a pole, reversed",
         Make(kSphere, 8, 0),
         0,
         kTurn,
         0.9,
         M_PI / 2,
         kCap,
         {},
         8},
        {"sphere cap round the other pole",
         Make(kSphere, 8, 1),
         0,
         kTurn,
         -0.8,
         -M_PI / 2,
         kCap,
         {},
         8},
        {"sphere band", Make(kSphere, 8, 1), 0, kTurn, -0.5, 0.4, kBand, {}, 8},
        {"sphere lune from a pole", Make(kSphere, 8, 1), 0.5, 1.5, 0, M_PI / 2, kPatch, {}, 8},
        {"torus part", Make(kTorus, 10, 1, 3), 0.5, 1.5, -1, 1.2, kPatch, {}, 3},
        {"torus part across both seams", Make(kTorus, 10, 0, 3), -0.5, 0.5, 2, 4, kPatch, {}, 3},
        {"torus band, outer half",
         Make(kTorus, 10, 1, 3),
         0,
         kTurn,
         -M_PI / 2,
         M_PI / 2,
         kBand,
         {},
         3},
        {"torus band, upper half", Make(kTorus, 10, 0, 3), 0, kTurn, 0, M_PI, kBand, {}, 3},
        {"torus band round its seam", Make(kTorus, 10, 1, 3), 0, kTurn, -1, 0.5, kPatch, {}, 3},
        {"torus round the tube", Make(kTorus, 10, 1, 3), 0.5, 1.5, 0, kTurn, kPatch, {}, 3},
        {"fat torus band", Make(kTorus, 4, 1, 3), 0, kTurn, 0.5, 2.5, kBand, {}, 1},
        {"degenerate torus, outer part", apple, 0.5, 2, -1.5, 1.8, kPatch, {}, 1},
        {"degenerate torus, outer part across the seam",
         Make(kDegenTorus, 2, 0, 3),
         -0.6,
         0.6,
         -a0 + 0.3,
         a0 - 0.3,
         kPatch,
         {},
         0.5},
        {"degenerate torus, inner part",
         lemon,
         0.5,
         2,
         a0 + 0.2,
         kTurn - a0 - 0.2,
         kPatch,
         {},
         0.5},
    };
}

// A straight path in (s, t): from (s0, t0) to (s1, t1).
using Segment = std::array<double, 4>;

// The face's loops as paths in (s, t), each loop a chain of segments, turning
// counter-clockwise about the face normal: the surface's own normal,
// reversed when sense is 0. A band's and a cap's loops are circles of
// constant t; a patch's side of no length (a pole, an apex) is a segment
// that stays at one point.
inline std::vector<std::vector<Segment>> LoopPaths(const Face& f) {
    const Shape& s = f.shape;
    const double sm = (f.s0 + f.s1) / 2, tm = (f.t0 + f.t1) / 2, e = 1e-6;
    const VcPoint3D ds = s.world(sm + e, tm) - s.world(sm - e, tm);
    const VcPoint3D dt = s.world(sm, tm + e) - s.world(sm, tm - e);
    const double side = (ds ^ dt) * s.normal(s.world(sm, tm)) * (s.sense ? 1 : -1);
    const bool reversed = side < 0;
    auto rectangle = [](double s0, double s1, double t0, double t1, bool clockwise) {
        std::vector<std::array<double, 2>> c = {{s0, t0}, {s1, t0}, {s1, t1}, {s0, t1}};
        if (clockwise)
            std::reverse(c.begin(), c.end());
        std::vector<Segment> loop;
        for (size_t i = 0; i < 4; ++i)
            loop.push_back({c[i][0], c[i][1], c[(i + 1) % 4][0], c[(i + 1) % 4][1]});
        return loop;
    };
    auto circle = [](double from, double to, double t) {
        return std::vector<Segment>{{from, t, to, t}};
    };
    std::vector<std::vector<Segment>> loops;
    switch (f.bounds) {
    case kPatch:
        loops.push_back(rectangle(f.s0, f.s1, f.t0, f.t1, reversed));
        break;
    case kBand:
        loops.push_back(circle(reversed ? f.s1 : f.s0, reversed ? f.s0 : f.s1, f.t0));
        loops.push_back(circle(reversed ? f.s0 : f.s1, reversed ? f.s1 : f.s0, f.t1));
        break;
    case kCap: {
        // Counter-clockwise in (s, t) when the face lies above t0.
        const bool up = (f.t1 > f.t0) != reversed;
        loops.push_back(circle(up ? f.s0 : f.s1, up ? f.s1 : f.s0, f.t0));
        break;
    }
    }
    for (const auto& h : f.holes)
        loops.push_back(rectangle(h[0], h[1], h[2], h[3], !reversed));
    return loops;
}

// What a mesh of the face must come to: every vertex on the surface within
// 1e-9 of the face's size (its box's diagonal or its radii), every point of
// a triangle within the tolerance, the area within area tolerance / radius
// of curvature of the exact one, vertex normals within normalError of the
// surface's, no triangle facing away.
inline void ExpectFaceMesh(const Face& f, const std::vector<MeshTriangle>& triangles,
                           double tolerance, const VK_BOX& box, double normalError = 1e-4) {
    const double size =
        std::max({std::hypot(box.xmax - box.xmin, box.ymax - box.ymin, box.zmax - box.zmin),
                  f.shape.radius, f.shape.minor});
    ASSERT_FALSE(triangles.empty());
    const Measure m = MeasureMesh(f.shape, triangles, size);
    const double area = FaceArea(f);
    EXPECT_LE(m.offSurface, 1e-9 * size);
    EXPECT_LE(m.deviation, tolerance);
    EXPECT_NEAR(m.area, area, area * tolerance / f.curvature + 1e-9 * size * size);
    EXPECT_LE(m.normalError, normalError);
    EXPECT_EQ(m.facingAway, 0);
}
