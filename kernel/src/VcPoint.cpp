/*
 * Point arithmetic shared by the 2D and 3D types: unit vectors, comparison within a tolerance,
 * colour unpacking and rotation. UnitVec changes the point it is called on as well as returning
 * it.
 */
#include "corvane/VcPoint2D.h"
#include "corvane/VcPoint3D.h"

namespace {
// Equality is reported as 0, so an IsSame result must not be read as a boolean.
constexpr int32_t kNotSame = 32768;
}

VcPoint2D VcPoint2D::UnitVec() {
    double length = GetLength();
    if (length < 1e-7)
        Set(1e12, 1e12);
    else
        Set(x / length, y / length);
    return *this;
}

int32_t VcPoint2D::IsSame(const VcPoint2D* other, double tol, unsigned char) const {
    // The tolerance holds per axis, not for the distance: with tol 0.1, (0,0) and (0.09,0.09) are
    // the same.
    if (!other || std::fabs(x - other->x) > tol || std::fabs(y - other->y) > tol)
        return kNotSame;
    return 0;
}

// The low byte goes to x, so 0x0000FF becomes (1, 0, 0).
VcPoint3D::VcPoint3D(uint32_t colour) {
    const float f = 1.0f / 255.0f;
    x = float(colour & 0xFF) * f;
    y = float((colour >> 8) & 0xFF) * f;
    z = float((colour >> 16) & 0xFF) * f;
}

VcPoint3D VcPoint3D::UnitVec() {
    double length = GetLength();
    if (length < 1e-7)
        Set(1e12, 1e12, 1e12);
    else
        Set(x / length, y / length, z / length);
    return *this;
}

int32_t VcPoint3D::IsSame(const VcPoint3D* other, double tol, unsigned char) const {
    if (!other || std::fabs(x - other->x) > tol || std::fabs(y - other->y) > tol ||
        std::fabs(z - other->z) > tol)
        return kNotSame;
    return 0;
}

VcPoint3D VcPoint3D::Rotate(VcPoint3D origin, VcPoint3D axis, double angle) const {
    // Too short an axis leaves the point unturned, before UnitVec could yield its 1e12 components.
    if (axis.GetLength() < 1e-7)
        return *this;
    const VcPoint3D k = axis.UnitVec();
    const VcPoint3D v = *this - origin;
    const double c = std::cos(angle), s = std::sin(angle);
    // Rodrigues: v cos + (k x v) sin + k (k . v)(1 - cos).
    return origin + v * c + (k ^ v) * s + k * ((k * v) * (1.0 - c));
}
