#pragma once
// Seam sides and pole positions of the projected points of a trimming loop:
// a point on a seam has a value at either end of the parameter range, and a
// point at a pole any value of the other parameter. The loop decides them.
#include <vector>

#include "curvanta/types.h"
#include "uv_projection.h"

namespace curvanta::detail {

// The parameter rectangle and the inner rectangle inside which a point is
// clear of every side; flags as SfCheckBoundary gives them.
struct UvRect {
    double u0, u1, v0, v1;
    double ul, uh, vl, vh;
    const int* flags;
    double eu, ev;

    bool inside(const Uv& p) const { return ul < p.u && p.u < uh && vl < p.v && p.v < vh; }
    // The point lies beyond the side (0 v0, 1 u1, 2 v1, 3 u0).
    bool beyond(const Uv& p, int side) const;
};

// eu and ev: how near a side a point counts as on it.
UvRect makeUvRect(const VK_SURFACE* sf, const int* flags, double eu, double ev);

// The projected points of one curve and what the loop makes of them.
struct CurveUv {
    std::vector<Uv> raw;
    std::vector<Uv> kept;
    int poleSide = -1; // every point beyond this pole side
};

// Seam sides and pole positions of the whole loop (curves in loop order);
// fills every curve's kept points.
void correctLoop(std::vector<CurveUv>& loop, const UvRect& R);

// Curves wholly at a pole become the piece of the pole side between their
// neighbours, or the whole side.
void poleCurves(std::vector<CurveUv>& loop, const UvRect& R);

// Both points lie beyond the same pole side.
bool onSamePole(const Uv& a, const Uv& b, const UvRect& R);

} // namespace curvanta::detail
