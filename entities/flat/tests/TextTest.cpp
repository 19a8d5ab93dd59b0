/*
 * Checks where text is laid out and where its pixels land. Each row of one table of cases becomes
 * a text record; the layout tests compare the corners and start point that VcText computes with a
 * second calculation made here from the test fonts' known metrics. The drawing tests render the
 * same rows on both back ends, with stroke and TrueType faces, and sort the red pixels by whether
 * they fall in the text's own box. Pixels are read only after Draw and then WaitUntilDrawThread.
 * The remaining tests cover empty, tiny, substituted-face and double-byte texts.
 */
#include "flatwork/VcText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dvtestkit/DrawScene.h"
#include "EntityTestUtil.h"
#include "TextTestSupport.h"
#include "flatwork/FwRegion.h"

namespace {

using fwtext::InQuad;
using fwtext::Record;

// Red is the low byte. The same value colours the texts and is searched for in the image, so the
// two uses must stay equal.
constexpr uint32_t kRed = 0x0000FF;

// ---- layout ---------------------------------------------------------------------

// What the layout rules give for a text of the test fonts: per glyph the
// advance, trailing gap, bottom and top in character units.
struct Metrics {
    // Fractions of the character size: advance and trailing scale with height times width factor,
    // bottom and top with height alone.
    double advance, trailing, bottom, top;
};

// Reads one character at i and moves i past it. A byte of 0x80 or above counts as the first half
// of a pair, so the text must hold its second byte too. Line feeds must be handled by the caller,
// or they would be measured as missing glyphs.
Metrics MetricsOf(const std::string& text, size_t& i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b >= 0x80) {
        i += 2;
        return {fwtext::kWideAdvance / 100.0, fwtext::kWideTrailing / 100.0,
                fwtext::kWideBottom / 100.0, fwtext::kWideTop / 100.0};
    }
    ++i;
    // The trailing gap equals the whole advance, so a space that ends a line adds nothing to its
    // width.
    if (b == ' ')
        return {0.6, 0.6, 0.0, 0.0};
    if (b < 32)
        return {1.0, 0.0, 0.0, 1.0}; // no glyph: the missing-glyph metrics
    return {fwtext::kAdvance / 100.0, fwtext::kTrailing / 100.0, 0.0, fwtext::kTop / 100.0};
}

struct Box {
    VcPoint2D corner[4];
    VcPoint2D start;
};

