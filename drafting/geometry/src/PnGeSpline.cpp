#include "pnshape/PnGeSpline.h"
#include "pnshape/GfGeometry.h"
#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeBezier.h"
#include "pnshape/PnGeEllipse.h"
#include "pnshape/PnGeMatrix.h"
#include "GeMath.h"

#include <algorithm>
#include <cmath>

using namespace pnshape::detail;

int32_t PnGeSpline::m_numCall = 0;

namespace {

// Margin by which a parameter may lie outside the range and still evaluate.
constexpr double kRangeMargin = 1e-5;

} // namespace

// --- Construction ------------------------------------------------------------------

void PnGeSpline::Free() {
    delete[] m_pKnots;
    delete[] m_pControls;
    m_pKnots = nullptr;
    m_pControls = nullptr;
}

void PnGeSpline::Allocate(short order, short count) {
    Free();
    m_order = order;
    m_count = count;
    const int nk = count + order;
    m_pKnots = nk > 0 ? new double[nk]() : nullptr;
    m_pControls = count > 0 ? new PnGeControl[count] : nullptr;
}

PnGeSpline::PnGeSpline(short order, int n, int kind) : m_kind(kind) {
    Allocate(order, static_cast<short>(std::max<int>(n, order)));
}

PnGeSpline::PnGeSpline(short order, short n, PnArrayTemplate<double>& knots,
                       PnArrayTemplate<PnGeControl>& controls, int kind)
    : m_kind(kind) {
    Allocate(order, n);
    for (int i = 0; i < n + order && i < knots.GetSize(); ++i)
        m_pKnots[i] = knots[i];
    for (int i = 0; i < n && i < controls.GetSize(); ++i)
        m_pControls[i] = controls[i];
}

PnGeSpline::PnGeSpline(short order, short n, double* knots, PnGeControl* controls, int kind)
    : m_kind(kind), m_order(order), m_count(n), m_pKnots(knots), m_pControls(controls) {}

PnGeSpline::PnGeSpline(const PnGeSpline& other) : PnGeCurve(other) {
    UpdateCurve(&other);
    m_kind = other.m_kind;
}

PnGeSpline& PnGeSpline::operator=(const PnGeSpline& other) {
    if (this != &other) {
        UpdateCurve(&other);
        m_kind = other.m_kind;
    }
    return *this;
}

PnGeSpline::~PnGeSpline() {
    Free();
}

short PnGeSpline::CurveChange(short order, short n, PnArrayTemplate<double>& knots,
                              PnArrayTemplate<PnGeControl>& controls) {
    Free();
    m_order = order;
    m_count = n;
    if (knots.GetSize() > 0) {
        m_pKnots = new double[knots.GetSize()];
        for (int i = 0; i < knots.GetSize(); ++i)
            m_pKnots[i] = knots[i];
    }
    if (controls.GetSize() > 0) {
        m_pControls = new PnGeControl[controls.GetSize()];
        for (int i = 0; i < controls.GetSize(); ++i)
            m_pControls[i] = controls[i];
    }
    return 1;
}

void PnGeSpline::UpdateCurve(const PnGeSpline* other) {
    if (other == this)
        return;
    Allocate(other->m_order, other->m_count);
    const int nk = other->m_count + other->m_order;
    if (other->m_pKnots)
        for (int i = 0; i < nk; ++i)
            m_pKnots[i] = other->m_pKnots[i];
    if (other->m_pControls)
        for (int i = 0; i < other->m_count; ++i)
            m_pControls[i] = other->m_pControls[i];
}

// --- Evaluation --------------------------------------------------------------------

short PnGeSpline::FindLValue(double t) const {
    const int k = m_order, n = m_count;
    if (std::fabs(m_pKnots[n] - t) < kRangeMargin)
        return static_cast<short>(n - 1);
    for (int i = k - 1; i < n; ++i) {
        if ((std::fabs(t - m_pKnots[i]) < kRangeMargin || t > m_pKnots[i]) && t < m_pKnots[i + 1])
            return static_cast<short>(i);
    }
    return 0;
}

