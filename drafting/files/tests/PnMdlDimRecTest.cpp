// Dimension records of model files: the common part (arrows, the text
// block and its strings) written and read back, hostile ones refused, and
// what the reader assembles of a whole record.
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MdlDimSamples.h"
#include "MdlFixture.h"
#include "PnDimSamples.h"
#include "PnTestModel.h"
#include "pnfiling/PnMdlFile.h"
#include "pnfiling/PnMdlRecords.h"
#include "pnfiling/PnMdlSymLib.h"
#include "pnstore/PnDbDimLabel.h"
#include "pnstore/PnDbSymDef.h"
#include "pnstore/PnDbText.h"
#include "pnstore/PnDimOrdinate.h"
#include "pnstore/PnObList.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnDimFormat.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::size_t kHead = 19; // mark, header, one extension word, layer
// Length of the common part without its strings. What a record has beyond 286 bytes must equal the
// sum of its five string lengths.
constexpr std::size_t kFixed = 286;

PnGePoint P(double x, double y) {
    return {x, y, 0.0};
}

std::string Pt(const PnGePoint& p) {
    return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
}

using mdltest::Be16;
using mdltest::BeDouble;

// The sign is taken off before the shift, so negative lengths get the bytes of their two's
// complement: -1 gives FF FF and -30000 gives 8A D0.
void PutBeShort(Bytes& b, std::size_t at, std::int16_t v) {
    b[at] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8);
    b[at + 1] = static_cast<std::uint8_t>(v & 0xFF);
}

// A dimension of a kind with a block of its own (no style record).
std::unique_ptr<pntest::SampleDim> MakeDim(std::int16_t kind, const PsDimAttributes& values,
                                           PsDimText* text) {
    auto d = std::make_unique<pntest::SampleDim>();
    // The block carries the short kind and the dimension the long one: 1 and 201, 15 and 215. A
    // null text is not set at all, which leaves a dimension without a text record.
    d->kind = 200 + kind;
    auto* block = new PsDimStyleRecordData;
    block->kind = kind;
    block->data = values;
    d->SetStyle(block);
    d->SetOwnStyle(1);
    d->SetAllLocalFlag(1);
    if (text)
        d->SetText(text);
    return d;
}

// The common part behind the record code, as the file holds it.
Bytes CommonOf(const PnDbDimension& d) {
    PsMdlWriter out;
    // The head is put in place by a call of its own, without the writer as argument, so it has to
    // come first.
    GfPutRecordHead(1, nullptr, 0.0, nullptr);
    const std::uint32_t n = GfWriteDimCommon(out, &d);
    EXPECT_EQ(n, out.Bytes().size());
    // Skips 21 bytes: the 19 of kHead and the 2 of the record code. Offset 0 in the tests is
    // therefore the first arrow's type.
    return {out.Bytes().begin() + static_cast<long>(kHead + 2), out.Bytes().end()};
}

struct Common {
    _ARROW arrow;
    _D_BUFFER texts;
    _D_T_VALUE value;
    _D_T_RATIO ratio;
    std::int32_t option = -1;
    std::int32_t taken = 0;
    bool failed = false;
};

// The code is the long kind, 201 and so on, and decides how much is read: 215 ends after the
// arrows. The texts are looked at after the buffer has gone, so _D_BUFFER has to hold the
// characters itself.
Common ReadCommon(const Bytes& bytes, std::int16_t code) {
    PsMdlBuffer buffer;
    PsMdlReader in(bytes, buffer);
    Common c;
    c.taken = GfReadDimCommon(in, &c.arrow, &c.texts, &c.value, &c.ratio, c.option, code);
    c.failed = in.Failed();
    return c;
}

// Starts from the sample text and replaces its strings. The old ones are freed first, since their
// pointers are overwritten here and could not be freed later. The sample's numbers are not set
// anew, so the comparisons have widths and ratios to look at.
PsDimText* TextOf(const char* value, std::uint32_t flags, const char* upper, const char* lower) {
    PsDimText* t = pntest::SampleDimText();
    GfFreeDimTextStrings(t);
    t->value = GfPutString(value);
    t->upper = GfPutString(upper);
    t->lower = GfPutString(lower);
    t->flags = flags;
    return t;
}

struct CommonCase {
    const char* name;
    std::int16_t kind;
    std::function<PsDimText*()> text;
    _ARROW arrow;
    std::int16_t textColour;
    // What the reader gives back.
    std::int16_t colourRead;
    // What the three strings must read as, which may differ from what was written: an empty main
    // text comes back as a single blank.
    const char* valueRead;
    const char* upperRead;
    const char* lowerRead;
};

} // namespace

