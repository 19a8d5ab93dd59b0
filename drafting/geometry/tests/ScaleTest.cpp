// What must not depend on a drawing's size or scale: the classification of
// similarities (near quarter turns, at scale 0.001 and 1000), the quadratic
// solver, the polygon test and the point-triple transform, checked against
// results computed here in long double.
#include "GeTestUtil.h"

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "pnshape/GfGeometry.h"
#include "pnshape/PnGeEllipse.h"
#include "pnshape/PnGeMatrix.h"

namespace {

constexpr long double kPiL = 3.141592653589793238462643383279502884L;

struct Similarity {
    long double angle, scale;
    bool mirror;
    long double tx, ty;

    PnGeMatrix Matrix() const {
        const long double c = std::cos(angle * kPiL / 180), s = std::sin(angle * kPiL / 180);
        const long double f = mirror ? -1.0L : 1.0L;
        return PnGeMatrix(double(scale * c), double(-scale * s * f), double(tx), double(scale * s),
                          double(scale * c * f), double(ty));
    }
    PnGePoint Apply(const PnGePoint& p) const {
        const long double c = std::cos(angle * kPiL / 180), s = std::sin(angle * kPiL / 180);
        const long double x = p.x, y = mirror ? -(long double)p.y : (long double)p.y;
        return PnGePoint(double(tx + scale * (c * x - s * y)), double(ty + scale * (s * x + c * y)),
                         p.z);
    }
    std::string Name() const {
        return std::to_string(double(angle)) + " deg, scale " + std::to_string(double(scale)) +
               (mirror ? ", mirrored" : "");
    }
};

std::vector<Similarity> Similarities() {
    std::vector<Similarity> list;
    for (long double angle : {89.9L, 90.1L, -89.9L, 270.1L, 0.0L, 90.0L, 180.0L, 33.0L})
        for (long double scale : {1.0L, 0.001L, 1000.0L})
            for (bool mirror : {false, true})
                list.push_back({angle, scale, mirror, 2.0L, -5.0L});
    std::mt19937 random(17);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < 200; ++i)
        list.push_back({360.0L * unit(random), std::pow(10.0L, -3.0L + 6.0L * unit(random)),
                        unit(random) < 0.5, 50.0L * (unit(random) - 0.5),
                        50.0L * (unit(random) - 0.5)});
    return list;
}

TEST(ScaleFree, CheckNormalKnowsEverySimilarity) {
    for (const Similarity& t : Similarities()) {
        double scale = 0.0, angle = 0.0;
        const PnGeMatrix::TYPE k = t.Matrix().CheckNormal(scale, angle);
        ASSERT_EQ(k, t.mirror ? PnGeMatrix::kMirror : PnGeMatrix::kRotation) << t.Name();
        EXPECT_NEAR(scale, double(t.scale), 1e-12 * double(t.scale)) << t.Name();
        // The angle taken with the mirror about x first; an exact quarter
        // turn keeps its own convention (90 or 270).
        EXPECT_LT(AngleDiff(angle, double(t.angle)), 1e-9) << t.Name();
    }
    // Shears and unequal scales stay no similarity at every scale.
    for (double s : {0.001, 1.0, 1000.0}) {
        double scale, angle;
        EXPECT_EQ(PnGeMatrix(s, s * 1e-3, 0, 0, s, 0).CheckNormal(scale, angle),
                  PnGeMatrix::kNotNormal);
        EXPECT_EQ(PnGeMatrix(s, 0, 0, 0, s * 1.001, 0).CheckNormal(scale, angle),
                  PnGeMatrix::kNotNormal);
        PnGePoint origin;
        double sx, sy;
        EXPECT_EQ(PnGeMatrix(s, s, 0, 0, s, 0).GetFactor(origin, sx, sy, angle),
                  PnGeMatrix::kNotNormal);
    }
    double scale, angle;
    EXPECT_EQ(PnGeMatrix(NAN, 0, 0, 0, 1, 0).CheckNormal(scale, angle), PnGeMatrix::kNotNormal);
}

// GetFactor reads the same rotation at every scale.
TEST(ScaleFree, GetFactorAtEveryScale) {
    for (const Similarity& t : Similarities()) {
        if (t.mirror)
            continue;
        PnGePoint origin;
        double sx = 0, sy = 0, angle = 0;
        ASSERT_EQ(t.Matrix().GetFactor(origin, sx, sy, angle), PnGeMatrix::kRotation) << t.Name();
        PnGeMatrix rebuilt;
        rebuilt.FillFromFactor(origin.x, origin.y, sx, sy, angle * double(kPiL) / 180.0);
        for (const PnGePoint& p : {PnGePoint(1, 0, 0), PnGePoint(-3, 7, 0)})
            EXPECT_PT_NEAR(rebuilt * p, t.Apply(p), 1e-9 * (1.0 + 8.0 * double(t.scale)));
    }
}

TEST(ScaleFree, EllipsesFollowEverySimilarity) {
    const PnGeEllipse before(PnGePoint(1, 2, 0), 10.0, 4.0, 2.0, 20.0, 200.0);
    for (const Similarity& t : Similarities()) {
        PnGeEllipse e = before;
        ASSERT_EQ(e.Xform(t.Matrix()), &e) << t.Name();
        const double tol = 1e-9 * (1.0 + 6.0 * double(t.scale) + 30.0);
        for (double u = 0.0; u <= 1.0; u += 0.125) {
            // A mirror runs the arc the other way.
            const PnGePoint p = before.PointAtParam(t.mirror ? 1.0 - u : u);
            EXPECT_PT_NEAR(e.PointAtParam(u), t.Apply(p), tol) << t.Name();
        }
    }
}

