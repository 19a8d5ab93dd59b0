// Triangulation of the cell polygons by an advancing front that takes the
// best-shaped triangle on each front edge, the cell loop over the grid, and
// the neighbour rings of the vertices.
#include <algorithm>
#include <cmath>
#include <deque>
#include <new>
#include <unordered_map>
#include <unordered_set>

#include "curvanta/matrix.h"
#include "curvanta/memory.h"
#include "tess_internal.h"

namespace curvanta::tess {

namespace {

inline uint64_t edgeKey(int a, int b) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
}

class Front {
public:
    Front(Mesh& mesh, const std::vector<const std::vector<int>*>& polygons)
        : mesh_(mesh), polygons_(polygons) {}

    bool run();

private:
    struct Edge {
        int a, b;
        bool alive;
    };

    double x(int v) const { return mesh_.U[v]; }
    double y(int v) const { return mesh_.V[v]; }
    int push(int a, int b, bool back = true);
    void kill(int id);
    int alive(int a, int b) const {
        const auto it = alive_.find(edgeKey(a, b));
        return it == alive_.end() ? -1 : it->second;
    }
    // True when the open segment p-q meets the open segment r-s, or passes
    // through r or s.
    bool crosses(int p, int q, int r, int s) const;
    bool blocked(int p, int q) const;
    int choose(int a, int b);

