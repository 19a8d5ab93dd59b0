/*
 * Models an ellipse or an arc of one by a centre, an axis angle, two radii and a start and end
 * angle, with the angles in degrees. Start and end are parametric angles, measured from the turned
 * first axis. Point queries go through ToFrame into the ellipse's own axes, work there and turn
 * the result back. Sweep decides how far the arc runs from start to end, and parameters, closure
 * tests and area all rest on it. Length is found numerically, while area and moments come from
 * closed-form integrals.
 */
#include "pnshape/PnGeEllipse.h"
#include "pnshape/GfGeometry.h"
#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGeMatrix.h"
#include "pnshape/PnGeSpline.h"
#include "GeMath.h"

#include <algorithm>
#include <cmath>
#include <utility>

using namespace pnshape::detail;

namespace {

// Angles this close (degrees) to a bound count as on it; absorbs rounding of
// angles recovered from points.
constexpr double kAngleEps = 1e-9;

// Into [0, 360) without GfSpecificAngle's full turn for negative multiples.
double Wrap360(double a) {
    a = std::fmod(a, 360.0);
    // fmod keeps the sign of its first argument, so -30 arrives here as -30 and becomes 330.
    if (a < 0.0)
        a += 360.0;
    // Adding 360 to a tiny negative such as -1e-20 rounds to exactly 360, which would fall outside
    // the half-open range.
    return a >= 360.0 ? 0.0 : a;
}

// Gauss-Legendre rules for 1 to 6 points (nodes on [-1, 1] and weights),
// kept to ten decimals.
struct LegendreRule {
    // Only the first n entries of node and weight count; the rest of each array is zero.
    int n;
    double node[6];
    double weight[6];
};

// The rule for p points sits at index p - 1, which Legendre relies on. The weights of each rule
// add up to 2, the length of [-1, 1].
constexpr LegendreRule kRules[6] = {
    {1, {0.0}, {2.0}},
    {2, {-0.5773502692, 0.5773502692}, {1.0, 1.0}},
    {3, {-0.7745966692, 0.0, 0.7745966692}, {0.5555555556, 0.8888888889, 0.5555555556}},
    {4,
     {-0.8611363116, -0.3399810436, 0.3399810436, 0.8611363116},
     {0.3478548451, 0.6521451549, 0.6521451549, 0.3478548451}},
    {5,
     {-0.9061798459, -0.5384693101, 0.0, 0.5384693101, 0.9061798459},
     {0.2369268851, 0.4786286705, 0.5688888889, 0.4786286705, 0.2369268851}},
    {6,
     {-0.9324695142, -0.6612093865, -0.2386191861, 0.2386191861, 0.6612093865, 0.9324695142},
     {0.1713244924, 0.3607615730, 0.4679139346, 0.4679139346, 0.3607615730, 0.1713244924}},
};

// A trigonometric polynomial sum k[i][j] cos^i sin^j of degree at most 3,
// enough for the Green's-theorem integrals of an ellipse.
struct TrigPoly {
    // Row i is the power of the cosine and column j the power of the sine. Only entries with i + j
    // < 4 are computed or integrated.
    double k[4][4] = {};

    static TrigPoly Linear(double c0, double cc, double cs) {
        TrigPoly p;
        p.k[0][0] = c0;
        p.k[1][0] = cc;
        p.k[0][1] = cs;
        return p;
    }
    // Terms of degree above 3 are dropped without notice, so at most three Linear factors may be
    // multiplied together. Area uses exactly that many for its moments.
    TrigPoly operator*(const TrigPoly& o) const {
        TrigPoly r;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; i + j < 4; ++j)
                for (int a = 0; a <= i; ++a)
                    for (int b = 0; b <= j; ++b)
                        r.k[i][j] += k[a][b] * o.k[i - a][j - b];
        return r;
    }
    TrigPoly operator*(double s) const {
        TrigPoly r = *this;
        for (auto& row : r.k)
            for (double& v : row)
                v *= s;
        return r;
    }
    // Exact integral over [ta, tb] in radians: f[i][j] is an antiderivative of cos^i sin^j.
    // Swapping the bounds flips the sign, which Area uses to walk backward.
    double Integrate(double ta, double tb) const {
        auto prim = [this](double t) {
            const double c = std::cos(t), s = std::sin(t);
            const double f[4][4] = {
                {t, -c, t / 2.0 - std::sin(2.0 * t) / 4.0, -c + c * c * c / 3.0},
                {s, s * s / 2.0, s * s * s / 3.0, 0.0},
                {t / 2.0 + std::sin(2.0 * t) / 4.0, -c * c * c / 3.0, 0.0, 0.0},
                {s - s * s * s / 3.0, 0.0, 0.0, 0.0},
            };
            double sum = 0.0;
            for (int i = 0; i < 4; ++i)
                for (int j = 0; i + j < 4; ++j)
                    sum += k[i][j] * f[i][j];
            return sum;
        };
        return prim(tb) - prim(ta);
    }
};

