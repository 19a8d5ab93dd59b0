#pragma once
#include <cstdint>

#include "pnshape/pnshape_export.h"
#include "pnshape/PnGeControl.h"
#include "pnshape/PnGeCurve.h"

class PnGeArc;
class PnGeBezier;
class PnGeEllipse;
class PnGeLine;
struct BEZIER_LIST;

// A dense row-major matrix of the interpolation solver (C heap storage).
struct MATRIX {
    short rows = 0;
    short cols = 0;
    double* data = nullptr;
    double& At(int r, int c) { return data[r * cols + c]; }
    double At(int r, int c) const { return data[r * cols + c]; }
};

// Growable result of the arc approximation. An element with a positive
// radius is an arc; radius -10 marks a straight piece from the centre to
// (start angle, end angle) as x and y.
struct SPL_EXP_DATA {
    int32_t capacity = 0;
    PnGeArc* arcs = nullptr; // new[], owned by the caller
};

// One intersection: the point, its parameter on the spline and on the other curve.
struct PnGeSplineHit {
    PnGePoint pt;
    double t = 0.0;
    double u = 0.0;
};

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

    // Interpolation through points; null for fewer than two distinct points,
    // a count below the order, an order outside 2 .. 20 or a singular system.
    static PnGeSpline* MakeSplineFromPassingPoints(short kind, short order,
                                                   PnArrayTemplate<PnGePoint>& pts,
                                                   double startAngle, double endAngle);
    // pts[0] and pts[last] are end-condition vectors. 1 when the spline was
    // replaced; 0 leaves it unchanged.
    short MakeSpline(PnArrayTemplate<PnGePoint>& pts);
    void MakePassingPoints(PnArrayTemplate<PnGePoint>& pts) const;
    PnGeCurve* ToUVCurve(PnGeVector& u, PnGeVector& v, PnGePoint& origin) const override;
    short GetUVCurve(PnGeVector& u, PnGeVector& v, PnGePoint& origin,
                     PnGeCurve* out) const override;

    // Knot insertion: outControls needs count + r entries, outKnots
    // order + count + r. The span index, its negation when nothing was
    // inserted, or 0 outside the range.
    short Boehm(double t, short r, PnGeControl* outControls, double* outKnots,
                short& outCount) const;
    short KnotInsert(double t, short r);
    PnGeSpline* ConvertSplToBezTypeSpline() const;
    // 1 and two new splines on [0, 1] owned by the caller, or 0.
    short SplitBspline(double t, PnGeSpline* parts[2]) const;
    short BiSplitBspline(PnGeSpline* parts[2]) const;
    short Reparameterize();
    short Trim(short side, PnGePoint* p) override;

    // The chain of the spline's Bezier segments (owned by the caller).
    BEZIER_LIST* SplToBezCv() const;

    // Point location: 1 and t when p is within tol of the curve; p is moved
    // onto it.
    short IntPointSpline(PnGePoint& p, double tol, double& t) const;
    short IsOn(const PnGePoint& p, double& t, double tol) const override;
    short IsOn(const PnGePoint& p, double tol) const override;
    short ParamAtPoint(const PnGePoint& p, double& t, double tol) const override;
    PnGePoint PrjPointOnCurve(const PnGePoint& p, double& t, double tol) const override;
    PnGePoint PrjPointOnCurve(const PnGePoint& p, double tol) const override;
    short IsClosed(double tol) const override;
    void GetConvexHullBox(PnGePoint& min, PnGePoint& max) const;
    void FindMinMaxDistanceFromLine(PnGeLine* l, double* min, double* max) const override;

    // Intersections, every hit with both parameters (u is the other curve's
    // own parameter). The number of hits on the other curve's extent.
    int IntSplineLine(const PnGeLine& l, PnArrayTemplate<PnGeSplineHit>& hits) const;
    int IntSplineArc(const PnGeArc& a, PnArrayTemplate<PnGeSplineHit>& hits) const;
    int IntSplineEllipse(const PnGeEllipse& e, PnArrayTemplate<PnGeSplineHit>& hits) const;
    int IntSplineSpline(const PnGeSpline& s, PnArrayTemplate<PnGeSplineHit>& hits) const;
    // Any curve kind; the hits grow with the need.
    int IntersectWith(const PnGeCurve& other, PnArrayTemplate<PnGeSplineHit>& hits) const;
    using PnGeCurve::IntersectWith;
    // At most 100 points go into pts; the form with hits gives every one.
    int IntersectWith(const PnGeCurve& other, int& n, PnGePoint* pts) const override;
    int CountSpecialCase(int how, const PnGePoint& a, const PnGePoint& b, double x, double y,
                         double z) const override;
    int RectPick(int mode, PnGePoint& p1, PnGePoint& p2, PnGePoint& p3, int& n,
                 unsigned short** list) override;

    // Measures in x and y.
    double BspLength(double a, double b) const;
    double BspCvLength(double a, double b) const;
    double Length() const override;
    double Area(double* mx, double* my, int direction, double scale) const override;
    // Chord points within tol of the curve (new[]; the caller frees them).
    void GetApproximatePts(double tol, int& n, PnGePoint*& pts) const;

    using PnGeCurve::GetDividePts;
    // The n - 1 points dividing the curve into n equal lengths (new[]).
    int GetDividePts(int n, PnGePoint** pts, double** angles) const override;
    // Points every step along the curve, from the start or back from the end.
    int GetDividePts(short fromStart, double step, PnGePoint** pts, double** angles) const override;
    int _GetDividePtsCommon(int n, double first, double step, double total, PnGePoint** pts,
                            double** angles) const;
    // One arc or straight piece within tol of the curve: 1 and the piece in arc.
    short CanConvertToArcFromSpline(double tol, PnGeArc* arc) const;
    // Appends arcs and straight pieces within tol at out from *count on; 0 when
    // m_numCall's budget ran out.
    short ConvSplToArc(int* count, SPL_EXP_DATA* out, double tol) const;
    short EnqSpline(PnArrayTemplate<PnGeLine>& lines, PnArrayTemplate<PnGeArc>& arcs);

    // Full ellipses (as ConvElpsToSpline and SetFromArc make them): start,
    // the two points across, the opposite point and the centre.
    short GetEllipseInfo(PnGePoint* info) const;
    short GetEllipseInfo(PnGePoint& centre, double& major, double& minor, double& angle) const;
    short Osnap(PnGeMatrix m, PnGePoint* pts, int mode, double aperture, double& best,
                int& kind) const override;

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

PNSHAPE_EXPORT MATRIX* GfNewMatrix(short rows, short cols);
PNSHAPE_EXPORT short GfFreeMatrix(MATRIX* m);
// 0 success, 1 singular, -1 bad sizes.
PNSHAPE_EXPORT short GfPLU_Decomp(MATRIX& A, MATRIX& LU, int* perm);
// Solves A x = b for x and y (weight 1, z from b); the result of GfPLU_Decomp.
PNSHAPE_EXPORT short GfPointGauss(MATRIX& A, PnGeControl* x, PnGePoint* b);

// Cox-de Boor blending table of order k at t; K points at knots[L - k + 2].
PNSHAPE_EXPORT short GfBspBlend(short k, double t, const double* K, double* table);
// 16-bit factorial (exact up to 7); -1 for negative n.
PNSHAPE_EXPORT short GfFactorial(short n);
PNSHAPE_EXPORT short GfCombination(short n, short r);
PNSHAPE_EXPORT short GfPermutation(short n, short r);
// Signed curvature from D[1] (first) and D[2] (second derivative); 0 when the
// first derivative vanishes.
PNSHAPE_EXPORT short GfCalcCurvatureFromDerivative(PnGeVector* D, double& k);
