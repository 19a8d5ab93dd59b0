// Labels made from three picks as a drafting tool makes them, the picks
// handed to the host; leaders whose text holds line breaks get their
// further lines as a text of their own.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "PnDimSamples.h"
#include "PnTestModel.h"
#include "pnstore/PnDbDimLabel.h"
#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDbText.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnDimFormat.h"
#include "pnstore/PnDimVar.h"
#include "pnstore/PnSystem.h"

namespace {

PnGePoint P(double x, double y) {
    return {x, y, 0.0};
}

// What a host's label tool does: hands the picks to the factory and reads
// the label points back for its rubber band.
struct LabelTool {
    PnDbLabelDim* Make(const PnGePoint& start, const PnGePoint& elbow, const PnGePoint& end,
                       const char* text, short side, short mode, PnDbLayerTableRecord* layer) {
        for (PnGePoint& p : gp->m_labelPoints)
            p = P(-99, -99);
        auto* d = dynamic_cast<PnDbLabelDim*>(gpDbSystem->CreateLabelDim(
            nullptr, start, elbow, end, text, side, nullptr, layer, mode));
        shown.assign(std::begin(gp->m_labelPoints), std::end(gp->m_labelPoints));
        return d;
    }
    std::vector<PnGePoint> shown;
};

class DimLabelCreate : public testing::Test {
protected:
    void SetUp() override {
        tm.model.SetVersion("3.00");
        saved = *gpDimVar;
        standard = tm.model.DimStyleTable()->Style("STANDARD");
        ASSERT_NE(standard, nullptr);
        tm.model.DimStyleTable()->SetCurRecord(standard);
        face =
            new PnDbTextStyleTableRecord(nullptr, "CELLS", "", "txt.shx", 2, 1, 0, 0, 0, 0.5, 1, 0);
        ASSERT_TRUE(tm.model.TextStyleTable()->Add(face));
        for (const short k : {11, 15}) {
            GfSetTextStyle(standard, k, face);
            GfSetTextWidth(standard, k, 1.0);
            GfSetTextHeight(standard, k, 2.0);
            GfSetTextOffset(standard, k, 0.5);
            GfSetTextColor(standard, k, 4);
            GfSetLocFlag(standard, k, 0);
        }
        GfSetRadius(standard, 11, 3.0);
    }
    void TearDown() override { *gpDimVar = saved; }
    std::vector<PnDbText*> Texts() const {
        std::vector<PnDbText*> out;
        PnDbEntList* list = tm.Top()->EntList(6);
        for (POSITION p = list->GetHeadPosition(); p;)
            if (auto* t = dynamic_cast<PnDbText*>(static_cast<PnDbEntity*>(list->GetNext(p))))
                out.push_back(t);
        return out;
    }

    pntest::TestModel tm;
    pntest::CellMeasured cells;
    PnDbDimStyleTableRecord* standard = nullptr;
    PnDbTextStyleTableRecord* face = nullptr;
    PnDimVar saved;
};

// The circle starts at the first pick and follows the last one as a text
// drag would: to its height on side 0, to its column on any other side;
// the arrow points at the elbow and the shoulder runs through the end.
TEST_F(DimLabelCreate, ThreePicksMakeTheLabel) {
    const struct {
        short side, mode;
        PnGePoint start, elbow, end, centre;
    } rows[] = {
        {0, 0, P(10, 10), P(30, 2), P(22, 14), P(10, 14)},
        {1, 1, P(10, 10), P(30, 2), P(22, 14), P(22, 10)},
        {2, 2, P(-5, 8), P(6, -4), P(-1, 20), P(-1, 8)},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.side);
        LabelTool host;
        PnDbLabelDim* d = host.Make(r.start, r.elbow, r.end, "7", r.side, r.mode, tm.Layer0());
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(host.shown.size(), 3u);
        EXPECT_TRUE(host.shown[0].IsEqualTo(r.start, 1e-12));
        EXPECT_TRUE(host.shown[1].IsEqualTo(r.elbow, 1e-12));
        EXPECT_TRUE(host.shown[2].IsEqualTo(r.end, 1e-12));
        EXPECT_EQ(gpDimVar->LabelMode, r.side);
        EXPECT_EQ(d->XyType(), r.mode);
        EXPECT_TRUE(d->FirstPt().IsEqualTo(r.centre, 1e-12));
        EXPECT_TRUE(d->SecondPt().IsEqualTo(r.elbow, 1e-12));
        EXPECT_TRUE(d->ThirdPt().IsEqualTo(r.end, 1e-12));
        EXPECT_EQ(d->TableRecord(), standard);
        EXPECT_EQ(d->Layer(), tm.Layer0());
        const PsDimText& t = *d->Text();
        EXPECT_STREQ(t.value, "7");
        // The text in the middle of its square.
        EXPECT_TRUE(t.box[0].IsEqualTo(r.centre + PnGeVector(-3, -3, 0), 1e-9));
        EXPECT_TRUE(t.box[2].IsEqualTo(r.centre + PnGeVector(3, 3, 0), 1e-9));
        EXPECT_NEAR(t.position.x, r.centre.x - t.width / 2, 1e-9);
        EXPECT_NEAR(t.position.y, r.centre.y - t.height / 2, 1e-9);
        EXPECT_GT(t.width, 0);
        // In the model's current part, its box round circle and arrow.
        EXPECT_NE(d->Pos(), nullptr);
        PnGePoint lo, hi;
        d->GetMBox(lo, hi);
        EXPECT_LE(lo.x, std::min(r.elbow.x, r.centre.x - 3) + 1e-9);
        EXPECT_GE(hi.x, std::max(r.elbow.x, r.centre.x + 3) - 1e-9);
    }
    LabelTool host;
    PnDbLabelDim* bare = host.Make(P(0, 0), P(5, 5), P(9, 0), nullptr, 0, 0, tm.Layer0());
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->Text()->value, nullptr);
}

