#include "pnshape/PnGeSpline.h"
#include "pnshape/GfGeometry.h"
#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeEllipse.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGeTol.h"
#include "GeMath.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Samples per knot span of the searches; enough to separate the crossings a
// span of degree up to 20 can have with a line or a conic.
constexpr int kSamplesPerSpan = 48;

// Room of the callers' fixed point arrays.
constexpr int kMaxFixedHits = 100;

struct Span {
    double a, b;
};

std::vector<Span> Spans(const PnGeSpline& s) {
    std::vector<Span> out;
    const int k = s.Order(), n = s.Count();
    if (k < 1 || k > PnGeSpline::kMaxOrder || n < k || !s.Knots())
        return out;
    for (int i = k - 1; i < n; ++i)
        if (s.KnotAt(i + 1) > s.KnotAt(i))
            out.push_back({s.KnotAt(i), s.KnotAt(i + 1)});
    return out;
}

double Size(const PnGeSpline& s) {
    PnGePoint lo, hi;
    s.GetConvexHullBox(lo, hi);
    return std::max({hi.x - lo.x, hi.y - lo.y, 1e-300});
}

// The roots of f on the spline's range: sign changes by bisection, and
// touching minima of |f| by golden section when they reach zero within eps.
std::vector<double> ScalarRoots(const PnGeSpline& s, const std::function<double(double)>& f,
                                double eps) {
    std::vector<double> roots;
    for (const Span& sp : Spans(s)) {
        const int N = kSamplesPerSpan;
        std::vector<double> ts(N + 1), fs(N + 1);
        for (int i = 0; i <= N; ++i) {
            ts[i] = i == N ? sp.b : sp.a + (sp.b - sp.a) * i / N;
            fs[i] = f(ts[i]);
        }
        for (int i = 0; i <= N; ++i) {
            if (std::fabs(fs[i]) <= eps * 1e-3) {
                roots.push_back(ts[i]);
                continue;
            }
            if (i < N && std::fabs(fs[i + 1]) > eps * 1e-3 && (fs[i] < 0) != (fs[i + 1] < 0)) {
                double a = ts[i], b = ts[i + 1], fa = fs[i];
                for (int it = 0; it < 200 && b - a > 1e-16 * (1.0 + std::fabs(a)); ++it) {
                    const double m = 0.5 * (a + b), fm = f(m);
                    if ((fm < 0) == (fa < 0)) {
                        a = m;
                        fa = fm;
                    } else {
                        b = m;
                    }
                }
                roots.push_back(0.5 * (a + b));
            }
            // A touch: |f| smaller than at both neighbours without a sign change.
            if (i > 0 && i < N && std::fabs(fs[i]) <= std::fabs(fs[i - 1]) &&
                std::fabs(fs[i]) <= std::fabs(fs[i + 1]) && (fs[i - 1] < 0) == (fs[i] < 0) &&
                (fs[i + 1] < 0) == (fs[i] < 0)) {
                double a = ts[i - 1], b = ts[i + 1];
                const double g = 0.5 * (std::sqrt(5.0) - 1.0);
                double c = b - g * (b - a), d = a + g * (b - a);
                for (int it = 0; it < 120; ++it) {
                    if (std::fabs(f(c)) < std::fabs(f(d)))
                        b = d;
                    else
                        a = c;
                    c = b - g * (b - a);
                    d = a + g * (b - a);
                }
                const double t = 0.5 * (a + b);
                if (std::fabs(f(t)) <= eps)
                    roots.push_back(t);
            }
        }
    }
    std::sort(roots.begin(), roots.end());
    return roots;
}

void AddUnique(PnArrayTemplate<PnGeSplineHit>& hits, const PnGeSplineHit& h, double tol) {
    for (int i = 0; i < hits.GetSize(); ++i)
        if (std::hypot(hits[i].pt.x - h.pt.x, hits[i].pt.y - h.pt.y) <= tol)
            return;
    hits.Add(h);
}

