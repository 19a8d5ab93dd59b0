#include "pnshape/PnGeArc.h"
#include "pnshape/GfGeometry.h"
#include "GeMath.h"

#include <algorithm>
#include <cmath>

using namespace pnshape::detail;

PnGeArc::~PnGeArc() = default;

short PnGeArc::SetCenterPt(const PnGePoint& p) {
    m_centerPt = p;
    return 1;
}

short PnGeArc::SetCenterPt(double x, double y) {
    m_centerPt.Set(x, y, 0.0);
    return 1;
}

short PnGeArc::SetRadius(double r) {
    m_radius = r;
    return 1;
}

short PnGeArc::SetStartAngle(double a) {
    m_startAngle = a;
    return 1;
}

short PnGeArc::SetEndAngle(double a) {
    m_endAngle = a;
    return 1;
}

short PnGeArc::SetAngles(double start, double end) {
    m_startAngle = start;
    m_endAngle = end;
    return 1;
}

short PnGeArc::SetArcType(PeArcType kind) {
    m_arcType = kind;
    return 1;
}

short PnGeArc::Set(const PnGeArc& arc) {
    *this = arc;
    return 1;
}

short PnGeArc::Set(const PnGePoint& centre, double radius, PeArcType kind) {
    return Set(centre, radius, 0.0, 360.0, kind);
}

short PnGeArc::Set(const PnGePoint& centre, double radius, double start, double end,
                   PeArcType kind) {
    m_arcType = kind;
    m_centerPt = centre;
    m_radius = radius;
    m_startAngle = start;
    m_endAngle = end;
    return 1;
}

short PnGeArc::SetToComplement() {
    GfSwap(m_startAngle, m_endAngle);
    return 1;
}

double PnGeArc::Sweep() const {
    return (m_endAngle > m_startAngle ? m_endAngle : m_endAngle + 360.0) - m_startAngle;
}

PnGePoint PnGeArc::GetPtFromAngle(double deg) const {
    return GetPtFromTheta(DegToRad(deg));
}

PnGePoint PnGeArc::GetPtFromTheta(double rad) const {
    return {m_centerPt.x + m_radius * std::cos(rad), m_centerPt.y + m_radius * std::sin(rad),
            m_centerPt.z};
}

double PnGeArc::GetAngleFromPt(const PnGePoint& p) const {
    double a = RadToDeg(std::atan2(p.y - m_centerPt.y, p.x - m_centerPt.x));
    if (a < 0.0)
        a += 360.0;
    // fmod, not a cast to int: a point at an overflowed centre gives NaN,
    // which no integer holds.
    return std::fmod(a, 360.0);
}

PnGePoint PnGeArc::PointAtParam(double t) const {
    return GetPtFromAngle(m_startAngle + t * Sweep());
}

double PnGeArc::GetBulge(const PnGePoint& p1, const PnGePoint& p2, const PnGePoint& p3) {
    const PnGePoint m = (p1 + p3) * 0.5;
    const double h = m.DistanceToIn2D(p1);
    if (h < gvGeoTol)
        return 0.0;
    const double b = m.DistanceToIn2D(p2) / h;
    const PnGeVector u = p3 - p1, w = p2 - m;
    return u.x * w.y - u.y * w.x > 0.0 ? -b : b;
}

double PnGeArc::GetBulge() const {
    return GetBulge(StartPt(), MidPt(), EndPt());
}

double PnGeArc::GetBulge(const PnGePoint& a, const PnGePoint& b) const {
    double ta = 0.0, tb = 0.0;
    ParameterOnArc(a, ta, gvGeoTol);
    ParameterOnArc(b, tb, gvGeoTol);
    const double sign = ta > tb ? -1.0 : 1.0;
    const PnGePoint m = (a + b) * 0.5;
    const double h = a.DistanceToIn2D(m);
    if (std::fabs(h) < gvGeoTol)
        return 0.0;
    return sign * m.DistanceToIn2D(PointAtParam((ta + tb) * 0.5)) / h;
}

short PnGeArc::IsCircle() const {
    const double d = std::fabs(m_startAngle - m_endAngle);
    return m_arcType == kPeCircle || d < gvGeoTol || d > 360.0 - gvGeoTol;
}

