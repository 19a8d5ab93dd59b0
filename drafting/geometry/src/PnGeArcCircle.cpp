// Circles from points, radii, centres and tangencies.
#include "pnshape/PnGeArc.h"
#include "pnshape/GfGeometry.h"
#include "pnshape/PnGeLine.h"
#include "ArcFrame.h"
#include "GeMath.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

using namespace pnshape::detail;

namespace {

// The unit normal of the line's direction (left of it); zero for a line
// shorter than gvMathTol.
PnGeVector LineNormal(const PnGeLine& l) {
    const PnGeVector d = l.EndPt() - l.StartPt();
    const double len = std::hypot(d.x, d.y);
    if (!(len >= gvMathTol))
        return {0.0, 0.0, 0.0};
    return {-d.y / len, d.x / len, 0.0};
}

} // namespace

// A failed construction writes nothing; a circle of no or non-finite size
// is no circle.
#define PN_CIRCLE(centre, radius)                                                                  \
    do {                                                                                           \
        const PnGePoint c_ = (centre);                                                             \
        const double r_ = (radius);                                                                \
        if (!Finite(c_) || !std::isfinite(r_) || !(r_ > 0.0))                                      \
            return 0;                                                                              \
        return SetFull(c_, r_);                                                                    \
    } while (0)

// --- From points, radius and centre -------------------------------------------------------

short PnGeArc::Point3Circle(const PnGePoint& p1, const PnGePoint& p2, const PnGePoint& p3) {
    PnGeArc a;
    if (!a.SetCirc(p1, p2, p3, kPeCircle))
        return 0;
    PN_CIRCLE(a.m_centerPt, a.m_radius);
}

short PnGeArc::Pts2RCircle(const PnGePoint& p1, const PnGePoint& p2, double r, const PnGePoint& q) {
    const PnGeVector v = p2 - p1;
    const PnGePoint m = (p1 + p2) * 0.5;
    if (!(v.LengthSqr() >= gvMathTol))
        return 0;
    PnGeVector n = v.UnitPerpVec();
    if (Dot2(q - p1, n) < 0.0)
        n = -n;
    double c = r * r - v.LengthSqr() / 4.0;
    // The half chord's rounding, relative to its size.
    if (std::fabs(c) < gvMathTol * std::max(1.0, r * r))
        c = 0.0;
    else if (!(c > 0.0))
        return 0;
    PN_CIRCLE(m + n * std::sqrt(c), r);
}

short PnGeArc::PtRPtCircle(const PnGePoint& p, double r, const PnGePoint& q) {
    if (!(r >= gvGeoTol) || !((q - p).LengthSqr() >= gvMathTol))
        return 0;
    PN_CIRCLE(p + p.UnitVector(q) * r, r);
}

short PnGeArc::CpTanCircle(const PnGePoint& c, const PnGeEntity& e, const PnGePoint& pick) {
    if (e.EntType() == kPeLineEnt)
        return CircleOfCpTanLine(c, static_cast<const PnGeLine&>(e), pick);
    if (e.EntType() == kPeArcEnt)
        return CircleOfCpTanArc(c, static_cast<const PnGeArc&>(e), pick);
    return 0;
}

short PnGeArc::CircleOfCpTanLine(const PnGePoint& c, const PnGeLine& l, const PnGePoint&) {
    const PnGeVector n = LineNormal(l);
    const double d = std::fabs(Dot2(c - l.StartPt(), n));
    if (!(d >= gvMathTol))
        return 0;
    PN_CIRCLE(c, d);
}

short PnGeArc::CircleOfCpTanArc(const PnGePoint& c, const PnGeArc& a, const PnGePoint& pick) {
    const double d = c.DistanceToIn2D(a.m_centerPt), R = a.m_radius;
    const double r = Dot2(pick - a.m_centerPt, c - a.m_centerPt) >= 0.0 ? std::fabs(d - R) : d + R;
    if (!(r >= gvMathTol))
        return 0;
    PN_CIRCLE(c, r);
}

// --- Two points and a tangent entity -------------------------------------------------------

short PnGeArc::Pts2TanCircle(const PnGePoint& p1, const PnGePoint& p2, const PnGeEntity& e,
                             const PnGePoint& q) {
    if (e.EntType() == kPeLineEnt)
        return CircleOfPts2TanLine(p1, p2, static_cast<const PnGeLine&>(e), q);
    if (e.EntType() == kPeArcEnt)
        return CircleOfPts2TanArc(p1, p2, static_cast<const PnGeArc&>(e), q);
    return 0;
}

