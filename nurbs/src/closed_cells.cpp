// The cell tree of the closed-surface mesher, the trim pieces of its leaves,
// the leaves' polygons and the inside or outside of the leaves without trim.
#include <algorithm>
#include <cmath>
#include <numeric>

#include "curvanta/closed_mesh.h"
#include "curvanta/flatness.h"
#include "closed_mesh_internal.h"
#include "tess_patch.h"

namespace curvanta::closed {

namespace {

// A tree that would pass this many cells is refused instead of exhausting
// memory.
constexpr size_t kMaxCells = 4000000;

// Position of a point of the cell's boundary along its perimeter: bottom
// 0 .. 1 by u, right 1 .. 2 by v, top 2 .. 3 by descending u, left 3 .. 4 by
// descending v; a corner counts as the side that leaves it. A point off the
// boundary (rounding) takes the position of the nearest side point.
double perimeterPos(const VK_MeshCell& c, const Uv& p) {
    const double w = c.u1 - c.u0, h = c.v1 - c.v0;
    switch (VK_NURB_CellPtCode(p.u, p.v, c.u0, c.u1, c.v0, c.v1)) {
    case 8:
        return 0.0;
    case 9:
        return 1.0;
    case 10:
        return 2.0;
    case 11:
        return 3.0;
    case 12:
        return (p.u - c.u0) / w;
    case 13:
        return 1.0 + (p.v - c.v0) / h;
    case 14:
        return 2.0 + (c.u1 - p.u) / w;
    case 15:
        return 3.0 + (c.v1 - p.v) / h;
    default:
        break;
    }
    const double u = std::clamp(p.u, c.u0, c.u1), v = std::clamp(p.v, c.v0, c.v1);
    const double d[4] = {std::fabs(p.v - c.v0), std::fabs(p.u - c.u1), std::fabs(p.v - c.v1),
                         std::fabs(p.u - c.u0)};
    const int side = static_cast<int>(std::min_element(d, d + 4) - d);
    switch (side) {
    case 0:
        return std::min((u - c.u0) / w, 1.0 - 1e-15);
    case 1:
        return 1.0 + std::min((v - c.v0) / h, 1.0 - 1e-15);
    case 2:
        return 2.0 + std::min((c.u1 - u) / w, 1.0 - 1e-15);
    default:
        return 3.0 + std::min((c.v1 - v) / h, 1.0 - 1e-15);
    }
}

Uv cornerAt(const VK_MeshCell& c, int k) {
    switch (k & 3) {
    case 0:
        return {c.u0, c.v0};
    case 1:
        return {c.u1, c.v0};
    case 2:
        return {c.u1, c.v1};
    default:
        return {c.u0, c.v1};
    }
}

void setCornerState(VK_MeshCell& c, int k, short s) {
    switch (k & 3) {
    case 0:
        c.state00 = s;
        break;
    case 1:
        c.state10 = s;
        break;
    case 2:
        c.state11 = s;
        break;
    default:
        c.state01 = s;
        break;
    }
}

// The cell's boundary vertices (corners and the corners of neighbours on
// its sides) with their perimeter positions, in counter-clockwise order.
void boundaryVertices(const Call& call, const VK_MeshCell& c, std::vector<Uv>& pts,
                      std::vector<double>& pos) {
    pts.clear();
    pos.clear();
    std::vector<Uv> side;
    for (int k = 0; k < 4; ++k) {
        pts.push_back(cornerAt(c, k));
        pos.push_back(k);
        SideVertices(call, c, k, side);
        for (const Uv& p : side) {
            pts.push_back(p);
            pos.push_back(perimeterPos(c, p));
        }
    }
}

double twiceArea(const std::vector<Uv>& p) {
    double a = 0.0;
    for (size_t k = 0; k + 1 < p.size(); ++k) {
        a += p[k].u * p[k + 1].v - p[k + 1].u * p[k].v;
    }
    if (!p.empty()) {
        a += p.back().u * p.front().v - p.front().u * p.back().v;
    }
    return a;
}

// Clips A-B to the closed rectangle of the cell (Liang-Barsky). Points on a
// side get the side's coordinate exactly, so that neighbouring cells find
// the same crossing.
struct Piece {
    double t0, t1;
    Uv a, b;
};

bool clipSegment(const VK_MeshCell& c, const Uv& A, const Uv& B, Piece* out) {
    const double du = B.u - A.u, dv = B.v - A.v;
    const double p[4] = {-du, du, -dv, dv};
    const double q[4] = {A.u - c.u0, c.u1 - A.u, A.v - c.v0, c.v1 - A.v};
    double t0 = 0.0, t1 = 1.0;
    int s0 = -1, s1 = -1;
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) {
                return false;
            }
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0.0) {
            if (r > t1) {
                return false;
            }
            if (r > t0) {
                t0 = r;
                s0 = i;
            }
        } else {
            if (r < t0) {
                return false;
            }
            if (r < t1) {
                t1 = r;
                s1 = i;
            }
        }
    }
    const double snapU = 1e-12 * (c.u1 - c.u0), snapV = 1e-12 * (c.v1 - c.v0);
    auto at = [&](double t, int side, const Uv& end) {
        if (side < 0) {
            return end;
        }
        Uv r{A.u + t * du, A.v + t * dv};
        const double sides[4] = {c.u0, c.u1, c.v0, c.v1};
        if (side < 2) {
            r.u = sides[side];
            r.v = std::clamp(r.v, c.v0, c.v1);
        } else {
            r.v = sides[side];
            r.u = std::clamp(r.u, c.u0, c.u1);
        }
        // A crossing at a corner is the corner itself, whichever side found it.
        if (std::fabs(r.u - c.u0) < snapU) {
            r.u = c.u0;
        } else if (std::fabs(r.u - c.u1) < snapU) {
            r.u = c.u1;
        }
        if (std::fabs(r.v - c.v0) < snapV) {
            r.v = c.v0;
        } else if (std::fabs(r.v - c.v1) < snapV) {
            r.v = c.v1;
        }
        return r;
    };
    out->t0 = t0;
    out->t1 = t1;
    out->a = at(t0, s0, A);
    out->b = at(t1, s1, B);
    return true;
}