short PnGeArc::IsClosed(double) const {
    return m_arcType == kPeCircle || Sweep() == 360.0;
}

double PnGeArc::Length() const {
    if (m_arcType != kPeCircle && std::fabs(m_endAngle - m_startAngle) >= gvGeoTol)
        return DegToRad(GfSpecificAngle(m_endAngle - m_startAngle)) * m_radius;
    return kTwoPi * m_radius;
}

// --- Entity interface --------------------------------------------------------------

short PnGeArc::IsKindOf(PeEntityType t) const {
    return t == kPeArcEnt;
}

PeEntityType PnGeArc::EntType() const {
    return kPeArcEnt;
}

short PnGeArc::_EntType() const {
    return static_cast<short>(m_arcType);
}

PnGeEntity* PnGeArc::Copy() const {
    return new PnGeArc(*this);
}

// Only an arc can be read as an arc.
PnGeEntity& PnGeArc::operator=(const PnGeEntity& e) {
    if (e.EntType() == kPeArcEnt) {
        const auto& o = static_cast<const PnGeArc&>(e);
        Set(o.CenterPt(), o.m_radius, o.m_startAngle, o.m_endAngle, o.m_arcType);
    }
    return *this;
}

short PnGeArc::operator==(const PnGeEntity& e) const {
    if (e.EntType() != kPeArcEnt)
        return 0;
    const auto& o = static_cast<const PnGeArc&>(e);
    return m_arcType == o.m_arcType && m_centerPt == o.m_centerPt && m_radius == o.m_radius &&
           m_startAngle == o.m_startAngle && m_endAngle == o.m_endAngle;
}

short PnGeArc::operator!=(const PnGeEntity& e) const {
    return operator==(e) ? 0 : 1;
}

short PnGeArc::IsEqualTo(const PnGeEntity& e, double) const {
    if (e.EntType() != kPeArcEnt)
        return 0;
    const auto& o = static_cast<const PnGeArc&>(e);
    return m_arcType == o.m_arcType && m_centerPt.IsEqualTo(o.m_centerPt, gvGeoTol) &&
           m_radius == o.m_radius && m_startAngle == o.m_startAngle && m_endAngle == o.m_endAngle;
}

// --- Evaluation ----------------------------------------------------------------------

short PnGeArc::GetStartTangent(PnGeVector& v) const {
    const double r = DegToRad(m_startAngle);
    v.x = -std::sin(r);
    v.y = std::cos(r);
    return 1;
}

short PnGeArc::GetEndTangent(PnGeVector& v) const {
    const double r = DegToRad(m_endAngle);
    v.x = -std::sin(r);
    v.y = std::cos(r);
    return 1;
}

short PnGeArc::GetStartCurvature(double& k) const {
    k = 1.0 / m_radius;
    return 1;
}

short PnGeArc::GetEndCurvature(double& k) const {
    k = 1.0 / m_radius;
    return 1;
}

short PnGeArc::GetDeriv(int order, const PnGePoint& p, PnGeVector& v) const {
    if (order == 0)
        v = PnGeVector(p);
    else if (order == 1)
        v.Set(-(p.y - m_centerPt.y), p.x - m_centerPt.x, 0.0);
    else
        v = m_centerPt - p;
    return 1;
}

short PnGeArc::GetDeriv(int order, double t, PnGeVector& v) const {
    return GetDeriv(order, PointAtParam(t), v);
}

// --- Point queries ---------------------------------------------------------------------

short PnGeArc::IsOn(const PnGePoint& p, double tol) const {
    if (std::fabs(p.DistanceToIn2D(m_centerPt) - m_radius) > tol)
        return 0;
    if (m_arcType == kPeCircle)
        return 1;
    if (p.IsEqualTo(StartPt(), tol) || p.IsEqualTo(EndPt(), tol))
        return 1;
    return GfAngleCheck(p.y - m_centerPt.y, p.x - m_centerPt.x, DegToRad(m_startAngle),
                        DegToRad(m_endAngle));
}

