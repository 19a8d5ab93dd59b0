#include "pnshape/PnGeLine.h"
#include "pnshape/GfGeometry.h"
#include "GeMath.h"
#include "LineMeet.h"

#include <algorithm>
#include <cmath>

using namespace pnshape::detail;

PnGeLine::~PnGeLine() = default;

// --- Setters ---------------------------------------------------------------------

short PnGeLine::SetStartPt(const PnGePoint& p) {
    m_startPt = p;
    return 1;
}

short PnGeLine::SetEndPt(const PnGePoint& p) {
    m_endPt = p;
    return 1;
}

short PnGeLine::SetStartPt(double x, double y) {
    m_startPt.Set(x, y, 0.0);
    return 1;
}

short PnGeLine::SetEndPt(double x, double y) {
    m_endPt.Set(x, y, 0.0);
    return 1;
}

short PnGeLine::SetStartPtX(double x) {
    m_startPt.x = x;
    return 1;
}

short PnGeLine::SetStartPtY(double y) {
    m_startPt.y = y;
    return 1;
}

short PnGeLine::SetEndPtX(double x) {
    m_endPt.x = x;
    return 1;
}

short PnGeLine::SetEndPtY(double y) {
    m_endPt.y = y;
    return 1;
}

short PnGeLine::SetLineType(PeLineType type) {
    m_lineType = type;
    return 1;
}

short PnGeLine::Set(const PnGePoint& p1, const PnGePoint& p2, PeLineType type) {
    m_startPt = p1;
    m_endPt = p2;
    m_lineType = type;
    return 1;
}

short PnGeLine::Set(const PnGePoint& p, const PnGeVector& v, PeLineType type) {
    return Set(p, p + v, type);
}

short PnGeLine::Set(const PnGeLine& other) {
    if (other.GetLength() < gvGeoTol)
        return 0;
    return Set(other.StartPt(), other.EndPt(), other.m_lineType);
}

short PnGeLine::Set(const PnGePoint& p, double angle, double length, PeLineType type) {
    if (length < gvGeoTol)
        return 0;
    const double r = DegToRad(angle);
    return Set(p, PnGeVector(std::cos(r), std::sin(r), 0.0) * length, type);
}

short PnGeLine::Set(const PnGePoint& p, const PnGeVector& v, double length, PeLineType type) {
    if (v.LengthSqr() < gvGeoTol)
        return 0;
    return Set(p, v * (length / v.Length()), type);
}

// --- Evaluation ------------------------------------------------------------------

short PnGeLine::ParameterOnLine(const PnGePoint& p, double& t) const {
    if (std::fabs(m_startPt.x - m_endPt.x) > gvGeoTol) {
        t = (p.x - m_startPt.x) / (m_endPt.x - m_startPt.x);
        return 1;
    }
    if (std::fabs(m_startPt.y - m_endPt.y) > gvGeoTol) {
        t = (p.y - m_startPt.y) / (m_endPt.y - m_startPt.y);
        return 1;
    }
    return 0;
}

PnGeVector PnGeLine::GetDirection() const {
    PnGeVector d = m_endPt - m_startPt;
    if (!PnGePoint::m_b3DMode)
        d.z = 0.0;
    return d.Normal();
}

double PnGeLine::GetLength() const {
    return m_startPt.DistanceTo(m_endPt);
}

double PnGeLine::GetLength(double t0, double t1, double) const {
    return GetLength() * std::fabs(t1 - t0);
}

PnGeLine PnGeLine::GetInfiniteLine() const {
    return {m_startPt, m_endPt, kPeInfiniteLine};
}

short PnGeLine::NormalizeSemiInfiniteLine(PnGeLine& out) const {
    if (m_lineType != kPeEndBoundedRay && m_lineType != kPeStartBoundedRay)
        return 0;
    out = *this;
    if (m_lineType == kPeEndBoundedRay)
        out.Set(m_endPt, m_startPt, kPeStartBoundedRay);
    return 1;
}