// The roots of f kept where the other curve holds the point (onOther gives
// its own parameter); distinct within 1e-9 of the size.
template <class OnOther>
int HitsFromRoots(const PnGeSpline& s, const std::function<double(double)>& f, double size,
                  OnOther&& onOther, PnArrayTemplate<PnGeSplineHit>& hits) {
    for (double t : ScalarRoots(s, f, 1e-9 * size)) {
        PnGeSplineHit h;
        h.t = t;
        h.pt = s.PointAtParam(t);
        if (onOther(h.pt, h.u))
            AddUnique(hits, h, 1e-9 * size);
    }
    return hits.GetSize();
}

} // namespace

// --- Point location ---------------------------------------------------------------------

short PnGeSpline::IntPointSpline(PnGePoint& p, double tol, double& t) const {
    if (!m_pKnots || m_order < 1 || m_order > kMaxOrder || m_count < m_order)
        return 0;
    if (!std::isfinite(p.x) || !std::isfinite(p.y))
        return 0;
    const PnGePoint S = StartPt();
    if (p.IsEqualTo(S, tol)) {
        t = m_pKnots[m_order - 1];
        p = S;
        return 1;
    }
    const PnGePoint E = EndPt();
    if (p.IsEqualTo(E, tol)) {
        t = m_pKnots[m_count];
        p = E;
        return 1;
    }
    double bestT = 0.0, bestD = 1e300;
    PnGePoint bestP;
    for (const Span& sp : Spans(*this)) {
        // Start from the nearest of a few samples, then Newton on the foot point.
        double s0 = sp.a, d0 = 1e300;
        for (int i = 0; i <= 16; ++i) {
            const double s = sp.a + (sp.b - sp.a) * i / 16;
            const PnGePoint q = PointAtParam(s);
            const double d = std::hypot(q.x - p.x, q.y - p.y);
            if (d < d0) {
                d0 = d;
                s0 = s;
            }
        }
        // The nearest sample brackets the foot point; golden section finds it
        // whatever the curvature, Newton then polishes it.
        const double step = (sp.b - sp.a) / 16;
        double lo = std::max(sp.a, s0 - step), hi = std::min(sp.b, s0 + step);
        auto dist = [&](double u) {
            const PnGePoint q = PointAtParam(u);
            return std::hypot(q.x - p.x, q.y - p.y);
        };
        double s = pnshape::detail::GoldenMin(dist, lo, hi, 80, 1e-15);
        if (dist(s0) < dist(s))
            s = s0;
        for (int it = 0; it < 30; ++it) {
            PnGePoint out[2];
            if (!BspPoint(s, 1, out))
                break;
            const double dx = out[0].x - p.x, dy = out[0].y - p.y;
            const double h = out[1].x * out[1].x + out[1].y * out[1].y;
            if (!(h > 0.0))
                break;
            const double next = std::clamp(s - (out[1].x * dx + out[1].y * dy) / h, sp.a, sp.b);
            if (!(dist(next) < dist(s)))
                break;
            s = next;
        }
        const PnGePoint q = PointAtParam(s);
        const double d = std::hypot(q.x - p.x, q.y - p.y);
        if (d < bestD) {
            bestD = d;
            bestT = s;
            bestP = q;
        }
    }
    if (!(bestD <= tol))
        return 0;
    t = bestT;
    p = bestP;
    return 1;
}

short PnGeSpline::IsOn(const PnGePoint& p, double& t, double tol) const {
    PnGePoint q = p;
    return IntPointSpline(q, tol, t);
}

short PnGeSpline::IsOn(const PnGePoint& p, double tol) const {
    double t = 0.0;
    return IsOn(p, t, tol);
}

short PnGeSpline::ParamAtPoint(const PnGePoint& p, double& t, double tol) const {
    return IsOn(p, t, tol) ? 1 : 0;
}

PnGePoint PnGeSpline::PrjPointOnCurve(const PnGePoint& p, double& t, double tol) const {
    PnGePoint q = p;
    if (!IntPointSpline(q, tol, t))
        return PnGePoint::kOrigin;
    return PointAtParam(t);
}

PnGePoint PnGeSpline::PrjPointOnCurve(const PnGePoint& p, double tol) const {
    double t = 0.0;
    return PrjPointOnCurve(p, t, tol);
}

short PnGeSpline::IsClosed(double tol) const {
    return StartPt().IsEqualTo(EndPt(), tol);
}

