// Curve-bounded and rectangular-trimmed surfaces: the basis surface cut by
// boundary curves of its own, or by the face's loops.
#include "curvanta/record_exports.h"
#include "curvanta/trim_loops.h"
#include "knotform/VcPrimSf.h"
#include "massform/VcLoop.h"

#include "StepConvShared.h"
#include "StepConvert.h"
#include "StepDispatch.h"
#include "StepFaces.h"
#include "StepLoad.h"
#include "StepLoopCurves.h"
#include "StepSurfaceShared.h"

namespace partcourier::detail {

namespace {

namespace t = p21::type;

// The loop kit counts curves in a short.
constexpr std::size_t kMaxLoopCurves = 0x7fff;

// The basis as a NURBS record for the given loops; an extrusion is made
// long enough to hold them.
VK_SURFACE* BasisRecord(StepLoad& load, const p21::Instance* basis,
                        const std::vector<const VcLoop*>& loops) {
    if (basis->IsA(t::surface_of_linear_extrusion))
        return StepExtrusionOver(load, basis, loops);
    return StepSurfaceToNurbs(load, basis, 0, 0);
}

// The turn of a loop by Newell's rule over its curves' control points,
// which wind as the curves do.
VcPoint3D LoopTurn(const VcLoop* loop) {
    std::vector<VcPoint3D> p;
    for (const VK_CURVE* c : LoopCurves(loop))
        for (int i = 0; c && c->cpts && i <= c->cpts->last; ++i) {
            const VK_CPOINT& q = c->cpts->data[i];
            const double w = q.w == VK_NO_WEIGHT ? 1.0 : q.w;
            if (w != 0)
                p.emplace_back(q.x / w, q.y / w, q.z / w);
        }
    VcPoint3D n(0, 0, 0);
    for (std::size_t i = 0; i < p.size(); ++i) {
        const VcPoint3D& a = p[i];
        const VcPoint3D& b = p[(i + 1) % p.size()];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    return n;
}

void ReverseLoop(VcLoop* loop) {
    std::vector<VK_CURVE*> curves = TakeCurves(loop);
    if (curves.size() <= kMaxLoopCurves)
        MakeReverseLoop(static_cast<short>(curves.size()), curves.data());
    for (VK_CURVE* c : curves)
        AppendCurve(loop, c);
}

// Boundary curves carry no side of their own: on a plane the holes are
// turned to run against the outer boundary, as the mesher takes them.
void TurnHolesAgainstTheOuter(const VcLoop* outer, const std::vector<VcLoop*>& inner) {
    const VcPoint3D o = LoopTurn(outer);
    for (VcLoop* l : inner) {
        const VcPoint3D h = LoopTurn(l);
        if (o.x * h.x + o.y * h.y + o.z * h.z > 0)
            ReverseLoop(l);
    }
}

} // namespace

VcEntity* StepCurveBoundedSurface(StepLoad& load, const p21::Instance* surface, int, VcLoop**,
                                  VcGroup*, short faceReversed) {
    const p21::Instance* basis = surface->GetRef("basis_surface");
    if (!basis) {
        load.Note(surface, "the surface has no basis surface; it is left out");
        return nullptr;
    }
    const p21::List boundaries = surface->GetList("boundaries");
    VcLoop* outer = nullptr;
    std::vector<VcLoop*> inner;
    auto abandon = [&]() {
        delete outer;
        for (VcLoop* l : inner)
            delete l;
    };
    for (std::uint32_t i = 0; i < boundaries.Count(); ++i) {
        const p21::Instance* b = boundaries.GetRef(i);
        if (!b) {
            load.Note(surface, "boundary " + std::to_string(i + 1) +
                                   " cannot be read; the surface is left out");
            abandon();
            return nullptr;
        }
        const bool isOuter = b->IsA(t::outer_boundary_curve);
        VcLoop* loop = StepBoundaryCurveLoop(load, b, isOuter ? 1 : 0);
        if (!loop)
            continue;
        if (isOuter) {
            delete outer;
            outer = loop;
        } else {
            inner.push_back(loop);
        }
    }
    // Files write a surface's one boundary as a plain boundary curve: with
    // no outer boundary named, the widest boundary is the outer one.
    if (!outer && !inner.empty()) {
        std::size_t widest = 0;
        double best = -1.0;
        for (std::size_t k = 0; k < inner.size(); ++k) {
            VcMinMax box;
            inner[k]->SetMBox();
            inner[k]->GetMBox(&box);
            const double d = box.min.x <= box.max.x ? (box.max - box.min).GetLength() : -1.0;
            if (d > best) {
                best = d;
                widest = k;
            }
        }
        outer = inner[widest];
        inner.erase(inner.begin() + static_cast<std::ptrdiff_t>(widest));
    }
    const int innerCount = static_cast<int>(inner.size());
    VcLoop** innerArray = nullptr;
    if (innerCount > 0) {
        innerArray = new VcLoop*[inner.size()];
        std::copy(inner.begin(), inner.end(), innerArray);
    }
    if (StepPrimKind(basis)) {
        if (outer && StepPrimKind(basis) == VD_PRIM_PLANE)
            TurnHolesAgainstTheOuter(outer, inner);
        VcPrimSf* e =
            StepPrimSurfaceWithLoops(load, basis, outer, innerArray, innerCount + 1, faceReversed);
        if (!e) {
            abandon();
            delete[] innerArray;
            return nullptr;
        }
        // The entity took the loops; the array it was given is ours.
        delete[] innerArray;
        // Boundary curves have no sense: the outer boundary and the holes
        // are told by their kinds.
        e->SetLoopsByRole(true);
        e->SetEntName(800, "CurveBoundary Surface");
        return e;
    }
    std::vector<const VcLoop*> all(inner.begin(), inner.end());
    if (outer)
        all.push_back(outer);
    VK_SURFACE* sf = BasisRecord(load, basis, all);
    if (!sf) {
        abandon();
        delete[] innerArray;
        load.Note(surface, "the basis surface gives no surface; it is left out");
        return nullptr;
    }
    VcEntity* e =
        StepNurbsEntity(load, surface, sf, outer, innerArray, innerCount, "BSpline Surface");
    if (!e) {
        abandon();
        delete[] innerArray;
    }
    return e;
}

VcEntity* StepTrimmedSurface(StepLoad& load, const p21::Instance* surface, int loopCount,
                             VcLoop** loops, VcGroup*, short faceReversed) {
    const p21::Instance* basis = surface->GetRef("basis_surface");
    if (!basis) {
        load.Note(surface, "the surface has no basis surface; it is left out");
        return nullptr;
    }
    if (basis->IsMarked())
        basis->Unmark();
    // An elementary basis: its analytic entity, cut by the face's loops.
    if (StepPrimKind(basis)) {
        void* record = StepPrimRecord(load, basis, faceReversed);
        return StepPrimEntity(record, StepPrimKind(basis), loopCount, loops, "Trimmed Surface");
    }
    VK_SURFACE* sf = BasisRecord(load, basis, StepLoopList(loops, loopCount));
    if (!sf)
        return nullptr;
    return StepNurbsEntity(load, surface, sf, loopCount, loops, "Trimmed Surface", faceReversed);
}

} // namespace partcourier::detail
