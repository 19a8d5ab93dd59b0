#include "pnshape/GfGeometry.h"
#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGeMatrix.h"
#include "pnshape/PnGeSpline.h"
#include "GeMath.h"

#include <algorithm>
#include <cmath>

using namespace pnshape::detail;

// --- Angles and numbers ----------------------------------------------------------

void GfSwap(double& a, double& b) {
    const double t = a;
    a = b;
    b = t;
}

double GfSpecificAngle(double a) {
    if (a >= 360.0)
        return a - 360.0 * std::trunc(a / 360.0);
    if (a >= 0.0)
        return a;
    return a + 360.0 * (1.0 - std::trunc(a / 360.0));
}

double GfGBSpecificAngle(double a) {
    const double r = GfSpecificAngle(a);
    return std::fabs(r) < 0.001 ? 360.0 : r;
}

short GfCheckAngleIn(double lo, double x, double hi, double tol) {
    return lo - std::fabs(tol) <= x && x <= hi + std::fabs(tol);
}

short GfAngleCheck(double y, double x, double start, double end) {
    if (std::fabs(start) < 0.001 && std::fabs(end - kTwoPi) < 0.001)
        return 1;
    if (start < 0.0)
        start += kTwoPi * (std::trunc(-start / kTwoPi) + 1.0);
    if (end < 0.0)
        end += kTwoPi * (std::trunc(-end / kTwoPi) + 1.0);
    double v = std::atan2(y, x);
    if (v < 0.0)
        v += kTwoPi;
    if (std::fabs(start - v) < 0.0001 || std::fabs(end - v) < 0.0001)
        return 1;
    if (std::fabs(start - end) < 0.0001 || start > end)
        end += kTwoPi;
    if (v < start) {
        v += kTwoPi;
        if (start > v)
            return 0;
    }
    return v <= end;
}

short gfIsPointOnArcWithAngle(double start, double end, double angle, double tol) {
    if (start < 0.0)
        start += 360.0;
    if (end < 0.0)
        end += 360.0;
    if (end <= start)
        end += 360.0;
    if (angle < 0.0)
        angle += 360.0;
    if (angle < start)
        angle += 360.0;
    return angle <= end + tol;
}

int GfSolve2odEquation(double a, double b, double c, double& x1, double& x2) {
    if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c))
        return 0;
    // Scaling all three coefficients changes no root: they are taken at the
    // size of the largest, so no test below depends on it.
    const double size = std::fmax(std::fabs(a), std::fmax(std::fabs(b), std::fabs(c)));
    if (size == 0.0)
        return 0;
    a /= size, b /= size, c /= size;
    // Linear only when the square term is lost to rounding: a small a still
    // has a second (large) root.
    const double zero = 1e-15;
    if (std::fabs(a) < zero) {
        if (std::fabs(b) < zero)
            return 0;
        x1 = x2 = -c / b;
        return 1;
    }
    // The discriminant of x^2 + (b/a) x + c/a, the squared distance of the
    // roots, counts as zero within 0.001, or within 0.001 of the squared size
    // of the roots when they are smaller than a unit.
    const double d = b * b - 4.0 * a * c, monic = d / (a * a);
    const double roots = std::fmax(std::fabs(b / a), std::sqrt(std::fabs(c / a)));
    const double tol = 0.001 * std::fmin(1.0, roots * roots);
    if (monic < -tol)
        return 0;
    if (std::fabs(monic) <= tol) {
        x1 = x2 = -b / (2.0 * a);
        return 1;
    }
    // Each root from the form that does not cancel.
    const double r = std::sqrt(d);
    const double q = b >= 0.0 ? -(b + r) / 2.0 : (r - b) / 2.0;
    const double big = q / a, small = c / q;
    x1 = b >= 0.0 ? small : big;
    x2 = b >= 0.0 ? big : small;
    return 2;
}

int GfAssignCount(const PnGePoint& p1, const PnGePoint& p2, double centre, double half) {
    auto band = [&](double y) { return y < centre - half ? -1 : (y > centre + half ? 1 : 0); };
    return band(p2.y) - band(p1.y);
}

