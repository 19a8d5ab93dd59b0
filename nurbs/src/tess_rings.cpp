// The cell loop over the grid, the neighbour rings of the vertices and the
// triangles read back from the rings.
#include <algorithm>
#include <new>
#include <unordered_map>
#include <unordered_set>

#include "curvanta/memory.h"
#include "tess_internal.h"

namespace curvanta::tess {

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
                    if (!TriangulatePolygon(call.mesh, group)) {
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