void PnGeSpline::GetConvexHullBox(PnGePoint& min, PnGePoint& max) const {
    min.x = min.y = 1e38;
    max.x = max.y = -1e38;
    for (int i = 0; i < m_count && m_pControls; ++i) {
        const PnGePoint c = m_pControls[i].GetPt();
        min.x = std::min(min.x, c.x);
        min.y = std::min(min.y, c.y);
        max.x = std::max(max.x, c.x);
        max.y = std::max(max.y, c.y);
    }
}

void PnGeSpline::FindMinMaxDistanceFromLine(PnGeLine* l, double* min, double* max) const {
    *min = 1e30;
    *max = -1e30;
    const PnGePoint s = l->StartPt();
    PnGeVector U = l->EndPt() - s;
    U.Normalize();
    const PnGeVector N(-U.y, U.x, 0.0);
    for (int i = 0; i < m_count && m_pControls; ++i) {
        const PnGePoint c = m_pControls[i].GetPt();
        const double d = N.x * (c.x - s.x) + N.y * (c.y - s.y);
        *min = std::min(*min, d);
        *max = std::max(*max, d);
    }
}

// --- Intersections ------------------------------------------------------------------------

int PnGeSpline::IntSplineLine(const PnGeLine& l, PnArrayTemplate<PnGeSplineHit>& hits) const {
    hits.RemoveAll();
    const PnGePoint a = l.StartPt(), b = l.EndPt();
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    if (!(len > 0.0) || Spans(*this).empty())
        return 0;
    const double nx = -(b.y - a.y) / len, ny = (b.x - a.x) / len;
    const double size = Size(*this);
    auto f = [&](double t) {
        const PnGePoint p = PointAtParam(t);
        return nx * (p.x - a.x) + ny * (p.y - a.y);
    };
    const double onTol = std::max(gvGeoTol, 1e-9 * size);
    return HitsFromRoots(
        *this, f, size,
        [&](const PnGePoint& p, double& u) { return l.IntersectWith(p, u, onTol) != 0; }, hits);
}

int PnGeSpline::IntSplineArc(const PnGeArc& a, PnArrayTemplate<PnGeSplineHit>& hits) const {
    hits.RemoveAll();
    const PnGePoint c = a.CenterPt();
    const double r = std::fabs(a.Radius());
    if (!(r > 0.0) || Spans(*this).empty())
        return 0;
    const double size = std::max(Size(*this), r);
    auto f = [&](double t) {
        const PnGePoint p = PointAtParam(t);
        return std::hypot(p.x - c.x, p.y - c.y) - r;
    };
    const double onTol = std::max(gvGeoTol, 1e-9 * size);
    return HitsFromRoots(
        *this, f, size, [&](const PnGePoint& p, double& u) { return a.IsOn(p, u, onTol) != 0; },
        hits);
}

int PnGeSpline::IntSplineEllipse(const PnGeEllipse& e, PnArrayTemplate<PnGeSplineHit>& hits) const {
    hits.RemoveAll();
    const double ra = e.MajorRadius(), rb = e.MinorRadius();
    if (!(ra > 0.0) || !(rb > 0.0) || Spans(*this).empty())
        return 0;
    const PnGePoint c = e.CenterPt();
    const double phi = e.MajorAxisAng() * M_PI / 180.0;
    const double cs = std::cos(phi), sn = std::sin(phi);
    const double size = std::max(Size(*this), ra);
    // Distance-like residual: the ellipse's level set scaled to a length.
    auto f = [&](double t) {
        const PnGePoint p = PointAtParam(t);
        const double x = (p.x - c.x) * cs + (p.y - c.y) * sn;
        const double y = -(p.x - c.x) * sn + (p.y - c.y) * cs;
        return (std::hypot(x / ra, y / rb) - 1.0) * rb;
    };
    const double onTol = std::max(gvGeoTol, 1e-8 * size);
    return HitsFromRoots(
        *this, f, size, [&](const PnGePoint& p, double& u) { return e.IsOn(p, u, onTol) != 0; },
        hits);
}

