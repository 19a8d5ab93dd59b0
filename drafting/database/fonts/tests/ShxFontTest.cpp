// SHX fonts: the three file kinds compiled from shape sources, the shape
// interpreter, and text laid out in them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "PnShxSource.h"
#include "PnTextFiles.h"
#include "pnstore/PnGlyphPool.h"
#include "pnstore/PnShxFont.h"
#include "pnstore/PnShxShape.h"
#include "pnstore/PnShxText.h"
#include "pnstore/PnSystem.h"

namespace {

// Host messages shown while it lives.
struct Messages : PnMessage {
    // Initialised before the constructor body runs, so it still holds the previous handler when
    // gpMessage is overwritten. The destructor puts that one back, which lets handlers nest as
    // long as they end in reverse order.
    PnMessage* saved = gpMessage;
    std::vector<std::string> seen;
    Messages() { gpMessage = this; }
    ~Messages() override { gpMessage = saved; }
    void Message(const char* text, int) override { seen.emplace_back(text); }
};

// One interpreter run's inputs and results. The run updates position, extents and scale in place,
// so a second Run on the same pen continues where the first stopped; the tests take a fresh Pen
// for each case to start at the origin with scale 1.
struct Pen {
    double x = 0.0, y = 0.0, scale = 1.0;
    PnGePoint extents{0.0, 0.0, 0.0};
    PnGeoEntList list;
    int state = 0;
    int Run(const std::vector<std::uint8_t>& bytes, int kind = 0) {
        state = GfRunShxShape(kind, bytes.data(), bytes.size(), &list, x, y, extents, scale, 0);
        return state;
    }
    // The pool is global, not one per pen, so read a pen's entities before any Pen is destroyed.
    ~Pen() { gvGlyphPool.Reset(); }
};

// Returns the path of the written file, which is what the loading and layout calls take.
std::string Font(const std::string& name, const std::string& source) {
    return pntest::WriteFile(name, pntest::CompileShx(source));
}

// The pointers are borrowed from the list's entities, so the vector must not be used after the
// glyph pool is reset.
std::vector<const PnGeEntity*> Items(const PnGeoEntList& l) {
    std::vector<const PnGeEntity*> v;
    for (POSITION p = l.GetHeadPosition(); p;)
        v.push_back(l.GetNext(p));
    return v;
}

} // namespace

