// The previews the pickers draw, by pixels on a picture of their own.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dvpaint/DvPaint.h"
#include "pnframes/PnPickers.h"

namespace {

// Pixels are compared with this after masking to their low 24 bits, so whatever the top byte holds
// never counts as ink.
constexpr dvp::DvColorRef kWhite = 0xFFFFFF;

// image is declared before dc, so it is built first and destroyed last; the context is made from
// its address.
struct Canvas {
    Canvas(int w, int h) : image(w, h), dc(dvp::DvDC::CreateForImage(&image)) {
        image.Fill(kWhite);
    }
    // The runs of inked pixels along row y as (first x, length).
    std::vector<std::pair<int, int>> Runs(int y) const {
        // A pixel right after the last run lengthens it, any other starts a new run: ink at 5, 6,
        // 7 and 20 gives (5, 3) and (20, 1). A blank row gives an empty list.
        std::vector<std::pair<int, int>> runs;
        for (int x = 0; x < image.Width(); ++x) {
            if ((image.Pixel(x, y) & 0xFFFFFF) == kWhite)
                continue;
            if (!runs.empty() && runs.back().first + runs.back().second == x)
                ++runs.back().second;
            else
                runs.push_back({x, 1});
        }
        return runs;
    }
    dvp::DvImage image;
    std::unique_ptr<dvp::DvDC> dc;
};

// In elements a positive number is a dash, a negative one a gap and 0 a dot.
PnLineTypeData Ltype(const char* name, std::vector<double> elements) {
    return PnLineTypeData(name, std::move(elements), nullptr, 'A', 0.0);
}

TEST(LineTypePreview, DashesAndGapsScaleByTwentyAndTheLastDashIsCutAtTheEnd) {
    // 107 wide: the pattern runs from x0 = 5 over L = 97 pixels to x1 = 102.
    Canvas c(107, 12);
    PnLineTypeData lt = Ltype("DASHED", {0.5, -0.25});
    DrawLtype(c.dc.get(), {0, 0, 107, 12}, &lt);
    const auto runs = c.Runs(5);
    // ASSERT ends the test on a wrong count, before runs[6] could be read out of range.
    ASSERT_EQ(runs.size(), 7u);
    // The dash is 0.5 × 20 = 10 pixels and the gap 0.25 × 20 = 5, so dashes start every 15 pixels:
    // 5, 20, 35 and so on to 80.
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(runs[i].first, 5 + 15 * static_cast<int>(i)) << i;
        EXPECT_EQ(runs[i].second, 10) << i;
    }
    // The seventh starts at 95 and is cut at x1.
    EXPECT_EQ(runs[6].first, 95);
    EXPECT_EQ(runs[6].first + runs[6].second, 102);
    EXPECT_TRUE(c.Runs(4).empty());
}

TEST(LineTypePreview, LongDashesKeepTheirLengthDotsAreSetAndSolidNamesDrawOneLine) {
    {
        // 6 × 20 > 100: drawn 6 pixels long; the gap scales (2 × 20).
        Canvas c(107, 12);
        PnLineTypeData lt = Ltype("LONG", {6, -2});
        DrawLtype(c.dc.get(), {0, 0, 107, 12}, &lt);
        const auto runs = c.Runs(5);
        ASSERT_GE(runs.size(), 2u);
        EXPECT_EQ(runs[0], std::make_pair(5, 6));
        EXPECT_EQ(runs[1], std::make_pair(5 + 46, 6));
    }
    {
        Canvas c(107, 12);
        // A dot inks one pixel but adds no length to the pattern, so the step is the gap alone,
        // 0.5 × 20 = 10.
        PnLineTypeData lt = Ltype("DOTS", {0, -0.5});
        DrawLtype(c.dc.get(), {0, 0, 107, 12}, &lt);
        const auto runs = c.Runs(5);
        ASSERT_GE(runs.size(), 4u);
        for (size_t i = 0; i < runs.size(); ++i)
            EXPECT_EQ(runs[i], std::make_pair(5 + 10 * static_cast<int>(i), 1)) << i;
    }
    // The elements are those of DASHED above, so only the name can turn the pattern into one
    // unbroken line.
    for (const char* name : {"solid", "SOLID", "ByOwner"}) {
        Canvas c(107, 12);
        PnLineTypeData lt = Ltype(name, {0.5, -0.25});
        DrawLtype(c.dc.get(), {0, 0, 107, 12}, &lt);
        ASSERT_EQ(c.Runs(5).size(), 1u) << name;
        EXPECT_EQ(c.Runs(5)[0], std::make_pair(5, 97)) << name;
    }
    Canvas none(107, 12);
    DrawLtype(none.dc.get(), {0, 0, 107, 12}, nullptr);
    EXPECT_TRUE(none.Runs(5).empty());
}

TEST(LineWidthPreview, ZeroWidthsDrawALineOthersABarAboutSevenPixelsPerMillimetre) {
    const auto& table = PnLineWidthTable();
    ASSERT_EQ(table.size(), 25u);
    EXPECT_EQ(table[0].Name(), "Default");
    EXPECT_EQ(table[24].Name(), "2.11 mm");
    // The bar is centred on row 25: top is 25 - height / 2 in whole numbers, so height 14 starts
    // at 18. That bar reaches row 31, beyond the rectangle both ways, and the picture leaves room
    // for it.
    struct Case {
        int index;
        int top;    // first inked row
        int height; // inked rows
    };
    // Preview rectangles 10 high, 20 below the picture's top.
    const Case cases[] = {{0, 25, 1}, {1, 25, 1}, {8, 24, 2}, {18, 21, 8}, {24, 18, 14}};
    for (const Case& k : cases) {
        Canvas c(60, 50);
        DrawLineWidth(c.dc.get(), {0, 20, 60, 30}, &table[static_cast<size_t>(k.index)]);
        // Stays -1 on a blank picture, which then fails the check against top.
        int first = -1;
        int rows = 0;
        for (int y = 0; y < 50; ++y)
            if (!c.Runs(y).empty()) {
                if (first < 0)
                    first = y;
                ++rows;
                EXPECT_EQ(c.Runs(y)[0], std::make_pair(5, 50))
                    << table[static_cast<size_t>(k.index)].Name();
            }
        EXPECT_EQ(first, k.top) << table[static_cast<size_t>(k.index)].Name();
        EXPECT_EQ(rows, k.height) << table[static_cast<size_t>(k.index)].Name();
    }
}

} // namespace
