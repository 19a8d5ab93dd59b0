#pragma once
#include "PnTablesLayer.h"
// The settings blocks of dimension styles: one per dimension kind index
// (kind code - 200; 0 holds what every kind shares), 21 attributes by id,
// of which each kind holds its own share (GfIsYourAtt); the others come
// from block 0. Also the 21 one-bit options of a block, the local-override
// bits of a dimension, and the dimension variables a style sets after a
// model is read.
#include <cstdint>
#include <string>

#include "pnstore/PnDimRecords.h"
#include "pnstore/PnDimVar.h"
#include "pnstore/pnstore_export.h"

class PnDbTextStyleTableRecord;
class PnDbDimStyleTableRecord;

constexpr std::int16_t kUserArrow = 7;
constexpr int kDimKinds = 16;

// Whether either end of the pair draws the definition as a user arrow.
inline bool GfArrowDraws(const _ARROW& a, const PnDbSymbolTableRecord* def) {
    return def && ((a.type1 == kUserArrow && a.symbol1 == def) ||
                   (a.type2 == kUserArrow && a.symbol2 == def));
}

// Puts `to` at each end that draws `from` as a user arrow; false when none
// does.
inline bool GfReplaceArrowSymbol(_ARROW& a, const PnDbSymbolTableRecord* from,
                                 PnDbSymbolTableRecord* to) {
    if (!GfArrowDraws(a, from))
        return false;
    if (a.type1 == kUserArrow && a.symbol1 == from)
        a.symbol1 = to;
    if (a.type2 == kUserArrow && a.symbol2 == from)
        a.symbol2 = to;
    return true;
}

// The attribute ids.
enum PeDimAttribute : std::int16_t {
    DIM_COLOR = 0,
    DIM_SCALE = 1,
    DIM_ARROW = 2,
    DIM_DECIMAL = 3,
    DIM_UNIT = 4,
    DIM_TEXT_COLOR = 5,
    DIM_TEXT_STYLE = 6,
    DIM_TEXT_HEIGHT = 7,
    DIM_TEXT_WIDTH = 8,
    DIM_TEXT_SLANT = 9,
    DIM_EX_COLOR = 10,
    DIM_EX_OFFSET = 11,
    DIM_EX_EXTENSION = 12,
    DIM_EXT_SLANT = 13,
    DIM_EXT1 = 14,
    DIM_EXT2 = 15,
    DIM_LOC_FLAG = 16,
    DIM_TEXT_OFFSET = 17,
    DIM_DIM_SPACE = 18,
    DIM_RADIUS = 19,
    DIM_OFFSET = 20
};

// The attribute values of a block (a kind reads only its own share).
struct PNSTORE_EXPORT PsDimAttributes {
    std::int16_t DimColor = 1;
    double Scale = 1.0;
    _ARROW Arrow;
    std::int16_t Decimal = 0;
    std::int16_t Unit = 0;
    std::int16_t TextColor = 1;
    PnDbTextStyleTableRecord* TextStyle = nullptr;
    double TextHeight = 3.0;
    double TextWidth = 2.1;
    double TextSlant = 0.0;
    std::int16_t ExColor = 1;
    double ExOffset = 0.3;
    double ExExtension = 0.5;
    double ExtSlant = 0.0;
    std::int16_t Ext1 = 1;
    std::int16_t Ext2 = 1;
    std::int16_t LocFlag = 0;
    double TextOffset = 0.5;
    double DimSpace = 2.0;
    double Radius = 5.0;
    double Offset = 10.0;
    PsDimBitField Flags = 0;
};

struct PNSTORE_EXPORT PsDimStyleRecordData {
    std::int16_t kind = 0;
    PsDimAttributes data;
    // The user arrow symbols by name, between reading and linking.
    std::string arrowName1;
    std::string arrowName2;
};

// 1 when the kind index holds the attribute: ids 6 to 9 every kind; the
// others by group (0 all; 1-5 up to 18; 8, 9 up to 17; 11 up to 9 and 19,
// 20; the rest up to 9 and 16, 17).
PNSTORE_EXPORT short GfIsYourAtt(short kind, short id);
// Writes into the block the values of `values` that the kind holds, and the
// options.
PNSTORE_EXPORT void GfSetDimStyleRecordData(PsDimStyleRecordData* data, short kind,
                                            const PsDimAttributes& values);
