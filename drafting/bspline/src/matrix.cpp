/*
 * Builds 4x4 transforms and applies them to plain points and to weighted control points. Points
 * are row vectors multiplied from the left, so the translation sits in row 3 and column 3 feeds
 * the weight. The builders start from mat_identity and overwrite only the entries they need. The
 * control-point routines expect x, y and z already multiplied by w, which is why offsets are
 * scaled by the weight; rotations go through a temporary matrix, while translation and scaling
 * work on the coordinates directly.
 */
#include "pncurves/matrix.h"

#include <cmath>
#include <cstring>

#include "pncurves/vector.h"

namespace pncurves {

void mat_identity(double M[4][4]) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            M[i][j] = i == j ? 1.0 : 0.0;
}

void mat_copy(const double src[4][4], double dst[4][4]) {
    // memmove keeps the result right even when src and dst overlap.
    std::memmove(dst, src, sizeof(double) * 16);
}

void mat_translate(double dx, double dy, double dz, double M[4][4]) {
    mat_identity(M);
    M[3][0] = dx;
    M[3][1] = dy;
    M[3][2] = dz;
}

// Row 3 is chosen so that p stays fixed: with sx = 2 and p.x = 3 the offset is -3, and 3 maps to 2
// * 3 - 3 = 3.
void mat_scale(SsPOINT p, double sx, double sy, double sz, double M[4][4]) {
    mat_identity(M);
    M[0][0] = sx;
    M[1][1] = sy;
    M[2][2] = sz;
    M[3][0] = (1 - sx) * p.x;
    M[3][1] = (1 - sy) * p.y;
    M[3][2] = (1 - sz) * p.z;
}

// Right-handed turn about the line through p along dir: for dir = +z and 90 degrees row 0 becomes
// (0, 1, 0), so with p at the origin (1, 0, 0) goes to (0, 1, 0). dir may have any length but
// needs a direction.
void mat_rotate(SsPOINT p, SsPOINT dir, double angle, double M[4][4]) {
    const SsPOINT u = unitvec(dir);
    const double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    mat_identity(M);
    M[0][0] = c + t * u.x * u.x;
    M[0][1] = t * u.x * u.y + s * u.z;
    M[0][2] = t * u.x * u.z - s * u.y;
    M[1][0] = t * u.x * u.y - s * u.z;
    M[1][1] = c + t * u.y * u.y;
    M[1][2] = t * u.y * u.z + s * u.x;
    M[2][0] = t * u.x * u.z + s * u.y;
    M[2][1] = t * u.y * u.z - s * u.x;
    M[2][2] = c + t * u.z * u.z;
    // Row 3 is p minus its rotated image, which keeps p in place. It reads the 3x3 part, so that
    // has to be filled first.
    for (int j = 0; j < 3; ++j) {
        const double pj = j == 0 ? p.x : j == 1 ? p.y : p.z;
        M[3][j] = pj - (p.x * M[0][j] + p.y * M[1][j] + p.z * M[2][j]);
    }
}

// Same sense of turn as mat_rotate, with the offsets multiplied out. An axis other than lower-case
// x, y or z leaves the identity.
void mat_xyz_rotate(SsPOINT p, char axis, double angle, double M[4][4]) {
    mat_identity(M);
    const double c = std::cos(angle), s = std::sin(angle);
    switch (axis) {
    case 'x':
        M[1][1] = c;
        M[1][2] = s;
        M[2][1] = -s;
        M[2][2] = c;
        M[3][1] = (1 - c) * p.y + s * p.z;
        M[3][2] = (1 - c) * p.z - s * p.y;
        break;
    case 'y':
        M[0][0] = c;
        M[0][2] = -s;
        M[2][0] = s;
        M[2][2] = c;
        M[3][0] = (1 - c) * p.x - s * p.z;
        M[3][2] = s * p.x + (1 - c) * p.z;
        break;
    case 'z':
        M[0][0] = c;
        M[0][1] = s;
        M[1][0] = -s;
        M[1][1] = c;
        M[3][0] = (1 - c) * p.x + s * p.y;
        M[3][1] = (1 - c) * p.y - s * p.x;
        break;
    default:
        break;
    }
}

void mat_mirror(char axis, double M[4][4]) {
    mat_identity(M);
    if (axis == 'x')
        M[0][0] = -1;
    else if (axis == 'y')
        M[1][1] = -1;
    else if (axis == 'z')
        M[2][2] = -1;
}

