#pragma once
// The 2D circular arc and circle entity (type code 2), counter-clockwise
// from its start angle to its end angle (degrees). After DataSet a full
// circle has kind 3 with the angles 0 and 360; an arc's end angle lies in
// [0, 360) and its start below it (down to -360); SetMBox keeps the sweep
// positive by raising an end angle below the start by 360. See VcLine.h for
// what every simple 2D entity does; Pick and the point test reach as far as
// the line's (kPickPixels device pixels).
#include "corvane/VcEntity.h"
#include "flatwork/FwRecords.h"
#include "flatwork/flatwork_export.h"

// Kinds of VS_ARC.
inline constexpr short VD_ARC_ARC = 2;
inline constexpr short VD_ARC_CIRCLE = 3;

class FLATWORK_EXPORT VcArc : public Vc2DEntity {
public:
    VcArc();
    VcArc(short kind, VcPoint2D centre, double radius, double start, double end);
    VcArc(short kind, VcPoint2D centre, double radius, double start, double end, VS_ATTRIB attrib);
    ~VcArc() override;

    // Stores the arc by the rules above and calls SetMBox; 1, or 0 with the
    // arc unchanged when a value is not finite.
    short DataSet(short kind, VcPoint2D centre, double radius, double start, double end);
    short DataGet(short* kind, VcPoint2D* centre, double* radius, double* start, double* end) const;
    VS_ARC GetArc() const { return arc; }
    // The arc from p1 to p2 through the chord's middle moved bulge half-chords
    // to the right of p1 -> p2 (a positive bulge runs counter-clockwise from
    // p1 to p2); kind 2 and SetArc's result.
    int Set(VcPoint2D p1, VcPoint2D p2, double bulge);
    // The arc through p1, m and p2: 1, or 0 with the arc unchanged when the
    // three points give no circle (all coincide, or collinear: a bisector
    // determinant below 1e-7, relative for small geometry as FwGeom2D.h
    // says) or one is not finite. The kind is left as it is.
    short SetArc(VcPoint2D p1, VcPoint2D p2, VcPoint2D m);

    short SetMBox() override;
    short Draw(VcGL* gl) override;
    short Pick(VcGL* gl, short mode, VcPoint2D* device, VcPoint3D* out) override;
    short HitTest(short flags, double tol, VcPoint2D* a, VcPoint2D* b, VcPoint2D* c,
                  double* best) override;
    short GetProperty(VcGL* gl, VcString* text) override;
    // Radians, axes x and y; *full 1 for a circle. 0.
    short Get3DArc(VS_3DARC* out, short* full) override;
    // IGES 100; a circle's end point repeats its start point.
    uint32_t ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                          const char* status, uint32_t reserved) override;
    unsigned CalcLength(double tol, double& length) override;
    // 0: an arc is never caught by the delete box.
    short EditForDeleteBox(VS_PNT low, VS_PNT high) override;
    // 1 for a matrix that is no similarity (only the box follows it).
    short Move(double (*m)[3]) override;
    // A moved arc, or for a matrix that is no similarity the arc as a moved
    // spline (VcSpline).
    Vc2DEntity* Copy(double (*m)[3]) override;

    // The arc's angles (radians) limited to a window: 0 with nothing written
    // when the centre lies in the window, else 1 (see VcArc.cpp). *flag is 1.
    static short RangeOptimize(const VS_ARC& arc, VcPoint2D windowMin, VcPoint2D windowMax,
                               double* start, double* end, short* flag);
    short RangeOptimize(VcPoint2D windowMin, VcPoint2D windowMax, double* start, double* end,
                        short* flag) const;
    // 1 when angle lies on the sweep from start to end within tol (degrees).
    static short IsPointOnArcWithAngle(double start, double end, double angle, double tol);
    // Draws nothing; 1.
    short DrawArc(VcGL* gl);

    VS_ARC arc{0.0, 0.0, 360.0, VcPoint2D(), VD_ARC_CIRCLE};

    // Field by field; the copy keeps the identifier.
    VcArc(const VcArc& other) = default;
    VcArc& operator=(const VcArc& other) = default;
};
