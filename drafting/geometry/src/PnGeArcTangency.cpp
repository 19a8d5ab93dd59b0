// Circles through a point touching two entities, and touching three.
#include "pnshape/PnGeArc.h"
#include "pnshape/GfGeometry.h"
#include "pnshape/PnGeLine.h"
#include "ArcFrame.h"
#include "GeMath.h"

#include <cmath>
#include <initializer_list>

using namespace pnshape::detail;

namespace {

// Unit normal of the line turned towards it from p, and p's distance from it.
bool NormalTowards(const PnGeLine& l, const PnGePoint& p, PnGeVector& n, double& dist) {
    const PnGeVector d = l.EndPt() - l.StartPt();
    if (!(d.x * d.x + d.y * d.y >= 0.0001))
        return false;
    const double len = std::hypot(d.x, d.y);
    n.Set(-d.y / len, d.x / len, 0.0);
    dist = Dot2(l.StartPt() - p, n);
    if (dist < 0.0) {
        n = -n;
        dist = -dist;
    }
    return true;
}

bool LeftOf(const PnGePoint& from, const PnGePoint& to, const PnGePoint& p) {
    return GfIsLeftSide1(from, to, p);
}

} // namespace

// --- Coefficients ------------------------------------------------------------------------

int PnGeArc::CalcCoeffPntPnt(const PnGePoint& p, const PnGePoint& q, PnGeVector& n, double* a,
                             double* b) {
    const double d2 = Dist2(p, q);
    if (!(d2 >= 0.0001))
        return 0;
    const double d = std::sqrt(d2);
    n.Set((q.x - p.x) / d, (q.y - p.y) / d, 0.0);
    a[0] = 0.0;
    b[0] = d / 2.0;
    return 1;
}

int PnGeArc::CalcCoeffPntEnt(const PnGePoint& p, const PnGeEntity& e, PnGeVector& n, double* a,
                             double* b) {
    if (e.EntType() == kPeLineEnt) {
        double dist = 0.0;
        if (!NormalTowards(static_cast<const PnGeLine&>(e), p, n, dist))
            return 0;
        a[0] = -1.0;
        b[0] = dist;
        return 1;
    }
    if (e.EntType() != kPeArcEnt)
        return 0;
    const auto& arc = static_cast<const PnGeArc&>(e);
    const double c2 = Dist2(p, arc.m_centerPt);
    if (!(c2 >= 0.0001))
        return 0;
    const double c = std::sqrt(c2), R = arc.m_radius;
    n.Set((arc.m_centerPt.x - p.x) / c, (arc.m_centerPt.y - p.y) / c, 0.0);
    a[0] = -R / c;
    a[1] = R / c;
    b[0] = b[1] = (c2 - R * R) / (2.0 * c);
    return 2;
}

int PnGeArc::CalcCoeffEntEnt(const PnGeArc& base, const PnGeEntity& e, PnGeVector& n, double* a,
                             double* b) {
    const PnGePoint c0 = base.m_centerPt;
    const double r0 = base.m_radius;
    if (e.EntType() == kPeLineEnt) {
        double dist = 0.0;
        if (!NormalTowards(static_cast<const PnGeLine&>(e), c0, n, dist))
            return 0;
        a[0] = -1.0;
        a[1] = 1.0;
        a[2] = -1.0;
        a[3] = 1.0;
        b[0] = b[1] = b[2] = b[3] = dist;
        return 4;
    }
    if (e.EntType() != kPeArcEnt)
        return 0;
    const auto& arc = static_cast<const PnGeArc&>(e);
    const double d2 = Dist2(c0, arc.m_centerPt), R = arc.m_radius;
    if (!(d2 >= 0.0001)) {
        a[0] = std::fabs(r0 - R) / 2.0;
        return 0;
    }
    const double d = std::sqrt(d2);
    n.Set((arc.m_centerPt.x - c0.x) / d, (arc.m_centerPt.y - c0.y) / d, 0.0);
    a[0] = (r0 - R) / d;
    a[1] = (R + r0) / d;
    a[2] = (-r0 - R) / d;
    a[3] = (R - r0) / d;
    b[0] = b[1] = b[2] = b[3] = (r0 * r0 + d2 - R * R) / (2.0 * d);
    return 4;
}

