#include "pnshape/PnGePoint.h"
#include "pnshape/PnGeMatrix.h"
#include "pnshape/PnGeMatrix3D.h"

#include <cmath>

const PnGePoint PnGePoint::kOrigin(0.0, 0.0, 0.0);
short PnGePoint::m_b3DMode = 1;

PnGePoint PnGePoint::operator/(double s) const {
    if (std::fabs(s) < gvMathTol)
        s = 1.0;
    return {x / s, y / s, z / s};
}

short PnGePoint::operator==(const PnGePoint& p) const {
    return std::fabs(x - p.x) < gvGeoTol && std::fabs(y - p.y) < gvGeoTol &&
           std::fabs(z - p.z) < gvGeoTol;
}

short PnGePoint::operator!=(const PnGePoint& p) const {
    return std::fabs(x - p.x) > gvGeoTol || std::fabs(y - p.y) > gvGeoTol ||
           std::fabs(z - p.z) > gvGeoTol;
}

short PnGePoint::IsEqualTo(const PnGePoint& p, double tol) const {
    if (std::fabs(x - p.x) >= tol || std::fabs(y - p.y) >= tol)
        return 0;
    return !m_b3DMode || std::fabs(z - p.z) < tol;
}

double PnGePoint::DistanceTo(const PnGePoint& p) const {
    const double dx = x - p.x, dy = y - p.y;
    if (!m_b3DMode)
        return std::sqrt(dx * dx + dy * dy);
    const double dz = z - p.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

double PnGePoint::DistanceToIn2D(const PnGePoint& p) const {
    const double dx = x - p.x, dy = y - p.y;
    return std::sqrt(dx * dx + dy * dy);
}

double PnGePoint::GetLength() const {
    return std::sqrt(x * x + y * y + z * z);
}

PnGeVector PnGePoint::UnitVector(const PnGePoint& to) const {
    if (DistanceTo(to) <= gvMathTol)
        return PnGeVector::kIdentity;
    return (to - *this).Normal();
}

PnGePoint PnGePoint::UnitVector() {
    const double len = GetLength();
    if (len > gvMathTol)
        Set(x / len, y / len, z / len);
    return *this;
}

PnGePoint& PnGePoint::Xform(const PnGeMatrix& m) {
    return Set(m(0, 0) * x + m(0, 1) * y + m(0, 2), m(1, 0) * x + m(1, 1) * y + m(1, 2), z);
}

PnGePoint& PnGePoint::SetToProduct(const PnGeMatrix& m, const PnGePoint& p) {
    *this = p;
    return Xform(m);
}

PnGePoint& PnGePoint::RotateBy(double angle, const PnGePoint& centre) {
    return Xform(PnGeMatrix::Rotation(angle, centre));
}

PnGePoint& PnGePoint::Mirror(const PnGeLine& line) {
    return Xform(PnGeMatrix::Mirroring(line));
}

PnGePoint& PnGePoint::Mirror(const PnGePoint& c) {
    return Set(2.0 * c.x - x, 2.0 * c.y - y, z);
}

PnGePoint& PnGePoint::ScaleBy(double factor, const PnGePoint& centre) {
    return Xform(PnGeMatrix::Scaling(factor, centre));
}

PnGePoint& PnGePoint::Xform(const double m[3][4]) {
    return Set(m[0][0] * x + m[0][1] * y + m[0][2] * z + m[0][3],
               m[1][0] * x + m[1][1] * y + m[1][2] * z + m[1][3],
               m[2][0] * x + m[2][1] * y + m[2][2] * z + m[2][3]);
}

PnGePoint& PnGePoint::Xform(const PnGePoint rows[3]) {
    const PnGePoint p = *this;
    return Set(rows[0] * p, rows[1] * p, rows[2] * p);
}

short PnGePoint::ProjectToPlane(const PnGeVector& dir, const PnGePoint& planePoint,
                                const PnGeVector& normal, PnGePoint& out) const {
    const double k = dir.DotProduct(normal);
    if (std::fabs(k) < gvGeoTol) {
        out = *this;
        return 0;
    }
    const double s = (planePoint * normal - *this * normal) / k;
    out = *this + dir * s;
    return 1;
}

short PnGePoint::GetUVPoint(PnGeVector& u, PnGeVector& v, const PnGePoint& origin,
                            PnGePoint* out) const {
    if (!out)
        return 0;
    PnGeVector w = u ^ v;
    PnGeMatrix3D m;
    m.XyzToUvw(origin, u, v, w);
    *out = *this * m;
    return 1;
}

PnGePoint PnGePoint::OrthoPoint(const PnGePoint& target, const PnGeVector& u, const PnGeVector& v,
                                PnGeVector& outDir) const {
    outDir.x = 1.0;
    outDir.y = 0.0;
    if (IsEqualTo(target, gvGeoTol))
        return target;
    const PnGeVector dv = target - *this;
    const double det = u.x * v.y - u.y * v.x;
    // Parallel axes give no frame to snap in.
    if (std::fabs(det) < gvMathTol * gvMathTol)
        return target;
    const double s = (dv.x * v.y - dv.y * v.x) / det;
    const double t = (dv.y * u.x - dv.x * u.y) / det;
    if (std::fabs(s) > std::fabs(t)) {
        outDir = s <= 0.0 ? -u : u;
        return *this + u * s;
    }
    outDir = t <= 0.0 ? -v : v;
    return *this + v * t;
}

PnGePoint operator*(const PnGeMatrix& m, const PnGePoint& p) {
    PnGePoint q = p;
    return q.Xform(m);
}
