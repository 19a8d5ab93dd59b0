// The library's stroke fonts: files written from their layout, glyph
// strokes, and strings laid out in them.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "PnVfSource.h"
#include "pnstore/PnDbArc.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnGlyphPool.h"
#include "pnstore/PnVectorFont.h"
#include "pnstore/PnVectorGlyphs.h"

namespace {

using pntest::LatinGlyphs;
using pntest::VfFile;
using pntest::VfGlyph;

// A refused file fails the expectation with the reader's reason, but the null pointer is still
// handed back and the test runs on.
std::unique_ptr<PsVectorFont> Read(const std::string& bytes) {
    std::string why;
    auto f =
        GfReadVectorFont(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), &why);
    EXPECT_TRUE(f) << why;
    return f;
}

// Installs one Latin and one Korean font for the length of a test. Both slots are shared by the
// whole program, so the destructor empties them and frees the pooled geometry; the next test then
// starts without fonts.
struct Fonts {
    Fonts() {
        GfSetVectorFontData(0, 0, Read(VfFile("simple.vf", "Latin", 100, 0, LatinGlyphs())));
        std::map<long, VfGlyph> k{{1440, {{0x04, 0, 0, 0x04, 100, 100, 0x01, 0, 0}, 100, 0}}};
        GfSetVectorFontData(1, 0, Read(VfFile("KORgothic.vf", "KS5601 gothic", 100, 0, k)));
    }
    ~Fonts() {
        GfSetVectorFontData(0, 0, nullptr);
        GfSetVectorFontData(1, 0, nullptr);
        gvGlyphPool.Reset();
    }
};

// Tallies a geometry list by kind in one walk. An empty list gives a null position and leaves
// every count at 0.
struct Count {
    int lines = 0, arcs = 0, ends = 0, fill = 0, stroke = 0, glyphs = 0;
    explicit Count(const PnGeoEntList& l) {
        for (POSITION p = l.GetHeadPosition(); p;) {
            const PnGeEntity* e = l.GetNext(p);
            // This test must come before any call on the item: a marker is a small number cast to
            // a pointer, and EntType on it would read a bad address.
            if (GfIsGeoMarker(e)) {
                const auto m = GfGeoMarkerOf(e);
                ends += m == kGeoEndContour;
                glyphs += m == kGeoEndGlyph;
                fill += m == kGeoFillGlyph;
                stroke += m == kGeoStrokeGlyph;
            } else {
                lines += e->EntType() == kPeLineEnt;
                // Splines count as arcs because slanting a list turns its arcs into splines.
                arcs += e->EntType() == kPeArcEnt || e->EntType() == kPeSplineEnt;
            }
        }
    }
};

} // namespace

TEST(VectorFont, GlyphsAndTextsLayOutToComputedBoxes) {
    Fonts fonts;
    // One text with its layout inputs, then the expected box edges and item counts. Sizes are in
    // text heights: 100 stored units make 1.0, so the Hangul glyph's 100 plus 51 gives 1.51, and a
    // second line with gap 0.5 sits at -(1 + 0.5) = -1.5.
    struct Case {
        const char* what;
        std::string text;
        double slant, lineGap, spacing;
        double minY, maxX;
        int lines, arcs, glyphs, stroke, fill;
    };
    const Case cases[] = {
        // A in simple.vf: marker 3, its three lines, marker 1.
        {"A", "A", 0.0, 0.0, 0.0, 0.0, 0.8, 3, 0, 1, 1, 0},
        {"AO with spacing", "AO", 0.0, 0.0, 0.1, 0.0, 0.8 + 0.1 + 0.8 - 0.1, 6, 1, 2, 2, 0},
        // Beyond the highest glyph: the square, 1 wide.
        {"missing glyph", "A~", 0.0, 0.0, 0.0, 0.0, 0.8 + 1.0, 8, 0, 2, 2, 0},
        {"two lines", "A\nA", 0.0, 0.5, 0.0, -1.5, 0.8 - 0.1, 6, 0, 2, 2, 0},
        // 0xB0A1 in KORgothic.vf: glyph 1440, proportional (+51), closed.
        {"Hangul", "\xb0\xa1", 0.0, 0.0, 0.0, 0.0, 1.51, 1, 0, 1, 0, 1},
        {"slanted", "A", 15.0, 0.0, 0.0, 0.0, 0.8, 3, 0, 1, 1, 0},
    };
    for (const Case& c : cases) {
        PnGeoEntList list;
        PnGePoint min, max;
        GfGetVectorFontTextGeoList(0, c.text, 0, 0, PnGePoint(0, 0, 0), c.slant, c.lineGap,
                                   c.spacing, min, max, &list);
        EXPECT_NEAR(min.y, c.minY, 1e-12) << c.what;
        EXPECT_NEAR(max.x, c.maxX, 1e-12) << c.what;
        const Count n(list);
        EXPECT_EQ(n.lines, c.lines) << c.what;
        EXPECT_EQ(n.arcs, c.arcs) << c.what;
        EXPECT_EQ(n.glyphs, c.glyphs) << c.what;
        EXPECT_EQ(n.stroke, c.stroke) << c.what;
        EXPECT_EQ(n.fill, c.fill) << c.what;
        // The reset comes last because the list only borrows pool geometry, and Count has to read
        // it while it is valid.
        gvGlyphPool.Reset();
    }
    EXPECT_EQ(GfVectorGlyphIndex(GfVectorFontData(1, 0), 0xB0, 0xA1, true), 1440);
    PsVectorFont sjis;
    sjis.name = "JAPsjis.vf";
    // Only the name is set, so the index comes from it and the two bytes without any glyph data.
    // Lead 0x82 is one past the first Shift-JIS lead 0x81, and trail 0x41 one past 0x40: one row
    // of 192, plus 1.
    EXPECT_EQ(GfVectorGlyphIndex(&sjis, 0x82, 0x41, true), 192 + 1);
    // The slant moves the apex (height 1) right by tan 15.
    PnGeoEntList list;
    PnGePoint min, max;
    GfGetVectorFontTextGeoList(0, "A", 0, 0, PnGePoint(0, 0, 0), 15.0, 0.0, 0.0, min, max, &list);
    POSITION p = list.GetHeadPosition();
    // Steps over the glyph's start marker, so that the next item is a real line and the cast below
    // holds.
    list.GetNext(p);
    const auto* first = static_cast<const PnGeLine*>(list.GetNext(p));
    // 0.4 + 0.268 = 0.668, still left of the glyph's right edge at 0.8, which is why the slanted
    // case above keeps the same maxX.
    EXPECT_NEAR(first->EndPt().x, 0.4 + std::tan(15.0 * std::numbers::pi / 180.0), 1e-12);
}