double PnGeSpline::MiddleKnotValue() const {
    return (m_pKnots[m_order - 1] + m_pKnots[m_count]) * 0.5;
}

short PnGeSpline::BspPoint(double t, short d, PnGePoint* out) const {
    const int k = m_order, n = m_count;
    if (k < 1 || k > kMaxOrder || n < k || !m_pKnots || !m_pControls || d < 0)
        return 0;
    if (t < m_pKnots[k - 1] - kRangeMargin || t > m_pKnots[n] + kRangeMargin)
        return 0;
    const short status = d < k ? 1 : 2;
    const int L = FindLValue(t);
    // A knot vector without a span of positive length has nothing to evaluate.
    if (L < k - 1 || L > n - 1)
        return 0;
    double table[kMaxOrder * (kMaxOrder + 1) / 2];
    GfBspBlend(static_cast<short>(k), t, &m_pKnots[L - k + 2], table);
    const double* basis = &table[(k - 1) * k / 2];

    double ax = 0.0, ay = 0.0, az = 0.0, w = 0.0;
    for (int j = 0; j < k; ++j) {
        const PnGeControl& c = m_pControls[L - k + 1 + j];
        ax += basis[j] * c.x;
        ay += basis[j] * c.y;
        az += basis[j] * c.z;
        w += basis[j] * c.w;
    }
    out[0].Set(ax / w, ay / w, az / w);
    if (d == 0)
        return status;

    PnGeControl diff[kMaxOrder];
    for (int i = 0; i < k; ++i)
        diff[i] = m_pControls[L - k + 1 + i];
    double wDeriv[kMaxOrder] = {w};
    const int top = std::min<int>(d, k - 1);
    for (int r = 1; r <= top; ++r) {
        for (int i = k - 1, m = L; i >= r; --i, --m) {
            const double span = m_pKnots[m + k - r] - m_pKnots[m];
            diff[i] = (diff[i] - diff[i - 1]) / span;
        }
        const double* lower = &table[(k - r - 1) * (k - r) / 2];
        double rx = 0.0, ry = 0.0, rz = 0.0, rw = 0.0;
        for (int i = r; i < k; ++i) {
            const double b = lower[i - r];
            rx += b * diff[i].x;
            ry += b * diff[i].y;
            rz += b * diff[i].z;
            rw += b * diff[i].w;
        }
        double factor = 1.0;
        for (int q = 1; q <= r; ++q)
            factor *= k - q;
        rx *= factor;
        ry *= factor;
        rz *= factor;
        wDeriv[r] = rw * factor;
        for (int j = 1; j <= r; ++j) {
            const double c = Binomial(r, j) * wDeriv[j];
            rx -= c * out[r - j].x;
            ry -= c * out[r - j].y;
            rz -= c * out[r - j].z;
        }
        out[r].Set(rx / w, ry / w, rz / w);
    }
    for (int r = k; r <= d; ++r)
        out[r] = PnGePoint::kOrigin;
    return status;
}

PnGeVector PnGeSpline::GetTangentAt(double t) const {
    PnGePoint out[2];
    if (!BspPoint(t, 1, out))
        return PnGeVector::kIdentity;
    return PnGeVector(out[1]);
}

int PnGeSpline::ContinuityAtKnot(double t, int) const {
    const int k = m_order;
    if (k < 1 || k > kMaxOrder)
        return 0;
    PnGePoint out[kMaxOrder];
    if (!BspPoint(t, static_cast<short>(k - 1), out))
        return k - 1;
    for (int i = 0; i <= k - 2; ++i)
        if (out[i] == PnGePoint::kOrigin)
            return i;
    return k - 1;
}

PnGePoint PnGeSpline::PointAtParam(double t) const {
    PnGePoint out[1];
    if (!BspPoint(t, 0, out))
        return PnGePoint::kOrigin;
    return out[0];
}

PnGePoint PnGeSpline::StartPt() const {
    return m_pKnots && m_order > 0 ? PointAtParam(m_pKnots[m_order - 1]) : PnGePoint::kOrigin;
}

PnGePoint PnGeSpline::MidPt() const {
    return m_pKnots && m_order > 0 ? PointAtParam(MiddleKnotValue()) : PnGePoint::kOrigin;
}

