#pragma once
#include "pnshape/pnshape_export.h"
#include "pnshape/PnGePoint.h"

class PnGeLine;
class PnGeMatrix;

// A weighted control point held homogeneously as (x*w, y*w, w, z*w): the
// weight is the third member.
class PNSHAPE_EXPORT PnGeControl {
public:
    double x = 0.0; // x * w
    double y = 0.0; // y * w
    double w = 1.0;
    double z = 0.0; // z * w

    static const PnGeControl kOrigin;

    PnGeControl() = default;
    PnGeControl(double xw, double yw, double ww, double zw) : x(xw), y(yw), w(ww), z(zw) {}
    PnGeControl(const PnGePoint& p, double weight) { Set(p, weight); }

    PnGeControl& Set(double xw, double yw, double ww, double zw) {
        x = xw;
        y = yw;
        w = ww;
        z = zw;
        return *this;
    }
    PnGeControl& Set(const PnGePoint& p, double weight) {
        return Set(p.x * weight, p.y * weight, weight, p.z * weight);
    }
    // The point; no guard against a zero weight.
    PnGePoint GetPt() const { return {x / w, y / w, z / w}; }

    // Component-wise on all four members, the weight included.
    PnGeControl operator+(const PnGeControl& c) const {
        return {x + c.x, y + c.y, w + c.w, z + c.z};
    }
    PnGeControl operator-(const PnGeControl& c) const {
        return {x - c.x, y - c.y, w - c.w, z - c.z};
    }
    PnGeControl& operator+=(const PnGeControl& c) { return *this = *this + c; }
    PnGeControl& operator-=(const PnGeControl& c) { return *this = *this - c; }
    PnGeControl& SetToSum(const PnGeControl& a, const PnGeControl& b) { return *this = a + b; }
    PnGeControl operator*(double s) const { return {x * s, y * s, w * s, z * s}; }
    PnGeControl& operator*=(double s) { return *this = *this * s; }
    // No guard against a zero divisor.
    PnGeControl operator/(double s) const { return {x / s, y / s, w / s, z / s}; }
    PnGeControl& operator/=(double s) { return *this = *this / s; }

    short operator==(const PnGeControl& c) const;
    short operator!=(const PnGeControl& c) const { return operator==(c) ? 0 : 1; }
    short IsEqualTo(const PnGeControl& c, double tol) const;

    // The PnGePoint operation of the same name on GetPt(), weight kept.
    PnGeControl& Xform(const PnGeMatrix& m);
    PnGeControl& RotateBy(double angle, const PnGePoint& centre);
    PnGeControl& Mirror(const PnGeLine& line);
    PnGeControl& Mirror(const PnGePoint& centre);
    PnGeControl& ScaleBy(double factor, const PnGePoint& centre);
    PnGeControl& Xform(const double m[3][4]);
    PnGeControl& SetToProduct(const PnGeMatrix& m, const PnGeControl& c);
    // Moves the point by v keeping the weight; returns 1.
    short Trans(const PnGeVector& v);
};

inline PnGeControl operator*(double s, const PnGeControl& c) {
    return c * s;
}
PNSHAPE_EXPORT PnGeControl operator*(const PnGeMatrix& m, const PnGeControl& c);
