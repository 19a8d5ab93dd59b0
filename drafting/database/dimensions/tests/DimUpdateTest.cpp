// The updates of the big-radius, chamfer, label and leader kinds, the
// chamfer's and leader's texts placed by the text edits as their kinds
// place them, and the dimensions of a style record renewed after it
// changed.
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "DimTextEditFixture.h"
#include "pnstore/PnDbDimBigRadius.h"
#include "pnstore/PnDbDimChamfer.h"
#include "pnstore/PnDbDimLabel.h"

namespace {

using pntest::P;

class DimUpdate : public pntest::DimTextFixture {
protected:
    std::unique_ptr<PnDbBigRadiusDim> BigRadius(double radius, PnGePoint pick) {
        auto d = std::make_unique<PnDbBigRadiusDim>(
            nullptr, 1, nullptr, 0.0, 1.0, nullptr, Text("?"),
            static_cast<PnDbDimStyleTableRecord*>(nullptr), Data(210), 0, 0, 0, 1, 1, P(-radius, 0),
            radius, P(-radius + 2, 3), pick, radius, PnGeVector(1, 0, 0));
        Own(*d, 0, nullptr);
        return d;
    }
    // The chamfer (0, 0)-(4, 4): 4 long at 45 degrees.
    std::unique_ptr<PnDbChamferDim> Chamfer(short option, PnGePoint pick) {
        auto d = std::make_unique<PnDbChamferDim>(nullptr, 1, nullptr, 0.0, 1.0, nullptr, Text("?"),
                                                  static_cast<PnDbDimStyleTableRecord*>(nullptr),
                                                  Data(214), 0, 0, 0, 1, 1,
                                                  PnGeLine(P(0, 0), P(4, 4)), pick, 0.0, option);
        Own(*d, 0, nullptr);
        return d;
    }
    std::unique_ptr<PnDbLabelDim> Label(const std::string& value) {
        auto d = std::make_unique<PnDbLabelDim>(nullptr, 1, nullptr, 0.0, 1.0, nullptr, Text(value),
                                                static_cast<PnDbDimStyleTableRecord*>(nullptr),
                                                Data(211), 0, 0, 0, 1, 1, 0, P(10, 10), P(20, 2),
                                                P(16, 10));
        Own(*d, 0, nullptr);
        d->SetRadius(3.0);
        return d;
    }
    std::unique_ptr<PnDbLeaderDim> Leader(PnGePoint a, PnGePoint b, short alignment) {
        const PnGePoint pts[] = {P(0, 0), a, b};
        auto d =
            std::make_unique<PnDbLeaderDim>(nullptr, 1, nullptr, 0.0, 1.0, nullptr, Text("NOTE"),
                                            static_cast<PnDbDimStyleTableRecord*>(nullptr),
                                            Data(215), 0, 0, 0, 1, 1, 3, pts, alignment);
        Own(*d, 0, nullptr);
        return d;
    }
    static PnGePoint Middle(const PsDimText& t) {
        return {(t.box[0].x + t.box[2].x) / 2, (t.box[0].y + t.box[2].y) / 2, 0.0};
    }
};

// Big radius and chamfer print their numbers with their marks, keep a
// replaced text, and lay the box out at the pick point or keep its centre.
TEST_F(DimUpdate, BigRadiusAndChamferReprintAndPlace) {
    auto big = BigRadius(10, P(6, 0));
    big->SetScale(2.0);
    big->SetLocFlag(0);
    PsDimText& bt = *big->Text();
    GfUpdateOfBigRadius(big.get());
    EXPECT_STREQ(bt.value, "R20.0");
    EXPECT_NEAR(bt.width, 5, 1e-9);
    EXPECT_NEAR(bt.box[1].x - bt.box[0].x, bt.width, 1e-9);
    EXPECT_LT(Middle(bt).DistanceTo(P(6, 0)), bt.width / 2 + bt.height + 0.5 + 1e-9);
    EXPECT_EQ(bt.position.x, bt.box[0].x);
    // Kept centre; the value stays once the user replaced it.
    big->SetLocFlag(2);
    for (int k = 0; k < 4; ++k)
        bt.box[k] = P(k == 1 || k == 2 ? 32 : 28, k >= 2 ? 11 : 9);
    bt.modify = 1;
    GfReplaceDimString(bt.value, "R?");
    GfUpdateOfBigRadius(big.get());
    EXPECT_STREQ(bt.value, "R?");
    EXPECT_NEAR(Middle(bt).x, 30, 1e-9);
    EXPECT_NEAR(Middle(bt).y, 10, 1e-9);

    const struct {
        const char* what;
        short option;
        PnGePoint pick;
        double scale;
        const char* value;
        int side; // +1 the box right of the pick, -1 left, 0 along the leader
    } rows[] = {
        {"level, right of the chamfer", 0, P(8, 6), 1.0, "C4.0", 1},
        {"level, left of the chamfer", 0, P(-4, -2), 2.0, "C8.0", -1},
        {"along the leader", 1, P(6, 6), 1.0, "C4.0", 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        auto d = Chamfer(r.option, r.pick);
        d->SetScale(r.scale);
        d->SetLocFlag(0);
        PsDimText& t = *d->Text();
        t.angle = 10.0;
        GfUpdateOfChamfer(d.get());
        EXPECT_STREQ(t.value, r.value);
        const PnGeVector along = t.box[1] - t.box[0];
        if (r.side == 0) {
            // Along the perpendicular of the chamfer, reading forwards.
            EXPECT_NEAR(along.x * 1 + along.y * 1, 0, 1e-9);
            continue;
        }
        EXPECT_EQ(t.angle, 0.0);
        EXPECT_NEAR(along.y, 0, 1e-9);
        EXPECT_NEAR(gpDimVar->TextBoxHeight, t.height, 1e-12);
        for (const PnGePoint& c : t.box)
            EXPECT_GT((c.x - r.pick.x) * r.side, t.height) << c.x;
    }
}

// The label's box is the square about its centre and the text stands in
// its middle; the value stays.
TEST_F(DimUpdate, LabelMeasuredInItsSquare) {
    auto d = Label("12");
    PsDimText& t = *d->Text();
    for (const double height : {2.0, 4.0}) {
        SCOPED_TRACE(height);
        d->SetTextHeight(height);
        GfUpdateOfLabel(d.get());
        EXPECT_STREQ(t.value, "12");
        EXPECT_NEAR(t.height, height, 1e-9);
        EXPECT_NEAR(t.position.x, 10 - t.width / 2, 1e-9);
        EXPECT_NEAR(t.position.y, 10 - height / 2, 1e-9);
        EXPECT_NEAR(t.box[0].DistanceTo(P(7, 7)), 0, 1e-9);
        EXPECT_NEAR(t.box[2].DistanceTo(P(13, 13)), 0, 1e-9);
    }
}

// The leader's text lies on its landing, anchored at the landing's end:
// corner 1 when the landing runs right or up, else corner 0.
TEST_F(DimUpdate, LeaderTextOnItsLanding) {
    const struct {
        const char* what;
        PnGePoint a, b;
        int anchor;
    } rows[] = {
        {"to the right", P(5, 5), P(15, 5), 1},
        {"to the left", P(15, 5), P(5, 5), 0},
        {"up", P(5, 5), P(5, 15), 1},
        {"down", P(5, 15), P(5, 5), 0},
        {"slanted right", P(5, 5), P(13, 11), 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        auto d = Leader(r.a, r.b, 3);
        PsDimText& t = *d->Text();
        GfUpdateOfLeader(d.get(), 0);
        EXPECT_NEAR(t.width, 4, 1e-9);
        EXPECT_STREQ(t.value, "NOTE");
        EXPECT_EQ(t.position.x, t.box[r.anchor].x);
        EXPECT_EQ(t.position.y, t.box[r.anchor].y);
        const PnGeVector u = (r.b - r.a) / r.a.DistanceTo(r.b);
        // The anchor stands beside the landing's end, the box back along
        // the landing, reading forwards.
        EXPECT_NEAR((t.position - r.b).DotProduct(u), 0, 1e-9);
        EXPECT_LT((Middle(t) - r.b).DotProduct(u), 0);
        EXPECT_GE(t.box[1].x - t.box[0].x, -1e-9);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(gpDimVar->TextValue.box[k].DistanceTo(P(0, 0) + (t.box[k] - t.position)), 0,
                        1e-9);
    }
    // Nothing to lay out without a text or a landing.
    PnDbLeaderDim bare;
    GfUpdateOfLeader(&bare, 0);
    GfUpdateOfLeader(nullptr, 0);
}

// A text edit places a chamfer's and a leader's text where the kinds'
// own updates put it.
TEST_F(DimUpdate, TextEditsPlaceAsTheKindsDo) {
    for (const PnGePoint pick : {P(8, 6), P(-4, -2)}) {
        SCOPED_TRACE(pick.x);
        auto d = Chamfer(0, pick);
        d->SetLocFlag(0);
        d->UpdateDimText(1, "", "C12.75", "+0.1", "-0.1", "");
        PsDimText& t = *d->Text();
        const PnGePoint edited[4] = {t.box[0], t.box[1], t.box[2], t.box[3]};
        GfUpdateOfChamfer(d.get());
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(t.box[k].DistanceTo(edited[k]), 0, 1e-9) << k;
        ASSERT_EQ(GfChangeDimText(d.get(), "C1"), 1);
        const PnGePoint changed[4] = {t.box[0], t.box[1], t.box[2], t.box[3]};
        GfUpdateOfChamfer(d.get());
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(t.box[k].DistanceTo(changed[k]), 0, 1e-9) << k;
    }
    for (const bool right : {true, false}) {
        SCOPED_TRACE(right ? "landing right" : "landing left");
        auto d = right ? Leader(P(5, 5), P(15, 5), 3) : Leader(P(15, 5), P(5, 5), 1);
        d->SetLocFlag(0);
        GfUpdateOfLeader(d.get(), 0);
        d->UpdateDimText(0, "", "NOTES", "", "", "");
        PsDimText& t = *d->Text();
        EXPECT_EQ(t.modify, 1);
        EXPECT_NEAR(t.width, 5, 1e-9);
        EXPECT_EQ(t.position.x, t.box[right ? 1 : 0].x);
        // The box ends (or starts) at the landing's end and lies over the
        // landing.
        EXPECT_NEAR(t.position.x, 15 - 10 * !right, 1e-9);
        const double lo = std::min(t.box[0].x, t.box[1].x), hi = std::max(t.box[0].x, t.box[1].x);
        EXPECT_TRUE(lo >= 5 - 1e-9 && hi <= 15 + 1e-9) << lo << " " << hi;
    }
}

// Every kind of a style record measures its text again after the record
// changed.
TEST_F(DimUpdate, StyleRecordChangeRenewsItsDimensions) {
    PnDbDimStyleTableRecord* record = tm.model.DimStyleTable()->Style("STANDARD");
    for (short k = 1; k <= 15; ++k) {
        GfSetTextWidth(record, k, 1.0);
        GfSetTextHeight(record, k, 2.0);
        GfSetTextOffset(record, k, 0.5);
        GfSetLocFlag(record, k, 0);
        GfSetDecimal(record, k, 1);
        GfSetScale(record, k, 1.0);
        GfSetUnit(record, k, 0);
    }
    const auto data = [&](short kind) { return record->GetData(static_cast<short>(kind - 200)); };
    const PnGePoint leaderPts[] = {P(0, 0), P(5, 5), P(15, 5)};
    std::unique_ptr<PnDbDimension> dims[] = {
        std::make_unique<PnDbLinearDim>(nullptr, 1, nullptr, 0.0, 1.0, nullptr, Text("?"), record,
                                        data(201), 0, 0, 0, 1, 1, 201, P(0, 0), P(30, 0), P(15, 5),
                                        30.0, 0, PnGeVector(1, 0, 0)),
        std::make_unique<PnDbDiameterDim>(nullptr, 1, nullptr, 0.0, 1.0, nullptr, Text("?"), record,
                                          data(206), 0, 0, 0, 1, 1, 206, 3, P(0, 0), 5.0, 0.0,
                                          360.0, P(12, 3), 1, 1, 5.0),
        std::make_unique<PnDbBigRadiusDim>(nullptr, 1, nullptr, 0.0, 1.0, nullptr, Text("?"),
                                           data(210), record, 0, 0, 0, 1, 1, P(-10, 0), 10.0,
                                           P(-8, 3), P(6, 0), 10.0, PnGeVector(1, 0, 0)),
        std::make_unique<PnDbChamferDim>(nullptr, 1, nullptr, 0.0, 1.0, nullptr, Text("?"),
                                         data(214), record, 0, 0, 0, 1, 1,
                                         PnGeLine(P(0, 0), P(4, 4)), P(8, 6), 0.0, 0),
        std::make_unique<PnDbLabelDim>(nullptr, 1, nullptr, 0.0, 1.0, nullptr, Text("12"),
                                       data(211), record, 0, 0, 0, 1, 1, 0, P(10, 10), P(20, 2),
                                       P(16, 10)),
        std::make_unique<PnDbLeaderDim>(nullptr, 1, nullptr, 0.0, 1.0, nullptr, Text("NOTE"),
                                        record, data(215), 0, 0, 0, 1, 1, 3, leaderPts, 3),
    };
    for (short k = 1; k <= 15; ++k)
        GfSetTextHeight(record, k, 4.0);
    for (auto& d : dims) {
        SCOPED_TRACE(d->DimEntType());
        ASSERT_EQ(d->TableRecord(), record);
        ASSERT_FALSE(d->HasOwnStyle());
        d->UpdateByStyleRecordChange();
        EXPECT_NEAR(d->Text()->height, 4.0, 1e-9);
        EXPECT_NEAR(d->Text()->box[0].DistanceTo(d->Text()->box[3]),
                    d->DimEntType() == 211 ? 2 * d->Radius() : 4.0, 1e-9);
        EXPECT_EQ(d->HitDim(0, 0, nullptr, nullptr, 0, 0.0, nullptr), 0);
    }
    // Reprinted from the geometry where the kind measures.
    EXPECT_STREQ(dims[0]->Text()->value, "30.0");
    EXPECT_STREQ(dims[2]->Text()->value, "R10.0");
    EXPECT_STREQ(dims[3]->Text()->value, "C4.0");
    EXPECT_STREQ(dims[4]->Text()->value, "12");
    pntest::SampleDim other;
    other.kind = 216;
    other.UpdateByStyleRecordChange();
}

} // namespace