short GfSortPtByPara(PnGePoint* pts, double* params, int n) {
    for (int i = 0; i + 1 < n; ++i) {
        int best = i;
        for (int j = i + 1; j < n; ++j)
            if (params[j] < params[best])
                best = j;
        if (best != i) {
            std::swap(params[i], params[best]);
            std::swap(pts[i], pts[best]);
        }
    }
    return 1;
}

// --- Sides and angles ------------------------------------------------------------------

short GfIsLeftSide(const PnGePoint& p, const PnGeVector& v, const PnGePoint& q) {
    return (q - p) * v < 0.0;
}

short GfIsRightSide(const PnGePoint& p, const PnGeVector& v, const PnGePoint& q) {
    return (q - p) * v > 0.0;
}

short GfIsSameSide(const PnGePoint& p, const PnGeVector& v, const PnGePoint& q1,
                   const PnGePoint& q2) {
    const double c1 = (q1 - p) * v, c2 = (q2 - p) * v;
    return (c1 > 0.0 && c2 > 0.0) || (c1 < 0.0 && c2 < 0.0);
}

short GfIsLeftSide1(const PnGePoint& p, const PnGePoint& p2, const PnGePoint& q) {
    return GfIsLeftSide(p, p2 - p, q);
}

short GfIsRightSide1(const PnGePoint& p, const PnGeVector& p2, const PnGePoint& q) {
    return GfIsRightSide(p, PnGePoint(p2) - p, q);
}

int GfPositionPointAboutLine(const PnGePoint& p, const PnGePoint& a, const PnGePoint& b) {
    const double k = (a - p) * (b - p);
    if (k > 0.0001)
        return -1;
    if (k < -0.0001)
        return 1;
    return 0;
}

int GfSignVectorProduct(const PnGePoint& p, const PnGePoint& q, const PnGePoint& r) {
    const double k = (q - p) * (r - p);
    if (k > 0.0001)
        return 1;
    if (k < -0.0001)
        return -1;
    return 0;
}

double GfAngleOf3Pts(const PnGePoint& p0, const PnGePoint& p1, const PnGePoint& p2) {
    if (p0.IsEqualTo(p2, gvMathTol))
        return 0.0;
    const double a2 = RadToDeg(std::atan2(p2.y - p0.y, p2.x - p0.x));
    const double a1 = RadToDeg(std::atan2(p1.y - p0.y, p1.x - p0.x));
    return GfSpecificAngle(a2 - a1);
}

PnGePoint& GfRotPointOrg(double angle, PnGePoint& p) {
    const double r = DegToRad(angle);
    const double cs = std::cos(r), sn = std::sin(r);
    return p.Set(p.x * cs - p.y * sn, p.x * sn + p.y * cs, 0.0);
}

// --- Projections and distances ----------------------------------------------------------

PnGePoint GfPrjPointLine(const PnGePoint& p, const PnGeLine& l, double tol, double) {
    const PnGePoint s = l.StartPt(), e = l.EndPt();
    const PnGeVector d = e - s;
    if (d.Length() < tol)
        return s;
    const double t = (p - s).DotProduct(d) / d.LengthSqr();
    return s * (1.0 - t) + e * t;
}

short GfPrjPointToLineWithAngle(const PnGePoint& p, double angle, const PnGePoint& q,
                                PnGePoint& out) {
    const double r = DegToRad(angle);
    const PnGeVector d(std::cos(r), std::sin(r), 0.0);
    const double k = d.DotProduct(q - p);
    if (std::fabs(k) < gvGeoTol)
        return 0;
    out = p + d * k;
    return 1;
}

