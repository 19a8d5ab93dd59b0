// Intersections, curve distances and tangents of the arc.
#include "pnshape/PnGeArc.h"
#include "pnshape/GfGeometry.h"
#include "pnshape/PnGeBezier.h"
#include "pnshape/PnGeEllipse.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGePointEnt.h"
#include "GeMath.h"

#include <algorithm>
#include <cmath>
#include <functional>

using namespace pnshape::detail;

// --- Point tests -----------------------------------------------------------------------

short PnGeArc::IntersectWithCirc(const PnGePoint& p, double tol) const {
    return std::fabs(m_radius - p.DistanceToIn2D(m_centerPt)) <= tol;
}

short PnGeArc::IntersectWithCirc(const PnGePoint& p, double& t, double tol) const {
    if (!IntersectWithCirc(p, tol))
        return 0;
    double a = std::atan2(p.y - m_centerPt.y, p.x - m_centerPt.x);
    if (a < 0.0)
        a += kTwoPi;
    t = a / kTwoPi;
    if (t >= 1.0)
        t = 0.0;
    return 1;
}

short PnGeArc::IntersectWithArc(const PnGePoint& p, double& t, double tol) const {
    if (!IntersectWithCirc(p, t, tol))
        return 0;
    if (p.IsEqualTo(StartPt(), tol)) {
        t = 0.0;
        return 1;
    }
    if (p.IsEqualTo(EndPt(), tol)) {
        t = 1.0;
        return 1;
    }
    const double a = GfSpecificAngle(m_startAngle) / 360.0;
    double b = GfSpecificAngle(m_endAngle) / 360.0;
    if (t - a < tol)
        t += 1.0;
    if (b - a < tol)
        b += 1.0;
    t = (t - a) / (b - a);
    return t >= 0.0 && t <= 1.0;
}

short PnGeArc::IntersectWithArc(const PnGePoint& p, double tol) const {
    double t = 0.0;
    return IntersectWithArc(p, t, tol);
}

short PnGeArc::IntersectWith(const PnGePoint& p, double) const {
    return m_arcType == kPeCircle ? IntersectWithCirc(p, gvGeoTol) : IntersectWithArc(p, gvGeoTol);
}

short PnGeArc::IntersectWith(const PnGePoint& p, double& t, double tol) const {
    return m_arcType == kPeCircle ? IntersectWithCirc(p, t, tol) : IntersectWithArc(p, t, tol);
}

// --- Lines -----------------------------------------------------------------------------

int PnGeArc::IntersectWithCirc(const PnGeLine& line, int& n, PnGePoint& p1, PnGePoint& p2,
                               double tol) const {
    n = 0;
    const PnGePoint s = line.StartPt();
    const PnGeVector d = line.EndPt() - s;
    const double dd = d.x * d.x + d.y * d.y;
    if (!(tol * tol <= dd))
        return 0;
    const double len = std::sqrt(dd);
    const double e = tol / len;
    const PnGeVector u(d.x / len, d.y / len, 0.0);
    const PnGeVector c(m_centerPt.x - s.x, m_centerPt.y - s.y, 0.0);
    const double h = u.x * c.y - u.y * c.x;
    if (std::fabs(h) > tol + m_radius)
        return 0;
    const double t0 = (c.x * d.x + c.y * d.y) / dd;
    const PnGePoint f(s.x + t0 * d.x, s.y + t0 * d.y, s.z + t0 * d.z);
    const double w = std::sqrt(std::fabs(m_radius * m_radius - h * h));
    const PeLineType k = line.LineType();
    auto inRange = [&](double t) {
        return (t >= -e || k == kPeEndBoundedRay || k == kPeInfiniteLine) &&
               (t <= 1.0 + e || k == kPeStartBoundedRay || k == kPeInfiniteLine);
    };
    if (std::fabs(m_radius - std::fabs(h)) < tol) {
        p1 = f;
        if (inRange(t0)) {
            n = 1;
            return 0x103;
        }
        return 0x102;
    }
    const PnGePoint q1 = f - u * w, q2 = f + u * w;
    const bool in1 = inRange(t0 - w / len), in2 = inRange(t0 + w / len);
    if (in1) {
        p1 = q1;
        p2 = q2;
        n = in2 ? 2 : 1;
    } else {
        p1 = q2;
        p2 = q1;
        n = in2 ? 1 : 0;
    }
    return 0x201;
}

