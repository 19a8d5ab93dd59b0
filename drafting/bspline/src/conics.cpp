#include "pncurves/conics.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "pncurves/construction.h"
#include "pncurves/vector.h"

namespace pncurves {

namespace {

constexpr double kHalfPi = 1.5707963267948966;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kOneSegment = 2.0943961023931954; // 2 pi / 3
constexpr double kTwoSegments = 4.188791204786391; // 4 pi / 3
// The weight of a quarter circle's middle point, to full precision: a value
// rounded to eight places leaves the circle by 3e-10 of its radius.
constexpr double kQuarterWeight = 0.70710678118654752;

bool samePoint(SsPOINT a, SsPOINT b) {
    return std::fabs(a.x - b.x) <= 1e-6 && std::fabs(a.y - b.y) <= 1e-6 &&
           std::fabs(a.z - b.z) <= 1e-6;
}

// A unit vector, or false for one of no length.
bool unit(SsPOINT v, SsPOINT* out) {
    const double len = magvec(v);
    if (!(len > 0.0) || !std::isfinite(len))
        return false;
    *out = divvec(len, v);
    return true;
}

// An orthonormal frame of the plane: X along x, Y the in-plane direction
// normal to it on the side of y.
struct Frame {
    SsPOINT o, X, Y, Z;
    bool make(SsPOINT origin, SsPOINT x, SsPOINT y) {
        o = origin;
        return unit(x, &X) && unit(cross(X, y), &Z) && unit(cross(Z, X), &Y);
    }
    SsPOINT at(double a, double b) const { return addvec(o, addvec(mulvec(a, X), mulvec(b, Y))); }
    double lx(SsPOINT p) const { return dot(subvec(p, o), X); }
    double ly(SsPOINT p) const { return dot(subvec(p, o), Y); }
};

// Order-3 curve of the segments P0, (P1, w), P2, ...: points[2i] the ends,
// points[2i+1] and weights[i] the middles; knots at the segment ends.
CURVE* quadraticSegments(const std::vector<SsPOINT>& points, const std::vector<double>& weights) {
    const int segments = static_cast<int>(weights.size());
    CURVE* c = bsp_cvnew(2 * segments + 1, 3);
    if (!c)
        return nullptr;
    for (int i = 0; i < 2 * segments + 1; ++i) {
        const double w = i % 2 == 1 ? weights[i / 2] : 1.0;
        c->control[i] = getcon(points[i].x, points[i].y, points[i].z, w);
    }
    double* U = c->knot;
    U[0] = U[1] = U[2] = 0.0;
    for (int s = 1; s < segments; ++s)
        U[2 * s + 1] = U[2 * s + 2] = static_cast<double>(s) / segments;
    U[2 * segments + 1] = U[2 * segments + 2] = U[2 * segments + 3] = 1.0;
    c->form = BSP_FORM_FREE;
    return c;
}

// cos and sin, exact at the quarter turns (a half circle's middle point is
// (0, R) itself).
void cosSin(double a, double* c, double* s) {
    const double quarters = std::round(a / kHalfPi);
    if (std::fabs(a - quarters * kHalfPi) < 1e-12) {
        static constexpr double kc[4] = {1, 0, -1, 0}, ks[4] = {0, 1, 0, -1};
        const int q = static_cast<int>(std::fmod(std::fmod(quarters, 4.0) + 4.0, 4.0));
        *c = kc[q];
        *s = ks[q];
        return;
    }
    *c = std::cos(a);
    *s = std::sin(a);
}

int segmentCount(double sweep) {
    return sweep < kOneSegment ? 1 : sweep < kTwoSegments ? 2 : 3;
}

// The arc of the ellipse (circle when a = b) x = a cos E, y = b sin E in the
// frame from E0 over the sweep, exact rational quadratic segments: the
// affine image of circular arcs, whose middle weight is cos of half the
// segment's sweep. The ends are given (they lie on the curve).
CURVE* ellipticArc(const Frame& f, double a, double b, double E0, double sweep, SsPOINT start,
                   SsPOINT end, int segments) {
    std::vector<SsPOINT> points{start};
    std::vector<double> weights;
    const double step = sweep / segments;
    for (int s = 0; s < segments; ++s) {
        const double mid = E0 + (s + 0.5) * step;
        const double w = std::cos(0.5 * step);
        weights.push_back(w);
        points.push_back(f.at(a * std::cos(mid) / w, b * std::sin(mid) / w));
        if (s + 1 < segments) {
            double c, sn;
            cosSin(E0 + (s + 1) * step, &c, &sn);
            points.push_back(f.at(a * c, b * sn));
        } else {
            points.push_back(end);
        }
    }
    return quadraticSegments(points, weights);
}

// Angle of the point in the frame, in [0, 2 pi), after scaling the axes by
// a and b: the eccentric angle (the polar angle for a circle).
double eccentricAngle(const Frame& f, double a, double b, SsPOINT p) {
    return bsp_angle(f.lx(p) / a, f.ly(p) / b);
}

// The one-segment conic arc of A x^2 + B xy + C y^2 + D x + E y + F = 0
// between the local points (x0, y0) and (x2, y2) on it: the middle point
// where the tangents cross and its weight from the shoulder point. Tangents
// come from the gradient, so a vertical one (the vertex of a parabola or a
// hyperbola) needs no slope. 0 ellipse, 1 parabola, 2 hyperbola; -1 when the
// tangents do not cross or the shoulder is not between the chord and the
// middle point.
int conicArc(const double q[6], double x0, double y0, double x2, double y2, double* x1, double* y1,
             double* w) {
    const double A = q[0], B = q[1], C = q[2], D = q[3], E = q[4], F = q[5];
    auto grad = [&](double x, double y, double* gx, double* gy) {
        *gx = 2 * A * x + B * y + D;
        *gy = B * x + 2 * C * y + E;
    };
    double g0x, g0y, g2x, g2y;
    grad(x0, y0, &g0x, &g0y);
    grad(x2, y2, &g2x, &g2y);
    const double det = g0x * g2y - g0y * g2x;
    if (!(std::fabs(det) > 1e-12 * std::hypot(g0x, g0y) * std::hypot(g2x, g2y)))
        return -1;
    const double c0 = g0x * x0 + g0y * y0, c2 = g2x * x2 + g2y * y2;
    *x1 = (c0 * g2y - g0y * c2) / det;
    *y1 = (g0x * c2 - c0 * g2x) / det;
    const double scale = std::max({std::fabs(A), std::fabs(B), std::fabs(C)});
    if (std::fabs(A * C - B * B / 4) <= 1e-12 * scale * scale) {
        *w = 1.0;
        return 1;
    }
    // The shoulder M + r (P1 - M) on the conic, 0 < r < 1.
    const double mx = 0.5 * (x0 + x2), my = 0.5 * (y0 + y2);
    const double dx = *x1 - mx, dy = *y1 - my;
    const double qa = A * dx * dx + B * dx * dy + C * dy * dy;
    double gmx, gmy;
    grad(mx, my, &gmx, &gmy);
    const double qb = gmx * dx + gmy * dy;
    const double qc = A * mx * mx + B * mx * my + C * my * my + D * mx + E * my + F;
    double r = -1.0;
    if (qa == 0.0) {
        if (qb != 0.0)
            r = -qc / qb;
    } else {
        const double disc = qb * qb - 4 * qa * qc;
        if (disc >= 0.0) {
            const double s = std::sqrt(disc);
            // The root that avoids cancellation, then its partner.
            const double r1 = (-qb - std::copysign(s, qb)) / (2 * qa);
            const double r2 = r1 != 0.0 ? qc / (qa * r1) : 0.0;
            r = r1 > 0.0 && r1 < 1.0 ? r1 : r2;
        }
    }
    if (!(r > 0.0 && r < 1.0))
        return -1;
    *w = r / (1 - r);
    return r < 0.5 ? 0 : 2;
}

CURVE* implicitArc(const double q[6], int wanted, SsPOINT origin, SsPOINT xaxis, SsPOINT yaxis,
                   SsPOINT start, SsPOINT end) {
    Frame f;
    if (!f.make(origin, xaxis, yaxis))
        return nullptr;
    double x1, y1, w;
    const int type = conicArc(q, f.lx(start), f.ly(start), f.lx(end), f.ly(end), &x1, &y1, &w);
    if (type != wanted)
        return nullptr;
    return quadraticSegments({start, f.at(x1, y1), end}, {w});
}

} // namespace

CURVE* bsp_cvgen_hyperbola(SsPOINT centre, double a, double b, SsPOINT xaxis, SsPOINT yaxis,
                           SsPOINT start, SsPOINT end) {
    if (!(a > 0.0) || !(b > 0.0))
        return nullptr;
    const double q[6] = {-b * b, 0, a * a, 0, 0, a * a * b * b};
    return implicitArc(q, 2, centre, xaxis, yaxis, start, end);
}

CURVE* bsp_cvgen_parabola(SsPOINT vertex, SsPOINT xaxis, SsPOINT yaxis, double f, SsPOINT start,
                          SsPOINT end) {
    if (!(f != 0.0) || !std::isfinite(f))
        return nullptr;
    const double q[6] = {0, 0, 1, -4 * f, 0, 0};
    return implicitArc(q, 1, vertex, xaxis, yaxis, start, end);
}

CURVE* bsp_cvgen_ellipse(SsPOINT centre, double a, double b, SsPOINT xaxis, SsPOINT yaxis,
                         SsPOINT start, SsPOINT end) {
    Frame f;
    if (!(a > 0.0) || !(b > 0.0) || !f.make(centre, xaxis, yaxis))
        return nullptr;
    // Segments by eccentric angle throughout, so that none spans half the
    // ellipse or more, however elongated it is.
    const double E0 = eccentricAngle(f, a, b, start);
    double sweep = kTwoPi;
    if (!samePoint(start, end)) {
        sweep = eccentricAngle(f, a, b, end) - E0;
        if (sweep < 0)
            sweep += kTwoPi;
        if (!(sweep > 0.0))
            sweep = kTwoPi;
    }
    return ellipticArc(f, a, b, E0, sweep, start, samePoint(start, end) ? start : end,
                       segmentCount(sweep));
}

CURVE* bsp_makecircle(SsPOINT centre, SsPOINT start, SsPOINT normal) {
    SsPOINT X, Y;
    const SsPOINT v = subvec(start, centre);
    if (!unit(v, &X) || !unit(cross(normal, X), &Y))
        return nullptr;
    const double R = magvec(v);
    static constexpr double ox[9] = {1, 1, 0, -1, -1, -1, 0, 1, 1};
    static constexpr double oy[9] = {0, 1, 1, 1, 0, -1, -1, -1, 0};
    static constexpr double knots[12] = {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4};
    CURVE* c = bsp_cvnew(9, 3);
    if (!c)
        return nullptr;
    for (int i = 0; i < 9; ++i) {
        const double w = i % 2 == 1 ? kQuarterWeight : 1.0;
        const SsPOINT p = addvec(centre, addvec(mulvec(R * ox[i], X), mulvec(R * oy[i], Y)));
        c->control[i] = getcon(p.x, p.y, p.z, w);
    }
    bsp_fillknot(c->knot, 12, knots);
    c->form = BSP_FORM_CIRCULAR;
    c->full_circle = 1;
    return c;
}

CURVE* bsp_makearc(SsPOINT centre, SsPOINT start, SsPOINT end, SsPOINT normal) {
    const SsPOINT v = subvec(start, centre);
    SsPOINT X, Y;
    if (!(magvec(v) >= 1e-5) || !unit(v, &X) || !unit(cross(normal, X), &Y))
        return nullptr;
    const SsPOINT e = subvec(end, centre);
    const double theta = bsp_angle(dot(e, X), dot(e, Y));
    if (theta < 0.001)
        return bsp_cvgen_cirarc(centre, start, end, normal);
    CURVE* circle = bsp_makecircle(centre, start, normal);
    if (!circle)
        return nullptr;
    // Whole quarters of the circle, then the part of the next quarter up to
    // the angle. A quarter's parameter is not its angle: the point at s lies
    // at pi/4 + 2 atan((2s - 1) tan(pi/8)) from the quarter's start.
    int quarters = static_cast<int>(theta / kHalfPi);
    const double phi = theta - quarters * kHalfPi;
    double s = 0.5 * (1 + std::tan(0.5 * (phi - 0.5 * kHalfPi)) / std::tan(0.25 * kHalfPi));
    if (s > 1 - 1e-12) {
        ++quarters;
        s = 0.0;
    }
    if (s < 1e-12)
        s = 0.0;
    quarters = std::min(quarters, 4);
    if (quarters == 4)
        return circle;
    const bool part = s > 0.0;
    const int n = 2 * quarters + 1 + (part ? 2 : 0);
    CURVE* arc = bsp_cvnew(n, 3);
    if (!arc) {
        bsp_cvdel(circle);
        return nullptr;
    }
    bsp_fillcontrol(arc->control, 2 * quarters + 1, circle->control);
    if (part) {
        // The left piece of the quarter's Bezier segment split at s.
        const SsCONTROL* P = circle->control + 2 * quarters;
        const SsCONTROL a = addcon(mulcon(1 - s, P[0]), mulcon(s, P[1]));
        const SsCONTROL b = addcon(mulcon(1 - s, P[1]), mulcon(s, P[2]));
        arc->control[2 * quarters + 1] = a;
        arc->control[2 * quarters + 2] = addcon(mulcon(1 - s, a), mulcon(s, b));
    }
    double* U = arc->knot;
    U[0] = U[1] = U[2] = 0.0;
    for (int j = 1; j <= quarters - (part ? 0 : 1); ++j)
        U[2 * j + 1] = U[2 * j + 2] = j;
    U[n] = U[n + 1] = U[n + 2] = quarters + s;
    arc->form = circle->form;
    bsp_cvdel(circle);
    return arc;
}

CURVE* bsp_cvgen_cirarc(SsPOINT centre, SsPOINT start, SsPOINT end, SsPOINT normal) {
    if (samePoint(start, end))
        return bsp_makecircle(centre, start, normal);
    Frame f;
    if (!f.make(centre, subvec(start, centre), cross(normal, subvec(start, centre))))
        return nullptr;
    const double R = magvec(subvec(start, centre));
    const SsPOINT e = subvec(end, centre);
    const double theta = bsp_angle(dot(e, f.X), dot(e, f.Y));
    // The end in the very direction of the start: the whole circle, as for
    // coincident points.
    if (!(theta > 1e-12))
        return bsp_makecircle(centre, start, normal);
    double c, sn;
    cosSin(theta, &c, &sn);
    const SsPOINT last = f.at(R * c, R * sn);
    return ellipticArc(f, R, R, 0.0, theta, start, last, segmentCount(theta));
}

int bsp_cvgen_arc_from_points(SsPOINT p, SsPOINT d, SsPOINT q, SsPOINT e, SsPOINT* out) {
    // p + s d = q + t e in the coordinate plane where the directions are
    // best apart.
    const double dets[3] = {d.x * (-e.y) - d.y * (-e.x), d.y * (-e.z) - d.z * (-e.y),
                            d.z * (-e.x) - d.x * (-e.z)};
    int plane = 0;
    for (int i = 1; i < 3; ++i)
        if (std::fabs(dets[i]) > std::fabs(dets[plane]))
            plane = i;
    const double det = dets[plane];
    if (!(std::fabs(det) > 1e-14 * magvec(d) * magvec(e)))
        return 0;
    const SsPOINT r = subvec(q, p);
    auto pick = [](SsPOINT v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; };
    const int a = plane, b = (plane + 1) % 3;
    // [da -ea; db -eb] (s, t) = (ra, rb)
    const double s = (pick(r, a) * (-pick(e, b)) - (-pick(e, a)) * pick(r, b)) / det;
    const double t = (pick(d, a) * pick(r, b) - pick(d, b) * pick(r, a)) / det;
    const SsPOINT P = addvec(p, mulvec(s, d));
    const SsPOINT Q = addvec(q, mulvec(t, e));
    const double tol = 1e-6 * std::max(1.0, magvec(r) + magvec(mulvec(s, d)));
    if (std::fabs(P.x - Q.x) > tol || std::fabs(P.y - Q.y) > tol || std::fabs(P.z - Q.z) > tol)
        return 0;
    *out = P;
    return 1;
}

CURVE* bsp_cvgen_cirarc_3pts(SsPOINT p0, SsPOINT p1, SsPOINT p2, SsPOINT normal) {
    const SsPOINT e01 = subvec(p1, p0), e12 = subvec(p2, p1);
    const SsPOINT m01 = mulvec(0.5, addvec(p0, p1)), m12 = mulvec(0.5, addvec(p1, p2));
    // The points' own plane, turned so that the arc runs from p0 through p1.
    SsPOINT plane;
    const bool turning = unit(cross(e01, e12), &plane) &&
                         magvec(cross(e01, e12)) > 1e-12 * magvec(e01) * magvec(e12);
    SsPOINT centre;
    if (!turning ||
        !bsp_cvgen_arc_from_points(m01, cross(plane, e01), m12, cross(plane, e12), &centre)) {
        if (samePoint(p0, p2))
            return bsp_cvgen_cirarc(m01, p0, p2, normal);
        return nullptr;
    }
    return bsp_cvgen_cirarc(centre, p0, p2, plane);
}

} // namespace pncurves
