#pragma once
#include "pnshape/pnshape_export.h"
#include "pnshape/PnGeCurve.h"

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

    short IsKindOf(PeEntityType t) const override;
    PeEntityType EntType() const override;
    short _EntType() const override;
    PnGeEntity* Copy() const override;
    PnGeEntity& operator=(const PnGeEntity& e) override;
    short operator==(const PnGeEntity& e) const override;
    short operator!=(const PnGeEntity& e) const override;
    short IsEqualTo(const PnGeEntity& e, double tol) const override;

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
    short IsOn(const PnGePoint& p, double& t, double tol) const override;
    short IsOn(const PnGePoint& p, double tol) const override;
    short IsClosed(double tol) const override;
    PnGePoint PointAtParam(double t) const override;
    short ParamAtPoint(const PnGePoint& p, double& t, double tol) const override;
    PnGePoint PrjPointOnCurve(const PnGePoint& p, double& t, double tol) const override;
    PnGePoint PrjPointOnCurve(const PnGePoint& p, double tol) const override;
    short Trim(short end, PnGePoint* p) override;
    double Length() const override;

private:
    // Fraction of a whole turn turned into the arc parameter.
    double TurnToParam(double turn, double tol) const;

    PeArcType m_arcType = kPeCircle;
    PnGePoint m_centerPt;
    double m_radius = 1.0;
    double m_startAngle = 0.0;
    double m_endAngle = 360.0;
};
