#pragma once
#include "PnDimensionsPrivate.h"
// The parts of a dimension's composite text where drawing puts them; the
// explode places its texts by the same walk, so both look alike.
#include <functional>

#include "pnshape/PnGePoint.h"
#include "pnstore/PnDbDimension.h"

namespace pndim {

// One part: its string, base point and height (the width factor is the
// style's width over height for every part).
using TextPartSink = std::function<void(const char* text, const PnGePoint& at, double height)>;

// Label, NC entry and XY table give their value alone (the NC entry's
// raised by a sixth of the box's height); the other kinds the parts their
// flags name. Start null: the record's position. Nothing without a text.
void ForEachTextPart(const PnDbDimension& d, const PnGePoint* start, const TextPartSink& part);

// A text of several parts (prefix, suffix, tolerances) is framed once
// around its whole box, its parts then unframed; a lone value keeps the
// frame of its own text.
inline bool FramesWholeText(const PnDbDimension& d) {
    const PsDimText* t = d.Text();
    const std::int16_t bound = d.BoundType();
    return t && t->flags != 0 && bound >= 1 && bound <= 5;
}

} // namespace pndim
