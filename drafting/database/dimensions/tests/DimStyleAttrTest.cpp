/*
 * Checks how dimension style attributes are stored, compared, converted and saved. Each block
 * holds a full set of fields, but its kind decides which of them exist: getters, setters,
 * comparison and the option functions skip or refuse the rest. Single blocks come first, then the
 * records that hold one block per kind, then a round trip of a completely filled record through
 * both storage forms. The last tests cover the start values of the dimension variables and the
 * environment switch, which works on the globals gp and gpDimVar and therefore restores them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "PnRoundTrip.h"
#include "PnTestModel.h"
#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnDimFormat.h"
#include "pnstore/PnDimStyleData.h"
#include "pnstore/PnSystem.h"

namespace {

TEST(DimRecords, TextCopiesShareStringsAndArrowsKeepTheirValues) {
    PsDimText owner;
    owner.value = GfPutString("12.5");
    owner.upper = GfPutString("+0.1");
    // Plain assignment copies the string pointers only. Once the owner's strings are freed, the
    // copy still holds the old addresses and must be neither read nor freed.
    PsDimText copy = owner;
    EXPECT_EQ(copy.value, owner.value) << "a copy shares, it does not own";
    GfFreeDimTextStrings(&owner);
    EXPECT_EQ(owner.value, nullptr);
    EXPECT_EQ(owner.upper, nullptr);

    _ARROW a;
    a.type1 = 7;
    a.type2 = 3;
    a.value1 = 2;
    a.size = 4.5;
    // Any address that is not null will do here; the test compares the pointer and never follows
    // it. GfInitArrow must clear it and keep the other values.
    a.symbol1 = reinterpret_cast<PnDbSymbolTableRecord*>(&a);
    GfInitArrow(a);
    EXPECT_EQ(a.symbol1, nullptr);
    EXPECT_EQ(a.type1, 7);
    EXPECT_EQ(a.type2, 3);
    EXPECT_EQ(a.value1, 2);
    EXPECT_EQ(a.size, 4.5);
}

// The getter hands out the address of a field inside the block, and the setter reads its value
// through an untyped pointer. Both must agree on which ids a kind holds. The kinds -1 and 16
// refuse the ids tried with them.
TEST(DimStyleData, AttributesByIdFollowTheKind) {
    struct Case {
        short kind, id, holds;
    };
    PsDimStyleRecordData block;
    for (const Case& c : {Case{0, 20, 1}, Case{3, 18, 1}, Case{3, 19, 0}, Case{8, 17, 1},
                          Case{8, 18, 0}, Case{11, 10, 0}, Case{11, 20, 1}, Case{6, 17, 1},
                          Case{6, 11, 0}, Case{16, 7, 0}, Case{-1, 0, 0}, Case{2, 21, 0}}) {
        block.kind = c.kind;
        // The pointer starts at the block itself, a value no accepted call would be mistaken for,
        // so a refusal that still writes it is noticed.
        void* out = &block;
        EXPECT_EQ(GfGetDimData(&block, c.id, &out), c.holds) << c.kind << " " << c.id;
        if (!c.holds) {
            EXPECT_EQ(out, &block) << "untouched on refusal";
        }
        double v = 42.0;
        std::int16_t s = 42;
        // These ids are stored as 16-bit numbers and the others tried here as doubles. The setter
        // cannot see the type behind the pointer, so the caller has to pass the right one; a short
        // passed for a double would be read past its end.
        const bool isShort = c.id == 0 || c.id == 3 || c.id == 4 || c.id == 5 || c.id == 10 ||
                             (c.id >= 14 && c.id <= 16);
        EXPECT_EQ(GfSetDimData(&block, c.id, isShort ? static_cast<void*>(&s) : &v), c.holds);
    }
    // What was written is read back at the field's own address.
    block.kind = 11;
    void* out = nullptr;
    ASSERT_EQ(GfGetDimData(&block, DIM_OFFSET, &out), 1);
    EXPECT_EQ(out, &block.data.Offset);
    EXPECT_EQ(block.data.Offset, 42.0);
    EXPECT_EQ(block.data.ExColor, 1) << "a label has no extension colour";

    // Copy between blocks of one kind; not from a kind that lacks the id.
    PsDimStyleRecordData from;
    from.kind = 1;
    from.data.ExOffset = 0.75;
    PsDimStyleRecordData to;
    to.kind = 1;
    // A block as the source picks another overload than the untyped pointer above: the value is
    // taken from the field of that id in the source block.
    EXPECT_EQ(GfSetDimData(&to, DIM_EX_OFFSET, &from), 1);
    EXPECT_EQ(to.data.ExOffset, 0.75);
    // The struct has the field for every kind, so 9.0 can be stored in it, but kind 6 does not own
    // the id and the copy is refused.
    from.kind = 6;
    from.data.ExOffset = 9.0;
    EXPECT_EQ(GfSetDimData(&to, DIM_EX_OFFSET, &from), 0);
    EXPECT_EQ(to.data.ExOffset, 0.75);

    // The text style slot holds the pointer itself.
    PnDbTextStyleTableRecord style(nullptr, "T");
    // The style pointer is passed as the value, not the address of a variable that holds it, and
    // the getter returns it the same way. The cast states that the untyped overload is meant.
    ASSERT_EQ(GfSetDimData(&to, DIM_TEXT_STYLE, static_cast<void*>(&style)), 1);
    ASSERT_EQ(GfGetDimData(&to, DIM_TEXT_STYLE, &out), 1);
    EXPECT_EQ(out, &style);
}

// Reading the text height can write to the block. A height near zero is replaced by the height of
// the text style, 2.5 here, or by 1.0 when there is no style, and the new value stays stored.
// Callers must not take this getter for a pure read.
TEST(DimStyleData, TextHeightBelowToleranceIsRepairedInPlace) {
    PnDbTextStyleTableRecord style(nullptr, "T");
    style.SetHeight(2.5);
    PsDimStyleRecordData block;
    block.kind = 3;
    block.data.TextStyle = &style;
    block.data.TextHeight = 0.0;
    void* out = nullptr;
    ASSERT_EQ(GfGetDimData(&block, DIM_TEXT_HEIGHT, &out), 1);
    EXPECT_EQ(*static_cast<double*>(out), 2.5);
    EXPECT_EQ(block.data.TextHeight, 2.5);
    block.data.TextHeight = 3.0;
    GfGetDimData(&block, DIM_TEXT_HEIGHT, &out);
    EXPECT_EQ(block.data.TextHeight, 3.0) << "a height is kept";
    block.data.TextStyle = nullptr;
    block.data.TextHeight = 0.0;
    GfGetDimData(&block, DIM_TEXT_HEIGHT, &out);
    EXPECT_EQ(block.data.TextHeight, 1.0) << "no style at all";
}

TEST(DimStyleData, WholeBlockSkipsWhatTheKindLacks) {
    _ARROW arrow;
    arrow.type1 = 4;
    arrow.size = 2.0;
    PsDimStyleRecordData block;
    // Many neighbouring arguments share a type, so a swapped pair would still compile. Keep the
    // numbers unlike each other, so that a checked field shows where its value came from.
    GfSetDimStyleRecordData(&block, 7, 9.0, 3, 1.1, 1.2, 2, 0, 0, 8.0, 12.0, 2.0, -3, 30.0, 5, 6,
                            arrow, 0.9, nullptr, 3.5, 2.5, 10.0, 4, 0x1234);
    EXPECT_EQ(block.kind, 7);
    EXPECT_EQ(block.data.DimColor, 3);
    EXPECT_EQ(block.data.LocFlag, 2);
    EXPECT_EQ(block.data.TextOffset, 0.9);
    EXPECT_EQ(block.data.Arrow.type1, 4);
    EXPECT_EQ(block.data.Unit, 5);
    EXPECT_EQ(block.data.TextHeight, 3.5);
    EXPECT_EQ(block.data.Flags, 0x1234u);
    // A diameter keeps the defaults of what it has no room for.
    EXPECT_EQ(block.data.DimSpace, 2.0);
    EXPECT_EQ(block.data.Radius, 5.0);
    EXPECT_EQ(block.data.ExOffset, 0.3);
    EXPECT_EQ(block.data.Ext1, 1);
    EXPECT_EQ(block.data.ExColor, 1);
}

TEST(DimStyleData, LocalBitsCompareWhatTheKindHas) {
    PsDimStyleRecordData a;
    a.kind = 2;
    // The copy is taken after the kind is set, so the blocks begin equal and each later bit comes
    // from one change below.
    PsDimStyleRecordData b = a;
    EXPECT_EQ(GfGetLocalBits(&a, &b), 0u);
    PnDbSymbolTableRecord symbol(nullptr, "S");
    b.data.Arrow.symbol2 = &symbol;
    EXPECT_EQ(GfGetLocalBits(&a, &b), 0u) << "symbols are not compared";
    b.data.TextOffset = 0.5000001;
    // Each differing attribute sets its own bit, 18 for the text offset and 3 for the arrow; bit 0
    // is set as soon as anything differs.
    EXPECT_EQ(GfGetLocalBits(&a, &b), (1u << 18) | 1u);
    b.data.Arrow.size = 9.0;
    b.data.Radius = 1.0;
    EXPECT_EQ(GfGetLocalBits(&a, &b), (1u << 18) | (1u << 3) | 1u) << "a linear has no radius";
    // Only the first block changes its kind, and that is enough to change the result. A label has
    // a radius, so bit 20 appears, while the text offset and the extension colour no longer count
    // although they still differ.
    a.kind = 11;
    b.data.ExColor = 5;
    EXPECT_EQ(GfGetLocalBits(&a, &b), (1u << 20) | (1u << 3) | 1u);
    a.kind = 16;
    EXPECT_EQ(GfGetLocalBits(&a, &b), 0u);

    // The word has bits 0, 2 and 24 set, and GfGetLocalBit reads bit n + 1. So -1 finds the
    // summary bit 0, 1 finds bit 2 and 23 finds bit 24; -2 and 25 answer 0.
    const PsDimLocalBit word = 0x01000005;
    struct Case {
        short n, bit;
    };
    for (const Case& c :
         {Case{-1, 1}, Case{0, 0}, Case{1, 1}, Case{23, 1}, Case{24, 0}, Case{25, 0}, Case{-2, 0}})
        EXPECT_EQ(GfGetLocalBit(c.n, word), c.bit) << c.n;
}

TEST(DimStyleData, OptionsAndTheirNumberings) {
    // Bit 20 takes part in the comparison and bit 21 does not, which fits the 21-bit mask 0x1FFFFF
    // used below.
    EXPECT_EQ(GfIsEqualToFlags(0x00100000u, 0u), 0);
    EXPECT_EQ(GfIsEqualToFlags(0x00200000u, 0u), 1);
    struct Case {
        short option, bit;
    };
    // Options and flag bits are numbered differently, so an option must be converted before it is
    // used as a bit. The values -1 and 24 fall back to bit 7, the one option 7 has.
    for (const Case& c : {Case{0, 3}, Case{7, 7}, Case{8, 18}, Case{9, 0}, Case{14, 1}, Case{19, 2},
                          Case{23, 10}, Case{24, 7}, Case{-1, 7}})
        EXPECT_EQ(GfConvD2A(c.option), c.bit) << c.option;

    PnDbDimStyleTableRecord r(nullptr, "R");
    // With all 21 flags set, a 0 below can only come from the kind not offering the option.
    // Clearing the flags of kind 3 later shows that the stored bit counts too.
    for (short k = 0; k < kDimKinds; ++k)
        r.SetFlags(k, 0x1FFFFFu);
    EXPECT_EQ(GfConvertBF2B(0, 0, &r), 0);
    EXPECT_EQ(GfConvertBF2B(3, 8, &r), 1);
    EXPECT_EQ(GfConvertBF2B(11, 8, &r), 0) << "a label offers no option 8";
    EXPECT_EQ(GfConvertBF2B(11, 21, &r), 1);
    EXPECT_EQ(GfConvertBF2B(8, 8, &r), 0);
    EXPECT_EQ(GfConvertBF2B(6, 20, &r), 0);
    EXPECT_EQ(GfConvertBF2B(6, 7, &r), 0) << "option 7 is never offered";
    r.SetFlags(3, 0u);
    EXPECT_EQ(GfConvertBF2B(3, 8, &r), 0);

    EXPECT_EQ(GfGetFlags(&r, 5), 0x1FFFFFu);
    GfSetFlags(&r, 5, 0x10u);
    EXPECT_EQ(r.Flags(5), 0x10u);
}

TEST(DimStyleData, RecordLevelAccessAndTextStyle) {
    PnDbTextStyleTableRecord style(nullptr, "T");
    style.SetFontNames("roman.vf", "hangul.vf");
    PnDbDimStyleTableRecord r(nullptr, "R");
    GfSetTextStyle(&r, 4, &style);
    GfSetExOffset(&r, 4, 0.8);
    GfSetExOffset(&r, 7, 9.0);
    GfSetRadius(&r, 11, 7.5);
    EXPECT_EQ(GfGetExOffset(&r, 4), 0.8);
    EXPECT_EQ(r.GetData(7)->data.ExOffset, 0.3) << "a radius kind has no extension offset";
    EXPECT_EQ(GfGetRadius(&r, 11), 7.5);
    EXPECT_EQ(GfGetTextStyle(&r, 4), &style);
    EXPECT_EQ(GfGetTextTTF(&r, 4), "roman.vf");
    EXPECT_EQ(GfGetTextBTTF(&r, 4), "hangul.vf");
    // The arrow is fetched into a local copy; changing its size reaches the record only through
    // GfSetArrow.
    _ARROW a = GfGetArrow(&r, 4);
    a.size = 6.0;
    GfSetArrow(&r, 4, a);
    EXPECT_EQ(r.Arrow(4).size, 6.0);

    // The scale is rounded to six decimals, to the nearest value on the negative side too:
    // -0.0000026 becomes -0.000003.
    EXPECT_EQ(GfExactDrawScale(1.0 / 3.0), 0.333333);
    EXPECT_EQ(GfExactDrawScale(2.0000004), 2.0);
    EXPECT_EQ(GfExactDrawScale(-0.0000026), -0.000003);
}

// A record with every attribute of every block away from the defaults.
PnDbDimStyleTableRecord* EveryAttribute(PnDbModel& m) {
    // The caller owns the new record; the round trip below hands it to a unique_ptr.
    auto* r = new PnDbDimStyleTableRecord(nullptr, "EVERY");
    auto* text = static_cast<PnDbTextStyleTableRecord*>(m.TextStyleTable()->GetAt("STANDARD"));
    for (short k = 0; k < kDimKinds; ++k) {
        _ARROW arrow;
        arrow.type1 = static_cast<std::int16_t>(1 + k % 5);
        arrow.type2 = static_cast<std::int16_t>(2 + k % 4);
        arrow.value1 = static_cast<std::int16_t>(k);
        arrow.value2 = static_cast<std::int16_t>(k + 1);
        arrow.size = 1.25 + k;
        // The factor grows by an eighth per kind, so blocks differ and a mix-up between kinds
        // shows. Kind 4 gets 1.5, which the text height check in the round trip relies on.
        const double f = 1.0 + k / 8.0;
        GfSetDimStyleRecordData(r->GetData(k), k, 3.5 * f, static_cast<short>(k + 2), 0.45 * f,
                                0.65 * f, static_cast<short>(1 + k % 3), 0, 2, 6.5 * f, 12.5 * f,
                                2.0 * f, static_cast<short>(k % 9 - 4), 12.0 + k,
                                static_cast<int>(k % 8), static_cast<short>(k + 3), arrow, 0.85 * f,
                                text, 2.75 * f, 1.875 * f, 7.5 + k, static_cast<short>(k + 4),
                                0x155555u >> (k % 3));
    }
    return r;
}

// The record is scaled first and then written, so the stored numbers are the scaled ones. At scale
// 2.5, the text height of kind 4 is 2.75 x 1.5 x 2.5 = 10.3125.
TEST(DimStyleData, EveryAttributeRoundTripsExactlyAtEveryDrawScale) {
    pntest::TestModel tm;
    for (double scale : {1.0, 2.5, 0.02}) {
        std::unique_ptr<PnDbDimStyleTableRecord> r(EveryAttribute(tm.model));
        r->UpdateDataWithDrawScale(scale);
        EXPECT_EQ(r->TextHeight(4), 2.75 * 1.5 * scale);

        PnDbDimStyleTableRecord fromMdb;
        // ReadMdb reports through a string, and an empty one means that it found nothing wrong.
        EXPECT_EQ(pntest::ReadMdb(fromMdb, pntest::WriteMdb(*r, &tm.model), &tm.model), "");
        tm.model.SetVersion("3.00");
        PnDbDimStyleTableRecord fromArchive;
        pntest::ReadArchive(fromArchive, pntest::WriteArchive(*r));
        for (PnDbDimStyleTableRecord* back : {&fromMdb, &fromArchive}) {
            for (short k = 0; k < kDimKinds; ++k) {
                EXPECT_EQ(back->DimType(k), k);
                // A zero word means that no attribute the kind owns differs. Arrow symbols are
                // outside this comparison, and the option flags get their own check below.
                EXPECT_EQ(GfGetLocalBits(r->GetData(k), back->GetData(k)), 0u)
                    << "scale " << scale << " kind " << k;
                EXPECT_EQ(GfIsEqualToFlags(r->GetData(k)->data.Flags, back->GetData(k)->data.Flags),
                          1);
            }
        }
    }
}

TEST(DimVar, StartsWithTheEngineDefaults) {
    // A fresh local object is used instead of gpDimVar, so values set by other tests cannot reach
    // these checks.
    const PnDimVar v;
    EXPECT_EQ(v.CurDimKind, 201);
    EXPECT_EQ(v.TextValue.height, 3.0);
    EXPECT_EQ(v.TextValue.width, 2.1);
    EXPECT_EQ(v.TextValue.decimals, -2);
    EXPECT_EQ(v.ArrowAttr.size, 3.0);
    EXPECT_EQ(v.ArrowAttr.type1, 1);
    EXPECT_NEAR(v.LinearAttr.ExOffset, 0.9, 1e-12);
    EXPECT_EQ(v.LinearAttr.ExExtension, 1.5);
    EXPECT_EQ(v.LinearAttr.TextOffset, 1.5);
    EXPECT_EQ(v.LinearAttr.Ext1, 1);
    EXPECT_EQ(v.LinearAttr.Ext2, 1);
    EXPECT_EQ(v.DiameterAttr.v1, 1);
    EXPECT_EQ(v.ChamferAttr.v2, 1);
    EXPECT_EQ(v.TextGap, 6.0);
    EXPECT_EQ(v.CurRadius, 5.0);
    EXPECT_EQ(v.CurOffset, 10.0);
    EXPECT_EQ(v.TextRatio.r0, 0.6);
    EXPECT_EQ(v.TextRatio.r6, 0.3);
    EXPECT_EQ(v.InclineDir.x, 1.0);
    EXPECT_EQ(v.ScalarValue1, -10.0);
    EXPECT_STREQ(v.Label1, "A");
    EXPECT_EQ(v.DimName, "A");
    EXPECT_EQ(v.TextRightSide, 1);
}

TEST(DimVar, EnvironmentSwitchSetsHorizontalTexts) {
    const PnDimVar saved = *gpDimVar;
    const std::int16_t env = gp->m_nDimEnv;
    GfInitGlobalPointers();
    // This must stop the test on failure, because the calls below go through the installed
    // pointer.
    ASSERT_EQ(gp->m_pfnSetDBEnv, &GfSetDBEnv);
    gp->m_nDimEnv = 0;
    gpDimVar->TextHorizontal = 1;
    // An argument of 0 applies m_nDimEnv: TextHorizontal takes its value and both v2 fields take
    // the opposite, so 0 gives 0 and 1, and 1 gives 1 and 0. An argument of 1 leaves the variables
    // as they are.
    EXPECT_EQ(gp->m_pfnSetDBEnv(0), 1);
    EXPECT_EQ(gpDimVar->TextHorizontal, 0);
    EXPECT_EQ(gpDimVar->DiameterAttr.v2, 1);
    EXPECT_EQ(gpDimVar->ChamferAttr.v2, 1);
    gp->m_nDimEnv = 1;
    EXPECT_EQ(GfSetDBEnv(1), 1);
    EXPECT_EQ(gpDimVar->TextHorizontal, 0) << "keeping changes nothing";
    GfSetDBEnv(0);
    EXPECT_EQ(gpDimVar->TextHorizontal, 1);
    EXPECT_EQ(gpDimVar->DiameterAttr.v2, 0);
    EXPECT_EQ(gpDimVar->ChamferAttr.v2, 0);
    gp->m_nDimEnv = env;
    *gpDimVar = saved;
}

} // namespace
