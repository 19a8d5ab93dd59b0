// Texts in every font kind drawn by the display on the painting layer and
// on OpenGL, frames and boxes, and TrueType text measured on the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>
#include <filesystem>
#include <functional>
#include <string>

#include "PnDisplayFixture.h"
#include "PnShxSource.h"
#include "PnTextFiles.h"
#include "PnVfSource.h"
#include "dvtestkit/PeerProgram.h"
#include "pnstore/PnDbArc.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnGlyphPool.h"
#include "pnstore/PnTextDraw.h"
#include "pnstore/PnTrueType.h"
#include "pnstore/PnVectorGlyphs.h"

namespace {

constexpr int kW = 400;
constexpr int kH = 300;
constexpr double kPx = 5.0; // pixels per millimetre: the view is 80 x 60

using pntest::InkMask;

PnGePoint P3(double x, double y) {
    return {x, y, 0.0};
}
using pntest::Picture;

// Stops at the first missing face. Where the peers are required it also records a failure;
// elsewhere it just tells the caller to leave the test.
bool Faces() {
    for (const char* f : {"DejaVu Sans", "NanumGothic", "UnBatang"})
        if (GfTTFontOf(f).file.empty()) {
            if (dvtest::PeersRequired())
                ADD_FAILURE() << "the face " << f << " is not installed";
            return false;
        }
    return true;
}

// SetUp builds the fonts and one style for each of them, and the tests draw with these through TT,
// DrawStrokes or DrawTable. The SHX and vector fonts are made from sources in the test kit; the
// TrueType faces must be installed, which is why tests that use them ask Faces first.
class TextPicture : public pntest::DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        latin = pntest::WriteFile("pic.shx", pntest::CompileShx(pntest::LatinShxSource()));
        big = pntest::WriteFile("picbig.shx", pntest::CompileShx(pntest::BigShxSource()));
        shx = Style("SHX", big, latin, 0.1, 20.0);
        dejavu = Style("DV", "", "DejaVu Sans", 0.5, 0.0);
        nanum = Style("NG", "", "NanumGothic", 0.0, 0.0);
        unbatang = Style("UB", "", "UnBatang", 0.0, 0.0);
        std::string why;
        const std::string vf =
            pntest::VfFile("block.vf", "Latin outlines", 100, 0, pntest::LatinGlyphs());
        // The vector font goes into a slot that outlives the fixture. TearDown empties the same
        // slot, so the font does not reach into the next test.
        GfSetVectorFontData(
            0, 0,
            GfReadVectorFont(reinterpret_cast<const std::uint8_t*>(vf.data()), vf.size(), &why));
        vector = Style("VF", "", "", 0.5, 10.0);
        // VectorTextAdvancesAlongItsAngle reckons with the 4.0 and 3.0 given here: an "A" advances
        // 0.5 + 3 x 0.8 = 2.9 and a new line steps down 4 x 1.5 = 6. Changing them means changing
        // the expected pens there.
        vector->Set(0, 0, 4.0, 3.0, 1, 10.0, 0.5, 0.5, 1, 2);
    }
    void TearDown() override {
        GfSetVectorFontData(0, 0, nullptr);
        DisplayTest::TearDown();
    }
    // The styles are held by unique_ptr, so the returned pointer stays good when the vector grows,
    // and lasts as long as the fixture.
    PnDbTextStyleTableRecord* Style(const char* name, const std::string& kor,
                                    const std::string& eng, double gap, double slant) {
        styles.push_back(std::make_unique<PnDbTextStyleTableRecord>(nullptr, name, kor, eng, 5.0,
                                                                    1.0, 0, slant, gap, 0.5, 1, 0));
        return styles.back().get();
    }
    // The entity keeps a plain pointer to the style, which therefore has to outlive it. Fields not
    // set here keep their defaults.
    PsTextEntity TT(const PnDbTextStyleTableRecord* s, const std::string& text, PnGePoint at,
                    double h, double angle = 0.0, short mirror = 0, double width = 1.0) {
        PsTextEntity t;
        t.text = text;
        t.style = s;
        t.insertion = at;
        t.height = h;
        t.angle = angle;
        t.mirror = mirror;
        t.width = width;
        return t;
    }

    // The texts drawn as strokes: SHX, TrueType outlines, unfilled frames.
    void DrawStrokes(PnGL& gl) {
        // The plotting test draws this set twice, on the screen and through the plotter file, and
        // compares the two. The filled texts of DrawTable are left out here.
        const PnGeMatrix id;
        const PnGePoint none;
        gl.DrawShxText("LOV", shx, 6.0, 6.0, 0.0, 0, 0.0, 0, none, {5, 50, 0}, nullptr, id, 1);
        gl.DrawShxText("L\xb0\xa1\xb0\xa2\nVO", shx, 5.0, 4.0, 20.0, 0, 15.0, 0, none, {40, 50, 0},
                       nullptr, id, 2);
        gl.DrawTTFText(TT(dejavu, "Dravelin 88", {5, 28, 0}, 6.0), id, 4);
        gl.DrawTTFText(TT(nanum, "\xb0\xa1\xb3\xaa\xb4\xd9 Ab", {5, 15, 0}, 5.0, -10.0, 0, 0.8), id,
                       5);
        gl.DrawTTFText(TT(unbatang, "\xc7\xd1\xb1\xdb", {75, 5, 0}, 6.0, 0.0, 1), id, 6);
        const PnGePoint box[4] = {{52, 36, 0}, {62, 36, 0}, {62, 40, 0}, {52, 40, 0}};
        gl.DrawTextBound(box, id, 2, 0, box[0], 4.0, 0.0, 1, 1, nullptr);
    }

    // Everything the two outputs are compared on, with the texts spread over the 80 x 60 view,
    // turned and mirrored ones among them.
    void DrawTable(PnGL& gl) {
        const PnGeMatrix id;
        const PnGePoint none;
        gl.DrawShxText("LOV", shx, 6.0, 6.0, 0.0, 0, 0.0, 0, none, {5, 50, 0}, nullptr, id, 1);
        gl.DrawShxText("L\xb0\xa1\xb0\xa2\nVO", shx, 5.0, 4.0, 20.0, 0, 15.0, 0, none, {40, 50, 0},
                       nullptr, id, 2);
        gl.DrawShxText("LV", shx, 5.0, 5.0, -30.0, 0, 0.0, 1, none, {75, 38, 0}, nullptr, id, 3);
        gl.DrawTTFText(TT(dejavu, "Dravelin 88", {5, 28, 0}, 6.0), id, 4);
        gl.DrawTTFText(TT(nanum, "\xb0\xa1\xb3\xaa\xb4\xd9 Ab", {5, 15, 0}, 5.0, -10.0, 0, 0.8), id,
                       5);
        gl.DrawTTFText(TT(unbatang, "\xc7\xd1\xb1\xdb", {75, 5, 0}, 6.0, 0.0, 1), id, 6);
        gl.DrawTTFText(TT(dejavu, "up", {70, 20, 0}, 4.0, 90.0), id, 1);
        // A filled TrueType "O" and "8" with their holes.
        PnGlyphPoolScope scope;
        // Declared after the pool scope, so the list is destroyed before the scope closes. The
        // outlines in it are not deleted by hand.
        PnGeoEntList list;
        PnGePoint lo, hi;
        GfGetTTFTextGeoList(0, "O8", GfTTFontOf("DejaVu Sans"), PnGePoint(45, 5, 0), 0.0, 0.0, 0.0,
                            lo, hi, &list, 0);
        // Enlarges the outlines eightfold about their own insertion point, which stays at (45, 5).
        // Scaled about the origin, that point would land at (360, 40), outside the view.
        GfXformGeoList(&list, PnGeMatrix::Scaling(8.0, PnGePoint(45, 5, 0)));
        gl.DrawTextTTFGeoList(id, 1, &list, 2);
        // Vector font text, filled (a closed font), slanted, framed.
        const PnGePoint vbox[4] = {{5, 38, 0}, {25, 38, 0}, {25, 42, 0}, {5, 42, 0}};
        gl.DrawDbText("AOA~", vector, 0.0, 0, none, vbox[0], vbox, id, 7);
        gl.DrawDbText("OA", vector, 30.0, 1, none, {30, 36, 0}, nullptr, id, 3);
        // Frames of every kind around one box.
        const PnGePoint box[4] = {{52, 36, 0}, {62, 36, 0}, {62, 40, 0}, {52, 40, 0}};
        // The five frames lie over one another around the same box; FramesByKindAreBuiltFromTheBox
        // checks the geometry of each kind by itself.
        for (short kind = 1; kind <= 5; ++kind)
            gl.DrawTextBound(box, id, kind, 0, box[0], 4.0, 0.0, kind, 1, nullptr);
    }

    // Also collects the messages shown to the user, which AMissingFaceIsToldOnce reads.
    pntest::TestModel model;
    std::string latin, big;
    // Owns every style; the five pointers below borrow from it and are null until SetUp has run.
    std::vector<std::unique_ptr<PnDbTextStyleTableRecord>> styles;
    PnDbTextStyleTableRecord* shx = nullptr;
    PnDbTextStyleTableRecord* dejavu = nullptr;
    PnDbTextStyleTableRecord* nanum = nullptr;
    PnDbTextStyleTableRecord* unbatang = nullptr;
    PnDbTextStyleTableRecord* vector = nullptr;
};

} // namespace