int PnGeArc::IntersectWithArc(const PnGeLine& line, int& n, PnGePoint& p1, PnGePoint& p2,
                              double tol) const {
    n = 0;
    int m = 0;
    PnGePoint r1, r2;
    int code = IntersectWithCirc(line, m, r1, r2, tol);
    if (!(code & 1)) {
        if ((code >> 8) >= 2) {
            p1 = r1;
            p2 = r2;
        } else if ((code >> 8) == 1) {
            p1 = r1;
        }
        return code;
    }
    const PnGePoint s = StartPt(), e = EndPt();
    const double sr = DegToRad(m_startAngle), er = DegToRad(m_endAngle);
    auto onArc = [&](const PnGePoint& p) {
        return p.IsEqualTo(s, gvGeoTol) || p.IsEqualTo(e, gvGeoTol) ||
               GfAngleCheck(p.y - m_centerPt.y, p.x - m_centerPt.x, sr, er);
    };
    const bool on1 = m >= 1 && onArc(r1), on2 = m >= 2 && onArc(r2);
    n = (on1 ? 1 : 0) + (on2 ? 1 : 0);
    if (on2 && !on1) {
        p1 = r2;
        p2 = r1;
    } else {
        p1 = r1;
        p2 = r2;
    }
    if (n == 0)
        code &= ~1;
    const PnGePoint ls = line.StartPt(), le = line.EndPt();
    for (int i = 0; i < n; ++i) {
        const PnGePoint& q = i == 0 ? p1 : p2;
        if (q.IsEqualTo(s, gvGeoTol))
            code += 4;
        if (q.IsEqualTo(e, gvGeoTol))
            code += 8;
        if (q.IsEqualTo(ls, gvGeoTol))
            code += 0x10;
        if (q.IsEqualTo(le, gvGeoTol))
            code += 0x20;
    }
    return code;
}

int PnGeArc::IntersectWith(const PnGeLine& line, int& n, PnGePoint& p1, PnGePoint& p2,
                           double tol) const {
    return m_arcType == kPeCircle ? IntersectWithCirc(line, n, p1, p2, tol)
                                  : IntersectWithArc(line, n, p1, p2, tol);
}

// --- Two circles ---------------------------------------------------------------------

int PnGeArc::IntersectWithCirc(const PnGeArc& other, int& n, PnGePoint& p1, PnGePoint& p2,
                               double) const {
    n = 0;
    const PnGePoint c1 = m_centerPt;
    const PnGeVector c2(other.m_centerPt.x - c1.x, other.m_centerPt.y - c1.y, 0.0);
    const double r1 = m_radius, r2 = other.m_radius;
    const double d = std::hypot(c2.x, c2.y);
    if (!(d >= gvGeoTol))
        return 0;
    const PnGeVector u = c2 / d;
    if (std::fabs(r1 + r2 - d) < gvGeoTol) {
        p1 = c1 + u * r1;
        n = 1;
        return 0x103;
    }
    if (r1 + r2 < d)
        return 0;
    if (std::fabs(std::fabs(r1 - r2) - d) < gvGeoTol) {
        p1 = r2 < r1 ? c1 + u * r1 : c1 - u * r1;
        n = 1;
        return 0x103;
    }
    if (d < std::fabs(r1 - r2))
        return 0;
    // The radical line, relative to c1: 2 c2.x x + 2 c2.y y = k. The foot of
    // the chord and its half length are taken from it directly: the closed
    // form of the quadratic, without its cancellation for large drawings.
    const double k = d * d + r1 * r1 - r2 * r2;
    const double m = k / (2.0 * d);
    const double h = std::sqrt(std::max(0.0, r1 * r1 - m * m));
    const PnGeVector perp(-u.y, u.x, 0.0);
    const PnGePoint f = c1 + u * m;
    // Roots in the order the quadratic gives them: the larger y (or x when the
    // centres lie on one vertical) first.
    PnGePoint a = f + perp * h, b = f - perp * h;
    a.z = b.z = c1.z;
    const bool byY = std::fabs(2.0 * c2.x) >= 10.0 * gvGeoTol;
    if ((byY && a.y < b.y) || (!byY && a.x < b.x))
        std::swap(a, b);
    p1 = a;
    p2 = b;
    n = 2;
    return 0x201;
}