// The box of the layout rules: lines, widest line, heights, the alignment
// offsets, backward shifts, the turn.
Box ExpectedBox(const VS_TEXT& t) {
    const double h = t.height, cw = h * t.widthFactor, cs = t.charSpace;
    std::vector<double> widths, tops, bottoms;
    // Starting at minus the character space cancels the one added with the first character: n
    // characters get n - 1 spaces between them.
    double pen = -cs, top = 0, bottom = 0, trail = 0;
    const std::string s = t.text.GetString() ? t.text.GetString() : "";
    for (size_t i = 0; i < s.size();) {
        if (s[i] == '\n') {
            widths.push_back(pen - trail * cw);
            tops.push_back(top);
            bottoms.push_back(bottom);
            pen = -cs, top = bottom = trail = 0;
            ++i;
            continue;
        }
        const Metrics m = MetricsOf(s, i);
        pen += m.advance * cw + cs;
        // Both extremes start at 0, the baseline, so top never drops below it and bottom never
        // rises above it.
        top = std::max(top, m.top * h);
        bottom = std::min(bottom, m.bottom * h);
        trail = m.trailing;
    }
    // The last line has no line feed to close it, so it is stored here. The gap after its last
    // glyph is taken off: two glyphs of advance 0.6 and trailing 0.1 at height 10 give 12 - 1 =
    // 11.
    widths.push_back(pen - trail * cw);
    tops.push_back(top);
    bottoms.push_back(bottom);
    const size_t n = widths.size();
    // Slant leans the tops over by h * tan(slant), added once to the widest line: 30 degrees at
    // height 8 adds about 4.62.
    const double w =
        *std::max_element(widths.begin(), widths.end()) + h * std::tan(t.slant * M_PI / 180);
    const double t1 = tops.front(), lastBottom = bottoms.back();
    // Baselines lie h * (1 + lineSpace) apart, so the sum is the first line's top, n - 1 such
    // steps and the last line's descent. Three lines at height 8 and spacing 0.5 with a top of 6.4
    // give 6.4 + 4 + 12 + 8 = 30.4.
    const double height =
        n == 1 ? t1 - lastBottom
               : t1 + h * t.lineSpace + double(n - 2) * h * (1 + t.lineSpace) + h - lastBottom;
    // Alignments 1 to 9 run left, centre, right, starting with the bottom row: 6 gives column 2,
    // row 1, which is right and middle.
    const int col = (t.adjust - 1) % 3, row = (t.adjust - 1) / 3;
    const double x0 = col == 0 ? 0 : col == 1 ? -w / 2 : -w;
    // Vertical alignment uses the nominal height, with a full h for the first line in place of its
    // real top and without the last descent. One line therefore counts as exactly h, and a
    // top-aligned text whose glyphs are lower than h ends below its insert point.
    const double full = height + h - t1 + lastBottom;
    const double y0 = row == 0 ? 0 : row == 1 ? -full / 2 : -full;
    Box b;
    b.corner[0].Set(x0, y0 + lastBottom);
    b.corner[1].Set(x0 + w, y0 + lastBottom);
    b.corner[2].Set(x0 + w, y0 + lastBottom + height);
    b.corner[3].Set(x0, y0 + lastBottom + height);
    b.start.Set(x0, b.corner[3].y - t1);
    // Backward text runs leftwards, so its start must end up on the right edge of the box.
    // Left-aligned, the box moves to the left of the start; centred, the box stays and the start
    // crosses it; right-aligned, the box moves right by w and the start by 2w, from -w to w.
    if (t.backward) {
        if (col == 0)
            for (VcPoint2D& p : b.corner)
                p.x -= w;
        else if (col == 1)
            b.start.x = x0 + w;
        else {
            for (VcPoint2D& p : b.corner)
                p.x += w;
            b.start.x += 2 * w;
        }
    }
    const double a = t.angle * M_PI / 180, c = std::cos(a), sn = std::sin(a);
    // Up to here the insert point was the origin. The turn goes about it first and the shift
    // follows; in the other order the text would swing round the drawing's origin.
    auto turn = [&](VcPoint2D p) {
        return VcPoint2D(t.insertPoint.x + c * p.x - sn * p.y,
                         t.insertPoint.y + sn * p.x + c * p.y);
    };
    for (VcPoint2D& p : b.corner)
        p = turn(p);
    b.start = turn(b.start);
    return b;
}

struct TextCase {
    const char* name;
    const char* text;
    short adjust;
    double slant = 0;
    short backward = 0;
    double angle = 0;
    double lineSpace = 0;
    double charSpace = 0;
    int dbcsFont = 0;
};

// The table: every alignment, slant, backward, lines, one character,
// double-byte text, turned text.
const TextCase kCases[] = {
    {"Adjust1", "HI", 1},
    {"Adjust2", "HIJ", 2},
    {"Adjust3", "HIJ", 3},
    {"Adjust4", "AB", 4},
    {"Adjust5", "ABC", 5},
    {"Adjust6", "ABC", 6},
    {"Adjust7", "A B", 7},
    {"Adjust8", "AB", 8},
    {"Adjust9", "AB", 9},
    {"Slant30", "HIJK", 1, 30},
    {"SlantBack", "HIJ", 5, 20, 1},
    {"Backward1", "ABC", 1, 0, 1},
    {"Backward2", "ABC", 2, 0, 1},
    {"Backward3", "ABC", 3, 0, 1},
    {"ThreeLines", "AB\nCDEF\nG", 7, 0, 0, 0, 0.5},
    {"LinesCentred", "ABCD\nE", 5, 0, 0, 0, 0.2, 0.5},
    {"OneCharacter", "X", 9},
    {"Korean", fwtext::kKorean, 1, 0, 0, 0, 0, 0, 0},
    {"Japanese", fwtext::kJapanese, 5, 0, 0, 0, 0, 0, 1},
    {"KoreanMixed",
     "A\xC7\xD1"
     "B",
     3, 10, 0, 0, 0, 0.3, 0},
    {"Turned", "ABC\nD", 6, 15, 0, 37},
    {"TurnedBack", "ABC", 8, 0, 1, 200},
};