PnGePoint PnGeSpline::EndPt() const {
    return m_pKnots && m_order > 0 ? PointAtParam(m_pKnots[m_count]) : PnGePoint::kOrigin;
}

namespace {

short UnitTangent(const PnGeSpline& s, double t, PnGeVector& v) {
    PnGePoint out[2];
    if (s.BspPoint(t, 1, out) != 1)
        return 0;
    v = PnGeVector(out[1].x, out[1].y, 0.0);
    v.Normalize();
    return 1;
}

short Curvature(const PnGeSpline& s, double t, double& k) {
    PnGePoint out[3];
    if (!s.BspPoint(t, 2, out))
        return 0;
    PnGeVector d[3] = {PnGeVector(out[0]), PnGeVector(out[1]), PnGeVector(out[2])};
    return GfCalcCurvatureFromDerivative(d, k);
}

} // namespace

short PnGeSpline::GetStartTangent(PnGeVector& v) const {
    return m_pKnots && m_order > 0 ? UnitTangent(*this, m_pKnots[m_order - 1], v) : 0;
}

short PnGeSpline::GetEndTangent(PnGeVector& v) const {
    return m_pKnots && m_order > 0 ? UnitTangent(*this, m_pKnots[m_count], v) : 0;
}

short PnGeSpline::GetStartCurvature(double& k) const {
    return m_pKnots && m_order > 0 ? Curvature(*this, m_pKnots[m_order - 1], k) : 0;
}

short PnGeSpline::GetEndCurvature(double& k) const {
    return m_pKnots && m_order > 0 ? Curvature(*this, m_pKnots[m_count], k) : 0;
}

short PnGeSpline::GetDeriv(int i, double t, PnGeVector& v) const {
    if (i < 0 || i > 3)
        return 0;
    PnGePoint out[4];
    if (BspPoint(t, static_cast<short>(i), out) != 1)
        return 0;
    v = PnGeVector(out[i].x, out[i].y, 0.0);
    v.Normalize();
    return 1;
}

// --- Entity interface ----------------------------------------------------------------

short PnGeSpline::IsKindOf(PeEntityType t) const {
    return t == kPeSplineEnt;
}

PeEntityType PnGeSpline::EntType() const {
    return kPeSplineEnt;
}

short PnGeSpline::_EntType() const {
    return kPeSplineEnt;
}

PnGeEntity* PnGeSpline::Copy() const {
    return new PnGeSpline(*this);
}

PnGeEntity& PnGeSpline::operator=(const PnGeEntity& e) {
    if (e.EntType() == kPeSplineEnt)
        *this = static_cast<const PnGeSpline&>(e);
    return *this;
}

short PnGeSpline::operator==(const PnGeEntity& e) const {
    if (e.EntType() != kPeSplineEnt)
        return 0;
    const auto& o = static_cast<const PnGeSpline&>(e);
    if (m_order != o.m_order || m_count != o.m_count)
        return 0;
    for (int i = 0; i < m_count + m_order; ++i)
        if (m_pKnots[i] != o.m_pKnots[i])
            return 0;
    for (int i = 0; i < m_count; ++i)
        if (m_pControls[i] != o.m_pControls[i])
            return 0;
    return 1;
}

short PnGeSpline::operator!=(const PnGeEntity& e) const {
    return operator==(e) ? 0 : 1;
}

short PnGeSpline::IsEqualTo(const PnGeEntity& e, double) const {
    return operator==(e);
}

// The operation acts on the point of each control; weight and z * w stay.
template <class F> PnGeEntity& PnGeSpline::ForEachControlPoint(F&& op) {
    for (int i = 0; i < m_count; ++i) {
        PnGeControl& c = m_pControls[i];
        PnGePoint p(c.x / c.w, c.y / c.w, 0.0);
        op(p);
        c.x = p.x * c.w;
        c.y = p.y * c.w;
    }
    return *this;
}

PnGeEntity* PnGeSpline::Xform(const PnGeMatrix& m) {
    ForEachControlPoint([&](PnGePoint& p) { p.Xform(m); });
    return this;
}

