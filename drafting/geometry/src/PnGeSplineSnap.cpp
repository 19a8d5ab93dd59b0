#include "pnshape/PnGeSpline.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGeTol.h"

#include <algorithm>
#include <cmath>

short PnGeSpline::GetEllipseInfo(PnGePoint* info) const {
    if (m_order != 3 || m_count != 7 || !m_pControls || !m_pKnots)
        return 0;
    for (int i = 0; i < 7; ++i)
        if (std::fabs(m_pControls[i].w - (i % 2 ? 0.5 : 1.0)) > gvMathTol)
            return 0;
    if (m_pControls[6] != m_pControls[0])
        return 0;
    const PnGePoint P0 = PointAtParam(0.0), Ph = PointAtParam(0.5);
    const PnGePoint C = (P0 + Ph) * 0.5;
    const PnGePoint g =
        (m_pControls[0].GetPt() + m_pControls[2].GetPt() + m_pControls[4].GetPt()) / 3.0;
    // Rounding of the centroid is relative to the curve's size.
    const double r = std::hypot(P0.x - C.x, P0.y - C.y);
    if (!(r > 0.0) || std::hypot(g.x - C.x, g.y - C.y) > 1e-9 * r)
        return 0;
    const PnGeVector N = PnGeVector::VecSubNormal(P0, C);
    const PnGeLine across(C - N * (5 * r), C + N * (5 * r), kPeInfiniteLine);
    PnArrayTemplate<PnGeSplineHit> hits(4);
    if (IntSplineLine(across, hits) != 2)
        return 0;
    const PnGePoint mid = (hits[0].pt + hits[1].pt) * 0.5;
    if (std::hypot(mid.x - C.x, mid.y - C.y) > 1e-9 * r)
        return 0;
    info[0] = P0;
    info[1] = hits[0].pt;
    info[2] = Ph;
    info[3] = hits[1].pt;
    info[4] = C;
    return 1;
}

short PnGeSpline::GetEllipseInfo(PnGePoint& centre, double& major, double& minor,
                                 double& angle) const {
    PnGePoint info[5];
    if (!GetEllipseInfo(info))
        return 0;
    centre = info[4];
    major = std::hypot(info[2].x - info[0].x, info[2].y - info[0].y) / 2.0;
    minor = std::hypot(info[1].x - info[3].x, info[1].y - info[3].y) / 2.0;
    PnGeVector u = info[0] - info[2];
    u.Normalize();
    angle = u.Angle();
    return 1;
}

short PnGeSpline::Osnap(PnGeMatrix, PnGePoint* pts, int mode, double aperture, double& best,
                        int& kind) const {
    double t = 0.0;
    const PnGePoint pick = pts[0];
    if (!IsOn(pick, t, aperture))
        return 0;
    bool taken = false;
    auto take = [&](const PnGePoint& p, int k, double limit) {
        const double d = pick.DistanceTo(p);
        if (d < limit) {
            pts[0] = p;
            best = d;
            kind = k;
            taken = true;
        }
    };
    PnGePoint info[5];
    if (!GetEllipseInfo(info)) {
        t = std::clamp(t, 0.0, 1.0);
        const PnGePoint S = PointAtParam(m_pKnots[m_order - 1]),
                        E = PointAtParam(m_pKnots[m_count]);
        const PnGePoint M = PointAtParam(MiddleKnotValue());
        if (mode & 0x200) {
            pts[0] = PointAtParam(t);
            best = pick.DistanceTo(pts[0]);
            kind = 6;
            if (mode & 1) {
                take(S, 0, aperture);
                take(E, 1, aperture);
            }
            if (mode & 2)
                take(M, 3, aperture);
            return 1;
        }
        if (mode & 1) {
            take(S, 0, best);
            take(E, 1, best);
        }
        if (mode & 2) {
            take(M, 3, best);
            if (taken)
                return 1;
        }
    } else {
        if (mode & 4)
            take(info[4], 2, best);
        bool onCurve = false;
        if (mode & 0x200) {
            pts[0] = PointAtParam(t);
            best = pick.DistanceTo(pts[0]);
            kind = 6;
            taken = onCurve = true;
        }
        if (mode & 0x10)
            for (int i = 0; i < 4; ++i)
                take(info[i], 10, onCurve ? aperture : best);
    }
    if (!taken && (mode & 0x20)) {
        kind = 5;
        return 1;
    }
    return taken ? 1 : 0;
}