short PnGeArc::IsOn(const PnGePoint& p, double& t, double tol) const {
    if (std::fabs(p.DistanceToIn2D(m_centerPt) - m_radius) > tol)
        return 0;
    if (m_arcType != kPeCircle && std::fabs(m_startAngle - m_endAngle) >= gvMathTol) {
        const double a = GetAngleFromPt(p);
        bool off;
        if (m_endAngle >= m_startAngle)
            off = a < m_startAngle || a > m_endAngle;
        else
            off = (a < 0.0 || a > m_endAngle) && (a < m_startAngle || a > 360.0);
        if (off)
            return 0;
    }
    ParameterOnArc(p, t, tol);
    return 1;
}

PnGePoint PnGeArc::PrjPointOnCircle(const PnGePoint& p, double& t, double tol) const {
    if (p.DistanceToIn2D(m_centerPt) >= tol) {
        double theta = std::atan2(p.y - m_centerPt.y, p.x - m_centerPt.x);
        if (theta < 0.0)
            theta += kTwoPi;
        t = theta / kTwoPi;
        return {m_centerPt.x + m_radius * std::cos(theta),
                m_centerPt.y + m_radius * std::sin(theta), 0.0};
    }
    t = 0.0;
    PnGePoint s = StartPt();
    s.z = 0.0;
    return s;
}

double PnGeArc::TurnToParam(double t, double tol) const {
    PnGePoint s = StartPt(), e = EndPt();
    s.z = e.z = 0.0;
    const double a = GfSpecificAngle(m_startAngle) / 360.0;
    double b = GfSpecificAngle(m_endAngle) / 360.0;
    if (s.IsEqualTo(e, tol) || b < a)
        b += 1.0;
    if (t < a)
        t += 1.0;
    return (t - a) / (b - a);
}

short PnGeArc::ParameterOnArc(const PnGePoint& p, double& t, double tol) const {
    if (std::fabs(p.DistanceToIn2D(m_centerPt) - m_radius) > tol)
        return 0;
    PrjPointOnCircle(p, t, tol);
    PnGePoint s = StartPt(), e = EndPt();
    s.z = e.z = 0.0;
    if (p.IsEqualTo(s, tol))
        t = 0.0;
    else if (p.IsEqualTo(e, tol))
        t = 1.0;
    else
        t = TurnToParam(t, tol);
    return 1;
}

short PnGeArc::ParamAtPoint(const PnGePoint& p, double& t, double tol) const {
    return ParameterOnArc(p, t, tol);
}

PnGePoint PnGeArc::PrjPointOnCurve(const PnGePoint& p, double& t, double tol) const {
    const PnGePoint q = PrjPointOnCircle(p, t, tol);
    if (m_arcType == kPeCircle)
        return q;
    if (p.IsEqualTo(StartPt(), tol)) {
        t = 0.0;
        return StartPt();
    }
    if (p.IsEqualTo(EndPt(), tol)) {
        t = 1.0;
        return EndPt();
    }
    t = TurnToParam(t, tol);
    return q;
}

PnGePoint PnGeArc::PrjPointOnCurve(const PnGePoint& p, double) const {
    return m_centerPt + m_centerPt.UnitVector(p) * m_radius;
}

short PnGeArc::Trim(short end, PnGePoint* p) {
    if (end != 1 && end != 2)
        return 0;
    const double a = GetAngleFromPt(*p);
    if (m_arcType == kPeCircle) {
        m_arcType = kPeArc;
        if (end == 1)
            SetAngles(a, 360.0);
        else
            SetAngles(0.0, a);
        return 1;
    }
    if (end == 1)
        m_startAngle = a;
    else
        m_endAngle = a;
    return 1;
}

// --- Constructions from points ---------------------------------------------------------

PnGeArc::PnGeArc(PnGePoint& p1, PnGePoint& p2, PnGePoint& p3, PeArcType kind) {
    Set(p1, p2, p3, kind);
}

PnGeArc::PnGeArc(PnGePoint& p1, PnGePoint& p2, double bulge, PeArcType kind) {
    Set(p1, p2, bulge, kind);
}

PnGeArc::PnGeArc(const PnGePoint& a, const PnGePoint& b, double radius, PeArcType kind) {
    SetWithR(a, b, radius, kind);
}

