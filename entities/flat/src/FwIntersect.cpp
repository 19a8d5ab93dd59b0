#include "flatwork/FwIntersect.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "corvane/VcMinMax.h"
#include "corvane/VgGeom2D.h"
#include "flatwork/FwGeom2D.h"
#include "flatwork/FwSpline.h"
#include "flatwork/VcArc.h"
#include "flatwork/VcEllipse.h"
#include "flatwork/VcFillArc.h"
#include "flatwork/VcLine.h"
#include "flatwork/VcPnt.h"
#include "flatwork/VcPolyline.h"
#include "flatwork/VcSpline.h"
#include "FwArcShared.h"
#include "FwCurves.h"
#include "FwMath.h"
#include "FwPick.h"
#include "FwSplineEval.h"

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
    // The half chord from (r - |m|)(r + |m|): it keeps its digits where the
    // line nearly touches.
    const double h = std::sqrt(std::fabs((r - std::fabs(m)) * (r + std::fabs(m))));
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

namespace {

// Parameter ranges of line kinds for the crossing of two lines: a segment
// [0, 1], the open sides of rays and infinite lines following t.
bool InKindRange(short kind, double t) {
    const double low = kind == 152 || kind == 154 ? t - 10.0 : 0.0;
    const double high = kind == 153 || kind == 154 ? t + 10.0 : 1.0;
    return low <= t && t <= high;
}

bool IsPolyKind(Vc2DEntity* e) {
    return dynamic_cast<VcPolyline*>(e) || dynamic_cast<VcPolyCurve*>(e);
}

// Copies the points the caller has room for; FW_INT_MORE when some did not
// fit.
unsigned Deliver(const std::vector<VcPoint2D>& found, int* count, VcPoint2D* points, int room) {
    const int n = std::min(int(found.size()), std::max(room, 0));
    for (int i = 0; i < n; ++i)
        points[i] = found[size_t(i)];
    *count = n;
    return n < int(found.size()) ? FW_INT_MORE : 0u;
}

// The ends bits of a point for the first and second entity.
unsigned EndBits(const VcPoint2D& p, Vc2DEntity* first, Vc2DEntity* second) {
    unsigned bits = 0;
    switch (G_EntityEndAtPoint(p, first, 1e-7)) {
    case -1:
        bits |= 4;
        break;
    case 1:
        bits |= 8;
        break;
    default:
        break;
    }
    switch (G_EntityEndAtPoint(p, second, 1e-7)) {
    case -1:
        bits |= 16;
        break;
    case 1:
        bits |= 32;
        break;
    default:
        break;
    }
    return bits;
}

unsigned CountBits(size_t n) {
    return (unsigned(std::min<size_t>(n, 255)) << 8) | (n > 255 ? FW_INT_MANY : 0u);
}

// The half-crossing value of a curve point met by the ray, with the curve's
// direction there (in walking order): 1 at an end of the walk, 2 elsewhere,
// signed by the direction's y.
short HitValue(const VcPoint2D& q, const VcPoint2D& d, const VcPoint2D& a, const VcPoint2D& b) {
    const short sign = d.y > 0.0 ? 1 : (d.y < 0.0 ? -1 : 0);
    return flatwork::detail::Coincide(q, a) || flatwork::detail::Coincide(q, b) ? sign
                                                                                : short(2 * sign);
}

short LineCrossing(const VcPoint2D& a, const VcPoint2D& b, const VcPoint2D& p, double tol) {
    if (std::fabs(b.y - a.y) <= tol)
        return 0;
    const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
    if (x <= p.x)
        return 0;
    return G_ChordCrossing(a, b, p.y, tol);
}

short ArcEntityCrossing(const VS_ARC& arc, const VcPoint2D& a, const VcPoint2D& b,
                        const VcPoint2D& p, double tol) {
    const VcPoint2D d = p - arc.center;
    const double r2 = arc.radius * arc.radius;
    if (arc.kind == VD_ARC_CIRCLE)
        return d * d < r2 ? 2 : 0;
    if (d * d <= r2)
        return G_ArcCrossing(arc, a, b, p, tol);
    if (arc.center.x <= p.x)
        return 0;
    return G_ChordCrossing(a, b, p.y, tol);
}

// The ray from p towards +x as a line of kind 153 reaching past the box.
VS_LINE Ray(const VcPoint2D& p, Vc2DEntity* e) {
    return VS_LINE{p, VcPoint2D(std::fmax(e->maxPt.x, p.x) + 10.0, p.y), 153};
}

} // namespace

