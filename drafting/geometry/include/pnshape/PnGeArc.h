#pragma once
#include "pnshape/pnshape_export.h"
#include "pnshape/PnGeCurve.h"

class PnGeLine;

// The circular arc and full circle (type code 2). The arc runs
// counter-clockwise from the start angle to the end angle (degrees); equal
// angles mean a whole turn. Circle geometry is computed in the xy plane.
class PNSHAPE_EXPORT PnGeArc : public PnGeCurve {
public:
    PnGeArc() = default;
    PnGeArc(const PnGeArc&) = default;
    PnGeArc& operator=(const PnGeArc&) = default;
    PnGeArc(const PnGePoint& centre, double radius, PeArcType kind)
        : m_arcType(kind), m_centerPt(centre), m_radius(radius) {}
    PnGeArc(const PnGePoint& centre, double radius, double start, double end, PeArcType kind)
        : m_arcType(kind), m_centerPt(centre), m_radius(radius), m_startAngle(start),
          m_endAngle(end) {}
    // From points: Set with three points, with two points and a bulge (the
    // non-const forms), or SetWithR. A failed construction leaves the unit
    // circle's other fields.
    PnGeArc(PnGePoint& p1, PnGePoint& p2, PnGePoint& p3, PeArcType kind);
    PnGeArc(PnGePoint& p1, PnGePoint& p2, double bulge, PeArcType kind);
    PnGeArc(const PnGePoint& a, const PnGePoint& b, double radius, PeArcType kind);
    ~PnGeArc() override;

    short SetCenterPt(const PnGePoint& p);
    short SetCenterPt(double x, double y);
    short SetRadius(double r);
    short SetStartAngle(double a);
    short SetEndAngle(double a);
    short SetAngles(double start, double end);
    short SetArcType(PeArcType kind);
    short Set(const PnGeArc& arc);
    short Set(const PnGePoint& centre, double radius, PeArcType kind);
    short Set(const PnGePoint& centre, double radius, double start, double end, PeArcType kind);
    // Swaps the angles: the rest of the circle.
    short SetToComplement();
    PnGeArc& operator=(PnGeArc& arc) { return *this = static_cast<const PnGeArc&>(arc); }

    // Constructions from points: 1, or 0 when the points give no arc.
    short SetWithDiameter(const PnGePoint& a, const PnGePoint& b);
    short SetCPtWith2Pt(const PnGePoint& c, const PnGePoint& s, const PnGePoint& e, PeArcType);
    short SetWithR(const PnGePoint& a, const PnGePoint& b, double r, PeArcType);
    short SetCirc(const PnGePoint& p1, const PnGePoint& p2, const PnGePoint& p3, PeArcType kind);
    // Arc from p1 through p3 to p2, stored counter-clockwise.
    short SetArc(const PnGePoint& p1, const PnGePoint& p2, const PnGePoint& p3, PeArcType kind);
    short Set(const PnGePoint& p1, const PnGePoint& p2, const PnGePoint& p3, PeArcType kind);
    short Set(const PnGePoint& p1, const PnGePoint& p2, double bulge, PeArcType kind);

    // Drawing aids (radians).
    void GetThetaes(double& s, double& e) const;
    void GetDrawInfo(double tol, double& s, double& e, double& step) const;
    double Delta(double tol, int& count) const;
    void Delta(double tol, double& step) const;

    PeArcType ArcType() const { return m_arcType; }
    double Radius() const { return m_radius; }
    double StartAngle() const { return m_startAngle; }
    double EndAngle() const { return m_endAngle; }
    // The sweep in (0, 360].
    double Sweep() const;

    PnGePoint GetPtFromAngle(double deg) const;
    PnGePoint GetPtFromTheta(double rad) const;
    // Degrees in [0, 360).
    double GetAngleFromPt(const PnGePoint& p) const;
    // Bulge of the arc from p1 through p2 to p3 (tan of a quarter of the sweep,
    // negative when it runs clockwise).
    static double GetBulge(const PnGePoint& p1, const PnGePoint& p2, const PnGePoint& p3);
    double GetBulge() const;
    // Bulge of the part of this arc between two of its points.
    double GetBulge(const PnGePoint& a, const PnGePoint& b) const;
    short IsCircle() const;
    // The parameter of a point on the circle (points outside the sweep get a
    // parameter above 1); 0 off the circle.
    short ParameterOnArc(const PnGePoint& p, double& t, double tol) const;
    // Nearest point of the full circle with its fraction of a whole turn.
    PnGePoint PrjPointOnCircle(const PnGePoint& p, double& t, double tol) const;

