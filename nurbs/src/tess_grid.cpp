// The adaptive parameter grid: rectangles classified against the trimming
// loops, cells halved until the surface over them is flat, and the node
// table of their corners.
#include <algorithm>
#include <bit>
#include <cmath>

#include "curvanta/flatness.h"
#include "curvanta/records.h"
#include "curvanta/vector.h"
#include "tess_internal.h"
#include "tess_patch.h"

namespace curvanta::tess {

void Loop::updateBox() {
    if (u.empty()) {
        umin = umax = vmin = vmax = 0.0;
        return;
    }
    const auto [ulo, uhi] = std::minmax_element(u.begin(), u.end());
    const auto [vlo, vhi] = std::minmax_element(v.begin(), v.end());
    umin = *ulo;
    umax = *uhi;
    vmin = *vlo;
    vmax = *vhi;
}

int Grid::vertexAt(int i, int j) const {
    const auto& row = rows[j];
    const auto it = std::lower_bound(row.begin(), row.end(), std::make_pair(i, -1));
    return it != row.end() && it->first == i ? it->second : -1;
}

void Grid::addVertex(int vertex, int i, int j, short fu, short fv, short st) {
    if (nodeI.size() <= static_cast<size_t>(vertex)) {
        nodeI.resize(vertex + 1);
        nodeJ.resize(vertex + 1);
        flagU.resize(vertex + 1);
        flagV.resize(vertex + 1);
        state.resize(vertex + 1);
    }
    nodeI[vertex] = i;
    nodeJ[vertex] = j;
    flagU[vertex] = fu;
    flagV[vertex] = fv;
    state[vertex] = st;
    auto& row = rows[j];
    row.insert(std::lower_bound(row.begin(), row.end(), std::make_pair(i, -1)), {i, vertex});
    auto& col = cols[i];
    col.insert(std::lower_bound(col.begin(), col.end(), std::make_pair(j, -1)), {j, vertex});
}

bool Grid::cellExtent(int i, int j, int* i2, int* j2) const {
    const int a = vertexAt(i, j);
    if (a < 0 || !flagU[a] || !flagV[a]) {
        return false;
    }
    *i2 = -1;
    *j2 = -1;
    const auto& row = rows[j];
    for (auto it = std::upper_bound(row.begin(), row.end(), std::make_pair(i, INT32_MAX));
         it != row.end(); ++it) {
        if (flagV[it->second]) {
            *i2 = it->first;
            break;
        }
    }
    const auto& col = cols[i];
    for (auto it = std::upper_bound(col.begin(), col.end(), std::make_pair(j, INT32_MAX));
         it != col.end(); ++it) {
        if (flagU[it->second]) {
            *j2 = it->first;
            break;
        }
    }
    return *i2 >= 0 && *j2 >= 0;
}

int Mesh::add(double u, double v) {
    U.push_back(u);
    V.push_back(v);
    const int index = static_cast<int>(U.size()) - 1;
    byPosition_.emplace(
        std::make_pair(std::bit_cast<uint64_t>(u + 0.0), std::bit_cast<uint64_t>(v + 0.0)), index);
    return index;
}

int Mesh::at(double u, double v) {
    const auto key =
        std::make_pair(std::bit_cast<uint64_t>(u + 0.0), std::bit_cast<uint64_t>(v + 0.0));
    const auto it = byPosition_.find(key);
    if (it != byPosition_.end()) {
        return it->second;
    }
    return add(u, v);
}

namespace {

bool boxesApart(const Loop& loop, const Rect& r, double e) {
    return loop.umax + e < r.u0 - e || loop.umin - e > r.u1 + e || loop.vmax + e < r.v0 - e ||
           loop.vmin - e > r.v1 + e;
}

// Crossing parity of a rectangle corner against the loop: 1 inside, 0
// outside, -1 on the loop.
int cornerParity(const Loop& loop, double cu, double cv, const Rect& r, double e) {
    const int n = loop.size();
    int parity = 0;
    for (int k = 0; k < n; ++k) {
        const int k1 = k + 1 < n ? k + 1 : 0;
        const double au = loop.u[k], av = loop.v[k], bu = loop.u[k1], bv = loop.v[k1];
        // A segment along a side line that covers the corner puts it on the loop.
        const bool coversV = cv >= std::min(av, bv) - e && cv <= std::max(av, bv) + e;
        const bool coversU = cu >= std::min(au, bu) - e && cu <= std::max(au, bu) + e;
        for (const double line : {r.u0, r.u1}) {
            if (std::fabs(au - line) <= e && std::fabs(bu - line) <= e && cu == line && coversV) {
                return -1;
            }
        }
        for (const double line : {r.v0, r.v1}) {
            if (std::fabs(av - line) <= e && std::fabs(bv - line) <= e && cv == line && coversU) {
                return -1;
            }
        }
        const double da = av - cv, db = bv - cv;
        if (!(std::max(da, db) > e && std::min(da, db) <= e)) {
            continue;
        }
        const double x = au + (cv - av) * (bu - au) / (bv - av);
        if (std::fabs(x - cu) < e) {
            return -1;
        }
        if (x - cu >= e) {
            parity ^= 1;
        }
    }
    return parity;
}

bool segmentMeetsRect(double au, double av, double bu, double bv, const Rect& r, double e) {
    if (std::max(au, bu) < r.u0 - e || std::min(au, bu) > r.u1 + e || std::max(av, bv) < r.v0 - e ||
        std::min(av, bv) > r.v1 + e) {
        return false;
    }
    const double cu[4] = {r.u0, r.u1, r.u1, r.u0};
    const double cv[4] = {r.v0, r.v0, r.v1, r.v1};
    for (int s = 0; s < 4; ++s) {
        const int t = (s + 1) % 4;
        if (VK_Util_SegIntersect2D(au, av, bu, bv, cu[s], cv[s], cu[t], cv[t], e)) {
            return true;
        }
    }
    for (const auto& [pu, pv] : {std::make_pair(au, av), std::make_pair(bu, bv)}) {
        const bool inU = pu >= r.u0 - e && pu <= r.u1 + e;
        const bool inV = pv >= r.v0 - e && pv <= r.v1 + e;
        if ((inV && (std::fabs(pu - r.u0) <= e || std::fabs(pu - r.u1) <= e)) ||
            (inU && (std::fabs(pv - r.v0) <= e || std::fabs(pv - r.v1) <= e))) {
            return true;
        }
    }
    return false;
}

} // namespace

short ClassifyRectLoop(const Loop& loop, const Rect& r, double e) {
    if (loop.size() > 0 && boxesApart(loop, r, e)) {
        return -1;
    }
    bool within = true;
    for (int k = 0; k < loop.size() && within; ++k) {
        within = loop.u[k] >= r.u0 + e && loop.u[k] <= r.u1 - e && loop.v[k] >= r.v0 + e &&
                 loop.v[k] <= r.v1 - e;
    }
    if (within) {
        return 2;
    }
    int inside = 0;
    const double cu[4] = {r.u0, r.u1, r.u0, r.u1};
    const double cv[4] = {r.v0, r.v0, r.v1, r.v1};
    for (int c = 0; c < 4; ++c) {
        const int parity = cornerParity(loop, cu[c], cv[c], r, e);
        if (parity < 0) {
            return 0;
        }
        inside += parity;
    }
    const int n = loop.size();
    for (int k = 0; k < n; ++k) {
        const int k1 = k + 1 < n ? k + 1 : 0;
        if (segmentMeetsRect(loop.u[k], loop.v[k], loop.u[k1], loop.v[k1], r, e)) {
            return 0;
        }
    }
    return inside == 4 ? 1 : -1;
}

namespace {

// The holes of a region against a rectangle: true when one holds it.
bool insideHole(const Region& region, const Rect& r, double e, bool* crossed, bool* within) {
    for (size_t l = 1; l < region.loops.size(); ++l) {
        const short s = ClassifyRectLoop(region.loops[l], r, e);
        if (s == 1) {
            return true;
        }
        *crossed = *crossed || s == 0;
        *within = *within || s == 2;
    }
    return false;
}

} // namespace

short ClassifyRectRegion(const Region& region, const Rect& r, double e) {
    const short outer = ClassifyRectLoop(region.loops[0], r, e);
    if (outer == -1) {
        return -1;
    }
    bool crossed = outer == 0, within = outer == 2;
    if (insideHole(region, r, e, &crossed, &within)) {
        return -1;
    }
    if (crossed) {
        return within ? 3 : 0;
    }
    return within ? 2 : 1;
}

short ClassifyRect(const std::vector<Region>& regions, const Rect& r, double e) {
    bool crossed = false, within = false, inside = false;
    for (const Region& region : regions) {
        const short outer = ClassifyRectLoop(region.loops[0], r, e);
        crossed = crossed || outer == 0;
        within = within || outer == 2;
        if (insideHole(region, r, e, &crossed, &within)) {
            return -1;
        }
        if (outer == 1) {
            inside = true;
            break;
        }
    }
    if (crossed) {
        return within ? 3 : 0;
    }
    if (within) {
        return 2;
    }
    return inside ? 1 : -1;
}

namespace {

// The most corner points a grid may make before the call gives up.
constexpr size_t kMaxCornerPoints = 8u << 20;

struct Corner {
    double u, v;
    short state, fu, fv;
};

struct Cell {
    int a, b, c, e;
    short state;
};

// The cut near mid, moved 20 eps off a loop extreme that lies closer than
// that, when the moved cut stays inside (lo, hi).
double cutAt(const std::vector<Region>& regions, bool alongV, double lo, double hi, double eps) {
    const double mid = 0.5 * (lo + hi);
    const double margin = 20.0 * eps;
    if (!(hi - mid > margin)) {
        return mid;
    }
    double best = margin;
    double cut = mid;
    for (const Region& region : regions) {
        for (const Loop& loop : region.loops) {
            const double low = alongV ? loop.vmin : loop.umin;
            const double high = alongV ? loop.vmax : loop.umax;
            if (std::fabs(low - mid) < best) {
                best = std::fabs(low - mid);
                cut = low - margin > lo ? low - margin : mid;
            }
            if (std::fabs(high - mid) < best) {
                best = std::fabs(high - mid);
                cut = high + margin < hi ? high + margin : mid;
            }
        }
    }
    return cut;
}

// Sorted coordinates with values closer than 1e-12 taken as one.
std::vector<double> distinct(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::vector<double> out;
    for (const double x : values) {
        if (out.empty() || x - out.back() >= 1e-12) {
            out.push_back(x);
        }
    }
    return out;
}

int findNode(const std::vector<double>& nodes, double x) {
    auto it = std::lower_bound(nodes.begin(), nodes.end(), x - 1e-12);
    if (it != nodes.end() && std::fabs(*it - x) < 1e-12) {
        return static_cast<int>(it - nodes.begin());
    }
    if (it != nodes.begin() && std::fabs(*(it - 1) - x) < 1e-12) {
        return static_cast<int>(it - nodes.begin()) - 1;
    }
    return -1;
}

} // namespace

bool BuildParamGrid(Call& call, VK_SURFACE* surface, double cellTol) {
    if (!(cellTol >= 1e-7)) {
        return false;
    }
    const double Au = call.domainU, Av = call.domainV;
    const double eps = call.eps;
    if (VK_Util_ReparamSfKnots(surface, {0.0, Au, 0.0, Av}, 3) != 0) {
        return false;
    }
    std::vector<Corner> pts = {
        {0.0, 0.0, -2, 1, 1}, {Au, 0.0, -2, 0, 1}, {0.0, Av, -2, 1, 0}, {Au, Av, -2, 0, 0}};
    const double x = std::min(call.size.area / cellTol, 500000.0);
    pts.reserve(std::max<size_t>(6, static_cast<size_t>(x / 4)));
    std::vector<Cell> stack;
    stack.push_back({0, 1, 2, 3, ClassifyRect(call.regions, {0.0, Au, 0.0, Av}, eps)});
    pts[0].state = stack.back().state;
    PatchExtractor extractor;
    while (!stack.empty()) {
        const Cell cell = stack.back();
        stack.pop_back();
        const double ulo = pts[cell.a].u, vlo = pts[cell.a].v;
        const double uhi = pts[cell.e].u, vhi = pts[cell.e].v;
        if (uhi - ulo < 1e-12 || vhi - vlo < 1e-12 || pts.size() > kMaxCornerPoints) {
            return false;
        }
        if (cell.state == -1) {
            continue;
        }
        if (!extractor.extract(surface, ulo, uhi, vlo, vhi)) {
            return false;
        }
        short flat = 0, direction = 0;
        VK_NURB_CheckSfPoles(extractor.patch(), cellTol, &flat, &direction);
        if (flat) {
            continue;
        }
        const int n = static_cast<int>(pts.size());
        Cell first, second;
        if (direction == 1) {
            const double vm = cutAt(call.regions, true, vlo, vhi, eps);
            pts.push_back({ulo, vm, -2, 1, 1});
            pts.push_back({uhi, vm, -2, 0, 1});
            first = {cell.a, cell.b, n, n + 1, 0};
            second = {n, n + 1, cell.c, cell.e, 0};
        } else {
            const double um = cutAt(call.regions, false, ulo, uhi, eps);
            pts.push_back({um, vlo, -2, 1, 1});
            pts.push_back({um, vhi, -2, 1, 0});
            first = {cell.a, n, cell.c, n + 1, 0};
            second = {n, cell.b, n + 1, cell.e, 0};
        }
        for (Cell* child : {&first, &second}) {
            if (cell.state == 1) {
                child->state = 1;
            } else {
                const Rect r{pts[child->a].u, pts[child->e].u, pts[child->a].v, pts[child->e].v};
                child->state = ClassifyRect(call.regions, r, eps);
            }
            pts[child->a].state = child->state;
        }
        stack.push_back(first);
        stack.push_back(second);
    }

    // The node table: one vertex per distinct corner position.
    std::vector<double> us(pts.size()), vs(pts.size());
    for (size_t k = 0; k < pts.size(); ++k) {
        us[k] = pts[k].u;
        vs[k] = pts[k].v;
    }
    Grid& grid = call.grid;
    grid.nodeU = distinct(std::move(us));
    grid.nodeV = distinct(std::move(vs));
    grid.rows.assign(grid.nodeV.size(), {});
    grid.cols.assign(grid.nodeU.size(), {});
    for (const Corner& p : pts) {
        const int i = findNode(grid.nodeU, p.u);
        const int j = findNode(grid.nodeV, p.v);
        if (i < 0 || j < 0) {
            return false;
        }
        int vertex = grid.vertexAt(i, j);
        if (vertex < 0) {
            vertex = call.mesh.add(grid.nodeU[i], grid.nodeV[j]);
            grid.addVertex(vertex, i, j, p.fu, p.fv, -2);
        } else {
            grid.flagU[vertex] |= p.fu;
            grid.flagV[vertex] |= p.fv;
        }
        if (p.state != -2) {
            grid.state[vertex] = p.state;
        }
    }

    if (call.mesh.U.size() == 4) {
        // One cell: the loops are clamped into it and cleared of points that
        // follow their predecessor within eps.
        grid.state[0] = 2;
        for (Region& region : call.regions) {
            for (Loop& loop : region.loops) {
                for (int k = 0; k < loop.size(); ++k) {
                    loop.u[k] = std::clamp(loop.u[k], 0.0, Au);
                    loop.v[k] = std::clamp(loop.v[k], 0.0, Av);
                }
                if (loop.size() > 4) {
                    Loop kept;
                    for (int k = 0; k < loop.size(); ++k) {
                        if (!kept.u.empty()) {
                            const double du = loop.u[k] - kept.u.back();
                            const double dv = loop.v[k] - kept.v.back();
                            if (du * du + dv * dv <= eps * eps) {
                                continue;
                            }
                        }
                        kept.u.push_back(loop.u[k]);
                        kept.v.push_back(loop.v[k]);
                    }
                    loop.u.swap(kept.u);
                    loop.v.swap(kept.v);
                }
                loop.updateBox();
            }
        }
    }
    return true;
}

void AddSeamTwins(Call& call, bool closedU, bool closedV) {
    Grid& grid = call.grid;
    const int nu = grid.nu(), nv = grid.nv();
    struct Twin {
        int i, j;
        double u, v;
    };
    std::vector<Twin> twins;
    if (closedU && nu > 0) {
        for (int j = 0; j <= nv; ++j) {
            const int lo = grid.vertexAt(0, j), hi = grid.vertexAt(nu, j);
            if ((lo < 0) != (hi < 0)) {
                const int partner = lo < 0 ? hi : lo;
                twins.push_back(
                    {lo < 0 ? 0 : nu, j, lo < 0 ? 0.0 : call.domainU, call.mesh.V[partner]});
            }
        }
    }
    const size_t uTwins = twins.size();
    if (closedV && nv > 0) {
        for (int i = 0; i <= nu; ++i) {
            const int lo = grid.vertexAt(i, 0), hi = grid.vertexAt(i, nv);
            if ((lo < 0) != (hi < 0)) {
                const int partner = lo < 0 ? hi : lo;
                twins.push_back(
                    {i, lo < 0 ? 0 : nv, call.mesh.U[partner], lo < 0 ? 0.0 : call.domainV});
            }
        }
    }
    call.mesh.U.reserve(call.mesh.U.size() + twins.size());
    call.mesh.V.reserve(call.mesh.V.size() + twins.size());
    for (size_t k = 0; k < twins.size(); ++k) {
        const Twin& t = twins[k];
        // A v twin may land on a corner that a u twin has just filled.
        if (k >= uTwins && grid.vertexAt(t.i, t.j) >= 0) {
            continue;
        }
        grid.addVertex(call.mesh.add(t.u, t.v), t.i, t.j, 0, 0, -2);
    }
}

} // namespace curvanta::tess
