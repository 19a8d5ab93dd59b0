#include "pnshape/PnGeLine.h"
#include "pnshape/GfGeometry.h"
#include "pnshape/PnGeArc.h"
#include "pnshape/PnGePointEnt.h"
#include "pnshape/PnGeTol.h"

#include <algorithm>
#include <cmath>

// --- Points --------------------------------------------------------------------------

short PnGeLine::GetPerpLine(const PnGePoint& p, PnGeLine& out) const {
    out.Set(PrjPointOnCurve(p, gvGeoTol), p, kPeSegment);
    return 1;
}

namespace {

// Which defining point bounds the closest point: -1 start, 1 end, 0 the foot;
// 2 for a type the queries do not handle.
int ClampSide(PeLineType type, double t) {
    switch (type) {
    case kPeSegmentNoEqual:
    case kPeSegment:
        return t > 1.0 ? 1 : (t < 0.0 ? -1 : 0);
    case kPeEndBoundedRay:
        return t > 1.0 ? 1 : 0;
    case kPeStartBoundedRay:
        return t < 0.0 ? -1 : 0;
    case kPeInfiniteLine:
        return 0;
    default:
        return 2;
    }
}

} // namespace

PnGePoint PnGeLine::ClosestPointTo(const PnGePoint& p, double tol) const {
    if (IsOn(p, tol))
        return p;
    const PnGePoint f = PrjPointOnCurve(p, gvGeoTol);
    double t = 0.0;
    ParameterOnLine(f, t);
    switch (ClampSide(m_lineType, t)) {
    case -1:
        return m_startPt;
    case 1:
        return m_endPt;
    case 0:
        return f;
    default:
        return PnGePoint::kOrigin;
    }
}

short PnGeLine::GetClosestPointTo(const PnGePoint& p, PnGePointOnCurve& out, double tol) const {
    double t = 0.0;
    if (IsOn(p, tol)) {
        ParameterOnLine(p, t);
    } else {
        ParameterOnLine(PrjPointOnCurve(p, gvGeoTol), t);
        const int side = ClampSide(m_lineType, t);
        if (side == 2)
            return 0;
        if (side == -1)
            t = 0.0;
        else if (side == 1)
            t = 1.0;
    }
    out.SetCurve(this);
    out.SetParameter(t);
    return 1;
}

double PnGeLine::DistanceTo(const PnGePoint& p, PnGePoint& closest, double tol) const {
    if (IsOn(p, tol)) {
        closest = p;
        return 0.0;
    }
    const PnGePoint f = PrjPointOnCurve(p, gvGeoTol);
    double t = 0.0;
    ParameterOnLine(f, t);
    const double ds = p.DistanceTo(m_startPt), de = p.DistanceTo(m_endPt), df = p.DistanceTo(f);
    auto nearerEnd = [&] {
        closest = ds <= de ? m_startPt : m_endPt;
        return std::min(ds, de);
    };
    switch (m_lineType) {
    case kPeSegmentNoEqual:
    case kPeSegment:
        if (t >= 0.0 && t <= 1.0)
            break;
        return nearerEnd();
    case kPeEndBoundedRay:
        if (t > 1.0) {
            closest = m_endPt;
            return de;
        }
        break;
    case kPeStartBoundedRay:
        if (t < 0.0) {
            closest = m_startPt;
            return ds;
        }
        break;
    case kPeInfiniteLine:
        break;
    default:
        return -1.0;
    }
    closest = f;
    return df;
}

double PnGeLine::DistanceTo(const PnGePoint& p, double tol) const {
    PnGePoint c;
    return DistanceTo(p, c, tol);
}

// --- Curves --------------------------------------------------------------------------

