#pragma once
// Model-space points brought into a surface's parameter rectangle: the
// inquiry grid that gives the projections their start values, the nearest
// grid point, and the projection itself. Shared by the trim-loop builder
// and the closed-surface mesher.
#include <vector>

#include "curvanta/types.h"

namespace curvanta::detail {

struct Uv {
    double u;
    double v;
};

// A grid of surface points: u[i], v[j] and the point for (u[i], v[j]) at
// pts[j * nu + i].
struct GridView {
    int nu = 0;
    int nv = 0;
    const double* u = nullptr;
    const double* v = nullptr;
    const VK_POINT* pts = nullptr;
};

struct InquiryGrid {
    std::vector<double> u, v;
    std::vector<VK_POINT> pts;
    GridView view() const {
        return {static_cast<int>(u.size()), static_cast<int>(v.size()), u.data(), v.data(),
                pts.data()};
    }
};

// The grid of SfGetPtforUvInq: every non-empty knot span cut into k + 1
// steps. False for an invalid surface or a point that cannot be evaluated
// (std::bad_alloc passes through).
bool makeInquiryGrid(const VK_SURFACE* sf, int k, InquiryGrid& grid);

// Index of the grid point nearest to P; the first of equal distances wins.
// -1 for an empty grid.
int nearestGridPoint(const GridView& grid, const VK_POINT& P);

// P projected onto the surface from the nearest grid point (or, where that
// fails, from one of its four neighbours): true with the foot's parameters
// when a projection converges, false otherwise.
bool projectFromGrid(const VK_SURFACE* sf, const GridView& grid, const VK_POINT& P, double eps1,
                     double eps2, Uv* out);

} // namespace curvanta::detail
