// A contour chain followed through a part's curves: the curves it meets
// picked (or unpicked), ending where it closes, at a branch or at a dead
// end, with the command status word telling which.
#include <gtest/gtest.h>

#include <set>

#include "SelectFixture.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnSystem.h"

namespace {

using pntest::P;

class ContourChain : public pntest::SelectTest {
protected:
    void SetUp() override {
        SelectTest::SetUp();
        // A square a-b-c-d, walked from b's far corner.
        a = Line(P(0, 0), P(10, 0));
        b = Line(P(10, 0), P(10, 10));
        c = Line(P(10, 10), P(0, 10));
        d = Line(P(0, 10), P(0, 0));
        gp->m_nCmdStatus = 0;
    }
    short Walk(PnDbCurve* last = nullptr) {
        at = P(10, 10);
        current = b;
        return t.model.TopPart()->Finding(&current, &at, a, last);
    }
    PnDbLine *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
    PnDbCurve* current = nullptr;
    PnGePoint at;
};

} // namespace

TEST_F(ContourChain, AClosedChainIsPickedRoundToItsStart) {
    EXPECT_EQ(Walk(), 1);
    EXPECT_EQ(current, a);
    EXPECT_TRUE(at.IsEqualTo(P(10, 0), 1e-12));
    EXPECT_EQ(gp->m_nCmdStatus, 1);
    EXPECT_EQ(pntest::PickedEntities(), (std::set<PnDbEntity*>{c, d, a}));
    // Each picked through the model's instance of the part.
    const PsPickEnt* pick = c->PickEnt();
    ASSERT_TRUE(pick);
    EXPECT_EQ(pick->m_pPart, t.model.TopPart());
    EXPECT_EQ(pick->m_nOccurrence, t.model.VisitCount());

    // Neither adding nor taking away: the selection stays as it is.
    gpPickList->SetPickAddOption(2);
    EXPECT_EQ(Walk(), 1);
    EXPECT_EQ(pntest::PickedEntities().size(), 3u);
    // Walked again taking away: the same curves leave the selection.
    gpPickList->SetPickAddOption(1);
    EXPECT_EQ(Walk(), 1);
    EXPECT_TRUE(pntest::PickedEntities().empty());
}

TEST_F(ContourChain, TheWalkStopsAtTheLastCurveABranchOrADeadEnd) {
    EXPECT_EQ(Walk(d), 1) << "the last curve ends it";
    EXPECT_EQ(current, d);
    EXPECT_EQ(pntest::PickedEntities(), (std::set<PnDbEntity*>{c, d}));
    gpPickList->ClearPickList(0, -9);

    PnDbLine* spur = Line(P(0, 10), P(-5, 15));
    EXPECT_EQ(Walk(), 2);
    EXPECT_EQ(gp->m_nCmdStatus, 4);
    EXPECT_EQ(current, c) << "it stands where the ways part";
    EXPECT_TRUE(at.IsEqualTo(P(0, 10), 1e-12));
    t.model.TopPart()->PartData()->SubFreeEntity(spur);
    gpPickList->ClearPickList(0, -9);

    t.model.TopPart()->PartData()->SubFreeEntity(d);
    d = nullptr;
    EXPECT_EQ(Walk(), 0);
    EXPECT_EQ(gp->m_nCmdStatus, 1);
    EXPECT_EQ(pntest::PickedEntities(), (std::set<PnDbEntity*>{c}));
}
