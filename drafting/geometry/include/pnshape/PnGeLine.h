#pragma once
#include "pnshape/pnshape_export.h"
#include "pnshape/PnGeCurve.h"

// The straight curve: a segment, a half-line or an infinite line, held as two
// points (which also give the direction) and a line type (type code 1).
class PnGeArc;

class PNSHAPE_EXPORT PnGeLine : public PnGeCurve {
public:
    PnGeLine() = default;
    PnGeLine(const PnGeLine&) = default;
    PnGeLine& operator=(const PnGeLine&) = default;
    PnGeLine(const PnGePoint& p1, const PnGePoint& p2, PeLineType type = kPeSegment)
        : m_startPt(p1), m_endPt(p2), m_lineType(type) {}
    PnGeLine(const PnGePoint& p, const PnGeVector& v, PeLineType type = kPeSegment)
        : m_startPt(p), m_endPt(p + v), m_lineType(type) {}
    ~PnGeLine() override;

    short SetStartPt(const PnGePoint& p);
    short SetEndPt(const PnGePoint& p);
    short SetStartPt(double x, double y);
    short SetEndPt(double x, double y);
    short SetStartPtX(double x);
    short SetStartPtY(double y);
    short SetEndPtX(double x);
    short SetEndPtY(double y);
    short SetLineType(PeLineType type);
    PeLineType LineType() const { return m_lineType; }
    short Set(const PnGePoint& p1, const PnGePoint& p2, PeLineType type);
    short Set(const PnGePoint& p, const PnGeVector& v, PeLineType type);
    // 0 (nothing changed) for a line shorter than gvGeoTol.
    short Set(const PnGeLine& other);
    short Set(const PnGePoint& p, double angle, double length, PeLineType type);
    short Set(const PnGePoint& p, const PnGeVector& v, double length, PeLineType type);

    PnGePoint GetPointOnLine() const { return MidPt(); }
    // Parameter from one coordinate (x, or y for a near-vertical line); not a
    // projection. 0 for a zero-length line.
    short ParameterOnLine(const PnGePoint& p, double& t) const;
    // Unit vector from start to end; in the xy plane unless the 3D mode is on.
    PnGeVector GetDirection() const;
    double GetLength() const;
    double GetLength(double t0, double t1, double) const;
    PnGeLine GetInfiniteLine() const;
    // A half-line with its bounded point as start; 0 for other types.
    short NormalizeSemiInfiniteLine(PnGeLine& out) const;
    // a*x + b*y + c = 0 with the unit normal (a, b) right of the direction;
    // 0 when the line is shorter than 0.001.
    short NormalizeLineEQ(double& a, double& b, double& c) const;
    void Print() const {}

    // The point tests of the two-line intersection.
    short IntersectWith(const PnGePoint& p, double tol) const;
    short IntersectWith(const PnGePoint& p, double& t, double tol) const;
    // Flag word: bit 0 crossing or touch, bit 1 overlap, bits 2-5 which end
    // points touch, bits 8-15 the number of carrier contacts. pts holds 2.
    int IntersectWith(const PnGeLine& other, int& count, PnGePoint* pts) const;
    short IsParallelTo(const PnGeLine& other, const double& tol) const;
    short IsPerpendicularTo(const PnGeLine& other, const double& tol) const;
    short IsColinearTo(const PnGeLine& other, const double& tol) const;
    // Direction angle turned from this line towards the other by ratio times
    // the angle between them (0.5: the bisector).
    double GetBetweenAngle(const PnGeLine& other, double ratio) const;

    short IsKindOf(PeEntityType t) const override;
    PeEntityType EntType() const override;
    short _EntType() const override;
    PnGeEntity* Copy() const override;
    PnGeEntity& operator=(const PnGeEntity& e) override;
    short operator==(const PnGeEntity& e) const override;
    short operator!=(const PnGeEntity& e) const override;
    short IsEqualTo(const PnGeEntity& e, double tol) const override;
    PnGeEntity* Xform(const PnGeMatrix& m) override;
    PnGeEntity& TranslateBy(const PnGeVector& v) override;
    PnGeEntity& RotateBy(double angle, const PnGePoint& centre) override;
    PnGeEntity& MirrorBy(const PnGeLine& line) override;
    PnGeEntity& MirrorBy(const PnGePoint& centre) override;
    PnGeEntity& ScaleBy(double factor, const PnGePoint& centre) override;
    void GetMBox(PnGePoint& min, PnGePoint& max) const override;

    PnGePoint StartPt() const override { return m_startPt; }
    PnGePoint MidPt() const override;
    PnGePoint EndPt() const override { return m_endPt; }
    PnGePoint CenterPt() const override { return MidPt(); }
    short GetStartTangent(PnGeVector& v) const override;
    short GetEndTangent(PnGeVector& v) const override;
    short GetStartCurvature(double& k) const override;
    short GetEndCurvature(double& k) const override;
    short GetDeriv(int order, const PnGePoint& p, PnGeVector& v) const override;
    short GetDeriv(int order, double t, PnGeVector& v) const override;
    using PnGeCurve::IntersectWith;
    int IntersectWith(const PnGeCurve& other, int& count, PnGePoint* pts) const override;
    short IsOn(const PnGePoint& p, double& t, double tol) const override;
    short IsOn(const PnGePoint& p, double tol) const override;
    PnGePoint PointAtParam(double t) const override;
    short ParamAtPoint(const PnGePoint& p, double& t, double tol) const override;
    PnGePoint PrjPointOnCurve(const PnGePoint& p, double& t, double tol) const override;
    PnGePoint PrjPointOnCurve(const PnGePoint& p, double tol) const override;
    short Trim(short side, PnGePoint* p) override;
    double Length() const override { return GetLength(); }

