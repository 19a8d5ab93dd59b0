#pragma once
// The 2D polyline of straight segments (type code 18), drawn open or filled,
// and the poly-curve (type code 25) whose segments may be circular arcs given
// by a bulge, optionally closed. See VcLine.h for what every simple 2D entity
// does.
#include "corvane/VcEntity.h"
#include "flatwork/FwRecords.h"
#include "flatwork/flatwork_export.h"

class FLATWORK_EXPORT VcPolyline : public Vc2DEntity {
public:
    // No points, fill option 0.
    VcPolyline();
    // A copy of the points; arrow flag 0, arrow size 5.
    VcPolyline(int count, VcPoint2D* points, short fillOption);
    ~VcPolyline() override;

    // As the constructor, with the points in the entity's own block, taken
    // from the pool when one is given: the readers make millions of short
    // polylines, and one block each saves the second block's header and
    // rounding. Throws as new does.
    static VcPolyline* New(int count, const VcPoint2D* points, short fillOption,
                           VcEntityPool* pool = nullptr);

    // Replaces the points by a copy of count points (the array held before is
    // freed; a count below 1 or no array leaves none); 1.
    short DataSet(int count, VcPoint2D* points);
    // The count, and the points into the caller's array (room for count).
    short DataGet(int* count, VcPoint2D* points) const;
    VS_POLYLINE* GetPolyLine() { return &polyline; }
    // The segment the last successful point test found.
    VS_LINE GetSelectLine() const;
    // The wings of an arrow head at line.start pointing away from line.end,
    // the arrow size long and 0.4 of it wide: wings->start and wings->end.
    void ArrowGet(VS_LINE line, VS_LINE* wings) const;
    // The arrow flag (non-zero: the property text shows the arrow size; 0
    // after construction) and the arrow size (5.0 after construction).
    int GetArrowFlag() const;
    void SetArrowFlag(int flag);
    double GetArrowSize() const;
    void SetArrowSize(double size);

    short SetMBox() override;
    // Open, or filled with fill option 1; 0.
    short Draw(VcGL* gl) override;
    // The nearest picked segment.
    short Pick(VcGL* gl, short mode, VcPoint2D* device, VcPoint3D* out) override;
    // Point test: the segment nearest the point within the tolerance, when
    // nearer than *best, is found (and kept as the selected segment). Region
    // tests never find a polyline.
    short HitTest(short flags, double tol, VcPoint2D* a, VcPoint2D* b, VcPoint2D* c,
                  double* best) override;
    short GetProperty(VcGL* gl, VcString* text) override;
    // A line (IGES 110) per segment and a composite curve (102) of them; the
    // composite's directory number. A polyline of fewer than two points
    // writes nothing and gives 0.
    uint32_t ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                          const char* status, uint32_t reserved) override;
    // The sum of the segment lengths; 0.
    unsigned CalcLength(double tol, double& length) override;
    // Every point; the width by the uniform scale of a similarity. 1 with
    // nothing moved for a matrix with values that are not finite.
    short Move(double (*m)[3]) override;
    // A moved copy with the same points, fill option, arrow flag and size.
    Vc2DEntity* Copy(double (*m)[3]) override;

    // Points owned: new[], or the entity's own block when New made it.
    VS_POLYLINE polyline{0, nullptr};
    short fillOption = 0;

    // Field by field; the copy keeps the identifier.
    // The copy owns its own points.
    VcPolyline(const VcPolyline& other);
    VcPolyline& operator=(const VcPolyline& other);

private:
    struct InBlock {};
    VcPolyline(InBlock, int count, const VcPoint2D* points, short fillOption);
    VcPoint2D* BlockPoints() { return reinterpret_cast<VcPoint2D*>(this + 1); }
    void FreePoints();
    void KeepSelected(const VS_LINE* line);
    void KeepArrow(int flag, double size);

    // What the last successful point test found, and an arrow flag or size
    // other than the first ones, are held in side tables (a large drawing
    // is mostly polylines nobody picked, without arrows): kSelectedHeld and
    // kArrowHeld say there is an entry, kPointsInBlock that the points
    // follow the entity in its block.
    static constexpr uint8_t kSelectedHeld = 1, kPointsInBlock = 2, kArrowHeld = 4;
    uint8_t held_ = 0;
};

// Poly-curve record, allocated as plain heap blocks (VgMalloc / free) and
// owned by the entity that holds it. bulges[i] belongs to the segment from
// point i to point i + 1; the record holds count - 1 of them (or none: all
// segments straight). A bulge below 1e-7 in magnitude is a straight
// segment; a closed record joins the last point to the first by a straight
// segment.
struct VS_POLYCURVE {
    int closed;
    int count;
    double* bulges;
    VcPoint2D* points;
};

// A new record with copies of count points and count - 1 bulges (none when
// bulges is null); null when count is below 1 or points is null.
FLATWORK_EXPORT VS_POLYCURVE* G_NewPolyCurve(int closed, int count, const VcPoint2D* points,
                                             const double* bulges);
// Frees the arrays and the record; null is ignored.
FLATWORK_EXPORT void G_FreePolyCurve(VS_POLYCURVE* record);

class FLATWORK_EXPORT VcPolyCurve : public Vc2DEntity {
public:
    VcPolyCurve();
    // Takes ownership of the record.
    explicit VcPolyCurve(VS_POLYCURVE* record);
    ~VcPolyCurve() override;

    // Takes ownership of the record; a different record held before is
    // freed. 1.
    short DataSet(VS_POLYCURVE* record);
    VS_POLYCURVE* GetPolyCurve() const { return curve; }
    // The bulge of segment i (0 for the closing segment, a straight one, or
    // an index outside the record).
    double Bulge(int i) const;
    // Number of segments drawn, the closing one included.
    int SegmentCount() const;
    // Segment i as a line (0) or an arc (1); -1 for an index outside.
    short Segment(int i, VS_LINE* line, VS_ARC* arc) const;

    // The segments' boxes without the closing segment; 1 without a record
    // or with fewer than two points.
    short SetMBox() override;
    short Draw(VcGL* gl) override;
    short Pick(VcGL* gl, short mode, VcPoint2D* device, VcPoint3D* out) override;
    // The segments without the closing one. Point test: found when a
    // segment is found (the nearest one lowers *best); window: when every
    // segment lies inside; crossing and fence: when any segment is found.
    short HitTest(short flags, double tol, VcPoint2D* a, VcPoint2D* b, VcPoint2D* c,
                  double* best) override;
    short GetProperty(VcGL* gl, VcString* text) override;
    // Every point; the bulges stay, the width by the uniform scale of a
    // similarity. 1 with nothing moved for a matrix that is not finite.
    short Move(double (*m)[3]) override;
    // A moved copy owning a copy of the record; null without a record or
    // with fewer than two points.
    Vc2DEntity* Copy(double (*m)[3]) override;

    VS_POLYCURVE* curve = nullptr;

    // Field by field; the copy keeps the identifier.
    // The copy owns a copy of the record.
    VcPolyCurve(const VcPolyCurve& other);
    VcPolyCurve& operator=(const VcPolyCurve& other);
};
