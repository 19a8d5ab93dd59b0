#include "pnshape/PnGePolyline.h"
#include "pnshape/GfGeometry.h"
#include "pnshape/PnGeTol.h"
#include "GeMath.h"
#include "PolySegment.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

using namespace pnshape::detail;

// --- Parameters ----------------------------------------------------------------------

short PnGePolyline::VtxIdxFromLength(double t, double& before, int& seg, double& segFrac) const {
    const int ns = SegmentCount();
    std::vector<double> lens(ns);
    double total = 0.0;
    for (int i = 0; i < ns; ++i)
        total += lens[i] = GetLengthOfSegment(i);
    const double target = t * total;
    double a = 0.0;
    seg = 0;
    for (int i = 0; i < ns; ++i) {
        a += lens[i];
        if (a >= target - gvGeoTol) {
            seg = i;
            a -= lens[i];
            segFrac = total > 0.0 ? lens[i] / total : 0.0;
            break;
        }
    }
    before = total > 0.0 ? a / total : 0.0;
    return 1;
}

PnGePoint PnGePolyline::PointAtParam(double t) const {
    if (SegmentCount() == 0)
        return StartPt();
    double before = 0.0, frac = 0.0;
    int seg = 0;
    // Past the end the last segment is extrapolated.
    if (t > 1.0) {
        seg = SegmentCount() - 1;
        double b2 = 0.0;
        int s2 = 0;
        VtxIdxFromLength(1.0, b2, s2, frac);
        before = b2;
        seg = s2;
    } else {
        VtxIdxFromLength(t, before, seg, frac);
    }
    if (std::fabs(frac) < gvGeoTol)
        frac = 1.0;
    const double tau = (t - before) / frac;
    PolySegment s;
    MakeSegment(*this, seg, s);
    if (s.isArc)
        return s.arc.PointAtParam(s.bulge < 0.0 ? 1.0 - tau : tau);
    return s.line.PointAtParam(tau);
}

short PnGePolyline::IsOn(const PnGePoint& p, double& t, double tol) const {
    if (m_nCount < 1)
        return 0;
    PolySegment s;
    double sum = 0.0;
    for (int i = 0; MakeSegment(*this, i, s); ++i) {
        if (!s.Curve().IsOn(p, tol)) {
            sum += GetLengthOfSegment(i);
            continue;
        }
        const double inside = s.isArc ? GetLengthOfSegmentPt(i, p) : m_pVertices[i].DistanceTo(p);
        const double total = Length();
        t = std::fabs(total) < gvGeoTol ? 1.0 : (sum + inside) / total;
        return 1;
    }
    return 0;
}

short PnGePolyline::IsOn(const PnGePoint& p, double tol) const {
    PolySegment s;
    const int segments = m_nCount < 2 ? 0 : SegmentCount();
    for (int i = 0; i < segments; ++i)
        if (!ReachOf(*this, i).Away(p, tol) && MakeSegment(*this, i, s) && s.Curve().IsOn(p, tol))
            return 1;
    return 0;
}

short PnGePolyline::ParamAtPoint(const PnGePoint& p, double& t, double tol) const {
    return IsOn(p, t, tol) ? 1 : 0;
}

double PnGePolyline::DistanceTo(const PnGePoint& p, PnGePoint& closest, double tol) const {
    if (m_nCount < 2)
        return -1.0;
    double best = -1.0;
    PolySegment s;
    for (int i = 0; MakeSegment(*this, i, s); ++i) {
        PnGePoint q;
        const double d = s.Curve().DistanceTo(p, q, tol);
        if (d >= 0.0 && (best < 0.0 || d < best)) {
            best = d;
            closest = q;
        }
    }
    return best;
}

double PnGePolyline::DistanceTo(const PnGePoint& p, double tol) const {
    PnGePoint q;
    return DistanceTo(p, q, tol);
}