int PnGeArc::IntersectWithArc(const PnGeArc& other, int& n, PnGePoint& p1, PnGePoint& p2,
                              double tol) const {
    int m = 0;
    PnGePoint q[2];
    int code = IntersectWithCirc(other, m, q[0], q[1], tol);
    n = 0;
    if (!(code & 1))
        return code;
    PnGePoint kept[2], rest[2];
    int nk = 0, nr = 0;
    for (int i = 0; i < m; ++i) {
        double t = 0.0;
        if (IntersectWith(q[i], t, tol) && other.IntersectWith(q[i], t, tol))
            kept[nk++] = q[i];
        else
            rest[nr++] = q[i];
    }
    PnGePoint all[2];
    int k = 0;
    for (int i = 0; i < nk; ++i)
        all[k++] = kept[i];
    for (int i = 0; i < nr; ++i)
        all[k++] = rest[i];
    if (k >= 1)
        p1 = all[0];
    if (k >= 2)
        p2 = all[1];
    n = nk;
    if (n == 0)
        code &= ~1;
    return code;
}

int PnGeArc::IntersectWith(const PnGeArc& other, int& n, PnGePoint& p1, PnGePoint& p2,
                           double tol) const {
    if (m_arcType == kPeCircle && other.m_arcType == kPeCircle)
        return IntersectWithCirc(other, n, p1, p2, tol);
    return IntersectWithArc(other, n, p1, p2, tol);
}

// --- Curves given by a parameter -------------------------------------------------------

