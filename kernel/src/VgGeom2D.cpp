#include "corvane/VgGeom2D.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

double Radians(double degrees) {
    return kPi * degrees * (1.0 / 180.0);
}

double Degrees(double radians) {
    return radians * 180.0 / kPi;
}

void SetIdentity(double m[][3]) {
    m[0][0] = 1.0, m[0][1] = 0.0, m[0][2] = 0.0;
    m[1][0] = 0.0, m[1][1] = 1.0, m[1][2] = 0.0;
}

VcPoint2D Apply(double m[][3], const VcPoint2D& p) {
    return VcPoint2D(m[0][0] * p.x + m[0][1] * p.y + m[0][2],
                     m[1][0] * p.x + m[1][1] * p.y + m[1][2]);
}

bool Coincide(const VcPoint2D& a, const VcPoint2D& b) {
    return std::fabs(a.x - b.x) < 1e-7 && std::fabs(a.y - b.y) < 1e-7;
}

// The direction of p seen from c, in degrees within [0, 360].
double AngleFrom(const VcPoint2D& c, const VcPoint2D& p) {
    return VgSpecificAngle(Degrees(std::atan2(p.y - c.y, p.x - c.x)));
}

int Quadrant(double degrees) {
    return int(VgSpecificAngle(degrees) / 90.0) % 4;
}

} // namespace

void VgMatSetToScaling(double m[][3], double sx, double sy, VcPoint2D p) {
    if (std::fabs(sx * sy) < 1e-7) {
        SetIdentity(m);
        return;
    }
    m[0][0] = sx, m[0][1] = 0.0, m[0][2] = (1.0 - sx) * p.x;
    m[1][0] = 0.0, m[1][1] = sy, m[1][2] = (1.0 - sy) * p.y;
}

void VgMatSetToRotation(double m[][3], double angle, VcPoint2D p) {
    if (std::fabs(angle) < 1e-7) {
        SetIdentity(m);
        return;
    }
    const double c = std::cos(Radians(angle)), s = std::sin(Radians(angle));
    m[0][0] = c, m[0][1] = -s, m[0][2] = (1.0 - c) * p.x + s * p.y;
    m[1][0] = s, m[1][1] = c, m[1][2] = (1.0 - c) * p.y - s * p.x;
}

short VgTransMat(double dx, double dy, double m[][3]) {
    m[0][0] = 1.0, m[0][1] = 0.0, m[0][2] = dx;
    m[1][0] = 0.0, m[1][1] = 1.0, m[1][2] = dy;
    return 1;
}

short VgTransMat1(VS_LINE l, double m[][3]) {
    return VgTransMat(l.end.x - l.start.x, l.end.y - l.start.y, m);
}

VcPoint2D VgTransPoint(double dx, double dy, VcPoint2D p) {
    double m[2][3];
    VgTransMat(dx, dy, m);
    return Apply(m, p);
}

VcPoint2D VgRotPointOrg(double angle, VcPoint2D p) {
    return VgRotPointOrg1(std::cos(Radians(angle)), std::sin(Radians(angle)), p);
}

VcPoint2D VgRotPointOrg1(double c, double s, VcPoint2D p) {
    return VcPoint2D(p.x * c - p.y * s, p.x * s + p.y * c);
}

double VgSpecificAngle(double a) {
    // The whole turns taken off by fmod, which is exact at any size:
    // a - 360 trunc(a / 360) keeps none of a huge angle's digits (a damaged
    // file's 1e100) and left it huge for the samplers after it.
    if (a >= 360.0)
        return std::fmod(a, 360.0);
    if (a >= 0.0)
        return a;
    return std::fmod(a, 360.0) + 360.0;
}

VcPoint2D VgArcPointAtParam(const VS_ARC& arc, double t) {
    const double s = VgSpecificAngle(arc.startAngle);
    double e = VgSpecificAngle(arc.endAngle);
    if (e <= s)
        e += 360.0;
    const double angle = Radians(s + (e - s) * t);
    return VcPoint2D(arc.center.x + arc.radius * std::cos(angle),
                     arc.center.y + arc.radius * std::sin(angle));
}

