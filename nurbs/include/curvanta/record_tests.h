#pragma once
// Geometric yes/no tests on curve and surface records: 1 yes, 0 no. Points
// are compared in Cartesian form, within the kernel's point tolerance; the
// records must not be empty.
#include "curvanta/types.h"

// First and last control points closer than 1e-7.
CURVANTA_EXPORT short VK_Util_IsCvClosed(const VK_CURVE* cv);
// Every inner control point within tol of the segment between the end
// control points, with its foot on that segment.
CURVANTA_EXPORT short VK_Util_IsCvStraight(const VK_CURVE* cv, double tol);
// kind 1: first and last rows coincide (closed in u); kind 2: first and last
// columns (closed in v); within 1e-7 inclusive.
CURVANTA_EXPORT short VK_Util_IsSfClosed(const VK_SURFACE* sf, short kind);
// edge 1 first row, 2 last row, 3 first column, 4 last column collapsed into
// one point.
CURVANTA_EXPORT short VK_Util_IsSfEdgeCollapsed(const VK_SURFACE* sf, short edge);
// The whole net collapsed into one point.
CURVANTA_EXPORT short VK_Util_IsSfCollapsed(const VK_SURFACE* sf);
// Same rationality, dimension, control-point and knot counts, and knots equal
// to the first curve's within 1e-12.
CURVANTA_EXPORT short VK_Util_CvsCompatible(VK_CURVE* const* curves, int last);
