#include "knotform/VcPrimSf.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "KfSupport.h"
#include "corvane/VcList.h"
#include "curvanta/analytic_makers.h"
#include "curvanta/record_exports.h"
#include "knotform/VcNurbCv.h"
#include "massform/VcLoop.h"
#include "shapelet/WorkSurface.h"
#include "tessaline/VcFacetList.h"
#include "corvane/VcGL.h"

namespace {

bool KnownKind(short kind) {
    return kind >= VD_PRIM_PLANE && kind <= VD_PRIM_DEGENTORUS;
}

using knotform::detail::Members;
using knotform::detail::Near;

bool Near(const VK_POINT& a, const VK_POINT& b, double tol) {
    return Near(a.x, b.x, tol) && Near(a.y, b.y, tol) && Near(a.z, b.z, tol);
}

double Determinant(const VcTMat& t) {
    const double* m = t.m;
    return m[0] * (m[5] * m[10] - m[6] * m[9]) - m[1] * (m[4] * m[10] - m[6] * m[8]) +
           m[2] * (m[4] * m[9] - m[5] * m[8]);
}

// Each curve's heading (from its index), then the curve's own text.
template <class Heading>
void AppendLoopText(VcGL* gl, VcString& text, VcList* curves, Heading heading) {
    int i = 0;
    for (VcEntity* e : Members(curves)) {
        heading(i++);
        e->GetProperty(gl, &text);
    }
}

// The record put into the pointer of its kind.
void TakeRecord(VcPrimSf& f, void* record, short k) {
    if (!record)
        return;
    f.kind = k;
    switch (k) {
    case VD_PRIM_PLANE:
        f.plane = static_cast<VK_PRIMPLANE*>(record);
        break;
    case VD_PRIM_CYLINDER:
    case VD_PRIM_CONE:
        f.cone = static_cast<VK_CONE*>(record);
        break;
    case VD_PRIM_SPHERE:
        f.sphere = static_cast<VK_SPHERE*>(record);
        break;
    case VD_PRIM_TORUS:
        f.torus = static_cast<VK_TORUS*>(record);
        break;
    case VD_PRIM_ELLIPCONE:
    case VD_PRIM_ELLIPCYLINDER:
        f.ellipCone = static_cast<VK_ELLIPCONE*>(record);
        break;
    case VD_PRIM_DEGENTORUS:
        f.degenTorus = static_cast<VK_DEGENTORUS*>(record);
        break;
    default:
        break;
    }
    if ((k == VD_PRIM_SPHERE || k == VD_PRIM_TORUS) && !f.outerLoop)
        f.MakeSelfTrimLoop();
}

// The unit axis and the unit reference direction square to it; false for a
// placement that gives no frame.
bool Frame(const VK_AXIS2PLACE& p, VK_POINT& z, VK_POINT& x, VK_POINT& y) {
    auto unit = [](VK_POINT v, VK_POINT& out) {
        const double n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        if (!(n > 1e-300) || !std::isfinite(n))
            return false;
        out = {v.x / n, v.y / n, v.z / n};
        return true;
    };
    if (!unit(p.axis, z))
        return false;
    const VK_POINT r = p.refDirection;
    const double d = r.x * z.x + r.y * z.y + r.z * z.z;
    if (!unit({r.x - d * z.x, r.y - d * z.y, r.z - d * z.z}, x)) {
        // No reference direction square to the axis: any will do.
        const VK_POINT any = std::fabs(z.x) < 0.9 ? VK_POINT{1, 0, 0} : VK_POINT{0, 1, 0};
        const double e = any.x * z.x + any.y * z.y + any.z * z.z;
        if (!unit({any.x - e * z.x, any.y - e * z.y, any.z - e * z.z}, x))
            return false;
    }
    y = {z.y * x.z - z.z * x.y, z.z * x.x - z.x * x.z, z.x * x.y - z.y * x.x};
    return true;
}

VK_POINT Along(const VK_POINT& o, double a, const VK_POINT& d) {
    return {o.x + a * d.x, o.y + a * d.y, o.z + a * d.z};
}

// A copy of the record reversed, for the way back along a seam.
VK_CURVE* Reversed(const VK_CURVE* c) {
    VK_CURVE* r = c ? bsp_cvcopy(const_cast<VK_CURVE*>(c)) : nullptr;
    if (r && bsp_cvreverse(&r) != 0) {
        bsp_cvdel(r);
        return nullptr;
    }
    return r;
}

// The placement of the record of the face's kind, or null.
VK_AXIS2PLACE* Placement(const VcPrimSf& f) {
    switch (f.kind) {
    case VD_PRIM_PLANE:
        return f.plane;
    case VD_PRIM_CYLINDER:
    case VD_PRIM_CONE:
        return f.cone;
    case VD_PRIM_SPHERE:
        return f.sphere;
    case VD_PRIM_TORUS:
        return f.torus;
    case VD_PRIM_ELLIPCONE:
    case VD_PRIM_ELLIPCYLINDER:
        return f.ellipCone;
    case VD_PRIM_DEGENTORUS:
        return f.degenTorus;
    default:
        return nullptr;
    }
}

} // namespace

