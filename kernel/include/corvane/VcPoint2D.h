#pragma once
#include <cmath>
#include <cstdint>

#include "corvane/corvane_export.h"

// 2D point and vector of doubles. Points are equal within 1e-7 per coordinate.
class CORVANE_EXPORT VcPoint2D {
public:
    double x;
    double y;

    VcPoint2D() : x(0.0), y(0.0) {}
    VcPoint2D(double px, double py) : x(px), y(py) {}

    void Set(double px, double py) {
        x = px;
        y = py;
    }
    double GetLength() const { return std::sqrt(x * x + y * y); }
    // Normalises this point in place and gives the result; a point shorter than
    // 1e-7 becomes 1e12 in both coordinates instead.
    VcPoint2D UnitVec();

    VcPoint2D operator+(const VcPoint2D& p) const { return VcPoint2D(x + p.x, y + p.y); }
    VcPoint2D operator-(const VcPoint2D& p) const { return VcPoint2D(x - p.x, y - p.y); }
    VcPoint2D operator*(double f) const { return VcPoint2D(x * f, y * f); }
    VcPoint2D operator/(double f) const { return VcPoint2D(x / f, y / f); }
    // Dot product.
    double operator*(const VcPoint2D& p) const { return x * p.x + y * p.y; }
    // The z component of the cross product.
    double operator^(const VcPoint2D& p) const { return x * p.y - y * p.x; }
    // Distance between the two points.
    double operator||(const VcPoint2D& p) const { return (*this - p).GetLength(); }

    int operator==(const VcPoint2D& p) const {
        return std::fabs(x - p.x) <= 1e-7 && std::fabs(y - p.y) <= 1e-7;
    }
    int operator!=(const VcPoint2D& p) const {
        return std::fabs(x - p.x) > 1e-7 || std::fabs(y - p.y) > 1e-7;
    }

    // 0 when every coordinate differs by at most tol, else 32768; flag is unused.
    int32_t IsSame(const VcPoint2D* other, double tol, unsigned char flag) const;
};