// Leaves whose closed rectangle meets the closed box.
void leavesInBox(const Call& call, int node, double u0, double u1, double v0, double v1,
                 std::vector<int>& out) {
    const VK_MeshCell& c = call.cells[node];
    if (c.u1 < u0 || c.u0 > u1 || c.v1 < v0 || c.v0 > v1) {
        return;
    }
    if (c.split == 0) {
        out.push_back(node);
        return;
    }
    leavesInBox(call, c.child0, u0, u1, v0, v1, out);
    leavesInBox(call, c.child1, u0, u1, v0, v1, out);
}

// Leaves across the side of the cell, with the stretch (lo, hi) of the side
// they share.
struct Across {
    int leaf;
    double lo, hi;
};

void acrossSide(const Call& call, int node, const VK_MeshCell& L, int side,
                std::vector<Across>& out) {
    const VK_MeshCell& c = call.cells[node];
    bool meets;
    double lo, hi;
    switch (side) {
    case 0: // v = L.v0, from below
        meets = c.v0 < L.v0 && L.v0 <= c.v1;
        lo = std::max(c.u0, L.u0);
        hi = std::min(c.u1, L.u1);
        break;
    case 1:
        meets = c.u0 <= L.u1 && L.u1 < c.u1;
        lo = std::max(c.v0, L.v0);
        hi = std::min(c.v1, L.v1);
        break;
    case 2:
        meets = c.v0 <= L.v1 && L.v1 < c.v1;
        lo = std::max(c.u0, L.u0);
        hi = std::min(c.u1, L.u1);
        break;
    default:
        meets = c.u0 < L.u0 && L.u0 <= c.u1;
        lo = std::max(c.v0, L.v0);
        hi = std::min(c.v1, L.v1);
        break;
    }
    if (!meets || !(hi > lo)) {
        return;
    }
    if (c.split == 0) {
        out.push_back({node, lo, hi});
        return;
    }
    acrossSide(call, c.child0, L, side, out);
    acrossSide(call, c.child1, L, side, out);
}

// The step a-b runs along a side of the cell in the counter-clockwise
// direction of its boundary.
bool boundaryStep(const VK_MeshCell& c, const Uv& a, const Uv& b) {
    return (a.v == c.v0 && b.v == c.v0 && b.u > a.u) || (a.u == c.u1 && b.u == c.u1 && b.v > a.v) ||
           (a.v == c.v1 && b.v == c.v1 && b.u < a.u) || (a.u == c.u0 && b.u == c.u0 && b.v < a.v);
}

