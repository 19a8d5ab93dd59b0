#pragma once
// The filled circular arc or circle (type code 2): the figure of the arc
// closed by its chord, drawn filled through GDI and as its outline
// otherwise. Its geometry, picking, box and IGES record are the arc's (see
// VcArc.h); it is caught by any delete box and has no 3D arc or length.
#include "corvane/VcEntity.h"
#include "flatwork/VcArc.h"
#include "flatwork/flatwork_export.h"

class FLATWORK_EXPORT VcFillArc : public Vc2DEntity {
public:
    VcFillArc();
    VcFillArc(short kind, VcPoint2D centre, double radius, double start, double end);
    VcFillArc(short kind, VcPoint2D centre, double radius, double start, double end,
              VS_ATTRIB attrib);
    ~VcFillArc() override;

    // Stores the values as given (a circle's angles become 0 and 360) and
    // calls SetMBox; 1, or 0 with the arc unchanged when a value is not
    // finite.
    short DataSet(short kind, VcPoint2D centre, double radius, double start, double end);
    short DataGet(short* kind, VcPoint2D* centre, double* radius, double* start, double* end) const;
    VS_ARC GetArc() const { return arc; }

    short SetMBox() override;
    short Draw(VcGL* gl) override;
    short Pick(VcGL* gl, short mode, VcPoint2D* device, VcPoint3D* out) override;
    short HitTest(short flags, double tol, VcPoint2D* a, VcPoint2D* b, VcPoint2D* c,
                  double* best) override;
    short GetProperty(VcGL* gl, VcString* text) override;
    uint32_t ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                          const char* status, uint32_t reserved) override;
    // 1 and unchanged for a matrix that is no similarity.
    short Move(double (*m)[3]) override;
    // Null for a matrix that is no similarity.
    Vc2DEntity* Copy(double (*m)[3]) override;

    static short RangeOptimize(const VS_ARC& arc, VcPoint2D windowMin, VcPoint2D windowMax,
                               double* start, double* end, short* flag);
    short RangeOptimize(VcPoint2D windowMin, VcPoint2D windowMax, double* start, double* end,
                        short* flag) const;
    static short IsPointOnArcWithAngle(double start, double end, double angle, double tol);
    short DrawArc(VcGL* gl);

    VS_ARC arc{0.0, 0.0, 360.0, VcPoint2D(), VD_ARC_CIRCLE};

    // Field by field; the copy keeps the identifier.
    VcFillArc(const VcFillArc& other) = default;
    VcFillArc& operator=(const VcFillArc& other) = default;
};