PnGePoint PnGePolyline::PrjPointOnCurve(const PnGePoint& p, double tol) const {
    double best = 1e8;
    PnGePoint result = PnGePoint::kOrigin;
    PolySegment s;
    for (int i = 0; MakeSegment(*this, i, s); ++i) {
        double tau = -1.0;
        const PnGePoint q = s.Curve().PrjPointOnCurve(p, tau, tol);
        const double d = p.DistanceTo(q);
        if (tau >= -gvGeoTol && tau <= 1.0 + gvGeoTol && d < best)
            best = d, result = q;
    }
    if (!m_bClosed && m_nCount >= 2) {
        // An open polyline extends at its two ends.
        auto extend = [&](int i) {
            if (!MakeSegment(*this, i, s))
                return;
            const PnGePoint q = s.isArc ? s.arc.PrjPointOnCurve(p, tol)
                                        : s.line.GetInfiniteLine().PrjPointOnCurve(p, tol);
            if (p.DistanceTo(q) < best)
                best = p.DistanceTo(q), result = q;
        };
        extend(0);
        if (m_nCount > 2)
            extend(m_nCount - 2);
    }
    return result;
}

PnGePoint PnGePolyline::PrjPointOnCurve(const PnGePoint& p, double& t, double tol) const {
    const PnGePoint q = PrjPointOnCurve(p, tol);
    ParamAtPoint(q, t, tol);
    return q;
}

PnGePoint PnGePolyline::GetClosestVertex(const PnGePoint& p, double) const {
    double best = 1e7;
    PnGePoint r = p;
    for (int32_t i = 0; i < m_nCount; ++i)
        if (p.DistanceTo(m_pVertices[i]) < best)
            best = p.DistanceTo(m_pVertices[i]), r = m_pVertices[i];
    return r;
}

PnGePoint PnGePolyline::NearPoint(PnGePoint& p) const {
    double best = 1e10;
    PnGePoint r = PnGePoint::kOrigin;
    for (int32_t i = 0; i < m_nCount; ++i)
        if (p.DistanceTo(m_pVertices[i]) < best)
            best = p.DistanceTo(m_pVertices[i]), r = m_pVertices[i];
    return r;
}

short PnGePolyline::SnapVertex(PnGePoint& p, int& i, PnGePoint& v, double tol) const {
    for (int32_t k = 0; k < m_nCount; ++k) {
        if (p.IsEqualTo(m_pVertices[k], tol)) {
            v = m_pVertices[k];
            i = k;
            return 1;
        }
    }
    return 0;
}

short PnGePolyline::GetPickedVertexNum(PnGePoint* p, int& i, double tol) const {
    PolySegment s;
    for (int k = 0; MakeSegment(*this, k, s); ++k) {
        if (s.Curve().IsOn(*p, tol)) {
            i = k;
            return 1;
        }
    }
    return 0;
}

int PnGePolyline::GetPointFromLength(int i, const PnGePoint& from, double len, PnGePoint& out,
                                     double& angle) const {
    if (m_nCount < 2)
        return 0;
    const PnGePoint a = m_pVertices[i], b = m_pVertices[(i + 1) % m_nCount];
    if (a == b)
        return i;
    if (IsArcSegment(i)) {
        PnGePoint c;
        double r = 0.0;
        GetCpRadius(i, c, r);
        const bool ccw = m_pBulges[i] > 0.0;
        out = from;
        out.RotateBy((ccw ? 1.0 : -1.0) * RadToDeg(len / r), c);
        angle = GfSpecificAngle((out - c).Angle() + (ccw ? 90.0 : -90.0));
    } else {
        const double r = from.DistanceTo(b);
        if (std::fabs(len - r) < gvGeoTol)
            out = b;
        else if (r > len)
            out = from + a.UnitVector(b) * len;
    }
    return out.IsEqualTo(b, gvGeoTol) ? i + 1 : i;
}

