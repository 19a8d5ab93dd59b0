#pragma once
#include <cstdint>

#include "pnshape/pnshape_export.h"
#include "pnshape/PnGeControl.h"
#include "pnshape/PnGeCurve.h"

class PnGeArc;
class PnGeBezier;
class PnGeEllipse;

// A non-uniform rational B-spline of order k (degree + 1, at most 20) with n
// weighted control points and n + k knots (type code 4). The curve is defined
// on [knots[k - 1], knots[n]]; splines made by the engine are clamped on [0, 1].
class PNSHAPE_EXPORT PnGeSpline : public PnGeCurve {
public:
    // Bounds the recursion of the arc approximation; 0 until a caller sets it.
    static int32_t m_numCall;

    static constexpr int kMaxOrder = 20;

    PnGeSpline() = default;
    // Fresh arrays: max(n, order) default control points and uninitialised
    // (zero) knots.
    PnGeSpline(short order, int n, int kind);
    // Copies the first n + order knots and n control points.
    PnGeSpline(short order, short n, PnArrayTemplate<double>& knots,
               PnArrayTemplate<PnGeControl>& controls, int kind);
    // Takes ownership of the two arrays (new[]).
    PnGeSpline(short order, short n, double* knots, PnGeControl* controls, int kind);
    PnGeSpline(const PnGeSpline& other);
    PnGeSpline& operator=(const PnGeSpline& other);
    ~PnGeSpline() override;

    int SplKind() const { return m_kind; }
    void SetKind(int kind) { m_kind = kind; }
    short Order() const { return m_order; }
    short Count() const { return m_count; }
    const double* Knots() const { return m_pKnots; }
    const PnGeControl* Controls() const { return m_pControls; }
    double KnotAt(int i) const { return m_pKnots[i]; }
    const PnGeControl& ControlAt(int i) const { return m_pControls[i]; }
    void SetControlAt(int i, const PnGeControl& c) { m_pControls[i] = c; }
    void SetKnotAt(int i, double v) { m_pKnots[i] = v; }

    // Replaces order, count, knots and controls; the kind is kept.
    short CurveChange(short order, short n, PnArrayTemplate<double>& knots,
                      PnArrayTemplate<PnGeControl>& controls);
    void UpdateCurve(const PnGeSpline* other);

    // out[0] the point, out[1 .. d] the derivatives (room for d + 1 points).
    // 1; 2 when d >= order (the higher derivatives are zero); 0 (nothing
    // written) outside the parameter range.
    short BspPoint(double t, short d, PnGePoint* out) const;
    short FindLValue(double t) const;
    double MiddleKnotValue() const;
    PnGeVector GetTangentAt(double t) const;
    int ContinuityAtKnot(double t, int) const;

    // Makes this spline equal to the Bezier curve.
    short SetFromBezier(const PnGeBezier* b);
    // The exact quadratic rational spline of an arc.
    short SetFromArc(const PnGeArc* arc);
    static PnGeSpline* ConvArcToSpline(const PnGeArc& arc);
    static PnGeSpline* ConvElpsToSpline(const PnGeEllipse& e);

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
    // The box of 51 sampled curve points.
    void GetMBox(PnGePoint& min, PnGePoint& max) const override;

    PnGePoint StartPt() const override;
    PnGePoint MidPt() const override;
    PnGePoint EndPt() const override;
    PnGePoint CenterPt() const override { return MidPt(); }
    short GetStartTangent(PnGeVector& v) const override;
    short GetEndTangent(PnGeVector& v) const override;
    short GetStartCurvature(double& k) const override;
    short GetEndCurvature(double& k) const override;
    using PnGeCurve::GetDeriv;
    // A unit direction of derivative i (0 to 3).
    short GetDeriv(int i, double t, PnGeVector& v) const override;
    // The origin outside the parameter range.
    PnGePoint PointAtParam(double t) const override;
    short Stretch(short which, const PnGeVector& v, unsigned short* marks) override;

private:
    void Free();
    void Allocate(short order, short count);
    template <class F> PnGeEntity& ForEachControlPoint(F&& op);

    int32_t m_kind = 401;
    short m_order = 0;
    short m_count = 0;
    double* m_pKnots = nullptr;
    PnGeControl* m_pControls = nullptr;
};

// Cox-de Boor blending table of order k at t; K points at knots[L - k + 2].
PNSHAPE_EXPORT short GfBspBlend(short k, double t, const double* K, double* table);
// 16-bit factorial (exact up to 7); -1 for negative n.
PNSHAPE_EXPORT short GfFactorial(short n);
PNSHAPE_EXPORT short GfCombination(short n, short r);
PNSHAPE_EXPORT short GfPermutation(short n, short r);
// Signed curvature from D[1] (first) and D[2] (second derivative); 0 when the
// first derivative vanishes.
PNSHAPE_EXPORT short GfCalcCurvatureFromDerivative(PnGeVector* D, double& k);
