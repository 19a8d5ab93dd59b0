// The STEP records of the analytic face.
#include "knotform/VcPrimSf.h"

#include <cmath>
#include <initializer_list>
#include <numbers>
#include <string>

#include "KfStepFace.h"
#include "knotform/VcStepShell.h"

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

double Radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

} // namespace

int VcPrimSf::SaveSTEPPlane(FILE* file, int& counter) {
    if (!file || !plane || kind != VD_PRIM_PLANE)
        return -1;
    const int place = Placement(file, *plane, counter);
    counter += 10;
    std::fprintf(file, "#%d=PLANE('',#%d);\n", counter, place);
    return counter;
}

int VcPrimSf::SaveSTEPCylinder(FILE* file, int& counter) {
    if (!file || !cone || kind != VD_PRIM_CYLINDER)
        return -1;
    const int place = Placement(file, *cone, counter);
    counter += 10;
    std::fprintf(file, "#%d=CYLINDRICAL_SURFACE('',#%d,%s);\n", counter, place,
                 VcStepShell::Real(cone->radius).c_str());
    return counter;
}

int VcPrimSf::SaveSTEPCone(FILE* file, int& counter) {
    if (!file || !cone || kind != VD_PRIM_CONE)
        return -1;
    const int place = Placement(file, *cone, counter);
    counter += 10;
    // The file's plane angle unit is the radian.
    std::fprintf(file, "#%d=CONICAL_SURFACE('',#%d,%s,%s);\n", counter, place,
                 VcStepShell::Real(cone->radius).c_str(),
                 VcStepShell::Real(Radians(cone->semiAngle)).c_str());
    return counter;
}

int VcPrimSf::SaveSTEPSphere(FILE* file, int& counter) {
    if (!file || !sphere || kind != VD_PRIM_SPHERE)
        return -1;
    const int place = Placement(file, *sphere, counter);
    counter += 10;
    std::fprintf(file, "#%d=SPHERICAL_SURFACE('',#%d,%s);\n", counter, place,
                 VcStepShell::Real(sphere->radius).c_str());
    return counter;
}

int VcPrimSf::SaveSTEPTorus(FILE* file, int& counter) {
    if (!file || !torus || kind != VD_PRIM_TORUS)
        return -1;
    const int place = Placement(file, *torus, counter);
    counter += 10;
    std::fprintf(file, "#%d=TOROIDAL_SURFACE('',#%d,%s,%s);\n", counter, place,
                 VcStepShell::Real(torus->majorRadius).c_str(),
                 VcStepShell::Real(torus->minorRadius).c_str());
    return counter;
}

int VcPrimSf::SaveSTEPBound(FILE* file, short inner, int index, int& counter) {
    if (inner == 0)
        return knotform::detail::StepBound(file, outerLoop, true, counter);
    if (index < 0 || index >= innerCount || !innerLoops)
        return -1;
    return knotform::detail::StepBound(file, innerLoops[index], false, counter);
}

short VcPrimSf::SaveAsSTEP(FILE* file, VcList* faces, int& counter) {
    if (kind == VD_PRIM_ELLIPCONE || kind == VD_PRIM_ELLIPCYLINDER || kind == VD_PRIM_DEGENTORUS)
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