int PnGePolyline::_GetDividePtsCommon(double first, double step, PnGePoint** pts,
                                      double** angles) const {
    PnGePoint cur = m_nCount > 0 ? m_pVertices[0] : PnGePoint::kOrigin;
    double c = 0.0, d = first;
    int j = 0;
    for (int i = 0; i < SegmentCount(); ++i) {
        const double f = c + GetLengthOfSegment(i);
        const PnGeVector u = m_pVertices[i].UnitVector(m_pVertices[(i + 1) % m_nCount]);
        while (c + d < f - gvGeoTol) {
            if (IsArcSegment(i)) {
                GetPointFromLength(i, cur, d, (*pts)[j], (*angles)[j]);
            } else {
                (*pts)[j] = cur + u * d;
                (*angles)[j] = u.Angle();
            }
            cur = (*pts)[j];
            c += d;
            ++j;
            d = step;
        }
        d -= f - c;
        cur = m_pVertices[(i + 1) % m_nCount];
        c = f;
    }
    return j;
}

int PnGePolyline::GetDividePts(int n, PnGePoint** pts, double** angles) const {
    if (n < 2)
        return 0;
    *pts = new PnGePoint[n - 1];
    *angles = new double[n - 1];
    const double step = Length() / n;
    if (!(step > 0.0))
        return 0;
    return _GetDividePtsCommon(step, step, pts, angles);
}

int PnGePolyline::GetDividePts(short fromStart, double step, PnGePoint** pts,
                               double** angles) const {
    if (std::fabs(step) < gvGeoTol)
        return 0;
    const double len = Length(), kd = len / step;
    if (!(kd >= 1.0) || kd > 1e8)
        return 0;
    const int k = static_cast<int>(kd);
    *pts = new PnGePoint[k];
    *angles = new double[k];
    return _GetDividePtsCommon(fromStart ? step : len - k * step, step, pts, angles);
}

void PnGePolyline::GetMBox(PnGePoint& min, PnGePoint& max) const {
    min.Set(1e38, 1e38, 1e38);
    max.Set(-1e38, -1e38, -1e38);
    PolySegment s;
    for (int i = 0; MakeSegment(*this, i, s); ++i) {
        PnGePoint lo(1e38, 1e38, 1e38), hi(-1e38, -1e38, -1e38);
        s.Curve().GetMBox(lo, hi);
        min.Set(std::min(min.x, lo.x), std::min(min.y, lo.y), std::min(min.z, lo.z));
        max.Set(std::max(max.x, hi.x), std::max(max.y, hi.y), std::max(max.z, hi.z));
    }
}

double PnGePolyline::Area(double* mx, double* my, int direction, double scale) const {
    double sum = 0.0;
    PolySegment s;
    for (int i = 0; MakeSegment(*this, i, s); ++i)
        sum += s.isArc ? s.arc.Area(mx, my, s.bulge < 0.0 ? -direction : direction, scale)
                       : s.line.Area(mx, my, direction, scale);
    return sum;
}

// --- Intersections --------------------------------------------------------------------