bool coversPos(const VK_MeshCell& c, double s) {
    for (const Stretch& st : c.inside) {
        if ((st.a <= s && s <= st.b) || (st.a <= s + 4.0 && s + 4.0 <= st.b)) {
            return true;
        }
    }
    return false;
}

int findRoot(std::vector<int>& parent, int x) {
    while (parent[x] != x) {
        parent[x] = parent[parent[x]];
        x = parent[x];
    }
    return x;
}

} // namespace

void SideVertices(const Call& call, const VK_MeshCell& c, int side, std::vector<Uv>& out) {
    out.clear();
    const bool vertical = side == 1 || side == 3;
    const double line = side == 0 ? c.v0 : side == 1 ? c.u1 : side == 2 ? c.v1 : c.u0;
    const double lo = vertical ? c.v0 : c.u0, hi = vertical ? c.v1 : c.u1;
    const auto& table = vertical ? call.onU : call.onV;
    const auto it = table.find(line);
    if (it == table.end()) {
        return;
    }
    const std::vector<double>& vals = it->second;
    auto first = std::upper_bound(vals.begin(), vals.end(), lo);
    auto last = std::lower_bound(vals.begin(), vals.end(), hi);
    for (auto p = first; p < last; ++p) {
        out.push_back(vertical ? Uv{line, *p} : Uv{*p, line});
    }
    if (side >= 2) {
        std::reverse(out.begin(), out.end());
    }
}

short VK_NURB_BuildCellTree(Call& call, double sideTol, double paramTol) {
    if (!(sideTol >= 1e-7)) {
        return 1;
    }
    const double d = 20.0 * paramTol;
    call.cells.clear();
    VK_MeshCell root;
    root.u1 = call.Lu;
    root.v1 = call.Lv;
    call.cells.push_back(root);
    std::vector<int> stack = {0};
    tess::PatchExtractor extractor;
    while (!stack.empty()) {
        const int id = stack.back();
        stack.pop_back();
        const double u0 = call.cells[id].u0, u1 = call.cells[id].u1;
        const double v0 = call.cells[id].v0, v1 = call.cells[id].v1;
        if (u1 - u0 < 1e-12 || v1 - v0 < 1e-12 || call.cells.size() + 2 > kMaxCells) {
            return 1;
        }
        if (!extractor.extract(call.sf, u0, u1, v0, v1)) {
            return 1;
        }
        short accept = 0;
        short direction = u1 - u0 >= v1 - v0 ? 2 : 1;
        VK_NURB_CheckSfPoles(extractor.patch(), sideTol, &accept, &direction);
        if (accept) {
            // A leaf never holds a whole loop: its pieces would close inside.
            bool holds = false;
            for (const Loop& l : call.loops) {
                if (u0 <= l.umin && u1 >= l.umax && v0 <= l.vmin && v1 >= l.vmax) {
                    direction = l.vmax - l.vmin >= l.umax - l.umin ? 1 : 2;
                    holds = true;
                    break;
                }
            }
            if (!holds) {
                continue;
            }
        }
        const bool inV = direction == 1;
        const double lo = inV ? v0 : u0, hi = inV ? v1 : u1;
        double m = 0.5 * (lo + hi);
        if (hi - m > d) {
            // A split just beside a loop's extreme moves off it.
            double best = inV ? call.Lv : call.Lu;
            double edge = 0.0;
            bool isMin = true, found = false;
            for (const Loop& l : call.loops) {
                const double ends[2] = {inV ? l.vmin : l.umin, inV ? l.vmax : l.umax};
                for (int k = 0; k < 2; ++k) {
                    if (std::fabs(ends[k] - m) < best) {
                        best = std::fabs(ends[k] - m);
                        edge = ends[k];
                        isMin = k == 0;
                        found = true;
                    }
                }
            }
            if (found && best < d) {
                if (isMin && edge - d > lo) {
                    m = edge - d;
                } else if (!isMin && edge + d < hi) {
                    m = edge + d;
                }
            }
        }
        VK_MeshCell a, b;
        a.parent = b.parent = id;
        a.u0 = b.u0 = u0;
        a.u1 = b.u1 = u1;
        a.v0 = b.v0 = v0;
        a.v1 = b.v1 = v1;
        if (inV) {
            a.v0 = m; // upper
            b.v1 = m; // lower
        } else {
            a.u1 = m; // left
            b.u0 = m; // right
        }
        const int ia = static_cast<int>(call.cells.size());
        call.cells.push_back(a);
        call.cells.push_back(b);
        VK_MeshCell& c = call.cells[id];
        c.split = inV ? 2 : 1;
        c.child0 = ia;
        c.child1 = ia + 1;
        // The lower (left) half is done after the upper (right) one.
        stack.push_back(inV ? ia + 1 : ia);
        stack.push_back(inV ? ia : ia + 1);
    }
    return 0;
}