    Mesh& mesh_;
    const std::vector<const std::vector<int>*>& polygons_;
    std::vector<int> verts_;
    std::unordered_map<int, int> degree_;
    std::unordered_set<int> touched_;
    std::vector<Edge> edges_;
    std::deque<int> stack_;
    std::unordered_map<uint64_t, int> alive_;
    std::unordered_set<uint64_t> constraint_;
    std::vector<std::pair<int, int>> constraintList_;
    std::unordered_set<uint64_t> used_;
    int aliveCount_ = 0;
};

int Front::push(int a, int b, bool back) {
    const int id = static_cast<int>(edges_.size());
    edges_.push_back({a, b, true});
    alive_[edgeKey(a, b)] = id;
    ++degree_[a];
    ++degree_[b];
    ++aliveCount_;
    if (back) {
        stack_.push_back(id);
    } else {
        stack_.push_front(id);
    }
    return id;
}

void Front::kill(int id) {
    Edge& e = edges_[id];
    if (!e.alive) {
        return;
    }
    e.alive = false;
    alive_.erase(edgeKey(e.a, e.b));
    --degree_[e.a];
    --degree_[e.b];
    --aliveCount_;
}

bool Front::crosses(int p, int q, int r, int s) const {
    if (p == r || p == s || q == r || q == s) {
        return false;
    }
    const double px = x(p), py = y(p), qx = x(q), qy = y(q);
    const double rx = x(r), ry = y(r), sx = x(s), sy = y(s);
    if (std::max(px, qx) < std::min(rx, sx) || std::max(rx, sx) < std::min(px, qx) ||
        std::max(py, qy) < std::min(ry, sy) || std::max(ry, sy) < std::min(py, qy)) {
        return false;
    }
    if (crossProperly(px, py, qx, qy, rx, ry, sx, sy)) {
        return true;
    }
    // A vertex on the open segment p-q blocks it.
    const int o1 = orient(px, py, qx, qy, rx, ry);
    const int o2 = orient(px, py, qx, qy, sx, sy);
    auto between = [&](double ax, double ay) {
        return (ax - px) * (qx - ax) + (ay - py) * (qy - ay) > 0.0;
    };
    return (o1 == 0 && between(rx, ry)) || (o2 == 0 && between(sx, sy));
}

bool Front::blocked(int p, int q) const {
    for (const auto& [r, s] : constraintList_) {
        if (crosses(p, q, r, s)) {
            return true;
        }
    }
    for (const auto& [key, id] : alive_) {
        const Edge& e = edges_[id];
        if (!constraint_.count(key) && crosses(p, q, e.a, e.b)) {
            return true;
        }
    }
    return false;
}

// The vertex that sees a-b under the largest angle among those the triangle
// may reach without crossing the polygons or the front; -1 when none may.
int Front::choose(int a, int b) {
    struct Candidate {
        double score;
        int rank, order, vertex;
    };
    std::vector<Candidate> list;
    const double ax = x(a), ay = y(a), bx = x(b), by = y(b);
    for (size_t k = 0; k < verts_.size(); ++k) {
        const int c = verts_[k];
        if (c == a || c == b || degree_[c] <= 0 || orient(ax, ay, bx, by, x(c), y(c)) <= 0) {
            continue;
        }
        const double cax = ax - x(c), cay = ay - y(c), cbx = bx - x(c), cby = by - y(c);
        const double la = std::hypot(cax, cay), lb = std::hypot(cbx, cby);
        if (!(la > 0.0) || !(lb > 0.0)) {
            return -2;
        }
        // The signed squared cosine of the angle at c.
        const double cosine = (cax / la) * (cbx / lb) + (cay / la) * (cby / lb);
        const double score = (cosine > 0.0 ? 1.0 : -1.0) * cosine * cosine;
        const int rank = (alive(c, a) >= 0 || alive(b, c) >= 0) ? 0 : 1;
        list.push_back({score, rank, static_cast<int>(k), c});
    }
    std::sort(list.begin(), list.end(), [](const Candidate& p, const Candidate& q) {
        if (p.score != q.score) {
            return p.score < q.score;
        }
        if (p.rank != q.rank) {
            return p.rank < q.rank;
        }
        return p.order < q.order;
    });
    for (const Candidate& cand : list) {
        const int c = cand.vertex;
        if (used_.count(edgeKey(b, c)) || used_.count(edgeKey(c, a))) {
            continue;
        }
        if (!blocked(a, c) && !blocked(c, b)) {
            return c;
        }
    }
    return -1;
}

bool Front::run() {
    std::unordered_set<int> seen;
    for (const auto* poly : polygons_) {
        for (const int v : *poly) {
            if (seen.insert(v).second) {
                verts_.push_back(v);
            }
        }
    }
    const std::vector<int>& P = *polygons_[0];
    if (P.size() < 3) {
        return false;
    }
    for (const auto* poly : polygons_) {
        const int n = static_cast<int>(poly->size());
        for (int k = 0; k < n; ++k) {
            const int a = (*poly)[k], b = (*poly)[(k + 1) % n];
            if (constraint_.insert(edgeKey(a, b)).second) {
                constraintList_.push_back({a, b});
            }
        }
    }
    const int n = static_cast<int>(P.size());
    for (int k = n - 1; k >= 0; --k) {
        if (alive(P[k], P[(k + 1) % n]) < 0) {
            push(P[k], P[(k + 1) % n]);
        }
    }
    for (size_t h = 1; h < polygons_.size(); ++h) {
        const std::vector<int>& H = *polygons_[h];
        const int m = static_cast<int>(H.size());
        for (int k = 0; k < m; ++k) {
            if (alive(H[k], H[(k + 1) % m]) < 0) {
                push(H[k], H[(k + 1) % m]);
            }
        }
    }
    if (!stack_.empty()) {
        touched_.insert(edges_[stack_.back()].a);
        touched_.insert(edges_[stack_.back()].b);
    }
    int deferred = 0;
    while (aliveCount_ > 0) {
        const int id = stack_.back();
        stack_.pop_back();
        if (!edges_[id].alive) {
            continue;
        }
        const int a = edges_[id].a, b = edges_[id].b;
        const int c = choose(a, b);
        if (c < 0) {
            return false;
        }
        const int ca = alive(c, a), bc = alive(b, c);
        if (ca < 0 && bc < 0 && touched_.count(c) && deferred <= aliveCount_ + 3) {
            // The triangle would split the front: try the other edges first.
            ++deferred;
            stack_.push_front(id);
            continue;
        }
        deferred = 0;
        mesh_.triangles.push_back({a, b, c});
        used_.insert(edgeKey(a, b));
        used_.insert(edgeKey(b, c));
        used_.insert(edgeKey(c, a));
        touched_.insert(c);
        kill(id);
        if (ca >= 0) {
            kill(ca);
        } else if (!constraint_.count(edgeKey(a, c)) && alive(a, c) < 0) {
            push(a, c);
        }
        if (bc >= 0) {
            kill(bc);
        } else if (!constraint_.count(edgeKey(c, b)) && alive(c, b) < 0) {
            push(c, b);
        }
    }
    return true;
}

} // namespace

