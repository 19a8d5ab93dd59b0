#pragma once
#include "PnInteractionLayer.h"
// The frame editor of feature control frames: the boxes of the frame being
// edited, their rows and outlines, and the box under the cursor.
#include <cstdint>
#include <string_view>

#include "pnshape/PnGePoint.h"
#include "pnstore/PnFcsBox.h"
#include "pnstore/pnstore_export.h"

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