PnGeEntity& PnGeSpline::TranslateBy(const PnGeVector& v) {
    return ForEachControlPoint([&](PnGePoint& p) { p += v; });
}

PnGeEntity& PnGeSpline::RotateBy(double angle, const PnGePoint& centre) {
    const PnGeMatrix m = PnGeMatrix::Rotation(angle, centre);
    return ForEachControlPoint([&](PnGePoint& p) { p.Xform(m); });
}

PnGeEntity& PnGeSpline::MirrorBy(const PnGeLine& line) {
    const PnGeMatrix m = PnGeMatrix::Mirroring(line);
    return ForEachControlPoint([&](PnGePoint& p) { p.Xform(m); });
}

// Point reflection moves the curve like the other transforms do.
PnGeEntity& PnGeSpline::MirrorBy(const PnGePoint& centre) {
    return ForEachControlPoint([&](PnGePoint& p) { p.Mirror(centre); });
}

PnGeEntity& PnGeSpline::ScaleBy(double factor, const PnGePoint& centre) {
    const PnGeMatrix m = PnGeMatrix::Scaling(factor, centre);
    return ForEachControlPoint([&](PnGePoint& p) { p.Xform(m); });
}

void PnGeSpline::GetMBox(PnGePoint& min, PnGePoint& max) const {
    min.Set(1e38, 1e38, 1e38);
    max.Set(-1e38, -1e38, -1e38);
    if (!m_pKnots || m_order < 1)
        return;
    const double t0 = m_pKnots[m_order - 1], t1 = m_pKnots[m_count];
    const double h = (t1 - t0) * 0.02;
    auto grow = [&](double t) {
        PnGePoint out[1];
        if (!BspPoint(t, 0, out))
            return;
        min.Set(std::min(min.x, out[0].x), std::min(min.y, out[0].y), std::min(min.z, out[0].z));
        max.Set(std::max(max.x, out[0].x), std::max(max.y, out[0].y), std::max(max.z, out[0].z));
    };
    for (int i = 0; i < 50 && h > 0.0; ++i)
        grow(t0 + i * h);
    grow(t1);
}

short PnGeSpline::Stretch(short which, const PnGeVector& v, unsigned short*) {
    if (m_count < 1)
        return 1;
    const bool first = which & 1, last = which & 2;
    if (first && last) {
        for (int i = 0; i < m_count; ++i)
            m_pControls[i].Trans(v);
    } else if (first) {
        m_pControls[0].Trans(v);
    } else if (last) {
        m_pControls[m_count - 1].Trans(v);
    }
    return 1;
}

// --- Conversions -------------------------------------------------------------------------

short PnGeSpline::SetFromBezier(const PnGeBezier* b) {
    const int d = b->Degree();
    if (d < 0) {
        Free();
        m_order = m_count = 0;
        return 0;
    }
    Allocate(static_cast<short>(d + 1), static_cast<short>(d + 1));
    m_kind = 401;
    for (int i = 0; i <= d; ++i) {
        m_pKnots[i] = 0.0;
        m_pKnots[d + 1 + i] = 1.0;
        m_pControls[i] = b->ControlAt(i);
    }
    return 1;
}

