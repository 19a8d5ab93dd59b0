#include "pnshape/PnGeLine.h"
#include "pnshape/GfGeometry.h"
#include "pnshape/PnGeMatrix3D.h"
#include "pnshape/PnGeTol.h"
#include "GeMath.h"

#include <algorithm>
#include <cmath>
#include <new>

using namespace pnshape::detail;

// --- Division, splitting, stretching -----------------------------------------------

int PnGeLine::GetDividePts(int n, PnGePoint** pts, double** angles) const {
    if (n < 2)
        return 0;
    *pts = new PnGePoint[n - 1];
    *angles = new double[n - 1];
    const PnGeVector d = (m_endPt - m_startPt).Normal();
    const double a = d.Angle(), step = GetLength() / n;
    PnGePoint q = m_startPt;
    for (int i = 0; i < n - 1; ++i) {
        q = q + d * step;
        (*pts)[i] = q;
        (*angles)[i] = a;
    }
    return n - 1;
}

int PnGeLine::GetDividePts(short fromStart, double step, PnGePoint** pts, double** angles) const {
    if (std::fabs(step) < gvGeoTol)
        step = 1.0;
    const double len = GetLength();
    const double kd = len / step;
    if (!(kd >= 1.0) || kd > 1e8)
        return 0;
    const int k = static_cast<int>(kd);
    *pts = new PnGePoint[k];
    *angles = new double[k];
    const PnGeVector d = (m_endPt - m_startPt).Normal();
    const double a = d.Angle();
    const PnGePoint base = fromStart ? m_startPt : m_startPt - d * (step - (len - k * step));
    for (int i = 0; i < k; ++i) {
        (*pts)[i] = base + d * ((i + 1) * step);
        (*angles)[i] = a;
    }
    return k;
}

short PnGeLine::GetSplitCurves(double t, PnGeCurve*& a, PnGeCurve*& b) const {
    if (!a || !b || a->EntType() != kPeLineEnt || b->EntType() != kPeLineEnt)
        return 0;
    auto* la = static_cast<PnGeLine*>(a);
    auto* lb = static_cast<PnGeLine*>(b);
    const PnGePoint p = PointAtParam(t);
    const PnGeVector d = GetDirection();
    const bool inside = t >= 0.0 && t <= 1.0;
    switch (m_lineType) {
    case kPeSegmentNoEqual:
    case kPeSegment:
        if (!inside)
            return 0;
        la->Set(m_startPt, p, kPeSegment);
        lb->Set(p, m_endPt, kPeSegment);
        return 1;
    case kPeEndBoundedRay:
        if (t > 1.0)
            return 0;
        if (inside)
            la->Set(m_startPt, p, kPeEndBoundedRay);
        else
            la->Set(p - d, p, kPeEndBoundedRay);
        lb->Set(m_endPt, p, kPeSegment);
        return 1;
    case kPeStartBoundedRay:
        if (t < 0.0)
            return 0;
        la->Set(m_startPt, p, kPeSegment);
        if (inside)
            lb->Set(p, m_endPt, kPeStartBoundedRay);
        else
            lb->Set(p, p + d, kPeStartBoundedRay);
        return 1;
    case kPeInfiniteLine:
        if (t > 0.0 && t < 1.0) {
            la->Set(p, m_startPt, kPeStartBoundedRay);
            lb->Set(p, m_endPt, kPeStartBoundedRay);
        } else if (t >= 1.0 || t == 0.0) {
            la->Set(m_startPt, p, kPeEndBoundedRay);
            lb->Set(p, p + d, kPeStartBoundedRay);
        } else {
            la->Set(p, p - d, kPeStartBoundedRay);
            lb->Set(m_startPt, p, kPeEndBoundedRay);
        }
        return 1;
    default:
        return 0;
    }
}

short PnGeLine::Stretch(short which, const PnGeVector& v, unsigned short*) {
    if (which & 1) {
        if ((m_startPt + v).IsEqualTo(m_endPt, gvGeoTol))
            return 0;
        m_startPt = m_startPt + v;
    }
    if (which & 2) {
        if ((m_endPt + v).IsEqualTo(m_startPt, gvGeoTol))
            return 0;
        m_endPt = m_endPt + v;
    }
    return 1;
}

double PnGeLine::Area(double* mx, double* my, int direction, double s) const {
    const PnGePoint& p0 = direction == 1 ? m_startPt : m_endPt;
    const PnGePoint& p1 = direction == 1 ? m_endPt : m_startPt;
    const double x0 = p0.x, y0 = p0.y, dx = p1.x - p0.x, dy = p1.y - p0.y;
    constexpr double kSixth = 0.16666666666666666;
    if (mx)
        *mx += s * dy * (3.0 * x0 * x0 + 3.0 * x0 * dx + dx * dx) * kSixth;
    if (my)
        *my += s * dy * (6.0 * x0 * y0 + 3.0 * (x0 * dy + dx * y0) + 2.0 * dx * dy) * kSixth;
    return s * (x0 + dx / 2.0) * dy;
}

