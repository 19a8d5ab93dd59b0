/*
 * Builds a drawing that borrows definitions from a symbol library and checks what constructing a
 * PnDbSym2GrpManager on it does: borrowed definitions get copies in the drawing's own table, and
 * instances are switched to them. The work happens in the constructor, so the tests put the
 * manager in an inner block and look at the drawing both inside and after it. With 0 as second
 * argument the conversion outlives the manager; with 1 its destruction puts the library back.
 * Saving with the flag set goes through the same conversion, which the read-back test follows into
 * the file.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PnTestModel.h"
#include "PnTextFiles.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbObjList.h"
#include "pnstore/PnDbSym2GrpManager.h"
#include "pnstore/PnDbSymDef.h"
#include "pnstore/PnDbSymEnt.h"

namespace {

using Rec = PnDbSymDefTableRecord;

PnDbLine* Line(double x1, double y1, double x2, double y2) {
    return new PnDbLine(nullptr, 1, nullptr, 0.0, 1.0, nullptr, PnGePoint(x1, y1, 0.0),
                        PnGePoint(x2, y2, 0.0));
}

// A definition of one line, in the library's table or the current model's.
Rec* Define(PnDbModel* lib, const std::string& name, double length = 1.0) {
    PnObList list;
    list.AddTail(Line(0, 0, length, 0));
    Rec* d = gpDbSystem->CreateSymDef(lib, name, PnGePoint(), "", &list);
    // The line now belongs to the definition, so the list is emptied before it goes out of scope.
    list.RemoveAll();
    return d;
}

PnDbSymEnt* Place(Rec* def, double x) {
    return static_cast<PnDbSymEnt*>(
        gpDbSystem->CreateSymEnt(nullptr, def, PnGeMatrix::Translation(PnGeVector(x, 0, 0)), 1,
                                 nullptr, 0.0, 1.0, nullptr, nullptr));
}

// Names in record order, which is the dependency order and not the name order; GetNext moves p on,
// so the loop has no step of its own.
std::vector<std::string> RecordNames(const PnDbSymDefTable* t) {
    std::vector<std::string> out;
    for (POSITION p = t->RecordList()->GetHeadPosition(); p;)
        out.push_back(static_cast<Rec*>(t->RecordList()->GetNext(p))->Name());
    return out;
}

// A drawing borrowing VALVE and PUMP from a library, with a definition of
// its own (HOLDER) that places the library's PUMP; more local names as the
// case asks.
struct Drawing {
    pntest::TestModel tm;
    PnDbModel* lib = nullptr;
    Rec* valve = nullptr;
    Rec* pump = nullptr;
    Rec* holder = nullptr;
    PnDbSymEnt* onValve = nullptr;
    PnDbSymEnt* onPump = nullptr;

    explicit Drawing(const std::vector<std::string>& taken) {
        // The last part of this path becomes the prefix of a clashing copy: VALVE turns into
        // valves.mdb_VALVE_0.
        lib = gpDbSystem->CreateSymLib("/libs/site/valves.mdb", 1);
        valve = Define(lib, "VALVE", 2.0);
        pump = Define(lib, "PUMP", 3.0);
        // Appended as a read does: ten thousand checked adds are quadratic.
        for (const std::string& name : taken) {
            auto* r = new Rec(Table(), name, PnGePoint(), "", nullptr);
            // Going straight to the record list skips Add, so the record is handed its position
            // here.
            r->SetPos(Table()->RecordList()->AddTail(r));
        }
        PnObList list;
        // This nested instance counts among PUMP's instances just as onPump does, which is why the
        // tests expect two.
        list.AddTail(new PnDbSymEnt(nullptr, 1, nullptr, 0.0, 1.0, nullptr, pump, PnGePoint(), 0.0,
                                    1.0, 1.0));
        holder = gpDbSystem->CreateSymDef(nullptr, "HOLDER", PnGePoint(), "", &list);
        list.RemoveAll();
        onValve = Place(valve, 10);
        onPump = Place(pump, 20);
        Place(holder, 30);
    }
    ~Drawing() {
        // The drawing's instances go first, while the library definitions they point at still
        // exist. The member tm is destroyed only after this body, with its own model current.
        tm.model.ResetContent();
        delete lib;
        gpDbSystem->SetCurModel(&tm.model);
    }
    // The destructor deletes lib, so a copy of the fixture would delete it twice.
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;
    PnDbSymDefTable* Table() const { return tm.model.SymDefTable(); }
};

TEST(Sym2Grp, BorrowedDefinitionsBecomeCopiesNamedAfterTheLibraryOnAClash) {
    struct Case {
        std::vector<std::string> taken;
        std::string valveName;
    };
    // A free name is kept. Otherwise the suffix counts up from 0 to the first free one, ignoring
    // case: in the last case VALVES.MDB_valve_0 blocks 0 and valves.mdb_VALVE_1 blocks 1, leaving
    // 2.
    const Case cases[] = {
        {{}, "VALVE"},
        {{"valve"}, "valves.mdb_VALVE_0"},
        {{"VALVE", "valves.mdb_VALVE_0"}, "valves.mdb_VALVE_1"},
        {{"VALVE", "VALVES.MDB_valve_0", "valves.mdb_VALVE_1"}, "valves.mdb_VALVE_2"},
    };
    for (const Case& c : cases) {
        Drawing d(c.taken);
        ASSERT_TRUE(d.onValve && d.onPump && d.holder);
        ASSERT_EQ(d.tm.model.SymLibraryList().size(), 1u);
        {
            PnDbSym2GrpManager m(&d.tm.model, 0);
            EXPECT_TRUE(m.Failures().empty());
            EXPECT_EQ(m.NodeList().GetCount(), 2) << "PUMP is placed twice, converted once";
        }
        EXPECT_TRUE(d.tm.model.SymLibraryList().empty()) << c.valveName;
        Rec* valve = d.onValve->SymDef();
        Rec* pump = d.onPump->SymDef();
        ASSERT_TRUE(valve && pump);
        EXPECT_EQ(valve->Name(), c.valveName);
        EXPECT_EQ(pump->Name(), "PUMP");
        for (Rec* copy : {valve, pump}) {
            EXPECT_EQ(copy->Owner(), d.Table());
            EXPECT_EQ(copy->IsExternal(), 0);
            EXPECT_EQ(d.Table()->Find(copy->Name()), copy) << "in the name order too";
            auto* e = static_cast<PnDbEntity*>(copy->EntListPtr()->GetHead());
            EXPECT_EQ(e->Layer(), d.tm.Layer0());
            EXPECT_EQ(e->StubTable(), d.tm.model.StubManager());
        }
        // The instance inside HOLDER must share the one copy with onPump, not get a second.
        EXPECT_EQ(GfSymDefOf(static_cast<PnDbEntity*>(d.holder->EntListPtr()->GetHead())), pump);
        // Nothing of the drawing places the library any more.
        std::vector<Rec*> borrowed;
        d.tm.model.GetExternSymDefList(borrowed);
        d.Table()->GetExternSymDefList(borrowed);
        EXPECT_TRUE(borrowed.empty());
        // The lists of instances have to move along with the pointers: the library's records end
        // with none, and the copy of PUMP holds HOLDER's instance and onPump.
        EXPECT_TRUE(d.valve->SymEntListPtr()->IsEmpty());
        EXPECT_TRUE(d.pump->SymEntListPtr()->IsEmpty());
        EXPECT_EQ(pump->SymEntListPtr()->GetCount(), 2);
        // A definition comes before the one that places it.
        const std::vector<std::string> names = RecordNames(d.Table());
        // HOLDER was in the table before the copy of PUMP existed, so leaving the copy at the end
        // would fail here.
        EXPECT_LT(std::find(names.begin(), names.end(), "PUMP"),
                  std::find(names.begin(), names.end(), "HOLDER"));
    }
}

TEST(Sym2Grp, RestoringPutsTheLibraryAndItsReferencesBack) {
    Drawing d({"VALVE"});
    const std::vector<std::string> before = RecordNames(d.Table());
    {
        PnDbSym2GrpManager m(&d.tm.model, 1);
        EXPECT_NE(d.onValve->SymDef(), d.valve);
        // The two extra records are the copies of VALVE and PUMP; the local VALVE stays beside
        // them.
        EXPECT_EQ(RecordNames(d.Table()).size(), before.size() + 2);
    }
    EXPECT_EQ(d.onValve->SymDef(), d.valve);
    EXPECT_EQ(d.onPump->SymDef(), d.pump);
    EXPECT_EQ(GfSymDefOf(static_cast<PnDbEntity*>(d.holder->EntListPtr()->GetHead())), d.pump);
    EXPECT_EQ(d.pump->SymEntListPtr()->GetCount(), 2);
    // Comparing the whole list checks the order as well as the removal of the copies.
    EXPECT_EQ(RecordNames(d.Table()), before);
    ASSERT_EQ(d.tm.model.SymLibraryList().size(), 1u);
    EXPECT_EQ(d.tm.model.SymLibraryList()[0], d.lib);
}

TEST(Sym2Grp, WhenEveryNameIsTakenTheDefinitionStaysBorrowedAndTheUserIsTold) {
    std::vector<std::string> taken{"VALVE"};
    // The bound is inclusive: one free suffix would be enough for VALVE to convert.
    for (int i = 0; i <= PnDbSym2GrpManager::kMaxSuffix; ++i)
        taken.push_back("valves.mdb_VALVE_" + std::to_string(i));
    Drawing d(taken);
    auto* last = static_cast<Rec*>(d.Table()->GetAt("valves.mdb_VALVE_9999"));
    ASSERT_TRUE(last);
    {
        PnDbSym2GrpManager m(&d.tm.model, 0);
        ASSERT_EQ(m.Failures().size(), 1u);
        EXPECT_NE(m.Failures()[0].find("valves.mdb_VALVE_9999"), std::string::npos);
        EXPECT_EQ(m.NodeList().GetCount(), 1) << "PUMP still converts";
    }
    EXPECT_EQ(d.onValve->SymDef(), d.valve) << "not switched to an unrelated local definition";
    // The record holding the last name tried must not pick up the instance just because its name
    // matches.
    EXPECT_TRUE(last->SymEntListPtr()->IsEmpty());
    EXPECT_NE(d.onPump->SymDef(), d.pump);
    ASSERT_EQ(d.tm.model.SymLibraryList().size(), 1u) << "a save still names the library";
    ASSERT_FALSE(d.tm.messages.shown.empty());
    EXPECT_NE(d.tm.messages.shown.back().find("VALVE"), std::string::npos);
}

TEST(Sym2Grp, ASelfContainedSaveReadsBackWithoutTheLibrary) {
    Drawing d({"VALVE"});
    const std::string path = (pntest::TestFolder() / "selfcontained.mdb").string();
    // The 1 asks for a self-contained file, so the save itself converts the borrowed definitions.
    ASSERT_EQ(d.tm.model.SaveMdbFile(path.c_str(), 1), 1) << d.tm.model.LastFileReport();
    EXPECT_TRUE(d.tm.model.SymLibraryList().empty()) << "the conversion stays";
    PnDbModel back;
    ASSERT_EQ(back.ReadMdbFile(path.c_str()), 1) << back.LastFileReport();
    gpDbSystem->SetCurModel(&d.tm.model);
    EXPECT_TRUE(back.SymLibraryList().empty());
    std::vector<std::string> placed;
    PnDbEntList* list = back.TopPart()->PartData()->EntList(10);
    for (POSITION p = list->GetHeadPosition(); p;) {
        Rec* def = GfSymDefOf(static_cast<PnDbEntity*>(list->GetNext(p)));
        ASSERT_TRUE(def) << back.LastFileReport() << RecordNames(back.SymDefTable()).size();
        EXPECT_EQ(def->Owner(), back.SymDefTable());
        placed.push_back(def->Name());
    }
    // The order is that of the three Place calls. VALVE was taken locally and gets the long name,
    // PUMP was free, and HOLDER was local from the start.
    EXPECT_EQ(placed, (std::vector<std::string>{"valves.mdb_VALVE_0", "PUMP", "HOLDER"}));
}

TEST(Sym2Grp, AModelWithoutTablesOrLibrariesIsLeftAlone) {
    // Declared before the managers, so it is still there when they are destroyed with restoring
    // switched on.
    PnDbModel bare;
    PnDbSym2GrpManager none(nullptr, 1);
    PnDbSym2GrpManager empty(&bare, 1);
    EXPECT_TRUE(empty.NodeList().IsEmpty());
    pntest::TestModel tm;
    const std::vector<std::string> before = RecordNames(tm.model.SymDefTable());
    { PnDbSym2GrpManager m(&tm.model, 0); }
    EXPECT_EQ(RecordNames(tm.model.SymDefTable()), before);
}

} // namespace
