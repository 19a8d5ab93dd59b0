// The elementary surfaces: their primitive records and the analytic
// surface entities over them.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "curvanta/interface_exports.h"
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

// location, axis and refDirection from the surface's position; false
// (noted) when the position cannot be read or its numbers are unusable.
bool Place(StepLoad& load, const p21::Instance* surface, VK_AXIS2PLACE& place) {
    const p21::Instance* position = surface ? surface->GetRef("position") : nullptr;
    StepDirection axes[3];
    if (!StepPlacementAxes(position, axes)) {
        load.Note(surface, "the surface's position cannot be read; it is left out");
        return false;
    }
    const VcPoint3D o = StepPlacementLocation(load, position);
    place.location = Vk(o);
    place.axis = VK_POINT{axes[2].ratios[0], axes[2].ratios[1], axes[2].ratios[2]};
    place.refDirection = VK_POINT{axes[0].ratios[0], axes[0].ratios[1], axes[0].ratios[2]};
    const double all[] = {o.x, o.y, o.z, place.axis.x, place.axis.y, place.axis.z};
    for (double v : all)
        if (!std::isfinite(v)) {
            load.Note(surface, "the surface's position is out of range; it is left out");
            return false;
        }
    return true;
}

bool Length(StepLoad& load, const p21::Instance* surface, double v, bool zeroAllowed) {
    if (std::isfinite(v) && (v > 0.0 || (zeroAllowed && v == 0.0)))
        return true;
    load.Note(surface, "the surface's radius is out of range; it is left out");
    return false;
}

short Sense(short faceReversed) {
    return faceReversed == 1 ? 0 : 1;
}

double SemiAngle(const StepLoad& load, const p21::Instance* surface, double limit) {
    const double s = surface->GetReal("semi_angle");
    if (load.StepAnglesInDegrees == 1)
        return s;
    const double d = s * 180.0 / std::numbers::pi;
    return d > limit ? s : d;
}

VK_CONE* ConeRecord(StepLoad& load, const p21::Instance* surface, short faceReversed,
                    double limit) {
    auto* r = new VK_CONE{};
    if (!Place(load, surface, *r)) {
        delete r;
        return nullptr;
    }
    r->semiAngle = SemiAngle(load, surface, limit);
    r->radius = surface->GetReal("radius") * load.StepLengthScale;
    r->sense = Sense(faceReversed);
    if (!Length(load, surface, r->radius, true) || !std::isfinite(r->semiAngle)) {
        delete r;
        return nullptr;
    }
    return r;
}

VcEntity* WithLoops(void* record, short kind, int loopCount, VcLoop** loops, const char* name) {
    return StepPrimEntity(record, kind, loopCount, loops, name);
}

VK_AXIS2PLACE* PlaceOf(short kind, void* record) {
    switch (kind) {
    case VD_PRIM_PLANE:
        return static_cast<VK_PRIMPLANE*>(record);
    case VD_PRIM_CYLINDER:
    case VD_PRIM_CONE:
        return static_cast<VK_CONE*>(record);
    case VD_PRIM_SPHERE:
        return static_cast<VK_SPHERE*>(record);
    case VD_PRIM_TORUS:
        return static_cast<VK_TORUS*>(record);
    default:
        return nullptr;
    }
}

VcPoint3D Vc3(const VK_POINT& p) {
    return VcPoint3D(p.x, p.y, p.z);
}

} // namespace

VcEntity* StepPrimEntity(void* record, short kind, int loopCount, VcLoop** loops,
                         const char* name) {
    if (!record)
        return nullptr;
    const StepLoopSet set = StepLoopHandOver(loops, loopCount);
    auto* e = new VcPrimSf(record, kind, set.outer, set.inner, set.innerCount);
    e->SetEntName(800, name);
    e->SetMBox();
    return e;
}

short StepPrimKind(const p21::Instance* surface) {
    switch (StepElementaryKindOf(surface)) {
    case StepSurfaceKind::Plane:
        return VD_PRIM_PLANE;
    case StepSurfaceKind::Cylinder:
        return VD_PRIM_CYLINDER;
    case StepSurfaceKind::Cone:
        return VD_PRIM_CONE;
    case StepSurfaceKind::Sphere:
        return VD_PRIM_SPHERE;
    case StepSurfaceKind::Torus:
        return VD_PRIM_TORUS;
    default:
        return 0;
    }
}

void* StepPrimRecord(StepLoad& load, const p21::Instance* surface, short faceReversed) {
    switch (StepPrimKind(surface)) {
    case VD_PRIM_PLANE:
        return StepPlaneRecord(load, surface, faceReversed);
    case VD_PRIM_CYLINDER:
        return StepCylinderRecord(load, surface, faceReversed);
    case VD_PRIM_CONE:
        return StepConeRecord(load, surface, faceReversed);
    case VD_PRIM_SPHERE:
        return StepSphereRecord(load, surface, faceReversed);
    case VD_PRIM_TORUS:
        return StepTorusRecord(load, surface, faceReversed);
    default:
        return nullptr;
    }
}