int PnGeSpline::IntSplineSpline(const PnGeSpline& o, PnArrayTemplate<PnGeSplineHit>& hits) const {
    hits.RemoveAll();
    const std::vector<Span> sa = Spans(*this), sb = Spans(o);
    if (sa.empty() || sb.empty())
        return 0;
    const double size = std::max(Size(*this), Size(o));
    auto sample = [](const PnGeSpline& s, const std::vector<Span>& spans, std::vector<double>& ts,
                     std::vector<PnGePoint>& ps) {
        for (const Span& sp : spans)
            for (int i = 0; i < kSamplesPerSpan; ++i)
                ts.push_back(sp.a + (sp.b - sp.a) * i / kSamplesPerSpan);
        ts.push_back(spans.back().b);
        for (double t : ts)
            ps.push_back(s.PointAtParam(t));
    };
    std::vector<double> ta, tb;
    std::vector<PnGePoint> pa, pb;
    sample(*this, sa, ta, pa);
    sample(o, sb, tb, pb);
    const double t0 = m_pKnots[m_order - 1], t1 = m_pKnots[m_count];
    const double u0 = o.KnotAt(o.Order() - 1), u1 = o.KnotAt(o.Count());
    // Newton on P(t) - Q(u) = 0 from a pair of nearby samples.
    auto refine = [&](double t, double u) {
        for (int it = 0; it < 50; ++it) {
            PnGePoint P[2], Q[2];
            if (!BspPoint(t, 1, P) || !o.BspPoint(u, 1, Q))
                return;
            const double dx = P[0].x - Q[0].x, dy = P[0].y - Q[0].y;
            if (std::hypot(dx, dy) <= 1e-12 * size)
                break;
            const double det = -P[1].x * Q[1].y + P[1].y * Q[1].x;
            if (std::fabs(det) < 1e-300)
                return;
            const double dt = (-dx * -Q[1].y - -dy * -Q[1].x) / det;
            const double du = (P[1].x * -dy - P[1].y * -dx) / det;
            t = std::clamp(t + dt, t0, t1);
            u = std::clamp(u + du, u0, u1);
        }
        const PnGePoint P = PointAtParam(t), Q = o.PointAtParam(u);
        if (std::hypot(P.x - Q.x, P.y - Q.y) > 1e-8 * size)
            return;
        AddUnique(hits, {P, t, u}, 1e-7 * size);
    };
    for (size_t i = 0; i + 1 < pa.size(); ++i)
        for (size_t j = 0; j + 1 < pb.size(); ++j) {
            PnGePoint q;
            double s = 0.0, v = 0.0;
            PnGePoint a1 = pa[i], a2 = pa[i + 1], b1 = pb[j], b2 = pb[j + 1];
            const double d1x = a2.x - a1.x, d1y = a2.y - a1.y, d2x = b2.x - b1.x, d2y = b2.y - b1.y;
            const double den = d1x * d2y - d1y * d2x;
            if (std::fabs(den) < 1e-300)
                continue;
            const double d3x = b1.x - a1.x, d3y = b1.y - a1.y;
            s = (d3x * d2y - d3y * d2x) / den;
            v = (d3x * d1y - d3y * d1x) / den;
            (void)q;
            if (s < -0.01 || s > 1.01 || v < -0.01 || v > 1.01)
                continue;
            refine(ta[i] + (ta[i + 1] - ta[i]) * std::clamp(s, 0.0, 1.0),
                   tb[j] + (tb[j + 1] - tb[j]) * std::clamp(v, 0.0, 1.0));
        }
    // Touching curves: a sample of one within reach of the other.
    for (size_t i = 0; i < pa.size(); ++i) {
        double u = 0.0;
        PnGePoint p = pa[i];
        if (o.IntPointSpline(p, 1e-6 * size, u))
            refine(ta[i], u);
    }
    return hits.GetSize();
}

