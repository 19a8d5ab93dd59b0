// Picks on an off-screen 3D view looking down z: curve parameters by
// halving under selection, control points by selection, surface points by a
// ray through the pixel, and the control nets and outlines drawn on it.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "dvgl/DvGLContext.h"
#include "pncurves/PsNurbC.h"
#include "pncurves/PsTrimSurf.h"
#include "pncurves/pickview.h"

namespace {

constexpr int kSize = 200;
constexpr double kWorld = 10; // the view shows 0 .. 10 in x and y
// World length of one pixel: 10 / 200 = 0.05. The pick box of 5 pixels thus spans 0.25 in the
// world.
constexpr double kPixel = kWorld / kSize;
constexpr int kPickBox = 5;

// Draws into an off-screen target and counts how often the context is taken and given back, so the
// fixture can tell whether a pick left it current.
class OffscreenView : public PnBspPickView {
public:
    OffscreenView() {
        // Both statics are set once for the whole run, so all views share one context, and later
        // views can still report why it could not be created.
        static std::string why;
        static dvp::DvGLContext* shared = dvp::DvGLContext::Create(&why);
        gl = shared;
        problem = why;
    }
    ~OffscreenView() override {
        // GL objects can be deleted only with their context current, so the context is taken first
        // and released last.
        if (gl && gl->MakeCurrent())
            gl->Delete(target);
        dvp::DvGLContext::Release();
    }
    bool MakeCurrent() override {
        // Counts before trying, so a failed call also raises the count. It returns to zero only if
        // each MakeCurrent is followed by ReleaseContext, whatever the result.
        ++current;
        return gl && gl->MakeCurrent() && gl->Bind(target, kSize, kSize);
    }
    void ReleaseContext() override {
        --current;
        dvp::DvGLContext::Release();
    }
    // GL applies the matrix multiplied in last to the points first. The pick scaling must
    // therefore be set up before glOrtho, so that it acts on the projected coordinates.
    void SetViewMatrix(unsigned mode, const PnDevPoint& at) override {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        if (mode == GL_SELECT) {
            // The pick matrix around the pixel (window y from the bottom).
            const double x = at.x, y = kSize - at.y;
            // Brings the pick box to fill the clip range. For world (3, 3) the pixel is (60, 140),
            // so x = y = 60 and the shift is (200 - 120) / 5 = 16. The point projects to -0.4, the
            // scale of 40 makes it -16, and the shift brings it to 0, the centre.
            glTranslated((kSize - 2 * x) / kPickBox, (kSize - 2 * y) / kPickBox, 0);
            glScaled(static_cast<double>(kSize) / kPickBox, static_cast<double>(kSize) / kPickBox,
                     1);
        }
        // Flattens the projection to zero, so that its matrix has no inverse.
        if (singular)
            glScaled(0, 0, 0);
        glOrtho(0, kWorld, 0, kWorld, -100, 100);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    long HeightPixels() const override { return kSize; }
    PnGePoint Eye() const override { return {5, 5, 50}; }
    PnGePoint Target() const override { return {5, 5, 0}; }
    void ShowMessage(const char* text) override { messages += text; }

    // The pixel over the world point, y from the top.
    static PnDevPoint At(double x, double y) {
        // World (3, 3) gives 60 for x and 200 - 60 = 140 for y.
        return {std::lround(x / kPixel), kSize - std::lround(y / kPixel)};
    }
    void Clear() {
        ASSERT_TRUE(MakeCurrent());
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ReleaseContext();
    }
    // Pixels of the colour (1 for each channel at full, 0 off).
    int Count(std::array<int, 3> colour) {
        // A channel counts as on above 128. All three must match, so {1, 1, 0} finds yellow but
        // neither red nor white.
        std::vector<std::array<std::uint8_t, 4>> p(kSize * kSize);
        EXPECT_TRUE(MakeCurrent());
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        ReleaseContext();
        int n = 0;
        for (const auto& q : p)
            n += (q[0] > 128) == (colour[0] == 1) && (q[1] > 128) == (colour[1] == 1) &&
                 (q[2] > 128) == (colour[2] == 1);
        return n;
    }

    dvp::DvGLContext* gl = nullptr;
    dvp::DvGLTarget* target = nullptr;
    std::string problem;
    // Messages are appended, so a test that compares the whole string also proves that earlier
    // calls said nothing.
    std::string messages;
    bool singular = false;
    int current = 0;
};

class Picks : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running without a context.
    void SetUp() override { ASSERT_NE(view.gl, nullptr) << view.problem; }
    void TearDown() override { EXPECT_EQ(view.current, 0) << "a context was left current"; }
    OffscreenView view;
};

} // namespace