namespace {

constexpr int kMaxPoints = 100;
constexpr int kBlock = 16;

struct Box {
    PnGePoint lo{1e38, 1e38, 1e38}, hi{-1e38, -1e38, -1e38};
    void Add(const Box& b) {
        lo.Set(std::min(lo.x, b.lo.x), std::min(lo.y, b.lo.y), 0.0);
        hi.Set(std::max(hi.x, b.hi.x), std::max(hi.y, b.hi.y), 0.0);
    }
    bool Meets(const Box& b) const { return BoxesOverlap(lo, hi, b.lo, b.hi, gvGeoTol); }
};

Box BoxOf(const PnGeCurve& c) {
    Box b;
    c.GetMBox(b.lo, b.hi);
    return b;
}

// Boxes of the segments and of blocks of consecutive segments: a polyline
// is spatially coherent, so two levels prune most pairs.
struct SegmentBoxes {
    std::vector<Box> seg, block;
    Box all;
    explicit SegmentBoxes(const PnGePolyline& pl) {
        PolySegment s;
        for (int i = 0; MakeSegment(pl, i, s); ++i) {
            seg.push_back(BoxOf(s.Curve()));
            if (i % kBlock == 0)
                block.emplace_back();
            block.back().Add(seg.back());
            all.Add(seg.back());
        }
    }
};

void AppendPoints(PnArrayTemplate<PnGePoint>& out, int n, const PnGePoint* pts, int limit) {
    for (int i = 0; i < n && (limit < 0 || out.GetSize() < limit); ++i)
        out.Add(pts[i]);
}

// One temporary segment against a line, an arc or any other curve.
void SegmentMeets(const PolySegment& s, const PnGeCurve& other, PnArrayTemplate<PnGePoint>& out,
                  int limit) {
    const PeEntityType t = other.EntType();
    int n = 0;
    PnGePoint p[kMaxPoints];
    if (t == kPeLineEnt) {
        const auto& l = static_cast<const PnGeLine&>(other);
        if (s.isArc) {
            s.arc.IntersectWithArc(l, n, p[0], p[1], gvGeoTol);
        } else {
            s.line.IntersectWith(l, n, p);
            n = std::min(n, 1);
        }
    } else if (t == kPeArcEnt) {
        const auto& a = static_cast<const PnGeArc&>(other);
        if (s.isArc)
            a.IntersectWith(s.arc, n, p[0], p[1], gvGeoTol);
        else
            a.IntersectWith(s.line, n, p[0], p[1], gvGeoTol);
    } else {
        s.Curve().IntersectWith(other, n, p);
    }
    AppendPoints(out, std::clamp(n, 0, kMaxPoints), p, limit);
}

} // namespace

void PnGePolyline::Collect(const PnGeCurve& other, PnArrayTemplate<PnGePoint>& pts,
                           int limit) const {
    const SegmentBoxes mine(*this);
    if (other.EntType() == kPePolylineEnt) {
        const auto& o = static_cast<const PnGePolyline&>(other);
        const SegmentBoxes theirs(o);
        if (!mine.all.Meets(theirs.all))
            return;
        PolySegment s, t;
        for (size_t bi = 0; bi < mine.block.size(); ++bi) {
            if (!mine.block[bi].Meets(theirs.all))
                continue;
            for (size_t bj = 0; bj < theirs.block.size(); ++bj) {
                if (!mine.block[bi].Meets(theirs.block[bj]))
                    continue;
                const int iEnd = std::min<int>((bi + 1) * kBlock, mine.seg.size());
                const int jEnd = std::min<int>((bj + 1) * kBlock, theirs.seg.size());
                for (int i = bi * kBlock; i < iEnd; ++i) {
                    if (!mine.seg[i].Meets(theirs.block[bj]))
                        continue;
                    MakeSegment(*this, i, s);
                    for (int j = bj * kBlock; j < jEnd; ++j) {
                        if (!mine.seg[i].Meets(theirs.seg[j]))
                            continue;
                        MakeSegment(o, j, t);
                        SegmentMeets(s, t.Curve(), pts, limit);
                        if (limit >= 0 && pts.GetSize() >= limit)
                            return;
                    }
                }
            }
        }
        return;
    }
    // Lines of every type are boxed by their two defining points; only a
    // bounded segment can prune segments by its box.
    Box ob = BoxOf(other);
    bool pruneSegments = true;
    if (other.EntType() == kPeLineEnt) {
        const auto& l = static_cast<const PnGeLine&>(other);
        if (l.LineType() != kPeSegment && l.LineType() != kPeSegmentNoEqual)
            pruneSegments = false;
    } else if (other.EntType() != kPeArcEnt) {
        pruneSegments = ob.lo.x <= ob.hi.x;
    }
    if (pruneSegments && !mine.all.Meets(ob))
        return;
    PolySegment s;
    for (size_t i = 0; i < mine.seg.size(); ++i) {
        if (pruneSegments && !mine.seg[i].Meets(ob))
            continue;
        MakeSegment(*this, static_cast<int>(i), s);
        SegmentMeets(s, other, pts, limit);
        if (limit >= 0 && pts.GetSize() >= limit)
            return;
    }
}