void StepDeletePrim(short kind, void* record) {
    switch (kind) {
    case VD_PRIM_PLANE:
        delete static_cast<VK_PRIMPLANE*>(record);
        break;
    case VD_PRIM_CYLINDER:
    case VD_PRIM_CONE:
        delete static_cast<VK_CONE*>(record);
        break;
    case VD_PRIM_SPHERE:
        delete static_cast<VK_SPHERE*>(record);
        break;
    case VD_PRIM_TORUS:
        delete static_cast<VK_TORUS*>(record);
        break;
    default:
        break;
    }
}

const char* StepPrimName(short kind) {
    switch (kind) {
    case VD_PRIM_PLANE:
        return "Plane";
    case VD_PRIM_CYLINDER:
        return "Cylindrical Surface";
    case VD_PRIM_CONE:
        return "Conical Surface";
    case VD_PRIM_SPHERE:
        return "Spherical Surface";
    case VD_PRIM_TORUS:
        return "Toroidal Surface";
    default:
        return "";
    }
}

void StepApply(const StepOperator& op, short kind, void* record) {
    if (!record)
        return;
    VK_AXIS2PLACE* place = PlaceOf(kind, record);
    if (!place)
        return;
    place->location = Vk(op.Point(Vc3(place->location)));
    place->axis = Vk(op.Direction(Vc3(place->axis)));
    place->refDirection = Vk(op.Direction(Vc3(place->refDirection)));
    const double s = op.scale;
    switch (kind) {
    case VD_PRIM_CYLINDER:
    case VD_PRIM_CONE:
        static_cast<VK_CONE*>(record)->radius *= s;
        break;
    case VD_PRIM_SPHERE:
        static_cast<VK_SPHERE*>(record)->radius *= s;
        break;
    case VD_PRIM_TORUS:
        static_cast<VK_TORUS*>(record)->majorRadius *= s;
        static_cast<VK_TORUS*>(record)->minorRadius *= s;
        break;
    default:
        break;
    }
}

bool StepOffset(short kind, void* record, double d) {
    switch (kind) {
    case VD_PRIM_PLANE: {
        auto* r = static_cast<VK_PRIMPLANE*>(record);
        r->location.x += d * r->axis.x;
        r->location.y += d * r->axis.y;
        r->location.z += d * r->axis.z;
        return true;
    }
    case VD_PRIM_CYLINDER:
    case VD_PRIM_CONE: {
        // The normal points away from the axis: about the same axis, the
        // radius in the plane of the location grows by d / cos(semi-angle).
        auto* r = static_cast<VK_CONE*>(record);
        const double c = std::cos(r->semiAngle * std::numbers::pi / 180.0);
        if (!(c > 1e-12))
            return false;
        r->radius += d / c;
        return r->radius > 0.0 || (kind == VD_PRIM_CONE && r->radius == 0.0);
    }
    case VD_PRIM_SPHERE: {
        auto* r = static_cast<VK_SPHERE*>(record);
        r->radius += d;
        return r->radius > 0.0;
    }
    case VD_PRIM_TORUS: {
        auto* r = static_cast<VK_TORUS*>(record);
        r->minorRadius += d;
        return r->minorRadius > 0.0;
    }
    default:
        return false;
    }
}

std::vector<const VcLoop*> StepLoopList(VcLoop* const* loops, int count) {
    std::vector<const VcLoop*> out;
    for (int i = 0; loops && i < count; ++i)
        if (loops[i])
            out.push_back(loops[i]);
    return out;
}

VK_PRIMPLANE* StepPlaneRecord(StepLoad& load, const p21::Instance* surface, short faceReversed) {
    auto* r = new VK_PRIMPLANE{};
    if (!Place(load, surface, *r)) {
        delete r;
        return nullptr;
    }
    r->sense = Sense(faceReversed);
    return r;
}

VK_CONE* StepCylinderRecord(StepLoad& load, const p21::Instance* surface, short faceReversed) {
    auto* r = new VK_CONE{};
    if (!Place(load, surface, *r)) {
        delete r;
        return nullptr;
    }
    r->semiAngle = 0.0;
    r->radius = surface->GetReal("radius") * load.StepLengthScale;
    r->sense = Sense(faceReversed);
    if (!Length(load, surface, r->radius, false)) {
        delete r;
        return nullptr;
    }
    return r;
}

VK_CONE* StepConeRecord(StepLoad& load, const p21::Instance* surface, short faceReversed) {
    return ConeRecord(load, surface, faceReversed, 360.0);
}

