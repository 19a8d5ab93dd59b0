// Complex line types whose gaps carry a text or a shape: the glyphs of the
// SHX font stand where the element's offsets, scale and turn put them from
// the end of each gap, on the painting layer.
#include <cmath>
#include <numbers>
#include <string>

#include "PnDisplayFixture.h"
#include "PnShxSource.h"
#include "PnTestModel.h"
#include "pnshape/PnGeLine.h"
#include "pnstore/PnDbLinetypeTable.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnGL.h"

namespace {

using pntest::InkMask;
using pntest::Picture;

constexpr int kW = 400;
constexpr int kH = 300;
constexpr double kPx = 5.0; // pixels a millimetre

class LinetypeText : public pntest::DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        gvDisplay.m_bAbsLtScale = 1;
        latin = pntest::WriteFile("lt.shx", pntest::CompileShx(pntest::LatinShxSource()));
        t.model.TextStyleTable()->Add(new PnDbTextStyleTableRecord(nullptr, "LTX", "", latin, 5.0,
                                                                   1.0, 0, 0.0, 0.0, 0.5, 1, 0));
    }
    // A line type of a 10 mm dash and an 8 mm gap carrying the element.
    PnDbLinetypeTableRecord* WithGap(const PsComplexLinetype& carried) {
        auto* list = new PnComplexList;
        auto* dash = new PsComplexLinetype;
        dash->length = 10.0;
        auto* gap = new PsComplexLinetype(carried);
        gap->length = -8.0;
        list->AddTail(dash);
        list->AddTail(gap);
        owned.push_back(
            std::make_unique<PnDbLinetypeTableRecord>(nullptr, "LTTEXT", list, 'A', std::string()));
        return owned.back().get();
    }
    pntest::TestModel t;
    std::string latin;
    std::vector<std::unique_ptr<PnDbLinetypeTableRecord>> owned;
};

// The picture's columns where the dashes of the line's row start, the
// first left out: a gap's decoration stands at the gap's end, and the
// first piece of the line follows no gap.
std::vector<int> GapEnds(const InkMask& ink, int row) {
    std::vector<int> starts;
    for (const auto& run : pntest::RowRuns(ink, row, 0, kW - 1))
        if (run.second - run.first > 10)
            starts.push_back(run.first);
    if (!starts.empty())
        starts.erase(starts.begin());
    return starts;
}

TEST_F(LinetypeText, GlyphsStandWhereTheElementPutsThem) {
    ASSERT_TRUE(gfLinetypeTextLayout);
    PsComplexLinetype text;
    text.text = "LO";
    text.style = "LTX";
    text.scale = 3.0;
    text.xOffset = 1.0;
    text.yOffset = 2.0;
    PsComplexLinetype shape;
    shape.shape = 'V';
    shape.style = latin;
    shape.scale = 2.5;
    shape.rotation = std::numbers::pi / 2;
    shape.xOffset = 4.0;
    shape.yOffset = 1.0;
    for (const PsComplexLinetype& carried : {text, shape}) {
        SCOPED_TRACE(carried.text.empty() ? "shape" : "text");
        PnDbLinetypeTableRecord* lt = WithGap(carried);
        PnGL view(0, 0, 80, 60, kW, kH);
        const PnGeLine line(PnGePoint(5, 30, 0), PnGePoint(75, 30, 0), kPeSegment);
        Picture drawn(kW, kH);
        pntest::DrawOnGdi(view, drawn, [&](PnGL& g) { g.DrawLine(line, 7, lt, 0.0, 1.0); });
        const InkMask ink = InkMask::Of(drawn.image, false);
        const int row = kH - static_cast<int>(30 * kPx);
        const std::vector<int> ends = GapEnds(ink, row);
        ASSERT_GE(ends.size(), 2u);

        // The element's glyphs laid out by the font, moved to each gap's
        // start as the test works it out, drawn alone.
        PnGeoEntList glyphs;
        const std::string what = carried.text.empty() ? std::string(1, 'V') : carried.text;
        ASSERT_TRUE(gfLinetypeTextLayout(what.c_str(), latin.c_str(), carried.text.empty() ? 1 : 0,
                                         &glyphs));
        ASSERT_GT(glyphs.GetCount(), 0);
        Picture want(kW, kH);
        pntest::DrawOnGdi(view, want, [&](PnGL& g) {
            dvp::DvPen* old = g.GetPen(7, 0.0, 0);
            for (int end : ends) {
                const double x = end / kPx;
                PnGeMatrix m;
                m.FillFromFactor(x + carried.xOffset, 30 + carried.yOffset, carried.scale,
                                 carried.scale, carried.rotation);
                PnGeoEntList moved;
                for (POSITION pos = glyphs.GetHeadPosition(); pos;) {
                    PnGeEntity* c = glyphs.GetNext(pos)->Copy();
                    c->Xform(m);
                    moved.AddTail(c);
                }
                g.DrawGeoEntList(&moved);
                for (POSITION pos = moved.GetHeadPosition(); pos;)
                    delete moved.GetNext(pos);
            }
            g.FreePen(old);
        });
        for (POSITION pos = glyphs.GetHeadPosition(); pos;)
            delete glyphs.GetNext(pos);
        // Off the line's row, the drawn ink is the glyphs' and the glyphs
        // are drawn.
        InkMask off = InkMask::Of(want.image, false), got = ink;
        for (int y = row - 2; y <= row + 2; ++y)
            for (int x = 0; x < kW; ++x)
                off.on[static_cast<std::size_t>(y * kW + x)] =
                    got.on[static_cast<std::size_t>(y * kW + x)] = 0;
        ASSERT_GT(off.Count(), 50);
        EXPECT_GE(pntest::Within(off, got, 1), 0.95);
        EXPECT_GE(pntest::Within(got, off, 1), 0.95);
    }
}

} // namespace