namespace {

using CurvePoint = std::function<PnGePoint(double)>;

constexpr int kSamples = 512;
constexpr int kMaxMeet = 100;

// Points of the curve on the circle: sign changes of the distance from the
// circle are refined by bisection, near-zero minima (touching) by golden
// section.
int MeetCircle(const CurvePoint& at, const PnGePoint& c, double r, double tol, PnGePoint* out) {
    auto g = [&](double t) { return at(t).DistanceToIn2D(c) - r; };
    double v[kSamples + 1];
    for (int i = 0; i <= kSamples; ++i)
        v[i] = g(static_cast<double>(i) / kSamples);
    int n = 0;
    auto add = [&](const PnGePoint& p) {
        for (int i = 0; i < n; ++i)
            if (out[i].IsEqualTo(p, tol))
                return;
        if (n < kMaxMeet)
            out[n++] = p;
    };
    for (int i = 0; i <= kSamples; ++i) {
        const double t = static_cast<double>(i) / kSamples;
        if (v[i] == 0.0)
            add(at(t));
        if (i < kSamples && v[i] * v[i + 1] < 0.0) {
            double a = t, b = static_cast<double>(i + 1) / kSamples, ga = v[i];
            for (int k = 0; k < 100 && b - a > 1e-16; ++k) {
                const double m = 0.5 * (a + b), gm = g(m);
                if (gm == 0.0) {
                    a = b = m;
                    break;
                }
                if ((gm < 0.0) == (ga < 0.0)) {
                    a = m;
                    ga = gm;
                } else {
                    b = m;
                }
            }
            add(at(0.5 * (a + b)));
        }
        if (i > 0 && i < kSamples && std::fabs(v[i]) <= std::fabs(v[i - 1]) &&
            std::fabs(v[i]) <= std::fabs(v[i + 1]) && v[i] * v[i - 1] > 0.0 &&
            v[i] * v[i + 1] > 0.0) {
            double a = static_cast<double>(i - 1) / kSamples,
                   b = static_cast<double>(i + 1) / kSamples;
            const double tm =
                GoldenMin([&](double t) { return std::fabs(g(t)); }, a, b, 120, 1e-16);
            if (std::fabs(g(tm)) <= tol)
                add(at(tm));
        }
    }
    return n;
}

// The smallest distance from the arc to the curve, by sampling and golden
// section on the best sample's neighbourhood.
double NearestToArc(const PnGeArc& arc, const CurvePoint& at, double& tBest) {
    auto d = [&](double t) { return arc.DistanceTo(at(t), 0.0); };
    int best = 0;
    double dBest = 1e300;
    for (int i = 0; i <= kSamples; ++i) {
        const double v = d(static_cast<double>(i) / kSamples);
        if (v < dBest) {
            dBest = v;
            best = i;
        }
    }
    double a = std::max(0, best - 1) / static_cast<double>(kSamples);
    double b = std::min(kSamples, best + 1) / static_cast<double>(kSamples);
    tBest = best / static_cast<double>(kSamples);
    const double tm = GoldenMin(d, a, b, 120, 1e-16), dm = d(tm);
    if (dm < dBest) {
        dBest = dm;
        tBest = tm;
    }
    return dBest;
}

// The parametric form of the curve kinds met numerically; false for others.
bool ParametricForm(const PnGeCurve& c, CurvePoint& at) {
    if (c.EntType() == kPeEllipseEnt) {
        const auto* e = static_cast<const PnGeEllipse*>(&c);
        at = [e](double t) { return e->PointAtParam(t); };
        return true;
    }
    if (c.EntType() == kPeBezierEnt && static_cast<const PnGeBezier&>(c).Degree() >= 0) {
        const auto* b = static_cast<const PnGeBezier*>(&c);
        at = [b](double t) {
            PnGePoint p;
            b->BezPoint(t, p);
            return p;
        };
        return true;
    }
    return false;
}

double Size(const PnGeArc& a) {
    return std::max(1.0,
                    std::fabs(a.Radius()) + std::fabs(a.CenterPt().x) + std::fabs(a.CenterPt().y));
}

} // namespace

int PnGeArc::IntersectWith(const PnGeCurve& other, int& count, PnGePoint* pts) const {
    count = 0;
    const PeEntityType t = other.EntType();
    if (t == kPeLineEnt || t == kPeArcEnt) {
        PnGePoint p1, p2;
        const int code =
            t == kPeLineEnt
                ? IntersectWith(static_cast<const PnGeLine&>(other), count, p1, p2, gvGeoTol)
                : IntersectWith(static_cast<const PnGeArc&>(other), count, p1, p2, gvGeoTol);
        pts[0] = p1;
        pts[1] = p2;
        return code;
    }
    CurvePoint at;
    if (ParametricForm(other, at)) {
        // Points are found to the rounding of the drawing's size.
        const double tol = std::max(gvGeoTol, 1e-12 * Size(*this));
        PnGePoint found[kMaxMeet];
        const int n = MeetCircle(at, m_centerPt, m_radius, tol, found);
        for (int i = 0; i < n; ++i) {
            double u = 0.0;
            if (IntersectWith(found[i], u, std::max(tol, 1e-9 * Size(*this))))
                pts[count++] = found[i];
        }
        return count > 0;
    }
    return other.IntersectWith(static_cast<const PnGeCurve&>(*this), count, pts);
}

// --- Curve distance ------------------------------------------------------------------