void VK_NURB_CollectLeafCells(Call& call) {
    call.leaves.clear();
    std::vector<int> stack = {0};
    while (!stack.empty()) {
        const int id = stack.back();
        stack.pop_back();
        const VK_MeshCell& c = call.cells[id];
        if (c.split == 0) {
            call.leaves.push_back(id);
        } else {
            stack.push_back(c.child1);
            stack.push_back(c.child0);
        }
    }
    call.onU.clear();
    call.onV.clear();
    for (const int id : call.leaves) {
        const VK_MeshCell& c = call.cells[id];
        for (const double u : {c.u0, c.u1}) {
            call.onU[u].push_back(c.v0);
            call.onU[u].push_back(c.v1);
        }
        for (const double v : {c.v0, c.v1}) {
            call.onV[v].push_back(c.u0);
            call.onV[v].push_back(c.u1);
        }
    }
    for (auto* table : {&call.onU, &call.onV}) {
        for (auto& [line, vals] : *table) {
            std::sort(vals.begin(), vals.end());
            vals.erase(std::unique(vals.begin(), vals.end()), vals.end());
        }
    }
}

void VK_NURB_ClipLoopsToCells(Call& call) {
    struct Cut {
        int seg;
        Piece piece;
    };
    std::vector<std::vector<Cut>> cuts(call.cells.size());
    std::vector<int> found;
    for (const Loop& loop : call.loops) {
        for (std::vector<Cut>& c : cuts) {
            c.clear();
        }
        const int segs = static_cast<int>(loop.pts.size()) - 1;
        for (int k = 0; k < segs; ++k) {
            const Uv A = loop.pts[k], B = loop.pts[k + 1];
            // A step across most of a closed direction crosses the seam: it
            // is clipped as it runs on beyond the seam from either end.
            double su = 0.0, sv = 0.0;
            if (call.closedU && std::fabs(B.u - A.u) > 0.75 * call.Lu) {
                su = B.u < A.u ? call.Lu : -call.Lu;
            }
            if (call.closedV && std::fabs(B.v - A.v) > 0.75 * call.Lv) {
                sv = B.v < A.v ? call.Lv : -call.Lv;
            }
            for (int iu = 0; iu < (su != 0.0 ? 2 : 1); ++iu) {
                for (int iv = 0; iv < (sv != 0.0 ? 2 : 1); ++iv) {
                    // Image (iu, iv): A moved back by the shift, or B on.
                    const Uv a{A.u - iu * su, A.v - iv * sv};
                    const Uv b{B.u + (1 - iu) * su, B.v + (1 - iv) * sv};
                    const Uv a2 = su != 0.0 || sv != 0.0 ? a : A;
                    const Uv b2 = su != 0.0 || sv != 0.0 ? b : B;
                    found.clear();
                    leavesInBox(call, 0, std::min(a2.u, b2.u), std::max(a2.u, b2.u),
                                std::min(a2.v, b2.v), std::max(a2.v, b2.v), found);
                    for (const int leaf : found) {
                        Piece p;
                        if (clipSegment(call.cells[leaf], a2, b2, &p)) {
                            cuts[leaf].push_back({k, p});
                        }
                    }
                }
            }
        }
        for (const int leaf : call.leaves) {
            const std::vector<Cut>& list = cuts[leaf];
            if (list.empty()) {
                continue;
            }
            // Pieces that meet at a loop point join into one chain.
            std::vector<Chain> chains;
            std::vector<int> firstSeg, lastSeg;
            std::vector<bool> startsAt0, endsAt1;
            for (size_t i = 0; i < list.size(); ++i) {
                const Cut& c = list[i];
                const bool joins = i > 0 && list[i - 1].seg + 1 == c.seg &&
                                   list[i - 1].piece.t1 == 1.0 && c.piece.t0 == 0.0 &&
                                   list[i - 1].piece.b.u == c.piece.a.u &&
                                   list[i - 1].piece.b.v == c.piece.a.v;
                if (!joins) {
                    chains.push_back({{c.piece.a}});
                    firstSeg.push_back(c.seg);
                    startsAt0.push_back(c.piece.t0 == 0.0);
                    lastSeg.push_back(c.seg);
                    endsAt1.push_back(false);
                }
                chains.back().pts.push_back(c.piece.b);
                lastSeg.back() = c.seg;
                endsAt1.back() = c.piece.t1 == 1.0;
            }
            // The loop's last point is its first: the chain through it is one.
            const size_t n = chains.size();
            if (n > 1 && lastSeg[n - 1] == segs - 1 && endsAt1[n - 1] && firstSeg[0] == 0 &&
                startsAt0[0] && chains[n - 1].pts.back().u == chains[0].pts.front().u &&
                chains[n - 1].pts.back().v == chains[0].pts.front().v) {
                Chain& last = chains[n - 1];
                last.pts.insert(last.pts.end(), chains[0].pts.begin() + 1, chains[0].pts.end());
                chains[0] = std::move(last);
                chains.pop_back();
            }
            VK_MeshCell& cell = call.cells[leaf];
            for (Chain& ch : chains) {
                std::vector<Uv> pts;
                for (const Uv& p : ch.pts) {
                    if (pts.empty() || p.u != pts.back().u || p.v != pts.back().v) {
                        pts.push_back(p);
                    }
                }
                // Steps along a side, running the way the cell's boundary
                // runs, bound nothing the walk would not: they only tell that
                // the face lies on the cell's side of them (a seam, or a side
                // of the rectangle that the loop follows). The chain is cut
                // there.
                std::vector<Uv> run;
                for (size_t k = 0; k < pts.size(); ++k) {
                    if (k > 0 && boundaryStep(cell, pts[k - 1], pts[k])) {
                        cell.sideInside = true;
                        if (run.size() >= 2) {
                            cell.chains.push_back({std::move(run)});
                        }
                        run.clear();
                    }
                    run.push_back(pts[k]);
                }
                if (run.size() >= 2) {
                    cell.chains.push_back({std::move(run)});
                }
            }
        }
    }
}

