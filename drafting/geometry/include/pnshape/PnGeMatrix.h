#pragma once
#include "pnshape/pnshape_export.h"
#include "pnshape/PnGePoint.h"

class PnGeLine;

// The 2D affine matrix, rows (a, b, tx) and (c, d, ty): x' = a*x + b*y + tx,
// y' = c*x + d*y + ty; z is left alone. Angles are degrees unless a name says
// radians.
class PNSHAPE_EXPORT PnGeMatrix {
public:
    enum TYPE {
        kNotNormal = 0, // shear, unequal scales or degenerate
        kRotation = 1,  // rotation with one uniform scale
        kMirror = 2,    // mirror about the x axis, then rotation, uniform scale
    };

    static const PnGeMatrix m_Identity;

    PnGeMatrix() = default;
    PnGeMatrix(double a, double b, double tx, double c, double d, double ty)
        : m_m{a, b, tx, c, d, ty} {}

    double operator()(int row, int col) const { return m_m[row * 3 + col]; }
    double& operator()(int row, int col) { return m_m[row * 3 + col]; }

    PnGeMatrix& SetToIdentity() { return *this = PnGeMatrix(); }

    // this * m: this applied after m.
    PnGeMatrix operator*(const PnGeMatrix& m) const;
    PnGeMatrix& operator*=(const PnGeMatrix& m) { return *this = *this * m; }
    PnGeMatrix& PostMultBy(const PnGeMatrix& m) { return *this = *this * m; }
    PnGeMatrix& PreMultBy(const PnGeMatrix& m) { return *this = m * *this; }
    PnGeMatrix& SetToProduct(const PnGeMatrix& m1, const PnGeMatrix& m2) { return *this = m1 * m2; }

    double Det() const { return m_m[0] * m_m[4] - m_m[1] * m_m[3]; }
    // 0 (nothing changed) when |det| < gvMathTol squared.
    short Invert();
    short Inverse(PnGeMatrix& out) const;
    short IsSingular(double tol) const;
    PnGeMatrix& TransposeIt();
    PnGeMatrix Transpose() const;

    short operator==(const PnGeMatrix& m) const { return IsEqualTo(m, gvMathTol); }
    short operator!=(const PnGeMatrix& m) const { return IsEqualTo(m, gvMathTol) ? 0 : 1; }
    short IsEqualTo(const PnGeMatrix& m, double tol) const;

    short IsOrthoTwoColumns(int i, int j, double tol) const;
    short IsScaledOrtho(double tol) const;
    short IsUniScaledOrtho(double tol) const;

    PnGeMatrix& SetTranslation(const PnGeVector& v);
    PnGeVector Translation() const { return {m_m[2], m_m[5], 0.0}; }
    PnGeMatrix& SetToTranslation(const PnGeVector& v);
    static PnGeMatrix Translation(const PnGeVector& v);

    // Counter-clockwise about centre; the identity below gvMathTol degrees.
    PnGeMatrix& SetToRotation(double angle, const PnGePoint& centre);
    static PnGeMatrix Rotation(double angle, const PnGePoint& centre);
    // The identity when either factor is below gvMathTol (negative included).
    PnGeMatrix& SetToScaling(double sx, double sy, const PnGePoint& centre);
    PnGeMatrix& SetToScaling(double s, const PnGePoint& centre) {
        return SetToScaling(s, s, centre);
    }
    static PnGeMatrix Scaling(double sx, double sy, const PnGePoint& centre);
    static PnGeMatrix Scaling(double s, const PnGePoint& centre);
    // Point reflection about centre.
    PnGeMatrix& SetToMirroring(const PnGePoint& centre);
    // Reflection about the infinite line through the line's two points.
    PnGeMatrix& SetToMirroring(const PnGeLine& line);
    static PnGeMatrix Mirroring(const PnGePoint& centre);
    static PnGeMatrix Mirroring(const PnGeLine& line);

    PnGeMatrix& FillFromFactor(double tx, double ty, double sx, double sy, double angleRadians);
    // Rotation or mirror with one uniform scale, or neither; gvNormalMatTol is
    // taken relative to the matrix's scale (its longer row), so the answer
    // does not depend on the scale. Mirrors are told by the determinant's
    // sign. Not normal for elements that are not finite.
    TYPE CheckNormal(double& scale, double& angle) const;
    // Translation, row scales and angle; elements are compared with their
    // row's length, as CheckNormal does.
    TYPE GetFactor(PnGePoint& origin, double& sx, double& sy, double& angle) const;
    // The map taking p2 to q2, p1 - p2 to q1 - q2 and p3 - p2 to q3 - q2; 0
    // (identity) when either triple is degenerate (a cross product below
    // gvMathTol, relative to the edges for triangles smaller than a unit).
    short SetToTransform(const PnGePoint& p1, const PnGePoint& p2, const PnGePoint& p3,
                         const PnGePoint& q1, const PnGePoint& q2, const PnGePoint& q3);

    // The system whose world-to-local rows are (xAxis) and (yAxis) with origin
    // as translation of its inverse; GetCoordSystem reads back what
    // SetCoordSystem set.
    short GetCoordSystem(PnGePoint& origin, PnGeVector& xAxis, PnGeVector& yAxis) const;
    short SetCoordSystem(const PnGePoint& origin, const PnGeVector& xAxis, const PnGeVector& yAxis);
    short SetToAlignCoordSys(const PnGePoint& o1, const PnGeVector& x1, const PnGeVector& y1,
                             const PnGePoint& o2, const PnGeVector& x2, const PnGeVector& y2);
    static PnGeMatrix AlignCoordSys(const PnGePoint& o1, const PnGeVector& x1, const PnGeVector& y1,
                                    const PnGePoint& o2, const PnGeVector& x2,
                                    const PnGeVector& y2);

private:
    double m_m[6] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0};
};
