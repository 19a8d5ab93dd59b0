/*
 * Checks how a symbol table keeps its records: names unique without regard to case, names
 * generated on request or repaired after a load, deletion refused while a record is used, and
 * copies that stand on their own. Each test creates a TestModel before it builds any table. The
 * return value tells who owns a record afterwards: 1 means the table has it, 0 leaves it with the
 * caller, who must delete it. WriteTable and ReadTable carry a table through the filer as a byte
 * string, and the last test does the same with an archive, including a stream built by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PnTestModel.h"
#include "pnstore/PnArchive.h"
#include "pnstore/PnDbClassManager.h"
#include "pnstore/PnDbStubManager.h"
#include "pnstore/PnDbSymbolTable.h"
#include "pnstore/PnFile.h"
#include "pnstore/PnMdbFiler.h"

namespace {

// Follows the list from its head, so comparing two results checks the order of the records as well
// as their names.
std::vector<std::string> Names(const PnDbSymbolTable& t) {
    std::vector<std::string> out;
    for (POSITION p = t.RecordList()->GetHeadPosition(); p;)
        out.push_back(static_cast<PnDbSymbolTableRecord*>(t.RecordList()->GetNext(p))->Name());
    return out;
}

// The record starts without an owner; adding it to a table sets one.
PnDbSymbolTableRecord* Rec(const char* name) {
    return new PnDbSymbolTableRecord(nullptr, name);
}

TEST(SymbolTable, NamesAreOneRecordWhateverTheirCase) {
    pntest::TestModel tm;
    PnDbSymbolTable t;
    ASSERT_EQ(t.Add(Rec("LAYER1")), 1);
    PnDbSymbolTableRecord* other = Rec("layer1");
    // "layer1" clashes with "LAYER1", so the record stays with the test and is deleted here.
    EXPECT_EQ(t.Add(other), 0);
    delete other;
    EXPECT_EQ(t.Add(nullptr), 0);
    ASSERT_NE(t.GetAt("Layer1"), nullptr);
    EXPECT_EQ(t.GetAt("Layer1")->Name(), "LAYER1");
    EXPECT_EQ(t.GetAt("Layer1")->Owner(), &t);
}

TEST(SymbolTable, GeneratedNames) {
    pntest::TestModel tm;
    PnDbSymbolTable t;
    t.Add(Rec("A"));
    t.AddWithUniqueName(Rec("A"));
    t.AddWithUniqueName(Rec("a"));
    // The second "A" becomes A0. For "a" the first candidate, a0, equals A0 when case is ignored,
    // so it gets a1 and keeps its own small letter.
    EXPECT_EQ(Names(t), (std::vector<std::string>{"A", "A0", "a1"}));
    // Together with A0 and a1 this fills every suffix from 0 to 1000, which leaves the generator
    // no free name to try.
    for (int i = 2; i <= 1000; ++i)
        t.Add(new PnDbSymbolTableRecord(nullptr, "A" + std::to_string(i)));
    PnDbSymbolTableRecord* refused = Rec("A");
    EXPECT_EQ(t.AddWithUniqueName(refused), 0);
    // A refused record has not been given an owner, so deleting it cannot leave the table with a
    // dangling pointer.
    EXPECT_EQ(refused->Owner(), nullptr);
    delete refused;
    // An empty name is replaced by "Style" first, and the usual numbering then applies to the
    // second one.
    t.AddWithUniqueName(Rec(""));
    t.AddWithUniqueName(Rec(""));
    EXPECT_NE(t.GetAt("Style"), nullptr);
    EXPECT_NE(t.GetAt("Style0"), nullptr);

    struct Case {
        std::vector<std::string> present;
        std::string name;
        std::string renamed;
    };
    // The new number is one above the highest present, not the first gap: 3 and 7 give 8. A suffix
    // already in the name is dropped first, so "Door$#2" in an empty table becomes "Door$#0". The
    // last row has a suffix too long for a 64-bit integer and must still yield a usable number.
    const Case cases[] = {{{"Door$#3", "Door$#7"}, "Door", "Door$#8"},
                          {{}, "Door$#2", "Door$#0"},
                          {{"Plan$#0"}, "Plan$#0", "Plan$#1"},
                          {{"door$#4"}, "Door", "Door$#5"},
                          {{"X$#99999999999999999999999"}, "X", "X$#576460752303423488"}};
    for (const Case& c : cases) {
        PnDbSymbolTable u;
        for (const std::string& n : c.present)
            u.Add(new PnDbSymbolTableRecord(nullptr, n));
        auto* r = new PnDbSymbolTableRecord(nullptr, c.name);
        // This only renames the record; it does not join the table, so the test deletes it.
        u.SetUniqueName(r);
        EXPECT_EQ(r->Name(), c.renamed) << c.name;
        delete r;
    }
}

TEST(SymbolTable, LoadedNamesAreMadeDistinct) {
    pntest::TestModel tm;
    // Appended as a load appends them.
    struct Loader : PnDbSymbolTable {
        // Add would refuse the second "X", so the duplicates have to go in through AppendRecord.
        void Put(const char* n) { AppendRecord(new PnDbSymbolTableRecord(nullptr, n)); }
    } l;
    for (const char* n : {"X", "X", "", "x"})
        l.Put(n);
    l.AssignUniqueName();
    // The first "X" keeps its name and the second becomes X$#0. The empty name turns into UNKNOWN,
    // and "x" clashes with "X" and takes the next number, 1.
    EXPECT_EQ(Names(l), (std::vector<std::string>{"X", "X$#0", "UNKNOWN", "x$#1"}));
}

TEST(SymbolTable, DeletionIsRefusedWhileUsed) {
    pntest::TestModel tm;
    PnDbSymbolTable t;
    t.Add(Rec("A"));
    t.Add(Rec("B"));
    PnDbSymbolTableRecord* a = t.GetAt("A");
    a->IncreaseNoRef();
    EXPECT_EQ(t.Delete("a"), 0);
    EXPECT_NE(t.GetAt("A"), nullptr);
    a->DecreaseNoRef();
    // One more decrease than increase: the unsigned count must stop at 0 and not wrap, or the
    // record could never be deleted again.
    a->DecreaseNoRef();
    EXPECT_EQ(a->NoReferenced(), 0u);
    t.SetCurRecord("B");
    EXPECT_EQ(t.Delete("B"), 1);
    // A table never points at a record it has deleted.
    EXPECT_EQ(t.CurRecord(), nullptr);
    EXPECT_EQ(t.Delete("nothing"), 0);
    // The cast selects the overload that takes a record; a bare nullptr could also match the one
    // that takes a name.
    EXPECT_EQ(t.SetCurRecord(static_cast<const PnDbSymbolTableRecord*>(nullptr)), 0);
}

TEST(SymbolTable, CopiesAndCopiedRecords) {
    pntest::TestModel tm;
    PnDbSymbolTable t;
    t.Add(Rec("A"));
    t.Add(Rec("B"));
    t.SetCurRecord("B");
    PnDbSymbolTable other;
    other.Add(Rec("b"));
    other.Add(Rec("C"));
    // "b" already exists here as "B", so the held record is returned and nothing is copied. "C" is
    // missing, so a new record owned by this table is made.
    EXPECT_EQ(t.CopyRecord(other.GetAt("b")), t.GetAt("B"));
    PnDbSymbolTableRecord* c = t.CopyRecord(other.GetAt("C"));
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c, other.GetAt("C"));
    EXPECT_EQ(c->Owner(), &t);
    EXPECT_EQ(t.CopyRecord(nullptr), nullptr);
    auto* copy = static_cast<PnDbSymbolTable*>(t._Copy());
    EXPECT_EQ(Names(*copy), Names(t));
    // The copy's current record is its own.
    ASSERT_NE(copy->CurRecord(), nullptr);
    EXPECT_EQ(copy->CurRecord()->Name(), "B");
    EXPECT_TRUE(copy->Exists(copy->CurRecord()));
    delete copy;
}

std::string WriteTable(PnDbSymbolTable& t, PnDbModel& model) {
    PnMemFile file;
    PnMdbFiler filer(&file, PnArchive::store);
    filer.SetModel(&model);
    filer.SetClassManager(model.ClassManager());
    // ReadTable makes the same call before it serializes, so both sides start from the same class
    // list.
    model.ClassManager()->Init();
    t.MdbSerialize(&filer);
    // Flushed before the bytes are taken, so nothing is left behind in the filer.
    filer.Flush();
    return file.Bytes();
}

void ReadTable(const std::string& bytes, PnDbSymbolTable& t, PnDbModel& model,
               PnMdbFiler** out = nullptr) {
    PnMemFile file(bytes.data(), bytes.size());
    PnMdbFiler filer(&file, PnArchive::load);
    filer.SetModel(&model);
    filer.SetClassManager(model.ClassManager());
    filer.SetStubManager(model.StubManager());
    // The class-name table a model file carries: the same classes in the
    // same order.
    model.ClassManager()->Init();
    // Stays in scope until the function returns, so it covers the whole load.
    PnDbRegistrationOff off;
    t.MdbSerialize(&filer);
    (void)out;
}

TEST(SymbolTable, MdbRoundTrip) {
    pntest::TestModel tm;
    PnDbSymbolTable t;
    for (const char* n : {"A", "B", "C"})
        t.Add(Rec(n));
    t.GetAt("C")->IncreaseNoRef();
    t.SetCurRecord("B");
    const std::string bytes = WriteTable(t, tm.model);
    pntest::TestModel other;
    PnDbSymbolTable back;
    ReadTable(bytes, back, other.model);
    EXPECT_EQ(Names(back), Names(t));
    EXPECT_EQ(back.GetAt("C")->NoReferenced(), 1u);
    ASSERT_NE(back.CurRecord(), nullptr);
    EXPECT_EQ(back.CurRecord()->Name(), "B");
    EXPECT_EQ(back.GetAt("A")->Owner(), &back);

    PnDbSymbolTable none;
    none.Add(Rec("A"));
    none.Add(Rec("B"));
    WriteTable(none, tm.model);
    // No current record was chosen; after the write it is the first one. An empty table has none
    // to choose and reads back with null.
    EXPECT_EQ(none.CurRecord(), none.GetAt("A"));
    PnDbSymbolTable empty;
    PnDbSymbolTable emptyBack;
    ReadTable(WriteTable(empty, tm.model), emptyBack, other.model);
    EXPECT_EQ(emptyBack.CurRecord(), nullptr);
}

TEST(SymbolTable, ArchiveRoundTripAndRecordsReadOnce) {
    pntest::TestModel tm;
    PnDbSymbolTable t;
    for (const char* n : {"A", "B"})
        t.Add(Rec(n));
    t.SetCurRecord("B");
    PnMemFile file;
    {
        // The block destroys the archive before the bytes are fetched, so whatever it writes on
        // closing is among them.
        PnArchive ar(&file, PnArchive::store);
        t.Serialize(ar);
    }
    std::string bytes = file.Bytes();
    pntest::TestModel other;
    {
        PnDbSymbolTable back;
        PnMemFile in(bytes.data(), bytes.size());
        PnArchive ar(&in, PnArchive::load);
        PnDbRegistrationOff off;
        // Handles resolve in the model being read.
        PnDbCurrentModel cur(&other.model);
        back.Serialize(ar);
        EXPECT_EQ(Names(back), Names(t));
    }
    // A second element that refers back to the first record is refused, so
    // no record is owned twice.
    PnMemFile twice;
    {
        PnArchive ar(&twice, PnArchive::store);
        PnDbObject head;
        // The qualified call writes only the base object's part. The count, the records and a
        // closing 32-bit number follow by hand, in the order the table's Serialize reads them.
        head.PnDbObject::Serialize(ar);
        ar.WriteCount(2);
        ar.WriteObject(t.GetAt("A"));
        ar.WriteObject(t.GetAt("A"));
        ar << static_cast<std::int32_t>(0);
    }
    const std::string dup = twice.Bytes();
    PnDbSymbolTable back;
    PnMemFile in(dup.data(), dup.size());
    PnArchive ar(&in, PnArchive::load);
    PnDbRegistrationOff off;
    EXPECT_THROW(back.Serialize(ar), PnArchiveException);
    // The record read before the exception stays in the list, once, and belongs to the table.
    EXPECT_EQ(back.RecordList()->GetCount(), 1);
}

} // namespace
