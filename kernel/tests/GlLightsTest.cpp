// The lights and the material of shaded drawing, read back from the OpenGL
// state they set, and the primitives the entity libraries draw outlines,
// boxes and 3D polylines with, looked at in the pixels of both back ends.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "corvane/VcLight.h"
#include "dvtestkit/DrawScene.h"

namespace {

constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kGreen = 0x00FF00;

using Rgba = std::array<float, 4>;

Rgba Light(GLenum light, GLenum what) {
    Rgba v{};
    glGetLightfv(light, what, v.data());
    return v;
}

Rgba Material(GLenum face, GLenum what) {
    Rgba v{};
    glGetMaterialfv(face, what, v.data());
    return v;
}

Rgba Of(const float* f) {
    return {f[0], f[1], f[2], f[3]};
}

void ExpectRgba(const Rgba& got, const Rgba& want, const char* what) {
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(got[i], want[i], 1e-6) << what << " [" << i << "]";
}

} // namespace

TEST(GLLights, ActivateAndLocateLightsZeroToTwo) {
    kd::Scene s(1);
    kd::Pass(s, [&] {
        for (GLenum l : {GL_LIGHT0, GL_LIGHT1, GL_LIGHT2, GL_LIGHT3})
            glDisable(l);
        VcLight light; // the defaults: a grey directional light
        ExpectRgba(Of(light.ambient), {0.2f, 0.2f, 0.2f, 1}, "default ambient");
        ExpectRgba(Of(light.diffuse), {0.55f, 0.55f, 0.55f, 1}, "default diffuse");
        ExpectRgba(Of(light.specular), {0.8f, 0.8f, 0.8f, 1}, "default specular");
        ExpectRgba(Of(light.position), {10000, 10000, 20000, 0}, "default position");
        light.ambient[0] = 0.125f;
        light.diffuse[1] = 0.375f;
        light.specular[2] = 0.625f;
        light.position[0] = -3.0f;
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity(); // as when the context places its lights
        for (int n = 0; n < 3; ++n) {
            const GLenum id = GL_LIGHT0 + GLenum(n);
            EXPECT_EQ(light.Activate(n), 0);
            EXPECT_EQ(light.Locate(n), 0);
            EXPECT_TRUE(glIsEnabled(id)) << n;
            ExpectRgba(Light(id, GL_AMBIENT), Of(light.ambient), "ambient");
            ExpectRgba(Light(id, GL_DIFFUSE), Of(light.diffuse), "diffuse");
            ExpectRgba(Light(id, GL_SPECULAR), Of(light.specular), "specular");
            ExpectRgba(Light(id, GL_POSITION), Of(light.position), "position");
        }
        // Any other light is left alone.
        const Rgba before = Light(GL_LIGHT3, GL_AMBIENT);
        for (int n : {3, -1}) {
            EXPECT_EQ(light.Activate(n), 0);
            EXPECT_EQ(light.Locate(n), 0);
        }
        EXPECT_FALSE(glIsEnabled(GL_LIGHT3));
        ExpectRgba(Light(GL_LIGHT3, GL_AMBIENT), before, "light 3");
        glPopMatrix();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    });
}