TEST_F(Picks, CurveParameterUnderThePixel) {
    PsNurbC line;
    line.GenLine({1, 1, 0}, {9, 9, 0});
    PsNurbC arc;
    // The upper half of a circle of radius 3, so (5, 8) is its top and the angle 2.5 lies on it.
    arc.GenCirArc({5, 5, 0}, {8, 5, 0}, {2, 5, 0}, {0, 0, 1});
    struct Case {
        PsNurbC* curve;
        PnGePoint at;
    };
    for (const Case& c : {Case{&line, {3, 3, 0}}, Case{&line, {8.5, 8.5, 0}}, Case{&arc, {5, 8, 0}},
                          Case{&arc, {5 + 3 * std::cos(2.5), 5 + 3 * std::sin(2.5), 0}}}) {
        double t = -1;
        ASSERT_EQ(c.curve->Pick(&view, OffscreenView::At(c.at.x, c.at.y), &t), 1);
        // The pick may settle on any part of the curve inside the box, so the allowance is the
        // box's width, 0.25.
        EXPECT_LT(c.curve->Position(t).DistanceTo(c.at), kPickBox * kPixel) << c.at.x;
    }
    // Nothing under the pixel.
    double t = -1;
    EXPECT_EQ(line.Pick(&view, OffscreenView::At(8, 2), &t), 0);
    // A range shorter than the halving's end: its middle, drawn or not.
    line.Reparameter(0, 1e-6);
    EXPECT_EQ(line.Pick(&view, OffscreenView::At(8, 2), &t), 1);
    EXPECT_DOUBLE_EQ(t, 5e-7);
    PsNurbC empty;
    EXPECT_EQ(empty.Pick(&view, OffscreenView::At(3, 3), &t), 0);
}

TEST_F(Picks, ControlPointsUnderThePixel) {
    PsNurbC cubic;
    const PnGePoint p[4] = {{1, 1, 0}, {3, 8, 0}, {6, 2, 0}, {9, 7, 0}};
    cubic.Interpolate(4, p);
    const pncurves::CURVE* c = cubic.Curve();
    for (int i = 0; i < c->n; ++i) {
        // Control points are stored multiplied by their weight, so they are divided by it to find
        // their place on the view.
        const double w = c->control[i].w;
        const double x = c->control[i].x / w, y = c->control[i].y / w;
        // Points outside the view or within 0.5 of its edge, which is 10 pixels, are left out,
        // since the pick box has to lie well inside.
        if (x < 0.5 || x > 9.5 || y < 0.5 || y > 9.5)
            continue;
        int index = -1;
        ASSERT_EQ(cubic.PickControl(&view, OffscreenView::At(x, y), &index), 1) << i;
        EXPECT_EQ(index, i);
    }
    int index = -1;
    EXPECT_EQ(cubic.PickControl(&view, OffscreenView::At(9, 1), &index), 0);
    PsTrimSurf plane;
    const PnGePoint corners[4] = {{1, 1, 0}, {9, 1, 0}, {1, 9, 0}, {9, 9, 0}};
    plane.GenPlane(corners);
    ASSERT_EQ(plane.PickControl(&view, OffscreenView::At(9, 9), &index), 1);
    // The index follows the order of the corners, x first: (9, 9) is 3 and (9, 1) is 1.
    EXPECT_EQ(index, 3);
    ASSERT_EQ(plane.PickControl(&view, OffscreenView::At(9, 1), &index), 1);
    EXPECT_EQ(index, 1);
}