double PnGeArc::DistanceTo(const PnGeCurve& other, PnGePoint& onThis, PnGePoint& onOther,
                           double tol) const {
    const PeEntityType t = other.EntType();
    if (t == kPeLineEnt) // the line answers with its own point first
        return other.DistanceTo(static_cast<const PnGeCurve&>(*this), onOther, onThis, tol);
    if (t != kPeArcEnt) {
        CurvePoint at;
        if (!ParametricForm(other, at))
            return -1.0;
        double u = 0.0;
        const double d = NearestToArc(*this, at, u);
        onOther = at(u);
        DistanceTo(onOther, onThis, 0.0);
        return d;
    }
    const auto& o = static_cast<const PnGeArc&>(other);
    int n = 0;
    PnGePoint p1, p2;
    IntersectWith(o, n, p1, p2, gvGeoTol);
    if (n >= 1) {
        onThis = onOther = p1;
        return 0.0;
    }
    // Candidate pairs: the nearest points to each centre, and the four ends.
    // Each is valued by the distance between its two points.
    PnGePoint a[6], b[6];
    PnGePoint q;
    o.DistanceTo(m_centerPt, q, tol);
    a[0] = PrjPointOnCurve(q, tol);
    b[0] = q;
    DistanceTo(o.m_centerPt, q, tol);
    a[1] = q;
    b[1] = o.PrjPointOnCurve(q, tol);
    a[2] = StartPt();
    o.DistanceTo(a[2], b[2], tol);
    a[3] = EndPt();
    o.DistanceTo(a[3], b[3], tol);
    b[4] = o.StartPt();
    DistanceTo(b[4], a[4], tol);
    b[5] = o.EndPt();
    DistanceTo(b[5], a[5], tol);
    int best = -1;
    double dBest = 0.0;
    for (int i = 0; i < 6; ++i) {
        // A projection that left its arc is no pair of the two curves.
        if (i < 2 && !(IsOn(a[i], gvGeoTol * Size(*this)) && o.IsOn(b[i], gvGeoTol * Size(o))))
            continue;
        const double d = a[i].DistanceToIn2D(b[i]);
        if (best < 0 || d < dBest) {
            best = i;
            dBest = d;
        }
    }
    onThis = a[best];
    onOther = b[best];
    return dBest;
}

double PnGeArc::DistanceTo(const PnGeCurve& other, double tol) const {
    PnGePoint a, b;
    return DistanceTo(other, a, b, tol);
}

PnGePoint PnGeArc::ClosestPointTo(const PnGeCurve& other, PnGePoint& onOther, double tol) const {
    PnGePoint onThis;
    if (DistanceTo(other, onThis, onOther, tol) < 0.0)
        return PnGePoint::kOrigin;
    return onThis;
}

short PnGeArc::GetClosestPointTo(const PnGeCurve& other, PnGePointOnCurve& onThis,
                                 PnGePointOnCurve& onOther, double tol) const {
    if (other.EntType() == kPeLineEnt)
        return other.GetClosestPointTo(static_cast<const PnGeCurve&>(*this), onOther, onThis, tol);
    if (other.EntType() != kPeArcEnt)
        return 0;
    PnGePoint a, b;
    DistanceTo(other, a, b, tol);
    double ta = 0.0, tb = 0.0;
    ParameterOnArc(a, ta, std::max(tol, gvGeoTol * Size(*this)));
    static_cast<const PnGeArc&>(other).ParameterOnArc(b, tb, std::max(tol, gvGeoTol * Size(*this)));
    onThis.SetCurve(this);
    onThis.SetParameter(ta);
    onOther.SetCurve(&other);
    onOther.SetParameter(tb);
    return 1;
}

// --- Tangents --------------------------------------------------------------------------

double PnGeArc::GetTangentAngle(const PnGePoint& p) const {
    if (!IsOn(p, gvGeoTol))
        return -1.0;
    const double dx = p.x - m_centerPt.x, dy = p.y - m_centerPt.y;
    if (std::fabs(dx) < gvGeoTol)
        return dy >= 0.0 ? 180.0 : 0.0;
    return GfSpecificAngle(RadToDeg(std::atan2(dx, -dy)));
}

short PnGeArc::GetTangentLine(const PnGePoint& p, PnGeLine& out, double) const {
    const double a = DegToRad(GetTangentAngle(p));
    out.Set(p, PnGeVector(std::cos(a), std::sin(a), 0.0), kPeInfiniteLine);
    return 1;
}

