#pragma once
// The 3D circular arc (type 312): counter-clockwise about X x Y from the
// start angle up to the end angle (radians); the point at angle a is
// centre + X r cos a + Y r sin a.
#include "corvane/VsRecords3D.h"
#include "massform/VcCurve.h"

class MASSFORM_EXPORT Vc3DArc : public VcCurve {
public:
    // Everything 0; no polyline.
    Vc3DArc();
    // From angles: both brought into [0, 2 pi] (SpecifyTheta), the start
    // taken back by 2 pi when it lies after the end. Axes made unit (and Y
    // square to X). Then the coarse polyline and the box.
    Vc3DArc(VS_3DARC arc, uint32_t color, short kind);
    Vc3DArc(VS_3DARC arc, VS_ATTRIB attrib, short kind);
    Vc3DArc(double radius, double start, double end, VcPoint3D center, VcPoint3D xAxis,
            VcPoint3D yAxis, VS_ATTRIB attrib, short kind);
    // From end points: X towards the start point, Y = normal x X, the
    // start angle 0 and the end angle that of the end point (0 to 2 pi).
    Vc3DArc(VS_3DARC_P arc, uint32_t color, short kind);
    Vc3DArc(VS_3DARC_P arc, VS_ATTRIB attrib, short kind);
    Vc3DArc(const Vc3DArc& other) = default;
    Vc3DArc& operator=(const Vc3DArc& other) = default;
    ~Vc3DArc() override;

    // 1 for another type; detail 0: 1 at the first difference; otherwise 2
    // radius, 4 centre, 8 an angle, 32 an axis.
    int32_t IsSame(VcEntity* other, VcGL* gl, double tol, unsigned char flag) override;
    // The centre moved, the axes turned and the radius scaled by m; then
    // the coarse polyline and the box; 0.
    short Transform(VcTMat& m) override;
    // 1 / radius; 1 (and 0) for a zero radius.
    short GetCurvature(VcGL* gl, VcPoint2D p, double* out) override;
    // Modes 1 to 3 on the polyline, 4 the centre; 1 for other modes.
    short Pick(VcGL* gl, short mode, VcPoint2D* p, VcPoint3D* out) override;
    short GetProperty(VcGL* gl, VcString* text) override;
    // The arc's record and kind 0.
    short Get3DArc(VS_3DARC* arc, short* kind) override;
    // Entity 100 on a matrix entity 124 of the arc's plane.
    uint32_t ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                          const char* status, uint32_t context) override;
    // Steps whose chord stays within lod of the arc (pi/6 when lod exceeds
    // the radius), at least 12 points; 0.
    short MakeAproxPoly(double lod) override;
    // (end - start) radius; 0.
    unsigned CalcLength(double tol, double& length) override;
    // The centre into center and the radius; 0.
    unsigned GetCenterPt(VcPoint3D* a, VcPoint3D* b, VcPoint3D* c, VcPoint3D* center,
                         double& radius) override;
    // The point at the angle start + (end - start) t; 0.
    short GetAtPt(double t, double& x, double& y, double& z) override;
    // Does nothing; 0.
    virtual short Move(double (*m)[3]) { return 0; }

    // An angle above 2 pi loses whole turns, a negative one gains them
    // (-2 pi gives 2 pi); 0 to 2 pi stays.
    static double SpecifyTheta(double a);
    VcPoint3D PointAt(double angle) const;

    double radius = 0.0;
    double startAngle = 0.0;
    double endAngle = 0.0;
    VcPoint3D center;
    VcPoint3D xAxis;
    VcPoint3D yAxis;
    // The running direction the tool-path trace reads: 0 from the end back
    // to the start, otherwise from start to end.
    short kind = 0;

private:
    void SetFromAngles(double r, double start, double end, VcPoint3D c, VcPoint3D x, VcPoint3D y);
    void SetFromPoints(const VS_3DARC_P& arc);
};