bool TriangulatePolygon(Call& call, const std::vector<const std::vector<int>*>& polygons) {
    Front front(call.mesh, polygons);
    return front.run();
}

bool MeshCells(Call& call) {
    const Grid& grid = call.grid;
    const int nu = grid.nu(), nv = grid.nv();
    std::vector<std::vector<int>> polygons;
    std::vector<int> parents;
    for (const Region& region : call.regions) {
        for (int i = 0; i < nu; ++i) {
            for (size_t k = 0; k < grid.cols[i].size(); ++k) {
                const auto [j, vertex] = grid.cols[i][k];
                if (j >= nv) {
                    continue;
                }
                int i2, j2;
                if (!grid.cellExtent(i, j, &i2, &j2) || grid.state[vertex] == -1) {
                    continue;
                }
                if (call.regions.size() > 1) {
                    const Rect r{grid.nodeU[i], grid.nodeU[i2], grid.nodeV[j], grid.nodeV[j2]};
                    if (ClassifyRectRegion(region, r, call.eps) == -1) {
                        continue;
                    }
                }
                if (!CellPolygons(call, region, i, j, i2, j2, grid.state[vertex], polygons,
                                  parents)) {
                    return false;
                }
                for (size_t p = 0; p < polygons.size() && parents[p] < 0; ++p) {
                    std::vector<const std::vector<int>*> group = {&polygons[p]};
                    for (size_t h = 0; h < polygons.size(); ++h) {
                        if (parents[h] == static_cast<int>(p)) {
                            group.push_back(&polygons[h]);
                        }
                    }
                    if (!TriangulatePolygon(call, group)) {
                        return false;
                    }
                }
            }
        }
    }
    return true;
}

namespace {

struct Pair {
    int d, e, tri;
};

// The triangles at each vertex as (next, after next) in counter-clockwise order.
std::vector<std::vector<Pair>> trianglesAt(const Mesh& mesh) {
    std::vector<std::vector<Pair>> at(mesh.U.size());
    for (size_t t = 0; t < mesh.triangles.size(); ++t) {
        const auto& tri = mesh.triangles[t];
        for (int k = 0; k < 3; ++k) {
            at[tri[k]].push_back({tri[(k + 1) % 3], tri[(k + 2) % 3], static_cast<int>(t)});
        }
    }
    return at;
}

// The fans of one vertex: chains of its triangles, each following the one
// before it across a shared edge; open chains first.
std::vector<std::vector<int>> fans(const std::vector<Pair>& pairs) {
    std::unordered_multimap<int, int> byStart;
    std::unordered_set<int> ends;
    for (size_t p = 0; p < pairs.size(); ++p) {
        byStart.emplace(pairs[p].d, static_cast<int>(p));
        ends.insert(pairs[p].e);
    }
    std::vector<char> used(pairs.size(), 0);
    std::vector<std::vector<int>> chains;
    auto follow = [&](int p) {
        std::vector<int> chain;
        while (p >= 0 && !used[p]) {
            used[p] = 1;
            chain.push_back(p);
            int next = -1;
            const auto range = byStart.equal_range(pairs[p].e);
            for (auto it = range.first; it != range.second; ++it) {
                if (!used[it->second]) {
                    next = it->second;
                    break;
                }
            }
            p = next;
        }
        chains.push_back(std::move(chain));
    };
    for (size_t p = 0; p < pairs.size(); ++p) {
        if (!used[p] && !ends.count(pairs[p].d)) {
            follow(static_cast<int>(p));
        }
    }
    for (size_t p = 0; p < pairs.size(); ++p) {
        if (!used[p]) {
            follow(static_cast<int>(p));
        }
    }
    return chains;
}

} // namespace

