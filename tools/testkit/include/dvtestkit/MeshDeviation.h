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
// face and searched for each point measured.
struct NurbsGrid {
    // Fine enough that the projection starts on the right fold of a curved
    // face: from a coarse one it can settle on a far foot and report a
    // stray the mesh does not have.
    static constexpr int kSteps = 48;
    struct Node {
        double u, v;
        VK_POINT p;
    };
    const VK_SURFACE* surface = nullptr;
    std::vector<Node> nodes;

    explicit NurbsGrid(const VK_SURFACE* s) : surface(s) {
        if (!s || !s->knotsU || !s->knotsV || !s->net)
            return;
        const double u0 = s->knotsU->data[s->degreeU];
        const double u1 = s->knotsU->data[s->knotsU->last - s->degreeU];
        const double v0 = s->knotsV->data[s->degreeV];
        const double v1 = s->knotsV->data[s->knotsV->last - s->degreeV];
        for (int i = 0; i <= kSteps; ++i)
            for (int j = 0; j <= kSteps; ++j) {
                const double u = u0 + (u1 - u0) * i / kSteps, v = v0 + (v1 - v0) * j / kSteps;
                VK_POINT p{};
                // The span after each knot, the one before at the upper end.
                if (VK_NURB_CalcPtNurbSf(s, u, v, i == kSteps ? 2 : 1, j == kSteps ? 2 : 1, &p) ==
                    0)
                    nodes.push_back({u, v, p});
            }
    }

    // Distance of q from the surface: the nearest node refined by a
    // projection from there; NaN without nodes.
    double Distance(const VcPoint3D& q) const {
        if (nodes.empty())
            return std::numeric_limits<double>::quiet_NaN();
        const Node* near = &nodes.front();
        double best = std::numeric_limits<double>::infinity();
        for (const Node& n : nodes) {
            const double d = std::hypot(n.p.x - q.x, n.p.y - q.y, n.p.z - q.z);
            if (d < best) {
                best = d;
                near = &n;
            }
        }
        double u = near->u, v = near->v;
        // The projection's last point is the surface's even where its
        // strict ending is not met (on a big model it rarely is): it bounds
        // the distance as well. A first evaluation that fails leaves it at
        // the node.
        VK_POINT foot = near->p;
        VK_NURB_ProjectPtSf(surface, VK_POINT{q.x, q.y, q.z}, near->u, near->v, 1e-12, 1e-12, &u,
                            &v, &foot);
        best = std::min(best, std::hypot(foot.x - q.x, foot.y - q.y, foot.z - q.z));
        return best;
    }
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

// The largest distance over the sampled triangles of every face under the
// list; faces of kinds not measured are left out of it.
inline double OursDeviation(VcList* list, std::size_t stride, std::size_t& seen, int depth = 0) {
    double worst = 0.0;
    unsigned int* pos = list && depth < 64 ? list->GetHeadPosition() : nullptr;
    while (pos) {
        auto* e = static_cast<VcEntity*>(list->GetNext(pos));
        auto* prim = dynamic_cast<VcPrimSf*>(e);
        auto* nurbs = dynamic_cast<VcNurbSf*>(e);
        auto* face = dynamic_cast<VcSurface*>(e);
        if (VcFacetList* mesh = face ? face->GetMesh() : nullptr) {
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
                        const double d = prim    ? PrimSurfaceDistance(*prim, q)
                                         : nurbs ? grid->Distance(q)
                                                 : std::numeric_limits<double>::quiet_NaN();
                        if (d == d)
                            worst = std::max(worst, d);
                    });
                }
            }
        }
        worst = std::max(worst, OursDeviation(e->GetEntList(), stride, seen, depth + 1));
    }
    return worst;
}

} // namespace dvtest