short PnGeArc::CircleOfPts2TanLine(const PnGePoint& p1, const PnGePoint& p2, const PnGeLine& l,
                                   const PnGePoint& q) {
    const PnGeVector n = LineNormal(l);
    if (n.x == 0.0 && n.y == 0.0)
        return 0;
    const PnGeVector u(n.y, -n.x, 0.0);
    const PnGePoint o = l.StartPt();
    const PnGeVector v = p2 - p1;
    const double d1 = Dot2(p1 - o, n), d2 = Dot2(p2 - o, n);
    const double size = std::max({1.0, std::fabs(d1), std::fabs(d2), std::hypot(v.x, v.y)});
    const double tol = gvMathTol * size;
    if (Dot2(v, v) < tol * tol) {
        PN_CIRCLE(p1 - n * (d1 / 2.0), std::fabs(d1) / 2.0);
    }
    if (d1 * d2 < 0.0 || std::fabs(d1) < tol || std::fabs(d2) < tol)
        return 0;
    // Both solutions, in line coordinates (along u, across n); the one that
    // touches the line nearer the pick point is kept. A chord across the
    // line or along it is a case of the same quadratic.
    const double s1 = Dot2(p1 - o, u), s2 = Dot2(p2 - o, u);
    PnGePoint best;
    double bestR = 0.0, bestD = 1e300;
    bool found = false;
    // Touch point f along the line: (f - s1)^2 + (y - d1)^2 = y^2 and the
    // same for p2, where y is the centre's height: y = ((f - s1)^2 + d1^2)/(2 d1).
    // Equal heights give a quadratic in f.
    const double A = d2 - d1;
    const double B = -2.0 * (s1 * d2 - s2 * d1);
    const double C = s1 * s1 * d2 - s2 * s2 * d1 + d1 * d2 * (d1 - d2);
    double f[2];
    int nf = 0;
    if (std::fabs(A) < gvMathTol * size) {
        if (std::fabs(B) > 0.0)
            f[nf++] = -C / B;
    } else {
        double x1 = 0.0, x2 = 0.0;
        const double disc = B * B - 4.0 * A * C;
        if (disc >= 0.0) {
            const double r = std::sqrt(disc);
            const double qq = B >= 0.0 ? -(B + r) / 2.0 : (r - B) / 2.0;
            x1 = qq / A;
            x2 = qq != 0.0 ? C / qq : x1;
            f[nf++] = x1;
            f[nf++] = x2;
        }
    }
    for (int i = 0; i < nf; ++i) {
        const double y = ((f[i] - s1) * (f[i] - s1) + d1 * d1) / (2.0 * d1);
        const PnGePoint touch = o + u * f[i];
        const PnGePoint centre = touch + n * y;
        const double dq = q.DistanceToIn2D(touch);
        if (std::isfinite(y) && dq < bestD) {
            bestD = dq;
            best = centre;
            bestR = std::fabs(y);
            found = true;
        }
    }
    if (!found)
        return 0;
    PN_CIRCLE(best, bestR);
}

short PnGeArc::CircleOfPts2TanArc(const PnGePoint& p1, const PnGePoint& p2, const PnGeArc& a,
                                  const PnGePoint& q) {
    const double R = a.m_radius;
    const PnGePoint C = a.m_centerPt;
    const PnGePoint m = (p1 + p2) * 0.5;
    const double h2 = Dist2(m, p1);
    const double size = std::max({1.0, R, std::sqrt(h2), C.DistanceToIn2D(m)});
    const double tol = gvMathTol * size;
    PnGeVector n;
    if (h2 >= tol * tol) {
        n = m.UnitVector(p1).UnitPerpVec();
    } else {
        const PnGeVector mc(C.x - m.x, C.y - m.y, 0.0);
        if (std::hypot(mc.x, mc.y) < tol)
            PN_CIRCLE(C, R);
        n = mc.Normal();
    }
    const PnGeVector qv(C.x - m.x, C.y - m.y, 0.0);
    const double e = Dot2(qv, n);
    if (e < 0.0)
        n = -n;
    const double f = std::fabs(e);
    const double L = Dot2(qv, qv);
    const double g = L - R * R - h2;
    const double ca = 4.0 * (R * R - f * f), cb = 4.0 * f * g, cc = 4.0 * R * R * h2 - g * g;
    const double scale =
        std::max({std::fabs(ca), std::fabs(cb) / size, std::fabs(cc) / (size * size)});
    PnGePoint centre;
    if (std::fabs(ca) >= gvMathTol * scale) {
        const double disc = cb * cb - 4.0 * ca * cc;
        if (!(disc >= -gvMathTol * scale * scale * size * size))
            return 0;
        const double r = std::sqrt(std::max(0.0, disc));
        const PnGePoint x1 = m + n * ((r - cb) / (2.0 * ca));
        const PnGePoint x2 = m + n * ((-cb - r) / (2.0 * ca));
        auto touch = [&](const PnGePoint& x) {
            const double rho = x.DistanceToIn2D(p1), d = x.DistanceToIn2D(C);
            if (std::fabs(rho - R - d) < tol)
                return PnGePoint((C * rho - x * R) / d);
            if (std::fabs(R - rho - d) < tol)
                return PnGePoint((x * R - C * rho) / d);
            return PnGePoint((C * rho + x * R) / d);
        };
        centre = q.DistanceToIn2D(touch(x1)) < q.DistanceToIn2D(touch(x2)) ? x1 : x2;
    } else {
        if (std::fabs(cb) < gvMathTol * scale * size)
            return 0;
        centre = m + n * (-cc / cb);
    }
    const double rho = centre.DistanceToIn2D(p1);
    if (!(rho >= tol))
        return 0;
    PN_CIRCLE(centre, rho);
}

