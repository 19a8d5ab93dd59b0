#include "pnshape/PnGePolyline.h"
#include "pnshape/GfGeometry.h"
#include "pnshape/PnGeMatrix3D.h"
#include "pnshape/PnGeTol.h"
#include "PolySegment.h"

#include <cmath>
#include <vector>

using namespace pnshape::detail;

// --- Offset ----------------------------------------------------------------------------

namespace {

// The offset of vertex v as an end of segment seg (which runs a -> b).
PnGePoint OffsetOfVertex(const PnGePolyline& pl, int seg, const PnGePoint& v, const PnGePoint& a,
                         const PnGePoint& b, double d) {
    const double bu = pl.GetBulgeAt(seg);
    if (std::fabs(bu) < gvGeoTol)
        return v + a.UnitVector(b).PerpVec() * d;
    PnGePoint c;
    double r = 0.0;
    pl.GetCpRadius(seg, c, r);
    return c + c.UnitVector(v) * (bu > 0.0 ? r - d : r + d);
}

} // namespace

short PnGePolyline::OffsetPtOfStart(int i, double d, PnGePoint& out) const {
    if (i < 0 || i >= m_nCount || m_nCount < 2)
        return 0;
    const PnGePoint a = m_pVertices[i], b = m_pVertices[(i + 1) % m_nCount];
    out = OffsetOfVertex(*this, i, a, a, b, d);
    return 1;
}

short PnGePolyline::OffsetPtOfEnd(int i, double d, PnGePoint& out) const {
    if (i < 0 || i >= m_nCount || m_nCount < 2)
        return 0;
    const int prev = (i - 1 + m_nCount) % m_nCount;
    const PnGePoint a = m_pVertices[prev], b = m_pVertices[i];
    out = OffsetOfVertex(*this, prev, b, a, b, d);
    return 1;
}

short PnGePolyline::BisectPt(int i, int j, int k, double d, PnGePoint& out) const {
    auto valid = [&](int v) { return v >= 0 && v < m_nCount; };
    if (!valid(i) || !valid(j) || !valid(k))
        return 0;
    const PnGePoint vi = m_pVertices[i], vj = m_pVertices[j], vk = m_pVertices[k];
    const double b1 = GetBulgeAt(i), b2 = GetBulgeAt(j);
    PnGeArc a1, a2;
    const bool arc1 = std::fabs(b1) >= gvGeoTol && a1.Set(vi, vj, b1, kPeArc);
    const bool arc2 = std::fabs(b2) >= gvGeoTol && a2.Set(vj, vk, b2, kPeArc);
    const PnGeLine l1(vi, vj, kPeSegment), l2(vj, vk, kPeSegment);
    const double a = std::fabs(d);
    const int sigma = d > 0.0 ? 1 : -1;
    const int s1 = d * b1 > 0.0 ? -1 : 1, s2 = d * b2 > 0.0 ? -1 : 1;
    int count = 0;
    PnGePoint pts[2];
    if (arc1 && arc2)
        GfBisectArcArc(a1, a2, a, s1, s2, count, pts);
    else if (arc1)
        GfBisectArcLine(a1, l2, a, s1, sigma, count, pts);
    else if (arc2)
        GfBisectArcLine(a2, l1, a, s2, sigma, count, pts);
    else
        GfBisectLineLine(l1, l2, d, 1, 1, count, pts);
    if (count <= 0)
        return 0;
    out = pts[0];
    if ((arc1 || arc2) && count == 2 && pts[1].DistanceTo(vj) < pts[0].DistanceTo(vj))
        out = pts[1];
    return 1;
}

short PnGePolyline::GetOffsetPolyline(double d, PnGePolyline* out) const {
    if (!out)
        return 0;
    if (std::fabs(d) < gvGeoTol) {
        out->Set(*this);
        return 1;
    }
    const int n = m_nCount;
    if (n < 2)
        return 0;
    auto arcBulge = [&](int seg, const PnGePoint& p, const PnGePoint& q) {
        if (std::fabs(GetBulgeAt(seg)) < gvGeoTol)
            return 0.0;
        PnGePoint c;
        double r = 0.0;
        GetCpRadius(seg, c, r);
        return GetBulge(GetBulgeAt(seg), p, q, c);
    };
    PnGePoint p, s, q;
    if (m_bClosed) {
        if (!BisectPt(n - 1, 0, 1, d, p))
            return 0;
        s = p;
    } else {
        OffsetPtOfStart(0, d, p);
    }
    double lastArc = 0.0;
    for (int g = 1; g <= n - 2; ++g) {
        if (!BisectPt(g - 1, g, g + 1, d, q))
            return 0;
        const double b = arcBulge(g - 1, p, q);
        if (std::fabs(GetBulgeAt(g - 1)) >= gvGeoTol)
            lastArc = b;
        out->Append(p, b);
        p = q;
    }
    if (m_bClosed) {
        if (!BisectPt(n - 2, n - 1, 0, d, q))
            return 0;
    } else {
        OffsetPtOfEnd(n - 1, d, q);
    }
    const double b = arcBulge(n - 2, p, q);
    if (std::fabs(GetBulgeAt(n - 2)) >= gvGeoTol)
        lastArc = b;
    out->Append(p, b);
    double bq = 0.0;
    if (std::fabs(GetBulgeAt(n - 1)) >= gvGeoTol)
        bq = m_bClosed ? arcBulge(n - 1, q, s) : lastArc;
    out->Append(q, bq);
    out->SetClosedFlag(m_bClosed);
    return 1;
}

// --- Trim, stretch, pieces -------------------------------------------------------------

