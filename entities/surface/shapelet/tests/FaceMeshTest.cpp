// Whole faces through the facetting engine, on a flat test facetter whose
// parameter domain is the plane itself.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "WorkTriangulator.h"
#include "TestSupport.h"

namespace {

struct Grid {
    WorkSurfaceType type;
    double u0, u1, v0, v1;
    double angle;
    int uClosed, vClosed;

    std::unique_ptr<FlatFacetter> make() const {
        return std::make_unique<FlatFacetter>(type, u0, u1, v0, v1, angle, uClosed, vClosed);
    }
};

// The plane's domain reaches well beyond its faces: a loop that spans most
// of an open direction is taken for a seam crossing.
const Grid kPlane{WORK_PLANE, -1, 2, -1, 2, 1.5, 0, 0};
// 45 degree steps: eight cells of 0.5 around, one row over the height.
const Grid kCylinder{WORK_CYLINDER, 0, 4, -1, 1, 0.7853981633974483, 1, 0};
// 60 degree steps: six by six cells of 2/3.
const Grid kSphere{WORK_SPHERE, 0, 4, 0, 4, 1.0471975511965976, 1, 1};
const Grid kTorus{WORK_TORUS, 0, 4, 0, 4, 0.7853981633974483, 1, 1};

double DistanceToSegment(const Pt& p, const Pt& a, const Pt& b) {
    const double du = b[0] - a[0], dv = b[1] - a[1];
    const double len2 = du * du + dv * dv;
    double t = len2 > 0 ? ((p[0] - a[0]) * du + (p[1] - a[1]) * dv) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p[0] - (a[0] + t * du), p[1] - (a[1] + t * dv));
}

// 1 inside, 0 on the ring (within 1e-9), -1 outside.
int Side(const Pt& p, const Ring& r) {
    for (size_t i = 0; i + 1 < r.size(); ++i)
        if (DistanceToSegment(p, r[i], r[i + 1]) < 1e-9)
            return 0;
    bool in = false;
    for (size_t i = 0; i + 1 < r.size(); ++i) {
        const Pt &a = r[i], &b = r[i + 1];
        if ((a[1] > p[1]) != (b[1] > p[1]) &&
            p[0] < a[0] + (p[1] - a[1]) * (b[0] - a[0]) / (b[1] - a[1]))
            in = !in;
    }
    return in ? 1 : -1;
}

// The face in the parameter domain: inside (or on) one of the outer rings
// and not strictly inside a hole.
bool InFace(const Pt& p, const std::vector<Ring>& outers, const std::vector<Ring>& holes) {
    bool in = false;
    for (const Ring& r : outers)
        in = in || Side(p, r) >= 0;
    if (!in)
        return false;
    for (const Ring& h : holes)
        if (Side(p, h) > 0)
            return false;
    return true;
}

struct Face {
    const char* what;
    Grid grid;
    std::vector<Ring> loops; // model space: the outer loop first
    // The face in the parameter domain, when it is not the loops themselves
    // (a face across a seam).
    std::vector<Ring> uvOuters = {};
    std::vector<Ring> uvHoles = {};
};

double FaceArea(const Face& f) {
    double a = 0;
    for (const Ring& r : f.uvOuters.empty() ? f.loops : f.uvOuters)
        a += RingArea(r);
    for (const Ring& r : f.uvHoles)
        a += RingArea(r);
    return a;
}

struct Meshed {
    std::unique_ptr<FlatFacetter> surface;
    std::vector<UVTriangle> triangles;
    int sets = 0;
};

Meshed Mesh(const Grid& grid, const std::vector<Ring>& loops, double tolerance = 0.01) {
    Meshed m;
    m.surface = grid.make();
    std::vector<Ring> sampled;
    for (const Ring& r : loops)
        sampled.push_back(Densify(r, 0.05));
    Loops3d input(sampled);
    m.surface->setEdge(input.count, input.lines.get());
    VcSObjList out;
    m.surface->triangulate(&out, tolerance);
    m.sets = out.size();
    if (auto* set = static_cast<VcTriSet*>(out.firstElement())) {
        m.triangles = ReadTriangles(set);
        delete set;
    }
    return m;
}

