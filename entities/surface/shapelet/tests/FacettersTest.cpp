// The facetters one by one: their domains, mappings, normals and steps.
#include <gtest/gtest.h>

#include <limits>

#include "WorkPointUV.h"
#include "AnalyticTestSupport.h"

namespace {

VcPoint3D At(WorkSurface& s, double u, double v) {
    double p[3];
    s.getEdgeXYZ(u, v, p);
    return {p[0], p[1], p[2]};
}

std::array<double, 2> UV(WorkSurface& s, const VcPoint3D& p) {
    double uv[2];
    s.getEdgeUV(p.x, p.y, p.z, uv);
    return {uv[0], uv[1]};
}

VcPoint3D Normal(WorkSurface& s, double u, double v) {
    double n[3];
    s.getVertexNormal(u, v, n);
    return {n[0], n[1], n[2]};
}

void ExpectPoint(const VcPoint3D& a, const VcPoint3D& b, double tol = 1e-9) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// An axis-aligned placement at p.
VK_AXIS2PLACE Place(VcPoint3D p = {}) {
    return {{p.x, p.y, p.z}, {0, 0, 1}, {1, 0, 0}};
}

VK_BOX Box(double x0, double y0, double z0, double x1, double y1, double z1) {
    return {x0, y0, z0, x1, y1, z1};
}

const VK_AXIS2PLACE kTilted{{1, 2, -3}, {0, 3, 4}, {1, 1, 0}};

} // namespace

// Every kind maps its domain onto its surface and back, with du x dv and
// the normal on the side sense gives.
TEST(Facetters, MapTheirDomainBothWaysWithTheNormalOnTheFaceSide) {
    std::vector<Shape> shapes;
    for (short sense : {short(0), short(1)}) {
        auto add = [&](Kind kind, double radius, double minor, double semiAngle, double ratio,
                       short range = 0) {
            shapes.push_back(
                MakeShape(kind, kTilted, radius, sense, minor, semiAngle, ratio, range));
        };
        add(kPlane, 0, 0, 0, 1);
        add(kCylinder, 3, 0, 0, 1);
        add(kEllipCylinder, 3, 0, 0, 0.4);
        add(kCone, 3, 0, 25, 1);
        add(kEllipCone, 3, 0, -25, 1.7);
        add(kSphere, 3, 0, 0, 1);
        add(kTorus, 5, 2, 0, 1);
        add(kDegenTorus, 1, 2, 0, 1);
        add(kDegenTorus, 1, 2, 0, 1, 10);
    }
    const VK_BOX box = Box(-4, -3, -5, 6, 7, 2);
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(testing::Message() << "kind " << shape.kind << " sense " << shape.sense
                                        << " range " << shape.rangeSelect);
        auto f = MakeFacetter(shape, box);
        const double size = 10;
        for (int i = 1; i < 8; ++i)
            for (int j = 1; j < 8; ++j) {
                const double u = f->uMin + (f->uMax - f->uMin) * i / 8.0;
                const double v = f->vMin + (f->vMax - f->vMin) * j / 8.0;
                const VcPoint3D p = At(*f, u, v);
                EXPECT_LE(shape.distance(p), 1e-12 * size);
                const auto uv = UV(*f, p);
                EXPECT_NEAR(uv[0], u, 1e-7);
                EXPECT_NEAR(uv[1], v, 1e-7);
                const VcPoint3D du = At(*f, u + 1e-5, v) - At(*f, u - 1e-5, v);
                const VcPoint3D dv = At(*f, u, v + 1e-5) - At(*f, u, v - 1e-5);
                const VcPoint3D n = Normal(*f, u, v);
                const VcPoint3D face = shape.normal(p) * (shape.sense ? 1.0 : -1.0);
                EXPECT_NEAR(n.GetLength(), 1.0, 1e-12);
                EXPECT_NEAR((n - face).GetLength(), 0, 1e-5);
                EXPECT_GT((du ^ dv) * face, 0);
            }
    }
}

