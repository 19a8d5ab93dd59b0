// The 2D entities drawn headless through both back ends of the rendering
// context, and picked through its view parameters.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "flatwork/FwSpline.h"
#include "flatwork/FwSplineFit.h"
#include "flatwork/VcArc.h"
#include "flatwork/VcEllipse.h"
#include "flatwork/VcFillArc.h"
#include "flatwork/VcLine.h"
#include "flatwork/VcPnt.h"
#include "flatwork/VcSpline.h"
#include "dvtestkit/DrawScene.h"

namespace {

// SetAttrib gets this value and Near looks for the same one, so the drawing and its probes cannot
// disagree about the colour.
constexpr uint32_t kRed = 0x0000FF;

// The position is in the model units of the entity, not in pixels. A probe with red false matters
// as much as the others, since it catches shapes that are filled or too long.
struct Probe {
    double x, y;
    bool red; // a red pixel lies within two pixels
};

// make builds a new entity on every call, so the one static table can serve both back ends without
// two scenes sharing an entity.
struct DrawCase {
    const char* name;
    std::function<Vc2DEntity*()> make;
    std::vector<Probe> probes;
};

// With all weights 1 the curve at t = 0.5 is a quarter of each end plus half of the middle point:
// y = 5 + 40 + 5 = 50, well below the control point at y = 80. At t = 0.25 it passes (35, 42.5),
// which is one of the probes.
VS_SPLINE* Arch() {
    // From (20, 20) over (50, 50) to (80, 20): a quadratic Bezier arc.
    VS_SPLINE* s = VgNewCurve(3, 3);
    // Three control points of order 3 need six knots. The threefold knots at both ends make the
    // curve start and end exactly on its outer control points.
    const double knots[6] = {0, 0, 0, 1, 1, 1};
    const double q[9] = {20, 20, 1, 50, 80, 1, 80, 20, 1};
    std::copy(knots, knots + 6, s->knots);
    std::copy(q, q + 9, s->ctrlPts);
    return s;
}

const std::vector<DrawCase>& Cases() {
    // The entity built with 153 is expected to leave no red at the middle of its two points, while
    // the plain line through the same points does.
    static const std::vector<DrawCase> cases = {
        {"line",
         [] { return new VcLine(VcPoint2D(10, 10), VcPoint2D(90, 60)); },
         {{50, 35, true}, {10, 10, true}, {50, 60, false}}},
        {"ray",
         [] { return new VcLine(VcPoint2D(10, 10), VcPoint2D(90, 60), 153); },
         {{50, 35, false}}},
        {"plus",
         [] { return new VcPnt(VcPoint2D(50, 40), VD_PNT_PLUS); },
         {{50, 40, true}, {60, 40, false}}},
        {"square",
         [] {
             auto* p = new VcPnt(VcPoint2D(50, 40), VD_PNT_SQUARE);
             // A size of 6 puts the left side about 3 units from the centre, so the probe at 50 -
             // 3.2 must find it. The centre must stay empty because the square is only an outline.
             p->size = 6.0;
             return p;
         },
         {{50, 40, false}, {50 - 3.2, 40, true}}},
        {"circle",
         [] { return new VcArc(3, VcPoint2D(50, 37), 20, 0, 360); },
         {{70, 37, true}, {30, 37, true}, {50, 57, true}, {50, 37, false}}},
        {"arc",
         [] { return new VcArc(2, VcPoint2D(50, 37), 20, 0, 90); },
         {{50 + 20 * std::cos(M_PI / 4), 37 + 20 * std::sin(M_PI / 4), true},
          {30, 37, false},
          {50, 17, false}}},
        {"nearly closed arc",
         [] { return new VcArc(2, VcPoint2D(50, 37), 20, 0.01, 359.99); },
         {{30, 37, true}, {50, 57, true}}},
        {"ellipse",
         [] { return new VcEllipse(VcPoint2D(50, 37), 30, 30, 12, 0, 360); },
         {{50 + 30 * std::cos(M_PI / 6), 37 + 30 * std::sin(M_PI / 6), true}, {50, 37, false}}},
        {"elliptic arc",
         [] { return new VcEllipse(VcPoint2D(50, 37), 0, 30, 12, 0, 180); },
         {{50, 49, true}, {50, 25, false}}},
        {"spline",
         [] { return new VcSpline(Arch()); },
         {{50, 50, true}, {35, 42.5, true}, {20, 20, true}, {80, 20, true}, {50, 20, false}}},
    };
    return cases;
}

class DrawEntities : public ::testing::TestWithParam<short> {
protected:
    std::string Backend() const { return GetParam() == 2 ? "GDI" : "OpenGL"; }
};

TEST_P(DrawEntities, PixelsLieWhereTheEntityLies) {
    for (const DrawCase& c : Cases()) {
        // Each case gets its own scene; red left over from another entity could otherwise satisfy
        // one probe or spoil another.
        kd::Scene s(GetParam());
        Vc2DEntity* e = s.Add(c.make());
        e->SetAttrib(0, 0.0, kRed);
        s.Draw();
        // The pixels are read only after this wait, since a probe taken earlier could look at an
        // unfinished picture.
        s.gl.WaitUntilDrawThread();
        for (const Probe& p : c.probes)
            EXPECT_EQ(s.Near(p.x, p.y, kRed), p.red)
                << c.name << " at " << p.x << "," << p.y << " (" << Backend() << ")";
    }
}

// A filled arc is a filled figure through GDI and its outline otherwise.
TEST_P(DrawEntities, FilledArcs) {
    kd::Scene s(GetParam());
    s.Add(new VcFillArc(3, VcPoint2D(50, 37), 20, 0, 360))->SetAttrib(0, 0.0, kRed);
    // The upper half of a circle of radius 8 about (20, 60): its top is at (20, 68) and its
    // straight side lies on y = 60.
    s.Add(new VcFillArc(2, VcPoint2D(20, 60), 8, 0, 180))->SetAttrib(0, 0.0, kRed);
    s.Draw();
    s.gl.WaitUntilDrawThread();
    EXPECT_TRUE(s.Near(70, 37, kRed)) << Backend();
    EXPECT_TRUE(s.Near(20, 68, kRed)) << Backend();
    EXPECT_EQ(s.Near(50, 37, kRed), GetParam() == 2) << Backend();
    // (20, 63) is 3 units above the straight side and 5 below the top. With the reach cut to 1,
    // neither edge can be mistaken for the filling.
    EXPECT_EQ(s.Near(20, 63, kRed, 1), GetParam() == 2) << Backend();
    // Below the straight side nothing may be red, so the filling has to stop there and not
    // complete the circle.
    EXPECT_FALSE(s.Near(20, 55, kRed, 1)) << Backend();
}

// The values are cast because the parameter type is short. The generator's names become part of
// the test names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(BothBackEnds, DrawEntities, ::testing::Values(short(2), short(1)),
                         [](const auto& info) { return info.param == 2 ? "Gdi" : "OpenGL"; });