TEST(GLLights, MaterialActivateSetDataAndColorSet) {
    kd::Scene s(1);
    kd::Pass(s, [&] {
        VcMaterial m;
        EXPECT_EQ(m.Activate(), 0);
        for (GLenum face : {GL_FRONT, GL_BACK}) {
            ExpectRgba(Material(face, GL_AMBIENT), {0, 0, 0, 1}, "ambient");
            ExpectRgba(Material(face, GL_DIFFUSE), {0, 0, 0, 1}, "diffuse");
            ExpectRgba(Material(face, GL_EMISSION), {0, 0, 0, 1}, "emission");
            ExpectRgba(Material(face, GL_SPECULAR), {0.5f, 0.5f, 0.5f, 1}, "specular");
            float shininess = 0;
            glGetMaterialfv(face, GL_SHININESS, &shininess);
            EXPECT_FLOAT_EQ(shininess, 100.0f);
        }

        // The colour value holds red in its low byte; SetData sends nothing.
        EXPECT_EQ(m.SetData(0x3366CC), 0);
        ExpectRgba(Of(m.diffuse), {0xCC / 255.0f, 0x66 / 255.0f, 0x33 / 255.0f, 1}, "set");
        ExpectRgba(Material(GL_FRONT, GL_DIFFUSE), {0, 0, 0, 1}, "not sent");

        Rgba current{};
        EXPECT_EQ(m.ColorSet(0x3366CC), 0);
        glGetFloatv(GL_CURRENT_COLOR, current.data());
        ExpectRgba(current, {0.8f, 0.4f, 0.2f, 1}, "current colour");
        ExpectRgba(Material(GL_BACK, GL_DIFFUSE), {0.8f, 0.4f, 0.2f, 1}, "material");

        EXPECT_EQ(m.ColorSet(kGreen, 0.25f), 0);
        glGetFloatv(GL_CURRENT_COLOR, current.data());
        ExpectRgba(current, {0, 1, 0, 0.25f}, "current colour with alpha");
        ExpectRgba(Material(GL_FRONT, GL_DIFFUSE), {0, 1, 0, 0.25f}, "material with alpha");
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    });
}

namespace {

class Primitives : public ::testing::TestWithParam<short> {
protected:
    const char* Name() const { return GetParam() == 2 ? "GDI" : "OpenGL"; }
};

} // namespace

TEST_P(Primitives, ThreeDimensionalPolylinesAreOpen) {
    kd::Scene s(GetParam());
    s.Draw();
    std::vector<VcPoint3D> points = {{10, 10, 0}, {50, 60, 0}, {90, 10, 0}};
    VS_3DPOLYLINE pl{int(points.size()), points.data()};
    kd::Pass(s, [&] {
        s.gl.SettingPen(0, 1, kRed);
        EXPECT_EQ(s.gl.Draw3DPolyline(pl), 0);
        VS_3DPOLYLINE none{0, nullptr};
        EXPECT_EQ(s.gl.Draw3DPolyline(none), 0);
    });
    EXPECT_TRUE(s.Near(30, 35, kRed)) << Name();
    EXPECT_TRUE(s.Near(70, 35, kRed)) << Name();
    EXPECT_FALSE(s.Near(50, 10, kRed, 3)) << Name() << ": the polyline is not closed";
}

TEST_P(Primitives, FloatPolygonsOutlineAndFillTheirChains) {
    // A square from (20, 20) to (60, 60) of points, closed by a half circle
    // of arcs on its right side.
    VS_LINEKED_FLOAT_PNT p[5] = {
        {60, 20, nullptr}, {20, 20, nullptr}, {20, 60, nullptr}, {60, 60, nullptr}, {}};
    for (int i = 0; i < 3; ++i)
        p[i].next = &p[i + 1];
    VS_LINEKED_FLOAT_ARC arc{60, 40, 20, -90, 90, nullptr};
    VS_FLOAT_POLYGON polygon{p, &arc, nullptr};
    for (short filled : {0, 1}) {
        SCOPED_TRACE(filled ? "filled" : "outline");
        kd::Scene s(GetParam());
        s.Draw();
        kd::Pass(s, [&] {
            s.gl.SettingPen(0, 1, kRed);
            EXPECT_EQ(s.gl.DrawFloatPolygon(&polygon, filled), 0);
            EXPECT_EQ(s.gl.DrawFloatPolygon(nullptr, filled), 0);
        });
        EXPECT_TRUE(s.Near(40, 20, kRed)) << Name(); // the point chain
        EXPECT_TRUE(s.Near(20, 40, kRed)) << Name();
        EXPECT_TRUE(s.Near(80, 40, kRed)) << Name(); // the arc's far end
        // Only GDI fills; OpenGL draws the outlines alone.
        const bool inside = kd::Scene::Like(s.At(40, 40), kRed);
        EXPECT_EQ(inside, filled == 1 && GetParam() == 2) << Name();
    }
}