TEST(WorkPlane, TheBoxCentreIsTheMiddleOfTheDomain) {
    VK_BOX box = Box(0, 0, 0, 4, 2, 6);
    for (short sense : {short(0), short(1)}) {
        VK_PRIMPLANE plane{Place({0, 0, 1}), sense};
        WorkPlane f(&plane, box);
        // The centre (2, 1, 3) projected into the plane z = 1.
        const VcPoint3D centre(2, 1, 1);
        const auto uv = UV(f, centre);
        EXPECT_NEAR(uv[0], 0.5, 1e-12);
        EXPECT_NEAR(uv[1], 0.5, 1e-12);
        ExpectPoint(At(f, 0.5, 0.5), centre);
        // u along -X with sense 1 and +X with sense 0, v along -Y.
        const VcPoint3D du = At(f, 1, 0) - At(f, 0, 0), dv = At(f, 0, 1) - At(f, 0, 0);
        EXPECT_NEAR(du.x, sense ? -std::sqrt(56.0 * 2) : std::sqrt(56.0 * 2), 1e-9);
        EXPECT_NEAR(dv.y, -std::sqrt(56.0 * 2), 1e-9);
        ExpectPoint(Normal(f, 0.3, 0.7), {0, 0, sense ? 1.0 : -1.0});
        EXPECT_FALSE(f.isUClosed() || f.isVClosed());
        EXPECT_EQ(f.getType(), WORK_PLANE);
    }
}

TEST(WorkCylinder, AnglesInQuarterTurnsFromTheAxisPointNearestTheBox) {
    VK_CONE cylinder{Place(), 0, 2, 1};
    VK_BOX box = Box(-2, -2, 4, 2, 2, 6);
    WorkCylinder f(&cylinder, box);
    // O is moved to (0, 0, 5); v grows along +Z when sense is 1.
    ExpectPoint(At(f, 0, 0), {2, 0, 5});
    EXPECT_GT(At(f, 0, 0.1).z, 5);
    const std::array<double, 2> quarter = UV(f, {0, 2, 5}), half = UV(f, {-2, 0, 5});
    EXPECT_NEAR(quarter[0], 1, 1e-12);
    EXPECT_NEAR(half[0], 2, 1e-12);
    EXPECT_NEAR(UV(f, {2, 0, 8})[1], 0.25, 1e-12);
    EXPECT_EQ(f.uMin, 0);
    EXPECT_EQ(f.uMax, 4);
    EXPECT_EQ(f.vMin, -1);
    EXPECT_EQ(f.vMax, 1);
    EXPECT_EQ(f.stepAngle, 0);
    f.SetPrimSurfTol(2);
    EXPECT_EQ(f.stepAngle, 1.5);
    f.SetPrimSurfTol(0.1);
    EXPECT_NEAR(f.stepAngle, 2 * std::acos(0.95), 1e-15);
}

TEST(WorkEllipCylinder, IsTheCylinderAtRatioOneAndHasTheEllipsesNormal) {
    VK_BOX box = Box(-1, -2, -3, 4, 5, 6);
    VK_CONE circle{kTilted, 0, 2.5, 1};
    VK_ELLIPCONE round{kTilted, 0, 2.5, 1, 1};
    WorkCylinder c(&circle, box);
    WorkEllipCylinder e(&round, box);
    for (double u : {0.01, 0.7, 1.9, 3.99})
        for (double v : {-0.2, 0.0, 0.3}) {
            ExpectPoint(At(e, u, v), At(c, u, v), 1e-12);
            ExpectPoint(Normal(e, u, v), Normal(c, u, v), 1e-12);
            const auto a = UV(e, At(c, u, v));
            EXPECT_NEAR(a[0], u, 1e-7);
            EXPECT_NEAR(a[1], v, 1e-12);
        }
    // Semi-axes 2 (X) and 1 (Y): at 45 degrees of parameter the normal is
    // (ratio cos, sin) = (0.5, 1) normalised, not the radial (1, 1).
    VK_ELLIPCONE flat{Place(), 0, 2, 0.5, 1};
    WorkEllipCylinder f(&flat, box);
    const VcPoint3D n = Normal(f, 0.5, 0);
    ExpectPoint(n, Unit({0.5, 1, 0}), 1e-12);
    // The step follows the longer semi-axis.
    VK_ELLIPCONE tall{Place(), 0, 2, 3, 1};
    WorkEllipCylinder t(&tall, box);
    t.SetPrimSurfTol(0.1);
    EXPECT_NEAR(t.stepAngle, WorkSurface::CalcRadianFromTol(6, 0.1), 1e-15);

    double angle = -1;
    double centre[3] = {0, 0, 0}, X[3] = {1, 0, 0}, Y[3] = {0, 1, 0};
    double down[3] = {0, -1, 0}, right[3] = {2, 0, 0};
    EXPECT_EQ(WorkEllipCylinder::CalcEllipticAngle(centre, 2, 1, down, X, Y, angle), 0);
    EXPECT_NEAR(angle, 3 * M_PI / 2, 1e-12);
    WorkEllipCone::CalcEllipticAngle(centre, 2, 1, right, X, Y, angle);
    EXPECT_EQ(angle, 0);
}