VcPoint2D VgArcThetaToPoint(VS_ARC* arc, double theta) {
    return VcPoint2D(arc->center.x + arc->radius * std::cos(theta),
                     arc->center.y + arc->radius * std::sin(theta));
}

short VgVecNormalize(VcPoint2D* v) {
    if (std::fabs(v->x) < 1e-7 && std::fabs(v->y) < 1e-7)
        return 0;
    const double length = v->GetLength();
    v->Set(v->x / length, v->y / length);
    return 1;
}

short VgVecNormalize1(VcPoint2D v, VcPoint2D* n) {
    const double length = v.GetLength();
    if (length >= 0.0001) {
        n->Set(-v.y / length, v.x / length);
        return 0;
    }
    n->Set(0.0, 1.0);
    return 1;
}

VcPoint2D VgVecSubUnit(VcPoint2D a, VcPoint2D b) {
    VcPoint2D d = a - b;
    if (std::fabs(d.x) < 1e-7 && std::fabs(d.y) < 1e-7)
        return VcPoint2D(0.0, 0.0);
    VgVecNormalize(&d);
    return d;
}

VcPoint2D VgVecSubNormal(VcPoint2D a, VcPoint2D b) {
    VcPoint2D d = a - b;
    VcPoint2D n(0.0, 1.0);
    if (std::fabs(d.x) < 1e-7 && std::fabs(d.y) < 1e-7)
        return n;
    VgVecNormalize1(d, &n);
    return n;
}

short VgArcPassPlane(VS_ARC* arc, int* qs, int* qe) {
    const double start = arc->startAngle, end = arc->endAngle;
    const int q1 = Quadrant(start), q2 = Quadrant(end);
    const bool full = arc->kind == 3 || std::fabs(start - end) < 1e-7 ||
                      (std::fabs(start) < 1e-7 && std::fabs(end - 360.0) < 1e-7) ||
                      (q1 == q2 && VgSpecificAngle(start) > VgSpecificAngle(end));
    if (full) {
        *qs = 0;
        *qe = 3;
        return 1;
    }
    *qs = q1;
    *qe = q2;
    return 0;
}

short VgArcMinMax(VS_ARC* arc, VcPoint2D* min, VcPoint2D* max) {
    const double r = arc->radius, cx = arc->center.x, cy = arc->center.y;
    int qs, qe;
    if (VgArcPassPlane(arc, &qs, &qe)) {
        min->Set(cx - r, cy - r);
        max->Set(cx + r, cy + r);
        return 0;
    }
    const VcPoint2D a = VgArcThetaToPoint(arc, Radians(arc->startAngle));
    const VcPoint2D b = VgArcThetaToPoint(arc, Radians(arc->endAngle));
    min->Set(std::fmin(a.x, b.x), std::fmin(a.y, b.y));
    max->Set(std::fmax(a.x, b.x), std::fmax(a.y, b.y));
    // Every quadrant the arc leaves adds the axis point it passes.
    for (int q = qs; q != qe; q = (q + 1) % 4) {
        switch (q) {
        case 0:
            max->y = cy + r;
            break;
        case 1:
            min->x = cx - r;
            break;
        case 2:
            min->y = cy - r;
            break;
        default:
            max->x = cx + r;
            break;
        }
    }
    return 0;
}