// Nearest point of the ellipse with semi-axes e0 >= e1 >= 0 to (y0, y1) with
// y0, y1 >= 0, by bisection on the normal equation.
void NearestInQuadrant(double e0, double e1, double y0, double y1, double& x0, double& x1) {
    if (e0 <= 0.0) {
        x0 = x1 = 0.0;
        return;
    }
    if (e1 <= 0.0) {
        // A segment on the first axis.
        x0 = std::min(y0, e0);
        x1 = 0.0;
        return;
    }
    // With both coordinates positive the nearest point has the form x0 = r0*y0/(s + r0), x1 =
    // y1/(s + 1), where r0 = (e0/e1)^2. The search looks for the s that puts this point on the
    // ellipse; points on an axis are handled apart.
    if (y1 > 0.0) {
        if (y0 > 0.0) {
            const double z0 = y0 / e0, z1 = y1 / e1;
            double g = z0 * z0 + z1 * z1 - 1.0;
            // A point exactly on the curve is its own nearest point and needs no search.
            if (g == 0.0) {
                x0 = y0;
                x1 = y1;
                return;
            }
            const double r0 = (e0 / e1) * (e0 / e1);
            const double n0 = r0 * z0;
            // At this lower bound the second term of g is exactly 1, so g is positive. Since g
            // falls as s grows, the root lies above it.
            double s0 = z1 - 1.0;
            // The upper bound has g at or below zero. For a point inside, s = 0 already gives a
            // negative g; for one outside, the hypot bound works because r0 is at least 1.
            double s1 = g < 0.0 ? 0.0 : std::hypot(n0, z1) - 1.0;
            double s = 0.0;
            for (int i = 0; i < 1100; ++i) {
                s = 0.5 * (s0 + s1);
                // The midpoint equals a bound once no double is left between them, so this is the
                // usual exit; the loop count is only a ceiling.
                if (s == s0 || s == s1)
                    break;
                const double q0 = n0 / (s + r0), q1 = z1 / (s + 1.0);
                g = q0 * q0 + q1 * q1 - 1.0;
                if (g > 0.0)
                    s0 = s;
                else if (g < 0.0)
                    s1 = s;
                else
                    break;
            }
            x0 = r0 * y0 / (s + r0);
            x1 = y1 / (s + 1.0);
            return;
        }
        // On the shorter axis the nearest point is that axis's own end, however far out or in the
        // point lies. This holds because e1 is not larger than e0.
        x0 = 0.0;
        x1 = e1;
        return;
    }
    // On the longer axis the nearest point leaves the vertex once y0 drops below (e0^2 - e1^2)/e0.
    // With e0 = 5, e1 = 3 and y0 = 1.6, numer is 8 and denom 16, so xd = 0.5 and the result is
    // (2.5, 2.598). For a circle denom is 0 and the vertex branch is taken, which avoids a
    // division by zero.
    const double numer = e0 * y0, denom = e0 * e0 - e1 * e1;
    if (numer < denom) {
        const double xd = numer / denom;
        x0 = e0 * xd;
        x1 = e1 * std::sqrt(std::max(0.0, 1.0 - xd * xd));
    } else {
        x0 = e0;
        x1 = 0.0;
    }
}

} // namespace

// --- Construction and access -----------------------------------------------------------

PnGeEllipse::PnGeEllipse(const PnGePoint& centre, double axisAngle, double rx, double ry,
                         double start, double end) {
    Set(centre, axisAngle, rx, ry, start, end);
}

PnGeEllipse::PnGeEllipse(const PnGePoint& centre, const PnGeVector& axis, double rx, double ry,
                         double start, double end) {
    Set(centre, axis, rx, ry, start, end);
}

PnGeEllipse::PnGeEllipse(const PnGeArc& arc) {
    Set(arc);
}

PnGeEllipse::~PnGeEllipse() = default;

PnGeEllipse& PnGeEllipse::operator=(const PnGeArc& arc) {
    return Set(arc);
}

// Stores the values as given, without checking radii or reducing angles. The constructors, the arc
// conversion and the constructions below all end here.
PnGeEllipse& PnGeEllipse::Set(const PnGePoint& centre, double axisAngle, double rx, double ry,
                              double start, double end) {
    m_centerPt = centre;
    m_majorAxisAng = axisAngle;
    m_radiusX = rx;
    m_radiusY = ry;
    m_startAngle = start;
    m_endAngle = end;
    return *this;
}

PnGeEllipse& PnGeEllipse::Set(const PnGePoint& centre, const PnGeVector& axis, double rx, double ry,
                              double start, double end) {
    return Set(centre, axis.Angle(), rx, ry, start, end);
}

// A circular arc becomes an ellipse with equal radii and axis angle 0, so its polar angles serve
// unchanged as parametric ones.
PnGeEllipse& PnGeEllipse::Set(const PnGeArc& arc) {
    return Set(arc.CenterPt(), 0.0, arc.Radius(), arc.Radius(), arc.StartAngle(), arc.EndAngle());
}

// An end not above the start is taken to lie in the next turn: 350 to 10 gives 20, and equal
// angles give a whole turn of 360, never an empty arc.
double PnGeEllipse::Sweep() const {
    return (m_endAngle > m_startAngle ? m_endAngle : m_endAngle + 360.0) - m_startAngle;
}

PnGeEllipse& PnGeEllipse::SetCenterPt(const PnGePoint& p) {
    m_centerPt = p;
    return *this;
}

