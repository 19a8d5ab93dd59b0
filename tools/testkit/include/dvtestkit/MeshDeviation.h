#pragma once
// How far a shaded model's triangles stray from the true surfaces, measured
// the same way for every side of a comparison: at the centroid and the edge
// midpoints of every stride-th triangle, each point's distance to its face's
// surface (closed forms for the analytic kinds, a projection for NURBS).
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "corvane/VcGroup.h"
#include "corvane/VcList.h"
#include "curvanta/evaluation.h"
#include "curvanta/projection.h"
#include "dvtestkit/TriangleSamples.h"
#include "knotform/VcNurbSf.h"
#include "knotform/VcPrimSf.h"
#include "tessaline/VcFacetList.h"
#include "tessaline/VcSurface.h"
#include "tessaline/VcTriSet.h"
#include "tessaline/VcVtx.h"

namespace dvtest {

// Distance of q from an analytic face's whole surface; NaN for the
// elliptic and degenerate kinds, which are not measured.
inline double PrimSurfaceDistance(const VcPrimSf& f, const VcPoint3D& q) {
    const VK_AXIS2PLACE* place = nullptr;
    switch (f.kind) {
    case VD_PRIM_PLANE:
        place = f.plane;
        break;
    case VD_PRIM_CYLINDER:
    case VD_PRIM_CONE:
        place = f.cone;
        break;
    case VD_PRIM_SPHERE:
        place = f.sphere;
        break;
    case VD_PRIM_TORUS:
        place = f.torus;
        break;
    default:
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (!place)
        return std::numeric_limits<double>::quiet_NaN();
    const VcPoint3D o(place->location.x, place->location.y, place->location.z);
    VcPoint3D z(place->axis.x, place->axis.y, place->axis.z);
    z = z * (1.0 / z.GetLength());
    const VcPoint3D d = q - o;
    const double h = d.x * z.x + d.y * z.y + d.z * z.z;
    const VcPoint3D radial = d - z * h;
    const double rho = radial.GetLength();
    switch (f.kind) {
    case VD_PRIM_PLANE:
        return std::fabs(h);
    case VD_PRIM_CYLINDER:
    case VD_PRIM_CONE: {
        // A face may lie beyond the apex, on the cone's other nappe.
        const double a = f.cone->semiAngle * M_PI / 180.0;
        return std::fabs(rho - std::fabs(f.cone->radius + h * std::tan(a))) * std::cos(a);
    }
    case VD_PRIM_SPHERE:
        return std::fabs(d.GetLength() - f.sphere->radius);
    default:
        return std::fabs(std::hypot(rho - f.torus->majorRadius, h) - f.torus->minorRadius);
    }
}

// The points of a NURBS surface on a grid over its range, made once per
// face, and the distance of a point from the surface found on it: every
// cell of the grid that could hold the nearest foot (its corners less its
// size no farther than the nearest point found) is searched, nearest
// first, on a finer grid of its own and by a projection from there. A
// projection from one node alone may end on a far fold or an edge of the
// face (a sphere's pole, a spindle torus's tip, the rim of a half
// revolution) and report a stray the mesh does not have.
struct NurbsGrid {
    static constexpr int kSteps = 48;
    const VK_SURFACE* surface = nullptr;

    explicit NurbsGrid(const VK_SURFACE* s) : surface(s) {
        if (!s || !s->knotsU || !s->knotsV || !s->net)
            return;
        lo_[0] = s->knotsU->data[s->degreeU];
        hi_[0] = s->knotsU->data[s->knotsU->last - s->degreeU];
        lo_[1] = s->knotsV->data[s->degreeV];
        hi_[1] = s->knotsV->data[s->knotsV->last - s->degreeV];
        const int n = kSteps + 1;
        nodes_.resize(std::size_t(n) * n);
        for (int i = 0; i <= kSteps; ++i)
            for (int j = 0; j <= kSteps; ++j)
                nodes_[Index(i, j)] = At(U(i, kSteps), V(j, kSteps));
        cells_.resize(std::size_t(kSteps) * kSteps);
        for (int i = 0; i < kSteps; ++i)
            for (int j = 0; j < kSteps; ++j) {
                // The box of the cell's corners and middle, widened by a
                // share of its size for the bulge of the surface between.
                const std::optional<VK_POINT> p[5] = {
                    nodes_[Index(i, j)], nodes_[Index(i + 1, j)], nodes_[Index(i, j + 1)],
                    nodes_[Index(i + 1, j + 1)],
                    At(U(2 * i + 1, 2 * kSteps), V(2 * j + 1, 2 * kSteps))};
                Box& b = cells_[std::size_t(i) * kSteps + j];
                for (const std::optional<VK_POINT>& q : p) {
                    if (!q) {
                        b.whole = false;
                        break;
                    }
                    const double c[3] = {q->x, q->y, q->z};
                    for (int k = 0; k < 3; ++k) {
                        b.lo[k] = std::min(b.lo[k], c[k]);
                        b.hi[k] = std::max(b.hi[k], c[k]);
                    }
                }
                if (!b.whole)
                    continue;
                const double size =
                    std::hypot(b.hi[0] - b.lo[0], b.hi[1] - b.lo[1], b.hi[2] - b.lo[2]);
                for (int k = 0; k < 3; ++k) {
                    b.lo[k] -= kBulge * size;
                    b.hi[k] += kBulge * size;
                }
            }
    }

    // Distance of q from the surface; NaN when no cell of it evaluates. The
    // projection from the nearest node most often finds the foot at once,
    // and any point of the surface bounds the distance: a distance it finds
    // up to `exact` is given as found, a larger one is searched for on the
    // cells (a stray then is the mesh's, not the search's).
    double Distance(const VcPoint3D& q, double exact = 0.0) const {
        const VK_POINT t{q.x, q.y, q.z};
        double best = std::numeric_limits<double>::infinity();
        gaps_.assign(nodes_.size(), std::numeric_limits<double>::infinity());
        std::size_t nearest = 0;
        for (std::size_t k = 0; k < nodes_.size(); ++k)
            if (nodes_[k]) {
                gaps_[k] = Gap(*nodes_[k], t);
                if (gaps_[k] < best) {
                    best = gaps_[k];
                    nearest = k;
                }
            }
        if (!std::isfinite(best))
            return std::numeric_limits<double>::quiet_NaN();
        const int ni = int(nearest / (kSteps + 1)), nj = int(nearest % (kSteps + 1));
        bool within = false;
        best = std::min(best, ProjectFrom(U(ni, kSteps), V(nj, kSteps), t, std::min(ni, kSteps - 1),
                                          std::min(nj, kSteps - 1), within));
        if (best <= exact)
            return best;
        // Each cell's least distance its box allows: only the cells that
        // could hold a nearer foot are searched.
        std::vector<std::pair<double, int>> open; // lower bound, cell
        for (int i = 0; i < kSteps; ++i)
            for (int j = 0; j < kSteps; ++j) {
                const Box& b = cells_[std::size_t(i) * kSteps + j];
                if (!b.whole)
                    continue;
                const double c[3] = {t.x, t.y, t.z};
                double d2 = 0.0;
                for (int k = 0; k < 3; ++k) {
                    const double out = std::max({b.lo[k] - c[k], 0.0, c[k] - b.hi[k]});
                    d2 += out * out;
                }
                const double bound = std::sqrt(d2);
                if (bound <= best)
                    open.emplace_back(bound, i * kSteps + j);
            }
        std::sort(open.begin(), open.end());
        for (const auto& [bound, cell] : open) {
            if (bound > best)
                break;
            best = std::min(best, SearchCell(cell / kSteps, cell % kSteps, t));
        }
        return best;
    }

private:
    static constexpr int kInCell = 8;     // steps across a cell searched
    static constexpr double kBulge = 0.1; // of a cell's size, beyond its points' box
    struct Box {
        double lo[3] = {std::numeric_limits<double>::infinity(),
                        std::numeric_limits<double>::infinity(),
                        std::numeric_limits<double>::infinity()};
        double hi[3] = {-std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity()};
        bool whole = true;
    };

    std::size_t Index(int i, int j) const { return std::size_t(i) * (kSteps + 1) + j; }
    double U(int i, int steps) const { return lo_[0] + (hi_[0] - lo_[0]) * i / steps; }
    double V(int j, int steps) const { return lo_[1] + (hi_[1] - lo_[1]) * j / steps; }
    // The surface at (u, v): the span after a knot, the one before at the
    // upper end.
    std::optional<VK_POINT> At(double u, double v) const {
        VK_POINT p{};
        if (VK_NURB_CalcPtNurbSf(surface, u, v, u >= hi_[0] ? 2 : 1, v >= hi_[1] ? 2 : 1, &p) !=
                0 ||
            !std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return std::nullopt;
        return p;
    }
    static double Gap(const VK_POINT& a, const VK_POINT& b) {
        return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
    }

    // A projection from (u, v): the distance of the point it ends on (the
    // surface's even where its strict ending is not met, which on a big
    // model it rarely is), and whether that point lies within the cell
    // (i, j) or beside it.
    double ProjectFrom(double u, double v, const VK_POINT& t, int i, int j, bool& within) const {
        double fu = u, fv = v;
        VK_POINT foot{};
        VK_NURB_ProjectPtSf(surface, t, u, v, 1e-12, 1e-12, &fu, &fv, &foot);
        within = false;
        if (!std::isfinite(foot.x) || !std::isfinite(foot.y) || !std::isfinite(foot.z))
            return std::numeric_limits<double>::infinity();
        const double du = (hi_[0] - lo_[0]) / kSteps, dv = (hi_[1] - lo_[1]) / kSteps;
        within = fu >= U(i, kSteps) - du && fu <= U(i + 1, kSteps) + du &&
                 fv >= V(j, kSteps) - dv && fv <= V(j + 1, kSteps) + dv;
        return Gap(foot, t);
    }

    // The nearest point of the cell: projected from its nearest corner; where
    // that ends outside the cell, from the nearest point of a finer grid
    // over it, searched closer about that point once more.
    double SearchCell(int i, int j, const VK_POINT& t) const {
        int ci = i, cj = j;
        for (int a = 0; a < 2; ++a)
            for (int b = 0; b < 2; ++b)
                if (gaps_[Index(i + a, j + b)] < gaps_[Index(ci, cj)]) {
                    ci = i + a;
                    cj = j + b;
                }
        bool within = false;
        double best = ProjectFrom(U(ci, kSteps), V(cj, kSteps), t, i, j, within);
        double u0 = U(i, kSteps), v0 = V(j, kSteps);
        double du = (hi_[0] - lo_[0]) / kSteps, dv = (hi_[1] - lo_[1]) / kSteps;
        double near = std::numeric_limits<double>::infinity(), bu = u0, bv = v0;
        for (int round = 0; round < 2; ++round) {
            for (int a = 0; a <= kInCell; ++a)
                for (int b = 0; b <= kInCell; ++b) {
                    const double u = std::clamp(u0 + du * a / kInCell, lo_[0], hi_[0]);
                    const double v = std::clamp(v0 + dv * b / kInCell, lo_[1], hi_[1]);
                    if (const std::optional<VK_POINT> p = At(u, v); p && Gap(*p, t) < near) {
                        near = Gap(*p, t);
                        bu = u;
                        bv = v;
                    }
                }
            du /= kInCell / 2.0;
            dv /= kInCell / 2.0;
            u0 = bu - du / 2.0;
            v0 = bv - dv / 2.0;
        }
        best = std::min({best, near, ProjectFrom(bu, bv, t, i, j, within)});
        return best;
    }

    double lo_[2] = {0, 0}, hi_[2] = {0, 0};
    std::vector<std::optional<VK_POINT>> nodes_;
    std::vector<Box> cells_;           // each cell's widened box, whole where it evaluates
    mutable std::vector<double> gaps_; // of the nodes from the point measured
};

// The corners of triangle k of a mesh set, by its indices into the set's
// vertices; false when one of them is missing.
inline bool TriangleCorners(const VcTriSet& set, unsigned k, VcPoint3D p[3]) {
    if (!set.triangles || k >= set.triangleCount)
        return false;
    const VcTriangleRef tri = set.triangles[k];
    for (int c = 0; c < 3; ++c) {
        const int at = tri.vertexIndex[c];
        if (set.vertices && at >= 0 && static_cast<unsigned>(at) < set.vertexCount)
            p[c] = set.vertices[at].position;
        else
            return false;
    }
    return true;
}

// How far one face's mesh strays from its surface: the largest distance at
// the samples of every stride-th of its triangles (seen counts them across
// faces), and where it was met; NaN for a face of a kind not measured.
struct FaceStray {
    double distance = std::numeric_limits<double>::quiet_NaN();
    VcPoint3D at;
};

// Distances up to `exact` may be given as the first foot found gives them
// (see NurbsGrid::Distance); above it they are the surface's own.
inline FaceStray FaceDeviation(VcSurface* face, std::size_t stride, std::size_t& seen,
                               double exact = 0.0) {
    FaceStray worst;
    auto* prim = dynamic_cast<VcPrimSf*>(face);
    auto* nurbs = dynamic_cast<VcNurbSf*>(face);
    VcFacetList* mesh = face ? face->GetMesh() : nullptr;
    if (!mesh || (!prim && !nurbs))
        return worst;
    std::optional<NurbsGrid> grid; // made at the face's first sample
    unsigned int* t = mesh->triSets.GetHeadPosition();
    while (t) {
        auto* set = static_cast<VcTriSet*>(mesh->triSets.GetNext(t));
        for (unsigned k = 0; set->triangles && k < set->triangleCount; ++k) {
            if (seen++ % stride != 0)
                continue;
            VcPoint3D p[3];
            if (!TriangleCorners(*set, k, p))
                continue;
            TriangleSamples(p, [&](const VcPoint3D& q) {
                if (nurbs && !grid)
                    grid.emplace(nurbs->surface);
                const double d = prim ? PrimSurfaceDistance(*prim, q) : grid->Distance(q, exact);
                if (d == d && !(d <= worst.distance)) {
                    worst.distance = d;
                    worst.at = q;
                }
            });
        }
    }
    return worst;
}

// Every face under the list, groups walked, in list order.
template <class Visit> void ForEachFace(VcList* list, Visit&& visit, int depth = 0) {
    unsigned int* pos = list && depth < 64 ? list->GetHeadPosition() : nullptr;
    while (pos) {
        auto* e = static_cast<VcEntity*>(list->GetNext(pos));
        if (auto* face = dynamic_cast<VcSurface*>(e))
            visit(face);
        ForEachFace(e->GetEntList(), visit, depth + 1);
    }
}

// The largest distance over the sampled triangles of every face under the
// list; faces of kinds not measured are left out of it.
inline double OursDeviation(VcList* list, std::size_t stride, std::size_t& seen,
                            double exact = 0.0) {
    double worst = 0.0;
    ForEachFace(list, [&](VcSurface* face) {
        const double d = FaceDeviation(face, stride, seen, exact).distance;
        if (d == d)
            worst = std::max(worst, d);
    });
    return worst;
}

} // namespace dvtest
