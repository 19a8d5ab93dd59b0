#include "pnshape/PnGePolyline.h"
#include "pnshape/GfGeometry.h"
#include "pnshape/PnGeMatrix.h"
#include "pnshape/PnGeTol.h"
#include "GeMath.h"
#include "PolySegment.h"

#include <algorithm>
#include <cmath>

using namespace pnshape::detail;

// --- Vertex editing --------------------------------------------------------------------

void PnGePolyline::Replace(int32_t n, const PnGePoint* pts, const double* bulges) {
    auto* v = n > 0 ? new PnGePoint[n] : nullptr;
    double* b = (bulges && n > 0) ? new double[n] : nullptr;
    for (int32_t i = 0; i < n; ++i) {
        v[i] = pts[i];
        if (b)
            b[i] = bulges[i];
    }
    FreeData();
    m_pVertices = v;
    m_pBulges = b;
    m_nCount = n;
}

namespace {

// A bulge array only once some bulge is not negligible.
bool NeedsBulges(const double* have, double bulge) {
    return have || std::fabs(bulge) >= gvGeoTol;
}

} // namespace

short PnGePolyline::InsertAt(int32_t i, const PnGePoint& p, double bulge) {
    if (i < 0 || i >= m_nCount || (i >= 1 && m_pVertices[i - 1] == p))
        return 0;
    const bool withBulges = NeedsBulges(m_pBulges, bulge);
    auto* v = new PnGePoint[m_nCount + 1];
    double* b = withBulges ? new double[m_nCount + 1] : nullptr;
    for (int32_t k = 0, j = 0; k <= m_nCount; ++k) {
        const bool here = k == i;
        v[k] = here ? p : m_pVertices[j];
        if (b)
            b[k] = here ? bulge : GetBulgeAt(j);
        if (!here)
            ++j;
    }
    FreeData();
    m_pVertices = v;
    m_pBulges = b;
    ++m_nCount;
    return 1;
}

short PnGePolyline::Append(const PnGePoint& p, double bulge) {
    if (m_nCount < 0 || (m_nCount > 0 && m_pVertices[m_nCount - 1] == p))
        return 0;
    const bool withBulges = NeedsBulges(m_pBulges, bulge);
    auto* v = new PnGePoint[m_nCount + 1];
    double* b = withBulges ? new double[m_nCount + 1] : nullptr;
    for (int32_t k = 0; k < m_nCount; ++k) {
        v[k] = m_pVertices[k];
        if (b)
            b[k] = GetBulgeAt(k);
    }
    v[m_nCount] = p;
    if (b)
        b[m_nCount] = bulge;
    FreeData();
    m_pVertices = v;
    m_pBulges = b;
    ++m_nCount;
    return 1;
}

short PnGePolyline::RemoveAt(int32_t i) {
    if (i < 0 || i >= m_nCount)
        return 0;
    if (m_nCount == 1) {
        RemoveAll();
        return 1;
    }
    for (int32_t k = i; k + 1 < m_nCount; ++k) {
        m_pVertices[k] = m_pVertices[k + 1];
        if (m_pBulges)
            m_pBulges[k] = m_pBulges[k + 1];
    }
    --m_nCount;
    return 1;
}

short PnGePolyline::SetVertexAt(int i, const PnGePoint& p) {
    if (i < 0 || i == INT32_MAX)
        return 0;
    if (i < m_nCount) {
        if (m_pVertices[i] != p)
            m_pVertices[i] = p;
        return 1;
    }
    auto* v = new PnGePoint[i + 1];
    double* b = m_pBulges ? new double[i + 1] : nullptr;
    for (int k = 0; k <= i; ++k) {
        v[k] = k < m_nCount ? m_pVertices[k] : PnGePoint::kOrigin;
        if (b)
            b[k] = k < m_nCount ? m_pBulges[k] : 0.0;
    }
    v[i] = p;
    FreeData();
    m_pVertices = v;
    m_pBulges = b;
    m_nCount = i + 1;
    return 1;
}

short PnGePolyline::SetBulgeAt(int i, double b) {
    if (i < 0 || i >= m_nCount)
        return 0;
    if (!m_pBulges) {
        if (std::fabs(b) < gvGeoTol)
            return 1;
        m_pBulges = new double[m_nCount]();
    }
    m_pBulges[i] = b;
    return 1;
}

// --- Bulge arithmetic ------------------------------------------------------------------

