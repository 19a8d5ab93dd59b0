#pragma once
#include "pnshape/pnshape_export.h"
#include "pnshape/PnGeControl.h"
#include "pnshape/PnGeCurve.h"

class PnGeSpline;

// A single rational Bezier curve of degree d with d + 1 weighted control
// points (type code 17), evaluated by de Casteljau's algorithm on the
// homogeneous members. Of the curve interface it answers only the type, copy,
// transform and end points.
class PNSHAPE_EXPORT PnGeBezier : public PnGeCurve {
public:
    // Most samples GetApproximatePts gives.
    static constexpr int kMaxApproxPts = 40;

    // The low 16 bits are the degree; degree + 1 controls (0, 0, 1, 0). A
    // negative degree gives an empty curve without control points.
    explicit PnGeBezier(int degree = 3);
    PnGeBezier(const PnGeBezier& other);
    PnGeBezier& operator=(const PnGeBezier& other);
    ~PnGeBezier() override;

    short Degree() const { return m_degree; }
    int ControlCount() const { return m_degree < 0 ? 0 : m_degree + 1; }
    const PnGeControl* Controls() const { return m_pControls; }
    const PnGeControl& ControlAt(int i) const { return m_pControls[i]; }
    void SetControlAt(int i, const PnGeControl& c) { m_pControls[i] = c; }

    // Fills the triangular table of (d + 1)(d + 2) / 2 controls, row i
    // starting at i(2d + 3 - i) / 2; the fourth member (z * w) of rows 1 .. d
    // keeps what the table held. Returns 1.
    short De_Casteljau(double t, PnGeControl* table) const;
    short BezPoint(double t, PnGePoint& out) const;
    void GetConvexHullBox(PnGePoint& lo, PnGePoint& hi) const;
    // One step of the recursive sampling of GetApproximatePts.
    void GetDrawBezPoint(int a, int b) const;
    // At most kMaxApproxPts points into out. Uses process-wide sample tables:
    // not reentrant.
    void GetApproximatePts(double tol, int& n, PnGePoint* out) const;
    // A new spline equal to this curve (owned by the caller).
    PnGeSpline* BezierToSpline() const;

    PeEntityType EntType() const override;
    short _EntType() const override;
    PnGeEntity* Copy() const override;
    using PnGeCurve::operator=;
    PnGeEntity* Xform(const PnGeMatrix& m) override;
    PnGePoint StartPt() const override;
    PnGePoint EndPt() const override;

private:
    short m_degree = 3;
    PnGeControl* m_pControls = nullptr;
};
