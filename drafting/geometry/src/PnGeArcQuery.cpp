// Point queries, trimming, splitting, stretching and object snap of the arc.
#include "pnshape/PnGeArc.h"
#include "pnshape/GfGeometry.h"
#include "pnshape/PnGePointEnt.h"
#include "GeMath.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

using namespace pnshape::detail;

namespace {

// A projection lies on the circle up to rounding, whatever tolerance the
// caller gave.
double ProjectionTol(double tol, const PnGeArc& a) {
    return std::max(tol, 1e-9 * std::max(1.0, std::fabs(a.Radius())));
}

} // namespace

short PnGeArc::IsInside(const PnGePoint& p, double tol) const {
    return m_radius - p.DistanceToIn2D(m_centerPt) <= tol;
}

PnGePoint PnGeArc::ClosestPointTo(const PnGePoint& p, double tol) const {
    if (p.IsEqualTo(m_centerPt, tol))
        return StartPt();
    double t = 0.0;
    if (IsOn(p, t, tol))
        return p;
    const PnGePoint q = PrjPointOnCurve(p, tol);
    if (ParameterOnArc(q, t, ProjectionTol(tol, *this)) && t >= 0.0 && t <= 1.0)
        return q;
    const PnGePoint s = StartPt(), e = EndPt();
    return p.DistanceToIn2D(s) <= p.DistanceToIn2D(e) ? s : e;
}

short PnGeArc::GetClosestPointTo(const PnGePoint& p, PnGePointOnCurve& out, double tol) const {
    double t = 0.0;
    out.SetCurve(this);
    if (p.IsEqualTo(m_centerPt, tol)) {
        out.SetParameter(0.0);
        return 1;
    }
    if (IsOn(p, t, tol)) {
        out.SetParameter(t);
        return 1;
    }
    const PnGePoint q = PrjPointOnCurve(p, tol);
    if (ParameterOnArc(q, t, ProjectionTol(tol, *this)) && t >= 0.0 && t <= 1.0) {
        out.SetParameter(t);
        return 1;
    }
    out.SetParameter(p.DistanceToIn2D(StartPt()) <= p.DistanceToIn2D(EndPt()) ? 0.0 : 1.0);
    return 1;
}

double PnGeArc::DistanceTo(const PnGePoint& p, double tol) const {
    if (IsOn(p, tol))
        return 0.0;
    return p.DistanceToIn2D(ClosestPointTo(p, tol));
}

double PnGeArc::DistanceTo(const PnGePoint& p, PnGePoint& closest, double tol) const {
    if (IsOn(p, tol)) {
        closest = p;
        return 0.0;
    }
    const PnGePoint q = PrjPointOnCurve(p, tol);
    double t = 0.0;
    if (ParameterOnArc(q, t, ProjectionTol(tol, *this)) && t >= 0.0 && t <= 1.0) {
        closest = q;
        return p.DistanceToIn2D(q);
    }
    const PnGePoint s = StartPt(), e = EndPt();
    closest = p.DistanceToIn2D(s) <= p.DistanceToIn2D(e) ? s : e;
    return p.DistanceToIn2D(closest);
}

short PnGeArc::GetSplitCurves(double t, PnGeCurve*& first, PnGeCurve*& second) const {
    if (!first || first->EntType() != kPeArcEnt)
        return 0;
    const double a = GetAngleFromPt(PointAtParam(t));
    auto* f = static_cast<PnGeArc*>(first);
    if (m_arcType == kPeCircle) {
        f->Set(m_centerPt, m_radius, a, a, kPeArc);
        return 1;
    }
    if (!(t >= 0.0 && t <= 1.0) || !second || second->EntType() != kPeArcEnt)
        return 0;
    f->Set(m_centerPt, m_radius, m_startAngle, a, kPeArc);
    static_cast<PnGeArc*>(second)->Set(m_centerPt, m_radius, a, m_endAngle, kPeArc);
    return 1;
}