unsigned G_IntLineLine(const VS_LINE& a, const VS_LINE& b, int* count, VcPoint2D* points) {
    *count = 0;
    const double tol = 1e-7;
    unsigned result = 0;
    VcPoint2D collected[4];
    int n = 0;
    double t;
    if (G_IsPointOnLineKind(a.start, b, tol, &t))
        result |= 5, collected[n++] = a.start;
    if (G_IsPointOnLineKind(a.end, b, tol, &t))
        result |= 9, collected[n++] = a.end;
    if (G_IsPointOnLineKind(b.start, a, tol, &t))
        result |= 17, collected[n++] = b.start;
    if (G_IsPointOnLineKind(b.end, a, tol, &t))
        result |= 33, collected[n++] = b.end;
    const VcPoint2D da = a.end - a.start, db = b.end - b.start, w = b.start - a.start;
    // A line of no length is a point: it meets the other where it lies on
    // it.
    if (da.GetLength() <= tol || db.GetLength() <= tol) {
        if (n == 0)
            return 0;
        points[0] = collected[0];
        *count = 1;
        return result | 256;
    }
    const double k = flatwork::detail::Cross(da, db);
    // Parallel below 1e-7, taken as a sine for lines shorter than a unit.
    if (!flatwork::detail::NearZero(k, da.GetLength() * db.GetLength(), tol)) {
        result |= 256;
        const double ta = flatwork::detail::Cross(w, db) / k,
                     tb = flatwork::detail::Cross(w, da) / k;
        points[0] = a.start + da * ta;
        const bool aTouches = result & 12, bTouches = result & 48;
        if (aTouches && bTouches) {
            *count = 1;
        } else if (aTouches) {
            *count = InKindRange(b.kind, tb) ? 1 : 0;
        } else if (bTouches) {
            *count = InKindRange(a.kind, ta) ? 1 : 0;
        } else {
            result |= 1;
            *count = InKindRange(a.kind, ta) && InKindRange(b.kind, tb) ? 1 : 0;
        }
        // A touching end is the meeting point itself.
        if (*count == 1 && (aTouches || bTouches))
            points[0] = collected[0];
        return result;
    }
    result |= 2;
    if (n >= 3) {
        points[0] = collected[0];
        points[1] =
            flatwork::detail::Coincide(collected[1], collected[0]) ? collected[2] : collected[1];
        *count = 2;
        return result | 512;
    }
    if (n == 2) {
        points[0] = collected[0];
        points[1] = collected[1];
        if (flatwork::detail::Coincide(collected[0], collected[1])) {
            *count = 1;
            return result | 256;
        }
        *count = 2;
        return result | 512;
    }
    return result;
}

int G_SolveQuadratic(double a, double b, double c, double* x1, double* x2) {
    const double disc = b * b - 4.0 * a * c;
    if (disc < -0.001)
        return 0;
    if (std::fabs(a) >= 0.001) {
        if (std::fabs(disc) >= 0.001) {
            const double root = std::sqrt(disc);
            *x1 = (root - b) / (2.0 * a);
            *x2 = (-b - root) / (2.0 * a);
            return 2;
        }
        *x1 = *x2 = -b / (2.0 * a);
        return 1;
    }
    if (std::fabs(b) >= 0.001) {
        *x1 = *x2 = -c / b;
        return 1;
    }
    return 0;
}

unsigned G_IntCircleCircle(const VS_ARC& a, const VS_ARC& b, int* count, VcPoint2D* points) {
    *count = 0;
    const VcPoint2D d = b.center - a.center;
    const double dist = d.GetLength(), r1 = a.radius, r2 = b.radius;
    if (dist < 1e-7)
        return 0;
    const VcPoint2D u = d / dist;
    if (std::fabs(r1 + r2 - dist) < 1e-7) {
        points[0] = a.center + u * r1;
        *count = 1;
        return 259;
    }
    if (dist > r1 + r2)
        return 0;
    if (std::fabs(std::fabs(r1 - r2) - dist) < 1e-7) {
        points[0] = r1 > r2 ? a.center + u * r1 : a.center - u * r1;
        *count = 1;
        return 259;
    }
    if (dist < std::fabs(r1 - r2))
        return 0;
    // The chord's foot on the line of centres and its half length, in the
    // forms that keep their digits when the circles nearly touch.
    const double along = (dist + (r1 - r2) * (r1 + r2) / dist) / 2.0;
    const double half = std::sqrt(std::fmax(0.0, (r1 - along) * (r1 + along)));
    const VcPoint2D foot = a.center + u * along, n(-u.y, u.x);
    points[0] = foot + n * half;
    points[1] = foot - n * half;
    *count = 2;
    return 513;
}