TEST(MdlDimCommon, WrittenAndReadBackForEachTextForm) {
    pntest::TestModel t;
    auto* framed = new PnDbTextStyleTableRecord(nullptr, "FRAMED");
    framed->SetBoundType(2);
    t.model.TextStyleTable()->Add(framed);
    // The cases cover values that change on the way. Arrow types 7 and 6 come back as 1, and text
    // colour 12 as 0 where 4 and 9 stay. Limits are turned into deviations from the main text:
    // 30.1 and 29.8 around 30 give 0.1 and -0.2.
    const CommonCase cases[] = {
        {"deviations, both additional texts, user arrows",
         1,
         [] { return pntest::SampleDimText(); },
         {7, 6, 3, 4, 2.5},
         12,
         0,
         "12.50",
         "+0.1",
         "-0.2"},
        {"an empty main text and a symmetric tolerance",
         6,
         [] { return TextOf("", kDimTolSymmetric, "0.05", nullptr); },
         {2, 3, 0, 1, 1.25},
         4,
         4,
         " ",
         "0.05",
         ""},
        {"limits rebuilt from the deviations",
         8,
         [] { return TextOf("30", kDimTolLimits, "30.1", "29.8"); },
         {1, 1, 0, 0, 3.0},
         9,
         9,
         "30",
         "0.1",
         "-0.2"},
        {"no text record",
         14,
         [] { return static_cast<PsDimText*>(nullptr); },
         {5, 4, 0, 0, 0.5},
         0,
         0,
         " ",
         "",
         ""},
    };
    for (const CommonCase& c : cases) {
        SCOPED_TRACE(c.name);
        PsDimAttributes a;
        a.Arrow = c.arrow;
        a.TextColor = c.textColour;
        a.TextHeight = 3.5;
        a.TextWidth = 2.75;
        a.TextSlant = 15.0;
        a.Decimal = 3;
        a.Unit = 2;
        a.TextStyle = framed;
        PsDimText* text = c.text();
        // Shares the strings, which the dimension owns.
        const PsDimText copy = text ? *text : PsDimText();
        // The dimension owns the text from here on. The checks below use the copy, which for a
        // null text is a default PsDimText, so the case without a text expects the default values.
        auto d = MakeDim(c.kind, a, text);
        const Bytes b = CommonOf(*d);

        // Fields that the reader drops or translates, as the file has them.
        EXPECT_EQ(Be16(b, 0), c.arrow.type1 >= 6 ? 1 : c.arrow.type1);
        EXPECT_EQ(BeDouble(b, 18), copy.position.x);
        EXPECT_EQ(BeDouble(b, 66), copy.angle);
        EXPECT_EQ(BeDouble(b, 74), 15.0);
        EXPECT_EQ(Be16(b, 90), 2) << "the text style's frame";

        const Common r = ReadCommon(b, static_cast<std::int16_t>(200 + c.kind));
        ASSERT_FALSE(r.failed);
        // The reader must take the strings as well and stop exactly at the end of the common part.
        EXPECT_EQ(static_cast<std::size_t>(r.taken), b.size());
        // The five lengths at 92, 110, 112, 114 and 116 have to account for each byte beyond the
        // fixed part; an unequal sum means a string was cut or padded without its length saying
        // so.
        const std::size_t strings = b.size() - kFixed;
        std::size_t lengths = 0;
        for (std::size_t at : {92, 110, 112, 114, 116})
            lengths += static_cast<std::size_t>(Be16(b, at));
        EXPECT_EQ(strings, lengths);

        EXPECT_EQ(r.arrow.type1, c.arrow.type1 >= 6 ? 1 : c.arrow.type1);
        EXPECT_EQ(r.arrow.type2, c.arrow.type2 >= 6 ? 1 : c.arrow.type2);
        EXPECT_EQ(r.arrow.value1, c.arrow.value1);
        EXPECT_EQ(r.arrow.value2, c.arrow.value2);
        EXPECT_EQ(r.arrow.size, c.arrow.size);
        EXPECT_EQ(r.value.color, c.colourRead);
        EXPECT_EQ(r.value.height, 3.5);
        EXPECT_EQ(r.value.width, 2.75);
        EXPECT_EQ(r.value.boxHeight, copy.height);
        EXPECT_EQ(r.value.boxWidth, copy.width);
        EXPECT_EQ(r.value.boundType, 2);
        EXPECT_EQ(r.value.decimals, 3);
        EXPECT_EQ(r.value.unit, 2);
        EXPECT_EQ(r.value.flags, copy.flags);
        EXPECT_EQ(r.option, copy.modify);
        EXPECT_EQ(r.value.upperValue, copy.upperValue);
        EXPECT_EQ(r.value.lowerValue, copy.lowerValue);
        EXPECT_EQ(r.value.PrefixWidth, copy.prefixWidth);
        EXPECT_EQ(r.value.SuffixWidth, copy.suffixWidth);
        EXPECT_EQ(r.value.ToleranceWidth, copy.toleranceWidth);
        EXPECT_EQ(r.value.MainTextWidth, copy.valueWidth);
        // Compared as raw bytes, so the ratios must survive bit for bit.
        EXPECT_EQ(std::memcmp(&r.ratio, &copy.ratios, sizeof r.ratio), 0);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(r.value.box[i].x, copy.box[i].x);
            EXPECT_EQ(r.value.box[i].y, copy.box[i].y);
            // The corners are compared in x and y with the source, but z has to read as 0.
            EXPECT_EQ(r.value.box[i].z, 0.0);
        }
        EXPECT_STREQ(r.texts.value, c.valueRead);
        // A null prefix comes back as an empty string, so the expectation turns null into one too.
        EXPECT_STREQ(r.texts.prefix, copy.prefix ? copy.prefix : "");
        EXPECT_STREQ(r.texts.suffix, copy.suffix ? copy.suffix : "");
        EXPECT_STREQ(r.texts.upper, c.upperRead);
        EXPECT_STREQ(r.texts.lower, c.lowerRead);
    }
}

