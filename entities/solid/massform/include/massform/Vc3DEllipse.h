#pragma once
// The 3D elliptic arc (type 312, as the arc): the point at the parametric
// angle a is centre + X major cos a + Y minor sin a; an end angle of 0
// closes the ellipse.
#include "corvane/VsRecords3D.h"
#include "massform/VcCurve.h"

class MASSFORM_EXPORT Vc3DEllipse : public VcCurve {
public:
    // Everything 0; no polyline.
    Vc3DEllipse();
    // The data as given (angles unchanged, axes unit and square), then the
    // fine polyline (level 0.0001) and the box.
    Vc3DEllipse(VS_3DELLIPSE ellipse, VS_ATTRIB attrib);
    Vc3DEllipse(VS_3DELLIPSE ellipse, uint32_t color);
    Vc3DEllipse(double major, double minor, double start, double end, VcPoint3D center,
                VcPoint3D xAxis, VcPoint3D yAxis, VS_ATTRIB attrib);
    Vc3DEllipse(const Vc3DEllipse& other) = default;
    Vc3DEllipse& operator=(const Vc3DEllipse& other) = default;
    ~Vc3DEllipse() override;

    // 1 for another type; detail 0: 1 at the first difference; otherwise 2
    // a radius, 4 centre, 8 an angle, 32 an axis.
    int32_t IsSame(VcEntity* other, VcGL* gl, double tol, unsigned char flag) override;
    // The centre moved, the axes turned and each radius scaled by the
    // length its axis takes; then the coarse polyline and the box; 0.
    short Transform(VcTMat& m) override;
    // Modes 1 to 3 on the polyline, 4 the centre; 1 for other modes.
    short Pick(VcGL* gl, short mode, VcPoint2D* p, VcPoint3D* out) override;
    short GetProperty(VcGL* gl, VcString* text) override;
    // Entity 104 (conic arc) on a matrix entity 124 of its plane.
    uint32_t ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                          const char* status, uint32_t context) override;
    // Steps by the larger radius, at least 3 points, to 2 pi when the end
    // angle is 0; 0.
    short MakeAproxPoly(double lod) override;
    // |start - end| (major + minor) / 2 of the stored angles; 0.
    unsigned CalcLength(double tol, double& length) override;
    // The point at start + (end' - start) t, end' = 2 pi for an end of 0.
    short GetAtPt(double t, double& x, double& y, double& z) override;
    // Does nothing; 0.
    virtual short Move(double (*m)[3]) { return 0; }

    VcPoint3D PointAt(double angle) const;
    // The end angle drawn to: 2 pi for a stored end of 0.
    double DrawnEnd() const;

    double majorRadius = 0.0;
    double minorRadius = 0.0;
    double startAngle = 0.0;
    double endAngle = 0.0;
    VcPoint3D center;
    VcPoint3D xAxis;
    VcPoint3D yAxis;

private:
    void Set(double major, double minor, double start, double end, VcPoint3D c, VcPoint3D x,
             VcPoint3D y);
};