TEST_F(TextPicture, PaintingLayerAndOpenGLDrawTheSameTexts) {
    if (!Faces())
        return;
    // One callback for both outputs, so a difference between the pictures cannot come from
    // different input.
    auto table = [this](PnGL& view) { DrawTable(view); };
    PnGL gdiView(0, 0, 80, 60, kW, kH);
    Picture gdi(kW, kH);
    pntest::DrawOnGdi(gdiView, gdi, table);
    PnGL glView(0, 0, 80, 60, kW, kH);
    Picture gl(kW, kH);
    if (!pntest::DrawOnGL(glView, gl, table)) {
        if (dvtest::PeersRequired())
            FAIL() << "no OpenGL context";
        GTEST_SKIP() << "no OpenGL context";
    }
    // The variable names a folder that receives both pictures. They are saved before the
    // comparisons, so they are there to look at when one fails.
    if (const char* keep = std::getenv("DV_KEEP_PICTURES")) {
        gdi.image.SavePng((std::string(keep) + "/text-gdi.png").c_str());
        gl.image.SavePng((std::string(keep) + "/text-gl.png").c_str());
    }
    const InkMask a = InkMask::Of(gdi.image, false);
    const InkMask b = InkMask::Of(gl.image, false);
    // Rules out two nearly empty pictures that would agree with each other.
    ASSERT_GT(a.Count(), 5000);
    EXPECT_GE(pntest::Within(a, b, 2), 0.99);
    EXPECT_GE(pntest::Within(b, a, 2), 0.99);
}