namespace {

// Distance between two lines that do not meet, as the nearest of the four
// end-point distances; idx tells which one won.
double LineLineGap(const PnGeLine& a, const PnGeLine& b, PnGePoint& onA, PnGePoint& onB, int& idx) {
    PnGePoint q[4];
    double d[4];
    d[0] = b.DistanceTo(a.StartPt(), q[0], gvGeoTol);
    d[1] = b.DistanceTo(a.EndPt(), q[1], gvGeoTol);
    d[2] = a.DistanceTo(b.StartPt(), q[2], gvGeoTol);
    d[3] = a.DistanceTo(b.EndPt(), q[3], gvGeoTol);
    idx = 0;
    for (int i = 1; i < 4; ++i)
        if (d[i] < d[idx])
            idx = i;
    switch (idx) {
    case 0:
        onA = a.StartPt(), onB = q[0];
        break;
    case 1:
        onA = a.EndPt(), onB = q[1];
        break;
    case 2:
        onA = q[2], onB = b.StartPt();
        break;
    default:
        onA = q[3], onB = b.EndPt();
        break;
    }
    return d[idx];
}

} // namespace

double PnGeLine::DistanceTo(const PnGeCurve& other, PnGePoint& onThis, PnGePoint& onOther,
                            double tol) const {
    const PeEntityType t = other.EntType();
    if (t == kPeLineEnt) {
        const auto& o = static_cast<const PnGeLine&>(other);
        int count = 0;
        PnGePoint pts[2];
        IntersectWith(o, count, pts);
        if (count > 0) {
            onThis = onOther = pts[0];
            return 0.0;
        }
        int idx = 0;
        return LineLineGap(*this, o, onThis, onOther, idx);
    }
    if (t != kPeArcEnt)
        return -1.0;
    const auto& arc = static_cast<const PnGeArc&>(other);
    // An arc that cuts the line is at distance 0 from it.
    int n = 0;
    PnGePoint c1, c2;
    arc.IntersectWith(*this, n, c1, c2, gvGeoTol);
    if (n > 0) {
        onThis = onOther = c1;
        return 0.0;
    }
    const PnGePoint f = PrjPointOnCurve(arc.CenterPt(), gvGeoTol);
    const PnGePoint g = arc.PrjPointOnCurve(f, gvGeoTol);
    double u = -1.0;
    if (arc.ParameterOnArc(g, u, gvGeoTol) && u >= 0.0 && u <= 1.0 &&
        (m_lineType == kPeInfiniteLine || IsOn(f, tol > 0.0 ? tol : gvGeoTol) ||
         f == ClosestPointTo(f, gvGeoTol))) {
        onThis = f;
        onOther = g;
        return f.DistanceTo(g);
    }
    PnGePoint qs, qe;
    const double ds = DistanceTo(arc.StartPt(), qs, gvGeoTol);
    const double de = DistanceTo(arc.EndPt(), qe, gvGeoTol);
    // The line's own bounded points may be nearer to the arc than its ends.
    PnGePoint best1 = ds < de ? qs : qe, best2 = ds < de ? arc.StartPt() : arc.EndPt();
    double best = std::min(ds, de);
    PnGePoint ext[2];
    int k = 0;
    ExtremePoints(k, ext);
    for (int i = 0; i < k; ++i) {
        PnGePoint q;
        const double d = arc.DistanceTo(ext[i], q, gvGeoTol);
        if (d >= 0.0 && d < best)
            best = d, best1 = ext[i], best2 = q;
    }
    onThis = best1;
    onOther = best2;
    return best;
}

double PnGeLine::DistanceTo(const PnGeCurve& other, double tol) const {
    PnGePoint a, b;
    return DistanceTo(other, a, b, tol);
}

PnGePoint PnGeLine::ClosestPointTo(const PnGeCurve& other, PnGePoint& onOther, double tol) const {
    const PeEntityType t = other.EntType();
    if (t != kPeLineEnt && t != kPeArcEnt)
        return PnGePoint::kOrigin;
    PnGePoint onThis;
    DistanceTo(other, onThis, onOther, tol);
    return onThis;
}