short GfDistanceFromPoint(const PnGePoint& origin, const PnGeVector& dir, const PnGeCurve* curve,
                          const PnGePoint& ref, double& dist, PnGePoint& out) {
    if (dir.LengthSqr() < 1e-8)
        return 0;
    const PnGeVector u = dir.Normal();
    if (!curve) {
        dist = (ref - origin).DotProduct(u);
        out = origin + u * dist;
        return 1;
    }
    const PnGeLine ray(origin, origin + u);
    PnGePoint pts[100];
    int count = 0;
    // The number of carrier crossings is the high byte: the ray is unbounded.
    const int flags = ray.IntersectWith(*curve, count, pts);
    const int n = std::min((flags >> 8) & 0xFF, 100);
    if (n == 0)
        return 0;
    int best = 0;
    double bestD2 = 1e30;
    for (int i = 0; i < n; ++i) {
        const double d2 = (pts[i] - ref).LengthSqr();
        if (d2 < bestD2) {
            bestD2 = d2;
            best = i;
        }
    }
    dist = (pts[best] - origin).DotProduct(u);
    out = pts[best];
    return 1;
}

short GfDistanceFromPointWithAngleAboutLine(const PnGePoint& origin, const PnGeLine& l,
                                            double angle, const PnGeCurve* curve,
                                            const PnGePoint& ref, double& dist, PnGePoint& out) {
    if (l.GetLength() < gvGeoTol)
        return 0;
    PnGeVector dir = l.GetDirection();
    dir.RotateBy(angle);
    return GfDistanceFromPoint(origin, dir, curve, ref, dist, out);
}

short GfDistanceFromPointBetweenLines(const PnGeLine& l1, const PnGeLine& l2, double ratio,
                                      const PnGeCurve* curve, const PnGePoint& ref,
                                      PnGePoint& corner, double& dist, PnGePoint& out) {
    if (l1.GetLength() < gvGeoTol || l2.GetLength() < gvGeoTol)
        return 0;
    PnGePoint pts[2];
    int count = 0;
    l1.IntersectWith(l2, count, pts);
    if (count != 1)
        return 0;
    corner = pts[0];
    const double phi = DegToRad(l1.GetBetweenAngle(l2, ratio));
    return GfDistanceFromPoint(corner, PnGeVector(std::cos(phi), std::sin(phi), 0.0), curve, ref,
                               dist, out);
}

// --- Fillet centres ------------------------------------------------------------------------

namespace {

// Tangency is judged relative to the sizes at hand: radii of hundreds and
// of hundredths must both keep their near-tangent corners.
constexpr double kTangentRel = 1e-9;

// Half the chord that a line at distance g from a circle's centre cuts from
// the circle of radius R; false where they miss by more than rounding of
// the scale. A near-tangent chord keeps its length: snapping it to the
// touching point moves the corner by the whole half chord.
bool MeetChord(double R, double g, double scale, double& h) {
    const double gap = R - std::fabs(g);
    if (gap < -kTangentRel * scale)
        return false;
    h = gap > 0.0 ? std::sqrt(gap * (R + std::fabs(g))) : 0.0;
    return true;
}

} // namespace

short GfBisectEntEnt(const PnGeEntity& e1, const PnGeEntity& e2, double d, int s1, int s2,
                     int& count, PnGePoint* pts) {
    const PeEntityType t1 = e1.EntType(), t2 = e2.EntType();
    if (t1 == kPeLineEnt && t2 == kPeLineEnt)
        return GfBisectLineLine(static_cast<const PnGeLine&>(e1), static_cast<const PnGeLine&>(e2),
                                d, s1, s2, count, pts);
    if (t1 == kPeArcEnt && t2 == kPeLineEnt)
        return GfBisectArcLine(static_cast<const PnGeArc&>(e1), static_cast<const PnGeLine&>(e2), d,
                               s1, s2, count, pts);
    if (t1 == kPeLineEnt && t2 == kPeArcEnt)
        return GfBisectArcLine(static_cast<const PnGeArc&>(e2), static_cast<const PnGeLine&>(e1), d,
                               s2, s1, count, pts);
    if (t1 == kPeArcEnt && t2 == kPeArcEnt)
        return GfBisectArcArc(static_cast<const PnGeArc&>(e1), static_cast<const PnGeArc&>(e2), d,
                              s1, s2, count, pts);
    return 0;
}

