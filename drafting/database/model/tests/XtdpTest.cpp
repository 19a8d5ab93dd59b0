/*
 * Tests tables of user-defined records: a global object holds tables, a table holds a list of
 * fields, and its records are byte buffers packed in the order of that list. Fields have to be
 * added before the first record, since the list is fixed from then on. Parts point at a record
 * through a text such as "#5!3", giving table id and record id, so these ids must survive storing
 * and must be rewritten where a merge changes them. The tests follow that path from packing and
 * decoding through both stored forms to merging, and feed in damaged bytes along the way.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PnRoundTrip.h"
#include "PnTestModel.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbXtdp.h"

namespace {

// Built from the buffer's range and not from a C string, so zero bytes inside a record are kept
// and compared.
std::string Bytes(const _XTDP_RCD* r) {
    return std::string(r->buffer.begin(), r->buffer.end());
}

// A table "PARTS" (id 5) with the fields NO (integer), MASS (double) and
// NAME (string), in that order.
PnDbXtdpTBL* PartsTable() {
    // The caller owns the table until it hands it to a global object. As used below, field type 0
    // takes four bytes, type 1 eight bytes, and type 2 a two-byte length followed by the
    // characters.
    auto* t = new PnDbXtdpTBL(nullptr, 5, "PARTS");
    t->AddField("NO", 0, "number");
    t->AddField("MASS", 1, "kg");
    t->AddField("NAME", 2, "");
    return t;
}

TEST(Xtdp, RecordsAreLaidOutNewestFieldFirst) {
    pntest::TestModel tm;
    PnDbXtdpTBL t(nullptr, 1, "T");
    t.AddField("A", 0, "");
    t.AddField("B", 2, "");
    // Values are given in list order, newest field first: "xy" goes to B and "7" to A. The record
    // is then 2 length bytes, 2 characters and a 4-byte integer, 8 bytes in all.
    EXPECT_EQ(t.CreateRecord({"xy", "7"}), 1u);
    EXPECT_EQ(Bytes(t.RcdList()), std::string("\x02\x00xy\x07\x00\x00\x00", 8));
    // The cursor is the id that the next record will get; the first record took 1.
    EXPECT_EQ(t.GetCursor(), 2u);
    EXPECT_EQ(t.AddField("C", 0, ""), 0) << "fields are fixed once records exist";
    // Value counts that do not fit are refused; the cursor stays.
    EXPECT_EQ(t.CreateRecord({"only one"}), 0u);
    EXPECT_EQ(t.CreateRecord({}), 0u);
    // An edit is refused when the number of values differs from the two fields, and also when the
    // id, here 9, does not exist.
    EXPECT_EQ(t.EditRecord(1, {"a", "b", "c"}), 0);
    EXPECT_EQ(t.EditRecord(9, {"a", "1"}), 0);
    EXPECT_EQ(t.EditRecord(1, {"zz", "-3"}), 1);
    std::vector<std::string> values;
    int total = 0;
    EXPECT_EQ(t.TransferBufToDat(t.RcdList()->buffer.data(), t.RcdList()->Size(), values, &total),
              2);
    EXPECT_EQ(values, (std::vector<std::string>{"zz", "-3"}));
    // The total counts the characters of the decoded values, 2 for "zz" and 2 for "-3", and not
    // the 8 bytes of the buffer.
    EXPECT_EQ(total, 4);

    std::string ref;
    PnDbXtdpTBL five(nullptr, 5, "F");
    five.AddField("A", 0, "");
    five.SetCursor(3);
    // This call takes packed bytes and a chosen id, bypassing the cursor. The cursor stays at 3,
    // which is why the copy made next is "#5!3".
    five.AddRecord(std::vector<char>(4, 0), 1);
    EXPECT_EQ(five.CopyRecord(1, ref), 1);
    EXPECT_EQ(ref, "#5!3");
    EXPECT_EQ(five.CopyRecord(42, ref), 0);
    // An empty record travels in both forms.
    five.AddRecord({}, 7);
    for (bool mdb : {true, false}) {
        PnDbXtdpTBL back;
        if (mdb)
            pntest::ReadMdb(back, pntest::WriteMdb(five, &tm.model), &tm.model);
        else
            pntest::ReadArchive(back, pntest::WriteArchive(five));
        // An empty record must come back as a record of size 0 and not go missing.
        ASSERT_NE(back.GetRcdAddress(7), nullptr) << mdb;
        EXPECT_EQ(back.GetRcdAddress(7)->Size(), 0) << mdb;
    }
    EXPECT_EQ(five.DeleteRcd(7), 1);
    EXPECT_EQ(five.DeleteRcd(1), 1);
    EXPECT_EQ(five.DeleteRcd(1), 0);
    // Records 1 and 7 are deleted, which leaves the copy with id 3.
    EXPECT_EQ(five.GetQuanOfRecord(), 1);
}

TEST(Xtdp, ReferencesAndDecodingStayInsideTheirBytes) {
    struct Case {
        const char* text;
        short ok;
        std::uint32_t table, record;
    };
    // A number too large for 32 bits is held at 0xFFFFFFFF and still accepted, whereas a missing
    // "#" or "!" refuses the whole text.
    for (const Case& c : {Case{"#12!7", 1, 12, 7}, Case{"12!7", 0, 0, 0}, Case{"#12", 0, 0, 0},
                          Case{"#99999999999999!1", 1, 0xFFFFFFFFu, 1}, Case{"", 0, 0, 0}}) {
        // Both start at zero, so a refused text must leave them at zero.
        std::uint32_t t = 0;
        std::uint32_t r = 0;
        EXPECT_EQ(ChangeValueToId(c.text, &t, &r), c.ok) << c.text;
        EXPECT_EQ(t, c.table) << c.text;
        EXPECT_EQ(r, c.record) << c.text;
    }

    std::unique_ptr<PnDbXtdpTBL> t(PartsTable());
    // A string whose length runs past the buffer ends the decoding there.
    const std::string lying("\x40\x00"
                            "ab",
                            4);
    std::vector<std::string> values;
    // The length claims 64 characters where 2 follow, so not even the first value is decoded.
    EXPECT_EQ(t->TransferBufToDat(lying.data(), 4, values, nullptr), 0);
    EXPECT_EQ(t->TransferBufToDat(nullptr, 100, values, nullptr), 0);
    // A string longer than a length can say is cut to what it can.
    const std::uint32_t id = t->CreateRecord({std::string(70000, 'q'), "1.5", "3"});
    ASSERT_NE(id, 0u);
    // The two-byte length can say at most 65535, so 70000 characters are cut to that. The double
    // and the integer behind the string must still be stored whole.
    EXPECT_EQ(t->GetRcdAddress(id)->Size(), 2 + 65535 + 8 + 4);
}

TEST(Xtdp, ByteOrderSwapStepsOverStrings) {
    std::unique_ptr<PnDbXtdpTBL> t(PartsTable());
    // Big-endian: NAME "abc", MASS 2.5, NO 258.
    std::string be("\x00\x03"
                   "abc"
                   "\x40\x04\x00\x00\x00\x00\x00\x00"
                   "\x00\x00\x01\x02",
                   17);
    // Without a second buffer the swap works in place, from big-endian to the order the decoder
    // reads. The length of NAME has to be swapped before it can be used to step over the
    // characters, which stay as they are.
    t->SwapRecordBuf(static_cast<std::int32_t>(be.size()), be.data());
    std::vector<std::string> values;
    ASSERT_EQ(t->TransferBufToDat(be.data(), static_cast<std::int32_t>(be.size()), values, nullptr),
              3);
    EXPECT_EQ(values, (std::vector<std::string>{"abc", "2.500000", "258"}));
    std::string back(be.size(), '\0');
    // With a second buffer the swap goes the other way and writes big-endian bytes there. Here the
    // length is readable before it is swapped.
    EXPECT_EQ(t->SwapRecordBuf(static_cast<std::int32_t>(be.size()), be.data(), back.data()), 1);
    EXPECT_EQ(back.substr(0, 5), std::string("\x00\x03"
                                             "abc",
                                             5));
    // The integer starts after 2 + 3 + 8 = 13 bytes.
    EXPECT_EQ(back.substr(13), std::string("\x00\x00\x01\x02", 4));
    // A length past the end stops the swap instead of running on.
    std::string cut("\x00\x50"
                    "ab",
                    4);
    // The length would be 80 with just 2 characters present. The length itself is still swapped,
    // and the characters are left alone.
    t->SwapRecordBuf(4, cut.data());
    EXPECT_EQ(cut, std::string("\x50\x00"
                               "ab",
                               4));
}

TEST(Xtdp, TablesRoundTripAndReferencesResolveAfterReload) {
    pntest::TestModel tm;
    PnDbXtdpGlobal& g = *tm.model.XtdpGlobal();
    g.SetDefPart(4);
    g.SetLastId(9);
    PnDbXtdpTBL* parts = PartsTable();
    ASSERT_EQ(g.AddTable(parts), 1);
    auto* layers = new PnDbXtdpTBL(nullptr, 8, "LAYERS");
    layers->AddField("OWNER", 2, "who");
    ASSERT_EQ(g.AddTable(layers), 1);
    // A refused table stays with the caller, so this one is kept in a unique_ptr and passed
    // without giving it up.
    std::unique_ptr<PnDbXtdpTBL> twin(PartsTable());
    EXPECT_EQ(g.AddTable(twin.get()), 0) << "names are unique";
    // Values go in as NAME, MASS, NO. The three bytes above 0x7F check that text outside ASCII is
    // carried through unchanged.
    const std::uint32_t bolt = parts->CreateRecord({"M8 bolt \xED\x95\x9C", "0.025", "17"});
    const std::uint32_t nut = parts->CreateRecord({"nut", "0.01", "18"});
    const std::uint32_t who = layers->CreateRecord({"ann"});
    // Two part definitions refer to records of different tables.
    auto* sub = new PnDbPart(nullptr, "bolt");
    sub->PartData()->SetProperty(GfXtdpReference(5, bolt));
    tm.model.AddEntity(sub);
    tm.Top()->SetProperty(GfXtdpReference(8, who));
    EXPECT_EQ(g.GetNumofTable(), 2);
    EXPECT_EQ(g.GetNumofField(), 4);
    EXPECT_EQ(g.GetNumofRecord(), 3);
    EXPECT_EQ(g.GetTblIdList(), "XTDP tables [*5  *8  ]");
    // MASS was given as "0.01" but is stored as a double, so it is printed with six decimals.
    EXPECT_EQ(g.CopyRecordData1(5, nut), "TABLE\tPARTS\nNAME\tnut\nMASS\t0.010000\nNO\t18\n");
    EXPECT_EQ(parts->CopyRecordData(nut),
              "(PARTS)\r\n\tNAME:nut\r\n\tMASS:0.010000\r\n\tNO:18\r\n");

    // The references are taken from the live parts and looked up in the reloaded tables, so a
    // table or record that came back under another id is caught.
    auto check = [&](const PnDbXtdpGlobal& back) {
        EXPECT_EQ(back.GetDefPart(), 4u);
        EXPECT_EQ(back.GetLastId(), 9u);
        for (const std::string& ref : {tm.Top()->Property(), sub->PartData()->Property()}) {
            std::uint32_t table = 0;
            std::uint32_t record = 0;
            ASSERT_EQ(ChangeValueToId(ref, &table, &record), 1);
            const PnDbXtdpTBL* t = back.GetTBLPointer(table);
            ASSERT_NE(t, nullptr) << ref;
            const PnDbXtdpTBL* orig = g.GetTBLPointer(table);
            EXPECT_EQ(t->IsSame(orig), 1);
            ASSERT_NE(t->GetRcdAddress(record), nullptr) << ref;
            EXPECT_EQ(Bytes(t->GetRcdAddress(record)), Bytes(orig->GetRcdAddress(record)));
        }
        const PnDbXtdpTBL* p = back.GetByName("PARTS");
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetCursor(), parts->GetCursor());
        // Fields keep their order; records come back in reverse.
        EXPECT_EQ(p->FldList()->name, "NAME");
        EXPECT_EQ(p->FldList()->text, "");
        EXPECT_EQ(p->FldList()->older->older->text, "number");
        EXPECT_EQ(p->RcdList()->id, bolt);
    };
    const std::string mdb = pntest::WriteMdb(g, &tm.model);
    pntest::TestModel other;
    PnDbXtdpGlobal fromMdb;
    // ReadMdb returns the problems it met as text; a good file must give none.
    EXPECT_EQ(pntest::ReadMdb(fromMdb, mdb, &other.model), "");
    check(fromMdb);
    const std::string ar = pntest::WriteArchive(g);
    PnDbXtdpGlobal fromArchive;
    pntest::ReadArchive(fromArchive, ar);
    check(fromArchive);
    pntest::ExpectCutsRefused<PnDbXtdpTBL>(pntest::WriteMdb(*parts, &tm.model), true, &other.model,
                                           1);
    pntest::ExpectCutsRefused<PnDbXtdpGlobal>(ar, false, &other.model, 5);
}

TEST(Xtdp, HostileTablesAreRefused) {
    pntest::TestModel tm;
    std::unique_ptr<PnDbXtdpTBL> t(PartsTable());
    // Without records the record count ends the form; with one record its
    // size stands before its 15 bytes.
    const std::string empty = pntest::WriteArchive(*t);
    // The same table is written with no, one and two records, so the damaged cases start from
    // valid bytes. These records take 2 + 1 + 8 + 4 = 15 bytes.
    t->CreateRecord({"a", "1", "2"});
    const std::string one = pntest::WriteArchive(*t);
    t->CreateRecord({"b", "1", "2"});
    std::string repeated = pntest::WriteArchive(*t);
    // The second record written takes the first one's id.
    const std::size_t second = repeated.size() - 15 - 8;
    // The newest record is written first, so the second one in the bytes has id 1. Its id stands 8
    // bytes before its data, with the size in between; setting it to 2 repeats the first one's id.
    ASSERT_EQ(repeated[second], '\x01');
    repeated[second] = '\x02';
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t at;
        std::string put;
    };
    // Steps over the name and the 12 bytes behind it to reach the two-byte field count.
    const std::size_t fields = empty.find("PARTS") + 5 + 4 + 8;
    for (const Case& c :
         {Case{"huge field count", empty, fields, std::string("\xff\xff", 2)},
          Case{"huge record count", empty, empty.size() - 4, std::string("\xff\xff\xff\xff", 4)},
          Case{"huge record size", one, one.size() - 19, std::string("\xff\xff\xff\x7f", 4)},
          Case{"repeated record id", repeated, 0, std::string()}}) {
        std::string bad = c.bytes;
        // As many bytes are put in as are taken out, so the rest keeps its place. The last case
        // puts in nothing, because its bytes were changed above.
        bad.replace(c.at, c.put.size(), c.put);
        PnDbXtdpTBL back;
        EXPECT_THROW(pntest::ReadArchive(back, bad), PnArchiveException) << c.what;
    }
}

TEST(Xtdp, MergeRenumbersTablesAndRecords) {
    pntest::TestModel tm;
    PnDbXtdpGlobal mine;
    mine.SetLastId(6);
    PnDbXtdpTBL* parts = PartsTable();
    mine.AddTable(parts);
    parts->CreateRecord({"ours", "1", "1"});

    PnDbXtdpGlobal theirs;
    theirs.SetLastId(3);
    PnDbXtdpTBL* same = PartsTable();
    // The same name and fields as ours but another table id, so this table has to be matched by
    // something other than its id.
    same->SetId(2);
    theirs.AddTable(same);
    const std::uint32_t r = same->CreateRecord({"theirs", "2", "2"});
    auto* other = new PnDbXtdpTBL(nullptr, 5, "PARTS2");
    other->AddField("X", 0, "");
    const std::uint32_t x = other->CreateRecord({"4"});
    theirs.AddTable(other);
    auto* clash = new PnDbXtdpTBL(nullptr, 1, "LAYERS");
    clash->AddField("Y", 0, "");
    theirs.AddTable(clash);
    // A table of a name we hold with other fields.
    mine.AddTable(new PnDbXtdpTBL(nullptr, 4, "LAYERS"));

    // Their parts: two definitions refer to PARTS2 (id 5, clashing with
    // ours), one to their PARTS record.
    PnDbPart root(nullptr, "root");
    auto* a = new PnDbPart(nullptr, "a");
    auto* b = new PnDbPart(nullptr, "b");
    a->PartData()->SetProperty(GfXtdpReference(5, x));
    b->PartData()->SetProperty(GfXtdpReference(5, x));
    root.PartData()->SetProperty(GfXtdpReference(2, r));
    // The parts are nested, b in a and a in root, so the merge has to follow references below the
    // first level.
    root.PartData()->_AddEntity(a);
    a->PartData()->_AddEntity(b);
    // The merge changes the references under root in place.
    mine.Merge(&theirs, &root);

    // Same fields: their record joins ours under a new id.
    EXPECT_EQ(parts->GetQuanOfRecord(), 2);
    std::uint32_t t = 0;
    std::uint32_t rec = 0;
    ChangeValueToId(root.PartData()->Property(), &t, &rec);
    EXPECT_EQ(t, 2u) << "the reference keeps the table id it is given";
    // Both tables had a record 1, so theirs gets 2, the next free id in ours.
    ASSERT_NE(parts->GetRcdAddress(2), nullptr);
    // PARTS2's id 5 is taken here: it and every reference to it move on.
    const PnDbXtdpTBL* moved = mine.GetByName("PARTS2");
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(moved->GetId(), 5u);
    // The table part of the reference changes while the record id x stays.
    EXPECT_EQ(a->PartData()->Property(), GfXtdpReference(moved->GetId(), x));
    EXPECT_EQ(b->PartData()->Property(), GfXtdpReference(moved->GetId(), x));
    // The last id must move past the new table id, or a later table could be given the same one.
    EXPECT_GT(mine.GetLastId(), moved->GetId());
    // A name here with other fields: the copy sits beside it, found by id.
    const PnDbXtdpTBL* beside = mine.GetByName("_LAYERS");
    ASSERT_NE(beside, nullptr);
    EXPECT_EQ(mine.GetTBLPointer(beside->GetId()), beside);
    // The four are PARTS with the joined records, our LAYERS, PARTS2 and _LAYERS.
    EXPECT_EQ(mine.GetNumofTable(), 4);
}

TEST(Xtdp, FieldOrderReversal) {
    std::unique_ptr<PnDbXtdpTBL> t(PartsTable());
    PnDbXtdpGlobal g;
    // release() hands the table over to g, so it is looked up by name from here on.
    g.AddTable(t.release());
    g.ReverseFieldAll();
    const PnDbXtdpTBL* r = g.GetByName("PARTS");
    EXPECT_EQ(r->FldList()->name, "NO");
    EXPECT_EQ(r->FldList()->older->name, "MASS");
    EXPECT_EQ(r->FldList()->older->older->name, "NAME");
    // The links are checked at both ends: the last field has no older one and the first no newer
    // one.
    EXPECT_EQ(r->FldList()->older->older->older, nullptr);
    EXPECT_EQ(r->FldList()->newer, nullptr);
}

} // namespace
