#include "pnshape/PnGeMatrix.h"
#include "pnshape/PnGeLine.h"
#include "GeMath.h"

#include <cmath>

using namespace pnshape::detail;

const PnGeMatrix PnGeMatrix::m_Identity;

PnGeMatrix PnGeMatrix::operator*(const PnGeMatrix& m) const {
    const double* p = m_m;
    const double* q = m.m_m;
    return {p[0] * q[0] + p[1] * q[3], p[0] * q[1] + p[1] * q[4], p[0] * q[2] + p[1] * q[5] + p[2],
            p[3] * q[0] + p[4] * q[3], p[3] * q[1] + p[4] * q[4], p[3] * q[2] + p[4] * q[5] + p[5]};
}

short PnGeMatrix::Inverse(PnGeMatrix& out) const {
    const double det = Det();
    if (std::fabs(det) < gvMathTol * gvMathTol)
        return 0;
    const double a = m_m[4] / det, b = -m_m[1] / det;
    const double c = -m_m[3] / det, d = m_m[0] / det;
    out = PnGeMatrix(a, b, -(a * m_m[2] + b * m_m[5]), c, d, -(c * m_m[2] + d * m_m[5]));
    return 1;
}

short PnGeMatrix::Invert() {
    return Inverse(*this);
}

short PnGeMatrix::IsSingular(double tol) const {
    return std::fabs(Det()) < tol;
}

PnGeMatrix& PnGeMatrix::TransposeIt() {
    const double b = m_m[1];
    m_m[1] = m_m[3];
    m_m[3] = b;
    m_m[2] = m_m[5] = 0.0;
    return *this;
}

PnGeMatrix PnGeMatrix::Transpose() const {
    PnGeMatrix m = *this;
    return m.TransposeIt();
}

short PnGeMatrix::IsEqualTo(const PnGeMatrix& m, double tol) const {
    for (int i = 0; i < 6; ++i) {
        if (std::fabs(m_m[i] - m.m_m[i]) > tol)
            return 0;
    }
    return 1;
}

short PnGeMatrix::IsOrthoTwoColumns(int i, int j, double tol) const {
    const double sum = (*this)(0, i) * (*this)(0, j) + (*this)(1, i) * (*this)(1, j);
    return sum <= tol;
}

short PnGeMatrix::IsScaledOrtho(double tol) const {
    return IsOrthoTwoColumns(0, 1, tol) && IsOrthoTwoColumns(0, 2, tol) &&
           IsOrthoTwoColumns(1, 2, tol);
}

short PnGeMatrix::IsUniScaledOrtho(double tol) const {
    if (!IsScaledOrtho(tol))
        return 0;
    const double c0 = m_m[0] * m_m[0] + m_m[3] * m_m[3];
    const double c1 = m_m[1] * m_m[1] + m_m[4] * m_m[4];
    return std::fabs(c0 - 1.0) < tol && std::fabs(c1 - 1.0) < tol &&
           m_m[2] * m_m[2] + m_m[5] * m_m[5] < gvMathTol;
}

PnGeMatrix& PnGeMatrix::SetTranslation(const PnGeVector& v) {
    m_m[2] = v.x;
    m_m[5] = v.y;
    return *this;
}

PnGeMatrix& PnGeMatrix::SetToTranslation(const PnGeVector& v) {
    SetToIdentity();
    return SetTranslation(v);
}

PnGeMatrix PnGeMatrix::Translation(const PnGeVector& v) {
    PnGeMatrix m;
    return m.SetToTranslation(v);
}

PnGeMatrix& PnGeMatrix::SetToRotation(double angle, const PnGePoint& centre) {
    if (std::fabs(angle) < gvMathTol)
        return SetToIdentity();
    const double r = DegToRad(angle);
    const double cs = std::cos(r), sn = std::sin(r);
    *this = PnGeMatrix(cs, -sn, (1.0 - cs) * centre.x + sn * centre.y, sn, cs,
                       (1.0 - cs) * centre.y - sn * centre.x);
    return *this;
}

PnGeMatrix PnGeMatrix::Rotation(double angle, const PnGePoint& centre) {
    PnGeMatrix m;
    return m.SetToRotation(angle, centre);
}

PnGeMatrix& PnGeMatrix::SetToScaling(double sx, double sy, const PnGePoint& centre) {
    if (sx < gvMathTol || sy < gvMathTol)
        return SetToIdentity();
    *this = PnGeMatrix(sx, 0.0, (1.0 - sx) * centre.x, 0.0, sy, (1.0 - sy) * centre.y);
    return *this;
}

