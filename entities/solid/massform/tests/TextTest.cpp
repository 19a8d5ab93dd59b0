// 3D stroke text laid out with a stroke font written for the test, and
// written back as IGES general notes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "corvane/VgOutlineFont.h"
#include "massform/Vc3DLine.h"
#include "massform/Vc3DText.h"
#include "MassformTestUtil.h"

namespace {

using mft::Near;
constexpr double kPi = 3.14159265358979323846;

class Text : public ::testing::Test {
protected:
    // A text of the readers: height 10, width factor 1, upright.
    std::unique_ptr<Vc3DText> Make(const char* s, VcPoint3D at = {}, short mirror = 0,
                                   short vertical = 0, double gap = 0.0, VcPoint3D* u = nullptr,
                                   VcPoint3D* v = nullptr, double slant = kPi / 2,
                                   double rot = 0.0) {
        return std::make_unique<Vc3DText>(s, 10.0, 1.0, at, slant, rot, mirror, vertical, gap, u, v,
                                          0x0000FFu, 0, 0, 0);
    }
    static VcMinMax Box(Vc3DText& t) {
        VcMinMax b;
        t.GetMBox(&b);
        return b;
    }
    static int Segments(Vc3DText& t) { return t.segments.GetSize(); }
    // The segments of a TrueType glyph's outline: one per contour point.
    static int Points(const VS_OUTLINE_GLYPH& g) {
        int n = 0;
        for (const auto& c : g.contours)
            n += int(c.size());
        return n;
    }
    // The box of segments from..to-1 (the glyphs of the test font have four).
    static VcMinMax Part(Vc3DText& t, int from, int to) {
        VcMinMax b;
        int i = 0;
        unsigned int* pos = t.segments.GetHeadPosition();
        while (pos) {
            auto* s = static_cast<VS_3DSEGMENT*>(t.segments.GetNext(pos));
            if (i >= from && i < to) {
                b.AddToMinMax(s->start);
                b.AddToMinMax(s->end);
            }
            ++i;
        }
        return b;
    }
    mft::FontScope font;
};

TEST_F(Text, GlyphsAdvanceAlongTheBaseline) {
    auto a = Make("A");
    EXPECT_EQ(a->GetEntType(), 318);
    EXPECT_EQ(Segments(*a), 4);
    VcMinMax b = Box(*a);
    EXPECT_TRUE(Near(b.min, {0, 0, 0}, 1e-12));
    EXPECT_TRUE(Near(b.max, {6, 10, 0}, 1e-12));
    const VcPoint3D* box = a->GetTextBox();
    EXPECT_TRUE(Near(box[0], {0, 0, 0}, 1e-12));
    EXPECT_TRUE(Near(box[1], {6, 0, 0}, 1e-12));
    EXPECT_TRUE(Near(box[2], {0, 10, 0}, 1e-12));
    EXPECT_TRUE(Near(box[3], {6, 10, 0}, 1e-12));

    auto ab = Make("A B", {5, 5, 5}, 0, 0, 2.0);
    EXPECT_EQ(Segments(*ab), 8) << "the space has no strokes";
    // A at 0, the space advances 5 + 2, B at 8 + 2 + 5 + 2.
    EXPECT_TRUE(Near(Box(*ab).max, {5 + 17 + 6, 15, 5}, 1e-12));
}

TEST_F(Text, LinesStackDownByTheHeightAndGap) {
    // Aligned at the bottom left: the second line's bottom on the origin,
    // the first 15 higher.
    auto two = Make("A\nB", {}, 0, 0, 0.5);
    EXPECT_EQ(Vc3DText::GetLineNum(two->GetString()), 2);
    EXPECT_TRUE(Near(Part(*two, 0, 4).min, {0, 15, 0}, 1e-12));
    EXPECT_TRUE(Near(Part(*two, 4, 8).min, {0, 0, 0}, 1e-12));

    // Vertical text: one character a line, a gap of 1 % of the width.
    auto stacked = Make("AB", {}, 0, 1);
    EXPECT_EQ(Segments(*stacked), 8);
    EXPECT_TRUE(Near(Part(*stacked, 0, 4).min, {0, 11, 0}, 1e-12));
    EXPECT_TRUE(Near(Box(*stacked).max, {6, 21, 0}, 1e-12));
    // A double-byte character stays whole on its line (its stroke font is
    // not there: the outline of the fallback face's Hangul glyph).
    auto wide = Make("\xB0\xA1"
                     "A",
                     {}, 0, 1);
    const VS_OUTLINE_GLYPH* ga = VgGetOutlineGlyph(VgTextFallbackFace(), U'\uAC00');
    ASSERT_TRUE(ga) << "no installed font has Hangul: run scripts/setup.sh";
    const int n = Segments(*wide) - 4;
    EXPECT_EQ(n, Points(*ga));
    EXPECT_NEAR(Part(*wide, 0, n).min.y, 11 + ga->bottom * 10, 1e-9);
    EXPECT_NEAR(Part(*wide, n, n + 4).min.y, 0, 1e-12);

    EXPECT_EQ(Vc3DText::GetLineNum(""), 1);
    EXPECT_EQ(Vc3DText::GetLineNum(nullptr), 1);
    EXPECT_EQ(Vc3DText::GetLineNum("a\nb\n"), 3);
}

TEST_F(Text, MirrorsAndSlant) {
    // "g" reaches 3 below the baseline: upright, "A" stands 3 above the
    // bottom of the text.
    auto upright = Make("gA");
    EXPECT_TRUE(Near(Part(*upright, 4, 8).min, {8, 3, 0}, 1e-9));
    // Across the baseline: upside down ("g" now reaches 3 above it), still
    // to the right.
    auto down = Make("gA", {}, 2);
    EXPECT_TRUE(Near(Part(*down, 4, 8).min, {8, 0, 0}, 1e-9));
    EXPECT_TRUE(Near(Part(*down, 0, 4).max, {6, 13, 0}, 1e-9));
    // Left to right: each glyph mirrored, the text running to the left.
    auto back = Make("gA", {}, 1);
    EXPECT_TRUE(Near(Part(*back, 4, 8).min, {-14, 3, 0}, 1e-9));
    EXPECT_TRUE(Near(Part(*back, 0, 4).max, {0, 13, 0}, 1e-9));
    // A slant of 45 degrees from the baseline leans the top by the height.
    auto lean = Make("A", {}, 0, 0, 0.0, nullptr, nullptr, kPi / 4);
    EXPECT_TRUE(Near(Box(*lean).max, {16, 10, 0}, 1e-9));
}

TEST_F(Text, PlacementByPositionPlaneAndRotation) {
    // Position 5: the middle of the text box on the origin.
    VcPoint3D u(1, 0, 0), v(0, 1, 0);
    Vc3DText mid("AB", 5, {100, 50, 0}, 10.0, 1.0, kPi / 2, 0.0, 0.0, &u, &v, 0u, 0, -1, 0);
    EXPECT_TRUE(Near(Box(mid).min, {93, 45, 0}, 1e-9));
    EXPECT_TRUE(Near(Box(mid).max, {107, 55, 0}, 1e-9));
    EXPECT_EQ(mid.GetPos(), 5);

    // Only V given: U is x, and the text stands in the xz plane.
    VcPoint3D up(0, 0, 1);
    auto standing = Make("A", {0, 3, 0}, 0, 0, 0.0, nullptr, &up);
    EXPECT_TRUE(Near(Box(*standing).min, {0, 3, 0}, 1e-12));
    EXPECT_TRUE(Near(Box(*standing).max, {6, 3, 10}, 1e-12));

    // A quarter turn in the plane.
    auto turned = Make("A", {}, 0, 0, 0.0, nullptr, nullptr, kPi / 2, kPi / 2);
    EXPECT_TRUE(Near(Box(*turned).min, {-10, 0, 0}, 1e-9));
    EXPECT_TRUE(Near(Box(*turned).max, {0, 6, 0}, 1e-9));
}

TEST_F(Text, MissingGlyphsAndSignedFonts) {
    // A tab has no glyph in any font: the box with diagonals, 10 wide,
    // advancing 10.
    auto tab = Make("\tA");
    EXPECT_EQ(Segments(*tab), 5 + 4);
    EXPECT_TRUE(Near(Box(*tab).max, {16, 10, 0}, 1e-9));
    // A font number outside the table takes the fallback face, not a crash;
    // so do the dimension signs, as their symbols.
    const std::string face = VgTextFallbackFace();
    for (const auto& [text, character] :
         {std::pair{"A", U'A'}, {"\\", U'\u00D8'}, {"^", U'\u00B0'}, {"`", U'\u00B1'}}) {
        Vc3DText far(text, 10.0, 1.0, VcPoint3D(), kPi / 2, 0, 0, 0, 0, nullptr, nullptr, 0u, 0, 0,
                     99);
        const VS_OUTLINE_GLYPH* g = VgGetOutlineGlyph(face, character);
        ASSERT_TRUE(g) << text;
        EXPECT_EQ(Segments(far), Points(*g)) << text;
        EXPECT_NEAR(Box(far).min.x, g->left * 10, 1e-9) << text;
        EXPECT_NEAR(Box(far).max.x, g->right * 10, 1e-9) << text;
    }
}

TEST_F(Text, NotFiniteSizesWriteNothing) {
    Vc3DText t("AB", std::nan(""), 1.0, VcPoint3D(), kPi / 2, 0, 0, 0, 0, nullptr, nullptr, 0u, 0,
               0, 0);
    EXPECT_EQ(Segments(t), 8);
    EXPECT_EQ(mft::ExportIges(t).result, 0u);
    EXPECT_TRUE(mft::ExportIges(t).dir.empty());
}

TEST_F(Text, EmptyAndLabelTexts) {
    auto empty = Make("");
    EXPECT_EQ(empty->GetString(), nullptr);
    EXPECT_EQ(Segments(*empty), 0);
    EXPECT_EQ(Box(*empty).min.x, 1e30);
    EXPECT_EQ(mft::ExportIges(*empty).result, 0u);
    Vc3DText label("NOTE", VcPoint3D(1, 2, 3));
    EXPECT_EQ(label.GetEntType(), 346);
    EXPECT_STREQ(label.GetString(), "NOTE");
    EXPECT_EQ(Segments(label), 0);
    EXPECT_EQ(mft::ExportIges(label).result, 0u);
    EXPECT_TRUE(mft::ExportIges(label).dir.empty());
}

TEST_F(Text, TransformMovesThePlacementWithTheStrokes) {
    auto t = Make("AB", {1, 2, 3});
    VcTMat m;
    VcPoint3D o(0, 0, 0);
    m.Rotate(o, 'x', kPi / 2);
    VcTMat move;
    move.Translate(0, 0, 7);
    m = m * move;
    t->Transform(m);
    EXPECT_TRUE(Near(t->GetOrgPt(), {1, -3, 9}, 1e-12));
    VcPoint3D u, v;
    t->GetUV(&u, &v);
    EXPECT_TRUE(Near(u, {1, 0, 0}, 1e-12));
    EXPECT_TRUE(Near(v, {0, 0, 1}, 1e-12));
    EXPECT_TRUE(Near(t->GetTextBox()[3], {15, -3, 19}, 1e-12));
    EXPECT_TRUE(Near(Box(*t).max, {15, -3, 19}, 1e-12));
    EXPECT_EQ(t->GetHeight(), 10.0);
    // A uniform scale goes into the height.
    VcTMat twice;
    twice.Scale(o, 2, 2, 2);
    t->Transform(twice);
    EXPECT_NEAR(t->GetHeight(), 20.0, 1e-12);
    t->GetUV(&u, &v);
    EXPECT_NEAR(u.GetLength(), 1.0, 1e-12);
}

TEST_F(Text, GeneralNoteRecord) {
    auto t = Make("AB\nC", {10, 20, 0}, 0, 0, 1.0);
    const mft::IgesRecord r = mft::ExportIges(*t);
    ASSERT_EQ(r.dir.size(), 4u);
    EXPECT_EQ(mft::DirInt(r.dir[0], 0), 124);
    EXPECT_EQ(mft::DirInt(r.dir[2], 0), 212);
    EXPECT_EQ(r.result, 3u);
    EXPECT_EQ(mft::DirInt(r.dir[2], 3), 1) << "line font";
    EXPECT_EQ(mft::DirInt(r.dir[2], 6), 1) << "the plane's matrix";
    EXPECT_EQ(mft::DirInt(r.dir[3], 2), 2) << "red";
    EXPECT_EQ(r.dir[3].substr(40, 24), std::string(20, ' ') + "TEXT");
    // In the plane through the origin: the first string at (0, 0), the
    // second one height lower.
    EXPECT_EQ(mft::ParamText(r, 3), "212,2,"
                                    "2,21.000000000,10.000000000,1,1.570796327,0.000000000,"
                                    "0,0,0.000000000,0.000000000,0.000000000,2HAB,"
                                    "1,10.000000000,10.000000000,1,1.570796327,0.000000000,"
                                    "0,0,0.000000000,-10.000000000,0.000000000,1HC;");
}

TEST_F(Text, LongStringsSplitAtSixtyCharacters) {
    for (size_t n : {60u, 61u}) {
        auto t = Make(std::string(n, 'A').c_str());
        const mft::IgesRecord r = mft::ExportIges(*t);
        std::vector<std::string> own;
        for (const std::string& line : r.param)
            if (std::atoi(line.substr(64, 8).c_str()) == int(r.result))
                own.push_back(line.substr(0, 64));
        // "212,1," and the two lines of values, then the string.
        const std::string holler = std::to_string(n) + "H" + std::string(n, 'A') + ";";
        if (n == 60) {
            ASSERT_EQ(own.size(), 4u);
            EXPECT_EQ(own[3], holler);
        } else {
            ASSERT_EQ(own.size(), 5u);
            EXPECT_EQ(own[3], holler.substr(0, 60) + "    ");
            EXPECT_EQ(own[4].substr(0, 5), holler.substr(60));
        }
    }
}

TEST_F(Text, NoteGroupWritesOneStringPerText) {
    Vc3DDimText note;
    VcPoint3D u(1, 0, 0), v(0, 1, 0);
    note.AddTail(new Vc3DText("12.5", 1, {2, 3, 0}, 4.0, 1.0, kPi / 2, 0.0, 0.5, &u, &v, 0x0000FFu,
                              0, -1, 0));
    note.AddTail(new Vc3DText("TOL", 1, {2, -3, 0}, 2.0, 0.5, kPi / 2, 0.0, 0.0, &u, &v, 0x00FF00u,
                              0, -1, 0));
    VcPoint3D a(0, 0, 0), b(1, 0, 0);
    note.AddTail(new Vc3DLine(a, b, 0u)); // not written, and the list ends with it
    const mft::IgesRecord r = mft::ExportIges(note, "00010000");
    ASSERT_EQ(r.dir.size(), 4u);
    EXPECT_EQ(mft::DirField(r.dir[2], 8), "00010000");
    EXPECT_EQ(mft::DirInt(r.dir[3], 2), 3) << "the colour of the last text";
    EXPECT_EQ(mft::ParamText(r, 3), "212,2,"
                                    "4,17.500000000,4.000000000,1,1.570796327,0.000000000,"
                                    "0,0,0.000000000,0.000000000,0.000000000,4H12.5,"
                                    "3,3.000000000,2.000000000,1,1.570796327,0.000000000,"
                                    "0,0,0.000000000,-6.000000000,0.000000000,3HTOL;");
    // A group that does not start with a text writes nothing.
    Vc3DDimText odd;
    odd.AddTail(new Vc3DLine(a, b, 0u));
    EXPECT_EQ(mft::ExportIges(odd).result, 0u);
    Vc3DDimText none;
    EXPECT_EQ(mft::ExportIges(none).result, 0u);
}

} // namespace