std::vector<Face> Faces() {
    const double s = 2.0 / 3.0;
    std::vector<Face> faces = {
        {"rectangle", kPlane, {Rect(0.2, 0.3, 0.8, 0.6)}},
        {"disc", kPlane, {RegularRing(0.5, 0.5, 0.4, 64)}},
        {"annulus", kPlane, {RegularRing(0.5, 0.5, 0.4, 64), RegularRing(0.5, 0.5, 0.2, 32, true)}},
        {"hole touching the outer loop",
         kPlane,
         {Rect(0.1, 0.1, 0.9, 0.9), {{0.5, 0.1}, {0.4, 0.3}, {0.6, 0.3}, {0.5, 0.1}}}},
        {"concave star", kPlane, {}},
        {"rectangle on cell lines", kCylinder, {Rect(0.5, -0.5, 2.5, 0.5)}},
        {"disc over several cells", kCylinder, {RegularRing(2, 0, 0.7, 48)}},
        {"annulus over several cells",
         kCylinder,
         {RegularRing(2, 0, 0.9, 48), RegularRing(2.1, 0.05, 0.4, 24, true)}},
        {"diamond through cell corners", kCylinder, {{{1, -1}, {2, 0}, {1, 1}, {0, 0}, {1, -1}}}},
        {"band across the seam",
         kCylinder,
         {Rect(3.5, -0.5, 4.5, 0.5)},
         {Rect(3.5, -0.5, 4, 0.5), Rect(0, -0.5, 0.5, 0.5)}},
        {"square with empty inner cells", kSphere, {Rect(0.5, 0.5, 3.5, 3.5)}},
        {"diamond through cell corners",
         kSphere,
         {{{2, s}, {5 * s, 2}, {2, 5 * s}, {s, 2}, {2, s}}}},
        {"loop along cell lines", kSphere, {Rect(s, s, 5 * s, 4 * s)}},
        {"annulus", kSphere, {RegularRing(2, 2, 1.5, 64), RegularRing(2, 2, 0.6, 40, true)}},
        {"hole inside one cell",
         kSphere,
         {RegularRing(2, 2, 1.5, 64), Rect(2.1, 2.1, 2.5, 2.5, true)}},
        {"square across both seams",
         kSphere,
         {Rect(3.5, 3.5, 4.5, 4.5)},
         {Rect(3.5, 3.5, 4, 4), Rect(0, 3.5, 0.5, 4), Rect(3.5, 0, 4, 0.5), Rect(0, 0, 0.5, 0.5)}},
        {"narrow torus face", kTorus, {Rect(0.6, 0.5, 0.7, 3.5)}},
        {"band all round", kSphere, {{{0, 1}, {4, 1}}, {{4, 3}, {0, 3}}}, {Rect(0, 1, 4, 3)}},
        {"band all round",
         kCylinder,
         {{{0, -0.5}, {4, -0.5}}, {{4, 0.5}, {0, 0.5}}},
         {Rect(0, -0.5, 4, 0.5)}},
        {"hole sharing a vertex of the outer loop",
         kPlane,
         {Rect(0.1, 0.1, 0.9, 0.9), {{0.1, 0.1}, {0.2, 0.3}, {0.3, 0.2}, {0.1, 0.1}}}},
        {"disc centred on a grid node", kSphere, {RegularRing(2, 2, 1, 60)}},
        {"hole touching a cell line",
         kSphere,
         {Rect(0.5, 0.5, 3.5, 3.5), {{2, 1}, {1.5, 1.5}, {2, 2}, {2.5, 1.5}, {2, 1}}}},
    };
    // Many holes in a grid.
    Face holes{"many holes", kPlane, {Rect(0.05, 0.05, 0.95, 0.95)}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const double cu = 0.2 + 0.3 * i, cv = 0.2 + 0.3 * j;
            if ((i + j) % 2)
                holes.loops.push_back(Rect(cu - 0.08, cv - 0.06, cu + 0.08, cv + 0.06, true));
            else
                holes.loops.push_back(RegularRing(cu, cv, 0.09, 12, true, 0.1));
        }
    faces.push_back(holes);
    Face sphereHoles{"many holes", kSphere, {Rect(0.3, 0.3, 3.7, 3.7)}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            sphereHoles.loops.push_back(RegularRing(0.8 + 0.8 * i, 0.8 + 0.8 * j, 0.25, 16, true));
    faces.push_back(sphereHoles);
    Ring star;
    for (int k = 0; k <= 20; ++k) {
        const double a = 2 * M_PI * k / 20, r = k % 2 ? 0.18 : 0.42;
        star.push_back({0.5 + r * std::cos(a), 0.5 + r * std::sin(a)});
    }
    star.back() = star.front();
    for (Face& f : faces)
        if (std::string(f.what) == "concave star")
            f.loops = {star};
    return faces;
}

} // namespace