VK_SPHERE* StepSphereRecord(StepLoad& load, const p21::Instance* surface, short faceReversed) {
    auto* r = new VK_SPHERE{};
    if (!Place(load, surface, *r)) {
        delete r;
        return nullptr;
    }
    r->radius = surface->GetReal("radius") * load.StepLengthScale;
    r->sense = Sense(faceReversed);
    if (!Length(load, surface, r->radius, false)) {
        delete r;
        return nullptr;
    }
    return r;
}

VK_TORUS* StepTorusRecord(StepLoad& load, const p21::Instance* surface, short faceReversed) {
    auto* r = new VK_TORUS{};
    if (!Place(load, surface, *r)) {
        delete r;
        return nullptr;
    }
    r->majorRadius = surface->GetReal("major_radius") * load.StepLengthScale;
    r->minorRadius = surface->GetReal("minor_radius") * load.StepLengthScale;
    r->sense = Sense(faceReversed);
    if (!Length(load, surface, r->majorRadius, true) ||
        !Length(load, surface, r->minorRadius, false)) {
        delete r;
        return nullptr;
    }
    return r;
}

VcEntity* StepPlaneSurface(StepLoad& load, const p21::Instance* surface, int loopCount,
                           VcLoop** loops, VcGroup*, short faceReversed) {
    return WithLoops(StepPlaneRecord(load, surface, faceReversed), VD_PRIM_PLANE, loopCount, loops,
                     "Plane");
}

VcEntity* StepCylinderSurface(StepLoad& load, const p21::Instance* surface, int loopCount,
                              VcLoop** loops, VcGroup*, short faceReversed) {
    VK_CONE* r = StepCylinderRecord(load, surface, faceReversed);
    if (r)
        r->radius = StepTruncate7(r->radius);
    return WithLoops(r, VD_PRIM_CYLINDER, loopCount, loops, "Cylindrical Surface");
}

VcEntity* StepConeSurface(StepLoad& load, const p21::Instance* surface, int loopCount,
                          VcLoop** loops, VcGroup*, short faceReversed) {
    VK_CONE* r = ConeRecord(load, surface, faceReversed, 100.0);
    if (r)
        r->radius = StepTruncate7(r->radius);
    return WithLoops(r, VD_PRIM_CONE, loopCount, loops, "Conical Surface");
}

VcEntity* StepSphereSurface(StepLoad& load, const p21::Instance* surface, int loopCount,
                            VcLoop** loops, VcGroup*, short faceReversed) {
    return WithLoops(StepSphereRecord(load, surface, faceReversed), VD_PRIM_SPHERE, loopCount,
                     loops, "Spherical Surface");
}

namespace {

// A tube wider than its distance from the axis passes through the axis: the
// surface has an outer and an inner part, and the face lies on the one its
// loops' end points lie on.
short InnerPart(const VK_TORUS& t, VcLoop* const* loops, int loopCount) {
    const VcPoint3D o = Vc3(t.location);
    const VcPoint3D z = Vc3(t.axis);
    double outer = 0.0;
    double inner = 0.0;
    for (const VcLoop* loop : StepLoopList(loops, loopCount))
        for (const VK_CURVE* c : LoopCurves(loop)) {
            VK_POINT a{};
            VK_POINT b{};
            if (GetSPtEPtCv(c, &a, &b) != 0)
                continue;
            for (const VK_POINT& p : {a, b}) {
                const VcPoint3D q(p.x - o.x, p.y - o.y, p.z - o.z);
                const double h = q.x * z.x + q.y * z.y + q.z * z.z;
                const double rho =
                    std::sqrt(std::max(0.0, q.x * q.x + q.y * q.y + q.z * q.z - h * h));
                const double r2 = t.minorRadius * t.minorRadius;
                outer += std::fabs((rho - t.majorRadius) * (rho - t.majorRadius) + h * h - r2);
                inner += std::fabs((rho + t.majorRadius) * (rho + t.majorRadius) + h * h - r2);
            }
        }
    return inner < outer ? 10 : 0;
}

} // namespace

VcEntity* StepTorusSurface(StepLoad& load, const p21::Instance* surface, int loopCount,
                           VcLoop** loops, VcGroup*, short faceReversed) {
    VK_TORUS* r = StepTorusRecord(load, surface, faceReversed);
    if (r && r->minorRadius > r->majorRadius) {
        auto* d = new VK_DEGENTORUS{};
        static_cast<VK_AXIS2PLACE&>(*d) = static_cast<const VK_AXIS2PLACE&>(*r);
        d->majorRadius = r->majorRadius;
        d->minorRadius = r->minorRadius;
        d->sense = r->sense;
        d->rangeSelect = InnerPart(*r, loops, loopCount);
        delete r;
        return WithLoops(d, VD_PRIM_DEGENTORUS, loopCount, loops, "Toroidal Surface");
    }
    return WithLoops(r, VD_PRIM_TORUS, loopCount, loops, "Toroidal Surface");
}

} // namespace partcourier::detail