PnGeEllipse& PnGeEllipse::SetMajorAxisAng(double a) {
    m_majorAxisAng = a;
    return *this;
}

// The names major and minor do not enforce an order: m_radiusX belongs to the axis at
// m_majorAxisAng even when it is the smaller one. GetPrjPointTo therefore sorts the radii itself.
PnGeEllipse& PnGeEllipse::SetMajorRadius(double r) {
    m_radiusX = r;
    return *this;
}

PnGeEllipse& PnGeEllipse::SetMinorRadius(double r) {
    m_radiusY = r;
    return *this;
}

PnGeEllipse& PnGeEllipse::SetStartAngle(double a) {
    m_startAngle = a;
    return *this;
}

PnGeEllipse& PnGeEllipse::SetEndAngle(double a) {
    m_endAngle = a;
    return *this;
}

PnGeVector PnGeEllipse::MajorAxis() const {
    const double r = DegToRad(m_majorAxisAng);
    return {m_radiusX * std::cos(r), m_radiusX * std::sin(r), 0.0};
}

PnGeVector PnGeEllipse::MinorAxis() const {
    const double r = DegToRad(m_majorAxisAng);
    return {-m_radiusY * std::sin(r), m_radiusY * std::cos(r), 0.0};
}

// Takes a parametric angle, not the direction seen from the centre. With radii 2 and 1 and no axis
// turn, 45 degrees gives (1.414, 0.707), which is seen at about 26.6 degrees.
PnGePoint PnGeEllipse::GetPtFromAngle(double theta) const {
    const double t = DegToRad(theta), phi = DegToRad(m_majorAxisAng);
    const double x = m_radiusX * std::cos(t), y = m_radiusY * std::sin(t);
    const double cs = std::cos(phi), sn = std::sin(phi);
    return {m_centerPt.x + cs * x - sn * y, m_centerPt.y + sn * x + cs * y, m_centerPt.z};
}

// Inverse of the shift and turn in GetPtFromAngle: the centre moves to the origin first, then the
// axis turns onto x. The z value is dropped, so queries compare points in plan only.
PnGePoint PnGeEllipse::ToFrame(const PnGePoint& p) const {
    const double phi = DegToRad(m_majorAxisAng);
    const double cs = std::cos(phi), sn = std::sin(phi);
    const double dx = p.x - m_centerPt.x, dy = p.y - m_centerPt.y;
    return {cs * dx + sn * dy, -sn * dx + cs * dy, 0.0};
}

// The start and end angles are parametric, so the angle read back from a
// point must be parametric too (the polar angle differs off the axes).
double PnGeEllipse::GetAngleFromPt(const PnGePoint& p) const {
    const PnGePoint q = ToFrame(p);
    // With a zero radius the scaled quotient is undefined, so the plain polar angle is returned.
    // Either way the result lies within -180 to 180, and callers wrap it where they need 0 to 360.
    if (m_radiusX == 0.0 || m_radiusY == 0.0)
        return RadToDeg(std::atan2(q.y, q.x));
    return RadToDeg(std::atan2(q.y / m_radiusY, q.x / m_radiusX));
}

// The comparison is strict, so with tol 0 even equal radii do not count as circular.
short PnGeEllipse::IsCircular(double tol) const {
    return std::fabs(m_radiusX - m_radiusY) < std::fabs(tol);
}

// Tests against the whole ellipse, whatever the start and end angles. The tolerance is a share of
// the squared form, not a length: along an axis of radius 10, tol 0.1 admits points up to about
// 9.49 from the centre. Both radii must be nonzero.
short PnGeEllipse::IsInside(const PnGePoint& p, double tol) const {
    const PnGePoint q = ToFrame(p);
    return q.x * q.x / (m_radiusX * m_radiusX) + q.y * q.y / (m_radiusY * m_radiusY) <
           1.0 - std::fabs(tol);
}

// Fills the coefficients of x^2, xy, y^2, x, y and 1, in that order. They are scaled so that the
// form is 0 on the curve and -1 at the centre; both radii must be nonzero.
void PnGeEllipse::EllipseToCoeff(double out[6]) const {
    const double phi = DegToRad(m_majorAxisAng);
    const double s = std::sin(phi), c = std::cos(phi);
    const double rx2 = m_radiusX * m_radiusX, ry2 = m_radiusY * m_radiusY;
    const double x0 = m_centerPt.x, y0 = m_centerPt.y;
    const double A = s * s / ry2 + c * c / rx2;
    const double B = 2.0 * s * c / rx2 - 2.0 * s * c / ry2;
    const double C = c * c / ry2 + s * s / rx2;
    out[0] = A;
    out[1] = B;
    out[2] = C;
    out[3] = -2.0 * x0 * A - y0 * B;
    out[4] = -x0 * B - 2.0 * y0 * C;
    out[5] = y0 * (y0 * C + x0 * B) + x0 * x0 * A - 1.0;
}

