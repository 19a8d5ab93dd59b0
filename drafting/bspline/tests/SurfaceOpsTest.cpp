// The trimmed-surface object's generators, splits, loops, curve mapping and
// intersections, and the curve object's ellipse, planarity and crossings
// with a surface.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

#include "Fixtures.h"
#include "pncurves/PsNurbC.h"
#include "pncurves/PsTrimSurf.h"

using namespace pncurves_test;

namespace {

// Builds surfaces and curves of known shape and compares areas, types and sampled points with
// closed-form values. One table of generators feeds a parameterised test, while the other tests
// set up their own geometry for refused input, curve networks, splits, loops, intersections and
// planarity. Results arrive through out-pointers that the test then owns: objects are released
// with delete, and the arrays that hold curves, points or parameters with std::free. Several
// out-pointers are reused between calls, so the order of the calls within a test matters.
constexpr double kPi = 3.141592653589793;

std::unique_ptr<PsNurbC> Line(PnGePoint a, PnGePoint b) {
    auto c = std::make_unique<PsNurbC>();
    c->GenLine(a, b);
    return c;
}

// The start point lies r along +x from the centre and the normal is +z, so the circle stays in the
// plane z = centre.z.
std::unique_ptr<PsNurbC> Circle(PnGePoint centre, double r) {
    auto c = std::make_unique<PsNurbC>();
    c->GenCircle(centre, PnGePoint(centre.x + r, centre.y, centre.z), PnGePoint(0, 0, 1));
    return c;
}

// One row of the generator table. make runs on a new, empty surface, and kind and area are what
// GetType and Area must then report. The name becomes part of the test's name, so it must be
// unique and hold only letters, digits and underscores.
struct Generated {
    std::string name;
    std::function<void(PsTrimSurf*)> make;
    int kind;
    double area;
};

std::vector<Generated> generated() {
    return {
        {"cylinder",
         [](PsTrimSurf* s) {
             s->GenCylinder({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 1.5, 2, 2 * kPi);
         },
         PsTrimSurf::kCylinder, 2 * kPi * 1.5 * 2},
        {"half_cylinder",
         [](PsTrimSurf* s) {
             s->GenCylinder({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 1.5, 2, kPi);
         },
         PsTrimSurf::kCylinder, kPi * 1.5 * 2},
        {"cone",
         [](PsTrimSurf* s) {
             // The distance from (0, 0, 4) to (3, 0, 0) is 5, the slant of a cone of radius 3 and
             // height 4. The expected area pi * 3 * 5 is the side alone, without the base disc.
             s->GenCone({0, 0, 4}, {0, 0, -1}, 4, 0, {3, 0, 0});
         },
         PsTrimSurf::kCone, kPi * 3 * 5},
        {"sphere",
         [](PsTrimSurf* s) {
             s->GenSphere({1, 2, 3}, {0, 0, 1}, 2, {1, 0, 0});
         },
         PsTrimSurf::kSphere, 4 * kPi * 4},
        {"torus",
         [](PsTrimSurf* s) {
             // A torus has area 4 pi^2 R r, here with R = 3 and r = 1.
             s->GenTorus({0, 0, 0}, {0, 0, 1}, 3, 1, {1, 0, 0});
         },
         PsTrimSurf::kTorus, 4 * kPi * kPi * 3},
        {"extruded_circle",
         [](PsTrimSurf* s) {
             // The temporary circle lives until the end of this statement, so its raw pointer is
             // valid throughout the call.
             s->Extrude(Circle({0, 0, 0}, 1).get(), PnGePoint(0, 0, 5));
         },
         PsTrimSurf::kFreeForm, 2 * kPi * 5},
        {"revolved_line",
         [](PsTrimSurf* s) {
             s->Revolve(Line({2, 0, 0}, {2, 0, 3}).get(), PnGePoint(0, 0, 0), PnGePoint(0, 0, 1), 0,
                        2 * kPi);
         },
         PsTrimSurf::kFreeForm, 2 * kPi * 2 * 3},
        {"revolved_about_an_axis_curve",
         [](PsTrimSurf* s) {
             // The two angles are a start and an end, not a start and a sweep: from 0.5 pi to pi
             // is a quarter turn, giving 0.5 pi * 2 * 3. Taking pi as the sweep would double the
             // area.
             s->Revolve(Line({2, 0, 0}, {2, 0, 3}).get(), Line({0, 0, 0}, {0, 0, 1}).get(),
                        0.5 * kPi, kPi);
         },
         PsTrimSurf::kFreeForm, 0.5 * kPi * 2 * 3},
        {"swept_line_along_an_arc",
         [](PsTrimSurf* s) {
             auto profile = Line({1, 0, 0}, {1, 0, 2});
             PsNurbC arc;
             arc.GenCirArc({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
             PsNurbC* p = profile.get();
             PsNurbC* a = &arc;
             // The point (1, 0, 0) is the start of both the profile and the arc. Both curves end
             // with this lambda, and the test measures the surface after they are gone.
             s->Sweep(1, &p, 1, &a, PnGePoint(1, 0, 0));
         },
         PsTrimSurf::kFreeForm, 0.5 * kPi * 1 * 2},
        {"lofted_lines",
         [](PsTrimSurf* s) {
             auto a = Line({0, 0, 0}, {4, 0, 0});
             auto b = Line({0, 3, 0}, {4, 3, 0});
             PsNurbC* both[2] = {a.get(), b.get()};
             s->Loft(2, both);
         },
         PsTrimSurf::kFreeForm, 12},
        {"plane_of_a_polygon",
         [](PsTrimSurf* s) {
             // An L in a tilted plane, its first corner not its lowest.
             const double c = std::cos(0.4), d = std::sin(0.4);
             // The L is a 2 x 2 square plus a 1 x 1 square, so its area is 5. It starts at (2, 1),
             // the one reflex corner, where the outline turns against the rest of the loop.
             const double xy[6][2] = {{2, 1}, {2, 2}, {0, 2}, {0, 0}, {3, 0}, {3, 1}};
             PnGePoint p[6];
             // (c, d) is a unit vector, so the tilt about the x axis keeps lengths and the area
             // stays 5. The added 1 keeps the plane off the origin.
             for (int i = 0; i < 6; ++i)
                 p[i] = PnGePoint(xy[i][0], xy[i][1] * c, xy[i][1] * d + 1);
             s->GenPlane(6, p);
         },
         PsTrimSurf::kTrimmed, 5},
    };
}

// GoogleTest finds this by argument-dependent lookup and prints the name in failure messages
// instead of the bytes of the struct.
void PrintTo(const Generated& g, std::ostream* os) {
    *os << g.name;
}

class SurfaceGenerators : public ::testing::TestWithParam<Generated> {};

} // namespace

TEST_P(SurfaceGenerators, MakeTheirSurfaces) {
    PsTrimSurf s;
    GetParam().make(&s);
    // An assertion rather than an expectation, since the area below means nothing without a base
    // surface.
    ASSERT_NE(s.Base(), nullptr);
    EXPECT_EQ(s.GetType(), GetParam().kind);
    // The area sums the mesh at 0.002 of the box's diagonal, whose flat
    // triangles cut the curved ones short.
    EXPECT_NEAR(s.Area(), GetParam().area, 0.01 * GetParam().area);
}

INSTANTIATE_TEST_SUITE_P(Objects, SurfaceGenerators, ::testing::ValuesIn(generated()),
                         [](const auto& info) { return info.param.name; });

// All four calls go to the same empty object, so the two checks at the end cover them together:
// none may leave a base surface or change the type.
TEST(SurfaceObjects, RefusedInputLeavesTheObjectAlone) {
    PsTrimSurf s;
    // The radius is 0 here; the sphere on the next line has an axis of zero length.
    s.GenCylinder({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 0, 2, kPi);
    s.GenSphere({0, 0, 0}, {0, 0, 0}, 1, {1, 0, 0});
    // A profile on the axis sweeps nothing.
    s.Revolve(Line({0, 0, 0}, {0, 0, 3}).get(), PnGePoint(0, 0, 0), PnGePoint(0, 0, 1), 0, kPi);
    // Three points on one line fix no plane.
    const PnGePoint collinear[3] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};
    s.GenPlane(3, collinear);
    EXPECT_EQ(s.Base(), nullptr);
    EXPECT_EQ(s.GetType(), PsTrimSurf::kTrimmed);
}

// Row j and column i are both interpolated through the same point (i, 1.5 j, z), so the two
// families meet at the 12 grid points. Row 1 and column 2, for example, share (2, 1.5, 0.175).
TEST(SurfaceObjects, CurveNetworkTakesBackItsCurves) {
    // Two families over a saddle: rows along x, columns along y.
    auto z = [](double x, double y) { return 0.1 * (x * x - y * y); };
    std::vector<std::unique_ptr<PsNurbC>> rows, cols;
    for (int j = 0; j < 3; ++j) {
        PnGePoint p[4];
        for (int i = 0; i < 4; ++i)
            p[i] = PnGePoint(i, 1.5 * j, z(i, 1.5 * j));
        rows.push_back(std::make_unique<PsNurbC>());
        rows.back()->Interpolate(4, p);
    }
    for (int i = 0; i < 4; ++i) {
        PnGePoint p[3];
        for (int j = 0; j < 3; ++j)
            p[j] = PnGePoint(i, 1.5 * j, z(i, 1.5 * j));
        cols.push_back(std::make_unique<PsNurbC>());
        cols.back()->Interpolate(3, p);
    }
    // These hold borrowed pointers only; rows and cols go on owning the curve objects.
    std::vector<PsNurbC*> first, second;
    for (auto& r : rows)
        first.push_back(r.get());
    for (auto& c : cols)
        second.push_back(c.get());
    // Kept only to compare addresses after the call; it must not be read through, since CurveNet
    // replaces the curve inside the object.
    const CURVE* before = first[0]->Curve();
    PsTrimSurf s;
    s.CurveNet(3, 4, 3, 1, 1, first.data(), second.data());
    ASSERT_NE(s.Base(), nullptr);
    EXPECT_EQ(s.GetType(), PsTrimSurf::kFreeForm);
    // The objects hold the network's curves (on 0 .. 1), which the surface
    // passes through.
    EXPECT_NE(first[0]->Curve(), before);
    for (PsNurbC* c : first) {
        EXPECT_EQ(c->StartParameter(), 0);
        EXPECT_EQ(c->EndParameter(), 1);
        for (double t : {0.0, 0.3, 0.8}) {
            // d starts at 1, so a distance that is never written fails the check below.
            double u = 0, v = 0, d = 1;
            PnGePoint near;
            s.MinDistance(c->Position(t), 1e-9, 1e-12, &u, &v, &near, &d);
            EXPECT_LT(d, 1e-6);
        }
    }
}

TEST(SurfaceObjects, SplitsOfUntrimmedSurfacesOnly) {
    PsTrimSurf s;
    s.GenCylinder({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 1, 2, 2 * kPi);
    double us, ue, vs, ve;
    s.GetURange(&us, &ue);
    s.GetVRange(&vs, &ve);
    const double whole = s.Area();
    for (bool inU : {true, false}) {
        PsTrimSurf *a = nullptr, *b = nullptr;
        // The cut at a quarter makes unequal parts, so the area of a also shows which part comes
        // first. With a whole area of 4 pi, about 12.57, a has to measure about 3.14 and b about
        // 9.42.
        if (inU)
            s.USplit(us + 0.25 * (ue - us), &a, &b);
        else
            s.VSplit(vs + 0.5 * (ve - vs), &a, &b);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->GetType(), PsTrimSurf::kFreeForm);
        EXPECT_NEAR(a->Area() + b->Area(), whole, 0.01 * whole);
        EXPECT_NEAR(a->Area(), (inU ? 0.25 : 0.5) * whole, 0.01 * whole);
        // The parts belong to the caller.
        delete a;
        delete b;
    }
    // Outside the range, or a trimmed surface: nothing.
    PsTrimSurf *a = nullptr, *b = nullptr;
    s.USplit(ue + 0.01 * (ue - us), &a, &b);
    EXPECT_TRUE(!a && !b);
    PsTrimSurf plane;
    plane.GenPlane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 10, 10);
    auto hole = Circle({5, 5, 0}, 2);
    PsNurbC* h = hole.get();
    plane.InsertInnerLoop(1, &h);
    plane.GetURange(&us, &ue);
    // The parameter is in the middle of the range, so only the hole can be the reason for the
    // refusal.
    plane.USplit(0.5 * (us + ue), &a, &b);
    EXPECT_TRUE(!a && !b);
}

TEST(SurfaceObjects, LoopsFromModelCurves) {
    PsTrimSurf plane;
    plane.GenPlane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 10, 10);
    // A hole of two half circles.
    PsNurbC upper, lower;
    // The upper half runs from (7, 5) over (5, 7) to (3, 5) and the lower one returns through (5,
    // 3), so the two close head to tail.
    upper.GenCirArc({5, 5, 0}, {7, 5, 0}, {3, 5, 0}, {0, 0, 1});
    lower.GenCirArc({5, 5, 0}, {3, 5, 0}, {7, 5, 0}, {0, 0, 1});
    PsNurbC* halves[2] = {&upper, &lower};
    plane.InsertInnerLoop(2, halves);
    EXPECT_EQ(plane.GetType(), PsTrimSurf::kTrimmed);
    ASSERT_EQ(plane.Record()->nloop, 2);
    EXPECT_NEAR(plane.Area(), 100 - 4 * kPi, 0.01 * (100 - 4 * kPi));
    EXPECT_GT(plane.PolyCount(1, 0), 8);
    // A wider circle becomes the outer loop.
    auto outer = Circle({5, 5, 0}, 4);
    PsNurbC* o = outer.get();
    // The outer loop is replaced and the hole stays, so the count remains 2 and the area becomes
    // 16 pi - 4 pi = 12 pi.
    plane.InsertOuterLoop(1, &o);
    ASSERT_EQ(plane.Record()->nloop, 2);
    EXPECT_NEAR(plane.Area(), 12 * kPi, 0.01 * 12 * kPi);
    // A curve off the surface maps to nothing and leaves the loops.
    auto off = Circle({5, 5, 3}, 1);
    PsNurbC* uv = nullptr;
    plane.GetUvCurveFrom3DCurve(off.get(), &uv);
    EXPECT_EQ(uv, nullptr);
    o = off.get();
    // The circle floats 3 above the plane, so the insertion must not add a loop.
    plane.InsertInnerLoop(1, &o);
    EXPECT_EQ(plane.Record()->nloop, 2);
    // Model to parameter plane and back.
    PsTrimSurf wavy;
    wavy.GenCylinder({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 2, 4, kPi);
    PsNurbC ring;
    // A half circle at height 1 on the cylinder of radius 2, so each point mapped back must have
    // that radius and that height.
    ring.GenCirArc({0, 0, 1}, {2, 0, 1}, {-2, 0, 1}, {0, 0, 1});
    wavy.GetUvCurveFrom3DCurve(&ring, &uv);
    ASSERT_NE(uv, nullptr);
    PsNurbC* back = nullptr;
    wavy.Get3DCurveFromUvCurve(uv, &back);
    ASSERT_NE(back, nullptr);
    // Fractions of the returned curve's own range are used, because its parameters need not match
    // those of the ring.
    for (double f : {0.0, 0.3, 0.7, 1.0}) {
        const PnGePoint p = back->Position(back->StartParameter() +
                                           f * (back->EndParameter() - back->StartParameter()));
        EXPECT_NEAR(std::hypot(p.x, p.y), 2, 1e-3);
        EXPECT_NEAR(p.z, 1, 1e-3);
    }
    delete uv;
    delete back;
    // A straight image gives a line.
    PsNurbC chord;
    chord.GenLine({1, 2, 0}, {6, 7, 0});
    PsTrimSurf flat;
    flat.GenPlane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 10, 10);
    flat.Get3DCurveFromUvCurve(&chord, &back);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetType(), PsNurbC::kLine);
    delete back;
}

TEST(SurfaceObjects, IntersectionsOfSurfacesAndCurves) {
    PsTrimSurf sphere, plane, far;
    sphere.GenSphere({0, 0, 0}, {0, 0, 1}, 2, {1, 0, 0});
    // The 6 x 6 plane reaches from -3 to 3 in x and y, beyond the sphere of radius 2, so the
    // section is a whole circle of radius sqrt(4 - 1).
    plane.GenPlane({-3, -3, 1}, {1, 0, 0}, {0, 1, 0}, 6, 6);
    far.GenPlane({-3, -3, 5}, {1, 0, 0}, {0, 1, 0}, 6, 6);
    int n = 0;
    PsNurbC** cs = nullptr;
    sphere.Intersect(&plane, &n, &cs);
    // The circle may come back in several pieces, so the number is left open and each piece is
    // tested at its middle.
    ASSERT_GE(n, 1);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(cs[i]->GetType(), PsNurbC::kGeneral);
        const PnGePoint p =
            cs[i]->Position(0.5 * (cs[i]->StartParameter() + cs[i]->EndParameter()));
        EXPECT_NEAR(std::hypot(p.x, p.y), std::sqrt(3.0), 1e-4);
        EXPECT_NEAR(p.z, 1, 1e-9);
        delete cs[i];
    }
    std::free(cs);
    // n and cs still hold the values of the first call, and cs points to freed memory. A miss
    // therefore has to reset both.
    sphere.Intersect(&far, &n, &cs);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(cs, nullptr);
    // A line through the sphere: two points, and its own parameters.
    auto line = Line({-3, 0, 0.5}, {3, 0, 0.5});
    PnGePoint* pts = nullptr;
    double* ts = nullptr;
    line->Intersect(&sphere, &n, &pts, &ts);
    ASSERT_EQ(n, 2);
    for (int i = 0; i < n; ++i) {
        // At z = 0.5 the sphere gives x^2 = 4 - 0.25, so x is about 1.936 on either side.
        EXPECT_NEAR(std::fabs(pts[i].x), std::sqrt(4 - 0.25), 1e-6);
        EXPECT_LT(line->Position(ts[i]).DistanceTo(pts[i]), 1e-6);
    }
    std::free(pts);
    std::free(ts);
    line = Line({-3, 0, 5}, {3, 0, 5});
    // The parameter array is optional and null is passed for it. pts is left over from the
    // previous call and has to come back null.
    line->Intersect(&sphere, &n, &pts, nullptr);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(pts, nullptr);
}

