#pragma once
#include <cmath>
#include <cstdint>

#include "corvane/corvane_export.h"

// 3D point and vector of doubles. Points are equal within 1e-7 per coordinate;
// < and > order exactly, by x, then y, then z.
class CORVANE_EXPORT VcPoint3D {
public:
    double x;
    double y;
    double z;

    VcPoint3D() : x(0.0), y(0.0), z(0.0) {}
    VcPoint3D(double px, double py, double pz) : x(px), y(py), z(pz) {}
    // A colour value (red in the low byte) as red, green, blue in 0..1,
    // computed in single precision.
    explicit VcPoint3D(uint32_t colour);

    void Set(double px, double py, double pz) {
        x = px;
        y = py;
        z = pz;
    }
    double GetLength() const { return std::sqrt(x * x + y * y + z * z); }
    double LengthSquared() const { return x * x + y * y + z * z; }
    // Normalises this point in place and gives the result; a point shorter than
    // 1e-7 becomes 1e12 in every coordinate instead.
    VcPoint3D UnitVec();

    VcPoint3D operator+(const VcPoint3D& p) const { return VcPoint3D(x + p.x, y + p.y, z + p.z); }
    VcPoint3D operator-(const VcPoint3D& p) const { return VcPoint3D(x - p.x, y - p.y, z - p.z); }
    VcPoint3D operator*(double f) const { return VcPoint3D(x * f, y * f, z * f); }
    VcPoint3D operator*(int f) const { return *this * double(f); }
    VcPoint3D operator*(float f) const { return *this * double(f); }
    VcPoint3D operator/(double f) const { return VcPoint3D(x / f, y / f, z / f); }
    VcPoint3D operator/(int f) const { return *this / double(f); }
    VcPoint3D operator/(float f) const { return *this / double(f); }
    // Dot product.
    double operator*(const VcPoint3D& p) const { return x * p.x + y * p.y + z * p.z; }
    // Cross product.
    VcPoint3D operator^(const VcPoint3D& p) const {
        return VcPoint3D(y * p.z - z * p.y, z * p.x - x * p.z, x * p.y - y * p.x);
    }
    // Distance between the two points.
    double operator||(const VcPoint3D& p) const { return (*this - p).GetLength(); }

    int operator==(const VcPoint3D& p) const {
        return std::fabs(x - p.x) <= 1e-7 && std::fabs(y - p.y) <= 1e-7 &&
               std::fabs(z - p.z) <= 1e-7;
    }
    int operator!=(const VcPoint3D& p) const {
        return std::fabs(x - p.x) > 1e-7 || std::fabs(y - p.y) > 1e-7 || std::fabs(z - p.z) > 1e-7;
    }
    int operator>(const VcPoint3D& p) const {
        if (x != p.x)
            return x > p.x;
        if (y != p.y)
            return y > p.y;
        return z > p.z;
    }
    int operator<(const VcPoint3D& p) const { return p > *this; }

    // 0 when every coordinate differs by at most tol, else 32768; flag is unused.
    int32_t IsSame(const VcPoint3D* other, double tol, unsigned char flag) const;

    // This point turned by angle (radians, right-handed) about the line through
    // origin along axis; the point itself is unchanged. An axis shorter than
    // 1e-7 turns nothing.
    VcPoint3D Rotate(VcPoint3D origin, VcPoint3D axis, double angle) const;
};

inline VcPoint3D operator*(const double& f, const VcPoint3D& p) {
    return p * f;
}
inline VcPoint3D operator*(const int& f, const VcPoint3D& p) {
    return p * f;
}
inline VcPoint3D operator*(const float& f, const VcPoint3D& p) {
    return p * f;
}