TEST_F(DimLabelCreate, RefusedPicksLeaveTheModel) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* what;
        PnGePoint start, elbow, end;
    } rows[] = {
        {"start on the elbow", P(1, 1), P(1, 1), P(5, 5)},
        {"elbow on the end", P(0, 0), P(4, 4), P(4, 4)},
        {"not a number", P(0, 0), P(nan, 4), P(9, 9)},
    };
    const int before = tm.Top()->EntList(7)->GetCount();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        LabelTool host;
        EXPECT_EQ(host.Make(r.start, r.elbow, r.end, "A", 0, 0, tm.Layer0()), nullptr);
        EXPECT_TRUE(host.shown[0].IsEqualTo(P(-99, -99), 1e-12));
    }
    EXPECT_EQ(tm.Top()->EntList(7)->GetCount(), before);
    // Start and end may meet: the circle stays where it is.
    LabelTool host;
    EXPECT_NE(host.Make(P(0, 0), P(6, 6), P(0, 0), "A", 1, 0, tm.Layer0()), nullptr);
}

// "A\nB\nC": the leader shows A, and B and C become one text of two lines
// below it in the leader kind's style, colour and sizes.
TEST_F(DimLabelCreate, LeaderLineBreaksBecomeASecondText) {
    const PnGePoint right[] = {P(0, 0), P(5, 5), P(15, 5)};
    const PnGePoint left[] = {P(20, 0), P(15, 5), P(5, 5)};
    const struct {
        const char* what;
        const PnGePoint* pts;
        const char* text;
        const char* own;
        const char* second;
    } rows[] = {
        {"one line", right, "NOTE", "NOTE", nullptr},
        {"three lines", right, "NOTE\\nLINE 2\\nLINE 3", "NOTE", "LINE 2\nLINE 3"},
        {"landing left", left, "AB\\nCD", "AB", "CD"},
        {"nothing before the break", right, "\\nBELOW", nullptr, "BELOW"},
        {"nothing after the break", right, "NOTE\\n", "NOTE", nullptr},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const std::size_t before = Texts().size();
        auto* d = dynamic_cast<PnDbLeaderDim*>(
            gpDbSystem->CreateLeaderDim(nullptr, 3, r.pts, r.text, nullptr, tm.Layer0(), 0));
        ASSERT_NE(d, nullptr);
        if (r.own) {
            ASSERT_NE(d->Text(), nullptr);
            EXPECT_STREQ(d->Text()->value, r.own);
        } else {
            EXPECT_EQ(d->Text(), nullptr);
        }
        const std::vector<PnDbText*> texts = Texts();
        ASSERT_EQ(texts.size(), before + (r.second ? 1 : 0));
        if (!r.second)
            continue;
        const PnDbText& t = *texts.back();
        EXPECT_EQ(t.String(), r.second);
        EXPECT_EQ(t.Style(), face);
        EXPECT_EQ(t.Color(), 4);
        EXPECT_DOUBLE_EQ(t.Height(), 2.0);
        EXPECT_DOUBLE_EQ(t.WidthFactor(), 0.5);
        PnGePoint box[4];
        t.Box(box);
        // Below the leader's text (or its landing), on its side of the end.
        const double top = std::max({box[0].y, box[1].y, box[2].y, box[3].y});
        const double under = d->Text() ? d->Text()->box[0].y : 5.0;
        EXPECT_LE(top, under + 1e-9);
        const bool toRight = r.pts == right;
        for (const PnGePoint& c : box)
            EXPECT_TRUE(toRight ? c.x <= 15 + 1e-9 : c.x >= 5 - 1e-9) << c.x;
    }
}

} // namespace
