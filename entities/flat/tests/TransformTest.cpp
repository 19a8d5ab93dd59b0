// Arcs, filled arcs and ellipses under random similarities, near quarter
// turns and at the scales of millimetre features and inch drawings in
// metres, against the transformed points computed here in long double; and
// the constructions whose tolerances must not depend on the drawing's size.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "flatwork/FwGeom2D.h"
#include "flatwork/FwRegion.h"
#include "flatwork/VcArc.h"
#include "flatwork/VcEllipse.h"
#include "flatwork/VcFillArc.h"
#include "flatwork/VcLine.h"
#include "EntityTestUtil.h"

using namespace fwtest;

namespace {

constexpr long double kPiL = 3.141592653589793238462643383279502884L;

// x -> translation + scale R(angle) F x, F the mirror y -> -y when mirrored.
struct Similarity {
    long double angle, scale;
    bool mirror;
    long double tx, ty;

    void Fill(double m[3][3]) const {
        const long double c = std::cos(angle * kPiL / 180), s = std::sin(angle * kPiL / 180);
        const long double f = mirror ? -1.0L : 1.0L;
        m[0][0] = double(scale * c), m[0][1] = double(-scale * s * f), m[0][2] = double(tx);
        m[1][0] = double(scale * s), m[1][1] = double(scale * c * f), m[1][2] = double(ty);
        m[2][0] = m[2][1] = 0.0, m[2][2] = 1.0;
    }
    VcPoint2D Apply(const VcPoint2D& p) const {
        const long double c = std::cos(angle * kPiL / 180), s = std::sin(angle * kPiL / 180);
        const long double x = p.x, y = mirror ? -(long double)p.y : (long double)p.y;
        return VcPoint2D(double(tx + scale * (c * x - s * y)),
                         double(ty + scale * (s * x + c * y)));
    }
    std::string Name() const {
        return std::to_string(double(angle)) + " deg, scale " + std::to_string(double(scale)) +
               (mirror ? ", mirrored" : "");
    }
};

// The quarter turns and scales that used to be taken for mirrors or snapped,
// then random ones.
std::vector<Similarity> Similarities() {
    std::vector<Similarity> list;
    for (long double angle : {89.9L, 90.1L, -89.9L, 269.9L, 90.0L, 0.0L, 180.0L, 37.0L}) {
        for (long double scale : {1.0L, 0.001L, 1000.0L, 0.0254L}) {
            for (bool mirror : {false, true})
                list.push_back({angle, scale, mirror, 3.0L, -7.0L});
        }
    }
    std::mt19937 random(3);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < 200; ++i) {
        list.push_back({360.0L * unit(random), std::pow(10.0L, -3.0L + 6.0L * unit(random)),
                        unit(random) < 0.5, 100.0L * (unit(random) - 0.5),
                        100.0L * (unit(random) - 0.5)});
    }
    return list;
}

void ExpectNear(const VcPoint2D& got, const VcPoint2D& expected, double tol,
                const std::string& what) {
    EXPECT_NEAR(got.x, expected.x, tol) << what;
    EXPECT_NEAR(got.y, expected.y, tol) << what;
}

VcPoint2D ArcPoint(const VS_ARC& a, double degrees) {
    const long double r = degrees * kPiL / 180;
    return VcPoint2D(double(a.center.x + a.radius * std::cos(r)),
                     double(a.center.y + a.radius * std::sin(r)));
}