TEST(MdlDimCommon, ALeaderCarriesItsArrowsOnly) {
    pntest::TestModel t;
    PsDimAttributes a;
    a.Arrow = {7, 2, 1, 0, 4.0};
    auto d = MakeDim(15, a, pntest::SampleDimText());
    const Bytes b = CommonOf(*d);
    // Four 16-bit numbers and the size as a double make 8 + 8 = 16 bytes; the sample text given to
    // the dimension leaves no trace in them.
    ASSERT_EQ(b.size(), 16u);
    EXPECT_EQ(Be16(b, 0), 1);
    EXPECT_EQ(Be16(b, 2), 2);
    EXPECT_EQ(BeDouble(b, 8), 4.0);
    const Common r = ReadCommon(b, 215);
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(r.taken, 16);
    EXPECT_EQ(r.arrow.size, 4.0);
}

TEST(MdlDimCommon, TextsBeyondTheirFieldsAreCutOnWritingAndRefusedOnReading) {
    pntest::TestModel t;
    // 60 double-byte characters: the main field keeps 49 of them whole.
    std::string korean;
    // Makes 120 bytes. The field takes 99, as the last test here shows with single-byte digits,
    // but 99 would split the 50th character, so 49 whole ones remain: 98 bytes.
    for (int i = 0; i < 60; ++i)
        korean += "\xb0\xa1";
    auto d = MakeDim(
        1, PsDimAttributes(),
        TextOf(korean.c_str(), kDimTolDeviation, "+0.123456789012345678901234567890", "-0.1"));
    // This record is already cut to fit, so each bad one below differs from a valid record in one
    // length alone.
    const Bytes good = CommonOf(*d);
    EXPECT_EQ(Be16(good, 92), 98);
    EXPECT_EQ(Be16(good, 114), 29);
    const Common r = ReadCommon(good, 201);
    ASSERT_FALSE(r.failed);
    EXPECT_EQ(std::string(r.texts.value), korean.substr(0, 98));
    EXPECT_EQ(std::string(r.texts.upper), std::string("+0.123456789012345678901234567890", 29));

    // The first four lengths break the limits of a field: 100 is one more than the 99 a main text
    // may have, 30 one more than 29, and two are negative. The last, 29, fails because the bytes
    // for it are not there.
    struct Case {
        const char* name;
        std::size_t at;
        std::int16_t length;
    } const cases[] = {
        {"a main text of 100 bytes", 92, 100},
        {"a negative main text length", 92, -1},
        {"a first additional text of 30 bytes", 110, 30},
        {"a negative lower tolerance length", 116, -30000},
        {"more text than the file holds", 112, 29},
    };
    for (const Case& c : cases) {
        Bytes bad = good;
        PutBeShort(bad, c.at, c.length);
        const Common f = ReadCommon(bad, 201);
        EXPECT_TRUE(f.failed) << c.name;
        EXPECT_EQ(f.taken, 0) << c.name;
    }
    // Every cut of the record is refused.
    for (std::size_t cut = 0; cut < good.size(); ++cut) {
        const Common f =
            ReadCommon(Bytes(good.begin(), good.begin() + static_cast<long>(cut)), 201);
        ASSERT_TRUE(f.failed) << "cut at " << cut;
        ASSERT_EQ(f.taken, 0) << "cut at " << cut;
    }
}