// toLocal keeps the axes in its columns, so each local coordinate is a dot product with one axis;
// toGlobal keeps them in its rows. The two are inverse to each other only if X, Y and Z are
// mutually perpendicular, since only their lengths are adjusted here.
void mat_transform_space(SsPOINT o, SsPOINT X, SsPOINT Y, SsPOINT Z, double toLocal[4][4],
                         double toGlobal[4][4]) {
    X = unitvec(X);
    Y = unitvec(Y);
    Z = unitvec(Z);
    const SsPOINT axes[3] = {X, Y, Z};
    mat_identity(toLocal);
    mat_identity(toGlobal);
    for (int c = 0; c < 3; ++c) {
        toLocal[0][c] = axes[c].x;
        toLocal[1][c] = axes[c].y;
        toLocal[2][c] = axes[c].z;
        toLocal[3][c] = -dot(o, axes[c]);
        toGlobal[c][0] = axes[c].x;
        toGlobal[c][1] = axes[c].y;
        toGlobal[c][2] = axes[c].z;
    }
    toGlobal[3][0] = o.x;
    toGlobal[3][1] = o.y;
    toGlobal[3][2] = o.z;
}

// C must not overlap A or B, because its entries are written while theirs are still being read.
// For row vectors the product applies A first, then B.
void mat_multiply(const double A[4][4], const double B[4][4], double C[4][4]) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0.0;
            for (int m = 0; m < 4; ++m)
                s += A[i][m] * B[m][j];
            C[i][j] = s;
        }
}

void mat_post_multiply(const double B[4][4], double A[4][4]) {
    // The product goes through T since A is both a factor and the result.
    double T[4][4];
    mat_multiply(A, B, T);
    mat_copy(T, A);
}

void transform_point(const double M[4][4], int n, SsPOINT* p) {
    for (int i = 0; i < n; ++i) {
        // All three results need the old coordinates, so they are read from a copy.
        const SsPOINT q = p[i];
        p[i].x = q.x * M[0][0] + q.y * M[1][0] + q.z * M[2][0] + M[3][0];
        p[i].y = q.x * M[0][1] + q.y * M[1][1] + q.z * M[2][1] + M[3][1];
        p[i].z = q.x * M[0][2] + q.y * M[1][2] + q.z * M[2][2] + M[3][2];
    }
}

short point_transform(const double M[4][4], int n, SsPOINT* p) {
    transform_point(M, n, p);
    return 1;
}

void transform_control(const double M[4][4], int n, SsCONTROL* c) {
    for (int i = 0; i < n; ++i) {
        const SsCONTROL q = c[i];
        // w multiplies row 3, so the translation acts on the point itself and not on its weighted
        // coordinates.
        c[i].x = q.x * M[0][0] + q.y * M[1][0] + q.z * M[2][0] + q.w * M[3][0];
        c[i].y = q.x * M[0][1] + q.y * M[1][1] + q.z * M[2][1] + q.w * M[3][1];
        c[i].z = q.x * M[0][2] + q.y * M[1][2] + q.z * M[2][2] + q.w * M[3][2];
        c[i].w = q.x * M[0][3] + q.y * M[1][3] + q.z * M[2][3] + q.w * M[3][3];
    }
}

// With w = 2 the point 3 is stored as 6; dx = 1 makes it 8, and 8 / 2 = 4.
void translate_control(double dx, double dy, double dz, int n, SsCONTROL* c) {
    for (int i = 0; i < n; ++i) {
        c[i].x += dx * c[i].w;
        c[i].y += dy * c[i].w;
        c[i].z += dz * c[i].w;
    }
}

void scale_control(SsPOINT p, double sx, double sy, double sz, int n, SsCONTROL* c) {
    for (int i = 0; i < n; ++i) {
        c[i].x = sx * c[i].x + (1 - sx) * p.x * c[i].w;
        c[i].y = sy * c[i].y + (1 - sy) * p.y * c[i].w;
        c[i].z = sz * c[i].z + (1 - sz) * p.z * c[i].w;
    }
}

void rotate_control(SsPOINT p, SsPOINT dir, double angle, int n, SsCONTROL* c) {
    double M[4][4];
    mat_rotate(p, dir, angle, M);
    transform_control(M, n, c);
}

void xyz_rotate_control(SsPOINT p, char axis, double angle, int n, SsCONTROL* c) {
    double M[4][4];
    mat_xyz_rotate(p, axis, angle, M);
    transform_control(M, n, c);
}

void rotate_point(SsPOINT p, SsPOINT dir, double angle, int n, SsPOINT* q) {
    double M[4][4];
    mat_rotate(p, dir, angle, M);
    transform_point(M, n, q);
}

} // namespace pncurves