TEST(WorkCone, TheDomainEndsAtTheApex) {
    struct Case {
        double radius;
        short sense;
        double vMin, vMax;
    };
    // Box diagonal 100; semi-angle 45 degrees. Radius 10: the apex is 10
    // below O, 0.05 in v on the side of vMax when sense is 0 (v grows
    // downwards) and of vMin when it is 1.
    // The box centre lies level with location, which stays the origin.
    const double d = 100 / std::sqrt(3.0);
    VK_BOX box = Box(0, 0, -d / 2, d, d, d / 2);
    const Case cases[] = {
        {10, 0, -1, 0.05}, {10, 1, -0.05, 1}, {0, 0, -1, 0}, {0, 1, 0, 1}, {300, 0, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.radius << " " << c.sense);
        VK_CONE cone{Place(), 45, c.radius, c.sense};
        WorkCone f(&cone, box);
        EXPECT_NEAR(f.vMin, c.vMin, 1e-12);
        EXPECT_NEAR(f.vMax, c.vMax, 1e-12);
        const double apexV = c.sense ? f.vMin : f.vMax;
        if (c.radius < 100) {
            ExpectPoint(At(f, 1.3, apexV), {0, 0, -c.radius}, 1e-9);
            // The apex has no angle.
            EXPECT_TRUE(std::isnan(UV(f, {0, 0, -c.radius})[0]));
        }
    }
}

TEST(WorkCone, TheStepFollowsTheFarthestReachOfTheFace) {
    // A face on the far side of the reference direction: every corner of
    // its box lies behind the axis along X, yet 5 to 7 from it.
    VK_CONE cone{Place(), 20, 6, 1};
    VK_BOX box = Box(-7, -1, 0, -5, 1, 1);
    WorkCone f(&cone, box);
    EXPECT_NEAR(f.meshRadius, std::hypot(7, 1), 1e-12);
    f.SetPrimSurfTol(0.05);
    EXPECT_NEAR(f.stepAngle, WorkSurface::CalcRadianFromTol(std::hypot(7, 1), 0.05), 1e-15);

    // The elliptic cone's is a length too: a face of size 1 meshes at the
    // step of its reach, not of a product of reaches.
    VK_ELLIPCONE small{Place(), 20, 0.6, 1.5, 1};
    VK_BOX smallBox = Box(-0.6, -0.9, 0, 0.6, 0.9, 0.5);
    WorkEllipCone e(&small, smallBox);
    EXPECT_NEAR(e.meshRadius, std::hypot(0.6, 0.9), 1e-12);
}