TEST(Transform, ArcsFollowEverySimilarity) {
    const VS_ARC before{5.0, 10.0, 80.0, VcPoint2D(10, 0), 2};
    for (const Similarity& t : Similarities()) {
        double m[3][3];
        t.Fill(m);
        const double tol = 1e-9 * (1.0 + double(t.scale) * 15.0 + std::fabs(double(t.tx)));
        for (int filled = 0; filled < 2; ++filled) {
            VcArc arc(2, before.center, before.radius, before.startAngle, before.endAngle);
            VcFillArc fill(2, before.center, before.radius, before.startAngle, before.endAngle);
            arc.attrib.width = fill.attrib.width = 2.0;
            Vc2DEntity& e = filled ? static_cast<Vc2DEntity&>(fill) : arc;
            ASSERT_EQ(e.Move(m), 0) << t.Name();
            const VS_ARC after = filled ? fill.arc : arc.arc;
            EXPECT_NEAR(after.radius, 5.0 * double(t.scale), 1e-12 * double(t.scale));
            EXPECT_NEAR(e.attrib.width, 2.0 * double(t.scale), 1e-12 * double(t.scale));
            ExpectNear(after.center, t.Apply(before.center), tol, t.Name());
            // A mirror runs the arc the other way: its start is the image of
            // the old end.
            ExpectNear(ArcPoint(after, after.startAngle),
                       t.Apply(ArcPoint(before, t.mirror ? 80.0 : 10.0)), tol, t.Name());
            double end = after.endAngle;
            if (end < after.startAngle)
                end += 360.0;
            EXPECT_NEAR(end - after.startAngle, 70.0, 1e-9) << t.Name();
            ExpectNear(ArcPoint(after, after.startAngle + 35.0), t.Apply(ArcPoint(before, 45.0)),
                       tol, t.Name());
        }
    }
    // The arc of the report turned by 89.9 degrees about the origin starts at
    // (-0.842, 14.926), and a scaling by 0.001 keeps its sweep 10..80.
    VcArc arc(2, VcPoint2D(10, 0), 5.0, 10.0, 80.0);
    double turn[3][3];
    Similarity{89.9L, 1.0L, false, 0.0L, 0.0L}.Fill(turn);
    ASSERT_EQ(arc.Move(turn), 0);
    const VcPoint2D start = G_ArcStartPoint(arc.arc);
    EXPECT_NEAR(start.x, -0.842, 5e-4);
    EXPECT_NEAR(start.y, 14.926, 5e-4);
    VcArc small(2, VcPoint2D(10, 0), 5.0, 10.0, 80.0);
    double shrink[3][3] = {{0.001, 0, 0}, {0, 0.001, 0}, {0, 0, 1}};
    ASSERT_EQ(small.Move(shrink), 0);
    EXPECT_NEAR(small.arc.startAngle, 10.0, 1e-9);
    EXPECT_NEAR(small.arc.endAngle, 80.0, 1e-9);
}

TEST(Transform, EllipsesFollowEverySimilarity) {
    const VcEllipse before(VcPoint2D(1, 2), 10.0, 4.0, 2.0, 20.0, 200.0);
    for (const Similarity& t : Similarities()) {
        double m[3][3];
        t.Fill(m);
        VcEllipse e(VcPoint2D(1, 2), 10.0, 4.0, 2.0, 20.0, 200.0);
        ASSERT_EQ(e.Move(m), 0) << t.Name();
        EXPECT_DOUBLE_EQ(e.Sweep(), 180.0);
        const double tol = 1e-9 * (1.0 + double(t.scale) * 6.0 + std::fabs(double(t.tx)));
        for (double s = 0.0; s <= 180.0; s += 22.5) {
            const VcPoint2D p = before.PointAt(t.mirror ? 200.0 - s : 20.0 + s);
            ExpectNear(e.PointAt(e.ellipse.startAngle + s), t.Apply(p), tol, t.Name());
        }
    }
}

