// Transforms, bounds and region measures of the arc.
#include "pnshape/PnGeArc.h"
#include "pnshape/GfGeometry.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGeMatrix3D.h"
#include "pnshape/PnGeSpline.h"
#include "GeMath.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

using namespace pnshape::detail;

namespace {

// More division points than any drawing needs are refused rather than
// allocated.
constexpr double kMaxDividePts = 1e6;

// True for the two kinds handled through start and end angles. Other kinds take a circle branch
// or, in some methods, are left unchanged.
bool IsOpenKind(PeArcType k) {
    return k == kPeArc || k == kPeArcOther;
}

} // namespace

// The caller must go on with the returned pointer. A map that keeps circles round edits this arc
// and returns it; any other map leaves it as it was and returns a separate spline, or null if the
// conversion gave none.
PnGeEntity* PnGeArc::Xform(const PnGeMatrix& m) {
    double s = 0.0, a = 0.0;
    const PnGeMatrix::TYPE type = m.CheckNormal(s, a);
    if (type == PnGeMatrix::kNotNormal) {
        PnGeSpline* spline = PnGeSpline::ConvArcToSpline(*this);
        if (spline)
            spline->Xform(m);
        return spline;
    }
    if (IsOpenKind(m_arcType)) {
        if (type == PnGeMatrix::kRotation) {
            m_startAngle = GfSpecificAngle(a + m_startAngle);
            m_endAngle = GfSpecificAngle(a + m_endAngle);
        } else {
            // The old start is saved because the next line overwrites it. A reflection turns angle
            // t into a - t and reverses travel, so the ends trade places: with a = 90, an arc from
            // 0 to 30 becomes 60 to 90.
            const double start = m_startAngle;
            m_startAngle = GfSpecificAngle(a - m_endAngle);
            m_endAngle = GfSpecificAngle(a - start);
        }
    } else if (m_arcType != kPeCircle) {
        return this;
    }
    m_centerPt.Xform(m);
    m_radius *= s;
    return this;
}

PnGeEntity& PnGeArc::TranslateBy(const PnGeVector& v) {
    m_centerPt += v;
    return *this;
}

// Arcs carry their end points through the map and read the angles back; a
// reflection reverses the direction of travel, so its ends are swapped.
PnGeEntity& PnGeArc::RotateBy(double angle, const PnGePoint& centre) {
    if (IsOpenKind(m_arcType)) {
        // Both end points are taken before the centre moves, since they derive from it. The angles
        // are read back only after the centre has moved, so that they are measured about the new
        // one.
        PnGePoint s = StartPt(), e = EndPt();
        s.RotateBy(angle, centre);
        e.RotateBy(angle, centre);
        m_centerPt.RotateBy(angle, centre);
        m_startAngle = GetAngleFromPt(s);
        m_endAngle = GetAngleFromPt(e);
    } else if (m_arcType == kPeCircle) {
        m_centerPt.RotateBy(angle, centre);
    }
    return *this;
}

PnGeEntity& PnGeArc::MirrorBy(const PnGeLine& line) {
    const PnGeMatrix m = PnGeMatrix::Mirroring(line);
    if (IsOpenKind(m_arcType)) {
        PnGePoint s = StartPt(), e = EndPt();
        s.Xform(m);
        e.Xform(m);
        m_centerPt.Xform(m);
        // Mirrored in the x axis, an arc from 10 to 80 degrees becomes 280 to 350: the old end
        // supplies the new start.
        m_startAngle = GetAngleFromPt(e);
        m_endAngle = GetAngleFromPt(s);
    } else if (m_arcType == kPeCircle) {
        m_centerPt.Xform(m);
    }
    return *this;
}

