// The ear clipper on a table of polygons: every polygon it finishes is cut
// into n - 2 clockwise triangles that cover it exactly; a polygon it cannot
// finish (no area, repeated points) ends with status 1 and never hangs.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "curvanta/ear_clipper.h"

namespace {

struct Pt {
    double x, y;
};
using Polygon = std::vector<Pt>;

double signedArea(const Polygon& p) {
    double a = 0.0;
    for (size_t k = 0; k < p.size(); ++k) {
        const Pt& q = p[k];
        const Pt& r = p[(k + 1) % p.size()];
        a += q.x * r.y - r.x * q.y;
    }
    return 0.5 * a;
}

Polygon reversed(Polygon p) {
    std::reverse(p.begin(), p.end());
    return p;
}

struct Outcome {
    short status = 1;
    int triangles = 0;
    double area = 0.0;       // sum of the triangles' areas, all taken positive
    bool clockwise = true;   // every triangle clockwise
    bool degenerate = false; // some triangle without area
};

// The caller's loop over one polygon given without its closing repeat.
Outcome clip(const Polygon& poly) {
    std::vector<double> x, y;
    for (const Pt& p : poly) {
        x.push_back(p.x);
        y.push_back(p.y);
    }
    x.push_back(poly[0].x);
    y.push_back(poly[0].y);
    VK_EarClipper ec;
    Outcome out;
    if (ec.Init(x.data(), y.data(), static_cast<int>(x.size())) != 0) {
        return out;
    }
    out.status = 0;
    while (ec.n > 3) {
        ec.Classify();
        if (ec.ClipOneEar() != 0) {
            out.status = 1;
            break;
        }
    }
    out.triangles = ec.triangleCount;
    EXPECT_EQ(static_cast<size_t>(ec.triangleCount), ec.triangles.size());
    for (const VK_EarTriangle& t : ec.triangles) {
        EXPECT_EQ(t.tag, 0);
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(t.x[c], t.y[c]);
        }
        const double a = VK_EarClipper::TwiceArea(x[t.x[0]], y[t.y[0]], x[t.x[1]], y[t.y[1]],
                                                  x[t.x[2]], y[t.y[2]]);
        out.clockwise = out.clockwise && a <= 0.0;
        out.degenerate = out.degenerate || a == 0.0;
        out.area += 0.5 * std::fabs(a);
    }
    return out;
}

Polygon regular(int n, double r) {
    Polygon p;
    for (int k = 0; k < n; ++k) {
        const double a = 2.0 * M_PI * k / n;
        p.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return p;
}

Polygon star(int tips, double rOuter, double rInner) {
    Polygon p;
    for (int k = 0; k < 2 * tips; ++k) {
        const double a = M_PI * k / tips;
        const double r = k % 2 ? rInner : rOuter;
        p.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return p;
}

// A band along an Archimedean spiral of three turns, counter-clockwise.
Polygon spiral() {
    Polygon outer, inner;
    const int steps = 240;
    for (int k = 0; k <= steps; ++k) {
        const double t = 6.0 * M_PI * k / steps;
        const double r = 1.0 + 0.5 * t;
        outer.push_back({(r + 0.6) * std::cos(t), (r + 0.6) * std::sin(t)});
        inner.push_back({r * std::cos(t), r * std::sin(t)});
    }
    Polygon p = outer;
    for (auto it = inner.rbegin(); it != inner.rend(); ++it) {
        p.push_back(*it);
    }
    return p;
}

// A base bar with teeth teeth on top, counter-clockwise.
Polygon comb(int teeth) {
    const double W = 2.0 * teeth;
    Polygon p = {{0, 0}, {W, 0}, {W, 1}};
    for (int k = teeth - 1; k >= 0; --k) {
        const double a = 2.0 * k + 0.5, b = 2.0 * k + 1.5;
        p.push_back({b, 1});
        p.push_back({b, 6});
        p.push_back({a, 6});
        p.push_back({a, 1});
    }
    p.push_back({0, 1});
    return p;
}

// A rectangle with points along its sides: long collinear runs.
Polygon collinearRuns(int perSide) {
    Polygon p;
    const Pt c[4] = {{0, 0}, {4, 0}, {4, 2}, {0, 2}};
    for (int s = 0; s < 4; ++s) {
        for (int k = 0; k < perSide; ++k) {
            const double f = static_cast<double>(k) / perSide;
            p.push_back({c[s].x + f * (c[(s + 1) % 4].x - c[s].x),
                         c[s].y + f * (c[(s + 1) % 4].y - c[s].y)});
        }
    }
    return p;
}

struct Case {
    std::string name;
    Polygon polygon;
    bool mustFinish; // a simple polygon with area: n - 2 triangles
};

std::vector<Case> cases() {
    return {
        {"square_ccw", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true},
        {"square_cw", reversed({{0, 0}, {1, 0}, {1, 1}, {0, 1}}), true},
        {"convex_64", regular(64, 3.0), true},
        {"l_hexagon", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, true},
        {"star", star(9, 5.0, 1.0), true},
        {"star_cw", reversed(star(9, 5.0, 1.0)), true},
        {"spiral", spiral(), true},
        {"spiral_cw", reversed(spiral()), true},
        {"comb_1000", comb(1000), true},
        {"collinear_runs", collinearRuns(6), true},
        {"triangle_with_side_points", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {1.5, 2}}, true},
        // A cell with a neighbour's corner on its side, where the textbook
        // area formula leaves the three points on the side a rounding error
        // off their line.
        {"side_point_rounding",
         {{5.4375, 7.8490911065681388},
          {5.625, 7.8490911065681388},
          {5.625, 8.1903559372884924},
          {5.4375, 8.1903559372884924},
          {5.4375, 8.0197235219283165}},
         true},
        // Two squares touching at (1, 1): the shared point appears twice, so
        // the two squares' four triangles are all there is.
        {"touching_at_a_vertex",
         {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}, {0, 1}},
         false},
        {"repeated_point", {{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}}, false},
        {"all_collinear", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, false},
        {"all_one_point", {{1, 1}, {1, 1}, {1, 1}, {1, 1}}, false},
        {"needle", {{0, 0}, {5, 0}, {0, 0}, {0, 0}, {5, 0}}, false},
    };
}