VcPrimSf::VcPrimSf() {
    SetEntType(VD_PRIMSURFACE_TYPE);
}

VcPrimSf::VcPrimSf(void* record, short k, VcLoop* outer, VcLoop** inner, int innerCount)
    : VcSurface(outer, inner, innerCount) {
    SetEntType(VD_PRIMSURFACE_TYPE);
    TakeRecord(*this, record, k);
}

VcPrimSf::VcPrimSf(void* record, short k, VcPoint3D rgb, short lineType, VcLoop* outer,
                   VcLoop** inner, int innerCount)
    : VcSurface(rgb, lineType, outer, inner, innerCount) {
    SetEntType(VD_PRIMSURFACE_TYPE);
    TakeRecord(*this, record, k);
}

VcPrimSf::~VcPrimSf() {
    delete plane;
    delete sphere;
    delete torus;
    delete cone;
    delete ellipCone;
    delete degenTorus;
    plane = nullptr;
    sphere = nullptr;
    torus = nullptr;
    cone = nullptr;
    ellipCone = nullptr;
    degenTorus = nullptr;
}

short VcPrimSf::MakeSelfTrimLoop() {
    if (outerLoop)
        return 0;
    VK_POINT z{}, x{}, y{};
    std::vector<VK_CURVE*> curves;
    if (kind == VD_PRIM_SPHERE && sphere && Frame(*sphere, z, x, y) &&
        std::isfinite(sphere->radius) && sphere->radius > 0) {
        // The seam meridian from the north pole over the reference side to
        // the south pole, and back.
        VK_CURVE* down = bsp_makearc(sphere->location, z, x, sphere->radius, 0.0, 180.0);
        curves = {down, Reversed(down)};
    } else if (kind == VD_PRIM_TORUS && torus && Frame(*torus, z, x, y) &&
               std::isfinite(torus->majorRadius) && std::isfinite(torus->minorRadius) &&
               torus->minorRadius > 0 && torus->majorRadius > torus->minorRadius) {
        // The outer equator round the axis, the seam meridian round the
        // tube, then both back: every one from the point on the reference
        // side outermost.
        const double R = torus->majorRadius, r = torus->minorRadius;
        VK_CURVE* equator = bsp_makecircle(torus->location, x, y, R + r);
        VK_CURVE* meridian = bsp_makecircle(Along(torus->location, R, x), x, z, r);
        curves = {equator, meridian, Reversed(equator), Reversed(meridian)};
    } else {
        return 1;
    }
    for (VK_CURVE* c : curves)
        if (!c) {
            for (VK_CURVE* d : curves)
                bsp_cvdel(d);
            return 1;
        }
    outerLoop = new VcLoop;
    outerLoop->modelCurves = new VcList;
    for (VK_CURVE* c : curves)
        outerLoop->modelCurves->AddTail(static_cast<VcEntity*>(new VcNurbCv(c, 0, 0, 1.0)));
    wholeSurface_ = true;
    SetMBox();
    return 0;
}