// --- A radius and tangencies --------------------------------------------------------------

short PnGeArc::PtRTanCircle1(const PnGePoint& p, double r, const PnGeEntity& e,
                             const PnGePoint& q) {
    if (!Finite(p) || !std::isfinite(r) || !(r > 0.0))
        return 0;
    ArcFrame f(p);
    f.Grow(e);
    f.Grow(q);
    f.Grow(p + PnGeVector(r, 0.0, 0.0));
    f.Fix();
    const auto c = f.In(e);
    PnGeArc out = *this;
    if (!out.PtRTanCircle1In(f.In(p), f.In(r), *c, f.In(q)))
        return 0;
    f.Out(out);
    *this = out;
    return 1;
}

short PnGeArc::PtRTanCircle1In(const PnGePoint& p, double r, const PnGeEntity& e,
                               const PnGePoint& q) {
    const PnGeArc dot(p, 0.0, kPeCircle);
    PnGePoint best;
    double bestD = 1e100;
    bool found = false;
    for (int side : {+1, -1}) {
        int n = 0;
        PnGePoint pts[2];
        GfBisectEntEnt(dot, e, r, +1, side, n, pts);
        for (int i = 0; i < n; ++i) {
            PnGePoint t = pts[i];
            if (!CalcTangentPoint(e, pts[i], r, side, t))
                continue;
            const double d = q.DistanceToIn2D(t);
            if (d < bestD) {
                bestD = d;
                best = pts[i];
                found = true;
            }
        }
    }
    if (!found)
        return 0;
    PN_CIRCLE(best, r);
}

short PnGeArc::RTan2Circle2(double r, const PnGeEntity& e1, const PnGePoint& q1,
                            const PnGeEntity& e2, const PnGePoint& q2) {
    if (!std::isfinite(r) || !(r > 0.0) || !Finite(q1) || !Finite(q2))
        return 0;
    ArcFrame f(q1);
    f.Grow(e1);
    f.Grow(e2);
    f.Grow(q2);
    f.Grow(q1 + PnGeVector(r, 0.0, 0.0));
    f.Fix();
    const auto c1 = f.In(e1), c2 = f.In(e2);
    PnGeArc out = *this;
    if (!out.RTan2Circle2In(f.In(r), *c1, f.In(q1), *c2, f.In(q2)))
        return 0;
    f.Out(out);
    *this = out;
    return 1;
}

