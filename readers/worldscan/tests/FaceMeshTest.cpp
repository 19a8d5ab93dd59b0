// Faces cut into triangles along their outlines: notches and holes stay
// open, an outline that crosses itself is cut at the crossing, and faces of
// many thousands of corners come out whole, in their plane, facing their
// own way. An outline that crosses itself at every turn is filled by the
// even-odd rule on a grid instead, when it is first drawn, and a pass
// stopped in the middle leaves it to the next.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "VrmlCrossedFace.h"
#include "VrmlMesh.h"
#include "corvane/VcGL.h"
#include "dvplatform/DvEvent.h"

namespace {

using worldscan::detail::CrossedFace;
using worldscan::detail::CutOutline;
using worldscan::detail::FaceMesh;
using worldscan::detail::FillEvenOdd;
using worldscan::detail::Mesh;
using worldscan::detail::OutlineCut;
using worldscan::detail::Pt;

struct Outline {
    const char* name;
    std::function<std::vector<Pt>()> corners;
    size_t triangles; // 0: one fewer than the outline's corners, less two
    double area;      // 0: the outline's own (shoelace) area
};

Pt Flat(double x, double y) {
    return Pt(x, y, 0);
}

// A gear of 50 teeth on n corners, in the plane through the origin whose
// normal is (0, 0.6, 0.8), so no coordinate plane holds it.
std::vector<Pt> Gear(int n) {
    std::vector<Pt> p;
    for (int k = 0; k < n; ++k) {
        const double a = 2 * worldscan::detail::kPi * k / n;
        const double r = (k / (n / 100)) % 2 ? 600 : 1000;
        const double x = r * std::cos(a), y = r * std::sin(a);
        p.emplace_back(x, 0.8 * y, -0.6 * y);
    }
    return p;
}

double Shoelace(const std::vector<Pt>& p) {
    // In the gear's plane: (x, 0.8 y, -0.6 y) has y back as 1.25 of its second.
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Pt& u = p[i];
        const Pt& v = p[(i + 1) % p.size()];
        const double uy = std::hypot(u.y, u.z) * (u.y < 0 ? -1 : 1);
        const double vy = std::hypot(v.y, v.z) * (v.y < 0 ? -1 : 1);
        a += u.x * vy - v.x * uy;
    }
    return a / 2;
}

const Outline kOutlines[] = {
    {"notch",
     [] {
         return std::vector<Pt>{Flat(0, 0), Flat(3, 0), Flat(3, 3), Flat(2, 3),
                                Flat(2, 1), Flat(1, 1), Flat(1, 3), Flat(0, 3)};
     },
     6, 7},
    // Crossing at (1, 1): a lobe of one triangle through a corner made
    // there, and the other of two.
    {"bowtie",
     [] {
         return std::vector<Pt>{Flat(0, 0), Flat(2, 2), Flat(2, 0), Flat(0, 2), Flat(-1, 1)};
     },
     3, 3},
    // A square hole reached along one edge there and back.
    {"keyhole",
     [] {
         return std::vector<Pt>{Flat(0, 0), Flat(4, 0), Flat(4, 4), Flat(0, 4), Flat(0, 0),
                                Flat(1, 1), Flat(1, 3), Flat(3, 3), Flat(3, 1), Flat(1, 1)};
     },
     8, 12},
    {"gear_20000", [] { return Gear(20000); }, 0, 0},
};

class Faces : public testing::TestWithParam<Outline> {};

