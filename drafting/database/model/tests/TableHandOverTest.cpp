// Tables and lists handed to a drawing whole: taken over while nothing uses
// the records of the held one, refused (and left to the caller) while
// something does.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PnTestModel.h"
#include "pnstore/PnDbDictionary.h"
#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDbHatchPatternTable.h"
#include "pnstore/PnDbLayerTable.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbLinetypeTable.h"
#include "pnstore/PnDbMlineStyleTable.h"
#include "pnstore/PnDbRegAppTable.h"
#include "pnstore/PnDbSymDef.h"
#include "pnstore/PnDbSymEnt.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnUndo.h"

namespace {

// With the defaults the line refers to no line type and no layer, so it uses no record. Passing
// one makes the line a user of that record.
PnDbLine* Line(PnDbLinetypeTableRecord* ltype = nullptr, PnDbLayerTableRecord* layer = nullptr) {
    return new PnDbLine(nullptr, 1, ltype, 0, 1, layer, PnGePoint(0, 0, 0), PnGePoint(1, 0, 0));
}

// One setter: a new table of its kind, handed over; the table held.
struct Setter {
    const char* name;
    // The new table belongs to the caller until set returns 1.
    std::function<PnDbSymbolTable*()> make;
    // Returns 1 when the drawing holds the table afterwards and 0 when it was not taken.
    std::function<short(PnDbModel&, PnDbSymbolTable*)> set;
    std::function<PnDbSymbolTable*(PnDbModel&)> held;
};

// Hides the table's type so that all setters fit in one vector. The downcast in set relies on
// getting a table from the same Setter's make; a table of another kind must not be passed.
template <class T>
Setter Make(const char* name, short (PnDbModel::*set)(T*), T* (PnDbModel::*held)() const) {
    return {name, [] { return new T(); },
            [set](PnDbModel& m, PnDbSymbolTable* t) { return (m.*set)(static_cast<T*>(t)); },
            [held](PnDbModel& m) { return static_cast<PnDbSymbolTable*>((m.*held)()); }};
}

// The order matters: the cases of ARecordInUseKeepsTheHeldTable pick a setter by its position, 0
// for layer, 1 for line type and 5 for symbol definition. Add new ones at the end or adjust those
// numbers.
std::vector<Setter> Setters() {
    return {Make("layer", &PnDbModel::SetLayerTable, &PnDbModel::LayerTable),
            Make("line type", &PnDbModel::SetLineTypeTable, &PnDbModel::LineTypeTable),
            Make("text style", &PnDbModel::SetTextStyleTable, &PnDbModel::TextStyleTable),
            Make("registered application", &PnDbModel::SetRegAppTable, &PnDbModel::RegAppTable),
            Make("dimension style", &PnDbModel::SetDimStyleTable, &PnDbModel::DimStyleTable),
            Make("symbol definition", &PnDbModel::SetSymDefTable, &PnDbModel::SymDefTable),
            Make("hatch pattern", &PnDbModel::SetHatchPatternTable, &PnDbModel::HatchPatternTable),
            Make("multi-line style", &PnDbModel::SetMlineStyleTable, &PnDbModel::MlineStyleTable)};
}

} // namespace

// Every setter: null changes nothing, a drawing without tables takes the
// table, the same table again is kept; and a drawing whose held table
// nothing uses takes the new one and loses its undo history.
TEST(TableHandOver, TablesAreTakenWhereNothingUsesTheHeldOnes) {
    for (const Setter& s : Setters()) {
        SCOPED_TRACE(s.name);
        {
            // InitModel is not called, so there is no held table to replace.
            PnDbModel bare;
            EXPECT_EQ(s.set(bare, nullptr), 0);
            PnDbSymbolTable* table = s.make();
            ASSERT_EQ(s.set(bare, table), 1);
            EXPECT_EQ(s.held(bare), table);
            EXPECT_EQ(table->Owner(), &bare);
            // Replacing a table normally gets rid of the held one; here that would destroy the
            // very table being set, so the same pointer must be recognised.
            EXPECT_EQ(s.set(bare, table), 1) << "the same table stays";
            EXPECT_EQ(s.held(bare), table);
        }
        PnDbModel empty;
        gpDbSystem->SetHandleEntry(1);
        PnDbModel* saved = gpDbSystem->CurModel();
        // The model is made current before InitModel and the entity calls run on it.
        gpDbSystem->SetCurModel(&empty);
        empty.InitModel(1, 0);
        // Records one undo step, so that the count of 0 after the hand-over shows the history was
        // dropped and not merely empty from the start. The line uses no record and so cannot block
        // any of the setters.
        empty.Undo()->StartUndoWrite();
        empty.AddEntity(Line());
        empty.Undo()->EndUndoWrite();
        ASSERT_EQ(empty.Undo()->Current(), 1u);
        PnDbSymbolTable* table = s.make();
        EXPECT_EQ(s.set(empty, table), 1);
        EXPECT_EQ(s.held(empty), table);
        EXPECT_EQ(empty.Undo()->Current(), 0u);
        // Put back before the end of the loop body, where the local model is destroyed; otherwise
        // the system would keep a pointer to a dead model.
        gpDbSystem->SetCurModel(saved);
    }
}