unsigned G_IntArcArc(const VS_ARC& a, const VS_ARC& b, int* count, VcPoint2D* points) {
    unsigned result = G_IntCircleCircle(a, b, count, points);
    if (!(result & 1))
        return result;
    VcPoint2D kept[2], rejected[2];
    int nKept = 0, nRejected = 0;
    for (int i = 0; i < *count; ++i) {
        double ta, tb;
        if (G_PointOnArcParam(points[i], a, 0.001, &ta) &&
            G_PointOnArcParam(points[i], b, 0.001, &tb))
            kept[nKept++] = points[i];
        else
            rejected[nRejected++] = points[i];
    }
    for (int i = 0; i < nKept; ++i)
        points[i] = kept[i];
    for (int i = 0; i < nRejected; ++i)
        points[nKept + i] = rejected[i];
    *count = nKept;
    return nKept ? result : result & ~1u;
}

VS_LINE* G_PolylineToLines(const VS_POLYLINE& polyline) {
    if (polyline.count < 2 || !polyline.points)
        return nullptr;
    auto* lines = new VS_LINE[size_t(polyline.count - 1)];
    for (int i = 0; i + 1 < polyline.count; ++i)
        lines[i] = VS_LINE{polyline.points[i], polyline.points[i + 1], 151};
    return lines;
}

short G_PointOnCircleParam(VcPoint2D p, const VS_ARC& arc, double tol, double* t) {
    const VcPoint2D d = p - arc.center;
    if (std::fabs(d.GetLength() - arc.radius) > tol)
        return 0;
    double theta = std::atan2(d.y, d.x);
    if (theta < 0.0)
        theta += 2.0 * flatwork::detail::kPi;
    *t = theta / (2.0 * flatwork::detail::kPi);
    if (*t >= 1.0)
        *t = 0.0;
    return 1;
}

short G_PointOnArcParam(VcPoint2D p, const VS_ARC& arc, double tol, double* t) {
    double u;
    if (!G_PointOnCircleParam(p, arc, tol, &u))
        return 0;
    if (flatwork::detail::Coincide(p, G_ArcStartPoint(arc), tol)) {
        *t = 0.0;
        return 1;
    }
    if (flatwork::detail::Coincide(p, G_ArcEndPoint(arc), tol)) {
        *t = 1.0;
        return 1;
    }
    // Points just past the start lie on the arc: the angles are compared as
    // they are, not within the length tolerance taken as a part of a turn.
    const double s = VgSpecificAngle(arc.startAngle) / 360.0;
    double e = VgSpecificAngle(arc.endAngle) / 360.0;
    if (u < s)
        u += 1.0;
    if (e <= s)
        e += 1.0;
    u = (u - s) / (e - s);
    if (u < 0.0 || u > 1.0)
        return 0;
    *t = u;
    return 1;
}

short G_PointOnPolyline(VcPoint2D p, const VS_POLYLINE& polyline, double tol, double* t) {
    for (int i = 0; i + 1 < polyline.count; ++i) {
        double local;
        if (G_IsPointOnLineKind(p, VS_LINE{polyline.points[i], polyline.points[i + 1], 151}, tol,
                                &local)) {
            *t = i + local;
            return 1;
        }
    }
    return 0;
}

short G_EntityEndAtPoint(VcPoint2D p, Vc2DEntity* e, double tol) {
    if (!e)
        return 0;
    switch (e->GetEntType()) {
    case VD_POINT_TYPE:
    case VD_LINE_TYPE:
    case VD_SPLINE_TYPE:
    case VD_POLYLINE_TYPE:
        break;
    case VD_ARC_TYPE:
        if (const VS_ARC* arc = flatwork::detail::ArcRecordOf(e);
            !arc || arc->kind == VD_ARC_CIRCLE)
            return 0;
        break;
    case VD_ELLIPSE_TYPE:
        if (auto* el = dynamic_cast<VcEllipse*>(e); !el || el->Sweep() >= 360.0)
            return 0;
        break;
    case VD_POLYCURVE_TYPE:
        if (auto* c = dynamic_cast<VcPolyCurve*>(e); !c || !c->curve || c->curve->closed)
            return 0;
        break;
    default:
        return 0;
    }
    if (flatwork::detail::Coincide(p, G_EntityStartPoint(e), tol))
        return -1;
    if (flatwork::detail::Coincide(p, G_EntityEndPoint(e), tol))
        return 1;
    return 0;
}