PnGeCurve* PnGeLine::ToUVCurve(PnGeVector& u, PnGeVector& v, PnGePoint& origin) const {
    PnGeMatrix3D m;
    PnGeVector w = u ^ v;
    m.XyzToUvw(origin, u, v, w);
    return new PnGeLine(m_startPt * m, m_endPt * m, m_lineType);
}

short PnGeLine::GetUVCurve(PnGeVector& u, PnGeVector& v, PnGePoint& origin, PnGeCurve* out) const {
    if (!out || out->EntType() != kPeLineEnt)
        return 0;
    PnGeMatrix3D m;
    PnGeVector w = u ^ v;
    m.XyzToUvw(origin, u, v, w);
    static_cast<PnGeLine*>(out)->Set(m_startPt * m, m_endPt * m, m_lineType);
    return 1;
}

// --- Constructions ---------------------------------------------------------------------

short PnGeLine::ParallelLine(const PnGePoint& p, PnGeLine& out) const {
    if (GetLength() < gvGeoTol)
        return 0;
    const PnGeVector n = GetDirection().UnitPerpVec();
    const PnGeVector o = n * n.DotProduct(p - m_startPt);
    return out.Set(m_startPt + o, m_endPt + o, m_lineType);
}

short PnGeLine::ParallelLine(const PnGePoint& p1, const PnGePoint& p2, PnGeLine& out) const {
    if (GetLength() < gvGeoTol)
        return 0;
    const PnGeVector d = GetDirection();
    return out.Set(p1, p1 + d * d.DotProduct(p2 - p1), m_lineType);
}

short PnGeLine::ParallelLine(double dist, const PnGePoint& p, PnGeLine& out) const {
    if (GetLength() < gvGeoTol)
        return 0;
    const PnGeVector n = GetDirection().UnitPerpVec();
    const double delta = n.DotProduct(p - m_startPt) < 0.0 ? -dist : dist;
    return out.Set(m_startPt + n * delta, m_endPt + n * delta, m_lineType);
}

short PnGeLine::ParallelLine(const PnGePoint& p1, double dist, const PnGePoint& p2,
                             PnGeLine& out) const {
    if (GetLength() < gvGeoTol)
        return 0;
    const PnGeVector d = GetDirection();
    const double delta = d.DotProduct(p2 - p1) < 0.0 ? -dist : dist;
    return out.Set(p1, p1 + d * delta, m_lineType);
}

short PnGeLine::GetTangentLine(const PnGePoint&, const PnGePoint& p2, PnGeLine& out, double) const {
    return ParallelLine(p2, out);
}

short PnGeLine::PerpendiLine(const PnGePoint& p, PnGeLine& out, PeLineType type) const {
    if (GetLength() < gvGeoTol)
        return 0;
    const PnGeVector n = GetDirection().UnitPerpVec();
    double g = n.DotProduct(p - m_startPt);
    if (type == kPeInfiniteLine && g < gvGeoTol)
        g = 0.1;
    return out.Set(p, p - n * g, type);
}

short PnGeLine::PerpendiLine(const PnGePoint& p1, const PnGePoint& p2, PnGeLine& out) const {
    if (GetLength() < gvGeoTol)
        return 0;
    const PnGeVector n = GetDirection().UnitPerpVec();
    return out.Set(p1, p1 + n * n.DotProduct(p2 - p1), kPeSegment);
}

short PnGeLine::PerpendiLine(const PnGePoint& p1, double dist, const PnGePoint& p2,
                             PnGeLine& out) const {
    if (GetLength() < gvGeoTol)
        return 0;
    const PnGeVector n = GetDirection().UnitPerpVec();
    const double delta = n.DotProduct(p2 - p1) < 0.0 ? -dist : dist;
    return out.Set(p1, p1 + n * delta, kPeSegment);
}

short PnGeLine::GetBisector(PnGeLine& out) const {
    const PnGePoint m = MidPt();
    out.Set(m, m + GetDirection().UnitPerpVec(), kPeInfiniteLine);
    return 1;
}

short PnGeLine::AngleLine(const PnGePoint& p, double angle, PnGeLine& out) const {
    if (GetLength() < gvGeoTol)
        return 0;
    PnGeVector r = GetDirection().RotateBy(angle);
    if (std::fabs(r.x) >= gvGeoTol && r.x < 0.0)
        r = -r;
    if (std::fabs(r.x) < gvGeoTol)
        r.y = std::fabs(r.y);
    return out.Set(p, p + r, kPeStartBoundedRay);
}

