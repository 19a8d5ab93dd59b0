#pragma once
#include "corvane/VcPoint3D.h"
#include "tessaline/tessaline_export.h"

struct VK_AXIS2PLACE;

// Vector arithmetic, triangle normals, small matrices, plane angles and the
// angular steps for facetting circles. Angles are radians; doubles compare
// within 1e-6. Vectors given as double* are three consecutive doubles.
class TESSALINE_EXPORT VcFacetUtil {
public:
    // Angular steps of a full circle, finest first, and the number of segments
    // each gives (2 pi / step).
    static const double conicDegreeStep[17];
    static const int conicPolygonNumber[17];

    static double DOT(double& x1, double& y1, double& z1, double& x2, double& y2, double& z2);
    static double DOT(VcPoint3D* a, VcPoint3D* b);
    // out = a x b; out must not be a or b.
    static void CrossProduct(double* a, double* b, double* out);
    static void CrossProduct(VcPoint3D* a, VcPoint3D* b, VcPoint3D* out);
    // Divides v by its length in place and returns the length; a zero vector
    // is left as it is and gives 0.
    static double Normalize(double* v);
    static double Normalize(VcPoint3D* v);

    // S, the sum of the cosines between consecutive edge vectors of the
    // triangle: -1.5 to -1 for any real triangle. The array form gives 1 when
    // S > 0, else 0.
    static int IsCCW(double* p0, double* p1, double* p2);
    static double IsCCW(VcPoint3D* p0, VcPoint3D* p1, VcPoint3D* p2);
    // Unit normal: the point form gives (p1 - p0) x (p2 - p0) for a real
    // triangle, the array form the opposite. A degenerate triangle gives zero.
    static void GetTriangleNormal(VcPoint3D* p0, VcPoint3D* p1, VcPoint3D* p2, VcPoint3D* n);
    static void GetTriangleNormal(double* p0, double* p1, double* p2, double* n);

    // 1 when every coordinate differs by less than tol.
    static int VecEqual(double tol, double* a, double* b);
    static int VecEqual(double tol, VcPoint3D a, VcPoint3D b);
    static double PointsDistance(double* a, double* b);
    static double PointsDistance(VcPoint3D a, VcPoint3D b);

    // Inverse of the n x n matrix a (row by row, n 1 to 4) into inv by
    // Gauss-Jordan elimination; a is kept. 1 done (also for n <= 0), 0 when a
    // is singular or larger than 4 x 4.
    static int MatInverse(int n, double* a, double* inv);
    // c = a . b for n x n matrices stored row by row; c must be neither a nor b.
    static void MatMult(int n, double* a, double* b, double* c);

    // Angle between two unit vectors, 0 to pi.
    static double AngleVectors(double* a, double* b);
    static double AngleVectors(VcPoint3D* a, VcPoint3D* b);
    static double AngleVectors(double ax, double ay, double az, double bx, double by, double bz);
    static double AngleVectors(VcPoint3D a, VcPoint3D b);
    // Angle of v in the frame of the unit vectors p (angle 0) and q (pi / 2),
    // 0 to 2 pi; 0 for a v shorter than 1e-6. vectorToAngle has no such guard.
    static double VectorToAngle(double px, double py, double pz, double qx, double qy, double qz,
                                double vx, double vy, double vz);
    static double vectorToAngle(double px, double py, double pz, double qx, double qy, double qz,
                                double vx, double vy, double vz);
    // Angle of (x, y) from the x axis, 0 to 2 pi; not a number for (0, 0).
    static double VectorToAngle(double x, double y);

    static bool isEqual(double a, double b);
    static bool isGreaterThan(double a, double b);
    static bool isLesserThan(double a, double b);

    // x of the line through (x1, y1), (x2, y2) at height y, and y at abscissa
    // x; the first point's coordinate when the line is within 1e-6 of
    // vertical or horizontal in either direction.
    static double getXOfLine(double x1, double y1, double x2, double y2, double y);
    static double getYOfLine(double x1, double y1, double x2, double y2, double x);

    // Local frame of a placement into 12 doubles: x, y, z axes, then origin.
    static void getLocalCoordinates(VK_AXIS2PLACE* place, double* frame);
    // Index into the step tables of the step nearest to angle (ties to the
    // coarser step); 0 for not a number.
    static short GetProfitRad(double angle);
};
