/*
 * Keeps a plane as a normal (a, b, c) and a distance d, and a work plane that adds an origin, an
 * axis, a size and a list of entities it owns. Both three-dimensional Set calls and RegenWorkPlane
 * store the plane first, then ORIGIN and AXIS, and return what CreateNewEntList returns.
 */
#include "corvane/VcPlane.h"

#include "corvane/VcEntity.h"

VcPlane::~VcPlane() = default;

short VcPlane::Set(double pa, double pb, double pc, double pd) {
    a = pa;
    b = pb;
    c = pc;
    d = pd;
    return 0;
}

int VcPlane::Save(FILE*, int) {
    return 1;
}

VcWorkPlane::VcWorkPlane() = default;

VcWorkPlane::VcWorkPlane(VcPlane& plane, VcPoint3D&, VcPoint3D&, double)
    : VcPlane(plane.a, plane.b, plane.c, plane.d), AXIS(1.0, 0.0, 0.0) {
    if (c != 0.0)
        CreateNewEntList(colour, ORIGIN, AXIS, ORIGIN, SIZE);
}

VcWorkPlane::VcWorkPlane(const VcWorkPlane& other) : VcPlane(other) {
    CopyFields(other);
}

VcWorkPlane& VcWorkPlane::operator=(const VcWorkPlane& other) {
    if (this != &other) {
        VcPlane::operator=(other);
        CopyFields(other);
    }
    return *this;
}

// Leaves the entity list out: each work plane deletes its own entities, so shared pointers would
// be deleted twice.
void VcWorkPlane::CopyFields(const VcWorkPlane& other) {
    SIZE = other.SIZE;
    colour = other.colour;
    displayMode = other.displayMode;
    ORIGIN = other.ORIGIN;
    AXIS = other.AXIS;
}

VcWorkPlane::~VcWorkPlane() {
    unsigned int* pos = entities.GetHeadPosition();
    // GetNext moves pos on before the entity is deleted.
    while (pos)
        delete static_cast<VcEntity*>(entities.GetNext(pos));
    entities.RemoveAll();
}

short VcWorkPlane::Set(VcPoint3D p1, VcPoint3D p2, VcPoint3D p3) {
    VcPoint3D n = ((p2 - p1) ^ (p3 - p1)).UnitVec();
    // The normal dotted with a point on the plane gives d: (0,0,5), (1,0,5) and (0,1,5) give the
    // normal (0,0,1) and d = 5.
    VcPlane::Set(n.x, n.y, n.z, n * p1);
    ORIGIN = (p1 + p2 + p3) / 3.0;
    AXIS = (p2 - p1).UnitVec();
    return CreateNewEntList(colour, ORIGIN, AXIS, n, SIZE);
}

short VcWorkPlane::Set(VcPoint3D origin, VcPoint3D direction, double pa, double pb, double pc,
                       double pd) {
    VcPlane::Set(pa, pb, pc, pd);
    ORIGIN = origin;
    // The cross product makes AXIS perpendicular to both direction and normal; a to d are stored
    // as given, without scaling.
    AXIS = (direction ^ VcPoint3D(pa, pb, pc)).UnitVec();
    return CreateNewEntList(colour, ORIGIN, AXIS, VcPoint3D(pa, pb, pc), SIZE);
}

short VcWorkPlane::RegenWorkPlane(VcMinMax* box) {
    if (!box)
        return 1;
    // Just over half the box's diagonal: a flat 30 by 40 box has diagonal 50 and gives 27.5.
    SIZE = 0.55 * (box->max - box->min).GetLength();
    VcPlane::Set(0.0, 0.0, 1.0, box->max.z);
    ORIGIN.Set((box->min.x + box->max.x) / 2.0, (box->min.y + box->max.y) / 2.0, box->max.z);
    AXIS.Set(1.0, 0.0, 0.0);
    return CreateNewEntList(colour, ORIGIN, AXIS, VcPoint3D(0.0, 0.0, 1.0), SIZE);
}

short VcWorkPlane::CreateNewEntList(uint32_t, VcPoint3D, VcPoint3D, VcPoint3D, double) {
    return 0;
}

short VcWorkPlane::Draw(VcGL*) {
    return 0;
}

short VcWorkPlane::SetDisplayMode(short mode) {
    displayMode = mode;
    return 0;
}
