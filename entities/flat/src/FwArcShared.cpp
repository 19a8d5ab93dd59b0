/*
 * Builds, draws, picks, measures and exports the arc record that arc and filled arc entities both
 * hold. Angles are stored in degrees and turned into radians where points are computed or ranges
 * handed out. Drawing relies on an end angle that is not below the start: ArcRecord stores the
 * angles so, while ArcThrough may leave the end below the start until ArcBox raises it. The range
 * functions at the end narrow an arc to the part that lies in a window's direction.
 */
#include "FwArcShared.h"

#include <cmath>
#include <vector>

#include "corvane/VcEntity.h"
#include "corvane/VgGeom2D.h"
#include "flatwork/FwGeom2D.h"
#include "flatwork/FwRegion.h"
#include "flatwork/VcArc.h"
#include "flatwork/VcFillArc.h"
#include "FwIges.h"
#include "FwMath.h"
#include "FwPick.h"
#include "FwView.h"

namespace flatwork::detail {

const VS_ARC* ArcRecordOf(Vc2DEntity* e) {
    if (auto* arc = dynamic_cast<VcArc*>(e))
        return &arc->arc;
    if (auto* fill = dynamic_cast<VcFillArc*>(e))
        return &fill->arc;
    return nullptr;
}

short ArcRecord(short kind, VcPoint2D centre, double radius, double start, double end,
                VS_ARC* arc) {
    // The check comes before the first write, so a refused call leaves the record as it was.
    if (!Finite({centre.x, centre.y, radius, start, end}))
        return 0;
    arc->center = centre;
    arc->radius = radius;
    arc->kind = kind;
    if (kind == 3) {
        start = 0.0;
        end = 360.0;
    } else {
        start = VgSpecificAngle(start);
        end = VgSpecificAngle(end);
        if (std::fabs(start - end) < 1e-7) {
            arc->kind = 3, start = 0.0, end = 360.0;
        } else if (end < start) {
            // Lowering the start puts the angles in order: 350 to 10 is stored as -10 to 10, a
            // sweep of 20 degrees. A stored start can therefore be negative.
            start -= 360.0;
        }
        // A sweep that closes on itself is a circle as well.
        const VcPoint2D s = CirclePoint(centre, radius, Radians(start));
        const VcPoint2D e = CirclePoint(centre, radius, Radians(end));
        // The ends of a very short arc coincide too, so only a sweep above 180 degrees counts as
        // closed.
        if (arc->kind != 3 && end - start > 180.0 && Coincide(s, e))
            arc->kind = 3, start = 0.0, end = 360.0;
    }
    arc->startAngle = start;
    arc->endAngle = end;
    return 1;
}

VcPoint2D BulgeMiddle(const VcPoint2D& p1, const VcPoint2D& p2, double bulge) {
    // For p1 (0, 0), p2 (2, 0) and bulge 1 the chord's middle is (1, 0) and the result (1, -1),
    // the lowest point of a half circle.
    const VcPoint2D d = p2 - p1;
    return (p1 + p2) / 2.0 + VcPoint2D(d.y, -d.x) * (bulge / 2.0);
}

short ArcThrough(VcPoint2D p1, VcPoint2D p2, VcPoint2D m, VS_ARC* arc) {
    if (!Finite({p1.x, p1.y, p2.x, p2.y, m.x, m.y}))
        return 0;
    // Counter-clockwise from s to e.
    VcPoint2D s = p1, e = p2;
    // A counter-clockwise arc bulges to the right of its chord s to e, so when m lies to the left
    // the ends are swapped.
    if (Cross(p2 - p1, m - p1) > 0.0)
        s = p2, e = p1;
    VcPoint2D centre;
    double radius, start, end;
    if (Coincide(s, e)) {
        if (Coincide(m, s))
            return 0;
        // The half circle on s-m as diameter.
        centre = (s + m) / 2.0;
        radius = (m - s).GetLength() / 2.0;
        start = Degrees(std::atan2(s.y - centre.y, s.x - centre.x));
        end = start + 180.0;
    } else if (Coincide(m, s) || Coincide(m, e)) {
        // The half circle over the chord s-e.
        centre = (s + e) / 2.0;
        radius = (e - s).GetLength() / 2.0;
        const VcPoint2D& from = Coincide(m, s) ? e : s;
        start = Degrees(std::atan2(from.y - centre.y, from.x - centre.x));
        end = start + 180.0;
    } else {
        // Where the perpendicular bisectors of s-m and s-e meet.
        const VcPoint2D a = m - s, b = e - s;
        const double det = 2.0 * Cross(a, b);
        // A vanishing determinant means the three points lie on one line. It is judged against the
        // lengths of both chords, so the size of the figure does not matter.
        if (det == 0.0 || NearZero(det, 2.0 * a.GetLength() * b.GetLength(), 1e-7))
            return 0;
        const double aa = a * a, bb = b * b;
        // With s (1, 0), e (-1, 0) and m (0, 1), det is 4 and the offset from s is (-4, 0) / 4,
        // which puts the centre at (0, 0).
        centre = s + VcPoint2D(b.y * aa - a.y * bb, a.x * bb - b.x * aa) / det;
        radius = (s - centre).GetLength();
        start = Degrees(std::atan2(s.y - centre.y, s.x - centre.x));
        end = Degrees(std::atan2(e.y - centre.y, e.x - centre.x));
    }
    arc->center = centre;
    arc->radius = radius;
    arc->startAngle = VgSpecificAngle(start);
    arc->endAngle = VgSpecificAngle(end);
    return 1;
}

void ArcBox(VS_ARC& arc, VcPoint2D& min, VcPoint2D& max) {
    // The record itself is changed, not a copy: 270 to 90 stays 270 to 450 for the caller.
    if (arc.endAngle < arc.startAngle)
        arc.endAngle += 360.0;
    VgArcMinMax(&arc, &min, &max);
}

void ArcDraw(VcGL* gl, const VS_ARC& arc, short fill) {
    const double r = arc.radius;
    const VcPoint2D c = arc.center;
    if (DrawsThroughGdi(gl)) {
        VcPoint2D low(c.x - r, c.y - r), high(c.x + r, c.y + r);
        VcPoint2D s = CirclePoint(c, r, Radians(arc.startAngle));
        VcPoint2D e = CirclePoint(c, r, Radians(arc.endAngle));
        // The context shows a figure whose ends meet on one pixel as that
        // pixel; that suits short arcs only, not circles or arcs that close
        // nearly round.
        const bool roundish = arc.kind == 3 || arc.endAngle - arc.startAngle > 180.0;
        DrawArc(gl, low, high, s, e, fill ? short(roundish ? 2 : 1) : short(0),
                short(roundish ? 0 : 1));
        return;
    }
    // The chord's sagitta decides the step first; the step never goes below
    // 0.1 radians, so a circle costs at most 64 points at any zoom.
    double step = kPi / 180.0;
    const double limitLength = PixelLength(gl, 5);
    while (r * (1.0 - std::cos(step / 2.0)) > limitLength && step > 1e-9)
        step /= 2.0;
    const double start = Radians(arc.startAngle), end = Radians(arc.endAngle);
    if (2.0 * step > end - start)
        step = (end - start) / 2.0;
    // The tolerance is a tenth of the step before that is raised to 0.1, so it stays below 0.002
    // radians.
    const double eps = step * 0.1, limit = end + eps;
    if (step < 0.1)
        step = 0.1;
    std::vector<VcPoint2D> points;
    points.reserve(size_t(std::fmax(0.0, (limit - start) / step)) + 5);
    double angle = start, last = start;
    for (; angle < limit; angle += step) {
        // A point within eps of the end is set to exactly the end, which is what lets the test
        // after the loop compare with !=.
        last = angle > end - eps && angle < end + eps ? end : angle;
        points.push_back(CirclePoint(c, r, last));
    }
    // An arc of 0.05 radians gets only its start from the loop; its end is added here.
    if (last != end)
        points.push_back(CirclePoint(c, r, end));
    VS_POLYLINE polyline{int(points.size()), points.data()};
    if (polyline.count >= 1)
        DrawPolyline(gl, &polyline, 0);
}

short ArcPick(VcGL* gl, short mode, VcPoint2D* device, const VS_ARC& arc, VcPoint3D* out) {
    const VcPoint2D q = DeviceToModel(gl, *device);
    // A miss returns 1 and leaves out unwritten; a pick returns 0.
    if (!G_IsPointOnArc(q, arc, PixelLength(gl, kPickPixels)))
        return 1;
    double t;
    const VcPoint2D foot = G_FootPointOnArc(q, arc, 1e-7, &t);
    VcPoint2D picked = foot;
    if (mode == 2) {
        const VcPoint2D s = G_ArcStartPoint(arc), e = G_ArcEndPoint(arc);
        // The end of the arc nearer to the foot point is picked; on a tie it is e.
        picked = (foot - e).GetLength() > (foot - s).GetLength() ? s : e;
    } else if (mode == 3 || mode == 4) {
        picked = arc.center;
    }
    SetPicked(out, picked);
    return 0;
}

double ArcDistance(const VS_ARC& arc, const VcPoint2D& p) {
    const VcPoint2D d = p - arc.center;
    const double radial = std::fabs(d.GetLength() - arc.radius);
    // Inside the sweep the nearest point lies on the ray from the centre through p. Outside it one
    // of the two ends is nearest, however close p is to the rest of the circle.
    if (arc.kind == 3 || G_IsAngleInArc(d.y, d.x, Radians(arc.startAngle), Radians(arc.endAngle)))
        return radial;
    return std::fmin((p - G_ArcStartPoint(arc)).GetLength(), (p - G_ArcEndPoint(arc)).GetLength());
}

short ArcHitTest(short flags, double tol, VcPoint2D* a, VcPoint2D* b, VcPoint2D* c, double* best,
                 const VS_ARC& arc) {
    // Only the region test uses b and c, and it leaves best alone; the point test looks at a.
    if (flags & FW_HIT_REGION)
        return G_ArcInRegion(flags, arc, *a, *b, *c) ? FW_HIT : FW_MISS;
    if (!G_IsPointOnArc(*a, arc, tol))
        return FW_MISS;
    return PointTestDistance(ArcDistance(arc, *a), tol, best);
}

void ArcProperty(VcString& text, const VS_ARC& arc) {
    VcEntity::AddBuffer(text, "\r\n");
    if (arc.kind == 2)
        VcEntity::AddBuffer(text, "Entity Type: ARC\r\n");
    else if (arc.kind == 3)
        VcEntity::AddBuffer(text, "Entity Type: CIRCLE\r\n");
    VcEntity::AddBuffer(text, "    Center Point: (%.3f, %.3f)\r\n", arc.center.x, arc.center.y);
    VcEntity::AddBuffer(text, "    Radius: %.3f\r\n", arc.radius);
    VcEntity::AddBuffer(text, "    Start Angle: %lf\r\n", arc.startAngle);
    VcEntity::AddBuffer(text, "    End Angle: %lf\r\n", arc.endAngle);
}

uint32_t ArcIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq, VcEntity* entity,
                 const VS_ARC& arc, const char* status) {
    const VcPoint2D s = CirclePoint(arc.center, arc.radius, Radians(arc.startAngle));
    // IGES entity 100 expresses a full circle by equal start and end points, so a circle reuses s
    // instead of computing a second point that rounding could move.
    const VcPoint2D e =
        arc.kind == 3 ? s : CirclePoint(arc.center, arc.radius, Radians(arc.endAngle));
    IgesParams p;
    p.Line({"100,", IgesNumber(0.0) + ",", IgesNumber(arc.center.x) + ","});
    p.Line({IgesNumber(arc.center.y) + ",", IgesNumber(s.x) + ",", IgesNumber(s.y) + ","});
    p.Line({IgesNumber(e.x) + ",", IgesNumber(e.y) + ";"});
    return WriteIges(dir, param, dirSeq, paramSeq, entity, {100, "ARC", status}, p);
}

