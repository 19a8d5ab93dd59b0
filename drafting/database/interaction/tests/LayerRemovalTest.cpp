// Freeing a layer's entities throughout a drawing: parts stay, nested parts
// lose theirs too, the journal brings them back, and the snap engine holds
// no candidate that went.
#include <gtest/gtest.h>

#include "PnSampleDrawing.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnSnap.h"

using pntest::Drawing;
using pntest::P;

namespace {

// The snap engine of the test (the process's when there is one), its
// candidates put back after.
class SnapScope {
public:
    SnapScope() : m_saved(gpSnap) {
        if (!gpSnap)
            gpSnap = &m_local;
        m_count = gpSnap->m_nCand;
        for (int i = 0; i < PnSnap::kMaxCand; ++i)
            m_cands[i] = gpSnap->m_pCandEnt[i];
        gpSnap->m_nCand = 0;
    }
    ~SnapScope() {
        for (int i = 0; i < PnSnap::kMaxCand; ++i)
            gpSnap->m_pCandEnt[i] = m_cands[i];
        gpSnap->m_nCand = m_count;
        gpSnap = m_saved;
    }
    SnapScope(const SnapScope&) = delete;
    SnapScope& operator=(const SnapScope&) = delete;
    void Add(PnDbEntity* e, double param) {
        const int n = gpSnap->m_nCand++;
        gpSnap->m_pCandEnt[n] = e;
        gpSnap->m_dParam[n] = param;
        gpSnap->m_pCandPart[n] = nullptr;
    }
    std::vector<PnDbEntity*> Held() const {
        return {gpSnap->m_pCandEnt, gpSnap->m_pCandEnt + gpSnap->m_nCand};
    }

private:
    PnSnap m_local;
    PnSnap* m_saved;
    int m_count = 0;
    PnDbEntity* m_cands[PnSnap::kMaxCand] = {};
};

// Entities of the whole tree on the layer, and parts among them.
int OnLayer(PnDbModel& m, const PnDbLayerTableRecord* layer) {
    int n = 0;
    m.TopPart()->PartData()->ForEachEntity([&](PnDbEntity* e) { n += e->Layer() == layer; });
    return n;
}

} // namespace

TEST(LayerRemoval, EntitiesGoEverywhereAndSnapsLetGo) {
    Drawing d;
    pntest::Fill(d.model, false);
    PnDbModel& m = d.model;
    PnDbLayerTableRecord* walls = pntest::Layer(m, "Walls");
    PnDbLayerTableRecord* zero = pntest::Layer(m, "0");
    PnDbPartData* top = m.TopPart()->PartData();
    // A construction line and a part on the layer besides the sample's
    // line, arc and the line in the part "plain".
    auto* xline = new PnDbLine(nullptr, 9, nullptr, 0, 1, walls, P(0, 0), P(1, 1));
    xline->SetLineType(static_cast<PeLineType>(154), 0);
    m.AddEntity(xline);
    auto* onWalls = new PnDbPart(nullptr, "on walls");
    onWalls->SetLayer(walls, 0);
    m.AddEntity(onWalls);
    onWalls->PartData()->AddEntity(new PnDbLine(nullptr, 1, nullptr, 0, 1, zero, P(0, 0), P(3, 0)));
    std::vector<PnDbEntity*> wallLines;
    PnDbEntity* arc = nullptr;
    top->ForEachEntity([&](PnDbEntity* e) {
        if (e->Layer() == walls && e->EntType() == 1 && e != xline)
            wallLines.push_back(e);
        if (e->Layer() == walls && e->EntType() == 2)
            arc = e;
    });
    ASSERT_EQ(wallLines.size(), 2u);
    ASSERT_NE(arc, nullptr);
    PnDbEntity* kept = static_cast<PnDbEntity*>(onWalls->PartData()->EntList(100)->GetHead());
    const int before = OnLayer(m, walls);

    SnapScope snap;
    snap.Add(wallLines[0], 0.1);
    snap.Add(arc, 0.2);
    snap.Add(kept, 0.3);
    snap.Add(xline, 0.4);
    snap.Add(wallLines[1], 0.5);

    // Only what the line type shows on: the arc and the construction line.
    m.Undo()->StartUndoWrite();
    m.SubFreeDefinedLineTypeEntityInLayer(walls, 1);
    m.Undo()->EndUndoWrite();
    EXPECT_EQ(OnLayer(m, walls), before - 2);
    EXPECT_EQ(snap.Held(), (std::vector<PnDbEntity*>{wallLines[0], kept, wallLines[1]}));
    // The later candidates' data moved up with them.
    EXPECT_EQ(gpSnap->m_dParam[1], 0.3);
    EXPECT_EQ(gpSnap->m_dParam[2], 0.5);

    // Then the rest: the part on the layer and what it holds stay.
    m.Undo()->StartUndoWrite();
    m.SubFreeLayerWithEntity(walls);
    m.Undo()->EndUndoWrite();
    EXPECT_EQ(OnLayer(m, walls), 1);
    EXPECT_EQ(snap.Held(), std::vector<PnDbEntity*>{kept});
    EXPECT_EQ(onWalls->PartData()->EntityCount(), 1);
    m.UpdateLayerCount(walls);
    EXPECT_EQ(walls->NoReferenced(), 1u);

    // Both removals are journalled.
    pntest::HostWindow window;
    PnHostWindow* const savedWnd = gp->m_pMainWnd;
    gp->m_pMainWnd = &window;
    EXPECT_EQ(m.Undo()->PelorUndo(2), 1);
    gp->m_pMainWnd = savedWnd;
    EXPECT_EQ(OnLayer(m, walls), before);
}
