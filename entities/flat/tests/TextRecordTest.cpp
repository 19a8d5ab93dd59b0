// The text entity's record, fonts, moves, tests, property text and IGES
// note, and drawing on several threads.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "corvane/VgOutlineFont.h"
#include "dvtestkit/DrawScene.h"
#include "EntityTestUtil.h"
#include "TextTestSupport.h"
#include "flatwork/FwRegion.h"
#include "flatwork/VcText.h"

namespace {

using fwtext::Record;

constexpr uint32_t kRed = 0x0000FF;

double Width(const VcText& t) {
    return t.m_Text.corner[1].x - t.m_Text.corner[0].x;
}

class TextFonts : public ::testing::Test {
protected:
    fwtext::TestFonts fonts_;
};

// A character that no font has takes the missing-glyph metrics (one
// character wide); a font that is refused is replaced.
TEST_F(TextFonts, MissingGlyphsAndRefusedFonts) {
    // "A", then a byte below 32 (no glyph), then a carriage return: stroke
    // text has no line break pair.
    VcText text(Record("A\x01\r", 0, 0, 10));
    EXPECT_NEAR(Width(text), 6.0 + 10.0 + 10.0, 1e-9);
    EXPECT_NEAR(text.m_Text.corner[2].y, 10.0, 1e-9); // the mark is one height high

    // A truncated file (its directory cut) is refused: every character is
    // the mark.
    std::string font =
        fwtext::FontBytes(1, 100, {{33, {60, 10, 0, 80, fwtext::BoxStrokes(0, 0, 50, 80)}}}, "Cut");
    fonts_.Write("fastC.vf", font.substr(0, 200));
    EXPECT_EQ(VgLoadVectorFont("fastC.vf"), 1);
    VS_TEXT r = Record("AA", 0, 0, 10);
    r.sbcsFont = 1;
    // Falls back to entry 0, which the test fonts hold.
    EXPECT_NEAR(Width(VcText(r)), 6.0 + 5.0, 1e-9);

    // A lying entry (its strokes past the end of the file) is refused: the
    // character takes the fallback face's glyph; the font's other glyphs
    // are kept.
    std::string lying = fwtext::FontBytes(1, 100,
                                          {{33, {60, 10, 0, 80, fwtext::BoxStrokes(0, 0, 50, 80)}},
                                           {34, {60, 10, 0, 80, fwtext::BoxStrokes(0, 0, 50, 80)}}},
                                          "Lying");
    const size_t entry = 116 + 11 * 34;
    lying[entry + 4] = char(0x7F); // length far beyond the file
    fonts_.Write("blockV.vf", lying);
    r = Record("AB", 0, 0, 10);
    r.sbcsFont = 2;
    VcText mixed(r);
    const VS_OUTLINE_GLYPH* b = VgGetOutlineGlyph(VgTextFallbackFace(), U'B');
    ASSERT_TRUE(b);
    EXPECT_NEAR(Width(mixed), 6.0 + b->right * 10.0, 1e-9);
    kd::Scene s(2);
    mixed.SetAttrib(0, 0.0, kRed);
    s.Add(new VcText(mixed));
    s.Draw();
    s.gl.WaitUntilDrawThread();
    EXPECT_GT(s.Count(kRed), 0);
}

// Stroke data longer than a glyph buffer is cut to it, never read past it.
TEST_F(TextFonts, LongStrokeDataIsCut) {
    std::vector<unsigned char> strokes;
    for (int i = 0; i < 600; ++i)
        strokes.insert(strokes.end(), {0, (unsigned char)(i % 50), (unsigned char)(i % 80)});
    fonts_.Write("stickC.vf", fwtext::FontBytes(1, 100, {{33, {60, 10, 0, 80, strokes}}}, "Long"));
    VS_TEXT r = Record("A", 10, 20, 20);
    r.sbcsFont = 5;
    kd::Scene s(2);
    VcText* t = s.Add(new VcText(r));
    t->SetAttrib(0, 0.0, kRed);
    s.Draw();
    s.gl.WaitUntilDrawThread();
    EXPECT_GT(s.Count(kRed), 0);
}

// The same texts drawn by two draw threads at once give the pixels one draw
// gives: fonts are read, never changed, while drawing.
TEST_F(TextFonts, TwoDrawThreadsDrawTheSamePixels) {
    auto fill = [](kd::Scene& s) {
        VS_TEXT stroke = Record("Stroke\ntext", 5, 60, 8);
        stroke.slant = 12;
        stroke.frameType = 3;
        s.Add(new VcText(stroke))->SetAttrib(0, 0.0, kRed);
        VS_TEXT tt = Record("Zqwx&%", 5, 30, 9);
        tt.font = "DejaVu Serif";
        s.Add(new VcText(tt))->SetAttrib(0, 0.0, 0x00FF00);
        VS_TEXT korean = Record(fwtext::kKorean, 60, 30, 9);
        korean.font = "NanumMyeongjo";
        s.Add(new VcText(korean))->SetAttrib(0, 0.0, 0xFF0000);
        VS_TEXT wide = Record(fwtext::kJapanese, 60, 10, 9);
        wide.dbcsFont = 1;
        s.Add(new VcText(wide))->SetAttrib(0, 0.0, 0xFFFF00);
    };
    for (short display : {short(2), short(1)}) {
        kd::Scene a(display), b(display);
        fill(a);
        fill(b);
        std::thread ta([&] {
            a.Draw();
            a.gl.WaitUntilDrawThread();
        });
        std::thread tb([&] {
            b.Draw();
            b.gl.WaitUntilDrawThread();
        });
        ta.join();
        tb.join();
        kd::Scene one(display);
        fill(one);
        one.Draw();
        one.gl.WaitUntilDrawThread();
        int differ = 0, lit = 0;
        for (int y = 0; y < one.image.Height(); ++y)
            for (int x = 0; x < one.image.Width(); ++x) {
                const auto p = one.image.Pixel(x, y);
                differ += a.image.Pixel(x, y) != p || b.image.Pixel(x, y) != p;
                lit += p != 0;
            }
        EXPECT_EQ(differ, 0) << display;
        EXPECT_GT(lit, 200) << display;
    }
}

// ---- the record --------------------------------------------------------------

class TextRecord : public ::testing::Test {
protected:
    fwtext::TestFonts fonts_;
};

TEST_F(TextRecord, ConstructorsAndAlignment) {
    VS_TEXT r = Record("AB", 10, 20, 10, 1);
    VcText t(r);
    EXPECT_EQ(t.GetEntType(), 6);
    // Baseline start at the insert point; 11 wide, 8 high.
    EXPECT_NEAR(t.m_Text.startPoint.x, 10, 1e-12);
    EXPECT_NEAR(t.m_Text.startPoint.y, 20, 1e-12);
    EXPECT_NEAR(t.maxPt.x, 21, 1e-12);
    EXPECT_NEAR(t.maxPt.y, 28, 1e-12);

    // Alignment 9 puts the top-right corner of the nominal height at the
    // point of the box it names.
    t.SetAdjust(9);
    EXPECT_NEAR(t.m_Text.insertPoint.x, 21, 1e-12);
    EXPECT_NEAR(t.m_Text.insertPoint.y, 28, 1e-12);
    EXPECT_NEAR(t.m_Text.startPoint.y, 28 - 10, 1e-12);
    EXPECT_NEAR(t.m_Text.corner[2].x, 21, 1e-12);

    // SetOutBox: no layout, the insert point from the given box.
    VcPoint2D box[4] = {{0, 0}, {4, 0}, {4, 2}, {0, 2}};
    t.SetOutBox(box);
    EXPECT_NEAR(t.m_Text.insertPoint.x, 4, 1e-12);
    EXPECT_NEAR(t.m_Text.insertPoint.y, 2, 1e-12);

    // The record as given: no layout, box from its corners.
    VS_TEXT given = Record("whatever", 0, 0, 10);
    given.corner[0].Set(1, 1);
    given.corner[1].Set(5, 1);
    given.corner[2].Set(5, 3);
    given.corner[3].Set(1, 3);
    VcText asGiven(given, 0);
    EXPECT_NEAR(asGiven.minPt.x, 1, 1e-12);
    EXPECT_NEAR(asGiven.maxPt.y, 3, 1e-12);

    // An empty text keeps what it had.
    VcText empty(Record("", 3, 4, 10));
    EXPECT_EQ(empty.CalcTextBox(VcPoint2D(3, 4)), 0);
    EXPECT_EQ(VcText::GetLineNum("a\nb\n"), 3);
    EXPECT_EQ(VcText::GetLineNum(nullptr), 1);

    // The [LANGUAGE] rule picks the double-byte font.
    vgGVariable.language = 2;
    EXPECT_EQ(VcText(Record("x", 0, 0, 1)).m_Text.dbcsFont, 1);
    vgGVariable.language = 1;
}

// Values that are not finite give no picture and no crash; neither does a
// text far larger than the view.
TEST_F(TextRecord, HostileValuesDrawNothing) {
    for (double h : {double(NAN), double(INFINITY), 1e300}) {
        for (const char* face : {"", "DejaVu Sans"}) {
            kd::Scene s(2);
            VS_TEXT r = Record("AB\nCD", 10, 10, h);
            r.font = face;
            s.Add(new VcText(r))->SetAttrib(0, 0.0, kRed);
            s.Draw();
            s.gl.WaitUntilDrawThread();
            if (!std::isfinite(h))
                EXPECT_EQ(s.Count(kRed), 0) << h << face;
        }
    }
    const std::string many(20000, 'W');
    kd::Scene s(1);
    s.Add(new VcText(Record(many.c_str(), 0, 10, 4)))->SetAttrib(0, 0.0, kRed);
    s.Draw();
    s.gl.WaitUntilDrawThread();
    EXPECT_GT(s.Count(kRed), 0);
}

TEST_F(TextRecord, MovesKeepTheTextWhole) {
    VcText t(Record("AB", 10, 20, 10, 1));
    t.m_Text.charSpace = 0.5;
    double scale[3][3] = {{2, 0, 1}, {0, 2, -1}, {0, 0, 1}};
    EXPECT_EQ(t.Move(scale), 0);
    EXPECT_NEAR(t.m_Text.height, 20, 1e-12);
    EXPECT_NEAR(t.m_Text.charSpace, 0.5, 1e-12);
    EXPECT_NEAR(t.m_Text.insertPoint.x, 21, 1e-12);

    VcText m(Record("AB", 10, 20, 10, 1));
    double mirror[3][3] = {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    m.Move(mirror);
    EXPECT_EQ(m.m_Text.backward, 1);
    EXPECT_NEAR(m.m_Text.angle, 0, 1e-9);
    EXPECT_NEAR(Width(m), 11, 1e-9); // the same size, now to the left
    EXPECT_NEAR(m.m_Text.corner[1].x, -10, 1e-9);
    m.Move(mirror);
    EXPECT_EQ(m.m_Text.backward, 1); // a mirror never clears it

    VcText r(Record("AB", 0, 0, 10, 1));
    r.Move(fwtest::kRotate90);
    EXPECT_NEAR(r.m_Text.angle, 90, 1e-9);
    EXPECT_NEAR(r.m_Text.corner[1].x, 2, 1e-9);
    EXPECT_NEAR(r.m_Text.corner[1].y, 11, 1e-9);

    double bad[3][3] = {{NAN, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    double flat[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 1}};
    EXPECT_EQ(r.Move(bad), 1);
    EXPECT_EQ(r.Move(flat), 1);
    EXPECT_NEAR(r.m_Text.angle, 90, 1e-9);

    std::unique_ptr<Vc2DEntity> copy(r.Copy(scale));
    auto* c = dynamic_cast<VcText*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_NEAR(c->m_Text.height, 20, 1e-9);
    EXPECT_NEAR(r.m_Text.height, 10, 1e-9);
}

TEST_F(TextRecord, HitTestsAndProperty) {
    VcText t(Record("AB", 0, 0, 10, 1)); // box (0, 0)-(11, 8)
    double best = 1e30;
    EXPECT_EQ(fwtest::PointTest(t, 5, 4, 1, &best), FW_HIT);
    EXPECT_EQ(best, 0.0);
    best = 1e30;
    EXPECT_EQ(fwtest::PointTest(t, 0, 4, 1, &best), FW_MISS); // on the edge
    EXPECT_EQ(fwtest::PointTest(t, 12, 4, 1, &best), FW_MISS);
    EXPECT_EQ(fwtest::Region(t, fwtest::kWindow, -1, -1, 12, 9), FW_HIT);
    EXPECT_EQ(fwtest::Region(t, fwtest::kWindow, 1, -1, 12, 9), FW_MISS);
    EXPECT_EQ(fwtest::Region(t, fwtest::kCrossing, 1, -1, 12, 9), FW_HIT);
    EXPECT_EQ(fwtest::Region(t, fwtest::kCrossing, 2, 2, 3, 3), FW_HIT); // inside the box
    EXPECT_EQ(fwtest::Region(t, fwtest::kCrossing, 20, 2, 30, 3), FW_MISS);
    EXPECT_EQ(fwtest::Region(t, fwtest::kFence, -5, 4, 20, 4), FW_HIT);
    EXPECT_EQ(fwtest::Region(t, fwtest::kFence, 2, 2, 3, 3), FW_MISS);

    VcString text;
    t.GetProperty(nullptr, &text);
    EXPECT_STREQ(text.GetString(), "\r\nEntity Type: TEXT\r\nText: AB\r\nText Box: \r\n"
                                   "[P0]: 0.000000, 0.000000\r\n[P1]: 11.000000, 0.000000\r\n"
                                   "[P2]: 11.000000, 8.000000\r\n[P3]: 0.000000, 8.000000\r\n");
}

TEST_F(TextRecord, IgesNoteOneStringPerLine) {
    VS_TEXT r = Record("AB\nC\n", 1.5, 20, 10, 1);
    r.slant = 30;
    r.angle = 90;
    VcText t(r);
    fwtest::IgesRecord rec = fwtest::ExportIges(t, 5, 9);
    ASSERT_EQ(rec.dir.size(), 2u);
    EXPECT_EQ(rec.result, 5u);
    EXPECT_EQ(rec.nextDir, 7u);
    EXPECT_EQ(rec.dir[0].substr(0, 32), "     212       9       0       1");
    EXPECT_EQ(rec.dir[0].substr(64, 8), "00000100");
    EXPECT_EQ(rec.dir[1].substr(40, 24), "                    TEXT");
    EXPECT_EQ(rec.nextParam, 9u + rec.param.size());
    const std::string p = fwtest::ParamText(rec);
    // Three strings: the final line feed leaves one of no characters.
    EXPECT_EQ(p.substr(0, 6), "212,3,");
    EXPECT_NE(p.find("2,20.000000000,10.000000000,1,1.047197551,1.570796327,"), std::string::npos);
    EXPECT_NE(p.find("2HAB,"), std::string::npos);
    EXPECT_NE(p.find("1HC,"), std::string::npos);
    EXPECT_NE(p.find("0H;"), std::string::npos);
    // The first baseline lies two heights above the last; each further
    // string starts one height along (sin a, -cos a).
    EXPECT_NE(p.find("0,0,-8.500000000,20.000000000,0.000000000,"), std::string::npos) << p;

    // A long line goes in pieces of 60 columns; the same bytes whatever the
    // locale.
    const std::string longLine(150, 'x');
    VcText longText(Record(longLine.c_str(), 0, 0, 2.5));
    const fwtest::IgesRecord c1 = fwtest::ExportIges(longText);
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = old ? old : "C";
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
        const fwtest::IgesRecord c2 = fwtest::ExportIges(longText);
        EXPECT_EQ(c1.param, c2.param);
        std::setlocale(LC_NUMERIC, saved.c_str());
    }
    const std::string all = fwtest::ParamText(c1);
    EXPECT_NE(all.find("150H" + std::string(56, 'x')), std::string::npos);
    size_t pieces = 0;
    for (const std::string& line : c1.param)
        pieces += line.find_first_not_of('x') >= 60 && line[0] == 'x';
    EXPECT_EQ(pieces, 1u);
}

} // namespace
