/*
 * Checks dimension styles, whose records hold one block of attributes per dimension kind. A kind
 * may lack room for some fields: setting those is refused, and reading them falls back to block 0.
 * The table tests go on to lookups, the mdb and archive forms, and merging between models. Symbols
 * and Sample build the data for the round trips. After a read, user arrows know their symbols by
 * name until LinkGroup2Arrow resolves them, so that call comes before any comparison of arrows.
 * The global gpDimVar mirrors the current style.
 */
#include <gtest/gtest.h>

#include <string>

#include "PnRoundTrip.h"
#include "PnTestModel.h"
#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDbTextStyleTable.h"

namespace {

PnDbDimStyleTableRecord* Dim(const PnDbDimStyleTable& t, const char* name) {
    return t.Style(name);
}

TEST(DimStyle, WhichKindHoldsWhat) {
    struct Case {
        short kind, id, holds;
    };
    // The last entries try the edges. For kind 3 the ids -1 and 21 are not held, while the out of
    // range kinds -1 and 16 still get an answer that depends on the id.
    for (const Case& c :
         {Case{0, 20, 1}, Case{3, 18, 1}, Case{3, 19, 0}, Case{8, 17, 1}, Case{8, 18, 0},
          Case{11, 10, 0}, Case{11, 16, 0}, Case{11, 19, 1}, Case{6, 11, 0}, Case{6, 16, 1},
          Case{16, 7, 1}, Case{16, 0, 0}, Case{3, -1, 0}, Case{3, 21, 0}, Case{-1, 8, 1}})
        EXPECT_EQ(GfIsYourAtt(c.kind, c.id), c.holds) << c.kind << " " << c.id;

    PnDbDimStyleTableRecord r(nullptr, "R");
    r.SetExOffset(0, 0.7);
    // Kind 6 has no extension offset of its own, so this set is dropped. The getter then returns
    // the 0.7 of block 0, while the raw block still shows its default of 0.3.
    r.SetExOffset(6, 9.0);
    EXPECT_EQ(r.ExOffset(6), 0.7) << "a diameter reads block 0";
    EXPECT_EQ(r.GetData(6)->data.ExOffset, 0.3) << "and its block is untouched";
    EXPECT_EQ(r.SetRadius(11, 8.0), 1);
    // Kind 3 has no radius: the set returns 0 and the read gives block 0's 5.0.
    EXPECT_EQ(r.SetRadius(3, 9.0), 0);
    EXPECT_EQ(r.Radius(11), 8.0);
    EXPECT_EQ(r.Radius(0), 5.0);
    EXPECT_EQ(r.Radius(3), 5.0);
    EXPECT_EQ(r.SetExColor(11, 4), 0);
    EXPECT_EQ(r.SetLocFlag(11, 1), 0);
    EXPECT_EQ(r.SetDimColor(11, 4), 1);
    EXPECT_EQ(r.DimColor(11), 4);
    // Setting the colour of kind 11 must not leak into the next block, which keeps its default.
    EXPECT_EQ(r.DimColor(12), 1);
    r.SetFlags(5, 20, 1);
    // Bit 20 is the highest one accepted. Setting bit 21 does nothing, so the word stays 1 << 20.
    r.SetFlags(5, 21, 1);
    EXPECT_EQ(r.Flags(5), 1u << 20);
    EXPECT_EQ(r.Flag(5, 20), 1);
    EXPECT_EQ(r.Flag(5, 21), 0);
    // Out of range kinds read block 0 and set nothing.
    EXPECT_EQ(r.SetScale(16, 3.0), 0);
    EXPECT_EQ(r.Scale(-4), 1.0);

    r.SetTextHeight(4, 2.0);
    r.SetDimColor(4, 6);
    // Lengths are multiplied by the draw scale, 2.0 to 4.0 for the height set above and 3.0 to 6.0
    // for a default one, while colours stay as they are.
    r.UpdateDataWithDrawScale(2.0);
    EXPECT_EQ(r.TextHeight(4), 4.0);
    EXPECT_EQ(r.TextHeight(9), 6.0);
    EXPECT_EQ(r.DimColor(4), 6);
    EXPECT_NEAR(r.ExOffset(1), 0.6, 1e-15);

    PnDbDimStyleTableRecord a(nullptr, "A");
    PnDbDimStyleTableRecord b(nullptr, "B");
    // Lengths are compared with a tolerance: a shift of 0.000005 still counts as equal, one of 0.1
    // does not.
    b.SetDimSpace(2, 2.0 + 0.000005);
    EXPECT_EQ(a.IsEqualTo(&b), 1);
    b.SetDimSpace(2, 2.1);
    EXPECT_EQ(a.IsEqualTo(&b), 0);
}

TEST(DimStyleTable, DefaultsAndLookups) {
    pntest::TestModel tm;
    PnDbDimStyleTable& t = *tm.model.DimStyleTable();
    ASSERT_NE(Dim(t, "STANDARD"), nullptr);
    ASSERT_NE(Dim(t, "EnvDimStyle"), nullptr);
    t.Init(std::string());
    EXPECT_EQ(t.CurRecord(), Dim(t, "STANDARD"));
    EXPECT_EQ(t.RecordList()->GetCount(), 2);
    const PnDbDimStyleTableRecord* s = Dim(t, "STANDARD");
    auto* text =
        static_cast<PnDbTextStyleTableRecord*>(tm.model.TextStyleTable()->GetAt("STANDARD"));
    EXPECT_EQ(s->TextStyle(7), text);
    EXPECT_EQ(s->Decimal(0), -2);
    EXPECT_EQ(s->Arrow(3).type1, 1);
    EXPECT_EQ(s->Arrow(3).size, 3.0);
    EXPECT_NEAR(s->TextWidth(5), 2.1, 1e-15);
    EXPECT_NEAR(s->DimSpace(1), 6.0, 1e-15);
    // gpDimVar is global and takes its values from the current style, so it must show those of
    // STANDARD after Init.
    EXPECT_EQ(gpDimVar->TextValue.height, 3.0);
    EXPECT_EQ(gpDimVar->TextValue.decimals, -2);

    auto* iso = new PnDbDimStyleTableRecord(nullptr, "ISO");
    t.Add(iso);
    // The "(temp)" suffix is dropped for the lookup, so both spellings lead to the same record.
    EXPECT_EQ(t.GetRegularStyle("ISO(temp)"), iso);
    EXPECT_EQ(t.GetRegularStyle("ISO"), iso);
    // Exist answers for a block that sits in one of the table's records. A loose block belongs to
    // none and gives 0.
    EXPECT_EQ(t.Exist(iso->GetData(4), 4), 1);
    PsDimStyleRecordData loose;
    EXPECT_EQ(t.Exist(&loose, 4), 0);
    // The name is matched without regard to case: the style is called STANDARD.
    EXPECT_EQ(t.TextStyleIsUsedForDim("standard"), 1);
    EXPECT_EQ(t.TextStyleIsUsedForDim("nothing"), 0);
    // Copying a record the table already holds gives back that same record and makes no second
    // one.
    EXPECT_EQ(t.CopyRecord(iso), iso);
    PnDbDimStyleTableRecord stranger(&tm.model, "ISO");
    EXPECT_EQ(t.CopyRecord(&stranger), nullptr) << "another owner's style of a name here";
}

// The model's symbol definitions, holding "DOT".
struct Symbols {
    explicit Symbols(PnDbModel& m) : table(*m.SymDefTable()) {
        table.Add(new PnDbSymDefTableRecord(nullptr, "DOT", PnGePoint(), "", nullptr));
    }
    // A reference into the model, which therefore has to outlive this object.
    PnDbSymDefTable& table;
};

PnDbDimStyleTableRecord* Sample(PnDbModel& m, Symbols& symbols) {
    auto* r = new PnDbDimStyleTableRecord(nullptr, "SAMPLE");
    auto* text = static_cast<PnDbTextStyleTableRecord*>(m.TextStyleTable()->GetAt("EnvTextStyle"));
    // Values that vary with k make a mixed-up block show. Kind 4, for instance, gets colour 5,
    // scale 5.0 and extension offset 0.4.
    for (short k = 0; k < kDimKinds; ++k) {
        PsDimAttributes v;
        v.DimColor = static_cast<std::int16_t>(k + 1);
        v.Scale = 1.0 + k;
        v.Arrow.type1 = kUserArrow;
        v.Arrow.type2 = static_cast<std::int16_t>(k % 6);
        v.Arrow.value1 = 2;
        v.Arrow.value2 = 3;
        v.Arrow.size = 0.25 * k;
        // A user arrow needs its symbol. Without one it would be written as type 1 and the round
        // trip would not compare equal.
        v.Arrow.symbol1 = symbols.table.GetAt("DOT");
        v.Decimal = static_cast<std::int16_t>(k - 3);
        v.Unit = 2;
        v.TextColor = 5;
        v.TextStyle = text;
        // The text sizes are copied from the style, so the block and the style it points to agree.
        v.TextHeight = text->Height();
        v.TextWidth = text->Width();
        v.TextSlant = text->Slant();
        v.ExColor = 9;
        v.ExOffset = 0.1 * k;
        v.ExExtension = 0.2 * k;
        v.ExtSlant = 15.0;
        v.Ext1 = 0;
        v.Ext2 = 1;
        v.LocFlag = 1;
        v.TextOffset = 0.7;
        v.DimSpace = 4.0;
        v.Radius = 6.0;
        v.Offset = 11.0;
        // Bits an older archive can carry (bits 6 to 9 as one).
        v.Flags = k >= 1 ? (1u << 3) | (1u << 6) | (1u << 7) | (1u << 8) | (1u << 9) | 1u : 0u;
        r->Set(k, v);
    }
    return r;
}

void ExpectSameBlocks(const PnDbDimStyleTableRecord& a, const PnDbDimStyleTableRecord& b,
                      const char* how) {
    EXPECT_EQ(a.IsEqualTo(&b), 1) << how;
    for (short k = 0; k < kDimKinds; ++k) {
        EXPECT_EQ(a.Flags(k), b.Flags(k)) << how << " kind " << k;
        EXPECT_EQ(a.TextStyleName(k), b.TextStyleName(k)) << how << " kind " << k;
        // Tested on its own because an arrow whose symbol cannot be resolved falls back to type 1.
        EXPECT_EQ(a.Arrow(k).type1, kUserArrow) << how << " kind " << k;
    }
}

TEST(DimStyleTable, RecordsRoundTripInEveryForm) {
    pntest::TestModel tm;
    Symbols symbols(tm.model);
    PnDbDimStyleTable& t = *tm.model.DimStyleTable();
    PnDbDimStyleTableRecord* sample = Sample(tm.model, symbols);
    t.Add(sample);
    t.SetCurRecord("SAMPLE");

    const std::string mdb = pntest::WriteMdb(t, &tm.model);
    PnDbDimStyleTable fromMdb(&tm.model);
    EXPECT_EQ(pntest::ReadMdb(fromMdb, mdb, &tm.model), "");
    // The bytes carry symbol names, not pointers. Without this step the arrows would have no
    // symbols and could not match the sample.
    fromMdb.LinkGroup2Arrow(&tm.model);
    ExpectSameBlocks(*sample, *Dim(fromMdb, "SAMPLE"), "mdb");
    EXPECT_EQ(fromMdb.CurRecord(), Dim(fromMdb, "SAMPLE"));
    // Reading the table restores the current style and gpDimVar with it: block 0 of the sample has
    // scale 1.0 + 0.
    EXPECT_EQ(gpDimVar->CurScale, 1.0);
    EXPECT_EQ(gpDimVar->ArrowAttr.type1, kUserArrow);
    pntest::ExpectCutsRefused<PnDbDimStyleTable>(mdb, true, &tm.model, 7);

    for (const char* version : {"3.00", "2.1", "1.9"}) {
        // The archive form follows the model's version, so it is set before both the write and the
        // read.
        tm.model.SetVersion(version);
        const std::string ar = pntest::WriteArchive(*sample);
        PnDbDimStyleTableRecord back;
        pntest::ReadArchive(back, ar);
        back.LinkGroup2Arrow(&tm.model);
        if (std::string(version) == "3.00") {
            ExpectSameBlocks(*sample, back, version);
            continue;
        }
        // Without stored arrow symbols the user arrows are type 1.
        EXPECT_EQ(back.Arrow(3).type1, 1) << version;
        EXPECT_EQ(back.Arrow(3).value2, 3) << version;
        EXPECT_EQ(back.ExOffset(2), sample->ExOffset(2)) << version;
        EXPECT_EQ(back.Radius(11), 6.0) << version;
        EXPECT_EQ(back.Flags(4), sample->Flags(4)) << version;
        EXPECT_EQ(back.TextStyle(4), sample->TextStyle(4)) << version;
        EXPECT_EQ(back.TextHeight(4), sample->TextHeight(4)) << version;
        // In the oldest form, kind 2 gets its dimension colour, 2 + 1 = 3, in place of the 9 set
        // by Sample.
        EXPECT_EQ(back.ExColor(2), std::string(version) == "1.9" ? 3 : 9)
            << version << ": older archives take the dimension colour";
    }
    // The loop left the model at version 1.9. The newest form has to be set again before the whole
    // table is written.
    tm.model.SetVersion("3.00");
    pntest::ExpectCutsRefused<PnDbDimStyleTable>(pntest::WriteArchive(t), false, &tm.model, 11);
}

TEST(DimStyleTable, BlocksHoldOnlyTheirKindsFields) {
    pntest::TestModel tm;
    Symbols symbols(tm.model);
    // A record whose label block differs in what a label has no room for
    // writes the same bytes as one that does not.
    PnDbDimStyleTableRecord a(nullptr, "X");
    PnDbDimStyleTableRecord b(nullptr, "X");
    // The block is changed directly, since the setters would refuse fields that this kind does not
    // hold.
    PsDimStyleRecordData& block = *b.GetData(11);
    block.data.DimSpace = 99.0;
    block.data.ExColor = 77;
    block.data.ExOffset = 55.0;
    // Past the handle, which differs.
    auto body = [&](PnDbDimStyleTableRecord& r) {
        // The handle takes the first four bytes and is unique to its record, so it is cut off
        // before comparing.
        return pntest::WriteMdb(r, &tm.model).substr(4);
    };
    EXPECT_TRUE(body(a) == body(b));
    // A label does hold a radius. This change must show in the bytes, which proves that the
    // comparison can fail at all.
    block.data.Radius = 99.0;
    EXPECT_FALSE(body(a) == body(b));

    // A user arrow whose symbol is gone is written as type 1.
    PnDbDimStyleTableRecord lost(nullptr, "LOST");
    _ARROW arrow;
    arrow.type1 = kUserArrow;
    // The first arrow is given no symbol and the second has one, so one record shows both
    // outcomes.
    arrow.type2 = kUserArrow;
    arrow.symbol2 = symbols.table.GetAt("DOT");
    lost.SetArrow(0, arrow);
    PnDbDimStyleTableRecord back;
    pntest::ReadMdb(back, pntest::WriteMdb(lost, &tm.model), &tm.model);
    EXPECT_EQ(back.Arrow(0).type1, 1);
    // The second arrow is still a user arrow after reading, with its symbol known by name alone.
    // Linking is what settles it.
    EXPECT_EQ(back.Arrow(0).type2, kUserArrow);
    EXPECT_EQ(back.GetData(0)->arrowName2, "DOT");
    back.LinkGroup2Arrow(nullptr);
    EXPECT_EQ(back.Arrow(0).type2, 1) << "no symbol definitions: the fallback";

    // A block of the wrong kind is refused.
    std::string bytes = pntest::WriteMdb(a, &tm.model);
    PnDbDimStyleTableRecord refused;
    std::string wrong = bytes;
    // The record base is the object part (handle, user data flag), the name
    // and the count; block 0's kind follows.
    const std::size_t kind0 = bytes.find('X') + 1 + 4;
    // Guards the offset worked out above: block 0 must carry kind 0 at this place, or the next
    // line would damage some other byte.
    ASSERT_EQ(wrong[kind0], '\0');
    wrong[kind0] = '\x05';
    EXPECT_THROW(pntest::ReadMdb(refused, wrong, &tm.model), PnArchiveException);
}

// A text style of no table travels inside the archive record: the reader
// uses its model's style of the same fonts, or adds the style under a free
// name.
TEST(DimStyleTable, PrivateTextStylesTravelInTheArchive) {
    pntest::TestModel tm;
    PnDbTextStyleTable& texts = *tm.model.TextStyleTable();
    // It has the name of a style in the table but other fonts, so matching by name alone would
    // pick the wrong style.
    PnDbTextStyleTableRecord priv(nullptr, "STANDARD");
    priv.SetFontNames("private.vf", "");
    priv.SetHeight(4.5);
    PnDbDimStyleTableRecord r(nullptr, "P");
    r.SetTextStyle(0, &priv);
    r.SetTextStyle(3, static_cast<PnDbTextStyleTableRecord*>(texts.GetAt("STANDARD")));
    const std::string bytes = pntest::WriteArchive(r);
    // Counted after writing, so the single style added below is due to the read.
    const int before = texts.RecordList()->GetCount();
    PnDbDimStyleTableRecord added;
    pntest::ReadArchive(added, bytes);
    ASSERT_NE(added.TextStyle(0), nullptr);
    EXPECT_EQ(added.TextStyle(0)->Owner(), &texts);
    EXPECT_EQ(added.TextStyle(0)->EngFontName(), "private.vf");
    EXPECT_NE(added.TextStyle(0)->Name(), "STANDARD") << "a free name beside ours";
    EXPECT_EQ(added.TextStyle(0)->Height(), 4.5);
    EXPECT_EQ(added.TextStyle(3), texts.GetAt("STANDARD"));
    EXPECT_EQ(texts.RecordList()->GetCount(), before + 1);
    PnDbDimStyleTableRecord again;
    pntest::ReadArchive(again, bytes);
    // The first read put the style into the table, so this one matches it by fonts and the count
    // does not grow again.
    EXPECT_EQ(again.TextStyle(0), added.TextStyle(0)) << "found again by its fonts";
    EXPECT_EQ(texts.RecordList()->GetCount(), before + 1);
}

TEST(DimStyleTable, BlocksSharingAPrivateTextStyleReadItOnce) {
    // The second block refers back to the style the first read, which gave
    // way to the table's style of the same fonts: it must mean that style
    // too (it once read a freed object). Blocks sharing a style of fonts
    // the table lacks share the one added.
    pntest::TestModel tm;
    PnDbTextStyleTable& texts = *tm.model.TextStyleTable();
    auto* roman = new PnDbTextStyleTableRecord(nullptr, "ROMAN");
    roman->SetFontNames("roman.vf", "");
    ASSERT_TRUE(texts.Add(roman));
    // Another name but the fonts of ROMAN, so blocks 0 to 2 must all come back with the table's
    // own style.
    PnDbTextStyleTableRecord same(nullptr, "SAME");
    same.SetFontNames("roman.vf", "");
    PnDbTextStyleTableRecord fresh(nullptr, "FRESH");
    fresh.SetFontNames("fresh.vf", "");
    PnDbDimStyleTableRecord r(nullptr, "P");
    for (short k : {0, 1, 2})
        r.SetTextStyle(k, &same);
    for (short k : {3, 4})
        r.SetTextStyle(k, &fresh);
    const std::string bytes = pntest::WriteArchive(r);
    const int before = texts.RecordList()->GetCount();
    PnDbDimStyleTableRecord back;
    pntest::ReadArchive(back, bytes);
    for (short k : {0, 1, 2})
        EXPECT_EQ(back.TextStyle(k), roman) << k;
    ASSERT_NE(back.TextStyle(3), nullptr);
    EXPECT_EQ(back.TextStyle(3)->Owner(), &texts);
    EXPECT_EQ(back.TextStyle(4), back.TextStyle(3));
    // Of the two private styles just FRESH has fonts new to the table, and the two blocks that
    // share it add it once.
    EXPECT_EQ(texts.RecordList()->GetCount(), before + 1);
}

TEST(DimStyleTable, MergeBringsStylesAndTheirTextStyles) {
    pntest::TestModel from;
    auto* text = new PnDbTextStyleTableRecord(nullptr, "THEIRS");
    from.model.TextStyleTable()->Add(text);
    auto* only = new PnDbDimStyleTableRecord(nullptr, "ONLY");
    only->SetTextStyle(0, text);
    from.model.DimStyleTable()->Add(only);
    pntest::TestModel to;
    PnDbDimStyleTable& mine = *to.model.DimStyleTable();
    // With no part given the record itself is moved, not copied: the pointer stays the same, while
    // its owner, its stub table and its text style become those of the receiving model.
    mine.Merge(from.model.DimStyleTable(), nullptr);
    ASSERT_EQ(Dim(mine, "ONLY"), only);
    EXPECT_EQ(only->Owner(), &mine);
    EXPECT_EQ(only->StubTable(), to.model.StubManager());
    ASSERT_NE(only->TextStyle(0), nullptr);
    EXPECT_EQ(only->TextStyle(0)->Owner(), to.model.TextStyleTable());
    EXPECT_EQ(only->TextStyle(0)->Name(), "THEIRS");
    // The source must let go of the record, or two tables would hold the same object.
    EXPECT_EQ(from.model.DimStyleTable()->GetAt("ONLY"), nullptr);
    // The two default styles and the one moved in.
    EXPECT_EQ(mine.RecordList()->GetCount(), 3);

    // With a part, copies: the other table keeps its records.
    pntest::TestModel third;
    PnDbPart part(nullptr, "p");
    third.model.DimStyleTable()->Merge(to.model.DimStyleTable(), &part);
    EXPECT_NE(Dim(*third.model.DimStyleTable(), "ONLY"), nullptr);
    EXPECT_NE(Dim(mine, "ONLY"), nullptr);
}

} // namespace
