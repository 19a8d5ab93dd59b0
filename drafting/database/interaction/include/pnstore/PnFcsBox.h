#pragma once
// The boxes of a feature control frame: a cell rectangle of the frame's
// grid with its text (single- and double-byte characters) and one Latin and
// one Korean vector font index per text byte, and the measures of a box
// text in the vector fonts' glyph extents.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pnshape/PnGePoint.h"
#include "pnstore/PnEntityUtil.h"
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

// The frame editor's state: the boxes of the frame being edited (at most 8,
// texts of at most 19 bytes), the row widths and bottoms in cells, the box
// under the cursor and the outlines of the frame and its two rows.
struct PNSTORE_EXPORT PnFcsEditState {
    static constexpr int kBoxes = 8;
    static constexpr std::size_t kTextBytes = 19;
    int kind = 1; // 1 one row, 2 two rows
    int sixValue = 6;
    int boxCount = 0;
    int rowWidth[2] = {0, 0};
    int rowBottom[2] = {0, 0};
    int curBox = 0;
    FCS_BOX boxes[kBoxes];
    double angle = 0.0;
    double charWidth = 0.0;
    double charHeight = 0.0;
    PnGePoint frame[4];
    PnGePoint row0Frame[4];
    PnGePoint row1Frame[4];
    // Only the outer rectangle, sized by row 0.
    short singleFrame = 0;
};

PNSTORE_EXPORT extern PnFcsEditState gvFcs;

class PnDbFCS;

// 1 when the text is empty after its leading white space.
PNSTORE_EXPORT short GfIsWhiteString(std::string_view s);
// Clears the editing state.
PNSTORE_EXPORT void GfInitializeFCS(int unused = 0);
// Loads a frame into the editing state, computes its outlines and picks it.
// Boxes past the eighth and text bytes past the 19th are left out, and the
// trace says how many.
PNSTORE_EXPORT void GfExtractGlobalFentData(PnDbFCS* fcs);
// Makes the first box whose cells hold the cell (x, y) current: 1, else 0
// (the current box unchanged).
PNSTORE_EXPORT int GfFindCurBoxNo(int x, int y);
// Stretches the box to the cell (x, y) and updates the row widths.
PNSTORE_EXPORT void GfAssignBoxMember(FCS_BOX* box, int x, int y);
// Adds a loaded box to the row widths.
PNSTORE_EXPORT void GfAssignBoxMember1(const FCS_BOX* box);
// The outlines of the frame and its rows, turned by angle about the origin.
PNSTORE_EXPORT void GfFCSBoxPts(int kind, const int* rowWidth, const int* rowBottom, double angle,
                                double cellWidth, double cellHeight);
