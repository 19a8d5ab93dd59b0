// OpenGL drawing of curves and trimmed surfaces, off screen: the strips a
// curve becomes (through the feedback buffer) and the pixels of a trimmed
// surface's iso-lines (none outside the loop or inside the hole).
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "TrimShapes.h"
#include "dvgl/DvGLContext.h"
#include "pncurves/draw.h"

using namespace pncurves_test;

namespace {

class GLDraw : public testing::Test {
protected:
    void SetUp() override {
        // One context for the program: Mesa keeps the feedback state it
        // makes until the context goes, and frees it then only in part.
        static std::string why;
        static dvp::DvGLContext* shared = dvp::DvGLContext::Create(&why);
        gl = shared;
        ASSERT_NE(gl, nullptr) << why;
        ASSERT_TRUE(gl->MakeCurrent());
        ASSERT_TRUE(gl->Bind(target, kSize, kSize));
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, 10, 0, 10, -100, 100);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3f(1, 1, 1);
    }
    void TearDown() override {
        if (gl) {
            gl->Delete(target);
            dvp::DvGLContext::Release();
        }
    }
    // Line segments the drawing sends, counted in the feedback buffer.
    template <class Fn> int Segments(Fn draw) {
        std::vector<GLfloat> buffer(1 << 16);
        glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
        glRenderMode(GL_FEEDBACK);
        draw();
        const int n = glRenderMode(GL_RENDER);
        int lines = 0;
        for (int i = 0; i < n;) {
            const auto token = static_cast<GLenum>(buffer[i]);
            if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
                ++lines;
                i += 7;
            } else if (token == GL_POINT_TOKEN) {
                i += 4;
            } else {
                ++i;
            }
        }
        return lines;
    }
    std::vector<std::array<std::uint8_t, 4>> Pixels() {
        std::vector<std::array<std::uint8_t, 4>> p(kSize * kSize);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        return p;
    }
    static constexpr int kSize = 200;
    dvp::DvGLContext* gl = nullptr;
    dvp::DvGLTarget* target = nullptr;
};

Curve Spread(int n, int k) {
    Curve c(bsp_cvnew(n, k));
    for (int i = 0; i < n + k; ++i)
        c->knot[i] = std::clamp(i - k + 1, 0, n - k + 1);
    for (int i = 0; i < n; ++i)
        c->control[i] = getcon(0.2 * i, 1 + std::sin(i), 0, 1);
    return c;
}

} // namespace

TEST_F(GLDraw, CurvesBecomeStripsOfTheirSteps) {
    struct Row {
        int n, k, segments;
    };
    // 3n steps below 31 control points, n from there, one for two points,
    // the breakpoints for order 2.
    for (const Row& r :
         {Row{10, 3, 30}, Row{40, 3, 40}, Row{2, 2, 1}, Row{6, 2, 5}, Row{31, 4, 31}}) {
        const Curve c = Spread(r.n, r.k);
        EXPECT_EQ(Segments([&] { bsp_cvdraw_strip(c.get()); }), r.segments) << r.n << " " << r.k;
    }
    // An order-2 surface draws its knot lines whatever it is asked.
    const SsPOINT o{1, 1, 0}, x{1, 0, 0}, y{0, 1, 0};
    Surface plane(bsp_sfgen_plane(&o, &x, &y, 8, 8));
    EXPECT_EQ(Segments([&] { bsp_sfdraw_isolines(plane.get(), 7, 9); }), 4);
    std::mt19937_64 rng(2);
    Surface cubic = randomSurface(rng, 3, 3, false, Knots::Clamped, Knots::Clamped);
    EXPECT_GT(Segments([&] { bsp_sfdraw_isolines(cubic.get(), 5, 5); }), 10 * 3 * 2);
    EXPECT_GT(Segments([&] { bsp_sfdraw_isolines(cubic.get(), 0, 0); }), 20 * 19);
}

TEST_F(GLDraw, IsoLinesStayInsideTheTrimmedRegion) {
    // The plane [0, 10]^2 trimmed to the square [2, 8]^2 with a round hole
    // of radius 1.5 about its middle.
    const SsPOINT o{0, 0, 0}, x{1, 0, 0}, y{0, 1, 0};
    Trimmed t = trimmedFace(bsp_sfgen_plane(&o, &x, &y, 10, 10),
                            {{0.2, 0.2, 0}, {0.8, 0.2, 0}, {0.8, 0.8, 0}, {0.2, 0.8, 0}},
                            {{0.5, 0.5, 0.15}});
    bsp_trimsf_draw(t.get());
    const auto pixels = Pixels();
    int inside = 0;
    for (int j = 0; j < kSize; ++j)
        for (int i = 0; i < kSize; ++i) {
            if (!pixels[j * kSize + i][0])
                continue;
            const double px = (i + 0.5) * 10.0 / kSize, py = (j + 0.5) * 10.0 / kSize;
            EXPECT_TRUE(px > 1.8 && px < 8.2 && py > 1.8 && py < 8.2) << px << " " << py;
            EXPECT_GT(std::hypot(px - 5, py - 5), 1.3) << px << " " << py;
            inside +=
                px > 2.3 && px < 7.7 && py > 2.3 && py < 7.7 && std::hypot(px - 5, py - 5) > 1.7;
        }
    // The iso-lines at 4 and 6 each way cross the region.
    EXPECT_GT(inside, 4 * 2 * 20);
}
