/*
 * Classifies curves as straight, circular, closed, planar or sharing a plane with another curve,
 * and gives the frames that go with the answers. Most tests look at the control points, with a
 * length tolerance that follows the size of the curve; shorter legs are skipped because their
 * direction means little. The common-plane test builds on the line and planar tests, the arc test
 * on the circular test and the evaluated curve geometry.
 */
#include "pncurves/inquiry.h"

#include <algorithm>
#include <cmath>

#include "pncurves/derivatives.h"
#include "pncurves/vector.h"

namespace pncurves {

namespace {

constexpr double kHalfPi = 1.5707963267948966;
constexpr double kTwoPi = 6.283185307179586;
constexpr double k1Degree = 0.017453292519943295;
constexpr double k30Degrees = 0.5235987755982988;
constexpr double k45Degrees = 0.7853981633974483;
constexpr double k80Degrees = 1.3962634015954636;
constexpr double k89Degrees = 1.5533430342749532;
constexpr double kPlaneDistance = 0.005;

SsPOINT point(const CURVE* cv, int i) {
    return makevec(cv->control[i]);
}

double shapeTolerance(const CURVE* cv) {
    const BOX b = minmax_box3d(cv->n, cv->control);
    // A diagonal of 100 with 10 points gives 0.1; a diagonal of 4 gives 0.004 and is raised to
    // 0.005.
    const double diagonal = magvec({b.xmax - b.xmin, b.ymax - b.ymin, b.zmax - b.zmin});
    return std::max(diagonal / (100.0 * cv->n), 0.005);
}

// |angle(v, axis) - 90 degrees| below 89 degrees: v is not along axis.
bool across(SsPOINT v, SsPOINT axis) {
    return std::fabs(angvec(axis, v) - kHalfPi) < k89Degrees;
}

// Y0, or Z0 when d lies within 60 degrees of the y axis.
SsPOINT auxiliaryAxis(SsPOINT d) {
    const SsPOINT y0{0, 1, 0};
    // With this choice d stays at least 30 degrees off the axis, so their cross product does not
    // collapse.
    if (std::fabs(angvec(d, y0) - kHalfPi) >= k30Degrees)
        return {0, 0, 1};
    return y0;
}

void planeThroughLine(SsPOINT x, SsPOINT* y, SsPOINT* normal) {
    *normal = unitvec(cross(x, auxiliaryAxis(x)));
    *y = unitvec(cross(*normal, x));
}

bool onPlane(SsPOINT q, SsPOINT origin, SsPOINT normal) {
    return std::fabs(dist_ptpln(q, origin, normal)) < kPlaneDistance;
}

} // namespace

short bsp_cvinq_line(const CURVE* cv) {
    const int n = cv->n;
    if (n == 2)
        return 1;
    const double tol = shapeTolerance(cv);
    const SsPOINT p0 = point(cv, 0);
    int i = 1;
    while (i < n && magvec(subvec(point(cv, i), p0)) <= tol)
        ++i;
    if (i >= n)
        return 0;
    const SsPOINT d = unitvec(subvec(point(cv, i), p0));
    for (int j = 1; j < n; ++j) {
        const SsPOINT v = subvec(point(cv, j), p0);
        if (magvec(v) > tol && angvec(d, v) > k1Degree)
            return 0;
    }
    // The pass above sees just directions from p0, so a polygon that turns back needs this one:
    // points at 0, 10 and 4 on an axis pass above, but the leg from 10 to 4 points the other way.
    for (int j = 1; j < n; ++j) {
        const SsPOINT v = subvec(point(cv, j), point(cv, j - 1));
        if (magvec(v) > tol && angvec(d, v) > k1Degree)
            return 0;
    }
    return 1;
}

short bsp_cvinq_circular(const CURVE* cv) {
    // The form tag decides; a tagged curve whose control points form a line is still refused.
    return !bsp_cvinq_line(cv) && cv->form == BSP_FORM_CIRCULAR ? 1 : 0;
}

short bsp_cvinq_close(const CURVE* cv) {
    return magvec(subvec(point(cv, cv->n - 1), point(cv, 0))) < shapeTolerance(cv) ? 1 : 0;
}

short bsp_cvgeometry(const CURVE* cv, double t, SsPOINT* p, SsPOINT* tangent, SsPOINT* normal,
                     SsPOINT* binormal, double* curvature) {
    // The return is 1 only when all outputs are set. A straight curve gives p, tangent and zero
    // curvature, and leaves normal and binormal unwritten.
    SsPOINT D[3];
    if (bsp_cvinq_line(cv)) {
        if (bsp_cvdif(cv, t, 1, D) == 2)
            return 0;
        *p = D[0];
        *tangent = unitvec(D[1]);
        *curvature = 0.0;
        return 0;
    }
    if (bsp_cvdif(cv, t, std::min(2, cv->k), D) == 2)
        return 0;
    if (cv->k < 2)
        D[2] = {0, 0, 0};
    const double s = magvec(D[1]);
    *p = D[0];
    *tangent = divvec(s, D[1]);
    const SsPOINT B = cross(D[1], D[2]);
    *binormal = B;
    // A circle of radius 2 traced by its angle has s = 2 and h = 4, so the curvature is 4 / 8 =
    // 0.5.
    const double h = magvec(B);
    // Parallel derivatives, judged by the sine of their angle so that the
    // answer does not depend on the curve's size or parametrisation.
    if (!(h > 1e-10 * s * magvec(D[2]))) {
        *curvature = 0.0;
        return 0;
    }
    *binormal = divvec(h, B);
    *normal = cross(*binormal, *tangent);
    *curvature = h / (s * s * s);
    return 1;
}

short bsp_cvinq_arc(const CURVE* cv, SsPOINT* centre, SsPOINT* normal, SsPOINT* start, SsPOINT* end,
                    double* curvature, double* angle, short* closed) {
    if (!bsp_cvinq_circular(cv))
        return 0;
    SsPOINT p, T, N, B;
    double kappa = 0.0;
    // The circle is taken from the start point alone: the centre lies 1 / kappa along the normal,
    // so a zero curvature has to stop here.
    if (!bsp_cvgeometry(cv, cv->knot[cv->k - 1], &p, &T, &N, &B, &kappa) || !(kappa > 0.0))
        return 0;
    SsPOINT D[1];
    bsp_cvdif(cv, cv->knot[cv->n], 0, D);
    *start = p;
    *curvature = kappa;
    *centre = addvec(p, mulvec(1.0 / kappa, N));
    *normal = unitvec(cross(T, N));
    *end = D[0];
    *closed = bsp_cvinq_close(cv);
    // Start and end nearly coincide here, so an angle measured between them would not show the
    // full turn.
    if (*closed) {
        *angle = kTwoPi;
    } else {
        double a = 0.0;
        if (!project_angle(*normal, subvec(*start, *centre), subvec(*end, *centre), &a))
            a = 0.0;
        *angle = a;
    }
    return 1;
}

short bsp_cvinq_planar(const CURVE* cv, SsPOINT* origin, SsPOINT* x, SsPOINT* y, SsPOINT* normal) {
    const int n = cv->n;
    // Returns 1 for a plane, 2 for points along one line, where the plane is a free choice, and 0
    // otherwise. The frame is filled in each case, also for 0.
    const double tol = shapeTolerance(cv);
    const SsPOINT p0 = point(cv, 0);
    *origin = p0;
    // Searching from the end passes over the last point of a closed curve, which would give x no
    // direction.
    int h = n - 1;
    while (h >= 1 && magvec(subvec(point(cv, h), p0)) <= tol)
        --h;
    if (h < 1) {
        *x = {1, 0, 0};
        *y = {0, 1, 0};
        *normal = {0, 0, 1};
        return 0;
    }
    *x = unitvec(subvec(point(cv, h), p0));
    int l = h - 1;
    while (l >= 1) {
        const SsPOINT v = subvec(point(cv, l), p0);
        if (magvec(v) > tol && across(v, *x))
            break;
        --l;
    }
    if (l < 1) {
        planeThroughLine(*x, y, normal);
        return 2;
    }
    *normal = unitvec(cross(*x, subvec(point(cv, l), p0)));
    *y = unitvec(cross(*normal, *x));
    // Points between l and h lie along x or near p0, and those after h lie near p0, so just the
    // legs up to l can leave the plane.
    for (int i = l; i >= 1; --i) {
        const SsPOINT v = subvec(point(cv, i), point(cv, i - 1));
        if (magvec(v) > tol && across(v, *x)) {
            const SsPOINT g = unitvec(cross(*x, v));
            if (across(g, *normal))
                return 0;
        }
    }
    return 1;
}

namespace {

SsPOINT firstPoint(const CURVE* cv) {
    return point(cv, 0);
}
SsPOINT lastPoint(const CURVE* cv) {
    return point(cv, cv->n - 1);
}

// The line `line` and the curve `other`, which is not a line: the plane
// through the line that holds the other curve, if any.
short lineAndCurve(const CURVE* line, const CURVE* other, SsPOINT* origin, SsPOINT* x, SsPOINT* y,
                   SsPOINT* normal) {
    *origin = firstPoint(line);
    *x = unitvec(subvec(lastPoint(line), firstPoint(line)));
    SsPOINT o2, x2, y2, n2;
    const short planar = bsp_cvinq_planar(other, &o2, &x2, &y2, &n2);
    *y = y2;
    *normal = n2;
    if (planar == 0) {
        planeThroughLine(*x, y, normal);
        return 0;
    }
    const double a = std::fabs(angvec(*x, n2) - kHalfPi);
    // Here a is the angle between the line and the curve's plane. Above 45 degrees the line nears
    // n2 and their cross product gets short, so y2 serves instead; a line at right angles to the
    // plane has a = 90 degrees.
    if (a > k45Degrees) {
        *normal = unitvec(cross(*x, y2));
        *y = unitvec(cross(*normal, *x));
    } else {
        *y = unitvec(cross(n2, *x));
        *normal = unitvec(cross(*x, *y));
    }
    if (a >= k1Degree)
        return 0;
    return onPlane(firstPoint(other), *origin, *normal) ? 1 : 0;
}

} // namespace

short bsp_cvinq_common_space(const CURVE* c1, const CURVE* c2, SsPOINT* origin, SsPOINT* x,
                             SsPOINT* y, SsPOINT* normal) {
    const bool line1 = bsp_cvinq_line(c1), line2 = bsp_cvinq_line(c2);
    if (line1 && line2) {
        *origin = firstPoint(c1);
        *x = unitvec(subvec(lastPoint(c1), firstPoint(c1)));
        const SsPOINT x2 = unitvec(subvec(lastPoint(c2), firstPoint(c2)));
        const SsPOINT second =
            std::fabs(angvec(*x, x2) - kHalfPi) > k80Degrees ? auxiliaryAxis(*x) : x2;
        *normal = unitvec(cross(*x, second));
        *y = unitvec(cross(*normal, *x));
        return onPlane(firstPoint(c2), *origin, *normal) ? 1 : 0;
    }
    if (line1)
        return lineAndCurve(c1, c2, origin, x, y, normal);
    // The line goes first in the call, so origin and x come from c2 here.
    if (line2)
        return lineAndCurve(c2, c1, origin, x, y, normal);
    if (!bsp_cvinq_planar(c1, origin, x, y, normal)) {
        // With c1 not planar the answer is 0 already; the frame of c2, or failing both the world
        // axes, still gives the caller something to work in.
        if (!bsp_cvinq_planar(c2, origin, x, y, normal)) {
            *origin = {0, 0, 0};
            *x = {1, 0, 0};
            *y = {0, 1, 0};
            *normal = {0, 0, 1};
        }
        return 0;
    }
    SsPOINT o2, x2, y2, n2;
    if (!bsp_cvinq_planar(c2, &o2, &x2, &y2, &n2))
        return 0;
    if (angvec(*normal, n2) >= k1Degree)
        return 0;
    return onPlane(o2, *origin, *normal) ? 1 : 0;
}

} // namespace pncurves
