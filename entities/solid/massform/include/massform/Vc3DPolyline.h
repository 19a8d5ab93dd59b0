#pragma once
// The 3D polyline (type 315, an open chain of points) and polygon (type
// 316, a closed one); neither derives from the other. The points are the entity; they are owned as
// one plain heap block (malloc and free). The polyline alone has a record of its own in the dvm
// file:
//
//   4 bytes   "SOP" and a zero byte
//  16 bytes   the entity name (GetEntName), zero-terminated, cut to 15
//             characters, zero-padded
//   4 bytes   entity id, unsigned
//   4 bytes   colour value (red in the low byte)
//   4 bytes   point count n, signed
//  12 n bytes the points, x, y, z as 32-bit floats
//   4 bytes   "EOP" and a zero byte
//
// All fields little-endian, no padding.
#include <fstream>

#include "massform/VcCurve.h"

class MASSFORM_EXPORT Vc3DPolyline : public Vc3DEntity {
public:
    // No points.
    Vc3DPolyline();
    explicit Vc3DPolyline(uint32_t color);
    // Room for n points at (0, 0, 0) for the caller to fill; no box yet.
    Vc3DPolyline(int n, uint32_t color);
    // Copies of the points, then the box.
    Vc3DPolyline(VS_3DPOLYLINE points, uint32_t color);
    Vc3DPolyline(VS_3DPOLYLINE points, VS_ATTRIB attrib);
    Vc3DPolyline(int n, VcPoint3D* points, uint32_t color);
    // A copy owns a copy of the points.
    Vc3DPolyline(const Vc3DPolyline& other);
    Vc3DPolyline& operator=(const Vc3DPolyline& other);
    ~Vc3DPolyline() override;

    short SetMBox() override;
    short Draw(VcGL* gl) override;
    // The polyline record above; 0.
    short ExportToDVM(std::fstream& out) override;
    // 1 for another type, 8192 for another point count, 32768 when a point
    // differs (in order); 0 when all agree, whatever the detail.
    int32_t IsSame(VcEntity* other, VcGL* gl, double tol, unsigned char flag) override;
    // Every point, then the box; 0.
    short Transform(VcTMat& m) override;
    // The view's pick on the points; 1 without points.
    short Pick(VcGL* gl, short mode, VcPoint2D* p, VcPoint3D* out) override;
    short GetProperty(VcGL* gl, VcString* text) override;
    // One line record (110, status "00010000") per segment, then a
    // composite curve (102, label "POLYLINE") over them. Fewer than two
    // points write nothing and give 0.
    uint32_t ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                          const char* status, uint32_t context) override;
    // Sum of the segment lengths; 0.
    unsigned CalcLength(double tol, double& length) override;
    // Does nothing; 0.
    virtual short Move(double (*m)[3]) { return 0; }

    // Reads the body of a polyline record: everything after "SOP" up to,
    // not including, "EOP". The name becomes the user name, the colour the
    // entity's colour and the points its points; the id read is dropped.
    // The box is left to the caller. 0; 1 for a record that is cut short,
    // whose count is negative or more than the bytes left hold, or that is
    // not followed by "EOP": the entity is then left as it was, and the
    // stream where it stood (the end tag is for the caller to read).
    short LoadDVM(std::fstream& in);

    int GetNum() const { return num; }
    VcPoint3D* GetPoly() const { return points; }

    int num = 0;
    VcPoint3D* points = nullptr;
};

class MASSFORM_EXPORT Vc3DPolygon : public Vc3DEntity {
public:
    explicit Vc3DPolygon(uint32_t color);
    Vc3DPolygon(VS_3DPOLYLINE points, uint32_t color);
    Vc3DPolygon(VS_3DPOLYLINE points, VS_ATTRIB attrib);
    Vc3DPolygon(int n, VcPoint3D* points, uint32_t color);
    // A copy owns a copy of the points.
    Vc3DPolygon(const Vc3DPolygon& other);
    Vc3DPolygon& operator=(const Vc3DPolygon& other);
    ~Vc3DPolygon() override;

    short SetMBox() override;
    // The closed outline (the view's polygon, unfilled).
    short Draw(VcGL* gl) override;
    // As the polyline's.
    int32_t IsSame(VcEntity* other, VcGL* gl, double tol, unsigned char flag) override;
    short Transform(VcTMat& m) override;
    // The view's pick on the closed outline, closing edge included.
    short Pick(VcGL* gl, short mode, VcPoint2D* p, VcPoint3D* out) override;
    short GetProperty(VcGL* gl, VcString* text) override;
    // A polygon has no IGES record: nothing written, 0.
    uint32_t ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                          const char* status, uint32_t context) override;
    // Does nothing; 0.
    virtual short Move(double (*m)[3]) { return 0; }

    int GetNum() const { return num; }
    VcPoint3D* GetPoly() const { return points; }

    int num = 0;
    VcPoint3D* points = nullptr;
};