// Finds where the tangents at t1 and t2 meet, with both angles in radians. The product of two
// vectors is their cross product. For radii 2 and 1 with t1 = 0 and t2 = 90 degrees, den is 2, the
// step along d1 is 1 and the tangents meet at (2, 1) in the ellipse's frame. Parallel tangents
// give back the point at t1.
PnGePoint PnGeEllipse::P1_Ellipse(double t1, double t2) const {
    const PnGeVector p1(m_radiusX * std::cos(t1), m_radiusY * std::sin(t1), 0.0);
    const PnGeVector p2(m_radiusX * std::cos(t2), m_radiusY * std::sin(t2), 0.0);
    const PnGeVector d1(-m_radiusX * std::sin(t1), m_radiusY * std::cos(t1), 0.0);
    const PnGeVector d2(-m_radiusX * std::sin(t2), m_radiusY * std::cos(t2), 0.0);
    const double den = d1 * d2;
    // Parallel tangents never meet.
    const PnGeVector x = std::fabs(den) < gvMathTol ? p1 : p1 + d1 * (((p2 - p1) * d2) / den);
    const double phi = DegToRad(m_majorAxisAng);
    const double cs = std::cos(phi), sn = std::sin(phi);
    return {m_centerPt.x + cs * x.x - sn * x.y, m_centerPt.y + sn * x.x + cs * x.y, m_centerPt.z};
}

// --- Constructions --------------------------------------------------------------------------

short PnGeEllipse::Center2PtsEllipse(const PnGePoint& c, const PnGePoint& p1, const PnGePoint& p2) {
    // Treats u and v as conjugate half-diameters, which singles out one ellipse, c + u cos t + v
    // sin t, among the many through both points. Points in line with the centre are refused, and
    // the object then stays as it was.
    const PnGeVector u = p1 - c, v = p2 - c;
    if (std::fabs(u * v) < gvMathTol)
        return 0;
    const double uv = u.DotProduct(v), uu = u.LengthSqr(), vv = v.LengthSqr();
    // Perpendicular vectors of equal length describe a circle, where no axis stands out; the axis
    // angle is fixed at 0.
    if (std::fabs(uv) < gvMathTol && std::fabs(uu - vv) < gvMathTol) {
        Set(c, 0.0, u.Length(), u.Length(), 0.0, 360.0);
        return 1;
    }
    // This angle makes c + u cos t + v sin t farthest from the centre, so a is the long half-axis
    // and b the short one at right angles to it. For u = (2, 1) and v = (-2, 1), theta is -45
    // degrees, a = (2.828, 0) and b = (0, 1.414).
    const double theta = 0.5 * std::atan2(2.0 * uv, uu - vv);
    const PnGeVector a = u * std::cos(theta) + v * std::sin(theta);
    const PnGeVector b = u * -std::sin(theta) + v * std::cos(theta);
    Set(c, GfSpecificAngle(a.Angle()), a.Length(), b.Length(), 0.0, 360.0);
    return 1;
}

short PnGeEllipse::CenterAngRadEllipse(const PnGePoint& c, double angle, double rx, double ry) {
    if (std::fabs(rx) < gvGeoTol || std::fabs(ry) < gvGeoTol)
        return 0;
    Set(c, angle, rx, ry, 0.0, 360.0);
    return 1;
}

short PnGeEllipse::CenterAngRxPtEllipse(const PnGePoint& c, double angle, double rx,
                                        const PnGePoint& p) {
    if (p.IsEqualTo(c, gvGeoTol))
        return 0;
    const double r = DegToRad(angle);
    // The second radius is the distance of p from the line of the first axis, so the ellipse
    // passes through p only when p lies on the other axis. A p on the first axis gives 0, which
    // CenterAngRadEllipse refuses.
    const double ry = std::fabs(PnGeVector(std::cos(r), std::sin(r), 0.0) * (p - c));
    return CenterAngRadEllipse(c, angle, rx, ry);
}

short PnGeEllipse::FociPtEllipse(const PnGePoint& f1, const PnGePoint& f2, const PnGePoint& p) {
    return FociLengthEllipse(f1, f2, f1.DistanceTo(p) + f2.DistanceTo(p));
}

short PnGeEllipse::FociLengthEllipse(const PnGePoint& f1, const PnGePoint& f2, double length) {
    if (length < gvGeoTol)
        return 0;
    const PnGePoint m = (f1 + f2) * 0.5;
    const double a = length / 2.0;
    // Squared second radius, a^2 minus the squared half-distance of the foci. Foci 6 apart with
    // length 10 give 25 - 9 = 16, so radii 5 and 4. A length not greater than the distance of the
    // foci leaves nothing positive and is refused.
    const double q = a * a - m.DistanceTo(f2) * m.DistanceTo(f2);
    if (q < gvMathTol * gvMathTol)
        return 0;
    Set(m, GfSpecificAngle((f2 - f1).Angle()), a, std::sqrt(q), 0.0, 360.0);
    return 1;
}

