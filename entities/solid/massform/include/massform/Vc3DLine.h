#pragma once
// The 3D line segment (type 311): made by the readers, by the fence cuts
// of the curves, and used as a member of leaders and dimensions.
#include "massform/VcCurve.h"

class MASSFORM_EXPORT Vc3DLine : public VcCurve {
public:
    // Both points at the origin; no polyline.
    Vc3DLine();
    // The points, then the two-point polyline and the box.
    Vc3DLine(VcPoint3D& start, VcPoint3D& end, uint32_t color);
    Vc3DLine(VcPoint3D& start, VcPoint3D& end, VS_ATTRIB attrib);
    Vc3DLine(const Vc3DLine& other) = default;
    Vc3DLine& operator=(const Vc3DLine& other) = default;
    ~Vc3DLine() override;

    // 1 for another type; detail 0: 1 when an end differs; otherwise 2048
    // for the start and 4096 for the end point.
    int32_t IsSame(VcEntity* other, VcGL* gl, double tol, unsigned char flag) override;
    // Both points, then the polyline and the box; 0.
    short Transform(VcTMat& m) override;
    short GetProperty(VcGL* gl, VcString* text) override;
    short Get3DLine(VcPoint3D* start, VcPoint3D* end) override;
    // Entity 110.
    uint32_t ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                          const char* status, uint32_t context) override;
    // The two end points, whatever the level; 0.
    short MakeAproxPoly(double lod) override;
    unsigned CalcLength(double tol, double& length) override;
    // start + (end - start) t; 0.
    short GetAtPt(double t, double& x, double& y, double& z) override;
    // Does nothing; 0.
    virtual short Move(double (*m)[3]) { return 0; }

    // Writes a line record (110, label "LINE") between two points with the
    // given line font and colour number; its directory pointer.
    static uint32_t WriteIgesLine(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                                  const VcPoint3D& start, const VcPoint3D& end, short lineFont,
                                  short colour, const char* status);

    VcPoint3D startPt;
    VcPoint3D endPt;
};
