#pragma once
#include "pnshape/pnshape_export.h"
#include "pnshape/PnGeCurve.h"

class PnGeArc;

// The elliptic arc (type code 5). Its points are
// P(a) = centre + R(axis angle) * (rx * cos a, ry * sin a, 0), where a, the
// parametric angle in degrees, is measured in the ellipse's own frame; the
// start and end angles are such parametric angles. The arc runs
// counter-clockwise from start to end (360 is added to an end that is not
// greater than the start). The x radius may be the smaller one.
class PNSHAPE_EXPORT PnGeEllipse : public PnGeCurve {
public:
    PnGeEllipse() = default;
    PnGeEllipse(const PnGeEllipse&) = default;
    PnGeEllipse& operator=(const PnGeEllipse&) = default;
    PnGeEllipse(const PnGePoint& centre, double axisAngle, double rx, double ry, double start,
                double end);
    PnGeEllipse(const PnGePoint& centre, const PnGeVector& axis, double rx, double ry, double start,
                double end);
    explicit PnGeEllipse(const PnGeArc& arc);
    ~PnGeEllipse() override;

    PnGeEllipse& operator=(const PnGeArc& arc);
    PnGeEllipse& Set(const PnGePoint& centre, double axisAngle, double rx, double ry, double start,
                     double end);
    PnGeEllipse& Set(const PnGePoint& centre, const PnGeVector& axis, double rx, double ry,
                     double start, double end);
    PnGeEllipse& Set(const PnGeArc& arc);

    double MajorAxisAng() const { return m_majorAxisAng; }
    double Angle() const { return m_majorAxisAng; }
    double MajorRadius() const { return m_radiusX; }
    double RadiusX() const { return m_radiusX; }
    double MinorRadius() const { return m_radiusY; }
    double RadiusY() const { return m_radiusY; }
    double StartAngle() const { return m_startAngle; }
    double EndAngle() const { return m_endAngle; }
    // The sweep in (0, 360].
    double Sweep() const;
    PnGeEllipse& SetCenterPt(const PnGePoint& p);
    PnGeEllipse& SetMajorAxisAng(double a);
    PnGeEllipse& SetMajorRadius(double r);
    PnGeEllipse& SetMinorRadius(double r);
    PnGeEllipse& SetStartAngle(double a);
    PnGeEllipse& SetEndAngle(double a);

    PnGeVector MajorAxis() const;
    PnGeVector MinorAxis() const;
    PnGePoint GetPtFromAngle(double theta) const;
    // The parametric angle, in (-180, 180], of the ellipse point on the ray
    // from the centre through p; for a point of the ellipse, the a with
    // GetPtFromAngle(a) == p.
    double GetAngleFromPt(const PnGePoint& p) const;
    short IsCircular(double tol) const;
    short IsInside(const PnGePoint& p, double tol) const;
    // A*x^2 + B*x*y + C*y^2 + D*x + E*y + F = 0 of the whole ellipse.
    void EllipseToCoeff(double out[6]) const;
    // The meeting point of the tangents at the parametric angles t1 and t2
    // (radians).
    PnGePoint P1_Ellipse(double t1, double t2) const;

    // Constructions: 1 and a whole ellipse, or 0 and the ellipse unchanged.
    short Center2PtsEllipse(const PnGePoint& c, const PnGePoint& p1, const PnGePoint& p2);
    short CenterAngRadEllipse(const PnGePoint& c, double angle, double rx, double ry);
    short CenterAngRxPtEllipse(const PnGePoint& c, double angle, double rx, const PnGePoint& p);
    short FociPtEllipse(const PnGePoint& f1, const PnGePoint& f2, const PnGePoint& p);
    short FociLengthEllipse(const PnGePoint& f1, const PnGePoint& f2, double length);
    short VertsPtEllipse(const PnGePoint& va, const PnGePoint& vb, const PnGePoint& p);