// Mirroring in a point is a half turn in the plane, so travel keeps its direction and the ends are
// not swapped: 0 to 90 becomes 180 to 270.
PnGeEntity& PnGeArc::MirrorBy(const PnGePoint& centre) {
    if (IsOpenKind(m_arcType)) {
        PnGePoint s = StartPt(), e = EndPt();
        s.Mirror(centre);
        e.Mirror(centre);
        m_centerPt.Mirror(centre);
        m_startAngle = GetAngleFromPt(s);
        m_endAngle = GetAngleFromPt(e);
    } else if (m_arcType == kPeCircle) {
        m_centerPt.Mirror(centre);
    }
    return *this;
}

PnGeEntity& PnGeArc::ScaleBy(double factor, const PnGePoint& centre) {
    m_centerPt.ScaleBy(factor, centre);
    m_radius *= factor;
    return *this;
}

// Leaves this arc alone and writes the mapped copy to out; a null out does nothing. Pass a
// different arc as out, because its start angle is written before m_startAngle is read for the
// end. Unlike Xform, the centre is moved for every kind.
void PnGeArc::GetDimGarc(const PnGeMatrix& m, PnGeArc* out) const {
    if (!out)
        return;
    double s = 0.0, a = 0.0;
    const PnGeMatrix::TYPE type = m.CheckNormal(s, a);
    *out = *this;
    out->m_centerPt = m * m_centerPt;
    if (IsOpenKind(m_arcType)) {
        if (type == PnGeMatrix::kRotation) {
            out->m_startAngle = GfSpecificAngle(a + m_startAngle);
            out->m_endAngle = GfSpecificAngle(a + m_endAngle);
        } else {
            out->m_startAngle = GfSpecificAngle(a - m_endAngle);
            out->m_endAngle = GfSpecificAngle(a - m_startAngle);
        }
    }
    if (IsOpenKind(m_arcType) || m_arcType == kPeCircle)
        out->m_radius = s * m_radius;
}

// Maps three points into the u, v frame and rebuilds the arc from them; the middle point tells
// which of the two ways round joins the ends. Returns 0 without touching out unless out is already
// an arc entity.
short PnGeArc::GetUVCurve(PnGeVector& u, PnGeVector& v, PnGePoint& origin, PnGeCurve* out) const {
    if (!out || out->EntType() != kPeArcEnt)
        return 0;
    PnGeVector w = u ^ v;
    PnGeMatrix3D frame;
    frame.XyzToUvw(origin, u, v, w);
    const PnGePoint s = frame * StartPt(), mid = frame * MidPt(), e = frame * EndPt();
    static_cast<PnGeArc*>(out)->Set(s, e, mid, m_arcType);
    return 1;
}

PnGeCurve* PnGeArc::ToUVCurve(PnGeVector& u, PnGeVector& v, PnGePoint& origin) const {
    // The smart pointer frees the arc if the mapping throws; after release the caller owns it.
    auto arc = std::make_unique<PnGeArc>();
    GetUVCurve(u, v, origin, arc.get());
    return arc.release();
}

// --- Bounds ---------------------------------------------------------------------------

short PnGeArc::ArcPassPlane(int& first, int& last, double tol) const {
    first = 0;
    last = 3;
    // Equal ends count as a full turn. The 0 to 360 case has to be caught before folding, which
    // would bring both ends to 0 and make the arc look like a single point.
    if (m_arcType == kPeCircle || std::fabs(m_startAngle - m_endAngle) < tol ||
        (std::fabs(m_startAngle) < tol && std::fabs(m_endAngle - 360.0) < tol))
        return 1;
    const double a = GfSpecificAngle(m_startAngle), b = GfSpecificAngle(m_endAngle);
    // Angles no turn brings into one revolution (not numbers, or too large
    // to keep a fraction): the whole circle bounds the arc.
    if (!(a >= 0.0 && a < 360.0 && b >= 0.0 && b < 360.0))
        return 1;
    // Quadrants are numbered 0 to 3 from angle 0, so an arc from 30 to 200 gives first = 0 and
    // last = 2.
    first = static_cast<int>(a / 90.0) % 4;
    last = static_cast<int>(b / 90.0) % 4;
    // Ends in one quadrant with the end before the start, such as 80 to 10, mean the arc goes
    // nearly all the way round and passes all four axis points.
    return first == last && b < a;
}

