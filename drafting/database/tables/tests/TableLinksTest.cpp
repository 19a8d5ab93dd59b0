// The tables without the layers above: a layer counts its users through
// what the entities answer, line types get their pens from the database
// system, and text styles load their fonts through the model; here each
// through a stand-in, and with none a table belongs to no model.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "pnstore/PnDbLayerTable.h"
#include "pnstore/PnDbLinetypeTable.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnTableLinks.h"
#include "pnstore/PnVectorFontNames.h"

namespace {

// Entities the tables only hand back: addresses that are never read.
PnDbEntity* Entity(int i) {
    static char storage[4][16];
    return reinterpret_cast<PnDbEntity*>(storage[i]);
}

class StandInEntities final : public PnTableEntityLink {
public:
    StandInEntities() : m_saved(GfSetTableEntityLink(this)) {}
    ~StandInEntities() { GfSetTableEntityLink(m_saved); }
    StandInEntities(const StandInEntities&) = delete;
    StandInEntities& operator=(const StandInEntities&) = delete;

    PnDbLayerTableRecord* LayerOf(const PnDbEntity* e) override { return layers[e]; }
    void SetLayer(PnDbEntity* e, const PnDbLayerTableRecord* layer) override {
        layers[e] = const_cast<PnDbLayerTableRecord*>(layer);
    }

    std::map<const PnDbEntity*, PnDbLayerTableRecord*> layers;

private:
    PnTableEntityLink* m_saved;
};

class StandInPens final : public PnTablePenLink {
public:
    StandInPens() : m_saved(GfSetTablePenLink(this)), m_savedMode(gp->m_nPenMode) {
        gp->m_nPenMode = 1;
    }
    ~StandInPens() {
        gp->m_nPenMode = m_savedMode;
        GfSetTablePenLink(m_saved);
    }
    StandInPens(const StandInPens&) = delete;
    StandInPens& operator=(const StandInPens&) = delete;

    void MakePens(PnDbLinetypeTableRecord* lt) override { made.push_back(lt->Name()); }
    void CreatePen(PnDbLinetypeTableRecord* lt) override { created.push_back(lt->Name()); }
    short PensMade() override { return pensMade; }
    void SetPensMade(short v) override { pensMade = v; }
    void SetPenCount(int n) override { counts.push_back(n); }

    std::vector<std::string> made;
    std::vector<std::string> created;
    std::vector<int> counts;
    short pensMade = 0;

private:
    PnTablePenLink* m_saved;
    std::int16_t m_savedMode;
};

TEST(TableLinks, ALayerCountsTheUsersTheEntitiesMoveOntoIt) {
    StandInEntities entities;
    PnDbLayerTableRecord a(nullptr, "A");
    PnDbLayerTableRecord b(nullptr, "B");
    a.AddEntity(Entity(0));
    a.AddEntity(Entity(1));
    EXPECT_EQ(a.NoReferenced(), 2u);
    // Onto another layer: off the first one.
    b.AddEntity(Entity(1));
    EXPECT_EQ(a.NoReferenced(), 1u);
    EXPECT_EQ(b.NoReferenced(), 1u);
    EXPECT_EQ(entities.layers[Entity(1)], &b);
    EXPECT_EQ(a.SubtractEntity(Entity(1)), 0) << "not a user of this layer";
    EXPECT_EQ(b.SubtractEntity(Entity(1)), 1);
    EXPECT_EQ(entities.layers[Entity(1)], nullptr);
    EXPECT_EQ(b.NoReferenced(), 0u);
}

TEST(TableLinks, WithoutTheEntitiesALayerTakesNoUsers) {
    PnDbLayerTableRecord a(nullptr, "A");
    EXPECT_EQ(a.AddEntity(Entity(2)), nullptr);
    EXPECT_EQ(a.NoReferenced(), 0u);
    EXPECT_EQ(a.SubtractEntity(Entity(2)), 0);
}

TEST(TableLinks, LineTypesGetTheirPensFromTheDatabaseSystem) {
    StandInPens pens;
    PnDbLinetypeTable table;
    auto* dashes = new PnArrayTemplate<double>();
    dashes->Add(2.0);
    dashes->Add(-1.0);
    auto* lt = new PnDbLinetypeTableRecord(&table, "DASH2", dashes, 0, "");
    ASSERT_TRUE(table.Add(lt));
    // The first start makes every line type's pens and starts the count
    // anew; a later one gives each record the pens already made.
    table.Init("");
    EXPECT_EQ(pens.counts, std::vector<int>{0});
    const std::size_t records = pens.created.size();
    EXPECT_EQ(records, static_cast<std::size_t>(table.RecordList()->GetCount()));
    EXPECT_EQ(pens.created.front(), "DASH2");
    EXPECT_EQ(pens.pensMade, 1);
    table.Init("");
    EXPECT_EQ(pens.created.size(), 2 * records);
    EXPECT_EQ(pens.counts, std::vector<int>{0}) << "the count is not started again";
    lt->MakeNewPen();
    EXPECT_EQ(pens.made, std::vector<std::string>{"DASH2"});
}

TEST(TableLinks, WithoutTheModelATextStyleLoadsNoFontAndBelongsToNoModel) {
    PnDbTextStyleTable table;
    auto* style = new PnDbTextStyleTableRecord(&table, "S");
    ASSERT_TRUE(table.Add(style));
    EXPECT_EQ(style->SetEngFont("no-such-font.vf"), 0);
    EXPECT_EQ(style->EngFont(), 0);
    EXPECT_EQ(GfCurrentTable(PnTableModelLink::Table::TextStyles), nullptr);
    EXPECT_EQ(GfTableOf(nullptr, PnTableModelLink::Table::TextStyles), nullptr);
    EXPECT_EQ(GfStubsOf(nullptr), nullptr);
    // Nothing but STANDARD is kept; nothing tells that a text uses a style.
    EXPECT_EQ(table.Purge(), 1);
}

} // namespace