short GfBisectLineLine(const PnGeLine& l1, const PnGeLine& l2, double d, int s1, int s2, int& count,
                       PnGePoint* pts) {
    count = 0;
    double a1, b1, c1, a2, b2, c2;
    if (!l1.NormalizeLineEQ(a1, b1, c1) || !l2.NormalizeLineEQ(a2, b2, c2))
        return 0;
    const double k = a1 * b2 - a2 * b1;
    PnGePoint p;
    if (std::fabs(k) > 0.001) {
        const double r1 = -s1 * d - c1, r2 = -s2 * d - c2;
        p.Set((r1 * b2 - r2 * b1) / k, (a1 * r2 - a2 * r1) / k, 0.0);
    } else {
        // Nearly parallel lines that share an end meet on the bisector of
        // their normals, a little beyond the distance.
        const PnGeVector n1 = l1.GetDirection().UnitPerpVec();
        PnGeVector n2 = l2.GetDirection().UnitPerpVec();
        if (n1.DotProduct(n2) < 0.0)
            n2 = -n2;
        const PnGeVector mitre = (n1 + n2) * (d / (1.0 + n1.DotProduct(n2)));
        const PnGePoint s = l1.StartPt(), e = l1.EndPt();
        if (s == l2.StartPt() || s == l2.EndPt())
            p = s + mitre;
        else if (e == l2.StartPt() || e == l2.EndPt())
            p = e + mitre;
        else
            return 0;
    }
    count = 1;
    pts[0] = p;
    return 1;
}

short GfBisectArcLine(const PnGeArc& arc, const PnGeLine& l, double d, int sArc, int sLine,
                      int& count, PnGePoint* pts) {
    count = 0;
    double a, b, c;
    if (!l.NormalizeLineEQ(a, b, c))
        return 0;
    const PnGePoint centre = arc.CenterPt();
    const double R = std::fabs(sArc * d + arc.Radius());
    const double g = a * centre.x + b * centre.y + c + sLine * d;
    const PnGePoint f(centre.x - g * a, centre.y - g * b, centre.z);
    double h = 0.0;
    if (!MeetChord(R, g, R + std::fabs(g) + d, h))
        return 0;
    if (h == 0.0) {
        pts[0] = f;
        count = 1;
        return 1;
    }
    const PnGeVector along(b, -a, 0.0);
    pts[0] = f + along * h;
    pts[1] = f - along * h;
    count = 2;
    return 1;
}

short GfBisectArcArc(const PnGeArc& a1, const PnGeArc& a2, double d, int s1, int s2, int& count,
                     PnGePoint* pts) {
    count = 0;
    const PnGePoint c1 = a1.CenterPt(), c2 = a2.CenterPt();
    const double r1 = a1.Radius(), r2 = a2.Radius();
    const double R1 = std::fabs(s1 * d + r1), R2 = std::fabs(s2 * d + r2);
    const PnGeVector cc(c2.x - c1.x, c2.y - c1.y, 0.0);
    const double D = cc.Length();
    if (D > kTangentRel * (r1 + r2 + d)) {
        const PnGeVector u = cc / D;
        const double m = (D * D + R1 * R1 - R2 * R2) / (2.0 * D);
        const PnGePoint f = c1 + u * m;
        double h = 0.0;
        if (!MeetChord(R1, m, R1 + R2 + D + d, h))
            return 0;
        if (h == 0.0) {
            pts[0] = f;
            count = 1;
            return 1;
        }
        const PnGeVector along(u.y, -u.x, 0.0);
        pts[0] = f + along * h;
        pts[1] = f - along * h;
        count = 2;
        return 1;
    }
    if (std::fabs(r1 - r2) >= gvGeoTol)
        return 0;
    const PnGePoint ends1[2] = {a1.StartPt(), a1.EndPt()};
    const PnGePoint ends2[2] = {a2.StartPt(), a2.EndPt()};
    for (const PnGePoint& e1 : ends1)
        for (const PnGePoint& e2 : ends2)
            if (e1.IsEqualTo(e2, gvGeoTol) && count < 2)
                pts[count++] = c1 + c1.UnitVector(e1) * (s1 * d + r1);
    return 1;
}

