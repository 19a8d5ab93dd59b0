// The surface of a face into a surface entity with the face's loops:
// analytic surfaces as analytic faces, spline surfaces as NURBS faces, sum
// surfaces as sweeps and blend and offset surfaces as Coons patches over
// the face's boundary.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "corvane/VcGroup.h"
#include "corvane/VcListWalk.h"
#include "curvanta/analytic_makers.h"
#include "curvanta/blended_surfaces.h"
#include "curvanta/interface_exports.h"
#include "curvanta/record_exports.h"
#include "knotform/VcNurbSf.h"
#include "knotform/VcPrimSf.h"
#include "massform/VcLoop.h"

#include "knotform/VcNurbCv.h"
#include "SatTranslate.h"

namespace brepscan::detail {

namespace {

constexpr int kMaxDefinitionDepth = 8;
constexpr double kPi = 3.141592653589793;

VK_POINT Point(const SatVec3& v) {
    return {v.x, v.y, v.z};
}

VK_POINT Negated(const VK_POINT& v) {
    return {-v.x, -v.y, -v.z};
}

// A direction the facetters can take: finite and not of zero length.
bool IsDirection(const SatVec3& v) {
    const double l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return std::isfinite(l) && l > 1e-12;
}

// A unit direction at right angles to n (a direction): across the axis n
// leans least towards.
SatVec3 Across(const SatVec3& n) {
    const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    SatVec3 e{1, 0, 0};
    if (ay <= ax && ay <= az)
        e = {0, 1, 0};
    else if (az <= ax && az <= ay)
        e = {0, 0, 1};
    SatVec3 c{n.y * e.z - n.z * e.y, n.z * e.x - n.x * e.z, n.x * e.y - n.y * e.x};
    const double l = std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z);
    return {c.x / l, c.y / l, c.z / l};
}

void AddNamed(VcGroup* group, Vc3DEntity* e, const char* format, int number) {
    char name[64];
    std::snprintf(name, sizeof name, format, number);
    e->SetEntName(VD_EX_USERNAME, name);
    group->AddTail(e);
}

std::string Record(const char* kind, int number) {
    return std::string(kind) + " record " + std::to_string(number);
}

} // namespace

void SatTranslator::FaceLoops(const SatFace& face, int surfaceSense, bool bySize, SatLoops& out) {
    BuildLoops(face, out);
    if (surfaceSense == face.sense && (surfaceSense == 0 || surfaceSense == 1))
        ReverseLoops(out);
    if (bySize)
        ChooseOuterLoop(out);
}

namespace {

// The analytic face made and named, or false with its record deleted.
template <typename R>
bool AddPrimFace(VcGroup* group, R* record, short kind, SatLoops& loops, const char* format,
                 int number) {
    VcLoop* outer = nullptr;
    VcLoop** inner = nullptr;
    int count = 0;
    loops.HandOver(outer, inner, count);
    AddNamed(group, new VcPrimSf(record, kind, outer, inner, count), format, number);
    return true;
}

} // namespace

bool SatTranslator::PlaneFace(const SatFace& face, const SatPlane& plane, VcGroup* group) {
    if (!IsDirection(plane.normal)) {
        Note(Record("plane-surface", plane.number) +
             ": its normal has no length; the face on it is left out");
        return false;
    }
    // A u direction that is none (old files with a normal along z) is
    // replaced by one in the plane.
    SatVec3 u = plane.uDirection;
    if (!IsDirection(u))
        u = Across(plane.normal);
    auto* r = new VK_PRIMPLANE{};
    r->location = Scaled(plane.root);
    r->axis = Point(plane.normal);
    r->refDirection = Point(u);
    // The face looks along the plane's normal unless it is reversed: the
    // plane's reverse_v flag turns its parameters, not its normal. The
    // loops run about the face's normal as the file gives them.
    r->sense = face.sense == 1 ? 0 : 1;
    SatLoops loops;
    FaceLoops(face, kNoSurfaceSense, true, loops);
    return AddPrimFace(group, r, VD_PRIM_PLANE, loops, "Plane Surface[%d]", plane.number);
}

bool SatTranslator::ConeFace(const SatFace& face, const SatCone& cone, VcGroup* group) {
    if (!IsDirection(cone.axis) || !IsDirection(cone.majorDirection)) {
        Note(Record("cone-surface", cone.number) +
             ": its axis or major axis has no length; the face on it is left out");
        return false;
    }
    const double h = cone.halfAngle;
    const bool isCone = h != 0.0 && std::fabs(h) > 1e-12;
    double degrees = isCone ? h * 180.0 / kPi : 0.0;
    VK_POINT axis = Point(cone.axis);
    if (isCone && degrees < 0) {
        degrees = -degrees;
        if (!(cone.cosine < 0))
            axis = Negated(axis);
    } else if (cone.sine > 1e-12 && cone.cosine < 0) {
        axis = Negated(axis);
    }
    auto* r = new VK_CONE{};
    r->location = Scaled(cone.centre);
    r->axis = axis;
    r->refDirection = Point(cone.majorDirection);
    r->semiAngle = degrees;
    r->radius = cone.radius * scale_;
    r->sense = static_cast<short>(cone.sense);
    SatLoops loops;
    FaceLoops(face, cone.sense, h == 0.0, loops);
    if (cone.cosineNegative)
        ReverseLoops(loops);
    return isCone ? AddPrimFace(group, r, VD_PRIM_CONE, loops, "Cone Surface[%d]", cone.number)
                  : AddPrimFace(group, r, VD_PRIM_CYLINDER, loops, "Cylinder Surface[%d]",
                                cone.number);
}

