#pragma once
// What the common part of a dimension record hands to the assembly of the
// dimension.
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