short PnGeLine::NormalizeLineEQ(double& a, double& b, double& c) const {
    a = m_endPt.y - m_startPt.y;
    b = -(m_endPt.x - m_startPt.x);
    const double len = std::sqrt(a * a + b * b);
    if (len < 0.001)
        return 0;
    a /= len;
    b /= len;
    c = -(b * m_startPt.y + a * m_startPt.x);
    return 1;
}

PnGePoint PnGeLine::MidPt() const {
    return (m_startPt + m_endPt) * 0.5;
}

short PnGeLine::GetStartTangent(PnGeVector& v) const {
    v = m_endPt - m_startPt;
    if (v.Length() < gvMathTol)
        return 0;
    v.Normalize();
    return 1;
}

short PnGeLine::GetEndTangent(PnGeVector& v) const {
    return GetStartTangent(v);
}

short PnGeLine::GetStartCurvature(double& k) const {
    k = 0.0;
    return 1;
}

short PnGeLine::GetEndCurvature(double& k) const {
    k = 0.0;
    return 1;
}

short PnGeLine::GetDeriv(int order, const PnGePoint& p, PnGeVector& v) const {
    if (order == 0) {
        v = PnGeVector(p);
    } else if (order == 1) {
        v = m_endPt - m_startPt;
    } else {
        v.x = 0.0;
        v.y = 0.0;
    }
    return 1;
}

short PnGeLine::GetDeriv(int order, double t, PnGeVector& v) const {
    return GetDeriv(order, PointAtParam(t), v);
}

PnGePoint PnGeLine::PointAtParam(double t) const {
    return m_startPt + GetDirection() * (t * GetLength());
}

short PnGeLine::ParamAtPoint(const PnGePoint& p, double& t, double tol) const {
    return IsOn(p, t, tol) ? 1 : 0;
}

// --- Entity interface ------------------------------------------------------------

short PnGeLine::IsKindOf(PeEntityType t) const {
    return t == kPeLineEnt;
}

PeEntityType PnGeLine::EntType() const {
    return kPeLineEnt;
}

short PnGeLine::_EntType() const {
    return static_cast<short>(m_lineType);
}

PnGeEntity* PnGeLine::Copy() const {
    return new PnGeLine(*this);
}

// Only a line can be read as a line.
PnGeEntity& PnGeLine::operator=(const PnGeEntity& e) {
    if (e.EntType() == kPeLineEnt) {
        const auto& o = static_cast<const PnGeLine&>(e);
        Set(o.StartPt(), o.EndPt(), o.m_lineType);
    }
    return *this;
}

short PnGeLine::Equals(const PnGeLine& o, double tol, bool exact) const {
    auto same = [&](const PnGePoint& a, const PnGePoint& b) -> bool {
        return exact ? a == b : a.IsEqualTo(b, tol) != 0;
    };
    auto near = [&](const PnGePoint& a, const PnGePoint& b) -> bool {
        return a.IsEqualTo(b, exact ? gvGeoTol : tol) != 0;
    };
    switch (m_lineType) {
    case kPeSegment:
        return o.m_lineType == kPeSegment &&
               ((same(m_startPt, o.m_startPt) && same(m_endPt, o.m_endPt)) ||
                (same(m_startPt, o.m_endPt) && same(m_endPt, o.m_startPt)));
    case kPeEndBoundedRay:
        if (o.m_lineType == kPeEndBoundedRay)
            return near(m_endPt, o.m_endPt);
        if (o.m_lineType == kPeStartBoundedRay)
            return near(m_endPt, o.m_startPt);
        return 0;
    case kPeStartBoundedRay:
        if (o.m_lineType == kPeEndBoundedRay)
            return near(m_startPt, o.m_endPt);
        if (o.m_lineType == kPeStartBoundedRay)
            return near(m_startPt, o.m_startPt);
        return 0;
    case kPeInfiniteLine:
        return o.m_lineType == kPeInfiniteLine && IsColinearTo(o, exact ? gvGeoTol : tol);
    default:
        return 0;
    }
}

