#pragma once
// 4 by 4 transformation matrices acting on row vectors from the right
// (p' = p M, translation in row 3), so that A B applies A first, and their
// application to arrays of points and control points in place. Axis codes
// are 'x', 'y' and 'z' (lower case); any other leaves the identity.
#include "pncurves/records.h"

namespace pncurves {

PNCURVES_EXPORT void mat_identity(double M[4][4]);
PNCURVES_EXPORT void mat_copy(const double src[4][4], double dst[4][4]);
PNCURVES_EXPORT void mat_translate(double dx, double dy, double dz, double M[4][4]);
// Scaling about the fixed point p.
PNCURVES_EXPORT void mat_scale(SsPOINT p, double sx, double sy, double sz, double M[4][4]);
// Rotation by angle (radians, right-hand rule) about the line through p along dir.
PNCURVES_EXPORT void mat_rotate(SsPOINT p, SsPOINT dir, double angle, double M[4][4]);
PNCURVES_EXPORT void mat_xyz_rotate(SsPOINT p, char axis, double angle, double M[4][4]);
// Reflection in the coordinate plane x = 0, y = 0 or z = 0.
PNCURVES_EXPORT void mat_mirror(char axis, double M[4][4]);
// The matrices between the global frame and the frame (o; X, Y, Z), the axes
// made unit length (not orthogonal).
PNCURVES_EXPORT void mat_transform_space(SsPOINT o, SsPOINT X, SsPOINT Y, SsPOINT Z,
                                         double toLocal[4][4], double toGlobal[4][4]);
// C = A B; C must be a third matrix.
PNCURVES_EXPORT void mat_multiply(const double A[4][4], const double B[4][4], double C[4][4]);
// A = A B.
PNCURVES_EXPORT void mat_post_multiply(const double B[4][4], double A[4][4]);

// In place; n <= 0 does nothing. Points are (x, y, z, 1) M without division.
PNCURVES_EXPORT void transform_point(const double M[4][4], int n, SsPOINT* p);
PNCURVES_EXPORT short point_transform(const double M[4][4], int n, SsPOINT* p);
// (x, y, z, w) M, all four components.
PNCURVES_EXPORT void transform_control(const double M[4][4], int n, SsCONTROL* c);
PNCURVES_EXPORT void translate_control(double dx, double dy, double dz, int n, SsCONTROL* c);
PNCURVES_EXPORT void scale_control(SsPOINT p, double sx, double sy, double sz, int n, SsCONTROL* c);
PNCURVES_EXPORT void rotate_control(SsPOINT p, SsPOINT dir, double angle, int n, SsCONTROL* c);
PNCURVES_EXPORT void xyz_rotate_control(SsPOINT p, char axis, double angle, int n, SsCONTROL* c);
PNCURVES_EXPORT void rotate_point(SsPOINT p, SsPOINT dir, double angle, int n, SsPOINT* q);

} // namespace pncurves
