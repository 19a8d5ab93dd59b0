#pragma once
#include "corvane/VcPoint3D.h"
#include "corvane/corvane_export.h"

// 4 by 4 transformation matrix, row-major: element (r, c) is m[4r + c]. Points
// are row vectors multiplied on the left, so the translation lives in m[12],
// m[13], m[14], and a · b applies a first, then b.
//
// Builders return 0. Those that compose set this = this · B (B acts after the
// matrix's former effect); the others replace the matrix with B.
class CORVANE_EXPORT VcTMat {
public:
    double m[16];

    VcTMat() { Identify(); }

    short Identify();
    short ZeroMat();
    short Set(double m00, double m01, double m02, double m03, double m10, double m11, double m12,
              double m13, double m20, double m21, double m22, double m23, double m30, double m31,
              double m32, double m33);

    // 0 when exactly the identity, else 1.
    short IsIdentify() const;
    // 1 when every element lies within 1e-7 of the identity's, else 0.
    short IsIdentity() const;
    // 1 when the upper-left 3 by 3 part is singular within 1e-7, else 0.
    short IsZeroDet() const;

    VcTMat operator+(const VcTMat& b) const;
    VcTMat operator-(const VcTMat& b) const;
    VcTMat operator*(double f) const;
    VcTMat operator/(double f) const;
    VcTMat operator*(const VcTMat& b) const;

    // The inverse, by cofactors. A singular matrix has none: status (when
    // given) is then 1 and the result the identity; otherwise status is 0.
    VcTMat Inverse(short* status = nullptr) const;

    short Translate(double dx, double dy, double dz);
    short Scale(VcPoint3D& centre, double sx, double sy, double sz);
    // Rotations (radians, right-handed) about the line through point along
    // axis, which is normalised in place; about the origin; and about the line
    // through point parallel to the axis named 'x', 'y' or 'z' (any other
    // letter gives the identity). All replace the matrix; an axis shorter than
    // 1e-7 gives the identity.
    short Rotate(VcPoint3D& point, VcPoint3D& axis, double angle);
    short Rotate(VcPoint3D& axis, double angle);
    short Rotate(VcPoint3D& point, char axis, double angle);
    short Mirror_X();
    short Mirror_Y();
    short Mirror_Z();
    // Reflection in the plane through point with that normal (normalised in place).
    short Mirror(VcPoint3D& point, VcPoint3D& normal);
    // World to the frame (origin; u, v, w) and back; u, v and w are normalised in place.
    short xyz_to_uvw(VcPoint3D& origin, VcPoint3D& u, VcPoint3D& v, VcPoint3D& w);
    short uvw_to_xyz(VcPoint3D& origin, VcPoint3D& u, VcPoint3D& v, VcPoint3D& w);

    // In place, translation included; nothing for an identity matrix.
    short TransformPoint(VcPoint3D* p) const;
    short TransformPoint(double& x, double& y, double& z) const;
    // In place, by the upper-left 3 by 3 part only.
    short RotateVector(VcPoint3D* v) const;
    short RotateVector(double& x, double& y, double& z) const;
};

CORVANE_EXPORT VcTMat operator*(double f, const VcTMat& a);
// The point transformed as a row vector, translation included.
CORVANE_EXPORT VcPoint3D operator*(const VcPoint3D& p, const VcTMat& a);