short PnGeLine::GetClosestPointTo(const PnGeCurve& other, PnGePointOnCurve& onThis,
                                  PnGePointOnCurve& onOther, double tol) const {
    const PeEntityType t = other.EntType();
    if (t != kPeLineEnt && t != kPeArcEnt)
        return 0;
    PnGePoint p, q;
    DistanceTo(other, p, q, tol);
    double tp = 0.0, tq = 0.0;
    ParameterOnLine(p, tp);
    if (t == kPeLineEnt)
        static_cast<const PnGeLine&>(other).ParameterOnLine(q, tq);
    else
        static_cast<const PnGeArc&>(other).ParameterOnArc(q, tq, gvGeoTol);
    onThis.SetCurve(this);
    onThis.SetParameter(tp);
    onOther.SetCurve(&other);
    onOther.SetParameter(tq);
    return 1;
}

short PnGeLine::Overlap(const PnGeLine& other, PnGeLine& out, double tol) const {
    if (!IsColinearTo(other, tol))
        return 0;
    if (m_lineType == kPeInfiniteLine) {
        out = other;
    } else if (other.m_lineType == kPeInfiniteLine) {
        out = *this;
    } else {
        // Intervals of both lines in this line's parameter along its carrier.
        const PnGeVector d = m_endPt - m_startPt;
        const double dd = d.DotProduct(d);
        if (dd <= 0.0)
            return 0;
        auto param = [&](const PnGePoint& p) { return (p - m_startPt).DotProduct(d) / dd; };
        auto range = [&](const PnGeLine& l, double& lo, double& hi) {
            const double a = param(l.m_startPt), b = param(l.m_endPt);
            const bool up = b >= a;
            switch (l.m_lineType) {
            case kPeEndBoundedRay:
                lo = up ? -HUGE_VAL : b, hi = up ? b : HUGE_VAL;
                break;
            case kPeStartBoundedRay:
                lo = up ? a : -HUGE_VAL, hi = up ? HUGE_VAL : a;
                break;
            default:
                lo = std::min(a, b), hi = std::max(a, b);
                break;
            }
        };
        double lo1, hi1, lo2, hi2;
        range(*this, lo1, hi1);
        range(other, lo2, hi2);
        const double lo = std::max(lo1, lo2), hi = std::min(hi1, hi2);
        const double slack = tol / std::sqrt(dd);
        if (lo > hi + slack)
            return 0;
        const bool loInf = std::isinf(lo), hiInf = std::isinf(hi);
        if (!loInf && !hiInf) {
            out.Set(m_startPt + d * lo, m_startPt + d * hi, kPeSegment);
        } else if (!loInf) {
            out.Set(m_startPt + d * lo, m_startPt + d * (lo + 1.0), kPeStartBoundedRay);
        } else if (!hiInf) {
            out.Set(m_startPt + d * (hi - 1.0), m_startPt + d * hi, kPeEndBoundedRay);
        } else {
            out = GetInfiniteLine();
        }
    }
    return out.StartPt() == out.EndPt() ? 0 : 1;
}

// --- Snap and region helpers ---------------------------------------------------------