short PnGeLine::operator==(const PnGeEntity& e) const {
    if (e.EntType() != kPeLineEnt)
        return 0;
    return Equals(static_cast<const PnGeLine&>(e), gvGeoTol, true);
}

short PnGeLine::operator!=(const PnGeEntity& e) const {
    return operator==(e) ? 0 : 1;
}

short PnGeLine::IsEqualTo(const PnGeEntity& e, double tol) const {
    if (e.EntType() != kPeLineEnt)
        return 0;
    return Equals(static_cast<const PnGeLine&>(e), tol, false);
}

PnGeEntity* PnGeLine::Xform(const PnGeMatrix& m) {
    m_startPt.Xform(m);
    m_endPt.Xform(m);
    return this;
}

PnGeEntity& PnGeLine::TranslateBy(const PnGeVector& v) {
    m_startPt += v;
    m_endPt += v;
    return *this;
}

PnGeEntity& PnGeLine::RotateBy(double angle, const PnGePoint& centre) {
    m_startPt.RotateBy(angle, centre);
    m_endPt.RotateBy(angle, centre);
    return *this;
}

PnGeEntity& PnGeLine::MirrorBy(const PnGeLine& line) {
    const PnGeMatrix m = PnGeMatrix::Mirroring(line);
    m_startPt.Xform(m);
    m_endPt.Xform(m);
    return *this;
}

PnGeEntity& PnGeLine::MirrorBy(const PnGePoint& centre) {
    m_startPt.Mirror(centre);
    m_endPt.Mirror(centre);
    return *this;
}

PnGeEntity& PnGeLine::ScaleBy(double factor, const PnGePoint& centre) {
    m_startPt.ScaleBy(factor, centre);
    m_endPt.ScaleBy(factor, centre);
    return *this;
}

void PnGeLine::GetMBox(PnGePoint& min, PnGePoint& max) const {
    min.Set(std::min(m_startPt.x, m_endPt.x), std::min(m_startPt.y, m_endPt.y),
            std::min(m_startPt.z, m_endPt.z));
    max.Set(std::max(m_startPt.x, m_endPt.x), std::max(m_startPt.y, m_endPt.y),
            std::max(m_startPt.z, m_endPt.z));
}

// --- Point queries ---------------------------------------------------------------

short PnGeLine::InBounds(const PnGePoint& p, double tol, bool forIntersection) const {
    PeLineType type = m_lineType;
    if (forIntersection) {
        if (type != kPeEndBoundedRay && type != kPeStartBoundedRay && type != kPeInfiniteLine)
            type = kPeSegment;
    } else if (type != kPeSegmentNoEqual && type != kPeSegment && type != kPeEndBoundedRay &&
               type != kPeStartBoundedRay) {
        type = kPeInfiniteLine;
    }
    auto ok = [&](double s, double e, double v) -> bool {
        switch (type) {
        case kPeSegmentNoEqual:
        case kPeSegment:
            return std::min(s, e) - tol <= v && v <= std::max(s, e) + tol;
        case kPeEndBoundedRay:
            return s <= e ? v <= e + tol : v >= e - tol;
        case kPeStartBoundedRay:
            return s < e ? v >= s - tol : v <= s + tol;
        default:
            return true;
        }
    };
    return ok(m_startPt.x, m_endPt.x, p.x) && ok(m_startPt.y, m_endPt.y, p.y);
}

namespace {

// The distance test of IsOn: a cross product below acceptBelow passes at
// once, else the squared distance from the carrier must be below tol^2.
short NearCarrier(const PnGePoint& s, const PnGePoint& e, const PnGePoint& p, double tol,
                  double acceptBelow) {
    const double dx = e.x - s.x, dy = e.y - s.y;
    const double c = (p.x - s.x) * dy - (p.y - s.y) * dx;
    if (std::fabs(c) < acceptBelow)
        return 1;
    const double len2 = dx * dx + dy * dy;
    const double q = len2 > gvGeoTol ? c * c / len2 : c * c;
    return q < tol * tol;
}

} // namespace