bool BuildRings(Call& call, int*** ringsOut, int** countsOut, vk_mem* pool) {
    Mesh& mesh = call.mesh;
    // A vertex whose triangles make several fans (the face touches itself
    // there) becomes one vertex per fan.
    {
        const auto at = trianglesAt(mesh);
        const size_t original = mesh.U.size();
        for (size_t v = 0; v < original; ++v) {
            const auto chains = fans(at[v]);
            for (size_t c = 1; c < chains.size(); ++c) {
                const int owner = mesh.add(mesh.U[v], mesh.V[v]);
                for (const int p : chains[c]) {
                    for (int& corner : mesh.triangles[at[v][p].tri]) {
                        if (corner == static_cast<int>(v)) {
                            corner = owner;
                        }
                    }
                }
            }
        }
    }
    const auto at = trianglesAt(mesh);
    const int last = static_cast<int>(mesh.U.size()) - 1;
    int** out = Alloc1DPtInt(last, pool);
    int* cnt = out ? Alloc1DInt(last, pool) : nullptr;
    if (!cnt) {
        return false;
    }
    std::vector<int> ring;
    for (int v = 0; v <= last; ++v) {
        ring.clear();
        const auto chains = fans(at[v]);
        if (chains.size() > 1) {
            return false;
        }
        if (chains.empty()) {
            ring.push_back(-1);
        } else {
            ring.push_back(at[v][chains[0][0]].d);
            for (const int p : chains[0]) {
                ring.push_back(at[v][p].e);
            }
        }
        out[v] = Alloc1DInt(static_cast<int>(ring.size()) - 1, pool);
        if (!out[v]) {
            return false;
        }
        std::copy(ring.begin(), ring.end(), out[v]);
        cnt[v] = chains.empty() ? 0 : static_cast<int>(chains[0].size());
    }
    *ringsOut = out;
    *countsOut = cnt;
    return true;
}

} // namespace curvanta::tess

short VK_NURB_CollectTriangles(int* const* rings, const int* ringCounts, int lastVertex, int** tri0,
                               int** tri1, int** tri2, int* lastTriangle, vk_mem* pool) {
    try {
        std::vector<int> a, b, c;
        a.reserve(2 * static_cast<size_t>(std::max(lastVertex, 0)) + 1);
        for (int j = 0; j <= lastVertex; ++j) {
            const int* ring = rings[j];
            if (!ring || ring[0] == -1) {
                continue;
            }
            for (int k = 0; k < ringCounts[j]; ++k) {
                const int d = ring[k], e = ring[k + 1];
                if (j < d && j < e) {
                    a.push_back(j);
                    b.push_back(d);
                    c.push_back(e);
                }
            }
        }
        const int last = static_cast<int>(a.size()) - 1;
        int* t0 = Alloc1DInt(std::max(last, 0), pool);
        int* t1 = t0 ? Alloc1DInt(std::max(last, 0), pool) : nullptr;
        int* t2 = t1 ? Alloc1DInt(std::max(last, 0), pool) : nullptr;
        if (!t2) {
            return 1;
        }
        std::copy(a.begin(), a.end(), t0);
        std::copy(b.begin(), b.end(), t1);
        std::copy(c.begin(), c.end(), t2);
        *tri0 = t0;
        *tri1 = t1;
        *tri2 = t2;
        *lastTriangle = last;
        return 0;
    } catch (const std::bad_alloc&) {
        return 1;
    }
}
