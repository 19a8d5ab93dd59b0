#pragma once
#include "PnEntitiesLayer.h"
// The boxes of a feature control frame: a cell rectangle of the frame's
// grid with its text (single- and double-byte characters) and one Latin and
// one Korean vector font index per text byte, and the measures of a box
// text in the vector fonts' glyph extents.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pnshape/PnGePoint.h"
#include "pnstore/PnListTemplate.h"
#include "pnstore/pnstore_export.h"

struct PNSTORE_EXPORT FCS_BOX {
    std::int16_t col = 0;
    std::int16_t row = 0; // 0 the lower row, 1 the upper
    std::int16_t colSpan = 1;
    std::int16_t rowSpan = 1;
    // The text's extent at text size.
    double width = 0.0;
    double height = 0.0;
    std::string text;
    // As many entries as the text has bytes; a double-byte character's
    // indexes are those of its lead byte.
    std::vector<std::int16_t> engFonts;
    std::vector<std::int16_t> korFonts;

    // Fonts resized to the text (missing entries 0).
    void FitFonts();
};

using PnFcsBoxList = PnListTemplate<FCS_BOX*>;

// A new box, fields as default.
PNSTORE_EXPORT FCS_BOX* GfNewFCSBox();
// Cell, spans and text size; the text and both font arrays only when from
// has a text.
PNSTORE_EXPORT void GfCopyFCSBox(FCS_BOX* to, const FCS_BOX* from);
// A copy of model holding the text and text.size() entries of each font
// array (null arrays give 0), inserted after `after` when it is in the
// list, else appended; the new box.
PNSTORE_EXPORT FCS_BOX* GfPutFCSBox(PnFcsBoxList* list, FCS_BOX* after, const FCS_BOX* model,
                                    std::string_view text, const std::int16_t* engFonts,
                                    const std::int16_t* korFonts);
// The size of one character at the character size; 1 when c1 starts a
// double-byte character (c2 then belongs to it). A glyph that a font does
// not hold, or a font that cannot be read, has the size of 100 by 100 units
// of 100.
PNSTORE_EXPORT short GfCalcCharBoxWH(char c1, char c2, double charWidth, double charHeight,
                                     std::int16_t engFont, std::int16_t korFont, double* width,
                                     double* height, short unused = 0);
// The size of a box text: the characters' widths with a gap of 0.1 of the
// character width between them (none with noGap), the greatest height.
PNSTORE_EXPORT void GfFindFCSBoxWH(std::string_view text, const std::int16_t* engFonts,
                                   const std::int16_t* korFonts, double charWidth,
                                   double charHeight, double* width, double* height,
                                   short noGap = 0);
