// The core without the model: objects take handles from the model's link,
// and the undo journal records and takes back steps through the model's
// target, here a stand-in for both that keeps one number per object.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pnstore/PnArchive.h"
#include "pnstore/PnDbDictionary.h"
#include "pnstore/PnDbModelLink.h"
#include "pnstore/PnDbStubManager.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnUndo.h"
#include "pnstore/PnUndoTarget.h"

class PnDbEntity;

namespace {

// The journal hands the objects it is given to the target unread, so a core
// object stands for an entity.
PnDbEntity* AsEntity(PnDbObject* o) {
    // The entity class is incomplete here, so a static_cast would not compile. The address passes
    // through unchanged, which lets the target cast its void pointer straight back to PnDbObject.
    return reinterpret_cast<PnDbEntity*>(o);
}

// A model of numbered objects: the handle table, the journal, and a value
// per object that undo data holds.
class StandInModel final : public PnDbModelLink, public PnUndoTarget {
public:
    // Members initialise in declaration order and the saved pointers come last, so the handle
    // table and the journal already exist when the setters install this object. Each setter
    // returns what it replaces, for the destructor to put back.
    StandInModel()
        : m_savedLink(GfSetModelLink(this)), m_savedTarget(GfSetUndoTarget(this)),
          m_savedHook(GfSetReplayHook(&Replayed)) {
        m_savedWnd = gp->m_pMainWnd;
        gp->m_pMainWnd = &window;
        // The counter is static and outlives a model, so each new one starts it at zero.
        replays = 0;
    }
    // The body runs before the members are destroyed, so the globals no longer point here when the
    // table and the journal go. Declare registered objects after the model, so that they are
    // destroyed while the link still stands.
    ~StandInModel() {
        gp->m_pMainWnd = m_savedWnd;
        GfSetReplayHook(m_savedHook);
        GfSetUndoTarget(m_savedTarget);
        GfSetModelLink(m_savedLink);
    }
    StandInModel(const StandInModel&) = delete;
    StandInModel& operator=(const StandInModel&) = delete;

    // A recorded change of the object's value.
    void Change(PnDbObject* o, int value) {
        // Recording comes first because the journal has to capture the old value; after the
        // assignment below only the new one is left.
        journal.WriteUndoEnt(PnUndo::kEntGeometry, AsEntity(o), nullptr);
        values[o->Handle()] = value;
    }

    PnDbModel* Current() override { return nullptr; }
    PnDbStubManager* Stubs() override { return &stubs; }
    // Null here keeps new objects out of the table, while Stubs and Objects go on reaching the
    // ones already in it.
    PnDbStubManager* EntryStubs() override { return registering ? &stubs : nullptr; }
    PnUndo* Journal() override { return &journal; }
    double Version() override { return 3.0; }
    std::int16_t Is3D() override { return 0; }
    std::int16_t BkColor() override { return 10; }
    std::int16_t SetBkColor(std::int16_t) override { return 10; }
    PnGeMatrix CurMatrix() override { return PnGeMatrix(); }
    bool RedrawTimer(int&) override { return false; }

    PnDbStubManager* Objects() override { return &stubs; }
    void StepStarted() override { ++steps; }
    void Handles(std::int16_t kind, void* what, std::int32_t& handle, std::int32_t& part) override {
        kinds.push_back(kind);
        handle = static_cast<PnDbObject*>(what)->Handle();
        part = 0;
    }
    void Write(std::int16_t, char, void* what, void*, PnArchive& ar) override {
        // Exactly one 32-bit number, matching the single read in Restore.
        ar << static_cast<std::int32_t>(values[static_cast<PnDbObject*>(what)->Handle()]);
    }
    bool IsKind(std::int16_t kind, std::int32_t handle) override {
        // Turns false once the object has left the table, so a stale handle is not taken for an
        // entity.
        return kind == PnUndo::kEntity && stubs.At(handle) != nullptr;
    }
    bool CanRestore(std::int16_t) override { return true; }
    bool Restore(std::int16_t kind, char op, std::int32_t handle, std::int32_t,
                 PnArchive& ar) override {
        PnDbObject* o = stubs.At(handle);
        if (kind != PnUndo::kEntity || op != PnUndo::kEntGeometry || !o)
            return false;
        std::int32_t value = 0;
        ar >> value;
        // As an entity does: the value it gives up is the redo data.
        Change(o, value);
        return true;
    }
    void Cleared() override { ++cleared; }

