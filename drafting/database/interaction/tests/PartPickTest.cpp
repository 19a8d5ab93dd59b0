// Picking through parts: points and windows are taken into the coordinates
// of what a part places, instances are told apart by their visits, hidden
// and external parts are passed over.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "PnTestModel.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnPickList.h"

namespace {

PnGePoint P(double x, double y) {
    return {x, y, 0.0};
}

PnGeMatrix Move(double dx, double dy) {
    return PnGeMatrix::Translation(PnGeVector(dx, dy, 0));
}

PnGeMatrix Scaled(double s, double dx, double dy) {
    PnGeMatrix m = Move(dx, dy);
    m(0, 0) = s;
    m(1, 1) = s;
    return m;
}

PnDbLine* Line(PnDbLayerTableRecord* layer, PnGePoint a, PnGePoint b) {
    auto* line = new PnDbLine(nullptr, 1, nullptr, 0, 1, layer, a, b);
    line->SetMBox();
    return line;
}

// What the list holds: entity, the part placing it and that part's visit.
using Hit = std::tuple<PnDbEntity*, PnDbPart*, int>;
std::set<Hit> Picked(const PnPickList& list) {
    std::set<Hit> out;
    for (POSITION p = list.Records().GetHeadPosition(); p;) {
        const PsPickEnt* r = list.Records().GetNext(p);
        out.emplace(r->m_pEntity, r->m_pPart, r->m_nOccurrence);
    }
    return out;
}

// root: a loose line at y 20; the shared "door" (a line 0..10 on x and the
// part "knob" with a line 0..10 at y 5) placed twice at double size, at
// (100, 0) and (100, 50); a hidden part with a line at y 20 too.
class PartPick : public ::testing::Test {
protected:
    void SetUp() override {
        PnDbLayerTableRecord* zero = t.Layer0();
        loose = new PnDbPart(nullptr, "loose");
        t.model.AddEntity(loose);
        looseLine = Line(zero, P(0, 20), P(10, 20));
        loose->PartData()->AddEntity(looseLine);
        door = new PnDbPart(nullptr, "door", Scaled(2, 100, 0));
        t.model.AddEntity(door);
        door->DeclareShare();
        doorLine = Line(zero, P(0, 0), P(10, 0));
        door->PartData()->AddEntity(doorLine);
        knob = new PnDbPart(nullptr, "knob");
        t.model.AddEntity(knob, door);
        knobLine = Line(zero, P(0, 5), P(10, 5));
        knob->PartData()->AddEntity(knobLine);
        again = new PnDbPart(nullptr, door->PartData(), Scaled(2, 100, 50));
        t.model.AddEntity(again);
        hidden = new PnDbPart(nullptr, "hidden");
        t.model.AddEntity(hidden);
        hidden->PartData()->AddEntity(Line(zero, P(0, 20), P(10, 20)));
        hidden->SetDisp(0);
        for (PnDbPart* part : {loose, door, again, hidden})
            part->SetMBox();
    }
    void TearDown() override { picks.ClearPickList(0, -9); }
    short Pick(int mode, PnGePoint at, double tol) {
        t.model.TopPart()->ClearVisitCount();
        PnGePoint other = at;
        return t.model.TopPart()->GlobalPickEntity(mode, 0x7eff, PnGeMatrix(), &at, &other, &picks,
                                                   tol);
    }
    pntest::TestModel t;
    PnPickList picks;
    PnDbPart* loose = nullptr;
    PnDbPart* door = nullptr;
    PnDbPart* again = nullptr;
    PnDbPart* hidden = nullptr;
    PnDbLine* looseLine = nullptr;
    PnDbLine* doorLine = nullptr;
    PnDbPart* knob = nullptr;
    PnDbLine* knobLine = nullptr;
};

TEST_F(PartPick, PointsReachSharedContentThroughEachPlacement) {
    // The second placement's line runs from (100, 50) to (120, 50).
    EXPECT_EQ(Pick(0, P(115, 50.05), 0.1), 1);
    EXPECT_EQ(Picked(picks), (std::set<Hit>{{doorLine, again, 1}}));
    picks.ClearPickList(0, -9);
    // The knob is one part reached along both placements: at (100..120,
    // 60) it is its second visit.
    EXPECT_EQ(Pick(0, P(110, 60), 0.1), 1);
    EXPECT_EQ(Picked(picks), (std::set<Hit>{{knobLine, knob, 2}}));
    picks.ClearPickList(0, -9);
    EXPECT_EQ(Pick(0, P(110, 10), 0.1), 1);
    EXPECT_EQ(Picked(picks), (std::set<Hit>{{knobLine, knob, 1}}));
    picks.ClearPickList(0, -9);
    // The tolerance shrinks with the placement's scale: 0.05 off the line
    // is within 0.1 of drawing units but not within 0.04.
    EXPECT_EQ(Pick(0, P(115, 0.05), 0.04), 0);
    EXPECT_EQ(Pick(0, P(115, 0.05), 0.1), 1);
    EXPECT_EQ(Picked(picks), (std::set<Hit>{{doorLine, door, 1}}));
    // The content's own coordinates are not the drawing's.
    picks.ClearPickList(0, -9);
    EXPECT_EQ(Pick(0, P(5, 0), 0.1), 0);
}

TEST_F(PartPick, HiddenPartsPassedOverAndCollectingTakesEveryHit) {
    // Unshared content lies in drawing coordinates; the hidden part's line
    // at the same place is never taken.
    EXPECT_EQ(Pick(0, P(5, 20), 0.1), 1);
    EXPECT_EQ(Picked(picks), (std::set<Hit>{{looseLine, loose, 1}}));
    picks.ClearPickList(0, -9);

    // A second loose line on the first: the first hit ends a plain pick,
    // collecting (0x8) takes both.
    auto* twin = Line(t.Layer0(), P(0, 20), P(10, 20));
    auto* other = new PnDbPart(nullptr, "twin");
    t.model.AddEntity(other);
    other->PartData()->AddEntity(twin);
    EXPECT_EQ(Pick(0, P(5, 20), 0.1), 1);
    EXPECT_EQ(Picked(picks).size(), 1u);
    picks.ClearPickList(0, -9);
    EXPECT_EQ(Pick(0x8, P(5, 20), 0.1), 1);
    EXPECT_EQ(Picked(picks), (std::set<Hit>{{looseLine, loose, 1}, {twin, other, 1}}));
}

TEST_F(PartPick, WindowsAreTakenIntoThePlacement) {
    int count = 0;
    // A window round the first placement (100..120 on x, 0..10 on y).
    PnGePoint a = P(99, -1), b = P(121, -1), c = P(99, 11);
    EXPECT_EQ(door->RectPick(0, a, b, c, count, nullptr), 1);
    EXPECT_EQ(a.x, 99) << "the caller's window stays";
    EXPECT_EQ(b.x, 121);
    // Half of it: a window pick fails, a crossing one is taken.
    PnGePoint d = P(110, -1), e = P(121, -1), f = P(110, 11);
    EXPECT_EQ(door->RectPick(0, d, e, f, count, nullptr), 0);
    EXPECT_EQ(door->RectPick(0x10, d, e, f, count, nullptr), 1);
    // A fence across the placed line.
    PnGePoint g = P(110, -5), h = P(110, 5), i = P(110, 5);
    EXPECT_EQ(door->RectPick(0x20, g, h, i, count, nullptr), 1);

    // A quarter turn: the window taken back is made axis-parallel again.
    auto* turned = new PnDbPart(nullptr, "turned", PnGeMatrix::Rotation(90, P(0, 0)));
    t.model.AddEntity(turned);
    turned->DeclareShare();
    turned->PartData()->AddEntity(Line(t.Layer0(), P(0, 0), P(10, 0)));
    PnGePoint m = P(-1, -1), n = P(1, -1), o = P(-1, 11);
    EXPECT_EQ(turned->RectPick(0, m, n, o, count, nullptr), 1);
    PnGePoint q = P(-1, -1), r = P(1, -1), u = P(-1, 9);
    EXPECT_EQ(turned->RectPick(0, q, r, u, count, nullptr), 0);

    // Hidden parts and placements without inverse are never taken.
    PnGePoint j = P(-1, 19), k = P(11, 19), l = P(-1, 21);
    EXPECT_EQ(loose->RectPick(0, j, k, l, count, nullptr), 1);
    EXPECT_EQ(hidden->RectPick(0, j, k, l, count, nullptr), 0);
    loose->SetMatrix(Scaled(0, 0, 0));
    EXPECT_EQ(loose->RectPick(0x10, j, k, l, count, nullptr), 0);
}

TEST_F(PartPick, PartDataWindowNeedsEverythingPartsDecideLast) {
    PnDbPartData* data = loose->PartData();
    auto* inner = new PnDbPart(nullptr, "inner");
    data->AddEntity(inner);
    inner->PartData()->AddEntity(Line(t.Layer0(), P(70, 20), P(80, 20)));
    inner->SetMBox();
    int count = 0;
    // Round the loose line only: a window misses the inner part, a
    // crossing is taken by the line before the parts are asked.
    PnGePoint a = P(-1, 19), b = P(11, 19), c = P(-1, 21);
    EXPECT_EQ(data->RectPick(0, a, b, c, count), 0);
    EXPECT_EQ(data->RectPick(0x10, a, b, c, count), 1);
    // Round the inner part only: the crossing is the parts list's.
    PnGePoint d = P(69, 19), e = P(81, 19), f = P(69, 21);
    EXPECT_EQ(data->RectPick(0x10, d, e, f, count), 1);
    EXPECT_EQ(data->RectPick(0, d, e, f, count), 0);
    // Round both.
    PnGePoint g = P(-1, 19), h = P(81, 19), i = P(-1, 21);
    EXPECT_EQ(data->RectPick(0, g, h, i, count), 1);
    short stretch = 0;
    EXPECT_EQ(data->TwoPointPick(0, P(-1, 19), P(11, 21), stretch, 0.1), 1);
    EXPECT_EQ(data->TwoPointPick(0, P(200, 19), P(211, 21), stretch, 0.1), 0);
}

TEST_F(PartPick, PartsPickableWhileSomethingInThemIs) {
    EXPECT_EQ(loose->SkipPickWDI(nullptr), 0);
    t.Layer0()->SetLocked(1);
    EXPECT_EQ(loose->SkipPickWDI(nullptr), 1) << "everything on a locked layer";
    auto* open = new PnDbLayerTableRecord(nullptr, "open");
    t.model.LayerTable()->Add(open);
    loose->PartData()->AddEntity(Line(open, P(0, 30), P(1, 30)));
    EXPECT_EQ(loose->SkipPickWDI(nullptr), 0);
    t.Layer0()->SetLocked(0);
    loose->SetVisible(0);
    EXPECT_EQ(loose->SkipPickWDI(nullptr), 1);
    auto* bare = new PnDbPart(nullptr, "bare");
    t.model.AddEntity(bare);
    EXPECT_EQ(bare->SkipPickWDI(nullptr), 1);
}

} // namespace
