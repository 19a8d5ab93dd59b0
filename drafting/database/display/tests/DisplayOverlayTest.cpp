// OpenGL with the painting layer's overlay: after the swap the model's
// entities are drawn over the OpenGL picture by the painting layer, so the
// window shows what the painting layer alone draws.
#include "DisplayFixture.h"
#include "PnTestModel.h"
#include "pnstore/PnDbArc.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbModel.h"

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
    }
    static PnGePoint P(double x, double y) { return PnGePoint(x, y, 0); }
    pntest::TestModel t{false};
};

// The same pixels, colour for colour, as the painting layer's picture:
// the overlay drew them last.
TEST_F(Overlay, ModeTwoShowsThePaintingLayersPicture) {
    PnGL gdiView(0, 0, 80, 60, kW, kH);
    Picture gdi(kW, kH);
    pntest::DrawOnGdi(gdiView, gdi, [&](PnGL& g) { t.model.Draw(&g); });

    PnGL glView(0, 0, 80, 60, kW, kH);
    Picture both(kW, kH);
    gvDisplay.m_nGLMode = 2;
    glView.OnCreate(both.dc);
    if (!glView.GLContext())
        return pntest::NoGL();
    glView.OpenDisplay(both.dc, 1);
    ASSERT_EQ(glView.m_nDisplayState, PnGL::kGLOpen);
    t.model.Draw(&glView);
    glView.CloseDisplay(both.dc, 1);
    gvDisplay.m_nGLMode = 0;

    const InkMask want = InkMask::Of(gdi.image, false);
    ASSERT_GT(want.Count(), 300);
    int same = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (want.At(x, y) &&
                (gdi.image.Pixel(x, y) & 0xFFFFFFu) == (both.image.Pixel(x, y) & 0xFFFFFFu))
                ++same;
    EXPECT_GE(static_cast<double>(same) / want.Count(), 0.995);
    // Nothing but the two drawings of the same model.
    EXPECT_GE(pntest::Within(InkMask::Of(both.image, false), want, 2), 0.99);
}

} // namespace