short G_PointOnEntity(VcPoint2D p, Vc2DEntity* e, double tol, double* t) {
    switch (G_EntityEndAtPoint(p, e, tol)) {
    case -1:
        *t = 0.0;
        return 1;
    case 1:
        *t = 1.0;
        return 1;
    default:
        break;
    }
    if (auto* line = dynamic_cast<VcLine*>(e))
        return G_IsPointOnLineKind(p, line->GetLine(), tol, t);
    if (const VS_ARC* arc = flatwork::detail::ArcRecordOf(e))
        return G_PointOnArcParam(p, *arc, tol, t);
    if (auto* poly = dynamic_cast<VcPolyline*>(e))
        return poly->polyline.count >= 2 ? G_PointOnPolyline(p, poly->polyline, tol, t) : 0;
    if (auto* pc = dynamic_cast<VcPolyCurve*>(e)) {
        for (int i = 0; i < pc->SegmentCount(); ++i) {
            VS_LINE line;
            VS_ARC arc;
            double local;
            if (pc->Segment(i, &line, &arc) == 1 ? G_PointOnArcParam(p, arc, tol, &local)
                                                 : G_IsPointOnLineKind(p, line, tol, &local)) {
                *t = i + local;
                return 1;
            }
        }
        return 0;
    }
    if (auto* el = dynamic_cast<VcEllipse*>(e)) {
        const double sweep = el->Sweep();
        auto at = [el](double u, VcPoint2D* q) {
            *q = el->PointAt(u);
            return true;
        };
        const double start = el->ellipse.startAngle;
        const flatwork::detail::Nearest n =
            flatwork::detail::NearestOnCurve(at, start, start + sweep, 72, p);
        if (n.distance > tol)
            return 0;
        *t = (n.t - start) / sweep;
        return 1;
    }
    if (auto* s = dynamic_cast<VcSpline*>(e)) {
        const VS_SPLINE* r = s->spline;
        if (!flatwork::detail::SplineValid(r))
            return 0;
        auto at = [r](double u, VcPoint2D* q) { return VgBspPoint(r, u, 0, q) != 0; };
        const double t0 = r->knots[r->order - 1], t1 = r->knots[r->count];
        const flatwork::detail::Nearest n =
            flatwork::detail::NearestOnCurve(at, t0, t1, 8 * r->count, p);
        if (n.distance > tol)
            return 0;
        *t = (n.t - t0) / (t1 - t0);
        return 1;
    }
    return 0;
}

unsigned G_IntPolylineEntity(Vc2DEntity* first, Vc2DEntity* second, int* count, VcPoint2D* points,
                             int room) {
    *count = 0;
    if (!first || !second)
        return 0;
    // A ray or an infinite line has a box that does not hold it.
    auto unbounded = [](Vc2DEntity* e) {
        auto* line = dynamic_cast<VcLine*>(e);
        return line && line->kind != VD_LINE_SEGMENT;
    };
    if (!unbounded(first) && !unbounded(second) &&
        (first->maxPt.x < second->minPt.x || second->maxPt.x < first->minPt.x ||
         first->maxPt.y < second->minPt.y || second->maxPt.y < first->minPt.y))
        return 0;
    // The polyline's segments run in the inner loop when both are polylines.
    Vc2DEntity* poly = IsPolyKind(second) ? second : first;
    Vc2DEntity* other = poly == second ? first : second;
    std::vector<flatwork::detail::Piece> polyPieces, otherPieces;
    if (!flatwork::detail::PiecesOf(poly, &polyPieces) ||
        !flatwork::detail::PiecesOf(other, &otherPieces))
        return 0;
    std::vector<VcPoint2D> found;
    for (const flatwork::detail::Piece& o : otherPieces)
        for (const flatwork::detail::Piece& s : polyPieces)
            flatwork::detail::IntersectPieces(s, o, &found);
    flatwork::detail::Unique(&found);
    const unsigned more = Deliver(found, count, points, room);
    return found.empty() ? 1u : (1u | CountBits(found.size()) | more);
}