int PnGePolyline::IntersectWith(const PnGeCurve& other, PnArrayTemplate<PnGePoint>& pts) const {
    Collect(other, pts, -1);
    return pts.GetSize() > 0 ? 1 : 0;
}

namespace {

int ToFixed(const PnArrayTemplate<PnGePoint>& found, int& count, PnGePoint* pts) {
    count = std::min(found.GetSize(), kMaxPoints);
    for (int i = 0; i < count; ++i)
        pts[i] = found[i];
    return count > 0 ? 1 : 0;
}

} // namespace

int PnGePolyline::IntersectWith(const PnGeCurve& other, int& count, PnGePoint* pts) const {
    count = 0;
    PnArrayTemplate<PnGePoint> found;
    Collect(other, found, kMaxPoints);
    return ToFixed(found, count, pts);
}

int PnGePolyline::IntersectWith(const PnGeLine& line, int& count, PnGePoint* pts) const {
    return IntersectWith(static_cast<const PnGeCurve&>(line), count, pts);
}

int PnGePolyline::IntersectWith(const PnGeArc& arc, int& count, PnGePoint* pts) const {
    return IntersectWith(static_cast<const PnGeCurve&>(arc), count, pts);
}

int PnGePolyline::IntersectWith(const PnGePolyline& other, int& count, PnGePoint* pts) const {
    return IntersectWith(static_cast<const PnGeCurve&>(other), count, pts);
}

short PnGePolyline::IntPolylineLine(PnGeLine& line, int& count, PnGePoint* pts, double*,
                                    double*) const {
    count = 0;
    PnArrayTemplate<PnGePoint> found;
    PolySegment s;
    for (int i = 0; MakeSegment(*this, i, s) && found.GetSize() < kMaxPoints; ++i)
        SegmentMeets(s, line, found, kMaxPoints);
    return static_cast<short>(ToFixed(found, count, pts));
}

int PnGePolyline::CountSpecialCase(int mode, const PnGePoint& p1, const PnGePoint& p2, double x,
                                   double y, double) const {
    PnGePoint lo, hi;
    GetMBox(lo, hi);
    const PnGeLine ray(PnGePoint(x, y, 0.0), PnGePoint(hi.x + std::fabs(x) + 10.0, y, 0.0),
                       kPeStartBoundedRay);
    PnArrayTemplate<PnGePoint> found;
    Collect(ray, found, -1);
    int sum = 0;
    const int sign = mode == 1 ? 1 : -1;
    for (int i = 0; i < found.GetSize(); ++i) {
        const PnGePoint& q = found[i];
        PnGeVector v;
        GetDeriv(1, q, v);
        if (q == p1)
            sum += sign;
        else if (q == p2)
            sum -= sign;
        else if (v.y < 0.0)
            sum -= 2 * sign;
        else if (v.y > 0.0)
            sum += 2 * sign;
    }
    return sum;
}

void PnGePolyline::FindMinMaxDistanceFromLine(PnGeLine* ref, double* min, double* max) const {
    PnArrayTemplate<void*> pieces;
    Explode(pieces);
    double lo = 1e30, hi = -1e30;
    for (int i = 0; i < pieces.GetSize(); ++i) {
        auto* c = static_cast<PnGeCurve*>(pieces[i]);
        double a = 1e30, b = -1e30;
        c->FindMinMaxDistanceFromLine(ref, &a, &b);
        lo = std::min(lo, a);
        hi = std::max(hi, b);
        delete c;
    }
    *min = lo;
    *max = hi;
}

