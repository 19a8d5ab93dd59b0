#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "VgPlanar2D.h"

namespace {
using Poly = std::vector<VcPoint2D>;

// Closed copy: the first point repeated at the end.
Poly Closed(Poly p) {
    p.push_back(p.front());
    return p;
}

double SignedArea(const Poly& closed) {
    double a = 0;
    for (size_t i = 0; i + 1 < closed.size(); ++i)
        a += closed[i] ^ closed[i + 1];
    return a / 2;
}

double TriArea(const VcPoint2D& a, const VcPoint2D& b, const VcPoint2D& c) {
    return ((b - a) ^ (c - a)) / 2;
}

// Even-odd test with a horizontal ray, for points off the boundary.
bool Inside(const Poly& closed, const VcPoint2D& p) {
    bool in = false;
    for (size_t i = 0; i + 1 < closed.size(); ++i) {
        const VcPoint2D &a = closed[i], &b = closed[i + 1];
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y))
            in = !in;
    }
    return in;
}

double BoundaryDistance(const Poly& closed, const VcPoint2D& p) {
    double best = 1e300;
    for (size_t i = 0; i + 1 < closed.size(); ++i) {
        const VcPoint2D d = closed[i + 1] - closed[i];
        double u = ((p - closed[i]) * d) / (d * d);
        u = std::fmax(0, std::fmin(1, u));
        best = std::fmin(best, p || (closed[i] + d * u));
    }
    return best;
}

VcPoint2D LowerLeft(const Poly& p) {
    VcPoint2D m(1e30, 1e30);
    for (const VcPoint2D& q : p)
        m.Set(std::fmin(m.x, q.x), std::fmin(m.y, q.y));
    return m;
}

