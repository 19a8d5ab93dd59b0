/*
 * Builds planes, cylinders, cones, spheres and tori as rational B-spline surfaces. Each generator
 * checks its input before it allocates, so a rejected call returns null with nothing to free. The
 * round shapes set up a perpendicular frame about the axis and place a nine-point quadratic ring
 * in it, moved or scaled from row to row along v. Nets are stored with u running fastest, and
 * points go in already multiplied by their weights. Only the cylinder then cuts its full ring down
 * to an angle, which must first be turned into a ring parameter.
 */
#include "pncurves/analytic.h"

#include <algorithm>
#include <cmath>

#include "pncurves/nearest.h"
#include "pncurves/vector.h"

namespace pncurves {

namespace {

// The quarter weight to full precision: rounded to eight places it leaves
// the circle by 3e-10 of the radius.
constexpr double kW = 0.70710678118654752;
constexpr double kHalfPi = 1.5707963267948966;
// Offsets of the ring's nine points in (R, T) and their weights.
constexpr double kRingR[9] = {1, 1, 0, -1, -1, -1, 0, 1, 1};
constexpr double kRingT[9] = {0, 1, 1, 1, 0, -1, -1, -1, 0};
// Even entries lie on the circle; odd ones are corners of the square around it and carry cos 45
// degrees. Entry 8 repeats entry 0 and closes the ring.
constexpr double kRingW[9] = {1, kW, 1, kW, 1, kW, 1, kW, 1};
// Each inner knot is double, so the order 3 ring passes through its even points and every quarter
// is one Bezier arc.
constexpr double kRingKnots[12] = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};

bool finite(SsPOINT p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// False for a zero or non-finite vector, and also when finite components overflow the length:
// 1e200 squared is already infinite. Callers rely on this to refuse degenerate axes.
bool unit(SsPOINT v, SsPOINT* out) {
    const double len = magvec(v);
    if (!finite(v) || !(len > 0.0) || !std::isfinite(len))
        return false;
    *out = divvec(len, v);
    return finite(*out);
}

SsCONTROL weighted(SsPOINT p, double w) {
    return {p.x * w, p.y * w, p.z * w, w};
}

// The part of d across the unit axis a.
SsPOINT across(SsPOINT d, SsPOINT a) {
    return subvec(d, mulvec(dot(d, a), a));
}

SsPOINT ringOffset(int i, SsPOINT R, SsPOINT T) {
    return addvec(mulvec(kRingR[i], R), mulvec(kRingT[i], T));
}

// The parameter in [0, 1] of the angle theta (0 .. pi/2) on the quarter
// ring: the rational arc is not uniform in angle.
double quarterParameter(double theta) {
    // Bisection works because the angle grows steadily with t; 80 halvings go past double
    // precision. For theta = pi/6 it gives about 0.341, where a uniform arc would give 0.333.
    double lo = 0.0, hi = 1.0;
    for (int i = 0; i < 80; ++i) {
        const double t = 0.5 * (lo + hi);
        // x and y are only the numerators of the arc point: the common positive denominator
        // cancels in atan2.
        const double x = (1 - t) * (1 - t) + 2 * t * (1 - t) * kW;
        const double y = 2 * t * (1 - t) * kW + t * t;
        if (std::atan2(y, x) < theta)
            lo = t;
        else
            hi = t;
    }
    return 0.5 * (lo + hi);
}

} // namespace

SURFACE* bsp_sfgen_plane(const SsPOINT* p0, const SsPOINT* d1, const SsPOINT* d2, double a,
                         double b) {
    SsPOINT e1, e2;
    if (!p0 || !d1 || !d2 || !finite(*p0) || !unit(*d1, &e1) || !unit(*d2, &e2) ||
        !std::isfinite(a) || !std::isfinite(b))
        return nullptr;
    SURFACE* sf = bsp_sfnew(2, 2, 2, 2);
    if (!sf)
        return nullptr;
    const double K[4] = {0, 0, 1, 1};
    std::copy(K, K + 4, sf->uknot);
    std::copy(K, K + 4, sf->vknot);
    const SsPOINT A = mulvec(a, e1), B = mulvec(b, e2);
    // Corner order is u first: control[1] is a along d1, control[2] is b along d2. A negative
    // length runs against its direction.
    sf->control[0] = weighted(*p0, 1);
    sf->control[1] = weighted(addvec(*p0, A), 1);
    sf->control[2] = weighted(addvec(*p0, B), 1);
    sf->control[3] = weighted(addvec(addvec(*p0, A), B), 1);
    sf->type = 1;
    return sf;
}

SURFACE* bsp_sfgen_cylinder(SsPOINT base, SsPOINT axis, SsPOINT ref, double r, double h,
                            double phi) {
    SsPOINT A, X;
    if (!finite(base) || !unit(axis, &A) || !unit(ref, &X) || !std::isfinite(r) || !(r > 0) ||
        !std::isfinite(h))
        return nullptr;
    // ref may lean up to one degree from the perpendicular to the axis.
    if (std::fabs(angvec(X, A) - kHalfPi) > 0.017453292519943295)
        return nullptr;
    // The limits are 0 and 2 pi with 0.001 of slack, clamped away below; the negated test also
    // refuses NaN.
    if (!(phi >= -0.001 && phi <= 6.284185307179587))
        return nullptr;
    SsPOINT Y, Xp;
    // Y x A is ref without its part along the axis, so the ring is square to the axis even when
    // ref leans.
    if (!unit(cross(A, X), &Y) || !unit(cross(Y, A), &Xp))
        return nullptr;
    SURFACE* sf = bsp_sfnew(9, 3, 2, 2);
    if (!sf)
        return nullptr;
    // Each quarter turn spans one unit of u, so the whole part of a parameter counts quarters.
    const double U[12] = {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4};
    const double V[4] = {0, 0, 1, 1};
    std::copy(U, U + 12, sf->uknot);
    std::copy(V, V + 4, sf->vknot);
    for (int i = 0; i < 9; ++i) {
        const SsPOINT bottom = addvec(base, mulvec(r, ringOffset(i, Xp, Y)));
        sf->control[i] = weighted(bottom, kRingW[i]);
        sf->control[9 + i] = weighted(addvec(bottom, mulvec(h, A)), kRingW[i]);
    }
    sf->type = 2;
    sf->uclosed = 1;
    // The cut at the parameter of phi itself: 2 phi / pi is off by up to
    // 0.7 degrees inside a quarter.
    const double turn = std::clamp(phi, 0.0, 4 * kHalfPi);
    // Capped at 3 so that a full turn is the end of the fourth quarter. For phi = 3 pi/4, quarters
    // is 1, the remaining pi/4 maps to 0.5 and s is 1.5.
    const double quarters = std::min(3.0, std::floor(turn / kHalfPi));
    const double s = std::clamp(quarters + quarterParameter(turn - quarters * kHalfPi), 0.0, 4.0);
    SURFACE *first = nullptr, *second = nullptr;
    // After a split only the first part is kept, and the full ring and the second part are freed.
    // If no split is made, the full ring is returned.
    if (bsp_sfsplit_u(sf, s, &first, &second)) {
        bsp_sfdel(second);
        bsp_sfdel(sf);
        first->type = 2;
        return first;
    }
    return sf;
}

SURFACE* bsp_sfgen_cone(const SsPOINT* apex, const SsPOINT* axis, double h, double,
                        const SsPOINT* rim) {
    SsPOINT a, R;
    if (!apex || !axis || !rim || !finite(*apex) || !finite(*rim) || !unit(*axis, &a) ||
        !std::isfinite(h))
        return nullptr;
    // The base centre lies h along the axis from the apex. The radius comes from rim alone; the
    // unnamed argument is ignored.
    const SsPOINT C = addvec(*apex, mulvec(h, a));
    // The rim point's direction across the axis: a point off the base plane
    // would tilt the ring.
    const SsPOINT off = across(subvec(*rim, C), a);
    const double r = magvec(off);
    // Fails when rim lies on the axis, where the ring has neither radius nor direction.
    if (!unit(off, &R))
        return nullptr;
    const SsPOINT T = cross(mulvec(-1.0, a), R);
    SURFACE* sf = bsp_sfnew(9, 3, 2, 2);
    if (!sf)
        return nullptr;
    const double V[4] = {0, 0, 1, 1};
    std::copy(kRingKnots, kRingKnots + 12, sf->uknot);
    std::copy(V, V + 4, sf->vknot);
    for (int i = 0; i < 9; ++i) {
        sf->control[i] = weighted(addvec(C, mulvec(r, ringOffset(i, R, T))), kRingW[i]);
        // The whole v = 1 row collapses into the apex but keeps the ring's weights, so the weight
        // does not vary along v and the rulings are straight.
        sf->control[9 + i] = weighted(*apex, kRingW[i]);
    }
    sf->type = 3;
    sf->uclosed = 1;
    return sf;
}

SURFACE* bsp_sfgen_sphere(const SsPOINT* centre, const SsPOINT* axis, double radius,
                          const SsPOINT* equator) {
    // equator supplies only the direction where u starts; its distance from the centre does not
    // matter, but it must not lie on the axis.
    SsPOINT A, R;
    if (!centre || !axis || !equator || !finite(*centre) || !finite(*equator) || !unit(*axis, &A) ||
        !std::isfinite(radius) || !(radius > 0) || !unit(across(subvec(*equator, *centre), A), &R))
        return nullptr;
    const SsPOINT T = cross(A, R);
    SURFACE* sf = bsp_sfnew(9, 3, 5, 3);
    if (!sf)
        return nullptr;
    const double V[8] = {0, 0, 0, 0.5, 0.5, 1, 1, 1};
    std::copy(kRingKnots, kRingKnots + 12, sf->uknot);
    std::copy(V, V + 8, sf->vknot);
    // The half circle from the south pole: (across, along the axis).
    const double cx[5] = {0, 1, 1, 1, 0}, sy[5] = {-1, -1, 0, 1, 1}, wv[5] = {1, kW, 1, kW, 1};
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 9; ++i) {
            const SsPOINT p = addvec(*centre, addvec(mulvec(radius * cx[j], ringOffset(i, R, T)),
                                                     mulvec(radius * sy[j], A)));
            // The weights of ring and half circle multiply: a corner in both directions gets kW *
            // kW = 0.5. Rows 0 and 4 have cx = 0 and collapse into the poles.
            sf->control[j * 9 + i] = weighted(p, kRingW[i] * wv[j]);
        }
    sf->type = 4;
    sf->uclosed = 1;
    return sf;
}

