#include "corvane/VgLinePlane.h"

#include <cmath>
#include <initializer_list>

namespace {

bool Zero(double v) {
    return std::fabs(v) < 1e-7;
}
bool One(double v) {
    return std::fabs(v - 1.0) < 1e-7;
}

VcPoint3D PlaneNormal(const double plane[]) {
    return VcPoint3D(plane[0], plane[1], plane[2]);
}

// Classification of two segments that lie on one line (see the header).
short OnOneLine(const VcPoint2D& p1, const VcPoint2D& p2, const VcPoint2D& p3,
                const VcPoint2D& p4) {
    if ((p1 == p3 && p2 == p4) || (p1 == p4 && p2 == p3))
        return -200;
    const short s3 = VgGetStateOnLine(p1, p2, p3), s4 = VgGetStateOnLine(p1, p2, p4);
    const short s1 = VgGetStateOnLine(p3, p4, p1), s2 = VgGetStateOnLine(p3, p4, p2);
    if (s1 == 2 && s2 == 2 && s3 == 2 && s4 == 2)
        return 20;

    // One common end point: a of the first segment is b of the second, and
    // the other ends are oa and ob.
    const VcPoint2D* oa = nullptr;
    const VcPoint2D* ob = nullptr;
    if (p1 == p3)
        oa = &p2, ob = &p4;
    else if (p1 == p4)
        oa = &p2, ob = &p3;
    else if (p2 == p3)
        oa = &p1, ob = &p4;
    else if (p2 == p4)
        oa = &p1, ob = &p3;
    if (oa) {
        const short obOnFirst = VgGetStateOnLine(p1, p2, *ob);
        const short oaOnSecond = VgGetStateOnLine(p3, p4, *oa);
        if (obOnFirst == 2 && oaOnSecond == 2)
            return -300;
        return -500;
    }

    if ((s1 == 1 && s2 == 1 && s3 == 2 && s4 == 2) || (s3 == 1 && s4 == 1 && s1 == 2 && s2 == 2))
        return -500;
    if ((s3 == 1 && s4 == 2) || (s3 == 2 && s4 == 1))
        return 10;
    return 20;
}

short Classify(VcPoint2D p1, VcPoint2D p2, VcPoint2D p3, VcPoint2D p4, VcPoint2D* x) {
    const VcPoint2D start = p1, dir = p2 - p1;
    // Tiny figures are enlarged so the fixed tolerances below still tell.
    const VcPoint2D origin(0.0, 0.0);
    if ((p1 || origin) < 0.01 && (p2 || origin) < 0.01 && (p3 || origin) < 0.01 &&
        (p4 || origin) < 0.01) {
        p1 = p1 * 100.0, p2 = p2 * 100.0, p3 = p3 * 100.0, p4 = p4 * 100.0;
    }

    const double d = (p4.y - p3.y) * (p2.x - p1.x) - (p4.x - p3.x) * (p2.y - p1.y);
    if (std::fabs(d) < 1e-10) {
        bool oneLine;
        if (std::fabs(p2.x - p1.x) >= 1e-10) {
            // Parallel lines are one when they cut the y axis at one height;
            // the second line takes the first one's slope.
            const double slope = (p2.y - p1.y) / (p2.x - p1.x);
            oneLine = std::fabs((p1.y - slope * p1.x) - (p3.y - slope * p3.x)) < 1e-10;
        } else {
            oneLine = std::fabs(p1.x - p3.x) < 1e-7;
        }
        return oneLine ? OnOneLine(p1, p2, p3, p4) : 20;
    }

    const double t = ((p4.x - p3.x) * (p1.y - p3.y) - (p4.y - p3.y) * (p1.x - p3.x)) / d;
    const double s = ((p2.x - p1.x) * (p1.y - p3.y) - (p2.y - p1.y) * (p1.x - p3.x)) / d;
    if (t < -1e-7 || t > 1.0000001 || s < -1e-7 || s > 1.0000001)
        return 0;
    if (x)
        *x = start + dir * t;
    if (Zero(t) && Zero(s))
        return -150;
    if (Zero(t) && One(s))
        return -160;
    if (One(t) && Zero(s))
        return -170;
    if (One(t) && One(s))
        return -180;
    if (Zero(t))
        return -50;
    if (One(t))
        return -51;
    if (One(s))
        return -101;
    if (Zero(s))
        return -100;
    return 1;
}

// Room round the point m: its distance from the edges after the first.
double Room(const VS_POLYLINE& poly, const VcPoint2D& m) {
    double room = 1e300;
    for (int i = 1; i + 1 < poly.count; ++i)
        room = std::fmin(room, VgDistanceToSegment2D(m, poly.points[i], poly.points[i + 1]));
    return room;
}

// A reference point of the side test beside the first edge, at the edge's
// point m: at a hundredth of the edge's length from it, or nearer where
// another edge passes closer than that (a hairpin): beyond that edge the
// point would stand on the far side of both, and the polyline would give
// the same side both ways.
VcPoint2D Beside(const VS_POLYLINE& poly, const VcPoint2D& m, double room) {
    const VcPoint2D d = poly.points[1] - poly.points[0];
    const double length = d.GetLength();
    const double share = length > 0.0 ? std::fmin(0.01, 0.5 * room / length) : 0.01;
    return m + VcPoint2D(d.y, -d.x) * share;
}

// The side of p from the reference point test; clean is cleared when the
// segment from test to p runs through a vertex, along an edge or starts on
// one, where the tolerances of the classification may count one crossing
// twice or not at all.
short SideFrom(const VS_POLYLINE& poly, const VcPoint2D& test, const VcPoint2D& p, bool& clean) {
    const VcPoint2D* v = poly.points;
    // The outline is closed: its distinct vertices are 0 .. n-1, and the
    // neighbours of the first and last edges wrap round.
    const int n = poly.count - 1;
    auto at = [&](int i) -> const VcPoint2D& { return v[((i % n) + n) % n]; };

    // Where the test segment runs through a vertex or along an edge, the
    // boundary crosses it when the vertices before and after lie strictly on
    // opposite sides of its line (within 1e-7 counts as on the line).
    const VcPoint2D dir = p - test;
    const double length = dir.GetLength();
    auto side = [&](const VcPoint2D& q) {
        const double distance = length > 0.0 ? (dir ^ (q - test)) / length : 0.0;
        return distance > 1e-7 ? 1 : (distance < -1e-7 ? -1 : 0);
    };
    auto crosses = [&](const VcPoint2D& before, const VcPoint2D& after) {
        return side(before) * side(after) < 0 ? 1 : 0;
    };

    clean = true;
    int sum = 0;
    for (int i = 0; i < n; ++i) {
        const short c = VgX2Lines2D(v[i], v[i + 1], test, p);
        switch (c) {
        case -200:
        case -300:
        case -101:
        case -160:
        case -180:
            return -1; // p on the boundary, or the test line runs along an edge to it
        case -500:
            clean = false;
            sum += crosses(at(i - 1), at(i + 2));
            break;
        case -50:
            clean = false;
            sum += crosses(at(i - 1), at(i + 1));
            break;
        case -51:
            // Vertex i + 1 is judged once, as the start of the next edge.
            clean = false;
            break;
        case 0:
        case 1:
        case 20:
            sum += c; // 1 is a crossing
            break;
        default:
            clean = false;
            sum += c; // every other code here is even
            break;
        }
    }
    return (sum & 1) ? 1 : -1;
}

} // namespace