short PnGeArc::GetTangentPts(PnGePoint p, PnGePoint& t1, PnGePoint& t2) const {
    const PnGeVector v(p.x - m_centerPt.x, p.y - m_centerPt.y, 0.0);
    const double l = v.x * v.x + v.y * v.y, b = m_radius * m_radius, c = l - b;
    const double eps = m_radius * 1e-7;
    if (!(c >= eps))
        return 0;
    double x1, y1, x2, y2;
    if (std::fabs(v.x) >= eps && std::fabs(v.y) >= eps) {
        const double q = v.x * std::sqrt(c) * m_radius;
        y1 = (b * v.y + q) / l;
        y2 = (b * v.y - q) / l;
        x1 = (b - v.y * y1) / v.x;
        x2 = (b - v.y * y2) / v.x;
    } else if (std::fabs(v.x) >= eps) {
        x1 = x2 = b / v.x;
        y1 = std::sqrt(std::max(0.0, b - x1 * x1));
        y2 = -y1;
    } else {
        y1 = y2 = b / v.y;
        x1 = std::sqrt(std::max(0.0, b - y1 * y1));
        x2 = -x1;
    }
    t1.Set(m_centerPt.x + x1, m_centerPt.y + y1, m_centerPt.z);
    t2.Set(m_centerPt.x + x2, m_centerPt.y + y2, m_centerPt.z);
    return 1;
}

short PnGeArc::GetTangentPt(PnGePoint p, PnGePoint q, PnGePoint& t) const {
    PnGePoint t1, t2;
    if (!GetTangentPts(p, t1, t2))
        return 0;
    t = q.DistanceToIn2D(t2) > q.DistanceToIn2D(t1) ? t1 : t2;
    return 1;
}

short PnGeArc::GetTangentLine(const PnGePoint& q, const PnGePoint& p, PnGeLine& out, double) const {
    PnGePoint t = PnGePoint::kOrigin;
    const short r = GetTangentPt(p, q, t);
    out.Set(p, t, kPeSegment);
    return r;
}

short PnGeArc::GetTangentLine(const PnGeArc& other, PnGePoint p1, PnGePoint p2, PnGeLine& l) const {
    const PnGePoint c1 = m_centerPt, c2 = other.m_centerPt;
    const double r1 = m_radius, r2 = other.m_radius;
    const PnGeVector v(c2.x - c1.x, c2.y - c1.y, 0.0);
    const double o = v.x * v.x + v.y * v.y;
    if (o == 0.0 || o < (r2 - r1) * (r2 - r1))
        return 0;
    const double s1 = v * (p1 - c1), s2 = v * (p2 - c2);
    const double dlen = std::sqrt(o);
    const PnGeVector u = v / dlen, nrm = u.PerpVec();
    const double side = s1 >= 0.0 ? 1.0 : -1.0;
    PnGePoint t1, t2;
    if ((s1 >= 0.0) == (s2 >= 0.0)) {
        // Outer: the common normal n with n.u = (r1 - r2)/d, on P1's side.
        const double k = (r1 - r2) / dlen;
        const PnGeVector n = u * k + nrm * (side * std::sqrt(std::max(0.0, 1.0 - k * k)));
        t1 = c1 + n * r1;
        t2 = c2 + n * r2;
    } else {
        if (o < (r1 + r2) * (r1 + r2))
            return 0;
        const double k = (r1 + r2) / dlen;
        const PnGeVector n = u * k + nrm * (side * std::sqrt(std::max(0.0, 1.0 - k * k)));
        t1 = c1 + n * r1;
        t2 = c2 - n * r2;
    }
    auto within = [](const PnGeArc& a, const PnGePoint& t) {
        return a.m_arcType == kPeCircle ||
               GfAngleCheck(t.y - a.m_centerPt.y, t.x - a.m_centerPt.x, DegToRad(a.m_startAngle),
                            DegToRad(a.m_endAngle));
    };
    if (!within(*this, t1) || !within(other, t2))
        return 0;
    l.SetStartPt(PnGePoint(t1.x, t1.y, 0.0));
    l.SetEndPt(PnGePoint(t2.x, t2.y, 0.0));
    return 1;
}

