#pragma once
#include <cstdint>

#include "pnshape/pnshape_export.h"
#include "pnshape/PnGeCurve.h"

class PnGeArc;

// A chain of straight and circular segments (type code 15). Segment i runs
// from vertex i to vertex i + 1 (the closing segment back to vertex 0 when
// closed); its bulge is tan(sweep / 4), positive counter-clockwise. Without a
// bulge array every segment is straight.
class PNSHAPE_EXPORT PnGePolyline : public PnGeCurve {
public:
    PnGePolyline() = default;
    PnGePolyline(const PnGePolyline& other);
    explicit PnGePolyline(const PnGePolyline* other);
    PnGePolyline(PnArrayTemplate<PnGePoint>& pts, PnArrayTemplate<double>& bulges, short closed);
    PnGePolyline(PnArrayTemplate<PnGePoint>& pts, short closed);
    // Takes ownership of both arrays (new[]); bulges may be null.
    PnGePolyline(int32_t n, PnGePoint* pts, double* bulges, short closed);
    PnGePolyline& operator=(const PnGePolyline& other);
    ~PnGePolyline() override;

    short Set(const PnGePolyline& other);
    short Set(PnArrayTemplate<PnGePoint>& pts, PnArrayTemplate<double>& bulges, short closed);
    // Frees both arrays; the count is kept.
    void FreeData();
    void RemoveAll();
    // Drops consecutive equal vertices (and a closing duplicate of vertex 0).
    void RemoveSameVertex();
    // Zeroes the entries within gvGeoTol of 0; 1 when all are then 0.
    static short IsBulgeZero(PnArrayTemplate<double>& bulges);

    int32_t GetCount() const { return m_nCount; }
    // i in 0 .. count - 1.
    PnGePoint GetVertexAt(int i) const { return m_pVertices[i]; }
    double GetBulgeAt(int i) const { return m_pBulges ? m_pBulges[i] : 0.0; }
    const PnGePoint* Vertices() const { return m_pVertices; }
    const double* Bulges() const { return m_pBulges; }
    short ClosedFlag() const { return m_bClosed; }
    void SetClosedFlag(short closed) { m_bClosed = closed; }
    short IsArcSegment(int i) const;

    short IsKindOf(PeEntityType t) const override;
    PeEntityType EntType() const override;
    short _EntType() const override;
    PnGeEntity* Copy() const override;
    PnGeEntity& operator=(const PnGeEntity& e) override;

    PnGePoint StartPt() const override;
    PnGePoint EndPt() const override;
    short IsClosed(double tol) const override;

    // Vertex editing; 0 for a bad index or a vertex equal to its predecessor.
    short Append(const PnGePoint& p, double bulge);
    short InsertAt(int32_t i, const PnGePoint& p, double bulge);
    short RemoveAt(int32_t i);
    short RemoveFirst() { return RemoveAt(0); }
    short RemoveLast() { return RemoveAt(m_nCount - 1); }
    // Grows the polyline when i is past the end.
    short SetVertexAt(int i, const PnGePoint& p);
    short SetBulgeAt(int i, double b);

    // Segments: i runs from vertex i to vertex i + 1 (mod n when closed).
    int SegmentCount() const;
    short GetCpRadius(int i, PnGePoint& centre, double& radius) const;
    static double GetBulge(double b, PnGePoint p1, PnGePoint p2, PnGePoint c);
    static double GetBulgeFromCp(const PnGePoint& p1, const PnGePoint& c, const PnGePoint& p2);
    static double GetBulgeFromRadius(const PnGePoint& p1, double r, const PnGePoint& p2);
    static double GetBulgeFromChordLength(const PnGePoint& c, const PnGePoint& p, double chord);
    static double GetBulgeFromAngle(const PnGePoint& c, const PnGePoint& p, double angle);
    static double GetBulgeFromAngle(const PnGePoint& c, const double& r, double angle);
    static short GetBulgeFromDirSpEp(PnGeVector& dir, PnGePoint& p1, PnGePoint& p2, double& bulge);
    static PnGePoint GetPointFromChordLength(const PnGePoint& p, const PnGePoint& c, double chord);
    double GetLengthOfSegment(int i) const;
    double GetLengthOfSegmentPt(int i, PnGePoint p) const;
    double Length() const override;
    short GetTangentAtEnd(int i, PnGeVector& dir) const;
    // Appends a new line or arc (owned by the caller) per segment.
    void Explode(PnArrayTemplate<void*>& list) const;
    short GetSegmentFromPickPoint(PnGePoint* p, PnGeCurve** seg, double tol) const;

