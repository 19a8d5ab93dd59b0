// Drafting lines, arcs, ellipses, splines, texts and details, and the
// shared text helpers.
#include <gtest/gtest.h>

#include <cmath>

#include "../src/VcCATIATranslator.h"
#include "CatTestModel.h"
#include "flatwork/VcArc.h"
#include "flatwork/VcLine.h"
#include "flatwork/VcSpline.h"
#include "flatwork/VcText.h"

using namespace aerofold::test;
using aerofold::detail::VcCATIATranslator;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The record holds the insertion point at 8, height and width as floats at 24 and 28, the
// character count at 44 and a pointer to the characters at 48. The characters are passed with
// their length, so control bytes and bytes above 0x7F arrive unchanged, and they enter the arena
// before the record that points to them.
CatAddress TextData(Arena& a, const std::string& text, int alignment, int font = 1,
                    double height = 2.0, double width = 0.5, int fixed = 0) {
    return a.Add(Rec(56)
                     .P2(8, 10, 20)
                     .F32(24, height)
                     .F32(28, width)
                     .I16(32, alignment)
                     .I16(36, font)
                     .I32(44, static_cast<int32_t>(text.size()))
                     .Ptr(48, a.Raw(text.data(), text.size()))
                     .U8(52, fixed));
}

} // namespace

TEST(CatDraft, BasicElements) {
    FakeLibrary lib;
    auto a = std::make_shared<Arena>();
    a->Element({10, a->Doubles({0, 0, 1, 2}), 0, 2, 0, 4, 7});
    a->Element({11, a->Doubles({1, 1, 2, 0, 2 * kPi})});        // full circle
    // The end of 3 pi is 540 degrees, less one turn 180. The raw sweep of 630 degrees exceeds a
    // turn, yet the result must stay an arc and not become a full circle.
    a->Element({11, a->Doubles({0, 0, 1, -kPi / 2, 3 * kPi})}); // reduced to -90, 180
    // Offset 0 holds the eccentricity. This ellipse leaves it unset; the next one sets it to 1,
    // which is refused and counted in the trace.
    a->Element({12, a->Add(Rec(80).F64(24, 3).F64(32, 1).F64(56, 1).F64(72, 2 * kPi))});
    a->Element({12, a->Add(Rec(80).F64(0, 1.0).F64(24, 3))});
    // A segment of order 2 has two coefficients for each coordinate: x = 0 + 1t, y = 0.
    const CatAddress seg =
        a->Add(Rec(12).I16(2, 2).Ptr(4, a->Doubles({0, 1})).Ptr(8, a->Doubles({0, 0})));
    a->Element({13, a->Add(Rec(28).I16(0, 3).F64(8, 0).F64(16, 1).Ptr(
                        24, a->Addresses({seg, seg, seg})))});
    a->Element({16, TextData(*a, "HOLE  ", 3)});
    // The last argument makes this an inch model, so lengths come out multiplied by 25.4.
    const Loaded l = LoadArena(lib, a, 1);
    ASSERT_EQ(l.result, 0) << l.trace;
    ASSERT_FALSE(l.doc->list3D);
    EXPECT_EQ(l.doc->viewMode, 2);
    EXPECT_EQ(l.doc->curPage, 1);
    const auto e = Entities(l.doc->list2D);
    // Line, circle, arc and text give one entity each, the accepted ellipse one and the spline one
    // for each of its three segments: 8. The refused ellipse adds nothing.
    ASSERT_EQ(e.size(), 8u) << l.trace;

    auto* line = dynamic_cast<VcLine*>(e[0]);
    ASSERT_TRUE(line);
    // The factor is the float 25.4f widened to double, about 25.3999996. Comparing with the double
    // 25.4 would fail the exact check on the line's end.
    const double f = static_cast<double>(25.4f);
    EXPECT_DOUBLE_EQ(line->end.y, 2 * f);
    EXPECT_EQ(line->layer, 7) << "the view number";
    EXPECT_DOUBLE_EQ(line->attrib.width, 0.4);

    auto* circle = dynamic_cast<VcArc*>(e[1]);
    ASSERT_TRUE(circle);
    EXPECT_EQ(circle->arc.kind, 3);
    auto* arc = dynamic_cast<VcArc*>(e[2]);
    ASSERT_TRUE(arc);
    EXPECT_EQ(arc->arc.kind, 2);
    EXPECT_NEAR(arc->arc.startAngle, -90, 1e-9);
    EXPECT_NEAR(arc->arc.endAngle, 180, 1e-9);

    EXPECT_TRUE(dynamic_cast<VcSpline*>(e[3])) << "an ellipse as a spline";
    EXPECT_NE(l.trace.find("drafting ellipses of an eccentricity outside 0 to 1: 1"),
              std::string::npos)
        << l.trace;
    for (int i = 4; i < 7; ++i)
        EXPECT_TRUE(dynamic_cast<VcSpline*>(e[static_cast<std::size_t>(i)])) << "spline segment";

    auto* text = dynamic_cast<VcText*>(e[7]);
    ASSERT_TRUE(text);
    const VS_TEXT* t = text->GetText();
    EXPECT_STREQ(t->text.GetString(), "HOLE") << "two trailing blanks cut";
    EXPECT_EQ(t->adjust, 1) << "alignment 3 becomes 1";
    // In double, 10 * f is about 253.999996; rounded to float it is 254, so this check must not be
    // rewritten with f.
    EXPECT_DOUBLE_EQ(t->insertPoint.x, 254);
    // Font 1 of the built-in table: height x 3.5, ratio 0.5 x 2.56 / 3.5.
    EXPECT_NEAR(t->height, 2 * f * 3.5, 1e-4);
    EXPECT_NEAR(t->widthFactor, 0.5 * 2.56 / 3.5, 1e-6);
    EXPECT_EQ(text->attrib.width, 0.0);
    EXPECT_NE(l.trace.find("CATIA4.PRJ is not in the application directory"), std::string::npos)
        << l.trace;
}