// --- Boxes, picking and polygons ------------------------------------------------------------

namespace {

// The pick flag that asks for a two-point (window, crossing or fence) test.
constexpr int kTwoPointPick = 0x4;

bool StrictlyInside(const PnGePoint& p, const PnGePoint& lo, const PnGePoint& hi) {
    return p.x > lo.x && p.x < hi.x && p.y > lo.y && p.y < hi.y;
}

} // namespace

short gfBoxTest(int mode, const PnGePoint& lo, const PnGePoint& hi, const PnGePoint& pickLo,
                const PnGePoint& pickHi) {
    if (!(mode & kTwoPointPick))
        return StrictlyInside(lo, pickLo, pickHi);
    switch (mode & 0x30) {
    case 0x00:
        return StrictlyInside(lo, pickLo, pickHi) && StrictlyInside(hi, pickLo, pickHi);
    case 0x10:
    case 0x20:
        return std::max(lo.x, hi.x) >= pickLo.x && std::max(lo.y, hi.y) >= pickLo.y &&
               std::min(lo.x, hi.x) <= pickHi.x && std::min(lo.y, hi.y) <= pickHi.y;
    default:
        return 0;
    }
}

void gfBoxTransform(const PnGeMatrix& m, PnGePoint& lo, PnGePoint& hi) {
    if (lo.x > hi.x || lo.y > hi.y)
        return;
    const PnGePoint corners[4] = {
        {lo.x, lo.y, 0.0}, {hi.x, lo.y, 0.0}, {hi.x, hi.y, 0.0}, {lo.x, hi.y, 0.0}};
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (const PnGePoint& c : corners) {
        const PnGePoint p = m * c;
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    lo.x = x0;
    lo.y = y0;
    hi.x = x1;
    hi.y = y1;
}

int GfRectPickPoint(int mode, const PnGePoint& p, const PnGePoint& a, const PnGePoint& b,
                    const PnGePoint& c) {
    if ((mode & 0x30) == 0x20)
        return PnGeLine(a, b, kPeSegment).IsOn(p, gvGeoTol);
    return GfIsInShearRect(p, a, b, c);
}

int GfIsInShearRect(const PnGePoint& p, const PnGePoint& a, const PnGePoint& b,
                    const PnGePoint& c) {
    const PnGePoint corners[4] = {a, b, b + (c - a), c};
    for (int i = 0; i < 4; ++i) {
        const PnGePoint& from = corners[i];
        const PnGePoint& to = corners[(i + 1) % 4];
        if (GfIsRightSide(from, to - from, p))
            return 0;
    }
    return 1;
}

int GfCheckPointINBox(const PnGePoint* p, const PnGePoint quad[4], double offset) {
    for (int i = 0; i < 4; ++i) {
        PnGeVector e = quad[(i + 1) % 4] - quad[i];
        if (e.Length() < 0.0001)
            e = (quad[i] - quad[(i + 3) % 4]).PerpVec();
        const double len = e.Length();
        if (len == 0.0)
            continue;
        const PnGePoint q = quad[i] + PnGeVector(e.y, -e.x, 0.0) * (offset / len);
        if (e * (*p - q) < 0.0)
            return 0;
    }
    return 1;
}

short GfIsPointInPolygon(const PnGePoint& p, int n, const PnGePoint* poly) {
    if (n < 3)
        return 0;
    // Rounding must not push a point of an edge out of both triangles that
    // share it.
    const double eps = 1e-12;
    for (int i = 2; i < n; ++i) {
        const PnGePoint& a = poly[i];
        const PnGeVector e1 = poly[i - 1] - a, e2 = poly[0] - a, w = p - a;
        const double det = e1 * e2;
        // Degenerate: the double area below the tolerance, taken relative to
        // the edges for a triangle smaller than a unit (a sine below it).
        const double edges = std::hypot(e1.x, e1.y) * std::hypot(e2.x, e2.y);
        if (det == 0.0 || std::fabs(det) < gvGeoTol * std::fmin(1.0, edges))
            continue;
        const double s = (w * e2) / det;
        const double t = (e1 * w) / det;
        if (s >= -eps && t >= -eps && s <= 1.0 + eps && s + t <= 1.0 + eps)
            return 1;
    }
    return 0;
}

// --- Bulge, conics and Bezier approximation ---------------------------------------------------

PnGePoint GfGetPtFromBulge(const PnGePoint& p1, const PnGePoint& p2, double bulge) {
    const PnGePoint m = (p1 + p2) * 0.5;
    const double h = m.DistanceToIn2D(p1);
    const PnGeVector u = (p2 - p1).UnitPerpVec();
    return m - u * (bulge * h);
}

PnGePoint GfP1_Arc(const PnGePoint& p0, const PnGePoint& p1, const PnGePoint& p2) {
    const PnGeVector u(p1.x - p0.x, p1.y - p0.y, 0.0), w(p2.x - p0.x, p2.y - p0.y, 0.0);
    const double k = u * w;
    const double beta = u.x * p1.x + u.y * p1.y, gamma = w.x * p2.x + w.y * p2.y;
    return {(w.y * beta - gamma * u.y) / k, (gamma * u.x - beta * w.x) / k, 0.0};
}

double GfW1_Conic(const PnGeVector* ctrl, const PnGeVector& p) {
    const PnGeVector a = ctrl[0] - p, b = ctrl[1] - p, c = ctrl[2] - p;
    const double area = (ctrl[1] - ctrl[0]) * (ctrl[2] - ctrl[0]);
    const double t0 = (b * c) / area, t1 = (c * a) / area, t2 = (a * b) / area;
    return t1 / (2.0 * std::sqrt(t0 * t2));
}

short GfArcToBezier(const PnGeArc& arc, PnGePoint** segs, int& n) {
    const double start = GfSpecificAngle(arc.StartAngle());
    const double end = GfSpecificAngle(arc.EndAngle());
    // Equal angles are a whole turn, as everywhere for arcs.
    const double sweep = end <= start ? end + 360.0 - start : end - start;
    n = 1 + static_cast<int>(sweep / 90.0);
    const double step = sweep / n;
    const PnGePoint c = arc.CenterPt();
    const double l = 2.0 / 3.0 / (1.0 + std::cos(DegToRad(step / 2.0)));
    for (int i = 0; i < n; ++i) {
        const double a = start + i * step;
        const PnGePoint p0 = arc.GetPtFromAngle(a), p3 = arc.GetPtFromAngle(a + step);
        const PnGeVector t0 = PnGeVector::VecSubNormal(p0, c);
        const PnGeVector t3 = PnGeVector::VecSubNormal(p3, c);
        const double len = l * p3.DistanceTo(p0);
        segs[i][0] = p0;
        segs[i][1] = p0 + t0 * len;
        segs[i][2] = p3 - t3 * len;
        segs[i][3] = p3;
    }
    return 1;
}

// --- 3 by 3 matrices ------------------------------------------------------------------------

void GfGetCrossProduct(const double a[3], const double b[3], double out[3]) {
    const double x = a[1] * b[2] - a[2] * b[1];
    const double y = a[2] * b[0] - a[0] * b[2];
    const double z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

void GfVecNormalize(double v[3]) {
    const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (len > gvGeoTol) {
        v[0] /= len;
        v[1] /= len;
        v[2] /= len;
    }
}

void GfInitUcsMat(double m[3][3]) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[r][c] = r == c ? 1.0 : 0.0;
}

void GfGetUcsMat(const double n[3], double m[3][3]) {
    PnGeVector(n[0], n[1], n[2]).GetUcsMat(m);
}

void GfGetRotMat(double angleRad, const double axis[3], double m[3][3]) {
    const double c = std::cos(angleRad), s = std::sin(angleRad);
    const double x = axis[0], y = axis[1], z = axis[2];
    m[0][0] = x * x + c * (1.0 - x * x);
    m[0][1] = (1.0 - c) * x * y - s * z;
    m[0][2] = (1.0 - c) * x * z + s * y;
    m[1][0] = (1.0 - c) * x * y + s * z;
    m[1][1] = y * y + c * (1.0 - y * y);
    m[1][2] = (1.0 - c) * y * z - s * x;
    m[2][0] = (1.0 - c) * x * z - s * y;
    m[2][1] = (1.0 - c) * y * z + s * x;
    m[2][2] = z * z + c * (1.0 - z * z);
}

void GfGetRotMat(double angleRad, const PnGeVector& axis, double m[3][3]) {
    const double v[3] = {axis.x, axis.y, axis.z};
    GfGetRotMat(angleRad, v, m);
}

void GfGetScaleMat(double sx, double sy, double sz, double m[3][3]) {
    GfInitUcsMat(m);
    m[0][0] = sx;
    m[1][1] = sy;
    m[2][2] = sz;
}

void GfGetScaleMat(const PnGePoint& s, double m[3][3]) {
    GfGetScaleMat(s.x, s.y, s.z, m);
}

void GfMulMat(const double a[3][3], const double b[3][3], double out[3][3]) {
    double r[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    GfCopyMat(r, out);
}

void GfCopyMat(const double src[3][3], double dst[3][3]) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            dst[i][j] = src[i][j];
}

void GfXform3DPt(const double m[3][3], const double v[3], double out[3]) {
    double r[3];
    for (int i = 0; i < 3; ++i)
        r[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
    out[0] = r[0];
    out[1] = r[1];
    out[2] = r[2];
}

void GfXform3DPt(const double m[3][3], PnGePoint v, PnGePoint& out) {
    const double in[3] = {v.x, v.y, v.z};
    double r[3];
    GfXform3DPt(m, in, r);
    out.Set(r[0], r[1], r[2]);
}

void GfXform3DTo2D(const double m[3][3], const double v[3], PnGePoint& out) {
    out.x = m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2];
    out.y = m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2];
}