VS_TEXT CaseRecord(const TextCase& c, const char* face = "") {
    VS_TEXT t = Record(c.text, 50, 37, 8, c.adjust);
    t.slant = c.slant;
    t.backward = c.backward;
    t.angle = c.angle;
    t.lineSpace = c.lineSpace;
    t.charSpace = c.charSpace;
    t.dbcsFont = c.dbcsFont;
    t.font = face;
    if (*face) {
        // TrueType lines are separated by a carriage return and line feed.
        std::string s = c.text;
        // The insertion pushes the line feed to at + 1, so the search resumes at at + 2; from at +
        // 1 it would find the same line feed for ever.
        for (size_t at = s.find('\n'); at != std::string::npos; at = s.find('\n', at + 2))
            s.insert(at, "\r");
        t.text = s.c_str();
    }
    return t;
}

class TextLayout : public ::testing::TestWithParam<TextCase> {
protected:
    // As a fixture member it is built before the test body makes its first text and outlives the
    // body.
    fwtext::TestFonts fonts_;
};

TEST_P(TextLayout, BoxOfTheLayoutRules) {
    const VS_TEXT record = CaseRecord(GetParam());
    VcText text(record);
    const Box want = ExpectedBox(record);
    const VS_TEXT& got = *text.GetText();
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(got.corner[i].x, want.corner[i].x, 1e-9) << i;
        EXPECT_NEAR(got.corner[i].y, want.corner[i].y, 1e-9) << i;
        EXPECT_NEAR(text.m_OutBox[i].x, want.corner[i].x, 1e-9) << i;
    }
    EXPECT_NEAR(got.startPoint.x, want.start.x, 1e-9);
    EXPECT_NEAR(got.startPoint.y, want.start.y, 1e-9);
    // The bounding box holds the corners as laid out, turned once.
    for (const VcPoint2D& p : want.corner) {
        // These bounds are one-sided: the bounding box may exceed the corners but must not cut any
        // off.
        EXPECT_GE(p.x, text.minPt.x - 1e-9);
        EXPECT_LE(p.x, text.maxPt.x + 1e-9);
        EXPECT_GE(p.y, text.minPt.y - 1e-9);
        EXPECT_LE(p.y, text.maxPt.y + 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, TextLayout, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- drawing --------------------------------------------------------------------

struct Ink {
    int inside = 0;
    int outside = 0;
};

// Red pixels inside and outside the text's box (grown by a pixel and a half
// for the rasterisers).
Ink InkOf(kd::Scene& s, const VcText& text) {
    // The length of one pixel in drawing units, since the box and its margin are measured there
    // and not in pixels.
    double pixel = 0;
    s.gl.view.DL2VDL(1, &pixel);
    Ink ink;
    for (int y = 0; y < s.image.Height(); ++y)
        for (int x = 0; x < s.image.Width(); ++x) {
            if (!kd::Scene::Like(s.image.Pixel(x, y), kRed))
                continue;
            // The pixel's centre is tested, taken back to drawing coordinates. The corners are
            // already turned, so a turned text is held to its tilted box and not to the larger
            // upright one around it.
            VcPoint2D d(x + 0.5, y + 0.5);
            const VcPoint3D m = s.gl.view.DC2GC(d);
            if (InQuad(text.m_Text.corner, VcPoint2D(m.x, m.y), 1.5 * pixel))
                ++ink.inside;
            else
                ++ink.outside;
        }
    return ink;
}

// Returns its argument so that a text can be coloured inside the call that adds it to a scene.
VcText* Red(VcText* t) {
    t->SetAttrib(0, 0.0, kRed);
    return t;
}

struct DrawCase {
    TextCase text;
    short display;
    const char* face;
};

// Crosses the 22 table rows with two back ends and two faces, 88 cases. An empty face name means
// stroke text.
std::vector<DrawCase> DrawCases() {
    std::vector<DrawCase> out;
    for (short display : {short(2), short(1)})
        for (const char* face : {"", "DejaVu Sans"})
            for (const TextCase& c : kCases)
                out.push_back({c, display, face});
    return out;
}

class TextDraw : public ::testing::TestWithParam<DrawCase> {
protected:
    fwtext::TestFonts fonts_;
};

TEST_P(TextDraw, InkOnlyInsideTheBox) {
    const DrawCase& c = GetParam();
    kd::Scene s(c.display);
    VcText* text = s.Add(Red(new VcText(CaseRecord(c.text, c.face))));
    s.Draw();
    s.gl.WaitUntilDrawThread();
    const Ink ink = InkOf(s, *text);
    EXPECT_EQ(ink.outside, 0);
    // Without this a blank picture would pass, having no ink outside either.
    EXPECT_GT(ink.inside, 20);
}

// Test names must be unique within the suite, so the back end and face are appended to the row's
// name, as in Adjust1GdiStroke.
INSTANTIATE_TEST_SUITE_P(Table, TextDraw, ::testing::ValuesIn(DrawCases()), [](const auto& info) {
    return std::string(info.param.text.name) + (info.param.display == 2 ? "Gdi" : "OpenGL") +
           (*info.param.face ? "TrueType" : "Stroke");
});

class TextDrawing : public ::testing::TestWithParam<short> {
protected:
    fwtext::TestFonts fonts_;
};

TEST_P(TextDrawing, EmptyTextDrawsNothingAndTinyTextItsBox) {
    kd::Scene s(GetParam());
    VcText* empty = s.Add(Red(new VcText(Record("", 50, 37, 8))));
    s.Draw();
    s.gl.WaitUntilDrawThread();
    EXPECT_EQ(s.Count(kRed), 0);
    EXPECT_EQ(empty->Draw(&s.gl), 1);

    // Half a pixel high: the box alone, and Draw says so.
    kd::Scene tiny(GetParam());
    VcText* t = tiny.Add(Red(new VcText(Record("ABCDEFGHIJKLMNOP", 10, 37, 0.2))));
    tiny.Draw();
    tiny.gl.WaitUntilDrawThread();
    EXPECT_GT(tiny.Count(kRed), 0);
    EXPECT_EQ(InkOf(tiny, *t).outside, 0);
    // Draw is called directly to see its return value, so the test itself has to set the device
    // context and put InitDisplay and EndDisplay around the call.
    tiny.gl.SetHDC(tiny.dc.get());
    tiny.gl.InitDisplay();
    EXPECT_EQ(t->Draw(&tiny.gl), 0);
    tiny.gl.EndDisplay();
}

// A face that is not installed draws with the face fontconfig gives in its
// place; a name of any length is kept whole.
TEST_P(TextDrawing, MissingFaceDrawsWithTheFallback) {
    // Well past the 32 characters a GDI LOGFONT holds for a face name, so a name cut to that size
    // would fail the comparison below.
    const std::string longName(80, 'Q');
    for (const std::string& face : {std::string("No Such Face Anywhere"), longName}) {
        kd::Scene s(GetParam());
        VS_TEXT r = Record("Fallback", 10, 37, 8);
        r.font = face.c_str();
        VcText* text = s.Add(Red(new VcText(r)));
        EXPECT_EQ(std::string(text->GetText()->font.GetString()), face);
        s.Draw();
        s.gl.WaitUntilDrawThread();
        const Ink ink = InkOf(s, *text);
        EXPECT_GT(ink.inside, 50) << face;
        EXPECT_EQ(ink.outside, 0) << face;
    }
}

// Hangul and kana come from faces that have them, not as missing marks.
TEST_P(TextDrawing, DoubleByteTrueTypeTextHasGlyphs) {
    // Gives a 0 or 1 per pixel, row by row. Position, height and scene size are the same for each
    // call, so two results differ only if the glyphs do.
    auto draw = [&](const char* bytes, int dbcs) {
        kd::Scene s(GetParam());
        VS_TEXT r = Record(bytes, 30, 37, 12);
        r.font = "DejaVu Sans";
        r.dbcsFont = dbcs;
        s.Add(Red(new VcText(r)));
        s.Draw();
        s.gl.WaitUntilDrawThread();
        std::vector<uint32_t> pixels;
        for (int y = 0; y < s.image.Height(); ++y)
            for (int x = 0; x < s.image.Width(); ++x)
                pixels.push_back(kd::Scene::Like(s.image.Pixel(x, y), kRed));
        return pixels;
    };
    // The reference picture: what a text of two unmappable pairs looks like. Real glyphs must
    // differ from it.
    const auto missing = draw("\xFF\xFE\xFF\xFE", 0); // no character of the code page
    const auto korean = draw(fwtext::kKorean, 0);
    const auto japanese = draw(fwtext::kJapanese, 1);
    EXPECT_NE(korean, missing);
    EXPECT_NE(japanese, missing);
    EXPECT_NE(korean, japanese);
    // A blank picture would also differ from the reference, so a minimum of ink is required as
    // well.
    EXPECT_GT(std::count(korean.begin(), korean.end(), 1u), 100);
    EXPECT_GT(std::count(japanese.begin(), japanese.end(), 1u), 100);
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, TextDrawing, ::testing::Values(short(2), short(1)),
                         [](const auto& info) { return info.param == 2 ? "Gdi" : "OpenGL"; });

} // namespace