short PnGeArc::Stretch(short flags, const PnGeVector& v, unsigned short*) {
    const bool s1 = flags & 1, s2 = flags & 2;
    if (!s1 && !s2)
        return 1;
    if (m_arcType == kPeCircle || (s1 && s2)) {
        m_centerPt += v;
        return 1;
    }
    const PnGePoint s = StartPt(), e = EndPt();
    const PnGePoint sn = s1 ? s + v : s, en = s2 ? e + v : e;
    if ((e - s).LengthSqr() < gvMathTol) {
        m_centerPt += v;
        return 1;
    }
    const double len = (e - s).Length();
    const PnGeVector dn = en - sn;
    if (dn.LengthSqr() < gvMathTol)
        return 0;
    const double lenNew = dn.Length();
    const PnGeVector u = dn / lenNew;
    const PnGeVector n = GfIsLeftSide(s, e - s, m_centerPt) ? u.PerpVec() : -u.PerpVec();
    const double h = ((s + e) * 0.5).DistanceToIn2D(m_centerPt);
    const double k = lenNew / len;
    m_radius *= k;
    m_centerPt = (sn + en) * 0.5 + n * (k * h);
    m_centerPt.z = 0.0;
    m_startAngle = GetAngleFromPt(sn);
    m_endAngle = GetAngleFromPt(en);
    return 1;
}

short PnGeArc::Osnap(PnGeMatrix, PnGePoint* pts, int modes, double aperture, double& best,
                     int& kind) const {
    double t = 0.0;
    const PnGePoint pick = pts[0];
    if (!IsOn(pick, t, aperture))
        return 0;
    const bool arc = m_arcType != kPeCircle;
    bool taken = false, nearTaken = false;
    auto take = [&](const PnGePoint& c, int k, bool always = false) {
        const double d = c.DistanceTo(pick);
        const double limit = nearTaken ? aperture : best;
        if (always || d < limit) {
            best = d;
            pts[0] = c;
            kind = k;
            taken = true;
            return true;
        }
        return false;
    };
    if (modes & 4)
        take(m_centerPt, 2);
    if (modes & 0x200) {
        take(PointAtParam(t), 6, true);
        nearTaken = true;
    }
    if (modes & 0x10) {
        PnGePoint ext[6];
        int n = 0;
        PnGeVector dir(1.0, 0.0, 0.0);
        ExtremePoints(dir, n, ext);
        if (m_arcType == kPeArc)
            n -= 2;
        for (int i = 0; i < n; ++i)
            take(ext[i], 10);
    }
    if (arc && (modes & 1)) {
        take(PointAtParam(0.0), 0);
        take(PointAtParam(1.0), 1);
    }
    if (arc && (modes & 2))
        take(PointAtParam(0.5), 3);
    auto inSweep = [&](const PnGePoint& c) {
        if (!arc)
            return true;
        double u = 0.0;
        return ParameterOnArc(c, u, gvGeoTol) && u > 0.0 && u < 1.0;
    };
    const PnGePoint base = pts[1];
    if ((modes & 0x80) && (modes & 0x1000)) {
        const PnGeVector u = m_centerPt.UnitVector(base);
        for (const PnGePoint& c : {m_centerPt + u * m_radius, m_centerPt - u * m_radius})
            if (inSweep(c))
                take(c, 17);
    }
    if ((modes & 0x100) && (modes & 0x1000)) {
        const double cd = base.DistanceTo(m_centerPt);
        if (cd > m_radius) {
            const double l = std::sqrt(cd * cd - m_radius * m_radius);
            const double phi = RadToDeg(std::atan2(m_radius, l));
            PnGeVector d1 = base.UnitVector(m_centerPt), d2 = d1;
            d1.RotateBy(phi);
            d2.RotateBy(-phi);
            const PnGePoint c1 = base + d1 * l, c2 = base + d2 * l;
            if (inSweep(c1))
                take(c1, 16);
            if (inSweep(c2) && take(c2, 16))
                return 1;
        }
    }
    if (taken)
        return 1;
    if (modes & 0x20) {
        kind = 5;
        return 1;
    }
    return 0;
}
