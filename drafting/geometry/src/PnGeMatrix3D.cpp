#include "pnshape/PnGeMatrix3D.h"

#include <cmath>

PnGeMatrix3D::PnGeMatrix3D(const double rot[3][3], const PnGePoint& origin) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            (*this)(r, c) = rot[r][c];
    (*this)(0, 3) = origin.x;
    (*this)(1, 3) = origin.y;
    (*this)(2, 3) = origin.z;
    for (int c = 0; c < 4; ++c)
        (*this)(3, c) = 0.0;
}

PnGeMatrix3D& PnGeMatrix3D::Set(const double m[16]) {
    for (int i = 0; i < 16; ++i)
        m_m[i] = m[i];
    return *this;
}

PnGeMatrix3D& PnGeMatrix3D::ZeroMat() {
    for (double& v : m_m)
        v = 0.0;
    return *this;
}

short PnGeMatrix3D::IsIdentity() const {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (std::fabs((*this)(r, c) - (r == c ? 1.0 : 0.0)) > gvMathTol)
                return 0;
    return 1;
}

namespace {

double Det3(double a, double b, double c, double d, double e, double f, double g, double h,
            double i) {
    return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
}

} // namespace

short PnGeMatrix3D::IsZeroDet() const {
    const PnGeMatrix3D& m = *this;
    const double det =
        Det3(m(0, 0), m(0, 1), m(0, 2), m(1, 0), m(1, 1), m(1, 2), m(2, 0), m(2, 1), m(2, 2));
    return std::fabs(det) < gvMathTol;
}

PnGeMatrix3D PnGeMatrix3D::operator+(const PnGeMatrix3D& m) const {
    PnGeMatrix3D r;
    for (int i = 0; i < 16; ++i)
        r.m_m[i] = m_m[i] + m.m_m[i];
    return r;
}

PnGeMatrix3D PnGeMatrix3D::operator-(const PnGeMatrix3D& m) const {
    PnGeMatrix3D r;
    for (int i = 0; i < 16; ++i)
        r.m_m[i] = m_m[i] - m.m_m[i];
    return r;
}

PnGeMatrix3D PnGeMatrix3D::operator*(double s) const {
    PnGeMatrix3D r;
    for (int i = 0; i < 16; ++i)
        r.m_m[i] = m_m[i] * s;
    return r;
}

PnGeMatrix3D PnGeMatrix3D::operator/(double s) const {
    PnGeMatrix3D r;
    for (int i = 0; i < 16; ++i)
        r.m_m[i] = m_m[i] / s;
    return r;
}

PnGeMatrix3D PnGeMatrix3D::operator*(const PnGeMatrix3D& m) const {
    PnGeMatrix3D r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0.0;
            for (int k = 0; k < 4; ++k)
                s += (*this)(i, k) * m(k, j);
            r(i, j) = s;
        }
    return r;
}

PnGeMatrix3D PnGeMatrix3D::Inverse() const {
    // Cofactor of element (r, c): the signed 3 by 3 minor without row r and
    // column c.
    auto cofactor = [this](int r, int c) {
        double minor[9];
        int k = 0;
        for (int i = 0; i < 4; ++i) {
            if (i == r)
                continue;
            for (int j = 0; j < 4; ++j) {
                if (j == c)
                    continue;
                minor[k++] = (*this)(i, j);
            }
        }
        const double d = Det3(minor[0], minor[1], minor[2], minor[3], minor[4], minor[5], minor[6],
                              minor[7], minor[8]);
        return ((r + c) % 2 == 0) ? d : -d;
    };
    double det = 0.0;
    for (int c = 0; c < 4; ++c)
        det += (*this)(0, c) * cofactor(0, c);
    PnGeMatrix3D inv;
    if (det == 0.0 || !std::isfinite(det))
        return inv;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            inv(c, r) = cofactor(r, c) / det;
    return inv;
}

PnGeMatrix3D& PnGeMatrix3D::Translate(double dx, double dy, double dz) {
    Identify();
    (*this)(3, 0) = dx;
    (*this)(3, 1) = dy;
    (*this)(3, 2) = dz;
    return *this;
}

PnGeMatrix3D& PnGeMatrix3D::Scale(const PnGePoint& centre, double sx, double sy, double sz) {
    Identify();
    PnGeMatrix3D& m = *this;
    m(0, 0) = sx;
    m(1, 1) = sy;
    m(2, 2) = sz;
    m(3, 0) = (1.0 - sx) * centre.x;
    m(3, 1) = (1.0 - sy) * centre.y;
    m(3, 2) = (1.0 - sz) * centre.z;
    return *this;
}

