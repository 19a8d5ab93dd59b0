// Bodies of the label, chamfer, leader, coordinate table and ordinate entry
// records: each written from a dimension and read back into what the
// dimension holds, their bytes, the table an entry names, and hostile
// bodies refused.
#include <charconv>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MdlFixture.h"
#include "PnDimSamples.h"
#include "PnTestModel.h"
#include "pnfiling/PnMdlDimData.h"
#include "pnfiling/PnMdlFile.h"
#include "pnfiling/PnMdlRecords.h"
#include "pnstore/PnDbDimChamfer.h"
#include "pnstore/PnDbDimLabel.h"
#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDimFormat.h"
#include "pnstore/PnDimOrdinate.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Every sample point lies in the plane z = 0. Pt prints only x and y, so a z that differed would
// not show up in any of the comparisons.
PnGePoint P(double x, double y) {
    return {x, y, 0.0};
}

// to_chars without a precision gives the shortest text that reads back to the same double, so two
// strings match only when the values match exactly, the sign of zero included. That text needs at
// most 24 characters, which is why 32 are enough and r.ec is not looked at.
std::string Num(double v) {
    char s[32];
    const auto r = std::to_chars(s, s + sizeof s, v);
    return std::string(s, r.ptr);
}

std::string Pt(const PnGePoint& p) {
    return "(" + Num(p.x) + "," + Num(p.y) + ")";
}

