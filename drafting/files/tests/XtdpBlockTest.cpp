// XTDP tables in the model file: the block's bytes in their order and byte
// order, tables saved and read back equal, and damaged blocks refused
// while the rest of the drawing loads.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MdlFixture.h"
#include "PnTestModel.h"
#include "pnfiling/PnMdlFile.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbXtdp.h"

using mdltest::Be32;
using mdltest::ReadBytes;
using mdltest::WriteBytes;

namespace {

// The extension area's place: after the header, the sizes and section 1's
// fixed fields.
constexpr std::size_t kExtension = 74 + 289 - 200;

struct Field {
    std::string name;
    std::int16_t type;
    std::string text;
    bool operator==(const Field&) const = default;
};
struct Table {
    std::uint32_t id;
    std::string name;
    std::vector<Field> fields;                     // in list order
    std::vector<std::vector<std::string>> records; // values in field order
};

// A table as its lists hold it: fields from the head, records from the
// head with their ids and bytes.
struct Seen {
    std::uint32_t id;
    std::string name;
    std::vector<Field> fields;
    std::vector<std::pair<std::uint32_t, std::vector<char>>> records;
    bool operator==(const Seen&) const = default;
};

std::vector<Seen> SeenIn(const PnDbModel& model) {
    std::vector<Seen> out;
    const PnDbXtdpGlobal* g = model.XtdpGlobal();
    const auto& list = g->GetDictList();
    for (POSITION p = list.GetHeadPosition(); p;) {
        const auto* t = dynamic_cast<const PnDbXtdpTBL*>(PnDbDictionary::ObjectOf(list.GetNext(p)));
        if (!t)
            continue;
        Seen s{t->GetId(), t->Name(), {}, {}};
        for (const _XTDP_FLD* f = t->FldList(); f; f = f->older)
            s.fields.push_back({f->name, f->type, f->text});
        for (const _XTDP_RCD* r = t->RcdList(); r; r = r->older)
            s.records.emplace_back(r->id, r->buffer);
        out.push_back(std::move(s));
    }
    return out;
}

void Fill(PnDbModel& model, const std::vector<Table>& tables) {
    PnDbXtdpGlobal* g = model.XtdpGlobal();
    for (const Table& t : tables) {
        auto* table = new PnDbXtdpTBL(g, t.id, t.name);
        // Each field goes to the head of the list: the last first.
        for (auto it = t.fields.rbegin(); it != t.fields.rend(); ++it)
            ASSERT_EQ(table->AddField(it->name, it->type, it->text), 1);
        for (const auto& values : t.records)
            ASSERT_NE(table->CreateRecord(values), 0u);
        ASSERT_EQ(g->AddTable(table), 1);
    }
    g->SetLastId(static_cast<std::uint32_t>(tables.size()) + 1);
    g->SetDefPart(tables.empty() ? 0 : tables.front().id);
}

bool Told(const pntest::Messages& m, const std::string& part) {
    return std::any_of(m.shown.begin(), m.shown.end(),
                       [&](const std::string& s) { return s.find(part) != std::string::npos; });
}

class XtdpBlock : public ::testing::Test {
protected:
    std::string Save(PnDbModel& model) {
        const std::string path = dir.File("x.mdl");
        EXPECT_NE(GfSaveModel(path, &model), kMdlFailed);
        return path;
    }
    short Load(const std::string& path, pntest::TestModel& into) {
        return GfLoadModel(path, &into.model);
    }
    mdltest::TempDir dir;
};

const Field kA{"a", 0, "count"};
const Field kB{"b", 1, ""};
const Field kC{"c", 2, "the name"};

TEST_F(XtdpBlock, TheBlockKeepsItsFieldOrderAndBigEndianNumbers) {
    std::vector<std::uint8_t> bytes;
    {
        pntest::TestModel t;
        Fill(t.model, {{7, "parts", {kA, kB, kC}, {{"7", "2.5", "ab"}}}});
        bytes = ReadBytes(Save(t.model));
    }
    ASSERT_EQ(bytes[kExtension], '#');
    const std::size_t at = Be32(bytes, kExtension + 1);
    EXPECT_TRUE(std::all_of(bytes.begin() + kExtension + 5, bytes.begin() + kExtension + 200,
                            [](auto c) { return !c; }));
    ASSERT_LT(at, bytes.size());
    std::size_t p = at;
    auto take = [&](std::size_t n) {
        std::string s(reinterpret_cast<const char*>(bytes.data()) + p, n);
        p += n;
        return s;
    };
    auto be32 = [&] {
        const std::uint32_t v = Be32(bytes, p);
        p += 4;
        return v;
    };
    auto be16 = [&] {
        const auto v = static_cast<std::uint16_t>(bytes[p] << 8 | bytes[p + 1]);
        p += 2;
        return v;
    };
    EXPECT_EQ(take(1), "#");
    EXPECT_EQ(be32(), 1u); // tables
    EXPECT_EQ(be32(), 7u); // id
    be32();                // cursor
    EXPECT_EQ(take(be16()), "parts");
    EXPECT_EQ(be32(), 2u);                   // last id
    EXPECT_EQ(be32(), 7u);                   // default part
    EXPECT_EQ(be32(), 3u);                   // fields
    for (const Field* f : {&kC, &kB, &kA}) { // reversed
        EXPECT_EQ(be32(), 7u);
        EXPECT_EQ(take(be16()), f->name);
        EXPECT_EQ(be16(), static_cast<std::uint16_t>(f->type));
        EXPECT_EQ(take(be16()), f->text);
    }
    EXPECT_EQ(be32(), 1u); // records
    EXPECT_EQ(be32(), 7u);
    EXPECT_EQ(be32(), 1u); // its id
    ASSERT_EQ(be32(), 16u);
    const std::string data = take(16);
    EXPECT_EQ(data, std::string("\0\0\0\x07\x40\x04\0\0\0\0\0\0\0\x02"
                                "ab",
                                16));
    EXPECT_EQ(p, bytes.size());
}

TEST_F(XtdpBlock, ModelsReadBackWithTheirTables) {
    const struct {
        const char* what;
        std::vector<Table> tables;
    } cases[] = {
        {"no tables", {}},
        {"one table, no records", {{3, "empty", {kA}, {}}}},
        {"fields of each type",
         {{7, "parts", {kA, kB, kC}, {{"7", "2.5", "ab"}, {"-1", "1e300", ""}, {"0", "0", "z"}}}}},
        {"several tables",
         {{2, "first", {kC}, {{"x"}, {"yy"}}},
          {9, "second", {kB, kA}, {{"0.125", "42"}}},
          {4, "third", {}, {}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Seen> saved;
        std::string path;
        {
            pntest::TestModel t;
            Fill(t.model, c.tables);
            saved = SeenIn(t.model);
            path = Save(t.model);
        }
        const std::vector<std::uint8_t> bytes = ReadBytes(path);
        // Without tables the extension area stays zero and no block is written.
        EXPECT_EQ(bytes[kExtension] == '#', !c.tables.empty());
        pntest::TestModel back;
        EXPECT_EQ(Load(path, back), kMdlDone);
        EXPECT_TRUE(back.messages.shown.empty()) << back.messages.shown.front();
        EXPECT_EQ(SeenIn(back.model), saved);
        if (c.tables.empty())
            continue;
        const PnDbXtdpGlobal* g = back.model.XtdpGlobal();
        EXPECT_EQ(g->GetLastId(), c.tables.size() + 1);
        EXPECT_EQ(g->GetDefPart(), c.tables.front().id);
        // A record made after the load takes an id no read record has.
        PnDbXtdpTBL* table = g->GetTBLPointer(c.tables.front().id);
        ASSERT_NE(table, nullptr);
        if (!c.tables.front().fields.empty()) {
            std::vector<std::string> values(c.tables.front().fields.size(), "1");
            const std::uint32_t id = table->CreateRecord(values);
            ASSERT_NE(id, 0u);
            EXPECT_EQ(id, c.tables.front().records.size() + 1);
        }
    }
}

TEST_F(XtdpBlock, DamagedBlocksAreRefusedAndTheDrawingLoads) {
    std::vector<std::uint8_t> good;
    {
        pntest::TestModel t;
        Fill(t.model, {{2, "first", {kA, kC}, {{"5", "abc"}}}, {3, "second", {kB}, {{"1.5"}}}});
        good = ReadBytes(Save(t.model));
    }
    const std::size_t at = Be32(good, kExtension + 1);
    const std::string path = dir.File("bad.mdl");
    auto loads = [&](const std::vector<std::uint8_t>& bytes, const std::string& told) {
        WriteBytes(path, bytes);
        pntest::TestModel back;
        EXPECT_EQ(GfLoadModel(path, &back.model), kMdlPartial);
        EXPECT_TRUE(Told(back.messages, told)) << told;
        // The layers before the block are there.
        EXPECT_NE(back.model.LayerTable()->GetAt("0"), nullptr);
    };
    // Cut anywhere inside the block.
    for (std::size_t keep = at; keep < good.size(); keep += 3) {
        SCOPED_TRACE(keep);
        loads(std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(keep)),
              "XTDP block not read whole");
    }
    // The pointer past the end, a wrong mark, and counts no file can hold.
    std::vector<std::uint8_t> bad = good;
    mdltest::PutBe32(bad, kExtension + 1, 0x7FFFFFF0u);
    loads(bad, "XTDP block not read whole");
    bad = good;
    bad[at] = '$';
    loads(bad, "XTDP tables not read");
    bad = good;
    mdltest::PutBe32(bad, at + 1, 0xFFFFFFFFu);
    loads(bad, "count of XTDP tables");
    // A field of a table the block does not hold.
    bad = good;
    const std::size_t firstField = at + 1 + 4 + (10 + 5) + (10 + 6) + 12;
    ASSERT_EQ(Be32(bad, firstField), 2u);
    mdltest::PutBe32(bad, firstField, 99);
    loads(bad, "1 XTDP field and 0 XTDP records of no table in the block not read");
    // A second table of the first one's name: the host's message, the
    // first table kept, nothing of the block after it.
    bad = good;
    const std::size_t second = at + 1 + 4 + 10 + 5;
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(bad.data()) + second + 10, 6), "second");
    std::memcpy(bad.data() + second + 10, "first\0", 6);
    bad[second + 9] = 5;
    bad.erase(bad.begin() + static_cast<long>(second + 15));
    WriteBytes(path, bad);
    pntest::TestModel back;
    EXPECT_EQ(GfLoadModel(path, &back.model), kMdlPartial);
    EXPECT_TRUE(Told(back.messages, "The XTDP table first exists already"));
    const std::vector<Seen> seen = SeenIn(back.model);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].fields.empty());
}

} // namespace