PnGeMatrix3D& PnGeMatrix3D::Rotate(const PnGePoint& centre, char axis, double angle) {
    Identify();
    PnGeMatrix3D& m = *this;
    const double cs = std::cos(angle), sn = std::sin(angle);
    const double cx = centre.x, cy = centre.y, cz = centre.z;
    switch (axis) {
    case 'x':
        m(1, 1) = cs;
        m(1, 2) = sn;
        m(2, 1) = -sn;
        m(2, 2) = cs;
        m(3, 1) = sn * cz + (1.0 - cs) * cy;
        m(3, 2) = (1.0 - cs) * cz - sn * cy;
        break;
    case 'y':
        m(0, 0) = cs;
        m(0, 2) = -sn;
        m(2, 0) = sn;
        m(2, 2) = cs;
        m(3, 0) = (1.0 - cs) * cx - sn * cz;
        m(3, 2) = (1.0 - cs) * cz + sn * cx;
        break;
    case 'z':
        m(0, 0) = cs;
        m(0, 1) = sn;
        m(1, 0) = -sn;
        m(1, 1) = cs;
        m(3, 0) = (1.0 - cs) * cx + sn * cy;
        m(3, 1) = (1.0 - cs) * cy - sn * cx;
        break;
    default:
        break;
    }
    return *this;
}

PnGeMatrix3D& PnGeMatrix3D::Rotate(const PnGePoint& centre, PnGeVector& axis, double angle) {
    axis.Normalize();
    Identify();
    PnGeMatrix3D& m = *this;
    const double cs = std::cos(angle), sn = std::sin(angle), k = 1.0 - cs;
    const double nx = axis.x, ny = axis.y, nz = axis.z;
    m(0, 0) = cs + k * nx * nx;
    m(1, 0) = k * nx * ny - sn * nz;
    m(2, 0) = k * nx * nz + sn * ny;
    m(0, 1) = k * ny * nx + sn * nz;
    m(1, 1) = cs + k * ny * ny;
    m(2, 1) = k * ny * nz - sn * nx;
    m(0, 2) = k * nz * nx - sn * ny;
    m(1, 2) = k * nz * ny + sn * nx;
    m(2, 2) = cs + k * nz * nz;
    const double cx = centre.x, cy = centre.y, cz = centre.z;
    m(3, 0) = (1.0 - m(0, 0)) * cx - m(1, 0) * cy - m(2, 0) * cz;
    m(3, 1) = (1.0 - m(1, 1)) * cy - m(2, 1) * cz - m(0, 1) * cx;
    m(3, 2) = (1.0 - m(2, 2)) * cz - m(0, 2) * cx - m(1, 2) * cy;
    return *this;
}

PnGeMatrix3D& PnGeMatrix3D::Mirror(const PnGePoint& planePoint, PnGeVector& normal) {
    normal.Normalize();
    PnGeVector h = PnGeVector::kXAxis;
    if ((h ^ normal).Length() < gvMathTol)
        h = PnGeVector::kYAxis;
    PnGeVector q = h ^ normal;
    PnGeVector r = normal ^ q;
    PnGeMatrix3D toLocal, flip, toWorld;
    toLocal.XyzToUvw(planePoint, q, r, normal);
    flip.MirrorZ();
    toWorld.UvwToXyz(planePoint, q, r, normal);
    return *this = toLocal * flip * toWorld;
}

PnGeMatrix3D& PnGeMatrix3D::MirrorX() {
    Identify();
    (*this)(0, 0) = -1.0;
    return *this;
}

PnGeMatrix3D& PnGeMatrix3D::MirrorY() {
    Identify();
    (*this)(1, 1) = -1.0;
    return *this;
}

PnGeMatrix3D& PnGeMatrix3D::MirrorZ() {
    Identify();
    (*this)(2, 2) = -1.0;
    return *this;
}

PnGeMatrix3D& PnGeMatrix3D::XyzToUvw(const PnGePoint& origin, PnGeVector& u, PnGeVector& v,
                                     PnGeVector& w) {
    u.Normalize();
    v.Normalize();
    w.Normalize();
    PnGeMatrix3D& m = *this;
    const PnGeVector axes[3] = {u, v, w};
    for (int c = 0; c < 3; ++c) {
        m(0, c) = axes[c].x;
        m(1, c) = axes[c].y;
        m(2, c) = axes[c].z;
        m(3, c) = -(origin * axes[c]);
        m(c, 3) = 0.0;
    }
    m(3, 3) = 1.0;
    return *this;
}

PnGeMatrix3D& PnGeMatrix3D::UvwToXyz(const PnGePoint& origin, PnGeVector& u, PnGeVector& v,
                                     PnGeVector& w) {
    u.Normalize();
    v.Normalize();
    w.Normalize();
    const double m[16] = {u.x, u.y, u.z, 0.0, v.x,      v.y,      v.z,      0.0,
                          w.x, w.y, w.z, 0.0, origin.x, origin.y, origin.z, 1.0};
    return Set(m);
}

PnGePoint operator*(const PnGeMatrix3D& m, const PnGePoint& p) {
    return {m(0, 0) * p.x + m(0, 1) * p.y + m(0, 2) * p.z + m(0, 3),
            m(1, 0) * p.x + m(1, 1) * p.y + m(1, 2) * p.z + m(1, 3),
            m(2, 0) * p.x + m(2, 1) * p.y + m(2, 2) * p.z + m(2, 3)};
}

PnGePoint operator*(const PnGePoint& p, const PnGeMatrix3D& m) {
    return {p.x * m(0, 0) + p.y * m(1, 0) + p.z * m(2, 0) + m(3, 0),
            p.x * m(0, 1) + p.y * m(1, 1) + p.z * m(2, 1) + m(3, 1),
            p.x * m(0, 2) + p.y * m(1, 2) + p.z * m(2, 2) + m(3, 2)};
}
