// The undo journal over a table of edits: every step undone and redone
// restores the exact state before and after it, and a step that cannot be
// applied changes neither the model nor the history.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "PnRecordSet.h"
#include "PnTestModel.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnUndo.h"

namespace {

// Drives the undo journal over a small drawing with one extra layer, one extra part and three
// lines. Edits run between StartUndoWrite and EndUndoWrite, and State turns the model and view
// into text, so an undo or redo is judged by comparing strings. The tests cover a full walk back
// and forth through many kinds of edit, empty and refused steps, steps that fail before or during
// their application, and a missing host window. The global gp points at the fixture's own view
// while a test runs, so tests here share that global state.
class UndoFixture : public testing::Test {
public:
    void SetUp() override {
        gp->m_pCurGL = &gl;
        gp->m_bViewUndo = 1;
        walls = new PnDbLayerTableRecord(nullptr, "Walls", 2);
        t.model.LayerTable()->Add(walls);
        sub = new PnDbPart(nullptr, "sub");
        t.model.AddEntity(sub);
        for (int i = 0; i < 3; ++i)
            lines.push_back(Add(i));
        // Drops what the setup itself may have journalled, so that the first undo in a test meets
        // the test's own steps.
        undo()->ResetUndo();
    }
    void TearDown() override {
        // gp outlives the fixture while gl does not, so the pointer has to be cleared before gl is
        // destroyed.
        gp->m_pCurGL = nullptr;
        gp->m_bViewUndo = 0;
    }

    PnUndo* undo() { return t.model.Undo(); }
    PnDbLine* Add(int i) {
        auto* l = new PnDbLine(nullptr, static_cast<std::int16_t>(i), nullptr, 0, 1, t.Layer0(),
                               PnGePoint(i, 0, 0), PnGePoint(i, 1, 0));
        t.model.AddEntity(l);
        return l;
    }
    // Looks the line up by handle at the moment of use, since a pointer kept from before a delete
    // and its undo need not be valid. The result is null if the object found is not a line.
    PnDbLine* Find(std::int32_t handle) {
        return dynamic_cast<PnDbLine*>(t.model.StubManager()->At(handle));
    }

    // Everything the edits touch, as text.
    std::string State() {
        // An edit is only tested as far as its effect shows in this text. A new kind of edit that
        // touches something else needs that printed here too, or the table test reports that it
        // changed nothing.
        std::ostringstream s;
        pntest::Describer d;
        for (PnDbPartData* data : {t.Top(), sub->PartData()})
            s << data->Name() << ": " << d.Of(*data->OrderList()) << "\n";
        for (POSITION p = t.model.LayerTable()->RecordList()->GetHeadPosition(); p;)
            s << d.Of(static_cast<PnDbObject*>(t.model.LayerTable()->RecordList()->GetNext(p)))
              << "\n";
        const auto* current = t.model.LayerTable()->CurRecord();
        s << "current layer " << (current ? current->Name() : "-") << "\n";
        s << "current part " << t.model.CurPart()->PartData()->Name() << " visit "
          << t.model.VisitCount() << "\n";
        s << "view " << gl.m_vdcMin.x << " " << gl.m_vdcMin.y << " " << gl.m_vdcMax.x << " "
          << gl.m_vdcMax.y << "\n";
        return s.str();
    }

    // The edit must run inside the bracket to become one step, however many changes it makes. An
    // edit that journals nothing leaves no step behind.
    void Step(const std::function<void()>& edit) {
        undo()->StartUndoWrite();
        edit();
        undo()->EndUndoWrite();
    }