namespace {

bool CentreInWindow(const VcPoint2D& c, const VcPoint2D& low, const VcPoint2D& high) {
    return low.x <= c.x && c.x < high.x && low.y <= c.y && c.y <= high.y;
}

void OwnAngles(const VS_ARC& arc, double* start, double* end) {
    *start = Radians(arc.startAngle);
    *end = Radians(arc.endAngle);
    // Equal angles become a full turn here, and 350 to 10 becomes 350 to 370.
    if (*end <= *start)
        *end += 2.0 * kPi;
}

double Direction(const VcPoint2D& from, const VcPoint2D& to) {
    double a = std::atan2(to.y - from.y, to.x - from.x);
    return a < 0.0 ? a + 2.0 * kPi : a;
}

} // namespace

short ArcRangeOptimize(const VS_ARC& arc, VcPoint2D low, VcPoint2D high, double* start, double* end,
                       short* flag) {
    *flag = 1;
    // With the centre in the window no direction can be ruled out; 0 is returned and start and end
    // are not written.
    if (CentreInWindow(arc.center, low, high))
        return 0;
    OwnAngles(arc, start, end);
    return 1;
}

short ArcRangeOptimizeWindow(const VS_ARC& arc, VcPoint2D low, VcPoint2D high, double* start,
                             double* end, short* flag) {
    *flag = 1;
    if (CentreInWindow(arc.center, low, high))
        return 0;
    // The window's corners as seen from the centre (outside the window, so
    // they span less than half a turn): the first from which all of them lie
    // counter-clockwise, and the farthest of them from it.
    const VcPoint2D corners[4] = {low, VcPoint2D(high.x, low.y), high, VcPoint2D(low.x, high.y)};
    double dir[4];
    for (int i = 0; i < 4; ++i)
        dir[i] = Direction(arc.center, corners[i]);
    double a1 = dir[0], a2 = dir[0];
    for (int i = 0; i < 4; ++i) {
        double widest = 0.0;
        bool all = true;
        for (int j = 0; j < 4; ++j) {
            double d = dir[j] - dir[i];
            if (d < 0.0)
                d += 2.0 * kPi;
            // A difference within 1e-15 of a full turn is the same direction after rounding, so it
            // does not disqualify the corner.
            if (d >= kPi && d < 2.0 * kPi - 1e-15)
                all = false;
            else if (d < kPi)
                widest = std::fmax(widest, d);
        }
        if (all) {
            // Seen from (0, 0), a window from (1, -1) to (2, 1) has corners at about 315, 333, 27
            // and 45 degrees. The first has the others up to 90 degrees ahead of it, so a1 is 315
            // and a2, wrapped, is 45.
            a1 = dir[i];
            a2 = dir[i] + widest;
            if (a2 >= 2.0 * kPi)
                a2 -= 2.0 * kPi;
            break;
        }
    }
    const double d1 = Degrees(a1), d2 = Degrees(a2);
    const bool on1 = ArcIsPointOnArcWithAngle(arc.startAngle, arc.endAngle, d1, 1e-6);
    const bool on2 = ArcIsPointOnArcWithAngle(arc.startAngle, arc.endAngle, d2, 1e-6);
    OwnAngles(arc, start, end);
    if (!on1 && on2) {
        *end = a2;
    } else if (on1 && on2) {
        // An arc can cross both limits and still begin and end between them, which would leave two
        // visible parts. Only a nearly full sweep is therefore cut down to a1 to a2.
        if (arc.endAngle - arc.startAngle >= 359.99999) {
            *start = a1;
            *end = a2;
        }
    } else if (on1) {
        *start = a1;
    }
    // The limits lie within one turn from 0, so 315 to 45 degrees has to become 315 to 405.
    while (*end <= *start)
        *end += 2.0 * kPi;
    return 1;
}

short ArcIsPointOnArcWithAngle(double start, double end, double angle, double tol) {
    if (start < 0.0)
        start += 360.0;
    if (end < 0.0)
        end += 360.0;
    if (angle < 0.0)
        angle += 360.0;
    // Both angles are measured from the start: for 350 to 10 and angle 5, a is 15 and e is 20, so
    // the angle is on the arc. Equal start and end give a full turn.
    double a = angle - start, e = end - start;
    if (a < 0.0)
        a += 360.0;
    if (e <= 0.0)
        e += 360.0;
    return a <= e + tol ? 1 : 0;
}

} // namespace flatwork::detail
