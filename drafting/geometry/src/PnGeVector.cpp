#include "pnshape/PnGeVector.h"
#include "pnshape/PnGeMatrix.h"
#include "GeMath.h"

#include <algorithm>
#include <cmath>

using namespace pnshape::detail;

const PnGeVector PnGeVector::kIdentity(0.0, 0.0, 0.0);
const PnGeVector PnGeVector::kXAxis(1.0, 0.0, 0.0);
const PnGeVector PnGeVector::kYAxis(0.0, 1.0, 0.0);
const PnGeVector PnGeVector::kZAxis(0.0, 0.0, 1.0);

PnGeVector::operator PnGeMatrix() const {
    return PnGeMatrix::Translation(*this);
}

PnGeVector PnGeVector::operator/(double s) const {
    if (std::fabs(s) < gvGeoTol)
        s = 1.0;
    return {x / s, y / s, z / s};
}

short PnGeVector::operator==(const PnGeVector& v) const {
    return std::fabs(x - v.x) < gvGeoTol && std::fabs(y - v.y) < gvGeoTol &&
           std::fabs(z - v.z) < gvGeoTol;
}

short PnGeVector::operator!=(const PnGeVector& v) const {
    return std::fabs(x - v.x) > gvGeoTol || std::fabs(y - v.y) > gvGeoTol ||
           std::fabs(z - v.z) > gvGeoTol;
}

short PnGeVector::IsEqualTo(const PnGeVector& v, double tol) const {
    return std::fabs(x - v.x) < tol && std::fabs(y - v.y) < tol && std::fabs(z - v.z) < tol;
}

double PnGeVector::Length() const {
    return std::sqrt(x * x + y * y + z * z);
}

PnGeVector PnGeVector::Normal() const {
    double len = Length();
    if (len < gvMathTol)
        len = 1.0;
    return {x / len, y / len, z / len};
}

double PnGeVector::Angle() const {
    double a;
    if (std::fabs(x) > gvGeoTol)
        a = RadToDeg(std::atan2(y, x));
    else
        a = y > 0.0 ? 90.0 : 270.0;
    if (a < 0.0)
        a += 360.0;
    // A direction just below the x axis must not round up to a full turn.
    if (a >= 360.0)
        a -= 360.0;
    return a;
}

double PnGeVector::AngleTo(const PnGeVector& v) const {
    if (*this == kIdentity || v == kIdentity)
        return 0.0;
    double prod = Length() * v.Length();
    if (prod < gvMathTol)
        prod = 1.0;
    double c = std::clamp(DotProduct(v) / prod, -1.0, 1.0);
    return RadToDeg(std::acos(c));
}

short PnGeVector::IsUnitLength(double tol) const {
    return std::fabs(Length() - 1.0) < tol;
}

short PnGeVector::IsZeroLength(double tol) const {
    return Length() < tol;
}

short PnGeVector::IsParallelTo(const PnGeVector& v, double tol) const {
    return std::fabs(*this * v) < tol;
}

short PnGeVector::IsCodirectionalTo(const PnGeVector& v, double tol) const {
    return IsParallelTo(v, tol) && DotProduct(v) > -tol;
}

short PnGeVector::IsPerpendicularTo(const PnGeVector& v, double tol) const {
    return std::fabs(DotProduct(v)) < tol;
}

PnGeVector PnGeVector::PrjVector(const PnGeVector& v) const {
    return v.Normal() * DotProduct(v);
}

PnGeVector& PnGeVector::Mirror(const PnGeVector& axis) {
    return *this = PrjVector(axis) * 2.0 - *this;
}

PnGeVector& PnGeVector::RotateBy(double angle) {
    return Xform(PnGeMatrix::Rotation(angle, PnGePoint::kOrigin));
}

PnGeVector& PnGeVector::Xform(const PnGeMatrix& m) {
    return Set(m(0, 0) * x + m(0, 1) * y, m(1, 0) * x + m(1, 1) * y, z);
}

PnGeVector& PnGeVector::SetToProduct(const PnGeMatrix& m, const PnGeVector& v) {
    *this = v;
    return Xform(m);
}

PnGeVector PnGeVector::VecSubNormal(const PnGePoint& p1, const PnGePoint& p2) {
    return p2.UnitVector(p1).PerpVec();
}

short PnGeVector::DimTextAngleFromVec(double* angle) const {
    if (std::fabs(x) >= 0.0001) {
        double vx = x, vy = y;
        if (vx < 0.0) {
            vx = -vx;
            vy = -vy;
        }
        *angle = RadToDeg(std::atan2(vy, vx));
    } else {
        *angle = 90.0;
    }
    return 1;
}

namespace {

void UcsAxes(const PnGeVector& n, PnGeVector& xAxis, PnGeVector& yAxis) {
    const double limit = 1.0 / 64.0;
    PnGeVector aux = (std::fabs(n.x) < limit && std::fabs(n.y) < limit) ? PnGeVector::kYAxis
                                                                        : PnGeVector::kZAxis;
    xAxis = (aux ^ n).Normal();
    yAxis = (n ^ xAxis).Normal();
}

} // namespace

void PnGeVector::GetUcsMat(double m[16]) const {
    PnGeVector ax, ay;
    UcsAxes(*this, ax, ay);
    const PnGeVector rows[3] = {ax, ay, *this};
    for (int r = 0; r < 3; ++r) {
        m[r * 4 + 0] = rows[r].x;
        m[r * 4 + 1] = rows[r].y;
        m[r * 4 + 2] = rows[r].z;
        m[r * 4 + 3] = 0.0;
    }
    m[12] = m[13] = m[14] = 0.0;
    m[15] = 1.0;
}

void PnGeVector::GetUcsMat(double m[3][3]) const {
    PnGeVector ax, ay;
    UcsAxes(*this, ax, ay);
    const PnGeVector cols[3] = {ax, ay, *this};
    for (int c = 0; c < 3; ++c) {
        m[0][c] = cols[c].x;
        m[1][c] = cols[c].y;
        m[2][c] = cols[c].z;
    }
}