// Runs short command sequences one by one and compares the final pen position and the number of
// lines and arcs left in the list. Position and drawing are checked apart because a command may
// move without drawing, or draw without moving.
TEST(ShxShape, CommandsMoveThePenAsSpecified) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        double x, y;
        int lines, arcs;
    };
    // In a vector byte the high digit is the length and the low digit one of 16 directions: 0x21
    // moves (2, 1), 0x23 moves (1, 2) and 0x2D moves (1, -2), together (4, 1). In 0xA3 the top bit
    // means clockwise, the next digit is start octant 2 and the last is 3 octants: from 90 degrees
    // on a unit circle centred at (0, -1) to -45 degrees, which ends at (0.707, -1.707). Halving a
    // length of 1 gives 0, yet a zero-length line is still listed. These runs use horizontal mode,
    // so command 14 skips the one command after it, operands included.
    const Case cases[] = {
        {"octant circle: pen stays", {10, 2, 0x00, 0}, 0.0, 0.0, 0, 1},
        {"clockwise octants 2..-45", {10, 1, 0xA3, 0}, std::sqrt(0.5), -1.0 - std::sqrt(0.5), 0, 1},
        {"halved scale drops the length", {3, 2, 0x11, 0}, 0.0, 0.0, 1, 0},
        {"pair list ends at 0,0", {9, 2, 3, 0, 0, 0x10, 0}, 3.0, 3.0, 2, 0},
        {"bulge 0 is a line", {12, 4, 0, 0, 0}, 4.0, 0.0, 1, 0},
        {"bulge arc", {12, 4, 0, 127, 0}, 4.0, 0.0, 0, 1},
        {"vertical skips 8 and its operands", {14, 8, 1, 2, 0x10, 0}, 1.0, 0.0, 1, 0},
        {"vertical skips a vector", {14, 0x10, 0x20, 0}, 2.0, 0.0, 1, 0},
        {"vectors by direction", {0x21, 0x23, 0x2D, 0}, 2.0 + 1.0 + 1.0, 1.0 + 2.0 - 2.0, 3, 0},
        {"push and pop", {5, 2, 0x30, 6, 1, 0x14, 0}, 0.0, 1.0, 1, 0},
        {"fractional arc", {11, 0, 0, 0, 2, 0x02, 0}, -2.0, 2.0, 0, 1},
        {"pen up draws nothing", {2, 0x40, 12, 2, 2, 50, 0}, 6.0, 2.0, 0, 0},
    };
    for (const Case& c : cases) {
        Pen p;
        p.Run(c.bytes);
        EXPECT_NEAR(p.x, c.x, 1e-9) << c.what;
        EXPECT_NEAR(p.y, c.y, 1e-9) << c.what;
        int lines = 0, arcs = 0;
        for (const PnGeEntity* e : Items(p.list)) {
            lines += e->EntType() == kPeLineEnt;
            arcs += e->EntType() == kPeArcEnt;
        }
        EXPECT_EQ(lines, c.lines) << c.what;
        EXPECT_EQ(arcs, c.arcs) << c.what;
    }
    // The full circle lies 2 units left of the pen; the clockwise arc runs
    // from -45 to 90 degrees, walked backwards.
    Pen circle;
    circle.Run({10, 2, 0x00, 0});
    // The cast relies on the loop above having found exactly one arc and no line for the same
    // bytes.
    const auto* c = static_cast<const PnGeArc*>(Items(circle.list)[0]);
    EXPECT_NEAR(c->CenterPt().x, -2.0, 1e-12);
    EXPECT_NEAR(c->Radius(), 2.0, 1e-12);
    EXPECT_EQ(c->ArcType(), kPeCircle);
    Pen cw;
    cw.Run({10, 1, 0xA3, 0});
    const auto* a = static_cast<const PnGlyphArc*>(Items(cw.list)[0]);
    // Adding 720 before the remainder brings negative angles into 0 to 360, so -45 and 315 compare
    // equal: -45 + 720 = 675, and 675 mod 360 = 315. The walk begins at 90 degrees, but the arc is
    // stored from 315 to 90 with the reversal kept in m_direction.
    EXPECT_NEAR(std::fmod(a->StartAngle() + 720.0, 360.0), 315.0, 1e-9);
    EXPECT_NEAR(std::fmod(a->EndAngle() + 720.0, 360.0), 90.0, 1e-9);
    EXPECT_EQ(a->m_direction, -1);
    EXPECT_EQ(cw.extents.y, 0.0) << "extents never go down";
}

// Feeds malformed sequences and expects the interpreter to keep what it had done up to the bad
// operand, not to undo the run. Only x and the scale are checked.
TEST(ShxShape, HostileBytesEndCleanly) {
    // Parentheses matter here: they make twelve bytes of value 5 and twelve of value 6, where
    // braces would make two-element vectors. The unit vector appended to each shows that commands
    // after the stack trouble are still carried out.
    std::vector<std::uint8_t> pushes(12, 5), pops(12, 6);
    pushes.push_back(0x10);
    pops.push_back(0x10);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        double x;
    };
    // A divisor of 0 leaves the scale alone, so the next vector still moves 1. In a cut list the
    // complete pairs count and the incomplete one is dropped: 9, 1, 1, 1 stops at x = 1. Of the
    // five multiplications by 255 only three take effect, giving 255 * 255 * 255 = 16581375.
    const Case cases[] = {
        {"five pushes", pushes, 1.0},
        {"pops of the empty stack", pops, 1.0},
        {"divisor 0", {3, 0, 0x10}, 1.0},
        {"no end code", {0x10, 0x10}, 2.0},
        {"operand past the end", {8, 1}, 0.0},
        {"pair list past the end", {9, 1, 1, 1}, 1.0},
        {"bulge list past the end", {13, 1, 0, 10, 1}, 1.0},
        {"two-byte subshape past the end", {7, 0, 1}, 0.0},
        {"scale blown up", {4, 255, 4, 255, 4, 255, 4, 255, 4, 255, 0x10}, 255.0 * 255 * 255},
    };
    for (const Case& c : cases) {
        Pen p;
        p.Run(c.bytes);
        // The tolerance grows with the expected value, since an absolute 1e-9 is finer than a
        // double can resolve near 16581375.
        EXPECT_NEAR(p.x, c.x, 1e-9 * std::max(1.0, c.x)) << c.what;
        EXPECT_TRUE(std::isfinite(p.scale)) << c.what;
    }
}

