// The polygons of the face inside one grid cell.
//
// The loops are clipped against the cell exactly: a loop point on a side
// line counts as lying just beyond it in +u and +v (an infinitesimal shift
// of every loop, the same for every cell), so each segment crosses each side
// line cleanly or not at all and neighbouring cells agree on every crossing.
// A crossing's vertex is the vertex at its exact position, shared by the
// cells on both sides; loop points that lie exactly on a side join the side
// as vertices, so that faces touching a cell side stay closed.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <unordered_map>

#include "tess_internal.h"

namespace curvanta::tess {

namespace {

// Position of an entry along its side line: the exact coordinate and the
// coefficients of the infinitesimal shift (first and second order).
struct Key {
    double pos, k1, k2;
    bool operator<(const Key& o) const {
        return std::tie(pos, k1, k2) < std::tie(o.pos, o.k1, o.k2);
    }
};

struct Crossing {
    int loop, seg;
    bool enter;
    int vertex;
    int at = -1; // index in the boundary sequence
    bool used = false;
};

struct Entry {
    Key key;
    int vertex;
    int crossing; // -1 for a vertex of the side
    int tie;
};

// Where p lies against a polygon given by vertex indices: 1 inside, 0
// outside, -1 on its boundary.
int pointInPolygon(const Mesh& mesh, double px, double py, const std::vector<int>& poly) {
    const int n = static_cast<int>(poly.size());
    bool inside = false;
    for (int k = 0; k < n; ++k) {
        const double ax = mesh.U[poly[k]], ay = mesh.V[poly[k]];
        const double bx = mesh.U[poly[(k + 1) % n]], by = mesh.V[poly[(k + 1) % n]];
        if (orient(ax, ay, bx, by, px, py) == 0 && px >= std::min(ax, bx) &&
            px <= std::max(ax, bx) && py >= std::min(ay, by) && py <= std::max(ay, by)) {
            return -1;
        }
        if ((ay > py) != (by > py)) {
            const int o = orient(ax, ay, bx, by, px, py);
            // The edge passes to the right of p when p lies on its left going up.
            if ((by > ay && o > 0) || (by < ay && o < 0)) {
                inside = !inside;
            }
        }
    }
    return inside ? 1 : 0;
}

int pointInLoop(const Loop& loop, double px, double py) {
    const int n = loop.size();
    bool inside = false;
    for (int k = 0; k < n; ++k) {
        const int k1 = k + 1 < n ? k + 1 : 0;
        const double ax = loop.u[k], ay = loop.v[k], bx = loop.u[k1], by = loop.v[k1];
        if ((ay > py) != (by > py)) {
            const int o = orient(ax, ay, bx, by, px, py);
            if ((by > ay && o > 0) || (by < ay && o < 0)) {
                inside = !inside;
            }
        }
    }
    return inside ? 1 : 0;
}

// The boundary of the face in a cell as cycles without parts of no width.
// Every edge along a grid line is cut at the cycles' vertices on it, edges
// walked both ways (a bridge, a spike, a hole sharing an edge with the
// boundary) cancel, and the remaining edges are chained again, keeping the
// face on the left where several edges leave one vertex.
std::vector<std::vector<int>> normalizeCycles(const Mesh& mesh,
                                              const std::vector<std::vector<int>>& cycles) {
    auto key = [](int a, int b) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
    };
    std::unordered_map<double, std::vector<int>> onU, onV;
    for (const auto& c : cycles) {
        for (const int v : c) {
            onU[mesh.U[v]].push_back(v);
            onV[mesh.V[v]].push_back(v);
        }
    }
    for (auto* m : {&onU, &onV}) {
        for (auto& [x, list] : *m) {
            std::sort(list.begin(), list.end());
            list.erase(std::unique(list.begin(), list.end()), list.end());
        }
    }
    std::unordered_map<uint64_t, int> count;
    std::vector<std::pair<int, int>> edges;
    auto addEdge = [&](int a, int b) {
        if (a == b) {
            return;
        }
        const auto back = count.find(key(b, a));
        if (back != count.end() && back->second > 0) {
            --back->second;
            return;
        }
        if (count[key(a, b)]++ == 0) {
            edges.push_back({a, b});
        }
    };
    std::vector<int> between;
    for (const auto& c : cycles) {
        const size_t n = c.size();
        for (size_t k = 0; k < n; ++k) {
            const int a = c[k], b = c[(k + 1) % n];
            between.clear();
            const bool vertical = mesh.U[a] == mesh.U[b];
            if (vertical || mesh.V[a] == mesh.V[b]) {
                const auto& line = vertical ? onU[mesh.U[a]] : onV[mesh.V[a]];
                const std::vector<double>& along = vertical ? mesh.V : mesh.U;
                const double lo = std::min(along[a], along[b]), hi = std::max(along[a], along[b]);
                for (const int v : line) {
                    if (along[v] > lo && along[v] < hi) {
                        between.push_back(v);
                    }
                }
                const bool up = along[b] > along[a];
                std::sort(between.begin(), between.end(), [&](int p, int q) {
                    return up ? along[p] < along[q] : along[p] > along[q];
                });
            }
            int from = a;
            for (const int v : between) {
                addEdge(from, v);
                from = v;
            }
            addEdge(from, b);
        }
    }
    // Chain the edges that remain.
    std::unordered_map<int, std::vector<int>> leaving;
    std::vector<int> live;
    for (size_t e = 0; e < edges.size(); ++e) {
        int& c = count[key(edges[e].first, edges[e].second)];
        for (; c > 0; --c) {
            live.push_back(static_cast<int>(e));
            leaving[edges[e].first].push_back(static_cast<int>(live.size()) - 1);
        }
    }
    std::vector<char> used(live.size(), 0);
    std::vector<std::vector<int>> out;
    for (size_t start = 0; start < live.size(); ++start) {
        if (used[start]) {
            continue;
        }
        std::vector<int> cycle;
        int e = static_cast<int>(start);
        const int first = edges[live[e]].first;
        while (e >= 0 && !used[e]) {
            used[e] = 1;
            const auto [a, b] = edges[live[e]];
            cycle.push_back(a);
            if (b == first) {
                break;
            }
            // The next edge: the first one clockwise from the way back.
            const double back = std::atan2(mesh.V[a] - mesh.V[b], mesh.U[a] - mesh.U[b]);
            int next = -1;
            double best = 10.0;
            for (const int f : leaving[b]) {
                if (used[f]) {
                    continue;
                }
                const int c = edges[live[f]].second;
                double turn = back - std::atan2(mesh.V[c] - mesh.V[b], mesh.U[c] - mesh.U[b]);
                while (turn <= 0.0) {
                    turn += 2.0 * M_PI;
                }
                if (turn < best) {
                    best = turn;
                    next = f;
                }
            }
            e = next;
        }
        if (cycle.size() >= 3) {
            out.push_back(std::move(cycle));
        }
    }
    return out;
}

double polygonArea(const Mesh& mesh, const std::vector<int>& poly) {
    double a = 0.0;
    const size_t n = poly.size();
    for (size_t k = 0; k < n; ++k) {
        const int p = poly[k], q = poly[(k + 1) % n];
        a += mesh.U[p] * mesh.V[q] - mesh.U[q] * mesh.V[p];
    }
    return 0.5 * a;
}

class CellClipper {
public:
    CellClipper(Call& call, const Region& region, int i, int j, int i2, int j2)
        : call_(call), mesh_(call.mesh), grid_(call.grid), region_(region), i_(i), j_(j), i2_(i2),
          j2_(j2), r_{grid_.nodeU[i], grid_.nodeU[i2], grid_.nodeV[j], grid_.nodeV[j2]} {}