TEST_P(Faces, CoverTheirAreaInTheirPlaneFacingTheirWay) {
    const Outline& o = GetParam();
    const std::vector<Pt> p = o.corners();
    const size_t expected = o.triangles ? o.triangles : p.size() - 2;
    const double shoelace = o.area ? o.area : Shoelace(p);
    for (bool ccw : {true, false}) {
        SCOPED_TRACE(ccw ? "ccw" : "cw");
        Mesh mesh;
        ASSERT_TRUE(FaceMesh(p, ccw, mesh));
        ASSERT_EQ(mesh.Triangles(), expected);
        // Each triangle's area along the face's normal: all of one sign,
        // positive for ccw, adding up to the face's.
        const Pt n = std::string(o.name).rfind("gear", 0) == 0 ? Pt(0, 0.6, 0.8) : Pt(0, 0, 1);
        double sum = 0;
        int wrong = 0, off = 0;
        for (size_t t = 0; t < expected; ++t) {
            const Pt& a = mesh.Corner(3 * t);
            const Pt& b = mesh.Corner(3 * t + 1);
            const Pt& c = mesh.Corner(3 * t + 2);
            const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
            const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
            const double s = ((uy * vz - uz * vy) * n.x + (uz * vx - ux * vz) * n.y +
                              (ux * vy - uy * vx) * n.z) /
                             2;
            wrong += ccw ? s <= 0 : s >= 0;
            sum += s;
            for (const Pt* q : {&a, &b, &c})
                off += std::fabs(q->x * n.x + q->y * n.y + q->z * n.z) > 1e-6;
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(off, 0);
        EXPECT_NEAR(std::fabs(sum), shoelace, 1e-9 * shoelace + 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(Outlines, Faces, testing::ValuesIn(kOutlines),
                         [](const testing::TestParamInfo<Outline>& i) {
                             return std::string(i.param.name);
                         });

// Corners at random in the unit square times 1000, the same every run.
std::vector<Pt> Scribble(int n, unsigned seed = 7) {
    std::vector<Pt> p;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return double((seed >> 8) & 0xFFFF) / 65536.0;
    };
    for (int i = 0; i < n; ++i) {
        const double x = next() * 1000;
        p.emplace_back(x, next() * 1000, 0);
    }
    return p;
}

double TriangleArea(const Pt& a, const Pt& b, const Pt& c) {
    return std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
}

double MeshArea(const Mesh& mesh) {
    double area = 0;
    for (size_t t = 0; t < mesh.Triangles(); ++t)
        area += TriangleArea(mesh.Corner(3 * t), mesh.Corner(3 * t + 1), mesh.Corner(3 * t + 2));
    return area;
}

void Split(const std::vector<Pt>& p, std::vector<double>& x, std::vector<double>& y) {
    for (const Pt& q : p) {
        x.push_back(q.x);
        y.push_back(q.y);
    }
}

// The even-odd fill of a scribble covers what the cut made at its
// crossings covers, to within the grid's cells; past the bound the cut
// gives up instead of making every crossing.
TEST(CrossedOutline, TheFillCoversWhatTheCutAtEveryCrossingCovers) {
    std::vector<double> x, y;
    Split(Scribble(300), x, y);
    std::vector<int> triangles;
    std::vector<std::array<double, 2>> crossings;
    EXPECT_EQ(CutOutline(x, y, triangles, crossings, 100), OutlineCut::Crossed);
    EXPECT_TRUE(triangles.empty() && crossings.empty());
    ASSERT_EQ(CutOutline(x, y, triangles, crossings), OutlineCut::Made);
    EXPECT_GT(crossings.size(), 1000u);
    double cut = 0;
    auto at = [&](int k) {
        return k >= 0 ? Pt(x[size_t(k)], y[size_t(k)], 0)
                      : Pt(crossings[size_t(-1 - k)][0], crossings[size_t(-1 - k)][1], 0);
    };
    for (size_t i = 0; i < triangles.size(); i += 3)
        cut += TriangleArea(at(triangles[i]), at(triangles[i + 1]), at(triangles[i + 2]));
    std::vector<std::array<double, 4>> rects;
    ASSERT_TRUE(FillEvenOdd(x, y, 1024, rects, {}));
    double filled = 0;
    for (const auto& r : rects) {
        EXPECT_LT(r[0], r[2]);
        EXPECT_LT(r[1], r[3]);
        filled += (r[2] - r[0]) * (r[3] - r[1]);
    }
    EXPECT_NEAR(filled, cut, 0.02 * cut);
    // Rows alike are one rectangle: far fewer than rows times runs.
    EXPECT_LT(rects.size(), 1024u * 300u / 4u);
}

// A pentagram by the even-odd rule: its points are inside, the pentagon
// where its edges cross twice is not; a stop asked for gives nothing.
TEST(CrossedOutline, APentagramLeavesItsMiddleOpen) {
    std::vector<double> x, y;
    for (int k = 0; k < 5; ++k) {
        const double a = worldscan::detail::kPi / 2 + 4 * worldscan::detail::kPi * k / 5;
        x.push_back(100 * std::cos(a));
        y.push_back(100 * std::sin(a));
    }
    std::vector<std::array<double, 4>> rects;
    ASSERT_TRUE(FillEvenOdd(x, y, 200, rects, {}));
    auto covered = [&](double px, double py) {
        int n = 0;
        for (const auto& r : rects)
            n += px > r[0] && px < r[2] && py > r[1] && py < r[3];
        return n;
    };
    EXPECT_EQ(covered(0, 0), 0);
    EXPECT_EQ(covered(0, 70), 1);
    EXPECT_EQ(covered(-50, -65), 1);
    bool stopped = false;
    rects.clear();
    EXPECT_FALSE(FillEvenOdd(
        x, y, 200, rects, [] { return true; }, &stopped));
    EXPECT_TRUE(stopped && rects.empty());
}

// A scribble of thousands of corners is not cut as the world loads: it is
// kept, placed, for its own entity, which cuts it when drawn. A pass
// stopped while it cuts leaves it whole for the next, and a writer that
// comes first finds it cut.
TEST(CrossedOutline, AScribbleIsCutWhenDrawnAndAStoppedPassLeavesItToTheNext) {
    const std::vector<Pt> corners = Scribble(3000);
    VcTMat shift;
    shift.Set(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5000, 0, 0, 1);
    Mesh mesh(shift);
    ASSERT_TRUE(FaceMesh(corners, true, mesh));
    EXPECT_EQ(mesh.Triangles(), 0u);
    ASSERT_EQ(mesh.later.size(), 1u);
    EXPECT_EQ(mesh.later[0].outline.size(), corners.size());
    EXPECT_EQ(mesh.later[0].outline[0].x, corners[0].x + 5000);

    CrossedFace face(mesh.later[0].outline, true);
    VcMinMax box;
    face.GetMBox(&box);
    EXPECT_GE(box.min.x, 5000);
    VcGL gl;
    ASSERT_TRUE(dvp::DvSetEvent(gl.abortEvent));
    EXPECT_EQ(face.MakeMesh(&gl, 0.1), 1);
    EXPECT_FALSE(face.IsCut());
    EXPECT_EQ(face.TriangleCount(), 0u);
    int surfaces = 0, facets = 0;
    double area = 0, volume = 0;
    face.GetSurfaceInfo(surfaces, facets, area, volume, nullptr);
    EXPECT_TRUE(face.IsCut());
    EXPECT_GT(facets, 1000);
    // The even-odd area of the scribble, as its fill alone gives it.
    std::vector<double> x, y;
    Split(corners, x, y);
    std::vector<std::array<double, 4>> rects;
    ASSERT_TRUE(FillEvenOdd(x, y, worldscan::detail::kFillCells, rects, {}));
    double filled = 0;
    for (const auto& r : rects)
        filled += (r[2] - r[0]) * (r[3] - r[1]);
    EXPECT_NEAR(area, filled, 1e-6 * filled);
}

} // namespace