class EarClipperTable : public ::testing::TestWithParam<Case> {};

TEST_P(EarClipperTable, CutsIntoNMinusTwoTrianglesOrFails) {
    const Case& c = GetParam();
    const Outcome r = clip(c.polygon);
    const int n = static_cast<int>(c.polygon.size());
    const double area = std::fabs(signedArea(c.polygon));
    EXPECT_TRUE(r.clockwise);
    if (c.mustFinish) {
        ASSERT_EQ(r.status, 0);
        EXPECT_EQ(r.triangles, n - 2);
        EXPECT_FALSE(r.degenerate);
    }
    if (r.status == 0) {
        EXPECT_EQ(r.triangles, n - 2);
        EXPECT_NEAR(r.area, area, 1e-9 * (1.0 + area));
    } else {
        // Whatever was cut lies in the polygon: never more area than it has.
        EXPECT_LE(r.area, area * (1.0 + 1e-9) + 1e-12);
    }
}

INSTANTIATE_TEST_SUITE_P(Polygons, EarClipperTable, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return info.param.name; });

// Random star-shaped polygons: deep concave notches at every angle.
TEST(EarClipper, RandomStarShapes) {
    std::mt19937 rng(20240527);
    std::uniform_real_distribution<double> radius(0.2, 3.0);
    for (int trial = 0; trial < 300; ++trial) {
        const int n = 5 + trial % 60;
        Polygon p;
        for (int k = 0; k < n; ++k) {
            const double a = 2.0 * M_PI * k / n;
            const double r = radius(rng);
            p.push_back({r * std::cos(a), r * std::sin(a)});
        }
        if (trial % 2) {
            p = reversed(p);
        }
        const Outcome r = clip(p);
        ASSERT_EQ(r.status, 0) << "trial " << trial;
        EXPECT_EQ(r.triangles, n - 2) << "trial " << trial;
        EXPECT_TRUE(r.clockwise);
        EXPECT_NEAR(r.area, std::fabs(signedArea(p)), 1e-9) << "trial " << trial;
    }
}

TEST(EarClipper, TooFewEntriesAndReuse) {
    const double x[5] = {0, 1, 1, 0, 0};
    const double y[5] = {0, 0, 1, 1, 0};
    VK_EarClipper ec;
    EXPECT_EQ(ec.Init(x, y, 4), 1); // a triangle with its repeat
    EXPECT_EQ(ec.n, 0u);
    EXPECT_EQ(ec.triangleCount, 0);
    // The counter-clockwise square is turned once and gives two triangles;
    // the same clipper then takes another polygon.
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(ec.Init(x, y, 5), 0);
        EXPECT_FALSE(ec.IsClockwise());
        while (ec.n > 3) {
            ec.Classify();
            ASSERT_EQ(ec.ClipOneEar(), 0);
        }
        EXPECT_EQ(ec.triangleCount, 2);
        EXPECT_EQ(ec.reflexCount, 0);
    }
}

} // namespace