short PnGeArc::RTan2Circle2In(double r, const PnGeEntity& e1, const PnGePoint& q1,
                              const PnGeEntity& e2, const PnGePoint& q2) {
    const PeEntityType t1 = e1.EntType(), t2 = e2.EntType();
    if (t1 == kPeLineEnt && t2 == kPeLineEnt) {
        const auto& l1 = static_cast<const PnGeLine&>(e1);
        const auto& l2 = static_cast<const PnGeLine&>(e2);
        const int s1 = GfIsLeftSide(l1.StartPt(), l1.EndPt() - l1.StartPt(), q2) ? 1 : -1;
        const int s2 = GfIsLeftSide(l2.StartPt(), l2.EndPt() - l2.StartPt(), q1) ? 1 : -1;
        int n = 0;
        PnGePoint pts[2];
        GfBisectEntEnt(l1, l2, r, s1, s2, n, pts);
        if (n == 0)
            return 0;
        PN_CIRCLE(pts[0], r);
    }
    if (t1 == kPeLineEnt && t2 == kPeArcEnt)
        return RTan2Circle_ArcLine(r, static_cast<const PnGeLine&>(e1), q1,
                                   static_cast<const PnGeArc&>(e2), q2);
    if (t1 == kPeArcEnt && t2 == kPeLineEnt)
        return RTan2Circle_ArcLine(r, static_cast<const PnGeLine&>(e2), q2,
                                   static_cast<const PnGeArc&>(e1), q1);
    if (t1 == kPeArcEnt && t2 == kPeArcEnt)
        return RTan2Circle_ArcArc(r, static_cast<const PnGeArc&>(e1), q1,
                                  static_cast<const PnGeArc&>(e2), q2);
    return 0;
}

short PnGeArc::RTan2Circle_ArcLine(double r, const PnGeLine& l, const PnGePoint& ql,
                                   const PnGeArc& a, const PnGePoint& qa) {
    const int s = GfIsLeftSide(l.StartPt(), l.EndPt() - l.StartPt(), qa) ? 1 : -1;
    PnGePoint cand[2];
    bool have[2] = {false, false};
    for (int k = 0; k < 2; ++k) {
        int n = 0;
        PnGePoint pts[2];
        GfBisectEntEnt(l, a, r, s, k == 0 ? +1 : -1, n, pts);
        if (n == 1) {
            cand[k] = pts[0];
            have[k] = true;
        } else if (n == 2) {
            cand[k] = ql.DistanceToIn2D(pts[0]) < ql.DistanceToIn2D(pts[1]) ? pts[0] : pts[1];
            have[k] = true;
        }
    }
    if (!have[0] && !have[1])
        return 0;
    PnGePoint c;
    if (have[0] && have[1])
        c = a.m_radius >= ql.DistanceToIn2D(a.m_centerPt) ? cand[1] : cand[0];
    else
        c = have[0] ? cand[0] : cand[1];
    PN_CIRCLE(c, r);
}

short PnGeArc::RTan2Circle_ArcArc(double r, const PnGeArc& a1, const PnGePoint& q1,
                                  const PnGeArc& a2, const PnGePoint& q2) {
    struct Cand {
        PnGePoint x, t1, t2;
        int s1, s2;
    };
    Cand cands[8];
    int nc = 0;
    const int sides[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    for (const auto& sp : sides) {
        int n = 0;
        PnGePoint pts[2];
        GfBisectEntEnt(a1, a2, r, sp[0], sp[1], n, pts);
        for (int i = 0; i < n; ++i) {
            Cand c{pts[i], pts[i], pts[i], sp[0], sp[1]};
            if (CalcTangentPoint(a1, pts[i], r, sp[0], c.t1) &&
                CalcTangentPoint(a2, pts[i], r, sp[1], c.t2))
                cands[nc++] = c;
        }
    }
    if (nc == 0)
        return 0;
    const double D = a1.m_centerPt.DistanceToIn2D(a2.m_centerPt);
    const double R1 = a1.m_radius, R2 = a2.m_radius;
    bool keep[8];
    std::fill(keep, keep + 8, true);
    if (R1 + R2 - D >= gvGeoTol && std::fabs(R1 - R2) - D <= -gvGeoTol) {
        const int g1 = q2.DistanceToIn2D(a1.m_centerPt) > R1 ? 1 : -1;
        const int g2 = q1.DistanceToIn2D(a2.m_centerPt) > R2 ? 1 : -1;
        bool any = false;
        for (int i = 0; i < nc; ++i) {
            keep[i] = cands[i].s1 <= g1 && cands[i].s2 <= g2;
            any = any || keep[i];
        }
        if (!any)
            std::fill(keep, keep + 8, true);
    } else if (r < (D - R1 - R2) / 2.0) {
        return 0;
    }
    int best = -1;
    double bestV = 0.0;
    for (int i = 0; i < nc; ++i) {
        if (!keep[i])
            continue;
        const double v = cands[i].t1.DistanceToIn2D(q1) / R1 + cands[i].t2.DistanceToIn2D(q2) / R2;
        if (best < 0 || v < bestV) {
            best = i;
            bestV = v;
        }
    }
    PN_CIRCLE(cands[best].x, r);
}