TEST_F(TextPicture, TrueTypeTextMeasuresItsHeight) {
    if (!Faces())
        return;
    // At 5 pixels per millimetre these heights must give 20, 50 and 115 pixels of ink.
    for (double h : {4.0, 10.0, 23.0}) {
        PnGL view(0, 0, 80, 60, kW, kH);
        Picture pic(kW, kH);
        gvDisplay.m_nGLMode = 0;
        view.OpenDisplay(pic.dc, 1);
        view.DrawTTFText(TT(dejavu, "H", {10, 10, 0}, h), PnGeMatrix(), 1);
        view.CloseDisplay(pic.dc, 1);
        const InkMask ink = InkMask::Of(pic.image, false);
        // Both start beyond the opposite end, so the first inked pixel replaces them. A blank
        // picture leaves top 300 and bottom -1, which the assertion below catches before any
        // measuring.
        int top = kH, bottom = -1;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (ink.At(x, y)) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        ASSERT_GE(bottom, top) << h;
        // An "H" is flat at the top and at the baseline, so its ink is as high as the text height,
        // give or take a pixel.
        EXPECT_NEAR(bottom - top, h * kPx, 1.0) << "height " << h;
        // The baseline at y 10 lies 50 pixels above the bottom edge, at row 250.
        EXPECT_NEAR(bottom, kH - 10 * kPx, 1.0) << "on the baseline";
    }
}