void PnGeArc::GetMBox(PnGePoint& min, PnGePoint& max) const {
    min.z = max.z = m_centerPt.z;
    const double r = m_radius;
    int first = 0, last = 3;
    if (ArcPassPlane(first, last, gvMathTol)) {
        min.x = m_centerPt.x - r;
        min.y = m_centerPt.y - r;
        max.x = m_centerPt.x + r;
        max.y = m_centerPt.y + r;
        return;
    }
    const PnGePoint s = StartPt(), e = EndPt();
    min.x = std::min(s.x, e.x);
    min.y = std::min(s.y, e.y);
    max.x = std::max(s.x, e.x);
    max.y = std::max(s.y, e.y);
    // Leaving a quadrant crosses the axis point at its far edge, and that point fixes one side of
    // the box. From 30 to 200 the walk leaves quadrants 0 and 1, setting the top and the left
    // side. With first equal to last nothing is crossed and the end points suffice.
    for (int u = first; u != last; u = (u + 1) % 4) {
        switch (u) {
        case 0:
            max.y = m_centerPt.y + r;
            break;
        case 1:
            min.x = m_centerPt.x - r;
            break;
        case 2:
            min.y = m_centerPt.y - r;
            break;
        default:
            max.x = m_centerPt.x + r;
            break;
        }
    }
}

// The offsets are dir times the radius, so dir has to be a unit vector. For kPeArc, points are
// appended at count, which the caller must set beforehand, and up to six are added; other kinds
// overwrite pts from 0 and set count to 4.
short PnGeArc::ExtremePoints(PnGeVector& dir, int& count, PnGePoint* pts) const {
    const PnGeVector p = dir.PerpVec();
    const PnGePoint cand[4] = {m_centerPt + dir * m_radius, m_centerPt - dir * m_radius,
                               m_centerPt + p * m_radius, m_centerPt - p * m_radius};
    if (m_arcType == kPeArc) {
        for (const PnGePoint& c : cand)
            if (IsOn(c, gvGeoTol))
                pts[count++] = c;
        pts[count++] = StartPt();
        pts[count++] = EndPt();
        return 1;
    }
    for (int i = 0; i < 4; ++i)
        pts[i] = cand[i];
    count = 4;
    return 1;
}

// --- Division ------------------------------------------------------------------------

int PnGeArc::GetDividePts(int n, PnGePoint** pts, double** angles) const {
    if (n < 2 || n > kMaxDividePts)
        return 0;
    double sweep = m_endAngle - m_startAngle;
    if (sweep < 0.0)
        sweep += 360.0;
    const double step = sweep / n;
    auto* p = new PnGePoint[n - 1];
    auto* a = new double[n - 1];
    for (int k = 1; k < n; ++k) {
        const double ang = m_startAngle + k * step;
        p[k - 1] = GetPtFromAngle(ang);
        // The tangent is a quarter turn ahead of the radius. The sum is not folded back below 360.
        a[k - 1] = ang + 90.0;
    }
    *pts = p;
    *angles = a;
    return n - 1;
}

// Steps by arc length, with the remainder left at the far end, or at the start when fromStart is
// 0. For a sweep of 0 to 90 and a step worth 25 degrees, the points are 25, 50, 75 or else 15, 40,
// 65. An exact multiple puts a point on the end or on the start respectively. Both arrays belong
// to the caller.
int PnGeArc::GetDividePts(short fromStart, double step, PnGePoint** pts, double** angles) const {
    const double a = RadToDeg(step / m_radius);
    double sweep = m_endAngle - m_startAngle;
    if (sweep < 0.0)
        sweep += 360.0;
    // A non-positive or non-finite step divides nothing.
    if (!(a > 0.0) || a > sweep || !std::isfinite(sweep / a) || sweep / a > kMaxDividePts)
        return 0;
    // The cast cannot overflow, because the quotient was held to kMaxDividePts above.
    const int count = static_cast<int>(sweep / a);
    if (count == 0)
        return 0;
    double ang = fromStart ? m_startAngle + a : m_startAngle + (sweep - count * a);
    auto* p = new PnGePoint[count];
    auto* an = new double[count];
    for (int i = 0; i < count; ++i, ang += a) {
        p[i] = GetPtFromAngle(ang);
        an[i] = ang + 90.0;
    }
    *pts = p;
    *angles = an;
    return count;
}