int PnGeArc::CalcCoeffLineLine(const double l1[3], const double l2[3], double out[2][3]) {
    int n = 0;
    for (double s : {1.0, -1.0}) {
        const double a = l1[0] + s * l2[0], b = l1[1] + s * l2[1], c = l1[2] + s * l2[2];
        const double len = std::hypot(a, b);
        if (len > 0.0001) {
            out[n][0] = a / len;
            out[n][1] = b / len;
            out[n][2] = c / len;
            ++n;
        }
    }
    return n;
}

int PnGeArc::CPofTan3Line(const double b1[3], const double b2[3], PnGePoint& out) {
    const double det = b1[0] * b2[1] - b1[1] * b2[0];
    if (!(std::fabs(det) >= 0.0001))
        return 0;
    out.Set((b1[1] * b2[2] - b2[1] * b1[2]) / det, (b2[0] * b1[2] - b1[0] * b2[2]) / det, 0.0);
    return 1;
}

// --- The quadratic in the radius ---------------------------------------------------------

int PnGeArc::CalcCircleRadius(double a1, double b1, double a2, double b2, PnGeVector& n1,
                              PnGeVector& n2, double e, double f, double* radii,
                              PnGePoint* centres) {
    const double D = n1.x * n2.y - n1.y * n2.x;
    if (std::fabs(D) >= 0.0001) {
        // X(rho) = rho A + B.
        const double ax = (a1 * n2.y - a2 * n1.y) / D, ay = (a2 * n1.x - a1 * n2.x) / D;
        const double bx = (b1 * n2.y - b2 * n1.y) / D, by = (b2 * n1.x - b1 * n2.x) / D;
        const double qa = ax * ax + ay * ay - e * e;
        const double qb = 2.0 * (ax * bx + ay * by - e * f);
        const double qc = bx * bx + by * by - f * f;
        double r[2];
        const int m = GfSolve2odEquation(qa, qb, qc, r[0], r[1]);
        int n = 0;
        for (int i = 0; i < m; ++i) {
            if (r[i] > 0.0 && std::isfinite(r[i])) {
                radii[n] = r[i];
                centres[n].Set(r[i] * ax + bx, r[i] * ay + by, 0.0);
                ++n;
            }
        }
        return n;
    }
    if (Dot2(n1, n2) < 0.0) {
        a2 = -a2;
        b2 = -b2;
    }
    if (std::fabs(a1 - a2) < 0.0001)
        return 0;
    const double rho = (b2 - b1) / (a1 - a2);
    if (!(rho >= 0.00001))
        return 0;
    const double m = b1 + a1 * rho;
    const double s = (e * rho + f) * (e * rho + f) - m * m;
    if (!(s >= 0.00001))
        return 0;
    const double w = std::sqrt(s);
    const PnGeVector perp = n1.PerpVec();
    radii[0] = radii[1] = rho;
    centres[0] = PnGePoint(n1 * m + perp * w);
    centres[1] = PnGePoint(n1 * m - perp * w);
    return 2;
}

int PnGeArc::MakeCircleSpecialCase(double radius, long count, double* a, double* b, PnGeVector& n,
                                   double e, double f, double* radii, PnGePoint* centres) {
    if (radius < 0.0 || count <= 0)
        return 0;
    int k = 0;
    const PnGeVector perp = n.PerpVec();
    for (long i = 0; i < count; ++i) {
        const double h = a[i] * radius + b[i];
        const double s = (e * radius + f) * (e * radius + f) - h * h;
        if (std::fabs(s) < 0.00001) {
            centres[k] = PnGePoint(n * h);
            radii[k++] = radius;
        } else if (s > 0.0) {
            const double w = std::sqrt(s);
            centres[k] = PnGePoint(n * h + perp * w);
            radii[k++] = radius;
            centres[k] = PnGePoint(n * h - perp * w);
            radii[k++] = radius;
        }
    }
    return k;
}

