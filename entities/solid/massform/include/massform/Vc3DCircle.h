#pragma once
// The full 3D circle (type 314): the point at angle a is
// centre + X r cos a + Y r sin a.
#include "corvane/VsRecords3D.h"
#include "massform/VcCurve.h"

class MASSFORM_EXPORT Vc3DCircle : public VcCurve {
public:
    // Everything 0; no polyline.
    Vc3DCircle();
    // The data with unit axes (Y square to X), the coarse polyline and the
    // box.
    Vc3DCircle(VS_3DCIRCLE circle, uint32_t color);
    Vc3DCircle(VS_3DCIRCLE circle, VS_ATTRIB attrib);
    Vc3DCircle(double radius, VcPoint3D center, VcPoint3D xAxis, VcPoint3D yAxis, VS_ATTRIB attrib);
    Vc3DCircle(const Vc3DCircle& other) = default;
    Vc3DCircle& operator=(const Vc3DCircle& other) = default;
    ~Vc3DCircle() override;

    // 1 for another type; detail 0: 1 at the first difference; otherwise 2
    // radius, 4 centre, 32 an axis.
    int32_t IsSame(VcEntity* other, VcGL* gl, double tol, unsigned char flag) override;
    // The centre moved, the axes turned and the radius scaled by m; then
    // the coarse polyline and the box; 0.
    short Transform(VcTMat& m) override;
    // 1 / radius; 1 (and 0) for a zero radius.
    short GetCurvature(VcGL* gl, VcPoint2D p, double* out) override;
    // Modes 1 to 3 on the polyline, 4 the centre; 1 for other modes.
    short Pick(VcGL* gl, short mode, VcPoint2D* p, VcPoint3D* out) override;
    short GetProperty(VcGL* gl, VcString* text) override;
    // The circle as an arc from 0 to 2 pi, and kind 1.
    short Get3DArc(VS_3DARC* arc, short* kind) override;
    // Entity 100 from and to the point at angle 0, on a matrix entity 124.
    uint32_t ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                          const char* status, uint32_t context) override;
    // As the arc's, over the whole turn (first and last point coincide).
    short MakeAproxPoly(double lod) override;
    // 2 pi radius; 0.
    unsigned CalcLength(double tol, double& length) override;
    unsigned GetCenterPt(VcPoint3D* a, VcPoint3D* b, VcPoint3D* c, VcPoint3D* center,
                         double& radius) override;
    // The point at angle pi t (t = 1 the point opposite angle 0); 0.
    short GetAtPt(double t, double& x, double& y, double& z) override;
    // Does nothing; 0.
    virtual short Move(double (*m)[3]) { return 0; }

    VcPoint3D PointAt(double angle) const;

    double radius = 0.0;
    VcPoint3D center;
    VcPoint3D xAxis;
    VcPoint3D yAxis;

private:
    void Set(double r, VcPoint3D c, VcPoint3D x, VcPoint3D y);
};
