/*
 * Finds out which texts ResetMBoxByStyle reaches by comparing their boxes before and after. The
 * test notes the computed box of each text of the wanted style, overwrites the boxes with a marker
 * through SetBox, and then checks which ones came back. The order of the calls matters: the one
 * that must change nothing runs while the markers are still in place, before the one that restores
 * the boxes.
 */
#include <gtest/gtest.h>

#include <string>

#include "PnTestModel.h"
#include "pnstore/PnDbText.h"
#include "pnstore/PnDbTextStyleTable.h"

namespace {

PnDbText* Text(PnDbTextStyleTableRecord* style, const PnGePoint& at) {
    return new PnDbText(nullptr, 1, nullptr, 0.0, 1.0, nullptr, "AB", style, 2.0, 1.0, 0, 0.0, 0.0,
                        0.0, 0, 0, 0.0, 0, at);
}

bool BoxIs(const PnDbEntity* e, const PnGePoint& lo, const PnGePoint& hi) {
    PnGePoint a;
    PnGePoint b;
    e->GetMBox(a, b);
    return a == lo && b == hi;
}

// Texts of two styles in the top part, in a part and in a part inside it
// that a second part shares; their boxes are spoilt, then the walk re-boxes
// those of the style asked for, at every depth, and no others.
TEST(StyleWalk, BoxesOfAStylesTextsAreRecomputedThroughNestedParts) {
    pntest::TestModel t;
    auto* mine = new PnDbTextStyleTableRecord(nullptr, "MINE");
    auto* other = new PnDbTextStyleTableRecord(nullptr, "OTHER");
    ASSERT_TRUE(t.model.TextStyleTable()->Add(mine));
    ASSERT_TRUE(t.model.TextStyleTable()->Add(other));
    auto* outer = new PnDbPart(nullptr, "OUTER", PnGeMatrix::Translation(PnGeVector(5, 0, 0)));
    t.model.AddEntity(outer);
    auto* inner = new PnDbPart(nullptr, "INNER", PnGeMatrix());
    t.model.AddEntity(inner, outer);
    // Built on inner's own part data, so the texts inside can be reached by two paths: through
    // outer and inner, and straight from the top.
    auto* again = new PnDbPart(nullptr, inner->PartData(), PnGeMatrix());
    t.model.AddEntity(again);

    std::vector<PnDbText*> ofMine{Text(mine, PnGePoint(0, 0, 0)), Text(mine, PnGePoint(1, 1, 0)),
                                  Text(mine, PnGePoint(2, 2, 0))};
    PnDbText* ofOther = Text(other, PnGePoint(3, 3, 0));
    t.model.AddEntity(ofMine[0]);
    t.model.AddEntity(ofMine[1], outer);
    t.model.AddEntity(ofMine[2], inner);
    t.model.AddEntity(ofOther, inner);
    std::vector<std::pair<PnGePoint, PnGePoint>> good;
    for (PnDbText* e : ofMine) {
        PnGePoint lo;
        PnGePoint hi;
        e->GetMBox(lo, hi);
        // The box must have a width, or finding it again later would prove little.
        ASSERT_LT(lo.x, hi.x);
        good.emplace_back(lo, hi);
    }
    // The texts stand between (0, 0) and (3, 3), so a computed box cannot equal this marker by
    // chance.
    const PnGePoint spoilt(-99, -99, 0);
    for (PnDbEntity* e : {static_cast<PnDbEntity*>(ofMine[0]), static_cast<PnDbEntity*>(ofMine[1]),
                          static_cast<PnDbEntity*>(ofMine[2]), static_cast<PnDbEntity*>(ofOther)})
        e->SetBox(spoilt, spoilt);

    t.model.ResetMBoxByStyle(mine, 4);
    EXPECT_TRUE(BoxIs(ofMine[0], spoilt, spoilt)) << "bit 2 is dimensions only";
    t.model.ResetMBoxByStyle(mine, 2);
    for (std::size_t i = 0; i < ofMine.size(); ++i)
        EXPECT_TRUE(BoxIs(ofMine[i], good[i].first, good[i].second)) << i;
    EXPECT_TRUE(BoxIs(ofOther, spoilt, spoilt));
    // A null style only has to return; nothing is compared afterwards.
    t.model.ResetMBoxByStyle(nullptr, 2);
}

} // namespace
