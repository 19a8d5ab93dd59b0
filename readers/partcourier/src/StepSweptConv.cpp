// Surfaces made from other geometry: revolutions and extrusions of a
// profile, replicas of a parent surface moved by their operator, and
// offsets of an elementary surface.
#include <algorithm>
#include <cmath>
#include <limits>

#include "curvanta/analytic_makers.h"
#include "curvanta/blended_surfaces.h"
#include "curvanta/evaluation.h"
#include "curvanta/interface_exports.h"
#include "curvanta/record_exports.h"
#include "curvanta/vector.h"
#include "knotform/VcPrimSf.h"

#include "StepAxes.h"
#include "StepConvShared.h"
#include "StepConvert.h"
#include "StepDispatch.h"
#include "StepLoad.h"
#include "StepLoopCurves.h"
#include "StepPoints.h"
#include "StepSurfaceShared.h"

namespace partcourier::detail {

namespace {

namespace t = p21::type;

VK_CURVE* Profile(StepLoad& load, const p21::Instance* surface) {
    VK_CURVE* c = StepCurveToNurbs(load, nullptr, surface->GetRef("swept_curve"), 0, 0, 0);
    if (!c)
        load.Note(surface, "the swept curve gives no curve; the surface is left out");
    return c;
}

// The unit extrusion direction and the vector's length.
bool ExtrusionAxis(StepLoad& load, const p21::Instance* surface, VK_POINT& e, double& m) {
    const OptVector v = StepReadVector(surface->GetRef("extrusion_axis"));
    const OptDirection d = v ? normalise(OptDirection(v->orientation)) : std::nullopt;
    if (!d) {
        load.Note(surface, "the extrusion has no direction; the surface is left out");
        return false;
    }
    e = getvec(d->ratios[0], d->ratios[1], d->count > 2 ? d->ratios[2] : 0.0);
    m = v->magnitude * load.StepLengthScale;
    if (!std::isfinite(m) || m <= 0.0)
        m = 1.0;
    return true;
}

// Smallest and largest of dot(p, e) over the Cartesian control points.
void Span(const VK_CURVE* c, VK_POINT e, double& lo, double& hi) {
    if (!c || !c->cpts)
        return;
    for (int i = 0; i <= c->cpts->last; ++i) {
        const VK_CPOINT& p = c->cpts->data[i];
        const double w = p.w == VK_NO_WEIGHT ? 1.0 : p.w;
        const double z = p.z == VK_NO_Z ? 0.0 : p.z;
        const double s = (p.x * e.x + p.y * e.y + z * e.z) / w;
        lo = std::min(lo, s);
        hi = std::max(hi, s);
    }
}

} // namespace

VK_SURFACE* StepExtrusionOver(StepLoad& load, const p21::Instance* surface,
                              const std::vector<const VcLoop*>& loops) {
    VK_POINT e{};
    double m = 0.0;
    if (!ExtrusionAxis(load, surface, e, m))
        return nullptr;
    VK_CURVE* c = Profile(load, surface);
    if (!c)
        return nullptr;
    // From the profile along the vector, and as far either way as the
    // face's loops reach, with a little to spare.
    double from = 0.0;
    double to = m;
    double qlo = std::numeric_limits<double>::max();
    double qhi = -qlo;
    for (const VcLoop* loop : loops)
        for (const VK_CURVE* r : LoopCurves(loop))
            Span(r, e, qlo, qhi);
    if (qlo <= qhi) {
        double clo = std::numeric_limits<double>::max();
        double chi = -clo;
        Span(c, e, clo, chi);
        from = qlo - chi;
        to = qhi - clo;
        const double spare = 0.01 * std::max(to - from, m);
        from -= spare;
        to += spare;
    }
    if (from != 0.0)
        VK_NURB_TranslateCv(c, from * e.x, from * e.y, from * e.z);
    VK_SURFACE* sf = nullptr;
    const short status = MakeExtrudSf(c, e, to - from, &sf);
    bsp_cvdel(c);
    if (status != 0 || !sf) {
        bsp_sfdel(sf);
        load.Note(surface, "the extrusion cannot be made; the surface is left out");
        return nullptr;
    }
    return sf;
}

VK_SURFACE* StepRevolutionNurbs(StepLoad& load, const p21::Instance* surface) {
    VK_CURVE* c = Profile(load, surface);
    if (!c)
        return nullptr;
    const p21::Instance* axis = surface->GetRef("axis_position");
    const VcPoint3D A = StepPlacementLocation(load, axis);
    const OptDirection d = normalise(StepReadDirection(axis ? axis->GetRef("axis") : nullptr));
    const VK_POINT D = d ? getvec(d->ratios[0], d->ratios[1], d->count > 2 ? d->ratios[2] : 0.0)
                         : getvec(0.0, 0.0, 1.0);
    VK_SURFACE* sf = bsp_makeRevolutionSurf(c, Vk(A), D, 360.0);
    bsp_cvdel(c);
    if (!sf)
        load.Note(surface, "the revolution cannot be made; the surface is left out");
    return sf;
}

VK_SURFACE* StepExtrusionNurbs(StepLoad& load, const p21::Instance* surface) {
    VK_POINT e{};
    double m = 0.0;
    if (!ExtrusionAxis(load, surface, e, m))
        return nullptr;
    VK_CURVE* c = Profile(load, surface);
    if (!c)
        return nullptr;
    // The sweep adds the path's points to the profile's: a path from the
    // origin keeps the profile where it lies.
    const VK_POINT origin = getvec(0.0, 0.0, 0.0);
    VK_CURVE* path = bsp_makeline(origin, mulvec(m, e));
    VK_SURFACE* sf = path ? bsp_makeSweepSurf(c, path) : nullptr;
    bsp_cvdel(path);
    bsp_cvdel(c);
    if (!sf)
        load.Note(surface, "the extrusion cannot be made; the surface is left out");
    return sf;
}

VcEntity* StepRevolutionSurface(StepLoad& load, const p21::Instance* surface, int loopCount,
                                VcLoop** loops, VcGroup*, short faceReversed) {
    return StepNurbsEntity(load, surface, StepRevolutionNurbs(load, surface), loopCount, loops,
                           "Revolution Surface", faceReversed);
}

VcEntity* StepExtrusionSurface(StepLoad& load, const p21::Instance* surface, int loopCount,
                               VcLoop** loops, VcGroup*, short faceReversed) {
    return StepNurbsEntity(load, surface,
                           StepExtrusionOver(load, surface, StepLoopList(loops, loopCount)),
                           loopCount, loops, "Extrusion Surface", faceReversed);
}

VcEntity* StepReplicaSurface(StepLoad& load, const p21::Instance* surface, int loopCount,
                             VcLoop** loops, VcGroup*, short faceReversed) {
    const p21::Instance* parent = surface->GetRef("parent_surface");
    if (!parent) {
        load.Note(surface, "the replica has no parent surface; it is left out");
        return nullptr;
    }
    const std::optional<StepOperator> op =
        StepReadOperator(load, surface->GetRef("transformation"));
    if (!op)
        return nullptr;
    // The parent's record moved to where the replica is; the face's loops
    // already lie there.
    if (const short kind = StepPrimKind(parent)) {
        void* record = StepPrimRecord(load, parent, faceReversed);
        if (!record)
            return nullptr;
        StepApply(*op, kind, record);
        return StepPrimEntity(record, kind, loopCount, loops, StepPrimName(kind));
    }
    VK_SURFACE* sf = StepSurfaceToNurbs(load, parent, 0, 0);
    if (!sf) {
        load.Note(surface, "the replica's parent gives no surface; it is left out");
        return nullptr;
    }
    StepApply(*op, sf);
    return StepNurbsEntity(load, surface, sf, loopCount, loops, "Replica Surface", faceReversed);
}

VcEntity* StepOffsetSurface(StepLoad& load, const p21::Instance* surface, int loopCount,
                            VcLoop** loops, VcGroup*, short faceReversed) {
    const p21::Instance* basis = surface->GetRef("basis_surface");
    const double d = surface->GetReal("distance") * load.StepLengthScale;
    const short kind = StepPrimKind(basis);
    if (!kind) {
        load.Note(surface, "offsets of free-form surfaces are not built; the face is left out");
        return nullptr;
    }
    void* record = StepPrimRecord(load, basis, faceReversed);
    if (!record)
        return nullptr;
    if (!StepOffset(kind, record, d)) {
        StepDeletePrim(kind, record);
        load.Note(surface, "the offset leaves no surface; the face is left out");
        return nullptr;
    }
    return StepPrimEntity(record, kind, loopCount, loops, StepPrimName(kind));
}

} // namespace partcourier::detail