SURFACE* bsp_sfgen_torus(const SsPOINT* centre, const SsPOINT* axis, double a, double b,
                         const SsPOINT* tube) {
    SsPOINT A, R;
    if (!centre || !axis || !tube || !finite(*centre) || !finite(*tube) || !unit(*axis, &A) ||
        !std::isfinite(a) || !std::isfinite(b) || !(a > 0) || !(b > 0) ||
        !unit(across(subvec(*tube, *centre), A), &R))
        return nullptr;
    const SsPOINT T = cross(A, R);
    SURFACE* sf = bsp_sfnew(9, 3, 9, 3);
    if (!sf)
        return nullptr;
    std::copy(kRingKnots, kRingKnots + 12, sf->uknot);
    std::copy(kRingKnots, kRingKnots + 12, sf->vknot);
    // The tube's circle from its bottom, outwards, up, inwards and down.
    const double cx[9] = {0, 1, 1, 1, 0, -1, -1, -1, 0}, sy[9] = {-1, -1, 0, 1, 1, 1, 0, -1, -1};
    for (int j = 0; j < 9; ++j)
        for (int i = 0; i < 9; ++i) {
            // With a = 3 and b = 1, row 0 has radius 3 at height -1, row 2 radius 4 at height 0
            // and row 6 radius 2 at height 0.
            const SsPOINT p = addvec(
                *centre, addvec(mulvec(a + b * cx[j], ringOffset(i, R, T)), mulvec(b * sy[j], A)));
            sf->control[j * 9 + i] = weighted(p, kRingW[i] * kRingW[j]);
        }
    sf->type = 5;
    sf->uclosed = 1;
    sf->vclosed = 1;
    return sf;
}

} // namespace pncurves
