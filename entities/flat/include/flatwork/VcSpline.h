#pragma once
// The 2D rational B-spline entity (type code 4). It owns its VS_SPLINE
// record (a plain heap block, see FwSpline.h) and frees it when destroyed
// or given another one. It is drawn and picked as 40 sample points (the
// last one the end of the curve, for a clamped record its last control
// point), boxed so that the box holds the whole curve, and written to IGES
// as entity 126. See VcLine.h
// for what every simple 2D entity does. A record the evaluation refuses (see
// FwSpline.h) draws nothing, has an empty box and is never selected.
#include "corvane/VcEntity.h"
#include "flatwork/FwRecords.h"
#include "flatwork/flatwork_export.h"

class FLATWORK_EXPORT VcSpline : public Vc2DEntity {
public:
    VcSpline();
    // Takes ownership of the record.
    explicit VcSpline(VS_SPLINE* spline);
    ~VcSpline() override;

    // Takes ownership of the record; a different record held before is
    // freed. 1.
    short DataSet(VS_SPLINE* spline);
    // The entity's own record (no copy); 1.
    short DataGet(VS_SPLINE** out) const;
    VS_SPLINE* GetSpline() const { return spline; }

    short SetMBox() override;
    // 1.
    short Draw(VcGL* gl) override;
    // Mode 2 gives the nearer end of the curve.
    short Pick(VcGL* gl, short mode, VcPoint2D* device, VcPoint3D* out) override;
    short HitTest(short flags, double tol, VcPoint2D* a, VcPoint2D* b, VcPoint2D* c,
                  double* best) override;
    short GetProperty(VcGL* gl, VcString* text) override;
    // IGES 126; a non-null status is written as the directory status.
    uint32_t ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                          const char* status, uint32_t reserved) override;
    // The arc length over the parameter range (G_SplineLength with tol); a
    // linear spline of two control points gives their distance. 0, or 1 with
    // length 0 for a record that has no length (refused, see FwSpline.h).
    unsigned CalcLength(double tol, double& length) override;
    // Any affine matrix moves the spline exactly; 0.
    short Move(double (*m)[3]) override;
    // A moved copy that owns a copy of the record.
    Vc2DEntity* Copy(double (*m)[3]) override;

    VS_SPLINE* spline = nullptr;

    // Field by field; the copy keeps the identifier.
    // Copies share no record: the copy owns a copy of it.
    VcSpline(const VcSpline& other);
    VcSpline& operator=(const VcSpline& other);
};