short VcPrimSf::SetMBox() {
    const short result = VcSurface::SetMBox();
    if (result != 0)
        return result;
    // The mesh's points lie on the face: a bulge of the surface beyond its
    // loops (a sphere's cap, a torus's outer side) is boxed once meshed.
    for (int i = 0; VcFacetList* m = GetMesh(i); ++i) {
        VcMinMax box;
        if (m->GetMBox(&box) == 0 && box.min.x <= box.max.x)
            mbox.AddToMinMax(&box);
    }
    VK_POINT z{}, x{}, y{};
    if (!wholeSurface_) {
        AddBulge();
        return result;
    }
    // Along each axis the sphere reaches its radius, the torus its major
    // radius times the sine of the axis' angle to that direction, plus the
    // minor radius.
    const VK_AXIS2PLACE* place = kind == VD_PRIM_SPHERE ? static_cast<VK_AXIS2PLACE*>(sphere)
                                                        : static_cast<VK_AXIS2PLACE*>(torus);
    if (!place || !Frame(*place, z, x, y))
        return result;
    const double zc[3] = {z.x, z.y, z.z};
    double reach[3];
    for (int k = 0; k < 3; ++k)
        reach[k] = kind == VD_PRIM_SPHERE
                       ? sphere->radius
                       : torus->majorRadius * std::sqrt(std::max(0.0, 1.0 - zc[k] * zc[k])) +
                             torus->minorRadius;
    const VK_POINT& c = place->location;
    VcMinMax box;
    box.min = VcPoint3D(c.x - reach[0], c.y - reach[1], c.z - reach[2]);
    box.max = VcPoint3D(c.x + reach[0], c.y + reach[1], c.z + reach[2]);
    mbox.AddToMinMax(&box);
    return result;
}

void VcPrimSf::SetLoopsByRole(bool byRole) {
    if (byRole == loopsByRole_)
        return;
    loopsByRole_ = byRole;
    bulgeKnown_ = false;
    SetMBox();
}

void VcPrimSf::AddBulge() {
    const bool onSphere = kind == VD_PRIM_SPHERE && sphere;
    const bool onTorus = kind == VD_PRIM_TORUS && torus;
    if ((!onSphere && !onTorus) || !outerLoop || !(mbox.min.x <= mbox.max.x))
        return;
    // Boxes are asked for again and again (the face, its group, the
    // document): the bulge is found once per shape of the face.
    if (bulgeKnown_) {
        mbox.AddToMinMax(&bulge_);
        return;
    }
    bulgeKnown_ = true;
    bulge_ = mbox;
    const VK_AXIS2PLACE& place =
        onSphere ? static_cast<VK_AXIS2PLACE&>(*sphere) : static_cast<VK_AXIS2PLACE&>(*torus);
    const double r = onSphere ? sphere->radius : torus->minorRadius;
    const double R = onSphere ? 0.0 : torus->majorRadius;
    VK_POINT z{}, x{}, y{};
    if (!Frame(place, z, x, y) || !(r > 0.0) || !std::isfinite(r) || !std::isfinite(R) ||
        (onTorus && !(R > r)))
        return;
    const double lo[3] = {mbox.min.x, mbox.min.y, mbox.min.z};
    const double hi[3] = {mbox.max.x, mbox.max.y, mbox.max.z};
    const VK_POINT& c = place.location;
    // Loops that stray off the surface (a damaged file) bound no part of it
    // that could be told.
    const double centre[3] = {c.x, c.y, c.z};
    const double extent = (R + r) * 1.01;
    for (int k = 0; k < 3; ++k)
        if (!(lo[k] >= centre[k] - extent && hi[k] <= centre[k] + extent))
            return;
    // The surface's extreme along each axis direction d: on a sphere its
    // centre plus r d; on a torus the tube circle's in the meridian of d
    // (any meridian when d is the axis), r further along d.
    struct Reach {
        int axis;
        double sign, at, beyond;
        VK_POINT point;
    };
    std::vector<Reach> reaches;
    double nearest = r;
    for (int k = 0; k < 3; ++k)
        for (double sign : {-1.0, 1.0}) {
            const VK_POINT d{k == 0 ? sign : 0.0, k == 1 ? sign : 0.0, k == 2 ? sign : 0.0};
            VK_POINT p{};
            if (onSphere) {
                p = Along(c, r, d);
            } else {
                const double a = d.x * z.x + d.y * z.y + d.z * z.z;
                const VK_POINT side{d.x - a * z.x, d.y - a * z.y, d.z - a * z.z};
                const double b = std::sqrt(side.x * side.x + side.y * side.y + side.z * side.z);
                const VK_POINT rho = b > 1e-12 ? VK_POINT{side.x / b, side.y / b, side.z / b} : x;
                p = Along(Along(c, R + r * b, rho), r * a, z);
            }
            const double at = k == 0 ? p.x : k == 1 ? p.y : p.z;
            const double beyond = sign > 0 ? at - hi[k] : lo[k] - at;
            // Closer than this, the box falls short by little and the loops
            // would have to be sampled finely to tell.
            if (beyond > 1e-3 * (R + r)) {
                reaches.push_back({k, sign, at, beyond, p});
                nearest = std::min(nearest, beyond);
            }
        }
    if (reaches.empty())
        return;
    // The loops sampled well within the distance of the nearest extreme
    // keep it on the side of the loops it lies on; which side that is, the
    // loops tell in the (u, v) plane. Nothing is meshed: a load that does
    // not draw has no mesh to make.
    std::unique_ptr<WorkSurface> facetter = BoundFacetter(std::min(0.02 * r, 0.25 * nearest));
    if (!facetter)
        return;
    double* edge[2][3] = {{&bulge_.min.x, &bulge_.min.y, &bulge_.min.z},
                          {&bulge_.max.x, &bulge_.max.y, &bulge_.max.z}};
    for (const Reach& b : reaches) {
        double uv[2];
        facetter->getEdgeUV(b.point.x, b.point.y, b.point.z, uv);
        if (!facetter->Covers(uv[0], uv[1]))
            continue;
        double& side = *edge[b.sign > 0 ? 1 : 0][b.axis];
        side = b.sign > 0 ? std::max(side, b.at) : std::min(side, b.at);
    }
    mbox.AddToMinMax(&bulge_);
}

