// A markup text whose face is not installed draws with the face fontconfig
// puts in its place: the same pixels as the text in the fallback face by
// name, not missing-glyph boxes; in OpenGL it shows the glyphs the drawing
// layer writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "corvane/VgGVariable.h"
#include "corvane/VgOutlineFont.h"
#include "dvtestkit/DrawScene.h"
#include "dvtestkit/FaceText.h"
#include "dvtestkit/HostPicture.h"
#include "redpen/VcMarkupText.h"

namespace {

VS_FONTINFO Face(const std::string& name) {
    VS_FONTINFO f{};
    std::snprintf(f.faceName, sizeof f.faceName, "%s", name.c_str());
    f.charSet = 0;
    f.weight = 400;
    return f;
}

TEST(MarkupTextFace, AFaceNotInstalledTakesTheFallback) {
    const std::string fallback = VgTextFallbackFace();
    ASSERT_FALSE(VgOutlineFontFile(fallback, U'8').empty())
        << "the fallback face " << fallback << " is missing: run scripts/setup.sh";
    const VcPoint3D corners[4] = {{10, 20, 0}, {80, 20, 0}, {80, 32, 0}, {10, 32, 0}};
    kd::Scene missing(2, 400, 300), named(2, 400, 300);
    missing.Add(new VcMarkupText("Dravelin 88", corners, Face("No Such Face Anywhere"), 12.0,
                                 VS_ATTRIB{0, 0.0, 0xFFFFFF}, 0));
    named.Add(new VcMarkupText("Dravelin 88", corners, Face(fallback), 12.0,
                               VS_ATTRIB{0, 0.0, 0xFFFFFF}, 0));
    missing.Draw();
    named.Draw();
    missing.gl.WaitUntilDrawThread();
    named.gl.WaitUntilDrawThread();
    EXPECT_GT(dvtest::InkCount(named.image), 200);
    EXPECT_EQ(dvtest::InkNotIn(missing.image, named.image, 0), 0);
    EXPECT_EQ(dvtest::InkNotIn(named.image, missing.image, 0), 0);
}

// A markup text as the text tool makes it: corner 3 above corner 0 on the
// screen, a negative height. Its lines, first to last, as they read.
struct GlRow {
    const char* name;
    const char* text;
    std::vector<std::u32string> lines;
    const char* face; // null: the fallback face
    uint8_t charSet;
    double x, y;    // corner 0
    double degrees; // the baseline's angle
};

class MarkupTextInOpenGL : public ::testing::TestWithParam<GlRow> {};

// In OpenGL the lines are the glyphs of the face, each line's cell with its
// top left one text height further up from corner 0, turned with the
// baseline: the same pixels as the strings filled from the face's outlines,
// and the glyphs of the drawing layer's picture of the text.
TEST_P(MarkupTextInOpenGL, ShowsTheFacesGlyphsWhereTheDrawingLayerWritesThem) {
    const GlRow& r = GetParam();
    const std::string face = r.face ? r.face : VgTextFallbackFace();
    ASSERT_FALSE(VgOutlineFontFile(VgTextFallbackFace(), U'8').empty())
        << "the fallback face is missing: run scripts/setup.sh";
    const double h = -10.0;
    VS_FONTINFO font = Face(face);
    font.charSet = r.charSet;
    const double a = r.degrees * M_PI / 180.0;
    const VcPoint3D c0(r.x, r.y, 0), along(std::cos(a), std::sin(a), 0),
        up(-std::sin(a), std::cos(a), 0);
    const VcPoint3D corners[4] = {c0, c0 + along * 70.0, c0 + along * 70.0 + up * 12.0,
                                  c0 + up * 12.0};
    kd::Scene s(1, 400, 300);
    s.Add(new VcMarkupText(r.text, corners, font, h, VS_ATTRIB{0, 0.0, 0xFFFFFF}, 0));
    s.Draw();
    s.gl.WaitUntilDrawThread();
    ASSERT_TRUE(s.gl.hglrc) << "no OpenGL context";

    dvp::DvImage ref(400, 300);
    ref.Fill(s.image.Pixel(0, 0));
    const double em = -std::trunc(h / s.gl.GetCurWinDrawTol());
    const size_t n = r.lines.size();
    for (size_t i = 0; i < n; ++i) {
        VcPoint3D top = c0 - up * (h * double(n - i));
        int x = 0, y = 0;
        s.gl.view.GC2DC(top, &x, &y);
        const dvtest::FaceLine line =
            dvtest::DrawFaceText(ref, face, r.lines[i], em, x, y, 0xFFFFFF, r.degrees);
        ASSERT_TRUE(line.whole) << "a character of line " << i << " is in no installed font";
    }
    EXPECT_GT(dvtest::InkCount(ref), 200);
    EXPECT_EQ(dvtest::InkNotIn(s.image, ref, 1), 0) << "drawn by the view only";
    EXPECT_EQ(dvtest::InkNotIn(ref, s.image, 1), 0) << "drawn from the face only";

    // The drawing layer's picture of the text: the same glyphs, its hinting
    // moving stems and pen steps by a pixel or two.
    kd::Scene gdi(2, 400, 300);
    gdi.Add(new VcMarkupText(r.text, corners, font, h, VS_ATTRIB{0, 0.0, 0xFFFFFF}, 0));
    gdi.Draw();
    gdi.gl.WaitUntilDrawThread();
    EXPECT_EQ(dvtest::InkNotIn(s.image, gdi.image, 3), 0) << "drawn by OpenGL only";
    EXPECT_EQ(dvtest::InkNotIn(gdi.image, s.image, 3), 0) << "drawn by the drawing layer only";
}

void PrintTo(const GlRow& r, std::ostream* os) {
    *os << r.name;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MarkupTextInOpenGL,
    ::testing::Values(
        GlRow{"FallbackFace", "Dravelin 88", {U"Dravelin 88"}, nullptr, 0, 10, 20, 0.0},
        // Korean code-page bytes in a face that is not installed: fontconfig's
        // stand-ins for the face and for the Hangul.
        GlRow{"KoreanInAMissingFace",
              "\xC7\xD1\xB1\xDB \xA8\xAA\x31\x30 \xA1\xBE\x30,1",
              {U"\uD55C\uAE00 \u00D810 \u00B10,1"},
              "No Such Face Anywhere",
              129,
              10,
              20,
              0.0},
        GlRow{"TwoLines", "first\r\nsecond", {U"first", U"second"}, nullptr, 0, 10, 10, 0.0},
        // Written upwards: the baseline turned a quarter.
        GlRow{"Upright", "Dravelin", {U"Dravelin"}, nullptr, 0, 70, 5, 90.0}),
    [](const auto& info) { return std::string(info.param.name); });

// A label (a markup dimension's value, a hyperlink's name) in OpenGL: black
// glyphs of the dimension font on a light yellow box framed in black,
// centred on its point, as the drawing layer draws it.
TEST(MarkupTextInOpenGL, ALabelIsBlackOnYellowAroundItsPoint) {
    const std::string face = VgTextFallbackFace();
    ASSERT_FALSE(VgOutlineFontFile(face, U'8').empty())
        << "the fallback face " << face << " is missing: run scripts/setup.sh";
    const VS_FONTINFO dimBefore = vgGVariable.markupDimFont;
    vgGVariable.markupDimFont = Face(face);
    vgGVariable.markupDimFont.height = -18;
    const VcPoint3D at(50, 40, 0), corners[4] = {at, at, at, at};
    kd::Scene s(1, 400, 300);
    s.gl.backColor = 0x404040;
    s.Add(new VcMarkupText("\xA8\xAA 12", corners, Face("DIMplain"), 1.0,
                           VS_ATTRIB{0, 0.0, 0x0000FF}, 0));
    s.Draw();
    s.gl.WaitUntilDrawThread();
    vgGVariable.markupDimFont = dimBefore;
    ASSERT_TRUE(s.gl.hglrc) << "no OpenGL context";

    dvp::DvImage ref(400, 300);
    ref.Fill(s.image.Pixel(0, 0));
    const dvtest::FaceLine line = dvtest::MeasureFaceText(face, U"\u00D8 12", 18);
    ASSERT_TRUE(line.whole);
    int px = 0, py = 0;
    VcPoint3D p = at;
    s.gl.view.GC2DC(p, &px, &py);
    const int w = int(std::lround(line.width)), hh = int(std::lround(line.height));
    const int x = px - w / 2, y = py - hh / 2;
    {
        std::unique_ptr<dvp::DvDC> dc(dvp::DvDC::CreateForImage(&ref));
        dvp::DvBrush* yellow = dvp::DvCreateSolidBrush(0x80FFFF);
        dvp::DvPen* black = dvp::DvCreatePen(0, 1, 0);
        dvp::DvBrush* b0 = dc->SelectBrush(yellow);
        dvp::DvPen* p0 = dc->SelectPen(black);
        dc->Rectangle(x - 2, y - 2, x + w + 2, y + hh + 2);
        dc->SelectBrush(b0);
        dc->SelectPen(p0);
        dvp::DvDeleteObject(yellow);
        dvp::DvDeleteObject(black);
    }
    dvtest::DrawFaceText(ref, face, U"\u00D8 12", 18, x, y, 0);
    for (const dvp::DvColorRef colour : {dvp::DvColorRef(0x80FFFF), dvp::DvColorRef(0)}) {
        SCOPED_TRACE(colour ? "the box" : "the frame and the glyphs");
        const std::vector<bool> here = dvtest::Marked(s.image, colour),
                                there = dvtest::Marked(ref, colour);
        EXPECT_GT(std::count(there.begin(), there.end(), true), 100);
        EXPECT_EQ(dvtest::MarkNotIn(here, there, 400, 300, 1), 0) << "drawn by the view only";
        EXPECT_EQ(dvtest::MarkNotIn(there, here, 400, 300, 1), 0) << "drawn from the face only";
    }
}

} // namespace
