#pragma once
#include "pnshape/pnshape_export.h"
#include "pnshape/PnGePoint.h"

// A 4 by 4 matrix, row-major. Two conventions live side by side; each
// operation says which one it builds:
// column form: x' = M00*x + M01*y + M02*z + M03 (translation in the last column);
// row form:    x' = x*M00 + y*M10 + z*M20 + M30 (translation in the last row).
// Rotation angles are radians.
class PNSHAPE_EXPORT PnGeMatrix3D {
public:
    PnGeMatrix3D() = default;
    // Column form: rot in the upper-left block, origin in the last column, the
    // whole last row 0.
    PnGeMatrix3D(const double rot[3][3], const PnGePoint& origin);

    double operator()(int row, int col) const { return m_m[row * 4 + col]; }
    double& operator()(int row, int col) { return m_m[row * 4 + col]; }

    PnGeMatrix3D& Set(const double m[16]);
    PnGeMatrix3D& Identify() { return *this = PnGeMatrix3D(); }
    PnGeMatrix3D& ZeroMat();
    short IsIdentity() const;
    // |det| of the upper-left 3 by 3 block below gvMathTol.
    short IsZeroDet() const;

    PnGeMatrix3D operator+(const PnGeMatrix3D& m) const;
    PnGeMatrix3D operator-(const PnGeMatrix3D& m) const;
    PnGeMatrix3D operator*(double s) const;
    PnGeMatrix3D operator/(double s) const;
    PnGeMatrix3D operator*(const PnGeMatrix3D& m) const;

    // The inverse; a singular matrix gives the identity.
    PnGeMatrix3D Inverse() const;

    // Builders of the row form; each replaces the whole matrix.
    PnGeMatrix3D& Translate(double dx, double dy, double dz);
    PnGeMatrix3D& Scale(const PnGePoint& centre, double sx, double sy, double sz);
    // axis 'x', 'y' or 'z'; any other character leaves the identity.
    PnGeMatrix3D& Rotate(const PnGePoint& centre, char axis, double angleRadians);
    // Normalises the caller's axis in place.
    PnGeMatrix3D& Rotate(const PnGePoint& centre, PnGeVector& axis, double angleRadians);
    // Reflection in the plane; normalises the caller's normal in place.
    PnGeMatrix3D& Mirror(const PnGePoint& planePoint, PnGeVector& normal);
    PnGeMatrix3D& MirrorX();
    PnGeMatrix3D& MirrorY();
    PnGeMatrix3D& MirrorZ();
    // World to local (u, v, w normalised in place).
    PnGeMatrix3D& XyzToUvw(const PnGePoint& origin, PnGeVector& u, PnGeVector& v, PnGeVector& w);
    // Local to world (u, v, w normalised in place).
    PnGeMatrix3D& UvwToXyz(const PnGePoint& origin, PnGeVector& u, PnGeVector& v, PnGeVector& w);

private:
    double m_m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

inline PnGeMatrix3D operator*(double s, const PnGeMatrix3D& m) {
    return m * s;
}
// Column form.
PNSHAPE_EXPORT PnGePoint operator*(const PnGeMatrix3D& m, const PnGePoint& p);
// Row form.
PNSHAPE_EXPORT PnGePoint operator*(const PnGePoint& p, const PnGeMatrix3D& m);