// A filled text drawn through the surface's matrix lands where its outline
// does, on the painting layer and on OpenGL: the same picture as the text
// placed there without a matrix.
TEST_F(TextPicture, FilledTextsThroughAMatrixFillOnlyTheirOwnPlace) {
    if (!Faces())
        return;
    using Text = std::function<void(PnGL&, const PnGeMatrix&, PnGePoint)>;
    // The two ways to draw must meet: (5, 5) moved by (20, 10) is (25, 15), the point used without
    // a matrix.
    const PnGeMatrix shift = PnGeMatrix::Translation(PnGeVector(20, 10, 0));
    // Set from inside the lambda because that returns a mask, and the macros that fail or skip a
    // test can stand only in a function returning void.
    bool noGL = false;
    const auto draw = [&](bool openGL, bool placed, const Text& text) {
        PnGL view(0, 0, 80, 60, kW, kH);
        Picture pic(kW, kH);
        const auto body = [&](PnGL& v) {
            // The view gets the matrix and its flag, and the text is called with the same matrix.
            // Or-ing the flag in keeps the other bits; the cast is there because the result of |
            // is an int.
            if (placed) {
                v.m_matrix = shift;
                v.m_nFlag = static_cast<std::int16_t>(v.m_nFlag | PnGL::kMatrixOn);
            }
            text(v, placed ? shift : PnGeMatrix(), placed ? P3(5, 5) : P3(25, 15));
        };
        if (openGL)
            noGL = !pntest::DrawOnGL(view, pic, body);
        else
            pntest::DrawOnGdi(view, pic, body);
        // Without an OpenGL context this mask has no meaning, so the caller looks at noGL before
        // using it.
        return InkMask::Of(pic.image, false);
    };
    const Text trueType = [](PnGL& view, const PnGeMatrix& m, PnGePoint at) {
        PnGlyphPoolScope scope;
        PnGeoEntList list;
        PnGePoint lo, hi;
        GfGetTTFTextGeoList(0, "O8", GfTTFontOf("DejaVu Sans"), at, 0.0, 0.0, 0.0, lo, hi, &list,
                            0);
        // Scaled about the insertion point, so the text starts at the same place whichever point
        // it is given.
        GfXformGeoList(&list, PnGeMatrix::Scaling(8.0, at));
        view.DrawTextTTFGeoList(m, 1, &list, 2);
    };
    const Text vectorFont = [this](PnGL& view, const PnGeMatrix& m, PnGePoint at) {
        view.DrawDbText("AOA", vector, 0.0, 0, PnGePoint(), at, nullptr, m, 7);
    };
    // The painting layer comes first, so both kinds of text are checked there before a missing
    // OpenGL context ends the test.
    for (const bool openGL : {false, true})
        for (const auto& [name, text] :
             {std::pair<const char*, Text>{"TrueType", trueType}, {"vector font", vectorFont}}) {
            SCOPED_TRACE(std::string(name) + (openGL ? " on OpenGL" : ""));
            const InkMask there = draw(openGL, false, text);
            if (noGL) {
                if (dvtest::PeersRequired())
                    FAIL() << "no OpenGL context";
                GTEST_SKIP() << "no OpenGL context";
            }
            const InkMask placed = draw(openGL, true, text);
            // The reference must show ink, otherwise the shares below would say nothing.
            ASSERT_GT(there.Count(), 100);
            EXPECT_GE(pntest::Within(there, placed, 2), 0.99);
            EXPECT_GE(pntest::Within(placed, there, 2), 0.99)
                << placed.Count() << " inked, " << there.Count() << " without the matrix";
        }
}

TEST_F(TextPicture, SmallTextDrawsItsBoxUnlessPrinted) {
    PnGL view(0, 0, 80, 60, kW, kH);
    // At 5 pixels per millimetre this box is 50 pixels wide and 2 high, as low as the text of
    // height 0.4 drawn in it.
    const PnGePoint box[4] = {{10, 10, 0}, {20, 10, 0}, {20, 10.4, 0}, {10, 10.4, 0}};
    for (short printing : {0, 1}) {
        Picture pic(kW, kH);
        // The same view and text are used in both rounds; the printing flag is the one thing that
        // changes, and the picture is new each time.
        view.m_bPrinting = printing;
        view.OpenDisplay(pic.dc, 1);
        view.DrawShxText("LLLLLLLLLLLLL", shx, 0.4, 0.4, 0.0, 0, 0.0, 0, PnGePoint(), box[0], box,
                         PnGeMatrix(), 1);
        view.CloseDisplay(pic.dc, 1);
        const InkMask ink = InkMask::Of(pic.image, false);
        // The box's top edge two pixels above the baseline: drawn only as a box.
        const int top = kH - static_cast<int>(10.4 * kPx);
        // Counts the separate stretches of ink in that row. A box edge is a single unbroken
        // stretch; thirteen letters side by side do not give exactly one.
        const int row = static_cast<int>(pntest::RowRuns(ink, top, 0, kW - 1).size());
        if (printing)
            EXPECT_NE(row, 1) << "printed text draws its glyphs";
        else
            EXPECT_EQ(row, 1) << "the box's top edge is one run";
    }
    view.m_bPrinting = 0;
}