    // Static because the hook is installed as a plain function, with no model to be called on.
    static void Replayed() { ++replays; }
    static inline int replays = 0;

    PnDbStubManager stubs;
    PnUndo journal;
    PnHostWindow window;
    bool registering = true;
    std::map<std::int32_t, int> values;
    std::vector<std::int16_t> kinds;
    int steps = 0;
    int cleared = 0;

private:
    PnDbModelLink* m_savedLink;
    PnUndoTarget* m_savedTarget;
    PnReplayHook m_savedHook;
    PnHostWindow* m_savedWnd = nullptr;
};

TEST(CoreModelLink, NewObjectsTakeHandlesOnlyWhileTheModelRegisters) {
    {
        PnDbDictionary alone;
        EXPECT_EQ(alone.StubTable(), nullptr) << "no model, no handle";
    }
    StandInModel m;
    auto registered = std::make_unique<PnDbDictionary>(nullptr, "A");
    EXPECT_EQ(registered->StubTable(), &m.stubs);
    EXPECT_EQ(m.stubs.At(registered->Handle()), registered.get());
    m.registering = false;
    PnDbDictionary unregistered(nullptr, "B");
    EXPECT_EQ(unregistered.StubTable(), nullptr);
    // Read before the reset, since the object cannot be asked for its handle afterwards.
    const std::int32_t h = registered->Handle();
    registered.reset();
    EXPECT_EQ(m.stubs.At(h), nullptr) << "a freed object left the table";
}

TEST(CoreModelLink, TheJournalTakesStepsBackAndForthThroughTheModelsTarget) {
    StandInModel m;
    PnDbDictionary o(nullptr, "A");
    m.values[o.Handle()] = 1;
    m.journal.StartUndoWrite();
    // Records 1, then sets 2. The undo reads 1 back and, through Change, records 2 for the redo,
    // which brings the value to 2 again.
    m.Change(&o, 2);
    m.journal.EndUndoWrite();
    EXPECT_EQ(m.steps, 1);
    EXPECT_EQ(m.kinds, std::vector<std::int16_t>{PnUndo::kEntity});
    ASSERT_EQ(m.journal.Current(), 1u);

    EXPECT_EQ(m.journal.PelorUndo(1), 1);
    EXPECT_EQ(m.values[o.Handle()], 1);
    EXPECT_EQ(m.journal.Current(), 0u);
    EXPECT_EQ(m.journal.PelorRedo(1), 1);
    EXPECT_EQ(m.values[o.Handle()], 2);
    EXPECT_EQ(m.journal.Current(), 1u);
    EXPECT_EQ(StandInModel::replays, 2) << "each replay tells the layers above first";

    m.journal.ResetUndo();
    EXPECT_EQ(m.cleared, 1);
    EXPECT_EQ(m.journal.Current(), 0u);
}

TEST(CoreModelLink, AStepNamingAnObjectThatWentIsRefusedWhole) {
    StandInModel m;
    PnDbDictionary kept(nullptr, "kept");
    auto gone = std::make_unique<PnDbDictionary>(nullptr, "gone");
    m.journal.StartUndoWrite();
    // No value was set before, so the map yields 0 and that is recorded as the old value. An undo
    // applied in part could leave 0 here instead of 5.
    m.Change(&kept, 5);
    m.Change(gone.get(), 6);
    m.journal.EndUndoWrite();
    // Freed after the step is closed, so the journal still names its handle.
    gone.reset();
    EXPECT_EQ(m.journal.PelorUndo(1), 0);
    EXPECT_EQ(m.journal.Current(), 1u) << "the history stays as it was";
    EXPECT_EQ(m.values[kept.Handle()], 5) << "no part of the step was applied";
}

TEST(CoreModelLink, WithoutTheModelsTargetTheJournalRecordsNothing) {
    // No StandInModel lives in this test, so nothing here installs a link or a target.
    PnUndo journal;
    journal.StartUndoWrite();
    PnDbDictionary o;
    EXPECT_EQ(journal.WriteUndoEnt(PnUndo::kEntGeometry, AsEntity(&o), nullptr), 0);
    journal.EndUndoWrite();
    EXPECT_EQ(journal.Current(), 0u);
    EXPECT_EQ(GfModelVersion(), 3.0);
    EXPECT_EQ(GfModel3D(), 0);
}

} // namespace