// The ray through a pixel meets the sphere of radius 2 twice, at heights of opposite sign. At
// (5.8, 5.6) the offset from the centre is 1, so the heights are about 1.73 and -1.73, and the
// upper one faces the eye.
TEST_F(Picks, SurfacePointNearestTheEyeInsideTheLoops) {
    PsTrimSurf sphere;
    sphere.GenSphere({5, 5, 0}, {0, 0, 1}, 2, {1, 0, 0});
    for (const PnGePoint at : {PnGePoint(5, 5, 0), PnGePoint(5.8, 5.6, 0), PnGePoint(3.5, 4, 0)}) {
        double u = -1, v = -1;
        ASSERT_EQ(sphere.Pick(&view, OffscreenView::At(at.x, at.y), &u, &v), 1) << at.x;
        const PnGePoint p = sphere.Position(u, v);
        // Rounding to whole pixels moves the ray by up to half a pixel, 0.025, so x and y cannot
        // be asked for exactly.
        EXPECT_NEAR(p.x, at.x, kPixel);
        EXPECT_NEAR(p.y, at.y, kPixel);
        // The near side, not the far one.
        EXPECT_GT(p.z, 0);
        EXPECT_NEAR(p.DistanceTo({5, 5, 0}), 2, 1e-6);
    }
    // A plane with a hole: the hole and the outside give nothing.
    PsTrimSurf plane;
    plane.GenPlane({1, 1, 0}, {1, 0, 0}, {0, 1, 0}, 8, 8);
    PsNurbC ring;
    // The hole has radius 2 about the middle of the plane, which covers 1 to 9. The pixel at (2,
    // 2.5) is about 3.9 from the middle and so on the material, while (0.5, 5) lies beyond the
    // edge.
    ring.GenCircle({5, 5, 0}, {7, 5, 0}, {0, 0, 1});
    PsNurbC* r = &ring;
    plane.InsertInnerLoop(1, &r);
    double u = -1, v = -1;
    EXPECT_EQ(plane.Pick(&view, OffscreenView::At(5, 5), &u, &v), 0);
    EXPECT_EQ(plane.Pick(&view, OffscreenView::At(0.5, 5), &u, &v), 0);
    ASSERT_EQ(plane.Pick(&view, OffscreenView::At(2, 2.5), &u, &v), 1);
    EXPECT_LT(plane.Position(u, v).DistanceTo({2, 2.5, 0}), kPixel);
    // A view whose matrices cannot be inverted says so.
    view.singular = true;
    EXPECT_EQ(plane.Pick(&view, OffscreenView::At(2, 2.5), &u, &v), 0);
    EXPECT_EQ(view.messages, " Error : can't map window coordinates to object coordinates ... ");
}

TEST_F(Picks, ControlNetsAndOutlinesOnTheView) {
    PsTrimSurf plane;
    const PnGePoint corners[4] = {{1, 1, 0}, {9, 1, 0}, {1, 9, 0}, {9, 9, 0}};
    plane.GenPlane(corners);
    view.Clear();
    plane.ShowControl(&view);
    const int yellow = view.Count({1, 1, 0});
    // Four sides of 160 pixels.
    EXPECT_GT(yellow, 4 * 150);
    EXPECT_EQ(view.Count({1, 0, 0}), 0);
    // Cleared before each drawing, or the yellow of the net would be counted again in the checks
    // for the line.
    view.Clear();
    PsNurbC line;
    line.GenLine({1, 5, 0}, {9, 5, 0});
    line.DrawTemp(&view);
    // The line is 8 long, or 160 pixels. The limit of 150 leaves room for how its ends are drawn.
    EXPECT_GT(view.Count({1, 0, 0}), 150);
    EXPECT_EQ(view.Count({1, 1, 0}), 0);
    view.Clear();
    line.ShowControl(&view);
    EXPECT_GT(view.Count({1, 1, 0}), 150);
}
