/*
 * Exercises the table of symbol definitions: its two orders, nesting and rings, purging, copying,
 * merging, replacing, clean-up and storage. Definitions are made with Def from given entities or
 * with Around so that they place another one, then added to a table standing alone or to the
 * model's own. Much of what is checked is the link between a definition and its instances, since
 * each operation has to keep the records, their order and the instance lists in step. Calls answer
 * 1 or 0 for done or refused, and the tests look at the table after both.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PnRoundTrip.h"
#include "PnSampleDrawing.h"
#include "PnTextFiles.h"
#include "PnTestModel.h"
#include "SymDefFixture.h"
#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDbText.h"
#include "pnstore/PnDbTextStyleTable.h"

namespace {

using pntest::Around;
using pntest::Def;
using pntest::Line;
using pntest::Names;
using pntest::PlacedSymbol;
using Strings = std::vector<std::string>;

// The cast is unchecked, so it is only for records that come from a definition table.
PnDbSymDefTableRecord* Rec(PnDbSymbolTableRecord* r) {
    return static_cast<PnDbSymDefTableRecord*>(r);
}

TEST(SymDefTable, RecordsFollowDependencyAndNamesFollowBytes) {
    pntest::TestModel tm;
    PnDbSymDefTable t(&tm.model);
    auto* c = Def(&t, "C", {Line(0, 0, 1, 0)});
    auto* b = Around(&t, "B", c);
    auto* a = Around(&t, "A", b);
    auto* plain = Def(&t, "P", {Line(0, 0, 1, 0)});
    // Inserted users first, as a careless writer would.
    for (PnDbSymDefTableRecord* r : {a, b, plain, c})
        ASSERT_EQ(t.Add(r), 1);
    // Names are the same in any case.
    std::unique_ptr<PnDbSymDefTableRecord> refused(Def(nullptr, "b", {}));
    // Add refuses the name because B is there already. A refused record is not taken over by the
    // table, hence the unique_ptr.
    EXPECT_EQ(t.Add(refused.get()), 0);

    EXPECT_EQ(t.Depth(a), 3);
    // Depth counts the definition itself: P and C have 1, B has 2, A has 3. The records went in as
    // A, B, P, C and come out as P, C, B, A.
    EXPECT_EQ(t.AdjustOrderByDependency(), 1);
    // Equal depths keep their order: P came before C.
    EXPECT_EQ(Names(t.RecordList()), (Strings{"P", "C", "B", "A"}));
    // The name list is kept apart from the record list, so reordering by depth leaves it alone.
    EXPECT_EQ(Names(t.OrderListPtr()), (Strings{"A", "B", "C", "P"}));

    PnDbSymDefTable names(&tm.model);
    for (const char* n : {"Zeta", "alpha", "Beta"})
        names.Add(Def(&names, n, {}));
    // Upper case sorts before lower case by byte value, so Zeta comes before alpha, though lookups
    // such as the Delete below ignore case.
    EXPECT_EQ(Names(names.OrderListPtr()), (Strings{"Beta", "Zeta", "alpha"}));
    EXPECT_EQ(names.Delete("ZETA"), 1);
    EXPECT_EQ(Names(names.OrderListPtr()), (Strings{"Beta", "alpha"}));
    EXPECT_EQ(names.Delete("zeta"), 0);
    EXPECT_EQ(names.DeleteSymDef(nullptr), 0);
}

// A chain of definitions D1 (plain) to Dn, each placing the one before.
std::vector<PnDbSymDefTableRecord*> Chain(PnDbSymDefTable& t, int n) {
    // Depth equals the number in the name, so D30 has depth 30; front() is the plain one and
    // back() the deepest.
    std::vector<PnDbSymDefTableRecord*> chain{Def(&t, "D1", {Line(0, 0, 1, 0)})};
    for (int i = 2; i <= n; ++i)
        chain.push_back(Around(&t, "D" + std::to_string(i), chain.back()));
    // Deepest first, so that only reordering puts them right.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        t.Add(*it);
    return chain;
}

TEST(SymDefTable, DeepNestingIsOrderedAndACycleIsBrokenAndReported) {
    pntest::TestModel tm;
    PnDbSymDefTable t(&tm.model);
    const std::vector<PnDbSymDefTableRecord*> chain = Chain(t, 30);
    EXPECT_EQ(t.Depth(chain.back()), 30);
    EXPECT_EQ(t.AdjustOrderByDependency(), 1);
    EXPECT_EQ(Rec(t.GetHead()), chain.front()) << "depths past twenty have their own place";
    EXPECT_EQ(t.RecordList()->GetTail(), chain.back());

    // D1 made to place D30 closes the nesting on itself: refused as an
    // insertion, it can still come from a damaged file.
    auto* closing = new PlacedSymbol(chain.back());
    // The refused instance still belongs to the test, which then appends it to the entity list
    // directly, past the check in AddEntity.
    EXPECT_EQ(chain.front()->AddEntity(closing), nullptr);
    chain.front()->EntListPtr()->AddObject(closing);
    // A ring has no depth, and -1 says so; ordering below relies on depths and therefore gives up
    // without moving a record.
    EXPECT_EQ(t.Depth(chain.back()), -1);
    EXPECT_EQ(chain.front()->IsInSymDef(chain.front()), 1);
    const Strings before = Names(t.RecordList());
    EXPECT_EQ(t.AdjustOrderByDependency(), 0);
    EXPECT_EQ(Names(t.RecordList()), before) << "nothing changed";

    const PnDbSymDefTable::CleanUpReport report = t.CleanUp();
    EXPECT_EQ(report.cycles, 1);
    ASSERT_EQ(report.Lines().size(), 1u);
    EXPECT_EQ(report.Lines()[0].second, 1);
    // D30 down to D2 makes 29 levels, so the link cut is the one by which D2 placed D1; D1 still
    // places D30.
    EXPECT_EQ(t.Depth(chain.back()), 29) << "one link of the ring went";
    // With the ring open the records can be ordered again, and a second clean-up finds nothing to
    // report.
    EXPECT_EQ(t.AdjustOrderByDependency(), 1);
    EXPECT_EQ(t.CleanUp().Empty(), true);
}

TEST(SymDefTable, PurgeDeletesWhatIsUnusedWhenReached) {
    pntest::TestModel tm;
    PnDbSymDefTable* t = tm.model.SymDefTable();
    auto* b = Def(t, "B", {Line(0, 0, 1, 0)});
    auto* a = Around(t, "A", b);
    auto* arrow = Def(t, "ARROW", {Line(0, 0, 1, 0)});
    t->Add(b);
    t->Add(a);
    t->Add(arrow);
    auto* dim = static_cast<PnDbDimStyleTableRecord*>(tm.model.DimStyleTable()->GetHead());
    ASSERT_NE(dim, nullptr);
    // A dimension style refers to its arrow by pointer and not through an instance, so a purge
    // going by instances alone would delete ARROW.
    dim->GetData(0)->data.Arrow.symbol1 = arrow;
    EXPECT_EQ(t->GetUnUsedSymDefCount(), 1) << "A only: B is placed, ARROW is an arrow";
    EXPECT_EQ(GfCanbeDeleted(t, b), 0) << "A places B";
    EXPECT_EQ(GfCanbeDeleted(t, arrow), 0);
    EXPECT_EQ(GfCanbeDeleted(t, a), 1);

    // B stands before A in the list and is still placed when the pass reaches it. It becomes
    // unused only once A has gone, so a second call is needed to remove it.
    EXPECT_EQ(t->DeleteUnUsedSymDef(), 1);
    EXPECT_EQ(Names(t->RecordList()), (Strings{"B", "ARROW"}));
    EXPECT_TRUE(b->SymEntListPtr()->IsEmpty()) << "A's instance went with A";
    EXPECT_EQ(t->DeleteUnUsedSymDef(), 1);
    EXPECT_EQ(Names(t->RecordList()), (Strings{"ARROW"}));
    // Frees ARROW for the last purge of this test.
    dim->GetData(0)->data.Arrow.symbol1 = nullptr;

    // A dimension of the drawing that draws its own arrows with a
    // definition keeps it as well.
    auto* own = Def(t, "OWNARROW", {Line(0, 0, 1, 0)});
    t->Add(own);
    // Here the reference comes from a dimension in the drawing, while the style's own pointer
    // stays null.
    pntest::ArrowDimension(tm.model, dim, 1, own);
    EXPECT_EQ(GfIsArrowInUse(own), 1);
    EXPECT_EQ(GfCanbeDeleted(t, own), 0);
    EXPECT_EQ(t->DeleteUnUsedSymDef(), 1) << "only ARROW, free now";
    EXPECT_EQ(Names(t->RecordList()), (Strings{"OWNARROW"}));
}

TEST(SymDefTable, CopiesComeWithTheirNestingAndUniqueNames) {
    pntest::TestModel tm;
    PnDbSymDefTable* mine = tm.model.SymDefTable();
    mine->Add(Def(mine, "INNER", {Line(0, 0, 2, 0)}));

    PnDbSymDefTable theirs(nullptr);
    auto* inner = Def(&theirs, "INNER", {Line(0, 0, 1, 0)});
    auto* outer = Around(&theirs, "OUTER", inner);
    theirs.Add(inner);
    theirs.Add(outer);

    // OUTER is free in this table and keeps its name; INNER is taken by a different definition, so
    // the nested copy gets a suffix.
    auto* copy = Rec(mine->CopyRecord(outer));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Name(), "OUTER");
    EXPECT_EQ(copy->Owner(), mine);
    // The nested definition came along under a name of its own; the copy
    // places it, not the other table's.
    PnDbSymDefTableRecord* placed = nullptr;
    // GfSymDefOf gives null for entities that are not instances, so the loop skips the plain
    // geometry.
    for (POSITION p = copy->EntListPtr()->GetHeadPosition(); p;)
        if (PnDbSymDefTableRecord* d =
                GfSymDefOf(static_cast<PnDbEntity*>(copy->EntListPtr()->GetNext(p))))
            placed = d;
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->Owner(), mine);
    EXPECT_EQ(placed->Name(), "INNER$#0");
    EXPECT_EQ(inner->SymEntListPtr()->GetCount(), 1) << "the source keeps its own instance";
    // Copying a record into the table it is already in hands back the same record, without a
    // duplicate.
    EXPECT_EQ(mine->CopyRecord(copy), copy) << "this table's own record";
    EXPECT_EQ(mine->AdjustOrderByDependency(), 1);
    EXPECT_EQ(Names(mine->RecordList()), (Strings{"INNER", "INNER$#0", "OUTER"}));

    // The host's reuse setting takes the same-named record.
    gp->m_bCopyFlag = 1;
    // With the flag set a name clash means reuse: the local INNER is returned although its line
    // has another length. The flag is global, so it is put back straight after for the tests that
    // follow.
    EXPECT_EQ(Rec(mine->CopyRecord(inner))->Name(), "INNER");
    gp->m_bCopyFlag = 0;

    // A library's definitions are used in place.
    PnDbSymDefTable library(nullptr, "/libs/parts.mdb");
    // The path given to the table is what makes its records external.
    auto* bolt = Def(&library, "BOLT", {Line(0, 0, 1, 0)});
    library.Add(bolt);
    EXPECT_EQ(bolt->IsExternal(), 1);
    EXPECT_EQ(mine->CopyRecord(bolt), bolt);
}

TEST(SymDefTable, MergeTakesRecordsOrCopiesThemForAPart) {
    pntest::TestModel tm;
    PnDbSymDefTable* mine = tm.model.SymDefTable();
    mine->Add(Def(mine, "B", {Line(0, 0, 1, 0)}));
    PnDbModel source;
    {
        // The source is current only while it is initialised; the scope ends before anything is
        // merged.
        PnDbCurrentModel scope(&source);
        source.InitModel(0, 1);
    }
    PnDbSymDefTable* theirs = source.SymDefTable();
    auto* b = Def(theirs, "B", {Line(0, 0, 3, 0)});
    auto* a = Around(theirs, "A", b);
    theirs->Add(b);
    theirs->Add(a);

    // Given a part, Merge copies and leaves the source table as it was; given null, as further
    // down, it takes the records themselves out of the source.
    mine->Merge(theirs, tm.model.TopPart());
    EXPECT_EQ(Names(mine->RecordList()), (Strings{"B", "B$#0", "A"}));
    EXPECT_EQ(theirs->RecordList()->GetCount(), 2) << "copies for a part";
    auto* copiedA = Rec(mine->GetAt("A"));
    // The instance is the last entity of the copy. It must lead to the B that came along, not to
    // the local B of the same name.
    auto* placed = GfSymDefOf(static_cast<PnDbEntity*>(copiedA->EntListPtr()->GetTail()));
    EXPECT_EQ(placed, mine->GetAt("B$#0"));

    PnDbSymDefTable other(&source);
    auto* moved = Def(&other, "A", {Line(0, 0, 1, 0)});
    other.Add(moved);
    mine->Merge(&other, nullptr);
    EXPECT_TRUE(other.RecordList()->IsEmpty()) << "the record itself comes over";
    EXPECT_EQ(moved->Owner(), mine);
    // A was taken by the first merge, so a moved record is renamed just as a copy would be.
    EXPECT_EQ(moved->Name(), "A$#0");
    EXPECT_EQ(moved->StubTable(), tm.model.StubManager());
}

TEST(SymDefTable, ReplacingKeepsThePlaceAndMovesEveryInstance) {
    pntest::TestModel tm;
    PnDbSymDefTable* t = tm.model.SymDefTable();
    auto* old = Def(t, "OLD", {Line(0, 0, 1, 0)});
    auto* user = Around(t, "USER", old);
    t->Add(Def(t, "FIRST", {}));
    t->Add(old);
    t->Add(user);
    // Making OLD current shows that the replacement takes over this role too.
    t->SetCurRecord(old);
    auto* placed = new PlacedSymbol(old);
    tm.model.AddEntity(placed);

    auto* fresh = Def(nullptr, "OLD", {Line(0, 0, 5, 0)});
    // An unknown name changes nothing, and fresh can still be used for the next call.
    EXPECT_EQ(t->ReplaceSymDef("nothing", fresh, &tm.model), 0);
    // The name is matched without regard to case. From here on old must not be used, as fresh
    // stands in its place.
    EXPECT_EQ(t->ReplaceSymDef("old", fresh, &tm.model), 1);
    EXPECT_EQ(Names(t->RecordList()), (Strings{"FIRST", "OLD", "USER"}));
    EXPECT_EQ(t->GetAt("OLD"), fresh);
    EXPECT_EQ(t->CurRecord(), fresh);
    EXPECT_EQ(placed->Def(), fresh);
    EXPECT_EQ(fresh->SymEntListPtr()->GetCount(), 2) << "the model's and USER's instances";
    EXPECT_EQ(fresh->Owner(), t);
}

PnDbText* Text(PnDbTextStyleTableRecord* style, const std::string& s, double height) {
    return new PnDbText(nullptr, 1, nullptr, 0.0, 1.0, nullptr, s, style, height, 1.0, 0, 0.0, 0.0,
                        0.0, 0, 0, 0.0, 0, PnGePoint());
}

TEST(SymDefTable, LoadingDropsWhatCannotBeDrawnAndSaysSo) {
    pntest::TestModel tm;
    auto* style = static_cast<PnDbTextStyleTableRecord*>(tm.model.TextStyleTable()->GetHead());
    ASSERT_NE(style, nullptr);
    PnDbSymDefTable t(&tm.model);
    // Trailing blanks are trimmed from KEEP, the blank text is dropped, and so is LOW for its
    // height of 0.004. That makes two texts reported, with KEEP and the line left.
    auto* texts = Def(&t, "TEXTS",
                      {Text(style, "KEEP  \t", 2.5), Text(style, " \t ", 2.5),
                       Text(style, "LOW", 0.004), Line(0, 0, 1, 0)});
    auto* gone = Def(&t, "GONE", {Line(0, 0, 1, 0)});
    auto* lost = Around(&t, "LOST", gone);
    t.Add(texts);
    t.Add(gone);
    t.Add(lost);
    // Deleting GONE leaves LOST with an instance that has no definition, which the clean-up counts
    // as missing.
    t.DeleteSymDef(gone);
    ASSERT_EQ(lost->EntListPtr()->GetCount(), 2) << "the detached instance stays until cleaned";

    const PnDbSymDefTable::CleanUpReport report = t.CleanUp();
    EXPECT_EQ(report.texts, 2);
    EXPECT_EQ(report.missing, 1);
    EXPECT_EQ(lost->EntListPtr()->GetCount(), 1);
    ASSERT_EQ(texts->EntListPtr()->GetCount(), 2);
    EXPECT_EQ(static_cast<PnDbText*>(texts->EntListPtr()->GetHead())->String(), "KEEP");

    // A read through the MDB form cleans too; a library path survives.
    PnDbSymDefTable written(&tm.model, "/libs/a.mdb");
    // The blank text is written out and goes only on reading, so one of the two entities comes
    // back.
    written.Add(Def(&written, "T", {Text(style, "ok", 2.5), Text(style, "   ", 2.5)}));
    PnDbSymDefTable read(&tm.model);
    pntest::ReadMdb(read, pntest::WriteMdb(written, &tm.model), &tm.model);
    EXPECT_EQ(read.Path(), "/libs/a.mdb");
    ASSERT_EQ(read.RecordList()->GetCount(), 1);
    EXPECT_EQ(Rec(read.GetHead())->EntListPtr()->GetCount(), 1);
    EXPECT_EQ(Names(read.OrderListPtr()), (Strings{"T"}));
}

// Definitions go through both drawing files and come back in dependency
// order, stored relative to their origins; a file with a text that cannot
// be drawn says what was left out.
TEST(SymDefTable, DrawingFilesKeepTheDefinitions) {
    for (const bool mdb : {true, false}) {
        const std::string path =
            (pntest::TestFolder() / (mdb ? "symbols.mdb" : "symbols.mdw")).string();
        {
            // The writing drawing lives in this block only, so what is read below comes from the
            // file alone.
            pntest::Drawing d;
            d.model.InitModel(0, 1);
            PnDbSymDefTable* t = d.model.SymDefTable();
            auto* style =
                static_cast<PnDbTextStyleTableRecord*>(d.model.TextStyleTable()->GetHead());
            // With its origin at (5, 5) the line from x 5 to 8 is held as 0 to 3, which is the box
            // expected after reading.
            auto* inner = Def(t, "INNER", {Line(5, 5, 8, 5)}, PnGePoint(5, 5, 0));
            inner->SetProperty("inner part");
            auto* texts = Def(t, "TEXTS", {Text(style, "LABEL", 2.5), Text(style, "  ", 2.5)});
            t->Add(inner);
            t->Add(texts);
            t->SetPath("");
            ASSERT_EQ(mdb ? d.model.SaveMdbFile(path.c_str(), 0)
                          : d.model.SaveMdwFile(path.c_str(), 0),
                      1)
                << d.model.LastFileReport();
        }
        pntest::Drawing d;
        ASSERT_EQ(mdb ? d.model.ReadMdbFile(path.c_str()) : d.model.ReadMdwFile(path.c_str()), 1)
            << d.model.LastFileReport();
        PnDbSymDefTable* t = d.model.SymDefTable();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(Names(t->RecordList()), (Strings{"INNER", "TEXTS"})) << mdb;
        auto* inner = Rec(t->GetAt("INNER"));
        ASSERT_NE(inner, nullptr);
        EXPECT_EQ(inner->Property(), "inner part");
        EXPECT_NEAR(inner->Origin().x, 5.0, 1e-9);
        ASSERT_EQ(inner->EntListPtr()->GetCount(), 1);
        PnGePoint lo;
        PnGePoint hi;
        inner->GetMBox(lo, hi);
        EXPECT_NEAR(lo.x, 0.0, 1e-9);
        EXPECT_NEAR(hi.x, 3.0, 1e-9);
        EXPECT_EQ(Rec(t->GetAt("TEXTS"))->EntListPtr()->GetCount(), 1) << mdb;
        // The blank text in TEXTS is what puts this entry into the report.
        EXPECT_NE(d.model.LastFileReport().find("texts of symbol definitions"), std::string::npos)
            << d.model.LastFileReport();
    }
}

TEST(SymDefTable, DamagedTablesAreRefused) {
    pntest::TestModel tm;
    PnDbSymDefTable t(&tm.model, "lib");
    t.Add(Def(&t, "A", {}));
    t.Add(Def(&t, "B", {}));
    // The same table is tried in both stored forms, MDB and archive, as each has its own reader.
    pntest::ExpectCutsRefused<PnDbSymDefTable>(pntest::WriteMdb(t, &tm.model), true, &tm.model, 1);
    pntest::ExpectCutsRefused<PnDbSymDefTable>(pntest::WriteArchive(t), false, nullptr, 1);
}

} // namespace
