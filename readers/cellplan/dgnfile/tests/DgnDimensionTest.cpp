// The dimension element's layout read within its bytes, and the value
// texts its settings write.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "DgnTestSupport.h"
#include "dgnfile/DgnDimension.h"
#include "dgnfile/DgnFile.h"

using namespace cellplan::detail;
using namespace dgntest;

namespace {

// Points into b without copying, so b must outlive the element.
DgnElement View(const Bytes& b) {
    return DgnElement{b.data(), b.size()};
}

// One row of the table in ValueTexts. length comes last with a default, so only rows for
// FormatMarkedValue have to spell it out.
struct FormatCase {
    const char* name;
    int type;
    uint8_t primary, secondary;
    uint16_t flags, format;
    double value;
    const char* expected;
    bool length = true; // FormatLengthValue, else FormatMarkedValue
};

// Runs every row through a formatter with 12 sub-units labelled FT and IN. The labels show up only
// in rows that set both kDimUnitsDisplay and kFmtLabels, and the 12 matters only together with
// kFmtMasterSub.
TEST(DgnDimFormat, ValueTexts) {
    constexpr uint16_t lead = kDimKeepLeadingZero, trail = kDimKeepTrailingZeros;
    constexpr uint16_t units = kDimUnitsDisplay;
    constexpr uint16_t masterSub = kFmtMasterSub | kFmtLabels | kFmtDash;
    const FormatCase cases[] = {
        {"rounded by the printing", 1, 0x82, 0, lead, 0, 12.346, "12.35"},
        {"trailing zero trimmed", 1, 0x82, 0, lead, 0, 12.3, "12.3"},
        {"trailing zero kept", 1, 0x82, 0, lead | trail, 0, 12.3, "12.30"},
        {"leading zero dropped", 1, 0x81, 0, 0, 0, 0.26, ".3"},
        {"leading point dropped", 1, 0x81, 0, 0, kFmtNoLeadingPoint, 0.26, "3"},
        {"decimal comma", 1, 0x81, 0, lead, kFmtComma, 12.5, "12,5"},
        {"eighths", 1, 4, 0, lead, 0, 2.30, "2 1/4 "},
        {"whole numbers", 1, 0, 0, lead, 0, 7.6, "8"},
        {"a half rounds down", 1, 0, 0, lead, 0, 7.5, "7"},
        {"feet and inches", 1, 0, 0, lead | units, masterSub, 3.5, "3FT-6IN"},
        {"master label", 1, 0x81, 0, lead | units, kFmtLabels, 2.26, "2.3FT"},
        {"secondary code", 1, 0x82, 0x81, lead | kDimSecondaryUnits, 0, 1.26, "1.3"},
        {"superscript last digit", 1, 0x82, 0, lead | trail, kFmtMarkDigit, 1.25, "1.2%"},
        {"marked zero dropped", 1, 0x82, 0, lead | trail, kFmtMarkDigit, 1.20, "1.2"},
        // A negative length keeps its size's rounding.
        {"negative", 1, 0x82, 0, lead, 0, -12.346, "-12.35"},
        {"nothing but zeros", 1, 0x82, 0, 0, 0, 0.001, "0"},
        {"radius whole", 11, 0, 0, 0, 0, 7.6, "R8", false},
        // Zeros of a whole number are no trailing decimals.
        {"radius of ten", 11, 0, 0, 0, 0, 10.0, "R10", false},
        {"diameter decimals", 12, 0x82, 0, 0, 0, 12.5, "\\12.5", false},
        {"diameter fraction", 12, 2, 0, 0, 0, 2.75, "2 3/4", false},
        {"angle below a half", 9, 0, 0, 0, 0, 30.5, "30^", false},
        {"angle above a half", 9, 0, 0, 0, 0, 30.6, "31^", false},
        {"angle decimals", 9, 0x81, 0, 0, 0, 30.25, "30.2^", false},
        {"degrees minutes seconds", 9, 0, 0, 0, kFmtDegMinSec, 30.5, "30^30'0\"", false},
        {"carried into a turn", 9, 0, 0, 0, kFmtDegMinSec, 359.9999, "360^0'0\"", false},
        {"padded", 9, 0, 0, lead, kFmtDegMinSec, 5.1, "05^06'00\"", false},
        // A fraction code gives an angle whole degrees.
        {"angle with a fraction code", 9, 4, 0, 0, 0, 45.7, "46^", false},
    };
    // The German locale writes a comma for the C library's own printing:
    // the texts must not change with it.
    const char* saved = std::setlocale(LC_ALL, nullptr);
    // Copied at once, because a later setlocale call may overwrite the string that saved points
    // to.
    const std::string restore = saved ? saved : "C";
    // Where this locale is not installed the call changes nothing, and the rows are then checked
    // under the current locale.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    for (const FormatCase& c : cases) {
        DgnDimRecord r;
        r.type = c.type;
        r.primaryCode = c.primary;
        r.secondaryCode = c.secondary;
        r.flags = c.flags;
        r.format = c.format;
        DgnDimUnits u;
        u.subUnits = 12.0;
        u.master = "FT";
        u.sub = "IN";
        const DgnDimFormat f(r, u);
        // EXPECT rather than ASSERT: a failing row must not leave the test before the locale is
        // put back.
        EXPECT_EQ(c.length ? f.FormatLengthValue(c.value) : f.FormatMarkedValue(c.value),
                  c.expected)
            << c.name;
    }
    std::setlocale(LC_ALL, restore.c_str());
}