int PnGeArc::CalcComTangentPt(const PnGeArc& a, const PnGeArc& b, PnGePoint* ta, PnGePoint* tb) {
    const PnGePoint c1 = a.m_centerPt, c2 = b.m_centerPt;
    const double r1 = a.m_radius, r2 = b.m_radius;
    const double d = c1.DistanceToIn2D(c2);
    if (!(d >= 0.0001))
        return 0;
    const PnGeVector u = PnGeVector(c2.x - c1.x, c2.y - c1.y, 0.0) / d, n = u.PerpVec();
    int code = 15;
    if (r1 + r2 + 0.0001 > d) {
        code = 3;
        if (std::fabs(r1 - r2) + 0.0001 > d)
            return 0;
    }
    const double k = (r2 - r1) / d, s = std::sqrt(std::max(0.0, 1.0 - k * k));
    ta[0] = c1 + (u * -k + n * s) * r1;
    tb[0] = c2 + (u * -k + n * s) * r2;
    ta[1] = c1 + (u * -k - n * s) * r1;
    tb[1] = c2 + (u * -k - n * s) * r2;
    if (code == 15) {
        const double k2 = (r1 + r2) / d, s2 = std::sqrt(std::max(0.0, 1.0 - k2 * k2));
        ta[2] = c1 + (u * k2 + n * s2) * r1;
        tb[2] = c2 - (u * k2 + n * s2) * r2;
        ta[3] = c1 + (u * k2 - n * s2) * r1;
        tb[3] = c2 - (u * k2 - n * s2) * r2;
    }
    return code;
}

short PnGeArc::CalcTangentPoint(const PnGeEntity& e, const PnGePoint& c, double r, long mode,
                                PnGePoint& t) {
    if (e.EntType() == kPeLineEnt) {
        t = GfPrjPointLine(c, static_cast<const PnGeLine&>(e), gvGeoTol);
        return 1;
    }
    if (e.EntType() != kPeArcEnt)
        return 0;
    const auto& a = static_cast<const PnGeArc&>(e);
    const PnGePoint m = a.m_centerPt;
    const double R = a.m_radius;
    if (mode == 1) {
        t.x = (R * c.x + r * m.x) / (R + r);
        t.y = (R * c.y + r * m.y) / (R + r);
    } else if (std::fabs(R - r) >= gvGeoTol) {
        t.x = (R * c.x - r * m.x) / (R - r);
        t.y = (R * c.y - r * m.y) / (R - r);
    } else {
        t.x = c.x;
        t.y = c.y;
    }
    return 1;
}

double PnGeArc::Tangent2Pts(const PnGeVector& d, const PnGePoint& p1, const PnGePoint& p2, short) {
    const PnGeVector n = d.UnitPerpVec();
    if (p1.IsEqualTo(p2, gvGeoTol))
        return 0.0;
    const PnGeVector q = p2 - p1;
    const double nq = n.x * q.x + n.y * q.y;
    // Along the chord no finite arc leaves p1 and reaches p2: nothing is
    // built and no bulge given.
    if (d.IsParallelTo(q, gvGeoTol) || !(std::fabs(nq) > 0.0))
        return 0.0;
    const double rho = (q.x * q.x + q.y * q.y) / (2.0 * nq);
    m_centerPt = p1 + n * rho;
    m_radius = std::fabs(rho);
    m_arcType = kPeArc;
    const double a1 = GfSpecificAngle(GetAngleFromPt(p1)), a2 = GfSpecificAngle(GetAngleFromPt(p2));
    m_startAngle = rho > 0.0 ? a1 : a2;
    m_endAngle = rho > 0.0 ? a2 : a1;
    const PnGePoint m = (p1 + p2) * 0.5;
    const double b = m.DistanceToIn2D(MidPt()) / m.DistanceToIn2D(p1);
    return rho < 0.0 ? -b : b;
}
