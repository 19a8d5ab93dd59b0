#include "flatwork/FwIntersect.h"

#include <cmath>

#include "flatwork/FwGeom2D.h"
#include "FwMath.h"

namespace {

// Parameter range of a line kind around the candidate parameter t: the open
// sides of rays and infinite lines follow the candidate.
bool InLineRange(short kind, double t, double e) {
    double low = -e, high = 1.0 + e;
    if (kind == 152 || kind == 154)
        low = t - 10.0;
    if (kind == 153 || kind == 154)
        high = t + 10.0;
    return low <= t && t <= high;
}

} // namespace

unsigned G_IntCircleLine(const VS_ARC& arc, const VS_LINE& line, int* count, VcPoint2D* points) {
    *count = 0;
    const VcPoint2D p1 = line.start, d = line.end - line.start, c = arc.center;
    const double l2 = d * d;
    if (l2 < 1e-14)
        return 0;
    const double length = std::sqrt(l2);
    const VcPoint2D u = d / length;
    const double m = flatwork::detail::Cross(u, c - p1), r = arc.radius, e = 1e-7 / length;
    if (std::fabs(m) > r + 1e-7)
        return 0;
    const double t = (d * (c - p1)) / l2;
    const VcPoint2D foot = p1 + d * t;
    const double h = std::sqrt(std::fabs(r * r - m * m));
    if (std::fabs(std::fabs(m) - r) >= 1e-7) {
        const VcPoint2D a = foot - u * h, b = foot + u * h;
        const double ta = t - h / length, tb = t + h / length;
        if (!InLineRange(line.kind, ta, e)) {
            points[0] = b;
            points[1] = a;
            *count = InLineRange(line.kind, tb, e) ? 1 : 0;
        } else {
            points[0] = a;
            points[1] = b;
            *count = InLineRange(line.kind, tb, e) ? 2 : 1;
        }
        return 513;
    }
    points[0] = foot;
    if (!InLineRange(line.kind, t, e))
        return 258;
    *count = 1;
    return 259;
}

unsigned G_IntArcLine(const VS_ARC& arc, const VS_LINE& line, int* count, VcPoint2D* points) {
    unsigned result = G_IntCircleLine(arc, line, count, points);
    if (!(result & 1)) {
        *count = 0;
        return result;
    }
    const VcPoint2D start = G_ArcStartPoint(arc), end = G_ArcEndPoint(arc);
    const double a = flatwork::detail::Radians(arc.startAngle),
                 b = flatwork::detail::Radians(arc.endAngle);
    int kept = 0;
    VcPoint2D candidates[2] = {points[0], points[1]};
    VcPoint2D rejected[2];
    int nRejected = 0;
    for (int i = 0; i < *count; ++i) {
        const VcPoint2D& p = candidates[i];
        const bool atEnd =
            flatwork::detail::Coincide(p, start) || flatwork::detail::Coincide(p, end);
        if (atEnd || G_IsAngleInArc(p.y - arc.center.y, p.x - arc.center.x, a, b))
            points[kept++] = p;
        else
            rejected[nRejected++] = p;
    }
    for (int i = 0; i < nRejected; ++i)
        points[kept + i] = rejected[i];
    *count = kept;
    if (kept == 0)
        return result & ~1u;
    for (int i = 0; i < kept; ++i) {
        const VcPoint2D& p = points[i];
        if (flatwork::detail::Coincide(p, start))
            result |= 4;
        if (flatwork::detail::Coincide(p, end))
            result |= 8;
        if (flatwork::detail::Coincide(p, line.start))
            result |= 16;
        if (flatwork::detail::Coincide(p, line.end))
            result |= 32;
    }
    return result;
}

short G_IsPointOnLineKind(VcPoint2D p, const VS_LINE& line, double tol, double* t) {
    const VcPoint2D p1 = line.start, p2 = line.end, d = p2 - p1;
    const double l2 = d * d;
    *t = l2 > 0.0 ? ((p - p1) * d) / l2 : 0.0;
    double lowX = std::fmin(p1.x, p2.x) - tol, highX = std::fmax(p1.x, p2.x) + tol;
    double lowY = std::fmin(p1.y, p2.y) - tol, highY = std::fmax(p1.y, p2.y) + tol;
    // A ray keeps one limit per axis, at the point where it stops, on the side
    // away from its other point; the open sides follow p.
    if (line.kind >= 152 && line.kind <= 154) {
        lowX = p.x - 10.0, highX = p.x + 10.0, lowY = p.y - 10.0, highY = p.y + 10.0;
    }
    if (line.kind == 152) {
        if (p1.x > p2.x)
            lowX = p2.x - tol;
        else
            highX = p2.x + tol;
        if (p1.y > p2.y)
            lowY = p2.y - tol;
        else
            highY = p2.y + tol;
    } else if (line.kind == 153) {
        if (p1.x >= p2.x)
            highX = p1.x + tol;
        else
            lowX = p1.x - tol;
        if (p1.y >= p2.y)
            highY = p1.y + tol;
        else
            lowY = p1.y - tol;
    }
    if (p.x < lowX || p.x > highX || p.y < lowY || p.y > highY)
        return 0;
    if (l2 < 1e-14)
        return (p - p1).GetLength() <= tol ? 1 : 0;
    const double c = flatwork::detail::Cross(d, p - p1);
    return c * c / l2 < tol * tol ? 1 : 0;
}
