#include "chord_sampling.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "curvanta/evaluation.h"
#include "point_ops.h"
#include "record_checks.h"

namespace curvanta::detail {

namespace {

// Distance of P from the segment A-B, or from A when the two coincide (a
// closed piece).
double chordDistance(const VK_POINT& P, const VK_POINT& A, const VK_POINT& B) {
    const VK_POINT d = sub(B, A);
    const double dd = vdot(d, d);
    if (dd < VK_POINT_TOL * VK_POINT_TOL) {
        return distance(P, A);
    }
    const double t = std::clamp(vdot(sub(P, A), d) / dd, 0.0, 1.0);
    return distance(P, add(A, scale(t, d)));
}

struct Sampler {
    const VK_CURVE* cv;
    double tol;
    double minStep;
    size_t maxPoints;
    std::vector<VK_POINT>& points;
    std::vector<double>* params;

    bool at(double t, VK_POINT* P) const { return VK_NURB_CvPoint(cv, t, 1, P) == 0; }

    // Appends the points after a up to and including b.
    bool refine(double a, const VK_POINT& A, double b, const VK_POINT& B, int depth) {
        const double h = b - a;
        VK_POINT Q[3];
        for (int k = 0; k < 3; ++k) {
            if (!at(a + 0.25 * (k + 1) * h, &Q[k])) {
                return false;
            }
        }
        double dev = 0.0;
        for (const VK_POINT& q : Q) {
            dev = std::max(dev, chordDistance(q, A, B));
        }
        if (dev > tol && depth < 60 && h > 2.0 * minStep && points.size() < maxPoints) {
            const double m = a + 0.5 * h;
            return refine(a, A, m, Q[1], depth + 1) && refine(m, Q[1], b, B, depth + 1);
        }
        points.push_back(B);
        if (params) {
            params->push_back(b);
        }
        return true;
    }
};

} // namespace

short sampleByChord(const VK_CURVE* cv, double tol, std::vector<VK_POINT>& points,
                    std::vector<double>* params, int maxPoints) {
    points.clear();
    if (params) {
        params->clear();
    }
    if (!curveSizesOk(cv) || !(tol > 0.0)) {
        return 1;
    }
    const int p = cv->degree;
    const int n = cv->cpts->last;
    const double* U = cv->knots->data;
    const double t0 = U[p];
    const double t1 = U[n + 1];
    if (!(t1 > t0)) {
        return 1;
    }
    try {
        Sampler s{cv,     tol,   1e-12 * (t1 - t0), static_cast<size_t>(std::max(maxPoints, 2)),
                  points, params};
        VK_POINT A;
        if (!s.at(t0, &A)) {
            return 1;
        }
        points.push_back(A);
        if (params) {
            params->push_back(t0);
        }
        double a = t0;
        for (int k = p + 1; k <= n + 1; ++k) {
            const double b = U[k];
            if (!(b > a)) {
                continue;
            }
            VK_POINT B;
            if (!s.at(b, &B) || !s.refine(a, A, b, B, 0)) {
                return 1;
            }
            a = b;
            A = B;
        }
        return 0;
    } catch (const std::bad_alloc&) {
        return 1;
    }
}

} // namespace curvanta::detail
