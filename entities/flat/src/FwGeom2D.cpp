#include "flatwork/FwGeom2D.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "corvane/VgGeom2D.h"
#include "FwMath.h"

using flatwork::detail::Coincide;
using flatwork::detail::Degrees;
using flatwork::detail::Radians;

short VgInverseMatrix(double src[][3], double dst[][3]) {
    const double a = src[0][0], b = src[0][1], tx = src[0][2];
    const double c = src[1][0], d = src[1][1], ty = src[1][2];
    const double det = a * d - b * c;
    if (std::fabs(det) < 1e-7)
        return 0;
    const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    dst[0][0] = ia, dst[0][1] = ib, dst[0][2] = -(ia * tx + ib * ty);
    dst[1][0] = ic, dst[1][1] = id, dst[1][2] = -(ic * tx + id * ty);
    return 1;
}

short VgIsIdentityMatrix(double m[][3]) {
    return std::fabs(m[0][0] - 1.0) < 1e-7 && std::fabs(m[1][1] - 1.0) < 1e-7 &&
           std::fabs(m[0][1]) < 1e-7 && std::fabs(m[0][2]) < 1e-7 && std::fabs(m[1][0]) < 1e-7 &&
           std::fabs(m[1][2]) < 1e-7;
}

short G_RotateMat(double angle, VcPoint2D centre, double m[][3]) {
    VgMatSetToRotation(m, angle, centre);
    return 1;
}

short G_RotatePoints(double angle, VcPoint2D centre, int count, VcPoint2D* points) {
    double m[3][3];
    G_RotateMat(angle, centre, m);
    for (int i = 0; i < count; ++i)
        points[i] = flatwork::detail::Apply(m, points[i]);
    return 1;
}

VcPoint2D G_RotPointByMat(double angle, VcPoint2D centre, VcPoint2D p) {
    double m[3][3];
    G_RotateMat(angle, centre, m);
    return flatwork::detail::Apply(m, p);
}

VcPoint2D G_RotPointRef(double angle, VcPoint2D ref, VcPoint2D p) {
    return ref + VgRotPointOrg(angle, p - ref);
}

short G_TranslateMat(double dx, double dy, double m[][3]) {
    return VgTransMat(dx, dy, m);
}

VcPoint2D G_TranslatePoint(double dx, double dy, VcPoint2D p) {
    return VgTransPoint(dx, dy, p);
}

short G_VecNormalize(VcPoint2D* v) {
    return VgVecNormalize(v);
}

VcPoint2D G_VecSubUnit(VcPoint2D a, VcPoint2D b) {
    return VgVecSubUnit(a, b);
}

short G_VecUnitNormal(VcPoint2D v, VcPoint2D* n) {
    return VgVecNormalize1(v, n);
}

VcPoint2D G_VecSubNormal(VcPoint2D a, VcPoint2D b) {
    if (Coincide(a, b))
        return VcPoint2D(1.0, 0.0);
    VcPoint2D n;
    G_VecUnitNormal(a - b, &n);
    return n;
}

VcPoint2D G_RotVec(double angle, VcPoint2D v) {
    return VgRotPointOrg(angle, v);
}

VcPoint2D G_RotVecCosSin(double c, double s, VcPoint2D v) {
    return VgRotPointOrg1(c, s, v);
}

double G_AngleOf3Pts(VcPoint2D p0, VcPoint2D p1, VcPoint2D p2) {
    if (Coincide(p0, p2))
        return 0.0;
    const double a1 = Degrees(std::atan2(p1.y - p0.y, p1.x - p0.x));
    const double a2 = Degrees(std::atan2(p2.y - p0.y, p2.x - p0.x));
    return VgSpecificAngle(a2 - a1);
}

short G_DimVectorAngle(VcPoint2D v, double* angle) {
    double a = Degrees(std::atan2(v.y, v.x));
    if (a < 0.0001)
        a += 360.0;
    *angle = a;
    return 1;
}

double VgArcPointToAngle(const VS_ARC& arc, VcPoint2D p) {
    return VgSpecificAngle(Degrees(std::atan2(p.y - arc.center.y, p.x - arc.center.x)));
}

double G_GBSpecificAngle(double angle) {
    const double a = VgSpecificAngle(angle);
    return std::fabs(a) < 0.001 ? 360.0 : a;
}

short G_PositionPointAboutLine(VcPoint2D* p, VcPoint2D* a, VcPoint2D* b) {
    return VgPositionPointAboutLine(p, a, b);
}

short G_SideOf3Pts(VcPoint2D p0, VcPoint2D p1, VcPoint2D p2) {
    return VgSignVectorProduct(p0, p1, p2);
}

VcPoint2D G_ArcStartPoint(const VS_ARC& arc) {
    return G_CirclePointAtAngle(arc, arc.startAngle);
}

VcPoint2D G_ArcEndPoint(const VS_ARC& arc) {
    return G_CirclePointAtAngle(arc, arc.endAngle);
}

VcPoint2D G_CirclePointAtAngle(const VS_ARC& arc, double angle) {
    return flatwork::detail::CirclePoint(arc.center, arc.radius, Radians(angle));
}

VcPoint2D G_EllipsePointAtParam(const VS_ELLIPSE& e, double t) {
    const VcPoint2D local(e.major * std::cos(t), e.minor * std::sin(t));
    const VcPoint2D p = G_RotVec(e.rotation, local);
    return G_TranslatePoint(e.center.x, e.center.y, p);
}