    // Transforms, bounds and measures.
    void GetDimGarc(const PnGeMatrix& m, PnGeArc* out) const;
    short ArcPassPlane(int& first, int& last, double tol) const;
    short ExtremePoints(PnGeVector& dir, int& count, PnGePoint* pts) const;
    int ArcCount(const PnGePoint& p1, const PnGePoint& p2, double x, double y, double tol) const;

    // Point queries.
    short IsInside(const PnGePoint& p, double tol) const;

    // Point and curve intersections. The circle forms treat this arc as its
    // whole circle; the arc forms keep what lies within the sweep.
    short IntersectWithCirc(const PnGePoint& p, double tol) const;
    short IntersectWithCirc(const PnGePoint& p, double& t, double tol) const;
    short IntersectWithArc(const PnGePoint& p, double tol) const;
    short IntersectWithArc(const PnGePoint& p, double& t, double tol) const;
    short IntersectWith(const PnGePoint& p, double tol) const;
    short IntersectWith(const PnGePoint& p, double& t, double tol) const;
    int IntersectWithCirc(const PnGeLine& l, int& n, PnGePoint& p1, PnGePoint& p2,
                          double tol) const;
    int IntersectWithArc(const PnGeLine& l, int& n, PnGePoint& p1, PnGePoint& p2, double tol) const;
    int IntersectWith(const PnGeLine& l, int& n, PnGePoint& p1, PnGePoint& p2, double tol) const;
    int IntersectWithCirc(const PnGeArc& a, int& n, PnGePoint& p1, PnGePoint& p2, double tol) const;
    int IntersectWithArc(const PnGeArc& a, int& n, PnGePoint& p1, PnGePoint& p2, double tol) const;
    int IntersectWith(const PnGeArc& a, int& n, PnGePoint& p1, PnGePoint& p2, double tol) const;

    // Tangents.
    double GetTangentAngle(const PnGePoint& p) const;
    short GetTangentPts(PnGePoint p, PnGePoint& t1, PnGePoint& t2) const;
    short GetTangentPt(PnGePoint p, PnGePoint q, PnGePoint& t) const;
    short GetTangentLine(const PnGeArc& other, PnGePoint p1, PnGePoint p2, PnGeLine& l) const;
    // Touching points of the common tangents; 15 (four), 3 (outer two) or 0.
    static int CalcComTangentPt(const PnGeArc& a, const PnGeArc& b, PnGePoint* ta, PnGePoint* tb);
    static short CalcTangentPoint(const PnGeEntity& e, const PnGePoint& c, double r, long mode,
                                  PnGePoint& t);
    // The arc leaving p1 along d through p2; its bulge, 0 when there is none.
    double Tangent2Pts(const PnGeVector& d, const PnGePoint& p1, const PnGePoint& p2, short);

    // Circles from constraints: a full circle and 1, or 0 and no circle.
    short Point3Circle(const PnGePoint& p1, const PnGePoint& p2, const PnGePoint& p3);
    short Pts2RCircle(const PnGePoint& p1, const PnGePoint& p2, double r, const PnGePoint& q);
    short PtRPtCircle(const PnGePoint& p, double r, const PnGePoint& q);
    short CpTanCircle(const PnGePoint& c, const PnGeEntity& e, const PnGePoint& pick);
    short CircleOfCpTanLine(const PnGePoint& c, const PnGeLine& l, const PnGePoint& pick);
    short CircleOfCpTanArc(const PnGePoint& c, const PnGeArc& a, const PnGePoint& pick);
    short Pts2TanCircle(const PnGePoint& p1, const PnGePoint& p2, const PnGeEntity& e,
                        const PnGePoint& q);
    short CircleOfPts2TanLine(const PnGePoint& p1, const PnGePoint& p2, const PnGeLine& l,
                              const PnGePoint& q);
    short CircleOfPts2TanArc(const PnGePoint& p1, const PnGePoint& p2, const PnGeArc& a,
                             const PnGePoint& q);
    short PtRTanCircle1(const PnGePoint& p, double r, const PnGeEntity& e, const PnGePoint& q);
    short RTan2Circle2(double r, const PnGeEntity& e1, const PnGePoint& q1, const PnGeEntity& e2,
                       const PnGePoint& q2);
    short RTan2Circle_ArcLine(double r, const PnGeLine& l, const PnGePoint& ql, const PnGeArc& a,
                              const PnGePoint& qa);
    short RTan2Circle_ArcArc(double r, const PnGeArc& a1, const PnGePoint& q1, const PnGeArc& a2,
                             const PnGePoint& q2);