short PnGeEllipse::VertsPtEllipse(const PnGePoint& va, const PnGePoint& vb, const PnGePoint& p) {
    const PnGePoint m = (va + vb) * 0.5;
    const PnGeVector q = vb - va;
    // A point on the line through the two vertices cannot fix the second radius.
    if (std::fabs(q * (p - m)) < gvGeoTol)
        return 0;
    const double angle = GfSpecificAngle(q.Angle());
    PnGeVector d = p - m;
    d.RotateBy(-angle);
    const double a = q.Length() / 2.0;
    // Beyond the vertices no ellipse on this axis reaches p, and at them the quotient below would
    // divide by zero. With a = 5 and d = (3, 2) the second radius is sqrt(25 * 4 / 16) = 2.5,
    // which may also come out longer than a.
    if (a * a - d.x * d.x < gvMathTol)
        return 0;
    Set(m, angle, a, std::sqrt(a * a * d.y * d.y / (a * a - d.x * d.x)), 0.0, 360.0);
    return 1;
}

// --- Point queries ---------------------------------------------------------------------------

PnGePoint PnGeEllipse::GetPrjPointTo(const PnGePoint& p, double) const {
    const PnGePoint q = ToFrame(p);
    // By symmetry the search needs only the first quadrant with the longer axis first. The swap is
    // undone afterwards and the signs of q are put back, so the result lies in the same quadrant
    // as p.
    double e0 = std::fabs(m_radiusX), e1 = std::fabs(m_radiusY);
    double y0 = std::fabs(q.x), y1 = std::fabs(q.y);
    const bool swapped = e0 < e1;
    if (swapped) {
        std::swap(e0, e1);
        std::swap(y0, y1);
    }
    double x0 = 0.0, x1 = 0.0;
    NearestInQuadrant(e0, e1, y0, y1, x0, x1);
    if (swapped)
        std::swap(x0, x1);
    const double fx = std::copysign(x0, q.x), fy = std::copysign(x1, q.y);
    const double phi = DegToRad(m_majorAxisAng);
    const double cs = std::cos(phi), sn = std::sin(phi);
    return {m_centerPt.x + cs * fx - sn * fy, m_centerPt.y + sn * fx + cs * fy, m_centerPt.z};
}

short PnGeEllipse::ParameterOnEllipse(const PnGePoint& p, double& t, double tol) const {
    // A point off the arc is projected first, because away from the curve its own scaled angle
    // generally differs from that of its nearest point.
    const double a = GetAngleFromPt(IsOn(p, tol) ? p : GetPrjPointTo(p, tol));
    // Unwrapped from the start, so every point of the arc lies in [0, 1].
    double d = Wrap360(a - m_startAngle);
    // A point a rounding error before the start would otherwise wrap to almost 360 and get a
    // parameter at or beyond the end.
    if (d > 360.0 - kAngleEps)
        d = 0.0;
    // Runs from 0 at the start to 1 at the end and exceeds 1 for points beyond the arc. With start
    // 350 and end 10, angle 0 gives 10/20 = 0.5 and angle 180 gives 9.5.
    t = d / Sweep();
    return 1;
}

// Checks closeness to the full curve and hands back the wrapped parametric angle, even when the
// answer is no. The strict form accepts the limit itself, so an exact hit passes with tol 0, which
// the other form refuses.
short PnGeEllipse::NearCurve(const PnGePoint& p, double tol, bool strict, double& angle) const {
    const PnGePoint q = ToFrame(p);
    const double v = q.x * q.x / (m_radiusX * m_radiusX) + q.y * q.y / (m_radiusY * m_radiusY);
    angle = Wrap360(GetAngleFromPt(p));
    const double r = DegToRad(angle);
    double radius = std::hypot(m_radiusX * std::cos(r), m_radiusY * std::sin(r));
    if (radius <= 0.0)
        radius = 1.0;
    // Turns the length tol into a bound on the dimensionless v by dividing by the distance from
    // the centre at this angle. For a circle of radius 10 and tol 0.1 the bound is 0.01, which
    // admits distances from the centre up to about 10.05.
    const double limit = std::fabs(tol) / radius;
    return strict ? std::fabs(v - 1.0) <= limit : std::fabs(v - 1.0) < limit;
}

short PnGeEllipse::IsOn(const PnGePoint& p, double tol) const {
    double a = 0.0;
    if (!NearCurve(p, tol, false, a))
        return 0;
    if (IsClosed(tol))
        return 1;
    // The sweep may cross 0 degrees: measure from the start.
    const double d = Wrap360(a - m_startAngle);
    // The same tol that bounds the distance also widens both ends of the arc, here counted in
    // degrees.
    const double widen = std::fabs(tol) + kAngleEps;
    return d <= Sweep() + widen || d >= 360.0 - widen;
}

// Unlike the overload without t, this one gives the ends only the rounding allowance. On failure t
// is left untouched.
short PnGeEllipse::IsOn(const PnGePoint& p, double& t, double tol) const {
    double a = 0.0;
    if (!NearCurve(p, tol, true, a))
        return 0;
    if (!IsClosed(tol)) {
        const double d = Wrap360(a - m_startAngle);
        if (d > Sweep() + kAngleEps && d < 360.0 - kAngleEps)
            return 0;
    }
    ParameterOnEllipse(p, t, tol);
    return 1;
}

short PnGeEllipse::IsClosed(double) const {
    // The comparison is exact and the tolerance argument plays no part: a sweep of 359.999 is an
    // open arc.
    return Sweep() == 360.0;
}

PnGePoint PnGeEllipse::PointAtParam(double t) const {
    return GetPtFromAngle(m_startAngle + t * Sweep());
}