VK_CONE* VcPrimSf::GetVK_CONE() {
    return new VK_CONE;
}

VK_PRIMPLANE* VcPrimSf::GetVK_PRIMPLANE() {
    return new VK_PRIMPLANE;
}

namespace {

// The record's scalar values in the order the comparison and the property
// text take them; lengths are flagged for the transform.
struct Scalar {
    double* value;
    bool length;
};

std::vector<Scalar> Scalars(const VcPrimSf& f) {
    switch (f.kind) {
    case VD_PRIM_CYLINDER:
    case VD_PRIM_CONE:
        if (f.cone)
            return {{&f.cone->semiAngle, false}, {&f.cone->radius, true}};
        break;
    case VD_PRIM_SPHERE:
        if (f.sphere)
            return {{&f.sphere->radius, true}};
        break;
    case VD_PRIM_TORUS:
        if (f.torus)
            return {{&f.torus->majorRadius, true}, {&f.torus->minorRadius, true}};
        break;
    case VD_PRIM_ELLIPCONE:
    case VD_PRIM_ELLIPCYLINDER:
        if (f.ellipCone)
            return {{&f.ellipCone->semiAngle, false},
                    {&f.ellipCone->radius, true},
                    {&f.ellipCone->axisRatio, false}};
        break;
    case VD_PRIM_DEGENTORUS:
        if (f.degenTorus)
            return {{&f.degenTorus->majorRadius, true}, {&f.degenTorus->minorRadius, true}};
        break;
    default:
        break;
    }
    return {};
}

// The sense flag and, on a degenerate torus, the part of the surface: what
// must agree exactly.
std::vector<short> Flags(const VcPrimSf& f) {
    switch (f.kind) {
    case VD_PRIM_PLANE:
        return {f.plane->sense};
    case VD_PRIM_CYLINDER:
    case VD_PRIM_CONE:
        return {f.cone->sense};
    case VD_PRIM_SPHERE:
        return {f.sphere->sense};
    case VD_PRIM_TORUS:
        return {f.torus->sense};
    case VD_PRIM_ELLIPCONE:
    case VD_PRIM_ELLIPCYLINDER:
        return {f.ellipCone->sense};
    case VD_PRIM_DEGENTORUS:
        return {f.degenTorus->sense, f.degenTorus->rangeSelect};
    default:
        return {};
    }
}

} // namespace