// A shape that calls itself must end without a message and without stopping its caller. Calling 65
// twice in a row is no cycle, so both calls must draw: a guard that merely remembered shapes
// already visited would lose the second line.
TEST(ShxShape, SubshapesAndCyclesAreBounded) {
    Messages messages;
    // 65 draws 66 and moves; 66 calls itself; 67 calls 65 twice.
    const std::string path = Font("cycle.shx", "*0,4,cyc\n10,2,2,0\n"
                                               "*65,5,A\n7,66,0x10,0\n"
                                               "*66,4,B\n7,66,0\n"
                                               "*67,5,C\n7,65,7,65,0\n");
    ASSERT_EQ(GfLoadShxFont(path), 0);
    PsShxShapeData shape;
    ASSERT_TRUE(GfGetShxShapeData(67, shape));
    Pen p;
    // The commands begin at offset codes within bytes, so the pointer and the remaining size must
    // be shifted by the same amount.
    GfRunShxShape(0, shape.bytes.data() + shape.codes, shape.bytes.size() - shape.codes, &p.list,
                  p.x, p.y, p.extents, p.scale, 0);
    // Written "0x10" reads as hexadecimal 0x10 = 16: length 1, direction 0.
    EXPECT_NEAR(p.x, 2.0, 1e-12);
    // One line for each call of 65; shape 66 adds none.
    EXPECT_EQ(p.list.GetCount(), 2);
    EXPECT_TRUE(messages.seen.empty());
}

// Loads a font of each kind side by side and then queries them in turn, so loading one kind must
// not displace the font held for another.
TEST(ShxFile, ThreeKindsAnswerTheirShapes) {
    const std::string latin = Font("latin.shx", pntest::LatinShxSource());
    const std::string big = Font("big.shx", pntest::BigShxSource());
    const std::string uni = Font("uni.shx", "*UNIFONT,6,uni\n10,2,2,0,0,0\n"
                                            "*0B0A2,3,b\n0x10,0\n"
                                            "*00041,3,a\n0x20,0\n"
                                            "*00030,3,z\n0x30,0\n");
    // The two functions number the kinds differently: GetShxType answers 2 for the big font and 1
    // for the Unicode font, while GfLoadShxFont answers 1 and 2. Do not pass the result of one
    // where the other is expected.
    EXPECT_EQ(GetShxType(latin), 0);
    EXPECT_EQ(GetShxType(big), 2);
    EXPECT_EQ(GetShxType(uni), 1);
    EXPECT_EQ(GfLoadShxFont(latin), 0);
    EXPECT_EQ(GfLoadShxFont(big), 1);
    EXPECT_EQ(GfLoadShxFont(uni), 2);

    PsShxShapeData s;
    ASSERT_TRUE(GfGetShxShapeData(79, s));
    EXPECT_EQ(s.Name(), "O");
    // The first command is 2, pen up, which shows that codes points past the name.
    EXPECT_EQ(s.bytes[s.codes], 2);
    EXPECT_FALSE(GfGetShxShapeData(65, s)) << "an absent shape";
    ASSERT_TRUE(GfGetShxShapeData(86, s)) << "the shapes after it keep their bytes";
    EXPECT_EQ(s.Name(), "V");
    // Shape numbers of this kind stay below 512, so 512 is the first one out of range.
    EXPECT_FALSE(GfGetShxShapeData(512, s));

    ASSERT_TRUE(GfGetShxBigShapeData(0, s));
    EXPECT_EQ(s.Name(), "kor");
    EXPECT_EQ(s.bytes[s.codes], 10);
    ASSERT_TRUE(GfGetShxBigShapeData(0xB0A2, s));
    EXPECT_EQ(s.Name(), "gak");
    EXPECT_TRUE(GfHasShxBigCode(0xB0A1));
    EXPECT_FALSE(GfHasShxBigCode(0xB0A5)) << "an empty entry is dropped";

    // Records out of code order are found with their own bytes.
    for (const auto& [code, name] :
         std::vector<std::pair<unsigned, std::string>>{{0x30, "z"}, {0x41, "a"}, {0xB0A2, "b"}}) {
        ASSERT_TRUE(GfGetShxUnicodeShapeData(code, s)) << name;
        EXPECT_EQ(s.Name(), name);
    }
    EXPECT_FALSE(GfGetShxUnicodeShapeData(0x42, s));

    // A path read before answers in another letter case without the file.
    std::string upper = latin;
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // plain char can give for bytes above 127.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // With the file gone, a successful load can only come from what was kept in memory.
    std::filesystem::remove(latin);
    EXPECT_EQ(GfLoadShxFont(upper), 0);
    ASSERT_TRUE(GfGetShxShapeData(76, s));
}

