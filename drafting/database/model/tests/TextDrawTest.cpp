// Texts drawn on a surface: small text as its box, larger text as its
// glyphs, TrueType left out of an OpenGL 3D view, and picks of small text
// by their box.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "PnDisplayFixture.h"
#include "TextFixture.h"
#include "pnstore/PnDisplaySettings.h"

namespace {

// Chosen to match the 80 x 60 view: 400 / 80 and 300 / 60 both give 5 pixels a unit.
constexpr int kW = 400;
constexpr int kH = 300;

// The display settings are global, so they are reset before and after each test and a changed
// threshold cannot reach the next one.
class TextDraw : public pntest::TextFixture {
protected:
    void SetUp() override {
        TextFixture::SetUp();
        gvDisplay.Reset();
    }
    void TearDown() override {
        gvDisplay.Reset();
        TextFixture::TearDown();
    }
    // The view is 80 x 60 drawing units: 5 pixels a unit.
    pntest::InkMask Drawn(PnDbText& t, short* result = nullptr) {
        PnGL view(0, 0, 80, 60, kW, kH);
        pntest::Picture pic(kW, kH);
        pntest::DrawOnGdi(view, pic, [&](PnGL& gl) {
            const short r = t.Draw(&gl);
            if (result)
                *result = r;
        });
        return pntest::InkMask::Of(pic.image, false);
    }
    // Draws the box directly, in the same view and colour as Drawn uses for the text, as the
    // picture to compare with.
    pntest::InkMask Box(PnDbText& t) {
        PnGL view(0, 0, 80, 60, kW, kH);
        pntest::Picture pic(kW, kH);
        PnGePoint box[4];
        t.Box(box);
        pntest::DrawOnGdi(view, pic,
                          [&](PnGL& gl) { gl.DrawTextBox(box, PnGeMatrix(), t.Color()); });
        return pntest::InkMask::Of(pic.image, false);
    }
};

TEST_F(TextDraw, SmallTextDrawsAsItsBox) {
    // 1.2 units high: 6 pixels on the screen.
    std::unique_ptr<PnDbText> t(Text("LOV", shx, 1.2, 1.0, 0.0, 1, 0.0, 0, PnGePoint(20, 20, 0)));
    const pntest::InkMask box = Box(*t);
    ASSERT_GT(box.Count(), 0);
    // The text is 6 pixels high. A limit of 8 is above that and gives the box; the limit of 5
    // further down is below it and gives the glyphs.
    gvDisplay.m_nTextBoxPixels = 8;
    short drawn = 0;
    const pntest::InkMask small = Drawn(*t, &drawn);
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(pntest::Overlap(small, box, 0), 1.0);
    gvDisplay.m_nTextBoxPixels = 5;
    const pntest::InkMask glyphs = Drawn(*t, &drawn);
    EXPECT_EQ(drawn, 1);
    EXPECT_GT(glyphs.Count(), 0);
    EXPECT_LT(pntest::Overlap(glyphs, box, 0), 0.9) << "strokes, not the box";
}

TEST_F(TextDraw, TrueTypeIsLeftOutOfAnOpenGLThreeDView) {
    std::unique_ptr<PnDbText> t(Text("LOV", dejavu, 5, 1.0, 0.0, 1, 0.0, 0, PnGePoint(20, 20, 0)));
    PnGL view(0, 0, 80, 60, kW, kH);
    view.m_n3DMode = 1;
    gvDisplay.m_nGLMode = 1;
    gvDisplay.m_bGLActive = 1;
    EXPECT_EQ(t->Draw(&view), 0);
    // Switched off again because the second half of the test draws on an ordinary surface.
    gvDisplay.m_bGLActive = 0;
    gvDisplay.m_nGLMode = 0;
    // A style without a Latin font draws nothing.
    auto* none = Style("TNONE", "", "");
    std::unique_ptr<PnDbText> n(Text("LOV", none, 5, 1.0, 0.0, 1, 0.0, 0, PnGePoint(20, 20, 0)));
    // Starts at 1 so that the 0 expected below can only come from Draw.
    short drawn = 1;
    EXPECT_EQ(Drawn(*n, &drawn).Count(), 0);
    EXPECT_EQ(drawn, 0);
}

TEST_F(TextDraw, SmallTextIsHitAnywhereInItsBox) {
    PnGL view(0, 0, 80, 60, kW, kH);
    // IsOn has no view parameter, so the view is supplied through the global pointer. The
    // destructor restores it on every way out, and runs before the view, declared earlier, is
    // destroyed.
    struct Current {
        PnGL* saved = gp->m_pCurGL;
        ~Current() { gp->m_pCurGL = saved; }
    } current;
    gp->m_pCurGL = &view;
    // 1.6 units: 8 pixels, under the 10 pixels of a pick.
    std::unique_ptr<PnDbText> t(Text("L", shx, 1.6, 1.0, 0.0, 1, 0.0, 0, PnGePoint(20, 20, 0)));
    // The point lies 0.6 units to the right of the stem, far beyond the tolerance of 0.01, so only
    // the box can make it a hit.
    EXPECT_EQ(t->IsOn(PnGePoint(20.6, 20.8, 0), 0.01), 1) << "between the strokes";
    std::unique_ptr<PnDbText> big(Text("L", shx, 16, 1.0, 0.0, 1, 0.0, 0, PnGePoint(20, 20, 0)));
    // At 16 units the letter is 80 pixels high and is tested by its strokes: the open area of the
    // L misses.
    EXPECT_EQ(big->IsOn(PnGePoint(26, 28, 0), 0.01), 0);
    EXPECT_EQ(big->IsOn(PnGePoint(20, 28, 0), 0.01), 1) << "on the stem";
}

TEST_F(TextDraw, PlottedTextIsNeverItsBox) {
    std::unique_ptr<PnDbText> t(Text("LOV", shx, 1.2, 1.0, 0.0, 1, 0.0, 0, PnGePoint(20, 20, 0)));
    // Far above the text's 6 pixels, so on the screen this would give the box.
    gvDisplay.m_nTextBoxPixels = 50;
    // Runs one drawing with plotting on, into a temporary file, and counts the "PD" (pen down)
    // commands in the output.
    auto plot = [&](auto draw) {
        std::FILE* f = std::tmpfile();
        gvDisplay.m_pPlotFile = f;
        gp->m_bPlotting = 1;
        PnGL view(0, 0, 80, 60, kW, kH);
        draw(view);
        // Plotting is ended and the file pointer cleared before the file is closed, so later
        // drawing cannot write to it.
        gp->m_bPlotting = 0;
        gvDisplay.m_pPlotFile = nullptr;
        std::string out;
        // A stream just written must be repositioned before it may be read.
        std::rewind(f);
        for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f))
            out += static_cast<char>(c);
        std::fclose(f);
        int pens = 0;
        for (std::size_t at = out.find("PD"); at != std::string::npos; at = out.find("PD", at + 2))
            ++pens;
        return pens;
    };
    PnGePoint box[4];
    t->Box(box);
    const int boxPens = plot([&](PnGL& gl) { gl.DrawTextBox(box, PnGeMatrix(), 1); });
    const int textPens = plot([&](PnGL& gl) { EXPECT_EQ(t->Draw(&gl), 1); });
    EXPECT_GT(boxPens, 0);
    EXPECT_GT(textPens, boxPens) << "glyph strokes, not the four sides";
}

TEST_F(TextDraw, OneLineDrawnByCharacterDrawsTheWholeLine) {
    // Bottom left, centre and top right of the three-by-three alignment grid: 5 gives column (5 -
    // 1) % 3 = 1 and row (5 - 1) / 3 = 1.
    for (short adjust : {1, 5, 9}) {
        std::unique_ptr<PnDbText> t(
            Text("AOA", vector, 8.0, 0.9, 0.0, adjust, 20.0, 0, PnGePoint(30, 25, 0)));
        const pntest::InkMask whole = Drawn(*t);
        ASSERT_GT(whole.Count(), 0);
        PnGL view(0, 0, 80, 60, kW, kH);
        pntest::Picture pic(kW, kH);
        pntest::DrawOnGdi(view, pic, [&](PnGL& gl) {
            t->DrawOneLine(&gl, PnGeMatrix(), t->String(), t->DrawPnt(), t->Color());
        });
        const pntest::InkMask chars = pntest::InkMask::Of(pic.image, false);
        // Rules out a nearly empty picture before the overlap is judged.
        ASSERT_GT(chars.Count(), whole.Count() / 2);
        EXPECT_GE(pntest::Overlap(chars, whole, 1), 0.99) << adjust;
    }
}

} // namespace
