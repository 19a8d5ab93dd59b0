#pragma once
// The base of the entities that are one curve. Each concrete curve embeds a
// geometry curve of the engine and hands it out through GeCurve; the base
// builds end points, projections, window picking and the end point tests on
// that. Splitting, trimming and intersections come with the entity issue.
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

    // Window picking: the box decides what it can, the geometry the rest.
    int RectPick(int mode, PnGePoint& p1, PnGePoint& p2, PnGePoint& p3, int& count,
                 unsigned short** stretch) override;
    // 1 at the start point, 2 at the end point.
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
