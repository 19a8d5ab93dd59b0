// Exact circles, arcs, ellipses and conic arcs: every sample on the curve's
// implicit equation, with the control counts, weights and knots of each kind.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "RandomNurbs.h"
#include "TestSupport.h"
#include "curvanta/conics.h"

using namespace curvanta_test;

namespace {

constexpr double kRad = M_PI / 180.0;

// A tilted frame: unit X and Y (orthogonal), a centre off the origin.
const VK_POINT kO = {1.5, -2.0, 0.75};
const VK_POINT kX = {0.6, 0.8, 0.0};
const VK_POINT kY = {-0.48, 0.36, 0.8};
const VK_POINT kZ = {0.64, -0.48, 0.6};

double dotp(VK_POINT a, VK_POINT b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
VK_POINT minus(VK_POINT a, VK_POINT b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
VK_POINT scaled(VK_POINT a, double s) {
    return {s * a.x, s * a.y, s * a.z};
}
VK_POINT onCircle(double r, double degrees) {
    const double c = r * std::cos(degrees * kRad), s = r * std::sin(degrees * kRad);
    return {kO.x + c * kX.x + s * kY.x, kO.y + c * kX.y + s * kY.y, kO.z + c * kX.z + s * kY.z};
}

// Largest distance of curve samples from the circle (in-plane radius and
// off-plane part together), the curve's own parameter range sampled densely.
double offCircle(const VK_CURVE* cv, double r) {
    double worst = 0.0;
    const double t0 = cv->knots->data[0];
    const double t1 = cv->knots->data[cv->knots->last];
    for (int k = 0; k <= 400; ++k) {
        const VK_POINT d = minus(pointAt(cv, t0 + k * (t1 - t0) / 400), kO);
        const double x = dotp(d, kX), y = dotp(d, kY), z = dotp(d, kZ);
        worst = std::max(worst, std::hypot(std::hypot(x, y) - r, z));
    }
    return worst;
}

std::vector<double> weightsOf(const VK_CURVE* cv) {
    std::vector<double> w;
    for (int i = 0; i <= cv->cpts->last; ++i) {
        w.push_back(cv->cpts->data[i].w);
    }
    return w;
}

std::vector<double> knotsOf(const VK_CURVE* cv) {
    return {cv->knots->data, cv->knots->data + cv->knots->last + 1};
}

int segments(short kind, double sweep) {
    if (kind == 2) {
        return sweep <= 90 ? 1 : sweep <= 180 ? 2 : sweep <= 270 ? 3 : 4;
    }
    if (kind == 4) {
        return sweep <= 120 ? 1 : sweep <= 240 ? 2 : 3;
    }
    return 1;
}

} // namespace

TEST(Conics, ArcsOfEveryKindAndSweepLieOnTheirCircle) {
    Pool pool;
    const double r = 2.5;
    const double sweeps[] = {1e-3, 30,  89.9999, 90,  90.0001, 120,      120.0001, 180,
                             240,  270, 300,     350, 359.99,  359.9999, 360};
    for (short kind : {2, 4, 5}) {
        for (double start : {0.0, 300.0, -45.0, 725.0}) {
            for (double sweep : sweeps) {
                VK_CURVE* cv = AllocCvStruct(pool);
                const double end = sweep == 360 ? start : start + sweep;
                ASSERT_EQ(
                    VK_NURB_MakeArcByKind(kO, scaled(kX, 3.0), kY, r, start, end, kind, cv, pool),
                    0)
                    << kind << " " << start << " " << sweep;
                const int n = segments(kind, sweep);
                const int points = kind == 2 ? 2 * n + 1 : kind == 4 ? 4 * n + 1 : 6;
                EXPECT_EQ(cv->cpts->last + 1, points) << kind << " " << sweep;
                EXPECT_EQ(cv->degree, kind);
                EXPECT_LT(offCircle(cv, r), 1e-12 * r) << kind << " " << start << " " << sweep;
                // The ends where they are asked for, and every weight positive.
                const double tol = 1e-10 * r;
                EXPECT_LT(dist(pointAt(cv, 0.0), onCircle(r, start)), tol) << kind << " " << sweep;
                EXPECT_LT(dist(pointAt(cv, 1.0), onCircle(r, start + sweep)), tol)
                    << kind << " " << start << " " << sweep;
                for (double w : weightsOf(cv)) {
                    EXPECT_GT(w, 0.0);
                }
                // The sweep runs counter-clockwise about X x Y: a point just
                // after the start lies at a slightly larger angle.
                const VK_POINT d = minus(pointAt(cv, 1e-3), kO);
                const double a = std::atan2(dotp(d, kY), dotp(d, kX)) / kRad;
                EXPECT_GT(std::remainder(a - start, 360.0), 0.0) << kind << " " << sweep;
            }
        }
    }
}

TEST(Conics, ControlNetsOfTheFullCircles) {
    Pool pool;
    VK_CURVE* q = AllocCvStruct(pool);
    ASSERT_EQ(VK_NURB_MakeArcByKind({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2.0, 0, 360, 2, q, pool), 0);
    const double h = std::sqrt(0.5);
    const std::vector<double> w2 = weightsOf(q);
    ASSERT_EQ(w2.size(), 9u);
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_NEAR(w2[i], i % 2 ? h : 1.0, 1e-15);
    }
    EXPECT_EQ(knotsOf(q),
              (std::vector<double>{0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1}));
    EXPECT_EQ(q->cpts->data[8].x, q->cpts->data[0].x);
    EXPECT_EQ(q->cpts->data[8].y, q->cpts->data[0].y);

    VK_CURVE* quartic = AllocCvStruct(pool);
    ASSERT_EQ(VK_NURB_MakeArcDeg4({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1.0, 0, 360, quartic, pool), 0);
    const double third = 1.0 / 3, twoThirds = 2.0 / 3;
    EXPECT_EQ(knotsOf(quartic),
              (std::vector<double>{0, 0, 0, 0, 0, third, third, third, third, twoThirds, twoThirds,
                                   twoThirds, twoThirds, 1, 1, 1, 1, 1}));
    // Each segment is traced evenly: its quarter parameters at quarter angles.
    for (int k = 0; k <= 12; ++k) {
        const VK_POINT P = pointAt(quartic, k / 12.0);
        EXPECT_NEAR(std::remainder(std::atan2(P.y, P.x) / kRad - 30.0 * k, 360.0), 0.0, 1e-9) << k;
    }

    VK_CURVE* quintic = AllocCvStruct(pool);
    ASSERT_EQ(VK_NURB_MakeArcDeg5({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1.0, 0, 360, quintic, pool), 0);
    EXPECT_EQ(weightsOf(quintic), (std::vector<double>{5, 1, 1, 1, 1, 5}));
    EXPECT_EQ(knotsOf(quintic), (std::vector<double>{0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1}));

    // 300 to 60 degrees: the 120-degree arc through 0 (two quadratic segments).
    VK_CURVE* wrap = AllocCvStruct(pool);
    ASSERT_EQ(VK_NURB_MakeArcByKind({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1.0, 300, 60, 2, wrap, pool),
              0);
    EXPECT_EQ(wrap->cpts->last, 4);
    expectNear(pointAt(wrap, 0.5), {1, 0, 0}, 1e-15);

    double weights[13];
    int last = -1;
    ASSERT_EQ(VK_NURB_UnitArcWeights(0, 45, 2, weights, &last), 0);
    EXPECT_EQ(last, 2);
    EXPECT_NEAR(weights[1], std::cos(22.5 * kRad), 1e-15);

    // Another kind, or an axis without length, builds nothing.
    VK_CURVE* none = AllocCvStruct(pool);
    EXPECT_EQ(VK_NURB_MakeArcByKind({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1.0, 0, 90, 3, none, pool), 1);
    EXPECT_EQ(VK_NURB_MakeArcByKind({0, 0, 0}, {0, 0, 0}, {0, 1, 0}, 1.0, 0, 90, 4, none, pool), 1);
    EXPECT_EQ(VK_NURB_MakeArcByKind({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1.0, NAN, 90, 5, none, pool),
              1);
    EXPECT_EQ(VK_Util_IsCvEmpty(none), 1);
}

TEST(Conics, EllipsesLieOnTheirEllipse) {
    Pool pool;
    const double a = 3.0, b = 1.25;
    struct Case {
        double start, end;
    };
    const Case cases[] = {{0, 360}, {30, 200}, {350, 20}, {360, 450}, {-90, 45}, {100, 100.5}};
    for (short kind : {2, 4, 5}) {
        for (const Case& c : cases) {
            VK_CURVE* cv = AllocCvStruct(pool);
            ASSERT_EQ(VK_NURB_MakeEllipseCv(kO, kX, kY, a, b, c.start, c.end, kind, cv, pool), 0)
                << kind << " " << c.start;
            double worst = 0.0;
            for (int k = 0; k <= 200; ++k) {
                const VK_POINT d = minus(pointAt(cv, k / 200.0), kO);
                const double x = dotp(d, kX) / a, y = dotp(d, kY) / b;
                worst = std::max(
                    {worst, std::fabs(std::hypot(x, y) - 1.0), std::fabs(dotp(d, kZ)) / a});
            }
            EXPECT_LT(worst, 1e-12) << kind << " " << c.start << " " << c.end;
            const VK_POINT s = minus(pointAt(cv, 0.0), kO);
            const double angle = std::atan2(dotp(s, kY) / b, dotp(s, kX) / a) / kRad;
            EXPECT_NEAR(std::remainder(angle - c.start, 360.0), 0.0, 1e-8)
                << kind << " " << c.start;
        }
    }
    // The circle's (0, 2) control point of the quarter moves to (0, 1).
    VK_CURVE* quarter = AllocCvStruct(pool);
    ASSERT_EQ(VK_NURB_MakeEllipseCv({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2, 1, 0, 90, 2, quarter, pool),
              0);
    expectNear(toPt(quarter->cpts->data[2]), {0, 1, 0}, 1e-15);
    EXPECT_EQ(
        VK_NURB_MakeEllipseCv({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2, 1, 0, 361, 2, quarter, pool), 1);
    EXPECT_EQ(VK_NURB_MakeEllipseCv({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 1, 0, 90, 2, quarter, pool),
              1);
}

TEST(Conics, OpenConicsLieOnTheirConic) {
    Pool pool;
    // Each row: ends, tangents, a point between and the implicit equation
    // A x^2 + C y^2 + D x + E y + F = 0 in the xy-plane (z = 0.5).
    struct Case {
        const char* what;
        VK_POINT P0, T0, P2, T2, P;
        double A, C, D, E, F;
        int segments;
    };
    const double s = std::sqrt(0.5);
    const Case cases[] = {
        {"parabola y = x^2",
         {-1, 1, 0.5},
         {1, -2, 0},
         {1, 1, 0.5},
         {1, 2, 0},
         {0, 0, 0.5},
         1,
         0,
         0,
         -1,
         0,
         2},
        {"hyperbola x^2 - y^2 = 1",
         {1, 0, 0.5},
         {0, 1, 0},
         {std::sqrt(5.0), 2, 0.5},
         {2, std::sqrt(5.0), 0},
         {std::sqrt(2.0), 1, 0.5},
         1,
         -1,
         0,
         0,
         -1,
         1},
        {"quarter of the unit circle",
         {1, 0, 0.5},
         {0, 1, 0},
         {0, 1, 0.5},
         {-1, 0, 0},
         {s, s, 0.5},
         1,
         1,
         0,
         0,
         -1,
         1},
        {"ellipse arc of 150 degrees",
         {2, 0, 0.5},
         {0, 1, 0},
         {2 * std::cos(150 * kRad), std::sin(150 * kRad), 0.5},
         {-2 * std::sin(150 * kRad), std::cos(150 * kRad), 0},
         {2 * std::cos(75 * kRad), std::sin(75 * kRad), 0.5},
         0.25,
         1,
         0,
         0,
         -1,
         2},
        // Past a half turn the middle weight is negative.
        {"ellipse arc of 250 degrees",
         {2, 0, 0.5},
         {0, 1, 0},
         {2 * std::cos(250 * kRad), std::sin(250 * kRad), 0.5},
         {-2 * std::sin(250 * kRad), std::cos(250 * kRad), 0},
         {2 * std::cos(125 * kRad), std::sin(125 * kRad), 0.5},
         0.25,
         1,
         0,
         0,
         -1,
         2},
        {"ellipse arc of 320 degrees",
         {2, 0, 0.5},
         {0, 1, 0},
         {2 * std::cos(320 * kRad), std::sin(320 * kRad), 0.5},
         {-2 * std::sin(320 * kRad), std::cos(320 * kRad), 0},
         {2 * std::cos(160 * kRad), std::sin(160 * kRad), 0.5},
         0.25,
         1,
         0,
         0,
         -1,
         4},
    };
    for (const Case& c : cases) {
        VK_CURVE* cv = AllocCvStruct(pool);
        ASSERT_EQ(VK_NURB_MakeOpenConicCv(c.P0, c.T0, c.P2, c.T2, c.P, cv, pool), 0) << c.what;
        EXPECT_EQ(cv->cpts->last, 2 * c.segments) << c.what;
        EXPECT_EQ(cv->degree, 2);
        double worst = 0.0;
        for (int k = 0; k <= 200; ++k) {
            const VK_POINT Q = pointAt(cv, k / 200.0);
            worst = std::max(
                {worst, std::fabs(c.A * Q.x * Q.x + c.C * Q.y * Q.y + c.D * Q.x + c.E * Q.y + c.F),
                 std::fabs(Q.z - 0.5)});
        }
        EXPECT_LT(worst, 1e-12) << c.what;
        expectNear(pointAt(cv, 0.0), c.P0, 1e-14);
        expectNear(pointAt(cv, 1.0), c.P2, 1e-14);
        EXPECT_LT(distanceToCurve(cv, c.P), 1e-12) << c.what;
    }
    // Tangents that do not meet around the point: no conic.
    VK_CURVE* none = AllocCvStruct(pool);
    EXPECT_EQ(VK_NURB_MakeOpenConicCv({0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0.5, 1, 0}, none,
                                      pool),
              1);
}