int PnGePolyline::SegmentCount() const {
    if (m_nCount < 2)
        return 0;
    return m_bClosed ? m_nCount : m_nCount - 1;
}

short PnGePolyline::GetCpRadius(int i, PnGePoint& c, double& r) const {
    if (i < 0 || i >= m_nCount)
        return 0;
    const PnGePoint a = m_pVertices[i], b = m_pVertices[(i + 1) % m_nCount];
    const PnGePoint m = (a + b) * 0.5;
    const double h = a.DistanceTo(b) / 2.0;
    const PnGeVector u = a.UnitVector(b);
    const PnGeVector n(-u.y, u.x, 0.0);
    const double bu = GetBulgeAt(i);
    r = std::fabs(2.0 * bu) > gvGeoTol ? h * (bu * bu + 1.0) / std::fabs(2.0 * bu) : h;
    c = bu > 0.0 ? m + n * (r - bu * h) : m - n * (bu * h + r);
    return 1;
}

double PnGePolyline::GetBulge(double b, PnGePoint p1, PnGePoint p2, PnGePoint c) {
    if (p1 == p2)
        return b;
    const double h = p1.DistanceTo(p2) / 2.0, r = c.DistanceTo(p1);
    const PnGeVector u = p1.UnitVector(p2);
    const PnGeVector m(-u.y, u.x, 0.0);
    const PnGePoint mid = (p1 + p2) * 0.5;
    if (c.IsEqualTo(mid, gvGeoTol))
        return b > 0.0 ? 1.0 : -1.0;
    const PnGeVector w = c.UnitVector(mid);
    const double k = m.DotProduct(w);
    const double s = std::sqrt(std::max(0.0, r * r - h * h));
    if (b > 0.0)
        return k >= 0.0 ? (r + s) / h : (r - s) / h;
    return k > 0.0 ? (s - r) / h : -(r + s) / h;
}

double PnGePolyline::GetBulgeFromCp(const PnGePoint& p1, const PnGePoint& c, const PnGePoint& p2) {
    const double r = p1.DistanceTo(c), h = p1.DistanceTo((p1 + p2) * 0.5);
    return h >= gvGeoTol ? (r - std::sqrt(std::max(0.0, r * r - h * h))) / h : 0.0;
}

double PnGePolyline::GetBulgeFromRadius(const PnGePoint& p1, double r, const PnGePoint& p2) {
    if (p1 == p2 || std::fabs(r) < gvGeoTol)
        return 0.0;
    const double h = p1.DistanceTo(p2) / 2.0, q = r * r - h * h;
    return std::fabs(q) >= gvGeoTol ? (r - std::sqrt(std::max(0.0, q))) / h : r / h;
}

double PnGePolyline::GetBulgeFromChordLength(const PnGePoint& c, const PnGePoint& p, double chord) {
    const double r = p.DistanceTo(c), h = chord / 2.0;
    return std::fabs(h) >= gvGeoTol ? (r - std::sqrt(std::max(0.0, r * r - h * h))) / h : 0.0;
}

namespace {

double BulgeOfAngle(double r, double angle) {
    const double h = r * std::sin(DegToRad(angle) / 2.0);
    if (std::fabs(h) < gvGeoTol)
        return 0.0;
    const double s = std::sqrt(std::max(0.0, r * r - h * h));
    return angle > 180.0 ? (r + s) / h : (r - s) / h;
}

} // namespace

double PnGePolyline::GetBulgeFromAngle(const PnGePoint& c, const PnGePoint& p, double angle) {
    return BulgeOfAngle(p.DistanceTo(c), angle);
}

double PnGePolyline::GetBulgeFromAngle(const PnGePoint& c, const double& r, double angle) {
    (void)c;
    return BulgeOfAngle(r, angle);
}

short PnGePolyline::GetBulgeFromDirSpEp(PnGeVector& dir, PnGePoint& p1, PnGePoint& p2,
                                        double& bulge) {
    const PnGeVector v = (p2 - p1) / 2.0;
    const PnGeVector m = dir.UnitPerpVec();
    const double chord = p1.DistanceTo(p2), q = m.DotProduct(v);
    if (std::fabs(q) < gvGeoTol)
        return 0;
    bulge = (chord / 2.0 - v * m) / q;
    return 1;
}