TEST(WorkSphere, PolesHaveNoAngle) {
    VK_SPHERE up{Place({1, 1, 1}), 2, 1};
    WorkSphere f(&up);
    for (double u : {0.0, 1.3, 3.7})
        ExpectPoint(At(f, u, 4), {1, 1, 3});
    const auto equator = UV(f, {3, 1, 1});
    EXPECT_NEAR(equator[0], 0, 1e-12);
    EXPECT_NEAR(equator[1], 2, 1e-12);
    const auto pole = UV(f, {1, 1, 3});
    EXPECT_TRUE(std::isnan(pole[0]));
    EXPECT_EQ(pole[1], 4);
    // Mapping a pole first changes nothing that comes after it.
    const auto after = UV(f, {1, 3, 1});
    EXPECT_NEAR(after[0], 1, 1e-12);
    EXPECT_NEAR(after[1], 2, 1e-12);
    // A latitude just off the equator stays off it.
    const double lat = 1e-4;
    EXPECT_NEAR(UV(f, {1 + 2 * std::cos(lat), 1, 1 + 2 * std::sin(lat)})[1], 2 + lat * 4 / M_PI,
                1e-12);

    VK_SPHERE down{Place({1, 1, 1}), 2, 0};
    WorkSphere r(&down);
    ExpectPoint(At(r, 0, 4), {1, 1, -1});
    EXPECT_EQ(UV(r, {1, 1, -1})[1], 4);
    r.SetPrimSurfTol(4);
    EXPECT_EQ(r.stepAngle, 1.5);
}

TEST(WorkSphere, LoopsMapTheSameWhateverComesBeforeThem) {
    // A lune from the north pole with two holes; its loop starts at the
    // pole. However the loops are ordered, and wherever the lune's loop
    // starts, the face's loops in the domain are the same.
    Shape sphere{kSphere, Place()};
    sphere.radius = 5;
    auto path = [&](std::vector<std::array<double, 2>> corners) {
        std::vector<VcPoint3D> loop;
        for (size_t i = 0; i < corners.size(); ++i) {
            const auto a = corners[i], b = corners[(i + 1) % corners.size()];
            for (int k = 0; k < 16; ++k)
                loop.push_back(
                    sphere.world(a[0] + (b[0] - a[0]) * k / 16, a[1] + (b[1] - a[1]) * k / 16));
        }
        loop.push_back(loop.front());
        return loop;
    };
    const double pole = M_PI / 2;
    const auto fromPole = path({{1.5, pole}, {0.5, pole}, {0.5, 0}, {1.5, 0}});
    const auto fromEquator = path({{0.5, 0}, {1.5, 0}, {1.5, pole}, {0.5, pole}});
    const auto hole1 = path({{0.7, 0.2}, {0.7, 0.4}, {0.9, 0.4}, {0.9, 0.2}});
    const auto hole2 = path({{1.1, 0.5}, {1.1, 0.9}, {1.3, 0.9}, {1.3, 0.5}});
    auto domainLoops = [&](const std::vector<std::vector<VcPoint3D>>& loops) {
        Loops in(loops);
        auto f = MakeFacetter(sphere, BoxOf(in.all));
        f->setEdge(in.count, in.lines.get());
        std::vector<std::vector<std::array<double, 2>>> out;
        for (auto* n = f->loops.head; n; n = n->next) {
            const auto& l = *static_cast<WorkPolylineUV*>(n->element);
            std::vector<std::array<double, 2>> points;
            for (int i = 0; i + 1 < l.size(); ++i)
                points.push_back({l[i].u, l[i].v});
            // The same closed loop whatever its first point.
            std::rotate(points.begin(), std::min_element(points.begin(), points.end()),
                        points.end());
            out.push_back(points);
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    const auto reference = domainLoops({fromEquator, hole1, hole2});
    ASSERT_EQ(reference.size(), 3u);
    for (const auto& p : reference[0])
        EXPECT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]));
    EXPECT_EQ(domainLoops({fromPole, hole1, hole2}), reference);
    EXPECT_EQ(domainLoops({fromPole, hole2, hole1}), reference);
    EXPECT_EQ(domainLoops({fromEquator, hole2, hole1}), reference);
}