// Picks through the fitted view of a 200 x 150 window over (0, 0)-(100, 75).
class Picking : public ::testing::Test {
protected:
    void SetUp() override { scene.Draw(); }
    // The pick at the device point of (x, y), moved by (dx, dy) pixels.
    short Pick(Vc2DEntity& e, short mode, double x, double y, double dx = 0, double dy = 0) {
        // The offset is added after the mapping to device coordinates, so dx and dy are pixels
        // whatever the scale of the view.
        VcPoint2D d = scene.Device(x, y);
        d.Set(d.x + dx, d.y + dy);
        // Resetting the first point keeps a pick that writes nothing from passing on an earlier
        // result: ExpectPicked would then find z = -1 instead of 0.
        out[0].Set(-1, -1, -1);
        return e.Pick(&scene.gl, mode, &d, out);
    }
    // The model length of one pixel, converted in place by the view. Tests state their tolerances
    // with it because a picked position is no finer than the pixel grid.
    double Pixel() {
        double length = 0;
        scene.gl.view.DL2VDL(1, &length);
        return length;
    }
    // A pick is expected to write the same point, with z = 0, into all three places of out.
    void ExpectPicked(double x, double y, double tol) {
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(out[i].x, x, tol);
            EXPECT_NEAR(out[i].y, y, tol);
            EXPECT_EQ(out[i].z, 0.0);
        }
    }
    kd::Scene scene{2};
    VcPoint3D out[3];
};

// A return of 0 means picked and 1 means missed. Six pixels off the line still hits and fourteen
// do not. Mode 1 gives the place on the line, mode 2 an end and mode 3 the middle; the last two
// are computed points, hence the tolerance of 1e-9.
TEST_F(Picking, LinesByModeAndTolerance) {
    VcLine line(VcPoint2D(10, 10), VcPoint2D(90, 10));
    const double px = Pixel();
    ASSERT_EQ(Pick(line, 1, 30, 10, 0, 6), 0);
    ExpectPicked(30, 10, 2 * px);
    EXPECT_EQ(Pick(line, 1, 30, 10, 0, 14), 1);
    ASSERT_EQ(Pick(line, 2, 30, 10), 0);
    ExpectPicked(10, 10, 1e-9);
    ASSERT_EQ(Pick(line, 2, 50, 10), 0); // the middle gives the end
    ExpectPicked(90, 10, 1e-9);
    ASSERT_EQ(Pick(line, 3, 20, 10), 0);
    ExpectPicked(50, 10, 1e-9);
    VcLine ray(VcPoint2D(10, 10), VcPoint2D(90, 10), 152);
    EXPECT_EQ(Pick(ray, 1, 30, 10), 1); // never picked, but told where
    ExpectPicked(30, 10, 2 * px);
}

