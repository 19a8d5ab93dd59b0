/*
 * Tests how a dimension binds to a style record, keeps private style data, and survives storage. A
 * dimension either shares the record's data block or owns a copy, with a flag word marking the
 * attributes that are its own. The first tests check that state through constructors, rebinding,
 * scaling and setters. The later ones write sample dimensions to bytes and read them into fresh
 * objects, comparing text, flags, record and style, and also feed in cut, patched and hand-built
 * old layouts. The model's version and 3D flag steer what is written and read, so a test sets them
 * before it builds or reads any bytes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "PnDimSamples.h"
#include "PnRoundTrip.h"
#include "PnTestModel.h"
#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDbDimension.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnDimFormat.h"

namespace {

using pntest::SampleDim;
using TestDim = pntest::SampleDim;

PnDbDimStyleTable& Table(pntest::TestModel& tm) {
    return *tm.model.DimStyleTable();
}

PsDimText* SampleText() {
    return pntest::SampleDimText();
}

// Takes a as the source and b as the copy or the dimension read back; the order matters, because
// the rules for z and for a missing value apply to one side only. A failed ASSERT here leaves just
// this helper, and the calling test goes on.
void ExpectSameText(const PsDimText* a, const PsDimText* b, bool withZ, const char* how) {
    // Past this check both pointers are null or neither is, so testing a alone is enough before
    // both are dereferenced.
    ASSERT_EQ(a == nullptr, b == nullptr) << how;
    if (!a)
        return;
    EXPECT_EQ(a->position.x, b->position.x) << how;
    // A flat form stores no z, so with withZ false the result must be exactly 0.0 whatever the
    // source held.
    EXPECT_EQ(withZ ? a->position.z : 0.0, b->position.z) << how;
    EXPECT_EQ(a->height, b->height) << how;
    EXPECT_EQ(a->width, b->width) << how;
    EXPECT_EQ(a->angle, b->angle) << how;
    EXPECT_EQ(a->flags, b->flags) << how;
    EXPECT_EQ(a->modify, b->modify) << how;
    auto same = [](const char* x, const char* y) {
        return (!x && !y) || (x && y && std::strcmp(x, y) == 0);
    };
    // A null value is expected to come back as a single blank. The other four strings have no such
    // substitute: null matches only null, and null against an empty string fails.
    EXPECT_TRUE(same(a->value ? a->value : " ", b->value)) << how;
    EXPECT_TRUE(same(a->prefix, b->prefix)) << how;
    EXPECT_TRUE(same(a->suffix, b->suffix)) << how;
    EXPECT_TRUE(same(a->upper, b->upper)) << how;
    EXPECT_TRUE(same(a->lower, b->lower)) << how;
    EXPECT_EQ(a->lowerValue, b->lowerValue) << how;
    EXPECT_EQ(a->valueWidth, b->valueWidth) << how;
    EXPECT_EQ(a->ratios.r4, b->ratios.r4) << how;
    EXPECT_EQ(a->box[3].y, b->box[3].y) << how;
    EXPECT_EQ(withZ ? a->box[3].z : 0.0, b->box[3].z) << how;
}

TEST(DimensionBase, ConstructorsBindTheStyle) {
    pntest::TestModel tm;
    PnDbDimStyleTable& t = Table(tm);
    PnDbDimStyleTableRecord* standard = t.Style("STANDARD");
    ASSERT_NE(standard, nullptr);
    auto* iso = new PnDbDimStyleTableRecord(nullptr, "ISO");
    t.Add(iso);
    // The suffix ties this record to the one named before it: a dimension built on "ISO(temp)"
    // reports "ISO" as its record and keeps the differences as local bits.
    auto* temp = new PnDbDimStyleTableRecord(nullptr, "ISO(temp)");
    t.Add(temp);
    temp->SetExOffset(1, 0.9);
    temp->SetDimColor(1, 5);

    // This record lives on the stack and is never added to the table, so a dimension cannot stay
    // bound to it. It falls back to "STANDARD" and takes all 22 low flag bits, 0x3FFFFF, as its
    // own.
    PnDbDimStyleTableRecord env(nullptr, "envDIMstyle");
    TestDim fromEnv(nullptr, 3, nullptr, 0.5, 1.0, nullptr, nullptr, env.GetData(1), &env, 1, 0, 1,
                    0, 1);
    EXPECT_EQ(fromEnv.TableRecord(), standard);
    // Of the five trailing switches 1, 0, 1, 0, 1 the first, third and fifth are on, which gives
    // the three named flags on top of the low bits.
    EXPECT_EQ(fromEnv.LocalFlags(), 0x3FFFFFu | PnDbDimension::kCommas |
                                        PnDbDimension::kHorizontal | PnDbDimension::kInnerSide);
    EXPECT_NE(fromEnv.Style(), env.GetData(1)) << "a copy of its own";
    EXPECT_EQ(fromEnv.Color(), 1) << "the dimension colour";

    TestDim fromTemp(nullptr, 3, nullptr, 0.5, 1.0, nullptr, nullptr, temp->GetData(1), temp, 0, 1,
                     0, 0, 0);
    EXPECT_EQ(fromTemp.TableRecord(), iso);
    // Bit 0 goes with an own style block, and attribute n sits at bit n + 1. The two values
    // changed on the temporary record give bits 1 and 12; nothing else differs from "ISO", so no
    // further attribute bit is set.
    EXPECT_EQ(fromTemp.LocalFlags(), 1u | (1u << 1) | (1u << 12) | PnDbDimension::kShowUnit);
    EXPECT_EQ(fromTemp.ExOffset(), 0.9);
    EXPECT_EQ(fromTemp.Color(), 5);

    TestDim shared(nullptr, 3, nullptr, 0.5, 1.0, nullptr, nullptr, iso->GetData(1), iso, 0, 0, 0,
                   0, 0);
    EXPECT_EQ(shared.Style(), iso->GetData(1));
    EXPECT_EQ(shared.HasOwnStyle(), 0);

    // Style data without a record is not traced back to the record it came from: the dimension
    // goes to "STANDARD" with every attribute local.
    TestDim none(nullptr, 3, nullptr, 0.5, 1.0, nullptr, nullptr, iso->GetData(1), nullptr, 0, 0, 0,
                 0, 0);
    EXPECT_EQ(none.TableRecord(), standard);
    EXPECT_EQ(none.LocalFlags(), 0x3FFFFFu);

    // Rebinding: a regular record shares again, a temporary one keeps the
    // local bits.
    fromTemp.SetTableRecord(iso);
    EXPECT_EQ(fromTemp.LocalFlags() & 0x3FFFFFu, 0u);
    EXPECT_EQ(fromTemp.Style(), iso->GetData(1));
    // The dimension still shares its block here. Binding it to the temporary record must then give
    // it a block of its own, with the 0.9 set on that record.
    shared.SetLocalFlag(DIM_EX_OFFSET, 1);
    shared.SetTableRecord(temp);
    EXPECT_EQ(shared.TableRecord(), iso);
    EXPECT_EQ(shared.HasOwnStyle(), 1);
    EXPECT_EQ(shared.LocalFlag(DIM_EX_OFFSET), 1);
    EXPECT_EQ(shared.ExOffset(), 0.9);

    // Transforms that scale make the data private, with the differences
    // as local bits.
    TestDim scaled(nullptr, 3, nullptr, 0.5, 1.0, nullptr, nullptr, iso->GetData(1), iso, 0, 0, 0,
                   0, 0);
    // The turn comes first because it must leave the block shared; after the scaling the dimension
    // owns its copy and the check would prove nothing.
    PnGeMatrix turn = PnGeMatrix::Rotation(30.0, PnGePoint());
    scaled._Xform(turn);
    EXPECT_EQ(scaled.HasOwnStyle(), 0) << "a turn keeps sizes";
    PnGeMatrix twice;
    twice.SetToScaling(2.0, PnGePoint());
    scaled._Xform(twice);
    EXPECT_EQ(scaled.HasOwnStyle(), 1);
    EXPECT_NE(scaled.Style(), iso->GetData(1));
    // Scaling only separates the block from the record. The sizes are still equal, so bit 0 stands
    // alone until the draw scale is applied below.
    EXPECT_EQ(scaled.LocalFlags(), 0u | 1u) << "the copy does not differ yet";
    // This is the step that changes the numbers: text height and arrow size double, while the
    // scale attribute keeps the record's value.
    scaled.UpdateWithDrawScale(2.0);
    EXPECT_EQ(scaled.TextHeight(), 2 * iso->TextHeight(1));
    EXPECT_EQ(scaled.Arrow().size, 2 * iso->Arrow(1).size);
    EXPECT_EQ(scaled.Scale(), iso->Scale(1));
    EXPECT_EQ(iso->TextHeight(1), standard->TextHeight(1)) << "the record is untouched";
}

TEST(DimensionBase, AttributesLocalBitsAndKinds) {
    pntest::TestModel tm;
    PnDbDimStyleTableRecord* standard = Table(tm).Style("STANDARD");
    TestDim d;
    d.kind = 207;
    // The copy is changed behind the dimension's back. A kind 207 dimension has no use for these
    // two attributes, so its getters must answer the fixed 2.0 and 5.0 and not the 9.0 planted in
    // the block.
    PsDimStyleRecordData* block = new PsDimStyleRecordData(*standard->GetData(7));
    block->data.DimSpace = 9.0;
    block->data.Radius = 9.0;
    d.SetStyle(block);
    d.SetOwnStyle(1);
    EXPECT_EQ(d.DimSpace(), 2.0);
    EXPECT_EQ(d.Radius(), 5.0);
    // The setter has to ignore an attribute the kind does not use, which shows in the raw block
    // still holding 9.0.
    d.SetDimSpace(4.0);
    EXPECT_EQ(block->data.DimSpace, 9.0);
    d.kind = 211;
    // The block's own kind is moved along with the dimension's: 211 goes with 11. The planted 6
    // and 3 must again stay hidden behind the fixed answers 1 and 0.
    block->kind = 11;
    block->data.ExColor = 6;
    block->data.LocFlag = 3;
    EXPECT_EQ(d.ExColor(), 1);
    EXPECT_EQ(d.LocFlag(), 0);

    d.SetLocalFlags(0);
    d.SetAllLocalFlag(1);
    EXPECT_EQ(d.LocalFlags(), 0x3FFFFFu);
    // Clearing starts from all ones to show that only the low 22 bits are touched: 0xFFFFFFFF
    // becomes 0xFFC00000, so the option flags above them survive.
    d.SetLocalFlags(0xFFFFFFFFu);
    d.SetAllLocalFlag(0);
    EXPECT_EQ(d.LocalFlags(), 0xFFC00000u);
    d.SetLocalFlags(0x1);

    struct Ndx {
        int kind, ndx;
    };
    // The index is the kind less 200, with two exceptions: 213 shares index 12 with 212, and the
    // kinds just outside the range, 200 and 216, give 0.
    for (const Ndx& n : {Ndx{200, 0}, Ndx{201, 1}, Ndx{211, 11}, Ndx{212, 12}, Ndx{213, 12},
                         Ndx{214, 14}, Ndx{215, 15}, Ndx{216, 0}}) {
        d.kind = n.kind;
        EXPECT_EQ(d.DimStyleNdx(), n.ndx) << n.kind;
    }

    // A record's change reaches the own block where it is not local.
    TestDim lin;
    auto* mine = new PsDimStyleRecordData(*standard->GetData(1));
    // SetStyle keeps this very pointer, so the later write through mine is what the dimension's
    // getter returns.
    lin.SetStyle(mine);
    lin.SetTableRecordOnly(standard);
    lin.SetOwnStyle(1);
    // Marks one attribute as the dimension's own. The record's 7.0 must therefore not replace
    // 0.25, while text height and the second extension flag, which are not marked, follow the
    // record.
    lin.SetLocalFlag(DIM_EX_OFFSET, 1);
    mine->data.ExOffset = 0.25;
    PsDimStyleRecordData changed = *standard->GetData(1);
    changed.data.ExOffset = 7.0;
    changed.data.TextHeight = 4.0;
    changed.data.Ext2 = 0;
    lin.UpdateLocalRecord(&changed);
    EXPECT_EQ(lin.ExOffset(), 0.25);
    EXPECT_EQ(lin.TextHeight(), 4.0);
    EXPECT_EQ(lin.Ext2(), 0);
    EXPECT_EQ(lin.HasOwnStyle(), 1);
}

// Covers what a dimension does with its text on null, on copying from another dimension and on
// assignment from a plain struct, then the answers of _Stretch by kind.
TEST(DimensionBase, TextsCopiesAndStretches) {
    pntest::TestModel tm;
    const PsDimStyleRecordData* noData = nullptr;
    const PnDbDimStyleTableRecord* noRecord = nullptr;
    TestDim d(nullptr, 2, nullptr, 0, 1, nullptr, SampleText(), noData, noRecord, 0, 0, 0, 0, 0);
    PsDimText* kept = d.Text();
    PsDimText* none = nullptr;
    // A null text does not clear the old one: the dimension must still hold the same pointer.
    d.SetText(none);
    EXPECT_EQ(d.Text(), kept);

    TestDim copy;
    // The source has neither style data nor a record. The copy is still usable, since it arrives
    // bound to "STANDARD" with all 22 low bits set.
    copy.SetDataFrom(&d);
    EXPECT_EQ(copy.TableRecord(), Table(tm).Style("STANDARD"));
    EXPECT_EQ(copy.LocalFlags() & 0x3FFFFFu, 0x3FFFFFu);
    ASSERT_NE(copy.Text(), nullptr);
    EXPECT_NE(copy.Text()->value, d.Text()->value) << "strings of its own";
    EXPECT_STREQ(copy.Text()->value, "12.50");
    ExpectSameText(d.Text(), copy.Text(), true, "copy");

    PsDimText local = *d.Text();
    copy.SetText(local);
    // Assigning from a struct duplicates the strings, so the dimension does not depend on pointers
    // that belong to another dimension's text.
    EXPECT_NE(copy.Text()->prefix, local.prefix);

    EXPECT_EQ(d._Stretch(3, PnGeVector(1, 0, 0), nullptr), 1);
    d.kind = 212;
    EXPECT_EQ(d._Stretch(7, PnGeVector(1, 0, 0), nullptr), 0);
    d.kind = 213;
    EXPECT_EQ(d._Stretch(7, PnGeVector(1, 0, 0), nullptr), 0);
}

using pntest::DimForm;
constexpr DimForm kArchive2D = DimForm::Archive2D;
constexpr DimForm kArchive3D = DimForm::Archive3D;
constexpr DimForm kMdb = DimForm::Mdb;
constexpr DimForm kUndo = DimForm::Undo;

std::string Write(TestDim& d, DimForm f, PnDbModel& m) {
    return pntest::WriteDim(d, f, m);
}

void Read(TestDim& d, const std::string& bytes, DimForm f, PnDbModel& m) {
    pntest::ReadDim(d, bytes, f, m);
}

// Writes each sample in each of the four forms and reads it into an empty dimension. The message
// carries the sample's index and the form's number, which is the quickest way to the failing pair.
TEST(DimensionBase, EveryBindingRoundTripsInEveryForm) {
    pntest::TestModel tm;
    tm.model.SetVersion("3.00");
    PnDbDimStyleTable& t = Table(tm);
    PnDbDimStyleTableRecord* standard = t.Style("STANDARD");
    auto samples = pntest::MakeSampleDims(tm.model);
    // Looked up after the samples are made, since this test adds no such record to the model
    // itself. Keep that order.
    PnDbDimStyleTableRecord* iso = t.Style("ISO");
    auto* texts = tm.model.TextStyleTable();
    for (const auto& sample : samples) {
        for (DimForm f : {kArchive2D, kArchive3D, kMdb, kUndo}) {
            TestDim& d = *sample;
            const std::string bytes = Write(d, f, tm.model);
            TestDim back;
            Read(back, bytes, f, tm.model);
            const std::string how = "sample " + std::to_string(&sample - samples.data()) +
                                    " form " + std::to_string(static_cast<int>(f));
            ExpectSameText(d.Text(), back.Text(), f != kArchive2D, how.c_str());
            // The model database binds a dimension without a record to the
            // table's first.
            const bool noRecord = !d.TableRecord();
            EXPECT_EQ(back.TableRecord(), noRecord ? standard : d.TableRecord()) << how;
            EXPECT_EQ(back.LocalFlags(), d.LocalFlags()) << how;
            ASSERT_NE(back.Style(), nullptr) << how;
            EXPECT_EQ(back.HasOwnStyle(), d.HasOwnStyle()) << how;
            // GfGetLocalBits compares two blocks and returns a bit for each attribute that
            // differs, so 0 means that the style came back whole.
            EXPECT_EQ(GfGetLocalBits(d.Style(), back.Style()), 0u) << how;
            // Only a shared block can be compared by address; an own block is read into new
            // memory.
            if (!d.HasOwnStyle()) {
                EXPECT_EQ(back.Style(), d.Style()) << how;
            }
        }
    }

    // An own block without a text style gets the table's first, as a
    // local override.
    TestDim noStyle;
    noStyle.SetStyle(new PsDimStyleRecordData(*iso->GetData(1)));
    // The block is otherwise equal to the record's, so the text style is the only attribute that
    // can add a bit on reading: bit 0 for the own block and bit 7 for the text style.
    noStyle.SetTextStyle(nullptr);
    noStyle.SetTableRecordOnly(iso);
    noStyle.SetOwnStyle(1);
    TestDim withFirst;
    Read(withFirst, Write(noStyle, kArchive2D, tm.model), kArchive2D, tm.model);
    EXPECT_EQ(withFirst.TextStyle(), texts->GetHead());
    EXPECT_EQ(withFirst.LocalFlags(), 1u | (1u << 7));

    // A shared binding writes only the text flag, the flag word and the
    // record's handle past the entity part.
    TestDim plain;
    plain.SetStyle(iso->GetData(1));
    plain.SetTableRecordOnly(iso);
    TestDim bare;
    // The sizes are equal because a shared block is not written at all: binding to a record costs
    // no more bytes than having no style.
    EXPECT_EQ(Write(plain, kArchive2D, tm.model).size(), Write(bare, kArchive2D, tm.model).size());
}

TEST(DimensionBase, DamagedRecordsAreRefused) {
    pntest::TestModel tm;
    tm.model.SetVersion("3.00");
    tm.model.Set3DFlag(0);
    TestDim d;
    PsDimText* text = SampleText();
    d.SetText(text);
    d.SetStyle(new PsDimStyleRecordData(*Table(tm).Style("STANDARD")->GetData(1)));
    // Marking every attribute as local makes the dimension write its whole block, so the damage
    // tests run over text and style data alike.
    d.SetAllLocalFlag(1);
    d.SetTableRecordOnly(nullptr);
    const std::string bytes = pntest::WriteArchive(d);
    pntest::ExpectCutsRefused<TestDim>(bytes, false, &tm.model, 5);
    pntest::ExpectCutsRefused<TestDim>(pntest::WriteMdb(d, &tm.model), true, &tm.model, 7);

    // The value string's count: the bytes past the entity part start with
    // the text flag, position (2 doubles), 3 doubles, flags, modify mark.
    TestDim bare;
    // An empty dimension writes the entity part, a 2-byte text flag, a 4-byte flag word and a
    // 4-byte handle. Taking off those 10 bytes gives the length of the entity part.
    const std::size_t entity = pntest::WriteArchive(bare).size() - 2 - 4 - 4;
    // The count stands 2 + 16 + 24 + 4 + 2 = 48 bytes past the entity part. A change to the text
    // layout before the value string has to be followed here.
    const std::size_t count = entity + 2 + 16 + 24 + 4 + 2;
    // As little-endian 16-bit counts these are -1 when signed and 32767, one negative and one far
    // beyond the bytes that follow. Both must throw.
    for (const char* patch : {"\xff\xff", "\xff\x7f"}) {
        std::string hostile = bytes;
        hostile.replace(count, 2, patch, 2);
        TestDim refused;
        EXPECT_THROW(pntest::ReadArchive(refused, hostile), PnArchiveException);
    }
    // A style block of another kind.
    TestDim other;
    other.kind = 208;
    EXPECT_THROW(pntest::ReadArchive(other, bytes), PnArchiveException);
}

} // namespace

namespace {

// Records of older models, laid out by hand: the entity part as the model
// writes it, then the dimension's part.
class OldRecord {
public:
    // The qualified call writes the entity part alone, without the dimension's own data. It
    // follows the model's current version, so set the version before creating an OldRecord.
    OldRecord() : m_ar(&m_file, PnArchive::store) {
        TestDim bare;
        bare.PnDbEntity::Serialize(m_ar);
    }
    // The argument's type decides how many bytes are written. A plain int literal takes four, so
    // 16-bit fields need I16 and floating fields need a double literal.
    template <class T> OldRecord& operator<<(T v) {
        m_ar << v;
        return *this;
    }
    // Writes a 16-bit length and then the characters without a terminator; an empty string is just
    // two zero bytes.
    OldRecord& Str(const char* s) {
        m_ar << static_cast<std::int16_t>(std::strlen(s));
        m_ar.Write(s, static_cast<std::uint32_t>(std::strlen(s)));
        return *this;
    }
    std::string Bytes() {
        // The archive buffers its output, so without the flush the tail of the record could be
        // missing from the bytes.
        m_ar.Flush();
        return m_file.Bytes();
    }

private:
    // Declared before the archive, which is given its address: the file is then built first and
    // destroyed last.
    PnMemFile m_file;
    PnArchive m_ar;
};

using I16 = std::int16_t;
using I32 = std::int32_t;

TEST(DimensionBase, OlderArchiveLayoutsAreRead) {
    pntest::TestModel tm;
    tm.model.Set3DFlag(0);
    auto* texts = tm.model.TextStyleTable();
    auto* standardText = static_cast<PnDbTextStyleTableRecord*>(texts->GetAt("STANDARD"));
    ASSERT_NE(standardText, nullptr);
    PnDbDimStyleTableRecord* standard = Table(tm).Style("STANDARD");

    // 2.0 to 2.3: the text placement bits stood at 19 to 21, no arrow
    // symbols, the text sizes of the text style.
    tm.model.SetVersion("2.1");
    OldRecord r20;
    // No text, a flag word with bits 0 and 20, and -1 as the record handle. Bit 20 is read as text
    // on the right side, and the missing record becomes "STANDARD" with all low bits set.
    r20 << static_cast<std::uint16_t>(0) << static_cast<std::uint32_t>(1u | (1u << 20)) << I32{-1};
    r20 << static_cast<std::uint16_t>(1) << 4.0 << I16{3} << I16{5} << 0.4 << 0.6 << I16{1}
        << I16{0} << I16{1} << 2.0 << I16{7} << I16{2} << I16{0} << I16{0} << 2.5 << 0.8
        << standardText->Handle() << I16{-3} << 15.0 << I32{0} << I16{2} << I16{6};
    TestDim d20;
    pntest::ReadArchive(d20, r20.Bytes());
    EXPECT_EQ(d20.TableRecord(), standard);
    EXPECT_EQ(d20.LocalFlags() & 0x3FFFFFu, 0x3FFFFFu);
    EXPECT_EQ(d20.DimTextRightSide(), 1);
    EXPECT_EQ(d20.DimTextHorizontal(), 0);
    EXPECT_EQ(d20.DimSpace(), 4.0);
    EXPECT_EQ(d20.ExColor(), 5);
    EXPECT_EQ(d20.Arrow().type1, 1) << "no symbol: the fallback arrow";
    EXPECT_EQ(d20.Arrow().type2, 2);
    EXPECT_EQ(d20.TextStyle(), standardText);
    EXPECT_EQ(d20.TextHeight(), standardText->Height());
    EXPECT_EQ(d20.Decimal(), -3);
    EXPECT_EQ(d20.ExtSlant(), 15.0);
    EXPECT_EQ(d20.Unit(), 2);
    EXPECT_EQ(d20.TextColor(), 6);

    // Before 2.0: no flag word, every attribute, twenty stored options and
    // a 32-bit unit.
    tm.model.SetVersion("1.8");
    OldRecord r15;
    r15 << static_cast<std::uint16_t>(1) << 1.0 << 2.0 << 3.5 << 12.0 << 0.0 << I32{8} << I16{0};
    // Value, prefix, suffix, upper and lower text in that order. The empty ones are read as null
    // pointers, not as empty strings.
    r15.Str("25").Str("").Str("").Str("+0.1").Str("-0.1");
    for (double v : {0.1, -0.1, 0.0, 0.0, 2.1, 4.2})
        r15 << v;
    for (int i = 0; i < 7; ++i)
        r15 << 0.5;
    // Four corners as x and y pairs, numbered 0.0 to 7.0, so box[3].y must be 7.0. The factor 1.0
    // keeps the values doubles; a bare i would be written as four bytes.
    for (int i = 0; i < 8; ++i)
        r15 << 1.0 * i;
    // No flag word stands between the text and this handle. The block also holds a single colour,
    // 4, ahead of its sizes, and the extension lines take it over.
    r15 << I32{-1} << static_cast<std::uint16_t>(1) << 2.0 << I16{4} << 0.3 << 0.5 << I16{0}
        << I16{1} << I16{1} << 5.0 << 10.0 << 1.0 << I16{1} << I16{1} << I16{0} << I16{0} << 3.0
        << 0.5 << I32{0} << I16{-2} << 0.0;
    for (int i = 0; i < 20; ++i)
        r15 << I16{1};
    r15 << I32{5} << I16{7};
    TestDim d15;
    pntest::ReadArchive(d15, r15.Bytes());
    ASSERT_NE(d15.Text(), nullptr);
    EXPECT_STREQ(d15.Text()->value, "25");
    EXPECT_EQ(d15.Text()->prefix, nullptr);
    EXPECT_EQ(d15.Text()->upperValue, 0.1);
    EXPECT_EQ(d15.Text()->valueWidth, 4.2);
    EXPECT_EQ(d15.Text()->box[3].y, 7.0);
    EXPECT_EQ(d15.ExColor(), 4) << "the dimension colour";
    EXPECT_EQ(d15.Unit(), 5);
    EXPECT_EQ(d15.TextColor(), 7);
    EXPECT_EQ(d15.TextStyle(), texts->GetHead()) << "none stored: the table's first";
    EXPECT_EQ(d15.HasOwnStyle(), 1);
    EXPECT_EQ(d15.TableRecord(), standard);

    // Before 1.1 a dimension held a whole style record: writing for such a
    // model is refused, not faked.
    tm.model.SetVersion("1.0");
    EXPECT_THROW(pntest::WriteArchive(d15), PnArchiveException);
    tm.model.SetVersion("3.00");
}

// A drawing read from an older model is saved in the form it was read in:
// every binding comes back with the same text and attributes (the text
// sizes through the block's own text style, also at a draw scale), bound
// to "STANDARD" with every attribute its own. The placement bits survive
// from 2.0 on, where the layout has a flag word.
TEST(DimensionBase, OlderLayoutsAreWrittenAsTheyAreRead) {
    pntest::TestModel tm;
    auto samples = pntest::MakeSampleDims(tm.model);
    PnDbDimStyleTableRecord* standard = Table(tm).Style("STANDARD");
    for (const char* version : {"2.1", "1.8", "1.5"}) {
        tm.model.SetVersion(version);
        // The same samples serve all three versions. The checks below need each of them to have a
        // text style and the right-side placement bit, so a new sample has to bring both.
        for (const auto& sample : samples) {
            const std::string how =
                std::string(version) + " sample " + std::to_string(&sample - samples.data());
            SCOPED_TRACE(how);
            TestDim& d = *sample;
            const std::string bytes = Write(d, kArchive2D, tm.model);
            TestDim back;
            Read(back, bytes, kArchive2D, tm.model);
            ExpectSameText(d.Text(), back.Text(), false, how.c_str());
            EXPECT_EQ(back.TableRecord(), standard) << how;
            EXPECT_EQ(back.LocalFlags() & 0x3FFFFFu, 0x3FFFFFu) << how;
            ASSERT_NE(back.Style(), nullptr) << how;
            // These layouts name fonts by their index in the font list:
            // the block's style comes back with the same fonts, as the
            // table's style of those fonts or as a style of its own.
            const std::uint32_t textStyleBit = 1u << (DIM_TEXT_STYLE + 1);
            // Bit 0 and the text style bit are masked out because the style may come back as
            // another record with the same fonts. Its fonts and height are compared separately
            // below.
            EXPECT_EQ(GfGetLocalBits(d.Style(), back.Style()) & ~(textStyleBit | 1u), 0u) << how;
            ASSERT_NE(back.TextStyle(), nullptr) << how;
            EXPECT_EQ(back.TextStyle()->EngFont(), d.TextStyle()->EngFont()) << how;
            EXPECT_EQ(back.TextStyle()->KorFont(), d.TextStyle()->KorFont()) << how;
            EXPECT_EQ(back.TextHeight(), d.TextHeight()) << how;
            EXPECT_EQ(back.DimTextRightSide(), version[0] == '2' ? 1 : 0) << how;
        }
    }
    tm.model.SetVersion("3.00");
}

} // namespace

namespace {

// Two dimensions with one free-standing text style in one archive: the
// second refers to the style the first embedded, which gave way to the
// table's style of the same fonts.
TEST(DimensionBase, SharedEmbeddedTextStylesResolveOnce) {
    pntest::TestModel tm;
    tm.model.SetVersion("3.00");
    tm.model.Set3DFlag(0);
    auto* texts = tm.model.TextStyleTable();
    auto* tableStyle = new PnDbTextStyleTableRecord(nullptr, "ROMAN");
    tableStyle->SetFontNames("roman.vf", "");
    texts->Add(tableStyle);
    // Neither of these two styles is in the table, and both are declared before the dimensions
    // that point to them, so they outlive them. "roman.vf" matches the table's "ROMAN";
    // "unlisted.vf" matches nothing and has to be added.
    PnDbTextStyleTableRecord loose(nullptr, "LOOSE");
    loose.SetFontNames("roman.vf", "");
    PnDbTextStyleTableRecord other(nullptr, "OTHER");
    other.SetFontNames("unlisted.vf", "");
    PnDbDimStyleTableRecord* standard = Table(tm).Style("STANDARD");
    TestDim dims[4];
    for (int i = 0; i < 4; ++i) {
        dims[i].SetStyle(new PsDimStyleRecordData(*standard->GetData(1)));
        dims[i].SetAllLocalFlag(1);
        dims[i].SetTextStyle(i < 2 ? &loose : &other);
    }
    PnMemFile file;
    {
        PnArchive ar(&file, PnArchive::store);
        for (TestDim& d : dims)
            d.Serialize(ar);
    }
    const std::string bytes = file.Bytes();
    PnMemFile in(bytes.data(), bytes.size());
    PnArchive ar(&in, PnArchive::load);
    PnDbRegistrationOff off;
    TestDim back[4];
    for (TestDim& d : back)
        d.Serialize(ar);
    EXPECT_EQ(back[0].TextStyle(), tableStyle);
    EXPECT_EQ(back[1].TextStyle(), tableStyle) << "the reference means the table's style too";
    ASSERT_NE(back[2].TextStyle(), nullptr);
    EXPECT_EQ(back[2].TextStyle()->Owner(), texts) << "added to the table";
    // Equal pointers show that the unlisted style was added once, not once for each dimension that
    // uses it.
    EXPECT_EQ(back[3].TextStyle(), back[2].TextStyle());
}

} // namespace
