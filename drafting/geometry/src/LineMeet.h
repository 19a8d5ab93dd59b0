#pragma once
#include "pnshape/PnGeLine.h"

namespace pnshape::detail {

// Meets a line with an ellipse, a Bezier curve or a spline: false for the
// other kinds. At most 100 points, each within the line's bounds.
bool MeetParametric(const PnGeLine& line, const PnGeCurve& other, int& count, PnGePoint* pts);

} // namespace pnshape::detail