const Poly kSquare = Closed({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
const Poly kLShape = Closed({{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}});
const Poly kComb = Closed({{0, 0},
                           {6, 0},
                           {6, 3},
                           {5, 3},
                           {5, 1},
                           {4, 1},
                           {4, 3},
                           {3, 3},
                           {3, 1},
                           {2, 1},
                           {2, 3},
                           {1, 3},
                           {1, 1},
                           {0.5, 1},
                           {0, 3}});
} // namespace

TEST(Planar2D, PointInPolygonAgreesWithARayTest) {
    for (const Poly* poly : {&kSquare, &kLShape, &kComb}) {
        Poly p = *poly;
        const VcPoint2D R = LowerLeft(p);
        const VcPoint2D Q(R.x - 8.4, R.y - 12.2);
        std::vector<VcPoint2D> probes;
        for (double x = -1.05; x < 7; x += 0.37)
            for (double y = -1.1; y < 5; y += 0.41)
                probes.emplace_back(x, y);
        // Points whose segment from the outside point runs through a vertex.
        for (size_t i = 0; i + 1 < p.size(); ++i)
            for (double f : {0.5, 1.3, 1.05, 2.0})
                probes.push_back(Q + (p[i] - Q) * f);
        for (const VcPoint2D& P : probes) {
            if (BoundaryDistance(p, P) < 1e-6)
                continue;
            EXPECT_EQ(CheckInPolygon2D(int(p.size()), p.data(), P, R), Inside(p, P) ? -1 : 1)
                << P.x << " " << P.y;
        }
        // Every vertex and every edge midpoint lies on the boundary.
        for (size_t i = 0; i + 1 < p.size(); ++i) {
            EXPECT_EQ(CheckInPolygon2D(int(p.size()), p.data(), p[i], R), 0);
            EXPECT_EQ(CheckInPolygon2D(int(p.size()), p.data(), (p[i] + p[i + 1]) / 2.0, R), 0);
        }
    }
}

TEST(Planar2D, PointInPolygonWithAnEdgeAlongTheTestLine) {
    // From the outside point (-8.4, -12.2) the test line runs along the edge
    // (4.2, 6.1)-(8.4, 12.2) to P = (16.8, 24.4).
    const VcPoint2D P(16.8, 24.4);
    // The neighbours of that edge lie on opposite sides: the boundary
    // crosses the line there, and once more at the bottom edge.
    Poly across = Closed({{0, 8}, {4.2, 6.1}, {8.4, 12.2}, {12, 5}, {6, 0}});
    EXPECT_EQ(CheckInPolygon2D(int(across.size()), across.data(), P, VcPoint2D(0, 0)), 1);
    EXPECT_EQ(CheckInPolygon2D(int(across.size()), across.data(), VcPoint2D(6, 6), VcPoint2D(0, 0)),
              -1);
    // Both neighbours on one side: the edge only touches the line.
    Poly touch = Closed({{0, 8}, {4.2, 6.1}, {8.4, 12.2}, {2, 14}, {0, 12}, {-1, 0}});
    const VcPoint2D R = LowerLeft(touch);
    const VcPoint2D Q(R.x - 8.4, R.y - 12.2);
    const VcPoint2D along = Q + (VcPoint2D(8.4, 12.2) - Q) * 1.5;
    EXPECT_EQ(CheckInPolygon2D(int(touch.size()), touch.data(), along, R),
              Inside(touch, along) ? -1 : 1);
}

TEST(Planar2D, PointInTriangle) {
    const VcPoint2D A(0, 0), B(6, 0), C(0, 3);
    EXPECT_EQ(CheckInTriangle2D(A, B, C, A), 0);
    EXPECT_EQ(CheckInTriangle2D(A, B, C, C), 0);
    EXPECT_EQ(CheckInTriangle2D(A, B, C, VcPoint2D(3, 0)), 0);
    EXPECT_EQ(CheckInTriangle2D(A, B, C, VcPoint2D(3, 1.5)), 0);
    EXPECT_EQ(CheckInTriangle2D(A, B, C, VcPoint2D(0, 1)), 0);
    EXPECT_EQ(CheckInTriangle2D(A, B, C, VcPoint2D(2, 1)), -1); // the centroid
    // Inside, seen from the centroid in the direction of an edge.
    EXPECT_EQ(CheckInTriangle2D(A, B, C, VcPoint2D(2.5, 1)), -1);
    EXPECT_EQ(CheckInTriangle2D(A, B, C, VcPoint2D(1, 2 - 1.0 / 3)), -1);
    EXPECT_EQ(CheckInTriangle2D(A, B, C, VcPoint2D(7, 0)), 1);
    EXPECT_EQ(CheckInTriangle2D(A, B, C, VcPoint2D(-2, -1)), 1);
    const Poly tri = Closed({A, B, C});
    for (double x = -0.95; x < 7; x += 0.3)
        for (double y = -0.9; y < 4; y += 0.35) {
            const VcPoint2D P(x, y);
            if (BoundaryDistance(tri, P) > 1e-6) {
                EXPECT_EQ(CheckInTriangle2D(A, B, C, P), Inside(tri, P) ? -1 : 1) << x << " " << y;
            }
        }
}

TEST(Planar2D, SelfCrossing) {
    Poly convex = kSquare, comb = kComb;
    EXPECT_EQ(CheckSelfCross2D(int(convex.size()), convex.data()), 0);
    EXPECT_EQ(CheckSelfCross2D(int(comb.size()), comb.data()), 0);
    Poly eight = Closed({{0, 0}, {2, 2}, {2, 0}, {0, 2}});
    EXPECT_EQ(CheckSelfCross2D(int(eight.size()), eight.data()), 1);
    Poly touching = Closed({{0, 0}, {2, 0}, {1, 1}, {2, 2}, {0, 2}, {1, 1}});
    EXPECT_EQ(CheckSelfCross2D(int(touching.size()), touching.data()), 0);
    // Only the closing edge (4, 2) -> (0, 0) crosses another edge.
    Poly closing = Closed({{0, 0}, {2, 2}, {4, 0}, {4, 2}});
    EXPECT_EQ(CheckSelfCross2D(int(closing.size()), closing.data()), 1);
}

TEST(Planar2D, PolylineAcrossTriangleAndSegments) {
    VcPoint2D tri[3] = {{0, 0}, {4, 0}, {0, 4}};
    VcPoint2D across[3] = {{-1, 1}, {1, 1}, {1, -3}};
    EXPECT_EQ(CheckPolylineCrossTri2D(3, across, tri), 1);
    VcPoint2D throughCorner[2] = {{-1, 1}, {1, -1}}; // touches (0, 0) only
    EXPECT_EQ(CheckPolylineCrossTri2D(2, throughCorner, tri), 0);
    VcPoint2D along[2] = {{-1, 0}, {5, 0}};
    EXPECT_EQ(CheckPolylineCrossTri2D(2, along, tri), 0);

    VcPoint2D X(99, 99);
    EXPECT_EQ(X2Segments2D({0, 0}, {2, 0}, {2, 0}, {2, 5}, &X), 1); // meet at an end
    EXPECT_EQ(X.x, 2.0);
    EXPECT_EQ(X.y, 0.0);
    X.Set(99, 99);
    EXPECT_EQ(X2Segments2D({0, 0}, {2, 0}, {2, 0}, {5, 0}, &X), 1); // parallel, shared end
    EXPECT_EQ(X.x, 99.0);
    EXPECT_EQ(X2Segments2D({0, 0}, {2, 0}, {0, 1}, {2, 1}, &X), 0);
    EXPECT_EQ(X2Segments2D({0, 0}, {2, 2}, {0, 2}, {2, 0}, &X), 1);
    EXPECT_DOUBLE_EQ(X.x, 1.0);
    EXPECT_EQ(X2Segments2D({0, 0}, {1, 1}, {3, 0}, {3, 5}, &X), 0);
}

TEST(Planar2D, EarClippingCoversThePolygon) {
    struct Case {
        const char* name;
        Poly polygon;
    } cases[] = {
        {"square", kSquare},
        {"L shape", kLShape},
        {"comb", kComb},
        {"clockwise L", Closed({{0, 4}, {1, 4}, {1, 1}, {4, 1}, {4, 0}, {0, 0}})},
        {"collinear points", Closed({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 3}, {1.5, 3}, {0, 3}})},
        {"arrow", Closed({{0, 0}, {3, 1.5}, {0, 3}, {1, 1.5}})},
        // The diagonal of the first candidate, (0,0)-(2,2), runs through the
        // concave vertex (1,1).
        {"L hexagon", Closed({{0, 0}, {2, 0}, {2, 2}, {1, 2}, {1, 1}, {0, 1}})},
        {"spiral", Closed({{0, 0},
                           {5, 0},
                           {5, 5},
                           {1, 5},
                           {1, 2},
                           {3, 2},
                           {3, 3},
                           {2, 3},
                           {2, 4},
                           {4, 4},
                           {4, 1},
                           {0, 1}})},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Poly closed = c.polygon;
        Poly work = closed;
        const int vertices = int(closed.size()) - 1;
        VS_POLYLINE out = TriangulatePolygon2D(int(work.size()), work.data());
        ASSERT_EQ(out.count, 3 * (vertices - 2));
        double signedSum = 0, absSum = 0;
        for (int i = 0; i < out.count; i += 3) {
            const double a = TriArea(out.points[i], out.points[i + 1], out.points[i + 2]);
            signedSum += a;
            absSum += std::fabs(a);
            const VcPoint2D centroid =
                (out.points[i] + out.points[i + 1] + out.points[i + 2]) / 3.0;
            if (std::fabs(a) > 1e-12) {
                EXPECT_TRUE(Inside(closed, centroid)) << i;
            }
        }
        // Same total, no triangle turned over or overlapping another.
        EXPECT_NEAR(signedSum, SignedArea(closed), 1e-9);
        EXPECT_NEAR(absSum, std::fabs(SignedArea(closed)), 1e-9);
        std::free(out.points);
    }

    Poly square = kSquare;
    VS_POLYLINE fan = TriangulatePolygon2D(int(square.size()), square.data());
    ASSERT_EQ(fan.count, 6);
    const VcPoint2D expected[6] = {{0, 0}, {4, 0}, {4, 4}, {0, 0}, {4, 4}, {0, 4}};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(fan.points[i] == expected[i], 1) << i;
    std::free(fan.points);
}