// Loops filled as one region by the even-odd rule: a hole, an island in it,
// a loop reaching far beyond the window and points that are not numbers.
TEST_P(Primitives, FilledLoopsAreOneEvenOddRegion) {
    const double nan = std::nan("");
    VcPoint2D outer[] = {{5, 5}, {60, 5}, {60, 70}, {5, 70}};
    VcPoint2D hole[] = {{15, 15}, {50, 15}, {nan, 40}, {50, 60}, {15, 60}};
    VcPoint2D island[] = {{25, 30}, {40, 30}, {40, 45}, {25, 45}};
    // A triangle whose far corners lie a million times the window away.
    VcPoint2D far[] = {{70, 5}, {1e9, 5}, {70, 1e9}};
    VcPoint2D two[] = {{0, 0}, {1, 1}};
    const VS_POLYLINE loops[] = {{4, outer}, {5, hole}, {4, island}};
    const VS_POLYLINE far1[] = {{3, far}};
    const VS_POLYLINE short1[] = {{2, two}, {0, nullptr}};
    kd::Scene s(GetParam());
    s.Draw();
    kd::Pass(s, [&] {
        s.gl.SettingPen(0, 1, kRed);
        EXPECT_EQ(s.gl.DrawFilledLoops(loops, 3), 0);
        EXPECT_EQ(s.gl.DrawFilledLoops(far1, 1), 0);
        EXPECT_EQ(s.gl.DrawFilledLoops(short1, 2), 1);
        EXPECT_EQ(s.gl.DrawFilledLoops(nullptr, 1), 1);
    });
    struct Probe {
        double x, y;
        bool red;
    } probes[] = {{10, 10, true}, {55, 65, true}, {20, 20, false}, {45, 55, false},
                  {32, 37, true}, {2, 2, false},  {65, 40, false}, {80, 20, true},
                  {95, 70, true}, {72, 3, false}};
    for (const Probe& p : probes)
        EXPECT_EQ(kd::Scene::Like(s.At(p.x, p.y), kRed), p.red)
            << Name() << " " << p.x << "," << p.y;
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, Primitives, ::testing::Values(short(1), short(2)),
                         [](const auto& info) { return info.param == 2 ? "GDI" : "OpenGL"; });

// The two red overlays of OpenGL: a rectangle at a height, and the box of
// the entities the host acts on. Each leaves lines one pixel wide and no
// lighting behind; in GDI they draw nothing.
TEST(GLDraw, RectanglesAndTheEntityBoxAreRedOverlays) {
    for (short displayType : {short(1), short(2)}) {
        SCOPED_TRACE(displayType == 2 ? "GDI" : "OpenGL");
        kd::Scene s(displayType);
        s.Draw();
        s.gl.box.InitValue();
        s.gl.box.AddToMinMax(60, 45, -1);
        s.gl.box.AddToMinMax(90, 70, 1);
        float width = 0;
        kd::Pass(s, [&] {
            double x1 = 10, y1 = 10, z = 0, x2 = 40, y2 = 30, ignored = 99;
            EXPECT_EQ(s.gl.DrawBox(x1, y1, z, x2, y2, ignored), 0);
            EXPECT_EQ(s.gl.DrawEntBox(), 0);
            glGetFloatv(GL_LINE_WIDTH, &width);
            if (displayType == 1) {
                EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
            }
        });
        const bool drawn = displayType == 1;
        for (auto [x, y] : {std::pair{25.0, 10.0}, {40.0, 20.0}, {25.0, 30.0}, {10.0, 20.0}})
            EXPECT_EQ(s.Near(x, y, kRed), drawn) << "rectangle at " << x << ", " << y;
        for (auto [x, y] : {std::pair{75.0, 45.0}, {90.0, 57.0}, {75.0, 70.0}, {60.0, 57.0}})
            EXPECT_EQ(s.Near(x, y, kRed), drawn) << "box at " << x << ", " << y;
        EXPECT_FALSE(s.Near(25, 20, kRed, 3)) << "outlines only";
        if (drawn) {
            EXPECT_FLOAT_EQ(width, 1.0f);
        }
    }
}
