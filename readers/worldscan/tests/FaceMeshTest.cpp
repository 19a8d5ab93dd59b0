// Faces cut into triangles along their outlines: notches and holes stay
// open, an outline that crosses itself is cut at the crossing, and faces of
// many thousands of corners come out whole, in their plane, facing their
// own way.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "VrmlMesh.h"

namespace {

using worldscan::detail::FaceMesh;
using worldscan::detail::Mesh;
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

} // namespace
