// Split lists: crossing points of every pair of curves, without ends and
// near-duplicates, from a pick list (originals or copies) or an entity list.
#include <gtest/gtest.h>

#include "PnSampleDrawing.h"
#include "PnTestModel.h"
#include "pnstore/PnDbArc.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbObjList.h"
#include "pnstore/PnDbPosition.h"
#include "pnstore/PnPickList.h"
#include "pnstore/PnSplitList.h"

namespace {

using pntest::P;

class SplitList : public ::testing::Test {
protected:
    // The old flag is read before 0x40 is set. In the other order the destructor would put 0x40
    // back instead of the caller's value.
    SplitList() {
        m_saved = list.CurrentPickFlag();
        list.SetPickFlag(0x40);
    }
    // This body runs before any member is destroyed, so the list is emptied while the model and
    // the picked entities still exist. The pick flag changes last, so the clearing still runs
    // under 0x40.
    ~SplitList() override {
        list.ClearPickList(0, -9);
        list.SetPickFlag(m_saved);
    }
    // The entity joins the model first and is then picked with that model's current part and
    // matrix, so a pick record refers to an entity the model already has.
    PnDbEntity* Add(PnDbEntity* e) {
        t.model.AddEntity(e);
        list.AddPickEntity(e, t.model.CurPart(), 0, t.model.CurMatrix(), 0, nullptr);
        return e;
    }
    PnDbLine* Line(double x0, double y0, double x1, double y1) {
        auto* l = new PnDbLine(nullptr, 1, nullptr, 0, 1, t.Layer0(), P(x0, y0), P(x1, y1));
        Add(l);
        return l;
    }

    // Members are destroyed in reverse order, so the pick list goes before the model whose
    // entities it refers to. Keep the model declared first.
    pntest::TestModel t;
    PnPickList list;
    int m_saved = 0;
};

TEST_F(SplitList, CutsCurvesWhereOthersCrossThem) {
    Line(0, 0, 10, 0);  // crossed by the next two at (5, 0): once
    Line(5, -5, 5, 5);  // crossed in its middle
    Line(5, 5, 5, -5);  // the same crossing again
    Line(10, 0, 10, 8); // meets the first at its end only
    Add(new PnDbPosition(nullptr, 1, nullptr, 0, 1, t.Layer0(), P(1, 1), 0));
    _NEW_SPLIST* split = GfMallocNewSplitList(&list, 0);
    ASSERT_NE(split, nullptr);
    ASSERT_EQ(split->count, 4) << "the point is not a curve";
    EXPECT_EQ(GfMakeNewSplitList(split), 1);
    // The first line gets (5, 0) from both vertical lines but keeps it once. The two verticals lie
    // on each other in opposite directions, and that overlap adds no points to either. The last
    // line touches the first at (10, 0), an end of both, so it keeps none and the inner loop is
    // skipped for it.
    const int expected[] = {1, 1, 1, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(split->items[i].count, expected[i]) << i;
        for (int k = 0; k < split->items[i].count; ++k) {
            EXPECT_NEAR(split->items[i].points[k].x, 5, 1e-9);
            EXPECT_NEAR(split->items[i].points[k].y, 0, 1e-9);
        }
    }
    // With 0 as the second argument the items point at the picked entities themselves, in pick
    // order.
    EXPECT_EQ(split->items[0].curve, list.Records().GetHead()->m_pEntity);
    GfFreeNewSplitList(split);
}

TEST_F(SplitList, CopiesAreTheListsAndGoWithIt) {
    PnDbLine* a = Line(0, 0, 4, 4);
    Line(0, 4, 4, 0);
    // With 1 as the second argument the items hold copies that carry no pick record. The two
    // diagonals cross at (2, 2), so one point is expected.
    _NEW_SPLIST* split = GfMallocNewSplitList(&list, 1);
    ASSERT_NE(split, nullptr);
    ASSERT_EQ(split->count, 2);
    EXPECT_NE(split->items[0].curve, a);
    EXPECT_EQ(split->items[0].curve->PickEnt(), nullptr);
    GfMakeNewSplitList(split);
    EXPECT_EQ(split->items[0].count, 1);
    GfFreeNewSplitList(split); // the copies go too (the leak check sees it)
    // The original is still picked after the split list is freed, so the freeing reached only the
    // copies.
    EXPECT_EQ(a->PickEnt() != nullptr, true);
}

TEST_F(SplitList, EntityListFormLeavesOutWhatIsNoCurve) {
    PnDbEntList ents;
    // The circle of radius 0.5 cuts this line at (-0.5, 0) and (0.5, 0). The second point is also
    // where the arc from 0 to 360 starts and closes, yet it counts for the circle too.
    ents.AddTail(new PnDbLine(nullptr, 1, nullptr, 0, 1, t.Layer0(), P(-1, 0), P(1, 0)));
    ents.AddTail(new PnDbPosition(nullptr, 1, nullptr, 0, 1, t.Layer0(), P(0, 0), 0));
    ents.AddTail(
        new PnDbArc(nullptr, 1, nullptr, 0, 1, t.Layer0(), kPeCircle, P(0, 0), 0.5, 0, 360));
    _NEW_SPLIST* split = GfMallocNewSplitList(&ents);
    ASSERT_NE(split, nullptr);
    ASSERT_EQ(split->count, 2);
    EXPECT_EQ(GfMakeNewSplitList(split), 1);
    EXPECT_EQ(split->items[0].count, 2) << "the line crosses the circle twice";
    EXPECT_EQ(split->items[1].count, 2);
    GfFreeNewSplitList(split);

    // An empty entity list still gives a split list, with count 0, that has to be freed. The pick
    // list form gives null when it finds no curve.
    PnDbEntList empty;
    split = GfMallocNewSplitList(&empty);
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->count, 0);
    GfFreeNewSplitList(split);
}

TEST_F(SplitList, APickListWithoutCurvesGivesNone) {
    Add(new PnDbPosition(nullptr, 1, nullptr, 0, 1, t.Layer0(), P(1, 1), 0));
    EXPECT_EQ(GfMallocNewSplitList(&list, 0), nullptr);
    // The cast gives the null pointer a type, so the call resolves to the pick list form.
    EXPECT_EQ(GfMallocNewSplitList(static_cast<const PnPickList*>(nullptr), 0), nullptr);
}

} // namespace