// One option bit 0 to 20; others read 0 and are ignored.
PNSTORE_EXPORT short GfGetFlags(const PsDimBitField* word, short n);
PNSTORE_EXPORT void GfSetFlags(PsDimBitField* word, short n, short v);
// The bits of block k that an older archive's stored option (0 to 19)
// controls: value 1 sets them, others clear them; k outside 1 to 15 none.
PNSTORE_EXPORT void GfConvertB2BF(short k, short stored, short value,
                                  PnDbDimStyleTableRecord* record);
// The stored option back from block k's bits (what an older archive
// holds); 0 where the option controls nothing.
PNSTORE_EXPORT short GfConvertBF2Stored(short k, short stored,
                                        const PnDbDimStyleTableRecord* record);

// The attribute id of a block by address: 1 and *out the field's address
// (id 6: the text style pointer itself), or 0 and *out untouched when the
// kind index is outside 0 to 15 or the kind lacks the id. A text height
// below the geometry tolerance is repaired in place first: the text style's
// height, else 1.0.
PNSTORE_EXPORT short GfGetDimData(PsDimStyleRecordData* data, short id, void** out);
// Copies the value at `value` into the field (id 6: `value` is the text
// style pointer); 1, or 0 without change as GfGetDimData.
PNSTORE_EXPORT short GfSetDimData(PsDimStyleRecordData* data, short id, void* value);
// Copies attribute id from a block of the same kind; 0 without change when
// either kind lacks it.
PNSTORE_EXPORT short GfSetDimData(PsDimStyleRecordData* target, short id,
                                  const PsDimStyleRecordData* source);
// A whole block at once (ids the kind lacks are skipped), then the options.
PNSTORE_EXPORT void
GfSetDimStyleRecordData(PsDimStyleRecordData* data, short kind, double DimSpace, short DimColor,
                        double ExOffset, double ExExtension, short LocFlag, short Ext1, short Ext2,
                        double Radius, double Offset, double Scale, short Decimal, double ExtSlant,
                        int Unit, short TextColor, const _ARROW& Arrow, double TextOffset,
                        PnDbTextStyleTableRecord* TextStyle, double TextHeight, double TextWidth,
                        double TextSlant, short ExColor, PsDimBitField options);
// The scale rounded to six decimals (as printed with six, in any locale).
PNSTORE_EXPORT double GfExactDrawScale(double scale);

// Attribute id of block k (0 to 15) of a style record, through
// GfGetDimData / GfSetDimData; an id the kind lacks reads zero.
PNSTORE_EXPORT short GfGetDimColor(PnDbDimStyleTableRecord* record, short k);
PNSTORE_EXPORT double GfGetScale(PnDbDimStyleTableRecord* record, short k);
PNSTORE_EXPORT _ARROW GfGetArrow(PnDbDimStyleTableRecord* record, short k);
PNSTORE_EXPORT short GfGetDecimal(PnDbDimStyleTableRecord* record, short k);
PNSTORE_EXPORT short GfGetUnit(PnDbDimStyleTableRecord* record, short k);
PNSTORE_EXPORT short GfGetTextColor(PnDbDimStyleTableRecord* record, short k);
PNSTORE_EXPORT PnDbTextStyleTableRecord* GfGetTextStyle(PnDbDimStyleTableRecord* record, short k);
PNSTORE_EXPORT double GfGetTextHeight(PnDbDimStyleTableRecord* record, short k);
PNSTORE_EXPORT double GfGetTextWidth(PnDbDimStyleTableRecord* record, short k);
PNSTORE_EXPORT double GfGetTextSlant(PnDbDimStyleTableRecord* record, short k);
PNSTORE_EXPORT short GfGetExColor(PnDbDimStyleTableRecord* record, short k);
PNSTORE_EXPORT double GfGetExOffset(PnDbDimStyleTableRecord* record, short k);
PNSTORE_EXPORT double GfGetExExtension(PnDbDimStyleTableRecord* record, short k);
PNSTORE_EXPORT double GfGetExtSlant(PnDbDimStyleTableRecord* record, short k);
PNSTORE_EXPORT short GfGetExt1(PnDbDimStyleTableRecord* record, short k);
PNSTORE_EXPORT short GfGetExt2(PnDbDimStyleTableRecord* record, short k);
PNSTORE_EXPORT short GfGetLocFlag(PnDbDimStyleTableRecord* record, short k);
PNSTORE_EXPORT double GfGetTextOffset(PnDbDimStyleTableRecord* record, short k);
PNSTORE_EXPORT double GfGetDimSpace(PnDbDimStyleTableRecord* record, short k);
PNSTORE_EXPORT double GfGetRadius(PnDbDimStyleTableRecord* record, short k);
PNSTORE_EXPORT double GfGetOffset(PnDbDimStyleTableRecord* record, short k);
PNSTORE_EXPORT void GfSetDimColor(PnDbDimStyleTableRecord* record, short k, short v);
PNSTORE_EXPORT void GfSetScale(PnDbDimStyleTableRecord* record, short k, double v);
PNSTORE_EXPORT void GfSetArrow(PnDbDimStyleTableRecord* record, short k, const _ARROW& v);
PNSTORE_EXPORT void GfSetDecimal(PnDbDimStyleTableRecord* record, short k, short v);
PNSTORE_EXPORT void GfSetUnit(PnDbDimStyleTableRecord* record, short k, short v);
PNSTORE_EXPORT void GfSetTextColor(PnDbDimStyleTableRecord* record, short k, short v);
PNSTORE_EXPORT void GfSetTextStyle(PnDbDimStyleTableRecord* record, short k,
                                   PnDbTextStyleTableRecord* v);
