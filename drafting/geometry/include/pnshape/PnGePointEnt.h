#pragma once
#include "pnshape/pnshape_export.h"
#include "pnshape/PnGeEntity.h"

class PnGeCurve;

// Base of the point objects.
class PNSHAPE_EXPORT PnGePointEnt : public PnGeEntity {
public:
    PnGePointEnt() = default;
    PnGePointEnt(const PnGePointEnt&) = default;
    PnGePointEnt& operator=(const PnGePointEnt&) = default;
    ~PnGePointEnt() override;

    PnGeEntity* Copy() const override;
    using PnGeEntity::operator=;

    virtual PnGePoint Point() const;
    virtual operator PnGePoint() const;
};

// A point with a point kind (type code 0).
class PNSHAPE_EXPORT PnGePosition : public PnGePointEnt {
public:
    PnGePosition() = default;
    PnGePosition(const PnGePoint& p, PePointType type) : m_point(p), m_type(type) {}
    PnGePosition(double x, double y, PePointType type) : m_point(x, y, 0.0), m_type(type) {}
    PnGePosition(const PnGePosition&) = default;
    PnGePosition& operator=(const PnGePosition&) = default;
    ~PnGePosition() override;

    void SetX(double x) { m_point.x = x; }
    void SetY(double y) { m_point.y = y; }
    void SetPoint(const PnGePoint& p) { m_point = p; }
    void SetType(PePointType t) { m_type = t; }
    // z does not change.
    void Set(double x, double y, PePointType t) {
        m_point.x = x;
        m_point.y = y;
        m_type = t;
    }
    void Set(const PnGePoint& p, PePointType t) {
        m_point = p;
        m_type = t;
    }
    PePointType Type() const { return m_type; }

    short IsKindOf(PeEntityType t) const override;
    PeEntityType EntType() const override;
    short _EntType() const override;
    PnGeEntity* Copy() const override;
    // Copies only from another position.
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

    PnGePoint Point() const override { return m_point; }
    operator PnGePoint() const override { return m_point; }

private:
    PnGePoint m_point;
    PePointType m_type = 0;
};

// A point on a curve at a parameter. The curve is not owned and may be null;
// the operations that recompute the point leave it alone without a curve.
class PNSHAPE_EXPORT PnGePointOnCurve : public PnGePointEnt {
public:
    explicit PnGePointOnCurve(const PnGeCurve* curve = nullptr) : m_pCurve(curve) {}
    PnGePointOnCurve(const PnGeCurve* curve, double param);
    PnGePointOnCurve(const PnGePointOnCurve&) = default;
    PnGePointOnCurve& operator=(const PnGePointOnCurve&) = default;
    ~PnGePointOnCurve() override;

    PnGeEntity* Copy() const override;
    using PnGePointEnt::operator=;

    const PnGeCurve* Curve() const { return m_pCurve; }
    double Parameter() const { return m_param; }
    PnGePointOnCurve& SetCurve(const PnGeCurve* curve);
    PnGePointOnCurve& SetParameter(double param);
    PnGePoint Point(double param);
    PnGePoint Point(const PnGeCurve* curve, double param);
    PnGeVector GetDeriv(int order) const;
    PnGeVector GetDeriv(int order, double param) const;
    PnGeVector GetDeriv(int order, const PnGeCurve& curve, double param) const;
    short GetCurvature(double& k) const;
    short GetCurvature(double param, double& k) const;

    PnGePoint Point() const override { return m_point; }
    operator PnGePoint() const override { return m_point; }

private:
    void Recompute();

    PnGePoint m_point;
    const PnGeCurve* m_pCurve = nullptr;
    double m_param = 0.0;
};
