// Every dimension kind the factory makes, in one host-less model: each
// joins the part it is meant for with the current scale, the layer it is
// given (the angle the current one) and the current style.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "PnDimSamples.h"
#include "PnTestModel.h"
#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDbDimension.h"
#include "pnstore/PnDbLayerTable.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDimStyleData.h"
#include "pnstore/PnDimVar.h"

namespace {

PnGePoint P(double x, double y) {
    return {x, y, 0.0};
}

// Gives each setting a value that can be told apart, creates one dimension of each listed kind,
// and then compares what was made with what the model's part holds.
TEST(DimensionFactory, EveryKindJoinsTheModelWithTheCurrentSettings) {
    pntest::TestModel t;
    pntest::CellMeasured cells;
    t.model.SetVersion("3.00");
    // The settings are copied by value before anything changes them and written back as the last
    // step, so that later tests in the same process start from the same ones.
    const PnDimVar saved = *gpDimVar;
    PnDbSystem* sys = gpDbSystem;
    // The two layers have to be different records: the test passes this one and makes the other
    // current, so a dimension that picks the wrong source shows up.
    auto* given = static_cast<PnDbLayerTableRecord*>(
        sys->CreateLayer(nullptr, "dims", "", 2, nullptr, 0.25, 7));
    auto* current = static_cast<PnDbLayerTableRecord*>(
        sys->CreateLayer(nullptr, "current", "", 3, nullptr, 0.25, 7));
    ASSERT_NE(given, nullptr);
    ASSERT_NE(current, nullptr);
    sys->SetCurLayer(current);
    sys->SetCurColor(4);
    // The current colour is 4 and the style's dimension colour is 5, so the colour check below can
    // tell which one a dimension took.
    GfSetDimColor(t.model.DimStyleTable()->Style("STANDARD"), 1, 5);
    // This width must not reach the dimensions, which are expected to report 0.0, whereas the
    // current scale of 2.0 must.
    sys->SetCurWidth(0.35);
    sys->SetCurScale(2.0);
    PnDbDimStyleTableRecord* style = t.model.DimStyleTable()->Style("STANDARD");
    t.model.DimStyleTable()->SetCurRecord(style);
    PnDbPart* top = t.model.TopPart();
    // The leader call passes the number of points separately, as 3; keep it in step with this
    // array.
    const PnGePoint leader[] = {P(0, 0), P(10, 10), P(20, 10)};

    // The lambdas only describe the calls. Nothing is created until the loop runs them, when all
    // settings are in place, and they capture by reference, so they use the locals as they are
    // then.
    const struct {
        int kind;
        std::function<PnDbEntity*()> make;
    } cases[] = {
        {201,
         [&] {
             // The linear kinds name the part outright while the other calls pass null. Both ways
             // must end with the same owner, which the loop checks.
             return sys->CreateLinearDim(top, P(0, 0), P(40, 0), P(20, 10), 201, 2, nullptr, given,
                                         0, 0, 0, nullptr, 0, nullptr);
         }},
        {202,
         [&] {
             return sys->CreateLinearDim(top, P(0, 0), P(10, 30), P(20, 10), 202, 2, nullptr, given,
                                         0, 0, 0, nullptr, 0, nullptr);
         }},
        {203,
         [&] {
             return sys->CreateLinearDim(top, P(0, 0), P(30, 40), P(0, 20), 203, 3, nullptr, given,
                                         0, 0, 0, nullptr, 0, nullptr);
         }},
        {204,
         [&] {
             return sys->CreateLinearDim(top, P(0, 0), P(30, 40), P(20, 10), 204, 1, nullptr, given,
                                         0, 0, 0, nullptr, 0, nullptr);
         }},
        {205,
         [&] {
             return sys->CreateLinearDim(top, P(40, 0), P(70, 0), P(70, 10), 205, 2, nullptr, given,
                                         0, 0, 0, nullptr, 0, nullptr);
         }},
        {206,
         [&] {
             // Kinds 206 and 207 go through one call and are told apart by the kind argument; the
             // angles here are a full circle and, for 207, a quarter.
             return sys->CreateDiameterDim(nullptr, P(50, 50), 8.0, 0, 360, P(62, 56), 0, 206, 1, 0,
                                           nullptr, given, 0, nullptr);
         }},
        {207,
         [&] {
             return sys->CreateDiameterDim(nullptr, P(50, 50), 8.0, 0, 90, P(62, 56), 0, 207, 1, 0,
                                           nullptr, given, 0, nullptr);
         }},
        {208,
         [&] {
             // The given layer is passed here as in the other calls, yet the angular kind is
             // expected on the current layer; the layer check makes that exception for 208.
             return sys->CreateAngularDim(nullptr, P(0, 0), P(20, 0), P(0, 0), P(10, 10), P(15, 5),
                                          0, nullptr, given, 0, 0, nullptr);
         }},
        {209,
         [&] {
             return sys->CreateArcLengthDim(nullptr, P(0, 0), 20.0, 10, 80, P(18, 18), nullptr,
                                            given, 0, 0, nullptr);
         }},
        {210,
         [&] {
             return sys->CreateBigRadiusDim(nullptr, P(-100, 0), 120, P(-80, 8), P(-40, 3), nullptr,
                                            given, 0, 0, nullptr);
         }},
        {211,
         [&] {
             return sys->CreateLabelDim(nullptr, P(30, 30), P(20, 20), P(40, 40), "7", 0, nullptr,
                                        given, 0);
         }},
        {214,
         [&] {
             return sys->CreateChamferDim(nullptr, PnGeLine(P(0, 5), P(5, 0)), P(9, 7), 0, nullptr,
                                          given, 0, nullptr);
         }},
        {215, [&] { return sys->CreateLeaderDim(nullptr, 3, leader, "NOTE", nullptr, given, 0); }},
    };
    std::set<const PnDbEntity*> made;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // The cast yields null both for a failed creation and for an entity that is no dimension,
        // so the one check after it covers both.
        auto* d = dynamic_cast<PnDbDimension*>(c.make());
        ASSERT_NE(d, nullptr);
        made.insert(d);
        EXPECT_EQ(d->DimEntType(), c.kind);
        // A dimension takes its style's colour and no line type or width
        // of its own; the current scale and the layer stand.
        EXPECT_EQ(d->Color(), d->DimColor());
        EXPECT_EQ(d->LineType(), nullptr);
        EXPECT_EQ(d->LineWidth(), 0.0);
        EXPECT_EQ(d->LineScale(), 2.0);
        EXPECT_EQ(d->Layer(), c.kind == 208 ? current : given);
        EXPECT_EQ(d->TableRecord(), style);
        EXPECT_EQ(d->Owner(), t.Top());
    }
    // The model holds each once, in its current part.
    const PnDbEntList* dims = t.Top()->EntList(7);
    std::set<const PnDbEntity*> held;
    // GetNext returns the entry at p and moves p on; a null position ends the loop, as it does at
    // once for an empty list.
    for (POSITION p = dims->GetHeadPosition(); p;)
        held.insert(static_cast<PnDbEntity*>(dims->GetNext(p)));
    // Comparing whole sets of pointers ignores the order and fails on a dimension that is missing
    // from the part as well as on one that the loop did not make.
    EXPECT_EQ(held, made);
    *gpDimVar = saved;
}

} // namespace