short VgGetUvUnitVecOfPlane(double a, double b, double c, VcPoint3D* u, VcPoint3D* v) {
    VcPoint3D n(a, b, c);
    n.UnitVec();
    const VcPoint3D r =
        std::fabs(n * VcPoint3D(1, 0, 0)) >= 0.999999 ? VcPoint3D(0, 1, 0) : VcPoint3D(1, 0, 0);
    *v = n ^ r;
    v->UnitVec();
    *u = *v ^ n;
    u->UnitVec();
    return 0;
}

VcPoint3D VgGC2VDC(VcPoint3D p, VcPoint3D o, double plane[]) {
    VcPoint3D u, v;
    VgGetUvUnitVecOfPlane(plane[0], plane[1], plane[2], &u, &v);
    const VcPoint3D d = p - o;
    return VcPoint3D(d * u, d * v, 0.0);
}

VcPoint3D VgGet3DPtOnPlane(VcPoint3D q, VcPoint3D o, double plane[]) {
    VcPoint3D u, v;
    VgGetUvUnitVecOfPlane(plane[0], plane[1], plane[2], &u, &v);
    return o + u * q.x + v * q.y;
}

double VgFunctionValue(double plane[], VcPoint3D p) {
    const double f = plane[0] * p.x + plane[1] * p.y + plane[2] * p.z + plane[3];
    return std::fabs(f) < 1e-7 ? 0.0 : f;
}

