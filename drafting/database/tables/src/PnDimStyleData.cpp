/*
 * Decides which attributes and option bits a dimension kind has, and moves both into and out of
 * style records. Kinds fall into four groups that drive the attribute test as well as the mapping
 * from stored option numbers to bits. Both converters go through that one mapping, so a change to
 * it affects writing and reading alike.
 */
#include "pnstore/PnDimStyleData.h"

#include <vector>

#include "pnstore/PnDbDimStyleTable.h"

namespace {

enum Group { LINEAR = 0, ANGULAR = 1, LABEL = 2, SHORT_KIND = 3 };

// Kinds outside the listed ranges, 0 included, land in SHORT_KIND, so a caller that treats them
// differently must test for them first.
int GroupOf(short k) {
    if (k >= 1 && k <= 5)
        return LINEAR;
    if (k == 8 || k == 9)
        return ANGULAR;
    if (k == 11)
        return LABEL;
    return SHORT_KIND;
}

// The bits an older archive's stored option sets, by group (linear,
// angular, label, short).
std::vector<int> StoredBits(short k, short stored) {
    const int g = GroupOf(k);
    const bool linAng = g == LINEAR || g == ANGULAR;
    switch (stored) {
    case 0:
        return {3};
    case 1:
        return {4};
    case 2:
        return {5};
    // One stored option spreads to four bits. GfConvertB2BF writes them all, but
    // GfConvertBF2Stored reads back just the first, bit 6, so the order here matters.
    case 3:
        return {6, 7, 8, 9};
    case 5:
        return g == LINEAR ? std::vector<int>{18} : std::vector<int>{};
    case 6:
        return {0};
    case 7:
        return linAng ? std::vector<int>{14} : std::vector<int>{};
    case 8:
        return linAng ? std::vector<int>{15} : std::vector<int>{};
    case 9:
        return linAng ? std::vector<int>{12} : std::vector<int>{};
    case 10:
        return linAng ? std::vector<int>{11} : std::vector<int>{};
    case 11:
        return {1};
    case 12:
        return g != LABEL ? std::vector<int>{16} : std::vector<int>{};
    case 13:
        return g != LABEL ? std::vector<int>{17} : std::vector<int>{};
    case 14:
    case 15:
    case 16:
        return {2};
    case 17:
        return linAng ? std::vector<int>{13} : std::vector<int>{};
    case 18:
        return g == LABEL ? std::vector<int>{19} : std::vector<int>{};
    case 19:
        return g == LABEL ? std::vector<int>{20} : std::vector<int>{};
    default:
        return {};
    }
}

} // namespace

// Ids 6 to 9 pass before the range check, so they hold even for a kind out of range. Kind 0 has
// each id from 0 to 20; kind 11 has 0 to 9, 19 and 20, but not 16.
short GfIsYourAtt(short kind, short id) {
    if (id >= 6 && id <= 9)
        return 1;
    if (id < 0 || id > 20 || kind < 0 || kind > 15)
        return 0;
    if (kind == 0)
        return 1;
    switch (GroupOf(kind)) {
    case LINEAR:
        return id <= 18 ? 1 : 0;
    case ANGULAR:
        return id <= 17 ? 1 : 0;
    case LABEL:
        return id <= 9 || id == 19 || id == 20 ? 1 : 0;
    default:
        return id <= 9 || id == 16 || id == 17 ? 1 : 0;
    }
}

// Attributes the kind lacks keep the value the record already held; the text fields and the whole
// flag word are copied whatever the kind.
void GfSetDimStyleRecordData(PsDimStyleRecordData* data, short kind, const PsDimAttributes& v) {
    if (!data)
        return;
    data->kind = kind;
    PsDimAttributes& d = data->data;
    auto has = [kind](short id) { return GfIsYourAtt(kind, id) != 0; };
    if (has(DIM_DIM_SPACE))
        d.DimSpace = v.DimSpace;
    if (has(DIM_COLOR))
        d.DimColor = v.DimColor;
    if (has(DIM_EX_OFFSET))
        d.ExOffset = v.ExOffset;
    if (has(DIM_EX_EXTENSION))
        d.ExExtension = v.ExExtension;
    if (has(DIM_LOC_FLAG))
        d.LocFlag = v.LocFlag;
    if (has(DIM_EXT1))
        d.Ext1 = v.Ext1;
    if (has(DIM_EXT2))
        d.Ext2 = v.Ext2;
    if (has(DIM_RADIUS))
        d.Radius = v.Radius;
    if (has(DIM_OFFSET))
        d.Offset = v.Offset;
    if (has(DIM_SCALE))
        d.Scale = v.Scale;
    if (has(DIM_DECIMAL))
        d.Decimal = v.Decimal;
    if (has(DIM_EXT_SLANT))
        d.ExtSlant = v.ExtSlant;
    if (has(DIM_UNIT))
        d.Unit = v.Unit;
    if (has(DIM_TEXT_COLOR))
        d.TextColor = v.TextColor;
    if (has(DIM_ARROW))
        d.Arrow = v.Arrow;
    if (has(DIM_TEXT_OFFSET))
        d.TextOffset = v.TextOffset;
    d.TextStyle = v.TextStyle;
    d.TextHeight = v.TextHeight;
    d.TextWidth = v.TextWidth;
    d.TextSlant = v.TextSlant;
    if (has(DIM_EX_COLOR))
        d.ExColor = v.ExColor;
    d.Flags = v.Flags;
}

short GfGetFlags(const PsDimBitField* word, short n) {
    if (!word || n < 0 || n > 20)
        return 0;
    return (*word >> n) & 1U ? 1 : 0;
}

// Just the lowest bit of v counts: 1 sets the bit, while 0 and 2 both clear it.
void GfSetFlags(PsDimBitField* word, short n, short v) {
    if (!word || n < 0 || n > 20)
        return;
    const PsDimBitField bit = PsDimBitField{1} << n;
    *word = v & 1 ? *word | bit : *word & ~bit;
}

// Works on a copy of the kind's flag word and writes it back once. A value other than 1 clears the
// bits; an option the group lacks changes none.
void GfConvertB2BF(short k, short stored, short value, PnDbDimStyleTableRecord* record) {
    if (!record || k <= 0 || k > 15)
        return;
    PsDimBitField flags = record->Flags(k);
    for (int bit : StoredBits(k, stored))
        GfSetFlags(&flags, static_cast<short>(bit), value == 1 ? 1 : 0);
    record->SetFlags(k, flags);
}

// The result 0 can mean a cleared bit, an option the group lacks, or a refused argument.
short GfConvertBF2Stored(short k, short stored, const PnDbDimStyleTableRecord* record) {
    if (!record || k <= 0 || k > 15)
        return 0;
    const std::vector<int> bits = StoredBits(k, stored);
    const PsDimBitField flags = record->Flags(k);
    return bits.empty() ? 0 : GfGetFlags(&flags, static_cast<short>(bits.front()));
}
