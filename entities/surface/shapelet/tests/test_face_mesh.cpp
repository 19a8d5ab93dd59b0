// Whole faces through the facetting engine, on a flat test facetter whose
// parameter domain is the plane itself.
#include <gtest/gtest.h>

#include <functional>

#include "WorkTriangulator.h"
#include "support.h"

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
    for (const Ring& r : f.loops)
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

Ring Shift(Ring r, double du, double dv) {
    for (Pt& p : r) {
        p[0] += du;
        p[1] += dv;
    }
    return r;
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