short PnGeLine::Osnap(PnGeMatrix, PnGePoint* pts, int mode, double aperture, double& dist,
                      int& kind) const {
    double t = 0.0;
    if (!IsOn(pts[0], t, aperture))
        return 0;
    t = std::clamp(t, 0.0, 1.0);
    const PnGePoint pick = pts[0];
    const PnGePoint mid = MidPt();
    const bool perp = (mode & 0x0080) && (mode & 0x1000);
    double tp = 0.0;
    const PnGePoint foot = perp ? PrjPointOnCurve(pts[1], tp, gvGeoTol) : PnGePoint();
    const bool inf = m_lineType == kPeInfiniteLine;
    if (mode & 0x0200) {
        const PnGePoint p = PointAtParam(t);
        dist = pick.DistanceTo(p);
        pts[0] = p;
        kind = 6;
        if (mode & 0x0001) {
            if (pick.DistanceTo(m_startPt) < aperture)
                dist = pick.DistanceTo(m_startPt), pts[0] = m_startPt, kind = 0;
            if (pick.DistanceTo(m_endPt) < aperture)
                dist = pick.DistanceTo(m_endPt), pts[0] = m_endPt, kind = 1;
        }
        if ((mode & 0x0002) && pick.DistanceTo(mid) < aperture)
            dist = pick.DistanceTo(mid), pts[0] = mid, kind = 3;
        if (perp && (inf || (tp > 0.0 && tp < 1.0 && pick.DistanceTo(foot) < aperture)))
            dist = pick.DistanceTo(foot), pts[0] = foot, kind = 17;
        return 1;
    }
    bool taken = false;
    auto take = [&](const PnGePoint& p, int k) {
        const double d = pick.DistanceTo(p);
        if (d < dist) {
            dist = d, pts[0] = p, kind = k, taken = true;
        }
    };
    if (mode & 0x0001) {
        take(m_startPt, 0);
        take(m_endPt, 1);
    }
    if (mode & 0x0002)
        take(mid, 3);
    if (perp) {
        const double d = pick.DistanceTo(foot);
        if (inf || (tp > 0.0 && tp < 1.0 && d < dist)) {
            dist = d, pts[0] = foot, kind = 17;
            return 1;
        }
    }
    if (!taken && (mode & 0x0020)) {
        kind = 5;
        return 1;
    }
    return taken ? 1 : 0;
}

int PnGeLine::CountSpecialCase(int, const PnGePoint& p1, const PnGePoint& p2, double x, double y,
                               double tol) const {
    if (std::fabs(p2.y - p1.y) <= tol)
        return 0;
    const double xAt = p1.x + (p2.x - p1.x) * (y - p1.y) / (p2.y - p1.y);
    return xAt > x ? GfAssignCount(p1, p2, y, tol) : 0;
}

void PnGeLine::FindMinMaxDistanceFromLine(PnGeLine* ref, double* min, double* max) const {
    const PnGeVector n = (ref->m_endPt - ref->m_startPt).Normal().PerpVec();
    const double a = n.DotProduct(m_startPt - ref->m_startPt);
    const double b = n.DotProduct(m_endPt - ref->m_startPt);
    *min = std::min({*min, a, b});
    *max = std::max({*max, a, b});
}

short PnGeLine::ExtremePoints(int& count, PnGePoint* pts) const {
    switch (m_lineType) {
    case kPeEndBoundedRay:
        pts[count++] = m_endPt;
        break;
    case kPeStartBoundedRay:
        pts[count++] = m_startPt;
        break;
    case kPeInfiniteLine:
        break;
    default:
        pts[count++] = m_startPt;
        pts[count++] = m_endPt;
        break;
    }
    return 1;
}

short PnGeLine::DistanceFromLine(PnGeEntity* e, PnGePoint& p, double& d, PnGePoint& q) const {
    PnGeVector u = m_endPt - m_startPt;
    if (u.Length() < 0.0001)
        return 0;
    u = u.Normal();
    PnGePoint ext[8];
    int count = 0;
    if (e && e->EntType() == kPeLineEnt) {
        if (!static_cast<const PnGeLine*>(e)->ExtremePoints(count, ext))
            return 0;
    } else if (e && e->EntType() == kPeArcEnt) {
        if (!static_cast<const PnGeArc*>(e)->ExtremePoints(u, count, ext))
            return 0;
    }
    PnGePoint x = p;
    double best = HUGE_VAL;
    for (int i = 0; i < count; ++i) {
        const double s = (ext[i] - p).LengthSqr();
        if (s < best)
            best = s, x = ext[i];
    }
    d = (x - m_startPt) * u;
    q = x;
    return 1;
}