TEST_F(Picking, PointsByTheirMarkerAtOneModelUnit) {
    VcPnt plus(VcPoint2D(50, 40), VD_PNT_PLUS);
    ASSERT_EQ(Pick(plus, 1, 50.9, 40, 0, 1), 0);
    // The result is the place on the marker's arm under the cursor, not the marker's centre,
    // whereas the dot below gives its own position exactly, even from four pixels away on both
    // axes.
    ExpectPicked(50.9, 40, 2 * Pixel());
    EXPECT_EQ(Pick(plus, 1, 50, 40, 25, 0), 1);
    VcPnt dot(VcPoint2D(50, 40), VD_PNT_DOT);
    ASSERT_EQ(Pick(dot, 1, 50, 40, 4, 4), 0);
    ExpectPicked(50, 40, 1e-9);
}

TEST_F(Picking, ArcsWithinTenPixels) {
    VcArc arc(2, VcPoint2D(50, 37), 20, 0, 90);
    const double a = M_PI / 3;
    const double x = 50 + 20 * std::cos(a), y = 37 + 20 * std::sin(a);
    // The offset points outwards along the radius. Its y part is negated because device y runs
    // downwards while model y runs upwards.
    ASSERT_EQ(Pick(arc, 1, x, y, 3 * std::cos(a), -3 * std::sin(a)), 0);
    ExpectPicked(x, y, 2 * Pixel());
    // Fifteen pixels off: within ten model units, but not within ten pixels.
    ASSERT_GT(10.0, 15 * Pixel());
    EXPECT_EQ(Pick(arc, 1, x, y, 15 * std::cos(a), -15 * std::sin(a)), 1);
    ASSERT_EQ(Pick(arc, 2, x, y), 0);
    // The pick is at 60 degrees on an arc from 0 to 90, so the end at 90 degrees, (50, 57), is the
    // nearer one.
    ExpectPicked(50, 57, 1e-9);
    ASSERT_EQ(Pick(arc, 3, x, y), 0);
    ExpectPicked(50, 37, 1e-9);
    VcFillArc fill(2, VcPoint2D(50, 37), 20, 0, 90);
    EXPECT_EQ(Pick(fill, 1, x, y, 15 * std::cos(a), -15 * std::sin(a)), 1);
    ASSERT_EQ(Pick(fill, 1, x, y), 0);
}

TEST_F(Picking, EllipsesAndSplinesByTheirChords) {
    VcEllipse e(VcPoint2D(50, 37), 0, 30, 12, 0, 360);
    ASSERT_EQ(Pick(e, 1, 50, 49, 0, -2), 0);
    // The pick works on chords, which run slightly inside the true curve, so the height is checked
    // only to half a unit.
    EXPECT_NEAR(out[0].y, 49, 0.5);
    EXPECT_EQ(Pick(e, 1, 50, 37), 1);

    VcSpline s(Arch());
    ASSERT_EQ(Pick(s, 1, 50, 50), 0);
    EXPECT_NEAR(out[0].y, 50, 0.5);
    // Mode 2 near the middle gives the nearer end of the whole curve.
    ASSERT_EQ(Pick(s, 2, 45, 49.8), 0);
    ExpectPicked(20, 20, 1e-9);
    EXPECT_EQ(Pick(s, 1, 50, 30), 1);
}

TEST_F(Picking, PropertyTextGoesToTheOutputWindow) {
    // The variable is static so that the lambda can write to it without capturing anything.
    static std::string received;
    scene.gl.outputCallback = [](void*, VcString& text, short, int32_t, int32_t, const char*,
                                 const char*) { received = text.GetString(); };
    VcLine line(VcPoint2D(1, 2), VcPoint2D(3, 4));
    EXPECT_EQ(line.GetProperty(&scene.gl, nullptr), 0);
    // Searching backwards from position 0 can only match at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(received.rfind("\r\nEntity Type: LINE\r\n", 0), 0u);
    scene.gl.outputCallback = nullptr;
}

} // namespace