PnGePoint PnGeEllipse::MidPt() const {
    return PointAtParam(0.5);
}

short PnGeEllipse::ParamAtPoint(const PnGePoint& p, double& t, double tol) const {
    return ParameterOnEllipse(p, t, tol);
}

PnGePoint PnGeEllipse::PrjPointOnCurve(const PnGePoint& p, double tol) const {
    // Handled first because the centre has no meaningful angle to place on the arc.
    if (m_centerPt.IsEqualTo(p, tol))
        return StartPt();
    double t = 0.0;
    if (IsOn(p, t, tol))
        return p;
    ParameterOnEllipse(p, t, tol);
    // The nearest point of the full ellipse would miss the arc, so the nearer end stands in for
    // it; a tie goes to the start.
    if (t < 0.0 || t > 1.0) {
        const PnGePoint s = StartPt(), e = EndPt();
        return p.DistanceTo(s) <= p.DistanceTo(e) ? s : e;
    }
    return GetPrjPointTo(p, tol);
}

double PnGeEllipse::DistanceTo(const PnGePoint& p, double tol) const {
    if (IsOn(p, tol))
        return 0.0;
    return p.DistanceTo(PrjPointOnCurve(p, tol));
}

short PnGeEllipse::IntersectWith(const PnGeLine& line, int& n, PnGePoint& p1, PnGePoint& p2,
                                 double tol) const {
    n = 0;
    if (m_radiusX == 0.0 || m_radiusY == 0.0)
        return 0;
    // In the frame scaled to the unit circle the line stays a line.
    const PnGePoint a = ToFrame(line.StartPt()), b = ToFrame(line.EndPt());
    const double ax = a.x / m_radiusX, ay = a.y / m_radiusY;
    const double dx = (b.x - a.x) / m_radiusX, dy = (b.y - a.y) / m_radiusY;
    // Zero only when both line points coincide in the frame; without a direction the quadratic has
    // no leading term.
    const double qa = dx * dx + dy * dy;
    if (qa == 0.0)
        return 0;
    const double qb = 2.0 * (ax * dx + ay * dy), qc = ax * ax + ay * ay - 1.0;
    const double disc = qb * qb - 4.0 * qa * qc;
    if (disc < 0.0)
        return 0;
    const double root = std::sqrt(disc);
    // Positions along the line, 0 at its start and 1 at its end, the smaller first. With radii 2
    // and 1 and a line from (-4, 0) to (4, 0), qa = 16, qb = -16 and qc = 3, so s is 0.25 and 0.75
    // and the hits are x = -2 and x = 2.
    const double s[2] = {(-qb - root) / (2.0 * qa), (-qb + root) / (2.0 * qa)};
    const int candidates = disc == 0.0 ? 1 : 2;
    for (int i = 0; i < candidates; ++i) {
        const double theta = RadToDeg(std::atan2(ay + s[i] * dy, ax + s[i] * dx));
        // Rebuilding the point from its angle places it on the ellipse. The tests that follow then
        // drop hits outside the line or the arc.
        const PnGePoint pt = GetPtFromAngle(theta);
        if (!line.IsOn(pt, tol) || !IsOn(pt, tol))
            continue;
        (n == 0 ? p1 : p2) = pt;
        ++n;
    }
    return n > 0;
}

// --- Length and area --------------------------------------------------------------------------

int PnGeEllipse::FindAccuracy(double a, double b) const {
    const double sweep = b - a;
    if (sweep > 1.5 * kPi)
        return 16;
    if (sweep > kPi)
        return 12;
    if (sweep > 0.5 * kPi)
        return 8;
    if (sweep > 0.25 * kPi)
        return 4;
    return 2;
}

// Arc length over [a, b] in radians by a single rule: the speed at each node is weighted and the
// sum scaled from [-1, 1] to the range. Point counts outside 1 to 6 are clamped.
double PnGeEllipse::Legendre(double a, double b, int points) const {
    const LegendreRule& rule = kRules[std::clamp(points, 1, 6) - 1];
    const double half = 0.5 * (b - a), mid = 0.5 * (a + b);
    double sum = 0.0;
    for (int i = 0; i < rule.n; ++i) {
        const double t = mid + half * rule.node[i];
        const double dx = m_radiusX * std::sin(t), dy = m_radiusY * std::cos(t);
        sum += rule.weight[i] * std::sqrt(dx * dx + dy * dy);
    }
    return sum * half;
}

double PnGeEllipse::CompositeLegendre(double a, double b, int intervals, int points) const {
    const double h = (b - a) / intervals;
    double sum = 0.0;
    for (int i = 0; i < intervals; ++i)
        sum += Legendre(a + i * h, a + (i + 1) * h, points);
    return sum;
}

// The fixed sub-interval counts lose accuracy on flat ellipses (the speed has
// a sharp bend at the ends of the long axis): the count is doubled until the
// length settles.
double PnGeEllipse::EllipsePerimeter(double a, double b) const {
    int m = FindAccuracy(a, b);
    double len = CompositeLegendre(a, b, m, 4);
    // m always matches the interval count behind len when a pass starts. The cap ends the doubling
    // at 8192 intervals even if the length has not settled.
    for (; m <= 4096; m *= 2) {
        const double finer = CompositeLegendre(a, b, 2 * m, 4);
        const bool settled = std::fabs(finer - len) <= 1e-13 * std::fabs(finer);
        len = finer;
        if (settled)
            break;
    }
    return len;
}