short PnGeLine::IsOn(const PnGePoint& p, double tol) const {
    if (!InBounds(p, tol, false))
        return 0;
    return NearCarrier(m_startPt, m_endPt, p, tol, gvGeoTol);
}

short PnGeLine::IsOn(const PnGePoint& p, double& t, double tol) const {
    if (!InBounds(p, tol, false))
        return 0;
    ParameterOnLine(p, t);
    return NearCarrier(m_startPt, m_endPt, p, tol, tol);
}

short PnGeLine::IntersectWith(const PnGePoint& p, double tol) const {
    if (m_startPt == m_endPt)
        return 0;
    double t = 0.0;
    return IntersectWith(p, t, tol);
}

short PnGeLine::IntersectWith(const PnGePoint& p, double& t, double tol) const {
    const PnGeVector d = m_endPt - m_startPt;
    const double dd = d.DotProduct(d);
    if (dd == 0.0)
        return 0;
    const PnGeVector w = p - m_startPt;
    const PnGeVector n = d.PerpVec();
    t = w.DotProduct(d) / dd;
    if (!InBounds(p, tol, true))
        return 0;
    const double wn = w.DotProduct(n);
    return wn * wn / dd < tol * tol;
}

PnGePoint PnGeLine::PrjPointOnCurve(const PnGePoint& p, double& t, double tol) const {
    if (m_startPt == m_endPt)
        return m_startPt;
    const PnGeVector u = PnGeVector(m_endPt.x - m_startPt.x, m_endPt.y - m_startPt.y, 0.0).Normal();
    const double lambda = u.DotProduct(p - m_startPt);
    const double len = GetLength();
    if (len > 0.0)
        t = lambda / len;
    return m_startPt + u * lambda;
}

PnGePoint PnGeLine::PrjPointOnCurve(const PnGePoint& p, double tol) const {
    double t = 0.0;
    return PrjPointOnCurve(p, t, tol);
}

// --- Line against line -------------------------------------------------------------

namespace {

bool InParamRange(PeLineType type, double t) {
    switch (type) {
    case kPeSegmentNoEqual:
    case kPeSegment:
        return t >= 0.0 && t <= 1.0;
    case kPeEndBoundedRay:
        return t <= 1.0;
    case kPeStartBoundedRay:
        return t >= 0.0;
    default:
        return true;
    }
}

} // namespace

int PnGeLine::IntersectWith(const PnGeLine& other, int& count, PnGePoint* pts) const {
    const double tol = gvGeoTol;
    count = 0;
    int flags = 0;
    PnGePoint c[4];
    int k = 0;
    const PnGePoint os = other.StartPt(), oe = other.EndPt();
    if (other.IntersectWith(m_startPt, tol)) {
        c[k++] = m_startPt;
        flags = 0x05;
    }
    if (other.IntersectWith(m_endPt, tol)) {
        c[k++] = m_endPt;
        flags |= 0x09;
    }
    if (IntersectWith(os, tol)) {
        c[k++] = os;
        flags |= 0x11;
    }
    if (IntersectWith(oe, tol)) {
        c[k++] = oe;
        flags |= 0x21;
    }
    const PnGeVector d1 = m_endPt - m_startPt, d2 = oe - os, w = os - m_startPt;
    const double den = d1 * d2;
    if (std::fabs(den) < tol) {
        if (k < 2)
            return flags;
        pts[0] = c[0];
        if (k == 2) {
            pts[1] = c[1];
            if (c[0] == c[1]) {
                count = 1;
                return flags | 0x0102;
            }
            count = 2;
            return flags | 0x0202;
        }
        pts[1] = (c[0] == c[1]) ? c[2] : c[1];
        count = 2;
        return flags | 0x0202;
    }
    const double t = (w * d2) / den;
    const double u = (w * d1) / den;
    pts[0].x = m_startPt.x + t * d1.x;
    pts[0].y = m_startPt.y + t * d1.y;
    // The carriers cross: bit 0 and one contact, whether or not the crossing
    // lies within the bounds (count says that).
    const int result = flags | 0x0101;
    const bool thisTouch = (flags & 0x0C) != 0;
    const bool otherTouch = (flags & 0x30) != 0;
    if (thisTouch && otherTouch)
        count = 1;
    else if (thisTouch)
        count = InParamRange(other.m_lineType, u) ? 1 : 0;
    else if (otherTouch)
        count = InParamRange(m_lineType, t) ? 1 : 0;
    else
        count = (InParamRange(m_lineType, t) && InParamRange(other.m_lineType, u)) ? 1 : 0;
    return result;
}