TEST(Transform, OtherMatricesAreNoSimilarity) {
    double unequal[3][3] = {{2, 0, 0}, {0, 2.001, 0}, {0, 0, 1}};
    double sheared[3][3] = {{1, 1e-3, 0}, {0, 1, 0}, {0, 0, 1}};
    double flat[3][3] = {{1, 0, 0}, {0, 0, 0}, {0, 0, 1}};
    double nan[3][3] = {{NAN, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (auto* m : {unequal, sheared, flat, nan}) {
        VcArc arc(2, VcPoint2D(10, 0), 5.0, 10.0, 80.0);
        VcEllipse e(VcPoint2D(1, 2), 10.0, 4.0, 2.0, 20.0, 200.0);
        VcFillArc fill(2, VcPoint2D(10, 0), 5.0, 10.0, 80.0);
        EXPECT_EQ(arc.Move(m), 1);
        EXPECT_EQ(e.Move(m), 1);
        EXPECT_EQ(fill.Move(m), 1);
        EXPECT_EQ(arc.arc.center.x, 10.0);
    }
    VcLine line(VcPoint2D(0, 0), VcPoint2D(1, 1));
    EXPECT_EQ(line.Move(nan), 1);
    EXPECT_EQ(line.end.x, 1.0);
}

// Moves keep the angles in the record's ranges, so the arc stays pickable
// and selectable after any number of them.
TEST(Transform, RepeatedMovesKeepTheArcSelectable) {
    VcArc arc(2, VcPoint2D(0, 0), 5.0, 10.0, 60.0);
    double turn[3][3];
    Similarity{170.0L, 1.0L, false, 0.0L, 0.0L}.Fill(turn);
    double mirror[3][3];
    Similarity{35.0L, 1.0L, true, 0.0L, 0.0L}.Fill(mirror);
    for (int i = 0; i < 12; ++i) {
        ASSERT_EQ(arc.Move(i % 5 == 4 ? mirror : turn), 0);
        EXPECT_GE(arc.arc.endAngle, 0.0);
        EXPECT_LT(arc.arc.endAngle, 360.0);
        EXPECT_GE(arc.arc.startAngle, -360.0);
        EXPECT_NEAR(arc.arc.endAngle - arc.arc.startAngle, 50.0, 1e-9);
        const VcPoint2D mid = ArcPoint(arc.arc, arc.arc.startAngle + 25.0);
        double best = 1e30;
        EXPECT_EQ(PointTest(arc, mid.x, mid.y, 0.01, &best), FW_HIT) << i;
        EXPECT_EQ(Region(arc, kWindow, -6, -6, 6, 6), FW_HIT) << i;
        EXPECT_EQ(Region(arc, kCrossing, mid.x - 0.1, mid.y - 0.1, mid.x + 0.1, mid.y + 0.1),
                  FW_HIT)
            << i;
    }
}

// Three-point arcs: the half circle of a 0.02 unit feature, and random
// triples from micrometres to kilometres. Every point lies on the circle,
// the middle one on the counter-clockwise sweep from start to end.
TEST(Transform, ThreePointArcsAtEveryScale) {
    VS_ARC half{};
    ASSERT_EQ(G_Make3ptsArc(VcPoint2D(0, 0), VcPoint2D(0.02, 0), VcPoint2D(0.01, 0.01), &half), 1);
    EXPECT_NEAR(half.center.x, 0.01, 1e-15);
    EXPECT_NEAR(half.center.y, 0.0, 1e-15);
    EXPECT_NEAR(half.radius, 0.01, 1e-15);
    EXPECT_NEAR(half.startAngle, 0.0, 1e-9);
    EXPECT_NEAR(half.endAngle, 180.0, 1e-9);

    std::mt19937 random(5);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    int made = 0;
    for (double scale : {1e-5, 0.02, 1.0, 3e3}) {
        for (int i = 0; i < 100; ++i) {
            const VcPoint2D e1(scale * unit(random), scale * unit(random));
            const VcPoint2D e2(scale * unit(random), scale * unit(random));
            const VcPoint2D m(scale * unit(random), scale * unit(random));
            const long double ax = e2.x - e1.x, ay = e2.y - e1.y, bx = m.x - e1.x, by = m.y - e1.y;
            const long double sine =
                (ax * by - ay * bx) / (std::hypot(ax, ay) * std::hypot(bx, by));
            if (std::fabs(sine) < 1e-2)
                continue;
            VS_ARC arc{};
            ASSERT_EQ(G_Make3ptsArc(e1, e2, m, &arc), 1) << scale;
            VcArc entity;
            entity.arc.kind = 2;
            ASSERT_EQ(entity.SetArc(e1, e2, m), 1) << scale;
            for (const VS_ARC& a : {arc, entity.arc}) {
                for (const VcPoint2D& p : {e1, e2, m})
                    EXPECT_NEAR(
                        std::hypot((long double)p.x - a.center.x, (long double)p.y - a.center.y),
                        a.radius, 1e-9 * a.radius);
                // m on the sweep from start to end.
                auto angle = [&](const VcPoint2D& p) {
                    return std::atan2(p.y - a.center.y, p.x - a.center.x) * 180.0 / M_PI;
                };
                const double sweep = std::fmod(a.endAngle - a.startAngle + 720.0, 360.0);
                const double at = std::fmod(angle(m) - a.startAngle + 720.0, 360.0);
                EXPECT_LE(at, sweep + 1e-9) << scale;
            }
            ++made;
        }
    }
    EXPECT_GT(made, 300);
    // Collinear points still give no arc, small or of unit size (larger
    // drawings keep the absolute test that stored bulges rely on).
    for (double scale : {1e-5, 1e-2, 1.0}) {
        VS_ARC arc{};
        EXPECT_EQ(G_Make3ptsArc(VcPoint2D(0, 0), VcPoint2D(2 * scale, 0),
                                VcPoint2D(scale, 1e-7 * scale), &arc),
                  0);
    }
}

// The delete box of a 0.1 mm feature in a drawing in metres catches what
// the same box catches at unit size.
TEST(Transform, DeleteBoxesAtEveryScale) {
    struct Case {
        VcPoint2D a, b;
        short caught;
    } cases[] = {
        {{2, 2}, {8, 8}, 1},      {{12, 2}, {15, 8}, 0},      {{5, 5}, {15, 5}, 1},
        {{-5, 5}, {15, 5}, 1},    {{20, 5}, {5, -20}, 0},     {{-5, -1}, {15, -1}, 0},
        {{9.8, 5}, {10.3, 5}, 1}, {{9.8, 5}, {9.9, 5.01}, 1}, {{-0.2, 3}, {0.3, 3.2}, 1},
    };
    for (double scale : {1e-5, 1e-3, 1.0, 1e4}) {
        for (const Case& c : cases) {
            VcLine line(c.a * scale, c.b * scale);
            EXPECT_EQ(line.EditForDeleteBox(Pnt(0, 0), Pnt(10 * scale, 10 * scale)), c.caught)
                << scale << ": " << c.a.x << "," << c.a.y;
        }
    }
}

} // namespace
