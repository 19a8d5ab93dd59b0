#pragma once
// The state of one call of the closed-surface mesher, shared by its stages.
#include <map>
#include <vector>

#include "curvanta/types.h"
#include "uv_projection.h"

namespace curvanta::closed {

using detail::Uv;

// One trimming loop as a closed polygon in the parameter plane (last point
// equal to the first) with its box.
struct Loop {
    std::vector<Uv> pts;
    double umin = 1e31, vmin = 1e31, umax = -1e31, vmax = -1e31;
};

// A trim piece clipped into a cell: its points in order, the face on its
// left; it enters and leaves through the cell's boundary.
struct Chain {
    std::vector<Uv> pts;
};

// A stretch of a cell's boundary, in perimeter positions (0 .. 4: bottom,
// right, top, left, counter-clockwise from (u0, v0)); b may pass 4.
struct Stretch {
    double a, b;
};

// A node of the cell tree.
struct VK_MeshCell {
    int child0 = -1; // left half of a u split, upper half of a v split
    int child1 = -1; // right half, lower half
    int parent = -1;
    short split = 0; // 0 leaf, 1 split in u, 2 split in v
    // Corner states (u0, v1), (u0, v0), (u1, v1), (u1, v0): 0 unknown, 6
    // inside the face, 7 outside.
    short state01 = 0, state00 = 0, state11 = 0, state10 = 0;
    short state = 0; // 0 unknown, 1 holds polygons, 6 inside, 7 outside
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    std::vector<Chain> chains;
    std::vector<std::vector<Uv>> polygons;
    std::vector<Stretch> inside; // boundary stretches the face covers
    bool sideInside = false;     // a loop runs along a side, the face on this side
};

struct Call {
    VK_SURFACE* sf = nullptr;
    bool closedU = false, closedV = false;
    double Lu = 0, Lv = 0;
    std::vector<Loop> loops;
    std::vector<VK_MeshCell> cells; // cells[0] is the root
    std::vector<int> leaves;
    // The cell corners: for every line u = c the v values of the corners on
    // it, and for every line v = c the u values, each sorted.
    std::map<double, std::vector<double>> onU, onV;
};

// Loop preparation: sampling, projection, seam and pole positions, joining,
// orientation. False on a curve that cannot be sampled or projected.
bool PrepareLoops(Call& call, VK_CURVE*** outer, VK_CURVE**** inner, int lastFace,
                  const int* lastOuterCurve, const int* lastInnerLoop, int* const* lastInnerCurve,
                  double chordTol);

// The cell tree: cells flat within the side tolerance, none holding a whole
// loop. 1 on failure.
short VK_NURB_BuildCellTree(Call& call, double sideTol, double paramTol);
// Leaves depth first, child0 before child1.
void VK_NURB_CollectLeafCells(Call& call);
// The chains of every leaf.
void VK_NURB_ClipLoopsToCells(Call& call);
// The polygons of a leaf with chains.
void VK_NURB_AssembleCellPolygons(Call& call, VK_MeshCell& cell);
// Inside or outside for the leaves without chains, and the polygons of the
// inside ones.
void VK_NURB_ClassifyCells(Call& call);

// The cell corners on the side of the cell strictly between its ends, in
// counter-clockwise order (side 0 bottom, 1 right, 2 top, 3 left).
void SideVertices(const Call& call, const VK_MeshCell& cell, int side, std::vector<Uv>& out);

} // namespace curvanta::closed
