#pragma once
#include "VcViewPrivate.h"
// The view's measuring tools. Entity measures (types 18 to 22) pick points
// or entities and report through the view's output window; facet measures
// (types 12 to 17) pick vertices, edges and triangles of triangle meshes
// through the mesh's own Pick and report the same way. Reports are CR-LF
// lines with numbers in the C locale.
#include <cstdint>

#include "corvane/VcPoint3D.h"

#include "handlerkit/VcEHPick.h"
#include "handlerkit/VcEHTypes.h"

class VcView;

// Facet pick modes (and element kinds): what the mesh's Pick returns.
inline constexpr short VD_FACET_VERTEX = 5;
inline constexpr short VD_FACET_EDGE = 6;
inline constexpr short VD_FACET_TRIANGLE = 7;
inline constexpr short VD_FACET_SURFACE = 8;
inline constexpr short VD_FACET_Z_AXIS = 9;
inline constexpr short VD_FACET_X_AXIS = 10;
inline constexpr short VD_FACET_Y_AXIS = 11;
inline constexpr short VD_FACET_SEGMENT = 12;

// Messages of the length tool.
inline constexpr unsigned VD_MSG_NOTHING_PICKED = 62789;
inline constexpr unsigned VD_MSG_NOT_MEASURABLE = 62790;

// The view a tool's table belongs to; null without one.
VcView* VgToolView(const VcEH& eh);

// The common click of the entity measures: the hover pick when there is
// one, else a pick at p (a point with mode 1, or an entity).
class VcEHMeasureBase : public VcEHPick {
public:
    VcEHMeasureBase(VcEHDB* db, short type, short rubberKind);
    ~VcEHMeasureBase() override;
    // With hover picking on: the pick redone under the cursor and a red
    // square around its point.
    short OnMouseMove(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;

    VcPickEntity* lastHover = nullptr; // owned copy of the last hover pick

protected:
    // A model point under p into *out; false when none.
    bool PickPoint(dvp::DvDC* dc, dvui::DvPoint p, VcPoint3D* out);
    // The entity under p (its member when it has one); null when none.
    VcEntity* PickMeasured(dvp::DvDC* dc, dvui::DvPoint p);
    void Report(const char* text) const;
};

// Distance between two picked points (18).
class VcEHMeasureDistance : public VcEHMeasureBase {
public:
    explicit VcEHMeasureDistance(VcEHDB* db);
    short OnLButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    short OnMouseMove(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;

    short flag = 0;
};

// Position of a picked point (19).
class VcEHMeasurePoint : public VcEHMeasureBase {
public:
    explicit VcEHMeasurePoint(VcEHDB* db);
    short OnLButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
};

// Curvature of a picked entity at the click (20).
class VcEHMeasureCurvature : public VcEHMeasureBase {
public:
    explicit VcEHMeasureCurvature(VcEHDB* db);
    short OnLButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
};

// Vertices of a picked polyline, or the picked triangle of a mesh (21).
class VcEHMeasurePolyline : public VcEHMeasureBase {
public:
    explicit VcEHMeasurePolyline(VcEHDB* db);
    short OnLButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
};

// Length of a picked curve (22).
class VcEHMeasureLength : public VcEHMeasureBase {
public:
    explicit VcEHMeasureLength(VcEHDB* db);
    short OnLButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
};

// The base of the facet measures: the mesh pick under the cursor drawn
// inverting as the mode says, and the tool's step on a click.
class VcEHFacetMeasure : public VcEHPick {
public:
    VcEHFacetMeasure(VcEHDB* db, short type, short mode);
    short Activated(dvp::DvDC* dc) override;
    short Deactivated(dvp::DvDC* dc) override;
    short OnMouseMove(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    short OnLButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;

    // The mesh pick at p by the table's mode into P: 0, or 1 when nothing
    // was picked.
    short Pick(dvp::DvDC* dc, dvui::DvPoint p);

    VcPoint3D work[3];
    VcPoint3D work2[2];
    short firstKind = 0;
    short secondKind = 0;
    short rubberShown = 1; // 0 while the rubber drawing is on the screen
    int picked[6] = {-1, -1, -1, -1, -1, -1};
    VcGL* glRef = nullptr;
    VcPoint3D P[3]; // the pick result

protected:
    // The tool's own step after a successful pick; 1 when it did nothing.
    virtual short Step() = 0;
    void Report(const char* text) const;
    void SetMode(short mode) const;
    short Mode() const;

private:
    void DrawRubberShape(dvp::DvDC* dc);
    void EraseShape(dvp::DvDC* dc);
    int shape[6] = {}; // device points of the shape on the screen
    short shapeMode = 0;
};

class VcEHFacetPoint : public VcEHFacetMeasure {
public:
    explicit VcEHFacetPoint(VcEHDB* db) : VcEHFacetMeasure(db, VD_EH_FACET_POINT, 7) {}

protected:
    short Step() override;
};

class VcEHFacetEdge : public VcEHFacetMeasure {
public:
    explicit VcEHFacetEdge(VcEHDB* db) : VcEHFacetMeasure(db, VD_EH_FACET_EDGE, 6) {}

protected:
    short Step() override;
};

class VcEHFacetArc : public VcEHFacetMeasure {
public:
    explicit VcEHFacetArc(VcEHDB* db) : VcEHFacetMeasure(db, VD_EH_FACET_ARC, 8) {}

protected:
    short Step() override;
};

class VcEHFacetArea : public VcEHFacetMeasure {
public:
    explicit VcEHFacetArea(VcEHDB* db) : VcEHFacetMeasure(db, VD_EH_FACET_AREA, 7) {}

protected:
    short Step() override;
};

// Distance from a first element (point or surface point) to a second one
// (vertex, edge line, triangle plane or surface point).
class VcEHFacetDistance : public VcEHFacetMeasure {
public:
    explicit VcEHFacetDistance(VcEHDB* db);

protected:
    short Step() override;
};

// Angle between two elements, or between one and an axis.
class VcEHFacetAngle : public VcEHFacetMeasure {
public:
    explicit VcEHFacetAngle(VcEHDB* db);

protected:
    short Step() override;

private:
    void ReportAngle(const VcPoint3D& d1, const VcPoint3D& d2);
};

// The measured values, for the tools and their tests.
// The foot on the second element and the distance; false for a kind
// without one.
bool VgFacetDistance(short kind, const VcPoint3D& q, const VcPoint3D pts[3], VcPoint3D* foot,
                     double* distance);
// The direction of an element: the triangle's unit normal for kind 7, else
// unit(P1 - P0).
VcPoint3D VgFacetDirection(short kind, const VcPoint3D pts[3]);