// Skylines on a unit grid: a flat base and a stepped roof. Their diagonals
// run through vertices and along edges often, and every one is simple.
TEST(Planar2D, EarClippingCoversRandomSkylines) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> columns(1, 7), height(1, 5);
    int failures = 0;
    for (int run = 0; run < 2000; ++run) {
        const int n = columns(random);
        std::vector<int> h(n);
        for (int& v : h)
            v = height(random);
        Poly outline = {{0, 0}, {double(n), 0}};
        for (int i = n - 1; i >= 0; --i) {
            // Two columns of one height share a corner point: keep it once.
            if (i == n - 1 || h[i] != h[i + 1])
                outline.push_back({double(i + 1), double(h[i])});
            outline.push_back({double(i), double(h[i])});
        }
        const Poly closed = Closed(outline);
        Poly work = closed;
        VS_POLYLINE out = TriangulatePolygon2D(int(work.size()), work.data());
        double absSum = 0;
        bool inside = true;
        for (int i = 0; i < out.count; i += 3) {
            absSum += std::fabs(TriArea(out.points[i], out.points[i + 1], out.points[i + 2]));
            inside = inside &&
                     Inside(closed, (out.points[i] + out.points[i + 1] + out.points[i + 2]) / 3.0);
        }
        if (out.count != 3 * (int(outline.size()) - 2) || !inside ||
            std::fabs(absSum - SignedArea(closed)) > 1e-9) {
            ++failures;
            ADD_FAILURE() << "skyline " << run << " with " << n << " columns";
        }
        std::free(out.points);
        if (failures > 5)
            break;
    }
}

TEST(Planar2D, EarClippingGivesUpOnDegeneratePolygons) {
    const Poly cases[] = {
        Closed({{0, 0}, {1, 0}, {2, 0}, {3, 0}}),          // all on one line
        Closed({{0, 0}, {2, 2}, {2, 0}, {0, 2}, {1, -1}}), // crosses itself
        Closed({{0, 0}, {1, 1}, {2, 2}, {1, 1}}),          // folds back on itself
    };
    for (const Poly& c : cases) {
        Poly work = c;
        VS_POLYLINE out = TriangulatePolygon2D(int(work.size()), work.data());
        // It ends; what it gives is either nothing or a full cover.
        if (out.count != 0) {
            EXPECT_EQ(out.count, 3 * (int(c.size()) - 3));
        }
        std::free(out.points);
    }
    Poly line = Closed({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    VS_POLYLINE out = TriangulatePolygon2D(int(line.size()), line.data());
    EXPECT_EQ(out.count, 0);
    EXPECT_EQ(out.points, nullptr);
}
