#pragma once
#include "PnEntitiesLayer.h"
// The polyline entity: one geometry polyline (vertices, bulges, closed
// flag), owned, with a start and an end width at every vertex. A width array
// exists only while the widths differ from its default; without one every
// vertex takes the default.
#include <vector>

#include "pnshape/PnGePolyline.h"
#include "pnstore/PnDbCurve.h"

class PNSTORE_EXPORT PnDbPolyline : public PnDbCurve {
    PN_DECLARE_SERIAL(PnDbPolyline)
public:
    // The user-data application name that makes a polyline a wipeout.
    static constexpr const char* kWipeoutApp = "__WIPEOUT";

    PnDbPolyline() = default;
    // Copies the geometry and the widths (as many as each array holds); a
    // negative default takes its array's first entry.
    PnDbPolyline(PnGePolyline& geometry, PnArrayTemplate<double>& startWidths,
                 PnArrayTemplate<double>& endWidths, const PnDbObject* owner, std::int16_t colour,
                 const PnDbLinetypeTableRecord* ltype, double width, double scale,
                 const PnDbLayerTableRecord* layer, double defStart, double defEnd);
    // Takes the geometry and both arrays (new[], one entry a vertex, or null).
    PnDbPolyline(PnGePolyline* geometry, const PnDbObject* owner, std::int16_t colour,
                 const PnDbLinetypeTableRecord* ltype, double width, double scale,
                 const PnDbLayerTableRecord* layer, double* startWidths, double* endWidths,
                 double defStart, double defEnd);
    ~PnDbPolyline() override;
    PnDbPolyline(const PnDbPolyline&) = delete;
    PnDbPolyline& operator=(const PnDbPolyline&) = delete;

    // Most vertices a record may hold.
    static constexpr std::int32_t kMaxVertices = 1 << 24;

    int GetCount() const { return m_pPl ? m_pPl->GetCount() : 0; }
    PnGePoint GetVertexAt(long i) const;
    double GetBulgeAt(long i) const;
    double GetStartWidthAt(long i) const;
    double GetEndWidthAt(long i) const;
    double DefStartWidth() const { return m_dDefStart; }
    double DefEndWidth() const { return m_dDefEnd; }
    void SetDefStartWidth(double w) { m_dDefStart = w; }
    void SetDefEndWidth(double w) { m_dDefEnd = w; }
    short IsClosed() const { return m_pPl ? m_pPl->ClosedFlag() : 0; }
    void SetClosedFlag(short closed);
    short IsArcSegment(int i) const { return m_pPl ? m_pPl->IsArcSegment(i) : 0; }
    // No width arrays and both defaults below size.
    short IsWidthZero(double size) const;
    const double* StartWidths() const { return m_pStart; }
    const double* EndWidths() const { return m_pEnd; }
    void SetVertexAt(long i, const PnGePoint& p);
    void SetBulgeAt(long i, double b);
    void SetStartWidthAt(long i, double w);
    void SetEndWidthAt(long i, double w);
    PnGePolyline Polyline() const;
    void SetPolyline(PnGePolyline* geometry);
    void SetPolyline(const PnGePolyline& geometry);
    void Set(PnGePolyline* geometry, double* startWidths, double* endWidths, double defStart,
             double defEnd);
    // The arrays hold at least one entry a vertex.
    void Set(const PnGePolyline& geometry, PnArrayTemplate<double>& startWidths,
             PnArrayTemplate<double>& endWidths);
    void FreeData();
    void ResetWidth();
    void RemoveAt(int i);
    // Drops an array whose entries all equal its default.
    void UpdateWidth();
    // The user data names it a wipeout.
    bool IsWipeout() const;

    void Serialize(PnArchive& ar) override;
    PnDbObject& SetDataFrom(const PnDbObject* other) override;
    Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer) override;
    void SetMBox() override;
    short TwoPointPick(int mode, const PnGePoint& p1, const PnGePoint& p2, short& stretch,
                       double tol) override;
    short Draw(PnGL* gl) override;
    short Draw3D(PnGL* gl) override;
    void MoveStretchPointsAt(const PnArrayTemplate<int>&, const PnGeVector&) override {}
    using PnDbCurve::IsOn;
    short IsOn(const PnGePoint& p, double tol) override;
    short Osnap(PnGeMatrix m, PnGePoint* pts, int mode, double aperture, double& dist,
                int& kind) override;
    PeEntityType EntType() const override { return kPePolylineEnt; }
    short _EntType() const override { return 15; }
    short _Stretch(short which, const PnGeVector& delta, unsigned short* marks) override;
    PnDbEntity* _Xform(const PnGeMatrix& m) override;
    // A line or an arc a segment (width 0), added to no part.
    short Explode(PnObList& out, const PnDbObject* owner) override;
    // Op 2: the record's fields, no vertex dropped.
    void UndoDataIO(char op, PnArchive& ar, void* extra) override;
    void SetElevation(double z, short relative) override;
    void EnqGeoEntities(PnPtrList& out) override;

    short GetPointAtParam(double param, PnGePoint& p) const override;
    short GetParamAtPoint(const PnGePoint& p, double& param, double tol) const override;
    short GetPrjPointOnCurve(const PnGePoint& p, PnGePoint& on, double tol,
                             short flag) const override;
    using PnDbCurve::GetPrjPointOnCurve;
    short _Trim(short mode, PnGePoint* points) override;
    PnDbCurve* _Split(short mode, PnGePoint* at) override;
    const PnGeCurve* GeCurve() const override { return m_pPl; }
    // Journals op 2 and takes the PnGePolyline given (widths and box stay).
    short ChangeData(void* data) override;

private:
    void WriteGeometry(PnArchive& ar, bool withZ) const override;
    void ReadGeometry(PnArchive& ar, bool withZ) override;
    // The record's fields with the point form of the archive (z when asked)
    // or of the filer; dedup drops repeated vertices.
    void WriteRecord(PnArchive& ar, bool withZ) const;
    void ReadRecord(PnArchive& ar, bool withZ, bool dedup);
    double* WidthArray(bool start) { return start ? m_pStart : m_pEnd; }
    void SetWidthAt(long i, double w, bool start);
    // The points drawn: arcs in chords of height d (arcs of minRadius or
    // less as their chord), the final vertex last.
    void DrawPoints(double d, PnArrayTemplate<PnGePoint>& out, double minRadius = 0.0) const;
    // The thin outline straight to the painting layer; false when it does
    // not apply (a line type with bulges, not wholly in view).
    bool DrawGdiOutline(PnGL* gl, const DrawAttrib& a, double d);
    short DrawWipeout(PnGL* gl);
    // Drawn points as the view places them.
    std::vector<PnGePoint> Placed(const PnGL* gl, const PnArrayTemplate<PnGePoint>& pts) const;

    PnGePolyline* m_pPl = nullptr;
    double* m_pStart = nullptr;
    double* m_pEnd = nullptr;
    double m_dDefStart = 0.0;
    double m_dDefEnd = 0.0;
};
