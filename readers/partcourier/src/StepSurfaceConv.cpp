// The elementary surfaces: their primitive records and the analytic
// surface entities over them.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "corvane/VcGroup.h"
#include "curvanta/analytic_makers.h"
#include "curvanta/evaluation.h"
#include "curvanta/interface_exports.h"
#include "curvanta/conics.h"
#include "curvanta/record_exports.h"
#include "curvanta/surface_builders.h"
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

// A record of its kind placed by the surface's position, with the face's
// sense and the lengths fill reads; null (noted) when either cannot be read.
template <class R, class Fill>
R* Placed(StepLoad& load, const p21::Instance* surface, short faceReversed, Fill fill) {
    auto* r = new R{};
    if (!Place(load, surface, *r) || !fill(*r)) {
        delete r;
        return nullptr;
    }
    r->sense = Sense(faceReversed);
    return r;
}

double Radius(const StepLoad& load, const p21::Instance* surface, const char* name) {
    return surface->GetReal(name) * load.StepLengthScale;
}

VK_CONE* ConeRecord(StepLoad& load, const p21::Instance* surface, short faceReversed,
                    double limit) {
    return Placed<VK_CONE>(load, surface, faceReversed, [&](VK_CONE& r) {
        r.semiAngle = SemiAngle(load, surface, limit);
        r.radius = Radius(load, surface, "radius");
        return Length(load, surface, r.radius, true) && std::isfinite(r.semiAngle);
    });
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
    // Boxed by the surface dispatch, or where its leaf is placed.
    auto* e = new VcPrimSf(record, kind, set.outer, set.inner, set.innerCount);
    e->SetEntName(800, name);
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
    return Placed<VK_PRIMPLANE>(load, surface, faceReversed, [](VK_PRIMPLANE&) { return true; });
}

VK_CONE* StepCylinderRecord(StepLoad& load, const p21::Instance* surface, short faceReversed) {
    return Placed<VK_CONE>(load, surface, faceReversed, [&](VK_CONE& r) {
        r.semiAngle = 0.0;
        r.radius = Radius(load, surface, "radius");
        return Length(load, surface, r.radius, false);
    });
}

VK_CONE* StepConeRecord(StepLoad& load, const p21::Instance* surface, short faceReversed) {
    return ConeRecord(load, surface, faceReversed, 360.0);
}

VK_SPHERE* StepSphereRecord(StepLoad& load, const p21::Instance* surface, short faceReversed) {
    return Placed<VK_SPHERE>(load, surface, faceReversed, [&](VK_SPHERE& r) {
        r.radius = Radius(load, surface, "radius");
        return Length(load, surface, r.radius, false);
    });
}