// --- Region measures -------------------------------------------------------------------

double PnGeArc::Area(double* sx, double* sy, int dir, double factor) const {
    const double r = m_radius, cx = m_centerPt.x, cy = m_centerPt.y;
    if (m_arcType == kPeCircle) {
        const double A = factor * dir * kPi * r * r;
        // The moments are optional, as for the other curves.
        if (sx)
            *sx += A * cx;
        if (sy)
            *sy += A * cy;
        return A;
    }
    double al = DegToRad(m_startAngle), be = DegToRad(m_endAngle);
    // Lowers the start by a turn so that be - al is the true sweep: 350 to 20 is integrated as -10
    // to 20.
    if (al > be)
        al -= kTwoPi;
    const double dsin = std::sin(be) - std::sin(al);
    const double U = (std::sin(2 * be) - std::sin(2 * al)) / 4.0 + (be - al) / 2.0;
    // For radius 1 about the origin from 0 to 90 degrees, dsin is 1 and U is pi/4, giving B =
    // pi/4, the quarter disc.
    double B = cx * r * dsin + r * r * U;
    double X = 0.5 * (r * r * r * ((std::sin(3 * be) - std::sin(3 * al)) / 3.0 + 3.0 * dsin) / 4.0 +
                      r * cx * cx * dsin + 2.0 * cx * r * r * U);
    double Y =
        -r * r * r * ((std::cos(3 * be) - std::cos(3 * al)) / 3.0 + (std::cos(be) - std::cos(al))) /
            4.0 +
        r * r * (cx * (std::cos(2 * al) - std::cos(2 * be)) / 4.0 + cy * U) + cx * cy * r * dsin;
    const double k = dir == -1 ? -factor : factor;
    B *= k;
    X *= k;
    Y *= k;
    if (sx)
        *sx += X;
    if (sy)
        *sy += Y;
    return B;
}

// Counts crossings of the ray from (x, y) towards larger x, in half units: 2 is a full crossing
// and 1 a touch at an end, so two curves meeting on the ray add up to one crossing.
int PnGeArc::CountSpecialCase(int, const PnGePoint& p1, const PnGePoint& p2, double x, double y,
                              double tol) const {
    const double dx = x - m_centerPt.x, dy = y - m_centerPt.y;
    const double q = dx * dx + dy * dy;
    if (m_arcType == kPeCircle)
        return m_radius * m_radius > q ? 2 : 0;
    if (m_radius * m_radius >= q)
        return ArcCount(p1, p2, x, y, tol);
    // Outside the circle and left of its centre, the ray's net crossing depends only on the end
    // points, so the chord stands in for the arc. To the right of the centre the ray misses the
    // circle.
    if (m_centerPt.x > x)
        return GfAssignCount(p1, p2, y, tol);
    return 0;
}

int PnGeArc::ArcCount(const PnGePoint& p1, const PnGePoint& p2, double x, double y,
                      double tol) const {
    if (p1.IsEqualTo(p2, tol))
        return 2;
    const PnGePoint s = StartPt(), e = EndPt();
    // The sign records whether the boundary is travelled from the arc's start or against it.
    const int sign = p1.IsEqualTo(s, tol) ? 1 : -1;
    if (s.x >= x && std::fabs(s.y - y) <= tol)
        return sign;
    if (e.x >= x && std::fabs(e.y - y) <= tol)
        return sign;
    // The clamp keeps rounding from pushing asin outside its domain. From inside the circle the
    // ray leaves through the right half, which is the range asin covers.
    const double ratio = std::clamp((y - m_centerPt.y) / m_radius, -1.0, 1.0);
    double phi = GfSpecificAngle(RadToDeg(std::asin(ratio)));
    double end = m_endAngle;
    // Both angles are lifted past the start so that arcs through 0 compare properly: for 300 to 60
    // and phi = 0, the test is 360 < 420.
    if (phi < m_startAngle)
        phi += 360.0;
    if (end < m_startAngle)
        end += 360.0;
    return phi < end ? 2 * sign : 0;
}