short PnGeArc::PtTan2Finish(long n, const PnGePoint& p, double* radii, const PnGePoint* centres,
                            long larger) {
    if (n <= 0)
        return 0;
    int pick = 0;
    if (n >= 2) {
        const bool secondBetter = larger ? radii[1] > radii[0] : radii[1] < radii[0];
        pick = secondBetter ? 1 : 0;
    }
    const PnGePoint c = p + PnGeVector(centres[pick].x, centres[pick].y, 0.0);
    if (!Finite(c) || !(radii[pick] > 0.0))
        return 0;
    return SetFull(PnGePoint(c.x, c.y, p.z), radii[pick]);
}

// --- Through a point, touching two entities -------------------------------------------------

short PnGeArc::PtTan2Circle(const PnGePoint& p, const PnGeEntity& e1, const PnGePoint& q1,
                            const PnGeEntity& e2, const PnGePoint& q2) {
    if (!Finite(p))
        return 0;
    ArcFrame f(p);
    for (const PnGeEntity* e : {&e1, &e2})
        f.Grow(*e);
    f.Grow(q1);
    f.Grow(q2);
    f.Fix();
    const auto c1 = f.In(e1), c2 = f.In(e2);
    PnGeArc out = *this;
    if (!out.PtTan2CircleIn(f.In(p), *c1, f.In(q1), *c2, f.In(q2)))
        return 0;
    f.Out(out);
    *this = out;
    return 1;
}

short PnGeArc::PtTan2CircleIn(const PnGePoint& p, const PnGeEntity& e1, const PnGePoint& q1,
                              const PnGeEntity& e2, const PnGePoint& q2) {
    const PeEntityType t1 = e1.EntType(), t2 = e2.EntType();
    if (t1 == kPeArcEnt && t2 == kPeArcEnt)
        return PtArcArcTanCircle(p, static_cast<const PnGeArc&>(e1), q1,
                                 static_cast<const PnGeArc&>(e2), q2);
    if (t1 == kPeLineEnt && t2 == kPeLineEnt)
        return PtLineLineTanCircle(p, static_cast<const PnGeLine&>(e1), q1,
                                   static_cast<const PnGeLine&>(e2), q2);
    if (t1 == kPeLineEnt && t2 == kPeArcEnt)
        return PtLineArcTanCircle(p, static_cast<const PnGeLine&>(e1), q1,
                                  static_cast<const PnGeArc&>(e2), q2);
    if (t1 == kPeArcEnt && t2 == kPeLineEnt)
        return PtLineArcTanCircle(p, static_cast<const PnGeLine&>(e2), q2,
                                  static_cast<const PnGeArc&>(e1), q1);
    return 0;
}

int PnGeArc::WhatCaseOfPtLineLine(const PnGePoint& p, const PnGeLine& l1, const PnGePoint& q1,
                                  const PnGeLine& l2, const PnGePoint& q2) {
    const PnGePoint s1 = l1.StartPt(), e1 = l1.EndPt(), s2 = l2.StartPt(), e2 = l2.EndPt();
    if (LeftOf(s1, e1, p) != LeftOf(s1, e1, q2) || LeftOf(s2, e2, p) != LeftOf(s2, e2, q1))
        return 0;
    int n = 0;
    PnGePoint x[2];
    const PnGeLine i1(s1, e1, kPeInfiniteLine), i2(s2, e2, kPeInfiniteLine);
    i1.IntersectWith(i2, n, x);
    if (n != 1)
        return 0;
    return LeftOf(q1, q2, p) == LeftOf(q1, q2, x[0]) ? 8 : 0;
}

short PnGeArc::PtLineLineTanCircle(const PnGePoint& p, const PnGeLine& l1, const PnGePoint& q1,
                                   const PnGeLine& l2, const PnGePoint& q2) {
    return CalcPtLnLn_Circle(WhatCaseOfPtLineLine(p, l1, q1, l2, q2), l1, l2, p);
}

