// One drawing taken into another: every entity arrives, every object has a
// handle of the receiving drawing that no other object holds, and layers,
// line types and shared content are still what they were.
#include <functional>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "PnSampleDrawing.h"
#include "PnTextFiles.h"
#include "pnstore/PnDbStubManager.h"
#include "pnstore/PnMdbFiler.h"

using pntest::Drawing;

namespace {

// Every object of the tree (each part data once) with its layer and line
// type names.
struct Census {
    int entities = 0;
    std::map<std::string, int> layers;
    std::set<const PnDbPartData*> data;
    std::vector<const PnDbObject*> objects;
};

void Count(const PnDbPart* part, Census& c, bool top) {
    if (!top)
        c.objects.push_back(part);
    PnDbPartData* data = part->PartData();
    if (!data || !c.data.insert(data).second || data->IsExternal())
        return;
    c.objects.push_back(data);
    for (POSITION p = data->OrderList()->GetHeadPosition(); p;) {
        auto* e = static_cast<PnDbEntity*>(data->OrderList()->GetNext(p));
        if (e->EntType() == 13) {
            Count(static_cast<PnDbPart*>(e), c, false);
            continue;
        }
        ++c.entities;
        c.objects.push_back(e);
        ++c.layers[(e->Layer() ? e->Layer()->Name() : "-") + "/" +
                   (e->LineType() && !GfIsLtypeMarker(e->LineType()) ? e->LineType()->Name() : "")];
    }
}

// Every object's handle names it in the model's table, and no two share one.
void ExpectOwnHandles(PnDbModel& m, const Census& c) {
    std::set<std::int32_t> seen;
    for (const PnDbObject* obj : c.objects) {
        ASSERT_NE(obj->Handle(), -1);
        EXPECT_EQ(m.StubManager()->At(obj->Handle()), obj);
        EXPECT_TRUE(seen.insert(obj->Handle()).second) << obj->Handle();
        EXPECT_EQ(obj->StubTable(), m.StubManager());
    }
}

// Layers and line types the entities name belong to the model's tables.
void ExpectOwnRecords(PnDbModel& m, PnDbPart* top) {
    top->PartData()->ForEachEntity([&](PnDbEntity* e) {
        if (e->Layer()) {
            EXPECT_EQ(m.LayerTable()->GetAt(e->Layer()->Name()), e->Layer());
        }
        if (e->LineType() && !GfIsLtypeMarker(e->LineType())) {
            EXPECT_EQ(m.LineTypeTable()->GetAt(e->LineType()->Name()), e->LineType());
        }
    });
}

} // namespace

TEST(MergeAndInsert, KeepEveryEntityRenewHandlesAndKeepReferences) {
    for (bool insert : {false, true}) {
        SCOPED_TRACE(insert ? "insert" : "merge");
        Drawing source;
        pntest::Fill(source.model, false);
        Census before;
        Count(source.model.TopPart(), before, true);
        Drawing target;
        pntest::Fill(target.model, false);
        Census own;
        Count(target.model.TopPart(), own, true);
        PnDbPart* out = nullptr;
        const PnGeMatrix at = PnGeMatrix::Translation(PnGeVector(500, 0, 0));
        ASSERT_EQ(insert ? target.model.InsertModel(&source.model, out)
                         : target.model.MergeCurPart(&source.model, out, 0, at),
                  1);
        ASSERT_NE(out, nullptr);
        Census after;
        Count(target.model.TopPart(), after, true);
        EXPECT_EQ(after.entities, own.entities + before.entities);
        // The same entities on layers and line types of the same names.
        std::map<std::string, int> expected = own.layers;
        for (const auto& [name, n] : before.layers)
            expected[name] += n;
        EXPECT_EQ(after.layers, expected);
        ExpectOwnHandles(target.model, after);
        ExpectOwnRecords(target.model, target.model.TopPart());
        // The shared door of the source is still placed twice, by one part data.
        int doors = 0;
        std::set<const PnDbPartData*> doorData;
        target.model.TopPart()->PartData()->ForEachEntity([&](PnDbEntity* e) {
            if (e->EntType() == 13 && static_cast<PnDbPart*>(e)->Name() == "door") {
                ++doors;
                doorData.insert(static_cast<PnDbPart*>(e)->PartData());
            }
        });
        EXPECT_EQ(doors, 4);
        EXPECT_EQ(doorData.size(), 2u);
        // Layer counts hold what is on them.
        auto* walls = static_cast<PnDbLayerTableRecord*>(target.model.LayerTable()->GetAt("Walls"));
        EXPECT_EQ(walls->NoReferenced(), 6u);
        if (!insert) {
            EXPECT_EQ(source.model.TopPart(), nullptr);
            EXPECT_TRUE(out->IsShared());
            EXPECT_TRUE(out->Matrix().IsEqualTo(at, 0.0));
        } else {
            EXPECT_EQ(out->PartData()->EntityCount(), 0);
        }
        // What arrived saves and reads back.
        const std::string path =
            (pntest::TestFolder() / (insert ? "inserted.mdb" : "merged.mdb")).string();
        ASSERT_EQ(target.model.SaveMdbFile(path.c_str(), 0), 1) << target.model.LastFileReport();
        Drawing again;
        ASSERT_EQ(again.model.ReadMdbFile(path.c_str()), 1) << again.model.LastFileReport();
        Census read;
        Count(again.model.TopPart(), read, true);
        EXPECT_EQ(read.entities, after.entities);
        EXPECT_EQ(read.layers, after.layers);
    }
}