void VK_NURB_AssembleCellPolygons(Call& call, VK_MeshCell& cell) {
    const size_t n = cell.chains.size();
    std::vector<double> in(n), out(n);
    std::vector<bool> ccw(n);
    for (size_t k = 0; k < n; ++k) {
        in[k] = perimeterPos(cell, cell.chains[k].pts.front());
        out[k] = perimeterPos(cell, cell.chains[k].pts.back());
        ccw[k] = twiceArea(cell.chains[k].pts) > 0.0;
    }
    std::vector<Uv> bpts;
    std::vector<double> bpos;
    boundaryVertices(call, cell, bpts, bpos);
    cell.state00 = cell.state10 = cell.state11 = cell.state01 = 7;
    std::vector<bool> used(n, false);
    for (size_t start = 0; start < n; ++start) {
        if (used[start]) {
            continue;
        }
        std::vector<Uv> poly;
        size_t cur = start;
        for (size_t guard = 0; guard <= n; ++guard) {
            used[cur] = true;
            const std::vector<Uv>& pts = cell.chains[cur].pts;
            poly.insert(poly.end(), pts.begin(), pts.end());
            // The next chain entering ahead along the boundary; the one
            // that closes the polygon among them.
            const double e = out[cur];
            size_t next = n;
            double best = 5.0;
            for (size_t k = 0; k < n; ++k) {
                if (used[k] && k != start) {
                    continue;
                }
                double dist = in[k] - e;
                if (dist < 0.0) {
                    dist += 4.0;
                }
                // A chain that leaves where it came in: alone when it runs
                // counter-clockwise, round the whole boundary otherwise.
                if (k == cur && dist == 0.0 && !ccw[k]) {
                    dist = 4.0;
                }
                if (dist < best || (dist == best && k == start)) {
                    best = dist;
                    next = k;
                }
            }
            if (next == n) {
                break;
            }
            const double b = e + best;
            if (best > 0.0) {
                cell.inside.push_back({e, b});
            }
            // The boundary vertices passed on the way, corners among them.
            std::vector<std::pair<double, Uv>> passed;
            for (size_t k = 0; k < bpts.size(); ++k) {
                for (const double s : {bpos[k], bpos[k] + 4.0}) {
                    if (s > e && s < b) {
                        passed.push_back({s, bpts[k]});
                        if (k < bpts.size() && bpos[k] == std::floor(bpos[k])) {
                            setCornerState(cell, static_cast<int>(bpos[k]), 6);
                        }
                    }
                }
            }
            std::sort(passed.begin(), passed.end(),
                      [](const auto& x, const auto& y) { return x.first < y.first; });
            for (const auto& [s, p] : passed) {
                poly.push_back(p);
            }
            if (next == start) {
                break;
            }
            cur = next;
        }
        // Consecutive repeats (a chain ending where the next begins) go.
        std::vector<Uv> clean;
        for (const Uv& p : poly) {
            if (clean.empty() || p.u != clean.back().u || p.v != clean.back().v) {
                clean.push_back(p);
            }
        }
        while (clean.size() > 1 && clean.back().u == clean.front().u &&
               clean.back().v == clean.front().v) {
            clean.pop_back();
        }
        if (clean.size() >= 3) {
            cell.polygons.push_back(std::move(clean));
        }
    }
    cell.state = 1;
}