TEST(MdlDimRecords, ADimensionWhoseBodyCannotBeWrittenIsNotWrittenAtAll) {
    pntest::TestModel t;
    // Kind 1 in its block, but not a linear dimension: no body fits it.
    auto d = MakeDim(1, PsDimAttributes(), pntest::SampleDimText());
    PsMdlWriter out;
    GfPutRecordHead(1, nullptr, 0.0, nullptr);
    // Returns 0 and leaves the output empty, head included: a head without a body would throw off
    // the reading of the records behind it.
    EXPECT_EQ(GfWriteDimRecord(out, d.get()), 0u);
    EXPECT_TRUE(out.Bytes().empty());
}

namespace {

// A whole record of the dimension behind its header.
Bytes RecordOf(const PnDbDimension* d) {
    PsMdlWriter out;
    GfPutRecordHead(d->DimColor(), nullptr, 0.25, nullptr);
    EXPECT_GT(GfWriteDimRecord(out, d), 0u);
    return out.Bytes();
}

struct Loaded {
    std::vector<std::unique_ptr<PnDbEntity>> entities;
    bool failed = false;
};

// Reads records one after another as a list of a part does.
Loaded ReadList(const Bytes& file, std::size_t count) {
    PsMdlBuffer buffer;
    PsMdlReader in(file, buffer);
    // The tables that entries join are kept outside the reader, by number. Clearing them keeps an
    // entry of this list from joining a table of an earlier one.
    GfClearDimTables();
    Loaded l;
    // Ends after the first failure; the null it gave is already in the list, so a test may look at
    // entities[0] even then.
    for (std::size_t i = 0; i < count && !in.Failed(); ++i) {
        std::int32_t consumed = 0;
        l.entities.emplace_back(GfReadEntityRecord(in, consumed, 1));
    }
    l.failed = in.Failed();
    return l;
}

// The last two points decide the side of the text, so a test sets the landing by the end of the
// list. The leader starts without a text.
PnDbDimension* Leader(std::initializer_list<PnGePoint> points, PnDbTextStyleTableRecord* style) {
    std::vector<PnGePoint> v(points);
    PsDimAttributes a;
    a.TextStyle = style;
    auto* block = new PsDimStyleRecordData;
    GfSetDimStyleRecordData(block, 15, a);
    return new PnDbLeaderDim(nullptr, 1, nullptr, 0.0, 1.0, nullptr, nullptr,
                             static_cast<PnDbDimStyleTableRecord*>(nullptr), block, 0, 0, 0, 0, 0,
                             static_cast<short>(v.size()), v.data(), 3);
}

// Kind 11 with the text 1. The two further points lie at fixed offsets from the first, so labels
// at different places have the same shape.
PnDbDimension* Label(const PnGePoint& at, PnDbTextStyleTableRecord* style) {
    PsDimAttributes a;
    a.TextStyle = style;
    auto* block = new PsDimStyleRecordData;
    GfSetDimStyleRecordData(block, 11, a);
    return new PnDbLabelDim(nullptr, 1, nullptr, 0.0, 1.0, nullptr,
                            TextOf("1", 0, nullptr, nullptr),
                            static_cast<PnDbDimStyleTableRecord*>(nullptr), block, 0, 0, 0, 0, 0, 1,
                            at, at + PnGeVector(5, 5, 0), at + PnGeVector(9, 5, 0));
}

int StyleCount(PnDbModel& m) {
    return m.TextStyleTable()->RecordList()->GetCount();
}

} // namespace