// Half steps shift the code right by one before its trailing zeros are counted, so most codes lose
// one decimal: 0x82 becomes 0x41 and gives 1.
TEST(DgnDimFormat, HalfStepAndFarValues) {
    DgnDimRecord r;
    r.flags = kDimKeepLeadingZero;
    r.format = 3u << 9; // half steps
    DgnDimUnits u;
    const DgnDimFormat f(r, u);
    EXPECT_EQ(f.BitRuleDecimals(0x82), 1);
    EXPECT_EQ(f.BitRuleDecimals(0x84), 2);
    // The exception: 0x81 loses its only low bit and becomes 0x40, whose six trailing zeros give
    // 7.
    EXPECT_EQ(f.BitRuleDecimals(0x81), 7);
    EXPECT_EQ(f.BitRuleDecimals(0x80), 7);
    // No turn count for far or undefined angles.
    EXPECT_EQ(DgnDimFormat::FormatDegMinSec(1e300, 0, false, false).empty(), false);
    // NaN has to be turned away before the split into degrees, minutes and seconds; the text is
    // then empty.
    EXPECT_EQ(DgnDimFormat::FormatDegMinSec(std::nan(""), 0, false, false), "");
    // Denominator 0 gives an empty text. In the next check 8 * 0.5 = 4, and 4/8 is halved down to
    // 1/2.
    EXPECT_EQ(DgnDimFormat::ReduceFraction(0, 0.5), "");
    EXPECT_EQ(DgnDimFormat::ReduceFraction(8, 0.5), "1/2");
}

// The smallest layout used here: its points take 40 bytes after the 136 fixed ones, so the first
// block starts at byte 176.
Dim TwoPoints() {
    Dim d;
    d.points = {DimPoint{0, 0}, DimPoint{10, 0}};
    return d;
}

// Builds one element with two blocks and both text forms, then checks the decoded record and the
// places that DgnDimBlock finds.
TEST(DgnDimElement, FieldsBlocksAndTexts) {
    Dim d = TwoPoints();
    d.flags = kDimTolerance;
    d.blocks = {ToleranceBlock(0.2, 0.1), UnitsBlock(12, "FT", "IN")};
    d.points[0].textOffset = 0;
    d.points[0].flags = kPointReplaces;
    // Offset 6 leads to two zero bytes. The zero first byte selects the 16-bit form, whose units
    // start two bytes later at 'x'.
    d.points[1].textOffset = 6;
    d.points[1].flags = kPointTolerancePair;
    // An 8-bit text, then a 16-bit one of two units: the first unit's high
    // byte 0 gives its low byte alone.
    d.texts = {'A', 'B', 'C', 0, 0, 0, 0, 0, 'x', 0, 'y', 'z', 0, 0};
    const Bytes e = Dimension(d);
    DgnDimRecord r;
    ASSERT_EQ(DgnDecodeDimension(View(e), &r), DgnDimDecode::Ok);
    EXPECT_EQ(r.type, 1);
    ASSERT_EQ(r.points.size(), 2u);
    // Coordinates and tolerances are expected in thousandths: 10 comes back as 10000, and the
    // tolerance 0.2 as 200.
    EXPECT_EQ(r.points[1].x, 10000);
    EXPECT_TRUE(r.hasTolerance);
    EXPECT_EQ(r.lowerTolerance, 200);
    EXPECT_EQ(r.upperTolerance, 100);
    EXPECT_TRUE(r.hasUnits);
    EXPECT_EQ(r.blockSubUnits, 12u);
    EXPECT_EQ(r.points[0].text, "ABC");
    EXPECT_EQ(r.points[1].text, "xzy");
    // 136 fixed bytes, two points of 20 and the tolerance block of 20 come before the units block.
    EXPECT_EQ(DgnDimBlock(View(e), 9), 136u + 40u + 20u);
    // There is no block of kind 0, so the answer is the text area behind both blocks, of 20 and 16
    // bytes.
    EXPECT_EQ(DgnDimBlock(View(e), 0), 136u + 40u + 36u);
    EXPECT_EQ(DgnDimBlock(View(e), 5), std::string::npos);
}