short PnGeSpline::SetFromArc(const PnGeArc* arc) {
    int segments;
    double theta[4];
    const double start = arc->StartAngle(), end = arc->EndAngle();
    if (arc->ArcType() != kPeCircle && std::fabs(start - end) >= gvGeoTol) {
        const double a0 = GfSpecificAngle(start);
        double a1 = GfSpecificAngle(end);
        if (a1 <= a0)
            a1 += 360.0;
        segments = 1 - static_cast<int>((a1 - a0) * -0.00832639467110741);
        for (int i = 0; i <= segments; ++i)
            theta[i] = DegToRad(a0 + (a1 - a0) * i / segments);
    } else {
        segments = 3;
        for (int i = 0; i <= 3; ++i)
            theta[i] = kTwoPi * i / 3.0;
    }
    const int count = 2 * segments + 1;
    Allocate(3, static_cast<short>(count));
    m_kind = 401;
    int k = 0;
    m_pKnots[k++] = 0.0;
    for (int i = 0; i <= segments; ++i) {
        const double v = (theta[i] - theta[0]) / (theta[segments] - theta[0]);
        m_pKnots[k++] = v;
        m_pKnots[k++] = v;
    }
    m_pKnots[k] = 1.0;
    const PnGePoint c = arc->CenterPt();
    const double r = arc->Radius();
    for (int i = 0; i <= segments; ++i) {
        const PnGePoint p = arc->GetPtFromTheta(theta[i]);
        m_pControls[2 * i].Set(p.x, p.y, 1.0, 0.0);
    }
    for (int i = 0; i < segments; ++i) {
        const PnGeControl& a = m_pControls[2 * i];
        const PnGeControl& b = m_pControls[2 * i + 2];
        const double mx = (a.x + b.x) * 0.5 - c.x, my = (a.y + b.y) * 0.5 - c.y;
        const double d = std::sqrt(mx * mx + my * my);
        const double w = std::fabs(r) >= gvGeoTol ? d / r : 1.0;
        double px = c.x, py = c.y;
        if (std::fabs(d) >= gvGeoTol) {
            const double s = r * r / (d * d);
            px += s * mx;
            py += s * my;
        }
        m_pControls[2 * i + 1].Set(px * w, py * w, w, 0.0);
    }
    return 1;
}

PnGeSpline* PnGeSpline::ConvArcToSpline(const PnGeArc& arc) {
    auto* s = new PnGeSpline();
    s->SetFromArc(&arc);
    return s;
}

PnGeSpline* PnGeSpline::ConvElpsToSpline(const PnGeEllipse& e) {
    const PnGeArc unit(PnGePoint::kOrigin, 1.0, e.StartAngle(), e.EndAngle(), kPeArc);
    PnGeSpline* s = ConvArcToSpline(unit);
    const double phi = DegToRad(e.MajorAxisAng());
    const double a = e.MajorRadius(), b = e.MinorRadius();
    const PnGePoint c = e.CenterPt();
    const PnGeMatrix m(std::cos(phi) * a, -std::sin(phi) * b, c.x, std::sin(phi) * a,
                       std::cos(phi) * b, c.y);
    s->Xform(m);
    return s;
}

// --- Free functions ---------------------------------------------------------------------

short GfBspBlend(short k, double t, const double* K, double* table) {
    table[0] = 1.0;
    for (int r = 1; r < k; ++r) {
        const double* prev = &table[(r - 1) * r / 2];
        double* cur = &table[r * (r + 1) / 2];
        double a = 0.0;
        for (int m = 0; m < r; ++m) {
            const double u1 = K[k - 1 - r + m], u2 = K[k - 1 + m];
            const double b = prev[m] / (u2 - u1);
            cur[m] = a + (u2 - t) * b;
            a = (t - u1) * b;
        }
        cur[r] = a;
    }
    return 1;
}

short GfFactorial(short n) {
    if (n < 0)
        return -1;
    short f = 1;
    for (short i = 2; i <= n; ++i)
        f = static_cast<short>(f * i);
    return f;
}

short GfCombination(short n, short r) {
    if (n < r)
        return -1;
    const int den = GfFactorial(static_cast<short>(n - r)) * GfFactorial(r);
    if (den == 0)
        return -1;
    return static_cast<short>(GfFactorial(n) / den);
}

short GfPermutation(short n, short r) {
    if (n < r)
        return -1;
    short p = 1;
    for (short i = static_cast<short>(n - r + 1); i <= n; ++i)
        p = static_cast<short>(p * i);
    return p;
}

short GfCalcCurvatureFromDerivative(PnGeVector* D, double& k) {
    const double s2 = D[1].LengthSqr();
    if (std::sqrt(s2) < gvMathTol)
        return 0;
    D[1].Normalize();
    const PnGeVector& T = D[1];
    const PnGeVector& D2 = D[2];
    const double td = T.DotProduct(D2);
    const PnGeVector N((D2.x - td * T.x) / s2, (D2.y - td * T.y) / s2, 0.0);
    k = N.Length();
    if (T.x * N.y - T.y * N.x < 0.0)
        k = -k;
    return 1;
}