PnGeMatrix PnGeMatrix::Scaling(double sx, double sy, const PnGePoint& centre) {
    PnGeMatrix m;
    return m.SetToScaling(sx, sy, centre);
}

PnGeMatrix PnGeMatrix::Scaling(double s, const PnGePoint& centre) {
    return Scaling(s, s, centre);
}

PnGeMatrix& PnGeMatrix::SetToMirroring(const PnGePoint& centre) {
    *this = PnGeMatrix(-1.0, 0.0, 2.0 * centre.x, 0.0, -1.0, 2.0 * centre.y);
    return *this;
}

PnGeMatrix& PnGeMatrix::SetToMirroring(const PnGeLine& line) {
    const PnGePoint s = line.StartPt();
    const PnGePoint e = line.EndPt();
    if (s == e)
        return SetToMirroring(s);
    // The reflection lies in the xy plane, so the direction is taken there.
    const PnGeVector u = PnGeVector(e.x - s.x, e.y - s.y, 0.0).Normal();
    const double k = s.x * u.y - s.y * u.x;
    *this = PnGeMatrix(1.0 - 2.0 * u.y * u.y, 2.0 * u.x * u.y, 2.0 * k * u.y, 2.0 * u.x * u.y,
                       1.0 - 2.0 * u.x * u.x, -2.0 * k * u.x);
    return *this;
}

PnGeMatrix PnGeMatrix::Mirroring(const PnGePoint& centre) {
    PnGeMatrix m;
    return m.SetToMirroring(centre);
}

PnGeMatrix PnGeMatrix::Mirroring(const PnGeLine& line) {
    PnGeMatrix m;
    return m.SetToMirroring(line);
}

PnGeMatrix& PnGeMatrix::FillFromFactor(double tx, double ty, double sx, double sy,
                                       double angleRadians) {
    const double cs = std::cos(angleRadians), sn = std::sin(angleRadians);
    *this = PnGeMatrix(sx * cs, -sy * sn, tx, sx * sn, sy * cs, ty);
    return *this;
}

PnGeMatrix::TYPE PnGeMatrix::CheckNormal(double& scale, double& angle) const {
    const double a = m_m[0], b = m_m[1], c = m_m[3], d = m_m[4];
    // The tolerance is taken relative to the matrix's own scale: a turn near
    // a quarter at scale 0.001 is no quarter turn, and rounding at scale 1000
    // does not make a similarity a shear.
    if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c) || !std::isfinite(d))
        return kNotNormal;
    const double s = std::fmax(std::hypot(a, b), std::hypot(c, d));
    if (s == 0.0)
        return kNotNormal;
    const double t = gvNormalMatTol * s;
    if (std::fabs(a) < t && std::fabs(d) < t) {
        scale = std::fabs(b);
        angle = b < 0.0 ? 90.0 : 270.0;
        if (std::fabs(c + b) < t)
            return kRotation;
        if (std::fabs(b - c) >= t)
            return kNotNormal;
        angle = angle == 90.0 ? 270.0 : 90.0;
        return kMirror;
    }
    if (std::fabs(a) < t || std::fabs(d) < t || std::fabs(a * b + c * d) >= t * t ||
        std::fabs(std::fabs(a) - std::fabs(d)) >= t)
        return kNotNormal;
    scale = std::sqrt(a * a + b * b);
    angle = RadToDeg(std::atan2(c, a));
    // Mirror or not by the sign of the determinant.
    return a * d - b * c > 0.0 ? kRotation : kMirror;
}

