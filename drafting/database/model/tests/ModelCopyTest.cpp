// A drawing copied whole: equal object for object, working in the same
// instance, and owing nothing to the drawing it came from.
#include <memory>

#include <gtest/gtest.h>

#include "PnModelText.h"
#include "PnSampleDrawing.h"
#include "pnstore/PnDbViewTables.h"

using pntest::Drawing;

namespace {

// Deletes a model while it is the current one.
struct ModelDeleter {
    void operator()(PnDbModel* m) const {
        PnDbCurrentModel scope(m);
        delete m;
    }
};
using ModelPtr = std::unique_ptr<PnDbModel, ModelDeleter>;

PnDbPart* PartNamed(PnDbPartData* data, const std::string& name) {
    PnDbEntList* parts = data->EntList(13);
    for (POSITION p = parts->GetHeadPosition(); p;) {
        auto* part = static_cast<PnDbPart*>(parts->GetNext(p));
        if (part->Name() == name)
            return part;
    }
    return nullptr;
}

} // namespace

TEST(ModelCopy, CopiesAreEqualAndTheirOwn) {
    for (const bool threeD : {false, true}) {
        SCOPED_TRACE(threeD);
        ModelPtr copy;
        std::string before;
        {
            Drawing d;
            PnDbModel& m = d.model;
            pntest::Fill(m, threeD);
            m.ViewTable()->Add(new PnDbViewTableRecord(nullptr, "North", pntest::P(4, 5)));
            m.UCSTable()->Add(new PnDbUCSTableRecord(nullptr, "Tilted"));
            m.SetIsoMode(2);
            m.SetUV(0.0);
            PnDbPart* door = PartNamed(m.TopPart()->PartData(), "door");
            ASSERT_NE(door, nullptr);
            PnDbPart* knob = PartNamed(door->PartData(), "knob");
            ASSERT_NE(knob, nullptr);
            // The second instance of the knob (in the turned door).
            ASSERT_EQ(m.SetCurPart(knob, 2), 1);
            before = pntest::DescribeModel(m);
            PnDbModel* current = gpDbSystem->CurModel();
            copy.reset(static_cast<PnDbModel*>(m._Copy()));
            ASSERT_TRUE(copy);
            EXPECT_EQ(gpDbSystem->CurModel(), current);
            EXPECT_EQ(copy->LastFileReport(), "");
            // The source is left as it was, its save date too.
            EXPECT_EQ(pntest::DescribeModel(m), before);
            EXPECT_EQ(pntest::DescribeModel(*copy), before);
            EXPECT_NE(copy->CurPart(), knob);
            ASSERT_NE(copy->CurPart(), nullptr);
            EXPECT_EQ(copy->CurPart()->Name(), "knob");
            EXPECT_EQ(copy->VisitCount(), 2);
            EXPECT_TRUE(copy->CurMatrix().IsEqualTo(m.CurMatrix(), 1e-12));
            EXPECT_EQ(copy->IsoMode(), 2);
            EXPECT_TRUE(copy->UAxis().IsEqualTo(m.UAxis(), 1e-12));
            EXPECT_EQ(copy->Is3DFlag(), m.Is3DFlag());
            // Every object of the copy is its own, and so is what it uses.
            copy->TopPart()->PartData()->ForEachEntity([&](PnDbEntity* e) {
                EXPECT_EQ(e->StubTable(), copy->StubManager());
                if (e->Layer()) {
                    EXPECT_EQ(e->Layer()->Owner(), copy->LayerTable());
                }
            });
        }
        // With the source gone the copy still describes (and frees) whole.
        PnDbCurrentModel scope(copy.get());
        EXPECT_EQ(pntest::DescribeModel(*copy), before);
    }
}

TEST(ModelCopy, NothingToCopyChangesNothing) {
    Drawing d;
    pntest::Fill(d.model, false);
    const std::string before = pntest::DescribeModel(d.model);
    PnDbModel empty;
    for (const PnDbObject* from :
         {static_cast<const PnDbObject*>(nullptr), static_cast<const PnDbObject*>(&d.model),
          static_cast<const PnDbObject*>(&empty)}) {
        d.model.SetDataFrom(from);
        EXPECT_EQ(pntest::DescribeModel(d.model), before);
    }
}