short PnGeArc::CalcPtLnLn_Circle(long code, const PnGeLine& l1, const PnGeLine& l2,
                                 const PnGePoint& p) {
    PnGeVector n1, n2;
    double a[2], b1[1], b2[1];
    if (!CalcCoeffPntEnt(p, l1, n1, a, b1) || !CalcCoeffPntEnt(p, l2, n2, a, b2))
        return 0;
    double radii[2];
    PnGePoint centres[2];
    const int n = CalcCircleRadius(-1.0, b1[0], -1.0, b2[0], n1, n2, 1.0, 0.0, radii, centres);
    return PtTan2Finish(n, p, radii, centres, (code & 8) ? 1 : 0);
}

int PnGeArc::WhatCaseOfPtLineArc(const PnGePoint& p, const PnGeLine& l, const PnGePoint&,
                                 const PnGeArc& a, const PnGePoint& qa) {
    const PnGePoint c = a.m_centerPt;
    const double R = a.m_radius;
    const PnGeVector d = l.EndPt() - l.StartPt();
    if (!(d.x * d.x + d.y * d.y >= gvMathTol))
        return 0;
    const double len = std::hypot(d.x, d.y);
    PnGeVector s(-d.y / len, d.x / len, 0.0);
    double dc = Dot2(c - l.StartPt(), s);
    if (dc < 0.0) {
        s = -s;
        dc = -dc;
    }
    const bool inside = Dist2(p, c) < R * R - gvMathTol * gvMathTol;
    if (dc <= R)
        return inside ? 5 : 1;
    if (Dot2(p - l.StartPt(), s) < -gvMathTol || inside)
        return 0;
    return Dot2(qa - c, s) > 0.0 ? 5 : 1;
}

short PnGeArc::PtLineArcTanCircle(const PnGePoint& p, const PnGeLine& l, const PnGePoint& ql,
                                  const PnGeArc& a, const PnGePoint& qa) {
    const int code = WhatCaseOfPtLineArc(p, l, ql, a, qa);
    if (!(code & 1))
        return 0;
    return CalcPtLnAr_Circle(code, l, a, p);
}

short PnGeArc::CalcPtLnAr_Circle(long code, const PnGeLine& l, const PnGeArc& a,
                                 const PnGePoint& p) {
    const PnGeVector d = l.EndPt() - l.StartPt();
    if (!(d.x * d.x + d.y * d.y >= gvMathTol * gvMathTol))
        return 0;
    if (Dist2(a.m_centerPt, p) < gvMathTol * gvMathTol)
        return SP_CalcPtLnArCircle(code, l, a, p);
    PnGeVector nl, na;
    double al[1], bl[1], aa[2], ba[2];
    if (!CalcCoeffPntEnt(p, l, nl, al, bl) || !CalcCoeffPntEnt(p, a, na, aa, ba))
        return 0;
    const int k = (code & 4) ? 1 : 0;
    double radii[2];
    PnGePoint centres[2];
    const int n = CalcCircleRadius(-1.0, bl[0], aa[k], ba[k], nl, na, 1.0, 0.0, radii, centres);
    return PtTan2Finish(n, p, radii, centres, (code & 8) ? 1 : 0);
}

short PnGeArc::SP_CalcPtLnArCircle(long, const PnGeLine& l, const PnGeArc& a, const PnGePoint& p) {
    const PnGeVector d = l.EndPt() - l.StartPt();
    const double len = std::hypot(d.x, d.y);
    if (!(len >= gvMathTol))
        return 0;
    const double half = a.m_radius / 2.0;
    PnGeVector n(-d.y / len, d.x / len, 0.0);
    if (Dot2(a.m_centerPt - l.StartPt(), n) < 0.0)
        n = -n;
    const PnGeLine moved(l.StartPt() + n * half, l.EndPt() + n * half, kPeSegment);
    const PnGeArc around(a.m_centerPt, half, kPeCircle);
    int cnt = 0;
    PnGePoint x1, x2;
    around.IntersectWithCirc(moved, cnt, x1, x2, gvGeoTol);
    if (cnt == 0)
        return 0;
    (void)p;
    return SetFull(PnGePoint(x1.x, x1.y, p.z), half);
}

