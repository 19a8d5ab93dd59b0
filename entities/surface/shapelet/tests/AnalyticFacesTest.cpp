// Faces on every analytic surface kind, meshed through their facetters and
// the facetting engine as the surface entity meshes them, and measured
// against the surfaces themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "AnalyticTestSupport.h"

namespace {

// A placement off every coordinate axis, with a reference direction that is
// neither unit nor perpendicular to the axis.
const VK_AXIS2PLACE kPlace{{10, -5, 3}, {1, 2, 2}, {2, -1, 0.5}};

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
void GaussLegendre(std::vector<double>& x, std::vector<double>& w) {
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
double RegionArea(const Shape& shape, double s0, double s1, double t0, double t1) {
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

// Points along the straight (s, t) path from a to b, a included, b not,
// close enough that no chord strays more than sag from the surface.
void Sample(const Shape& shape, std::array<double, 2> a, std::array<double, 2> b, double sag,
            std::vector<VcPoint3D>& out) {
    int n = 1;
    for (;; n *= 2) {
        bool fine = true;
        for (int k = 0; k < n && fine; ++k) {
            auto at = [&](double f) {
                return shape.world(a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f);
            };
            const VcPoint3D p = at(double(k) / n), q = at(double(k + 1) / n);
            fine = (at((k + 0.5) / n) - (p + q) * 0.5).GetLength() <= sag;
        }
        if (fine || n > 4096)
            break;
    }
    for (int k = 0; k < n; ++k) {
        const double f = double(k) / n;
        out.push_back(shape.world(a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f));
    }
}

std::vector<VcPoint3D> RectLoop(const Shape& shape, double s0, double s1, double t0, double t1,
                                bool clockwise, double sag) {
    std::vector<std::array<double, 2>> c = {{s0, t0}, {s1, t0}, {s1, t1}, {s0, t1}};
    if (clockwise)
        std::reverse(c.begin(), c.end());
    std::vector<VcPoint3D> loop;
    for (size_t i = 0; i < 4; ++i)
        Sample(shape, c[i], c[(i + 1) % 4], sag, loop);
    loop.push_back(loop.front());
    return loop;
}

std::vector<VcPoint3D> Circle(const Shape& shape, double s0, double s1, double t, double sag) {
    std::vector<VcPoint3D> loop;
    Sample(shape, {s0, t}, {s1, t}, sag, loop);
    loop.push_back(loop.front());
    return loop;
}

// The face's loops, turning counter-clockwise about the face normal: the
// surface's own normal, reversed when sense is 0.
std::vector<std::vector<VcPoint3D>> LoopsOf(const Face& f, double sag) {
    const Shape& s = f.shape;
    const double sm = (f.s0 + f.s1) / 2, tm = (f.t0 + f.t1) / 2, e = 1e-6;
    const VcPoint3D ds = s.world(sm + e, tm) - s.world(sm - e, tm);
    const VcPoint3D dt = s.world(sm, tm + e) - s.world(sm, tm - e);
    const double side = (ds ^ dt) * s.normal(s.world(sm, tm)) * (s.sense ? 1 : -1);
    const bool reversed = side < 0;
    std::vector<std::vector<VcPoint3D>> loops;
    switch (f.bounds) {
    case kPatch:
        loops.push_back(RectLoop(s, f.s0, f.s1, f.t0, f.t1, reversed, sag));
        break;
    case kBand:
        loops.push_back(Circle(s, reversed ? f.s1 : f.s0, reversed ? f.s0 : f.s1, f.t0, sag));
        loops.push_back(Circle(s, reversed ? f.s0 : f.s1, reversed ? f.s1 : f.s0, f.t1, sag));
        break;
    case kCap: {
        // Counter-clockwise in (s, t) when the face lies above t0.
        const bool up = (f.t1 > f.t0) != reversed;
        loops.push_back(Circle(s, up ? f.s0 : f.s1, up ? f.s1 : f.s0, f.t0, sag));
        break;
    }
    }
    for (const auto& h : f.holes)
        loops.push_back(RectLoop(s, h[0], h[1], h[2], h[3], !reversed, sag));
    return loops;
}

double FaceArea(const Face& f) {
    double a = RegionArea(f.shape, f.s0, f.s1, f.t0, f.t1);
    for (const auto& h : f.holes)
        a -= RegionArea(f.shape, h[0], h[1], h[2], h[3]);
    return a;
}

Shape Make(Kind kind, double radius, short sense, double minor = 0, double semiAngle = 0,
           double ratio = 1, short rangeSelect = 0) {
    return MakeShape(kind, kPlace, radius, sense, minor, semiAngle, ratio, rangeSelect);
}

const double kTurn = 2 * M_PI;

std::vector<Face> Faces() {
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

} // namespace

TEST(AnalyticFaces, MeshOnTheirSurfacesWithinTheTolerance) {
    for (const Face& f : Faces()) {
        for (double tolerance : {0.1, 0.03}) {
            SCOPED_TRACE(std::string(f.what) + ", tolerance " + std::to_string(tolerance));
            // The loops come sampled within half the tolerance: a triangle
            // at the boundary strays by its boundary chord and its cell.
            const auto loops = LoopsOf(f, tolerance * 0.5);
            std::vector<VcPoint3D> all;
            for (const auto& l : loops)
                all.insert(all.end(), l.begin(), l.end());
            const VK_BOX box = BoxOf(all);
            const double size =
                std::max({std::hypot(box.xmax - box.xmin, box.ymax - box.ymin, box.zmax - box.zmin),
                          f.shape.radius, f.shape.minor});
            Meshed mesh = MeshFace(f.shape, loops, tolerance);
            ASSERT_EQ(mesh.result, 0);
            ASSERT_EQ(mesh.sets, 1);
            ASSERT_FALSE(mesh.triangles.empty());
            const Measure m = MeasureMesh(f.shape, mesh.triangles, size);
            const double area = FaceArea(f);
            EXPECT_LE(m.offSurface, 1e-9 * size);
            EXPECT_LE(m.deviation, tolerance);
            EXPECT_NEAR(m.area, area, area * tolerance / f.curvature + 1e-9 * size * size);
            EXPECT_LE(m.normalError, 1e-4);
            EXPECT_EQ(m.facingAway, 0);
            EXPECT_EQ(mesh.facetter->unmeshedPolygons(), 0);
        }
    }
}

TEST(AnalyticFaces, AToleranceBelowTheSmallestMeshesNothing) {
    const Face f = Faces()[2];
    const auto loops = LoopsOf(f, 0.01);
    for (double tolerance : {0.000009, 0.0, -1.0, std::nan("")}) {
        SCOPED_TRACE(tolerance);
        Meshed m = MeshFace(f.shape, loops, tolerance);
        EXPECT_EQ(m.result, 1);
        EXPECT_EQ(m.sets, 0);
        EXPECT_EQ(m.facetter->triangulator, nullptr);
    }
    Meshed m = MeshFace(f.shape, loops, 0.00001);
    EXPECT_EQ(m.result, 0);
    EXPECT_EQ(m.sets, 1);
    // A refused call leaves the last mesh as it is.
    WorkTriangulator* last = m.facetter->triangulator;
    VcSObjList out;
    EXPECT_EQ(m.facetter->triangulate(&out, 0.000009), 1);
    EXPECT_EQ(out.size(), 0);
    EXPECT_EQ(m.facetter->triangulator, last);
}