TEST(MdlDimAssembly, TheTextStyleIsFoundWhenItExistsAndMadeOnceWhenNot) {
    pntest::TestModel source;
    auto* framed = new PnDbTextStyleTableRecord(nullptr, "FRAMED");
    framed->SetBoundType(3);
    source.model.TextStyleTable()->Add(framed);
    // Two labels share one style, and their records lie one behind the other as in a file: the
    // second must find what the first has made.
    std::unique_ptr<PnDbDimension> first(Label(P(0, 0), framed));
    std::unique_ptr<PnDbDimension> second(Label(P(20, 0), framed));
    Bytes file = RecordOf(first.get());
    const Bytes more = RecordOf(second.get());
    file.insert(file.end(), more.begin(), more.end());
    {
        // ReadList names no model; the style goes into the test model made just before it, as the
        // count shows.
        pntest::TestModel fresh;
        const int before = StyleCount(fresh.model);
        const Loaded l = ReadList(file, 2);
        ASSERT_FALSE(l.failed);
        ASSERT_EQ(l.entities.size(), 2u);
        auto* a = dynamic_cast<PnDbDimension*>(l.entities[0].get());
        auto* b = dynamic_cast<PnDbDimension*>(l.entities[1].get());
        ASSERT_TRUE(a && b);
        EXPECT_EQ(StyleCount(fresh.model), before + 1);
        ASSERT_TRUE(a->TextStyle());
        EXPECT_EQ(a->TextStyle(), b->TextStyle());
        EXPECT_EQ(a->TextStyle()->BoundType(), 3);
        EXPECT_EQ(a->TextStyle()->Owner(), fresh.model.TextStyleTable());
    }
    {
        // The style in this drawing has another name, KEPT, but the same frame, 3. It is used for
        // both labels, so the name does not count in the search.
        pntest::TestModel known;
        auto* kept = new PnDbTextStyleTableRecord(nullptr, "KEPT");
        kept->SetBoundType(3);
        known.model.TextStyleTable()->Add(kept);
        const int before = StyleCount(known.model);
        const Loaded l = ReadList(file, 2);
        ASSERT_EQ(l.entities.size(), 2u);
        for (const auto& e : l.entities)
            EXPECT_EQ(static_cast<PnDbDimension*>(e.get())->TextStyle(), kept);
        EXPECT_EQ(StyleCount(known.model), before);
    }
}

TEST(MdlDimAssembly, ALeadersNewStyleTakesTheSideOfItsLanding) {
    struct Case {
        // The last segment decides. Going left, from x 5 to 2, gives 1 and going right gives 3.
        // With equal x the y decides: up gives 3, down gives 1.
        PnGePoint from, to;
        std::int16_t adjust;
    } const cases[] = {
        {P(5, 5), P(2, 5), 1},
        {P(5, 5), P(9, 5), 3},
        {P(5, 5), P(5, 9), 3},
        {P(5, 5), P(5, 1), 1},
    };
    for (const Case& c : cases) {
        pntest::TestModel source;
        // A frame no style of a new drawing has: the reader makes one.
        auto* style = new PnDbTextStyleTableRecord(nullptr, "ROUND");
        style->SetBoundType(4);
        source.model.TextStyleTable()->Add(style);
        // The first segment, from (0, 0) to (5, 5), is the same in the four cases, so a reader
        // that judged by it would give one result for all.
        std::unique_ptr<PnDbDimension> leader(Leader({P(0, 0), c.from, c.to}, style));
        const Bytes file = RecordOf(leader.get());
        pntest::TestModel fresh;
        const Loaded l = ReadList(file, 1);
        ASSERT_EQ(l.entities.size(), 1u);
        const auto* d = static_cast<PnDbDimension*>(l.entities[0].get());
        ASSERT_TRUE(d && d->TextStyle());
        EXPECT_EQ(d->TextStyle()->Adjust(), c.adjust) << Pt(c.from) << " to " << Pt(c.to);
        EXPECT_EQ(d->Text(), nullptr);
    }
}

namespace {

PnDbXYTableDim* MakeTable(const char* label, const PnGePoint& at) {
    auto* origin = new _D_ORIGIN;
    // Copied without an end mark into the bytes at offset sizeof origin->v1. A label has to fit
    // the place it has there, as strlen alone sets the number of bytes.
    std::memcpy(reinterpret_cast<char*>(origin) + sizeof origin->v1, label, std::strlen(label));
    origin->origin = at;
    auto* block = new PsDimStyleRecordData;
    GfSetDimStyleRecordData(block, 13, PsDimAttributes());
    return new PnDbXYTableDim(nullptr, 1, nullptr, 0.0, 1.0, nullptr, nullptr,
                              static_cast<PnDbDimStyleTableRecord*>(nullptr), block, 0, 0, 0, 0, 0,
                              origin, new PnObList(10));
}

// Links both ways: the entry gets its table through the constructor, and the table gets the entry
// in its list and count. With a null table the entry stands alone.
PnDbNcDim* MakeEntry(PnDbXYTableDim* table, const PnGePoint& at) {
    auto* nc = new _D_NC;
    nc->point = at;
    nc->xText = GfPutString("1");
    nc->yText = GfPutString("2");
    auto* block = new PsDimStyleRecordData;
    GfSetDimStyleRecordData(block, 12, PsDimAttributes());
    auto* entry = new PnDbNcDim(nullptr, 1, nullptr, 0.0, 1.0, nullptr, nullptr,
                                static_cast<PnDbDimStyleTableRecord*>(nullptr), block, 0, 0, 0, 0,
                                0, nc, table);
    if (table) {
        table->NcList()->AddTail(entry);
        // The count runs one ahead of the entries: the test below finds 3 for two entries and 2
        // for one.
        ++table->Origin()->count;
    }
    return entry;
}

std::vector<PnDbDimension*> Dims(PnDbModel& m) {
    std::vector<PnDbDimension*> out;
    const PnDbEntList* l = m.TopPart()->PartData()->EntList(7);
    for (POSITION p = l ? l->GetHeadPosition() : nullptr; p;)
        out.push_back(static_cast<PnDbDimension*>(l->GetNext(p)));
    return out;
}

} // namespace