// Each user of a record refuses the hand-over: the drawing keeps its table
// untouched and the caller its new one. Once the user is gone it is taken.
TEST(TableHandOver, ARecordInUseKeepsTheHeldTable) {
    struct Case {
        const char* what;
        // Position in the vector returned by Setters().
        int setter;
        // Makes a user of a record of the held table; the way to drop it.
        std::function<std::function<void()>(pntest::TestModel&)> use;
    };
    // Adds the record to the table the model holds now, since only users of that table's records
    // count. Each case has its own TestModel, so the name DASHED is free every time.
    const auto dashed = [](pntest::TestModel& t) {
        auto* lt = new PnDbLinetypeTableRecord(nullptr, "DASHED", nullptr);
        EXPECT_EQ(t.model.LineTypeTable()->Add(lt), 1);
        return lt;
    };
    const std::vector<Case> cases = {
        {"the top part on layer 0", 0, [](pntest::TestModel&) { return std::function<void()>(); }},
        {"a line of a line type", 1,
         [dashed](pntest::TestModel& t) {
             PnDbLine* line = Line(dashed(t));
             t.model.AddEntity(line);
             // Captures the model by reference, so it must be called while the case's TestModel is
             // alive.
             return std::function<void()>([&t, line] { t.model.SubFreeEntity(line); });
         }},
        {"a layer drawn in a line type", 1,
         [dashed](pntest::TestModel& t) {
             auto* layer = static_cast<PnDbLayerTableRecord*>(t.model.LayerTable()->GetAt("0"));
             // Remembered so that the drop can give the layer its former line type back, which
             // ends the use without deleting the layer.
             PnDbLinetypeTableRecord* before = layer->Linetype();
             layer->SetLinetype(dashed(t));
             return std::function<void()>([layer, before] { layer->SetLinetype(before); });
         }},
        {"a line of a line type in a nested part", 1,
         [dashed](pntest::TestModel& t) {
             auto* part = new PnDbPart(nullptr, "inner");
             t.model.AddEntity(part);
             // The line lies one level down, in the part's own data, so a search of the top
             // entities alone would miss it. Freeing the part ends the use.
             part->PartData()->AddEntity(Line(dashed(t)));
             return std::function<void()>([&t, part] { t.model.SubFreeEntity(part); });
         }},
        {"a line of a line type in a definition", 1,
         [dashed](pntest::TestModel& t) {
             PnObList lines;
             lines.AddTail(Line(dashed(t)));
             // The definition is built from the list of lines, and deleting "D" from its table is
             // enough to end their use of the line type.
             auto* def = new PnDbSymDefTableRecord(nullptr, "D", PnGePoint(), "", &lines);
             EXPECT_EQ(t.model.SymDefTable()->Add(def), 1);
             return std::function<void()>([&t] { t.model.SymDefTable()->Delete("D"); });
         }},
        {"an instance of a definition", 5,
         [](pntest::TestModel& t) {
             auto* def = new PnDbSymDefTableRecord(nullptr, "BOLT", PnGePoint(), "", nullptr);
             EXPECT_EQ(t.model.SymDefTable()->Add(def), 1);
             PnDbEntity* inst = gpDbSystem->CreateSymEnt(nullptr, def, PnGeMatrix(), 1, nullptr,
                                                         0.0, 1.0, nullptr, nullptr);
             EXPECT_NE(inst, nullptr);
             return std::function<void()>([&t, inst] { t.model.SubFreeEntity(inst); });
         }},
    };
    const std::vector<Setter> setters = Setters();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Setter& s = setters[static_cast<std::size_t>(c.setter)];
        pntest::TestModel t;
        // The user has to exist before the table is checked. An empty function means that this use
        // cannot be dropped, as with the top part on layer 0, and the case ends after the refusal.
        const std::function<void()> drop = c.use(t);
        PnDbSymbolTable* held = s.held(t.model);
        // Owns the new table as long as it is refused, so the case without a drop frees it at the
        // end of the loop body.
        std::unique_ptr<PnDbSymbolTable> table(s.make());
        EXPECT_EQ(t.model.IsTableInUse(held), 1);
        EXPECT_EQ(s.set(t.model, table.get()), 0);
        EXPECT_EQ(s.held(t.model), held);
        if (!drop)
            continue;
        drop();
        EXPECT_EQ(t.model.IsTableInUse(held), 0);
        EXPECT_EQ(s.set(t.model, table.get()), 1);
        // Once taken, the table belongs to the model; release gives up the pointer so that it is
        // not freed twice.
        EXPECT_EQ(s.held(t.model), table.release());
    }
}

