#include "corvane/VcTMat.h"

#include <cmath>

namespace {

// The determinant of the 3 by 3 minor of a that leaves out row r and column c.
double Minor(const double* a, int r, int c) {
    int rows[3], cols[3];
    for (int i = 0, n = 0; i < 4; ++i)
        if (i != r)
            rows[n++] = i;
    for (int j = 0, n = 0; j < 4; ++j)
        if (j != c)
            cols[n++] = j;
    auto e = [&](int i, int j) { return a[4 * rows[i] + cols[j]]; };
    return e(0, 0) * (e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1)) -
           e(0, 1) * (e(1, 0) * e(2, 2) - e(1, 2) * e(2, 0)) +
           e(0, 2) * (e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0));
}

// Row-vector form of the rotation by angle about the unit axis k (Rodrigues).
void SetRotation(VcTMat& t, const VcPoint3D& k, double angle) {
    const double c = std::cos(angle), s = std::sin(angle), v = 1.0 - c;
    t.Set(c + v * k.x * k.x, v * k.x * k.y + s * k.z, v * k.x * k.z - s * k.y, 0.0,
          v * k.x * k.y - s * k.z, c + v * k.y * k.y, v * k.y * k.z + s * k.x, 0.0,
          v * k.x * k.z + s * k.y, v * k.y * k.z - s * k.x, c + v * k.z * k.z, 0.0, 0.0, 0.0, 0.0,
          1.0);
}

// The translation row that keeps point fixed under the matrix's 3 by 3 part.
void FixPoint(VcTMat& t, const VcPoint3D& point) {
    VcPoint3D turned = point;
    t.RotateVector(&turned);
    t.m[12] = point.x - turned.x;
    t.m[13] = point.y - turned.y;
    t.m[14] = point.z - turned.z;
}

// Row vector (x, y, z, w) times the matrix, in place: w 1 moves a point, w 0
// turns a vector.
void Apply(const double* m, double& x, double& y, double& z, double w) {
    const double px = x, py = y, pz = z;
    x = px * m[0] + py * m[4] + pz * m[8] + w * m[12];
    y = px * m[1] + py * m[5] + pz * m[9] + w * m[13];
    z = px * m[2] + py * m[6] + pz * m[10] + w * m[14];
}

} // namespace

short VcTMat::Identify() {
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1.0 : 0.0;
    return 0;
}

short VcTMat::ZeroMat() {
    for (double& e : m)
        e = 0.0;
    return 0;
}

short VcTMat::Set(double m00, double m01, double m02, double m03, double m10, double m11,
                  double m12, double m13, double m20, double m21, double m22, double m23,
                  double m30, double m31, double m32, double m33) {
    const double v[16] = {m00, m01, m02, m03, m10, m11, m12, m13,
                          m20, m21, m22, m23, m30, m31, m32, m33};
    for (int i = 0; i < 16; ++i)
        m[i] = v[i];
    return 0;
}

short VcTMat::IsIdentify() const {
    for (int i = 0; i < 16; ++i)
        if (m[i] != ((i % 5 == 0) ? 1.0 : 0.0))
            return 1;
    return 0;
}

short VcTMat::IsIdentity() const {
    for (int i = 0; i < 16; ++i)
        if (std::fabs(m[i] - ((i % 5 == 0) ? 1.0 : 0.0)) > 1e-7)
            return 0;
    return 1;
}

short VcTMat::IsZeroDet() const {
    return std::fabs(Minor(m, 3, 3)) < 1e-7;
}

VcTMat VcTMat::operator+(const VcTMat& b) const {
    VcTMat r;
    for (int i = 0; i < 16; ++i)
        r.m[i] = m[i] + b.m[i];
    return r;
}

VcTMat VcTMat::operator-(const VcTMat& b) const {
    VcTMat r;
    for (int i = 0; i < 16; ++i)
        r.m[i] = m[i] - b.m[i];
    return r;
}

VcTMat VcTMat::operator*(double f) const {
    VcTMat r;
    for (int i = 0; i < 16; ++i)
        r.m[i] = m[i] * f;
    return r;
}

VcTMat VcTMat::operator/(double f) const {
    VcTMat r;
    for (int i = 0; i < 16; ++i)
        r.m[i] = m[i] / f;
    return r;
}

VcTMat operator*(double f, const VcTMat& a) {
    return a * f;
}

VcTMat VcTMat::operator*(const VcTMat& b) const {
    VcTMat r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += m[4 * i + k] * b.m[4 * k + j];
            r.m[4 * i + j] = sum;
        }
    return r;
}

VcPoint3D operator*(const VcPoint3D& p, const VcTMat& a) {
    VcPoint3D r = p;
    Apply(a.m, r.x, r.y, r.z, 1.0);
    return r;
}