PnGePoint PnGePolyline::GetPointFromChordLength(const PnGePoint& p, const PnGePoint& c,
                                                double chord) {
    if (p.IsEqualTo(c, gvGeoTol))
        return p;
    const double s = std::clamp((chord / 2.0) / p.DistanceTo(c), -1.0, 1.0);
    PnGePoint q = p;
    q.RotateBy(2.0 * RadToDeg(std::asin(s)), c);
    return q;
}

// --- Lengths and tangents ------------------------------------------------------------------

double PnGePolyline::GetLengthOfSegment(int i) const {
    if (i < 0 || i >= m_nCount)
        return 0.0;
    const double c = m_pVertices[i].DistanceTo(m_pVertices[(i + 1) % m_nCount]);
    if (!IsArcSegment(i))
        return c;
    const double b = std::fabs(m_pBulges[i]), d = b * b + 1.0;
    const double a = std::asin(std::min(1.0, 2.0 * b / d));
    return d * (c / 2.0) * (b > 1.0 ? kPi - a : a) / b;
}

double PnGePolyline::GetLengthOfSegmentPt(int i, PnGePoint p) const {
    if (i < 0 || i >= m_nCount)
        return 0.0;
    if (!IsArcSegment(i))
        return m_pVertices[i].DistanceTo(p);
    PnGePoint c;
    double r = 0.0;
    GetCpRadius(i, c, r);
    const double a = m_pBulges[i] > 0.0 ? GfAngleOf3Pts(c, m_pVertices[i], p)
                                        : GfAngleOf3Pts(c, p, m_pVertices[i]);
    return DegToRad(a) * r;
}

double PnGePolyline::Length() const {
    double sum = 0.0;
    for (int i = 0; i < SegmentCount(); ++i)
        sum += GetLengthOfSegment(i);
    return sum;
}

short PnGePolyline::GetTangentAtEnd(int i, PnGeVector& dir) const {
    if (i < 0 || i >= m_nCount)
        return 0;
    const PnGePoint b = m_pVertices[(i + 1) % m_nCount];
    if (!IsArcSegment(i)) {
        dir = m_pVertices[i].UnitVector(b);
        return 1;
    }
    PnGePoint c;
    double r = 0.0;
    GetCpRadius(i, c, r);
    dir = c.UnitVector(b).PerpVec();
    if (m_pBulges[i] < 0.0)
        dir = -dir;
    return 1;
}

void PnGePolyline::Explode(PnArrayTemplate<void*>& list) const {
    for (int i = 0; i < SegmentCount(); ++i) {
        const PnGePoint a = m_pVertices[i], b = m_pVertices[(i + 1) % m_nCount];
        if (a == b)
            continue;
        PnGeArc trial;
        if (IsArcSegment(i) && trial.Set(a, b, m_pBulges[i], kPeArc))
            list.Add(new PnGeArc(trial));
        else
            list.Add(new PnGeLine(a, b, kPeSegment));
    }
}

short PnGePolyline::GetSegmentFromPickPoint(PnGePoint* p, PnGeCurve** seg, double tol) const {
    if (m_nCount < 2)
        return 0;
    PolySegment s;
    for (int i = 0; MakeSegment(*this, i, s); ++i) {
        if (s.Curve().IsOn(*p, tol)) {
            *seg = static_cast<PnGeCurve*>(s.Curve().Copy());
            return 1;
        }
    }
    return 0;
}

// --- Ends ------------------------------------------------------------------------------

PnGePoint PnGePolyline::MidPt() const {
    return PointAtParam(0.5);
}

namespace {

// Tangent of segment i in the direction of travel, at its start or end.
short SegmentTangent(const PnGePolyline& pl, int i, bool atEnd, PnGeVector& v) {
    PolySegment s;
    if (!MakeSegment(pl, i, s))
        return 0;
    if (!s.isArc)
        return s.line.GetEndTangent(v);
    const bool forward = s.bulge >= 0.0;
    const short r = (atEnd == forward) ? s.arc.GetEndTangent(v) : s.arc.GetStartTangent(v);
    if (!forward)
        v = -v;
    return r;
}

} // namespace

short PnGePolyline::GetStartTangent(PnGeVector& v) const {
    return SegmentTangent(*this, 0, false, v);
}

short PnGePolyline::GetEndTangent(PnGeVector& v) const {
    return SegmentTangent(*this, SegmentCount() - 1, true, v);
}