void VK_NURB_ClassifyCells(Call& call) {
    const int count = static_cast<int>(call.cells.size());
    std::vector<int> parent(count);
    std::iota(parent.begin(), parent.end(), 0);
    std::vector<short> evidence(count, 0);
    std::vector<Across> across;
    for (const int id : call.leaves) {
        const VK_MeshCell& L = call.cells[id];
        if (L.state == 1) {
            continue;
        }
        for (int side = 0; side < 4; ++side) {
            across.clear();
            acrossSide(call, 0, L, side, across);
            for (const Across& a : across) {
                const VK_MeshCell& N = call.cells[a.leaf];
                if (N.state != 1) {
                    const int ra = findRoot(parent, id), rb = findRoot(parent, a.leaf);
                    if (ra != rb) {
                        parent[ra] = rb;
                    }
                    continue;
                }
                // Whether the face covers the middle of the shared stretch,
                // as the neighbour's boundary walk found it.
                const double mid = 0.5 * (a.lo + a.hi);
                Uv probe;
                switch (side) {
                case 0:
                    probe = {mid, L.v0};
                    break;
                case 1:
                    probe = {L.u1, mid};
                    break;
                case 2:
                    probe = {mid, L.v1};
                    break;
                default:
                    probe = {L.u0, mid};
                    break;
                }
                const short s = coversPos(N, perimeterPos(N, probe)) ? 6 : 7;
                if (evidence[id] == 0) {
                    evidence[id] = s;
                }
            }
        }
    }
    // What a neighbour's walk found decides; a loop running along the side
    // of a leaf only where nothing else does (the loop along a seam may pass
    // through a hole that crosses the seam).
    std::vector<short> verdict(count, 0);
    for (const int id : call.leaves) {
        if (call.cells[id].state != 1 && evidence[id] != 0) {
            short& v = verdict[findRoot(parent, id)];
            if (v == 0) {
                v = evidence[id];
            }
        }
    }
    for (const int id : call.leaves) {
        if (call.cells[id].state != 1 && call.cells[id].sideInside) {
            short& v = verdict[findRoot(parent, id)];
            if (v == 0) {
                v = 6;
            }
        }
    }
    for (const int id : call.leaves) {
        VK_MeshCell& c = call.cells[id];
        if (c.state == 1) {
            continue;
        }
        const short v = verdict[findRoot(parent, id)];
        c.state = v == 6 ? 6 : 7;
        c.state00 = c.state10 = c.state11 = c.state01 = c.state;
        if (c.state == 6) {
            std::vector<Uv> poly, side;
            for (int k = 0; k < 4; ++k) {
                poly.push_back(cornerAt(c, k));
                SideVertices(call, c, k, side);
                poly.insert(poly.end(), side.begin(), side.end());
            }
            c.polygons.push_back(std::move(poly));
        }
    }
}

} // namespace curvanta::closed

short VK_NURB_CellPtCode(double x, double y, double u0, double u1, double v0, double v1) {
    const bool onL = x == u0, onR = x == u1, onB = y == v0, onT = y == v1;
    const bool inU = u0 < x && x < u1, inV = v0 < y && y < v1;
    if (onL && onB) {
        return 8;
    }
    if (onR && onB) {
        return 9;
    }
    if (onR && onT) {
        return 10;
    }
    if (onL && onT) {
        return 11;
    }
    if (onB && inU) {
        return 12;
    }
    if (onR && inV) {
        return 13;
    }
    if (onT && inU) {
        return 14;
    }
    if (onL && inV) {
        return 15;
    }
    return inU && inV ? 6 : 7;
}