short VgMake3ptsArc(VcPoint2D p1, VcPoint2D p2, VcPoint2D p3, VS_ARC* arc) {
    if (!std::isfinite(p1.x) || !std::isfinite(p1.y) || !std::isfinite(p2.x) ||
        !std::isfinite(p2.y) || !std::isfinite(p3.x) || !std::isfinite(p3.y))
        return 0;
    // The arc runs counter-clockwise from p1 to p2: with p3 on the left of the
    // chord, that is the other way round.
    if (((p2 - p1) ^ (p3 - p1)) > 0.0) {
        VcPoint2D t = p1;
        p1 = p2;
        p2 = t;
    }
    const bool e12 = Coincide(p1, p2), e13 = Coincide(p1, p3), e23 = Coincide(p2, p3);
    if ((e12 && e13) || (e12 && e23) || (e13 && e23))
        return 0;
    VcPoint2D centre;
    double start;
    if (e12 || e13 || e23) {
        // Two points coincide: the circle on the other two as diameter.
        const VcPoint2D& far = e12 ? p3 : p2;
        centre = (p1 + far) / 2.0;
        arc->radius = (p1 || far) / 2.0;
        start = AngleFrom(centre, e12 ? p2 : (e13 ? p2 : p1));
        arc->center = centre;
        arc->startAngle = start;
        arc->endAngle = VgSpecificAngle(start + 180.0);
        return 1;
    }
    // Collinear when the sine of the angle at p1 is below 0.001; from unit
    // size up the cross product itself is compared, so large drawings answer
    // as an absolute test would while small arcs are still found.
    const VcPoint2D a = p2 - p1, b = p3 - p1;
    const double cross = a ^ b;
    if (std::fabs(cross) < 0.001 * std::fmin(1.0, a.GetLength() * b.GetLength()))
        return 0;
    // Where the perpendicular bisectors of p1p2 and p1p3 meet, relative to p1.
    const double aa = a * a, bb = b * b;
    centre = p1 + VcPoint2D(b.y * aa - a.y * bb, a.x * bb - b.x * aa) / (2.0 * cross);
    arc->center = centre;
    arc->radius = p1 || centre;
    arc->startAngle = AngleFrom(centre, p1);
    arc->endAngle = AngleFrom(centre, p2);
    return 1;
}

short VgSetArcFromBulge(VS_ARC* arc, const VcPoint2D& p1, const VcPoint2D& p2, double bulge) {
    const VcPoint2D middle = (p1 + p2) / 2.0, d = p2 - p1;
    const VcPoint2D onArc = middle + VcPoint2D(d.y, -d.x) * (bulge / 2.0);
    return VgMake3ptsArc(p1, p2, onArc, arc);
}

short VgCheckNormalMatrix(double m[][3], double* scale, double* angle) {
    const double a = m[0][0], b = m[0][1], c = m[1][0], d = m[1][1];
    if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c) || !std::isfinite(d))
        return 0;
    // Both columns as long as each other and at right angles, compared with
    // the matrix's own scale: a turn near a quarter and scales far from 1 are
    // judged like any other.
    const double s0 = std::hypot(a, c), s1 = std::hypot(b, d);
    if (!(s0 > 0.0) || !(s1 > 0.0))
        return 0;
    const double tol = 1e-5;
    if (std::fabs(s0 - s1) >= tol * std::fmax(s0, s1) || std::fabs(a * b + c * d) >= tol * s0 * s1)
        return 0;
    // A mirror reverses the orientation, whatever its axis.
    const double det = a * d - b * c;
    double t = Degrees(std::atan2(c, a));
    if (t < 0.0)
        t += 360.0;
    if (scale)
        *scale = std::sqrt(std::fabs(det));
    if (angle)
        *angle = t;
    return det > 0.0 ? 1 : 2;
}

uint32_t VgGetColorFromID(short id) {
    static const uint32_t colours[10] = {
        0x00FF00, // green
        0x00FFFF, // yellow
        0xFFFF00, // cyan
        0x0080FF, // orange
        0xFF0000, // blue
        0xFF00FF, // magenta
        0x808080, // grey
        0x0000FF, // red
        0xFF80FF, // pink
        0xFFFFFF, // white
    };
    return id >= 0 && id < 10 ? colours[id] : 0;
}

short VgPositionPointAboutLine(VcPoint2D* p, VcPoint2D* a, VcPoint2D* b) {
    const double v = (*a - *p) ^ (*b - *p);
    if (v > 0.0001)
        return -1;
    if (v < -0.0001)
        return 1;
    return 0;
}

short VgSignVectorProduct(VcPoint2D o, VcPoint2D a, VcPoint2D b) {
    const double v = (a - o) ^ (b - o);
    if (v < -0.0001)
        return -1;
    if (v <= 0.0001)
        return 0;
    return 1;
}