    // The nearest point of the whole ellipse, in drawing coordinates.
    PnGePoint GetPrjPointTo(const PnGePoint& p, double tol) const;
    // The curve parameter of p (its angle unwrapped from the start, so points
    // outside the sweep get a parameter above 1); returns 1.
    short ParameterOnEllipse(const PnGePoint& p, double& t, double tol) const;
    // Up to two points on both the line and the ellipse; 1 when any.
    short IntersectWith(const PnGeLine& line, int& n, PnGePoint& p1, PnGePoint& p2,
                        double tol) const;

    // The pieces of Length: sub-interval count, composite and single rules.
    int FindAccuracy(double a, double b) const;
    double CompositeLegendre(double a, double b, int intervals, int points) const;
    double Legendre(double a, double b, int points) const;
    double EllipsePerimeter(double a, double b) const;

    short IsKindOf(PeEntityType t) const override;
    PeEntityType EntType() const override;
    short _EntType() const override;
    PnGeEntity* Copy() const override;
    PnGeEntity& operator=(const PnGeEntity& e) override;
    short operator==(const PnGeEntity& e) const override;
    short operator!=(const PnGeEntity& e) const override;
    short IsEqualTo(const PnGeEntity& e, double tol) const override;
    // In place for a rotation or mirroring with uniform scale; otherwise a new
    // spline (owned by the caller) and this ellipse unchanged.
    PnGeEntity* Xform(const PnGeMatrix& m) override;
    PnGeEntity& TranslateBy(const PnGeVector& v) override;
    PnGeEntity& RotateBy(double angle, const PnGePoint& centre) override;
    PnGeEntity& MirrorBy(const PnGeLine& line) override;
    PnGeEntity& MirrorBy(const PnGePoint& centre) override;
    PnGeEntity& ScaleBy(double factor, const PnGePoint& centre) override;

    PnGePoint StartPt() const override { return GetPtFromAngle(m_startAngle); }
    PnGePoint MidPt() const override;
    PnGePoint EndPt() const override { return GetPtFromAngle(m_endAngle); }
    PnGePoint CenterPt() const override { return m_centerPt; }
    using PnGeCurve::DistanceTo;
    double DistanceTo(const PnGePoint& p, double tol) const override;
    using PnGeCurve::IntersectWith;
    // Arcs answer for the pair; other kinds meet nothing yet.
    int IntersectWith(const PnGeCurve& other, int& count, PnGePoint* pts) const override;
    short IsOn(const PnGePoint& p, double& t, double tol) const override;
    short IsOn(const PnGePoint& p, double tol) const override;
    short IsClosed(double tol) const override;
    PnGePoint PointAtParam(double t) const override;
    short ParamAtPoint(const PnGePoint& p, double& t, double tol) const override;
    using PnGeCurve::PrjPointOnCurve;
    PnGePoint PrjPointOnCurve(const PnGePoint& p, double tol) const override;
    short GetSplitCurves(double t, PnGeCurve*& first, PnGeCurve*& second) const override;
    int RectPick(int mode, PnGePoint& p1, PnGePoint& p2, PnGePoint& p3, int& flags,
                 unsigned short** hits) override;
    double Length() const override;
    // Green's-theorem integrals along the true (turned) arc: x dy is
    // returned, x^2/2 dy added to *mx and x y dy to *my. The arc is walked
    // from start to end for dir 1 and from end to start otherwise; for dir -1
    // the three are also multiplied by -factor, for any other dir the factor
    // is not applied.
    double Area(double* mx, double* my, int dir, double factor) const override;

private:
    // p in the ellipse's own frame (centre at the origin, first axis along x).
    PnGePoint ToFrame(const PnGePoint& p) const;
    // The radial on-curve test shared by both IsOn forms.
    short NearCurve(const PnGePoint& p, double tol, bool strict, double& angle) const;

    PnGePoint m_centerPt;
    double m_majorAxisAng = 0.0;
    double m_radiusX = 1.0;
    double m_radiusY = 1.0;
    double m_startAngle = 0.0;
    double m_endAngle = 360.0;
};