short PnGePolyline::Osnap(PnGeMatrix m, PnGePoint* pts, int mode, double aperture, double& dist,
                          int& kind) const {
    const PnGePoint pick = pts[0], ref = pts[1];
    bool snapped = false;
    PolySegment s;
    for (int i = 0; MakeSegment(*this, i, s); ++i) {
        PnGePoint local[2] = {pick, ref};
        if (s.Curve().Osnap(m, local, mode, aperture, dist, kind)) {
            pts[0] = local[0];
            snapped = true;
        }
    }
    if (snapped)
        return 1;
    if ((mode & 0x20) && IsOn(pick, aperture)) {
        kind = 5;
        return 1;
    }
    return 0;
}

int PnGePolyline::RectPick(int mode, PnGePoint& c0, PnGePoint& c1, PnGePoint& c3, int& result,
                           unsigned short** parts) {
    if (parts)
        *parts = nullptr;
    result = 0;
    const int partBits = mode & 0x600;
    if (partBits == 0x200) {
        std::vector<unsigned short> picked;
        for (int32_t i = 0; i < m_nCount; ++i)
            if (GfRectPickPoint(mode, m_pVertices[i], c0, c1, c3))
                picked.push_back(static_cast<unsigned short>(std::min<int32_t>(i, 0xFFFF)));
        const int k = static_cast<int>(picked.size());
        if (k == m_nCount) {
            result = 15;
        } else if (k == 1 && picked[0] == 0) {
            result = 1;
        } else if (k == 1 && picked[0] == m_nCount - 1) {
            result = 2;
        } else if (k > 0 && parts && k < 0xFFFF) {
            *parts = new unsigned short[k + 1];
            (*parts)[0] = static_cast<unsigned short>(k);
            std::copy(picked.begin(), picked.end(), *parts + 1);
            result = 16;
        }
        return result;
    }
    if (partBits)
        return 0;
    const int b = mode & 0x30;
    // The fence, or the window's edges; a segment is met with them only
    // where it comes near their box.
    std::vector<PnGeLine> edges;
    if (b == 0x20) {
        if (c0.IsEqualTo(c1, gvGeoTol))
            return 0;
        edges.emplace_back(c0, c1, kPeSegment);
    } else {
        const PnGePoint c2(c1.x + c3.x - c0.x, c1.y + c3.y - c0.y, c1.z);
        const PnGePoint corner[4] = {c0, c1, c2, c3};
        for (int k = 0; k < 4; ++k)
            if (!corner[k].IsEqualTo(corner[(k + 1) % 4], gvGeoTol))
                edges.emplace_back(corner[k], corner[(k + 1) % 4], kPeSegment);
    }
    PnGePoint lo(DBL_MAX, DBL_MAX, 0.0), hi(-DBL_MAX, -DBL_MAX, 0.0);
    for (const PnGeLine& e : edges)
        for (const PnGePoint& q : {e.StartPt(), e.EndPt()}) {
            lo.x = std::min(lo.x, q.x), lo.y = std::min(lo.y, q.y);
            hi.x = std::max(hi.x, q.x), hi.y = std::max(hi.y, q.y);
        }
    const double near = 10.0 * gvGeoTol;
    const int segments = m_nCount < 2 ? 0 : SegmentCount();
    PolySegment s;
    PnArrayTemplate<PnGePoint> found;
    for (int i = 0; i < segments && !edges.empty(); ++i) {
        if (ReachOf(*this, i).AwayFromBox(lo, hi, near) || !MakeSegment(*this, i, s))
            continue;
        for (const PnGeLine& e : edges) {
            SegmentMeets(s, e, found, kMaxPoints);
            if (found.GetSize() > 0)
                return b == 0x20 || b == 0x10 ? 1 : 0;
        }
    }
    if (b == 0x20)
        return 0;
    return GfIsInShearRect(StartPt(), c0, c1, c3) ? 1 : 0;
}