VK_TORUS* StepTorusRecord(StepLoad& load, const p21::Instance* surface, short faceReversed) {
    return Placed<VK_TORUS>(load, surface, faceReversed, [&](VK_TORUS& r) {
        r.majorRadius = Radius(load, surface, "major_radius");
        r.minorRadius = Radius(load, surface, "minor_radius");
        return Length(load, surface, r.majorRadius, true) &&
               Length(load, surface, r.minorRadius, false);
    });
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
    if (r && !(std::fabs(r->semiAngle) < 90.0 - 1e-9)) {
        // At a right angle the cone is a plane and its half-angle's tangent
        // unbounded: meshed, it would stretch past any model.
        load.Note(surface, "its semi-angle of " + StepNumber(r->semiAngle) +
                               " degrees gives no cone; the face is left out");
        delete r;
        return nullptr;
    }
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

// A tube wider than its distance from the axis crosses the axis at two
// poles, where its inner part (tube angles a with R + r cos a < 0) meets its
// outer part. A face lies on one of them; only that part is built, so the
// poles are sides of the parameter rectangle, along which (u, v) loops can
// run. On the whole torus they are lines across it, and a loop through a
// pole gets an arbitrary u there, which trims the face wrongly.
struct TorusFrame {
    VK_POINT X, Y, Z;
};

bool FrameOf(const VK_TORUS& t, TorusFrame& f) {
    f.Z = t.axis;
    f.X = t.refDirection;
    if (VK_Util_UnitVecInPlace(&f.Z) != 0)
        return false;
    const double xz = f.X.x * f.Z.x + f.X.y * f.Z.y + f.X.z * f.Z.z;
    f.X = {f.X.x - xz * f.Z.x, f.X.y - xz * f.Z.y, f.X.z - xz * f.Z.z};
    if (VK_Util_UnitVecInPlace(&f.X) != 0)
        return false;
    f.Y = {f.Z.y * f.X.z - f.Z.z * f.X.y, f.Z.z * f.X.x - f.Z.x * f.X.z,
           f.Z.x * f.X.y - f.Z.y * f.X.x};
    return true;
}

// The inner or outer part with its u starting at the direction X.
VK_SURFACE* SpindlePart(const VK_TORUS& t, const TorusFrame& f, bool inner) {
    const double R = t.majorRadius;
    const double r = t.minorRadius;
    const double pole = std::acos(-R / r) * 180.0 / std::numbers::pi;
    const double start = inner ? pole : -pole;
    const double end = inner ? 360.0 - pole : pole;
    VK_SURFACE* sf = bsp_sfnew();
    const VK_POINT C{t.location.x + R * f.X.x, t.location.y + R * f.X.y, t.location.z + R * f.X.z};
    if (sf && VK_NURB_MakeTorusSf(t.location, f.Z, C, r, start, end, 360.0, VK_ARC_QUADRATIC,
                                  VK_ARC_QUADRATIC, sf, nullptr) == 0)
        return sf;
    bsp_sfdel(sf);
    return nullptr;
}

VK_SURFACE* SpindleTorusPart(const VK_TORUS& t, int loopCount, VcLoop** loops) {
    const double R = t.majorRadius;
    const double r = t.minorRadius;
    TorusFrame f;
    if (!FrameOf(t, f))
        return nullptr;
    // The loop point farthest from the axis tells the part: it lies on the
    // tube circle about +R or about -R of its meridian plane. The mean
    // direction of the loop points about the axis puts the seam of the
    // part's u opposite the face, not along one of its edges (files often
    // split such faces along their own seam).
    double farthest = -1.0;
    bool inner = false;
    double cx = 0.0;
    double cy = 0.0;
    for (int i = 0; loops && i < loopCount; ++i) {
        for (VK_CURVE* c : LoopCurves(loops[i])) {
            if (!c || !c->knots || !c->cpts || c->knots->last < 1)
                continue;
            const double t0 = c->knots->data[c->degree];
            const double t1 = c->knots->data[c->cpts->last + 1];
            for (int k = 0; k <= 8; ++k) {
                VK_POINT P{};
                if (VK_NURB_CvPoint(c, t0 + k * (t1 - t0) / 8, 1, &P) != 0)
                    continue;
                const VK_POINT D{P.x - t.location.x, P.y - t.location.y, P.z - t.location.z};
                const double z = D.x * f.Z.x + D.y * f.Z.y + D.z * f.Z.z;
                const double x = D.x * f.X.x + D.y * f.X.y + D.z * f.X.z;
                const double y = D.x * f.Y.x + D.y * f.Y.y + D.z * f.Y.z;
                const double rho = std::hypot(x, y);
                if (!std::isfinite(rho))
                    continue;
                if (rho > 1e-9) {
                    cx += x / rho;
                    cy += y / rho;
                }
                if (rho <= farthest)
                    continue;
                farthest = rho;
                inner =
                    std::fabs(std::hypot(rho + R, z) - r) < std::fabs(std::hypot(rho - R, z) - r);
            }
        }
    }
    if (farthest < 0.0)
        return bsp_sfgen_torus(&t, R, r);
    // Half way round u (at 180 degrees) the inner part lies on the side the
    // profile starts from, the outer part opposite it.
    const double c = std::hypot(cx, cy);
    if (c > 1e-6) {
        const double sign = inner ? 1.0 : -1.0;
        const double a = sign * cx / c;
        const double b = sign * cy / c;
        f.X = {a * f.X.x + b * f.Y.x, a * f.X.y + b * f.Y.y, a * f.X.z + b * f.Y.z};
    }
    return SpindlePart(t, f, inner);
}

// Whether the surface's normal (du x dv) at the middle of its parameters
// agrees with the torus's (1), opposes it (-1), or cannot be told (0). The
// torus's normal is that of its own parameters: away from the tube's centre
// circle on the outer part, towards it on the inner part, where the radius
// R + r cos(a) of the tube circle's point is negative.
int TubeSide(const VK_TORUS& t, const VK_SURFACE& sf) {
    if (!sf.knotsU || !sf.knotsV)
        return 0;
    const double u = 0.5 * (sf.knotsU->data[0] + sf.knotsU->data[sf.knotsU->last]);
    const double v = 0.5 * (sf.knotsV->data[0] + sf.knotsV->data[sf.knotsV->last]);
    VK_POINT p{}, du{}, dv{}, n{};
    if (bsp_sfPtNNorm(&sf, u, v, &p, &du, &dv, &n) != 0)
        return 0;
    VK_POINT z = t.axis;
    if (VK_Util_UnitVecInPlace(&z) != 0)
        return 0;
    const VK_POINT d{p.x - t.location.x, p.y - t.location.y, p.z - t.location.z};
    const double h = d.x * z.x + d.y * z.y + d.z * z.z;
    VK_POINT radial{d.x - h * z.x, d.y - h * z.y, d.z - h * z.z};
    if (VK_Util_UnitVecInPlace(&radial) != 0)
        return 0;
    // The tube circle nearer the point: about +R or, on the inner part,
    // about -R of its meridian.
    const double rho = d.x * radial.x + d.y * radial.y + d.z * radial.z;
    const double R = t.majorRadius;
    const double c = std::fabs(std::hypot(rho - R, h) - t.minorRadius) <
                             std::fabs(std::hypot(rho + R, h) - t.minorRadius)
                         ? R
                         : -R;
    const VK_POINT out{d.x - c * radial.x, d.y - c * radial.y, d.z - c * radial.z};
    const double along = (c > 0 ? 1 : -1) * (out.x * n.x + out.y * n.y + out.z * n.z);
    return along > 0 ? 1 : along < 0 ? -1 : 0;
}

// The part turned to the side the face looks to; null when it cannot be.
VK_SURFACE* FacingTheFace(const VK_TORUS& t, VK_SURFACE* sf) {
    const int side = sf ? TubeSide(t, *sf) : 0;
    if (side == 0 || (side > 0) != (t.sense == 1)) {
        if (!sf || SwapUVDir(sf, nullptr) != 0) {
            bsp_sfdel(sf);
            return nullptr;
        }
    }
    return sf;
}

bool OnlyVertexLoops(VcLoop** loops, int loopCount) {
    for (int i = 0; loops && i < loopCount; ++i)
        if (loops[i] && !StepPointLoop(loops[i]))
            return false;
    return true;
}

} // namespace