// Each case loads a text followed by a plain line. The line shows that loading goes on after a
// text that is dropped.
TEST(CatDraft, TextRules) {
    struct Case {
        const char* name;
        std::string text;
        int alignment;
        int font;
        int fixed;
        const char* expected; // null: no text
        short adjust;
    };
    // The fourth case turns six bytes into five characters: the carriage return becomes a blank,
    // 0xEF a full stop, and 0xF5 with the blank after it one backslash. A lead byte without its
    // second byte is dropped, which leaves nothing of the last case. Alignments 0, 1, 5 and 9
    // become 1, 7, 5 and 3.
    const Case cases[] = {
        {"three characters, two blanks", "A  ", 5, 1, 0, "A", 5},
        {"two blanks stay", "  ", 1, 1, 0, "  ", 7},
        {"alignment 0", "AB", 0, 1, 0, "AB", 1},
        {"carriage return, 0xEF and 0xF5 blank", "A\r\xEF\xF5 B", 9, 1, 0, "A .\\B", 3},
        {"a lead byte at the end", "AB\xB0", 1, 1, 0, "AB", 7},
        {"a font past the table", "AB", 1, 500, 0, "AB", 7},
        {"fixed size", "AB", 1, 1, 1, "AB", 7},
        {"nothing left", "\xB0", 1, 1, 0, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeLibrary lib;
        auto a = std::make_shared<Arena>();
        a->Element({16, TextData(*a, c.text, c.alignment, c.font, 2.0, 3.0, c.fixed)});
        a->Element({10, a->Doubles({0, 0, 1, 1})});
        const Loaded l = LoadArena(lib, a);
        ASSERT_EQ(l.result, 0) << l.trace;
        const auto e = Entities(l.doc->list2D);
        if (!c.expected) {
            EXPECT_EQ(e.size(), 1u);
            continue;
        }
        ASSERT_EQ(e.size(), 2u);
        const VS_TEXT* t = static_cast<VcText*>(e[0])->GetText();
        EXPECT_STREQ(t->text.GetString(), c.expected);
        EXPECT_EQ(t->adjust, c.adjust);
        // With the fixed flag neither the height of 2 nor the width of 3 reaches the text; without
        // it the height is 2 x 3.5 = 7, for font 500 just as for font 1.
        if (c.fixed) {
            EXPECT_DOUBLE_EQ(t->height, 1);
            EXPECT_DOUBLE_EQ(t->widthFactor, 1) << "width 3 limited to 1";
        } else {
            EXPECT_NEAR(t->height, 7, 1e-6) << "a font outside the table takes the defaults";
        }
    }
}

TEST(CatDraft, DetailsNestWithTheOuterAttributes) {
    FakeLibrary lib;
    auto a = std::make_shared<Arena>();
    const CatAddress line = a->Doubles({0, 0, 5, 0});
    const CatAddress inner = MemberTable(*a, {line}, {10});
    // The outer detail holds a line, a detail with the same line and a member of the unknown type
    // 99. That makes two lines and one trace message.
    const CatAddress outer = MemberTable(*a, {line, inner, line}, {10, 47, 99});
    a->Element({47, outer, 0, 3, 0, 0, 4});
    // A detail that holds itself is cut off, not followed without end.
    Rec self(12);
    // The record has to exist before anything can point to it, so it is added blank and its count,
    // member list and type list are patched in afterwards.
    const CatAddress loop = a->Add(self);
    const CatAddress members = a->Addresses({loop});
    const CatAddress types = a->Bytes({47});
    a->Patch(loop, 1);
    a->Patch(loop + 4, members);
    a->Patch(loop + 8, types);
    a->Element({47, loop, 0, 3, 0, 0, 4});
    const Loaded l = LoadArena(lib, a);
    ASSERT_EQ(l.result, 0) << l.trace;
    const auto e = Entities(l.doc->list2D);
    // Both entities come from the first detail; the one that holds itself adds none.
    ASSERT_EQ(e.size(), 2u);
    for (VcEntity* x : e) {
        EXPECT_EQ(x->layer, 4);
        EXPECT_EQ(x->attrib.color, 0x00FF00u);
    }
    EXPECT_NE(l.trace.find("detail members of type 99"), std::string::npos) << l.trace;
    EXPECT_NE(l.trace.find("details nested deeper than"), std::string::npos) << l.trace;
}

TEST(CatDraft, Helpers) {
    EXPECT_DOUBLE_EQ(VcCATIATranslator::VectorAngleDeg(VcPoint2D(-1, 0)), 180);
    // The exact angle is about 270.0000011 degrees, so an x this close to zero has to count as
    // vertical. The result is also 270 and not -90.
    EXPECT_DOUBLE_EQ(VcCATIATranslator::VectorAngleDeg(VcPoint2D(0.0000001, -5)), 270);
    EXPECT_DOUBLE_EQ(VcCATIATranslator::VectorAngleDeg(VcPoint2D(0, 0)), 0);
    // Only decimals that are all zero go, together with their point. A bare point stays, and 12.50
    // keeps its last zero.
    for (auto [in, out] : {std::pair{"12.000", "12"}, {"12.", "12."}, {"12.50", "12.50"}}) {
        std::string s = in;
        VcCATIATranslator::StripZeroDecimals(s);
        EXPECT_EQ(s, out);
    }
    // The second argument caps the length, and a two-byte character that would cross the cap is
    // left out whole. Before a lead byte 0xF5 vanishes, unlike before a blank.
    EXPECT_EQ(VcCATIATranslator::TextFromCatString("AB\xEF", 10), "AB.");
    EXPECT_EQ(VcCATIATranslator::TextFromCatString("ABCDEF", 3), "ABC");
    EXPECT_EQ(VcCATIATranslator::TextFromCatString("A\xB0\xB1", 2), "A") << "no room for a pair";
    EXPECT_EQ(VcCATIATranslator::TextFromCatString("\xF5\xB0\xB1", 10), "\xB0\xB1");
    const VcPoint2D r = VcCATIATranslator::RotateDirection2D(VcPoint2D(1, 0), 90, 0);
    EXPECT_NEAR(r.x, 0, 1e-12);
    EXPECT_NEAR(r.y, 1, 1e-12);
}