TEST(MdlDimAssembly, OrdinateEntriesJoinTheirTableOfTheirOwnLoadOnly) {
    mdltest::TempDir dir;
    const std::string tables = dir.File("tables.mdl");
    const std::string ahead = dir.File("entry-ahead.mdl");
    {
        pntest::TestModel t;
        PnDbXYTableDim* a = MakeTable("A", P(0, 0));
        PnDbXYTableDim* b = MakeTable("B", P(100, 0));
        t.model.AddEntity(a);
        t.model.AddEntity(b);
        // The entries alternate between the tables, so joining the table read last would put the
        // middle one in the wrong place.
        t.model.AddEntity(MakeEntry(b, P(110, 10)));
        t.model.AddEntity(MakeEntry(a, P(10, 10)));
        t.model.AddEntity(MakeEntry(b, P(120, 20)));
        ASSERT_EQ(GfSaveModel(tables, &t.model), kMdlDone);
    }
    {
        // The entry stands ahead of its table in the list.
        pntest::TestModel t;
        PnDbXYTableDim* a = MakeTable("C", P(0, 0));
        t.model.AddEntity(MakeEntry(a, P(5, 5)));
        t.model.AddEntity(a);
        ASSERT_EQ(GfSaveModel(ahead, &t.model), kMdlDone);
    }
    {
        auto first = std::make_unique<pntest::TestModel>();
        ASSERT_EQ(GfLoadModel(tables, &first->model), kMdlDone);
        const std::vector<PnDbDimension*> d = Dims(first->model);
        ASSERT_EQ(d.size(), 5u);
        auto* a = dynamic_cast<PnDbXYTableDim*>(d[0]);
        auto* b = dynamic_cast<PnDbXYTableDim*>(d[1]);
        ASSERT_TRUE(a && b);
        const auto owner = [&](int i) { return static_cast<PnDbNcDim*>(d[i])->Origin(); };
        EXPECT_EQ(owner(2), b);
        EXPECT_EQ(owner(3), a);
        EXPECT_EQ(owner(4), b);
        ASSERT_EQ(b->NcList()->GetCount(), 2);
        EXPECT_EQ(b->NcList()->GetHead(), d[2]) << "in record order";
        EXPECT_EQ(b->NcList()->GetTail(), d[4]);
        EXPECT_EQ(b->Origin()->count, 3);
        EXPECT_EQ(a->Origin()->count, 2);
        // The first drawing is closed: its tables are gone.
    }
    // The entry ahead of its table joins the table that follows it, not
    // the table of that number of the earlier load.
    pntest::TestModel second;
    EXPECT_EQ(GfLoadModel(ahead, &second.model), kMdlDone);
    const std::vector<PnDbDimension*> d = Dims(second.model);
    ASSERT_EQ(d.size(), 2u);
    auto* entry = dynamic_cast<PnDbNcDim*>(d[0]);
    auto* table = dynamic_cast<PnDbXYTableDim*>(d[1]);
    ASSERT_TRUE(entry && table);
    EXPECT_EQ(entry->Origin(), table);
    ASSERT_EQ(table->NcList()->GetCount(), 1);
    EXPECT_EQ(table->NcList()->GetHead(), entry);
    EXPECT_EQ(table->Origin()->count, 2);

    // An entry of no table stands alone, and the load says so.
    const std::string none = dir.File("entry-alone.mdl");
    {
        pntest::TestModel t;
        t.model.AddEntity(MakeEntry(nullptr, P(5, 5)));
        // A table follows the lone entry, so the load must not give the entry to the next table
        // just because it has none.
        t.model.AddEntity(MakeTable("D", P(0, 0)));
        ASSERT_EQ(GfSaveModel(none, &t.model), kMdlDone);
    }
    pntest::TestModel third;
    // The entry is kept and the load reported as partial, not as failed.
    EXPECT_EQ(GfLoadModel(none, &third.model), kMdlPartial);
    EXPECT_TRUE(mdltest::HasMessage(third.messages, "ordinate entry without its coordinate table "
                                                    "(standing alone): 1 not read"));
    const std::vector<PnDbDimension*> alone = Dims(third.model);
    ASSERT_EQ(alone.size(), 2u);
    EXPECT_EQ(static_cast<PnDbNcDim*>(alone[0])->Origin(), nullptr);
}