// Dictionaries not handed over again are freed, the others kept once;
// libraries only leave the list, and one the drawing places from stays.
TEST(TableHandOver, ListsAreTakenOverKeepingWhatIsStillUsed) {
    pntest::TestModel t;
    auto* keep = new PnDbDictionary(nullptr, "keep");
    t.model.AddDictionary(keep);
    t.model.AddDictionary(new PnDbDictionary(nullptr, "drop"));
    // Null leaves the list alone. The result is 0 here and also for the list that is accepted
    // below, so it does not tell the two apart.
    EXPECT_EQ(t.model.SetDictionaryList(nullptr), 0);
    EXPECT_EQ(t.model.DictionaryList().size(), 2u);
    auto* fresh = new PnDbDictionary(nullptr, "fresh");
    std::vector<PnDbDictionary*> dictionaries{fresh, keep, fresh, nullptr};
    EXPECT_EQ(t.model.SetDictionaryList(&dictionaries), 0);
    EXPECT_TRUE(dictionaries.empty());
    // From fresh, keep, fresh, null the repeat and the null are left out and the order of first
    // appearance is kept. "drop" was not in the list and is gone, so it must not be touched from
    // here on.
    EXPECT_EQ(t.model.DictionaryList(), (std::vector<PnDbDictionary*>{fresh, keep}));
    EXPECT_EQ(fresh->Owner(), &t.model);

    PnDbModel* placed = gpDbSystem->CreateSymLib("/libs/placed.sym", 1);
    PnDbModel* idle = gpDbSystem->CreateSymLib("/libs/idle.sym", 1);
    PnDbModel* other = gpDbSystem->CreateSymLib("/libs/other.sym", 1);
    auto* def = new PnDbSymDefTableRecord(nullptr, "VALVE", PnGePoint(), "", nullptr);
    ASSERT_EQ(placed->SymDefTable()->Add(def), 1);
    t.model.AddSymLibrary(placed);
    t.model.AddSymLibrary(idle);
    PnDbEntity* inst = gpDbSystem->CreateSymEnt(nullptr, def, PnGeMatrix(), 1, nullptr, 0.0, 1.0,
                                                nullptr, nullptr);
    ASSERT_NE(inst, nullptr);
    std::vector<PnDbModel*> libraries{other};
    EXPECT_EQ(t.model.SetSymLibraryList(&libraries), 0);
    // Only other was handed over, but the instance of VALVE still needs placed, which is therefore
    // kept behind it. idle has no user and leaves the list, yet it still exists and the test has
    // to delete it.
    EXPECT_EQ(t.model.SymLibraryList(), (std::vector<PnDbModel*>{other, placed}));
    // The instance goes first and the undo history after it, so neither refers to VALVE when its
    // library is deleted.
    t.model.SubFreeEntity(inst);
    t.model.Undo()->ResetUndo();
    for (PnDbModel* lib : {placed, idle, other}) {
        // Makes each library the current model while it is deleted; the guard itself ends only
        // after the delete.
        PnDbCurrentModel in(lib);
        delete lib;
    }
}