short PnGePolyline::Trim(short side, PnGePoint* p) {
    if (m_nCount < 2 || !p)
        return 0;
    const PnGePoint cut = PrjPointOnCurve(*p, gvGeoTol);
    double t = 0.0;
    if (!IsOn(cut, t, gvGeoTol)) {
        if (m_bClosed)
            return 0;
        if (side == 1) {
            if (IsArcSegment(0))
                return 0;
            m_pVertices[0] = cut;
        } else {
            if (IsArcSegment(m_nCount - 2))
                return 0;
            m_pVertices[m_nCount - 1] = cut;
        }
        return 1;
    }
    PnArrayTemplate<PnGePoint> pts;
    PnArrayTemplate<double> bulges;
    auto add = [&](const PnGePoint& v, double b) {
        pts.Add(v);
        bulges.Add(b);
    };
    int at = -1;
    for (int32_t i = 0; i < m_nCount && at < 0; ++i)
        if (cut.IsEqualTo(m_pVertices[i], gvGeoTol))
            at = i;
    if (at >= 0) {
        if (side != 1) {
            for (int i = 0; i <= at; ++i)
                add(m_pVertices[i], GetBulgeAt(i));
        } else {
            for (int i = at; i < m_nCount; ++i)
                add(m_pVertices[i], GetBulgeAt(i));
            if (m_bClosed)
                add(m_pVertices[0], 0.0);
        }
    } else {
        int s = 0;
        if (!GetPickedVertexNum(const_cast<PnGePoint*>(&cut), s, gvGeoTol))
            return 0;
        const int next = (s + 1) % m_nCount;
        double b1 = 0.0, b2 = 0.0;
        if (IsArcSegment(s)) {
            PnGePoint c;
            double r = 0.0;
            GetCpRadius(s, c, r);
            // The piece keeps the turning sense and the centre, so it may be
            // the longer arc when the segment passes a half circle.
            b1 = GetBulge(m_pBulges[s], m_pVertices[s], cut, c);
            b2 = GetBulge(m_pBulges[s], cut, m_pVertices[next], c);
        }
        if (side != 1) {
            for (int i = 0; i < s; ++i)
                add(m_pVertices[i], GetBulgeAt(i));
            add(m_pVertices[s], b1);
            add(cut, 0.0);
        } else {
            add(cut, b2);
            for (int i = s + 1; i < m_nCount; ++i)
                add(m_pVertices[i], GetBulgeAt(i));
            if (m_bClosed)
                add(m_pVertices[0], 0.0);
        }
    }
    Set(pts, bulges, 0);
    return 1;
}

short PnGePolyline::Stretch(short which, const PnGeVector& v, unsigned short* list) {
    if (m_nCount < 2)
        return 0;
    if (which == 15) {
        for (int32_t i = 0; i < m_nCount; ++i)
            m_pVertices[i] += v;
    } else if (which & 0x1) {
        m_pVertices[0] += v;
    } else if (which & 0x2) {
        m_pVertices[m_nCount - 1] += v;
    } else if ((which & 0x10) && list) {
        for (int k = 1; k <= list[0]; ++k)
            if (list[k] < m_nCount)
                m_pVertices[list[k]] += v;
    }
    return 1;
}

short PnGePolyline::GetPolylineFromPara(double t1, double t2, PnGePolyline& out) const {
    if (m_nCount <= 1 || t1 >= t2)
        return 0;
    double before = 0.0, frac = 0.0;
    int s1 = 0, s2 = 0;
    VtxIdxFromLength(t1, before, s1, frac);
    VtxIdxFromLength(t2, before, s2, frac);
    const PnGePoint p1 = PointAtParam(t1), p2 = PointAtParam(t2);
    auto bulgeOf = [&](int seg, const PnGePoint& a, const PnGePoint& b) {
        if (!IsArcSegment(seg))
            return 0.0;
        PnGePoint c;
        double r = 0.0;
        GetCpRadius(seg, c, r);
        return GetBulge(m_pBulges[seg], a, b, c);
    };
    if (s1 == s2) {
        const double b = bulgeOf(s1, p1, p2);
        out.Append(p1, b);
        out.Append(p2, b);
    } else {
        out.Append(p1, bulgeOf(s1, p1, m_pVertices[(s1 + 1) % m_nCount]));
        for (int i = s1 + 1; i <= s2 - 1; ++i)
            out.Append(m_pVertices[i], GetBulgeAt(i));
        const double b2 = bulgeOf(s2, m_pVertices[s2], p2);
        out.Append(m_pVertices[s2], b2);
        out.Append(p2, b2);
    }
    out.SetClosedFlag(0);
    return 1;
}

PnGeCurve* PnGePolyline::ToUVCurve(PnGeVector& u, PnGeVector& v, PnGePoint& origin) const {
    PnGeMatrix3D m;
    PnGeVector w = u ^ v;
    m.XyzToUvw(origin, u, v, w);
    PnArrayTemplate<PnGePoint> pts;
    for (int32_t i = 0; i < m_nCount; ++i)
        pts.Add(m_pVertices[i] * m);
    return new PnGePolyline(pts, 0);
}

short PnGePolyline::GetUVCurve(PnGeVector& u, PnGeVector& v, PnGePoint& origin,
                               PnGeCurve* out) const {
    if (!out || out->EntType() != kPePolylineEnt)
        return 0;
    PnGeMatrix3D m;
    PnGeVector w = u ^ v;
    m.XyzToUvw(origin, u, v, w);
    auto* pl = static_cast<PnGePolyline*>(out);
    for (int32_t i = 0; i < m_nCount; ++i)
        pl->Append(m_pVertices[i] * m, GetBulgeAt(i));
    return 1;
}
