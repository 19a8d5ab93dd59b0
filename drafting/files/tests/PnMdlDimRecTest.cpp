// Dimension records of model files: the common part (arrows, the text
// block and its strings) written and read back, hostile ones refused, and
// what the reader assembles of a whole record.
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MdlFixture.h"
#include "PnDimSamples.h"
#include "PnTestModel.h"
#include "pnfiling/PnMdlFile.h"
#include "pnfiling/PnMdlRecords.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnDimFormat.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::size_t kHead = 19; // mark, header, one extension word, layer
constexpr std::size_t kFixed = 286;

double BeDouble(const Bytes& b, std::size_t at) {
    std::uint8_t raw[8];
    for (int i = 0; i < 8; ++i)
        raw[7 - i] = b[at + static_cast<std::size_t>(i)];
    double v = 0.0;
    std::memcpy(&v, raw, 8);
    return v;
}

std::int16_t BeShort(const Bytes& b, std::size_t at) {
    return static_cast<std::int16_t>((b[at] << 8) | b[at + 1]);
}

void PutBeShort(Bytes& b, std::size_t at, std::int16_t v) {
    b[at] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8);
    b[at + 1] = static_cast<std::uint8_t>(v & 0xFF);
}

// A dimension of a kind with a block of its own (no style record).
std::unique_ptr<pntest::SampleDim> MakeDim(std::int16_t kind, const PsDimAttributes& values,
                                           PsDimText* text) {
    auto d = std::make_unique<pntest::SampleDim>();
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
    GfPutRecordHead(1, nullptr, 0.0, nullptr);
    const std::uint32_t n = GfWriteDimCommon(out, &d);
    EXPECT_EQ(n, out.Bytes().size());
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

Common ReadCommon(const Bytes& bytes, std::int16_t code) {
    PsMdlBuffer buffer;
    PsMdlReader in(bytes, buffer);
    Common c;
    c.taken = GfReadDimCommon(in, &c.arrow, &c.texts, &c.value, &c.ratio, c.option, code);
    c.failed = in.Failed();
    return c;
}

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
        auto d = MakeDim(c.kind, a, text);
        const Bytes b = CommonOf(*d);

        // Fields that the reader drops or translates, as the file has them.
        EXPECT_EQ(BeShort(b, 0), c.arrow.type1 >= 6 ? 1 : c.arrow.type1);
        EXPECT_EQ(BeDouble(b, 18), copy.position.x);
        EXPECT_EQ(BeDouble(b, 66), copy.angle);
        EXPECT_EQ(BeDouble(b, 74), 15.0);
        EXPECT_EQ(BeShort(b, 90), 2) << "the text style's frame";

        const Common r = ReadCommon(b, static_cast<std::int16_t>(200 + c.kind));
        ASSERT_FALSE(r.failed);
        EXPECT_EQ(static_cast<std::size_t>(r.taken), b.size());
        const std::size_t strings = b.size() - kFixed;
        std::size_t lengths = 0;
        for (std::size_t at : {92, 110, 112, 114, 116})
            lengths += static_cast<std::size_t>(BeShort(b, at));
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
        EXPECT_EQ(std::memcmp(&r.ratio, &copy.ratios, sizeof r.ratio), 0);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(r.value.box[i].x, copy.box[i].x);
            EXPECT_EQ(r.value.box[i].y, copy.box[i].y);
            EXPECT_EQ(r.value.box[i].z, 0.0);
        }
        EXPECT_STREQ(r.texts.value, c.valueRead);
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
    ASSERT_EQ(b.size(), 16u);
    EXPECT_EQ(BeShort(b, 0), 1);
    EXPECT_EQ(BeShort(b, 2), 2);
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
    for (int i = 0; i < 60; ++i)
        korean += "\xb0\xa1";
    auto d = MakeDim(
        1, PsDimAttributes(),
        TextOf(korean.c_str(), kDimTolDeviation, "+0.123456789012345678901234567890", "-0.1"));
    const Bytes good = CommonOf(*d);
    EXPECT_EQ(BeShort(good, 92), 98);
    EXPECT_EQ(BeShort(good, 114), 29);
    const Common r = ReadCommon(good, 201);
    ASSERT_FALSE(r.failed);
    EXPECT_EQ(std::string(r.texts.value), korean.substr(0, 98));
    EXPECT_EQ(std::string(r.texts.upper), std::string("+0.123456789012345678901234567890", 29));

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
    EXPECT_EQ(GfWriteDimRecord(out, d.get()), 0u);
    EXPECT_TRUE(out.Bytes().empty());
}