VcEntity* StepTorusSurface(StepLoad& load, const p21::Instance* surface, int loopCount,
                           VcLoop** loops, VcGroup* group, short faceReversed) {
    VK_TORUS* r = StepTorusRecord(load, surface, faceReversed);
    if (r && r->minorRadius > r->majorRadius) {
        // A tube wider than its distance from the axis passes through the
        // axis; its faces are trimmed on the exact NURBS form of the torus,
        // turned to the side the face looks to.
        TorusFrame f;
        if (group && OnlyVertexLoops(loops, loopCount) && FrameOf(*r, f)) {
            // The whole surface: both parts, the inner one beside the face.
            VK_SURFACE* inner = FacingTheFace(*r, SpindlePart(*r, f, true));
            if (VcEntity* e = StepNurbsEntity(load, surface, inner, nullptr, nullptr, 0,
                                              "Toroidal Surface")) {
                if (auto* solid = dynamic_cast<Vc3DEntity*>(e)) {
                    if (!load.boxWhenPlaced)
                        solid->SetMBox();
                    group->AddTail(solid);
                } else {
                    delete e;
                }
            } else {
                load.Note(surface, "the inner part of the spindle torus cannot be made; it is "
                                   "left out");
            }
            VK_SURFACE* outer = FacingTheFace(*r, SpindlePart(*r, f, false));
            delete r;
            return StepNurbsEntity(load, surface, outer, loopCount, loops, "Toroidal Surface");
        }
        VK_SURFACE* sf = FacingTheFace(*r, SpindleTorusPart(*r, loopCount, loops));
        delete r;
        return StepNurbsEntity(load, surface, sf, loopCount, loops, "Toroidal Surface");
    }
    return WithLoops(r, VD_PRIM_TORUS, loopCount, loops, "Toroidal Surface");
}

} // namespace partcourier::detail