    bool run(std::vector<std::vector<int>>& polygons, std::vector<int>& parents);

private:
    bool inside(double u, double v) const {
        return u >= r_.u0 && u < r_.u1 && v >= r_.v0 && v < r_.v1;
    }
    void findCrossings();
    void buildBoundary();
    bool trace(std::vector<std::vector<int>>& out);
    std::vector<int> boundaryPolygon() const;
    std::vector<int> loopPolygon(const Loop& loop) const;
    void sideVertices(int side, std::vector<Entry>& entries) const;

    Call& call_;
    Mesh& mesh_;
    const Grid& grid_;
    const Region& region_;
    int i_, j_, i2_, j2_;
    Rect r_;
    std::vector<Crossing> crossings_;
    std::vector<std::vector<Entry>> sides_{4}; // in walking order 1, 3, 2, 4
    std::vector<std::vector<Entry>> exact_;    // the side's vertices by position
    std::vector<Entry> boundary_;
    std::vector<char> relevant_, crossed_;
    // Per loop and segment, the crossings on it (enter before leave).
    std::vector<std::vector<std::array<int, 2>>> segCrossings_;
};

// Walking order: 0 = side 1 (u = u0, downwards), 1 = side 3 (v = v0,
// rightwards), 2 = side 2 (u = u1, upwards), 3 = side 4 (v = v1, leftwards).
void CellClipper::sideVertices(int side, std::vector<Entry>& entries) const {
    if (side == 0 || side == 2) {
        const auto& col = grid_.cols[side == 0 ? i_ : i2_];
        for (const auto& [jj, vertex] : col) {
            if (jj >= j_ && jj <= j2_) {
                entries.push_back({{grid_.nodeV[jj], 0.0, 0.0}, vertex, -1, 0});
            }
        }
    } else {
        const auto& row = grid_.rows[side == 1 ? j_ : j2_];
        for (const auto& [ii, vertex] : row) {
            if (ii >= i_ && ii <= i2_) {
                entries.push_back({{grid_.nodeU[ii], 0.0, 0.0}, vertex, -1, 0});
            }
        }
    }
}

void CellClipper::findCrossings() {
    const int loops = static_cast<int>(region_.loops.size());
    relevant_.assign(loops, 0);
    crossed_.assign(loops, 0);
    segCrossings_.assign(loops, {});
    // The vertices of each side first: grid vertices and loop points on it.
    for (int s = 0; s < 4; ++s) {
        sideVertices(s, sides_[s]);
    }
    for (int l = 0; l < loops; ++l) {
        const Loop& loop = region_.loops[l];
        if (loop.umax < r_.u0 || loop.umin > r_.u1 || loop.vmax < r_.v0 || loop.vmin > r_.v1) {
            continue;
        }
        relevant_[l] = 1;
        for (int k = 0; k < loop.size(); ++k) {
            const double au = loop.u[k], av = loop.v[k];
            if ((au == r_.u0 || au == r_.u1) && av >= r_.v0 && av <= r_.v1) {
                sides_[au == r_.u0 ? 0 : 2].push_back({{av, 0.0, 0.0}, mesh_.at(au, av), -1, 0});
            }
            if ((av == r_.v0 || av == r_.v1) && au >= r_.u0 && au <= r_.u1) {
                sides_[av == r_.v0 ? 1 : 3].push_back({{au, 0.0, 0.0}, mesh_.at(au, av), -1, 0});
            }
        }
    }
    for (auto& side : sides_) {
        std::sort(side.begin(), side.end(),
                  [](const Entry& a, const Entry& b) { return a.key.pos < b.key.pos; });
        side.erase(
            std::unique(side.begin(), side.end(),
                        [](const Entry& a, const Entry& b) { return a.key.pos == b.key.pos; }),
            side.end());
        exact_.push_back(side);
    }

    for (int l = 0; l < loops; ++l) {
        if (!relevant_[l]) {
            continue;
        }
        const Loop& loop = region_.loops[l];
        const int n = loop.size();
        segCrossings_[l].assign(n, {-1, -1});
        for (int k = 0; k < n; ++k) {
            const int k1 = k + 1 < n ? k + 1 : 0;
            const double au = loop.u[k], av = loop.v[k], bu = loop.u[k1], bv = loop.v[k1];
            if (std::max(au, bu) < r_.u0 || std::min(au, bu) > r_.u1 || std::max(av, bv) < r_.v0 ||
                std::min(av, bv) > r_.v1) {
                continue;
            }
            for (int s = 0; s < 4; ++s) {
                const bool vertical = s == 0 || s == 2;
                const double line = s == 0 ? r_.u0 : s == 1 ? r_.v0 : s == 2 ? r_.u1 : r_.v1;
                const bool ha = (vertical ? au : av) >= line;
                const bool hb = (vertical ? bu : bv) >= line;
                if (ha == hb) {
                    continue;
                }
                // Where the shifted segment meets the side line against a
                // point t of that line: the sign of (crossing - t), exact.
                auto against = [&](double t) {
                    const double cx = vertical ? line : t, cy = vertical ? t : line;
                    const int o = orient(au, av, bu, bv, cx, cy);
                    if (vertical) {
                        const int sgn = au < bu ? -o : o;
                        if (sgn != 0) {
                            return sgn;
                        }
                        // Through the point: the shift moves the crossing by
                        // -slope (first order), else up (second order).
                        const double rise = (bv - av) * (bu - au);
                        return rise > 0.0 ? -1 : 1;
                    }
                    const int sgn = av < bv ? o : -o;
                    return sgn != 0 ? sgn : 1;
                };
                const double lo = vertical ? r_.v0 : r_.u0, hi = vertical ? r_.v1 : r_.u1;
                if (against(lo) <= 0 || against(hi) >= 0) {
                    continue;
                }
                // Its place among the side's vertices, and its position held
                // between its two neighbours there.
                const std::vector<Entry>& ex = exact_[s];
                int below = -1;
                {
                    int a = 0, b = static_cast<int>(ex.size()) - 1;
                    while (a <= b) {
                        const int m = (a + b) / 2;
                        if (against(ex[m].key.pos) > 0) {
                            below = m;
                            a = m + 1;
                        } else {
                            b = m - 1;
                        }
                    }
                }
                double pos;
                if (vertical) {
                    pos = au == line ? av
                                     : (bu == line ? bv : av + (line - au) * (bv - av) / (bu - au));
                } else {
                    pos = av == line ? au
                                     : (bv == line ? bu : au + (line - av) * (bu - au) / (bv - av));
                }
                if (below >= 0) {
                    pos = std::max(pos, ex[below].key.pos);
                }
                if (below + 1 < static_cast<int>(ex.size())) {
                    pos = std::min(pos, ex[below + 1].key.pos);
                }
                const Key key = vertical ? Key{pos, -(bv - av) / (bu - au), 1.0}
                                         : Key{pos, 1.0, -(bu - au) / (bv - av)};
                // A crossing within eps of a side vertex takes that vertex, so
                // that rounding leaves no needle triangles at grid corners; it
                // keeps its place along the side.
                if (below >= 0 && pos - ex[below].key.pos <= call_.eps) {
                    pos = ex[below].key.pos;
                } else if (below + 1 < static_cast<int>(ex.size()) &&
                           ex[below + 1].key.pos - pos <= call_.eps) {
                    pos = ex[below + 1].key.pos;
                }
                // Side 1 and side 3 enter when the segment ends on their high
                // side; side 2 and side 4 when it starts on theirs.
                const bool enter = (s == 0 || s == 1) ? hb : ha;
                const double cu = vertical ? line : pos, cv = vertical ? pos : line;
                const int vertex = mesh_.at(cu, cv);
                const int id = static_cast<int>(crossings_.size());
                crossings_.push_back({l, k, enter, vertex});
                auto& slot = segCrossings_[l][k];
                if (slot[0] < 0) {
                    slot[0] = id;
                } else if (enter) {
                    slot[1] = slot[0];
                    slot[0] = id;
                } else {
                    slot[1] = id;
                }
                // Odd slots are the side's vertices, even ones the gaps.
                sides_[s].push_back({key, vertex, id, 2 * (below + 1)});
                crossed_[l] = 1;
            }
        }
    }
}

void CellClipper::buildBoundary() {
    for (int s = 0; s < 4; ++s) {
        auto& entries = sides_[s];
        for (size_t k = 0; k < exact_[s].size(); ++k) {
            entries[k].tie = 2 * static_cast<int>(k) + 1;
        }
        const bool descending = s == 0 || s == 3;
        std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
            const Entry& x = descending ? b : a;
            const Entry& y = descending ? a : b;
            if (x.tie != y.tie) {
                return x.tie < y.tie;
            }
            if (x.key < y.key) {
                return true;
            }
            if (y.key < x.key) {
                return false;
            }
            return descending ? a.crossing > b.crossing : a.crossing < b.crossing;
        });
        for (const Entry& e : entries) {
            if (e.crossing >= 0) {
                crossings_[e.crossing].at = static_cast<int>(boundary_.size());
            }
            boundary_.push_back(e);
        }
    }
}

