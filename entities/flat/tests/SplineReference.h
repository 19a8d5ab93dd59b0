#pragma once
// An evaluator of its own for the spline tests, so that no result of the
// code under test is checked against itself: the plain Cox-de Boor
// recursion in long double, and the records the tests build.
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "corvane/VcPoint2D.h"
#include "flatwork/FwSpline.h"

namespace fwtest {

struct SplineDeleter {
    void operator()(VS_SPLINE* s) const { G_FreeCurve(s); }
};
using SplinePtr = std::unique_ptr<VS_SPLINE, SplineDeleter>;

struct RefPoint {
    long double x, y;
};

// The curve point at u, u inside [T[k-1], T[n]]; the end of the range is
// taken from the last knot interval that is not empty.
inline RefPoint ReferencePoint(const VS_SPLINE* s, long double u) {
    const int k = s->order, n = s->count;
    const double* t = s->knots;
    int interval = -1;
    for (int j = k - 1; j < n; ++j)
        if (t[j] < t[j + 1] && t[j] <= u && (u < t[j + 1] || t[j + 1] == t[n]))
            interval = j;
    std::vector<long double> basis(size_t(n + k), 0.0L);
    if (interval >= 0)
        basis[size_t(interval)] = 1.0L;
    for (int r = 2; r <= k; ++r) {
        for (int i = 0; i + r <= n + k - 1; ++i) {
            long double v = 0.0L;
            const long double d1 = (long double)t[i + r - 1] - t[i];
            const long double d2 = (long double)t[i + r] - t[i + 1];
            if (d1 > 0.0L)
                v += (u - t[i]) / d1 * basis[size_t(i)];
            if (d2 > 0.0L)
                v += ((long double)t[i + r] - u) / d2 * basis[size_t(i + 1)];
            basis[size_t(i)] = v;
        }
    }
    long double x = 0.0L, y = 0.0L, w = 0.0L;
    for (int i = 0; i < n; ++i) {
        const double* q = s->ctrlPts + 3 * i;
        x += basis[size_t(i)] * q[0];
        y += basis[size_t(i)] * q[1];
        w += basis[size_t(i)] * q[2];
    }
    return RefPoint{x / w, y / w};
}

// A record of the given order and knots with the unweighted points and
// their weights.
inline SplinePtr MakeSpline(int order, const std::vector<double>& knots,
                            const std::vector<VcPoint2D>& points,
                            const std::vector<double>& weights = {}) {
    const int n = int(points.size());
    VS_SPLINE* s = VgNewCurve(order, n);
    for (size_t i = 0; i < knots.size() && i < size_t(order + n); ++i)
        s->knots[i] = knots[i];
    for (int i = 0; i < n; ++i) {
        const double w = weights.empty() ? 1.0 : weights[size_t(i)];
        s->ctrlPts[3 * i] = points[size_t(i)].x * w;
        s->ctrlPts[3 * i + 1] = points[size_t(i)].y * w;
        s->ctrlPts[3 * i + 2] = w;
    }
    return SplinePtr(s);
}

// Random points in the square of half side `size` about centre and weights
// in [0.5, 2] for the knot vector.
inline SplinePtr RandomSpline(std::mt19937& random, int order, const std::vector<double>& knots,
                              double size = 1.0, VcPoint2D centre = VcPoint2D(0, 0)) {
    std::uniform_real_distribution<double> coordinate(-1.0, 1.0), weight(0.5, 2.0);
    const int n = int(knots.size()) - order;
    std::vector<VcPoint2D> points;
    std::vector<double> weights;
    for (int i = 0; i < n; ++i) {
        points.emplace_back(centre.x + size * coordinate(random),
                            centre.y + size * coordinate(random));
        weights.push_back(weight(random));
    }
    return MakeSpline(order, knots, points, weights);
}

// The curve as dense polylines, one per non-empty span (a knot of full
// multiplicity may break the curve there), each cut into `perSpan` chords.
using RefPolyline = std::vector<RefPoint>;
inline std::vector<RefPolyline> ReferencePieces(const VS_SPLINE* s, int perSpan) {
    std::vector<RefPolyline> pieces;
    const double* t = s->knots;
    for (int j = s->order - 1; j < s->count; ++j) {
        if (!(t[j] < t[j + 1]))
            continue;
        RefPolyline piece;
        // Inside the span the basis of this span holds, its end included.
        for (int i = 0; i <= perSpan; ++i) {
            const long double u = t[j] + (long double)(t[j + 1] - t[j]) * i / perSpan;
            piece.push_back(
                ReferencePoint(s, i == perSpan ? std::nextafter(u, (long double)t[j]) : u));
        }
        pieces.push_back(piece);
    }
    return pieces;
}

// The arc length of the curve: chords of the dense polylines at two
// resolutions, extrapolated (the chord sum's error falls with the square of
// the step).
inline long double ReferenceLength(const VS_SPLINE* s, int perSpan) {
    auto chords = [s](int n) {
        long double sum = 0.0L;
        for (const RefPolyline& p : ReferencePieces(s, n))
            for (size_t i = 1; i < p.size(); ++i)
                sum += std::hypot(p[i].x - p[i - 1].x, p[i].y - p[i - 1].y);
        return sum;
    };
    const long double coarse = chords(perSpan), fine = chords(2 * perSpan);
    return (4.0L * fine - coarse) / 3.0L;
}

} // namespace fwtest