namespace {

double DirAngle(const PnGeVector& v) {
    return RadToDeg(std::atan2(v.y, v.x));
}

} // namespace

short PnGeArc::SetWithDiameter(const PnGePoint& a, const PnGePoint& b) {
    m_arcType = kPeArc;
    if (a == b) {
        m_radius = 0.0;
        SetAngles(0.0, 360.0);
        return 0;
    }
    m_centerPt = (a + b) * 0.5;
    m_radius = a.DistanceToIn2D(m_centerPt);
    m_startAngle = GfSpecificAngle(DirAngle(a - m_centerPt));
    m_endAngle = GfSpecificAngle(m_startAngle + 180.0);
    return 1;
}

short PnGeArc::SetCPtWith2Pt(const PnGePoint& c, const PnGePoint& s, const PnGePoint& e,
                             PeArcType) {
    m_arcType = kPeArc;
    if (s.IsEqualTo(c, gvMathTol))
        return 0;
    m_centerPt = c;
    m_radius = (s - c).Length();
    m_startAngle = GfSpecificAngle(DirAngle(s - c));
    m_endAngle = GfSpecificAngle(DirAngle(e - c));
    return 1;
}

short PnGeArc::SetWithR(const PnGePoint& a, const PnGePoint& b, double r, PeArcType) {
    m_arcType = kPeArc;
    const PnGeVector q = b - a;
    const PnGePoint m = (a + b) * 0.5;
    if (q.LengthSqr() < gvMathTol)
        return 0;
    const PnGeVector n = q.UnitPerpVec();
    const double c = r * r - q.LengthSqr() / 4.0;
    if (!(c >= 0.0))
        return 0;
    m_centerPt = m + n * std::sqrt(c);
    m_radius = r;
    m_startAngle = GfSpecificAngle(GetAngleFromPt(a));
    m_endAngle = GfSpecificAngle(GetAngleFromPt(b));
    return 1;
}