VcPoint2D G_CtrlPointToPoint(double xw, double yw, double w) {
    return VcPoint2D(xw / w, yw / w);
}

VcPoint2D G_SplineFirstPoint(const VS_SPLINE* spline) {
    const double* c = spline->ctrlPts;
    return G_CtrlPointToPoint(c[0], c[1], c[2]);
}

VcPoint2D G_FootPointOnLine(VcPoint2D p, double x1, double y1, double x2, double y2, double tol,
                            double* t) {
    const VcPoint2D p1(x1, y1), p2(x2, y2), d = p2 - p1;
    const double length = d.GetLength();
    if (length < tol) {
        *t = 0.0;
        return p1;
    }
    *t = (d * (p - p1)) / (length * length);
    return p1 * (1.0 - *t) + p2 * *t;
}

VcPoint2D G_NearestCirclePoint(VcPoint2D p, const VS_ARC& arc, double tol, double* t) {
    const VcPoint2D d = p - arc.center;
    if (d * d < tol * tol) {
        *t = 0.0;
        return G_ArcStartPoint(arc);
    }
    double theta = std::atan2(d.y, d.x);
    if (theta < 0.0)
        theta += 2.0 * flatwork::detail::kPi;
    *t = theta / (2.0 * flatwork::detail::kPi);
    return flatwork::detail::CirclePoint(arc.center, arc.radius, theta);
}

VcPoint2D G_FootPointOnArc(VcPoint2D p, const VS_ARC& arc, double tol, double* t) {
    const VcPoint2D nearest = G_NearestCirclePoint(p, arc, tol, t);
    if (arc.kind == 3)
        return nearest;
    const VcPoint2D start = G_ArcStartPoint(arc), end = G_ArcEndPoint(arc);
    if (flatwork::detail::Coincide(p, start, tol)) {
        *t = 0.0;
        return start;
    }
    if (flatwork::detail::Coincide(p, end, tol)) {
        *t = 1.0;
        return end;
    }
    const double s = VgSpecificAngle(arc.startAngle) / 360.0;
    double e = VgSpecificAngle(arc.endAngle) / 360.0;
    if (flatwork::detail::Coincide(start, end, tol) || e < s)
        e += 1.0;
    if (*t < s)
        *t += 1.0;
    *t = (*t - s) / (e - s);
    return nearest;
}

short G_IsPointOnSegment(VcPoint2D p, double x1, double y1, double x2, double y2, double tol) {
    if (p.x < std::fmin(x1, x2) - tol || p.x > std::fmax(x1, x2) + tol ||
        p.y < std::fmin(y1, y2) - tol || p.y > std::fmax(y1, y2) + tol)
        return 0;
    const double dx = x2 - x1, dy = y2 - y1;
    const double ax = p.x - x1, ay = p.y - y1;
    const double c = dy * ax - dx * ay;
    // A cross product within its own rounding is zero, whatever the scale;
    // an absolute bound would take points many tolerances off a short
    // segment.
    if (std::fabs(c) <= 4.0 * DBL_EPSILON * (std::fabs(dy * ax) + std::fabs(dx * ay)))
        return 1;
    const double l2 = dx * dx + dy * dy;
    return c * c < tol * tol * l2 ? 1 : 0;
}

short G_IsPointOnCircle(VcPoint2D p, const VS_ARC& arc, double tol) {
    const VcPoint2D d = p - arc.center;
    const double d2 = d * d;
    // A tolerance wider than the radius reaches the centre: nothing inside the
    // circle is farther than the radius from it.
    const double inner = std::fmax(arc.radius - tol, 0.0);
    const double outer = arc.radius + tol;
    return inner * inner <= d2 && d2 <= outer * outer ? 1 : 0;
}

short G_IsPointOnArc(VcPoint2D p, const VS_ARC& arc, double tol) {
    if (!G_IsPointOnCircle(p, arc, tol))
        return 0;
    if (flatwork::detail::Coincide(p, G_ArcStartPoint(arc), tol) ||
        flatwork::detail::Coincide(p, G_ArcEndPoint(arc), tol))
        return 1;
    return G_IsAngleInArc(p.y - arc.center.y, p.x - arc.center.x, Radians(arc.startAngle),
                          Radians(arc.endAngle));
}

short G_IsAngleInArc(double dy, double dx, double a, double b) {
    const double turn = 2.0 * flatwork::detail::kPi;
    if (std::fabs(a) < 0.001 && std::fabs(b - turn) < 0.001)
        return 1;
    if (a < 0.0)
        a += turn * std::ceil(-a / turn);
    if (b < 0.0)
        b += turn * std::ceil(-b / turn);
    double theta = std::atan2(dy, dx);
    if (theta < 0.0)
        theta += turn;
    if (std::fabs(a - theta) < 0.0001 || std::fabs(b - theta) < 0.0001)
        return 1;
    if (std::fabs(a - b) < 0.0001)
        b += turn;
    if (theta < a) {
        theta += turn;
        if (theta < a)
            return 0;
    }
    const double upper = a > b ? b + turn : b;
    return theta > upper ? 0 : 1;
}

void K2gMakeIgesString(VcString& text) {
    const VcString source(text);
    text.Format("%uH%s", source.GetLength(), source.GetString() ? source.GetString() : "");
}

short G_Make3ptsArc(VcPoint2D e1, VcPoint2D e2, VcPoint2D m, VS_ARC* arc) {
    return VgMake3ptsArc(e1, e2, m, arc);
}

void* VgMalloc(size_t size) {
    return std::malloc(size ? size : 1);
}