VcPoint3D VgCalPtLinePlane(double plane[], VcPoint3D p1, VcPoint3D p2, short* status) {
    const VcPoint3D dir = p1 - p2;
    const VcPoint3D n = PlaneNormal(plane);
    const double f = VgFunctionValue(plane, p1);
    const double g = VgFunctionValue(plane, dir) - plane[3];
    // Parallel when the direction has no part along the normal, relative to
    // both lengths (a plain g = 0 test misses rounding).
    const bool parallel = dir.GetLength() < 1e-7 || g == 0.0 ||
                          std::fabs(n * dir) <= 1e-12 * n.GetLength() * dir.GetLength();
    if (parallel) {
        if (status)
            *status = 1;
        return p1;
    }
    if (status)
        *status = 0;
    return p1 + dir * (-f / g);
}

short VgGetTMat(VcPoint3D origin, VcPoint3D x, VcPoint3D y, VcTMat* toFrame, VcTMat* toModel) {
    x.UnitVec();
    y.UnitVec();
    VcPoint3D z = x ^ y;
    z.UnitVec();
    if (toFrame) {
        VcPoint3D o = origin, u = x, v = y, w = z;
        toFrame->xyz_to_uvw(o, u, v, w);
    }
    if (toModel) {
        VcPoint3D o = origin, u = x, v = y, w = z;
        toModel->uvw_to_xyz(o, u, v, w);
    }
    return 0;
}

short VgGetStateOnLine(VcPoint2D a, VcPoint2D b, VcPoint2D p) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    if (std::fabs(dx) <= 1e-10 && std::fabs(dy) <= 1e-10)
        return 1000;
    // Measured along x unless the segment is (nearly) vertical.
    const bool alongY = std::fabs(dx) <= 1e-7 && std::fabs(dy) > std::fabs(dx);
    const double t = alongY ? (p.y - a.y) / dy : (p.x - a.x) / dx;
    if (std::fabs(t) <= 1e-10 || std::fabs(t - 1.0) <= 1e-10)
        return 3;
    if (t > 1e-10 && t < 1.0 - 1e-10)
        return 1;
    return 2;
}

short VgX2Lines2D(VcPoint2D p1, VcPoint2D p2, VcPoint2D p3, VcPoint2D p4) {
    return Classify(p1, p2, p3, p4, nullptr);
}

short VgX2Lines2D(VcPoint2D p1, VcPoint2D p2, VcPoint2D p3, VcPoint2D p4, VcPoint2D* x) {
    return Classify(p1, p2, p3, p4, x);
}

double VgDistanceToSegment2D(VcPoint2D p, VcPoint2D a, VcPoint2D b) {
    const VcPoint2D d = b - a;
    const double length2 = d * d;
    const double u = length2 > 0.0 ? std::fmax(0.0, std::fmin(1.0, ((p - a) * d) / length2)) : 0.0;
    return p || (a + d * u);
}

short VgCheckSide(VS_POLYLINE poly, VcPoint2D p) {
    if (poly.count < 2 || !poly.points)
        return -1;
    const VcPoint2D* v = poly.points;
    const VcPoint2D d = v[1] - v[0];
    const double length = d.GetLength();
    // The reference point beside the middle of the first edge, or beside
    // its quarter points when another edge passes nearer the middle. A test
    // segment that runs through a vertex or along an edge is tried again
    // from further points beside the edge, which it misses: the answer
    // stands on clean crossings wherever one can be had.
    VcPoint2D test = (v[0] + v[1]) / 2.0;
    double room = -1.0;
    for (double t : {0.5, 0.25, 0.75}) {
        const VcPoint2D m = v[0] + d * t;
        const double r = Room(poly, m);
        if (r > room) {
            room = r;
            test = m;
        }
        if (room >= 0.02 * length)
            break;
    }
    bool clean = true;
    const short first = SideFrom(poly, Beside(poly, test, room), p, clean);
    if (clean)
        return first;
    for (double t : {0.375, 0.625, 0.125, 0.875, 0.3125, 0.6875}) {
        const VcPoint2D m = v[0] + d * t;
        const short again = SideFrom(poly, Beside(poly, m, Room(poly, m)), p, clean);
        if (clean)
            return again;
    }
    return first;
}

int VgCheckXNSide(VS_POLYLINE poly, VcPoint2D a, VcPoint2D b, VS_POLYLINE* out) {
    int crossings = 0;
    for (int i = 0; poly.points && i + 1 < poly.count; ++i) {
        VcPoint2D x;
        if (VgX2Lines2D(poly.points[i], poly.points[i + 1], a, b, &x) == 1) {
            ++crossings;
            if (out && out->points)
                out->points[crossings] = x;
        }
    }
    if (crossings == 0)
        return VgCheckSide(poly, (a + b) / 2.0) == -1 ? -1 : 1;
    if (out)
        out->count = crossings + 1;
    return crossings;
}