    // Point queries and distances.
    short GetPerpLine(const PnGePoint& p, PnGeLine& out) const;
    PnGePoint ClosestPointTo(const PnGePoint& p, double tol) const override;
    short GetClosestPointTo(const PnGePoint& p, PnGePointOnCurve& out, double tol) const override;
    double DistanceTo(const PnGePoint& p, double tol) const override;
    double DistanceTo(const PnGePoint& p, PnGePoint& closest, double tol) const override;
    // Lines and arcs; -1 for other kinds. 0 when the curves meet.
    double DistanceTo(const PnGeCurve& other, double tol) const override;
    double DistanceTo(const PnGeCurve& other, PnGePoint& onThis, PnGePoint& onOther,
                      double tol) const override;
    PnGePoint ClosestPointTo(const PnGeCurve& other, PnGePoint& onOther, double tol) const override;
    short GetClosestPointTo(const PnGeCurve& other, PnGePointOnCurve& onThis,
                            PnGePointOnCurve& onOther, double tol) const override;
    short Overlap(const PnGeLine& other, PnGeLine& out, double tol) const;
    short Osnap(PnGeMatrix m, PnGePoint* pts, int mode, double aperture, double& dist,
                int& kind) const override;
    int CountSpecialCase(int d, const PnGePoint& p1, const PnGePoint& p2, double x, double y,
                         double tol) const override;
    void FindMinMaxDistanceFromLine(PnGeLine* ref, double* min, double* max) const override;
    short ExtremePoints(int& count, PnGePoint* pts) const;
    short DistanceFromLine(PnGeEntity* e, PnGePoint& p, double& d, PnGePoint& q) const;

    // Editing and cutting.
    using PnGeCurve::GetDividePts;
    int GetDividePts(int n, PnGePoint** pts, double** angles) const override;
    int GetDividePts(short fromStart, double step, PnGePoint** pts, double** angles) const override;
    short GetSplitCurves(double t, PnGeCurve*& a, PnGeCurve*& b) const override;
    short Stretch(short which, const PnGeVector& v, unsigned short* marks) override;
    double Area(double* mx, double* my, int direction, double scale) const override;
    PnGeCurve* ToUVCurve(PnGeVector& u, PnGeVector& v, PnGePoint& origin) const override;
    short GetUVCurve(PnGeVector& u, PnGeVector& v, PnGePoint& origin,
                     PnGeCurve* out) const override;

    // Constructions; 0 when this line is shorter than gvGeoTol.
    short ParallelLine(const PnGePoint& p, PnGeLine& out) const;
    short ParallelLine(const PnGePoint& p1, const PnGePoint& p2, PnGeLine& out) const;
    short ParallelLine(double dist, const PnGePoint& p, PnGeLine& out) const;
    short ParallelLine(const PnGePoint& p1, double dist, const PnGePoint& p2, PnGeLine& out) const;
    using PnGeCurve::GetTangentLine;
    short GetTangentLine(const PnGePoint& p1, const PnGePoint& p2, PnGeLine& out,
                         double tol) const override;
    short PerpendiLine(const PnGePoint& p, PnGeLine& out, PeLineType type) const;
    short PerpendiLine(const PnGePoint& p1, const PnGePoint& p2, PnGeLine& out) const;
    short PerpendiLine(const PnGePoint& p1, double dist, const PnGePoint& p2, PnGeLine& out) const;
    short GetBisector(PnGeLine& out) const;
    short AngleLine(const PnGePoint& p, double angle, PnGeLine& out) const;
    short AngleLine(const PnGePoint& p1, const PnGePoint& p2, double angle, PnGeLine& out) const;
    short AngleLine(const PnGeLine& other, const PnGePoint& p, double ratio, PnGeLine& out) const;
    short AngleLine(const PnGeLine& other, double length, double ratio, const PnGePoint& p,
                    PnGeLine& out) const;
    short AngleLine(const PnGePoint& p, double angle, double length);
    short AngleLine(const PnGePoint& p, double angle, const PnGeLine& other, double length,
                    PnGeVector& side);
    short AngleILine(PnGePoint p, double angle);
    short AngleILine(PnGePoint p, double angle, const PnGeLine& other);
    short Set(const PnGePoint& p, double angle, const PnGeLine& other, double length,
              const PnGeVector& side, PeLineType type);

    // Pick tests. The corners c0, c1, c3 are counter-clockwise; c2 = c1 + c3 - c0.
    int RectPick(int mode, PnGePoint& c0, PnGePoint& c1, PnGePoint& c3, int& count,
                 unsigned short** parts) override;
    short _RectPickLine(int mode, PnGePoint& c0, PnGePoint& c1, PnGePoint& c3) const;
    short _RectPickSemiInfLine(int mode, PnGePoint& b, PnGePoint& f, PnGePoint& c0, PnGePoint& c1,
                               PnGePoint& c3) const;
    short _RectPickInfLine(int mode, PnGePoint& c0, PnGePoint& c1, PnGePoint& c3) const;
    short IsLineCrossing(PnGePoint& p, PnGeVector& v) const;

private:
    // The bounding test of IsOn (ray) or of the point intersection test.
    short InBounds(const PnGePoint& p, double tol, bool forIntersection) const;
    short Equals(const PnGeLine& other, double tol, bool exact) const;

    PnGePoint m_startPt;
    PnGePoint m_endPt;
    PeLineType m_lineType = kPeSegment;
};