std::vector<int> CellClipper::boundaryPolygon() const {
    std::vector<int> poly;
    poly.reserve(boundary_.size());
    for (const Entry& e : boundary_) {
        poly.push_back(e.vertex);
    }
    return poly;
}

std::vector<int> CellClipper::loopPolygon(const Loop& loop) const {
    std::vector<int> poly(loop.size());
    for (int k = 0; k < loop.size(); ++k) {
        poly[k] = mesh_.at(loop.u[k], loop.v[k]);
    }
    return poly;
}

bool CellClipper::trace(std::vector<std::vector<int>>& out) {
    size_t budget = 16;
    for (const Loop& loop : region_.loops) {
        budget += 4 * static_cast<size_t>(loop.size());
    }
    budget += 4 * boundary_.size();
    const int nb = static_cast<int>(boundary_.size());
    for (size_t b = 0; b < boundary_.size(); ++b) {
        const int start = boundary_[b].crossing;
        if (start < 0 || !crossings_[start].enter || crossings_[start].used) {
            continue;
        }
        std::vector<int> poly;
        int x = start;
        crossings_[x].used = true;
        for (;;) {
            // Along the loop from the entering crossing x to its next leave.
            const Crossing& in = crossings_[x];
            const Loop& loop = region_.loops[in.loop];
            const int n = loop.size();
            poly.push_back(in.vertex);
            int leave = -1;
            const auto& first = segCrossings_[in.loop][in.seg];
            if (first[0] == x && first[1] >= 0) {
                leave = first[1];
            }
            for (int k = in.seg; leave < 0;) {
                if (budget-- == 0) {
                    return false;
                }
                k = k + 1 < n ? k + 1 : 0;
                poly.push_back(mesh_.at(loop.u[k], loop.v[k]));
                const auto& slot = segCrossings_[in.loop][k];
                if (slot[0] >= 0) {
                    leave = slot[0];
                }
            }
            if (crossings_[leave].enter) {
                return false;
            }
            crossings_[leave].used = true;
            poly.push_back(crossings_[leave].vertex);
            // Along the cell boundary to the next entering crossing.
            int pos = crossings_[leave].at;
            for (;;) {
                if (budget-- == 0) {
                    return false;
                }
                pos = pos + 1 < nb ? pos + 1 : 0;
                const Entry& e = boundary_[pos];
                if (e.crossing < 0) {
                    poly.push_back(e.vertex);
                    continue;
                }
                if (!crossings_[e.crossing].enter) {
                    return false;
                }
                break;
            }
            x = boundary_[pos].crossing;
            if (x == start) {
                break;
            }
            if (crossings_[x].used) {
                return false;
            }
            crossings_[x].used = true;
        }
        out.push_back(std::move(poly));
    }
    return true;
}

