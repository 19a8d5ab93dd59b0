#pragma once
// The header and footer settings of printing: the application owns one
// record, a view may own its own (whose texts and alignments win).
#include <cstdint>
#include <string>

#include "corvane/VcString.h"

class VcHeaderFooter {
public:
    VcString headerText;
    VcString footerText;
    // In a view's record 0 is unset, 1 left, 2 centre, 3 right; in the
    // application's 0 is left, 1 centre, 2 right.
    int32_t headerAlign = 0;
    int32_t footerAlign = 0;
    char faceName[260] = {};
    uint8_t italic = 0;
    uint8_t underline = 0;
    uint8_t strikeOut = 0;
    uint8_t charSet = 0;
    uint32_t textColor = 0; // red in the low byte
    int32_t pointSize = 0;  // 0 or less: 10
};

// Nine texts placed on a three by three grid of the page (row = index / 3
// from the top, column = index % 3 left, centre, right): size in percent of
// the printable height, shade in percent (100 black), the text (a line
// feed starts a new line).
struct VS_GRID_TEXT {
    double size = 0.0;
    double shade = 100.0;
    std::string text;
};