double PnGeEllipse::Length() const {
    double a = DegToRad(m_startAngle), b = DegToRad(m_endAngle);
    // Same unwrapping as Sweep, in radians: 350 to 10 becomes -10 to 10, and equal angles become a
    // full turn. EllipsePerimeter needs b above a.
    if (a > b)
        a -= kTwoPi;
    if (b == a)
        b = a + kTwoPi;
    return EllipsePerimeter(a, b);
}

// Integrates x dy along the arc, so a closed ellipse gives its area and an open arc only its own
// share of a boundary. Radii 2 and 1 over a full turn with dir 1 give 2 pi. The moments x^2/2 dy
// and xy dy are added to *mx and *my, so the caller must set those beforehand; either pointer may
// be null.
double PnGeEllipse::Area(double* mx, double* my, int dir, double factor) const {
    const double phi = DegToRad(m_majorAxisAng);
    const double cs = std::cos(phi), sn = std::sin(phi);
    const TrigPoly x = TrigPoly::Linear(m_centerPt.x, m_radiusX * cs, -m_radiusY * sn);
    const TrigPoly y = TrigPoly::Linear(m_centerPt.y, m_radiusX * sn, m_radiusY * cs);
    const TrigPoly dy = TrigPoly::Linear(0.0, m_radiusY * cs, -m_radiusX * sn);
    // Forward from start to end for dir 1, backward otherwise; dir -1 also
    // takes the factor with its sign turned (so it walks forward scaled by
    // the factor), any other dir leaves the factor out.
    double ta = DegToRad(m_startAngle);
    double tb = ta + DegToRad(Sweep());
    if (dir != 1)
        std::swap(ta, tb);
    double b = (x * dy).Integrate(ta, tb);
    double mxv = (x * x * dy * 0.5).Integrate(ta, tb);
    double myv = (x * y * dy).Integrate(ta, tb);
    if (dir == -1) {
        b *= -factor;
        mxv *= -factor;
        myv *= -factor;
    }
    if (mx)
        *mx += mxv;
    if (my)
        *my += myv;
    return b;
}

// --- Entity interface ---------------------------------------------------------------------------

short PnGeEllipse::IsKindOf(PeEntityType t) const {
    return t == kPeEllipseEnt;
}

PeEntityType PnGeEllipse::EntType() const {
    return kPeEllipseEnt;
}

short PnGeEllipse::_EntType() const {
    return kPeEllipseEnt;
}

// The caller owns the returned object.
PnGeEntity* PnGeEllipse::Copy() const {
    return new PnGeEllipse(*this);
}

PnGeEntity& PnGeEllipse::operator=(const PnGeEntity& e) {
    // The type is checked before each cast; an entity of another type leaves this one unchanged.
    if (e.EntType() == kPeArcEnt)
        Set(static_cast<const PnGeArc&>(e));
    else if (e.EntType() == kPeEllipseEnt)
        *this = static_cast<const PnGeEllipse&>(e);
    return *this;
}

short PnGeEllipse::operator==(const PnGeEntity& e) const {
    if (e.EntType() != kPeEllipseEnt)
        return 0;
    const auto& o = static_cast<const PnGeEllipse&>(e);
    // Exact comparison of the stored values: the same curve written with axis angle 0 and 360
    // counts as different.
    return m_centerPt == o.m_centerPt && m_majorAxisAng == o.m_majorAxisAng &&
           m_radiusX == o.m_radiusX && m_radiusY == o.m_radiusY && m_startAngle == o.m_startAngle &&
           m_endAngle == o.m_endAngle;
}

short PnGeEllipse::operator!=(const PnGeEntity& e) const {
    return operator==(e) ? 0 : 1;
}

short PnGeEllipse::IsEqualTo(const PnGeEntity& e, double tol) const {
    if (e.EntType() != kPeEllipseEnt)
        return 0;
    const auto& o = static_cast<const PnGeEllipse&>(e);
    // One tol serves both lengths and degrees, and angles are compared as stored, without
    // wrapping.
    return m_centerPt.IsEqualTo(o.m_centerPt, tol) &&
           std::fabs(m_majorAxisAng - o.m_majorAxisAng) <= tol &&
           std::fabs(m_radiusX - o.m_radiusX) <= tol && std::fabs(m_radiusY - o.m_radiusY) <= tol &&
           std::fabs(m_startAngle - o.m_startAngle) <= tol &&
           std::fabs(m_endAngle - o.m_endAngle) <= tol;
}

namespace {

// A reflection reverses the direction of travel: the parametric angles are
// negated and exchanged (a whole ellipse keeps its angles).
void ReflectAngles(double& start, double& end, bool closed) {
    if (closed)
        return;
    // Start 30 and end 90 become 270 and 330, keeping the sweep of 60. The old start is saved
    // because it is overwritten before the end is computed.
    const double s = start;
    start = Wrap360(-end);
    end = Wrap360(-s);
}

} // namespace