PNSTORE_EXPORT void GfSetTextHeight(PnDbDimStyleTableRecord* record, short k, double v);
PNSTORE_EXPORT void GfSetTextWidth(PnDbDimStyleTableRecord* record, short k, double v);
PNSTORE_EXPORT void GfSetTextSlant(PnDbDimStyleTableRecord* record, short k, double v);
PNSTORE_EXPORT void GfSetExColor(PnDbDimStyleTableRecord* record, short k, short v);
PNSTORE_EXPORT void GfSetExOffset(PnDbDimStyleTableRecord* record, short k, double v);
PNSTORE_EXPORT void GfSetExExtension(PnDbDimStyleTableRecord* record, short k, double v);
PNSTORE_EXPORT void GfSetExtSlant(PnDbDimStyleTableRecord* record, short k, double v);
PNSTORE_EXPORT void GfSetExt1(PnDbDimStyleTableRecord* record, short k, short v);
PNSTORE_EXPORT void GfSetExt2(PnDbDimStyleTableRecord* record, short k, short v);
PNSTORE_EXPORT void GfSetLocFlag(PnDbDimStyleTableRecord* record, short k, short v);
PNSTORE_EXPORT void GfSetTextOffset(PnDbDimStyleTableRecord* record, short k, double v);
PNSTORE_EXPORT void GfSetDimSpace(PnDbDimStyleTableRecord* record, short k, double v);
PNSTORE_EXPORT void GfSetRadius(PnDbDimStyleTableRecord* record, short k, double v);
PNSTORE_EXPORT void GfSetOffset(PnDbDimStyleTableRecord* record, short k, double v);
// Of the block's text style: frame kind, double-byte and single-byte font
// indexes, font file and big-font file (0 and empty without a style).
PNSTORE_EXPORT short GfGetTextBound(PnDbDimStyleTableRecord* record, short k);
PNSTORE_EXPORT short GfGetTextKFont(PnDbDimStyleTableRecord* record, short k);
PNSTORE_EXPORT short GfGetTextEFont(PnDbDimStyleTableRecord* record, short k);
PNSTORE_EXPORT std::string GfGetTextTTF(PnDbDimStyleTableRecord* record, short k);
PNSTORE_EXPORT std::string GfGetTextBTTF(PnDbDimStyleTableRecord* record, short k);
PNSTORE_EXPORT PsDimBitField GfGetFlags(PnDbDimStyleTableRecord* record, short k);
PNSTORE_EXPORT void GfSetFlags(PnDbDimStyleTableRecord* record, short k, PsDimBitField flags);

// 1 when bits 0 to 20 agree.
PNSTORE_EXPORT short GfIsEqualToFlags(const PsDimBitField& a, const PsDimBitField& b);
// The option bit of an option number 0 to 23 (others: bit 7).
PNSTORE_EXPORT short GfConvD2A(short option);
// Option `option` of block k as 0 or 1; 0 for k outside 1 to 15 and for an
// option the kind's group does not offer.
PNSTORE_EXPORT short GfConvertBF2B(short k, short option, PnDbDimStyleTableRecord* record);

// The attributes in which two blocks of a's kind differ (bit id + 1; bit 0
// when any does); the arrow by kinds, options and size.
PNSTORE_EXPORT PsDimLocalBit GfGetLocalBits(const PsDimStyleRecordData* a,
                                            const PsDimStyleRecordData* b);
// Bit n + 1 of the word for n = -1 to 24, else 0.
PNSTORE_EXPORT short GfGetLocalBit(short n, PsDimLocalBit word);
