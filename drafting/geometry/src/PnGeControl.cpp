#include "pnshape/PnGeControl.h"
#include "pnshape/PnGeMatrix.h"

const PnGeControl PnGeControl::kOrigin(0.0, 0.0, 1.0, 0.0);

namespace {

double SquaredDifference(const PnGeControl& a, const PnGeControl& b) {
    const double dx = a.x - b.x, dy = a.y - b.y, dw = a.w - b.w, dz = a.z - b.z;
    return dx * dx + dy * dy + dw * dw + dz * dz;
}

// The point operation on GetPt(), stored back with the weight unchanged.
template <class F> PnGeControl& OnPoint(PnGeControl& c, F&& op) {
    PnGePoint p = c.GetPt();
    op(p);
    return c.Set(p, c.w);
}

} // namespace

short PnGeControl::operator==(const PnGeControl& c) const {
    return SquaredDifference(*this, c) < gvGeoTol * gvGeoTol;
}

short PnGeControl::IsEqualTo(const PnGeControl& c, double tol) const {
    return SquaredDifference(*this, c) < tol * tol;
}

PnGeControl& PnGeControl::Xform(const PnGeMatrix& m) {
    return OnPoint(*this, [&](PnGePoint& p) { p.Xform(m); });
}

PnGeControl& PnGeControl::RotateBy(double angle, const PnGePoint& centre) {
    return OnPoint(*this, [&](PnGePoint& p) { p.RotateBy(angle, centre); });
}

PnGeControl& PnGeControl::Mirror(const PnGeLine& line) {
    return OnPoint(*this, [&](PnGePoint& p) { p.Mirror(line); });
}

PnGeControl& PnGeControl::Mirror(const PnGePoint& centre) {
    return OnPoint(*this, [&](PnGePoint& p) { p.Mirror(centre); });
}

PnGeControl& PnGeControl::ScaleBy(double factor, const PnGePoint& centre) {
    return OnPoint(*this, [&](PnGePoint& p) { p.ScaleBy(factor, centre); });
}

PnGeControl& PnGeControl::Xform(const double m[3][4]) {
    return OnPoint(*this, [&](PnGePoint& p) { p.Xform(m); });
}

PnGeControl& PnGeControl::SetToProduct(const PnGeMatrix& m, const PnGeControl& c) {
    *this = c;
    return Xform(m);
}

short PnGeControl::Trans(const PnGeVector& v) {
    x += w * v.x;
    y += w * v.y;
    z += w * v.z;
    return 1;
}

PnGeControl operator*(const PnGeMatrix& m, const PnGeControl& c) {
    PnGeControl r = c;
    return r.Xform(m);
}
