// OpenGL with the painting layer's overlay: after the swap the painting
// layer draws over the OpenGL picture what it draws for OpenGL (texts
// among them), and leaves what OpenGL drew (lines, arcs) as it is.
#include "PnDisplayFixture.h"
#include "PnTestModel.h"
#include "pnstore/PnDbArc.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbText.h"
#include "pnstore/PnDbTextStyleTable.h"

namespace {

using pntest::InkMask;
using pntest::Picture;

constexpr int kW = 400;
constexpr int kH = 300;

class Overlay : public pntest::DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        PnDbLayerTableRecord* zero = t.Layer0();
        t.model.AddEntity(new PnDbLine(nullptr, 1, nullptr, 0, 1, zero, P(5, 5), P(75, 55)));
        t.model.AddEntity(new PnDbLine(nullptr, 3, nullptr, 0, 1, zero, P(5, 50), P(60, 8)));
        t.model.AddEntity(
            new PnDbArc(nullptr, 5, nullptr, 0, 1, zero, kPeCircle, P(40, 30), 18, 0, 360));
        auto* face = new PnDbTextStyleTableRecord(nullptr, "FACE", "", "DejaVu Sans", 4.0, 4.0, 0,
                                                  0.0, 0.0, 0.5, 1, 0);
        t.model.TextStyleTable()->Add(face);
        t.model.AddEntity(new PnDbText(nullptr, 2, nullptr, 0, 1, zero, "HHH", face, 4.0, 1.0, 0,
                                       0.0, 0.0, 0.0, 1, 0, 0.0, 0, P(64, 2)));
    }
    static PnGePoint P(double x, double y) { return PnGePoint(x, y, 0); }
    pntest::TestModel t{false};
};

// Pixels of the text's corner of the window (5 pixels a unit).
bool InText(int x, int y) {
    return x >= 5 * 63 && y >= kH - 5 * 8;
}

// Share of a's ink pixels that b has in the same colour, inside or outside
// the text's corner.
double Same(const Picture& a, const Picture& b, bool inText) {
    int ink = 0;
    int same = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            if (!a.Ink(x, y) || InText(x, y) != inText)
                continue;
            ++ink;
            same += (a.image.Pixel(x, y) & 0xFFFFFFu) == (b.image.Pixel(x, y) & 0xFFFFFFu);
        }
    return ink ? static_cast<double>(same) / ink : 0.0;
}

TEST_F(Overlay, ModeTwoDrawsThePaintingLayersKindsOverOpenGL) {
    // Texts this small on screen draw as their boxes: no glyphs are needed.
    gvDisplay.m_nTextBoxPixels = 1000;
    PnGL gdiView(0, 0, 80, 60, kW, kH);
    Picture gdi(kW, kH);
    pntest::DrawOnGdi(gdiView, gdi, [&](PnGL& g) { t.model.Draw(&g); });
    PnGL glView(0, 0, 80, 60, kW, kH);
    Picture gl(kW, kH);
    if (!pntest::DrawOnGL(glView, gl, [&](PnGL& g) { t.model.Draw(&g); }))
        return pntest::NoGL();

    PnGL bothView(0, 0, 80, 60, kW, kH);
    Picture both(kW, kH);
    gvDisplay.m_nGLMode = 2;
    bothView.OnCreate(both.dc);
    ASSERT_TRUE(bothView.GLContext());
    bothView.OpenDisplay(both.dc, 1);
    ASSERT_EQ(bothView.m_nDisplayState, PnGL::kGLOpen);
    t.model.Draw(&bothView);
    bothView.CloseDisplay(both.dc, 1);
    gvDisplay.m_nGLMode = 0;

    // The text as the painting layer draws it, on top.
    EXPECT_GT(Same(gdi, gdi, true), 0.99) << "the text drew nothing";
    EXPECT_GE(Same(gdi, both, true), 0.995);
    // Lines and the circle as OpenGL drew them, and nothing more: the
    // painting layer's own lines lie elsewhere.
    EXPECT_GE(Same(gl, both, false), 0.995);
    EXPECT_GE(Same(both, gl, false), 0.995);
    EXPECT_LT(Same(gdi, both, false), 0.9);
}

} // namespace
