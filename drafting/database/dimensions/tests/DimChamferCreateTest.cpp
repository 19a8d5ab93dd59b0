// Chamfer, big-radius and leader dimensions made as the drafting tools make
// them: their texts from the current style, where their text lands, and
// the refusals of what cannot be drawn.
#include <gtest/gtest.h>

#include <cmath>

#include "PnDimSamples.h"
#include "PnTestModel.h"
#include "pnstore/PnDbDimBigRadius.h"
#include "pnstore/PnDbDimChamfer.h"
#include "pnstore/PnDbDimLabel.h"
#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDimFormat.h"

namespace {

// Makes dimensions through the global gpDbSystem from picked points and reads each result back
// through a dynamic_cast, so a null result and a wrong class fail the same check. The fixture
// first makes STANDARD the current style with known decimals and scale, because the calls pass a
// null style and the expected strings depend on it. The last test expects null when the geometry
// leaves a length or direction undefined or the point list cannot be used.
PnGePoint P(double x, double y) {
    return {x, y, 0.0};
}

class DimAnnotCreate : public testing::Test {
protected:
    void SetUp() override {
        tm.model.SetVersion("3.00");
        standard = tm.model.DimStyleTable()->Style("STANDARD");
        ASSERT_NE(standard, nullptr);
        tm.model.DimStyleTable()->SetCurRecord(standard);
        // One decimal and scale 1.0 in these slots are what the strings "C5.0" and "R120.0" below
        // rest on.
        for (const short k : {10, 14, 15}) {
            standard->SetDecimal(k, 1);
            standard->SetUnit(k, 0);
            standard->SetScale(k, 1.0);
        }
    }

    pntest::TestModel tm;
    pntest::CellMeasured cells;
    PnDbDimStyleTableRecord* standard = nullptr;
};

TEST_F(DimAnnotCreate, ChamferAndBigRadiusTexts) {
    for (const short option : {short(0), short(1)}) {
        auto* c = dynamic_cast<PnDbChamferDim*>(
            gpDbSystem->CreateChamferDim(nullptr, PnGeLine(P(0, 5), P(5, 0)), P(9, 7), option,
                                         nullptr, tm.Layer0(), 0, nullptr));
        ASSERT_NE(c, nullptr);
        ASSERT_NE(c->Text(), nullptr);
        EXPECT_STREQ(c->Text()->value, "C5.0");
        // The text point is projected on the normal through the edge's middle (2.5, 2.5): (6.5 +
        // 4.5) / sqrt(2) = 7.78. That moves the pick point 5.5 along each axis, from (9, 7) to (8,
        // 8).
        EXPECT_NEAR(c->Dist(), 11 / std::sqrt(2.0), 1e-12);
        EXPECT_TRUE(c->PickPt().IsEqualTo(P(8, 8), 1e-12));
        EXPECT_EQ(c->TableRecord(), standard);
    }
    // With the flag 1 the given string replaces the measured text.
    auto* user = dynamic_cast<PnDbChamferDim*>(gpDbSystem->CreateChamferDim(
        nullptr, PnGeLine(P(0, 5), P(5, 0)), P(9, 7), 0, nullptr, tm.Layer0(), 1, "2xC5"));
    ASSERT_NE(user, nullptr);
    EXPECT_STREQ(user->Text()->value, "2xC5");

    auto* r = dynamic_cast<PnDbBigRadiusDim*>(gpDbSystem->CreateBigRadiusDim(
        nullptr, P(-100, 0), 120, P(-80, 8), P(-40, 3), nullptr, tm.Layer0(), 0, 0, nullptr));
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->Text()->value, "R120.0");
    // The radial line runs through the text point.
    EXPECT_TRUE(r->PickPt().IsEqualTo(P(-40, 3), 1e-12));
    // From the centre (-100, 0) to the text point (-40, 3) is (60, 3), normalised here.
    EXPECT_TRUE(r->DirVector().IsEqualTo(PnGeVector(60, 3, 0).Normal(), 1e-12));
    EXPECT_EQ(r->Value(), 120);
}

TEST_F(DimAnnotCreate, LeaderTextStandsOnTheLanding) {
    // The last two points form the level landing, from (5, 5) to (15, 5).
    const PnGePoint right[] = {P(0, 0), P(5, 5), P(15, 5)};
    auto* d = dynamic_cast<PnDbLeaderDim*>(
        gpDbSystem->CreateLeaderDim(nullptr, 3, right, "NOTE", nullptr, tm.Layer0(), 0));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->No(), 3);
    EXPECT_EQ(d->Alignment(), 3);
    ASSERT_NE(d->Text(), nullptr);
    EXPECT_STREQ(d->Text()->value, "NOTE");
    EXPECT_TRUE(d->Text()->position.IsEqualTo(d->Text()->box[1], 1e-12));
    // An empty string still gives a dimension, but one without a text object, so callers must
    // check Text() for null.
    const PnGePoint left[] = {P(0, 0), P(-5, 5), P(-15, 5)};
    d = dynamic_cast<PnDbLeaderDim*>(
        gpDbSystem->CreateLeaderDim(nullptr, 3, left, "", nullptr, tm.Layer0(), 0));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Text(), nullptr);
}

TEST_F(DimAnnotCreate, Refusals) {
    // All seven points are distinct, so the counts 1 and 7 are refused for the count alone.
    const PnGePoint seven[7] = {P(0, 0), P(1, 0), P(2, 0), P(3, 0), P(4, 0), P(5, 0), P(6, 0)};
    // The last segment has no length and so no direction.
    const PnGePoint twice[3] = {P(0, 0), P(1, 1), P(1, 1)};
    EXPECT_EQ(gpDbSystem->CreateLeaderDim(nullptr, 1, seven, "A", nullptr, tm.Layer0(), 0),
              nullptr);
    EXPECT_EQ(gpDbSystem->CreateLeaderDim(nullptr, 7, seven, "A", nullptr, tm.Layer0(), 0),
              nullptr);
    EXPECT_EQ(gpDbSystem->CreateLeaderDim(nullptr, 3, twice, "A", nullptr, tm.Layer0(), 0),
              nullptr);
    EXPECT_EQ(gpDbSystem->CreateLeaderDim(nullptr, 3, nullptr, "A", nullptr, tm.Layer0(), 0),
              nullptr);
    EXPECT_EQ(gpDbSystem->CreateChamferDim(nullptr, PnGeLine(P(1, 1), P(1, 1)), P(5, 5), 0, nullptr,
                                           tm.Layer0(), 0, nullptr),
              nullptr);
    // A text point on the edge's line has no normal offset.
    EXPECT_EQ(gpDbSystem->CreateChamferDim(nullptr, PnGeLine(P(0, 5), P(5, 0)), P(6, -1), 0,
                                           nullptr, tm.Layer0(), 0, nullptr),
              nullptr);
    EXPECT_EQ(gpDbSystem->CreateBigRadiusDim(nullptr, P(0, 0), 0.0, P(1, 1), P(5, 0), nullptr,
                                             tm.Layer0(), 0, 0, nullptr),
              nullptr);
    // A text point on the centre leaves the radial direction undefined, although the radius of 50
    // is valid.
    EXPECT_EQ(gpDbSystem->CreateBigRadiusDim(nullptr, P(0, 0), 50, P(1, 1), P(0, 0), nullptr,
                                             tm.Layer0(), 0, 0, nullptr),
              nullptr);
}

} // namespace
