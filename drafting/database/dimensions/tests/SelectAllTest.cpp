// Select all: by the entity mask and by the kind and colour criteria, on a
// drawing of every kind with hidden layers and the filter, its refusals,
// and Escape during a long walk.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "SelectFixture.h"

namespace {

using pntest::P;

class SelectAll : public pntest::SelectTest {
protected:
    // What the walk should take: shown, pickable, passing `keep`.
    std::set<PnDbEntity*> Shown(bool (*keep)(PnDbEntity*)) const {
        std::set<PnDbEntity*> out;
        for (PnDbEntity* e : all)
            if (!hidden.contains(e) && keep(e))
                out.insert(e);
        return out;
    }
    static int Kind(PnDbEntity* e) { return static_cast<int>(e->EntType()); }
};

TEST_F(SelectAll, ByEntityMaskTakesTheListsOfTheMask) {
    FillAll();
    struct Case {
        int mask;
        bool (*keep)(PnDbEntity*);
    };
    const Case cases[] = {
        {0x7fff, [](PnDbEntity*) { return true; }},
        {0x1, [](PnDbEntity* e) { return dynamic_cast<PnDbCurve*>(e) && Kind(e) != 13; }},
        {0x2 | 0x400, [](PnDbEntity* e) { return Kind(e) == 6 || Kind(e) == 0; }},
        {0x8 | 0x4 | 0x20,
         [](PnDbEntity* e) { return Kind(e) == 8 || Kind(e) == 7 || Kind(e) == 10; }},
        {0x40 | 0x200 | 0x100,
         [](PnDbEntity* e) { return Kind(e) == 11 || Kind(e) == 14 || Kind(e) == 13; }},
    };
    for (const Case& c : cases) {
        gpPickList->ClearPickList(0, -9);
        gpPickList->SetEntityMask(c.mask);
        EXPECT_EQ(gpPickList->SelectAllEntity(), 1);
        EXPECT_EQ(Picked(), Shown(c.keep)) << std::hex << c.mask;
    }
    // Add mode adds only what is not picked yet (the order kept); remove
    // mode takes out only what was picked through this part and occurrence.
    gpPickList->ClearPickList(0, -9);
    gpPickList->SetEntityMask(0x7fff);
    PnDbEntity* first = all[5];
    gpPickList->AddPickEntity(first, t.model.CurPart(), t.model.VisitCount(), t.model.CurMatrix(),
                              0, nullptr);
    PnDbEntity* elsewhere = all[7];
    gpPickList->AddPickEntity(elsewhere, nullptr, 3, PnGeMatrix(), 0, nullptr);
    gpPickList->SelectAllEntity();
    EXPECT_EQ(gpPickList->Records().GetHead()->m_pEntity, first);
    EXPECT_EQ(Picked(), Shown([](PnDbEntity*) { return true; }));
    gpPickList->SetPickAddOption(1);
    EXPECT_EQ(gpPickList->SelectAllEntity(), 1);
    EXPECT_EQ(Picked(), std::set<PnDbEntity*>{elsewhere});
    EXPECT_GE(t.window.redrawn, 1); // remove mode redraws the view
}

TEST_F(SelectAll, RefusesWhileCommandsForbidAndWhenThePartIsHidden) {
    FillAll();
    struct Case {
        int command;
        int second;
        short disp;
        short want;
    };
    const Case cases[] = {{88, 1, 1, 0}, {87, 0, 1, 0}, {87, 1, 1, 1}, {0, 0, 0, 0}, {0, 0, 1, 1}};
    for (const Case& c : cases) {
        gpPickList->ClearPickList(0, -9);
        gp->m_nCurCommand = c.command;
        gp->m_nSecondCommandFlag = c.second;
        t.model.CurPart()->SetDisp(c.disp);
        EXPECT_EQ(gpPickList->SelectAllEntity(), c.want) << c.command << "/" << c.disp;
        EXPECT_EQ(gpPickList->GetCount() > 0, c.want == 1);
        gpPickList->ClearPickList(0, -9);
        gpPickList->SelectAllCurPartEnt(1, 0);
        EXPECT_EQ(gpPickList->GetCount() > 0, c.disp == 1);
    }
    gp->m_nCurCommand = 0;
    gp->m_nSecondCommandFlag = 0;
    t.model.CurPart()->SetDisp(1);
}

TEST_F(SelectAll, ByCriteriaOfKindAndColour) {
    FillAll();
    auto& picks = *gpPickList;
    // A new pick list's criteria let nothing of a coloured drawing through.
    picks.SelectAllCurPartEnt(0, 0);
    EXPECT_EQ(picks.GetCount(), 0);
    // Full circles and ellipses share kind 5; colour 4 is the ellipse's.
    picks.m_nSelectAllKinds = 1u << 5;
    picks.m_selectAllColors[3] = 1;
    picks.SelectAllCurPartEnt(0, 1);
    EXPECT_EQ(Picked(), Shown([](PnDbEntity* e) { return Kind(e) == 2 && e->Color() == 3; }));
    picks.m_selectAllColors[4] = 1;
    picks.SelectAllCurPartEnt(0, 1);
    EXPECT_EQ(Picked(), Shown([](PnDbEntity* e) {
                  return Kind(e) == 5 || (Kind(e) == 2 && e->Color() == 3);
              }));
    // Lines and texts of colour 1; the filter keeps the texts only.
    picks.ClearPickList(0, -9);
    picks.m_nSelectAllKinds = (1u << 1) | (1u << 6);
    picks.m_selectAllColors[1] = 1;
    picks.Filter().AddFilter(PeFilterType::Kind, "TEXT", "");
    picks.SetFilterFlag(1);
    picks.SelectAllCurPartEnt(0, 0);
    EXPECT_EQ(Picked(), Shown([](PnDbEntity* e) { return Kind(e) == 6; }));
    picks.SetFilterFlag(0);
    // Ignoring the criteria takes everything shown; remove mode by the
    // criteria takes out the lines and texts.
    picks.SelectAllCurPartEnt(1, 1);
    EXPECT_EQ(Picked(), Shown([](PnDbEntity*) { return true; }));
    picks.SetPickAddOption(1);
    picks.SelectAllCurPartEnt(0, 1);
    EXPECT_EQ(Picked(), Shown([](PnDbEntity* e) { return Kind(e) != 1 && Kind(e) != 6; }));
}

TEST(SelectAllKinds, KindIndexes) {
    PnDbArc arc(nullptr, 1, nullptr, 0, 1, nullptr, kPeArc, P(0, 0), 1, 0, 90);
    PnDbArc circle(nullptr, 1, nullptr, 0, 1, nullptr, kPeCircle, P(0, 0), 1, 0, 360);
    PnDbLine line(nullptr, 1, nullptr, 0, 1, nullptr, P(0, 0), P(1, 0));
    EXPECT_EQ(PnPickList::SelectAllKind(&arc), 2);
    EXPECT_EQ(PnPickList::SelectAllKind(&circle), 5);
    EXPECT_EQ(PnPickList::SelectAllKind(&line), 1);
}

// A million entities: Escape between two hundreds stops the walk, what was
// taken stays taken.
TEST_F(SelectAll, EscapeStopsALongWalk) {
    PnDbPartData* top = t.Top();
    const int n = 1000000;
    for (int i = 0; i < n; ++i)
        top->_AddEntity(
            new PnDbPosition(nullptr, 1, nullptr, 0, 1, zero, P(i % 1000, i / 1000), 0));
    t.window.escapeAt = 4; // asked before 0, 100, 200, then 300
    gpPickList->SetEntityMask(0x400);
    EXPECT_EQ(gpPickList->SelectAllEntity(), 1);
    EXPECT_EQ(gpPickList->GetCount(), 300);
    t.window.escapeAt = 0;
    gpPickList->ClearPickList(0, -9);
}

} // namespace