unsigned G_IntEntEnt(Vc2DEntity* first, Vc2DEntity* second, int* count, VcPoint2D* points,
                     int room) {
    *count = 0;
    if (!first || !second || room < 1)
        return 0;
    const double tol = 1e-7;
    double t;
    if (auto* p = dynamic_cast<VcPnt*>(first)) {
        if (!G_PointOnEntity(p->position, second, tol, &t))
            return 0;
        *count = 1;
        points[0] = p->position;
        return 15u | (t == 0.0 ? 16u : 0u) | (t == 1.0 ? 32u : 0u);
    }
    if (auto* p = dynamic_cast<VcPnt*>(second)) {
        if (!G_PointOnEntity(p->position, first, tol, &t))
            return 0;
        *count = 1;
        points[0] = p->position;
        return 51u | (t == 0.0 ? 4u : 0u) | (t == 1.0 ? 8u : 0u);
    }
    if (IsPolyKind(first) || IsPolyKind(second))
        return G_IntPolylineEntity(first, second, count, points, room);
    auto* la = dynamic_cast<VcLine*>(first);
    auto* lb = dynamic_cast<VcLine*>(second);
    const VS_ARC* aa = flatwork::detail::ArcRecordOf(first);
    const VS_ARC* ab = flatwork::detail::ArcRecordOf(second);
    if ((la || aa) && (lb || ab)) {
        VcPoint2D found[4];
        int n = 0;
        unsigned result;
        if (la && lb) {
            result = G_IntLineLine(la->GetLine(), lb->GetLine(), &n, found);
        } else if (la) {
            result = G_IntArcLine(*ab, la->GetLine(), &n, found);
            result = (result & ~60u) | ((result & 12u) << 2) | ((result & 48u) >> 2);
        } else if (lb) {
            result = G_IntArcLine(*aa, lb->GetLine(), &n, found);
        } else {
            result = G_IntArcArc(*aa, *ab, &n, found);
        }
        // The points beyond the count are the functions' rejected candidates.
        std::vector<VcPoint2D> list(found, found + n);
        return result | Deliver(list, count, points, room);
    }
    std::vector<flatwork::detail::Piece> pa, pb;
    if (!flatwork::detail::PiecesOf(first, &pa) || !flatwork::detail::PiecesOf(second, &pb))
        return 0;
    std::vector<VcPoint2D> found;
    unsigned flags = 0;
    for (const flatwork::detail::Piece& x : pa)
        for (const flatwork::detail::Piece& y : pb)
            flags |= flatwork::detail::IntersectPieces(x, y, &found);
    flatwork::detail::Unique(&found);
    if (found.empty())
        return 0;
    flags |= 1u | CountBits(found.size());
    for (const VcPoint2D& p : found)
        flags |= EndBits(p, first, second);
    return flags | Deliver(found, count, points, room);
}

unsigned G_IntEntEnt(Vc2DEntity* first, Vc2DEntity* second, int* count, VcPoint2D* points) {
    return G_IntEntEnt(first, second, count, points, FW_INT_DEFAULT_ROOM);
}

short G_ChordCrossing(VcPoint2D a, VcPoint2D b, double y, double tol) {
    const short s = a.y < y - tol ? 1 : (a.y > y + tol ? -1 : 0);
    const short e = b.y > y + tol ? 1 : (b.y < y - tol ? -1 : 0);
    return short(s + e);
}

short G_ArcCrossing(const VS_ARC& arc, VcPoint2D a, VcPoint2D b, VcPoint2D p, double tol) {
    if (flatwork::detail::Coincide(a, b, tol))
        return 2;
    const VcPoint2D s = G_ArcStartPoint(arc), e = G_ArcEndPoint(arc);
    const short sign = flatwork::detail::Coincide(a, s, tol) ? 1 : -1;
    auto onRay = [&](const VcPoint2D& q) { return q.x >= p.x && std::fabs(q.y - p.y) < tol; };
    if (onRay(s) || onRay(e))
        return sign;
    const double h = std::fmax(-1.0, std::fmin(1.0, (p.y - arc.center.y) / arc.radius));
    // The record's angles may run from below 0 (see VcArc.h): both are
    // brought into [0, 360) first.
    double theta = VgSpecificAngle(flatwork::detail::Degrees(std::asin(h)));
    const double start = std::fmod(VgSpecificAngle(arc.startAngle), 360.0);
    double end = std::fmod(VgSpecificAngle(arc.endAngle), 360.0);
    if (theta < start)
        theta += 360.0;
    if (end <= start)
        end += 360.0;
    return end <= theta ? 0 : short(2 * sign);
}

