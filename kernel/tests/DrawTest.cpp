// A small model drawn headless through both back ends: pixels must appear
// where the picture has them, in the colours the pen rules give.
#include <gtest/gtest.h>

#include "dvtestkit/DrawScene.h"

// Fontconfig keeps its caches for the life of the process; text drawing
// starts it, and LeakSanitizer would count its caches as leaks. Mesa's
// driver leaks the selection stage of every context that picked (a
// selection pass alone in a bare EGL program shows the same).
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:_dri.so\n";
}

namespace {

constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kBlue = 0xFF0000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;

class Draw : public ::testing::TestWithParam<short> {
protected:
    const char* Name() const { return GetParam() == 2 ? "GDI" : "OpenGL"; }
};

} // namespace

TEST_P(Draw, LinesArcsAndTextLandWhereTheModelPutsThem) {
    kd::Scene s(GetParam());
    s.Add(new kd::Line(10, 10, 90, 10, kRed));
    s.Add(new kd::Arc(50, 40, 20, 0, 180, kGreen)); // the upper half
    s.Add(new kd::Text(10, 55, 12, "HELLO", kBlue));
    s.Draw();

    EXPECT_EQ(s.image.Pixel(2, 2), kBlack) << Name(); // the background
    EXPECT_TRUE(s.Near(50, 10, kRed)) << Name();
    EXPECT_TRUE(s.Near(12, 10, kRed)) << Name();
    EXPECT_FALSE(s.Near(50, 15, kRed, 3)) << Name();
    EXPECT_TRUE(s.Near(50, 60, kGreen)) << Name(); // top of the arc
    EXPECT_TRUE(s.Near(30, 40, kGreen)) << Name();
    EXPECT_FALSE(s.Near(50, 20, kGreen, 3)) << Name(); // the lower half is not drawn
    // Both back ends write the characters below the text's top left.
    EXPECT_GT(s.Count(kBlue), 20) << Name();
    EXPECT_TRUE(s.Near(14, 61, kBlue, 6)) << Name();
}

TEST_P(Draw, BlackAndWhiteModes) {
    struct Row {
        short mode;
        uint32_t entity;
        uint32_t expected;
    };
    const Row rows[] = {{2, 0x123456, kRed}, {1, 0x00FFFF, 0x00FFFF}, {0, 0x123456, kWhite}};
    for (const Row& r : rows) {
        kd::Scene s(GetParam(), 200, 150, 4);
        vgGVariable.blackWhite = r.mode;
        vgGVariable.entityColor = r.entity;
        s.gl.entityColor = r.entity;
        s.Add(new kd::Line(10, 40, 90, 40, kRed));
        s.Draw();
        EXPECT_TRUE(s.Near(50, 40, r.expected)) << Name() << " mode " << r.mode;
    }
}

TEST_P(Draw, TwoDimensionalDrawingsAdaptToTheBackground) {
    {
        kd::Scene s(GetParam());
        s.Add(new kd::Line(10, 40, 90, 40, kBlack));
        s.Draw();
        EXPECT_TRUE(s.Near(50, 40, kWhite)) << Name();
    }
    {
        kd::Scene s(GetParam());
        s.gl.backColor = 0xF0FBFF;
        s.Add(new kd::Line(10, 40, 90, 40, kWhite));
        s.Draw();
        EXPECT_EQ(s.image.Pixel(2, 2), 0xF0FBFFu) << Name();
        EXPECT_TRUE(s.Near(50, 40, kBlack)) << Name();
    }
}

TEST_P(Draw, BackgroundPensAndPrintBlack) {
    {
        // Colour 101 is the background on the screen.
        kd::Scene s(GetParam());
        s.gl.backColor = 0x404000;
        s.Add(new kd::Line(10, 40, 90, 40, VD_BACKGROUND_COLOR));
        s.Draw();
        EXPECT_FALSE(s.Near(50, 40, kWhite, 3)) << Name();
        EXPECT_TRUE(s.Near(50, 40, 0x404000, 0, 0)) << Name();
    }
    // On an image the background pen is white and, with print black, a red
    // entity is black; the screen keeps red.
    for (short output : {1, 3}) {
        kd::Scene s(GetParam());
        s.gl.outputKind = output;
        s.gl.backColor = 0x808080;
        vgGVariable.printBlack = 1;
        s.Add(new kd::Line(10, 20, 90, 20, kRed));
        s.Add(new kd::Line(10, 50, 90, 50, VD_BACKGROUND_COLOR));
        s.Draw();
        if (output == 1) {
            EXPECT_TRUE(s.Near(50, 20, kRed)) << Name();
        } else {
            EXPECT_TRUE(s.Near(50, 20, kBlack)) << Name();
            EXPECT_FALSE(s.Near(50, 20, kRed, 3)) << Name();
        }
        // Print black makes every pen on paper black, the background one too.
        EXPECT_TRUE(s.Near(50, 50, output == 1 ? 0x808080u : kBlack)) << Name();
    }
}

TEST_P(Draw, TriangleSets) {
    kd::Scene s(GetParam(), 200, 150, 4);
    auto* mesh = s.Add(new kd::Mesh(kRed));
    mesh->AddTriangle({20, 20, 0}, {80, 20, 0}, {80, 60, 0});
    mesh->AddTriangle({20, 20, 0}, {80, 60, 0}, {20, 60, 0}, 1);
    s.doc->SetMBox();
    s.gl.renderMode = 3;
    s.Draw();
    if (GetParam() == 2) {
        // GDI draws the edges of every facet.
        EXPECT_TRUE(s.Near(50, 20, kRed)) << Name();
        EXPECT_TRUE(s.Near(50, 40, kRed)) << Name(); // the shared diagonal
        EXPECT_FALSE(s.Near(65, 30, kRed, 3)) << Name();
    } else {
        // Shaded: the lit face fills the triangle in its material colour,
        // the marked one in blue.
        dvp::DvColorRef lit = s.At(65, 30);
        EXPECT_GT(dvp::DvRed(lit), 70u) << std::hex << lit;
        EXPECT_LT(dvp::DvBlue(lit), 60u) << std::hex << lit;
        dvp::DvColorRef marked = s.At(30, 50);
        EXPECT_GT(dvp::DvBlue(marked), 70u) << std::hex << marked;
        EXPECT_LT(dvp::DvRed(marked), 60u) << std::hex << marked;
        EXPECT_EQ(s.At(90, 70), kBlack);
    }
}

TEST_P(Draw, HighlightDrawsTheEntityInYellowByGdi) {
    kd::Scene s(GetParam());
    auto* line = s.Add(new kd::Line(10, 40, 90, 40, kRed));
    s.Draw();
    s.gl.SetHDC(s.dc.get());
    s.gl.HighLight(line);
    EXPECT_TRUE(s.Near(50, 40, 0x00FFFF)) << Name();
    EXPECT_EQ(s.gl.displayType, GetParam());
    EXPECT_EQ(s.gl.highlightLock, 0);
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, Draw, ::testing::Values(short(2), short(1)),
                         [](const auto& info) { return info.param == 2 ? "Gdi" : "OpenGL"; });
