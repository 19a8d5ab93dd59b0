#pragma once
// Entities that hold their points as single-precision floats: the float
// polyline (type code 40), the freehand stroke of the markup, whose points
// carry a pen flag so one entity holds several runs; and the float polygon
// (type code 41), filled regions of point loops and arcs. Their records are
// plain heap blocks (VgMalloc / free) owned by the entity. See VcLine.h for
// what every simple 2D entity does.
#include <cstdint>
#include <cstdio>

#include "corvane/VcEntity.h"
#include "corvane/VsDrawRecords.h"
#include "flatwork/flatwork_export.h"

class FLATWORK_EXPORT VcFloatPolyLine : public Vc2DEntity {
public:
    VcFloatPolyLine();
    // The nodes' points with every pen flag 1; no points for fewer than two
    // nodes. The list stays the caller's.
    explicit VcFloatPolyLine(VS_LINEKED_FLOAT_PNT* list);
    // A copy of the points, pen flags included; none for fewer than two.
    VcFloatPolyLine(VS_FLOAT_PNT* points, int32_t count);
    ~VcFloatPolyLine() override;

    short SetMBox() override;
    // The runs, a new one at every point whose pen flag is 0; nothing when
    // the box is out of the view. 0.
    short Draw(VcGL* gl) override;
    // The nearest drawn segment within 10 pixels: out[1] and out[2] its ends,
    // out[0] the point the mode asks for. 1 when none.
    short Pick(VcGL* gl, short mode, VcPoint2D* device, VcPoint3D* out) override;
    // Every run of drawn segments as a line (IGES 110) per segment and a
    // composite curve (102) of them; the last composite's directory number,
    // or 0 with nothing written when no segment is drawn.
    uint32_t ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                          const char* status, uint32_t reserved) override;
    // Every segment, drawn or not; 0.
    unsigned CalcLength(double tol, double& length) override;
    // Erasing: the pen flag of the end of every segment the box catches
    // becomes 0. 1 (the entity stays).
    short EditForDeleteBox(VS_PNT low, VS_PNT high) override;
    // x and y of every point; the width stays. 1 with nothing moved for a
    // matrix that is not finite.
    short Move(double (*m)[3]) override;
    // A moved copy; null for fewer than two points.
    Vc2DEntity* Copy(double (*m)[3]) override;
    // The markup record: "FLOATPOLYLINE", the colour, the count and a line
    // per point "x,y,pen" (x and y as %10.4f), each line ended by a line
    // feed; numbers in the C form whatever the locale. 0, 1 for no file.
    virtual short SaveEntity(FILE* file);

    int32_t count = 0;
    VS_FLOAT_PNT* points = nullptr;

    // Field by field; the copy keeps the identifier.
    // The copy owns its own points.
    VcFloatPolyLine(const VcFloatPolyLine& other);
    VcFloatPolyLine& operator=(const VcFloatPolyLine& other);
};

// Frees every loop of the list with its point and arc chains.
FLATWORK_EXPORT void G_FreeFloatPolygon(VS_FLOAT_POLYGON* loops);
// A copy of the list with its chains, as plain heap blocks.
FLATWORK_EXPORT VS_FLOAT_POLYGON* G_CopyFloatPolygon(const VS_FLOAT_POLYGON* loops);

class FLATWORK_EXPORT VcFloatPolyGon : public Vc2DEntity {
public:
    VcFloatPolyGon();
    // Takes ownership of the loop list.
    VcFloatPolyGon(VS_FLOAT_POLYGON* loops, short kind);
    ~VcFloatPolyGon() override;

    // The points of every loop (the arcs do not count).
    short SetMBox() override;
    // Every loop's points and arcs as one filled region; nothing when the box
    // is out of the view. 0.
    short Draw(VcGL* gl) override;
    // As the float polyline's, over the consecutive points of every loop.
    short Pick(VcGL* gl, short mode, VcPoint2D* device, VcPoint3D* out) override;
    // "\r\n".
    short GetProperty(VcGL* gl, VcString* text) override;
    // Every loop's points as a float polyline's records and its arcs as arcs
    // (IGES 100); 0.
    uint32_t ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                          const char* status, uint32_t reserved) override;
    // Every point; the arcs follow a similarity (they stay for any other
    // matrix). 1 with nothing moved for a matrix that is not finite.
    short Move(double (*m)[3]) override;
    // A moved copy owning a copy of the loops.
    Vc2DEntity* Copy(double (*m)[3]) override;

    VS_FLOAT_POLYGON* loops = nullptr;
    short kind = 0; // kept and copied, not read by the drawing

    // Field by field; the copy keeps the identifier.
    // The copy owns a copy of the loops.
    VcFloatPolyGon(const VcFloatPolyGon& other);
    VcFloatPolyGon& operator=(const VcFloatPolyGon& other);
};
