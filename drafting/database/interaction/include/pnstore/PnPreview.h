#pragma once
// Previews drawn straight into a device context outside any drawing view:
// a sample of a hatch pattern filling the context.
#include "pnstore/pnstore_export.h"

namespace dvp {
class DvDC;
}
class PnDbHatchPatternTableRecord;

// The pattern at a scale that puts its widest line spacing at a fifth of
// the width, over width x height pixels of dc (the background is left as
// it is), with a frame of frameWidth pixels in frameColor when frame is
// set. Nothing without a pattern or when it yields no hatch lines.
PNSTORE_EXPORT void GfDrawHatchPattern(PnDbHatchPatternTableRecord* pattern, dvp::DvDC* dc,
                                       double unused, short frame, short frameColor,
                                       short frameWidth, int width, int height);
