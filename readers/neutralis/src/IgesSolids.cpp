// The constructive solid primitives as their bounding surfaces: block (150),
// right circular cylinder (154), sphere (158), torus (160) and solid of
// linear extrusion (164).
#include <cmath>
#include <string>

#include "corvane/VcGroup.h"
#include "curvanta/analytic_makers.h"
#include "curvanta/eval_exports.h"
#include "curvanta/interface_exports.h"
#include "curvanta/record_exports.h"
#include "massform/Vc3DPolyline.h"

#include "IgesBuilders.h"
#include "IgesKernel.h"
#include "VcIgesReader.h"

namespace neutralis::detail {

namespace {

constexpr double kFullTurn = 6.283185307179586;

VK_POINT Vk(const VcPoint3D& p) {
    return {p.x, p.y, p.z};
}

VcPoint3D Cross(const VcPoint3D& a, const VcPoint3D& b) {
    return VcPoint3D(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

bool Unit(VcPoint3D& v) {
    const double len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (!(len >= 1e-12) || !std::isfinite(len))
        return false;
    v = VcPoint3D(v.x / len, v.y / len, v.z / len);
    return true;
}

// A unit reference direction square to the unit axis: the axis crossed with
// the world axis it is least along, so no axis leaves it without one.
VcPoint3D ReferenceFor(const VcPoint3D& a) {
    const double ax = std::fabs(a.x), ay = std::fabs(a.y), az = std::fabs(a.z);
    VcPoint3D world = ax <= ay && ax <= az ? VcPoint3D(1, 0, 0)
                      : ay <= az           ? VcPoint3D(0, 1, 0)
                                           : VcPoint3D(0, 0, 1);
    VcPoint3D r = Cross(a, world);
    Unit(r);
    return r;
}

// The surface entity of a record in the entity's attributes.
EntityPtr SurfaceEntity(IgesEntityContext& e, SurfacePtr surface, LoopPtr outer = nullptr) {
    std::string why;
    EntityPtr p = MakeSurfaceEntity(std::move(surface), IgesRgb(VgIgesColor(e.de.color)),
                                    VgIgesLineType(e.de.lineFont), std::move(outer), {}, why);
    if (!p)
        e.Report("no surface entity could be made: " + why);
    return p;
}

// A loop holding the curve alone as its model curve.
LoopPtr CurveLoop(CurvePtr curve, short lineType, uint32_t color) {
    std::string why;
    EntityPtr c = MakeCurveEntity(std::move(curve), lineType, color, why);
    if (!c)
        return nullptr;
    auto loop = std::make_unique<VcLoop>();
    loop->modelCurves = new VcList;
    loop->modelCurves->AddTail(c.release());
    return loop;
}

// A disc cap of the cylinder: the circle of radius r about the centre in the
// plane square to the outward normal n, as a plane face bounded by it.
EntityPtr Cap(IgesEntityContext& e, const VcPoint3D& centre, const VcPoint3D& n,
              const VcPoint3D& ref, double r, short lineType, uint32_t color) {
    const VcPoint3D v = Cross(n, ref);
    CurvePtr circle(bsp_makecircle(Vk(centre), Vk(ref), Vk(v), r));
    LoopPtr loop = CurveLoop(std::move(circle), lineType, color);
    if (!loop)
        return nullptr;
    IgesPlane plane;
    plane.location[0] = centre.x, plane.location[1] = centre.y, plane.location[2] = centre.z;
    plane.normal[0] = n.x, plane.normal[1] = n.y, plane.normal[2] = n.z;
    plane.refDir[0] = ref.x, plane.refDir[1] = ref.y, plane.refDir[2] = ref.z;
    EntityPtr cap = MakePlaneEntity(plane, std::move(loop), {}, IgesRgb(VgIgesColor(e.de.color)),
                                    VgIgesLineType(e.de.lineFont));
    if (cap && e.hasMatrix)
        cap->Transform(e.matrix);
    return cap;
}

// A flat cap of an extrusion: the plane a x + b y + c z = d over the box of
// the profile's control points, bounded by the profile.
EntityPtr ExtrusionCap(IgesEntityContext& e, CurvePtr profile, const double n[3]) {
    if (!profile || !profile->cpts || profile->cpts->last < 0)
        return nullptr;
    const VK_CPOINT& p0 = profile->cpts->data[0];
    const double w = p0.w == VK_NO_WEIGHT || p0.w == 0 ? 1.0 : p0.w;
    const double z0 = p0.z == VK_NO_Z ? 0.0 : p0.z / w;
    const double d = n[0] * p0.x / w + n[1] * p0.y / w + n[2] * z0;
    VK_BOX box = minmax_box3d(profile.get());
    if (box.zmin == VK_NO_Z)
        box.zmin = box.zmax = 0;
    VK_SURFACE* sf = nullptr;
    const short status = MakePlaneWBox(n[0], n[1], n[2], d, &box, &sf, 1);
    SurfacePtr plane(sf);
    if (status != 0 || !plane)
        return nullptr;
    LoopPtr loop = CurveLoop(std::move(profile), 0, 0);
    if (!loop)
        return nullptr;
    if (e.hasMatrix) {
        TransformSf(plane.get(), Rows(e.matrix));
        loop->Transform(e.matrix);
    }
    return SurfaceEntity(e, std::move(plane), std::move(loop));
}

// A closed primitive's surface moved by the entity's matrix: the record
// itself when raw, else its surface entity.
IgesBuilt PrimitiveResult(IgesEntityContext& e, SurfacePtr s, const char* what) {
    if (!s) {
        e.Report(std::string("no ") + what + " surface could be made");
        return {};
    }
    if (e.hasMatrix)
        TransformSf(s.get(), Rows(e.matrix));
    if (e.mode == IgesMode::Raw)
        return s;
    if (EntityPtr p = SurfaceEntity(e, std::move(s)))
        return p;
    return {};
}

} // namespace

IgesBuilt BuildBlock(IgesEntityContext& e) {
    auto& c = e.cursor;
    const double lx = c.Real(), ly = c.Real(), lz = c.Real();
    VcPoint3D p0, x, z;
    p0.x = c.Real(), p0.y = c.Real(), p0.z = c.Real();
    x.x = c.Real(), x.y = c.Real(), x.z = c.Real();
    z.x = c.Real(), z.y = c.Real(), z.z = c.Real();
    if (!e.ParamsOk())
        return {};
    VcPoint3D y = Cross(z, x);
    if (!Unit(x) || !Unit(z) || !Unit(y)) {
        e.Report("its axes give no frame");
        return {};
    }
    auto at = [&](double a, double b, double cc) {
        return VcPoint3D(p0.x + a * x.x + b * y.x + cc * z.x, p0.y + a * x.y + b * y.y + cc * z.y,
                         p0.z + a * x.z + b * y.z + cc * z.z);
    };
    const VcPoint3D P[8] = {at(0, 0, 0),  at(lx, 0, 0),  at(lx, ly, 0),  at(0, ly, 0),
                            at(0, 0, lz), at(lx, 0, lz), at(lx, ly, lz), at(0, ly, lz)};
    static constexpr int kFaces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {1, 2, 6, 5},
                                         {0, 4, 7, 3}, {0, 1, 5, 4}, {3, 7, 6, 2}};
    auto group = std::make_unique<VcGroup>();
    for (const auto& f : kFaces) {
        VcPoint3D corners[4] = {P[f[0]], P[f[1]], P[f[2]], P[f[3]]};
        auto* face = new Vc3DPolygon(4, corners, 0);
        if (e.hasMatrix)
            face->Transform(e.matrix);
        face->SetMBox();
        group->AddTail(face);
    }
    return EntityPtr(group.release());
}

IgesBuilt BuildCylinder(IgesEntityContext& e) {
    auto& c = e.cursor;
    const double h = c.Real(), r = c.Real();
    VcPoint3D centre, a;
    centre.x = c.Real(), centre.y = c.Real(), centre.z = c.Real();
    a.x = c.Real(), a.y = c.Real(), a.z = c.Real();
    if (!e.ParamsOk())
        return {};
    if (!Unit(a) || !(r > 0) || !std::isfinite(h) || h == 0) {
        e.Report("its axis, radius or height gives no cylinder");
        return {};
    }
    const VcPoint3D ref = ReferenceFor(a);
    const VK_AXIS2PLACE place{Vk(centre), Vk(a), Vk(ref)};
    SurfacePtr side(bsp_sfgen_cylinder(&place, r, h, kFullTurn));
    if (!side) {
        e.Report("no cylinder surface could be made");
        return {};
    }
    if (e.hasMatrix)
        TransformSf(side.get(), Rows(e.matrix));
    if (e.mode == IgesMode::Raw)
        return side;
    auto group = std::make_unique<VcGroup>();
    if (EntityPtr s = SurfaceEntity(e, std::move(side)))
        group->AddTail(s.release());
    // The caps face outwards: the first against the axis, the second along it.
    const VcPoint3D top(centre.x + h * a.x, centre.y + h * a.y, centre.z + h * a.z);
    const VcPoint3D down(-a.x, -a.y, -a.z);
    if (EntityPtr cap = Cap(e, centre, down, ref, r, 0, 0))
        group->AddTail(cap.release());
    if (EntityPtr cap =
            Cap(e, top, a, ref, r, VgIgesLineType(e.de.lineFont), VgIgesColor(e.de.color)))
        group->AddTail(cap.release());
    if (group->GetNum() == 0)
        return {};
    return EntityPtr(group.release());
}

IgesBuilt BuildSphere(IgesEntityContext& e) {
    auto& c = e.cursor;
    const double r = c.Real();
    const double x = c.Real(), y = c.Real(), z = c.Real();
    if (!e.ParamsOk())
        return {};
    const VK_AXIS2PLACE place{{x, y, z}, {0, 0, 1}, {1, 0, 0}};
    SurfacePtr s(r > 0 && std::isfinite(r) ? bsp_sfgen_sphere(&place, r) : nullptr);
    return PrimitiveResult(e, std::move(s), "sphere");
}

IgesBuilt BuildTorus(IgesEntityContext& e) {
    auto& c = e.cursor;
    const double r1 = c.Real(), r2 = c.Real();
    VcPoint3D centre, a;
    centre.x = c.Real(), centre.y = c.Real(), centre.z = c.Real();
    a.x = c.Real(), a.y = c.Real(), a.z = c.Real();
    if (!e.ParamsOk())
        return {};
    SurfacePtr s;
    if (Unit(a) && r2 > 0 && r1 > 0 && std::isfinite(r1 + r2)) {
        const VK_AXIS2PLACE place{Vk(centre), Vk(a), Vk(ReferenceFor(a))};
        s.reset(bsp_sfgen_torus(&place, r1, r2));
    }
    return PrimitiveResult(e, std::move(s), "torus");
}

IgesBuilt BuildExtrusion(IgesEntityContext& e) {
    auto& c = e.cursor;
    const int profilePointer = c.Pointer();
    const double length = c.Real();
    double dir[3];
    for (double& v : dir)
        v = c.Real();
    if (!e.ParamsOk())
        return {};
    CurvePtr profile = e.MemberCurve(profilePointer, "profile curve");
    if (!profile)
        return {};
    VK_SURFACE* sf = nullptr;
    const short status = MakeExtrudSf(profile.get(), {dir[0], dir[1], dir[2]}, length, &sf);
    SurfacePtr side(sf);
    const double dl = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
    if (status != 0 || !side || !(dl > 0)) {
        e.Report("no extrusion surface could be made");
        return {};
    }
    if (e.hasMatrix)
        TransformSf(side.get(), Rows(e.matrix));
    auto group = std::make_unique<VcGroup>();
    if (EntityPtr s = SurfaceEntity(e, std::move(side)))
        group->AddTail(s.release());
    // The far cap is the profile moved the extrusion's length along it.
    CurvePtr far(bsp_cvcopy(profile.get()));
    if (far)
        TransformCv(far.get(),
                    VK_POINT{length * dir[0] / dl, length * dir[1] / dl, length * dir[2] / dl});
    const double back[3] = {-dir[0], -dir[1], -dir[2]};
    EntityPtr first = ExtrusionCap(e, std::move(profile), back);
    EntityPtr second = ExtrusionCap(e, std::move(far), dir);
    if (!first || !second) {
        e.Report("its end caps could not be made");
        return {};
    }
    group->AddTail(first.release());
    group->AddTail(second.release());
    return EntityPtr(group.release());
}

} // namespace neutralis::detail
