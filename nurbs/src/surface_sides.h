#pragma once
// One parameter direction of a surface: its knot vector and degree, and the
// lines of the net that are curves of that direction (the columns for u, the
// rows for v).
#include "knot_lines.h"
#include "record_checks.h"

namespace curvanta::detail {

struct SurfaceSide {
    VK_ARRAY1D<double>* knots;
    int p;          // degree
    int n;          // last control-point index along the direction
    int across;     // last line
    bool alongRows; // direction 2: the lines are the rows

    double* U() const { return knots->data; }
    int m() const { return knots->last; }
    PtLines lines(VK_CPOINT** rows) const { return PtLines::net(rows, across + 1, alongRows); }
};

// Direction 1 (u) or 2 (v).
inline SurfaceSide sideOf(const VK_SURFACE* sf, short direction) {
    if (direction == 1) {
        return {sf->knotsU, sf->degreeU, sf->net->lastRow, sf->net->lastCol, false};
    }
    return {sf->knotsV, sf->degreeV, sf->net->lastCol, sf->net->lastRow, true};
}

// Sizes that fit and sorted knot vectors.
inline bool surfaceOk(const VK_SURFACE* sf) {
    return surfaceSizesOk(sf) && knotsSorted(sf->knotsU->data, sf->knotsU->last) &&
           knotsSorted(sf->knotsV->data, sf->knotsV->last);
}

} // namespace curvanta::detail