int PnGeSpline::IntersectWith(const PnGeCurve& other, PnArrayTemplate<PnGeSplineHit>& hits) const {
    hits.RemoveAll();
    switch (other.EntType()) {
    case kPeLineEnt:
        return IntSplineLine(static_cast<const PnGeLine&>(other), hits);
    case kPeArcEnt:
        return IntSplineArc(static_cast<const PnGeArc&>(other), hits);
    case kPeEllipseEnt:
        return IntSplineEllipse(static_cast<const PnGeEllipse&>(other), hits);
    case kPeSplineEnt:
        return IntSplineSpline(static_cast<const PnGeSpline&>(other), hits);
    default: {
        // Other curves (polylines) answer from their own side.
        int n = 0;
        std::vector<PnGePoint> pts(1024);
        other.IntersectWith(*this, n, pts.data());
        for (int i = 0; i < n && i < static_cast<int>(pts.size()); ++i) {
            double t = 0.0;
            if (IsOn(pts[i], t, gvGeoTol))
                hits.Add({pts[i], t, 0.0});
        }
        return hits.GetSize();
    }
    }
}

int PnGeSpline::IntersectWith(const PnGeCurve& other, int& n, PnGePoint* pts) const {
    n = 0;
    PnArrayTemplate<PnGeSplineHit> hits(32);
    const int c = IntersectWith(other, hits);
    int result = 0;
    // The fixed array holds kMaxFixedHits; the growable form gives them all.
    const int kept = std::min(c, kMaxFixedHits);
    for (int i = 0; i < kept; ++i)
        pts[n++] = hits[i].pt;
    if (c > 0)
        result = (std::min(c, 255) << 8) | 1;
    // End points on the other curve that the curve search did not give.
    const PnGePoint ends[4] = {StartPt(), EndPt(), other.StartPt(), other.EndPt()};
    const int bits[4] = {0x4, 0x8, 0x10, 0x20};
    for (int e = 0; e < 4; ++e) {
        double t = 0.0;
        const short on = e < 2 ? other.IsOn(ends[e], t, gvGeoTol) : IsOn(ends[e], t, gvGeoTol);
        if (!on)
            continue;
        bool found = false;
        for (int i = 0; i < kept && !found; ++i)
            found = ends[e].IsEqualTo(pts[i], gvGeoTol);
        if (found)
            continue;
        result |= bits[e];
        if (n == 0) {
            pts[0] = ends[e];
            n = 1;
            result = (result & 0xff) | 0x101;
        }
    }
    return result;
}

int PnGeSpline::CountSpecialCase(int how, const PnGePoint& a, const PnGePoint& b, double x,
                                 double y, double) const {
    PnGePoint lo, hi;
    GetMBox(lo, hi);
    const PnGeLine ray(PnGePoint(x, y, 0.0), PnGePoint(std::max(hi.x, x) + 10.0, y, 0.0),
                       kPeStartBoundedRay);
    PnArrayTemplate<PnGeSplineHit> hits(16);
    const int n = IntSplineLine(ray, hits);
    const int s = how == 1 ? 1 : -1;
    int sum = 0;
    for (int i = 0; i < n; ++i) {
        PnGePoint out[2];
        BspPoint(hits[i].t, 1, out);
        if (hits[i].pt.IsEqualTo(a, gvGeoTol))
            sum += s;
        else if (hits[i].pt.IsEqualTo(b, gvGeoTol))
            sum -= s;
        else if (out[1].y < 0.0)
            sum -= 2 * s;
        else if (out[1].y > 0.0)
            sum += 2 * s;
    }
    return sum;
}

int PnGeSpline::RectPick(int mode, PnGePoint& p1, PnGePoint& p2, PnGePoint& p3, int& n,
                         unsigned short** list) {
    n = 0;
    if (list)
        *list = nullptr;
    const int base = mode & 0x600;
    if (base == 0x200)
        return PnGeCurve::RectPick(mode, p1, p2, p3, n, nullptr);
    if (base)
        return 0;
    PnArrayTemplate<PnGeSplineHit> hits(8);
    const int pick = mode & 0x30;
    if (pick == 0x00 || pick == 0x10) {
        const PnGePoint p4 = p2 + (p3 - p1);
        const PnGePoint corner[4] = {p1, p2, p4, p3};
        for (int i = 0; i < 4; ++i) {
            const PnGePoint& a = corner[i];
            const PnGePoint& b = corner[(i + 1) % 4];
            if (a.IsEqualTo(b, gvGeoTol))
                continue;
            if (IntSplineLine(PnGeLine(a, b, kPeSegment), hits) > 0)
                return pick == 0x10 ? 1 : 0;
        }
        return GfIsInShearRect(StartPt(), p1, p2, p3) ? 1 : 0;
    }
    if (pick == 0x20) {
        if (p1.IsEqualTo(p2, gvGeoTol))
            return 0;
        return IntSplineLine(PnGeLine(p1, p2, kPeSegment), hits) > 0 ? 1 : 0;
    }
    return 0;
}