namespace {

bool Finite(const PnGePoint& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Circumcentre of a, b, c: the mid point of ab moved along ab's normal onto
// the bisector of ac.
PnGePoint Circumcentre(const PnGePoint& a, const PnGePoint& b, const PnGePoint& c) {
    const PnGeVector ab = b - a, ac = c - a;
    const PnGeVector u = ab.PerpVec();
    const PnGeVector half = (c - b) * 0.5;
    const double t = half.DotProduct(ac) / u.DotProduct(ac);
    return (a + b) * 0.5 + u * t;
}

// Collinear when the sine of the angle between the sides is below tol, so
// that a millimetre drawing is judged like a kilometre one (for sides near a
// unit this is the plain cross product test).
bool Collinear(const PnGeVector& u, const PnGeVector& v, double tol) {
    const double cross = std::fabs(u.x * v.y - u.y * v.x);
    const double size = std::sqrt(u.LengthSqr() * v.LengthSqr());
    return !(cross >= tol * size);
}

} // namespace

short PnGeArc::SetCirc(const PnGePoint& p1, const PnGePoint& p2, const PnGePoint& p3,
                       PeArcType kind) {
    m_arcType = kind;
    if (!Finite(p1) || !Finite(p2) || !Finite(p3))
        return 0;
    const bool e12 = p1.IsEqualTo(p2, gvMathTol), e23 = p2.IsEqualTo(p3, gvMathTol),
               e13 = p1.IsEqualTo(p3, gvMathTol);
    if (e12 && e23)
        return 0;
    SetAngles(0.0, 360.0);
    if (!e12 && !e13 && !e23) {
        if (Collinear(p2 - p1, p3 - p1, gvMathTol))
            return 0;
        m_centerPt = Circumcentre(p1, p2, p3);
        m_radius = m_centerPt.DistanceToIn2D(p1);
        return 1;
    }
    const PnGePoint& o = e12 ? p3 : p2;
    m_centerPt = (p1 + o) * 0.5;
    m_radius = p1.DistanceToIn2D(o) / 2.0;
    return 1;
}

short PnGeArc::SetArc(const PnGePoint& p1, const PnGePoint& p2, const PnGePoint& p3,
                      PeArcType kind) {
    m_arcType = kind;
    if (!Finite(p1) || !Finite(p2) || !Finite(p3))
        return 0;
    const double s = (p2.y - p1.y) * (p3.x - p1.x) - (p3.y - p1.y) * (p2.x - p1.x);
    const PnGePoint& a = s >= 0.0 ? p1 : p2;
    const PnGePoint& b = s >= 0.0 ? p2 : p1;
    const bool eab = a.IsEqualTo(b, gvMathTol), ea3 = a.IsEqualTo(p3, gvMathTol),
               eb3 = b.IsEqualTo(p3, gvMathTol);
    PnGePoint centre;
    double radius = 0.0, start = 0.0, end = 0.0;
    if (eab) {
        if (eb3)
            return 0;
        centre = (a + p3) * 0.5;
        radius = a.DistanceToIn2D(p3) / 2.0;
        m_centerPt = centre;
        start = GetAngleFromPt(b);
        end = start + 180.0;
    } else if (ea3 || eb3) {
        centre = (a + b) * 0.5;
        radius = a.DistanceToIn2D(b) / 2.0;
        m_centerPt = centre;
        start = GetAngleFromPt(ea3 ? b : a);
        end = start + 180.0;
    } else {
        if (Collinear(b - a, p3 - a, 1e-7))
            return 0;
        centre = Circumcentre(a, b, p3);
        radius = centre.DistanceToIn2D(a);
        m_centerPt = centre;
        start = GetAngleFromPt(a);
        end = GetAngleFromPt(b);
    }
    m_radius = radius;
    m_startAngle = GfSpecificAngle(start);
    m_endAngle = GfSpecificAngle(end);
    return 1;
}

short PnGeArc::Set(const PnGePoint& p1, const PnGePoint& p2, const PnGePoint& p3, PeArcType kind) {
    return kind == kPeCircle ? SetCirc(p1, p2, p3, kind) : SetArc(p1, p2, p3, kind);
}

short PnGeArc::Set(const PnGePoint& p1, const PnGePoint& p2, double bulge, PeArcType kind) {
    const PnGePoint m = (p1 + p2) * 0.5;
    const PnGeVector d = p2 - p1;
    const PnGeVector n = d.UnitPerpVec();
    const double h = d.Length() / 2.0;
    return SetArc(p1, p2, m - n * (h * bulge), kind);
}

// --- Drawing aids ----------------------------------------------------------------------

void PnGeArc::GetThetaes(double& s, double& e) const {
    s = DegToRad(m_startAngle);
    e = DegToRad(m_endAngle);
    if (e - 1e-10 <= s)
        e += kTwoPi;
    else if (m_arcType == kPeCircle)
        e = s + kTwoPi;
}

void PnGeArc::GetDrawInfo(double tol, double& s, double& e, double& step) const {
    tol = std::fabs(tol);
    GetThetaes(s, e);
    step = m_radius > tol ? std::acos(1.0 - tol / m_radius) : (e - s) * 0.1;
}

double PnGeArc::Delta(double tol, int& count) const {
    double s = DegToRad(m_startAngle), e = DegToRad(m_endAngle);
    if (s + 1e-10 > e)
        e += kTwoPi;
    const double d = m_radius > tol ? std::acos(1.0 - tol / m_radius) : (e - s) * 0.1;
    const double steps = (e - s) / d;
    count = std::isfinite(steps) && steps < 1e9 ? static_cast<int>(steps) : 1000000000;
    if (count < 5) {
        count = 5;
        return 0.2;
    }
    if (count > 100) {
        count = 100;
        return 0.01;
    }
    return 1.0 / count;
}

void PnGeArc::Delta(double tol, double& step) const {
    double s, e;
    GetThetaes(s, e);
    const double sweep = e - s;
    if (tol > m_radius) {
        step = sweep * 0.125;
        return;
    }
    step = 2.0 * std::acos(1.0 - tol / m_radius);
    step = std::clamp(step, sweep * 0.003, sweep * 0.0625);
}

short PnGeArc::SetFull(const PnGePoint& centre, double radius) {
    m_arcType = kPeCircle;
    m_centerPt = centre;
    m_radius = radius;
    SetAngles(0.0, 360.0);
    return 1;
}