// Each part damages one count, length or offset and expects either a status that names the damage
// or a text left out or ended at the last byte.
TEST(DgnDimElement, DamagedLayoutsStayInsideTheElement) {
    {
        Bytes e = Dimension(TwoPoints());
        // 100 is still positive as a signed byte, so 136 + 100 * 20 bytes would be needed. From
        // 128 on the count would read as negative and pass for none.
        e[49] = 100; // points far past the end
        DgnDimRecord r;
        EXPECT_EQ(DgnDecodeDimension(View(e), &r), DgnDimDecode::PointsPastEnd);
    }
    {
        Dim d = TwoPoints();
        d.blocks = {ToleranceBlock(0.1, 0.1)};
        Bytes e = Dimension(d);
        // Byte 176 is the length of the first block; 200 words are 400 bytes.
        e[176] = 200; // a block length past the end
        DgnDimRecord r;
        EXPECT_EQ(DgnDecodeDimension(View(e), &r), DgnDimDecode::BlocksPastEnd);
        // With the walk broken off, the text area falls back to the element's size, which leaves
        // no text to read.
        EXPECT_EQ(DgnDimBlock(View(e), 0), e.size());
    }
    {
        Dim d = TwoPoints();
        d.points[0].textOffset = 30000; // a text past the end: none
        d.texts = {'A', 0};
        DgnDimRecord r;
        const Bytes e = Dimension(d);
        ASSERT_EQ(DgnDecodeDimension(View(e), &r), DgnDimDecode::Ok);
        EXPECT_FALSE(r.points[0].hasText);
    }
    {
        // A text that runs to the element's end without its zero.
        Dim d = TwoPoints();
        d.points[0].textOffset = 0;
        d.texts = {'A', 'B'};
        const Bytes e = Dimension(d);
        DgnDimRecord r;
        ASSERT_EQ(DgnDecodeDimension(View(e), &r), DgnDimDecode::Ok);
        EXPECT_EQ(r.points[0].text, "AB");
    }
    const Bytes shortOne = Element(33, 1, 100);
    DgnDimRecord r;
    EXPECT_EQ(DgnDecodeDimension(View(shortOne), &r), DgnDimDecode::TooShort);
}

// Two lines carry identifier 5 and one carries 9 with its mark removed. Find must give the earlier
// of the two and nothing for 9.
TEST(DgnElementIds, FirstCarrierWinsAndUnmarkedNeverMatch) {
    Bytes unmarked = Line(0, 0, 1, 1);
    unmarked = WithId(unmarked, 9);
    unmarked[33] &= ~0x08; // properties bit 11 clear
    const Bytes f =
        File({Header(), unmarked, WithId(Line(0, 0, 2, 2), 5), WithId(Line(0, 0, 3, 3), 5)});
    // Declared before ids, which keeps a pointer to it, so it is destroyed after ids.
    const DgnBytes bytes(std::string(f.begin(), f.end()));
    DgnElementIds ids;
    ids.Build(bytes);
    DgnElement e;
    std::vector<uint8_t> scratch;
    EXPECT_FALSE(ids.Find(9, &e, scratch));
    ASSERT_TRUE(ids.Find(5, &e, scratch));
    // The end point tells the carriers apart: the first line ends at 2, stored as 2000, the second
    // at 3.
    EXPECT_EQ(e.FileInt(44), 2000);
    // Cut to 16 bits this would be 5 again, so the range has to be checked before the lookup.
    EXPECT_FALSE(ids.Find(5 + 65536, &e, scratch));
    EXPECT_FALSE(ids.Find(-1, &e, scratch));
}

} // namespace