int PnGeArc::WhatCaseOfPtArcArc(const PnGePoint& p, const PnGeArc& a, const PnGePoint& qa,
                                const PnGeArc& b, const PnGePoint& qb) {
    const double ra = a.m_radius, rb = b.m_radius;
    const double d = a.m_centerPt.DistanceToIn2D(b.m_centerPt);
    if (std::fabs(ra - rb) < gvMathTol && d < gvMathTol)
        return 0;
    if (std::fabs(ra + rb - d) < gvMathTol || (d < ra + rb && d > rb - ra))
        return I_NCaseClass(p, a, qa, b, qb);
    if (std::fabs(rb - ra - d) < gvMathTol || d <= rb - ra)
        return N_ICaseClass(p, a, qa, b, qb);
    if (d > ra + rb)
        return N_NCaseClass(p, a, qa, b, qb);
    return 0;
}

int PnGeArc::N_ICaseClass(const PnGePoint& p, const PnGeArc& a, const PnGePoint& qa,
                          const PnGeArc& b, const PnGePoint& qb) {
    const double t2 = gvMathTol * gvMathTol;
    if (!(Dist2(p, a.m_centerPt) >= a.m_radius * a.m_radius + t2) ||
        !(Dist2(p, b.m_centerPt) < b.m_radius * b.m_radius + t2))
        return 0;
    return Dot2(qa - a.m_centerPt, qb - a.m_centerPt) < 0.0 ? 7 : 5;
}

int PnGeArc::I_NCaseClass(const PnGePoint& p, const PnGeArc& a, const PnGePoint& qa,
                          const PnGeArc& b, const PnGePoint& qb) {
    const double t2 = gvMathTol * gvMathTol;
    const PnGePoint ca = a.m_centerPt, cb = b.m_centerPt;
    const bool inA = Dist2(p, ca) < a.m_radius * a.m_radius + t2;
    const bool inB = Dist2(p, cb) < b.m_radius * b.m_radius + t2;
    if (inA)
        return inB ? 7 : 3;
    if (inB)
        return 5;
    PnGePoint ta[4], tb[4];
    CalcComTangentPt(a, b, ta, tb);
    const bool la = LeftOf(ca, cb, qa), lb = LeftOf(ca, cb, qb);
    if (la != lb)
        return 1;
    if (la)
        return LeftOf(tb[0], ta[0], p) && (LeftOf(ta[1], ta[0], p) || LeftOf(tb[1], ta[1], p) ||
                                           LeftOf(tb[0], tb[1], p))
                   ? 15
                   : 1;
    return LeftOf(ta[1], tb[1], p) &&
                   (LeftOf(ta[1], ta[0], p) || LeftOf(ta[0], tb[0], p) || LeftOf(tb[0], tb[1], p))
               ? 15
               : 1;
}

int PnGeArc::N_NCaseClass(const PnGePoint& p, const PnGeArc& a, const PnGePoint& qa,
                          const PnGeArc& b, const PnGePoint& qb) {
    const PnGePoint ca = a.m_centerPt, cb = b.m_centerPt;
    PnGePoint ta[4], tb[4];
    CalcComTangentPt(a, b, ta, tb);
    const bool la = LeftOf(ca, cb, qa), lb = LeftOf(ca, cb, qb);
    if (la && !lb)
        return LeftOf(ta[2], tb[2], p) ? 5 : 3;
    if (!la && lb)
        return LeftOf(ta[3], tb[3], p) ? 5 : 3;
    const PnGeVector axis = cb - ca;
    if (Dot2(qa - ca, axis) < 0.0 && Dot2(qb - cb, axis) >= 0.0)
        return 7;
    if (LeftOf(tb[0], ta[0], p) && LeftOf(ta[1], tb[1], p)) {
        if (LeftOf(ta[1], ta[0], p))
            return 3;
        if (LeftOf(tb[0], tb[1], p))
            return 5;
    }
    return 1;
}

short PnGeArc::PtArcArcTanCircle(const PnGePoint& p, const PnGeArc& a1, const PnGePoint& q1,
                                 const PnGeArc& a2, const PnGePoint& q2) {
    const bool firstSmaller = a1.m_radius <= a2.m_radius;
    const PnGeArc& a = firstSmaller ? a1 : a2;
    const PnGeArc& b = firstSmaller ? a2 : a1;
    const PnGePoint& qa = firstSmaller ? q1 : q2;
    const PnGePoint& qb = firstSmaller ? q2 : q1;
    const int code = WhatCaseOfPtArcArc(p, a, qa, b, qb);
    if (!(code & 1))
        return 0;
    return CalcPtArcArc_Circle(code, a, b, p);
}

