// Dimension texts: number formats, limits, plus-minus marks, measuring text
// blocks and building the text record, in any locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <string>

#include "flatwork/FwDimText.h"
#include "flatwork/VcDimEH.h"

namespace {

// Starts from "junk" so that a call which appends to the string, or leaves it untouched, shows up
// in the comparison. The formatter must also return 1.
std::string Sprintf(int precision, double value) {
    std::string out = "junk";
    EXPECT_EQ(VgSprintf(out, precision, value), 1);
    return out;
}

// Runs the body under the German locale (a decimal comma) and again under C.
template <typename F> void InBothLocales(F body) {
    // This first run uses the locale in force on entry: C at program start, and C again after a
    // completed call because of the last line.
    body();
    // setlocale returns null and changes nothing when the locale is not installed. ASSERT_NE then
    // returns from this function, so the second run is skipped and there is nothing to restore.
    // ASSERT macros need a function returning void, hence the return type.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
        << "the locale de_DE.UTF-8 is missing: run scripts/setup.sh";
    body();
    std::setlocale(LC_ALL, "C");
}

TEST(DimText, ValuesByPrecisionCode) {
    struct Case {
        int precision;
        double value;
        const char* text;
    };
    // Codes 0 to 4 give that many decimals, zeros kept. Negative codes round to that many places
    // and then drop trailing zeros: -3 turns 2.0004 into 2.000 and then "2". A value that rounds
    // to zero loses its minus, so -0.001 gives "0". Codes 7 and 9 print trimmed too, 3.0 as "3",
    // and are not counts of fixed places.
    const Case cases[] = {
        {2, 3.14159, "3.14"},
        {0, 12.7, "13"},
        {4, 1.0, "1.0000"},
        {-3, 2.5, "2.5"},
        {-3, 2.0004, "2"},
        {-2, 12.50, "12.5"},
        {-2, 12.004, "12"},
        {-1, -3.0, "-3"},
        {-4, 0.12346, "0.1235"},
        {-2, -0.001, "0"},
        {7, 3.0, "3"},
        {9, 1.5, "1.5"},
        {-2, 1234567.891, "1234567.89"},
    };
    InBothLocales([&] {
        for (const Case& c : cases)
            EXPECT_EQ(Sprintf(c.precision, c.value), c.text) << c.precision << " " << c.value;
    });
}

// Values no fixed buffer holds print whole; values that are no number say so.
TEST(DimText, HugeAndNonFiniteValues) {
    const std::string big = Sprintf(4, 1e300);
    // 1e300 has 301 digits before the point; the point and four zeros add 5.
    EXPECT_EQ(big.size(), 301u + 5u);
    EXPECT_EQ(big.substr(0, 2), "10");
    EXPECT_EQ(big.substr(big.size() - 5), ".0000");
    const std::string negative = Sprintf(-2, -1e300);
    EXPECT_EQ(negative[0], '-');
    // The minus sign and 301 digits make at least 302 characters.
    EXPECT_GE(negative.size(), 302u);
    // The double nearest 1e24, to the last digit.
    EXPECT_EQ(Sprintf(-2, 1e24), "999999999999999983222784");
    EXPECT_EQ(Sprintf(2, NAN), "nan");
    EXPECT_EQ(Sprintf(-1, -INFINITY), "-inf");
}

TEST(DimText, MarksTrimsAndInsertions) {
    // A leading plus or minus is replaced by the backquote mark, and an unsigned text gets the
    // mark in front. A text already marked stays as it is, so marking twice does no harm. An empty
    // text becomes the mark alone.
    for (auto [in, out] : {std::pair{"+0.1", "`0.1"},
                           {"0.1", "`0.1"},
                           {"`0.1", "`0.1"},
                           {"-0.2", "`0.2"},
                           {"", "`"}}) {
        std::string t = in;
        VgAddPlusMinusChar(t);
        EXPECT_EQ(t, out) << in;
    }
    // Zeros go only after a decimal point, so "100" keeps its own, and a point left bare goes too.
    // A sign at the end, as in "10.50^", shields the zeros before it.
    for (auto [in, out] : {std::pair{"100", "100"},
                           {"100.000000", "100"},
                           {"0.500000", "0.5"},
                           {"2.", "2"},
                           {"10.50^", "10.50^"}}) {
        std::string t = in;
        G_TrimZeros(t);
        EXPECT_EQ(t, out) << in;
    }
    std::string t = "25";
    // Positions count from 1 and name the place the new character takes: '.' at 3 in "R25" lands
    // before the 5.
    G_InsertChar(t, 'R', 1);
    EXPECT_EQ(t, "R25");
    G_InsertChar(t, '.', 3);
    EXPECT_EQ(t, "R2.5");
    // The text has four characters here, so even 5, just past the end, is refused and leaves it
    // unchanged. Appending is the job of G_InsertCharInEnd.
    for (int outside : {0, -1, 5, 1000}) {
        G_InsertChar(t, 'x', outside);
        EXPECT_EQ(t, "R2.5");
    }
    G_InsertCharInEnd(t, '^');
    EXPECT_EQ(t, "R2.5^");
    // The sign is found at the front, in the middle or at the end; 0 means there is none, and null
    // counts as none.
    EXPECT_EQ(G_FindDimSign("R25"), 'R');
    EXPECT_EQ(G_FindDimSign("2x\\10"), '\\');
    EXPECT_EQ(G_FindDimSign("45^"), '^');
    EXPECT_EQ(G_FindDimSign("100"), 0);
    EXPECT_EQ(G_FindDimSign(nullptr), 0);
}

TEST(DimText, LimitTextsKeepTheirSigns) {
    struct Case {
        const char* value;
        double upper, lower;
        const char* upperText;
        const char* lowerText;
    };
    // Both deviations are signed and added to the number, and the sign returns to its own end:
    // "R25" with -0.05 gives 25 - 0.05, so "R24.95". Leading blanks are dropped. A text without a
    // number counts as 0, which leaves the deviations themselves as the limits.
    const Case cases[] = {
        {"R25", 0.1, -0.05, "R25.1", "R24.95"},
        {"45^", 0.5, 0.0, "45.5^", "45^"},
        {"\\10", 0.02, -0.02, "\\10.02", "\\9.98"},
        {"  7.5", 0.25, -0.25, "7.75", "7.25"},
        {"", 0.1, -0.1, "0.1", "-0.1"},
        {"abc", 1.0, 0.0, "1", "0"},
    };
    InBothLocales([&] {
        for (const Case& c : cases) {
            std::string upper, lower;
            G_MakeLimitTexts(c.value, c.upper, c.lower, upper, lower);
            EXPECT_EQ(upper, c.upperText) << c.value;
            EXPECT_EQ(lower, c.lowerText) << c.value;
        }
    });
    // A value far beyond any fixed field.
    std::string upper, lower;
    G_MakeLimitTexts("R1e300", 0.0, 0.0, upper, lower);
    // The sign R and the 301 digits of 1e300.
    EXPECT_EQ(upper.size(), 302u);
    EXPECT_EQ(upper[0], 'R');
    // Ten thousand nines overflow a double, so the limit reads as infinity.
    G_MakeLimitTexts(std::string(10000, '9').c_str(), 0.0, 0.0, upper, lower);
    EXPECT_EQ(upper, "inf");
}

// Measures one text alone. Note the order: the height comes before the width factor here, but
// after it in VgFindTextBoxWH. The start value -1 tells an output that was not written from a true
// width of 0.
double Width(const char* text, double h = 10.0, double wf = 0.8) {
    double w = -1, hh = -1;
    VgFindTextBoxWH(text, wf, h, 0, 0, &w, &hh);
    return w;
}

TEST(DimText, MeasuringAddsPartsAndGaps) {
    const double w = 0.8, h = 10.0;
    const _D_T_RATIO& r = VcDimEH::m_Gdtr;
    const double value = Width("100"), suffix = Width("mm"), upper = Width("+0.1"),
                 lower = Width("-0.05"), prefix = Width("2x");
    // The sums below would prove little if texts measured 0 or all the same.
    ASSERT_GT(value, 0.0);
    ASSERT_GT(Width("1000"), value);
    EXPECT_EQ(Width(""), 0.0);
    EXPECT_EQ(Width(nullptr), 0.0);

    struct Case {
        const char* name;
        int flags;
        const char* prefix;
        const char* suffix;
        double width, tolerance;
    };
    // The flags are bits: 1 prefix, 2 suffix, 4 plus-minus, 8 deviations, so 10 is deviations with
    // suffix. A part counts only if it is flagged and not empty, and brings its gap with it.
    // Deviations stand one above the other, so the wider one counts, scaled by toleranceScale.
    // With deviations present the suffix is set off by toleranceGap instead of partGap, hence two
    // of those gaps.
    const Case cases[] = {
        {"value", 0, "", "", value, 0.0},
        {"suffix", 2, "", "mm", value + suffix + w * r.partGap, 0.0},
        {"empty suffix", 2, "", "", value, 0.0},
        {"prefix", 1, "2x", "", value + prefix + w * r.partGap, 0.0},
        {"prefix not flagged", 0, "2x", "", value, 0.0},
        {"plus-minus", 4, "", "", value + upper * r.toleranceScale + w * r.toleranceGap,
         upper * r.toleranceScale},
        {"deviations and suffix", 10, "", "mm",
         value + std::fmax(upper, lower) * r.toleranceScale + suffix + 2 * w * r.toleranceGap,
         std::fmax(upper, lower) * r.toleranceScale},
    };
    for (const Case& c : cases) {
        _D_T_VALUE parts{};
        double width = 0, height = 0;
        VgFindComplexTextBoxWH(c.flags, "100", "+0.1", "-0.05", c.prefix, c.suffix, w, h, &width,
                               &height, &r, &parts);
        EXPECT_NEAR(width, c.width, 1e-12) << c.name;
        EXPECT_NEAR(parts.toleranceWidth, c.tolerance, 1e-12) << c.name;
        EXPECT_NEAR(parts.mainWidth, value, 1e-12) << c.name;
        EXPECT_GT(height, 0.0) << c.name;
    }
    // Limits: the wider limit is the value's width, two lines high.
    _D_T_VALUE parts{};
    double width = 0, height = 0, oneLine = 0;
    VgFindTextBoxWH("99.95", w, h, 0, 0, nullptr, &oneLine);
    // Flags 12, both tolerance bits together, mean limits: 100 + 0.1 and 100 - 0.05 are measured
    // as "100.1" and "99.95". With a limitSpacing of 0.3 the height is 2.3 lines. The deviations
    // are now part of the value, so toleranceWidth is 0.
    VgFindComplexTextBoxWH(12, "100", "0.1", "-0.05", "", "", w, h, &width, &height, &r, &parts);
    EXPECT_NEAR(parts.mainWidth, std::fmax(Width("100.1"), Width("99.95")), 1e-12);
    EXPECT_NEAR(height, (r.limitSpacing + 2) * oneLine, 1e-12);
    EXPECT_EQ(parts.toleranceWidth, 0.0);
    // The shared defaults are never the scratch record.
    EXPECT_EQ(VcDimEH::m_Gdtv.mainWidth, 0.0);
    EXPECT_EQ(VcDimEH::m_Gdtv.toleranceWidth, 0.0);
    EXPECT_EQ(VcDimEH::m_Gdtv.height, 10.0);
}

TEST(DimText, MeasuringHoldsInAnyLocale) {
    double plain = 0, german = 0;
    // Measured before any locale switch, as the reference for both runs.
    plain = Width("12.5");
    std::string text;
    InBothLocales([&] {
        german = Width("12.5");
        EXPECT_EQ(german, plain);
        VgSprintf(text, 1, 12.5);
        EXPECT_EQ(text, "12.5");
    });
}

TEST(DimText, BlockCorners) {
    VcPoint2D c[4];
    // Location 1 centres the block on the origin and ignores the gap of 1. Corners 0 and 2 are
    // opposite, so they fix the whole box when the angle is 0.
    VgFindTextBoxPoints(0, 20, 6, c, 1, 1.0);
    EXPECT_NEAR(c[0].x, -10, 1e-12);
    EXPECT_NEAR(c[0].y, -3, 1e-12);
    EXPECT_NEAR(c[2].x, 10, 1e-12);
    EXPECT_NEAR(c[2].y, 3, 1e-12);
    // Location 0 stands the block the gap above the line, along the normal.
    VgFindTextBoxPoints(90, 20, 6, c, 0, 1.0);
    // At 90 degrees the normal points to negative x, so the centre lies half the height plus the
    // gap away: 3 + 1 = 4. The midpoint of two opposite corners gives the centre at any angle.
    const VcPoint2D centre = (c[0] + c[2]) / 2.0;
    EXPECT_NEAR(centre.x, -(3 + 1), 1e-12);
    EXPECT_NEAR(centre.y, 0, 1e-12);
    EXPECT_NEAR(c[0].x, -1, 1e-12); // the block's baseline side faces the line
    EXPECT_NEAR(c[0].y, -10, 1e-12);

    // Along a dimension direction; kind 205 reads along the normal.
    double w, h;
    // The side from corner 0 to corner 1 is the reading direction, here straight up like the
    // dimension direction.
    VgFindBoxPts(VcPoint2D(0, 1), 0, 201, "100", "", "", "", "", 0.8, 10, 0, 1.0, &VcDimEH::m_Gdtr,
                 &w, &h, c, nullptr);
    EXPECT_NEAR(c[1].x - c[0].x, 0, 1e-9);
    EXPECT_NEAR(c[1].y - c[0].y, w, 1e-9);
    _D_BUFFER b{"100", "", "", "", ""};
    VgFindBoxPts(VcPoint2D(0, 1), 0, 205, b, 0.8, 10, 0, 1.0, nullptr, &w, &h, c, nullptr);
    EXPECT_NEAR(c[1].x - c[0].x, w, 1e-9);

    VcPoint2D m[4];
    // Factor 2 doubles the height from 6 to 12, so y runs from 5 to 17. The extra 6 is shared by
    // the two ends, 3 each, giving -10 - 3 = -13. Factor 0.5 does not narrow the box: its half
    // width stays 10.
    G_TextMarginBox(20, 6, 2, m, 5);
    EXPECT_EQ(m[0].x, -13);
    EXPECT_EQ(m[0].y, 5);
    EXPECT_EQ(m[2].y, 17);
    G_TextMarginBox(20, 6, 0.5, m, 0);
    EXPECT_EQ(m[1].x, 10);
}

TEST(DimText, BuildingTheTextRecord) {
    _D_BUFFER b{"100", "", "", "", ""};
    // One working copy serves all the cases below, so fields set for one case carry over to the
    // next unless set again.
    _D_T_VALUE v = VcDimEH::m_Gdtv;
    v.corners[0].Set(3, 4);
    v.corners[2].Set(9, 8);
    v.mainWidth = 6;
    v.prefixWidth = 5;
    v.suffixWidth = 7;

    // A flagged but empty prefix goes, in the caller's record too; an empty
    // suffix stays with its gap.
    v.flags = 3;
    // The builder writes back through the pointer: flags 3 come back as 2 and prefixWidth as 0.
    // The returned record belongs to the caller and is released with G_FreeDimText.
    _DTEXT* t = VgMakeTextAttribute(VcPoint2D(100, 100), 30, &b, &v, &VcDimEH::m_Gdtr, 0);
    EXPECT_EQ(v.flags, 2);
    EXPECT_EQ(v.prefixWidth, 0);
    EXPECT_EQ(t->layout, 2);
    EXPECT_STREQ(t->prefix, "");
    EXPECT_STREQ(t->suffix, "");
    EXPECT_EQ(t->suffixWidth, 7);
    EXPECT_EQ(t->origin.x, 3); // from the first corner, not the position
    EXPECT_EQ(t->origin.y, 4);
    EXPECT_EQ(t->angle, 30);
    EXPECT_EQ(t->textFixed, 0);
    EXPECT_EQ(t->ratios.limitSpacing, 0.3);
    G_FreeDimText(t);

    // Limits replace the deviations by the two limits of the value.
    b = {"R25", "0.1", "-0.05", "", ""};
    v.flags = 12;
    v.upperTolValue = 0.1;
    v.lowerTolValue = -0.05;
    // This 9 must read 0 in the limits record but stay in v, because the plus-minus case further
    // down expects it back from the same v.
    v.toleranceWidth = 9;
    t = VgMakeTextAttribute(VcPoint2D(), 0, &b, &v, nullptr, 1);
    EXPECT_STREQ(t->mainText, "R25");
    EXPECT_STREQ(t->upperTol, "R25.1");
    EXPECT_STREQ(t->lowerTol, "R24.95");
    EXPECT_EQ(t->toleranceWidth, 0);
    EXPECT_EQ(t->upperTolValue, 0.1);
    EXPECT_EQ(t->textFixed, 1);
    G_FreeDimText(t);

    // Plus-minus and deviations keep the texts as given.
    b = {"100", "`0.1", "x", "", ""};
    v.flags = 4;
    // Plus-minus has a single tolerance text, so the lower text "x" is left out of the record.
    t = VgMakeTextAttribute(VcPoint2D(), 0, &b, &v, nullptr, 1);
    EXPECT_STREQ(t->upperTol, "`0.1");
    EXPECT_STREQ(t->lowerTol, "");
    EXPECT_EQ(t->toleranceWidth, 9);
    G_FreeDimText(t);
    v.flags = 8;
    b = {"100", "+0.1", "-0.05", "", ""};
    t = VgMakeTextAttribute(VcPoint2D(), 0, &b, &v, nullptr, 1);
    EXPECT_STREQ(t->upperTol, "+0.1");
    EXPECT_STREQ(t->lowerTol, "-0.05");
    G_FreeDimText(t);

    // Nothing given: the defaults, every string there and empty.
    t = VgMakeTextAttribute(VcPoint2D(), 0, nullptr, nullptr, nullptr, 0);
    EXPECT_STREQ(t->mainText, "");
    EXPECT_EQ(t->height, 10.0);
    EXPECT_EQ(t->ratios.toleranceScale, 0.6);
    G_FreeDimText(t);
}

TEST(DimText, LongTextsStayWhole) {
    const std::string longText(10000, '7');
    _D_BUFFER b{longText, longText, longText, longText, longText};
    _D_T_VALUE v = VcDimEH::m_Gdtv;
    // Flags 11 are prefix, suffix and deviations (1 + 2 + 8), so all five strings are in use.
    v.flags = 11;
    _DTEXT* t = VgMakeTextAttribute(VcPoint2D(), 0, &b, &v, nullptr, 1);
    for (const char* s : {t->mainText, t->prefix, t->suffix, t->upperTol, t->lowerTol})
        EXPECT_EQ(std::strlen(s), 10000u);
    // The copy must own its strings, since it is read after the original has been freed.
    _DTEXT* copy = G_CopyDimText(t);
    G_FreeDimText(t);
    EXPECT_EQ(std::strlen(copy->suffix), 10000u);
    G_FreeDimText(copy);
    double w = 0, h = 0;
    VgFindComplexTextBoxWH(11, longText.c_str(), longText.c_str(), longText.c_str(),
                           longText.c_str(), longText.c_str(), 0.8, 10, &w, &h, nullptr, nullptr);
    // Value, prefix and suffix give three full widths; the scaled deviations and the gaps come on
    // top.
    EXPECT_GT(w, 3 * Width(longText.c_str()));
    EXPECT_TRUE(std::isfinite(h));
}

TEST(DimText, OriginAndLabelTexts) {
    _D_T_VALUE v = VcDimEH::m_Gdtv;
    _DTEXT* t = VgMakeTextAttributeOrg(VcPoint2D(10, 20), "0", &v);
    const double w = Width("0");
    // The text stands to the lower left of the point: 10 - 1.2 = 8.8 and 20 - 13 = 7, from the
    // default width factor and height.
    EXPECT_NEAR(t->origin.x, 10 - 1.5 * 0.8, 1e-12);
    EXPECT_NEAR(t->origin.y, 20 - 1.3 * 10, 1e-12);
    EXPECT_NEAR(t->corners[1].x - t->corners[0].x, w, 1e-12);
    EXPECT_EQ(t->mainWidth, t->boxWidth);
    // Unlike VgMakeTextAttribute, which stores empty strings, this builder leaves null pointers,
    // so code reading a record must allow for both.
    EXPECT_EQ(t->prefix, nullptr); // absent parts read as empty
    EXPECT_EQ(t->layout, 0);
    G_FreeDimText(t);

    _D_BUFFER b{"7", "", "", "", ""};
    v.boxWidth = 6;
    v.boxHeight = 4;
    // The 6 by 4 box from v is centred on the point, so the text starts at 50 - 3 = 47 and 50 - 2
    // = 48. The corners instead span the size 5 on each side, from 45 to 55.
    t = VgMakeTextAttributeLabel(VcPoint2D(50, 50), 5, &b, &v, nullptr);
    EXPECT_STREQ(t->mainText, "7");
    EXPECT_EQ(t->origin.x, 47);
    EXPECT_EQ(t->origin.y, 48);
    EXPECT_EQ(t->corners[0].x, 45);
    EXPECT_EQ(t->corners[2].y, 55);
    EXPECT_EQ(t->suffix, nullptr);
    G_FreeDimText(t);
}

TEST(DimDefaults, OneReadOnlyCopyBeforeAnyUse) {
    // Read before any holder exists: the values are there from the start.
    EXPECT_EQ(VcDimEH::m_DimDiO, 20.0);
    EXPECT_EQ(VcDimEH::m_DArrow.size, 10.0);
    EXPECT_EQ(VcDimEH::m_DArrow.firstKind, 1);
    EXPECT_EQ(VcDimEH::m_Gdtv.height, 10.0);
    EXPECT_EQ(VcDimEH::m_Gdtv.widthFactor, 0.8);
    EXPECT_EQ(VcDimEH::m_Gdtv.colorId, 1);
    EXPECT_EQ(VcDimEH::m_DimEntityType, 201);
    EXPECT_EQ(VcDimEH::m_Gdtr.toleranceScale, 0.6);
    EXPECT_EQ(VcDimEH::m_Gdtr.limitSpacing, 0.3);
    EXPECT_EQ(VcDimEH::m_RefDir.x, 1.0);
    EXPECT_EQ(VcDimEH::m_LabOffset, 10.0);
    EXPECT_EQ(VcDimEH::m_DimScale, 1.0);
    // Creating holders must leave the shared values as they were.
    VcDimEH first, second;
    EXPECT_EQ(VcDimEH::m_DimDiO, 20.0);
    // A reader works on its own copy.
    _D_T_VALUE mine = VcDimEH::m_Gdtv;
    // Width, height and ratios may all be null; the measured parts still arrive in the record
    // passed last.
    VgFindComplexTextBoxWH(0, "12345", "", "", "", "", mine.widthFactor, mine.height, nullptr,
                           nullptr, nullptr, &mine);
    EXPECT_GT(mine.mainWidth, 0.0);
    EXPECT_EQ(VcDimEH::m_Gdtv.mainWidth, 0.0);
}

} // namespace