    pntest::TestModel t;
    PnGL gl;
    PnDbLayerTableRecord* walls = nullptr;
    PnDbPart* sub = nullptr;
    std::vector<PnDbLine*> lines;
};

struct Edit {
    const char* name;
    std::function<void(UndoFixture&)> apply;
};

TEST_F(UndoFixture, EveryEditUndoesAndRedoesToTheExactState) {
    const std::int32_t h0 = lines[0]->Handle();
    const std::int32_t h1 = lines[1]->Handle();
    const std::int32_t h2 = lines[2]->Handle();
    // The edits run in order on the same drawing and build on each other: "layer deleted" needs
    // the layer made by "layer added", and the last edit needs the first line still in place.
    const Edit edits[] = {
        {"add", [](UndoFixture& f) { f.Add(7); }},
        {"delete", [h1](UndoFixture& f) { f.t.model.SubFreeEntity(f.Find(h1)); }},
        {"geometry",
         [h0](UndoFixture& f) {
             f.Find(h0)->Xform(PnGeMatrix::Rotation(30.0, PnGePoint(2, 2, 0)));
         }},
        {"attributes",
         [h0](UndoFixture& f) {
             f.Find(h0)->SetColor(9, 1);
             f.Find(h0)->SetLineWidth(0.7, 1);
             f.Find(h0)->SetLineType(GfLtypeByLayer(), 1);
         }},
        {"layer",
         [h2](UndoFixture& f) {
             // The record is written by hand ahead of the change, because it has to capture the
             // layer the entity is still on.
             f.undo()->WriteUndoEnt(PnUndo::kEntLayer, f.Find(h2), nullptr);
             f.walls->AddEntity(f.Find(h2));
         }},
        {"move to another part",
         [h2](UndoFixture& f) { f.sub->PartData()->MoveEntToOtherPartData(f.Find(h2)); }},
        {"layer added",
         [](UndoFixture& f) {
             f.t.model.LayerTable()->AddLayer(new PnDbLayerTableRecord(nullptr, "New", 4));
         }},
        {"layer changed",
         [](UndoFixture& f) {
             // Again the record comes first, while the layer still has its old colour, property
             // and on state.
             f.undo()->WriteUndoLayer(PnUndo::kLayerChanged, f.walls, nullptr);
             f.walls->SetColor(6)->SetProperty("changed")->SetOff(1);
         }},
        {"current layer", [](UndoFixture& f) { f.t.model.LayerTable()->SetCurRecord(f.walls); }},
        {"layer deleted",
         [](UndoFixture& f) {
             auto* table = f.t.model.LayerTable();
             f.t.model.LayerTable()->DeleteLayer(
                 static_cast<PnDbLayerTableRecord*>(table->GetAt("New")));
         }},
        {"current part", [](UndoFixture& f) { f.t.model.SetCurPart(f.sub, 1); }},
        {"view",
         [](UndoFixture& f) {
             f.undo()->WriteUndoWindow(PnUndo::kViewChanged, &f.gl);
             // A window of the device's aspect, as the view keeps it.
             f.gl.m_vdcMin = PnGePoint(-6.25, -5, 0);
             f.gl.m_vdcMax = PnGePoint(6.25, 5, 0);
         }},
        {"several at once",
         [h0](UndoFixture& f) {
             PnDbLine* l = f.Add(8);
             l->SetColor(4, 1);
             f.t.model.SubFreeEntity(f.Find(h0));
             f.sub->PartData()->MoveEntToOtherPartData(l);
         }},
    };
    // states[i] is the drawing before edits[i] and states[i + 1] the one after it, so there is one
    // more state than there are edits.
    std::vector<std::string> states{State()};
    for (const Edit& e : edits) {
        Step([&] { e.apply(*this); });
        states.push_back(State());
        // Without this check an edit that did nothing would pass the undo and redo comparisons
        // below for free.
        ASSERT_NE(states.back(), states[states.size() - 2]) << e.name << " changed nothing";
    }
    ASSERT_EQ(undo()->Current(), std::size(edits));
    for (std::size_t i = std::size(edits); i > 0; --i) {
        ASSERT_EQ(undo()->PelorUndo(1), 1) << edits[i - 1].name;
        EXPECT_EQ(State(), states[i - 1]) << "undo of " << edits[i - 1].name;
    }
    // With every step undone, one more undo is refused and puts up message 50.
    EXPECT_EQ(undo()->PelorUndo(1), 0);
    for (std::size_t i = 0; i < std::size(edits); ++i) {
        ASSERT_EQ(undo()->PelorRedo(1), 1) << edits[i].name;
        EXPECT_EQ(State(), states[i + 1]) << "redo of " << edits[i].name;
    }
    // And back once more, in one call.
    ASSERT_EQ(undo()->PelorUndo(static_cast<int>(std::size(edits))), 1);
    EXPECT_EQ(State(), states[0]);
    // The single message comes from the refused undo above; the successful undos and redos show
    // none.
    EXPECT_TRUE(t.messages.shown.size() == 1 && t.messages.shown[0] == gp->GetString(50));
}

TEST_F(UndoFixture, EmptyStepsAndNewStepsAfterUndo) {
    EXPECT_EQ(undo()->PelorUndo(1), 0);
    ASSERT_EQ(t.messages.shown.size(), 1u);
    EXPECT_EQ(t.messages.shown.back(), gp->GetString(50));
    Step([&] { lines[0]->SetColor(3, 1); });
    // The empty step is not counted, so Current stays at 1 and the next undo reaches the colour
    // change.
    Step([] {});
    EXPECT_EQ(undo()->Current(), 1u);
    ASSERT_EQ(undo()->PelorUndo(1), 1);
    EXPECT_EQ(lines[0]->Color(), 0);
    // A step recorded after an undo discards the undone one, so the redo below finds nothing and
    // must not bring colour 3 back to the first line.
    Step([&] { lines[1]->SetColor(5, 1); });
    EXPECT_EQ(undo()->PelorRedo(1), 0);
    EXPECT_EQ(t.messages.shown.back(), gp->GetString(103));
    EXPECT_EQ(lines[0]->Color(), 0);
    EXPECT_EQ(lines[1]->Color(), 5);
}

TEST_F(UndoFixture, AStepNamingAMissingObjectChangesNothing) {
    const std::int32_t h = lines[1]->Handle();
    Step([&] { lines[0]->SetColor(3, 1); });
    // One step with two changes: the first can be undone, the second will name an entity that no
    // longer exists.
    Step([&] {
        lines[0]->SetColor(4, 1);
        Find(h)->SetColor(6, 1);
    });
    // The entity goes without the journal knowing.
    undo()->SetUndoSetFlag(0);
    t.model.SubFreeEntity(Find(h));
    undo()->SetUndoSetFlag(1);
    const std::string before = State();
    EXPECT_EQ(undo()->PelorUndo(1), 0);
    EXPECT_EQ(t.messages.shown.back(), gp->GetString(51));
    // The first line keeps colour 4 too: the step is refused whole, although that half of it could
    // have been undone.
    EXPECT_EQ(State(), before);
    EXPECT_EQ(undo()->Current(), 2u);
    EXPECT_EQ(undo()->Top(), 2u);
}

TEST_F(UndoFixture, AHandlerThatFailsHalfWayIsTakenBack) {
    auto* gone = new PnDbLayerTableRecord(nullptr, "Gone", 5);
    t.model.LayerTable()->Add(gone);
    Step([&] {
        t.model.LayerTable()->DeleteLayer(gone);
        lines[0]->SetColor(8, 1);
    });
    // Another layer of that name makes the deleted one impossible to add
    // back; the colour, put back first, is taken back again.
    undo()->SetUndoSetFlag(0);
    // Layer names clash regardless of case, so "GONE" blocks the return of "Gone".
    t.model.LayerTable()->Add(new PnDbLayerTableRecord(nullptr, "GONE", 1));
    undo()->SetUndoSetFlag(1);
    const std::string before = State();
    EXPECT_EQ(undo()->PelorUndo(1), 0);
    EXPECT_EQ(State(), before);
    EXPECT_EQ(lines[0]->Color(), 8);
    // The failed step stays current, which is what lets the same undo be tried again below.
    EXPECT_EQ(undo()->Current(), 1u);
    // Once the obstacle goes the step applies.
    undo()->SetUndoSetFlag(0);
    t.model.LayerTable()->Delete("GONE");
    undo()->SetUndoSetFlag(1);
    ASSERT_EQ(undo()->PelorUndo(1), 1);
    EXPECT_EQ(lines[0]->Color(), 0);
    // The layer is looked up by name, since the restored record need not be the object that gone
    // pointed to.
    EXPECT_NE(t.model.LayerTable()->GetAt("Gone"), nullptr);
}

TEST_F(UndoFixture, RefusedLayerEditsAreNotJournalled) {
    const std::uint64_t size = undo()->GetUndoDataSize();
    Step([&] {
        // A duplicate name, a layer in use, the current layer.
        auto* twin = new PnDbLayerTableRecord(nullptr, "walls", 1);
        EXPECT_EQ(t.model.LayerTable()->AddLayer(twin), 0);
        // A refused AddLayer does not take the record over, so the caller still has to delete it.
        delete twin;
        EXPECT_EQ(t.model.LayerTable()->DeleteLayer(t.Layer0()), 0);
    });
    EXPECT_EQ(undo()->Current(), 0u);
    // The refusals leave no bytes in the journal either, not just no step.
    EXPECT_EQ(undo()->GetUndoDataSize(), size);
}

TEST_F(UndoFixture, WithoutTheHostWindowNothingHappens) {
    Step([&] { lines[0]->SetColor(3, 1); });
    gp->m_pMainWnd = nullptr;
    // The undo is refused before it touches anything, and the step stays available for when the
    // window is back.
    EXPECT_EQ(undo()->PelorUndo(1), 0);
    EXPECT_EQ(lines[0]->Color(), 3);
    gp->m_pMainWnd = &t.window;
    EXPECT_EQ(undo()->PelorUndo(1), 1);
    // One redraw in all: the refused undo asked for none.
    EXPECT_EQ(t.window.redrawn, 1);
}

} // namespace
