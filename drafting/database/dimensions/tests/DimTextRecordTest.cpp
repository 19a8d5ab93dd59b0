/*
 * Checks how the working buffers of a dimension being made become a text record of its own. A test
 * fills a Working, calls one of the GfMakeTextAttribute functions and looks at the record
 * returned, and in places at the working values, which the call may change. The result also
 * depends on the current kind in the global gpDimVar, which KindScope sets for a block. Owned
 * releases the record when the block ends.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "PnDimSamples.h"
#include "PnTestModel.h"
#include "pnstore/PnDimFormat.h"
#include "pnstore/PnDimTextRecord.h"
#include "pnstore/PnDimVar.h"

namespace {

struct Owned {
    explicit Owned(PsDimText* t) : text(t) {}
    ~Owned() {
        // The strings hang on the record, so they have to go before the record itself is deleted.
        GfFreeDimTextStrings(text);
        delete text;
    }
    // A copy would free the same record and strings a second time.
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    PsDimText* operator->() const { return text; }
    PsDimText* text;
};

// The working records of a dimension being made.
struct Working {
    Working() {
        std::strcpy(texts.value, "10.00");
        values.boxWidth = 12.0;
        values.boxHeight = 3.0;
        values.MainTextWidth = 8.0;
        values.PrefixWidth = 2.0;
        values.SuffixWidth = 4.0;
        values.ToleranceWidth = 3.6;
        values.upperValue = 0.05;
        values.lowerValue = -0.05;
        for (int i = 0; i < 4; ++i)
            values.box[i].Set(i, 10.0 + i, 0.0);
    }
    _D_BUFFER texts;
    _D_T_VALUE values;
    _D_T_RATIO ratios{0.6, 0.3, 0.5, 0.2, 0.0, 0.1, 0.3};
};

// gpDimVar outlives the test, so the former kind is put back at the end of the scope and later
// tests do not inherit it.
class KindScope {
public:
    explicit KindScope(int kind) : m_saved(gpDimVar->CurDimKind) { gpDimVar->CurDimKind = kind; }
    ~KindScope() { gpDimVar->CurDimKind = m_saved; }
    KindScope(const KindScope&) = delete;
    KindScope& operator=(const KindScope&) = delete;

private:
    int m_saved;
};

const std::string kPm = "\xA1\xBE";

TEST(DimTextRecord, PartsTolerancesAndLimits) {
    KindScope linear(201);
    {
        Working w;
        // Both parts are flagged but only the suffix is filled in. The empty prefix loses its flag
        // and its width of 2, so no room is kept for it.
        w.values.flags = kDimPrefix | kDimSuffix;
        std::strcpy(w.texts.suffix, "mm");
        Owned t(GfMakeTextAttribute({}, 30.0, &w.texts, &w.values, &w.ratios, 1, 0, 0, 0, 0));
        // For a linear kind the position is corner 0 of the working box, (0, 10), and not the
        // point passed in.
        EXPECT_EQ(t->position, w.values.box[0]);
        EXPECT_EQ(t->prefix, nullptr) << "an empty prefix";
        EXPECT_EQ(t->prefixWidth, 0.0);
        EXPECT_EQ(t->flags, kDimSuffix);
        EXPECT_EQ(w.values.flags, kDimSuffix) << "cleared in the caller's values too";
        EXPECT_EQ(w.values.PrefixWidth, 0.0);
        EXPECT_STREQ(t->suffix, "mm");
        EXPECT_EQ(t->suffixWidth, 4.0);
        EXPECT_EQ(t->modify, 1);
        EXPECT_EQ(t->angle, 30.0);
        EXPECT_EQ(t->width, 12.0);
        EXPECT_EQ(t->ratios.r6, 0.3);
    }
    {
        Working w;
        w.values.flags = kDimTolLimits;
        std::strcpy(w.texts.upper, "0.1");
        std::strcpy(w.texts.lower, "-0.2");
        Owned t(GfMakeTextAttribute({}, 0.0, &w.texts, &w.values, &w.ratios, 0, 0, 1, 2, 1));
        // Limits are the value plus the typed deviations: 10.00 + 0.1 is 10.1 and 10.00 - 0.2 is
        // 9.8. The numbers are read from the texts, so 0.1 and -0.2 replace the 0.05 and -0.05 of
        // Working, and the tolerance width drops to 0.
        EXPECT_STREQ(t->upper, "10.1cm");
        EXPECT_STREQ(t->lower, "9.8cm");
        EXPECT_EQ(t->upperValue, 0.1);
        EXPECT_EQ(t->lowerValue, -0.2);
        EXPECT_EQ(t->toleranceWidth, 0.0);
    }
    {
        // Limits of any size: no fixed buffer holds them.
        Working w;
        w.values.flags = kDimTolLimits;
        std::strcpy(w.texts.value, "1e20");
        std::strcpy(w.texts.upper, "1e20");
        std::strcpy(w.texts.lower, "0");
        Owned t(GfMakeTextAttribute({}, 0.0, &w.texts, &w.values, &w.ratios, 0, 0, 1, 5, 1));
        // The upper limit is 1e20 + 1e20, which takes 21 digits and six separators before the
        // unit.
        EXPECT_STREQ(t->upper, "200,000,000,000,000,000,000km");
        EXPECT_STREQ(t->lower, "100,000,000,000,000,000,000km");
    }
    {
        Working w;
        w.values.flags = kDimTolSymmetric;
        std::strcpy(w.texts.value, "`0.1");
        std::strcpy(w.texts.upper, "`0.05");
        Owned single(GfMakeTextAttribute({}, 0.0, &w.texts, &w.values, &w.ratios, 0, 0, 0, 0, 0));
        EXPECT_STREQ(single->value, "`0.1");
        EXPECT_STREQ(single->upper, "`0.05");
        // Here the leading backtick becomes the two-byte mark, in the record only. The buffer
        // keeps its backtick, so a further record can be made from the same Working.
        Owned twice(GfMakeTextAttribute({}, 0.0, &w.texts, &w.values, &w.ratios, 0, 1, 0, 0, 0));
        EXPECT_EQ(std::string(twice->value), kPm + "0.1");
        EXPECT_EQ(std::string(twice->upper), kPm + "0.05");
        EXPECT_STREQ(w.texts.upper, "`0.05") << "the buffer as it was";
        EXPECT_EQ(twice->toleranceWidth, 3.6);
        // No lower text was typed, so the lower value stays as Working set it.
        EXPECT_EQ(twice->lowerValue, -0.05);
    }
    {
        Working w;
        w.values.flags = kDimTolDeviation;
        std::strcpy(w.texts.upper, "+0.1");
        std::strcpy(w.texts.lower, "-0.2");
        Owned t(GfMakeTextAttribute({}, 0.0, &w.texts, &w.values, &w.ratios, 0, 0, 0, 0, 0));
        EXPECT_STREQ(t->upper, "+0.1");
        EXPECT_STREQ(t->lower, "-0.2");
    }
}

TEST(DimTextRecord, LeadersLabelsAndOrigins) {
    const pntest::CellMeasured cells;
    {
        KindScope leader(215);
        Working w;
        w.values.flags = kDimPrefix | kDimTolDeviation;
        std::strcpy(w.texts.prefix, "R");
        std::strcpy(w.texts.upper, "+0.1");
        const PnGePoint at(100, 50, 0);
        // For kind 215 the working box is relative to the point: corner 2 is (2, 12) and lands on
        // (102, 62). The prefix and tolerance are dropped although their texts are filled in.
        Owned t(GfMakeTextAttribute(at, 0.0, &w.texts, &w.values, &w.ratios, 0, 0, 0, 0, 0));
        EXPECT_EQ(t->position, at);
        EXPECT_EQ(t->box[2], PnGePoint(102, 62, 0));
        EXPECT_EQ(t->flags, 0u);
        EXPECT_EQ(t->prefix, nullptr);
        EXPECT_EQ(t->upper, nullptr);
    }
    Working w;
    std::strcpy(w.texts.value, "A");
    // The 5.0 is half the side of the square about (10, 10), hence corners from 5 to 15. The text
    // is centred by its own size of 12 by 3: 10 - 6 is 4 and 10 - 1.5 is 8.5.
    Owned label(GfMakeTextAttributeLabel({10, 10, 0}, 5.0, &w.texts, &w.values));
    EXPECT_EQ(label->box[0], PnGePoint(5, 5, 0));
    EXPECT_EQ(label->box[1], PnGePoint(15, 5, 0));
    EXPECT_EQ(label->box[2], PnGePoint(15, 15, 0));
    EXPECT_EQ(label->box[3], PnGePoint(5, 15, 0));
    EXPECT_EQ(label->position, PnGePoint(4, 8.5, 0)) << "centred";

    pntest::TestModel tm;
    w.values.width = 2.0;
    w.values.height = 3.0;
    // The printed coordinates are 0,0 although the point passed is (20, 20); that point only
    // places the text, 3 to the left and 3.9 below. Six cells of width 2 make the 12, so the box
    // ends at 17 + 12 = 29.
    Owned org(GfMakeTextAttributeOrg({20, 20, 0}, "P", &w.values));
    EXPECT_STREQ(org->value, "P(0,0)");
    EXPECT_EQ(org->position, PnGePoint(17, 20 - 3.9, 0));
    EXPECT_EQ(org->width, 12.0) << "six character cells";
    EXPECT_EQ(org->box[2], PnGePoint(29, 20 - 3.9 + 3.0, 0));

    PnGePoint corners[4] = {{1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}};
    // The corners are not stored in the order given: for the direction (1, 1) the first one, (1,
    // 1), ends up in slot 2.
    GfAssignTextBoxPt(corners, PnGeVector(1, 1, 0), label.text);
    EXPECT_EQ(label->box[2], PnGePoint(1, 1, 0));
}

} // namespace