// Checks how a font name becomes a path: folder and extension are dropped, the rest is lowered and
// .shx is added, so C:\fonts\RomanX.vf finds romanx.shx. A name that is not found, or is empty,
// gives an empty string.
TEST(ShxFile, NamesResolveThroughTheFontFolderOnce) {
    PnProxyGUIManager gui;
    const std::string folder = pntest::TestFolder().string();
    gui.SetFntPath(folder);
    PnGUIManager* saved = gpGUIManager;
    // Points the global at a local object. The checks below are EXPECT, not ASSERT, because an
    // ASSERT returns at once and would skip the line that restores the pointer.
    gpGUIManager = &gui;
    pntest::WriteFile("romanx.shx", pntest::CompileShx(pntest::LatinShxSource()));
    EXPECT_EQ(GfGetShxFontPath("ROMANX"), folder + "/romanx.shx");
    EXPECT_EQ(GfGetShxFontPath("C:\\fonts\\RomanX.vf"), folder + "/romanx.shx");
    std::filesystem::remove(folder + "/romanx.shx");
    EXPECT_EQ(GfGetShxFontPath("ROMANX"), folder + "/romanx.shx") << "answered from the cache";
    EXPECT_EQ(GfGetShxFontPath("nowhere88"), "");
    EXPECT_EQ(GfGetShxFontPath(""), "");
    gpGUIManager = saved;
}

