#pragma once
// The settings blocks of dimension styles: one per dimension kind index
// (kind code - 200; 0 holds what every kind shares), 21 attributes by id,
// of which each kind holds its own share (GfIsYourAtt); the others come
// from block 0. Also the 21 one-bit options of a block and the dimension
// variables a style sets after a model is read.
//
// This is the part of the dimension subsystem that the style table uses;
// the dimensions themselves come with their issue.
#include <cstdint>
#include <string>

#include "pnstore/pnstore_export.h"

class PnDbSymbolTableRecord;
class PnDbTextStyleTableRecord;
class PnDbDimStyleTableRecord;

// Arrowheads: the two end types (7: a user arrow drawn with a symbol
// definition; 1 is what a user arrow falls back to), two values, the size
// and the two symbols (symbol definition records, not owned).
struct PNSTORE_EXPORT _ARROW {
    std::int16_t type1 = 0;
    std::int16_t type2 = 0;
    std::int16_t value1 = 0;
    std::int16_t value2 = 0;
    double size = 0.0;
    PnDbSymbolTableRecord* symbol1 = nullptr;
    PnDbSymbolTableRecord* symbol2 = nullptr;
};

using PsDimBitField = std::uint32_t;

constexpr std::int16_t kUserArrow = 7;
constexpr int kDimKinds = 16;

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

// The dimension variables that the current dimension style sets.
struct PNSTORE_EXPORT PnDimVar {
    struct TextValues {
        std::int16_t color = 1;
        double width = 2.1;
        double height = 3.0;
        std::int16_t engFont = 0;
        std::int16_t korFont = 0;
        std::int16_t boundType = 0;
        std::int16_t decimals = -2;
        std::int16_t styleColor = 1;
    };
    TextValues TextValue;
    _ARROW ArrowAttr;
    std::int16_t CurUnit = 0;
    double CurScale = 1.0;
    double CurRadius = 5.0;
    double CurOffset = 10.0;
};

PNSTORE_EXPORT extern PnDimVar* gpDimVar;
