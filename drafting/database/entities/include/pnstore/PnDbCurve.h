#pragma once
#include "PnEntitiesLayer.h"
// The base of the entities that are one curve. Each concrete curve embeds a
// geometry curve of the engine and hands it out through GeCurve; the base
// builds end points, tangents, parameters and distances, projections,
// trimming and splitting, window picking, end point snapping and curve-curve
// intersections on that.
#include "pnshape/PnGeCurve.h"
#include "pnstore/PnDbEntity.h"

class PnDbSpline;

class PNSTORE_EXPORT PnDbCurve : public PnDbEntity {
    PN_DECLARE_DYNAMIC(PnDbCurve)
public:
    PnDbCurve() = default;
    PnDbCurve(const PnDbObject* owner, std::int16_t colour, const PnDbLinetypeTableRecord* ltype,
              double width, double scale, const PnDbLayerTableRecord* layer)
        : PnDbEntity(owner, colour, ltype, width, scale, layer) {}
    PnDbCurve(const PnDbObject* owner, std::int16_t colour, const std::string& ltypeName,
              double width, double scale, const std::string& layerName)
        : PnDbEntity(owner, colour, ltypeName, width, scale, layerName) {}

    // Most points a split takes, and so pieces the caller has room for + 1.
    static constexpr int kMaxSplitPoints = 100;

    // Window picking: the box decides what it can, the geometry the rest.
    int RectPick(int mode, PnGePoint& p1, PnGePoint& p2, PnGePoint& p3, int& count,
                 unsigned short** stretch) override;
    // 1 at the start point, 2 at the end point.
    // The geometry of both curves meets; a point entity answers whether it
    // lies on this curve, any other entity answers for the pair.
    int IntersectWith(const PnDbEntity* other, int& count, PnGePoint* pts, double tol,
                      short flag) const override;
    int IntersectWith(const PnDbEntity* other, int& count, PnGePoint* pts,
                      PnArrayTemplate<double>& params, PnArrayTemplate<double>& otherParams,
                      double tol, short flag) const override;
    using PnDbEntity::IntersectWith;
    short CheckPointOnVtx(const PnGePoint& p, double tol) override;
    short IsOn(const PnGePoint& p, double tol) override;

    // Slots of the curve, in their order (the base answers "not possible").
    virtual short GetDeriv(int order, double param, PnGeVector& d) const;
    virtual short IsSingular(double param, double tol) const;
    virtual short GetCurvature(double param, double& k) const;
    virtual short GetArea(double& area) const;
    virtual short GetPointAtParam(double param, PnGePoint& p) const;
    virtual short GetParamAtPoint(const PnGePoint& p, double& param, double tol) const;
    virtual short GetDistAtParam(double param, double& dist) const;
    virtual short GetParamAtDist(double dist, double& param) const;
    virtual short GetPrjPointOnCurve(const PnGePoint& p, PnGePoint& on, double tol,
                                     short flag) const;
    virtual short _Trim(short mode, PnGePoint* points);
    virtual PnDbCurve* _Split(short mode, PnGePoint* at);
    virtual short GetOffsetCurves(double dist, PnArrayTemplate<void*>& curves) const;
    virtual void GetSpline(PnDbSpline*& spline) const;
    virtual const PnGeCurve* GeCurve() const;
    virtual short ChangeData(void* data);
    virtual short NearVertexSnap(PnGePoint& p, double tol) const;

    PnGePoint StartPt() const;
    PnGePoint MidPt() const;
    PnGePoint EndPt() const;
    short GetStartTangent(PnGeVector& v) const;
    short GetEndTangent(PnGeVector& v) const;
    short GetStartCurvature(double& k) const;
    short GetEndCurvature(double& k) const;
    // The parameter of the point first; 0 when it is not on the curve.
    short GetDeriv(int order, const PnGePoint& p, PnGeVector& d) const;
    short IsSingular(const PnGePoint& p, double tol) const;
    short GetCurvature(const PnGePoint& p, double& k) const;
    short GetDistAtPoint(const PnGePoint& p, double& dist) const;
    short GetPointAtDist(double dist, PnGePoint& p) const;
    // The origin when the curve cannot answer.
    PnGePoint PointAtParam(double param) const;
    PnGePoint PrjPointOnCurve(const PnGePoint& p, double& param, double tol) const;

    // Journal op 2, then _Trim; the box is renewed on success (1).
    short Trim(short mode, PnGePoint* points);
    // Journal op 2, then _Split(1, at).
    PnDbCurve* Split(PnGePoint* at);
    // pieces[0] is this curve; the pieces made follow in parameter order.
    // 0 (one piece) for more than 100 points or none on the curve.
    short SplitByPts(short mode, int n, PnGePoint* points, int* count, PnDbCurve** pieces,
                     double tol);
    // At the crossings with other (this curve's end points left out).
    short SplitByGent(short mode, PnDbCurve* other, int* count, PnDbCurve** pieces);
    // Into n parts of equal parameter (at most 99 cuts).
    short SplitByNumber(short mode, int n, int* count, PnDbCurve** pieces);
    // Cuts at `at`: this curve keeps the part before it, the copy returned
    // the part after it (made with Copy(owner) and journalled for mode 1).
    PnDbCurve* SplitOff(short mode, PnGePoint* at);
    // The end p projects nearer to: 0 the start, 1 the end (p moved there),
    // 6 neither (the middle 40 %).
    int IsPoint(PnGePoint* p, double tol) const;
    // -1 at the start point, 1 at the end point, else 0 (always 0 for a
    // full circle).
    short SameOfEnd(const PnGePoint* p, double tol) const;
    // 1 when the projection and the parameter of the projected point both
    // succeed.
    short GetPrjPointOnCurve(const PnGePoint& p, PnGePoint& on, double& param, double tol,
                             short flag) const;
    PnGePoint PrjPointOnCurve(const PnGePoint& p, double tol) const;
    short IsOn(const PnGePoint& p, double& param, double tol);
};

// The exact box of the curve c + u cos t + v sin t for t from t0 over the
// sweep (radians, above 0): its ends and the extremes of each axis within
// the sweep, widened into min and max.
PNSTORE_EXPORT void GfSweptBox(const PnGePoint& c, const PnGeVector& u, const PnGeVector& v,
                               double t0, double sweep, PnGePoint& min, PnGePoint& max);