bool CellClipper::run(std::vector<std::vector<int>>& polygons, std::vector<int>& parents) {
    findCrossings();
    buildBoundary();
    std::vector<std::vector<int>> outer;
    if (!crossings_.empty()) {
        if (!trace(outer)) {
            return false;
        }
    }
    // Loops that do not cross the cell lie wholly inside or wholly outside.
    std::vector<int> insideLoops;
    for (size_t l = 0; l < region_.loops.size(); ++l) {
        const Loop& loop = region_.loops[l];
        if (relevant_[l] && !crossed_[l] && loop.size() > 0 && inside(loop.u[0], loop.v[0])) {
            insideLoops.push_back(static_cast<int>(l));
        }
    }
    if (crossings_.empty()) {
        const double cu = 0.5 * (r_.u0 + r_.u1), cv = 0.5 * (r_.v0 + r_.v1);
        int parity = 0;
        for (size_t l = 0; l < region_.loops.size(); ++l) {
            if (std::find(insideLoops.begin(), insideLoops.end(), static_cast<int>(l)) ==
                insideLoops.end()) {
                parity ^= pointInLoop(region_.loops[l], cu, cv);
            }
        }
        if (parity) {
            outer.push_back(boundaryPolygon());
        }
    }
    for (const int l : insideLoops) {
        outer.push_back(loopPolygon(region_.loops[l]));
    }
    // Cycles turning counter-clockwise bound the face, the others are holes.
    std::vector<std::vector<int>> holes;
    const double tiny = call_.eps * call_.eps;
    for (auto& cycle : normalizeCycles(mesh_, outer)) {
        const double area = polygonArea(mesh_, cycle);
        if (area > tiny) {
            polygons.push_back(std::move(cycle));
            parents.push_back(-1);
        } else if (area < -tiny) {
            holes.push_back(std::move(cycle));
        }
    }
    const size_t outerCount = polygons.size();
    for (auto& hole : holes) {
        // The hole belongs to the last outer polygon that holds it; a hole
        // that no polygon holds lies outside the face and is left out.
        int parent = -1;
        for (size_t p = 0; p < outerCount; ++p) {
            for (const int v : hole) {
                const int where = pointInPolygon(mesh_, mesh_.U[v], mesh_.V[v], polygons[p]);
                if (where >= 0) {
                    if (where == 1) {
                        parent = static_cast<int>(p);
                    }
                    break;
                }
            }
        }
        if (parent >= 0) {
            polygons.push_back(std::move(hole));
            parents.push_back(parent);
        }
    }
    return true;
}

} // namespace

