// Linear and chain dimensions made by the factory and drawn headless on
// the painting layer and by OpenGL, their texts in a TrueType face: both
// pictures agree and the entity box holds every drawn pixel.
#include <gtest/gtest.h>

#include <string>

#include "PnDisplayFixture.h"
#include "PnTestModel.h"
#include "dvtestkit/PeerProgram.h"
#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnDimLinear.h"
#include "pnstore/PnDimVar.h"
#include "pnstore/PnTrueType.h"

namespace {

using pntest::InkMask;
using pntest::Picture;

// Window 80 by 60 on 400 by 300 pixels.
constexpr int kW = 400;
// Both directions come to 5 pixels a unit, 400 / 80 and 300 / 60, so one factor turns pixels into
// units.
constexpr int kH = 300;

PnGePoint P(double x, double y) {
    return {x, y, 0.0};
}

// Puts the same face, sizes and arrows into the style entries used here, so that the cases differ
// only in kind, rule and points.
class DimLinearDraw : public pntest::DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        // gpDimVar is global and outlives the test; without this copy and its return in TearDown,
        // later tests would start from changed settings.
        saved = *gpDimVar;
        // A missing face counts as a failure only where the peers are required; elsewhere the test
        // carries on.
        if (GfTTFontOf("DejaVu Sans").file.empty() && dvtest::PeersRequired())
            ADD_FAILURE() << "the face DejaVu Sans is not installed";
        auto* face = new PnDbTextStyleTableRecord(nullptr, "DV", "", "DejaVu Sans", 3.0, 1.0, 0,
                                                  0.0, 0.0, 0.5, 1, 0);
        ASSERT_TRUE(tm.model.TextStyleTable()->Add(face));
        PnDbDimStyleTableRecord* standard = tm.model.DimStyleTable()->Style("STANDARD");
        tm.model.DimStyleTable()->SetCurRecord(standard);
        _ARROW arrow;
        arrow.type1 = 4;
        arrow.type2 = 3;
        arrow.value1 = arrow.value2 = 1;
        arrow.size = 2.5;
        // Entries 1 to 5 serve the kinds 201 to 205 drawn below.
        for (short k = 1; k <= 5; ++k) {
            GfSetTextStyle(standard, k, face);
            GfSetTextHeight(standard, k, 3.0);
            GfSetTextWidth(standard, k, 2.4);
            GfSetArrow(standard, k, arrow);
            GfSetDecimal(standard, k, 1);
        }
    }
    void TearDown() override {
        *gpDimVar = saved;
        DisplayTest::TearDown();
    }

    pntest::TestModel tm;
    PnDimVar saved;
};

TEST_F(DimLinearDraw, BothPathsAgreeAndTheBoxHoldsEveryPixel) {
    const struct {
        const char* name;
        short kind, rule, horizontal;
        PnGePoint a, b, at;
    } cases[] = {
        {"horizontal rule", 201, 2, 0, P(10, 10), P(60, 20), P(30, 40)},
        {"vertical rule", 202, 3, 0, P(20, 8), P(35, 50), P(60, 30)},
        {"aligned", 203, 1, 0, P(10, 10), P(50, 40), P(20, 35)},
        {"horizontal text", 201, 2, 1, P(10, 10), P(30, 20), P(50, 35)},
        {"one-sided", 204, 2, 0, P(10, 10), P(60, 20), P(25, 40)},
        {"chain member", 205, 2, 0, P(10, 10), P(45, 10), P(45, 35)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PnDbEntity* d =
            gpDbSystem->CreateLinearDim(nullptr, c.a, c.b, c.at, c.kind, c.rule, nullptr,
                                        tm.Layer0(), c.horizontal, 0, 0, nullptr, 0, nullptr);
        ASSERT_NE(d, nullptr);
        PnGePoint lo, hi;
        d->GetMBox(lo, hi);
        Picture gdi(kW, kH);
        PnGL view(0, 0, 80, 60, kW, kH);
        pntest::DrawOnGdi(view, gdi, [&](PnGL& g) { d->Draw(&g); });
        const InkMask a = InkMask::Of(gdi.image, false);
        // An empty picture would have no ink outside the box and pass the next check, so a fair
        // amount of ink is asked for first.
        ASSERT_GT(a.Count(), 200);
        int outside = 0;
        for (int y = 0; y < a.h; ++y)
            for (int x = 0; x < a.w; ++x) {
                // Pixel rows count downwards and units upwards, hence kH - y: pixel (200, 100) is
                // the point (40, 40). The slack t is two pixels, 0.4 units, for the width of lines
                // and rounding.
                const double ux = x / 5.0, uy = (kH - y) / 5.0, t = 2 / 5.0;
                if (a.At(x, y) &&
                    (ux < lo.x - t || ux > hi.x + t || uy < lo.y - t || uy > hi.y + t))
                    ++outside;
            }
        EXPECT_EQ(outside, 0) << "ink outside the box";
        // The same window and size as the first view, so that the two masks can be compared pixel
        // by pixel.
        PnGL glView(0, 0, 80, 60, kW, kH);
        Picture gl(kW, kH);
        // Without OpenGL the test ends at the first case, after its painted picture has been
        // checked against the box.
        if (!pntest::DrawOnGL(glView, gl, [&](PnGL& g) { d->Draw(&g); }))
            return pntest::NoGL();
        const InkMask b = InkMask::Of(gl.image, false);
        // Both directions are needed: the first finds painted ink that OpenGL lacks, the second
        // finds ink that only OpenGL drew. Two pixels of distance and one percent of strays are
        // allowed.
        EXPECT_GE(pntest::Within(a, b, 2), 0.99);
        EXPECT_GE(pntest::Within(b, a, 2), 0.99);
    }
}

} // namespace