short PnGeLine::AngleLine(const PnGePoint& p1, const PnGePoint& p2, double angle,
                          PnGeLine& out) const {
    if (GetLength() < gvGeoTol)
        return 0;
    PnGeVector r = GetDirection().RotateBy(angle);
    return out.Set(p1, p1 + r * r.DotProduct(p2 - p1), kPeSegment);
}

namespace {

// The crossing of both carriers and the direction dividing their angle.
bool DividingRay(const PnGeLine& a, const PnGeLine& b, double ratio, PnGePoint& i, PnGeVector& u) {
    if (a.GetLength() < gvGeoTol)
        return false;
    int count = 0;
    PnGePoint pts[2];
    if (((a.IntersectWith(b, count, pts) >> 8) & 0xFF) != 1)
        return false;
    i = pts[0];
    const double th = DegToRad(a.GetBetweenAngle(b, ratio));
    u = PnGeVector(std::cos(th), std::sin(th), 0.0);
    return true;
}

} // namespace

short PnGeLine::AngleLine(const PnGeLine& other, const PnGePoint& p, double ratio,
                          PnGeLine& out) const {
    PnGePoint i;
    PnGeVector u;
    if (!DividingRay(*this, other, ratio, i, u))
        return 0;
    return out.Set(i, i + u * u.DotProduct(p - i), kPeSegment);
}

short PnGeLine::AngleLine(const PnGeLine& other, double length, double ratio, const PnGePoint& p,
                          PnGeLine& out) const {
    PnGePoint i;
    PnGeVector u;
    if (!DividingRay(*this, other, ratio, i, u))
        return 0;
    const double l = u.DotProduct(p - i) < 0.0 ? -length : length;
    return out.Set(i, i + u * l, out.LineType());
}

short PnGeLine::AngleLine(const PnGePoint& p, double angle, double length) {
    const double a = DegToRad(angle);
    m_startPt = p;
    m_endPt = p + PnGeVector(std::cos(a), std::sin(a), 0.0) * length;
    return 1;
}

short PnGeLine::AngleLine(const PnGePoint& p, double angle, const PnGeLine& other, double length,
                          PnGeVector& side) {
    if (other.GetLength() < gvGeoTol)
        return 0;
    PnGeVector r = (other.m_endPt - other.m_startPt).Normal().RotateBy(angle);
    m_startPt = p;
    m_endPt = p + r * (r.DotProduct(side) < 0.0 ? -length : length);
    return 1;
}

short PnGeLine::AngleILine(PnGePoint p, double angle) {
    m_lineType = kPeInfiniteLine;
    return AngleLine(p, angle, 1.0);
}

short PnGeLine::AngleILine(PnGePoint p, double angle, const PnGeLine& other) {
    m_lineType = kPeInfiniteLine;
    PnGeVector side(1.0, 0.0, 0.0);
    return AngleLine(p, angle, other, 1.0, side);
}

short PnGeLine::Set(const PnGePoint& p, double angle, const PnGeLine& other, double length,
                    const PnGeVector& side, PeLineType type) {
    if (other.GetLength() < gvGeoTol)
        return 0;
    PnGeVector r = other.GetDirection().RotateBy(angle);
    return Set(p, p + r * (r.DotProduct(side) < 0.0 ? -length : length), type);
}

// --- Pick tests --------------------------------------------------------------------------

short PnGeLine::IsLineCrossing(PnGePoint& p, PnGeVector& v) const {
    const PnGePoint s = StartPt();
    const PnGeVector d = EndPt() - s;
    const double delta = d * v;
    if (std::fabs(delta) < gvMathTol)
        return 0;
    const double sigma = (d * (s - p)) / delta;
    return sigma >= 0.0 && sigma <= 1.0;
}

int PnGeLine::RectPick(int mode, PnGePoint& c0, PnGePoint& c1, PnGePoint& c3, int& count,
                       unsigned short** parts) {
    if (parts)
        *parts = nullptr;
    count = 0;
    if (mode & 0x600) {
        if ((mode & 0x600) == 0x200 && m_lineType != kPeInfiniteLine)
            return PnGeCurve::RectPick(mode, c0, c1, c3, count, parts);
        return 0;
    }
    switch (m_lineType) {
    case kPeSegmentNoEqual:
    case kPeSegment:
        return _RectPickLine(mode, c0, c1, c3);
    case kPeEndBoundedRay:
        return _RectPickSemiInfLine(mode, m_endPt, m_startPt, c0, c1, c3);
    case kPeStartBoundedRay:
        return _RectPickSemiInfLine(mode, m_startPt, m_endPt, c0, c1, c3);
    case kPeInfiniteLine:
        return _RectPickInfLine(mode, c0, c1, c3);
    default:
        return 0;
    }
}

