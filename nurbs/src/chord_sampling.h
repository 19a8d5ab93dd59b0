#pragma once
// Samples of a model-space curve whose chords stay within a tolerance of the
// curve, for the trim-loop builders.
#include <vector>

#include "curvanta/types.h"

namespace curvanta::detail {

// Points of the curve from its first to its last valid parameter, the knots
// between included, with every span split in halves until the curve at a
// quarter, half and three quarters of each step lies within tol of the
// step's chord. Splits are deterministic (the same curve always gives the same
// points) and bounded: no step is cut below 1e-12 of the range, and no more
// than maxPoints are made. 1 when the curve is not a valid record or an
// evaluation fails.
short sampleByChord(const VK_CURVE* cv, double tol, std::vector<VK_POINT>& points,
                    std::vector<double>* params = nullptr, int maxPoints = 200000);

} // namespace curvanta::detail
