#pragma once
// What the radius, diameter, angular and arc-length kinds share: the text
// box edges of their geometry, the end of loading, the text rebuilt after a
// transform, and the rubber band of a text being dragged.
#include <string>

#include "pnshape/PnGeLine.h"
#include "pnshape/PnGePoint.h"
#include "pnstore/PnDbDimension.h"
#include "pnstore/PnDimRecords.h"

class PnDbModel;

namespace pndim {

// The four edges of a text box at lines[*lineCount] on.
void AppendBoxEdges(const PnGePoint* box, int* lineCount, PnGeLine* lines);
// The mean of the four corners, z 0.
PnGePoint BoxMiddle(const PnGePoint* box);
// The end of loading: the box.
void AfterLoad(PnDbDimension& dim, PnDbModel* model);

// The text after a change of geometry: the value (an automatic text's),
// the size measured, the box laid out at the text angle and moved to the
// moved old middle (location 2 and 3) or the pick point, automatic limits
// from number + f times each deviation, the ratios, the position.
struct TextRebuild {
    std::string value;
    double number = 0.0;
    double factor = 1.0;
    short showUnit = 0;
    short unit = 0;
    short commas = 0;
    // Limits get separators when their old text had them (else commas).
    bool limitCommasFromOld = false;
    short horizontal = 0;
    short rightSide = 0;
    short innerSide = 0;
};
void RebuildText(PnDbDimension& dim, PsDimText& text, const TextRebuild& how,
                 const PnGePoint& movedMiddle, const PnGePoint& pick);

// The box corners and pick point of a text while it is dragged.
struct SavedText {
    SavedText(const PsDimText& text, const PnGePoint& pick);
    void Restore(PsDimText& text, PnGePoint& pick) const;
    PnGePoint box[4];
    PnGePoint pick;
};

// The kind's geometry and its text box drawn as the rubber band.
void ShowRubberband(const PnDbDimension& dim);

} // namespace pndim
