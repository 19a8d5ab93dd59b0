// Triangulation of the cell polygons by an advancing front that takes, on
// each front edge, the vertex that sees the edge under the largest angle
// among those the triangle may reach without crossing the polygons or the
// front. Vertices and edges sit in a uniform grid: a front edge looks only at
// the vertices of a cap on its left that grows until it holds the answer,
// and a new edge is tested only against the edges of the cells it passes, so
// that the work grows as n log n in the number of polygon points rather than
// as n squared.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <deque>
#include <limits>
#include <vector>

#include "pointer_map.h"
#include "tess_internal.h"

namespace curvanta::tess {

namespace {

using curvanta::detail::FlatMap;

// Directed edge (a, b) of local vertex indexes as a non-zero key.
inline uint64_t edgeKey(int a, int b) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(a) + 1) << 32) | static_cast<uint32_t>(b);
}

class Front {
public:
    Front(Mesh& mesh, const std::vector<const std::vector<int>*>& polygons, FrontWork* work)
        : mesh_(mesh), polygons_(polygons), work_(work) {}

    bool run();

private:
    struct Edge {
        int a, b;
        bool alive, constraint;
    };
    struct Entry {
        int edge, next;
    };
    struct Candidate {
        double score;
        int rank, vertex;
    };

    double x(int v) const { return xs_[v]; }
    double y(int v) const { return ys_[v]; }
    int alive(int a, int b) const {
        const int* id = alive_.find(edgeKey(a, b));
        return id ? *id : -1;
    }
    bool isConstraint(int a, int b) const { return constraint_.find(edgeKey(a, b)) != nullptr; }
    bool isUsed(int a, int b) const { return used_.find(edgeKey(a, b)) != nullptr; }

    void setUp();
    int cellX(double v) const;
    int cellY(double v) const;
    template <class F> void cellsOnSegment(double px, double py, double qx, double qy, F f) const;
    template <class F> void cellsInCap(int a, int b, double h, F f) const;
    void file(int id);
    int push(int a, int b);
    void kill(int id);
    bool crosses(int p, int q, int r, int s) const;
    bool blocked(int p, int q);
    double score(int a, int b, double cx, double cy, bool* degenerate) const;
    int choose(int a, int b);

    Mesh& mesh_;
    const std::vector<const std::vector<int>*>& polygons_;
    FrontWork* work_;

    // Local vertices: their mesh index, position, live front edges, touched.
    std::vector<int> global_;
    std::vector<double> xs_, ys_;
    std::vector<int> degree_;
    std::vector<char> touched_;

    std::vector<Edge> edges_;
    std::deque<int> stack_;
    FlatMap<int> alive_;
    FlatMap<char> constraint_;
    FlatMap<char> used_;
    int aliveCount_ = 0;

    // The grid: vertices by cell (fixed), and the edges that may block a new
    // one (the polygon edges and the live front edges) in cell lists.
    double gx_ = 0.0, gy_ = 0.0, hx_ = 1.0, hy_ = 1.0, pad_ = 0.0, cellSize_ = 1.0, diag_ = 0.0;
    int nx_ = 1, ny_ = 1;
    std::vector<int> vertexStart_, vertexCells_;
    std::vector<int> edgeHead_;
    std::vector<Entry> entries_;
    std::vector<int> stamp_;
    int query_ = 0;
    // Per vertex: the call of choose that found it blocked.
    std::vector<int> rejected_;
    int chooseCall_ = 0;
    std::vector<Candidate> candidates_;
};

int Front::cellX(double v) const {
    const double c = std::floor((v - gx_) / hx_);
    return c < 0.0 ? 0 : c >= nx_ ? nx_ - 1 : static_cast<int>(c);
}

int Front::cellY(double v) const {
    const double c = std::floor((v - gy_) / hy_);
    return c < 0.0 ? 0 : c >= ny_ ? ny_ - 1 : static_cast<int>(c);
}

// Every cell that the segment p-q passes or comes within the padding of.
template <class F>
void Front::cellsOnSegment(double px, double py, double qx, double qy, F f) const {
    const double xa = std::min(px, qx), xb = std::max(px, qx);
    const double ya = std::min(py, qy), yb = std::max(py, qy);
    const int ix0 = cellX(xa - pad_), ix1 = cellX(xb + pad_);
    for (int ix = ix0; ix <= ix1; ++ix) {
        double lo = ya, hi = yb;
        if (ix0 != ix1 && xb > xa) {
            // The segment's y over this column's part of [xa, xb].
            const double c0 = std::clamp(gx_ + ix * hx_, xa, xb);
            const double c1 = std::clamp(gx_ + (ix + 1) * hx_, xa, xb);
            const double slope = (qy - py) / (qx - px);
            const double y0 = py + (c0 - px) * slope, y1 = py + (c1 - px) * slope;
            lo = std::clamp(std::min(y0, y1), ya, yb);
            hi = std::clamp(std::max(y0, y1), ya, yb);
        }
        const int iy0 = cellY(lo - pad_), iy1 = cellY(hi + pad_);
        for (int iy = iy0; iy <= iy1; ++iy) {
            if (f(iy * nx_ + ix)) {
                return;
            }
        }
    }
}