    PnGePoint MidPt() const override;
    PnGePoint CenterPt() const override { return MidPt(); }
    short GetStartTangent(PnGeVector& v) const override;
    short GetEndTangent(PnGeVector& v) const override;
    short GetStartCurvature(double& k) const override;
    short GetEndCurvature(double& k) const override;
    short GetDeriv(int order, const PnGePoint& p, PnGeVector& v) const override;
    short GetDeriv(int order, double t, PnGeVector& v) const override;
    PnGeEntity* Xform(const PnGeMatrix& m) override;
    PnGeEntity& TranslateBy(const PnGeVector& v) override;
    PnGeEntity& RotateBy(double angle, const PnGePoint& centre) override;
    PnGeEntity& MirrorBy(const PnGeLine& line) override;
    PnGeEntity& MirrorBy(const PnGePoint& centre) override;
    PnGeEntity& ScaleBy(double factor, const PnGePoint& centre) override;
    short operator==(const PnGeEntity& e) const override;
    short operator!=(const PnGeEntity& e) const override;
    short IsEqualTo(const PnGeEntity& e, double tol) const override;
    short GetSplitCurves(double t, PnGeCurve*& a, PnGeCurve*& b) const override;

    // Parameters (fractions of the length) and point queries.
    short VtxIdxFromLength(double t, double& before, int& seg, double& segFrac) const;
    PnGePoint PointAtParam(double t) const override;
    short IsOn(const PnGePoint& p, double& t, double tol) const override;
    short IsOn(const PnGePoint& p, double tol) const override;
    short ParamAtPoint(const PnGePoint& p, double& t, double tol) const override;
    double DistanceTo(const PnGePoint& p, double tol) const override;
    double DistanceTo(const PnGePoint& p, PnGePoint& closest, double tol) const override;
    using PnGeCurve::DistanceTo;
    PnGePoint PrjPointOnCurve(const PnGePoint& p, double tol) const override;
    PnGePoint PrjPointOnCurve(const PnGePoint& p, double& t, double tol) const override;
    PnGePoint GetClosestVertex(const PnGePoint& p, double) const;
    PnGePoint NearPoint(PnGePoint& p) const;
    short SnapVertex(PnGePoint& p, int& i, PnGePoint& v, double tol) const;
    short GetPickedVertexNum(PnGePoint* p, int& i, double tol) const;
    int GetPointFromLength(int i, const PnGePoint& from, double len, PnGePoint& out,
                           double& angle) const;
    using PnGeCurve::GetDividePts;
    int GetDividePts(int n, PnGePoint** pts, double** angles) const override;
    int GetDividePts(short fromStart, double step, PnGePoint** pts, double** angles) const override;
    int _GetDividePtsCommon(double first, double step, PnGePoint** pts, double** angles) const;
    void GetMBox(PnGePoint& min, PnGePoint& max) const override;
    double Area(double* mx, double* my, int direction, double scale) const override;

    // Intersections. pts holds 100; at most 100 points are written. The
    // forms with an array return every point.
    using PnGeCurve::IntersectWith;
    int IntersectWith(const PnGeCurve& other, int& count, PnGePoint* pts) const override;
    int IntersectWith(const PnGeLine& line, int& count, PnGePoint* pts) const;
    int IntersectWith(const PnGeArc& arc, int& count, PnGePoint* pts) const;
    int IntersectWith(const PnGePolyline& other, int& count, PnGePoint* pts) const;
    int IntersectWith(const PnGeCurve& other, PnArrayTemplate<PnGePoint>& pts) const;
    short IntPolylineLine(PnGeLine& line, int& count, PnGePoint* pts, double*, double*) const;
    int CountSpecialCase(int mode, const PnGePoint& p1, const PnGePoint& p2, double x, double y,
                         double tol) const override;
    void FindMinMaxDistanceFromLine(PnGeLine* ref, double* min, double* max) const override;
    short Osnap(PnGeMatrix m, PnGePoint* pts, int mode, double aperture, double& dist,
                int& kind) const override;
    int RectPick(int mode, PnGePoint& c0, PnGePoint& c1, PnGePoint& c3, int& result,
                 unsigned short** parts) override;

    // Offset (positive: left of the direction of travel), trim, stretch, pieces.
    short OffsetPtOfStart(int i, double d, PnGePoint& out) const;
    short OffsetPtOfEnd(int i, double d, PnGePoint& out) const;
    short BisectPt(int i, int j, int k, double d, PnGePoint& out) const;
    short GetOffsetPolyline(double d, PnGePolyline* out) const;
    short Trim(short side, PnGePoint* p) override;
    short Stretch(short which, const PnGeVector& v, unsigned short* list) override;
    short GetPolylineFromPara(double t1, double t2, PnGePolyline& out) const;
    PnGeCurve* ToUVCurve(PnGeVector& u, PnGeVector& v, PnGePoint& origin) const override;
    short GetUVCurve(PnGeVector& u, PnGeVector& v, PnGePoint& origin,
                     PnGeCurve* out) const override;

private:
    void CopyFrom(const PnGePolyline& other);
    // Replaces the arrays by copies of n entries (bulges may be null).
    void Replace(int32_t n, const PnGePoint* pts, const double* bulges);
    short Equals(const PnGeEntity& e, double tol) const;
    // Every point where this polyline meets other, appended to pts.
    void Collect(const PnGeCurve& other, PnArrayTemplate<PnGePoint>& pts, int limit) const;
    // Takes the arrays, zeroing small bulges and dropping an all-zero array.
    void Adopt(int32_t n, PnGePoint* pts, double* bulges, short closed);

    int32_t m_nCount = 0;
    PnGePoint* m_pVertices = nullptr;
    double* m_pBulges = nullptr;
    short m_bClosed = 0;
};