// Distances are signed along the line's normal, so an arc lying across the line gives a negative
// minimum, not zero. The line needs two distinct points to have a direction.
void PnGeArc::FindMinMaxDistanceFromLine(PnGeLine* ref, double* min, double* max) const {
    const PnGePoint o = ref->StartPt();
    const PnGeVector u = o.UnitVector(ref->EndPt());
    const PnGeVector n = u.PerpVec();
    auto dist = [&](const PnGePoint& q) { return n.DotProduct(q - o); };
    double lo = 1e30, hi = -1e30;
    auto take = [&](double v) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    };
    const double d = dist(m_centerPt);
    if (m_arcType == kPeCircle) {
        take(d + m_radius);
        take(d - m_radius);
    } else {
        double t = 0.0;
        // The farthest points of the full circle count only where the arc reaches them; the ends
        // always count.
        if (IntersectWith(m_centerPt + n * m_radius, t, 1e-10))
            take(d + m_radius);
        if (IntersectWith(m_centerPt - n * m_radius, t, 1e-10))
            take(d - m_radius);
        take(dist(StartPt()));
        take(dist(EndPt()));
    }
    *min = lo;
    *max = hi;
}

int PnGeArc::RectPick(int mode, PnGePoint& a, PnGePoint& b, PnGePoint& c, int& n,
                      unsigned short** list) {
    n = 0;
    if (list)
        *list = nullptr;
    if (mode & 0x600) {
        if ((mode & 0x600) == 0x200 && m_arcType != kPeCircle)
            return PnGeCurve::RectPick(mode, a, b, c, n, list);
        return 0;
    }
    const int pick = mode & 0x30;
    int cnt = 0;
    PnGePoint q1, q2;
    if (pick == 0x20) {
        IntersectWith(PnGeLine(a, b, kPeSegment), cnt, q1, q2, gvGeoTol);
        return cnt >= 1;
    }
    if (pick == 0x30) {
        std::fprintf(stderr, "Unknown PickFlag&PICK_TWO_MASK [%d](RectPickArc())\n", pick);
        return 0;
    }
    // Completes the parallelogram: a = (0,0), b = (4,0), c = (0,3) give d = (4,3). The order a, b,
    // d, c must run anticlockwise, as a point right of any edge is taken as outside.
    PnGePoint d = b + (c - a);
    d.z = 0.0;
    const PnGePoint corner[4] = {a, b, d, c};
    auto outside = [&](const PnGePoint& p) {
        for (int i = 0; i < 4; ++i) {
            const PnGePoint& from = corner[i];
            if (GfIsRightSide(from, from.UnitVector(corner[(i + 1) % 4]), p))
                return true;
        }
        return false;
    };
    auto edgeHits = [&]() {
        for (int i = 0; i < 4; ++i) {
            IntersectWith(PnGeLine(corner[i], corner[(i + 1) % 4], kPeSegment), cnt, q1, q2,
                          gvGeoTol);
            if (cnt > 0)
                return true;
        }
        return false;
    };
    if (pick == 0x00) {
        if (outside(StartPt()) || outside(EndPt()))
            return 0;
        // Both ends inside is not enough, since the arc may bulge out through an edge between
        // them.
        return edgeHits() ? 0 : 1;
    }
    if (edgeHits())
        return 1;
    // With no edge crossed the arc is wholly in or wholly out, so testing one point decides it.
    return outside(StartPt()) ? 0 : 1;
}
