#pragma once
#include "PnTablesLayer.h"
// The plain value records a dimension is exchanged in between the drafting
// libraries: its composite text, arrows and filled arrowheads, the attribute
// records handed to the geometry routines, the definition records of the
// kinds, and the two flag words. Numeric fields start at zero and pointers
// null (callers fill what they use). Copies share string pointers: whoever
// owns the record frees its strings, once.
#include <cstdint>

#include "pnshape/PnGeLine.h"
#include "pnshape/PnGePoint.h"
#include "pnshape/PnGeVector.h"
#include "pnstore/pnstore_export.h"

class PnDbSymbolTableRecord;

// Arrowheads: the two end kinds (7: a user arrow drawn with a symbol
// definition; 1 is what a user arrow falls back to), their two options, the
// size and the two symbols (symbol definition records, not owned).
struct PNSTORE_EXPORT _ARROW {
    std::int16_t type1 = 0;
    std::int16_t type2 = 0;
    std::int16_t value1 = 0;
    std::int16_t value2 = 0;
    double size = 0.0;
    PnDbSymbolTableRecord* symbol1 = nullptr;
    PnDbSymbolTableRecord* symbol2 = nullptr;
};

// Clears the two symbols and nothing else.
PNSTORE_EXPORT void GfInitArrow(_ARROW& arrow);

// The 21 one-bit options of a style block (bits 0 to 20).
using PsDimBitField = std::uint32_t;
// A dimension's flag word: bit 0 own style, bit id + 1 the local override
// of attribute id (0 to 20), bits 22 to 24 text horizontal, right side and
// inner side, 25 to 27 further text options.
using PsDimLocalBit = std::uint32_t;

// The spacing ratios of a composite text: r0 the size of tolerance texts,
// r1 the gap beside a prefix or suffix and r2 ahead of a tolerance (in
// character widths), r3 the raise of a symmetric tolerance, r4 and r5 the
// offsets of the deviations, r6 the gap between stacked limits (in text
// heights).
struct PNSTORE_EXPORT _D_T_RATIO {
    double r0 = 0.0;
    double r1 = 0.0;
    double r2 = 0.0;
    double r3 = 0.0;
    double r4 = 0.0;
    double r5 = 0.0;
    double r6 = 0.0;
};

// Part flags of a composite text: prefix, suffix and the tolerance mode.
constexpr std::uint32_t kDimPrefix = 1;
constexpr std::uint32_t kDimSuffix = 2;
constexpr std::uint32_t kDimTolMask = 12;
constexpr std::uint32_t kDimTolSymmetric = 4;
constexpr std::uint32_t kDimTolDeviation = 8;
constexpr std::uint32_t kDimTolLimits = 12;

// The text of a dimension, owned by it (strings included).
struct PNSTORE_EXPORT PsDimText {
    // The lower-left corner of the box (a leader's: the builder's point).
    PnGePoint position;
    double height = 0.0;
    double width = 0.0;
    double angle = 0.0;
    std::uint32_t flags = 0;
    // Set when the user replaced the value text.
    std::int16_t modify = 0;
    char* value = nullptr;
    char* prefix = nullptr;
    char* suffix = nullptr;
    // The symmetric tolerance, the upper deviation or the upper limit.
    char* upper = nullptr;
    char* lower = nullptr;
    double upperValue = 0.0;
    double lowerValue = 0.0;
    double prefixWidth = 0.0;
    double suffixWidth = 0.0;
    // Already times r0; 0 with limits.
    double toleranceWidth = 0.0;
    double valueWidth = 0.0;
    _D_T_RATIO ratios;
    // Lower-left, lower-right, upper-right, upper-left in the text's frame.
    PnGePoint box[4];
};

// Frees the five strings of a text and nulls them.
PNSTORE_EXPORT void GfFreeDimTextStrings(PsDimText* text);

// The editing buffers of a composite text.
struct PNSTORE_EXPORT _D_BUFFER {
    char value[100] = {};
    char upper[30] = {};
    char lower[30] = {};
    char prefix[30] = {};
    char suffix[30] = {};
};

// The measured values of a composite text.
struct PNSTORE_EXPORT _D_T_VALUE {
    std::uint32_t flags = 0;
    std::int16_t color = 0;
    // Character width and height.
    double width = 0.0;
    double height = 0.0;
    double boxWidth = 0.0;
    double boxHeight = 0.0;
    std::int32_t engFont = 0;
    std::int32_t korFont = 0;
    std::int16_t boundType = 0;
    // Negative: at most that many, trailing zeros suppressed.
    std::int32_t decimals = 0;
    std::int32_t unit = 0;
    double MainTextWidth = 0.0;
    double PrefixWidth = 0.0;
    double SuffixWidth = 0.0;
    double ToleranceWidth = 0.0;
    double upperValue = 0.0;
    double lowerValue = 0.0;
    PnGePoint box[4];
};