// Every cell that meets the cap on the left of a-b cut off by the circle
// through a, b and the point at height h above the middle of a-b: the cells
// of the rectangle on a-b that holds the cap, column by column.
template <class F> void Front::cellsInCap(int a, int b, double h, F f) const {
    const double ax = x(a), ay = y(a), bx = x(b), by = y(b);
    const double L = std::hypot(bx - ax, by - ay);
    const double ux = (bx - ax) / L, uy = (by - ay) / L;
    const double mx = 0.5 * (ax + bx), my = 0.5 * (ay + by);
    // Half the cap's width: half the chord while the centre lies on the
    // right, the radius once it lies on the left.
    const double t = (h * h - 0.25 * L * L) / (2.0 * h);
    const double w = t < 0.0 ? 0.5 * L : h - t;
    const double qx[4] = {mx - w * ux, mx + w * ux, mx + w * ux - h * uy, mx - w * ux - h * uy};
    const double qy[4] = {my - w * uy, my + w * uy, my + w * uy + h * ux, my - w * uy + h * ux};
    const double xa = *std::min_element(qx, qx + 4), xb = *std::max_element(qx, qx + 4);
    const int ix0 = cellX(xa - pad_), ix1 = cellX(xb + pad_);
    for (int ix = ix0; ix <= ix1; ++ix) {
        const double c0 = std::max(xa, gx_ + ix * hx_ - pad_);
        const double c1 = std::min(xb, gx_ + (ix + 1) * hx_ + pad_);
        // The rectangle's y over the column: its corners in it and its sides
        // where they cross the column's bounds.
        double lo = DBL_MAX, hi = -DBL_MAX;
        for (int k = 0; k < 4; ++k) {
            const int k1 = (k + 1) % 4;
            if (qx[k] >= c0 && qx[k] <= c1) {
                lo = std::min(lo, qy[k]);
                hi = std::max(hi, qy[k]);
            }
            const double dx = qx[k1] - qx[k];
            for (const double c : {c0, c1}) {
                if (dx != 0.0 && (c - qx[k]) * (c - qx[k1]) <= 0.0) {
                    const double yc = qy[k] + (c - qx[k]) * (qy[k1] - qy[k]) / dx;
                    lo = std::min(lo, yc);
                    hi = std::max(hi, yc);
                }
            }
        }
        if (lo > hi) {
            continue;
        }
        const int iy0 = cellY(lo - pad_), iy1 = cellY(hi + pad_);
        for (int iy = iy0; iy <= iy1; ++iy) {
            f(iy * nx_ + ix);
        }
    }
}

void Front::setUp() {
    const int n = static_cast<int>(global_.size());
    double x0 = DBL_MAX, x1 = -DBL_MAX, y0 = DBL_MAX, y1 = -DBL_MAX;
    for (int v = 0; v < n; ++v) {
        x0 = std::min(x0, xs_[v]);
        x1 = std::max(x1, xs_[v]);
        y0 = std::min(y0, ys_[v]);
        y1 = std::max(y1, ys_[v]);
    }
    double W = x1 - x0, H = y1 - y0;
    const double ext = std::max(W, H) > 0.0 ? std::max(W, H) : 1.0;
    W = std::max(W, 1e-6 * ext);
    H = std::max(H, 1e-6 * ext);
    // About two vertices a cell, the cells as square as the box allows.
    const double cells = std::max(1.0, 0.5 * n);
    nx_ = std::clamp(static_cast<int>(std::lround(std::sqrt(cells * W / H))), 1, n + 1);
    ny_ = std::clamp(static_cast<int>(std::ceil(cells / nx_)), 1, n + 1);
    gx_ = x0;
    gy_ = y0;
    hx_ = W / nx_;
    hy_ = H / ny_;
    pad_ = 1e-9 * ext;
    cellSize_ = std::max(hx_, hy_);
    diag_ = std::hypot(W, H);
    const int count = nx_ * ny_;
    vertexStart_.assign(count + 1, 0);
    std::vector<int> cellOf(n);
    for (int v = 0; v < n; ++v) {
        cellOf[v] = cellY(ys_[v]) * nx_ + cellX(xs_[v]);
        ++vertexStart_[cellOf[v] + 1];
    }
    for (int c = 0; c < count; ++c) {
        vertexStart_[c + 1] += vertexStart_[c];
    }
    vertexCells_.resize(n);
    std::vector<int> fill(vertexStart_.begin(), vertexStart_.end() - 1);
    for (int v = 0; v < n; ++v) {
        vertexCells_[fill[cellOf[v]]++] = v;
    }
    edgeHead_.assign(count, -1);
    rejected_.assign(n, 0);
}

