// Radius, diameter, angular and arc-length dimensions made as the drafting
// tools make them: the picked geometry, then the text point; the text of
// the current or given style, the refusals of what cannot be measured.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "RubberShown.h"
#include "PnDimSamples.h"
#include "PnTestModel.h"
#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnDimAngular.h"
#include "pnstore/PnDimFormat.h"
#include "pnstore/PnDimPlacement.h"
#include "pnstore/PnDimRadial.h"
#include "pnstore/PnDimVar.h"

namespace {

PnGePoint P(double x, double y) {
    return {x, y, 0.0};
}

class DimDiameterCreate : public testing::Test {
protected:
    void SetUp() override {
        tm.model.SetVersion("3.00");
        standard = tm.model.DimStyleTable()->Style("STANDARD");
        ASSERT_NE(standard, nullptr);
        tm.model.DimStyleTable()->SetCurRecord(standard);
        for (short k = 6; k <= 9; ++k) {
            standard->SetDecimal(k, k == 8 ? 1 : 2);
            standard->SetUnit(k, 0);
            standard->SetScale(k, 1.0);
        }
    }

    pntest::TestModel tm;
    pntest::CellMeasured cells;
    PnDbDimStyleTableRecord* standard = nullptr;
};

TEST_F(DimDiameterCreate, RadiusAndDiameter) {
    PnDbTextStyleTableRecord shx(nullptr, "S", "", "txt.shx", 3, 1, 0, 0, 0, 0.5, 1, 0);
    const struct {
        short kind;
        double scale;
        bool shxFont;
        double start, end;
        const char* text;
        short arcType;
    } cases[] = {
        {206, 1, false, 0, 360, "R5.00", 3},
        {206, 2, false, 0, 360, "R10.00", 3},
        {207, 1, false, 30, 200,
         "\xA9\xAA"
         "10.00",
         2},
        {207, 1, true, 0, 360, "\\10.00", 3},
    };
    for (const auto& c : cases) {
        standard->SetScale(c.kind - 200, c.scale);
        standard->SetTextStyle(c.kind - 200, c.shxFont ? &shx : nullptr);
        PnDbEntity* e =
            gpDbSystem->CreateDiameterDim(nullptr, P(10, 10), 5.0, c.start, c.end, P(20, 14), 0,
                                          c.kind, 1, 1, nullptr, tm.Layer0(), 0, nullptr);
        auto* d = dynamic_cast<PnDbDiameterDim*>(e);
        ASSERT_NE(d, nullptr) << c.text;
        EXPECT_EQ(d->DimType(), c.kind);
        EXPECT_EQ(d->ArcType(), c.arcType);
        EXPECT_EQ(d->Radius(), 5.0);
        EXPECT_TRUE(d->PickPt() == P(20, 14));
        EXPECT_EQ(d->TableRecord(), standard) << "the current style";
        ASSERT_NE(d->Text(), nullptr);
        EXPECT_STREQ(d->Text()->value, c.text);
        EXPECT_EQ(d->Text()->modify, 0);
        // Radial text along the radius, its box at the text point.
        double along = 0;
        GfDimTextAngleFromVec(P(10, 10).UnitVector(P(20, 14)), &along);
        EXPECT_NEAR(d->Text()->angle, along, 1e-9);
        EXPECT_TRUE(d->Text()->box[0].IsEqualTo(d->Text()->position, 1e-12));
        EXPECT_GT(d->Text()->width, 0.0);
    }
    standard->SetTextStyle(6, nullptr);
    standard->SetTextStyle(7, nullptr);
    // The user's text is kept and marked as changed by hand.
    auto* typed = dynamic_cast<PnDbDiameterDim*>(gpDbSystem->CreateDiameterDim(
        nullptr, P(0, 0), 3.0, 0, 360, P(-9, 2), 0, 207, 1, 0, standard, tm.Layer0(), 1, "HOLE"));
    ASSERT_NE(typed, nullptr);
    EXPECT_STREQ(typed->Text()->value, "HOLE");
    EXPECT_EQ(typed->Text()->modify, 1);
    EXPECT_EQ(typed->Text()->angle, 0.0) << "horizontal text";
    // Only radius and diameter kinds, only a measurable radius.
    EXPECT_EQ(gpDbSystem->CreateDiameterDim(nullptr, P(0, 0), 3.0, 0, 360, P(9, 2), 0, 205, 1, 0,
                                            nullptr, tm.Layer0(), 0, nullptr),
              nullptr);
    EXPECT_EQ(gpDbSystem->CreateDiameterDim(nullptr, P(0, 0), 0.0, 0, 360, P(9, 2), 0, 206, 1, 0,
                                            nullptr, tm.Layer0(), 0, nullptr),
              nullptr);
    EXPECT_EQ(gpDbSystem->CreateDiameterDim(nullptr, P(0, 0), NAN, 0, 360, P(9, 2), 0, 206, 1, 0,
                                            nullptr, tm.Layer0(), 0, nullptr),
              nullptr);
}

TEST_F(DimDiameterCreate, AngularFromTwoLines) {
    PnDbTextStyleTableRecord shx(nullptr, "S", "", "txt.shx", 3, 1, 0, 0, 0, 0.5, 1, 0);
    const struct {
        PnGePoint p1, p2, p3, p4;
        bool shxFont;
        const char* text;
    } cases[] = {
        {P(2, 0), P(10, 0), P(1, 1), P(6, 6), false, "45.0\xA1\xC6"},
        // Picked from the far ends: the lines still run from the vertex.
        {P(10, 0), P(2, 0), P(6, 6), P(1, 1), true, "45.0^"},
        {P(4, 0), P(9, 0), P(-2, 3), P(-4, 6), false, "123.7\xA1\xC6"},
    };
    for (const auto& c : cases) {
        standard->SetTextStyle(8, c.shxFont ? &shx : nullptr);
        auto* d = dynamic_cast<PnDbAngularDim*>(gpDbSystem->CreateAngularDim(
            nullptr, c.p1, c.p2, c.p3, c.p4, P(8, 5), 0, nullptr, nullptr, 0, 0, nullptr));
        ASSERT_NE(d, nullptr) << c.text;
        EXPECT_TRUE(d->CenterPt().IsEqualTo(P(0, 0), 1e-9));
        EXPECT_STREQ(d->Text()->value, c.text);
        EXPECT_LT(d->StartPt1().DistanceTo(P(0, 0)), d->EndPt1().DistanceTo(P(0, 0)));
        EXPECT_EQ(d->LocalFlags() & PnDbDimension::kShowUnit, 0u);
        EXPECT_EQ(d->Layer(), gpDbSystem->CurLayer()) << "the current layer";
    }
    standard->SetTextStyle(8, nullptr);
    // Parallel lines, a line of one point.
    EXPECT_EQ(gpDbSystem->CreateAngularDim(nullptr, P(0, 0), P(5, 0), P(0, 1), P(5, 1), P(3, 3), 0,
                                           nullptr, nullptr, 0, 0, nullptr),
              nullptr);
    EXPECT_EQ(gpDbSystem->CreateAngularDim(nullptr, P(1, 1), P(1, 1), P(0, 1), P(5, 3), P(3, 3), 0,
                                           nullptr, nullptr, 0, 0, nullptr),
              nullptr);
}

TEST_F(DimDiameterCreate, ArcLength) {
    const struct {
        double scale;
        const char* text;
    } cases[] = {{1, "15.71"}, {2, "31.42"}};
    for (const auto& c : cases) {
        standard->SetScale(9, c.scale);
        auto* d = dynamic_cast<PnDbArcLengthDim*>(gpDbSystem->CreateArcLengthDim(
            nullptr, P(0, 0), 10, 0, 90, P(9, 9), nullptr, tm.Layer0(), 0, 0, nullptr));
        ASSERT_NE(d, nullptr);
        EXPECT_STREQ(d->Text()->value, c.text);
        EXPECT_NEAR(d->Value(), 15.70796, 1e-5);
        // Along the arc at the text point.
        EXPECT_NEAR(d->Text()->angle, -45.0, 1e-9);
    }
    EXPECT_EQ(gpDbSystem->CreateArcLengthDim(nullptr, P(0, 0), 0, 0, 90, P(9, 9), nullptr,
                                             tm.Layer0(), 0, 0, nullptr),
              nullptr);
}

// The drafting tool's last step: the text dragged with the rubber band
// following the cursor, then placed where it is let go.
TEST_F(DimDiameterCreate, DraggingTheTextShowsTheRubberBand) {
    PnRubberband band;
    PnRubberband* const saved = gpRubberband;
    gpRubberband = &band;
    auto* a = dynamic_cast<PnDbAngularDim*>(
        gpDbSystem->CreateAngularDim(nullptr, P(2, 0), P(30, 0), P(1, 1), P(20, 20), P(20, 8), 0,
                                     nullptr, nullptr, 0, 0, nullptr));
    ASSERT_NE(a, nullptr);
    const PnGePoint pick = a->PickPt();
    // Far out the arrows sit inside the arc; close to the vertex the arc is
    // too short for them and they go outside; each state leaves the
    // dimension as it was.
    const struct {
        PnGePoint cursor;
        int state;
    } states[] = {{P(25, 10), 1}, {P(3.5, 1.5), 3}, {P(25, 30), 3}};
    for (const auto& st : states) {
        (void)pntest::RubberTaken(band);
        a->MoveTextLineMotion(st.cursor, 0);
        EXPECT_EQ(gpDimVar->ArcArrowState, st.state) << st.cursor.x;
        EXPECT_NEAR(gpDimVar->DimArc1.Radius(), P(0, 0).DistanceTo(st.cursor), 1e-9);
        EXPECT_FALSE(pntest::RubberTaken(band).empty());
        EXPECT_TRUE(a->PickPt() == pick);
    }
    short free = 0;
    a->MoveTextLine(P(25, 10), 0, free);
    EXPECT_TRUE(a->PickPt() == P(25, 10));

    // A radius dimension dragged around its circle: the line follows.
    auto* r = dynamic_cast<PnDbDiameterDim*>(gpDbSystem->CreateDiameterDim(
        nullptr, P(0, 0), 5.0, 0, 360, P(9, 0), 0, 206, 1, 1, nullptr, tm.Layer0(), 0, nullptr));
    ASSERT_NE(r, nullptr);
    for (const PnGePoint cursor : {P(0, 12), P(-12, 0), P(2, 1)}) {
        (void)pntest::RubberTaken(band);
        r->MoveTextLineMotion(cursor, 0);
        EXPECT_TRUE(gpDimVar->ArrowPt2.IsEqualTo(P(0, 0) + P(0, 0).UnitVector(cursor) * 5.0, 1e-9))
            << cursor.x;
        EXPECT_GE(pntest::RubberTaken(band).size(), 5u) << "the line and the four box edges";
    }
    gpRubberband = saved;
}

} // namespace