TEST(VectorFont, HostileFilesAreRefusedOrBounded) {
    std::string why;
    const std::string good = VfFile("simple.vf", "Latin", 100, 0, LatinGlyphs());
    EXPECT_EQ(GfReadVectorFont(reinterpret_cast<const std::uint8_t*>(good.data()), 100, &why),
              nullptr);
    std::string huge = good;
    huge[32] = 0x7F; // a highest index past the file
    EXPECT_EQ(
        GfReadVectorFont(reinterpret_cast<const std::uint8_t*>(huge.data()), huge.size(), &why),
        nullptr);
    // Checks that the index caused the refusal, not some other fault in the file.
    EXPECT_NE(why.find("index"), std::string::npos);
    std::string zero = good;
    zero[27] = 0; // height unit 0
    EXPECT_EQ(
        GfReadVectorFont(reinterpret_cast<const std::uint8_t*>(zero.data()), zero.size(), &why),
        nullptr);
    // A glyph claiming 60000 bytes and without an end flag stops at the
    // file's end; an offset outside the file gives the square.
    std::map<long, VfGlyph> g{{0, {std::vector<std::uint8_t>(60, 0x04), 50, 0}}};
    std::string runaway = VfFile("stick.vf", "", 100, -1, g);
    // The count is stored high byte first: 0xEA60 is 60000, while the glyph has only 60 bytes.
    runaway[116 + 4] = static_cast<char>(0xEA);
    runaway[116 + 5] = 0x60;
    auto f = GfReadVectorFont(reinterpret_cast<const std::uint8_t*>(runaway.data()), runaway.size(),
                              &why);
    ASSERT_TRUE(f);
    const PsVectorGlyph glyph = GfVectorGlyph(f.get(), 0);
    EXPECT_EQ(glyph.strokes.size(), 60u);
    EXPECT_FALSE(glyph.yUnsigned);
    PnGeoEntList list;
    GfVectorGlyphStrokes(0, glyph, PnGePoint(0, 0, 0), 0, 0.01, &list);
    // The 60 bytes are 20 triples, and 20 points in a row are joined by 19 lines.
    EXPECT_EQ(Count(list).lines, 19);
    gvGlyphPool.Reset();
    runaway[116 + 0] = 0x7F;
    auto outside = GfReadVectorFont(reinterpret_cast<const std::uint8_t*>(runaway.data()),
                                    runaway.size(), &why);
    EXPECT_TRUE(GfVectorGlyph(outside.get(), 0).builtIn);
    EXPECT_EQ(GfIsClosedVectorFont("SIMPLE.VF"), 0);
    EXPECT_EQ(GfIsClosedVectorFont("KORgothic.vf"), 1);
}

TEST(VectorFont, ExplodingGivesOneEntityPerStroke) {
    Fonts fonts;
    PnGlyphPoolScope scope;
    PnGeoEntList list;
    PnGePoint min, max;
    // "A" (three strokes), "O" (three lines and an arc), a zero-length
    // stroke of a glyph made here.
    GfGetVectorFontTextGeoList(0, "AO", 0, 0, PnGePoint(0, 0, 0), 0.0, 0.0, 0.0, min, max, &list);
    // A pooled line keeps whatever it last held, so Set has to fill it before use.
    PnGeLine* dot = gvGlyphPool.NewLine();
    dot->Set(PnGePoint(5, 5, 0), PnGePoint(5, 5, 0), kPeSegment);
    list.AddTail(dot);
    PnGL view(0, 0, 20, 20, 100, 100);
    PnDbEntityList made;
    view.DrawTextGeoList(PnGeMatrix::Scaling(10.0, PnGePoint(0, 0, 0)), &list, 0, 0, 1, &made);
    int lines = 0, arcs = 0;
    for (POSITION p = made.GetHeadPosition(); p;) {
        PnDbEntity* e = made.GetNext(p);
        lines += dynamic_cast<PnDbLine*>(e) != nullptr;
        if (auto* a = dynamic_cast<PnDbArc*>(e)) {
            ++arcs;
            // An unscaled glyph is about 1 high, so a radius above 1 shows that the scaling by 10
            // reached the arc.
            EXPECT_GT(a->Arc().Radius(), 1.0) << "placed through the matrix";
        }
        // The list holds plain pointers, so the test frees each entity; p has already moved on.
        delete e;
    }
    // The list held seven lines, three from each letter and the dot; the zero-length one gives no
    // PnDbLine.
    EXPECT_EQ(lines, 6);
    EXPECT_EQ(arcs, 1);
}
