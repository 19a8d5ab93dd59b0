// The STEP and IGES records of the analytic face.
#include "knotform/VcPrimSf.h"

#include <cmath>
#include <algorithm>
#include <initializer_list>
#include <memory>
#include <vector>
#include <numbers>
#include <string>

#include "KfIges.h"
#include "KfStepFace.h"
#include "KfSupport.h"
#include "curvanta/analytic_makers.h"
#include "curvanta/interface_exports.h"
#include "curvanta/record_exports.h"
#include "massform/VcLoop.h"
#include "knotform/VcStepShell.h"
#include "shapelet/WorkSurface.h"

namespace {

bool Finite(std::initializer_list<double> values) {
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

bool Finite(const VK_AXIS2PLACE& a) {
    return Finite({a.location.x, a.location.y, a.location.z, a.axis.x, a.axis.y, a.axis.z,
                   a.refDirection.x, a.refDirection.y, a.refDirection.z});
}

// The placement's four records; the number of the AXIS2_PLACEMENT_3D.
int Placement(FILE* f, const VK_AXIS2PLACE& a, int& counter) {
    using S = VcStepShell;
    const int origin = counter += 10;
    std::fprintf(f, "#%d=CARTESIAN_POINT('',%s);\n", origin,
                 S::Triple(a.location.x, a.location.y, a.location.z).c_str());
    const int axis = counter += 10;
    std::fprintf(f, "#%d=DIRECTION('',%s);\n", axis,
                 S::Triple(a.axis.x, a.axis.y, a.axis.z).c_str());
    const int ref = counter += 10;
    std::fprintf(f, "#%d=DIRECTION('',%s);\n", ref,
                 S::Triple(a.refDirection.x, a.refDirection.y, a.refDirection.z).c_str());
    counter += 10;
    std::fprintf(f, "#%d=AXIS2_PLACEMENT_3D('',#%d,#%d,#%d);\n", counter, origin, axis, ref);
    return counter;
}

// A surface record on its placement: its type, then its reals; the
// record's number.
int PlacedSurface(FILE* f, const VK_AXIS2PLACE& a, int& counter, const char* type,
                  std::initializer_list<double> reals = {}) {
    const int place = Placement(f, a, counter);
    counter += 10;
    std::fprintf(f, "#%d=%s('',#%d", counter, type, place);
    for (double r : reals)
        std::fprintf(f, ",%s", VcStepShell::Real(r).c_str());
    std::fputs(");\n", f);
    return counter;
}

double Radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

} // namespace

int VcPrimSf::SaveSTEPPlane(FILE* file, int& counter) {
    if (!file || !plane || kind != VD_PRIM_PLANE)
        return -1;
    return PlacedSurface(file, *plane, counter, "PLANE");
}

int VcPrimSf::SaveSTEPCylinder(FILE* file, int& counter) {
    if (!file || !cone || kind != VD_PRIM_CYLINDER)
        return -1;
    return PlacedSurface(file, *cone, counter, "CYLINDRICAL_SURFACE", {cone->radius});
}

int VcPrimSf::SaveSTEPCone(FILE* file, int& counter) {
    if (!file || !cone || kind != VD_PRIM_CONE)
        return -1;
    // The file's plane angle unit is the radian.
    return PlacedSurface(file, *cone, counter, "CONICAL_SURFACE",
                         {cone->radius, Radians(cone->semiAngle)});
}

int VcPrimSf::SaveSTEPSphere(FILE* file, int& counter) {
    if (!file || !sphere || kind != VD_PRIM_SPHERE)
        return -1;
    return PlacedSurface(file, *sphere, counter, "SPHERICAL_SURFACE", {sphere->radius});
}

int VcPrimSf::SaveSTEPTorus(FILE* file, int& counter) {
    // A degenerate torus is the toroidal surface it lies on: its loops tell
    // which part of it the face is.
    const VK_AXIS2PLACE* place = kind == VD_PRIM_TORUS ? static_cast<VK_AXIS2PLACE*>(torus)
                                 : kind == VD_PRIM_DEGENTORUS
                                     ? static_cast<VK_AXIS2PLACE*>(degenTorus)
                                     : nullptr;
    if (!file || !place)
        return -1;
    const double major = torus ? torus->majorRadius : degenTorus->majorRadius;
    const double minor = torus ? torus->minorRadius : degenTorus->minorRadius;
    return PlacedSurface(file, *place, counter, "TOROIDAL_SURFACE", {major, minor});
}

int VcPrimSf::SaveSTEPBound(FILE* file, short inner, int index, int& counter) {
    if (inner == 0)
        return knotform::detail::StepBound(file, outerLoop, true, counter);
    if (index < 0 || index >= innerCount || !innerLoops)
        return -1;
    return knotform::detail::StepBound(file, innerLoops[index], false, counter);
}

short VcPrimSf::SaveAsSTEP(FILE* file, VcList* faces, int& counter) {
    if (kind == VD_PRIM_ELLIPCONE || kind == VD_PRIM_ELLIPCYLINDER)
        return 0;
    if (kind < VD_PRIM_PLANE || kind > VD_PRIM_DEGENTORUS || !file)
        return 1;
    // An ADVANCED_FACE needs at least one bound.
    if (!outerLoop)
        return 1;
    short sense = 1;
    bool ok = false;
    switch (kind) {
    case VD_PRIM_PLANE:
        ok = plane && Finite(*plane);
        sense = plane ? plane->sense : 1;
        break;
    case VD_PRIM_CYLINDER:
    case VD_PRIM_CONE:
        ok = cone && Finite(*cone) && Finite({cone->radius, cone->semiAngle});
        sense = cone ? cone->sense : 1;
        break;
    case VD_PRIM_SPHERE:
        ok = sphere && Finite(*sphere) && Finite({sphere->radius});
        sense = sphere ? sphere->sense : 1;
        break;
    case VD_PRIM_TORUS:
        ok = torus && Finite(*torus) && Finite({torus->majorRadius, torus->minorRadius});
        sense = torus ? torus->sense : 1;
        break;
    case VD_PRIM_DEGENTORUS:
        ok = degenTorus && Finite(*degenTorus) &&
             Finite({degenTorus->majorRadius, degenTorus->minorRadius});
        sense = degenTorus ? degenTorus->sense : 1;
        break;
    default:
        break;
    }
    if (!ok)
        return 1;
    knotform::detail::StepShellFor shell(file);
    int surface = -1;
    switch (kind) {
    case VD_PRIM_PLANE:
        surface = SaveSTEPPlane(file, counter);
        break;
    case VD_PRIM_CYLINDER:
        surface = SaveSTEPCylinder(file, counter);
        break;
    case VD_PRIM_CONE:
        surface = SaveSTEPCone(file, counter);
        break;
    case VD_PRIM_SPHERE:
        surface = SaveSTEPSphere(file, counter);
        break;
    default:
        surface = SaveSTEPTorus(file, counter);
        break;
    }
    if (surface < 0)
        return 1;
    return knotform::detail::StepFace(file, this, surface, sense != 0, faces, counter) < 0 ? 1 : 0;
}

// ---- IGES ----

namespace {

VK_POINT Unit(VK_POINT v) {
    const double n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return n > 0 && std::isfinite(n) ? VK_POINT{v.x / n, v.y / n, v.z / n} : VK_POINT{0, 0, 0};
}

double Dot(VK_POINT a, VK_POINT b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

VK_POINT Along(VK_POINT o, VK_POINT d, double t) {
    return {o.x + d.x * t, o.y + d.y * t, o.z + d.z * t};
}

// The face's box, its centre and diagonal; false without one.
bool FaceBox(VcPrimSf& face, VK_POINT& centre, double& diagonal, VcMinMax& box) {
    if (face.SetMBox() != 0 || face.GetMBox(&box) != 0)
        return false;
    centre = {(box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2,
              (box.min.z + box.max.z) / 2};
    diagonal = (box.max - box.min).GetLength();
    return std::isfinite(diagonal) && diagonal > 0;
}

// A loop holding another's curves without owning them, for a record written
// from loops joined.
struct JoinedLoop {
    VcLoop loop;
    JoinedLoop(VcLoop* a, VcLoop* b) {
        loop.modelCurves = new VcList();
        for (VcLoop* l : {a, b})
            for (VcEntity* e : knotform::detail::Members(l ? l->modelCurves : nullptr))
                loop.modelCurves->AddTail(e);
    }
    ~JoinedLoop() { loop.modelCurves->RemoveAll(); }
};

} // namespace

VK_SURFACE* VcPrimSf::ToNurbPlane() {
    if (kind != VD_PRIM_PLANE || !plane || !Finite(*plane))
        return nullptr;
    VK_POINT centre{};
    double d = 0;
    VcMinMax box;
    if (!FaceBox(*this, centre, d, box))
        return nullptr;
    VK_POINT n = Unit(plane->axis);
    if (Dot(n, n) == 0)
        return nullptr;
    // The square's own normal is opposite (a, b, c): it is made along the
    // face's outside.
    if (plane->sense != 0)
        n = {-n.x, -n.y, -n.z};
    const VK_BOX grown{box.min.x - d, box.min.y - d, box.min.z - d,
                       box.max.x + d, box.max.y + d, box.max.z + d};
    VK_SURFACE* out = nullptr;
    if (MakePlaneWBox(n.x, n.y, n.z, Dot(n, plane->location), &grown, &out, 1) != 0) {
        bsp_sfdel(out);
        return nullptr;
    }
    return out;
}

VK_SURFACE* VcPrimSf::ToNurbCone() {
    if ((kind != VD_PRIM_CYLINDER && kind != VD_PRIM_CONE) || !cone || !Finite(*cone) ||
        !Finite({cone->radius, cone->semiAngle}))
        return nullptr;
    VK_POINT centre{};
    double d = 0;
    VcMinMax box;
    if (!FaceBox(*this, centre, d, box))
        return nullptr;
    const VK_POINT O = cone->location, Z = Unit(cone->axis);
    VK_POINT X = Unit(cone->refDirection);
    if (Dot(Z, Z) == 0 || Dot(X, X) == 0)
        return nullptr;
    const double tc = Dot({centre.x - O.x, centre.y - O.y, centre.z - O.z}, Z);
    double v0 = tc - 2 * d, v1 = tc + 2 * d;
    const double slope = kind == VD_PRIM_CONE ? std::tan(Radians(cone->semiAngle)) : 0.0;
    if (slope != 0) {
        // The surface ends at the apex, on the side of the face.
        const double apex = -cone->radius / slope;
        if (tc > apex)
            v0 = std::max(v0, apex);
        else
            v1 = std::min(v1, apex);
    }
    auto at = [&](double v) { return Along(Along(O, Z, v), X, cone->radius + slope * v); };
    VK_CURVE* line = cone->sense != 0 ? bsp_makeline(at(v0), at(v1)) : bsp_makeline(at(v1), at(v0));
    if (!line)
        return nullptr;
    VK_SURFACE* out = nullptr;
    const short failed = MakeRevolvSf(O, Along(O, Z, 2.0), line, 0.0, 2.0 * std::numbers::pi, &out);
    bsp_cvdel(line);
    if (failed != 0) {
        bsp_sfdel(out);
        return nullptr;
    }
    if (cone->sense != 0)
        SwapUVDir(out, nullptr);
    return out;
}

namespace {

// The direction from the centre, square to the axis, of the meridian of
// the sphere face that its loops leave most clear of the face: of those
// crossing it least, the middle of the widest run. False when the facetter
// cannot tell (no loops it could set).
bool ClearMeridian(WorkSurface& facetter, const VK_POINT& centre, VK_POINT& out) {
    constexpr int kLongitudes = 72, kLatitudes = 15;
    std::vector<int> covered(kLongitudes, 0);
    auto longitude = [&](int k) {
        return facetter.uMin + (facetter.uMax - facetter.uMin) * k / kLongitudes;
    };
    for (int k = 0; k < kLongitudes; ++k)
        for (int j = 1; j <= kLatitudes; ++j)
            covered[size_t(k)] +=
                facetter.Covers(longitude(k), facetter.vMin + (facetter.vMax - facetter.vMin) * j /
                                                                  (kLatitudes + 1));
    const int fewest = *std::min_element(covered.begin(), covered.end());
    // The widest run of the fewest, round the circle.
    int bestStart = 0, bestLength = 0;
    for (int k = 0; k < kLongitudes; ++k) {
        if (covered[size_t(k)] != fewest ||
            covered[size_t((k + kLongitudes - 1) % kLongitudes)] == fewest)
            continue;
        int length = 0;
        while (length < kLongitudes && covered[size_t((k + length) % kLongitudes)] == fewest)
            ++length;
        if (length > bestLength) {
            bestStart = k;
            bestLength = length;
        }
    }
    if (bestLength == 0) // every longitude alike
        bestLength = 1;
    double at[3];
    facetter.getEdgeXYZ(longitude((bestStart + bestLength / 2) % kLongitudes),
                        0.5 * (facetter.vMin + facetter.vMax), at);
    out = Unit({at[0] - centre.x, at[1] - centre.y, at[2] - centre.z});
    return Dot(out, out) > 0;
}

// d turned about the unit axis z by angle a.
VK_POINT Turned(const VK_POINT& d, const VK_POINT& z, double a) {
    const VK_POINT w{z.y * d.z - z.z * d.y, z.z * d.x - z.x * d.z, z.x * d.y - z.y * d.x};
    return Unit(
        Along(VK_POINT{d.x * std::cos(a), d.y * std::cos(a), d.z * std::cos(a)}, w, std::sin(a)));
}

} // namespace

VK_SURFACE* VcPrimSf::ToNurbSphere() {
    if (kind != VD_PRIM_SPHERE || !sphere || !Finite(*sphere) || !Finite({sphere->radius}))
        return nullptr;
    const VK_POINT O = sphere->location, Z = Unit(sphere->axis);
    if (Dot(Z, Z) == 0 || !(sphere->radius > 0))
        return bsp_sfgen_sphere(sphere, sphere->radius);
    // The seam opposite the face: a loop along or across it (a great
    // circle through both poles on it) leaves a reader two faces to choose
    // from, the two sides of the seam.
    VK_SPHERE place = *sphere;
    VK_POINT seam{};
    bool placed = false;
    if (!wholeSurface_ && outerLoop) {
        std::unique_ptr<WorkSurface> facetter = BoundFacetter(0.005 * sphere->radius);
        placed = facetter && ClearMeridian(*facetter, O, seam);
        if (placed)
            place.refDirection = seam;
    }
    VK_SURFACE* out = bsp_sfgen_sphere(&place, sphere->radius);
    if (!out || !out->knotsU || !out->knotsV || !out->net)
        return out;
    const double u0 = out->knotsU->data[out->degreeU],
                 u1 = out->knotsU->data[out->net->lastRow + 1];
    const double vm =
        0.5 * (out->knotsV->data[out->degreeV] + out->knotsV->data[out->net->lastCol + 1]);
    VK_POINT p{}, du{}, dv{}, n{};
    // The library's sphere starts its turn where it will: turned again so
    // that it starts on the seam chosen.
    if (placed && bsp_sfPtNNorm(out, u0, vm, &p, &du, &dv, &n) == 0) {
        const VK_POINT d{p.x - O.x, p.y - O.y, p.z - O.z};
        const VK_POINT w{Z.y * seam.z - Z.z * seam.y, Z.z * seam.x - Z.x * seam.z,
                         Z.x * seam.y - Z.y * seam.x};
        const double off = std::atan2(Dot(d, w), Dot(d, seam));
        if (std::fabs(off) > 1e-12) {
            place.refDirection = Turned(seam, Z, -off);
            bsp_sfdel(out);
            out = bsp_sfgen_sphere(&place, sphere->radius);
            if (!out || !out->knotsU || !out->knotsV || !out->net)
                return out;
        }
    }
    // The normal along the face's outside: a reader takes the face on the
    // left of its loop about the surface's normal.
    if (bsp_sfPtNNorm(out, 0.5 * (u0 + u1), vm, &p, &du, &dv, &n) == 0) {
        const bool outward = Dot(n, {p.x - O.x, p.y - O.y, p.z - O.z}) > 0;
        if (outward != (sphere->sense != 0))
            SwapUVDir(out, nullptr);
    }
    return out;
}

VK_SURFACE* VcPrimSf::ToNurbTorus() {
    // A degenerate torus: the whole toroidal surface it lies on; its loops
    // trim it.
    if (kind == VD_PRIM_DEGENTORUS && degenTorus && Finite(*degenTorus) &&
        Finite({degenTorus->majorRadius, degenTorus->minorRadius}))
        return bsp_sfgen_torus(degenTorus, degenTorus->majorRadius, degenTorus->minorRadius);
    if (kind != VD_PRIM_TORUS || !torus || !Finite(*torus) ||
        !Finite({torus->majorRadius, torus->minorRadius}))
        return nullptr;
    const double R = torus->majorRadius, r = torus->minorRadius;
    const VK_POINT O = torus->location, Z = Unit(torus->axis);
    const VK_POINT X = Unit(torus->refDirection);
    const VK_POINT Y{Z.y * X.z - Z.z * X.y, Z.z * X.x - Z.x * X.z, Z.x * X.y - Z.y * X.x};
    if (Dot(Z, Z) == 0 || Dot(X, X) == 0 || !(r > 0) || !(R > r) || wholeSurface_ || !outerLoop)
        return bsp_sfgen_torus(torus, R, r);
    // The surface's seams (the first meridian and the first circle round
    // the tube) opposite the face: a face across a seam would come back in
    // pieces of (u, v) loop that no reader joins again.
    double su = 0, cu = 0, sv = 0, cv = 0;
    for (VcEntity* e : knotform::detail::Members(outerLoop->modelCurves)) {
        auto* curve = dynamic_cast<VcCurve*>(e);
        if (!curve || (!curve->IsPolyExist() && curve->MakeAproxPoly(0.0) != 0))
            continue;
        for (int i = 0; i < curve->poly.count; ++i) {
            const VcPoint3D& p = curve->poly.points[i];
            const VK_POINT d{p.x - O.x, p.y - O.y, p.z - O.z};
            const double x = Dot(d, X), y = Dot(d, Y), h = Dot(d, Z);
            const double phi = std::atan2(y, x), theta = std::atan2(h, std::hypot(x, y) - R);
            su += std::sin(phi);
            cu += std::cos(phi);
            sv += std::sin(theta);
            cv += std::cos(theta);
        }
    }
    const double phi0 = std::atan2(su, cu) + std::numbers::pi;
    const double theta0 = std::atan2(sv, cv) + std::numbers::pi;
    const VK_POINT D = Along(Along({0, 0, 0}, X, std::cos(phi0)), Y, std::sin(phi0));
    const VK_POINT start = Along(Along({0, 0, 0}, D, std::cos(theta0)), Z, std::sin(theta0));
    const VK_POINT second = Along(Along({0, 0, 0}, D, -std::sin(theta0)), Z, std::cos(theta0));
    VK_CURVE* tube = bsp_makecircle(Along(O, D, R), start, second, r);
    if (!tube)
        return bsp_sfgen_torus(torus, R, r);
    VK_SURFACE* out = nullptr;
    const short failed = MakeRevolvSf(O, Along(O, Z, 2.0), tube, 0.0, 2.0 * std::numbers::pi, &out);
    bsp_cvdel(tube);
    if (failed != 0) {
        bsp_sfdel(out);
        return bsp_sfgen_torus(torus, R, r);
    }
    // The surface's normal away from the tube's middle where the face's
    // sense agrees with the torus's, towards it where it does not.
    VK_POINT p{}, du{}, dv{}, n{};
    const double u =
        0.25 * (out->knotsU->data[out->degreeU] + 3 * out->knotsU->data[out->net->lastRow + 1]);
    const double v =
        0.5 * (out->knotsV->data[out->degreeV] + out->knotsV->data[out->net->lastCol + 1]);
    if (bsp_sfPtNNorm(out, u, v, &p, &du, &dv, &n) == 0) {
        const VK_POINT axisFoot = Along(O, Z, Dot({p.x - O.x, p.y - O.y, p.z - O.z}, Z));
        const VK_POINT radial = Unit({p.x - axisFoot.x, p.y - axisFoot.y, p.z - axisFoot.z});
        const VK_POINT middle = Along(O, radial, R);
        const double outward = Dot(n, {p.x - middle.x, p.y - middle.y, p.z - middle.z});
        if ((outward < 0) == (torus->sense != 0))
            SwapUVDir(out, nullptr);
    }
    return out;
}

uint32_t VcPrimSf::ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                                const char* status, uint32_t) {
    if (!dir || !param || !outerLoop)
        return 0;
    VK_SURFACE* surface = nullptr;
    switch (kind) {
    case VD_PRIM_PLANE:
        surface = ToNurbPlane();
        break;
    case VD_PRIM_CYLINDER:
    case VD_PRIM_CONE:
        surface = ToNurbCone();
        break;
    case VD_PRIM_SPHERE:
        surface = ToNurbSphere();
        break;
    case VD_PRIM_TORUS:
    case VD_PRIM_DEGENTORUS:
        surface = ToNurbTorus();
        break;
    default:
        return 0;
    }
    if (!surface)
        return 0;
    // The loops as the record wants them, read only.
    VcLoop* outer = outerLoop;
    std::vector<VcLoop*> inner;
    for (int i = 0; i < innerCount; ++i)
        if (innerLoops && innerLoops[i])
            inner.push_back(innerLoops[i]);
    std::unique_ptr<JoinedLoop> joined;
    if ((kind == VD_PRIM_CYLINDER || kind == VD_PRIM_CONE || kind == VD_PRIM_TORUS ||
         kind == VD_PRIM_DEGENTORUS) &&
        inner.size() == 1) {
        // The two boundary circles of a band: one boundary on the surface.
        joined = std::make_unique<JoinedLoop>(outer, inner[0]);
        outer = &joined->loop;
        inner.clear();
    } else if (kind == VD_PRIM_PLANE) {
        // An inner loop around the outer one is the face's real boundary.
        VcMinMax ob;
        if (outer->SetMBox() == 0 && outer->GetMBox(&ob) == 0)
            for (VcLoop*& l : inner) {
                VcMinMax ib;
                if (l->SetMBox() == 0 && l->GetMBox(&ib) == 0 && ib.min.x <= ob.min.x &&
                    ib.min.y <= ob.min.y && ib.min.z <= ob.min.z && ib.max.x >= ob.max.x &&
                    ib.max.y >= ob.max.y && ib.max.z >= ob.max.z &&
                    (ib.max - ib.min).GetLength() > (ob.max - ob.min).GetLength()) {
                    std::swap(outer, l);
                    ob = ib;
                }
            }
    }
    const uint32_t result = knotform::detail::WriteIgesTrimmed(
        dir, param, dirSeq, paramSeq, surface, outer, inner,
        massform::EntryOf(this, 144, "TRIMSF", status ? status : massform::kIgesStatus),
        // A whole sphere or torus: its seam is no boundary of the face.
        wholeSurface_);
    bsp_sfdel(surface);
    return result;
}