int PnGeLine::IntersectWith(const PnGeCurve& other, int& count, PnGePoint* pts) const {
    count = 0;
    if (other.EntType() == kPeLineEnt)
        return IntersectWith(static_cast<const PnGeLine&>(other), count, pts);
    if (MeetParametric(*this, other, count, pts))
        return count > 0;
    return SwapMeetSides(other.IntersectWith(static_cast<const PnGeCurve&>(*this), count, pts));
}

short PnGeLine::IsParallelTo(const PnGeLine& other, const double& tol) const {
    const PnGeVector d1 = (m_endPt - m_startPt).Normal();
    const PnGeVector d2 = (other.m_endPt - other.m_startPt).Normal();
    return std::fabs(d1 * d2) < tol;
}

short PnGeLine::IsPerpendicularTo(const PnGeLine& other, const double& tol) const {
    const PnGeVector d1 = (m_endPt - m_startPt).Normal();
    const PnGeVector d2 = (other.m_endPt - other.m_startPt).Normal();
    return std::fabs(d1.DotProduct(d2)) < tol;
}

short PnGeLine::IsColinearTo(const PnGeLine& other, const double& tol) const {
    const PnGeVector n = m_startPt.UnitVector(m_endPt);
    const PnGeVector m(-n.y, n.x, 0.0);
    return std::fabs(m.DotProduct(other.m_startPt - m_startPt)) < tol &&
           std::fabs(m.DotProduct(other.m_endPt - m_startPt)) < tol;
}

double PnGeLine::GetBetweenAngle(const PnGeLine& other, double ratio) const {
    if (GetLength() < gvGeoTol || other.GetLength() < gvGeoTol)
        return 0.0;
    const PnGeVector d1 = GetDirection();
    PnGeVector d2 = other.GetDirection();
    if (d1 * d2 < 0.0)
        d2 = -d2;
    const double beta = std::atan2(d1 * d2, d1.DotProduct(d2));
    const double alpha = std::atan2(d1.y, d1.x);
    return GfSpecificAngle(RadToDeg(beta * ratio + alpha));
}

short PnGeLine::Trim(short side, PnGePoint* p) {
    const PnGePoint f = PrjPointOnCurve(*p, gvGeoTol);
    const PnGeVector d = m_endPt - m_startPt;
    PnGePoint ns = m_startPt, ne = m_endPt;
    PeLineType nt;
    if (side == 1) {
        ns = f;
        if (m_lineType == kPeStartBoundedRay || m_lineType == kPeInfiniteLine) {
            ne = f + d;
            nt = kPeStartBoundedRay;
        } else {
            nt = kPeSegment;
        }
    } else if (side == 2) {
        ne = f;
        if (m_lineType == kPeEndBoundedRay || m_lineType == kPeInfiniteLine) {
            ns = f - d;
            nt = kPeEndBoundedRay;
        } else {
            nt = kPeSegment;
        }
    } else {
        return 0;
    }
    if (ns.IsEqualTo(ne, gvGeoTol))
        return 0;
    return Set(ns, ne, nt);
}