bool SatTranslator::SphereFace(const SatFace& face, const SatSphere& sphere, VcGroup* group) {
    if (!IsDirection(sphere.pole) || !IsDirection(sphere.reference)) {
        Note(Record("sphere-surface", sphere.number) +
             ": its pole or reference direction has no length; the face on it is left out");
        return false;
    }
    auto* r = new VK_SPHERE{};
    r->location = Scaled(sphere.centre);
    r->axis = Point(sphere.pole);
    r->refDirection = Point(sphere.reference);
    r->radius = sphere.radius * scale_;
    r->sense = static_cast<short>(sphere.sense);
    SatLoops loops;
    FaceLoops(face, sphere.sense, true, loops);
    return AddPrimFace(group, r, VD_PRIM_SPHERE, loops, "Sphere Surface[%d]", sphere.number);
}

bool SatTranslator::TorusFace(const SatFace& face, const SatTorus& torus, VcGroup* group) {
    if (!IsDirection(torus.normal) || !IsDirection(torus.reference)) {
        Note(Record("torus-surface", torus.number) +
             ": its normal or reference direction has no length; the face on it is left out");
        return false;
    }
    auto* r = new VK_TORUS{};
    r->location = Scaled(torus.centre);
    r->axis = Point(torus.normal);
    r->refDirection = Point(torus.reference);
    r->majorRadius = std::fabs(torus.majorRadius) * scale_;
    r->minorRadius = std::fabs(torus.minorRadius) * scale_;
    r->sense = static_cast<short>(torus.sense);
    if (torus.minorRadius < 0)
        r->sense = torus.sense == 1 ? 0 : 1;
    SatLoops loops;
    FaceLoops(face, torus.sense, true, loops);
    return AddPrimFace(group, r, VD_PRIM_TORUS, loops, "Torus Surface[%d]", torus.number);
}

bool SatTranslator::SplineFace(const SatFace& face, SatSplineSurface surface, VcGroup* group,
                               int depth) {
    const std::string where = Record("spline-surface", surface.number);
    const char* name = "Spline Surface[%d]";
    switch (surface.subtype) {
    case kWordExact:
    case kWordSweepSur:
        break;
    case kWordNetSur:
        name = "Net Surface[%d]";
        break;
    case kWordSkinSur:
        name = "Skin Surface[%d]";
        break;
    case kWordLawSur:
        name = "Law Surface[%d]";
        break;
    case kWordSumSur:
        return SumFace(face, surface, group);
    case kWordVarBlndSur:
    case kWordRbBlnSur:
    case kWordOffSur:
        return BoundaryFace(face, surface, group);
    case kWordRef: {
        const int entry = surface.refEntry;
        const std::string definition = "subtype definition " + std::to_string(entry);
        if (depth >= kMaxDefinitionDepth) {
            Note(where + ": " + definition + " refers on too deep; the face is left out");
            return false;
        }
        switch (m_.DefinitionUse(entry)) {
        case SatDefinitionUse::Exact:
            m_.ReadExactSurfaceDefinition(entry, surface);
            return SplineFace(face, surface, group, depth + 1);
        case SatDefinitionUse::Law:
            m_.ReadLawSurfaceDefinition(entry, surface);
            if (surface.subtype == kWordRef) {
                Note(where + ": " + definition + " holds no spline section; the face is left out");
                return false;
            }
            return SplineFace(face, surface, group, depth + 1);
        case SatDefinitionUse::Boundary:
            return BoundaryFace(face, surface, group);
        case SatDefinitionUse::Nothing:
            Note(where + ": " + definition +
                 (entry >= 0 && entry < m_.DefinitionCount() ? " is no surface this reader makes"
                                                             : " is not in the file") +
                 "; the face is left out");
            return false;
        }
        return false;
    }
    case kWordPipeSur:
        Note(where + ": pipe surfaces are not converted; the face is left out");
        return false;
    default:
        Note(where + ": its subtype is not converted; the face is left out");
        return false;
    }
    if (!surface.hasSpline) {
        Note(where + ": it holds no spline; the face is left out");
        return false;
    }
    VK_SURFACE* sf = SplineSurface(surface.spline, where);
    if (!sf)
        return false;
    SatLoops loops;
    FaceLoops(face, surface.sense, true, loops);
    return AddNurbsFace(face, sf, loops, name, surface.number, group);
}