PnGeMatrix::TYPE PnGeMatrix::GetFactor(PnGePoint& origin, double& sx, double& sy,
                                       double& angle) const {
    const double t = gvNormalMatTol;
    const double a = m_m[0], b = m_m[1], c = m_m[3], d = m_m[4];
    origin.x = m_m[2];
    origin.y = m_m[5];
    sx = std::sqrt(a * a + b * b);
    sy = std::sqrt(c * c + d * d);
    // Elements are compared with their row's length, so the answer does not
    // depend on the matrix's scale.
    const double big = std::fmax(sx, sy);
    if (!std::isfinite(sx) || !std::isfinite(sy) || sx <= t * big || sy <= t * big)
        return kNotNormal;
    if (std::fabs(a) < t * sx && std::fabs(d) < t * sy) {
        if (std::fabs(c / sy + b / sx) < t) {
            angle = c > 0.0 ? 90.0 : 270.0;
            return kRotation;
        }
        if (std::fabs(b / sx - c / sy) >= t)
            return kNotNormal;
        angle = 90.0;
        if (b > 0.0)
            sx = -sx;
        if (c < 0.0)
            sy = -sy;
        return kMirror;
    }
    if (std::fabs(b) < t * sx && std::fabs(c) < t * sy) {
        if (std::fabs(a / sx - d / sy) < t) {
            angle = a > 0.0 ? 0.0 : 180.0;
            return kRotation;
        }
        if (std::fabs(a / sx + d / sy) >= t)
            return kNotNormal;
        angle = 0.0;
        if (a < 0.0)
            sx = -sx;
        if (d < 0.0)
            sy = -sy;
        return kMirror;
    }
    if (std::fabs(d) < t * sy || std::fabs(a) < t * sx || std::fabs(b / a + c / d) >= t)
        return kNotNormal;
    angle = RadToDeg(std::atan2(c, d));
    double k = std::cos(DegToRad(angle));
    if (std::fabs(k) < gvMathTol)
        k = 1.0;
    sx = a / k;
    sy = d / k;
    return (sx < 0.0 || sy < 0.0) ? kMirror : kRotation;
}

short PnGeMatrix::SetToTransform(const PnGePoint& p1, const PnGePoint& p2, const PnGePoint& p3,
                                 const PnGePoint& q1, const PnGePoint& q2, const PnGePoint& q3) {
    const PnGeVector ea = p1 - p2, fa = p3 - p2, eb = q1 - q2, fb = q3 - q2;
    // Collinear below gvMathTol, relative to the edges for triangles smaller
    // than a unit.
    auto flat = [](const PnGeVector& e, const PnGeVector& f) {
        const double edges = std::hypot(e.x, e.y) * std::hypot(f.x, f.y);
        const double cross = e * f;
        return cross == 0.0 || std::fabs(cross) < gvMathTol * std::fmin(1.0, edges);
    };
    if (flat(ea, fa) || flat(eb, fb)) {
        SetToIdentity();
        return 0;
    }
    PnGeMatrix a(ea.x, fa.x, 0.0, ea.y, fa.y, 0.0);
    const PnGeMatrix b(eb.x, fb.x, 0.0, eb.y, fb.y, 0.0);
    a.Invert();
    *this = b * a;
    m_m[2] = q2.x - (m_m[0] * p2.x + m_m[1] * p2.y);
    m_m[5] = q2.y - (m_m[3] * p2.x + m_m[4] * p2.y);
    return 1;
}

short PnGeMatrix::GetCoordSystem(PnGePoint& origin, PnGeVector& xAxis, PnGeVector& yAxis) const {
    PnGeMatrix inv;
    if (!Inverse(inv))
        return 0;
    xAxis.x = inv.m_m[0];
    xAxis.y = inv.m_m[1];
    yAxis.x = inv.m_m[3];
    yAxis.y = inv.m_m[4];
    origin.x = inv.m_m[2];
    origin.y = inv.m_m[5];
    return 1;
}

short PnGeMatrix::SetCoordSystem(const PnGePoint& origin, const PnGeVector& xAxis,
                                 const PnGeVector& yAxis) {
    const PnGeMatrix n(xAxis.x, xAxis.y, origin.x, yAxis.x, yAxis.y, origin.y);
    return n.Inverse(*this);
}

short PnGeMatrix::SetToAlignCoordSys(const PnGePoint& o1, const PnGeVector& x1,
                                     const PnGeVector& y1, const PnGePoint& o2,
                                     const PnGeVector& x2, const PnGeVector& y2) {
    const PnGeMatrix n1(x1.x, x1.y, o1.x, y1.x, y1.y, o1.y);
    if (n1.IsSingular(gvMathTol))
        return 0;
    PnGeMatrix s2;
    if (!s2.SetCoordSystem(o2, x2, y2))
        return 0;
    *this = n1 * s2;
    return 1;
}

PnGeMatrix PnGeMatrix::AlignCoordSys(const PnGePoint& o1, const PnGeVector& x1,
                                     const PnGeVector& y1, const PnGePoint& o2,
                                     const PnGeVector& x2, const PnGeVector& y2) {
    PnGeMatrix m;
    m.SetToAlignCoordSys(o1, x1, y1, o2, x2, y2);
    return m;
}