bool CellPolygons(Call& call, const Region& region, int i, int j, int i2, int j2, short state,
                  std::vector<std::vector<int>>& polygons, std::vector<int>& parents) {
    polygons.clear();
    parents.clear();
    if (state < 0 || state > 3) {
        return true;
    }
    if (state == 1) {
        // The cell boundary with every vertex on its sides.
        std::vector<int> poly;
        const Grid& g = call.grid;
        for (auto it = g.cols[i].rbegin(); it != g.cols[i].rend(); ++it) {
            if (it->first > j && it->first <= j2) {
                poly.push_back(it->second);
            }
        }
        for (const auto& [ii, vertex] : g.rows[j]) {
            if (ii >= i && ii < i2) {
                poly.push_back(vertex);
            }
        }
        for (const auto& [jj, vertex] : g.cols[i2]) {
            if (jj >= j && jj < j2) {
                poly.push_back(vertex);
            }
        }
        for (auto it = g.rows[j2].rbegin(); it != g.rows[j2].rend(); ++it) {
            if (it->first > i && it->first <= i2) {
                poly.push_back(it->second);
            }
        }
        polygons.push_back(std::move(poly));
        parents.push_back(-1);
        return true;
    }
    CellClipper clipper(call, region, i, j, i2, j2);
    return clipper.run(polygons, parents);
}

} // namespace curvanta::tess
