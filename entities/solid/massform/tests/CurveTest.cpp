// The 3D curve entities on their own: how they store and facet their
// geometry, compare, measure, describe themselves and follow a transform.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "corvane/VgGVariable.h"
#include "massform/Vc3DArc.h"
#include "massform/Vc3DCircle.h"
#include "massform/Vc3DEllipse.h"
#include "massform/Vc3DLine.h"
#include "massform/Vc3DPolyline.h"
#include "MassformTestUtil.h"

namespace {

using mft::Near;
constexpr double kPi = 3.14159265358979323846;
const VS_ATTRIB kAttrib{0, 0.0, 0x0000FF};

VS_3DARC Arc(double r, double a0, double a1, VcPoint3D c = {}, VcPoint3D x = {1, 0, 0},
             VcPoint3D y = {0, 1, 0}) {
    return VS_3DARC{r, a0, a1, c, x, y};
}

TEST(Arc, AnglesRunFromStartUpToEnd) {
    Vc3DArc arc(Arc(2.0, 5.0, 1.0), 0u, 0);
    EXPECT_NEAR(arc.startAngle, 5.0 - 2 * kPi, 1e-12);
    EXPECT_NEAR(arc.endAngle, 1.0, 1e-12);
    ASSERT_TRUE(arc.IsPolyExist());
    // Counter-clockwise through angle 0: x grows to the radius and y changes sign.
    bool throughZero = false;
    for (int i = 1; i < arc.poly.count; ++i) {
        const VcPoint3D &a = arc.poly.points[i - 1], &b = arc.poly.points[i];
        throughZero = throughZero || (a.y < 0 && b.y >= 0 && a.x > 1.9);
        EXPECT_GT((a ^ b).z, 0.0) << "point " << i;
    }
    EXPECT_TRUE(throughZero);

    struct {
        double in, out;
    } theta[] = {{2 * kPi, 2 * kPi}, {-kPi / 2, 3 * kPi / 2}, {7.0, 7.0 - 2 * kPi},
                 {0.0, 0.0},         {-2 * kPi, 2 * kPi},     {13.0, 13.0 - 4 * kPi}};
    for (const auto& t : theta)
        EXPECT_NEAR(Vc3DArc::SpecifyTheta(t.in), t.out, 1e-12) << t.in;
}

TEST(Arc, FromEndPoints) {
    // A quarter and three quarters about (1, 1, 0) with the normal +z.
    VS_3DARC_P quarter{2.0, {3, 1, 0}, {1, 3, 0}, {1, 1, 0}, {0, 0, 1}};
    Vc3DArc a(quarter, 0u, 0);
    EXPECT_TRUE(Near(a.xAxis, {1, 0, 0}, 1e-12));
    EXPECT_TRUE(Near(a.yAxis, {0, 1, 0}, 1e-12));
    EXPECT_EQ(a.startAngle, 0.0);
    EXPECT_NEAR(a.endAngle, kPi / 2, 1e-12);
    VS_3DARC_P most{2.0, {3, 1, 0}, {1, -1, 0}, {1, 1, 0}, {0, 0, 1}};
    Vc3DArc b(most, kAttrib, 0);
    EXPECT_NEAR(b.endAngle, 3 * kPi / 2, 1e-12);
    EXPECT_TRUE(Near(b.poly.points[b.poly.count - 1], {1, -1, 0}, 1e-9));
}

TEST(Curve, PolylinesByLevelOfDetail) {
    Vc3DArc still(Arc(3.0, 1.0, 1.0), 0u, 0);
    ASSERT_EQ(still.poly.count, 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_TRUE(Near(still.poly.points[i], still.poly.points[0], 1e-12));
    double length = -1;
    still.CalcLength(0, length);
    EXPECT_EQ(length, 0.0);

    Vc3DCircle circle(VS_3DCIRCLE{5.0, {1, 2, 3}, {1, 0, 0}, {0, 1, 0}}, 0u);
    ASSERT_EQ(circle.poly.count, 13);
    EXPECT_TRUE(Near(circle.poly.points[12], circle.poly.points[0], 1e-12));
    circle.MakeAproxPoly(6.0); // a level above the radius steps by pi/6 as well
    EXPECT_EQ(circle.poly.count, 13);
    circle.MakeAproxPoly(0.01); // acos(1 - 0.01 / 5) = 0.0633 rad
    EXPECT_EQ(circle.poly.count, int(2 * kPi / std::acos(1 - 0.01 / 5)) + 1);
    for (int i = 0; i < circle.poly.count; ++i)
        EXPECT_NEAR((circle.poly.points[i] - circle.center).GetLength(), 5.0, 1e-9);
    // A level far below the size does not ask for millions of points.
    circle.MakeAproxPoly(1e-15);
    EXPECT_LE(circle.poly.count, 65536);

    Vc3DEllipse closed(VS_3DELLIPSE{4, 2, 0, 0, {}, {1, 0, 0}, {0, 1, 0}}, 0u);
    EXPECT_TRUE(Near(closed.poly.points[closed.poly.count - 1], {4, 0, 0}, 1e-9));
    // Fine from the constructor: level 0.0001 on the larger radius.
    EXPECT_EQ(closed.poly.count, int(2 * kPi / std::acos(1 - 0.0001 / 4)) + 1);
    closed.CalcLength(0, length);
    EXPECT_EQ(length, 0.0);
}

TEST(Curve, PolylineBookkeeping) {
    // The kernel's default facetting angle.
    vgGVariable.angularStep = kPi / 9;
    Vc3DLine line;
    EXPECT_EQ(line.AllocPoly(3), 0);
    EXPECT_TRUE(line.IsPolyExist());
    EXPECT_EQ(line.AllocPoly(0), 1);
    EXPECT_FALSE(line.IsPolyExist());
    double x = 0, y = 0, z = 0;
    EXPECT_EQ(line.GetStart(&x, &y, &z), 1);
    EXPECT_NEAR(VcCurve::CalcTolerance(1.0, 2 * kPi), 1 - std::cos(kPi / 18), 1e-12);
}

TEST(Curve, CopiesOwnTheirPoints) {
    VcPoint3D a(0, 0, 0), b(4, 0, 0);
    Vc3DLine line(a, b, 0u);
    auto copy = std::make_unique<Vc3DLine>(line);
    ASSERT_NE(copy->poly.points, line.poly.points);
    copy->poly.points[1].Set(9, 9, 9);
    EXPECT_TRUE(Near(line.poly.points[1], b, 0));
    Vc3DCircle circle(VS_3DCIRCLE{1, {}, {1, 0, 0}, {0, 1, 0}}, 0u);
    Vc3DCircle other;
    other = circle;
    EXPECT_NE(other.poly.points, circle.poly.points);
    EXPECT_EQ(other.IsSame(&circle, nullptr, 1e-9, 1), 0);
    Vc3DPolyline pl(2, line.poly.points, 0u);
    Vc3DPolyline plCopy(pl);
    EXPECT_NE(plCopy.points, pl.points);
    // Each block is freed once when the copies go (the sanitizer run checks).
}

TEST(Curve, ComparisonWords) {
    VcPoint3D o(0, 0, 0), x(1, 0, 0), x2(1, 0.5, 0);
    Vc3DLine l1(o, x, 0u), l2(o, x2, 0u), l3(x, x2, 0u);
    EXPECT_EQ(l1.IsSame(&l1, nullptr, 0, 1), 0);
    EXPECT_EQ(l1.IsSame(&l2, nullptr, 0, 1), 4096);
    EXPECT_EQ(l1.IsSame(&l2, nullptr, 0, 0), 1);
    EXPECT_EQ(l1.IsSame(&l3, nullptr, 0, 1), 2048 | 4096);

    Vc3DArc arc(Arc(2, 0, 1), 0u, 0);
    Vc3DCircle circle(VS_3DCIRCLE{2, {}, {1, 0, 0}, {0, 1, 0}}, 0u);
    for (unsigned char detail : {0, 1}) {
        EXPECT_EQ(l1.IsSame(&arc, nullptr, 0, detail), 1);
        EXPECT_EQ(arc.IsSame(&circle, nullptr, 0, detail), 1);
    }
    struct Row {
        const char* what;
        VS_3DARC other;
        int32_t bits;
    } rows[] = {
        {"same", Arc(2, 0, 1), 0},
        {"radius within the tolerance", Arc(2.05, 0, 1), 0},
        {"radius", Arc(2.5, 0, 1), 2},
        {"centre", Arc(2, 0, 1, {0, 0, 1}), 4},
        {"end angle", Arc(2, 0, 1.5), 8},
        {"axes", Arc(2, 0, 1, {}, {0, 1, 0}, {-1, 0, 0}), 32},
        {"radius and centre", Arc(3, 0, 1, {1, 0, 0}), 2 | 4},
    };
    for (const Row& r : rows) {
        Vc3DArc other(r.other, 0u, 0);
        EXPECT_EQ(arc.IsSame(&other, nullptr, 0.1, 1), r.bits) << r.what;
        EXPECT_EQ(arc.IsSame(&other, nullptr, 0.1, 0), r.bits ? 1 : 0) << r.what;
    }
    // An ellipse shares the arc's type code but is another kind.
    Vc3DEllipse ellipse(VS_3DELLIPSE{2, 2, 0, 1, {}, {1, 0, 0}, {0, 1, 0}}, 0u);
    EXPECT_EQ(arc.IsSame(&ellipse, nullptr, 0, 1), 1);
    Vc3DEllipse flatter(VS_3DELLIPSE{2, 1, 0, 1, {}, {1, 0, 0}, {0, 1, 0}}, 0u);
    EXPECT_EQ(ellipse.IsSame(&flatter, nullptr, 0.1, 1), 2);

    // Polylines: the count, then the points in order; the detail does not matter.
    VcPoint3D pts[3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    VcPoint3D rev[3] = {pts[2], pts[1], pts[0]};
    Vc3DPolyline p(3, pts, 0u), r(3, rev, 0u), shorter(2, pts, 0u);
    for (unsigned char detail : {0, 1}) {
        EXPECT_EQ(p.IsSame(&r, nullptr, 0, detail), 32768);
        EXPECT_EQ(p.IsSame(&shorter, nullptr, 0, detail), 8192);
    }
    Vc3DPolygon g(3, pts, 0u);
    EXPECT_EQ(p.IsSame(&g, nullptr, 0, 1), 1);
}

// Each kind after a transform and after its inverse: the geometry moves
// with the matrix and comes back.
struct TransformCase {
    const char* name;
    std::function<VcCurve*()> make;
};

VcPoint3D Rigid(const VcPoint3D& p) {
    // A quarter turn about z, then a move by (10, -5, 2).
    return VcPoint3D(-p.y + 10, p.x - 5, p.z + 2);
}

TEST(Curve, TransformAndItsInverse) {
    VcTMat turn, move, m;
    VcPoint3D origin(0, 0, 0);
    turn.Rotate(origin, 'z', kPi / 2);
    move.Translate(10, -5, 2);
    m = turn * move;
    const VcTMat back = m.Inverse();

    // A point of the curve's own geometry.
    auto probe = [](VcCurve* e) {
        VcPoint3D p;
        e->GetAtPt(0.25, p.x, p.y, p.z);
        return p;
    };
    std::vector<TransformCase> cases = {
        {"line",
         [] {
             VcPoint3D a(1, 2, 3), b(4, 6, 3);
             return new Vc3DLine(a, b, 0u);
         }},
        {"zero-length line",
         [] {
             VcPoint3D a(1, 2, 3);
             return new Vc3DLine(a, a, 0u);
         }},
        {"arc",
         [] {
             return new Vc3DArc(Arc(3, 0.5, 2, {1, 1, 1}), 0u, 0);
         }},
        {"zero-radius arc",
         [] {
             return new Vc3DArc(Arc(0, 0, 1, {2, 0, 0}), 0u, 0);
         }},
        {"tilted circle",
         [] {
             return new Vc3DCircle(VS_3DCIRCLE{4, {5, 5, 5}, {0, 1, 0}, {0, 0, 1}}, 0u);
         }},
        {"ellipse",
         [] {
             return new Vc3DEllipse(VS_3DELLIPSE{6, 2, 0.3, 2.5, {1, 0, 0}, {1, 1, 0}, {-1, 1, 0}},
                                    0u);
         }},
    };
    for (const TransformCase& c : cases) {
        std::unique_ptr<VcCurve> e(c.make()), original(c.make());
        const VcPoint3D before = probe(e.get());
        ASSERT_EQ(e->Transform(m), 0) << c.name;
        EXPECT_TRUE(Near(probe(e.get()), Rigid(before), 1e-9)) << c.name;
        EXPECT_NE(e->IsSame(original.get(), nullptr, 1e-9, 1), 0) << c.name;
        VcPoint3D a, b, d, centre, moved;
        double r = 0;
        if (original->GetCenterPt(&a, &b, &d, &centre, r) == 0) {
            e->GetCenterPt(&a, &b, &d, &moved, r);
            EXPECT_TRUE(Near(moved, Rigid(centre), 1e-9)) << c.name;
        }
        VcMinMax box;
        e->GetMBox(&box);
        EXPECT_TRUE(box.IsInner(probe(e.get()))) << c.name << ": the box follows";
        VcTMat inverse = back;
        e->Transform(inverse);
        EXPECT_EQ(e->IsSame(original.get(), nullptr, 1e-9, 1), 0) << c.name;
    }
}

TEST(Curve, ScalingScalesRadiiAndKeepsUnitAxes) {
    VcTMat scale;
    VcPoint3D origin(0, 0, 0);
    scale.Scale(origin, 2, 2, 2);
    Vc3DCircle circle(VS_3DCIRCLE{3, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 0u);
    circle.Transform(scale);
    EXPECT_NEAR(circle.radius, 6, 1e-12);
    EXPECT_TRUE(Near(circle.center, {2, 0, 0}, 1e-12));
    EXPECT_NEAR(circle.xAxis.GetLength(), 1, 1e-12);
    EXPECT_TRUE(Near(circle.poly.points[0], {8, 0, 0}, 1e-9));

    // A turn keeps an ellipse's radii (the turn's first element is not a scale).
    VcTMat turn;
    turn.Rotate(origin, 'z', kPi / 3);
    Vc3DEllipse e(VS_3DELLIPSE{6, 2, 0, 0, {}, {1, 0, 0}, {0, 1, 0}}, 0u);
    e.Transform(turn);
    EXPECT_NEAR(e.majorRadius, 6, 1e-12);
    EXPECT_NEAR(e.minorRadius, 2, 1e-12);
    EXPECT_TRUE(Near(e.xAxis, {0.5, std::sqrt(3.0) / 2, 0}, 1e-12));
    // Scaled along y only: the minor radius follows.
    VcTMat squash;
    squash.Scale(origin, 1, 3, 1);
    Vc3DEllipse f(VS_3DELLIPSE{6, 2, 0, 0, {}, {1, 0, 0}, {0, 1, 0}}, 0u);
    f.Transform(squash);
    EXPECT_NEAR(f.majorRadius, 6, 1e-12);
    EXPECT_NEAR(f.minorRadius, 6, 1e-12);
}

TEST(Curve, PointsAtParameters) {
    struct Row {
        const char* what;
        std::function<VcCurve*()> make;
        double t;
        VcPoint3D expected;
    } rows[] = {
        {"line",
         [] {
             VcPoint3D a(0, 0, 0), b(4, 2, 0);
             return new Vc3DLine(a, b, 0u);
         },
         0.5,
         {2, 1, 0}},
        {"arc", [] { return new Vc3DArc(Arc(2, 0, kPi), 0u, 0); }, 0.5, {0, 2, 0}},
        {"circle at 1 is opposite its start",
         [] {
             return new Vc3DCircle(VS_3DCIRCLE{2, {}, {1, 0, 0}, {0, 1, 0}}, 0u);
         },
         1.0,
         {-2, 0, 0}},
        {"closed ellipse runs to 2 pi",
         [] {
             return new Vc3DEllipse(VS_3DELLIPSE{4, 2, 0, 0, {}, {1, 0, 0}, {0, 1, 0}}, 0u);
         },
         0.25,
         {0, 2, 0}},
    };
    for (const Row& r : rows) {
        std::unique_ptr<VcCurve> c(r.make());
        VcPoint3D p;
        EXPECT_EQ(c->GetAtPt(r.t, p.x, p.y, p.z), 0);
        EXPECT_TRUE(Near(p, r.expected, 1e-12)) << r.what;
    }
    double length = 0;
    Vc3DArc half(Arc(2, 0, kPi), 0u, 0);
    half.CalcLength(0, length);
    EXPECT_NEAR(length, 2 * kPi, 1e-12);
    double k = 0;
    EXPECT_EQ(half.GetCurvature(nullptr, VcPoint2D(), &k), 0);
    EXPECT_NEAR(k, 0.5, 1e-12);
    Vc3DArc point(Arc(0, 0, kPi), 0u, 0);
    EXPECT_EQ(point.GetCurvature(nullptr, VcPoint2D(), &k), 1);
    EXPECT_EQ(k, 0.0);
}

// Geometry that is not a number, infinite or of no size builds and facets
// to a bounded polyline; what is not finite writes no IGES record.
TEST(Curve, DegenerateAndNonFiniteInput) {
    const double nan = std::nan(""), inf = INFINITY;
    std::vector<std::unique_ptr<VcCurve>> curves;
    curves.emplace_back(new Vc3DArc(Arc(2, nan, nan), 0u, 0));
    curves.emplace_back(new Vc3DArc(Arc(nan, 0, 1, {nan, 0, 0}), 0u, 0));
    curves.emplace_back(new Vc3DCircle(VS_3DCIRCLE{inf, {}, {0, 0, 0}, {0, 0, 0}}, 0u));
    curves.emplace_back(new Vc3DEllipse(VS_3DELLIPSE{0, 0, 0, 0, {}, {1, 0, 0}, {1, 0, 0}}, 0u));
    curves.emplace_back(
        new Vc3DEllipse(VS_3DELLIPSE{inf, 1, 0, inf, {}, {1, 0, 0}, {0, 1, 0}}, 0u));
    VcPoint3D a(nan, 0, 0), b(inf, 1, 1);
    curves.emplace_back(new Vc3DLine(a, b, 0u));
    // Axes of no length become the model's x and y.
    auto* noAxes = static_cast<Vc3DCircle*>(curves[2].get());
    EXPECT_TRUE(Near(noAxes->xAxis, {1, 0, 0}, 0));
    EXPECT_TRUE(Near(noAxes->yAxis, {0, 1, 0}, 0));
    // Axes along each other: y is made square to x.
    auto* flat = static_cast<Vc3DEllipse*>(curves[3].get());
    EXPECT_NEAR(flat->xAxis * flat->yAxis, 0.0, 1e-12);
    EXPECT_NEAR(flat->yAxis.GetLength(), 1.0, 1e-12);
    for (auto& c : curves) {
        EXPECT_TRUE(c->IsPolyExist());
        EXPECT_LE(c->poly.count, 64);
        const mft::IgesRecord r = mft::ExportIges(*c);
        for (const std::string& line : r.param) {
            EXPECT_EQ(line.find("nan"), std::string::npos) << line;
            EXPECT_EQ(line.find("inf"), std::string::npos) << line;
        }
    }
    // What is not finite is not written; the flat ellipse is.
    for (size_t i : {0u, 1u, 2u, 4u, 5u}) {
        const mft::IgesRecord r = mft::ExportIges(*curves[i]);
        EXPECT_EQ(r.result, 0u) << i;
        EXPECT_TRUE(r.dir.empty()) << i;
    }
    EXPECT_NE(mft::ExportIges(*curves[3]).result, 0u);
}

TEST(Curve, PropertyTexts) {
    VcPoint3D a(1, 2, 3), b(4, 5, 6);
    Vc3DLine line(a, b, 0u);
    VcString text;
    EXPECT_EQ(line.GetProperty(nullptr, &text), 0);
    EXPECT_STREQ(text.GetString(), "\r\nEntity Type: Line\r\n"
                                   "    Start Point: (1.000, 2.000, 3.000)\r\n"
                                   "    End Point: (4.000, 5.000, 6.000)\r\n");
    // A moved circle tells its new centre.
    Vc3DCircle circle(VS_3DCIRCLE{2, {}, {1, 0, 0}, {0, 1, 0}}, 0u);
    VcTMat move;
    move.Translate(7, 0, 0);
    circle.Transform(move);
    VcString c;
    circle.GetProperty(nullptr, &c);
    EXPECT_NE(std::string(c.GetString()).find("Center Point: (7.000, 0.000, 0.000)"),
              std::string::npos)
        << c.GetString();
    VcPoint3D pts[2] = {a, b};
    Vc3DPolyline pl(2, pts, 0u);
    Vc3DPolygon pg(2, pts, 0u);
    VcString p, g;
    pl.GetProperty(nullptr, &p);
    pg.GetProperty(nullptr, &g);
    EXPECT_EQ(std::string(p.GetString()),
              "\r\nEntity Type: Polyline[" + std::to_string(pl.GetID()) +
                  "]\r\n    Number of Points: 2\r\n    Points\r\n"
                  "       ( 1.000, 2.000, 3.000)\r\n       ( 4.000, 5.000, 6.000)\r\n");
    EXPECT_EQ(std::string(g.GetString()).rfind("\r\nEntity Type: Polygon\r\n", 0), 0u);
}

} // namespace
