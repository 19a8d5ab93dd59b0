// A layer merged into another: every entity on it moves, hidden and nested
// content included, and the redraw shows each entity where its instance
// places it.
#include <gtest/gtest.h>

#include "../../display/tests/DisplayFixture.h"
#include "PnSampleDrawing.h"

using pntest::P;

namespace {

class PartLayerMerge : public pntest::DisplayTest {
protected:
    pntest::TestModel t;
};

} // namespace

TEST_F(PartLayerMerge, NestedContentIsRedrawnWhereItIsPlacedAndHiddenContentMovesToo) {
    auto* from = new PnDbLayerTableRecord(nullptr, "From", 1);
    auto* to = new PnDbLayerTableRecord(nullptr, "To", 3);
    ASSERT_TRUE(t.model.LayerTable()->Add(from));
    ASSERT_TRUE(t.model.LayerTable()->Add(to));
    // A shared part placed 40 units to the right, holding a line at x 5;
    // a hidden part holding another.
    auto* placed = new PnDbPart(nullptr, "placed", PnGeMatrix::Translation(PnGeVector(40, 0, 0)));
    t.model.AddEntity(placed);
    placed->DeclareShare();
    auto* inner = new PnDbLine(nullptr, 256, nullptr, 0, 1, from, P(5, 10), P(5, 50));
    placed->PartData()->AddEntity(inner);
    auto* hidden = new PnDbPart(nullptr, "hidden");
    t.model.AddEntity(hidden);
    auto* unseen = new PnDbLine(nullptr, 256, nullptr, 0, 1, from, P(20, 10), P(20, 50));
    hidden->PartData()->AddEntity(unseen);
    hidden->SetDisp(0);
    t.model.TopPart()->ClearVisitCount();

    PnGL view(0, 0, 80, 60, 400, 300);
    pntest::Picture pic(400, 300);
    pntest::DrawOnGdi(view, pic, [&](PnGL& g) {
        g.m_bCountPartVisits = 1;
        t.model.MergeLayer(&g, from, to);
    });
    EXPECT_EQ(inner->Layer(), to);
    EXPECT_EQ(unseen->Layer(), to);
    // x 45 is pixel 225, x 5 pixel 25, x 20 pixel 100.
    const pntest::InkMask ink = pntest::InkMask::Of(pic.image, false);
    int placedInk = 0, unplacedInk = 0, hiddenInk = 0;
    for (int y = 60; y < 240; ++y) {
        for (int dx = -2; dx <= 2; ++dx) {
            placedInk += ink.At(225 + dx, y);
            unplacedInk += ink.At(25 + dx, y);
            hiddenInk += ink.At(100 + dx, y);
        }
    }
    EXPECT_GT(placedInk, 150);
    EXPECT_EQ(unplacedInk, 0);
    EXPECT_EQ(hiddenInk, 0);

    // Without a surface the merge still reaches everything.
    t.model.MergeLayer(nullptr, to, from);
    EXPECT_EQ(inner->Layer(), from);
    EXPECT_EQ(unseen->Layer(), from);
}
