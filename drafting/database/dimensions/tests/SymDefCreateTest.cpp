/*
 * Tests how symbol definitions, and the models that hold them, are created, replaced, copied,
 * merged, purged, converted and kept from deletion. Definitions made with a null model go to the
 * current model of gpDbSystem, so that global pointer decides which table a test fills. Tests that
 * make further models delete them and then leave the TestModel current for its own teardown. The
 * definition check, gpMessage and the delete confirmation are global as well and are put back
 * after use. A successful creation takes over the listed entities, while a refused one leaves them
 * for the caller to delete.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PnTestModel.h"
#include "SymDefFixture.h"
#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDbLayerTable.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbStubManager.h"
#include "pnstore/PnDbUdEntity.h"

namespace {

using pntest::Def;
using pntest::Entities;
using pntest::Line;
using pntest::Names;
using pntest::PlacedSymbol;

// The cast has no run-time check, so it is for records known to come from a definition table. A
// null stays null, which lets the caller assert on the result.
PnDbSymDefTableRecord* Rec(PnDbSymbolTableRecord* r) {
    return static_cast<PnDbSymDefTableRecord*>(r);
}

// The definition check switched for a scope.
struct Checks {
    // The old value is read in the initialiser, before the body overwrites it; the other way round
    // the destructor would restore the new value.
    explicit Checks(short on) : saved(gpDbSystem->SymDefCheck()) { gpDbSystem->SetSymDefCheck(on); }
    // Runs on early returns too, so a failed ASSERT does not leak the setting into the next test.
    ~Checks() { gpDbSystem->SetSymDefCheck(saved); }
    // A copy would restore the setting a second time, at the end of its own life.
    Checks(const Checks&) = delete;
    Checks& operator=(const Checks&) = delete;
    short saved;
};

// A first argument of 0 leaves the tables null. The call with 1, 1 yields layer and definition
// tables and a place in the library list. Symbol libraries and external parts differ in that they
// leave the current model as it was.
TEST(SymDefCreate, ModelsLibrariesAndExternalPartsAreMadeAsAsked) {
    pntest::TestModel tm;
    PnDbModel* bare = gpDbSystem->CreateModel(0, 0, 1);
    EXPECT_EQ(gpDbSystem->CurModel(), bare);
    EXPECT_TRUE(gpDbSystem->ModelList().Find(bare));
    EXPECT_EQ(bare->LayerTable(), nullptr) << "not initialised";
    EXPECT_EQ(bare->Version(), "3.00");
    EXPECT_EQ(bare->StubTable(), nullptr) << "in no handle table";
    // The creation made the new model current, so the test's own is put back before the new one
    // goes.
    gpDbSystem->SetCurModel(&tm.model);
    EXPECT_EQ(gpDbSystem->DeleteModel(bare), 1);

    PnDbModel* listed = gpDbSystem->CreateModel(1, 1, 1);
    EXPECT_TRUE(gpDbSystem->DbSymLibListPtr()->Find(listed));
    EXPECT_NE(listed->LayerTable(), nullptr);
    EXPECT_NE(listed->SymDefTable(), nullptr);
    gpDbSystem->SetCurModel(&tm.model);
    EXPECT_EQ(gpDbSystem->DeleteSymLib(listed), 1);

    PnDbModel* lib = gpDbSystem->CreateSymLib("/libs/valves.mdb", 1);
    EXPECT_EQ(gpDbSystem->CurModel(), &tm.model);
    EXPECT_FALSE(gpDbSystem->DbSymLibListPtr()->Find(lib));
    EXPECT_EQ(lib->SymDefTable()->Path(), "/libs/valves.mdb");
    EXPECT_EQ(lib->SymDefTable()->IsExternal(), 1);
    EXPECT_EQ(lib->FileName(), "/libs/valves.mdb");
    // The library is in no list, so the test holds it alone and deletes it directly instead of
    // through DeleteSymLib.
    delete lib;
    gpDbSystem->SetCurModel(&tm.model);

    PnDbModel* part = gpDbSystem->CreateExternalPart("/parts/pump.mdb", 1);
    EXPECT_EQ(gpDbSystem->CurModel(), &tm.model);
    EXPECT_EQ(part->TopPart()->PartData()->Path(), "/parts/pump.mdb");
    EXPECT_EQ(part->SymDefTable()->IsExternal(), 0);
    delete part;
    gpDbSystem->SetCurModel(&tm.model);
}

// Covers three grounds for refusal: nothing to hold, a name already taken, and a definition that
// would contain itself. A refusal returns null and leaves the table unchanged.
TEST(SymDefCreate, TheChecksRefuseEmptyTakenAndSelfPlacingDefinitions) {
    pntest::TestModel tm;
    Checks on(1);
    PnDbSymDefTable* t = tm.model.SymDefTable();
    Entities none;
    EXPECT_EQ(gpDbSystem->CreateSymDef(nullptr, "E", PnGePoint(), "", &none.list), nullptr);
    EXPECT_EQ(gpDbSystem->CreateSymDef(nullptr, "E", PnGePoint(), "", nullptr), nullptr);

    Entities one{Line(0, 0, 1, 0)};
    PnDbSymDefTableRecord* plain =
        gpDbSystem->CreateSymDef(nullptr, "P", PnGePoint(), "", &one.list);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(t->GetAt("P"), plain);
    Entities again{Line(0, 0, 1, 0)};
    // Names are compared without regard to case, so "p" collides with "P".
    EXPECT_EQ(gpDbSystem->CreateSymDef(nullptr, "p", PnGePoint(), "", &again.list), nullptr);
    // The refused call did not take the line. GetNext moves p on before the entity is deleted, so
    // the walk itself never reads a deleted entity.
    for (POSITION p = again.list.GetHeadPosition(); p;)
        delete again.list.GetNext(p);

    // W places P, then V; V places P, then W's name. Only second instances
    // reach it, at two levels.
    Entities v{new PlacedSymbol(plain), Line(0, 0, 2, 0)};
    PnDbSymDefTableRecord* defV = gpDbSystem->CreateSymDef(nullptr, "V", PnGePoint(), "", &v.list);
    Entities w{new PlacedSymbol(plain), new PlacedSymbol(defV)};
    PnDbSymDefTableRecord* defW = gpDbSystem->CreateSymDef(nullptr, "W", PnGePoint(), "", &w.list);
    ASSERT_NE(defW, nullptr);
    {
        // With the check on, "V" would be refused merely as a taken name. Switching it off shows
        // that self-placement is refused regardless of the setting.
        Checks off(0);
        // V anew, placing W: V would hold itself through W.
        Entities closing{new PlacedSymbol(plain), new PlacedSymbol(defW)};
        EXPECT_EQ(gpDbSystem->CreateSymDef(nullptr, "V", PnGePoint(), "", &closing.list), nullptr);
        for (POSITION p = closing.list.GetHeadPosition(); p;)
            delete closing.list.GetNext(p);
    }
    EXPECT_EQ(t->GetAt("V"), defV) << "the old definition stays";
    // P holds only a line and counts 1, V places P and counts 2, W places V and counts 3.
    EXPECT_EQ(t->Depth(defW), 3);
    // The list still points at the instances after W was made from them, so it can be searched
    // again.
    EXPECT_EQ(GfIsSymDefRecursive("P", &w.list), 1);
    EXPECT_EQ(GfIsSymDefRecursive("NONE", &w.list), 0);
}

// Sets up four kinds of reference to the old record before replacing it: an instance inside
// another definition, one in the drawing, a style's arrow and a dimension's own arrow. A kind that
// the replacement missed would keep pointing at the old record.
TEST(SymDefCreate, WithoutChecksATakenNameIsReplacedEverywhere) {
    pntest::TestModel tm;
    Checks off(0);
    Entities first{Line(0, 0, 1, 0)};
    PnDbSymDefTableRecord* old =
        gpDbSystem->CreateSymDef(nullptr, "ARROW", PnGePoint(), "", &first.list);
    Entities user{new PlacedSymbol(old)};
    PnDbSymDefTableRecord* holder =
        gpDbSystem->CreateSymDef(nullptr, "HOLDER", PnGePoint(), "", &user.list);
    auto* placed = new PlacedSymbol(old);
    tm.model.AddEntity(placed);
    auto* dim = static_cast<PnDbDimStyleTableRecord*>(tm.model.DimStyleTable()->GetHead());
    dim->GetData(0)->data.Arrow.symbol1 = old;
    pntest::SampleDim* measured = pntest::ArrowDimension(tm.model, dim, 0, old);

    Entities second{Line(0, 0, 3, 0), Line(3, 0, 3, 1)};
    PnDbSymDefTableRecord* fresh =
        gpDbSystem->CreateSymDef(nullptr, "ARROW", PnGePoint(), "", &second.list);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(tm.model.SymDefTable()->GetAt("ARROW"), fresh);
    EXPECT_EQ(Names(tm.model.SymDefTable()->RecordList()),
              (std::vector<std::string>{"ARROW", "HOLDER"}));
    EXPECT_EQ(placed->Def(), fresh);
    EXPECT_EQ(GfSymDefOf(static_cast<PnDbEntity*>(holder->EntListPtr()->GetHead())), fresh);
    EXPECT_EQ(dim->GetData(0)->data.Arrow.symbol1, fresh) << "the style's user arrow follows";
    EXPECT_EQ(measured->Arrow().symbol1, fresh) << "and the dimension's own";
    EXPECT_EQ(GfCanbeDeleted(tm.model.SymDefTable(), fresh), 0);
    // This pointer was set by hand, so it is cleared by hand before the model is torn down.
    dim->GetData(0)->data.Arrow.symbol1 = nullptr;
}

TEST(SymDefCreate, LibraryDefinitionsAreFlatOnLayerZeroAndTheLibrarys) {
    pntest::TestModel tm;
    auto* walls = new PnDbLayerTableRecord(nullptr, "WALLS");
    tm.model.LayerTable()->Add(walls);
    Entities inner{Line(0, 0, 1, 0)};
    // Made with a null model, so it lands in the drawing's table and not in a library's.
    PnDbSymDefTableRecord* local =
        gpDbSystem->CreateSymDef(nullptr, "LOCAL", PnGePoint(), "", &inner.list);
    PnDbModel* lib = gpDbSystem->CreateSymLib("/libs/a.mdb", 1);

    PnDbLine* own = Line(10, 10, 12, 10);
    // WALLS belongs to the drawing's layer table. A library entity that kept it would point into
    // another model, hence the expected move to the library's own layer 0.
    own->SetLayer(walls, 0);
    Entities list{own, new PlacedSymbol(local, PnGeVector(10, 0, 0))};
    PnDbSymDefTableRecord* def =
        gpDbSystem->CreateSymDef(lib, "LIBSYM", PnGePoint(10, 10, 0), "valve", &list.list);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(gpDbSystem->CurModel(), &tm.model);
    EXPECT_EQ(def->Owner(), lib->SymDefTable());
    EXPECT_EQ(def->IsExternal(), 1);
    EXPECT_EQ(def->Property(), "valve");
    EXPECT_TRUE(local->SymEntListPtr()->IsEmpty()) << "the instance was exploded";
    ASSERT_EQ(def->EntListPtr()->GetCount(), 2);
    PnDbLayerTableRecord* zero = static_cast<PnDbLayerTableRecord*>(lib->LayerTable()->GetAt("0"));
    for (POSITION p = def->EntListPtr()->GetHeadPosition(); p;) {
        auto* e = static_cast<PnDbEntity*>(def->EntListPtr()->GetNext(p));
        EXPECT_NE(e->EntType(), 10);
        EXPECT_EQ(e->Layer(), zero);
        EXPECT_EQ(e->StubTable(), lib->StubManager());
        EXPECT_EQ(e->Owner(), def);
    }
    // The pieces are stored relative to the origin too.
    PnGePoint lo;
    PnGePoint hi;
    def->GetMBox(lo, hi);
    // Relative to the origin (10, 10), the own line runs from (0, 0) to (2, 0). LOCAL's line,
    // placed at x 10, runs from (10, 0) to (11, 0) and becomes (0, -10) to (1, -10). Together they
    // span x 0 to 2, with the lowest y at -10.
    EXPECT_NEAR(lo.x, 0.0, 1e-9);
    EXPECT_NEAR(hi.x, 2.0, 1e-9);
    EXPECT_NEAR(lo.y, -10.0, 1e-9);
    delete lib;
    gpDbSystem->SetCurModel(&tm.model);
}

// A library of definitions nested thirty deep and drawings that use them:
// creation refuses the one that would close the nesting, copying brings the
// nesting over, merging moves it, purging takes one level a pass.
TEST(SymDefCreate, ALibraryNestedThirtyDeepCopiesMergesAndPurges) {
    pntest::TestModel tm;
    PnDbModel* lib = gpDbSystem->CreateSymLib("/libs/deep.mdb", 1);
    std::vector<PnDbSymDefTableRecord*> chain;
    {
        // Makes the library current for this block, so the null model below means the library.
        PnDbCurrentModel scope(lib);
        for (int i = 1; i <= 30; ++i) {
            // D1 holds a line alone; from D2 on, a definition also places the one before it. D3
            // thus holds a line of length 3 and an instance of D2, giving a depth of 3.
            Entities list{Line(0, 0, i, 0)};
            if (!chain.empty())
                list.list.AddTail(new PlacedSymbol(chain.back(), PnGeVector(0, 1, 0)));
            chain.push_back(gpDbSystem->CreateSymDef(nullptr, "D" + std::to_string(i), PnGePoint(),
                                                     "", &list.list));
            ASSERT_NE(chain.back(), nullptr) << i;
        }
        Checks off(0);
        Entities closing{new PlacedSymbol(chain.back())};
        // D30 reaches D1 through the chain, so a D1 that places D30 would close a ring.
        EXPECT_EQ(gpDbSystem->CreateSymDef(nullptr, "D1", PnGePoint(), "", &closing.list), nullptr);
        for (POSITION p = closing.list.GetHeadPosition(); p;)
            delete closing.list.GetNext(p);
    }
    PnDbSymDefTable* defs = lib->SymDefTable();
    EXPECT_EQ(defs->Depth(chain.back()), 30);
    // The single instance of D1 is the one inside D2.
    EXPECT_EQ(chain.front()->NoReferenced(), 1u);

    // Copied into a table that is no library's: all thirty come along.
    PnDbSymDefTable* mine = tm.model.SymDefTable();
    // The path is blank only during the copy and is put back at once, since the table still
    // belongs to the library.
    defs->SetPath("");
    auto* top = Rec(mine->CopyRecord(chain.back()));
    defs->SetPath("/libs/deep.mdb");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(mine->RecordList()->GetCount(), 30);
    EXPECT_EQ(mine->Depth(top), 30);
    EXPECT_EQ(Names(mine->RecordList()).front(), "D1");
    EXPECT_EQ(top->IsInSymDef(Rec(mine->GetAt("D1"))), 1);
    // Both records are named D1, so only a comparison by record, not by name, can tell them apart.
    EXPECT_EQ(top->IsInSymDef(chain.front()), 0) << "the copies place copies";

    // Merged whole into another drawing: the records move.
    PnDbModel other;
    {
        PnDbCurrentModel scope(&other);
        other.InitModel(0, 1);
    }
    // The records themselves change tables, so top stays usable and only its owner differs.
    other.SymDefTable()->Merge(mine, nullptr);
    EXPECT_TRUE(mine->RecordList()->IsEmpty());
    PnDbSymDefTable* theirs = other.SymDefTable();
    EXPECT_EQ(theirs->RecordList()->GetCount(), 30);
    EXPECT_EQ(top->Owner(), theirs);

    // Purging: only the unplaced top goes in a pass.
    int passes = 0;
    // Removing D30 also removes its instance of D29, which frees D29 for the next pass. Thirty
    // passes return 1, and the next call finds an empty table and ends the loop.
    while (theirs->DeleteUnUsedSymDef() == 1)
        ++passes;
    EXPECT_EQ(passes, 30);
    EXPECT_TRUE(theirs->RecordList()->IsEmpty());
    delete lib;
    gpDbSystem->SetCurModel(&tm.model);
}

TEST(SymDefCreate, EmptyingPartDataLeavesTheEntitiesToTheCaller) {
    pntest::TestModel tm;
    PnDbPartData* data = tm.model.TopPart()->PartData();
    PnDbLine* line = Line(0, 0, 1, 1);
    tm.model.AddEntity(line);
    ASSERT_EQ(data->EntityCount(), 1);
    data->RemoveAllEntList();
    EXPECT_EQ(data->EntityCount(), 0);
    EXPECT_EQ(data->OrderList()->GetCount(), 0);
    // Emptying took the line out of both the entity and the order list without deleting it, so it
    // has to be freed here.
    delete line;
}

PnDbUdEntity* Custom(const char* app) {
    auto* e = new PnDbUdEntity;
    e->SetAppName(app);
    return e;
}

// User-defined entities of one application become proxies in every open
// drawing, in its parts and its definitions, in their places; and back.
TEST(SymDefCreate, UserDefinedEntitiesConvertAcrossOpenDrawings) {
    pntest::TestModel tm;
    PnDbModel* open = gpDbSystem->CreateModel(1, 0, 1);
    PnDbEntity* first = Custom("SURVEY");
    open->AddEntity(first);
    open->AddEntity(Line(0, 0, 1, 0));
    open->AddEntity(Custom("OTHER"));
    // The handle is saved now because conversion puts another object in this one's place; first is
    // not used after that.
    const std::int32_t handle = first->Handle();
    auto* def = Def(open->SymDefTable(), "D", {Custom("SURVEY"), Line(0, 0, 1, 0)});
    open->SymDefTable()->Add(def);

    // One drawing alone (this one is not listed as open), then every open
    // one.
    tm.model.AddEntity(Custom("SURVEY"));
    // Counts the converted entities of this drawing alone; the open one still has no proxies.
    EXPECT_EQ(tm.model.ConvertUdEntToPrxEnt("SURVEY"), 1);
    EXPECT_EQ(tm.model.TopPart()->PartData()->EntList(102)->GetCount(), 1);
    EXPECT_EQ(open->TopPart()->PartData()->EntList(102)->GetCount(), 0);
    gpDbSystem->SetCurModel(open);
    // The two are the entity in the part and the one inside definition D.
    EXPECT_EQ(gpDbSystem->ConvertUdEntToPrxEnt("SURVEY"), 2);
    EXPECT_EQ(gpDbSystem->CurModel(), open) << "the current model is put back";
    PnDbPartData* data = open->TopPart()->PartData();
    auto* proxy = static_cast<PnDbEntity*>(data->OrderList()->GetHead());
    EXPECT_EQ(proxy->EntType(), 102) << "in the first one's place";
    EXPECT_EQ(proxy->Handle(), handle);
    EXPECT_EQ(proxy->Owner(), data);
    EXPECT_EQ(data->EntList(102)->GetCount(), 1);
    // The entity of the other application is left unconverted.
    EXPECT_EQ(data->EntList(1000)->GetCount(), 1);
    EXPECT_EQ(static_cast<PnDbEntity*>(def->EntListPtr()->GetHead())->EntType(), 102);
    EXPECT_EQ(gpDbSystem->ConvertUdEntToPrxEnt("SURVEY"), 0) << "nothing left";

    // The way back needs the application's class, which this program lacks.
    EXPECT_EQ(gpDbSystem->ConvertPrxEntToUdEnt("SURVEY"), 0);
    EXPECT_EQ(open->ConvertPrxEntToUdEnt("SURVEY"), 0);
    gpDbSystem->SetCurModel(&tm.model);
    EXPECT_EQ(gpDbSystem->DeleteModel(open), 1);
}

// Answers as a user who cancels, and counts the questions so that a test can tell a cancelled
// deletion from one refused earlier.
class Refusing : public pntest::Messages {
public:
    int asked = 0;
    int AskOkCancel(const char*) override {
        ++asked;
        return 0;
    }
};

TEST(SymDefCreate, DeletionMayBeCancelledByTheUser) {
    pntest::TestModel tm;
    PnDbSymDefTable* t = tm.model.SymDefTable();
    auto* free = Def(t, "FREE", {Line(0, 0, 1, 0)});
    t->Add(free);
    EXPECT_EQ(GfCanbeDeleted(t, free), 1);
    {
        // The instance counts from its construction and stops counting when the block ends, so the
        // later refusal cannot be due to it.
        PlacedSymbol placed(free);
        EXPECT_EQ(GfCanbeDeleted(t, free), 0) << "an instance remains";
    }
    Refusing refusing;
    PnMessage* saved = gpMessage;
    gpMessage = &refusing;
    gp->m_bConfirmDelete = 1;
    EXPECT_EQ(GfCanbeDeleted(t, free), 0);
    // One question asked proves that the refusal came from the answer and not from a remaining
    // instance.
    EXPECT_EQ(refusing.asked, 1);
    gp->m_bConfirmDelete = 0;
    // refusing lives on the stack, so the global pointer must let go of it before the test
    // returns.
    gpMessage = saved;
    EXPECT_EQ(GfCanbeDeleted(nullptr, free), 0);
}

} // namespace
