// The exact orientation test of the mesher: the sign of the 2 x 2 determinant
// with a floating-point filter and an exact expansion fallback, so that
// collinear and nearly collinear points are told apart correctly.
#include <cfloat>
#include <cmath>

#include "tess_internal.h"

namespace curvanta::tess {

namespace {

inline void twoSum(double a, double b, double& s, double& e) {
    s = a + b;
    const double bv = s - a;
    e = (a - (s - bv)) + (b - bv);
}

inline void twoDiff(double a, double b, double& d, double& e) {
    d = a - b;
    const double bv = a - d;
    e = (a - (d + bv)) + (bv - b);
}

inline void twoProduct(double a, double b, double& p, double& e) {
    p = a * b;
    e = std::fma(a, b, -p);
}

// Adds b to the expansion e[0..n) (components of increasing magnitude).
int grow(double* e, int n, double b) {
    double q = b;
    int m = 0;
    for (int i = 0; i < n; ++i) {
        double s, h;
        twoSum(q, e[i], s, h);
        q = s;
        if (h != 0.0) {
            e[m++] = h;
        }
    }
    if (q != 0.0) {
        e[m++] = q;
    }
    return m;
}

int exactSign(double ax, double ay, double bx, double by, double cx, double cy) {
    double acx[2], bcy[2], acy[2], bcx[2];
    twoDiff(ax, cx, acx[0], acx[1]);
    twoDiff(by, cy, bcy[0], bcy[1]);
    twoDiff(ay, cy, acy[0], acy[1]);
    twoDiff(bx, cx, bcx[0], bcx[1]);
    double e[40];
    int n = 0;
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            double p, q;
            twoProduct(acx[i], bcy[j], p, q);
            n = grow(e, n, q);
            n = grow(e, n, p);
            twoProduct(acy[i], bcx[j], p, q);
            n = grow(e, n, -q);
            n = grow(e, n, -p);
        }
    }
    if (n == 0) {
        return 0;
    }
    return e[n - 1] > 0.0 ? 1 : -1;
}

} // namespace

int orient(double ax, double ay, double bx, double by, double cx, double cy) {
    const double left = (ax - cx) * (by - cy);
    const double right = (ay - cy) * (bx - cx);
    const double det = left - right;
    constexpr double bound = (3.0 + 16.0 * DBL_EPSILON / 2) * (DBL_EPSILON / 2);
    const double sum = std::fabs(left) + std::fabs(right);
    if (std::fabs(det) > bound * sum) {
        return det > 0.0 ? 1 : -1;
    }
    return exactSign(ax, ay, bx, by, cx, cy);
}

} // namespace curvanta::tess
