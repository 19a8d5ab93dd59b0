#pragma once
// The fill of one glyph's contours on the current output, shared by the
// text drawings.
#include <vector>

#include "pnshape/PnGePoint.h"

class PnGL;

namespace pnfonts {

// A contour whose box lies strictly inside another's is a hole of it; each
// outline is filled with its holes in the colour.
void FillContours(PnGL& gl, const std::vector<std::vector<PnGePoint>>& contours, short colour);

} // namespace pnfonts