TEST(MdlDimAssembly, ALibraryLoadedAfterADrawingSharesNoTableWithIt) {
    mdltest::TempDir dir;
    const std::string drawing = dir.File("drawing.mdl");
    const std::string library = dir.File("tables.sym");
    {
        pntest::TestModel t;
        PnDbXYTableDim* a = MakeTable("A", P(0, 0));
        t.model.AddEntity(a);
        t.model.AddEntity(MakeEntry(a, P(10, 10)));
        ASSERT_EQ(GfSaveModel(drawing, &t.model), kMdlDone);
    }
    {
        pntest::TestModel lib;
        // The library is written under the file name of the model, so the name is set before
        // GfSymToLib is called.
        lib.model.SetFileName(library);
        PnDbXYTableDim* c = MakeTable("C", P(0, 0));
        PnObList entities;
        // The entry goes first on purpose: when it is read its own table is still to come, and a
        // leftover table of the drawing could be taken for it.
        entities.AddTail(MakeEntry(c, P(5, 5)));
        entities.AddTail(c);
        ASSERT_EQ(lib.model.SymDefTable()->Add(new PnDbSymDefTableRecord(
                      lib.model.SymDefTable(), "grid", P(0, 0), "", &entities)),
                  1);
        std::string written;
        ASSERT_EQ(GfSymToLib(&lib.model, &written), 1);
    }
    {
        pntest::TestModel first;
        // Loaded just to leave tables behind; the drawing is closed at the end of the block,
        // before the library is read.
        ASSERT_EQ(GfLoadModel(drawing, &first.model), kMdlDone);
    }
    pntest::TestModel second;
    GfInitLoadSymLib();
    EXPECT_EQ(GfLoadSymDefofSymLib(library.c_str(), 0), 1);
    GfClearLoadSymLib();
    auto* def = static_cast<PnDbSymDefTableRecord*>(second.model.SymDefTable()->GetAt("grid"));
    ASSERT_TRUE(def);
    const PnDbEntList* list = def->EntListPtr();
    ASSERT_EQ(list->GetCount(), 2);
    auto* entry = dynamic_cast<PnDbNcDim*>(static_cast<PnDbEntity*>(list->GetHead()));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->Origin(), list->GetTail()) << "its own table, not the drawing's";
}

TEST(MdlDimAssembly, EveryCutOfEveryKindsRecordIsRefusedCleanly) {
    pntest::TestModel t;
    mdltest::AddEveryKind(t.model, nullptr);
    const PnDbEntList* dims = t.Top()->EntList(7);
    int kinds = 0;
    for (POSITION p = dims->GetHeadPosition(); p;) {
        const auto* d = static_cast<PnDbDimension*>(dims->GetNext(p));
        const Bytes record = RecordOf(d);
        SCOPED_TRACE(d->DimEntType());
        {
            // The uncut record has to read first. Otherwise the refusals below could have a cause
            // other than the cut.
            const Loaded whole = ReadList(record, 1);
            ASSERT_FALSE(whole.failed);
            ASSERT_TRUE(whole.entities[0]);
        }
        // Past the header, a record cut anywhere makes nothing and keeps
        // nothing (the sanitizer build sees leaks).
        for (std::size_t cut = kHead + 2; cut < record.size(); ++cut) {
            const Loaded l =
                ReadList(Bytes(record.begin(), record.begin() + static_cast<long>(cut)), 1);
            ASSERT_TRUE(l.failed) << "cut at " << cut;
            ASSERT_FALSE(l.entities[0]) << "cut at " << cut;
        }
        ++kinds;
    }
    // Without this an empty list would pass the test with nothing checked.
    EXPECT_EQ(kinds, 16);
}

