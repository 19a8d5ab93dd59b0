#pragma once
#include "PnFontsLayer.h"
// What a TrueType text hands the display: its string, size, angle,
// mirroring, insertion point and style (the style's Latin font name is the
// typeface).
#include <string>

#include "pnshape/PnGePoint.h"

class PnDbTextStyleTableRecord;

struct PsTextEntity {
    std::string text;
    double height = 2.5;
    // Width factor.
    double width = 1.0;
    // Degrees.
    double angle = 0.0;
    short mirror = 0;
    PnGePoint insertion;
    const PnDbTextStyleTableRecord* style = nullptr;
};