short PnGePolyline::GetStartCurvature(double& k) const {
    PolySegment s;
    if (!MakeSegment(*this, 0, s))
        return 0;
    return s.isArc ? s.arc.GetStartCurvature(k) : s.line.GetStartCurvature(k);
}

short PnGePolyline::GetEndCurvature(double& k) const {
    PolySegment s;
    if (!MakeSegment(*this, SegmentCount() - 1, s))
        return 0;
    return s.isArc ? s.arc.GetEndCurvature(k) : s.line.GetEndCurvature(k);
}

short PnGePolyline::GetDeriv(int order, const PnGePoint& p, PnGeVector& v) const {
    PolySegment s;
    for (int i = 0; MakeSegment(*this, i, s); ++i) {
        if (!s.Curve().IsOn(p, gvGeoTol))
            continue;
        const short r = s.Curve().GetDeriv(order, p, v);
        if (s.isArc && s.bulge < 0.0 && order == 1)
            v = -v;
        return r;
    }
    return 0;
}

short PnGePolyline::GetDeriv(int order, double t, PnGeVector& v) const {
    if (t < 0.0 || t > 1.0)
        return 0;
    return GetDeriv(order, PointAtParam(t), v);
}

// --- Transforms and comparison ----------------------------------------------------------

namespace {

void NegateBulges(double* b, int32_t n) {
    for (int32_t i = 0; b && i < n; ++i)
        b[i] = -b[i];
}

} // namespace

PnGeEntity* PnGePolyline::Xform(const PnGeMatrix& m) {
    for (int32_t i = 0; i < m_nCount; ++i)
        m_pVertices[i].Xform(m);
    double scale = 0.0, angle = 0.0;
    if (m.CheckNormal(scale, angle) == PnGeMatrix::kMirror)
        NegateBulges(m_pBulges, m_nCount);
    return this;
}

PnGeEntity& PnGePolyline::TranslateBy(const PnGeVector& v) {
    for (int32_t i = 0; i < m_nCount; ++i)
        m_pVertices[i] += v;
    return *this;
}

PnGeEntity& PnGePolyline::RotateBy(double angle, const PnGePoint& centre) {
    for (int32_t i = 0; i < m_nCount; ++i)
        m_pVertices[i].RotateBy(angle, centre);
    return *this;
}

PnGeEntity& PnGePolyline::MirrorBy(const PnGeLine& line) {
    for (int32_t i = 0; i < m_nCount; ++i)
        m_pVertices[i].Mirror(line);
    NegateBulges(m_pBulges, m_nCount);
    return *this;
}

PnGeEntity& PnGePolyline::MirrorBy(const PnGePoint& centre) {
    for (int32_t i = 0; i < m_nCount; ++i)
        m_pVertices[i].Mirror(centre);
    return *this;
}

PnGeEntity& PnGePolyline::ScaleBy(double factor, const PnGePoint& centre) {
    for (int32_t i = 0; i < m_nCount; ++i)
        m_pVertices[i].ScaleBy(factor, centre);
    return *this;
}

short PnGePolyline::Equals(const PnGeEntity& e, double tol) const {
    if (e.EntType() != kPePolylineEnt)
        return 0;
    const auto& o = static_cast<const PnGePolyline&>(e);
    if (o.m_nCount != m_nCount || o.m_bClosed != m_bClosed)
        return 0;
    for (int32_t i = 0; i < m_nCount; ++i) {
        if (m_pVertices[i] != o.m_pVertices[i])
            return 0;
        if (m_pBulges && o.m_pBulges) {
            if (std::fabs(m_pBulges[i] - o.m_pBulges[i]) > tol)
                return 0;
        } else if (m_pBulges || o.m_pBulges) {
            const double b = m_pBulges ? m_pBulges[i] : o.m_pBulges[i];
            if (std::fabs(b) >= tol)
                return 0;
        }
    }
    return 1;
}

short PnGePolyline::operator==(const PnGeEntity& e) const {
    return Equals(e, gvGeoTol);
}

short PnGePolyline::operator!=(const PnGeEntity& e) const {
    return Equals(e, gvGeoTol) ? 0 : 1;
}

short PnGePolyline::IsEqualTo(const PnGeEntity& e, double tol) const {
    return Equals(e, tol);
}

short PnGePolyline::GetSplitCurves(double, PnGeCurve*&, PnGeCurve*&) const {
    return 0;
}