TEST(MdlDimAssembly, TableNumbersOutsideTheSlotsJoinNothing) {
    // There are places for the numbers 0 to 19: 0 and 19 are the ends, 20 and -1 lie just outside
    // and the last value is the largest positive one of 32 bits.
    for (const std::int32_t number : {0, 19, 20, -1, 0x7FFFFFFF}) {
        SCOPED_TRACE(number);
        pntest::TestModel t;
        std::unique_ptr<PnDbXYTableDim> table(MakeTable("T", P(0, 0)));
        std::unique_ptr<PnDbNcDim> entry(MakeEntry(table.get(), P(3, 4)));
        Bytes file = RecordOf(table.get());
        // Overwrites the number in the finished record, 34 bytes from the end, as MakeTable offers
        // no way to choose it.
        mdltest::PutBe32(file, file.size() - 34, static_cast<std::uint32_t>(number));
        Bytes second = RecordOf(entry.get());
        // The entry's body: 74 bytes and its two one-byte texts.
        mdltest::PutBe32(second, second.size() - 76, static_cast<std::uint32_t>(number));
        file.insert(file.end(), second.begin(), second.end());
        const Loaded l = ReadList(file, 2);
        // A number outside the range is no reason to refuse the record: table and entry are both
        // read and merely stay apart.
        ASSERT_FALSE(l.failed);
        auto* read = dynamic_cast<PnDbXYTableDim*>(l.entities[0].get());
        auto* joined = dynamic_cast<PnDbNcDim*>(l.entities[1].get());
        ASSERT_TRUE(read && joined);
        const bool slot = number >= 0 && number < 20;
        EXPECT_EQ(joined->Origin(), slot ? read : nullptr);
        EXPECT_EQ(read->NcList()->GetCount(), slot ? 1 : 0);
    }
}

TEST(MdlDrawings, ALeadersTextComesBackAsATextOfItsOwn) {
    mdltest::TempDir dir;
    const std::string path = dir.File("leader.mdl");
    {
        pntest::TestModel t;
        PnDbDimension* leader = Leader({P(0, 0), P(5, 5), P(9, 5)}, nullptr);
        PsDimText* text = TextOf("NOTE", 0, nullptr, nullptr);
        leader->SetText(text);
        t.model.AddEntity(leader);
        // The second leader has no text. It shows that one text, not two, comes out of the two
        // leaders.
        t.model.AddEntity(Leader({P(1, 1), P(2, 2)}, nullptr));
        // The file ties no text to its leader: the save says so.
        ASSERT_EQ(GfSaveModel(path, &t.model), kMdlPartial);
        EXPECT_TRUE(mdltest::HasMessage(t.messages, "text of a leader dimension"));
    }
    pntest::TestModel back;
    // The loss is reported when saving, so the load itself counts as complete.
    ASSERT_EQ(GfLoadModel(path, &back.model), kMdlDone);
    const std::vector<PnDbDimension*> d = Dims(back.model);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0]->Text(), nullptr);
    // List 6 holds the texts, as list 7 holds the dimensions; the leader's words are found there.
    const PnDbEntList* texts = back.Top()->EntList(6);
    ASSERT_TRUE(texts);
    ASSERT_EQ(texts->GetCount(), 1);
    EXPECT_EQ(static_cast<PnDbText*>(texts->GetHead())->String(), "NOTE");
}

TEST(MdlDrawings, ASaveThatCutsADimensionTextSaysSo) {
    mdltest::TempDir dir;
    const std::string path = dir.File("long-text.mdl");
    // 120 digits pass the 99 the main text has room for.
    const std::string value(120, '7');
    {
        pntest::TestModel t;
        t.model.AddEntity(new PnDbLinearDim(
            nullptr, 1, nullptr, 0.0, 1.0, nullptr, TextOf(value.c_str(), 0, nullptr, nullptr),
            static_cast<PnDbDimStyleTableRecord*>(nullptr), mdltest::Block(201, nullptr), 0, 0, 0,
            0, 0, 201, P(0, 0), P(10, 0), P(5, 5), 10.0, 1, PnGeVector(1, 0, 0)));
        EXPECT_EQ(GfSaveModel(path, &t.model), kMdlPartial);
    }
    pntest::TestModel back;
    // The file itself is whole, so the load gives no sign of the cut.
    ASSERT_EQ(GfLoadModel(path, &back.model), kMdlDone);
    const std::vector<PnDbDimension*> d = Dims(back.model);
    ASSERT_EQ(d.size(), 1u);
    ASSERT_TRUE(d[0]->Text());
    EXPECT_EQ(std::string(d[0]->Text()->value), value.substr(0, 99));
}
