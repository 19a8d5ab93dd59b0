#include "uv_projection.h"

#include <algorithm>
#include <cfloat>

#include "curvanta/evaluation.h"
#include "curvanta/projection.h"
#include "point_ops.h"
#include "record_checks.h"

namespace curvanta::detail {

namespace {

// Knot values of one direction: the range start, then k + 1 steps per
// non-empty span, limited to the range end and strictly increasing.
void stepValues(const double* U, int p, int lastCtl, int m, int k, std::vector<double>& out) {
    const int n = k + 1;
    const double end = U[m - p];
    out.clear();
    out.reserve(static_cast<size_t>(n) * (lastCtl + 1));
    out.push_back(U[p]);
    for (int a = p + 1; a <= lastCtl + 1; ++a) {
        for (int s = 0; s <= k; ++s) {
            const double t = std::min((U[a - 1] * (k - s) + U[a] * (s + 1)) / n, end);
            if (t > out.back()) {
                out.push_back(t);
            }
        }
    }
}

} // namespace

bool makeInquiryGrid(const VK_SURFACE* sf, int k, InquiryGrid& grid) {
    if (!surfaceSizesOk(sf) || !knotsSorted(sf->knotsU->data, sf->knotsU->last) ||
        !knotsSorted(sf->knotsV->data, sf->knotsV->last)) {
        return false;
    }
    k = std::max(k, 1);
    stepValues(sf->knotsU->data, sf->degreeU, sf->net->lastRow, sf->knotsU->last, k, grid.u);
    stepValues(sf->knotsV->data, sf->degreeV, sf->net->lastCol, sf->knotsV->last, k, grid.v);
    const size_t nu = grid.u.size();
    grid.pts.resize(nu * grid.v.size());
    for (size_t j = 0; j < grid.v.size(); ++j) {
        for (size_t i = 0; i < nu; ++i) {
            const short su = i + 1 == nu ? 2 : 1;
            const short sv = j + 1 == grid.v.size() ? 2 : 1;
            if (VK_NURB_CalcPtNurbSf(sf, grid.u[i], grid.v[j], su, sv, &grid.pts[j * nu + i]) !=
                0) {
                return false;
            }
        }
    }
    return true;
}

int nearestGridPoint(const GridView& grid, const VK_POINT& P) {
    const int count = grid.nu * grid.nv;
    int best = -1;
    double bestD = DBL_MAX;
    for (int g = 0; g < count; ++g) {
        const VK_POINT d = sub(grid.pts[g], P);
        const double dd = vdot(d, d);
        if (dd < bestD) {
            bestD = dd;
            best = g;
        }
    }
    return best;
}

namespace {

// A grid point on a pole: its neighbour along u or v is the same point.
bool onGridPole(const GridView& grid, int i, int j) {
    const VK_POINT& P = grid.pts[j * grid.nu + i];
    const int i2 = i + 1 < grid.nu ? i + 1 : i - 1;
    const int j2 = j + 1 < grid.nv ? j + 1 : j - 1;
    return (i2 >= 0 && distance(P, grid.pts[j * grid.nu + i2]) < VK_POINT_TOL) ||
           (j2 >= 0 && distance(P, grid.pts[j2 * grid.nu + i]) < VK_POINT_TOL);
}

bool projectFrom(const VK_SURFACE* sf, const GridView& grid, int i, int j, const VK_POINT& P,
                 double eps1, double eps2, Uv* out) {
    // The grid point first; where the projection fails from there (at a
    // pole the derivative across it vanishes) from its neighbours.
    const int starts[5][2] = {{i, j}, {i, j - 1}, {i, j + 1}, {i - 1, j}, {i + 1, j}};
    for (const auto& s : starts) {
        if (s[0] < 0 || s[0] >= grid.nu || s[1] < 0 || s[1] >= grid.nv) {
            continue;
        }
        double u, v;
        VK_POINT foot;
        if (VK_NURB_ProjectPtSf(sf, P, grid.u[s[0]], grid.v[s[1]], eps1, eps2, &u, &v, &foot) ==
            0) {
            *out = {u, v};
            return true;
        }
    }
    return false;
}

} // namespace

bool projectFromGrid(const VK_SURFACE* sf, const GridView& grid, const VK_POINT& P, double eps1,
                     double eps2, Uv* out) {
    const int g = nearestGridPoint(grid, P);
    if (g < 0) {
        return false;
    }
    const int i = g % grid.nu, j = g / grid.nu;
    const bool pole = onGridPole(grid, i, j);
    if (projectFrom(sf, grid, i, j, P, eps1, eps2, out)) {
        // At a pole the surface has no derivative across, and a projection
        // of a point at it (a curve passing over the pole) stops short: the
        // pole, where it is the nearer.
        VK_POINT S;
        if (pole && VK_NURB_CalcPtNurbSf(sf, out->u, out->v, 1, 1, &S) == 0 &&
            distance(grid.pts[g], P) <= distance(S, P)) {
            *out = {grid.u[i], grid.v[j]};
        }
        return true;
    }
    if (!pole) {
        return false;
    }
    // Beside a pole the nearest grid point is often the pole, whose u says
    // nothing of the point's: the nearest grid point off the pole instead.
    int best = -1;
    double bestD = DBL_MAX;
    for (int q = 0; q < grid.nu * grid.nv; ++q) {
        const VK_POINT d = sub(grid.pts[q], P);
        const double dd = vdot(d, d);
        if (dd < bestD && !onGridPole(grid, q % grid.nu, q / grid.nu)) {
            bestD = dd;
            best = q;
        }
    }
    return best >= 0 && projectFrom(sf, grid, best % grid.nu, best / grid.nu, P, eps1, eps2, out);
}

} // namespace curvanta::detail