TEST(WorkTorus, TheTopOfTheTubeIsVZeroAndTheOuterEquatorVOne) {
    VK_TORUS torus{Place({0, 0, 1}), 5, 2, 0};
    WorkTorus f(&torus);
    EXPECT_EQ(f.uShift, 0);
    EXPECT_EQ(f.vShift, 0);
    ExpectPoint(At(f, 0, 0), {5, 0, 3});
    const auto outer = UV(f, {7, 0, 1});
    EXPECT_NEAR(outer[0], 0, 1e-12);
    EXPECT_NEAR(outer[1], 1, 1e-12);
    EXPECT_NEAR(UV(f, {3, 0, 1})[1], 3, 1e-12);
    // u runs backwards when sense is 1.
    VK_TORUS agreeing{Place({0, 0, 1}), 5, 2, 1};
    WorkTorus g(&agreeing);
    EXPECT_NEAR(UV(g, {0, 7, 1})[0], 3, 1e-12);
    // Steps: round the axis from the outer equator, round the tube from the
    // tube, each at half the tolerance (a cell's triangles stray by both).
    f.SetPrimSurfTol(0.1);
    EXPECT_NEAR(f.stepAngle, WorkSurface::CalcRadianFromTol(7, 0.05), 1e-15);
    EXPECT_NEAR(f.getVStepAngle(), WorkSurface::CalcRadianFromTol(2, 0.05), 1e-15);
}

