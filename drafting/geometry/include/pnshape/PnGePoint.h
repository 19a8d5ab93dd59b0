#pragma once
#include "pnshape/pnshape_export.h"
#include "pnshape/PnGeTol.h"
#include "pnshape/PnGeVector.h"

class PnGeLine;
class PnGeMatrix;

// A location of three doubles. Distances and IsEqualTo follow the engine's
// 3D mode; == and != always compare all three coordinates.
class PNSHAPE_EXPORT PnGePoint {
public:
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    static const PnGePoint kOrigin;
    // Non-zero: DistanceTo and IsEqualTo use z as well as x and y.
    static short m_b3DMode;

    PnGePoint() = default;
    PnGePoint(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}
    explicit PnGePoint(const PnGeVector& v) : x(v.x), y(v.y), z(v.z) {}

    operator PnGeVector() const { return {x, y, z}; }

    PnGePoint& Set(double xx, double yy, double zz) {
        x = xx;
        y = yy;
        z = zz;
        return *this;
    }
    PnGePoint& Set(const PnGePoint& p) { return *this = p; }
    PnGePoint& operator=(const PnGeVector& v) { return Set(v.x, v.y, v.z); }
    PnGePoint& operator=(const double* v) { return Set(v[0], v[1], v[2]); }

    PnGePoint operator+(const PnGePoint& p) const { return {x + p.x, y + p.y, z + p.z}; }
    PnGePoint operator+(const PnGeVector& v) const { return {x + v.x, y + v.y, z + v.z}; }
    PnGeVector operator-(const PnGePoint& p) const { return {x - p.x, y - p.y, z - p.z}; }
    PnGePoint operator-(const PnGeVector& v) const { return {x - v.x, y - v.y, z - v.z}; }
    PnGePoint& operator+=(const PnGePoint& p) { return Set(x + p.x, y + p.y, z + p.z); }
    PnGePoint& operator+=(const PnGeVector& v) { return Set(x + v.x, y + v.y, z + v.z); }
    PnGePoint& operator-=(const PnGePoint& p) { return Set(x - p.x, y - p.y, z - p.z); }
    PnGePoint& operator-=(const PnGeVector& v) { return Set(x - v.x, y - v.y, z - v.z); }
    PnGePoint& SetToSum(const PnGePoint& a, const PnGePoint& b) { return *this = a + b; }

    PnGePoint operator*(double s) const { return {x * s, y * s, z * s}; }
    PnGePoint& operator*=(double s) { return Set(x * s, y * s, z * s); }
    // A divisor below gvMathTol in magnitude is replaced by 1.
    PnGePoint operator/(double s) const;
    PnGePoint& operator/=(double s) { return *this = *this / s; }

    // 3D dot products.
    double operator*(const PnGePoint& p) const { return x * p.x + y * p.y + z * p.z; }
    double operator*(const PnGeVector& v) const { return x * v.x + y * v.y + z * v.z; }
    // 3D cross products this x other.
    PnGeVector operator^(const PnGePoint& p) const { return PnGeVector(*this) ^ PnGeVector(p); }
    PnGeVector operator^(const PnGeVector& v) const { return PnGeVector(*this) ^ v; }

    // 1 when every coordinate differs by less than gvGeoTol.
    short operator==(const PnGePoint& p) const;
    // 1 when some coordinate differs by more than gvGeoTol.
    short operator!=(const PnGePoint& p) const;
    // x and y, and z in 3D mode, each within tol.
    short IsEqualTo(const PnGePoint& p, double tol) const;

    double DistanceTo(const PnGePoint& p) const;
    double DistanceToIn2D(const PnGePoint& p) const;
    double GetLength() const;
    // Unit vector towards `to`; the zero vector when the points coincide.
    PnGeVector UnitVector(const PnGePoint& to) const;
    // Normalises these coordinates in place (unless nearly zero); returns a copy.
    PnGePoint UnitVector();

    // The affine map on x and y; z unchanged.
    PnGePoint& Xform(const PnGeMatrix& m);
    PnGePoint& SetToProduct(const PnGeMatrix& m, const PnGePoint& p);
    PnGePoint& RotateBy(double angle, const PnGePoint& centre);
    PnGePoint& Mirror(const PnGeLine& line);
    // Point reflection about c.
    PnGePoint& Mirror(const PnGePoint& c);
    PnGePoint& ScaleBy(double factor, const PnGePoint& centre);
    // Column form with a 3 by 4 matrix.
    PnGePoint& Xform(const double m[3][4]);
    // 3 by 3 linear map whose rows are the three points.
    PnGePoint& Xform(const PnGePoint rows[3]);

    // Projects this point along dir onto the plane; 0 (out = this) when dir is
    // parallel to the plane.
    short ProjectToPlane(const PnGeVector& dir, const PnGePoint& planePoint,
                         const PnGeVector& normal, PnGePoint& out) const;
    // Coordinates in the frame (origin, u, v, u x v); normalises u and v.
    short GetUVPoint(PnGeVector& u, PnGeVector& v, const PnGePoint& origin, PnGePoint* out) const;
    // Snaps target to the nearer of the axes u and v through this point.
    PnGePoint OrthoPoint(const PnGePoint& target, const PnGeVector& u, const PnGeVector& v,
                         PnGeVector& outDir) const;

    // Diagnostic hook kept for callers; writes nothing.
    void Print(const char* = nullptr) const {}
};

inline PnGePoint operator*(double s, const PnGePoint& p) {
    return p * s;
}
PNSHAPE_EXPORT PnGePoint operator*(const PnGeMatrix& m, const PnGePoint& p);

inline PnGeVector::PnGeVector(const PnGePoint& p) : x(p.x), y(p.y), z(p.z) {}
inline PnGeVector::operator PnGePoint() const {
    return {x, y, z};
}