    // Circle through a point touching two entities, and touching three.
    short PtTan2Circle(const PnGePoint& p, const PnGeEntity& e1, const PnGePoint& q1,
                       const PnGeEntity& e2, const PnGePoint& q2);
    short PtLineLineTanCircle(const PnGePoint& p, const PnGeLine& l1, const PnGePoint& q1,
                              const PnGeLine& l2, const PnGePoint& q2);
    short PtLineArcTanCircle(const PnGePoint& p, const PnGeLine& l, const PnGePoint& ql,
                             const PnGeArc& a, const PnGePoint& qa);
    short PtArcArcTanCircle(const PnGePoint& p, const PnGeArc& a1, const PnGePoint& q1,
                            const PnGeArc& a2, const PnGePoint& q2);
    static int WhatCaseOfPtLineLine(const PnGePoint& p, const PnGeLine& l1, const PnGePoint& q1,
                                    const PnGeLine& l2, const PnGePoint& q2);
    static int WhatCaseOfPtLineArc(const PnGePoint& p, const PnGeLine& l, const PnGePoint& ql,
                                   const PnGeArc& a, const PnGePoint& qa);
    static int WhatCaseOfPtArcArc(const PnGePoint& p, const PnGeArc& a, const PnGePoint& qa,
                                  const PnGeArc& b, const PnGePoint& qb);
    static int N_NCaseClass(const PnGePoint& p, const PnGeArc& a, const PnGePoint& qa,
                            const PnGeArc& b, const PnGePoint& qb);
    static int N_ICaseClass(const PnGePoint& p, const PnGeArc& a, const PnGePoint& qa,
                            const PnGeArc& b, const PnGePoint& qb);
    static int I_NCaseClass(const PnGePoint& p, const PnGeArc& a, const PnGePoint& qa,
                            const PnGeArc& b, const PnGePoint& qb);
    short CalcPtLnLn_Circle(long code, const PnGeLine& l1, const PnGeLine& l2, const PnGePoint& p);
    short CalcPtLnAr_Circle(long code, const PnGeLine& l, const PnGeArc& a, const PnGePoint& p);
    short CalcPtArcArc_Circle(long code, const PnGeArc& a, const PnGeArc& b, const PnGePoint& p);
    short SP_CalcPtLnArCircle(long code, const PnGeLine& l, const PnGeArc& a, const PnGePoint& p);
    short SP_CalcPtArArCircle(long code, int which, const PnGeArc& a, const PnGeArc& b,
                              const PnGePoint& p);
    // Linear constraint forms N.X = a*rho + b relative to a point or base arc.
    static int CalcCoeffPntPnt(const PnGePoint& p, const PnGePoint& q, PnGeVector& n, double* a,
                               double* b);
    static int CalcCoeffPntEnt(const PnGePoint& p, const PnGeEntity& e, PnGeVector& n, double* a,
                               double* b);
    static int CalcCoeffEntEnt(const PnGeArc& base, const PnGeEntity& e, PnGeVector& n, double* a,
                               double* b);
    // Bisectors of two normalised lines (a, b, c rows); their number.
    static int CalcCoeffLineLine(const double l1[3], const double l2[3], double out[2][3]);
    static int CalcCircleRadius(double a1, double b1, double a2, double b2, PnGeVector& n1,
                                PnGeVector& n2, double e, double f, double* radii,
                                PnGePoint* centres);
    static int MakeCircleSpecialCase(double radius, long count, double* a, double* b, PnGeVector& n,
                                     double e, double f, double* radii, PnGePoint* centres);
    short PtTan2Finish(long n, const PnGePoint& p, double* radii, const PnGePoint* centres,
                       long larger);
    int Tan3Circle(const PnGeEntity& e1, const PnGeEntity& e2, const PnGeEntity& e3);
    static int CPofTan3Line(const double b1[3], const double b2[3], PnGePoint& out);
    double PenaltyFunction(PnGeArc& s) const;
    static void RearrangeCircle(long count, PnGeArc& guide, PnGeArc* list);

    short IsKindOf(PeEntityType t) const override;
    PeEntityType EntType() const override;
    short _EntType() const override;
    PnGeEntity* Copy() const override;
    PnGeEntity& operator=(const PnGeEntity& e) override;
    short operator==(const PnGeEntity& e) const override;
    short operator!=(const PnGeEntity& e) const override;
    short IsEqualTo(const PnGeEntity& e, double tol) const override;
    // In place for a similarity; otherwise a new spline (owned by the caller)
    // and this arc unchanged.
    PnGeEntity* Xform(const PnGeMatrix& m) override;
    PnGeEntity& TranslateBy(const PnGeVector& v) override;
    PnGeEntity& RotateBy(double angle, const PnGePoint& centre) override;
    PnGeEntity& MirrorBy(const PnGeLine& line) override;
    PnGeEntity& MirrorBy(const PnGePoint& centre) override;
    PnGeEntity& ScaleBy(double factor, const PnGePoint& centre) override;
    void GetMBox(PnGePoint& min, PnGePoint& max) const override;