VcTMat VcTMat::Inverse(short* status) const {
    double cofactor[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            cofactor[4 * r + c] = (((r + c) & 1) ? -1.0 : 1.0) * Minor(m, r, c);
    double det = 0.0;
    for (int c = 0; c < 4; ++c)
        det += m[c] * cofactor[c];

    // Singular relative to the size of the rows (Hadamard's bound), so that a
    // small but regular matrix still inverts.
    double bound = 1.0;
    for (int r = 0; r < 4; ++r)
        bound *= std::sqrt(m[4 * r] * m[4 * r] + m[4 * r + 1] * m[4 * r + 1] +
                           m[4 * r + 2] * m[4 * r + 2] + m[4 * r + 3] * m[4 * r + 3]);
    if (!(std::fabs(det) > 1e-12 * bound) || !std::isfinite(det)) {
        if (status)
            *status = 1;
        return VcTMat();
    }

    VcTMat inv;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            inv.m[4 * r + c] = cofactor[4 * c + r] / det;
    if (status)
        *status = 0;
    return inv;
}

short VcTMat::Translate(double dx, double dy, double dz) {
    VcTMat t;
    t.m[12] = dx;
    t.m[13] = dy;
    t.m[14] = dz;
    *this = *this * t;
    return 0;
}

short VcTMat::Scale(VcPoint3D& centre, double sx, double sy, double sz) {
    VcTMat s;
    s.m[0] = sx;
    s.m[5] = sy;
    s.m[10] = sz;
    s.m[12] = (1.0 - sx) * centre.x;
    s.m[13] = (1.0 - sy) * centre.y;
    s.m[14] = (1.0 - sz) * centre.z;
    *this = *this * s;
    return 0;
}

short VcTMat::Rotate(VcPoint3D& point, VcPoint3D& axis, double angle) {
    Rotate(axis, angle);
    FixPoint(*this, point);
    return 0;
}

short VcTMat::Rotate(VcPoint3D& axis, double angle) {
    // No axis, no turn: better the identity than a matrix of 1e12 terms.
    if (axis.GetLength() < 1e-7)
        return Identify();
    axis.UnitVec();
    SetRotation(*this, axis, angle);
    return 0;
}

short VcTMat::Rotate(VcPoint3D& point, char axis, double angle) {
    Identify();
    const double c = std::cos(angle), s = std::sin(angle);
    // Rows are the images of the unit axes, so the sine sits above the diagonal.
    int i, j;
    switch (axis) {
    case 'x':
        i = 1, j = 2;
        break;
    case 'y':
        i = 2, j = 0;
        break;
    case 'z':
        i = 0, j = 1;
        break;
    default:
        return 0;
    }
    m[4 * i + i] = c;
    m[4 * i + j] = s;
    m[4 * j + i] = -s;
    m[4 * j + j] = c;
    FixPoint(*this, point);
    return 0;
}

short VcTMat::Mirror_X() {
    Identify();
    m[0] = -1.0;
    return 0;
}

short VcTMat::Mirror_Y() {
    Identify();
    m[5] = -1.0;
    return 0;
}

short VcTMat::Mirror_Z() {
    Identify();
    m[10] = -1.0;
    return 0;
}

short VcTMat::Mirror(VcPoint3D& point, VcPoint3D& normal) {
    normal.UnitVec();
    VcPoint3D aux(0.0, 1.0, 0.0);
    if ((aux ^ normal).GetLength() < 1e-7)
        aux.Set(1.0, 0.0, 0.0);
    VcPoint3D u = aux ^ normal;
    VcPoint3D v = normal ^ u;
    VcTMat toFrame, flip, back;
    toFrame.xyz_to_uvw(point, u, v, normal);
    flip.Mirror_Z();
    back.uvw_to_xyz(point, u, v, normal);
    *this = toFrame * flip * back;
    return 0;
}

short VcTMat::xyz_to_uvw(VcPoint3D& origin, VcPoint3D& u, VcPoint3D& v, VcPoint3D& w) {
    u.UnitVec();
    v.UnitVec();
    w.UnitVec();
    Set(u.x, v.x, w.x, 0.0, u.y, v.y, w.y, 0.0, u.z, v.z, w.z, 0.0, -(origin * u), -(origin * v),
        -(origin * w), 1.0);
    return 0;
}

short VcTMat::uvw_to_xyz(VcPoint3D& origin, VcPoint3D& u, VcPoint3D& v, VcPoint3D& w) {
    u.UnitVec();
    v.UnitVec();
    w.UnitVec();
    Set(u.x, u.y, u.z, 0.0, v.x, v.y, v.z, 0.0, w.x, w.y, w.z, 0.0, origin.x, origin.y, origin.z,
        1.0);
    return 0;
}

short VcTMat::TransformPoint(VcPoint3D* p) const {
    if (p)
        TransformPoint(p->x, p->y, p->z);
    return 0;
}

short VcTMat::TransformPoint(double& x, double& y, double& z) const {
    if (!IsIdentity())
        Apply(m, x, y, z, 1.0);
    return 0;
}

short VcTMat::RotateVector(VcPoint3D* v) const {
    if (v)
        RotateVector(v->x, v->y, v->z);
    return 0;
}

short VcTMat::RotateVector(double& x, double& y, double& z) const {
    if (!IsIdentity())
        Apply(m, x, y, z, 0.0);
    return 0;
}