TEST_F(TextPicture, FramesByKindAreBuiltFromTheBox) {
    // The corners run counterclockwise from the lower left. The extents are those of the finished
    // frame, margins included.
    struct Case {
        short kind;
        std::vector<PnGePoint> corners;
        short mirrored;
        int lines, arcs;
        double extentLoX, extentLoY, extentHiX, extentHiY;
    };
    // The 30 x 40 box has a diagonal of 50, and the radius is 0.6 of it. About the centre (15, 20)
    // the circle runs from -15 to 45 in x and from -10 to 50 in y.
    const double r5 = 0.6 * 50.0;
    // Kind 1 is a single line, which mirroring turns to the other side of the first corner: x -20
    // to 0 instead of 0 to 20. Kind 3 has two arcs as its ends: with 2 added above and below, the
    // frame is 14 high, and half of that takes it out to x -7 and 37. Kind 5 has the extent of
    // kind 2, but four arcs besides its four lines.
    const Case cases[] = {
        // Underline of a 2.5 high text: 0.25 below, as long as the baseline.
        {1, {{0, 0, 0}, {20, 0, 0}, {20, 2.5, 0}, {0, 2.5, 0}}, 0, 1, 0, 0, -0.25, 20, -0.25},
        {1, {{0, 0, 0}, {20, 0, 0}, {20, 2.5, 0}, {0, 2.5, 0}}, 1, 1, 0, -20, -0.25, 0, -0.25},
        // A rectangle of height 10 leaves 2 on every side.
        {2, {{0, 0, 0}, {30, 0, 0}, {30, 10, 0}, {0, 10, 0}}, 0, 4, 0, -2, -2, 32, 12},
        {3, {{0, 0, 0}, {30, 0, 0}, {30, 10, 0}, {0, 10, 0}}, 0, 2, 2, -7, -2, 37, 12},
        // A circle about a 30 x 40 box: radius 30.
        {4,
         {{0, 0, 0}, {30, 0, 0}, {30, 40, 0}, {0, 40, 0}},
         0,
         0,
         1,
         15 - r5,
         20 - r5,
         15 + r5,
         20 + r5},
        {5, {{0, 0, 0}, {30, 0, 0}, {30, 10, 0}, {0, 10, 0}}, 0, 4, 4, -2, -2, 32, 12},
        // No height: margins of 0.2 of the width.
        {2, {{0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {0, 0, 0}}, 0, 4, 0, -0.4, -0.4, 10.4, 0.4},
    };
    for (const Case& c : cases) {
        PnGL view(0, 0, 80, 60, kW, kH);
        PnDbEntityList list;
        // With a list given, the frame comes back as entities that can be measured, so no display
        // is opened here.
        view.DrawTextBound(c.corners.data(), PnGeMatrix(), c.kind, c.mirrored, c.corners[0], 2.5,
                           0.0, 1, 0, &list);
        int lines = 0, arcs = 0;
        // Starts inside out, so that the first entity sets all four limits.
        PnGePoint lo(1e9, 1e9, 0), hi(-1e9, -1e9, 0);
        for (POSITION p = list.GetHeadPosition(); p;) {
            PnDbEntity* e = list.GetNext(p);
            PnGePoint a, b;
            if (auto* l = dynamic_cast<PnDbLine*>(e)) {
                ++lines;
                l->Line().GetMBox(a, b);
            } else if (auto* arc = dynamic_cast<PnDbArc*>(e)) {
                ++arcs;
                arc->Arc().GetMBox(a, b);
            }
            lo.x = std::min(lo.x, a.x);
            lo.y = std::min(lo.y, a.y);
            hi.x = std::max(hi.x, b.x);
            hi.y = std::max(hi.y, b.y);
            // The list hands over its entities; each one is freed as soon as it has been counted
            // and measured.
            delete e;
        }
        EXPECT_EQ(lines, c.lines) << "kind " << c.kind;
        EXPECT_EQ(arcs, c.arcs) << "kind " << c.kind;
        EXPECT_NEAR(lo.x, c.extentLoX, 1e-9) << "kind " << c.kind;
        EXPECT_NEAR(lo.y, c.extentLoY, 1e-9) << "kind " << c.kind;
        EXPECT_NEAR(hi.x, c.extentHiX, 1e-9) << "kind " << c.kind;
        EXPECT_NEAR(hi.y, c.extentHiY, 1e-9) << "kind " << c.kind;
    }
}

TEST_F(TextPicture, AMissingFaceIsToldOnce) {
    // A style whose face is not installed anywhere, so the lookup has to fail on each of the three
    // draws below.
    PnDbTextStyleTableRecord* none = Style("NONE", "", "NoSuchFace88", 0.0, 0.0);
    PnGL view(0, 0, 80, 60, kW, kH);
    Picture pic(kW, kH);
    view.OpenDisplay(pic.dc, 1);
    for (int i = 0; i < 3; ++i)
        view.DrawTTFText(TT(none, "abc", {5, 5, 0}, 5.0), PnGeMatrix(), 1);
    view.CloseDisplay(pic.dc, 1);
    int told = 0;
    // Counts the messages that name the face, whatever else they say. Three draws must leave a
    // single one.
    for (const std::string& m : model.messages.shown)
        told += m.find("NoSuchFace88") != std::string::npos;
    EXPECT_EQ(told, 1);
    // No other face may step in: the text without its face leaves the picture blank.
    EXPECT_EQ(pic.InkCount(), 0);
}

TEST_F(TextPicture, VectorTextAdvancesAlongItsAngle) {
    PnGL view(0, 0, 80, 60, kW, kH);
    Picture pic(kW, kH);
    view.OpenDisplay(pic.dc, 1);
    const PnGePoint at(10, 10, 0), none;
    // Each "A" advances by the gap 0.5 plus 3 x 0.8.
    struct Case {
        std::string text;
        double angle;
        short mirror;
        PnGePoint pen;
    };
    // Two letters advance 2 x 2.9 = 5.8, upwards at 90 degrees to y 15.8 and, mirrored, downwards
    // to 4.2. The new line goes back to x 10 and down 6, and its one letter ends at 12.9. An empty
    // text leaves the pen at the insertion point.
    const Case cases[] = {{"AA", 90.0, 0, {10, 15.8, 0}},
                          {"AA", 90.0, 1, {10, 4.2, 0}},
                          {"A\nA", 0.0, 0, {12.9, 10 - 4 * 1.5, 0}},
                          {"", 30.0, 0, at}};
    for (const Case& c : cases) {
        // The call returns where the pen stands after the last letter, which is what is compared
        // here rather than the ink.
        const PnGePoint pen =
            view.DrawDbText1(c.text, vector, c.angle, c.mirror, none, at, nullptr, PnGeMatrix(), 1);
        EXPECT_NEAR(pen.x, c.pen.x, 1e-9) << c.text << " " << c.angle;
        EXPECT_NEAR(pen.y, c.pen.y, 1e-9) << c.text << " " << c.angle;
    }
    view.CloseDisplay(pic.dc, 1);
}

TEST_F(TextPicture, PlotsDrawnByHp2xxOverlapTheScreen) {
    if (!Faces())
        return;
    // Needs the hp2xx program, which turns the plotter file back into a picture.
    DV_NEED_PEER(dvtest::HavePeer("hp2xx"), "hp2xx");
    PnGL view(0, 0, 80, 60, kW, kH);
    for (short dialect : {1, 2}) {
        SCOPED_TRACE(dialect == 1 ? "HP-GL" : "HP-GL/2");
        Picture screen(kW, kH);
        // Drawn on the painting layer as the reference for this dialect's plot.
        pntest::DrawOnGdi(view, screen, [this](PnGL& g) { DrawStrokes(g); });
        const InkMask want = InkMask::Of(screen.image, false);
        // The callback draws on the same view as before, this time while the plot is being
        // written, so both pictures share one scale and size.
        const InkMask cut =
            pntest::PlottedByHp2xx("text", dialect, kW, kH, "IN;", [&] { DrawStrokes(view); });
        // An empty or broken plot stops here, before the overlap is worked out.
        ASSERT_GT(cut.Count(), 1000);
        EXPECT_GE(pntest::Overlap(want, cut, 1), 0.97);
    }
}
