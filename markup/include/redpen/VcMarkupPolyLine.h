#pragma once
// The straight-segment markups and the circle: the line (601), the open
// polyline of leaders, free-hand strokes and the legs of complex markups and
// dimensions (603), the rectangle (604), each with optional filled
// arrowheads; and the circle or arc (602), which keeps its exact definition
// and shows itself through a polygon held in its polyline base. Both answer
// the undo list's shape questions (their vertices; the circle's radius).
#include <cstdio>

#include "corvane/VcList.h"
#include "corvane/VcUndoList.h"
#include "corvane/VsDrawRecords.h"
#include "redpen/VcMarkupEnt.h"

// Arrow modes.
inline constexpr short VD_MRK_ARROW_NONE = 0;
inline constexpr short VD_MRK_ARROW_FIRST = 1;
inline constexpr short VD_MRK_ARROW_LAST = 2;
inline constexpr short VD_MRK_ARROW_BOTH = 3;

class REDPEN_EXPORT VcMarkupPolyLine : public VcMarkupEnt, public VcMarkupShape {
public:
    // No vertices, arrow mode 0, normal (0, 0, 1); type 601 or the given.
    VcMarkupPolyLine();
    explicit VcMarkupPolyLine(short type);
    // Two vertices.
    VcMarkupPolyLine(VcPoint3D* a, VcPoint3D* b, VS_ATTRIB attrib, short type);
    // The list's VcPoint3D elements in order (none for a null list).
    VcMarkupPolyLine(VcList* points, VS_ATTRIB attrib, short type);
    // The record's vertices (none for a null record or a count below 1).
    VcMarkupPolyLine(VS_3DPOLYLINE* polyline, VS_ATTRIB attrib, short type);
    ~VcMarkupPolyLine() override;

    short SetMBox() override;
    short GetMBox(VcMinMax* box) override;
    // Arrowheads (24 drawing-tolerance units a side, ten times that on
    // paper), the vertices, the grips. 0; 1 without vertices.
    short Draw(VcGL* gl) override;
    short Transform(VcTMat& m) override;
    // The first vertex within the pick distance: its index in *grip, 0.
    short GetSelectStatus(VcGL* gl, VcPoint3D* point, int* grip) override;
    short HighLightPoint(VcGL* gl) override;
    // "3D_LINE" for 601, "3D_LEADER" for 603 and 604.
    short SaveEntity(FILE* f) override;

    int GetVertexCount() override { return count; }
    VcPoint3D* GetVertices() override { return count > 0 ? points : nullptr; }

    // Replaces the vertices by a copy of n points (none for n < 1).
    void SetVertices(const VcPoint3D* vertices, int n);
    VS_3DPOLYLINE AsPolyline() { return VS_3DPOLYLINE{count, points}; }

    int count = 0;
    VcPoint3D* points = nullptr; // owned (new[])
    short arrowMode = VD_MRK_ARROW_NONE;
    VcPoint3D normal{0.0, 0.0, 1.0}; // plane of the arrowheads

protected:
    // The filled arrowhead with its tip at `tip`, its shaft towards `from`.
    void DrawArrow(VcGL* gl, const VcPoint3D& tip, const VcPoint3D& from);
};

class REDPEN_EXPORT VcMarkupCircle : public VcMarkupPolyLine {
public:
    // Radius 0, angles 0, centre and axes (0, 0, 0), no polygon.
    VcMarkupCircle();
    // Angles in radians from xAxis towards yAxis; both are brought into
    // [0, 2 pi] and an end below the start moves the start back a turn. The
    // axes are made unit vectors and the polygon is built.
    VcMarkupCircle(double radius, double start, double end, VcPoint3D centre, VcPoint3D xAxis,
                   VcPoint3D yAxis, VS_ATTRIB attrib);

    // The angle brought into [0, 2 pi].
    double SpecifyTheta(double angle);
    // The polygon: steps of 10 degrees when the tolerance exceeds the radius,
    // else acos(1 - tolerance / radius); at least 12 vertices. 0.
    short MakeAproxPoly(double tolerance) override;
    // The centre moves, the radius scales by m(0, 0), the polygon follows.
    short Transform(VcTMat& m) override;
    // 0 on one of the four quadrant points; 1 near the centre (a move) or
    // elsewhere. No grip index.
    short GetSelectStatus(VcGL* gl, VcPoint3D* point, int* grip) override;
    // The quadrant points and the centre, filled squares.
    short HighLightPoint(VcGL* gl) override;
    // "3D_CIRCLE": centre, axes, radius (a full circle when read back).
    short SaveEntity(FILE* f) override;

    double* GetRadius() override { return &radius; }
    // Point of the circle at an angle.
    VcPoint3D At(double angle) const;

    double radius = 0.0;
    double startAngle = 0.0;
    double endAngle = 0.0;
    VcPoint3D centre;
    VcPoint3D xAxis;
    VcPoint3D yAxis;
};

// Tolerance with which every caller builds circle polygons: 10-degree steps.
inline constexpr double VD_MRK_CIRCLE_TOLERANCE = 1e30;