// --- Measures -----------------------------------------------------------------------------

double PnGeSpline::BspLength(double a, double b) const {
    if (b - a < 1e-7)
        return 0.0;
    const double m = 0.5 * (a + b), h = 0.5 * (b - a);
    static const double x[3] = {0.0, 0.7745966692, -0.7745966692};
    static const double w[3] = {0.88888888889, 0.55555555556, 0.55555555556};
    double sum = 0.0;
    for (int i = 0; i < 3; ++i) {
        PnGePoint out[2];
        if (BspPoint(m + h * x[i], 1, out))
            sum += w[i] * std::hypot(out[1].x, out[1].y);
    }
    return h * sum;
}

double PnGeSpline::BspCvLength(double a, double b) const {
    if (b - a < 1e-4)
        return 0.0;
    const int m = m_count < 6 ? 1 : m_count / 3;
    const double h = (b - a) / m;
    double sum = 0.0, t = a;
    for (int i = 0; i < m - 1; ++i, t += h)
        sum += BspLength(t, t + h);
    return sum + BspLength(t, b);
}

double PnGeSpline::Length() const {
    return BspCvLength(0.0, 1.0);
}

double PnGeSpline::Area(double* mx, double* my, int direction, double scale) const {
    if (!m_pKnots || m_order < 1 || m_order > kMaxOrder || m_count < m_order)
        return 0.0;
    int N = m_count > 50 ? 2 * m_count : 50;
    if (StartPt().IsEqualTo(EndPt(), 1e-5))
        N *= 2;
    const double t0 = m_pKnots[m_order - 1], t1 = m_pKnots[m_count];
    const double d = (t1 - t0) / N;
    double sum = 0.0;
    PnGePoint prev = PointAtParam(t0);
    for (int i = 1; i <= N; ++i) {
        const PnGePoint p = PointAtParam(i == N ? t1 : t0 + i * d);
        sum += PnGeLine(prev, p, kPeSegment).Area(mx, my, direction, scale);
        prev = p;
    }
    return sum;
}

void PnGeSpline::GetApproximatePts(double tol, int& n, PnGePoint*& pts) const {
    n = 0;
    pts = nullptr;
    if (!m_pKnots || m_order < 1 || m_order > kMaxOrder || m_count < m_order)
        return;
    const double t0 = m_pKnots[m_order - 1];
    const double d = (m_pKnots[m_count] - t0) / m_count;
    std::vector<std::pair<double, PnGePoint>> nodes;
    // Halves a chord while its midpoint strays by tol or more; depth-bounded so
    // that tol 0 still ends.
    std::function<void(double, const PnGePoint&, double, const PnGePoint&, int)> refine =
        [&](double a, const PnGePoint& pa, double b, const PnGePoint& pb, int depth) {
            if (a > b - 0.0001 || depth > 40) {
                nodes.push_back({b, pb});
                return;
            }
            const double m = 0.5 * (a + b);
            const PnGePoint pm = PointAtParam(m);
            const double dev = std::hypot(pm.x - 0.5 * (pa.x + pb.x), pm.y - 0.5 * (pa.y + pb.y));
            if (!(dev >= tol)) {
                nodes.push_back({m, pm});
                nodes.push_back({b, pb});
                return;
            }
            refine(a, pa, m, pm, depth + 1);
            refine(m, pm, b, pb, depth + 1);
        };
    for (int i = 0; i < m_count; ++i) {
        const double a = t0 + i * d, b = i + 1 == m_count ? m_pKnots[m_count] : t0 + (i + 1) * d;
        const PnGePoint pa = PointAtParam(a);
        nodes.push_back({a, pa});
        refine(a, pa, b, PointAtParam(b), 0);
    }
    pts = new PnGePoint[nodes.size()];
    for (const auto& nd : nodes)
        if (n == 0 || !nd.second.IsEqualTo(pts[n - 1], tol))
            pts[n++] = nd.second;
}
