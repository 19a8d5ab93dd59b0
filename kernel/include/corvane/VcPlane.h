#pragma once
// Planes, and the work plane on which three-dimensional markup and
// interactive construction place the points the user clicks: a mouse
// position becomes the point where its view ray meets the work plane
// (VcGL::GetVDCPointOnWorkPlane). Every rendering context owns one.
#include <cstdint>
#include <cstdio>

#include "corvane/VcList.h"
#include "corvane/VcMinMax.h"
#include "corvane/VcPoint3D.h"
#include "corvane/corvane_export.h"

class VcGL;

// The plane {q : (a, b, c) . q = d} with (a, b, c) a unit normal.
class CORVANE_EXPORT VcPlane {
public:
    double a = 0.0;
    double b = 0.0;
    double c = 1.0;
    double d = 0.0;

    VcPlane() = default;
    VcPlane(double pa, double pb, double pc, double pd) : a(pa), b(pb), c(pc), d(pd) {}
    VcPlane(const VcPlane& other) = default;
    VcPlane& operator=(const VcPlane& other) = default;
    virtual ~VcPlane();

    // Stores the four values as given.
    short Set(double pa, double pb, double pc, double pd);
    // Writes nothing; 1.
    virtual int Save(FILE* f, int flag);
};

class CORVANE_EXPORT VcWorkPlane : public VcPlane {
public:
    double SIZE = 50.0;         // half-extent of the plane's drawn patch
    VcList entities;            // its representation (owned); stays empty
    uint32_t colour = 0x00FFFF; // colour of the representation
    short displayMode = 0;
    VcPoint3D ORIGIN{0.0, 0.0, 0.0}; // a point of the plane
    VcPoint3D AXIS{0.0, 0.0, 0.0};   // a unit direction in the plane

    // The plane z = 0 without an axis; nothing in the viewer uses it.
    VcWorkPlane();
    // The plane's coefficients, ORIGIN (0, 0, 0), AXIS (1, 0, 0); p, q and
    // size are not used.
    VcWorkPlane(VcPlane& plane, VcPoint3D& p, VcPoint3D& q, double size);
    // Copies the plane, SIZE, colour, display mode, ORIGIN and AXIS; the
    // copy's entity list starts empty.
    VcWorkPlane(const VcWorkPlane& other);
    VcWorkPlane& operator=(const VcWorkPlane& other);
    // Deletes the entities of the list.
    ~VcWorkPlane() override;

    // The plane through three points, ORIGIN their centroid and AXIS from the
    // first to the second.
    short Set(VcPoint3D p1, VcPoint3D p2, VcPoint3D p3);
    // The plane (a, b, c, d) through origin; AXIS = unit(direction x normal).
    short Set(VcPoint3D origin, VcPoint3D direction, double pa, double pb, double pc, double pd);
    // The plane z = max.z on top of the box, centred over it, SIZE 0.55
    // times its diagonal.
    short RegenWorkPlane(VcMinMax* box);
    // The plane has no drawing: both add and draw nothing.
    short CreateNewEntList(uint32_t colour, VcPoint3D p, VcPoint3D q, VcPoint3D r, double size);
    short Draw(VcGL* gl);
    short SetDisplayMode(short mode);
    short GetDisplayMode() const { return displayMode; }

private:
    void CopyFields(const VcWorkPlane& other);
};
