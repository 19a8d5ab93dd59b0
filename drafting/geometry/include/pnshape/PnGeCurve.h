#pragma once
#include "pnshape/pnshape_export.h"
#include "pnshape/PnArrayTemplate.h"
#include "pnshape/PnGeEntity.h"
#include "pnshape/PnGeMatrix.h"

class PnGeLine;
class PnGePointOnCurve;

// Base of the curves. The drafting database measures, snaps, trims, splits,
// intersects and picks any curve through this interface without knowing its
// class; the declaration order of the virtual operations is part of that
// interface. Parameters run from 0 at the start to 1 at the end; angles are
// degrees; tol is a distance. A derived class that overrides one overload of
// a name brings the others back with a using-declaration.
class PNSHAPE_EXPORT PnGeCurve : public PnGeEntity {
public:
    PnGeCurve() = default;
    PnGeCurve(const PnGeCurve&) = default;
    PnGeCurve& operator=(const PnGeCurve&) = default;
    ~PnGeCurve() override;

    PnGeEntity* Copy() const override;
    using PnGeEntity::operator=;

    virtual PnGePoint StartPt() const;
    virtual PnGePoint MidPt() const;
    virtual PnGePoint EndPt() const;
    virtual PnGePoint CenterPt() const;
    virtual short GetStartTangent(PnGeVector& v) const;
    virtual short GetEndTangent(PnGeVector& v) const;
    virtual short GetStartCurvature(double& k) const;
    virtual short GetEndCurvature(double& k) const;
    virtual short GetDeriv(int order, const PnGePoint& p, PnGeVector& v) const;
    virtual short GetDeriv(int order, double param, PnGeVector& v) const;
    // Arrays allocated with new[]; the caller frees them.
    virtual int GetDividePts(short mode, double value, PnGePoint** pts, double** params) const;
    virtual int GetDividePts(int count, PnGePoint** pts, double** params) const;
    virtual short IsSingular(const PnGePoint& p, double tol) const;
    virtual short IsSingular(double param, double tol) const;
    virtual short GetCurvature(const PnGePoint& p, double& k) const;
    virtual short GetCurvature(double param, double& k) const;
    // Distances a class does not handle are -1.
    virtual double DistanceTo(const PnGeCurve& other, PnGePoint& onThis, PnGePoint& onOther,
                              double tol) const;
    virtual double DistanceTo(const PnGeCurve& other, double tol) const;
    virtual double DistanceTo(const PnGePoint& p, PnGePoint& closest, double tol) const;
    virtual double DistanceTo(const PnGePoint& p, double tol) const;
    virtual short GetTangentLine(const PnGePoint& p, PnGeLine& out, double tol) const;
    virtual short GetTangentLine(const PnGePoint& p, const PnGePoint& q, PnGeLine& out,
                                 double tol) const;
    // pts must have room for the points a class can give (100 is always enough).
    virtual int IntersectWith(const PnGeCurve& other, int& count, PnGePoint* pts) const;
    virtual PnGePoint ClosestPointTo(const PnGeCurve& other, PnGePoint& onOther, double tol) const;
    virtual PnGePoint ClosestPointTo(const PnGePoint& p, double tol) const;
    virtual short GetClosestPointTo(const PnGeCurve& other, PnGePointOnCurve& onThis,
                                    PnGePointOnCurve& onOther, double tol) const;
    virtual short GetClosestPointTo(const PnGePoint& p, PnGePointOnCurve& out, double tol) const;
    virtual short IsOn(const PnGePoint& p, double& param, double tol) const;
    virtual short IsOn(const PnGePoint& p, double tol) const;
    virtual short Osnap(PnGeMatrix m, PnGePoint* pts, int mode, double aperture, double& best,
                        int& kind) const;
    virtual short IsClosed(double tol) const;
    virtual PnGePoint PointAtParam(double param) const;
    // -1 when the class does not answer.
    virtual short ParamAtPoint(const PnGePoint& p, double& param, double tol) const;
    virtual PnGePoint PrjPointOnCurve(const PnGePoint& p, double& param, double tol) const;
    virtual PnGePoint PrjPointOnCurve(const PnGePoint& p, double tol) const;
    // end 1 moves the start to the point, end 2 the end.
    virtual short Trim(short end, PnGePoint* p);
    virtual short Stretch(short which, const PnGeVector& v, unsigned short* marks);
    // Writes the two pieces into curves of this class that the caller provides.
    virtual short GetSplitCurves(double param, PnGeCurve*& first, PnGeCurve*& second) const;
    virtual int CountSpecialCase(int d, const PnGePoint& p1, const PnGePoint& p2, double x,
                                 double y, double tol) const;
    virtual void FindMinMaxDistanceFromLine(PnGeLine* ref, double* min, double* max) const;
    // Window (mode & 0x30 == 0), crossing (0x10) or fence (0x20) pick against
    // the window p1, p2, p2 + p3 - p1, p3; sets bits in flags and returns them.
    virtual int RectPick(int mode, PnGePoint& p1, PnGePoint& p2, PnGePoint& p3, int& flags,
                         unsigned short** hits);
    virtual double Length() const;
    virtual double Area(double* mx, double* my, int dir, double factor) const;
    virtual PnGeCurve* ToUVCurve(PnGeVector& u, PnGeVector& v, PnGePoint& origin) const;
    virtual short GetUVCurve(PnGeVector& u, PnGeVector& v, PnGePoint& origin, PnGeCurve* out) const;

    // -1 when p is the start (parameter 0), 1 when it is the end (parameter 1),
    // else 0; always 0 for a full circle.
    short SameOfEnd(const PnGePoint* p, double tol) const;
    // StartPt, EndPt, MidPt and CenterPt into out[0..3].
    void SpecialPointsOfGent(PnGePoint* out) const;
    // Splits at p: this curve keeps the part up to p and the part after p is
    // returned (a new curve owned by the caller). The curve itself when p is its
    // start or when a full circle is opened at p; null when p is the end or when
    // the curve cannot be cut.
    PnGeCurve* Split(const PnGePoint* p);
    // Splits at up to 100 points on the curve; pieces needs room for n + 1 and
    // pieces[0] is always this curve. 0 when nothing was split.
    short SplitByPts(int n, const PnGePoint* pts, int* count, PnGeCurve** pieces, double tol);
    // Splits at the intersections with another curve.
    short SplitByGent(const PnGeCurve* other, int* count, PnGeCurve** pieces);
    // Splits into n pieces of equal parameter (at most 99).
    short SplitByNumber(int n, int* count, PnGeCurve** pieces);
    // The virtual intersection, with the parameters of each point on both curves.
    int IntersectWith(const PnGeCurve& other, int& count, PnGePoint* pts,
                      PnArrayTemplate<double>& paramsThis, PnArrayTemplate<double>& paramsOther,
                      double tol) const;
};