    PnGePoint StartPt() const override { return GetPtFromAngle(m_startAngle); }
    PnGePoint MidPt() const override { return PointAtParam(0.5); }
    PnGePoint EndPt() const override { return GetPtFromAngle(m_endAngle); }
    PnGePoint CenterPt() const override { return m_centerPt; }
    short GetStartTangent(PnGeVector& v) const override;
    short GetEndTangent(PnGeVector& v) const override;
    short GetStartCurvature(double& k) const override;
    short GetEndCurvature(double& k) const override;
    short GetDeriv(int order, const PnGePoint& p, PnGeVector& v) const override;
    short GetDeriv(int order, double t, PnGeVector& v) const override;
    int GetDividePts(short fromStart, double step, PnGePoint** pts, double** angles) const override;
    int GetDividePts(int n, PnGePoint** pts, double** angles) const override;
    double DistanceTo(const PnGeCurve& other, PnGePoint& onThis, PnGePoint& onOther,
                      double tol) const override;
    double DistanceTo(const PnGeCurve& other, double tol) const override;
    double DistanceTo(const PnGePoint& p, PnGePoint& closest, double tol) const override;
    double DistanceTo(const PnGePoint& p, double tol) const override;
    short GetTangentLine(const PnGePoint& p, PnGeLine& out, double tol) const override;
    short GetTangentLine(const PnGePoint& q, const PnGePoint& p, PnGeLine& out,
                         double tol) const override;
    using PnGeCurve::IntersectWith;
    int IntersectWith(const PnGeCurve& other, int& count, PnGePoint* pts) const override;
    PnGePoint ClosestPointTo(const PnGeCurve& other, PnGePoint& onOther, double tol) const override;
    PnGePoint ClosestPointTo(const PnGePoint& p, double tol) const override;
    short GetClosestPointTo(const PnGeCurve& other, PnGePointOnCurve& onThis,
                            PnGePointOnCurve& onOther, double tol) const override;
    short GetClosestPointTo(const PnGePoint& p, PnGePointOnCurve& out, double tol) const override;
    short IsOn(const PnGePoint& p, double& t, double tol) const override;
    short IsOn(const PnGePoint& p, double tol) const override;
    short Osnap(PnGeMatrix m, PnGePoint* pts, int modes, double aperture, double& best,
                int& kind) const override;
    short IsClosed(double tol) const override;
    PnGePoint PointAtParam(double t) const override;
    short ParamAtPoint(const PnGePoint& p, double& t, double tol) const override;
    PnGePoint PrjPointOnCurve(const PnGePoint& p, double& t, double tol) const override;
    PnGePoint PrjPointOnCurve(const PnGePoint& p, double tol) const override;
    short Trim(short end, PnGePoint* p) override;
    short Stretch(short flags, const PnGeVector& v, unsigned short* marks) override;
    short GetSplitCurves(double t, PnGeCurve*& first, PnGeCurve*& second) const override;
    int CountSpecialCase(int d, const PnGePoint& p1, const PnGePoint& p2, double x, double y,
                         double tol) const override;
    void FindMinMaxDistanceFromLine(PnGeLine* ref, double* min, double* max) const override;
    int RectPick(int mode, PnGePoint& a, PnGePoint& b, PnGePoint& c, int& n,
                 unsigned short** list) override;
    double Length() const override;
    double Area(double* sx, double* sy, int dir, double factor) const override;
    PnGeCurve* ToUVCurve(PnGeVector& u, PnGeVector& v, PnGePoint& origin) const override;
    short GetUVCurve(PnGeVector& u, PnGeVector& v, PnGePoint& origin,
                     PnGeCurve* out) const override;

private:
    // Fraction of a whole turn turned into the arc parameter.
    double TurnToParam(double turn, double tol) const;
    // Sets a full circle (kind 3, 0 to 360).
    short SetFull(const PnGePoint& centre, double radius);
    // The constraint solvers proper; the public forms run them on a copy of
    // a small drawing brought to a unit size.
    short PtTan2CircleIn(const PnGePoint& p, const PnGeEntity& e1, const PnGePoint& q1,
                         const PnGeEntity& e2, const PnGePoint& q2);
    int Tan3CircleIn(const PnGeEntity& e1, const PnGeEntity& e2, const PnGeEntity& e3);
    short PtRTanCircle1In(const PnGePoint& p, double r, const PnGeEntity& e, const PnGePoint& q);
    short RTan2Circle2In(double r, const PnGeEntity& e1, const PnGePoint& q1, const PnGeEntity& e2,
                         const PnGePoint& q2);

    PeArcType m_arcType = kPeCircle;
    PnGePoint m_centerPt;
    double m_radius = 1.0;
    double m_startAngle = 0.0;
    double m_endAngle = 360.0;
};