short VcPrimSf::Transform(VcTMat& m) {
    bulgeKnown_ = false;
    if (VK_AXIS2PLACE* p = Placement(*this)) {
        m.TransformPoint(p->location.x, p->location.y, p->location.z);
        m.RotateVector(p->axis.x, p->axis.y, p->axis.z);
        m.RotateVector(p->refDirection.x, p->refDirection.y, p->refDirection.z);
        // Lengths follow the matrix's own scale; the element (4, 4) of a
        // point transform carries none.
        const double scale = std::cbrt(std::fabs(Determinant(m)));
        for (const Scalar& s : Scalars(*this))
            if (s.length)
                *s.value *= scale;
    }
    VcSurface::Transform(m);
    // A mirror runs the moved loops the other way round the surface's
    // normal: turned back, they keep enclosing the face and not the rest
    // of the surface.
    if (Determinant(m) < 0.0) {
        knotform::detail::ReverseLoop(outerLoop);
        for (int i = 0; innerLoops && i < innerCount; ++i)
            knotform::detail::ReverseLoop(innerLoops[i]);
    }
    return 0;
}

short VcPrimSf::TurnOver() {
    short* sense = nullptr;
    switch (kind) {
    case VD_PRIM_PLANE:
        sense = plane ? &plane->sense : nullptr;
        break;
    case VD_PRIM_CYLINDER:
    case VD_PRIM_CONE:
        sense = cone ? &cone->sense : nullptr;
        break;
    case VD_PRIM_SPHERE:
        sense = sphere ? &sphere->sense : nullptr;
        break;
    case VD_PRIM_TORUS:
        sense = torus ? &torus->sense : nullptr;
        break;
    case VD_PRIM_ELLIPCONE:
    case VD_PRIM_ELLIPCYLINDER:
        sense = ellipCone ? &ellipCone->sense : nullptr;
        break;
    case VD_PRIM_DEGENTORUS:
        sense = degenTorus ? &degenTorus->sense : nullptr;
        break;
    default:
        break;
    }
    if (!sense)
        return 1;
    *sense = *sense ? 0 : 1;
    bulgeKnown_ = false;
    knotform::detail::ReverseLoop(outerLoop);
    for (int i = 0; innerLoops && i < innerCount; ++i)
        knotform::detail::ReverseLoop(innerLoops[i]);
    DeleteMesh();
    return 0;
}

int32_t VcPrimSf::IsSame(VcEntity* other, VcGL*, double tol, unsigned char) {
    auto* o = dynamic_cast<VcPrimSf*>(other);
    if (!o || o->GetEntType() != GetEntType() || o->kind != kind || !KnownKind(kind))
        return 1;
    VK_AXIS2PLACE *a = Placement(*this), *b = Placement(*o);
    if (!a || !b)
        return 1;
    if (Flags(*this) != Flags(*o))
        return 1;
    const std::vector<Scalar> mine = Scalars(*this), theirs = Scalars(*o);
    for (size_t i = 0; i < mine.size(); ++i)
        if (!Near(*mine[i].value, *theirs[i].value, tol))
            return 1;
    if (!Near(a->refDirection, b->refDirection, tol) || !Near(a->axis, b->axis, tol) ||
        !Near(a->location, b->location, tol))
        return 1;
    return 0;
}

VcEntity* VcPrimSf::GetSubEntity(unsigned wanted) {
    auto find = [&](VcLoop* loop) -> VcEntity* {
        for (VcEntity* e : Members(loop ? loop->modelCurves : nullptr))
            if (e->GetID() == wanted)
                return e;
        return nullptr;
    };
    if (VcEntity* e = find(outerLoop))
        return e;
    for (int i = 0; innerLoops && i < innerCount; ++i)
        if (VcEntity* e = find(innerLoops[i]))
            return e;
    return nullptr;
}