// Every face meshes into counter-clockwise triangles that lie in the face
// and cover exactly its area.
TEST(FaceMesh, TrianglesCoverTheFaceExactly) {
    for (const Face& f : Faces()) {
        SCOPED_TRACE(testing::Message() << f.what << " (kind " << int(f.grid.type) << ")");
        const Meshed m = Mesh(f.grid, f.loops);
        ASSERT_EQ(m.sets, 1);
        EXPECT_EQ(m.surface->unmeshedPolygons(), 0) << "unmeshed";
        std::vector<Ring> outers = f.uvOuters, holes = f.uvHoles;
        if (outers.empty()) {
            outers = {f.loops[0]};
            holes.assign(f.loops.begin() + 1, f.loops.end());
        }
        const double expected = FaceArea(f);
        double area = 0;
        int clockwise = 0, outside = 0;
        for (const UVTriangle& t : m.triangles) {
            const double a = t.signedArea();
            area += a;
            // Round-off may leave a sliver of no area either way.
            clockwise += a < -1e-12 * expected;
            const Pt centroid = {(t.p[0].x + t.p[1].x + t.p[2].x) / 3,
                                 (t.p[0].y + t.p[1].y + t.p[2].y) / 3};
            bool in = InFace(centroid, outers, holes);
            for (const VcPoint3D& c : t.p)
                in = in && InFace({c.x, c.y}, outers, holes);
            outside += !in;
            for (const VcPoint3D& n : t.n)
                EXPECT_EQ(n.z, 1.0);
        }
        EXPECT_NEAR(area, expected, 1e-9 * expected) << "area";
        EXPECT_EQ(clockwise, 0) << "clockwise triangles";
        EXPECT_EQ(outside, 0) << "triangles outside";
        EXPECT_GT(m.triangles.size(), 0u);
    }
}

namespace {

// A star-shaped face with up to three small holes; half of the faces have
// vertices snapped to the grid, so loops meet cell lines and grid nodes.
std::vector<Ring> RandomFace(std::mt19937& rng, Pt centre, double radius, double snap) {
    std::uniform_real_distribution<double> U(0, 1);
    const int n = 5 + int(U(rng) * 30);
    const bool snapping = U(rng) < 0.5;
    Ring outer;
    double rmin = radius;
    for (int k = 0; k < n; ++k) {
        const double a = 2 * M_PI * k / n, r = radius * (0.55 + 0.45 * U(rng));
        rmin = std::min(rmin, r);
        Pt p{centre[0] + r * std::cos(a), centre[1] + r * std::sin(a)};
        if (snapping && U(rng) < 0.5)
            p = {std::round(p[0] / snap) * snap, std::round(p[1] / snap) * snap};
        outer.push_back(p);
    }
    outer.push_back(outer[0]);
    std::vector<Ring> loops{outer};
    std::vector<std::array<double, 3>> holes;
    for (int h = int(U(rng) * 4); h > 0; --h) {
        const double a = 2 * M_PI * U(rng), d = rmin * 0.5 * U(rng);
        const double hr = rmin * 0.18 * (0.3 + U(rng));
        const double hu = centre[0] + d * std::cos(a), hv = centre[1] + d * std::sin(a);
        bool apart = d + hr < rmin * 0.9;
        for (const auto& o : holes)
            apart = apart && std::hypot(o[0] - hu, o[1] - hv) > o[2] + hr + 1e-3;
        if (!apart)
            continue;
        holes.push_back({hu, hv, hr});
        loops.push_back(RegularRing(hu, hv, hr, 3 + int(U(rng) * 10), true, U(rng)));
    }
    return loops;
}

// Snapping may fold the star over itself; such loops are no face.
bool Simple(const Ring& r) {
    auto cross = [](const Pt& a, const Pt& b, const Pt& c) {
        return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
    };
    const size_t n = r.size() - 1;
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            if (std::hypot(r[i][0] - r[j][0], r[i][1] - r[j][1]) < 1e-6)
                return false;
            if (j == i + 1 || (i == 0 && j == n - 1))
                continue;
            const double d1 = cross(r[i], r[i + 1], r[j]), d2 = cross(r[i], r[i + 1], r[j + 1]);
            const double d3 = cross(r[j], r[j + 1], r[i]), d4 = cross(r[j], r[j + 1], r[i + 1]);
            if ((d1 == 0 && d2 == 0) || (d1 * d2 < 0 && d3 * d4 < 0))
                return false;
        }
    return RingArea(r) > 0;
}

} // namespace