// Callers must go on with the returned pointer: it is this object, changed in place, or a spline
// when the matrix does not keep the shape an ellipse with scaled radii.
PnGeEntity* PnGeEllipse::Xform(const PnGeMatrix& m) {
    double scale = 0.0, angle = 0.0;
    const PnGeMatrix::TYPE k = m.CheckNormal(scale, angle);
    if (k == PnGeMatrix::kNotNormal) {
        PnGeSpline* s = PnGeSpline::ConvElpsToSpline(*this);
        s->Xform(m);
        return s;
    }
    if (k == PnGeMatrix::kRotation) {
        m_majorAxisAng = GfSpecificAngle(m_majorAxisAng + angle);
    } else {
        // A reflection has no single turning angle to add, so the axis direction itself is sent
        // through the matrix. The parametric angles then change sense to match.
        const double phi = DegToRad(m_majorAxisAng);
        PnGeVector axis(std::cos(phi), std::sin(phi), 0.0);
        axis.Xform(m);
        m_majorAxisAng = axis.Normal().Angle();
        ReflectAngles(m_startAngle, m_endAngle, IsClosed(0.0));
    }
    m_centerPt.Xform(m);
    m_radiusX *= scale;
    m_radiusY *= scale;
    return this;
}

PnGeEntity& PnGeEllipse::TranslateBy(const PnGeVector& v) {
    m_centerPt += v;
    return *this;
}

// Rotating turns the axis; the parametric angles stay.
PnGeEntity& PnGeEllipse::RotateBy(double angle, const PnGePoint& centre) {
    m_centerPt.RotateBy(angle, centre);
    m_majorAxisAng = GfSpecificAngle(m_majorAxisAng + angle);
    return *this;
}

// Mirrors the axis direction and the centre by the same matrix and reverses the angles as Xform
// does. Lengths are kept, so the radii stay.
PnGeEntity& PnGeEllipse::MirrorBy(const PnGeLine& line) {
    const PnGeMatrix m = PnGeMatrix::Mirroring(line);
    const double phi = DegToRad(m_majorAxisAng);
    PnGeVector axis(std::cos(phi), std::sin(phi), 0.0);
    axis.Xform(m);
    m_centerPt.Xform(m);
    m_majorAxisAng = axis.Normal().Angle();
    ReflectAngles(m_startAngle, m_endAngle, IsClosed(0.0));
    return *this;
}

// A point reflection is a half turn: the axis turns by 180 degrees.
PnGeEntity& PnGeEllipse::MirrorBy(const PnGePoint& centre) {
    m_centerPt.Mirror(centre);
    m_majorAxisAng = GfSpecificAngle(m_majorAxisAng + 180.0);
    return *this;
}

// Factors the point scaling refuses (below gvMathTol) leave the radii alone too.
PnGeEntity& PnGeEllipse::ScaleBy(double factor, const PnGePoint& centre) {
    if (factor < gvMathTol)
        return *this;
    m_centerPt.ScaleBy(factor, centre);
    m_radiusX *= factor;
    m_radiusY *= factor;
    return *this;
}

// Both pointers must already refer to ellipses, which are overwritten; nothing is allocated here.
// Each becomes a full copy with one end moved to the split angle. For 340 to 40 and t = 0.5 the
// split lies at 370, reduced to 10, so the halves run 340 to 10 and 10 to 40, each sweeping 30.
short PnGeEllipse::GetSplitCurves(double t, PnGeCurve*& first, PnGeCurve*& second) const {
    if (t < 0.0 || t > 1.0 || !first || !second || first->EntType() != kPeEllipseEnt ||
        second->EntType() != kPeEllipseEnt)
        return 0;
    const double a = GfSpecificAngle(GetAngleFromPt(PointAtParam(t)));
    auto* e1 = static_cast<PnGeEllipse*>(first);
    auto* e2 = static_cast<PnGeEllipse*>(second);
    *e1 = *this;
    e1->m_endAngle = a;
    *e2 = *this;
    e2->m_startAngle = a;
    return 1;
}

int PnGeEllipse::RectPick(int mode, PnGePoint& p1, PnGePoint& p2, PnGePoint& p3, int& flags,
                          unsigned short** hits) {
    // The outputs are cleared before the mode is examined, so modes that are not passed to the
    // base class report no hits.
    if (hits)
        *hits = nullptr;
    flags = 0;
    if ((mode & 0x600) == 0x200)
        return PnGeCurve::RectPick(mode, p1, p2, p3, flags, hits);
    return 0;
}

int PnGeEllipse::IntersectWith(const PnGeCurve& other, int& count, PnGePoint* pts) const {
    count = 0;
    // Each of these meets an ellipse from its own side: asked either way, a
    // pair is answered by the same routine.
    switch (other.EntType()) {
    case kPeLineEnt:
    case kPeArcEnt:
    case kPePolylineEnt:
    case kPeSplineEnt:
        // The cast makes the call choose the overload for general curves. The listed types must
        // answer it themselves: handing the pair back to the ellipse would recurse without end.
        return SwapMeetSides(other.IntersectWith(static_cast<const PnGeCurve&>(*this), count, pts));
    default:
        return 0;
    }
}