namespace {

void Corners(const PnGePoint& c0, const PnGePoint& c1, const PnGePoint& c3, PnGePoint c[4]) {
    c[0] = c0;
    c[1] = c1;
    c[2] = PnGePoint(c1.x + c3.x - c0.x, c1.y + c3.y - c0.y, c1.z);
    c[3] = c3;
}

} // namespace

short PnGeLine::_RectPickLine(int mode, PnGePoint& c0, PnGePoint& c1, PnGePoint& c3) const {
    const int b = mode & 0x30;
    if (b == 0x20) {
        if (c0.IsEqualTo(c1, gvGeoTol))
            return 0;
        PnGeVector v = c1 - c0;
        return !GfIsSameSide(c0, v, m_startPt, m_endPt) && IsLineCrossing(c0, v);
    }
    const bool d01 = c0.IsEqualTo(c1, gvGeoTol) != 0, d03 = c0.IsEqualTo(c3, gvGeoTol) != 0;
    if (d01 || d03) {
        if (b == 0x00)
            return 0;
        const PnGePoint& q = d01 ? c3 : c1;
        if (c0.IsEqualTo(q, gvGeoTol))
            return 0;
        PnGeVector v = q - c0;
        return IsLineCrossing(c0, v);
    }
    PnGePoint c[4];
    Corners(c0, c1, c3, c);
    PnGeVector e[4];
    int r = 0, s = 0;
    for (int k = 0; k < 4; ++k) {
        e[k] = c[(k + 1) % 4] - c[k];
        const double len = e[k].Length();
        const PnGeVector u = e[k] / (len < gvGeoTol ? 1.0 : len);
        if (GfIsRightSide(c[k], u, m_startPt))
            r |= 1 << k;
        if (GfIsRightSide(c[k], u, m_endPt))
            s |= 1 << k;
    }
    if (r & s)
        return 0;
    if (r == 0 && s == 0)
        return 1;
    if (b == 0x00)
        return 0;
    if ((r | s) == 5 || (r | s) == 10)
        return 1;
    static const int kMasks[8] = {1, 2, 4, 8, 3, 6, 12, 9};
    static const int kEdges[8][2] = {{0, -1}, {1, -1}, {2, -1}, {3, -1},
                                     {0, 1},  {1, 2},  {2, 3},  {3, 0}};
    for (int m = 0; m < 8; ++m) {
        if (kMasks[m] != r && kMasks[m] != s)
            continue;
        for (int j = 0; j < 2; ++j) {
            const int k = kEdges[m][j];
            if (k >= 0 && IsLineCrossing(c[k], e[k]))
                return 1;
        }
        return 0;
    }
    return 0;
}

short PnGeLine::_RectPickSemiInfLine(int mode, PnGePoint& b, PnGePoint& f, PnGePoint& c0,
                                     PnGePoint& c1, PnGePoint& c3) const {
    const PnGeVector r = f - b;
    const int m = mode & 0x30;
    if (m == 0x10) {
        PnGePoint c[4];
        Corners(c0, c1, c3, c);
        for (int k = 0; k < 4; ++k) {
            const PnGePoint& a = c[k];
            const PnGePoint& z = c[(k + 1) % 4];
            if (GfIsSameSide(b, r, a, z))
                continue;
            const PnGeVector e = z - a;
            const double delta = r * e;
            if (std::fabs(delta) < gvMathTol)
                return 0;
            if (((a - b) * e) / delta >= 0.0)
                return 1;
        }
        return 0;
    }
    if (m == 0x20) {
        const PnGeVector v = c1 - c0;
        if (GfIsSameSide(c0, v, b, f))
            return 0;
        const PnGeVector e = f - b;
        const double delta = v * e;
        return std::fabs(delta) >= gvMathTol && ((b - c0) * e) / delta >= 0.0;
    }
    return 0;
}

short PnGeLine::_RectPickInfLine(int mode, PnGePoint& c0, PnGePoint& c1, PnGePoint& c3) const {
    const int m = mode & 0x30;
    if (m == 0x10) {
        PnGePoint c[4];
        Corners(c0, c1, c3, c);
        const PnGeVector d = m_endPt - m_startPt;
        for (int k = 0; k < 4; ++k)
            if (!GfIsSameSide(m_startPt, d, c[k], c[(k + 1) % 4]))
                return 1;
        return 0;
    }
    if (m == 0x20) {
        PnGeVector v = c1 - c0;
        return IsLineCrossing(c0, v);
    }
    return 0;
}