// Many faces on every grid, at the default and at finer steps. The loops in
// the parameter domain are the reference: carrying them there merges nearly
// collinear points, and points within 1e-6 are one, so the cover is held to
// that tolerance.
TEST(FaceMesh, RandomFacesOnEveryGrid) {
    struct Kind {
        Grid grid;
        Pt low, high; // range of the face's centre
        double radius, snap;
    };
    const Kind kinds[] = {
        {kPlane, {0.5, 0.5}, {0.5, 0.5}, 0.45, 0.1},
        {kCylinder, {1, 0}, {3, 0}, 0.9, 0.25},
        {kSphere, {1.2, 1.2}, {2.8, 2.8}, 1.1, 1.0 / 3.0},
        {kTorus, {1.2, 1.2}, {2.8, 2.8}, 1.1, 0.25},
    };
    std::mt19937 rng(20240611);
    std::uniform_real_distribution<double> U(0, 1);
    int faces = 0;
    for (const Kind& k : kinds) {
        for (int i = 0; i < 120; ++i) {
            Grid grid = k.grid;
            if (i % 2 && grid.type != WORK_PLANE)
                grid.angle = 0.1 + U(rng);
            const Pt centre{k.low[0] + (k.high[0] - k.low[0]) * U(rng),
                            k.low[1] + (k.high[1] - k.low[1]) * U(rng)};
            const std::vector<Ring> loops = RandomFace(rng, centre, k.radius, k.snap);
            if (!Simple(loops[0]))
                continue;
            ++faces;
            SCOPED_TRACE(testing::Message() << "kind " << int(grid.type) << ", face " << i);
            const Meshed m = Mesh(grid, loops);
            std::vector<Ring> uv;
            double expected = 0;
            for (auto* n = m.surface->loops.head; n; n = n->next) {
                uv.push_back(Points(*static_cast<WorkPolylineUV*>(n->element)));
                expected += RingArea(uv.back());
            }
            ASSERT_EQ(uv.size(), loops.size());
            const std::vector<Ring> holes(uv.begin() + 1, uv.end());
            double area = 0;
            int clockwise = 0, outside = 0;
            for (const UVTriangle& t : m.triangles) {
                area += t.signedArea();
                clockwise += t.signedArea() < -1e-12 * expected;
                const Pt c = {(t.p[0].x + t.p[1].x + t.p[2].x) / 3,
                              (t.p[0].y + t.p[1].y + t.p[2].y) / 3};
                outside += !InFace(c, {uv[0]}, holes);
            }
            EXPECT_NEAR(area, expected, 1e-6 * expected);
            EXPECT_EQ(clockwise, 0);
            EXPECT_EQ(outside, 0);
            EXPECT_EQ(m.surface->unmeshedPolygons(), 0);
        }
    }
    EXPECT_GT(faces, 300);
}