// Spells the bytes in memory order, two digits each. The table label is compared this way because
// it may hold zero bytes and bytes above 0x7f, which would cut or garble plain text.
std::string Hex(const void* data, std::size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        const auto b = static_cast<const std::uint8_t*>(data)[i];
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

using mdltest::Be16;
using mdltest::BeDouble;

// Gives a stored 32-bit number its sign back, so the bytes ff ff ff fe compare as -2.
std::int32_t BeLong(const Bytes& b, std::size_t at) {
    return static_cast<std::int32_t>(mdltest::Be32(b, at));
}

// -1 stands for no table. A dimension without a table and a reader that leaves its table pointer
// null therefore print the same text and compare equal.
std::int32_t TableNumber(const PnDbXYTableDim* t) {
    return t && t->Origin() ? t->Origin()->v1 : -1;
}

// What each kind's body carries, the same whether taken from a dimension
// or from the records its body reads back into.
std::string Label(std::int16_t form, const PnGePoint* p, double radius, double offset) {
    return "label " + std::to_string(form) + Pt(p[0]) + Pt(p[1]) + Pt(p[2]) + " r" + Num(radius) +
           " o" + Num(offset);
}

std::string Chamfer(const PnGePoint& s, const PnGePoint& e, const PnGePoint& pick, double dist,
                    double scale, double textOffset, std::int16_t loc, std::int16_t option) {
    return "chamfer " + Pt(s) + Pt(e) + " at" + Pt(pick) + " d" + Num(dist) + " s" + Num(scale) +
           " t" + Num(textOffset) + " loc" + std::to_string(loc) + " opt" + std::to_string(option);
}

// Reads n points from p, so n must not exceed what the array holds. A count of 0 prints just
// "leader 0" and never touches p.
std::string Leader(int n, const PnGePoint* p) {
    std::string s = "leader " + std::to_string(n);
    for (int i = 0; i < n; ++i)
        s += Pt(p[i]);
    return s;
}

// The ten label bytes are spread over three fields of 4, 4 and 2 bytes and are joined here in that
// order.
std::string Origin(const _D_ORIGIN& o) {
    return "table " + std::to_string(o.v1) + Pt(o.origin) + " n" + std::to_string(o.count) + " " +
           Hex(&o.v2, 4) + Hex(&o.v3, 4) + Hex(&o.v4, 2);
}

// A null text prints like an empty one, so an entry written with "" matches whichever of the two
// the reader hands back. The table is passed in as a number because the record itself does not
// hold it.
std::string Nc(const _D_NC& r, std::int32_t table) {
    return "nc of " + std::to_string(table) + Pt(r.point) + "+" + Pt(PnGePoint(r.offset)) + " '" +
           (r.xText ? r.xText : "") + "' '" + (r.yText ? r.yText : "") + "' " + Num(r.xWidth) +
           " " + Num(r.yWidth) + " " + Num(r.v1) + " " + Num(r.v2) + " in" +
           std::to_string(r.inTable);
}

// The expected side of the round trip: it gathers the values through the dimension's accessors and
// prints them with the same functions ReadBody uses for the record. The casts are tried in turn,
// and "?" marks a kind that has no body here.
std::string Own(const PnDbDimension* d) {
    if (const auto* l = dynamic_cast<const PnDbLabelDim*>(d)) {
        const PnGePoint p[3] = {l->FirstPt(), l->SecondPt(), l->ThirdPt()};
        return Label(l->XyType(), p, l->Radius(), l->Offset());
    }
    if (const auto* c = dynamic_cast<const PnDbChamferDim*>(d))
        return Chamfer(c->Line().StartPt(), c->Line().EndPt(), c->PickPt(), c->Dist(), c->Scale(),
                       c->TextOffset(), c->LocFlag(), c->Option());
    if (const auto* l = dynamic_cast<const PnDbLeaderDim*>(d)) {
        PnGePoint p[PnDbLeaderDim::kMaxPoints];
        for (short i = 0; i < l->No(); ++i)
            p[i] = l->GetPt(i);
        return Leader(l->No(), p);
    }
    if (const auto* t = dynamic_cast<const PnDbXYTableDim*>(d))
        return Origin(*t->Origin());
    if (const auto* e = dynamic_cast<const PnDbNcDim*>(d))
        return Nc(*e->Nc(), TableNumber(e->Origin()));
    return "?";
}

// Picks the writer from the dimension's dynamic type. The entry comes last without a test of its
// own, so callers must pass one of the five kinds handled here.
std::uint32_t WriteBody(PsMdlWriter& out, const PnDbDimension* d) {
    if (const auto* l = dynamic_cast<const PnDbLabelDim*>(d))
        return GfWriteLabelDim(out, l);
    if (const auto* c = dynamic_cast<const PnDbChamferDim*>(d))
        return GfWriteChamferDim(out, c);
    if (const auto* l = dynamic_cast<const PnDbLeaderDim*>(d))
        return GfWriteLeaderDim(out, l);
    if (const auto* t = dynamic_cast<const PnDbXYTableDim*>(d))
        return GfWriteXYTableDim(out, t);
    return GfWriteNcDim(out, dynamic_cast<const PnDbNcDim*>(d));
}

// Checks on every call that the count the writer returns is the number of bytes it really put out.
// EXPECT is used because ASSERT returns without a value and cannot stand in a function that
// returns one.
Bytes Body(const PnDbDimension* d) {
    PsMdlWriter out;
    const std::uint32_t n = WriteBody(out, d);
    EXPECT_EQ(n, out.Bytes().size());
    return out.Bytes();
}

// The outcome of one read: the printed record, the byte count the reader returned, and whether the
// reader object was left in its failed state. A refusal shows as consumed 0 together with failed.
struct Read {
    std::string what;
    std::int32_t consumed = 0;
    bool failed = false;
    // What the outputs held after a refusal, when it was not what they
    // held before.
    std::string touched;
};

// A body of the record code read back by its reader.
Read ReadBody(std::int16_t code, const Bytes& file) {
    PsMdlBuffer buffer;
    PsMdlReader in(file, buffer);
    Read r;
    switch (code) {
    case 211: {
        _D_LABEL l;
        // 77 is a marker that no sample uses as a form. If the read is refused and the mode is no
        // longer 77, the reader wrote to its output before it had accepted the body.
        l.mode = 77;
        r.consumed = GfReadLabelDim(in, &l);
        r.what = Label(l.mode, l.p, GfLabelRadius(l), GfLabelOffset(l));
        if (r.consumed == 0 && l.mode != 77)
            r.touched = r.what;
        break;
    }
    case 214: {
        _D_CHAMF c;
        _D_C_ATTR a;
        // The marker goes into the option, v2. The text offset comes back in value and the
        // location flag in v1, as the Chamfer call below shows.
        a.v2 = 77;
        double angle = 0.0;
        r.consumed = GfReadChamferDim(in, &c, &a, angle);
        r.what = Chamfer(c.line.StartPt(), c.line.EndPt(), c.point, GfChamferDist(c),
                         GfChamferScale(c), a.value, a.v1, a.v2);
        if (r.consumed == 0 && a.v2 != 77)
            r.touched = r.what;
        break;
    }
    case 215: {
        _D_LEADER l;
        l.mode = 77;
        r.consumed = GfReadLeaderDim(in, &l);
        // After a refusal the mode still holds the marker 77, which would send Leader through 77
        // points. It is taken as 0 so that no point is read.
        r.what = Leader(l.mode == 77 ? 0 : l.mode, l.p);
        if (r.consumed == 0 && l.mode != 77)
            r.touched = r.what;
        break;
    }
    case 213: {
        _D_ORIGIN o;
        o.v1 = 77;
        r.consumed = GfReadXYTableDim(in, &o);
        r.what = Origin(o);
        if (r.consumed == 0 && o.v1 != 77)
            r.touched = r.what;
        break;
    }
    case 212: {
        _D_NC n;
        PnDbXYTableDim* table = nullptr;
        r.consumed = GfReadNcDim(in, &n, table);
        r.what = Nc(n, TableNumber(table));
        // An entry needs no marker number: its texts and table start out null, so any pointer set
        // after a refusal means the outputs were touched.
        if (r.consumed == 0 && (n.xText || n.yText || table))
            r.touched = r.what;
        // The reader hands its text arrays over to the caller, so they are freed here once Nc has
        // copied them into the string. After a refusal they are normally still null, and delete[]
        // of null does nothing.
        delete[] n.xText;
        delete[] n.yText;
        break;
    }
    default:
        break;
    }
    r.failed = in.Failed();
    return r;
}

class MdlDimBodies : public testing::Test {
protected:
    void SetUp() override {
        tm.model.SetVersion("3.00");
        // The kept tables are shared by all tests in the process rather than held by this fixture,
        // so each test starts by emptying them.
        GfForgetXYTables();
    }
    // The order matters. The kept pointers are dropped before the tables they point to are
    // destroyed, and the entries go before the tables they were built with.
    void TearDown() override {
        GfForgetXYTables();
        entries.clear();
        dims.clear();
        tables.clear();
    }

    // Record codes 211 to 215 map to blocks 11 to 15 of the STANDARD style. The block is copied
    // into a new object, so a dimension never shares the style's own data.
    PsDimStyleRecordData* Block(short code) {
        PnDbDimStyleTableRecord* standard = tm.model.DimStyleTable()->Style("STANDARD");
        return new PsDimStyleRecordData(*standard->GetData(static_cast<short>(code - 200)));
    }
    static PsDimText* Text(const char* value) {
        auto* text = new PsDimText;
        text->value = GfPutString(value);
        text->width = 4;
        text->height = 1;
        return text;
    }
    // Takes ownership in dims, which frees the dimension in TearDown, and returns the same pointer
    // under its concrete type so that the caller can go on setting it up.
    template <class D> D* Keep(D* d) {
        d->SetAllLocalFlag(1);
        dims.emplace_back(d);
        return d;
    }

    // The three points are fixed and all their coordinates differ, so a swapped or dropped
    // coordinate changes the printed text. Only form, radius and offset vary between samples.
    PnDbLabelDim* MakeLabel(short form, double radius, double offset) {
        auto* d = Keep(new PnDbLabelDim(nullptr, 1, nullptr, 0.0, 1.0, nullptr, Text("A"),
                                        static_cast<PnDbDimStyleTableRecord*>(nullptr), Block(211),
                                        0, 0, 0, 1, 1, form, P(1.5, -2), P(30.25, 10), P(12, 9)));
        d->SetRadius(radius);
        d->SetOffset(offset);
        return d;
    }
    // The edge always runs from (0,0) to (10,0), so the pick point alone decides where the leader
    // goes. Distance 2, scale 2.5 and text offset 0.75 differ so that two exchanged fields would
    // be noticed.
    PnDbChamferDim* MakeChamfer(short option, const PnGePoint& pick) {
        const PnGeLine edge(P(0, 0), P(10, 0));
        auto* d = Keep(new PnDbChamferDim(nullptr, 1, nullptr, 0.0, 1.0, nullptr, Text("C2"),
                                          static_cast<PnDbDimStyleTableRecord*>(nullptr),
                                          Block(214), 0, 0, 0, 1, 1, edge, pick, 2.0, option));
        d->SetScale(2.5);
        d->SetTextOffset(0.75);
        d->SetLocFlag(1);
        return d;
    }
    PnDbLeaderDim* MakeLeader(std::vector<PnGePoint> pts) {
        return Keep(new PnDbLeaderDim(nullptr, 1, nullptr, 0.0, 1.0, nullptr, nullptr,
                                      static_cast<PnDbDimStyleTableRecord*>(nullptr), Block(215), 0,
                                      0, 0, 1, 1, static_cast<short>(pts.size()), pts.data(), 3));
    }
    // A table under its number, kept where the entries' reader finds it.
    PnDbXYTableDim* MakeTable(std::int32_t number, std::int16_t count, const char (&label)[11]) {
        // The reference to an array of 11 makes the compiler insist on exactly ten label
        // characters plus the terminator. They are copied as raw bytes, 4, 4 and 2, and the
        // terminator is left out. "ABCDEFGHIJ" becomes "ABCD", "EFGH" and "IJ".
        auto* o = new _D_ORIGIN;
        o->v1 = number;
        o->origin = P(-7.5, 11);
        o->count = count;
        std::memcpy(&o->v2, label, 4);
        std::memcpy(&o->v3, label + 4, 4);
        std::memcpy(&o->v4, label + 8, 2);
        auto* t = new PnDbXYTableDim(nullptr, 1, nullptr, 0.0, 1.0, nullptr, Text("(0,0)"),
                                     static_cast<PnDbDimStyleTableRecord*>(nullptr), Block(213), 0,
                                     0, 0, 0, 0, o, nullptr);
        t->SetAllLocalFlag(1);
        // Tables go into their own list rather than dims, so that TearDown can free them after the
        // entries.
        tables.emplace_back(t);
        GfKeepXYTable(number, t);
        return t;
    }
    // A null x or y leaves the text pointer null, while "" gives a text of length 0. Both add no
    // bytes to the body. The table may be null as well.
    PnDbNcDim* MakeEntry(PnDbXYTableDim* table, const char* x, const char* y) {
        auto* r = new _D_NC;
        r->point = P(3.25, -4);
        r->offset = PnGeVector(5, 6.5, 0);
        r->xText = x ? GfPutString(x) : nullptr;
        r->yText = y ? GfPutString(y) : nullptr;
        r->xWidth = 10.75;
        r->yWidth = -4;
        r->v1 = 0.5;
        r->v2 = 2;
        r->inTable = 1;
        auto* e = new PnDbNcDim(nullptr, 1, nullptr, 0.0, 1.0, nullptr, Text("P1"),
                                static_cast<PnDbDimStyleTableRecord*>(nullptr), Block(212), 0, 0, 0,
                                0, 0, r, table);
        e->SetAllLocalFlag(1);
        entries.emplace_back(e);
        return e;
    }

    pntest::TestModel tm;
    pntest::CellMeasured cells;
    // Tables outlive their entries.
    std::vector<std::unique_ptr<PnDbXYTableDim>> tables;
    std::vector<std::unique_ptr<PnDbDimension>> dims;
    std::vector<std::unique_ptr<PnDbNcDim>> entries;
};

// One sample: the name shown in failures, the record code that selects the reader, the exact body
// size expected and the dimension. The row does not own the dimension; the fixture does.
struct Row {
    const char* name;
    std::int16_t code;
    std::size_t size;
    PnDbDimension* dim;
};

TEST_F(MdlDimBodies, EveryKindReadsBackAsTheDimensionHoldsIt) {
    // The label holds a zero byte in its middle and bytes above 0x7f, so code that treated it as a
    // C string would lose everything after "P0".
    const char label[11] = {'P', '0', '\0', '\xff', 'x', 'y', 'z', '\x01', '\x80', 'Q', '\0'};
    PnDbXYTableDim* first = MakeTable(0, 3, label);
    PnDbXYTableDim* second = MakeTable(1, -5, "ORIGIN B  ");
    // The sizes follow from the layouts. A leader is a 4-byte count plus 16 bytes a point, so 3
    // points give 4 + 48 = 52. A table is 4 + 16 + 4 + 10 = 34. An entry is 74 fixed bytes plus
    // its texts, so "12.50" and "-3.25" give 74 + 5 + 5 = 84.
    const Row rows[] = {
        {"label, form 0", 211, 66, MakeLabel(0, 7.25, 12.5)},
        {"label, form 1", 211, 66, MakeLabel(1, 3, 0)},
        {"label, form 2", 211, 66, MakeLabel(2, 0.125, -1)},
        {"chamfer, level text", 214, 76, MakeChamfer(0, P(-4, 9))},
        {"chamfer, text along the leader", 214, 76, MakeChamfer(1, P(8, 6))},
        {"leader without points", 215, 4, MakeLeader({})},
        {"leader of 2 points", 215, 36, MakeLeader({P(0, 0), P(5, 5)})},
        {"leader of 3 points", 215, 52, MakeLeader({P(0, 0), P(5, 5), P(9, 5.5)})},
        {"leader of 6 points", 215, 100,
         MakeLeader({P(0, 0), P(1, 1), P(2, 0), P(3, 1), P(4, 0), P(-5, 0.25)})},
        {"table with any label bytes", 213, 34, first},
        {"table of a negative count", 213, 34, second},
        {"entry of the first table", 212, 74 + 5 + 5, MakeEntry(first, "12.50", "-3.25")},
        {"entry of the second table", 212, 74 + 2 + 1, MakeEntry(second, "-0", "7")},
        {"entry without a y text", 212, 74 + 3, MakeEntry(first, "1.5", "")},
        {"entry without texts or table", 212, 74, MakeEntry(nullptr, nullptr, nullptr)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Bytes b = Body(row.dim);
        EXPECT_EQ(b.size(), row.size);
        const Read r = ReadBody(row.code, b);
        EXPECT_FALSE(r.failed);
        EXPECT_EQ(r.consumed, static_cast<std::int32_t>(row.size));
        EXPECT_EQ(r.what, Own(row.dim));
    }
}

// A round trip alone would not notice a writer and reader that agree on a wrong layout, so this
// test pins single fields to their offsets, read as big-endian values.
TEST_F(MdlDimBodies, ChamferAndEntryBytes) {
    const Bytes c = Body(MakeChamfer(1, P(8, 6)));
    ASSERT_EQ(c.size(), 76u);
    // Pairs of offset and value: the edge's start, its end, then the pick point, x before y. Three
    // points of 16 bytes put the distance at 48.
    const double doubles[][2] = {{0, 0}, {8, 0}, {16, 10}, {24, 0}, {32, 8}, {40, 6}};
    for (const auto& [at, v] : doubles)
        EXPECT_EQ(BeDouble(c, static_cast<std::size_t>(at)), v) << "offset " << at;
    EXPECT_EQ(BeDouble(c, 48), 2.0) << "distance";
    EXPECT_EQ(BeDouble(c, 56), 2.5) << "scale";
    EXPECT_EQ(BeDouble(c, 64), 0.75) << "text offset";
    EXPECT_EQ(Be16(c, 72), 1) << "location flag";
    EXPECT_EQ(Be16(c, 74), 1) << "option";

    PnDbXYTableDim* table = MakeTable(4, 1, "ABCDEFGHIJ");
    const Bytes t = Body(table);
    EXPECT_EQ(BeLong(t, 0), 4);
    EXPECT_EQ(BeDouble(t, 4), -7.5);
    EXPECT_EQ(BeDouble(t, 12), 11.0);
    EXPECT_EQ(BeLong(t, 20), 1);
    EXPECT_EQ(std::string(t.begin() + 24, t.end()), "ABCDEFGHIJ") << "as held";
    // The count is held in 16 bits but stored in 32, so -2 has to arrive as ff ff ff fe. Filling
    // the upper half with zeros would give 65534.
    EXPECT_EQ(BeLong(Body(MakeTable(5, -2, "ABCDEFGHIJ")), 20), -2) << "widened with its sign";

    const Bytes e = Body(MakeEntry(table, "12.5", "x"));
    ASSERT_EQ(e.size(), 74u + 4 + 1);
    EXPECT_EQ(BeLong(e, 0), 4) << "the owning table's number";
    EXPECT_EQ(BeDouble(e, 4), 3.25);
    EXPECT_EQ(BeDouble(e, 28), 6.5) << "the text offset vector's y";
    EXPECT_EQ(BeDouble(e, 36), 10.75);
    EXPECT_EQ(BeDouble(e, 60), 2.0);
    // The flag at 68 is followed by the lengths of the two texts, here 4 and 1, and the fixed part
    // ends at 74.
    EXPECT_EQ(Be16(e, 68), 1);
    EXPECT_EQ(Be16(e, 70), 4);
    EXPECT_EQ(Be16(e, 72), 1);
    // The texts follow each other with no separator or terminator; only the two lengths tell where
    // x ends and y begins.
    EXPECT_EQ(std::string(e.begin() + 74, e.end()), "12.5x");
}

TEST_F(MdlDimBodies, ChamferTextAngleFollowsItsOption) {
    // With option 1 the expected angles fit the direction from the edge's midpoint (5,0) to the
    // pick. (5,10) lies straight above, 90 degrees, and (10,5) gives 45. (0,5) would give 135 and
    // is turned by half a circle to -45. Options 0 and 2 keep the text level.
    struct Case {
        short option;
        PnGePoint pick;
        double angle;
    } const cases[] = {{0, P(8, 6), 0.0},
                       {1, P(5, 10), 90.0},
                       {1, P(10, 5), 45.0},
                       {1, P(0, 5), -45.0},
                       {2, P(8, 6), 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.option) + Pt(c.pick));
        const Bytes b = Body(MakeChamfer(c.option, c.pick));
        PsMdlBuffer buffer;
        PsMdlReader in(b, buffer);
        _D_CHAMF data;
        _D_C_ATTR attr;
        // A start value that no case expects, so the cases with angle 0 also prove that the reader
        // sets the angle.
        double angle = 123.0;
        ASSERT_EQ(GfReadChamferDim(in, &data, &attr, angle), 76);
        EXPECT_NEAR(angle, c.angle, 1e-9);
    }
}

TEST_F(MdlDimBodies, AnEntryFindsOnlyATableKeptUnderItsNumber) {
    PnDbXYTableDim* first = MakeTable(0, 1, "FIRST     ");
    PnDbXYTableDim* second = MakeTable(1, 1, "SECOND    ");
    const Bytes of2 = Body(MakeEntry(second, "1", "2"));
    const Bytes of1 = Body(MakeEntry(first, "1", "2"));
    // Reads an entry and returns the table it was matched to, compared below by pointer and not by
    // content. The body is 74 + 1 + 1 = 76 bytes and must be consumed in full even when no table
    // is found: an unknown number is not a failure, it just leaves the table null.
    auto tableOf = [](const Bytes& b) {
        PsMdlBuffer buffer;
        PsMdlReader in(b, buffer);
        _D_NC nc;
        PnDbXYTableDim* table = nullptr;
        EXPECT_EQ(GfReadNcDim(in, &nc, table), 76);
        delete[] nc.xText;
        delete[] nc.yText;
        return table;
    };
    EXPECT_EQ(tableOf(of2), second);
    EXPECT_EQ(tableOf(of1), first);
    // Numbers with no table under them, outside the slots or forgotten.
    for (std::int32_t number : {2, kMdlXYTables - 1, kMdlXYTables, -1, 0x7fffffff}) {
        Bytes b = of1;
        mdltest::PutBe32(b, 0, static_cast<std::uint32_t>(number));
        EXPECT_EQ(tableOf(b), nullptr) << number;
    }
    // Keeping a table obeys the same limits as looking one up: a number outside the slots is
    // turned down with false.
    EXPECT_FALSE(GfKeepXYTable(kMdlXYTables, first));
    EXPECT_FALSE(GfKeepXYTable(-1, first));
    GfForgetXYTables();
    // The second table still exists here; it is no longer found only because the kept pointers
    // were dropped.
    EXPECT_EQ(tableOf(of2), nullptr);
}

TEST_F(MdlDimBodies, HostileBodiesAreRefused) {
    PnDbXYTableDim* table = MakeTable(0, 2, "0123456789");
    // The later checks pick the leader as whole[2] and the entry as whole[4], so the order of
    // these rows must be kept.
    const Row whole[] = {
        {"label", 211, 66, MakeLabel(1, 3, 4)},
        {"chamfer", 214, 76, MakeChamfer(1, P(8, 6))},
        {"leader", 215, 52, MakeLeader({P(0, 0), P(5, 5), P(9, 5.5)})},
        {"table", 213, 34, table},
        {"entry", 212, 74 + 3 + 4, MakeEntry(table, "abc", "defg")},
    };
    // Every cut, inside the fixed part and inside what it counts.
    for (const Row& row : whole) {
        const Bytes b = Body(row.dim);
        ASSERT_EQ(b.size(), row.size) << row.name;
        // Tries every proper prefix, from the empty body to one byte short. Each must return 0,
        // put the reader in its failed state and leave the marked outputs as they were.
        for (std::size_t n = 0; n < b.size(); ++n) {
            SCOPED_TRACE(std::string(row.name) + " cut at " + std::to_string(n));
            const Read r = ReadBody(row.code, Bytes(b.begin(), b.begin() + n));
            EXPECT_EQ(r.consumed, 0);
            EXPECT_TRUE(r.failed);
            EXPECT_EQ(r.touched, "");
        }
    }
    // Counts and lengths the body cannot hold.
    const Bytes leader = Body(whole[2].dim);
    // 0x10000003 points of 16 bytes come to 0x100000030 bytes, which in 32 bits wraps to 0x30 =
    // 48, just the size of three points. The count itself therefore has to be checked, not only
    // the product.
    for (std::int32_t n : {7, -1, 0x10000003, 0x7fffffff}) {
        Bytes b = leader;
        mdltest::PutBe32(b, 0, static_cast<std::uint32_t>(n));
        // The body is padded with zeros to room for 8 points. A count of 7 then has all its bytes,
        // so it can only be refused for being more points than a leader may have.
        b.resize(4 + 16 * 8, 0);
        const Read r = ReadBody(215, b);
        EXPECT_EQ(r.consumed, 0) << n;
        EXPECT_TRUE(r.failed) << n;
    }
    const Bytes entry = Body(whole[4].dim);
    // The entry really holds 3 + 4 text bytes. {-1, 4} and {3, -1} add up to less than 7, so a
    // check on the sum alone would let them through. {3, 5} asks for one byte too many, and
    // {0x7fff, 4} for far more than there is.
    struct Lengths {
        std::int16_t x, y;
    } const lengths[] = {{-1, 4}, {3, -1}, {-32768, 0}, {3, 5}, {0x7fff, 4}};
    for (const Lengths& l : lengths) {
        Bytes b = entry;
        // Bytes 70 to 73 are the two lengths, high byte first. The casts keep the low eight bits,
        // so -1 is stored as ff ff.
        b[70] = static_cast<std::uint8_t>(l.x >> 8);
        b[71] = static_cast<std::uint8_t>(l.x);
        b[72] = static_cast<std::uint8_t>(l.y >> 8);
        b[73] = static_cast<std::uint8_t>(l.y);
        const Read r = ReadBody(212, b);
        EXPECT_EQ(r.consumed, 0) << l.x << " " << l.y;
        EXPECT_TRUE(r.failed) << l.x << " " << l.y;
        EXPECT_EQ(r.touched, "");
    }
    // A text longer than its length field is cut where the field ends, so
    // the record stays whole.
    const std::string longText(40000, '7');
    const Bytes b = Body(MakeEntry(nullptr, longText.c_str(), "1"));
    EXPECT_EQ(Be16(b, 70), 0x7fff);
    const Read r = ReadBody(212, b);
    EXPECT_EQ(r.consumed, 74 + 0x7fff + 1);
    // Finding '1' right behind the cut text shows that the writer dropped the surplus characters
    // as well; had it only lowered the length, the y text would read back as "7".
    EXPECT_NE(r.what.find("'" + longText.substr(0, 0x7fff) + "' '1'"), std::string::npos);
}

} // namespace
