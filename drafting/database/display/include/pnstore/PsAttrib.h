#pragma once
#include "PnDisplayLayer.h"
// The drawing attributes an entity carries and a surface draws owned
// entities in: colour index, line type, width and line type scale.
#include <cstdint>

class PnDbLinetypeTableRecord;

struct PsAttrib {
    std::int16_t color = -1;
    PnDbLinetypeTableRecord* linetype = nullptr;
    double width = 0.0;
    double scale = 1.0;
};