VK_CURVE* SatTranslator::SubCurve(const SatSplineSurface& surface, int k,
                                  const std::string& where) {
    const SatSubCurve& sub = surface.curves[static_cast<std::size_t>(k)];
    const std::string what = where + ": curve " + std::to_string(k + 1) + " of the sum surface";
    switch (sub.kind) {
    case 4: {
        if (sub.subtype != kWordRef) {
            if (sub.hasSpline)
                return SplineCurve(sub.spline, what);
            break;
        }
        SatIntcurve read;
        read.number = surface.number;
        if (!m_.ReadIntcurveDefinition(sub.refEntry, read) || !read.hasSpline)
            break;
        return SplineCurve(read.spline, what);
    }
    case 0: {
        const int first = 2 * k;
        if (surface.sumBoundCount < first + 2) {
            Note(what + " has no parameter bounds; the face is left out");
            return nullptr;
        }
        const double a = surface.sumBounds[static_cast<std::size_t>(first)];
        const double b = surface.sumBounds[static_cast<std::size_t>(first) + 1];
        const SatVec3& r = sub.root;
        const SatVec3& d = sub.direction;
        return bsp_makeline(Scaled({r.x + a * d.x, r.y + a * d.y, r.z + a * d.z}),
                            Scaled({r.x + b * d.x, r.y + b * d.y, r.z + b * d.z}));
    }
    case 3:
        Note(what + " is an ellipse, which is not converted; the face is left out");
        return nullptr;
    default:
        break;
    }
    Note(what + " cannot be read; the face is left out");
    return nullptr;
}

bool SatTranslator::SumFace(const SatFace& face, const SatSplineSurface& surface, VcGroup* group) {
    const std::string where = Record("spline-surface", surface.number);
    if (surface.curveCount < 2) {
        Note(where + ": the sum surface holds fewer than two curves; the face is left out");
        return false;
    }
    VK_CURVE* a = SubCurve(surface, 0, where);
    VK_CURVE* b = a ? SubCurve(surface, 1, where) : nullptr;
    VK_SURFACE* sf = a && b ? bsp_makeSweepSurf(a, b) : nullptr;
    if (sf) {
        // The sweep carries the second curve's start along the first.
        const VK_CPOINT& q = b->cpts->data[0];
        const double w = q.w == VK_NO_WEIGHT || q.w == 0.0 ? 1.0 : q.w;
        double m[4][4] = {
            {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {-q.x / w, -q.y / w, -q.z / w, 1}};
        TransformSf(sf, m);
    } else if (a && b) {
        Note(where + ": the sweep of the sum surface's curves fails; the face is left out");
    }
    bsp_cvdel(a);
    bsp_cvdel(b);
    if (!sf)
        return false;
    SatLoops loops;
    FaceLoops(face, surface.sense, true, loops);
    return AddNurbsFace(face, sf, loops, "Sum Surface[%d]", surface.number, group);
}

bool SatTranslator::BoundaryFace(const SatFace& face, const SatSplineSurface& surface,
                                 VcGroup* group) {
    const std::string where = Record("spline-surface", surface.number);
    SatLoops loops;
    FaceLoops(face, surface.sense, false, loops);
    std::vector<VK_CURVE*> curves;
    if (!loops.loops.empty() && loops.loops.front()->modelCurves) {
        VgForEach<VcEntity>(loops.loops.front()->modelCurves, [&](VcEntity* e) {
            if (auto* c = dynamic_cast<VcNurbCv*>(e); c && c->curve)
                curves.push_back(c->curve);
        });
    }
    if (curves.empty()) {
        Note(where + ": the face has no boundary to span; it is left out");
        return false;
    }
    VK_SURFACE** patches = MakeCoonsPatch(curves.data(), static_cast<int>(curves.size()), 0);
    if (!patches) {
        Note(where + ": no patch spans the face's boundary; the face is left out");
        return false;
    }
    return AddBoundaryGroup(face, patches, static_cast<int>(curves.size()), surface.number, group);
}

bool SatTranslator::AddNurbsFace(const SatFace& face, VK_SURFACE* surface, SatLoops& loops,
                                 const char* format, int number, VcGroup* group) {
    (void)face;
    VcLoop* outer = nullptr;
    VcLoop** inner = nullptr;
    int count = 0;
    loops.HandOver(outer, inner, count);
    AddNamed(group, new VcNurbSf(surface, outer, inner, count), format, number);
    return true;
}

bool SatTranslator::AddBoundaryGroup(const SatFace& face, VK_SURFACE** patches, int count,
                                     int number, VcGroup* group) {
    auto boundary = std::make_unique<VcGroup>();
    boundary->SetEntName(VD_EX_USERNAME, "Boundary Surface");
    for (int i = 0; i < count; ++i)
        if (patches[i])
            boundary->AddTail(new VcNurbSf(patches[i], nullptr, nullptr, 0));
    std::free(patches);
    if (boundary->GetNum() == 0) {
        Note(Record("face", face.number) + ": no Coons patch spans the boundary of its surface, " +
             Record("spline-surface", number) + "; the face is left out");
        return false;
    }
    group->AddTail(boundary.release());
    group->SetMBox();
    return true;
}

} // namespace brepscan::detail