// Roots against the long double formula, for equations of every size: the
// small root of x^2 + 1e8 x + 1 keeps its digits, and a small square term
// still gives its second root.
TEST(ScaleFree, QuadraticRootsDoNotDependOnScale) {
    double x1 = 0, x2 = 0;
    ASSERT_EQ(GfSolve2odEquation(1, 1e8, 1, x1, x2), 2);
    EXPECT_NEAR(x1, -1e-8, 1e-22);
    EXPECT_NEAR(x2, -1e8, 1e-6);
    ASSERT_EQ(GfSolve2odEquation(1e-4, 1, -1, x1, x2), 2);
    EXPECT_NEAR(x1, (std::sqrt(1.0004L) - 1) / 2e-4L, 1e-12);
    EXPECT_NEAR(x2, (-1 - std::sqrt(1.0004L)) / 2e-4L, 1e-9);

    // Random equations s (x - r1)(x - r2), their roots from micrometres to
    // kilometres apart, written at every scale s: the same answer each time,
    // and the true roots when they lie apart.
    std::mt19937 random(23);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int i = 0; i < 300; ++i) {
        const long double size = std::pow(10.0L, -5.0L + 8.0L * std::fabs(unit(random)));
        const long double r1 = size * unit(random), r2 = size * unit(random);
        for (long double s : {1e-9L, 1e-3L, 1.0L, 1e4L}) {
            const double a = double(s), b = double(-s * (r1 + r2)), c = double(s * r1 * r2);
            const int n = GfSolve2odEquation(a, b, c, x1, x2);
            const long double apart = std::fabs(r2 - r1);
            if (apart > 0.1L * size) {
                ASSERT_EQ(n, 2) << double(size) << " " << double(s);
                const double low = std::fmin(x1, x2), high = std::fmax(x1, x2);
                EXPECT_NEAR(low, double(std::fmin(r1, r2)), 1e-9 * double(size));
                EXPECT_NEAR(high, double(std::fmax(r1, r2)), 1e-9 * double(size));
            }
            double y1 = 0, y2 = 0;
            EXPECT_EQ(GfSolve2odEquation(a * 1e-6, b * 1e-6, c * 1e-6, y1, y2), n);
        }
    }
    // No roots and a double root, written small.
    EXPECT_EQ(GfSolve2odEquation(1e-5, 0, 1e-5, x1, x2), 0);
    ASSERT_EQ(GfSolve2odEquation(1e-5, -2e-5, 1e-5, x1, x2), 1);
    EXPECT_NEAR(x1, 1.0, 1e-12);
    EXPECT_EQ(GfSolve2odEquation(0, 0, 0, x1, x2), 0);
    EXPECT_EQ(GfSolve2odEquation(NAN, 1, 1, x1, x2), 0);
}

// The polygon test answers alike for a polygon of side 1e-4 and one of side
// 1e4.
TEST(ScaleFree, PointInPolygonAtEveryScale) {
    const PnGePoint square[] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
    const PnGePoint ell[] = {{0, 0, 0}, {4, 0, 0}, {4, 1, 0}, {1, 1, 0}, {1, 4, 0}, {0, 4, 0}};
    struct Case {
        PnGePoint p;
        short inSquare, inEll;
    } cases[] = {
        {{2, 2, 0}, 1, 0},   {{2, 0, 0}, 1, 1}, {{0, 2, 0}, 1, 1},   {{3, 0.5, 0}, 1, 1},
        {{1, 2.5, 0}, 1, 1}, {{5, 2, 0}, 0, 0}, {{0.5, 3, 0}, 1, 1}, {{-0.1, 2, 0}, 0, 0},
    };
    for (double s : {2.5e-5, 1.0, 2.5e3}) {
        PnGePoint sq[4], el[6];
        for (int i = 0; i < 4; ++i)
            sq[i] = square[i] * s + PnGeVector(3.0 * s, -1.0 * s, 0);
        for (int i = 0; i < 6; ++i)
            el[i] = ell[i] * s + PnGeVector(3.0 * s, -1.0 * s, 0);
        for (const auto& c : cases) {
            const PnGePoint p = c.p * s + PnGeVector(3.0 * s, -1.0 * s, 0);
            EXPECT_EQ(GfIsPointInPolygon(p, 4, sq), c.inSquare)
                << s << ": " << c.p.x << "," << c.p.y;
            EXPECT_EQ(GfIsPointInPolygon(p, 6, el), c.inEll) << s << ": " << c.p.x << "," << c.p.y;
        }
    }
}

// The transform of three points, for a triangle of a tenth of a millimetre.
TEST(ScaleFree, TransformFromSmallTriangles) {
    for (double s : {1e-4, 1.0, 1e3}) {
        const PnGePoint p1(s, 0, 0), p2(0, 0, 0), p3(0, s, 0);
        const PnGePoint q1(5, 5 + 2 * s, 0), q2(5, 5, 0), q3(5 - 2 * s, 5, 0);
        PnGeMatrix m;
        ASSERT_EQ(m.SetToTransform(p1, p2, p3, q1, q2, q3), 1) << s;
        EXPECT_PT_NEAR(m * PnGePoint(s, s, 0), PnGePoint(5 - 2 * s, 5 + 2 * s, 0), 1e-12);
        EXPECT_EQ(m.SetToTransform(p1, p2, PnGePoint(2 * s, 0, 0), q1, q2, q3), 0) << s;
    }
}

} // namespace