TEST(ShxFile, DamagedFontsAreRefusedAndReported) {
    Messages messages;
    const std::string good = pntest::CompileShx(pntest::LatinShxSource());
    const std::string big = pntest::CompileShx(pntest::BigShxSource());
    const std::string uni =
        pntest::CompileShx("*UNIFONT,6,uni\n10,2,2,0,0,0\n*00041,3,a\n0x20,0\n");
    // Overwrites two bytes, low byte first, in a copy of the font: 512 becomes 0x00, 0x02. Taking
    // the string by value leaves the original intact and lets calls nest. There is no bounds
    // check, so the offset must lie at least two bytes before the end.
    auto set = [](std::string d, std::size_t at, unsigned v) {
        d[at] = static_cast<char>(v & 0xFF);
        d[at + 1] = static_cast<char>(v >> 8);
        return d;
    };
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The offsets and cut lengths are tied to the byte layout of the compiled test sources. Adding
    // or removing a shape there, or changing a name's length, can move them onto other fields.
    const Case cases[] = {
        {"shape number 512", set(set(good, 26, 512), 42, 512)},
        {"numbers descending", set(good, 38, 1)},
        {"definitions past the end", good.substr(0, good.size() - 3)},
        {"index cut short", good.substr(0, 36)},
        {"header cut short", good.substr(0, 27)},
        {"big definition outside the file", set(big, 25 + 6 + 4 + 8 + 4, 0xFFF0)},
        {"big index cut short", big.substr(0, 50)},
        {"big count huge", set(big, 27, 0xFFFF)},
        {"unicode record cut short", uni.substr(0, uni.size() - 2)},
        {"unicode information too long", set(uni, 29, 0xFFFF)},
        {"no prefix", "AutoCAD-86 shapes 2.0 and more"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(GfCheckShxFont(reinterpret_cast<const std::uint8_t*>(c.bytes.data()),
                                 c.bytes.size(), &why),
                  -1)
            << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
    // Drops anything reported so far, so that the count below covers the load alone.
    messages.seen.clear();
    const std::string path = pntest::WriteFile("bad.shx", cases[0].bytes);
    EXPECT_EQ(GfLoadShxFont(path), -1);
    ASSERT_EQ(messages.seen.size(), 1u);
    // The text must name both the file and the reason; cases[0] is the font with shape number 512.
    EXPECT_NE(messages.seen[0].find("bad.shx (a shape number is 512 or more)"), std::string::npos)
        << messages.seen[0];
    // Every cut of a good font is refused or read, never read past.
    for (const std::string* font : {&good, &big, &uni})
        for (std::size_t n = 0; n <= font->size(); ++n)
            (void)GfCheckShxFont(reinterpret_cast<const std::uint8_t*>(font->data()), n);
}

// Checks two boxes for each text: the corners the layout answers, built from advances, and the box
// of the geometry itself. They differ on purpose, as slant moves the ink but not the answered
// corners: at 85 degrees the ink reaches about 21.43 while the answered maximum stays 10.8.
TEST(ShxText, TextsLayOutToComputedBoxes) {
    const std::string latin = Font("lay.shx", pntest::LatinShxSource());
    const std::string big = Font("laybig.shx", pntest::BigShxSource());
    const double t30 = std::tan(30.0 * std::numbers::pi / 180.0);
    const double t85 = std::tan(85.0 * std::numbers::pi / 180.0);
    // L advances 0.8 (ink to 0.6), O 1.2 (ink to 1.0), the missing Z 1 (a
    // square), the syllables 0.8 and 1.2 (ink to 0 and 1.0).
    struct Case {
        const char* what;
        std::string text;
        std::string bigFont;
        double slant, lineGap, spacing;
        PnGePoint min, max;     // the corners answered
        PnGePoint inkLo, inkHi; // the geometry's box
        int lines, arcsOrSplines;
    };
    const PnGePoint at(10.0, 20.0, 0.0);
    // A lone character is measured by its advance plus the spacing: 10 + 0.8 + 0.25 = 11.05. In a
    // longer text the last character counts only up to its ink: LO gives 10 + 0.8 + 0.25 + 1.0 =
    // 12.05. A line feed lowers the minimum by one capital plus the gap, 20 - 1.5 = 18.5. A space
    // without a shape takes no width, so L L ends at 10 + 0.8 + 0.6 = 11.4.
    const Case cases[] = {
        {"LO", "LO", "", 0.0, 0.0, 0.25, at, {12.05, 1, 0}, at, {12.05, 21, 0}, 2, 1},
        {"one character", "L", "", 0.0, 0.0, 0.25, at, {11.05, 1, 0}, at, {10.6, 21, 0}, 2, 0},
        {"line feed",
         "L\nO",
         "",
         0.0,
         0.5,
         0.0,
         {10, 18.5, 0},
         {11, 1, 0},
         {10, 18.5, 0},
         {11, 21, 0},
         2,
         1},
        {"missing glyph", "LZ", "", 0.0, 0.0, 0.0, at, {11.8, 1, 0}, at, {11.8, 21, 0}, 7, 0},
        {"space without a shape",
         "L L",
         "",
         0.0,
         0.0,
         0.0,
         at,
         {11.4, 1, 0},
         at,
         {11.4, 21, 0},
         4,
         0},
        {"slant 30", "L", "", 30.0, 0.0, 0.0, at, {10.8, 1, 0}, at, {10.6, 21, 0}, 2, 0},
        // The steepest slants a style keeps: the stem's top moves by tan 85.
        {"slant 85", "L", "", 85.0, 0.0, 0.0, at, {10.8, 1, 0}, at, {10.0 + t85, 21, 0}, 2, 0},
        {"slant -85",
         "L",
         "",
         -85.0,
         0.0,
         0.0,
         at,
         {10.8, 1, 0},
         {10.0 - t85, 20, 0},
         {10.6, 21, 0},
         2,
         0},
        {"Hangul in the big font",
         "L\xb0\xa1\xb0\xa2",
         "laybig.shx",
         0.0,
         0.0,
         0.0,
         at,
         {12.6, 1, 0},
         at,
         {12.6, 21, 0},
         4,
         0},
    };
    for (const Case& c : cases) {
        PnGeoEntList list;
        PnGePoint min, max;
        // The case's bigFont is used only as a yes or no; the path comes from the font written
        // above.
        const std::string bigName = c.bigFont.empty() ? std::string() : big;
        ASSERT_EQ(GfGetShxTextGeoList(0, c.text, latin, bigName, at, c.slant, c.lineGap, c.spacing,
                                      min, max, &list, 0),
                  1)
            << c.what;
        EXPECT_NEAR(min.x, c.min.x, 1e-9) << c.what;
        EXPECT_NEAR(min.y, c.min.y, 1e-9) << c.what;
        EXPECT_NEAR(max.x, c.max.x, 1e-9) << c.what;
        // Unlike x, the answered maximum y does not include the insertion point: it is 1 although
        // the text stands at y = 20 and its ink reaches 21.
        EXPECT_EQ(max.y, 1.0) << c.what;
        PnGePoint lo, hi;
        GfGeoListExtents(&list, lo, hi);
        EXPECT_NEAR(lo.x, c.inkLo.x, 1e-9) << c.what;
        EXPECT_NEAR(lo.y, c.inkLo.y, 1e-9) << c.what;
        EXPECT_NEAR(hi.x, c.inkHi.x, 1e-9) << c.what;
        EXPECT_NEAR(hi.y, c.inkHi.y, 1e-9) << c.what;
        int lines = 0, curves = 0;
        for (const PnGeEntity* e : Items(list)) {
            lines += e->EntType() == kPeLineEnt;
            curves += e->EntType() == kPeArcEnt || e->EntType() == kPeSplineEnt;
        }
        EXPECT_EQ(lines, c.lines) << c.what;
        EXPECT_EQ(curves, c.arcsOrSplines) << c.what;
        gvGlyphPool.Reset();
    }
    // Slanted, the top of the L's stem moves right by tan 30.
    PnGeoEntList list;
    PnGePoint min, max;
    GfGetShxTextGeoList(0, "L", latin, "", at, 30.0, 0.0, 0.0, min, max, &list, 0);
    // The stem is the first entity of L and is drawn downwards, so its start is the top, the end
    // that slant moves.
    const auto* stem = static_cast<const PnGeLine*>(Items(list)[0]);
    EXPECT_NEAR(stem->StartPt().x, 10.0 + t30, 1e-12);
    EXPECT_NEAR(stem->EndPt().x, 10.0, 1e-12);
    gvGlyphPool.Reset();
    // Raw units keep the font's own size.
    GfGetShxTextGeoList(0, "L", latin, "", PnGePoint(0, 0, 0), 0.0, 0.0, 0.0, min, max, &list, 1);
    // The same L advanced 0.8 when scaled, so one capital is 10 font units.
    EXPECT_NEAR(max.x, 8.0, 1e-12);
    gvGlyphPool.Reset();
}

TEST(ShxText, AFontFoundNowhereStopsTheText) {
    PnGeoEntList list;
    // -7 is a value that a layout at the origin would not produce, so finding it afterwards proves
    // the corners were left untouched.
    PnGePoint min(-7, -7, 0), max(-7, -7, 0);
    EXPECT_EQ(GfGetShxTextGeoList(0, "L", "nowhere88.shx", "", PnGePoint(0, 0, 0), 0.0, 0.0, 0.0,
                                  min, max, &list, 0),
              0);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(min.x, -7.0) << "the corners are not set";
}