TEST(CurveObjects, EllipseAndPlanarity) {
    PsNurbC e;
    // The semi-axes are 3 along x and 1 along y about (1, 1), with start and end both at (4, 1).
    // That point satisfies the equation tested below: 9 / 9 + 0 = 1.
    e.GenEllipse({1, 1, 0}, 3, 1, {1, 0, 0}, {0, 1, 0}, {4, 1, 0}, {4, 1, 0});
    ASSERT_NE(e.Curve(), nullptr);
    EXPECT_EQ(e.GetType(), PsNurbC::kGeneral);
    for (double f : {0.1, 0.45, 0.8}) {
        const PnGePoint p =
            e.Position(e.StartParameter() + f * (e.EndParameter() - e.StartParameter()));
        EXPECT_NEAR((p.x - 1) * (p.x - 1) / 9 + (p.y - 1) * (p.y - 1), 1, 1e-9);
    }
    PnGePoint o, x, y, n;
    // The answer has three values: 1 for a planar curve, 0 for a twisted one and 2 for a straight
    // one, which lies in many planes at once.
    EXPECT_EQ(e.IsPlanar(o, x, y, n), 1);
    // The normal may point either way, so only its size along z is tested.
    EXPECT_NEAR(std::fabs(n.z), 1, 1e-9);
    PsNurbC twisted;
    // The first three points lie in z = 0 and the fourth leaves it.
    const PnGePoint p[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}};
    twisted.Interpolate(4, p);
    EXPECT_EQ(twisted.IsPlanar(o, x, y, n), 0);
    EXPECT_EQ(Line({0, 0, 0}, {1, 2, 3})->IsPlanar(o, x, y, n), 2);
}