short PnGeArc::CalcPtArcArc_Circle(long code, const PnGeArc& a, const PnGeArc& b,
                                   const PnGePoint& p) {
    const double t2 = gvMathTol * gvMathTol;
    const bool onA = Dist2(a.m_centerPt, p) < t2, onB = Dist2(b.m_centerPt, p) < t2;
    if (onA && onB)
        return 0;
    if (onA)
        return SP_CalcPtArArCircle(code, 1, a, b, p);
    if (onB)
        return SP_CalcPtArArCircle(code, 2, a, b, p);
    PnGeVector na, nb;
    double aa[2], ba[2], ab[2], bb[2];
    if (!CalcCoeffPntEnt(p, a, na, aa, ba) || !CalcCoeffPntEnt(p, b, nb, ab, bb))
        return 0;
    const int ka = (code & 2) ? 1 : 0, kb = (code & 4) ? 1 : 0;
    double radii[2];
    PnGePoint centres[2];
    const int n =
        CalcCircleRadius(aa[ka], ba[ka], ab[kb], bb[kb], na, nb, 1.0, 0.0, radii, centres);
    return PtTan2Finish(n, p, radii, centres, (code & 8) ? 1 : 0);
}

short PnGeArc::SP_CalcPtArArCircle(long code, int which, const PnGeArc& a, const PnGeArc& b,
                                   const PnGePoint& p) {
    if ((which == 1 && !(code & 2)) || (which == 2 && !(code & 4)))
        return 0;
    const PnGeArc& g = which == 1 ? a : b;
    const PnGeArc& h = which == 1 ? b : a;
    const double rg = g.m_radius / 2.0;
    const bool hInside = which == 1 ? (code & 4) : (code & 2);
    const double dh = hInside ? std::fabs(h.m_radius - rg) : h.m_radius + rg;
    const PnGeArc c1(g.m_centerPt, rg, kPeCircle), c2(h.m_centerPt, dh, kPeCircle);
    int n = 0;
    PnGePoint x1, x2;
    c1.IntersectWith(c2, n, x1, x2, gvGeoTol);
    m_startAngle = 0.0;
    m_endAngle = 360.0;
    if (n == 0)
        return 0;
    return SetFull(PnGePoint(x1.x, x1.y, p.z), rg);
}

// --- Touching three ---------------------------------------------------------------------

double PnGeArc::PenaltyFunction(PnGeArc& s) const {
    return 0.4 * m_centerPt.DistanceToIn2D(s.m_centerPt) + 0.6 * std::fabs(s.m_radius - m_radius);
}

void PnGeArc::RearrangeCircle(long count, PnGeArc& guide, PnGeArc* list) {
    for (long i = 0; i + 1 < count; ++i) {
        long m = i;
        for (long j = i + 1; j < count; ++j)
            if (guide.PenaltyFunction(list[j]) < guide.PenaltyFunction(list[m]))
                m = j;
        if (m != i)
            std::swap(list[i], list[m]);
    }
}

int PnGeArc::Tan3Circle(const PnGeEntity& e1, const PnGeEntity& e2, const PnGeEntity& e3) {
    ArcFrame f(e1.EntType() == kPeArcEnt    ? static_cast<const PnGeArc&>(e1).CenterPt()
               : e1.EntType() == kPeLineEnt ? static_cast<const PnGeLine&>(e1).StartPt()
                                            : PnGePoint::kOrigin);
    for (const PnGeEntity* e : {&e1, &e2, &e3})
        f.Grow(*e);
    f.Fix();
    const auto c1 = f.In(e1), c2 = f.In(e2), c3 = f.In(e3);
    PnGeArc out(f.In(m_centerPt), f.In(m_radius), m_startAngle, m_endAngle, m_arcType);
    const int n = out.Tan3CircleIn(*c1, *c2, *c3);
    if (n > 0) {
        f.Out(out);
        *this = out;
    }
    return n;
}