short G_EntityCrossing(Vc2DEntity* e, short direction, VcPoint2D a, VcPoint2D b, VcPoint2D p,
                       double tol) {
    if (!e)
        return 0;
    const bool forward = direction == 1;
    if (dynamic_cast<VcLine*>(e))
        return LineCrossing(a, b, p, tol);
    if (const VS_ARC* arc = flatwork::detail::ArcRecordOf(e))
        return ArcEntityCrossing(*arc, a, b, p, tol);
    if (auto* poly = dynamic_cast<VcPolyline*>(e)) {
        // Segment by segment: a vertex on the ray is two half crossings, one
        // of each segment, never two whole ones.
        const int n = poly->polyline.count;
        const VcPoint2D* v = poly->polyline.points;
        short sum = 0;
        for (int i = 0; i + 1 < n; ++i)
            sum = short(sum + (forward ? LineCrossing(v[i], v[i + 1], p, tol)
                                       : LineCrossing(v[i + 1], v[i], p, tol)));
        return sum;
    }
    if (auto* pc = dynamic_cast<VcPolyCurve*>(e)) {
        short sum = 0;
        for (int i = 0; i < pc->SegmentCount(); ++i) {
            VS_LINE line;
            VS_ARC arc;
            const bool isArc = pc->Segment(i, &line, &arc) == 1;
            const VcPoint2D from = pc->curve->points[i];
            const VcPoint2D to = pc->curve->points[(i + 1) % pc->curve->count];
            const VcPoint2D s = forward ? from : to, f = forward ? to : from;
            sum = short(
                sum + (isArc ? ArcEntityCrossing(arc, s, f, p, tol) : LineCrossing(s, f, p, tol)));
        }
        return sum;
    }
    if (auto* s = dynamic_cast<VcSpline*>(e)) {
        std::vector<flatwork::detail::SplineLineHit> hits;
        flatwork::detail::SplineLineAll(s->spline, Ray(p, e), &hits);
        short sum = 0;
        for (const flatwork::detail::SplineLineHit& h : hits) {
            VcPoint2D pd[2];
            if (!VgBspPoint(s->spline, h.splineParam, 1, pd))
                continue;
            sum = short(sum + HitValue(h.point, forward ? pd[1] : pd[1] * -1.0, a, b));
        }
        return sum;
    }
    if (auto* el = dynamic_cast<VcEllipse*>(e)) {
        std::vector<flatwork::detail::Piece> pieces;
        flatwork::detail::PiecesOf(el, &pieces);
        const flatwork::detail::EllipseArc& arc = pieces[0].ellipse;
        if (arc.full) {
            // Inside the whole ellipse: its points have a radius below 1 in the
            // ellipse's own frame.
            double t;
            if (!flatwork::detail::EllipseParam(arc, p, &t))
                return 0;
            const VcPoint2D q = flatwork::detail::EllipsePoint(arc, t);
            return (p - arc.c).GetLength() < (q - arc.c).GetLength() ? 2 : 0;
        }
        flatwork::detail::Piece ray;
        ray.line = Ray(p, e);
        std::vector<VcPoint2D> found;
        flatwork::detail::IntersectPieces(ray, pieces[0], &found);
        flatwork::detail::Unique(&found);
        short sum = 0;
        for (const VcPoint2D& q : found) {
            double t;
            if (q.x < p.x || !flatwork::detail::EllipseParam(arc, q, &t))
                continue;
            const VcPoint2D d = arc.b * std::cos(t) - arc.a * std::sin(t);
            sum = short(sum + HitValue(q, forward ? d : d * -1.0, a, b));
        }
        return sum;
    }
    return 0;
}

namespace flatwork::detail {

short LoopEntityCrossing(Vc2DEntity* e, short direction, const VcPoint2D& from, const VcPoint2D& to,
                         const VcPoint2D& p, double tol) {
    VcMinMax box;
    e->GetMBox(&box);
    if (box.min.y > p.y + tol || box.max.y < p.y - tol || box.max.x < p.x - tol)
        return 0;
    if (p.x + tol >= box.min.x)
        return G_EntityCrossing(e, direction, from, to, p, tol);
    return G_ChordCrossing(from, to, p.y, tol);
}

} // namespace flatwork::detail