short VcPrimSf::GetProperty(VcGL* gl, VcString* out) {
    const VK_AXIS2PLACE* p = Placement(*this);
    if (!KnownKind(kind) || !p)
        return 1;
    VcString t;
    AddBuffer(t, "\r\n");
    switch (kind) {
    case VD_PRIM_PLANE:
        AddBuffer(t, "Entity Type: Primitive Surface : PLANE \r\n");
        break;
    case VD_PRIM_CYLINDER:
    case VD_PRIM_ELLIPCYLINDER:
        AddBuffer(t, "Entity Type: Primitive Surface : CYLINDER \r\n");
        break;
    case VD_PRIM_CONE:
    case VD_PRIM_ELLIPCONE:
        AddBuffer(t, "Entity Type: Primitive Surface : CONE \r\n");
        break;
    case VD_PRIM_SPHERE:
        AddBuffer(t, "Entity Type: Primitive Surface : SPHERE \r\n");
        break;
    default:
        AddBuffer(t, "Entity Type: Primitive Surface : TORUS \r\n");
        break;
    }
    AddBuffer(t, "Entity ID: %d \r\n", int(GetID()));
    if (kind != VD_PRIM_PLANE) {
        AddBuffer(t, "Base ellipse\r\n");
        switch (kind) {
        case VD_PRIM_CYLINDER:
        case VD_PRIM_CONE:
            AddBuffer(t, "Sine of cone angle : %.3f\r\n", cone->semiAngle);
            AddBuffer(t, "Radius of cone : %.3f\r\n", cone->radius);
            break;
        case VD_PRIM_ELLIPCONE:
        case VD_PRIM_ELLIPCYLINDER:
            AddBuffer(t, "Sine of cone angle : %.3f\r\n", ellipCone->semiAngle);
            AddBuffer(t, "Radius of cone : %.3f\r\n", ellipCone->radius);
            break;
        case VD_PRIM_SPHERE:
            AddBuffer(t, "Radius of sphere : %.3f\r\n", sphere->radius);
            break;
        case VD_PRIM_TORUS:
            AddBuffer(t, "Major radius : %.3f\r\n", torus->majorRadius);
            AddBuffer(t, "Minor radius : %.3f\r\n", torus->minorRadius);
            break;
        default:
            AddBuffer(t, "Major radius : %.3f\r\n", degenTorus->majorRadius);
            AddBuffer(t, "Minor radius : %.3f\r\n", degenTorus->minorRadius);
            break;
        }
    }
    AddBuffer(t, "Ref Direction : (%.3f,%.3f,%.3f)\r\n", p->refDirection.x, p->refDirection.y,
              p->refDirection.z);
    AddBuffer(t, "Axis : (%.3f,%.3f,%.3f)\r\n", p->axis.x, p->axis.y, p->axis.z);
    AddBuffer(t, "Location : (%.3f,%.3f,%.3f)\r\n", p->location.x, p->location.y, p->location.z);
    if (outerLoop) {
        AddBuffer(t, "    Number of Loop: %d\r\n", int(innerCount) + 1);
        AddBuffer(t, "    Outer Loop\r\n");
        AppendLoopText(gl, t, outerLoop->modelCurves,
                       [&](int i) { AddBuffer(t, "**** Outer XY Loop(%d) : Begin****\r\n", i); });
        AppendLoopText(gl, t, outerLoop->paramCurves,
                       [&](int i) { AddBuffer(t, "**** Outer UV Loop(%d) : Begin****\r\n", i); });
    }
    for (int j = 0; innerLoops && j < innerCount; ++j) {
        VcLoop* loop = innerLoops[j];
        AddBuffer(t, "    Inner Loop[%d]\r\n", j);
        if (!loop)
            continue;
        AppendLoopText(gl, t, loop->modelCurves, [&](int i) {
            AddBuffer(t, "**** Inner Loop[%d] XY Loop(%d) : Begin****\r\n", j, i);
        });
        AppendLoopText(gl, t, loop->paramCurves, [&](int i) {
            AddBuffer(t, "**** Inner Loop[%d] UV Loop(%d) : Begin****\r\n", j, i);
        });
    }
    if (!out) {
        if (gl)
            gl->PrintOnOutPutWnd(t, 0, 0, 0, nullptr, nullptr);
    } else {
        *out += t;
    }
    return 0;
}