// Filled arrowheads: bit 0 a triangle p0 p1 p2, bit 1 a dot at p0 through
// p1, bit 2 a triangle p3 p4 p5, bit 3 a dot at p3 through p4.
struct PNSTORE_EXPORT _ARRFILL {
    std::int16_t flags = 0;
    PnGePoint p[6];
};

// Extension attributes gathered by a kind for its geometry routine.
struct PNSTORE_EXPORT _D_L_ATTR {
    double ExOffset = 0.0;
    double ExExtension = 0.0;
    double TextOffset = 0.0;
    double ExtSlant = 0.0;
    std::int16_t LocFlag = 0;
    std::int16_t Ext1 = 0;
    std::int16_t Ext2 = 0;
};

struct PNSTORE_EXPORT _D_A_ATTR {
    double ExOffset = 0.0;
    double ExExtension = 0.0;
    double TextOffset = 0.0;
    std::int16_t Mode = 0;
    std::int16_t LocFlag = 0;
};

struct PNSTORE_EXPORT _D_A_L_ATTR {
    double ExOffset = 0.0;
    double ExExtension = 0.0;
    double TextOffset = 0.0;
    std::int16_t LocFlag = 0;
};

struct PNSTORE_EXPORT _D_D_ATTR {
    double value = 0.0;
    std::int16_t v1 = 0;
    std::int16_t v2 = 0;
    std::int16_t v3 = 0;
};

struct PNSTORE_EXPORT _D_C_ATTR {
    double value = 0.0;
    std::int16_t v1 = 0;
    std::int16_t v2 = 0;
};

struct PNSTORE_EXPORT _D_B_R_ATTR {
    std::int32_t w[4] = {};
};

// Definition records of the kinds; only the XY table's origin and the NC
// entry have readers, the others keep their room.
struct PNSTORE_EXPORT _D_SINGLE {
    PnGePoint p[3];
    std::int16_t mode = 0;
    PnGeVector dir;
    std::int32_t w[5] = {};
};

struct PNSTORE_EXPORT _D_DIAMETER {
    std::int16_t mode = 0;
    PnGePoint p1;
    std::int32_t w1[6] = {};
    PnGePoint p2;
    std::int32_t w2[5] = {};
};

struct PNSTORE_EXPORT _D_ANGLE {
    PnGePoint p[6];
    std::int32_t w[5] = {};
};

struct PNSTORE_EXPORT _D_ARC {
    PnGePoint p1;
    std::int32_t w1[8] = {};
    PnGePoint p2;
    std::int32_t w2[3] = {};
};

struct PNSTORE_EXPORT _D_BIG_RADIUS {
    PnGePoint p1;
    std::int32_t w1[2] = {};
    PnGeVector dir;
    PnGePoint p2;
    PnGePoint p3;
    std::int32_t w2[5] = {};
};

struct PNSTORE_EXPORT _D_LABEL {
    std::int16_t mode = 0;
    PnGePoint p[3];
    std::int32_t w[4] = {};
};

struct PNSTORE_EXPORT _D_LEADER {
    std::int32_t mode = 0;
    PnGePoint p[6];
};

struct PNSTORE_EXPORT _D_CHAMF {
    PnGeLine line;
    PnGePoint point;
    std::int32_t w[5] = {};
};

// The origin of an XY table: three values and a short kept as they are,
// the origin, and 1 + the number of entries (1 when read from a file).
struct PNSTORE_EXPORT _D_ORIGIN {
    std::int32_t v1 = 0;
    std::int32_t v2 = 0;
    std::int32_t v3 = 0;
    std::int16_t v4 = 0;
    PnGePoint origin;
    std::int16_t count = 1;
};

// One NC ordinate entry: the measured point, the offset to its label, the
// X and Y texts (owned by the NC dimension), their widths, two kept values
// and whether the entry has a row in the table.
struct PNSTORE_EXPORT _D_NC {
    PnGePoint point;
    PnGeVector offset;
    char* xText = nullptr;
    char* yText = nullptr;
    double xWidth = 0.0;
    double yWidth = 0.0;
    double v1 = 0.0;
    double v2 = 0.0;
    std::int16_t inTable = 0;
};

// The older text record, kept for the exported interface.
struct PNSTORE_EXPORT _DTEXT {
    std::int16_t v1 = 0;
    PnGePoint position;
    std::int32_t w1[14] = {};
    std::int16_t v2 = 0;
    std::int32_t w2[21] = {};
    _D_T_RATIO ratios;
    PnGePoint box[4];
};

struct PNSTORE_EXPORT _DimMod {
    std::int32_t w[22] = {};
};
