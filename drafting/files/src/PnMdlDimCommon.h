#pragma once
// What the common part of a dimension record hands to the assembly of the
// dimension, and the coordinate tables of the entity list being read.
#include <cstdint>

#include "pnfiling/PnMdlRecords.h"

struct PsMdlDimCommon {
    _ARROW arrow;
    _D_BUFFER texts;
    _D_T_VALUE value;
    _D_T_RATIO ratio;
    std::int16_t textOption = 0;
    double slant = 0.0;
};

// The common part of a record of that code; the bytes taken (0: the reader
// failed and holds why).
std::int32_t GfReadDimCommonPart(PsMdlReader& in, PsMdlDimCommon& common, std::int16_t code);

// Slots of the coordinate tables, by table number.
constexpr std::int32_t kMdlDimTables = 20;
// Keeps the table under its number; a number without a slot keeps nothing.
void GfKeepDimTable(std::int32_t number, PnDbXYTableDim* table);
// The table kept under the number; none for an empty slot or a number
// without one.
PnDbXYTableDim* GfDimTableOf(std::int32_t number);