// The edge goes into the lists of the cells it passes.
void Front::file(int id) {
    const Edge& e = edges_[id];
    cellsOnSegment(x(e.a), y(e.a), x(e.b), y(e.b), [&](int cell) {
        entries_.push_back({id, edgeHead_[cell]});
        edgeHead_[cell] = static_cast<int>(entries_.size()) - 1;
        return false;
    });
}

int Front::push(int a, int b) {
    const int id = static_cast<int>(edges_.size());
    const bool constraint = isConstraint(a, b);
    edges_.push_back({a, b, true, constraint});
    stamp_.push_back(0);
    alive_.put(edgeKey(a, b), id);
    ++degree_[a];
    ++degree_[b];
    ++aliveCount_;
    stack_.push_back(id);
    // A polygon edge is filed once, when the front starts.
    if (!constraint) {
        file(id);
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

// True when the open segment p-q meets the open segment r-s, or passes
// through r or s.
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

// Whether p-q crosses a polygon edge or a live front edge.
bool Front::blocked(int p, int q) {
    ++query_;
    bool hit = false;
    cellsOnSegment(x(p), y(p), x(q), y(q), [&](int cell) {
        int* link = &edgeHead_[cell];
        while (*link >= 0) {
            Entry& entry = entries_[*link];
            const Edge& e = edges_[entry.edge];
            if (!e.constraint && !e.alive) {
                *link = entry.next; // a front edge that has gone
                continue;
            }
            link = &entry.next;
            if (stamp_[entry.edge] == query_) {
                continue;
            }
            stamp_[entry.edge] = query_;
            if (work_) {
                ++work_->edgeTests;
            }
            if (crosses(p, q, e.a, e.b)) {
                hit = true;
                return true;
            }
        }
        return false;
    });
    return hit;
}

// The signed squared cosine of the angle at (cx, cy) seen by a-b.
double Front::score(int a, int b, double cx, double cy, bool* degenerate) const {
    const double cax = x(a) - cx, cay = y(a) - cy, cbx = x(b) - cx, cby = y(b) - cy;
    const double la = std::hypot(cax, cay), lb = std::hypot(cbx, cby);
    if (!(la > 0.0) || !(lb > 0.0)) {
        *degenerate = true;
        return 0.0;
    }
    const double cosine = (cax / la) * (cbx / lb) + (cay / la) * (cby / lb);
    return (cosine > 0.0 ? 1.0 : -1.0) * cosine * cosine;
}

// The vertex that sees a-b under the largest angle among those the triangle
// may reach without crossing the polygons or the front; -1 when none may.
// A vertex seeing a-b under at least the angle at the top of the cap lies in
// the cap, so the best admissible vertex of the cap is the best of all.
int Front::choose(int a, int b) {
    const double ax = x(a), ay = y(a), bx = x(b), by = y(b);
    const double L = std::hypot(bx - ax, by - ay);
    if (!(L > 0.0)) {
        return -1;
    }
    ++chooseCall_;
    bool degenerate = false;
    auto consider = [&](int c) {
        if (c == a || c == b || degree_[c] <= 0 || orient(ax, ay, bx, by, x(c), y(c)) <= 0) {
            return;
        }
        if (work_) {
            ++work_->candidates;
        }
        const double s = score(a, b, x(c), y(c), &degenerate);
        const int rank = (alive(c, a) >= 0 || alive(b, c) >= 0) ? 0 : 1;
        candidates_.push_back({s, rank, c});
    };
    const double lastCap = 4.0 * (diag_ + L);
    for (double h = std::min(L, 2.0 * cellSize_);; h *= 2.0) {
        const bool whole = h > lastCap;
        candidates_.clear();
        double limit = std::numeric_limits<double>::infinity();
        if (whole) {
            for (int c = 0; c < static_cast<int>(global_.size()); ++c) {
                consider(c);
            }
        } else {
            const double nx = -(by - ay) / L, ny = (bx - ax) / L;
            limit = score(a, b, 0.5 * (ax + bx) + h * nx, 0.5 * (ay + by) + h * ny, &degenerate);
            cellsInCap(a, b, h, [&](int cell) {
                for (int k = vertexStart_[cell]; k < vertexStart_[cell + 1]; ++k) {
                    consider(vertexCells_[k]);
                }
            });
        }
        if (degenerate) {
            return -2;
        }
        std::sort(candidates_.begin(), candidates_.end(),
                  [](const Candidate& p, const Candidate& q) {
                      if (p.score != q.score) {
                          return p.score < q.score;
                      }
                      if (p.rank != q.rank) {
                          return p.rank < q.rank;
                      }
                      return p.vertex < q.vertex;
                  });
        for (const Candidate& cand : candidates_) {
            if (cand.score > limit) {
                break;
            }
            const int c = cand.vertex;
            if (rejected_[c] == chooseCall_ || isUsed(b, c) || isUsed(c, a)) {
                continue;
            }
            if (!blocked(a, c) && !blocked(c, b)) {
                return c;
            }
            rejected_[c] = chooseCall_;
        }
        if (whole) {
            return -1;
        }
    }
}

bool Front::run() {
    // Local indexes in the order the vertices are first met.
    FlatMap<int> local;
    for (const auto* poly : polygons_) {
        for (const int v : *poly) {
            const uint64_t key = static_cast<uint64_t>(static_cast<uint32_t>(v)) + 1;
            if (!local.find(key)) {
                local.put(key, static_cast<int>(global_.size()));
                global_.push_back(v);
                xs_.push_back(mesh_.U[v]);
                ys_.push_back(mesh_.V[v]);
            }
        }
    }
    const int n = static_cast<int>(global_.size());
    degree_.assign(n, 0);
    touched_.assign(n, 0);
    const auto loc = [&](int v) {
        return *local.find(static_cast<uint64_t>(static_cast<uint32_t>(v)) + 1);
    };
    const std::vector<int>& P = *polygons_[0];
    if (P.size() < 3) {
        return false;
    }
    setUp();
    std::vector<std::pair<int, int>> constraints;
    for (const auto* poly : polygons_) {
        const int m = static_cast<int>(poly->size());
        for (int k = 0; k < m; ++k) {
            const int a = loc((*poly)[k]), b = loc((*poly)[(k + 1) % m]);
            if (!constraint_.find(edgeKey(a, b))) {
                constraint_.put(edgeKey(a, b), 1);
                constraints.push_back({a, b});
            }
        }
    }
    const int pn = static_cast<int>(P.size());
    for (int k = pn - 1; k >= 0; --k) {
        const int a = loc(P[k]), b = loc(P[(k + 1) % pn]);
        if (alive(a, b) < 0) {
            push(a, b);
        }
    }
    for (size_t h = 1; h < polygons_.size(); ++h) {
        const std::vector<int>& H = *polygons_[h];
        const int m = static_cast<int>(H.size());
        for (int k = 0; k < m; ++k) {
            const int a = loc(H[k]), b = loc(H[(k + 1) % m]);
            if (alive(a, b) < 0) {
                push(a, b);
            }
        }
    }
    // Every polygon edge blocks, whether or not it is on the front.
    for (const auto& [a, b] : constraints) {
        const int id = alive(a, b);
        edges_.push_back({a, b, false, true});
        stamp_.push_back(0);
        if (id >= 0) {
            edges_.pop_back();
            stamp_.pop_back();
            file(id);
        } else {
            file(static_cast<int>(edges_.size()) - 1);
        }
    }
    if (!stack_.empty()) {
        touched_[edges_[stack_.back()].a] = 1;
        touched_[edges_[stack_.back()].b] = 1;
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
        if (ca < 0 && bc < 0 && touched_[c] && deferred <= aliveCount_ + 3) {
            // The triangle would split the front: try the other edges first.
            ++deferred;
            stack_.push_front(id);
            continue;
        }
        deferred = 0;
        mesh_.triangles.push_back({global_[a], global_[b], global_[c]});
        used_.put(edgeKey(a, b), 1);
        used_.put(edgeKey(b, c), 1);
        used_.put(edgeKey(c, a), 1);
        touched_[c] = 1;
        kill(id);
        if (ca >= 0) {
            kill(ca);
        } else if (!isConstraint(a, c) && alive(a, c) < 0) {
            push(a, c);
        }
        if (bc >= 0) {
            kill(bc);
        } else if (!isConstraint(c, b) && alive(c, b) < 0) {
            push(c, b);
        }
    }
    return true;
}

} // namespace

bool TriangulatePolygon(Mesh& mesh, const std::vector<const std::vector<int>*>& polygons,
                        FrontWork* work) {
    Front front(mesh, polygons, work);
    return front.run();
}

} // namespace curvanta::tess
