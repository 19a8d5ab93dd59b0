#pragma once
#include "pnshape/pnshape_export.h"
#include "pnshape/PnGeTol.h"

class PnGePoint;
class PnGeMatrix;

// A direction or displacement of three doubles. Same layout as PnGePoint;
// the zero vector (kIdentity) stands for "no direction".
class PNSHAPE_EXPORT PnGeVector {
public:
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    static const PnGeVector kIdentity;
    static const PnGeVector kXAxis;
    static const PnGeVector kYAxis;
    static const PnGeVector kZAxis;

    PnGeVector() = default;
    PnGeVector(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}
    // Explicit, so that a point converts to a vector only one way (through
    // PnGePoint's conversion operator).
    inline explicit PnGeVector(const PnGePoint& p);

    inline operator PnGePoint() const;
    // The translation by this vector.
    operator PnGeMatrix() const;

    PnGeVector& Set(double xx, double yy, double zz) {
        x = xx;
        y = yy;
        z = zz;
        return *this;
    }
    PnGeVector& operator=(const double* v) { return Set(v[0], v[1], v[2]); }

    PnGeVector operator+(const PnGeVector& v) const { return {x + v.x, y + v.y, z + v.z}; }
    PnGeVector operator-(const PnGeVector& v) const { return {x - v.x, y - v.y, z - v.z}; }
    PnGeVector& operator+=(const PnGeVector& v) { return Set(x + v.x, y + v.y, z + v.z); }
    PnGeVector& operator-=(const PnGeVector& v) { return Set(x - v.x, y - v.y, z - v.z); }
    PnGeVector& SetToSum(const PnGeVector& a, const PnGeVector& b) { return *this = a + b; }

    PnGeVector operator*(double s) const { return {x * s, y * s, z * s}; }
    PnGeVector& operator*=(double s) { return Set(x * s, y * s, z * s); }
    PnGeVector& SetToProduct(const PnGeVector& v, double s) { return *this = v * s; }
    // A divisor below gvGeoTol in magnitude is replaced by 1.
    PnGeVector operator/(double s) const;
    PnGeVector& operator/=(double s) { return *this = *this / s; }

    PnGeVector operator-() const { return {-x, -y, -z}; }
    PnGeVector& Negate() { return Set(-x, -y, -z); }

    double DotProduct(const PnGeVector& v) const { return x * v.x + y * v.y + z * v.z; }
    // The 2D cross product this.x * v.y - this.y * v.x.
    double operator*(const PnGeVector& v) const { return x * v.y - y * v.x; }
    // The 3D cross product this x v.
    PnGeVector operator^(const PnGeVector& v) const {
        return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
    }

    // 1 when every coordinate differs by less than gvGeoTol.
    short operator==(const PnGeVector& v) const;
    // 1 when some coordinate differs by more than gvGeoTol.
    short operator!=(const PnGeVector& v) const;
    short IsEqualTo(const PnGeVector& v, double tol) const;

    double Length() const;
    double LengthSqr() const { return x * x + y * y + z * z; }
    PnGeVector Normal() const;
    PnGeVector& Normalize() { return *this = Normal(); }
    PnGeVector PerpVec() const { return {-y, x, 0.0}; }
    PnGeVector UnitPerpVec() const { return PerpVec().Normal(); }

    // Direction in the xy plane, degrees in [0, 360).
    double Angle() const;
    // Angle between the two vectors, degrees in [0, 180]; 0 with a zero vector.
    double AngleTo(const PnGeVector& v) const;

    short IsUnitLength(double tol) const;
    short IsZeroLength(double tol) const;
    short IsParallelTo(const PnGeVector& v, double tol) const;
    short IsCodirectionalTo(const PnGeVector& v, double tol) const;
    // |this . v| < tol (3D dot product).
    short IsPerpendicularTo(const PnGeVector& v, double tol) const;

    PnGeVector PrjVector(const PnGeVector& v) const;
    PnGeVector& Mirror(const PnGeVector& axis);
    PnGeVector& RotateBy(double angle);
    // The linear part of the matrix only.
    PnGeVector& Xform(const PnGeMatrix& m);
    PnGeVector& SetToProduct(const PnGeMatrix& m, const PnGeVector& v);

    double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

    // PerpVec of the unit vector from p2 towards p1.
    static PnGeVector VecSubNormal(const PnGePoint& p1, const PnGePoint& p2);
    // Reading angle of text along this vector, in (-90, 90]; returns 1.
    short DimTextAngleFromVec(double* angle) const;
    // The coordinate system whose z axis is this vector (arbitrary-axis rule):
    // rows X, Y, N of a 4 by 4 matrix, or X, Y, N as the columns of 3 by 3.
    void GetUcsMat(double m[16]) const;
    void GetUcsMat(double m[3][3]) const;
};

inline PnGeVector operator*(double s, const PnGeVector& v) {
    return v * s;
}

// The two classes convert into each other; PnGePoint.h holds those inline
// conversions, so either header gives both classes.
#include "pnshape/PnGePoint.h"