void GfGetMBox(const double m[3][3], PnGePoint& lo, PnGePoint& hi) {
    PnGePoint newLo(1e300, 1e300, 1e300), newHi(-1e300, -1e300, -1e300);
    for (int i = 0; i < 8; ++i) {
        const PnGePoint corner(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
        PnGePoint p;
        GfXform3DPt(m, corner, p);
        newLo.Set(std::min(newLo.x, p.x), std::min(newLo.y, p.y), std::min(newLo.z, p.z));
        newHi.Set(std::max(newHi.x, p.x), std::max(newHi.y, p.y), std::max(newHi.z, p.z));
    }
    lo = newLo;
    hi = newHi;
}

// --- Others -------------------------------------------------------------------------------------

short GfIntEntEnt(PnGeEntity*, PnGeEntity*, int&, PnArrayTemplate<PnGePoint>&) {
    return 0;
}

PnGeSpline* GfConvertPolylineToSpline(PnArrayTemplate<PnGePoint> pts) {
    int n = pts.GetSize();
    if (n < 3)
        return nullptr;
    if (pts[0].IsEqualTo(pts[n - 1], gvGeoTol) && n < 5) {
        const PnGePoint lastMid = (pts[n - 2] + pts[n - 1]) * 0.5;
        pts.InsertAt(n - 1, lastMid);
        const PnGePoint firstMid = (pts[0] + pts[1]) * 0.5;
        pts.InsertAt(1, firstMid);
        n += 2;
    }
    const int order = n == 3 ? 3 : 4;
    auto* knots = new double[n + order];
    for (int i = 0; i < order; ++i)
        knots[i] = 0.0;
    const double step = 1.0 / (n - order + 1);
    for (int i = order; i < n; ++i)
        knots[i] = knots[i - 1] + step;
    for (int i = n; i < n + order; ++i)
        knots[i] = 1.0;
    auto* controls = new PnGeControl[n];
    for (int i = 0; i < n; ++i)
        controls[i].Set(pts[i].x, pts[i].y, 1.0, 0.0);
    return new PnGeSpline(static_cast<short>(order), static_cast<short>(n), knots, controls, 401);
}