int PnGeArc::Tan3CircleIn(const PnGeEntity& e1, const PnGeEntity& e2, const PnGeEntity& e3) {
    const PeEntityType t1 = e1.EntType(), t2 = e2.EntType(), t3 = e3.EntType();
    for (PeEntityType t : {t1, t2, t3})
        if (t != kPeLineEnt && t != kPeArcEnt)
            return 0;
    double radii[16];
    PnGePoint centres[16];
    int n = 0;
    PnGePoint base = PnGePoint::kOrigin;
    if (t1 == kPeLineEnt && t2 == kPeLineEnt && t3 == kPeLineEnt) {
        double l[3][3];
        const PnGeEntity* es[3] = {&e1, &e2, &e3};
        for (int i = 0; i < 3; ++i)
            if (!static_cast<const PnGeLine*>(es[i])->NormalizeLineEQ(l[i][0], l[i][1], l[i][2]))
                return 0;
        double b12[2][3], b13[2][3];
        const int n12 = CalcCoeffLineLine(l[0], l[1], b12),
                  n13 = CalcCoeffLineLine(l[0], l[2], b13);
        for (int i = 0; i < n12; ++i)
            for (int j = 0; j < n13; ++j) {
                PnGePoint c;
                if (CPofTan3Line(b12[i], b13[j], c)) {
                    const double r = std::fabs(l[0][0] * c.x + l[0][1] * c.y + l[0][2]);
                    if (r > 0.0 && Finite(c)) {
                        centres[n] = c;
                        radii[n++] = r;
                    }
                }
            }
    } else {
        const PnGeArc* arc;
        const PnGeEntity *o1, *o2;
        if (t1 != kPeLineEnt) {
            arc = static_cast<const PnGeArc*>(&e1);
            o1 = &e2;
            o2 = &e3;
        } else if (t2 == kPeLineEnt) {
            arc = static_cast<const PnGeArc*>(&e3);
            o1 = &e2;
            o2 = &e1;
        } else {
            arc = static_cast<const PnGeArc*>(&e2);
            o1 = &e1;
            o2 = &e3;
        }
        base = arc->m_centerPt;
        const double r0 = arc->m_radius;
        PnGeVector n1, n2;
        double a1[4], b1[4], a2[4], b2[4];
        const int k1 = CalcCoeffEntEnt(*arc, *o1, n1, a1, b1);
        const int k2 = CalcCoeffEntEnt(*arc, *o2, n2, a2, b2);
        if (k1 && k2) {
            for (int i = 0; i < 4; ++i) {
                const double e = i <= 1 ? 1.0 : -1.0;
                for (int j = i <= 1 ? 0 : 2; j < (i <= 1 ? 2 : 4); ++j)
                    n += CalcCircleRadius(a1[i], b1[i], a2[j], b2[j], n1, n2, e, r0, radii + n,
                                          centres + n);
            }
        } else if (k1 || k2) {
            const PnGeArc& conc = static_cast<const PnGeArc&>(k1 ? *o2 : *o1);
            const double g = std::fabs(r0 - conc.m_radius) / 2.0;
            double* a = k1 ? a1 : a2;
            double* b = k1 ? b1 : b2;
            PnGeVector& nn = k1 ? n1 : n2;
            const bool larger = conc.m_radius > r0;
            n = MakeCircleSpecialCase(g, 2, larger ? a : a + 2, larger ? b : b + 2, nn,
                                      larger ? 1.0 : -1.0, r0, radii, centres);
        } else {
            return 0;
        }
    }
    PnGeArc list[16];
    int k = 0;
    for (int i = 0; i < n; ++i) {
        const PnGePoint c(base.x + centres[i].x, base.y + centres[i].y, 0.0);
        if (Finite(c) && radii[i] > 0.0)
            list[k++] = PnGeArc(c, radii[i], 0.0, 360.0, kPeCircle);
    }
    PnGeArc guide = *this;
    RearrangeCircle(k, guide, list);
    if (k > 0)
        *this = list[0];
    return k;
}