TEST(WorkTorus, SeamsMoveOffTheLoopsAndOntoSeamEdges) {
    Shape shape{kTorus, Place()};
    shape.radius = 10;
    shape.minor = 3;
    shape.sense = 0;
    // Circles of the facetter's v (tube angle from the top): v = 1 is
    // shape's t = 0, v = 3 is t = pi.
    auto circle = [&](double t, bool backwards) {
        std::vector<VcPoint3D> loop;
        for (int k = 0; k <= 1000; ++k)
            loop.push_back(shape.world((backwards ? -1 : 1) * 2 * M_PI * k / 1000, t));
        return loop;
    };
    struct Case {
        const char* what;
        std::vector<std::vector<VcPoint3D>> loops;
        double uShift, vShift;
    };
    // A band between the outer and the inner equator (v 1 to 3), its
    // circles touching u 0 and 4, and the same with a third circle on the
    // seam v = 0 (t = pi / 2): gaps of 1, 2 and 1 in v.
    const double fullTurn = 4 * 0.3333333333333333 + 0.04;
    const Case cases[] = {
        {"band", {circle(0, false), circle(M_PI, true)}, fullTurn, 0.035},
        {"band and seam",
         {circle(M_PI / 2, false), circle(0, false), circle(M_PI, true)},
         fullTurn,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Loops in(c.loops);
        VK_TORUS r{shape.place, shape.radius, shape.minor, shape.sense};
        WorkTorus f(&r);
        EXPECT_TRUE(f.CheckSeamNRotate(in.count, in.lines.get()));
        // The circles' points reach within 4 / 1000 of u = 4.
        EXPECT_NEAR(f.uShift, c.uShift, 2e-3);
        EXPECT_NEAR(f.vShift, c.vShift, 1e-6);
    }

    // A band with its seam edge: the loop runs up and down the file's seam
    // at t = 0.3 round the axis, and the domain is cut there.
    std::vector<VcPoint3D> band;
    auto run = [&](double s0, double t0, double s1, double t1) {
        for (int k = 0; k < 32; ++k)
            band.push_back(shape.world(s0 + (s1 - s0) * k / 32, t0 + (t1 - t0) * k / 32));
    };
    const double s = 0.3;
    run(s, -1, s + 2 * M_PI, -1);
    run(s + 2 * M_PI, -1, s + 2 * M_PI, 0.5);
    run(s + 2 * M_PI, 0.5, s, 0.5);
    run(s, 0.5, s, -1);
    band.push_back(band.front());
    Loops in({band});
    VK_TORUS r{shape.place, shape.radius, shape.minor, shape.sense};
    WorkTorus f(&r);
    f.CheckSeamNRotate(in.count, in.lines.get());
    const auto seam = UV(f, shape.world(s, 0));
    EXPECT_TRUE(seam[0] < 1e-6 || seam[0] > 4 - 1e-6) << seam[0];
}

TEST(WorkDegenTorus, BothPartsRunFromTheAxisToTheAxis) {
    // R = 0.5, r = 1: the tube meets the axis 2 pi / 3 either side of the
    // outer equator, which is v = 2.
    for (short range : {short(0), short(10)}) {
        VK_DEGENTORUS torus{Place(), 0.5, 1, 1, range};
        WorkDegenTorus f(&torus);
        const bool inner = range == 10;
        EXPECT_NEAR(f.vMin, inner ? 4.0 / 3 : 2 - 4.0 / 3, 1e-12);
        EXPECT_NEAR(f.vMax, inner ? 4 - 4.0 / 3 : 2 + 4.0 / 3, 1e-12);
        for (double u : {0.0, 1.1, 2.5}) {
            EXPECT_LE(std::hypot(At(f, u, f.vMin).x, At(f, u, f.vMin).y), 1e-12);
            EXPECT_LE(std::hypot(At(f, u, f.vMax).x, At(f, u, f.vMax).y), 1e-12);
            const VcPoint3D middle = At(f, u, 2);
            EXPECT_NEAR(std::hypot(middle.x, middle.y), inner ? 0.5 : 1.5, 1e-12);
            EXPECT_NEAR(middle.z, 0, 1e-12);
        }
        f.SetPrimSurfTol(0.1);
        EXPECT_NEAR(f.getVStepAngle(), WorkSurface::CalcRadianFromTol(1, 0.05), 1e-15);
        EXPECT_EQ(f.getType(), WORK_TORUS);
    }
}

// Records a reader could fill from a damaged file: nothing crashes, and no
// point that is not a number reaches the mesh.
TEST(Facetters, DamagedRecordsMeshNothingThatIsNotANumber) {
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        VK_AXIS2PLACE place;
        double radius, minor;
    };
    const Case cases[] = {
        {"axis of no length", {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}}, 3, 1},
        {"reference along the axis", {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}}, 3, 1},
        {"location not a number", {{nan, 0, 0}, {0, 0, 1}, {1, 0, 0}}, 3, 1},
        {"radius not a number", {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, nan, nan},
        {"infinite radius", {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, inf, 1},
        {"no radius", {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, 0, 0},
        {"negative radius", {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, -3, -1},
    };
    // A loop round a unit square, away from every axis.
    std::vector<VcPoint3D> square;
    for (int k = 0; k <= 40; ++k) {
        const double t = (k % 40) / 10.0;
        const double x = t < 1 ? t : t < 2 ? 1 : t < 3 ? 3 - t : 0;
        const double y = t < 1 ? 0 : t < 2 ? t - 1 : t < 3 ? 1 : 4 - t;
        square.emplace_back(2 + x, 0.5 + y, 0.3 * x);
    }
    for (const Case& c : cases)
        for (Kind kind :
             {kPlane, kCylinder, kCone, kSphere, kTorus, kEllipCone, kEllipCylinder, kDegenTorus}) {
            SCOPED_TRACE(testing::Message() << c.what << ", kind " << kind);
            Shape s{kind, c.place};
            s.radius = c.radius;
            s.minor = c.minor;
            s.semiAngle = 20;
            s.ratio = 1.5;
            Meshed m = MeshFace(s, {square}, 0.01);
            EXPECT_EQ(m.result, 0);
            EXPECT_EQ(m.sets, 1);
            for (const MeshTriangle& t : m.triangles)
                for (int i = 0; i < 3; ++i) {
                    EXPECT_TRUE(std::isfinite(t.p[i].x) && std::isfinite(t.p[i].y) &&
                                std::isfinite(t.p[i].z));
                    EXPECT_TRUE(std::isfinite(t.n[i].x) && std::isfinite(t.n[i].y) &&
                                std::isfinite(t.n[i].z));
                }
        }
}
