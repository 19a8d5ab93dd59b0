/*
 * Checks the functions that turn dimension values into text and place that text: number
 * formatting, limits, composite text sizes, box corners, leader edges and small string edits. Most
 * tests are tables of input and expected result run through a loop, with the input streamed into
 * the failure message. The measuring functions leave their part widths in the global gpDimVar, and
 * the text measure is a replaceable function, so a test that changes either puts it back before it
 * ends. The fixture swaps the C locale around each of its tests. Widths in fixture tests are plain
 * arithmetic, one cell per byte, while the one test outside the fixture compares with the real
 * text entity.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

#include "PnDimSamples.h"
#include "PnTestModel.h"
#include "pnstore/PnDbText.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnDimFormat.h"
#include "pnstore/PnDimVar.h"

namespace {

// Every case runs with German numbers in the C library: dimension texts
// must not follow them.
class DimFormat : public ::testing::Test {
protected:
    void SetUp() override {
        const char* now = std::setlocale(LC_ALL, nullptr);
        // The name is copied at once because the next setlocale call may overwrite the storage the
        // pointer refers to. A null answer falls back to "C", so TearDown has a valid name to
        // restore.
        m_saved = now ? now : "C";
        std::setlocale(LC_ALL, "de_DE.UTF-8");
    }
    void TearDown() override { std::setlocale(LC_ALL, m_saved.c_str()); }

private:
    std::string m_saved;
    // Lives as long as the fixture object, so it is in place before SetUp and still there during
    // TearDown.
    pntest::CellMeasured m_cells;
};

// Two-byte marks, for calls whose doubleByte argument is 1. With 0 a mark is one character, such
// as the ` in front of a number.
const std::string kDbPm = "\xA1\xBE";
const std::string kDbDeg = "\xA1\xC6";
const std::string kDbDia = "\xA9\xAA";

TEST_F(DimFormat, NumbersWithDecimalsSeparatorsAndUnits) {
    struct Case {
        int decimals;
        double value;
        short commas, unit;
        const char* text;
    };
    // A negative count means up to that many decimals with trailing zeros dropped: -2 gives "3.46"
    // for 3.456 but "3" for 3.0, where 2 gives "3.00". A value that rounds to zero loses its minus
    // sign too, so -0.001 becomes "0". Units 0, 8 and 9 add no suffix.
    const Case cases[] = {
        {-2, 3.0, 0, 0, "3"},
        {-2, 3.5, 0, 0, "3.5"},
        {-2, 3.456, 0, 0, "3.46"},
        {-2, -0.5, 0, 0, "-0.5"},
        {-2, -3.0, 0, 0, "-3"},
        {-2, -0.001, 0, 0, "0"},
        {-3, 12.0001, 0, 0, "12"},
        {2, 3.0, 0, 0, "3.00"},
        {0, 2.75, 0, 0, "3"},
        {4, 1.23456, 0, 0, "1.2346"},
        // Too large to suppress: every decimal printed.
        {-3, 5000000.0, 0, 0, "5000000.000"},
        {0, 1234, 1, 0, "1,234"},
        {0, 123, 1, 0, "123"},
        {4, 1234.5678, 1, 0, "1,234.5678"},
        {3, 1234567.891, 1, 0, "1,234,567.891"},
        {0, 123456, 1, 0, "123,456"},
        // The sign is no digit.
        {0, -123, 1, 0, "-123"},
        {-1, -1234.5, 1, 0, "-1,234.5"},
        {0, -123456, 1, 0, "-123,456"},
        {-2, 1e20, 0, 0, "100000000000000000000.00"},
        {0, -1e20, 1, 0, "-100,000,000,000,000,000,000"},
        {1, 2.5, 0, 3, "2.5wm"},
        {1, 2.5, 0, 1, "2.5\""},
        {1, 2.5, 0, 7, "2.5mi"},
        {1, 2.5, 0, 0, "2.5"},
        {1, 2.5, 0, 8, "2.5"},
        {1, 2.5, 0, 9, "2.5"},
        {-1, 1500.26, 1, 5, "1,500.3km"},
        // Counts beyond the range are taken as 4 and -4.
        {9, 0.5, 0, 0, "0.5000"},
        {-9, 0.125, 0, 0, "0.125"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GfFormatDimValue(c.decimals, c.value, c.commas, c.unit != 0, c.unit), c.text)
            << c.decimals << " " << c.value;

    // 1e20 has 21 digits; 6 commas, ".00" and "m" bring it to 31 characters, which with the
    // terminator fill the 32 bytes exactly. Unit 5 writes "km", one byte more, and the call then
    // returns 0 and leaves an empty string, not a cut-off number.
    char buf[32];
    EXPECT_EQ(GfSprintf(buf, sizeof buf, 2, 1e20, 1, 1, 4), 1);
    EXPECT_STREQ(buf, "100,000,000,000,000,000,000.00m");
    EXPECT_EQ(GfSprintf(buf, sizeof buf, 2, 1e20, 1, 1, 5), 0) << "one byte too long";
    EXPECT_STREQ(buf, "");
    // The returned array belongs to the caller and is released with delete[].
    char* held = GfPutToString(2.5, -2);
    EXPECT_STREQ(held, "2.5");
    delete[] held;

    // Grouping works in place and needs room for the added commas: "1,234,567" takes 10 bytes with
    // its terminator, so 12 are enough. With 8 the call returns 0 and the text stays as it was.
    char grouped[12] = "1234567";
    EXPECT_EQ(GfInsertColonToString(grouped, sizeof grouped), 1);
    EXPECT_STREQ(grouped, "1,234,567");
    char small[8] = "1234567";
    EXPECT_EQ(GfInsertColonToString(small, sizeof small), 0);
    EXPECT_STREQ(small, "1234567");
}

TEST_F(DimFormat, CoordinatePairs) {
    struct Case {
        int decimals;
        PnGePoint to;
        const char* text;
    };
    // The text shows the differences from this point, not the coordinates: (3, 3.5) gives 2 and
    // 2.5. With -1 a whole difference has no decimals and another has two, hence "2,2.50"; the
    // zero of 2.50 stays, unlike in GfFormatDimValue. A count of 9 also gives two decimals.
    const PnGePoint from(1.0, 1.0, 0.0);
    for (const Case& c :
         {Case{-1, {3.0, 3.5, 0.0}, "2,2.50"}, Case{-1, {-3.0, 7.0, 0.0}, "-4,6"},
          Case{-1, {1.5, 3.0, 0.0}, "0.50,2"}, Case{9, {1.25, 1.13, 0.0}, "0.25,0.13"},
          Case{1, {2.26, -2.0, 0.0}, "1.3,-3.0"}, Case{0, {1.0, 1.0, 0.0}, "0,0"}})
        EXPECT_EQ(GfSprintfXY(c.decimals, from, c.to), c.text) << c.text;
}

TEST_F(DimFormat, LimitsKeepTheMarkOfTheirBase) {
    struct Case {
        const char* base;
        double upper, lower;
        short doubleByte, showUnit, unit, commas;
        std::string up, low;
    };
    const Case cases[] = {
        {"R10", 0.1, -0.2, 0, 0, 0, 0, "R10.1", "R9.8"},
        {"30^", 0.1, -0.2, 0, 1, 2, 0, "30.1^", "29.8^"},
        {"\\25", 0.05, 0, 0, 1, 2, 0, "\\25.05cm", "\\25cm"},
        {"`5", 0.1, -0.1, 0, 0, 0, 0, "5.1", "4.9"},
        {"C2", 0.5, -0.5, 0, 0, 0, 0, "C2.5", "C1.5"},
        {"1,234.5", 0.25, -0.5, 0, 0, 0, 1, "1,234.75", "1,234"},
        {"100000000000000000000", 0.5, 0, 0, 1, 5, 1, "100,000,000,000,000,000,000km",
         "100,000,000,000,000,000,000km"},
        {"-12", 0.5, -0.5, 0, 0, 0, 0, "-11.5", "-12.5"},
        {"R10", 0.1, -0.2, 1, 0, 0, 0, "R10.1", "R9.8"},
        {"\xA9\xAA"
         "20",
         0.1, 0, 1, 0, 0, 0, kDbDia + "20.1", kDbDia + "20"},
        {"45\xA1\xC6", 0.5, -0.5, 1, 1, 2, 0, "45.5" + kDbDeg, "44.5" + kDbDeg},
        {"\xA1\xBE"
         "3",
         0.5, -0.5, 1, 0, 0, 0, kDbPm + "3.5", kDbPm + "2.5"},
    };
    for (const Case& c : cases) {
        std::string up, low;
        GfGetLimitFromULvalue(c.base, c.upper, c.lower, up, low, c.doubleByte, c.showUnit, c.unit,
                              c.commas);
        EXPECT_EQ(up, c.up) << c.base;
        EXPECT_EQ(low, c.low) << c.base;
    }
    std::string up, low;
    // The string version takes the deviations as text and returns bare numbers, without the R. A
    // deviation that does not start with a number counts as 0.
    GfGetLimitFromULString("R10", "0.1", "-0.2", up, low, 0);
    EXPECT_EQ(up, "10.1");
    EXPECT_EQ(low, "9.8");
    GfGetLimitFromULString("`5", "+0.1", "x", up, low, 0);
    EXPECT_EQ(up, "0.1") << "the plus-minus sign stays and the base reads as 0";
    EXPECT_EQ(low, "0");
    GfGetLimitFromULString("\xA9\xAA"
                           "8",
                           "0.25", "-0.25", up, low, 1);
    EXPECT_EQ(up, "8.25");
    EXPECT_EQ(low, "7.75");
    EXPECT_EQ(GfReadNumber("  3,5"), 3.0) << "a comma ends the number in every locale";
    // The exponent belongs to the number and the letters after it end the reading: -2.5e1 is -25.
    EXPECT_EQ(GfReadNumber("-2.5e1mm"), -25.0);
    EXPECT_EQ(GfReadNumber("x1"), 0.0);
}

// A composite text measured in character cells: every byte is one width.
struct Composite {
    // Bits that choose the parts: 1 prefix, 2 suffix, 4 symmetric tolerance, 8 separate upper and
    // lower tolerance. 4 and 8 together, 12, mean limits in place of the value.
    int flags;
    const char *value, *upper, *lower, *prefix, *suffix;
    double width, height, main, prefixWidth, suffixWidth, tolerance;
};

TEST_F(DimFormat, CompositeTextsAreMeasuredPartByPart) {
    PnDbTextStyleTableRecord style(nullptr, "V");
    style.SetFontNames("roman.vf", "hangul.vf");
    // In the sums below r0 is 0.6, r1 is 0.3 and r2 is 0.5. Tolerance "0.1" is 3 cells of 2, times
    // 0.6, so 3.6; its sign adds no width. For limits the wider text counts: "10.1" is 8 wide,
    // "9.8" only 6.
    const _D_T_RATIO ratio{0.6, 0.3, 0.5, 0.2, 0.0, 0.1, 0.3};
    // cw 2, h 3.
    const Composite cases[] = {
        {0, "100", "", "", "", "", 6, 3, 6, 0, 0, 0},
        // value + prefix + suffix + 2 gaps of cw * r1.
        {3, "100", "", "", "R", "mm", 6 + 2 + 4 + 2 * 2 * 0.3, 3, 6, 2, 4, 0},
        // A symmetric tolerance: its width times r0, gaps of cw * r2.
        {4 | 2, "10", "0.1", "", "", "H7", 4 + 3.6 + 4 + 2 * 2 * 0.5, 3, 4, 0, 4, 3.6},
        {8, "10", "+0.1", "-0.25", "", "", 4 + 10 * 0.6 + 2 * 0.5, 3, 4, 0, 0, 6},
        // Limits replace the value: the wider of the two, stacked.
        {12, "10", "0.1", "-0.2", "", "", 8, (2 + 0.3) * 3, 8, 0, 0, 0},
        {12 | 1, "10", "0.1", "-0.2", "", "", 8 + 0.6, (2 + 0.3) * 3, 8, 0, 0, 0},
    };
    for (const Composite& c : cases) {
        // Starting at -1 makes an output that the call never writes show up as a failure.
        double w = -1, h = -1;
        GfFindComplexTextBoxWH(c.flags, c.value, c.upper, c.lower, c.prefix, c.suffix, 2.0, 3.0, &w,
                               &h, &ratio, 0, 0, 0, &style);
        // The part widths come back through the shared gpDimVar, so they must be read before the
        // next measuring call replaces them.
        const _D_T_VALUE& v = gpDimVar->TextValue;
        EXPECT_NEAR(w, c.width, 1e-12) << c.flags;
        EXPECT_NEAR(h, c.height, 1e-12) << c.flags;
        EXPECT_NEAR(v.MainTextWidth, c.main, 1e-12) << c.flags;
        EXPECT_NEAR(v.PrefixWidth, c.prefixWidth, 1e-12) << c.flags;
        EXPECT_NEAR(v.SuffixWidth, c.suffixWidth, 1e-12) << c.flags;
        EXPECT_NEAR(v.ToleranceWidth, c.tolerance, 1e-12) << c.flags;
    }

    // The measure the text entity installs is the one used; null puts the
    // cell measure back.
    GfSetDimTextMeasure(
        [](const char*, double, double, int, int, const std::string& file, double* w, double* h) {
            *w = file == "roman.vf" ? 11.0 : -1.0;
            *h = 4.0;
        });
    double w = 0, h = 0;
    GfFindComplexTextBoxWH(1, "1", "", "", "x", "", 2.0, 3.0, &w, &h, &ratio, 0, 0, 0, &style);
    EXPECT_NEAR(w, 22.0 + 0.6, 1e-12);
    EXPECT_EQ(h, 4.0);
    GfSetDimTextMeasure(nullptr);
    GfFindTextBoxWH("abc", 2.0, 3.0, 0, 0, "", &w, &h);
    EXPECT_EQ(w, 6.0);
}

// A plain TEST, so the fixture's m_cells is not present and widths come from the font.
TEST(DimTextMeasure, TextsAreMeasuredByTheTextEntity) {
    // A TrueType style names its face: the measure is the text box's.
    const char* face = "DejaVu Sans";
    double w = 0, h = 0;
    GfFindTextBoxWH("Wide 123", 2.0, 3.0, 0, 0, face, &w, &h);
    int notRead = 0;
    double bw = 0, bh = 0;
    PnGePoint box[4], base;
    PnDbText::CalcTextBox(1, 0, "Wide 123", face, "", 2.0, 3.0, 0.0, 0.0, gpDimVar->TextBoxParam,
                          &notRead, 0.0, 1, &bw, &bh, box, &base);
    EXPECT_GT(w, 0.0);
    // Exact equality is intended: both numbers should come from the same calculation, not merely
    // lie close.
    EXPECT_EQ(w, bw);
    EXPECT_EQ(h, bh);
    double narrow = 0;
    GfFindTextBoxWH("iii", 2.0, 3.0, 0, 0, face, &narrow, &h);
    double wide = 0;
    GfFindTextBoxWH("WWW", 2.0, 3.0, 0, 0, face, &wide, &h);
    // In character cells both three-letter texts would be 6 wide, so a difference proves that
    // glyph widths were used.
    EXPECT_LT(narrow, wide) << "not character cells";
}

// Corners are compared in order, so a correct rectangle that starts at another corner fails. The
// order is counterclockwise from the start of the text's bottom edge; z is not compared.
void ExpectBox(const PnGePoint* box, const double (&want)[4][2], const char* how) {
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(box[i].x, want[i][0], 1e-12) << how << " corner " << i;
        EXPECT_NEAR(box[i].y, want[i][1], 1e-12) << how << " corner " << i;
    }
}

TEST_F(DimFormat, BoxesArePlacedByKindAndPlacement) {
    PnGePoint box[4];
    // The width of 4 runs along the 90 degree direction, so y goes from -2 to 2. The bottom edge
    // stands the gap of 0.5 left of the line, and the height of 2 takes the box to x = -2.5.
    GfFindTextBoxPoints(90.0, 4.0, 2.0, box, 0, 0.5, 0, 1, 1);
    ExpectBox(box, {{-0.5, -2}, {-0.5, 2}, {-2.5, 2}, {-2.5, -2}}, "aligned, moved off the line");
    GfFindTextBoxPoints(90.0, 4.0, 2.0, box, 1, 0.5, 0, 1, 1);
    ExpectBox(box, {{1, -2}, {1, 2}, {-1, 2}, {-1, -2}}, "aligned, on the line");
    GfFindTextBoxPoints(30.0, 4.0, 2.0, box, 5, 0.5, 1, 1, 0);
    ExpectBox(box, {{-2, -1}, {2, -1}, {2, 1}, {-2, 1}}, "horizontal outside, locFlag 5");
    GfFindTextBoxPoints(30.0, 4.0, 2.0, box, 0, 0.5, 1, 1, 0);
    ExpectBox(box, {{3, 0.5}, {7, 0.5}, {7, 2.5}, {3, 2.5}}, "outside, right");
    GfFindTextBoxPoints(30.0, 4.0, 2.0, box, 2, 0.5, 1, 0, 0);
    ExpectBox(box, {{-7, -1}, {-3, -1}, {-3, 1}, {-7, 1}}, "outside, left, on the line");
    // 360 degrees counts as level, so the box is lifted by the gap, y 0.5 to 2.5. At 10 degrees it
    // is centred on the origin instead.
    GfFindTextBoxPoints(360.0, 4.0, 2.0, box, 0, 0.5, 1, 1, 1);
    ExpectBox(box, {{-2, 0.5}, {2, 0.5}, {2, 2.5}, {-2, 2.5}}, "inside, level");
    GfFindTextBoxPoints(10.0, 4.0, 2.0, box, 0, 0.5, 1, 1, 1);
    ExpectBox(box, {{-2, -1}, {2, -1}, {2, 1}, {-2, 1}}, "inside, not level");

    PnDbTextStyleTableRecord style(nullptr, "V");
    style.SetFontNames("roman.vf", "");
    const _D_T_RATIO ratio{0.6, 0.3, 0.5, 0.2, 0.0, 0.1, 0.3};
    // "12" in cells of 2.0 by 2.0 measures 4 by 2, the same size as the boxes above, so the
    // corners can be compared directly.
    double w = 0, h = 0;
    // A fixed-direction linear dimension upright: the text counts as inside.
    GfFindBoxPts(PnGeVector(0, 1, 0), 0, 204, "12", "", "", "", "", 0, 0, 2.0, 2.0, 0, 0.5, &ratio,
                 &w, &h, box, 0, 1, 1, 0, 0, &style);
    ExpectBox(box, {{-2, -1}, {2, -1}, {2, 1}, {-2, 1}}, "204 upright");
    // A linear option 2 lays the text level.
    GfFindBoxPts(PnGeVector(1, 1, 0), 0, 201, "12", "", "", "", "", 0, 0, 2.0, 2.0, 0, 0.5, &ratio,
                 &w, &h, box, 0, 0, 1, 1, 2, &style);
    ExpectBox(box, {{-2, 0.5}, {2, 0.5}, {2, 2.5}, {-2, 2.5}}, "201 option 2");
    // A diameter ignores the placement flags.
    GfFindBoxPts(PnGeVector(1, 0, 0), 0, 207, "12", "", "", "", "", 0, 0, 2.0, 2.0, 1, 0.5, &ratio,
                 &w, &h, box, 0, 1, 1, 0, 0, &style);
    ExpectBox(box, {{-2, -1}, {2, -1}, {2, 1}, {-2, 1}}, "207");
    // No kind: the size only.
    for (PnGePoint& p : box)
        p.Set(9, 9, 9);
    GfFindBoxPts(PnGeVector(1, 0, 0), 0, 216, "123", "", "", "", "", 0, 0, 2.0, 2.0, 0, 0.5, &ratio,
                 &w, &h, box, 0, 0, 0, 0, 0, &style);
    EXPECT_EQ(w, 6.0);
    // The 9 written beforehand is still there, so the corners were not touched.
    EXPECT_EQ(box[0].x, 9.0);

    struct Angle {
        PnGeVector dir;
        short kind;
        double angle;
    };
    // Angles are turned to stay readable, above -90 and up to 90: (-1, -1) gives 45, not -135. An
    // almost vertical direction snaps to exactly 90, since its true angle is about -89.9994. Kind
    // 205 adds a quarter turn: 45 + 90 = 135, which reads as -45.
    for (const Angle& a : {Angle{{-1, -1, 0}, 201, 45}, Angle{{1, -1, 0}, 201, -45},
                           Angle{{0.00001, -1, 0}, 201, 90}, Angle{{-2, 0, 0}, 201, 0},
                           Angle{{1, 0, 0}, 205, 90}, Angle{{1, 1, 0}, 205, -45}})
        EXPECT_NEAR(GfGetDimAngle(a.dir, a.kind), a.angle, 1e-9) << a.kind;
}

TEST_F(DimFormat, LeaderAndCellBoxes) {
    PnGePoint box[4];
    // With flag 0 the box ends where the leader ends, x 6 to 10, and sits the gap of 1 above it.
    // With flag 1, further down, it starts the gap beyond the end and is centred on the leader's
    // height.
    GfLeaderTextBox({0, 0, 0}, {10, 0, 0}, 0, 1.0, 4.0, 2.0, box);
    ExpectBox(box, {{6, 1}, {10, 1}, {10, 3}, {6, 3}}, "rightwards, above");
    GfLeaderTextBox({10, 0, 0}, {0, 0, 0}, 0, 1.0, 4.0, 2.0, box);
    ExpectBox(box, {{0, 1}, {4, 1}, {4, 3}, {0, 3}}, "leftwards reads left to right");
    GfLeaderTextBox({0, 0, 0}, {10, 0, 0}, 1, 1.0, 4.0, 2.0, box);
    ExpectBox(box, {{11, -1}, {15, -1}, {15, 1}, {11, 1}}, "beyond the end");
    // The expected corners are those of the call before, because this one must leave box alone.
    // The two calls have to stay in this order.
    GfLeaderTextBox({3, 3, 0}, {3, 3, 0}, 0, 1.0, 4.0, 2.0, box);
    ExpectBox(box, {{11, -1}, {15, -1}, {15, 1}, {11, 1}}, "coincident points: untouched");

    PnGeLine lines[20];
    int n = 17;
    // Four edges are offered but only three fit after 17, so the count stops at 20. The call is
    // not told the array's length, so the array must hold at least the 20 lines it fills up to.
    GfEnqLeaderTextBox({0, 0, 0}, {10, 0, 0}, 0, 1.0, 4.0, 2.0, &n, lines);
    EXPECT_EQ(n, 20) << "appended while there is room";
    EXPECT_EQ(lines[17].StartPt(), PnGePoint(6, 1, 0));
    EXPECT_EQ(lines[17].EndPt(), PnGePoint(10, 1, 0));
    n = 0;
    GfEnqLeaderTextBox({0, 0, 0}, {10, 0, 0}, 0, 1.0, 4.0, 2.0, &n, lines);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(lines[3].EndPt(), PnGePoint(6, 1, 0)) << "the fourth edge closes the box";

    // The margin of 1.0 is added once to each dimension, half on either side of the width: 4 by 2
    // becomes 5 by 3. When the third argument is smaller than the text height, as 0.5 is below,
    // the box still starts at y = 0.
    GfFindTextBoxPoints1(4.0, 2.0, 4.0, box, 1.0);
    ExpectBox(box, {{-2.5, 1}, {2.5, 1}, {2.5, 4}, {-2.5, 4}}, "cell with margin");
    GfFindTextBoxPoints1(4.0, 2.0, 0.5, box, 0.0);
    ExpectBox(box, {{-2, 0}, {2, 0}, {2, 2}, {-2, 2}}, "no margin");

    // The current kind is global state, so it is kept here and put back after the loop. The index
    // is the kind less 200, except that 213 shares 12 with 212 and that 216 gives 0.
    const std::int32_t kind = gpDimVar->CurDimKind;
    for (const auto& [k, index] :
         {std::pair{201, 1}, {212, 12}, {213, 12}, {214, 14}, {215, 15}, {200, 0}, {216, 0}}) {
        gpDimVar->CurDimKind = k;
        EXPECT_EQ(GfDimStyle(), index) << k;
    }
    gpDimVar->CurDimKind = kind;
}

TEST_F(DimFormat, TextEditsOfLabelsAndMarks) {
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"z", "zA"},
                                   {"AB9", "AB10"},
                                   {"A09", "A10"},
                                   {"199", "200"},
                                   {"A", "B"},
                                   {"a1", "a2"},
                                   {"X99999999999999999999999", "X100000000000000000000000"}}) {
        std::string s = from;
        // A trailing number is counted up with its carry, and A09 keeps its two places as A10. The
        // last pair has more digits than a 64-bit integer can hold, so the carry must not depend
        // on one. Letters step on, and z gets an A appended.
        GfNextString(s);
        EXPECT_EQ(s, to) << from;
    }
    int count = 0;
    std::string first, second;
    // All words are counted, but only the first two are handed back.
    GfGetWords("ab cd ef", &count, first, second);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(first, "ab");
    EXPECT_EQ(second, "cd");
    GfGetWords("a  b", &count, first, second);
    EXPECT_EQ(count, 3) << "two spaces make an empty word";
    EXPECT_EQ(second, "");

    // Counts the decimals that matter: the zeros of "2.500" do not, nor do unit letters.
    EXPECT_EQ(GfFindDecimal("2.500"), 1);
    EXPECT_EQ(GfFindDecimal("12"), 0);
    EXPECT_EQ(GfFindDecimal("3.14cm"), 2);
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"1.2500", "1.25"},
                                   {"3.000", "3"},
                                   {"100", "100"},
                                   {"100.0", "100"}}) {
        std::string s = from;
        // Only zeros after a decimal point are cut, and a bare point goes with them, so "100"
        // keeps its zeros.
        GfCutZeroChar(s);
        EXPECT_EQ(s, to) << from;
    }
    EXPECT_EQ(GfNullString(nullptr), 1);
    EXPECT_EQ(GfNullString(""), 1);
    // An empty text is stored as null, which GfNullString treats the same as "".
    EXPECT_EQ(GfPutString(""), nullptr);

    char c1 = 'x', c2 = 'y';
    EXPECT_EQ(GfIsSpecialChar("^30\\", 0, c1, c2), '^');
    EXPECT_EQ(c1, 'x') << "single-byte leaves the mark bytes";
    EXPECT_EQ(GfIsSpecialChar("12", 0, c1, c2), 0);
    EXPECT_EQ(GfIsSpecialChar(("5" + kDbPm).c_str(), 1, c1, c2), 0);
    // In double-byte mode the mark comes back through c1 and c2 while the result stays 0. A text
    // without a mark clears c1, so an earlier find does not linger.
    EXPECT_EQ(static_cast<unsigned char>(c1), 0xA1);
    EXPECT_EQ(static_cast<unsigned char>(c2), 0xBE);
    GfIsSpecialChar("12", 1, c1, c2);
    EXPECT_EQ(c1, 0);

    struct Sign {
        void (*edit)(std::string&, short);
        std::string from;
        short doubleByte;
        std::string to;
    };
    // Each edit replaces a leading sign or mark, or puts the new one in front if there is none. An
    // empty text stays empty and does not become a lone sign.
    const Sign signs[] = {
        {&GfAddPlusMinusChar, "+0.1", 0, "`0.1"},
        {&GfAddPlusMinusChar, "0.1", 0, "`0.1"},
        {&GfAddPlusMinusChar, "`0.1", 0, "`0.1"},
        {&GfAddPlusMinusChar, "-0.1", 1, kDbPm + "0.1"},
        {&GfAddPlusMinusChar, "0.1", 1, kDbPm + "0.1"},
        {&GfAddPlusChar, "`0.1", 0, "+0.1"},
        {&GfAddPlusChar, "-0.1", 0, "+0.1"},
        {&GfAddPlusChar, kDbPm + "0.1", 1, "+0.1"},
        {&GfAddMinusChar, "+0.1", 0, "-0.1"},
        {&GfAddMinusChar, kDbPm + "0.1", 1, "-0.1"},
        {&GfAddMinusChar, "", 0, ""},
    };
    for (const Sign& s : signs) {
        std::string text = s.from;
        s.edit(text, s.doubleByte);
        EXPECT_EQ(text, s.to) << s.from;
    }

    std::string t = "ab";
    // Positions count from 1 and must name an existing character, so 3 is out of range for "ab". A
    // second character of 0 means a single-byte insertion.
    GfInsertChar(t, 3, 'x', 0);
    EXPECT_EQ(t, "ab") << "insertion cannot append";
    GfInsertCharInEnd(t, 'c', 'd');
    EXPECT_EQ(t, "abcd");
    GfInsertChar(t, 1, '\xA1', '\xBE');
    EXPECT_EQ(t, kDbPm + "abcd");
    GfDeleteChar(t, 1, '\xA1', '\x01');
    EXPECT_EQ(t, "abcd") << "two bytes; the second is not compared";
    // Nothing is deleted when the character at the position differs, or when the position lies
    // past the end.
    GfDeleteChar(t, 2, 'x', 0);
    GfDeleteChar(t, 5, 'd', 0);
    EXPECT_EQ(t, "abcd");
    GfDeleteChar(t, 4, 'd', 0);
    EXPECT_EQ(t, "abc");
    // Flag 1 takes two bytes off the end, "abc" to "a".
    GfDeleteCharInEnd(t, 1);
    EXPECT_EQ(t, "a");
    GfDeleteCharInEnd(t, 1);
    GfDeleteCharInEnd(t, 0);
    EXPECT_EQ(t, "");
}

} // namespace
